// Menu scenes for tests. Two sizes:
// - BuildMenus(scene): the least the game manager's start-up and its game ends
//   need: the ten named screens as plain MenuScreens, the HUD with its texts, the
//   screen fader, an offline leaderboard client and the menu system. Call before
//   the scene's first frame: the screens register when the menu system is made.
// - MenuTest: a fixture with the ten screens as their real classes with their
//   controls, the HUD, the fader, the leaderboard client, an event system, the
//   sound manager and the game manager (optionally a field and a launcher).
// Statics that outlive a scene are reset on every MenuTest build.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FieldContent.h"
#include "SceneBuilder.h"
#include "ads/AdManager.h"
#include "audio/SoundClips.h"
#include "audio/SoundManager.h"
#include "balls/Ball.h"
#include "balls/Balls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "field/LevelProfile.h"
#include "game/GameManager.h"
#include "menu/LeaderboardClient.h"
#include "menu/MenuScreen.h"
#include "menu/MenuSystem.h"
#include "ui/AboutMenu.h"
#include "ui/GameOverMenu.h"
#include "ui/GameplayMenu.h"
#include "ui/LeaderboardMenu.h"
#include "ui/LevelButton.h"
#include "ui/LevelButtonLocker.h"
#include "ui/LevelButtonStars.h"
#include "ui/LevelCompletedMenu.h"
#include "ui/LevelListMenu.h"
#include "ui/MainMenu.h"
#include "ui/NoBallsMenu.h"
#include "ui/PauseMenu.h"
#include "ui/ScoreStars.h"
#include "ui/SettingsMenu.h"

namespace ui_test {

inline constexpr std::array<const char*, 10> SCREEN_NAMES = {
    "About",    "GameOver",  "Leaderboard",   "MainMenu",       "Pause",
    "Settings", "LevelList", "LevelComplete", "MoreLevelsMenu", "NoBallsMenu"};

/// Builds the least menus (plain screens); returns the menu system.
inline MenuSystem* BuildMenus(engine::Scene& scene) {
  for (const char* name : SCREEN_NAMES) {
    engine::GameObject* screen = scene.CreateObject(name);
    screen->AddComponent<engine::CanvasGroup>();
    screen->AddComponent<MenuScreen>();
  }
  engine::GameObject* hud = scene.CreateObject("HUD");
  hud->AddComponent<engine::CanvasGroup>();
  for (const char* name : {"Score", "BestScore", "LevelNum"})
    scene.CreateObject(name, hud)->AddComponent<engine::Text>();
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

/// How the menu scene is put together.
struct MenuSceneOptions {
  /// The HUD is made before the screens, so its Update runs first in each frame.
  bool hudFirst = false;
  /// Include the game manager (it shows the main menu at the first frame).
  bool gameManager = true;
  /// Level buttons in the level list, named "1", "2", ...
  int levelButtons = 3;
  /// Add the real brick field and a launcher, so that levels can be started.
  bool playable = false;
};

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() { Build(); }
  ~MenuTest() override {
    current.reset();
    scene.reset();
  }

  /// (Re)builds the scene; no frame has run when it returns.
  void Build(MenuSceneOptions options = {}) {
    current.reset();
    scene.reset();
    screens.clear();
    levelProfiles.clear();
    scene = std::make_unique<engine::Scene>(11);
    current.emplace(*scene);

    engine::GameObject* sound = scene->CreateObject("SoundManager");
    sound->SetActive(false);
    sound->AddComponent<SoundManager>()->sounds = SoundClips::Create();
    sound->SetActive(true);
    scene->CreateObject("AdManager")->AddComponent<AdManager>();
    scene->CreateObject("Leaderboard client")->AddComponent<OfflineLeaderboardClient>();
    scene->CreateObject("EventSystem")->AddComponent<engine::EventSystem>();

    if (options.hudFirst) MakeHud();
    MakeScreens(options);
    if (!options.hudFirst) MakeHud();

    engine::GameObject* fade = scene->CreateObject("ScreenFade");
    fader = fade->AddComponent<engine::CanvasGroup>();

    // Last: it registers the screens that are active now.
    menus = scene->CreateObject("MenuSystem")->AddComponent<MenuSystem>();
    if (options.gameManager)
      gm = scene->CreateObject("GameManager")->AddComponent<GameManager>();
    else
      gm = nullptr;
    if (options.playable && gm) MakeGame();
  }

  /// The field and a launcher with a bare ball template; each level profile gets one
  /// row of three bricks and five balls.
  void MakeGame() {
    engine::GameObject* templates = scene->CreateObject("Templates");
    templates->SetActive(false);
    std::vector<engine::Color> palette;
    for (int i = 0; i < GameManager::ColorsCount; ++i) palette.push_back({0.1f * static_cast<float>(i), 0.5f, 0.5f, 1});
    brickfall::FieldContent field = brickfall::BuildField(*scene, templates, palette);
    gm->Bricks = field.Bricks;
    gm->Field = field.Field;
    gm->SimpleBlast = field.SimpleBlast;
    gm->BombBlast = field.BombBlast;
    engine::GameObject* ball = scene->CreateObject("Ball");
    ball->SetParent(templates);
    ball->AddComponent<engine::Rigidbody2D>();
    ball->AddComponent<engine::CircleCollider2D>();
    ball->AddComponent<Ball>();
    engine::GameObject* launcher = scene->CreateObject("Launcher");
    launcher->SetPosition({0, -8, 0});
    auto* balls = launcher->AddComponent<Balls>();
    balls->BallTemplate = ball;
    gm->Balls = balls;
    for (auto& profile : levelProfiles) {
      profile->width = 3;
      profile->height = 1;
      profile->BallsCount = 5;
      for (int x = 0; x < 3; ++x) profile->SetBrickColor(x, 0, 1);
    }
  }

  /// A text object under `parent`.
  engine::Text* AddText(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetParent(parent);
    return o->AddComponent<engine::Text>();
  }

  engine::GameObject* AddChild(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetParent(parent);
    return o;
  }

  template <class T>
  T* MakeScreen(const std::string& name) {
    engine::GameObject* o = scene->CreateObject(name);
    o->SetActive(false);  // settings first, then Awake and OnEnable on activation
    o->AddComponent<engine::CanvasGroup>();
    T* screen = o->AddComponent<T>();
    screens[name] = screen;
    return screen;
  }

  void MakeScreens(const MenuSceneOptions& options) {
    mainMenu = MakeScreen<MainMenu>("MainMenu");
    engine::GameObject* cont = AddChild(&mainMenu->Owner(), "Continue");
    continueImage = cont->AddComponent<engine::Image>();
    mainMenu->continueBtn = cont->AddComponent<engine::Button>();
    continueText = AddText(cont, "Label");

    MakeScreen<AboutMenu>("About");

    settings = MakeScreen<SettingsMenu>("Settings");
    settings->CameraToggle = AddChild(&settings->Owner(), "Camera")->AddComponent<engine::Toggle>();
    settings->SoundSlider = AddChild(&settings->Owner(), "Sound")->AddComponent<engine::Slider>();

    leaderboard = MakeScreen<LeaderboardMenu>("Leaderboard");
    leaderboard->UserNameInput = AddChild(&leaderboard->Owner(), "Name")->AddComponent<engine::InputField>();

    levelList = MakeScreen<LevelListMenu>("LevelList");
    engine::GameObject* buttons = AddChild(&levelList->Owner(), "Levels");
    for (int n = 1; n <= options.levelButtons; ++n) MakeLevelButton(buttons, n);

    pause = MakeScreen<PauseMenu>("Pause");

    gameOver = MakeScreen<GameOverMenu>("GameOver");
    gameOverScore = AddText(&gameOver->Owner(), "ScoreText");
    gameOverBest = AddText(&gameOver->Owner(), "BestScoreText");

    noBalls = MakeScreen<NoBallsMenu>("NoBallsMenu");

    levelComplete = MakeScreen<LevelCompletedMenu>("LevelComplete");
    engine::GameObject* lc = &levelComplete->Owner();
    levelComplete->BallsCountText = AddText(lc, "BallsCount");
    levelComplete->LevelNumText = AddText(lc, "LevelNum");
    engine::GameObject* starsObject = AddChild(lc, "Stars");
    stars = starsObject->AddComponent<ScoreStars>();
    stars->ScoreText = AddText(starsObject, "Score");
    stars->BestScoreText = AddText(starsObject, "Best");
    stars->First = AddChild(starsObject, "First");
    stars->Second = AddChild(starsObject, "Second");
    stars->Third = AddChild(starsObject, "Third");
    stars->MainMenuButton = AddChild(lc, "MainMenuButton");
    stars->NextLevelButton = AddChild(lc, "NextLevelButton");

    MakeScreen<MenuScreen>("MoreLevelsMenu");

    for (auto& [name, screen] : screens) screen->Owner().SetActive(true);
  }

  void MakeLevelButton(engine::GameObject* parent, int n) {
    engine::GameObject* b = AddChild(parent, std::to_string(n));
    b->AddComponent<engine::Image>();
    b->AddComponent<engine::Button>();
    auto* button = b->AddComponent<LevelButton>();
    auto profile = std::make_shared<LevelProfile>();
    button->profile = profile;
    levelProfiles.push_back(profile);
    b->AddComponent<LevelButtonLocker>();
    engine::GameObject* starMark = AddChild(b, "Stars");
    starMark->AddComponent<engine::Image>();
    auto* marks = starMark->AddComponent<LevelButtonStars>();
    marks->OneStarsTexture = {"one", {10, 10}};
    marks->TwoStarsTexture = {"two", {20, 10}};
    marks->ThreeStarsTexture = {"three", {30, 10}};
    AddChild(b, "Lock");
    AddText(b, "Text");
  }

  void MakeHud() {
    engine::GameObject* o = scene->CreateObject("HUD");
    o->SetActive(false);
    o->AddComponent<engine::CanvasGroup>();
    hud = o->AddComponent<GameplayMenu>();
    hudScore = AddText(o, "Score");
    hudBest = AddText(o, "BestScore");
    hudLevel = AddText(o, "LevelNum");
    o->SetActive(true);
  }

  /// The screens whose objects are active now, by name.
  std::vector<std::string> ActiveScreens() const {
    std::vector<std::string> out;
    for (const auto& [name, screen] : screens)
      if (screen->Owner().ActiveSelf()) out.push_back(name);
    return out;
  }

  bool Shown(const std::string& name) const {
    MenuScreen* s = screens.at(name);
    return s->Owner().ActiveSelf() && s->CanvasGroup()->Alpha == 1.0f;
  }

  void Frames(int n = 1) { scene->RunFrames(n); }
  void Back() { scene->GetInput().QueueBack(); }

  std::unique_ptr<engine::Scene> scene;
  // The test's checks reach the game's accessors between frames.
  std::optional<engine::Scene::CurrentScope> current;
  MenuSystem* menus = nullptr;
  GameManager* gm = nullptr;
  GameplayMenu* hud = nullptr;
  engine::CanvasGroup* fader = nullptr;
  std::map<std::string, MenuScreen*> screens;
  MainMenu* mainMenu = nullptr;
  SettingsMenu* settings = nullptr;
  LeaderboardMenu* leaderboard = nullptr;
  LevelListMenu* levelList = nullptr;
  PauseMenu* pause = nullptr;
  GameOverMenu* gameOver = nullptr;
  NoBallsMenu* noBalls = nullptr;
  LevelCompletedMenu* levelComplete = nullptr;
  ScoreStars* stars = nullptr;
  engine::Image* continueImage = nullptr;
  engine::Text* continueText = nullptr;
  engine::Text* gameOverScore = nullptr;
  engine::Text* gameOverBest = nullptr;
  engine::Text* hudScore = nullptr;
  engine::Text* hudBest = nullptr;
  engine::Text* hudLevel = nullptr;
  std::vector<std::shared_ptr<LevelProfile>> levelProfiles;
};

}  // namespace ui_test
