// GameManager's game flow: a puzzle level's or the endless game's start, the points of the game under way,
// and the three ends of a game (level complete, wall at the bottom, no balls left).
#include "game/GameManager.h"

#include "balls/Balls.h"
#include "engine/core/GameObject.h"
#include "field/Bricks.h"
#include "field/LevelProfile.h"
#include "menu/LeaderboardClient.h"
#include "menu/LevelCard.h"
#include "menu/LevelEntry.h"
#include "menu/MenuScreen.h"
#include "menu/MenuSystem.h"
#include "state/OwnNames.h"
#include "state/Saturating.h"

void GameManager::LoadLevel() {
  if (!Profile) throw engine::MissingReference("GameManager: LoadLevel without a current level");
  const bool fresh = !ContinuePuzzle;
  Menus().ExitAll();
  if (Field) Field->SetActive(true);
  Menus().HUD()->Show();
  if (!ContinuePuzzle) PuzzleScore = 0;
  Score = PuzzleScore;
  BestScore = GetBestScore(Profile->level);
  Wall().Init(ContinuePuzzle, false);
  Launcher().StartNew();
  SetState(GameState::Playing);
  CurrentLevel = Profile->level;
  ScreenOf(levelListMenu, "LevelList").Hide(MenuScreen::TransitionDirection::Back);
  // A level left in the moments after its last brick was hit comes back with no
  // brick to remove; it is complete.
  if (Wall().Count() == 0) OnLevelComplete();
  // A level started afresh shows what it asks for first; a continued one goes straight on.
  if (fresh && State() == GameState::Playing && levelCardMenu && levelCardMenu->Enabled)
    Menus().ShowScreen(levelCardMenu.Get());
}

void GameManager::OnEndlessPressed() {
  Endless = true;
  Menus().ExitAll();
  if (Field) Field->SetActive(true);
  Menus().HUD()->Show();
  if (!ContinueEndless) {
    EndlessScore = 0;
    EndlessBestAtStart = EndlessBestScore.Get();
  }
  Score = EndlessScore;
  BestScore = EndlessBestScore;
  Wall().Init(ContinueEndless, true);
  Launcher().StartNew();
  ContinueEndless = true;
  SetState(GameState::Playing);
}

void GameManager::GameOver() {
  if (Endless) {
    ContinueEndless = false;
  } else {
    CurrentLevel = 0;
    ContinuePuzzle = false;
  }
  if (Endless && EndlessBestScore >= 1) {
    const std::string name = PlayerName;
    if (leaderboardClient) leaderboardClient->AddScore(name, EndlessBestScore);
    OwnNames::Remember(name);
  }
  SetState(GameState::GameOver);
  Menus().HUD()->Hide();
  Menus().ShowScreen(gameOverMenu.Get());
}

void GameManager::NoBalls() {
  CurrentLevel = 0;
  ContinuePuzzle = false;
  SetState(GameState::GameOver);
  Menus().HUD()->Hide();
  Menus().ShowScreen(NoBallsMenu.Get());
}

void GameManager::AddPoints(int points) {
  if (State() != GameState::Playing) return;
  Score = SaturatingAdd(Score, points);
  if (!Endless) {
    PuzzleScore = Score;
    if (Profile) UpdateBestScore(Profile->level, PuzzleScore);
    return;
  }
  EndlessScore = Score;
  if (EndlessScore > EndlessBestScore) EndlessBestScore = EndlessScore.Get();
  BestScore = EndlessBestScore;
}

void GameManager::OnLevelComplete() {
  ShowInterstitial();
  Save();
  ContinuePuzzle = false;
  CurrentLevel = 0;
  if (Profile) {
    // Unlocks the next playable level; unavailable ones between stay open for when mended.
    int unlock = Profile->level + 1;
    for (LevelEntry* e = LevelEntry::Find(GetScene(), unlock); e && !e->profile;
         e = LevelEntry::Find(GetScene(), unlock))
      ++unlock;
    if (MaxLevel < unlock) MaxLevel = unlock;
  }
  SetState(GameState::LevelComplete);
  Menus().HUD()->Hide();
  Menus().ShowScreen(levelCompleteMenu.Get());
}
