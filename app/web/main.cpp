// The game as a web page: the page's address gives the options (?leaderboard=URL, ?level=CODE),
// the saves are read from the browser first, then the scene is built and handed to
// the browser's frame loop. main returns at once; the page keeps running.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "EditorContent.h"
#include "Options.h"
#include "SceneBuilder.h"
#include "WindowRun.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/web/BrowserLoop.h"
#include "engine/platform/web/FetchHttpTransport.h"
#include "engine/platform/web/PageSettings.h"
#include "engine/platform/web/WebStoreLock.h"
#include "game/SaveGuard.h"

// Most of what follows is the page's JavaScript inside EM_ASM, which the formatter would
// take for C++ (it splits `=>`): the file keeps its own layout.
// clang-format off

namespace {

// Where the page's data file puts the levels and the typeface.
constexpr const char* PACKED_ASSETS_DIR = "/assets";

std::unique_ptr<engine::platform::web::BrowserLoop> loop;

void Build(const brickfall::Options& options) {
  auto scene = std::make_unique<engine::Scene>(options.seed);
  // The game's links open in a new tab; the page itself stays.
  scene->App().SetUrlOpener([](const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
  });
  std::unique_ptr<engine::platform::WindowBackend> window = brickfall::OpenGameWindow(*scene, options);
  // The phone's share sheet where the browser has one, else the clipboard.
  scene->App().SetTextSharer([](const std::string& text) {
    int how = EM_ASM_INT({
      const text = UTF8ToString($0);
      if (navigator.share) { navigator.share({text: text}).catch(() => {}); return 1; }
      if (navigator.clipboard && navigator.clipboard.writeText) { navigator.clipboard.writeText(text).catch(() => {}); return 2; }
      return 0;
    }, text.c_str());
    return how == 1 ? std::string("SHARED") : how == 2 ? std::string("COPIED") : std::string();
  });
  if (!window || !brickfall::BuildScene(*scene, options, std::make_shared<engine::platform::web::WebStoreLock>())) {
    EM_ASM({ Module.brickfallFailed = true; });
    return;
  }
  // Shares copy a link to this page that opens the level, through the browser's clipboard.
  scene->App().SetTextCopier([](const std::string& text) {
    EM_ASM({ if (navigator.clipboard) navigator.clipboard.writeText(UTF8ToString($0)).catch(() => {}); }, text.c_str());
    return true;
  });
  brickfall::SetShareLinkBase(*scene, options.pageAddress);
  engine::Scene& played = *scene;  // the loop owns it from here on, as long as the page lives
  loop = std::make_unique<engine::platform::web::BrowserLoop>(std::move(scene), std::move(window));
  loop->OnFocusLost = [&played] { brickfall::PauseIfPlaying(played); };
  loop->Start();
}

// An exception would leave the page as a bare number in the console: say what it was.
void Start(const brickfall::Options& options) {
  try {
    Build(options);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("the game could not start: ") + e.what());
    EM_ASM({ Module.brickfallFailed = true; });
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  brickfall::ParseResult parsed = brickfall::ParseOptions(args);
  if (!parsed.error.empty()) {
    engine::Log::Error("page options: " + parsed.error);
    return 1;
  }
  brickfall::Options options = parsed.options;
  brickfall::PickSeed(options);
  options.network = [] { return std::make_unique<engine::platform::FetchHttpTransport>(); };
  engine::platform::web::PageSettings page;
  page.Name = "Brickfall";
  page.LeaveQuestion = "Leave Brickfall? Your game is saved.";
  page.SavesLockName = "brickfall-saves";
  engine::platform::web::UsePageSettings(page);
  options.assetsDir = PACKED_ASSETS_DIR;
  options.dataDir = engine::platform::web::SAVE_DIR;
  // The saves' lock first: a tab beside one that has it writes nothing.
  engine::platform::web::RequestSavesLock(
      [options] { engine::platform::web::LoadSaves([options] { Start(options); }); },
      [] {
        if (!loop) return;
        engine::Scene::CurrentScope current(loop->GetScene());
        if (auto* guard = loop->GetScene().FindObjectOfType<SaveGuard>()) guard->Poll();
      });
  return 0;
}
