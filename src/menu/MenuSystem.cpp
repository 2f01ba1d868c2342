/*
 * Keeps a history of opened screens and moves between them by hiding one and showing the next from
 * its hide callback. Awake must fill the name registry before Start deactivates all but the
 * current screen. From history [A], ShowScreen(B) gives [A, B] with A hidden and B shown, and
 * GoBack returns to [A].
 */
#include "menu/MenuSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

void MenuSystem::Awake() {
  // Of two screens whose objects share a name, the one found last stays registered.
  for (MenuScreen* screen : GetScene().FindObjectsOfType<MenuScreen>()) screens[screen->Owner().Name()] = screen;
  hud = GetScene().FindObjectOfType<::Hud>();
}

void MenuSystem::Start() {
  MenuScreen* current = CurrentScreen();
  for (MenuScreen* screen : GetScene().FindObjectsOfType<MenuScreen>())
    if (screen != current) screen->Owner().SetActive(false);
}

MenuScreen* MenuSystem::CurrentScreen() const {
  // A destroyed screen reads as none, like an empty history.
  return screenHistory.empty() ? nullptr : screenHistory.back().Get();
}

MenuScreen* MenuSystem::GetScreen(const std::string& name) const {
  auto it = screens.find(name);
  if (it == screens.end() || !it->second) throw engine::MissingReference("no menu screen named '" + name + "'");
  return it->second.Get();
}

void MenuSystem::ShowScreen(MenuScreen* screen, Callback callback) {
  if (!screen) {
    engine::Log::Warning("Attempting to show null Menu Screen");
    return;
  }
  engine::Handle<MenuScreen> next = screen;
  MenuScreen* previous = CurrentScreen();
  // Pushed before the switch, so a callback that asks for CurrentScreen already gets the new one.
  screenHistory.push_back(next);
  if (previous) {
    // The lambda holds a handle, so a screen destroyed before it runs reads as none and is
    // skipped.
    previous->Hide(MenuScreen::TransitionDirection::Forward, [next, callback] {
      if (next) next->Show(MenuScreen::TransitionDirection::Forward, callback);
    });
  } else {
    screen->Show(MenuScreen::TransitionDirection::Forward, callback);
  }
}

void MenuSystem::GoBack(Callback callback) {
  if (screenHistory.empty()) return;
  engine::Handle<MenuScreen> closing = screenHistory.back();
  screenHistory.pop_back();
  engine::Handle<MenuScreen> previous = screenHistory.empty() ? engine::Handle<MenuScreen>() : screenHistory.back();
  if (!closing) return;
  if (previous) {
    closing->Hide(MenuScreen::TransitionDirection::Back, [previous, callback] {
      if (previous) previous->Show(MenuScreen::TransitionDirection::Back, callback);
    });
  } else {
    closing->Hide(MenuScreen::TransitionDirection::Back, callback);
  }
}

void MenuSystem::ExitAll(Callback callback) {
  if (screenHistory.empty()) return;
  engine::Handle<MenuScreen> top = screenHistory.back();
  screenHistory.pop_back();
  // Only the top is hidden here, as ShowScreen hid the lower screens when it covered them.
  if (top) top->Hide(MenuScreen::TransitionDirection::Back, callback);
  screenHistory.clear();
}
