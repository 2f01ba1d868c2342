// GameManager: owns the flow of the game: the start and end of every game, the menu
// actions, the running score and the screen fader; it holds the two mesh blasts that
// shatter destroyed bricks (set off through effects/MeshBlast). The field, the balls
// and the effects reach it as their GameLink (state/GameLink.h). The state, the mode
// and the progress it keeps are its GameProgress statics (state/GameProgress.h),
// which the rest of the game reads without the manager. Its members live in three files: GameManager.cpp (start-up,
// the scene's parts, sound, fader, ads), GameFlow.cpp (games starting, scoring and
// ending) and MenuActions.cpp (what the buttons and back keys call).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshExplosion.h"
#include "engine/ui/CanvasGroup.h"
#include "state/GameLink.h"
#include "state/GameProgress.h"
#include "state/SaveKeys.h"
#include "state/Singleton.h"
#include "state/StoredValue.h"

class Balls;
class Bricks;
class LevelProfile;
class LeaderboardClient;
class LevelCard;
class MenuScreen;
class MenuSystem;
class Particles;

class GameManager : public Singleton<GameManager>, public GameProgress, public GameLink {
 public:
  // Settings, filled in with the scene.
  /// Erase the whole store at start-up.
  bool ClearMemory = false;
  /// Root of the playing field.
  engine::Handle<engine::GameObject> Field;
  /// Breaks ordinary destroyed bricks into fragments.
  engine::Handle<engine::MeshExplosion> SimpleBlast;
  /// Breaks bricks caught in a bomb burst.
  engine::Handle<engine::MeshExplosion> BombBlast;
  /// Built afresh or from the saved game (Init) and activated at each game's start.
  engine::Handle<::Bricks> Bricks;
  /// The level being played: its level button sets it before LoadLevel; none until
  /// the first level is loaded. Profiles are owned by whoever loaded them, so this
  /// only shares that ownership.
  std::shared_ptr<LevelProfile> Profile;
  /// The particle-effect factory used by balls and bricks.
  engine::Handle<::Particles> Particles;
  /// The camera whose projection OrthographicCamera switches.
  engine::Handle<engine::Camera> GameCamera;
  /// Asked to set up the supply (StartNew) as each game starts.
  engine::Handle<::Balls> Balls;
  /// Store page address up to the app id (its path /store/apps/details, query key id).
  std::string StorePagePrefix = "https://store.invalid/store/apps/details?id=";

  /// The instance in the scene, for steps that cannot go on without it: throws
  /// MissingReference when there is none (the scene is ending).
  static GameManager& Required();

  /// The camera uses an orthographic projection (stored).
  bool OrthographicCamera() const;
  /// Switches GameCamera's projection at once and stores the flag.
  void SetOrthographicCamera(bool orthographic);

  /// Links the manager into its scene's context (GameLink).
  void Awake() override;

  // Start-up and sound.
  /// Camera, optional erase, state MainMenu, sound, the leaderboard client, the
  /// menu screens and the fader; then the main menu.
  void Start() override;
  /// Button: mutes or unmutes the sound effects.
  void ChangeSound();
  /// Mutes the effects while SoundOff; the chosen effects volume is kept.
  void UpdateSoundState();

  // Menu actions (buttons and back keys).
  void OnShowMainMenuPressed();
  void OnSelectLevelPressed();
  /// Resumes the puzzle level in progress; without a button for it, forgets it.
  void OnContinuePressed();
  /// Starts or resumes the endless game.
  void OnEndlessPressed();
  /// Restarts the current mode afresh.
  void OnRestartGamePressed();
  /// The next level's button, or the "more levels" screen after the last one.
  void PlayNextLevel();
  void OnShowMoreLevelsComingSoon();
  void OnShowAboutPressed();
  void OnShowLederboardPressed();
  void OnShowSettingsPressed();
  void OnEnterGameOver();
  /// Only while Playing: time stops, state Paused, the pause screen over the game.
  void PauseGame();
  /// Time runs, state Playing, the pause screen hidden.
  void ResumeGame();
  /// Tells the host, then shares ShareLine(); returns what the platform did (empty: nothing).
  std::string OnSharePressed();
  /// The line SHARE hands out: the player's best endless score and stars.
  std::string ShareLine() const;
  void OnQuitPressed();
  /// Opens the store page of `appId` in the system browser.
  void OnLikePressed(const std::string& appId);

  // Game starts and ends.
  /// The scene's game manager's Profile; nullptr without either.
  static LevelProfile* CurrentProfile();
  /// Starts (or, with ContinuePuzzle, resumes) the level Profile.
  void LoadLevel();
  /// The wall reached the bottom.
  void GameOver() override;
  /// The counted balls ran out while bricks remain.
  void NoBalls() override;

  // Screen fader.
  /// Shows the cover at once (opaque at the tween runner's next update), then runs the callback.
  void ScreenFaderFadeIn(std::function<void()> onCompletedCB);
  /// Hides the cover.
  void ScreenFaderFadeOut();

  /// Asks the ad manager for an interstitial (it decides whether one is shown).
  void ShowInterstitial();

  // Scoring and progress.
  /// Adds points to the game under way; ignored unless the state is Playing.
  void AddPoints(int points) override;

  /// The puzzle level's last brick is gone: records the progress (the next level is
  /// unlocked, the level is no longer in progress), stores LevelComplete and shows
  /// the level-complete screen.
  void OnLevelComplete() override;

  /// Flushes the store to disk.
  void Save();

  // The scene's parts, as GameLink hands them to the field, the balls and the effects.
  ::Balls* BallLauncher() const override { return Balls.Get(); }
  ::Bricks* BrickField() const override { return Bricks.Get(); }
  ::Particles* ParticleFactory() const override { return Particles.Get(); }
  engine::MeshExplosion* SimpleMeshBlast() const override { return SimpleBlast.Get(); }
  engine::MeshExplosion* BombMeshBlast() const override { return BombBlast.Get(); }
  LevelProfile* PlayedLevel() const override { return Profile.get(); }

  /// A copy takes the settings.
  GameManager() = default;
  GameManager(const GameManager&) = default;

 private:
  void OnEnterMainMenu();
  void OnEnterLevelListMenu();
  ::MenuSystem& Menus() const;
  ::Balls& Launcher() const;
  ::Bricks& Wall() const;
  static MenuScreen& ScreenOf(const engine::Handle<MenuScreen>& screen, const char* name);

  StoredBool orthographicCamera{std::string(SaveKeys::ORTHOGRAPHIC_CAMERA)};
  engine::Handle<::MenuSystem> menuSystem;
  engine::Handle<MenuScreen> aboutMenu, gameOverMenu, leaderboardMenu, mainMenu, pauseMenu, settingsMenu, levelListMenu,
      levelCompleteMenu, MoreLevelsMenu, NoBallsMenu;
  engine::Handle<engine::CanvasGroup> screenFade;
  /// Shown over a puzzle level started afresh; the scene may have none.
  engine::Handle<LevelCard> levelCardMenu;
  engine::Handle<::LeaderboardClient> leaderboardClient;
};
