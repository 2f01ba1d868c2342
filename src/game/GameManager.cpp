// GameManager's start-up, the scene's parts it hands out, sound, the screen fader
// and ads. The game flow is in GameFlow.cpp, the menu actions in
// MenuActions.cpp.
#include "game/GameManager.h"

#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "balls/Balls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/store/KeyValueStore.h"
#include "field/Bricks.h"
#include "field/LevelProfile.h"
#include "menu/LeaderboardClient.h"
#include "menu/LevelCard.h"
#include "menu/MenuScreen.h"
#include "menu/MenuSystem.h"
#include "state/SaveRepair.h"

GameManager& GameManager::Required() {
  GameManager* gm = i();
  if (!gm) throw engine::MissingReference("no game manager in the scene");
  return *gm;
}

LevelProfile* GameManager::CurrentProfile() {
  GameManager* gm = i();
  return gm ? gm->Profile.get() : nullptr;
}

// ---- scene parts ----

MenuSystem& GameManager::Menus() const {
  // Both tests come first, so callers can chain Menus().HUD() without a null check of their own.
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

// The screens were looked up in Start without a test, so a missing one shows up here, at its first
// use; `name` serves only the error text.
MenuScreen& GameManager::ScreenOf(const engine::Handle<MenuScreen>& screen, const char* name) {
  if (!screen) throw engine::MissingReference(std::string("GameManager: no screen '") + name + "'");
  return *screen;
}

// ---- start-up and settings ----

void GameManager::Awake() { LinkInto(GetScene(), *this); }

// The order matters: the store is erased and repaired before the name is read, the screens and the
// fader are found before the main menu is asked for.
void GameManager::Start() {
  if (GameCamera) GameCamera->Orthographic = OrthographicCamera();
  // Erasing after PlayerName.Get() would wipe the default name that call has just stored.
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
  // Found by type, switched-off objects included. None is accepted: LoadLevel tests the handle
  // before it shows the card.
  levelCardMenu = GetScene().FindObjectOfType<LevelCard>(true);
  engine::GameObject* fade = GetScene().Find("ScreenFade");
  // A missing object and an object without a CanvasGroup both end as an empty handle, so the one
  // test below covers both.
  screenFade = fade ? fade->GetComponent<engine::CanvasGroup>() : nullptr;
  if (!screenFade) throw engine::MissingReference("GameManager: no \"ScreenFade\" object with a CanvasGroup");
  screenFade->Alpha = 1;
  // Comes last because it uses the pause screen, the HUD and the fader, and each of them throws
  // when it is not set.
  OnShowMainMenuPressed();
}

bool GameManager::OrthographicCamera() const { return orthographicCamera; }

void GameManager::SetOrthographicCamera(bool orthographic) {
  if (GameCamera) GameCamera->Orthographic = orthographic;
  orthographicCamera = orthographic;
}

void GameManager::ChangeSound() {
  // Flipped first: the volume check and UpdateSoundState below both read the new value. Going from
  // off to on with a volume of 0 restores the default volume; going from on to off leaves the
  // volume alone.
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

// ---- fader and ads ----

void GameManager::ScreenFaderFadeIn(std::function<void()> onCompletedCB) {
  if (!screenFade) throw engine::MissingReference("GameManager: no screen fader");
  screenFade->Owner().SetActive(true);
  screenFade->Alpha = 0;
  // The tween's functions hold a handle of their own and test it at each call, so a fader
  // destroyed before the tween runs is skipped rather than touched.
  engine::Handle<engine::CanvasGroup> fade = screenFade;
  // The target is 1 and the duration 0, so the cover turns opaque in a single step. The callback
  // waits for that step, which lets callers swap the field and the menus behind the cover; code
  // after the call to this method must not count on the callback having run.
  GetScene()
      .Tweens()
      .To([fade] { return fade ? fade->Alpha : 0.0f; },
          [fade](float a) {
            if (fade) fade->Alpha = a;
          },
          1.0f, 0.0f)
      .OnComplete(std::move(onCompletedCB));
}

// Switches the cover off without a tween. Its alpha stays as it was, since ScreenFaderFadeIn sets
// it to 0 before each use.
void GameManager::ScreenFaderFadeOut() {
  if (screenFade) screenFade->Owner().SetActive(false);
}

void GameManager::ShowInterstitial() {
  if (AdManager* ads = AdManager::i()) ads->ShowInterstitial();
}

void GameManager::Save() { GetScene().Store().Flush(); }
