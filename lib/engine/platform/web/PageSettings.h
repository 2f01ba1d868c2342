// PageSettings: what the page's engine code says and names on the application's
// behalf: its name in the console's lines, the question a quit asks before it leaves
// the page, and the name of the browser's lock of the saves (one per application on a
// site, so two applications served from one origin do not lock each other out).
//
// Platform: emscripten. Set once, before the saves' lock is asked for.
#pragma once

#include <string>

namespace engine::platform::web {

struct PageSettings {
  /// The application's name, as the console's lines give it.
  std::string Name = "The application";
  /// Asked (OK / Cancel) before a quit leaves the page.
  std::string LeaveQuestion = "Leave the page? Everything is saved.";
  /// The browser's lock of the saves, and the channel the tabs ask each other over.
  std::string SavesLockName = "saves";
};

/// Hands the settings to the page's code (BrowserLoop, WebStoreLock).
void UsePageSettings(const PageSettings& settings);

}  // namespace engine::platform::web
