#include "engine/platform/web/PageSettings.h"

#include <emscripten.h>

// Most of what follows is the page's JavaScript inside EM_ASM, which the formatter would
// take for C++ (it splits `=>`): the file keeps its own layout.
// clang-format off

namespace engine::platform::web {

void UsePageSettings(const PageSettings& settings) {
  EM_ASM(
      {
        Module.pageName = UTF8ToString($0);
        Module.pageLeaveQuestion = UTF8ToString($1);
        Module.pageSavesLockName = UTF8ToString($2);
      },
      settings.Name.c_str(), settings.LeaveQuestion.c_str(), settings.SavesLockName.c_str());
}

}  // namespace engine::platform::web
