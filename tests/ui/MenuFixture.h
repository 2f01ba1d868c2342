// The least a scene needs for the game manager's start-up and its game ends: the
// menu system with the ten named screens (plain MenuScreens), the HUD with its
// texts, the screen fader and an offline leaderboard client. Call before the
// scene's first frame: the screens register with the menu system when it is made.
#pragma once

#include <array>

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "ui/GameplayMenu.h"
#include "ui/LeaderboardClient.h"
#include "ui/MenuScreen.h"
#include "ui/MenuSystem.h"

namespace ui_test {

inline constexpr std::array<const char*, 10> SCREEN_NAMES = {
    "About", "GameOver", "Leaderboard", "MainMenu", "Pause", "Settings", "LevelList", "LevelComplete",
    "MoreLevelsMenu", "NoBallsMenu"};

/// Builds the menus; returns the menu system.
inline MenuSystem* BuildMenus(engine::Scene& scene) {
  for (const char* name : SCREEN_NAMES) {
    engine::GameObject* screen = scene.CreateObject(name);
    screen->AddComponent<engine::CanvasGroup>();
    screen->AddComponent<MenuScreen>();
  }
  engine::GameObject* hud = scene.CreateObject("HUD");
  hud->AddComponent<engine::CanvasGroup>();
  for (const char* name : {"Score", "BestScore", "LevelNum"}) scene.CreateObject(name, hud)->AddComponent<engine::Text>();
  hud->AddComponent<GameplayMenu>();
  scene.CreateObject("ScreenFade")->AddComponent<engine::CanvasGroup>();
  scene.CreateObject("LeaderboardClient")->AddComponent<OfflineLeaderboardClient>();
  return scene.CreateObject("MenuSystem")->AddComponent<MenuSystem>();
}

/// True when the named screen is up.
inline bool Shown(MenuSystem& menus, const char* name) {
  MenuScreen* s = menus.GetScreen(name);
  return s->Owner().ActiveSelf() && s->CanvasGroup() && s->CanvasGroup()->Alpha == 1;
}

}  // namespace ui_test
