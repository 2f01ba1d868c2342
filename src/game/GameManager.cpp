#include "game/GameManager.h"

#include "game/OwnNames.h"
#include "game/Saturating.h"
#include "game/SaveRepair.h"

#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "engine/platform/Application.h"
#include "balls/Balls.h"
#include "engine/core/GameObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "field/Bricks.h"
#include "field/LevelProfile.h"
#include "host/WinBridge.h"
#include "ui/GameplayMenu.h"
#include "ui/LeaderboardClient.h"
#include "ui/LevelButton.h"
#include "ui/LevelCardMenu.h"
#include "ui/MainMenu.h"
#include "ui/MenuScreen.h"
#include "ui/MenuSystem.h"

namespace {
StoredInt& StateValue() {
  static StoredInt state{std::string(SaveKeys::STATE), static_cast<int>(GameState::MainMenu)};
  return state;
}
}  // namespace

GameManager& GameManager::Required() {
  GameManager* gm = i();
  if (!gm) throw engine::MissingReference("no game manager in the scene");
  return *gm;
}

LevelProfile* GameManager::CurrentProfile() {
  GameManager* gm = i();
  return gm ? gm->Profile.get() : nullptr;
}

GameState GameManager::State() { return static_cast<GameState>(StateValue().Get()); }

void GameManager::SetState(GameState state) { StateValue() = static_cast<int>(state); }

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

int GameManager::GetBestScore(int level) const {
  return GetScene().Store().GetInt(SaveKeys::BestScore(level), 0);
}

void GameManager::UpdateBestScore(int level, int score) {
  if (GetBestScore(level) >= score) return;
  GetScene().Store().SetInt(SaveKeys::BestScore(level), score);
  BestScore = score;
}

int GameManager::GetStarsCount(int levelNum) const {
  return GetScene().Store().GetInt(SaveKeys::Stars(levelNum), 0);
}

void GameManager::SetStarsCount(int levelNum, int count) {
  if (GetStarsCount(levelNum) >= count) return;
  GetScene().Store().SetInt(SaveKeys::Stars(levelNum), count);
}

void GameManager::OnLevelComplete() {
  ShowInterstitial();
  Save();
  ContinuePuzzle = false;
  CurrentLevel = 0;
  if (Profile) {
    // Unlocks the next playable level; unavailable ones between stay open for when mended.
    int unlock = Profile->level + 1;
    for (LevelButton* b = LevelButton::Find(GetScene(), unlock); b && !b->profile;
         b = LevelButton::Find(GetScene(), unlock))
      ++unlock;
    if (MaxLevel < unlock) MaxLevel = unlock;
  }
  SetState(GameState::LevelComplete);
  Menus().HUD()->Hide();
  Menus().ShowScreen(levelCompleteMenu.Get());
}

// ---- scene parts ----

MenuSystem& GameManager::Menus() const {
  if (!menuSystem) throw engine::MissingReference("GameManager: no menu system");
  if (!menuSystem->HUD()) throw engine::MissingReference("GameManager: the menu system has no HUD");
  return *menuSystem;
}

Balls& GameManager::Launcher() const {
  if (!Balls) throw engine::MissingReference("GameManager: no ball launcher set");
  return *Balls;
}

Bricks& GameManager::Wall() const {
  if (!Bricks) throw engine::MissingReference("GameManager: no brick field set");
  return *Bricks;
}

MenuScreen& GameManager::ScreenOf(const engine::Handle<MenuScreen>& screen, const char* name) {
  if (!screen) throw engine::MissingReference(std::string("GameManager: no screen '") + name + "'");
  return *screen;
}

// ---- start-up and settings ----

void GameManager::Start() {
  if (GameCamera) GameCamera->Orthographic = OrthographicCamera();
  if (ClearMemory) GetScene().Store().DeleteAll();
  SaveRepair::AtStartUp(GetScene().Store());
  PlayerName.Get();  // a first start makes the default name and stores it
  SetState(GameState::MainMenu);
  UpdateSoundState();
  leaderboardClient = LeaderboardClient::Find(GetScene());
  menuSystem = GetScene().FindObjectOfType<MenuSystem>();
  if (!menuSystem) throw engine::MissingReference("GameManager: no menu system in the scene");
  aboutMenu = menuSystem->GetScreen("About");
  gameOverMenu = menuSystem->GetScreen("GameOver");
  leaderboardMenu = menuSystem->GetScreen("Leaderboard");
  mainMenu = menuSystem->GetScreen("MainMenu");
  pauseMenu = menuSystem->GetScreen("Pause");
  settingsMenu = menuSystem->GetScreen("Settings");
  levelListMenu = menuSystem->GetScreen("LevelList");
  levelCompleteMenu = menuSystem->GetScreen("LevelComplete");
  MoreLevelsMenu = menuSystem->GetScreen("MoreLevelsMenu");
  NoBallsMenu = menuSystem->GetScreen("NoBallsMenu");
  levelCardMenu = GetScene().FindObjectOfType<LevelCardMenu>(true);
  engine::GameObject* fade = GetScene().Find("ScreenFade");
  screenFade = fade ? fade->GetComponent<engine::CanvasGroup>() : nullptr;
  if (!screenFade) throw engine::MissingReference("GameManager: no \"ScreenFade\" object with a CanvasGroup");
  screenFade->Alpha = 1;
  OnShowMainMenuPressed();
}

bool GameManager::OrthographicCamera() const { return orthographicCamera; }

void GameManager::SetOrthographicCamera(bool orthographic) {
  if (GameCamera) GameCamera->Orthographic = orthographic;
  orthographicCamera = orthographic;
}

void GameManager::ChangeSound() {
  SoundOff = !SoundOff;
  // Earlier versions muted by storing a volume of 0: sound switched on must be heard.
  if (!SoundOff)
    if (SoundManager* sound = SoundManager::i(); sound && sound->SoundVolume() <= 0)
      sound->SetSoundVolume(SaveKeys::VOLUME_DEFAULT);
  UpdateSoundState();
}

void GameManager::UpdateSoundState() {
  // The toggle mutes; the volume chosen on the settings screen stays as it was.
  if (SoundManager* sound = SoundManager::i()) sound->SetEffectsMuted(SoundOff);
}

// ---- menu actions ----

void GameManager::OnShowMainMenuPressed() {
  ScreenOf(pauseMenu, "Pause").Hide(MenuScreen::TransitionDirection::Back);
  GetScene().GetTime().SetTimeScale(1);
  SetState(GameState::MainMenu);
  Menus().HUD()->Hide();
  Menus().ExitAll();
  engine::Handle<GameManager> self = this;
  ScreenFaderFadeIn([self] {
    if (self) self->OnEnterMainMenu();
  });
}

void GameManager::OnEnterMainMenu() {
  if (Field) Field->SetActive(false);
  Menus().ShowScreen(mainMenu.Get());
  SetState(GameState::MainMenu);
  ScreenFaderFadeOut();
}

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
  ContinuePuzzle = true;
  Endless = false;
  LevelButton* button = LevelButton::Find(GetScene(), CurrentLevel);
  if (!button) {
    // The level in progress has no button any more: forget it and stay here.
    engine::Log::Warning("GameManager: no level button for level " + std::to_string(CurrentLevel.Get()) +
                         "; the level in progress is dropped");
    CurrentLevel = 0;
    ContinuePuzzle = false;
    if (auto* menu = dynamic_cast<MainMenu*>(mainMenu.Get())) menu->SetActiveContinueButton(false);
    return;
  }
  if (!button->profile) {
    // Its file is broken: the saved level waits for the file to be mended.
    engine::Log::Warning("GameManager: level " + std::to_string(CurrentLevel.Get()) +
                         " is unavailable; the level in progress stays saved");
    ContinuePuzzle = false;
    return;
  }
  button->LoadLevel();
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

void GameManager::OnRestartGamePressed() {
  GetScene().GetTime().SetTimeScale(1);
  Menus().ExitAll();
  ScreenOf(pauseMenu, "Pause").Hide(MenuScreen::TransitionDirection::Back);
  ShowInterstitial();
  if (Endless) {
    ContinueEndless = false;
    OnEndlessPressed();
  } else {
    ContinuePuzzle = false;
    LoadLevel();
  }
}

namespace {
// The first level after `level` whose file loaded; unavailable ones are passed over.
LevelButton* NextAvailableLevel(const engine::Scene& scene, int level) {
  std::map<int, LevelButton*> buttons = LevelButton::All(scene);
  for (auto it = buttons.upper_bound(level); it != buttons.end(); ++it)
    if (it->second && it->second->profile) return it->second;
  return nullptr;
}
}  // namespace

void GameManager::PlayNextLevel() {
  if (LevelButton* next = NextAvailableLevel(GetScene(), Profile ? Profile->level : 0)) {
    next->LoadLevel();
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
  if (State() != GameState::Playing) return;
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

std::string GameManager::ShareLine() const {
  int stars = 0;
  for (const auto& [level, button] : LevelButton::All(GetScene())) stars = SaturatingAdd(stars, GetStarsCount(level));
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

// ---- game starts and ends ----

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

// ---- fader and ads ----

void GameManager::ScreenFaderFadeIn(std::function<void()> onCompletedCB) {
  if (!screenFade) throw engine::MissingReference("GameManager: no screen fader");
  screenFade->Owner().SetActive(true);
  screenFade->Alpha = 0;
  engine::Handle<engine::CanvasGroup> fade = screenFade;
  GetScene()
      .Tweens()
      .To([fade] { return fade ? fade->Alpha : 0.0f; }, [fade](float a) { if (fade) fade->Alpha = a; }, 1.0f, 0.0f)
      .OnComplete(std::move(onCompletedCB));
}

void GameManager::ScreenFaderFadeOut() {
  if (screenFade) screenFade->Owner().SetActive(false);
}

void GameManager::ShowInterstitial() {
  if (AdManager* ads = AdManager::i()) ads->ShowInterstitial();
}

void GameManager::Save() { GetScene().Store().Flush(); }

void GameManager::Explode(engine::MeshExplosion* blast, engine::Vector3 pos) {
  if (!blast) throw engine::MissingReference("GameManager: no mesh explosion set");
  engine::GameObject& o = blast->Owner();
  o.SetPosition({pos.x, pos.y, o.Position().z});
  blast->ExplodeInRadius();
}

void GameManager::SimpleExplode(engine::Vector3 pos, float /*speed*/) {
  GameManager* gm = i();
  Explode(gm ? gm->SimpleBlast.Get() : nullptr, pos);
}

void GameManager::BombExplode(engine::Vector3 pos) {
  GameManager* gm = i();
  Explode(gm ? gm->BombBlast.Get() : nullptr, pos);
}
