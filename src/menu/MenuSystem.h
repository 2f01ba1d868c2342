// MenuSystem: the registry of every menu screen by the name of its object, the
// history of the screens opened, and the one reference to the in-game HUD.
// Switches happen at once; callbacks run before the call returns.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "menu/Hud.h"
#include "menu/MenuScreen.h"

class MenuSystem : public engine::Component {
 public:
  using Callback = MenuScreen::Callback;

  /// The screen on top of the history, or nullptr.
  MenuScreen* CurrentScreen() const;
  /// The in-game heads-up display.
  ::Hud* HUD() const { return hud.Get(); }

  /// The screen registered under `name`; throws MissingReference when there is none.
  MenuScreen* GetScreen(const std::string& name) const;
  /// Opens `screen` over the current one and pushes it on the history; the callback
  /// runs once it is shown. A missing screen logs a warning and changes nothing.
  void ShowScreen(MenuScreen* screen, Callback callback = nullptr);
  /// Closes the current screen and reopens the one below it.
  void GoBack(Callback callback = nullptr);
  /// Closes the current screen and empties the history.
  void ExitAll(Callback callback = nullptr);

  /// Read-only views for tests and tools.
  const std::map<std::string, engine::Handle<MenuScreen>>& Screens() const { return screens; }
  std::size_t HistorySize() const { return screenHistory.size(); }

  /// Registers every screen on an active object and finds the HUD.
  void Awake() override;
  /// Deactivates every registered screen except the current one.
  void Start() override;

  MenuSystem() = default;
  MenuSystem(const MenuSystem&) = default;

 private:
  std::map<std::string, engine::Handle<MenuScreen>> screens;
  std::vector<engine::Handle<MenuScreen>> screenHistory;  // back() is the top
  engine::Handle<::Hud> hud;
};
