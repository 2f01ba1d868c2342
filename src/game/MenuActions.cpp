// GameManager's menu actions: what the buttons and the screens' back keys call.
#include "game/GameManager.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "field/LevelProfile.h"
#include "host/WinBridge.h"
#include "menu/LevelEntry.h"
#include "menu/MenuScreen.h"
#include "menu/MenuSystem.h"
#include "state/Saturating.h"

// Leaves whatever is showing, a paused game included, so the time scale goes back to 1 here. The
// state is set at once and not only in OnEnterMainMenu, because that runs later from the fader's
// callback; in between, AddPoints already ignores points.
void GameManager::OnShowMainMenuPressed() {
  ScreenOf(pauseMenu, "Pause").Hide(MenuScreen::TransitionDirection::Back);
  GetScene().GetTime().SetTimeScale(1);
  SetState(GameState::MainMenu);
  Menus().HUD()->Hide();
  Menus().ExitAll();
  // The callback outlives this call, so it holds a handle and does nothing if the manager is gone
  // by then.
  engine::Handle<GameManager> self = this;
  ScreenFaderFadeIn([self] {
    if (self) self->OnEnterMainMenu();
  });
}

// Runs behind the opaque cover: the field goes off and the menu comes up first, and the cover is
// lifted last so that the swap isn't seen.
void GameManager::OnEnterMainMenu() {
  if (Field) Field->SetActive(false);
  Menus().ShowScreen(mainMenu.Get());
  SetState(GameState::MainMenu);
  ScreenFaderFadeOut();
}

// Clearing ContinuePuzzle makes the level chosen next start with a score of 0 and a new wall, and
// clearing Endless sends its points to the puzzle score. ContinueEndless is left alone, so an
// endless game in progress can still be resumed.
void GameManager::OnSelectLevelPressed() {
  ContinuePuzzle = false;
  Endless = false;
  GetScene().GetTime().SetTimeScale(1);
  Menus().ExitAll();
  engine::Handle<GameManager> self = this;
  ScreenFaderFadeIn([self] {
    if (self) self->OnEnterLevelListMenu();
  });
}

void GameManager::OnEnterLevelListMenu() {
  if (Field) Field->SetActive(false);
  Menus().ShowScreen(levelListMenu.Get());
  SetState(GameState::LevelList);
  ScreenFaderFadeOut();
}

void GameManager::OnContinuePressed() {
  // LoadLevel reads this flag to keep the score and the saved wall, so it must be set before that
  // call; both early exits below clear it again.
  ContinuePuzzle = true;
  Endless = false;
  LevelEntry* entry = LevelEntry::Find(GetScene(), CurrentLevel);
  if (!entry) {
    // The level in progress has no button any more: forget it and stay here.
    engine::Log::Warning("GameManager: no level button for level " + std::to_string(CurrentLevel.Get()) +
                         "; the level in progress is dropped");
    CurrentLevel = 0;
    ContinuePuzzle = false;
    if (mainMenu) mainMenu->OnProgressChanged();
    return;
  }
  if (!entry->profile) {
    // Its file is broken: the saved level waits for the file to be mended.
    engine::Log::Warning("GameManager: level " + std::to_string(CurrentLevel.Get()) +
                         " is unavailable; the level in progress stays saved");
    // Only the flag is cleared. CurrentLevel keeps its number, so a later press can find the same
    // level again.
    ContinuePuzzle = false;
    return;
  }
  Profile = entry->profile;
  LoadLevel();
}

void GameManager::OnRestartGamePressed() {
  GetScene().GetTime().SetTimeScale(1);
  Menus().ExitAll();
  ScreenOf(pauseMenu, "Pause").Hide(MenuScreen::TransitionDirection::Back);
  ShowInterstitial();
  if (Endless) {
    // OnEndlessPressed reads this flag to choose between resuming and starting over, then sets it
    // to true for the new game. Left set, a restart would bring back the old score and wall.
    ContinueEndless = false;
    OnEndlessPressed();
  } else {
    ContinuePuzzle = false;
    LoadLevel();
  }
}

namespace {
// The first level after `level` whose file loaded; unavailable ones are passed over.
LevelEntry* NextAvailableLevel(const engine::Scene& scene, int level) {
  // The map is sorted by level number and upper_bound skips `level` itself. With levels 1, 2, 3
  // and 5, where 3 has no profile, the level after 2 is 5; after 5 there is none and the result is
  // nullptr.
  std::map<int, LevelEntry*> entries = LevelEntry::All(scene);
  for (auto it = entries.upper_bound(level); it != entries.end(); ++it)
    if (it->second && it->second->profile) return it->second;
  return nullptr;
}
}  // namespace

void GameManager::PlayNextLevel() {
  // Without a profile the search starts above 0. ContinuePuzzle isn't touched here:
  // OnLevelComplete clears it before it shows its screen, so the next level starts afresh.
  if (LevelEntry* next = NextAvailableLevel(GetScene(), Profile ? Profile->level : 0)) {
    Profile = next->profile;
    LoadLevel();
    return;
  }
  OnShowMoreLevelsComingSoon();
}

void GameManager::OnShowMoreLevelsComingSoon() { Menus().ShowScreen(MoreLevelsMenu.Get()); }
void GameManager::OnShowAboutPressed() { Menus().ShowScreen(aboutMenu.Get()); }
void GameManager::OnShowLederboardPressed() { Menus().ShowScreen(leaderboardMenu.Get()); }
void GameManager::OnShowSettingsPressed() { Menus().ShowScreen(settingsMenu.Get()); }
void GameManager::OnEnterGameOver() { Menus().ShowScreen(gameOverMenu.Get()); }

void GameManager::PauseGame() {
  // Before Start the screens are not known yet; the stored state may still say a game
  // is in play, but the game opens on the main menu anyway.
  if (!menuSystem) return;
  // Callers needn't know the state: SaveGuard::LetGo calls this whenever it loses the saves, and
  // in a menu nothing happens.
  if (State() != GameState::Playing) return;
  // ResumeGame, OnRestartGamePressed and the two actions that leave for a menu set this back to 1;
  // a new way out of the pause screen has to do so too.
  GetScene().GetTime().SetTimeScale(0);
  SetState(GameState::Paused);
  ScreenOf(pauseMenu, "Pause").Show(MenuScreen::TransitionDirection::Forward);
}

void GameManager::ResumeGame() {
  GetScene().GetTime().SetTimeScale(1);
  SetState(GameState::Playing);
  ScreenOf(pauseMenu, "Pause").Hide(MenuScreen::TransitionDirection::Back);
}

std::string GameManager::OnSharePressed() {
  WinBridge::Share();
  return GetScene().App().ShareText(ShareLine());
}

// Adds up the stars of the levels that have an entry in the scene and names only the parts above
// 0. A best of 120 with 1 star gives "My best in Brickfall: 120 points in the endless game and 1
// star in the levels. Can you beat it?"; with neither, a plain invitation is returned.
std::string GameManager::ShareLine() const {
  int stars = 0;
  for (const auto& [level, entry] : LevelEntry::All(GetScene())) stars = SaturatingAdd(stars, GetStarsCount(level));
  const int best = EndlessBestScore;
  if (best <= 0 && stars <= 0) return "I'm playing Brickfall, a puzzle of falling bricks. Can you clear the wall?";
  std::string line = "My best in Brickfall: ";
  if (best > 0) line += std::to_string(best) + " points in the endless game";
  if (best > 0 && stars > 0) line += " and ";
  if (stars > 0) line += std::to_string(stars) + (stars == 1 ? " star" : " stars") + " in the levels";
  return line + ". Can you beat it?";
}

void GameManager::OnQuitPressed() { GetScene().App().Quit(); }

void GameManager::OnLikePressed(const std::string& appId) { GetScene().App().OpenURL(StorePagePrefix + appId); }
