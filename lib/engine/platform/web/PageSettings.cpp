#include "engine/platform/web/PageSettings.h"

#include <emscripten.h>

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
