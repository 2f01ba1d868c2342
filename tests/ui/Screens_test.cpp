// The game's screens: what each shows, and what the back key does on each.
#include <gtest/gtest.h>

#include <optional>

#include "MenuFixture.h"
#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "host/WinBridge.h"
#include "ui/GameBanners.h"
#include "ui/GameVersion.h"
#include "ui/SoundButton.h"

namespace ui_test {
namespace {

// Plays the menus through gm's handlers, the back key and stepped frames, then reads widget texts,
// active screens, game state and the quit request. The constructor runs one frame, so test bodies
// start on a scene that has already ticked. Scores, current level and state sit in GameManager and
// are shared by the steps of a test, so the order counts: set the value, show the screen or run a
// frame, then read.
class ScreensTest : public MenuTest {
 protected:
  ScreensTest() { Frames(1); }
  // Swaps in a whole new profile holding just this number, so it must run before the call that
  // reads the level; Level(3) leads to "LEVEL 3".
  void Level(int n) {
    auto level = std::make_shared<LevelProfile>();
    level->level = n;
    GameManager::Required().Profile = level;
  }
};

TEST_F(ScreensTest, ContinueButtonFollowsTheLevelInProgressOnEveryShow) {
  ASSERT_TRUE(Shown("MainMenu"));
  auto* button = mainMenu->continueBtn.Get();
  EXPECT_FALSE(button->Enabled());
  EXPECT_EQ(continueImage->Color, (engine::Color32{64, 64, 64, 255}.ToColor()));
  EXPECT_EQ(continueText->Color, (engine::Color32{128, 128, 128, 255}.ToColor()));
  EXPECT_EQ(continueText->GetText(), "CONTINUE");

  GameManager::CurrentLevel = 2;
  // Leaving for another screen and coming back is what shows the main menu again; the new level is
  // checked only after that return.
  gm->OnShowAboutPressed();
  menus->GoBack();
  ASSERT_TRUE(Shown("MainMenu"));
  EXPECT_TRUE(button->Enabled());
  EXPECT_EQ(continueImage->Color, (engine::Color32{108, 196, 253, 255}.ToColor()));
  EXPECT_EQ(continueText->Color, (engine::Color32{255, 204, 0, 255}.ToColor()));
  EXPECT_EQ(continueText->GetText(), "CONTINUE LEVEL 2") << "it says what it continues";

  // Going back to 0 must undo the colours and the caption too, which a menu that only ever
  // switched the button on would miss.
  GameManager::CurrentLevel = 0;
  gm->OnShowSettingsPressed();
  menus->GoBack();
  EXPECT_FALSE(button->Enabled());
  EXPECT_EQ(continueImage->Color, (engine::Color32{64, 64, 64, 255}.ToColor()));
  EXPECT_EQ(continueText->GetText(), "CONTINUE");
}

TEST_F(ScreensTest, GameOverLinesFollowTheScoresWhileShown) {
  GameManager::SetState(GameState::Playing);
  GameManager::Score = 40;
  GameManager::BestScore = 90;
  gm->GameOver();
  Frames(1);
  EXPECT_EQ(gameOverScore->GetText(), "SCORE:40");
  EXPECT_EQ(gameOverBest->GetText(), "BEST:90");
  // No screen is shown again here, so the new numbers can only arrive through the frame that
  // follows: 40 becomes 55 on the same open screen.
  GameManager::Score = 55;
  GameManager::BestScore = 100;
  Frames(1);
  EXPECT_EQ(gameOverScore->GetText(), "SCORE:55");
  EXPECT_EQ(gameOverBest->GetText(), "BEST:100");
}

TEST_F(ScreensTest, LevelCompleteShowsTheLevelAndTheBallsLeft) {
  Level(3);
  gm->BallsCount = 4;
  GameManager::SetState(GameState::Playing);
  gm->OnLevelComplete();
  ASSERT_TRUE(Shown("LevelComplete"));
  // Read before any frame has run, so OnLevelComplete itself must have filled in the number; the
  // ball count below is given a frame first.
  EXPECT_EQ(levelComplete->LevelNumText->GetText(), "LEVEL 3");
  Frames(1);
  EXPECT_EQ(levelComplete->BallsCountText->GetText(), "BALLS:4");
  gm->BallsCount = 1;
  Frames(1);
  EXPECT_EQ(levelComplete->BallsCountText->GetText(), "BALLS:1");
}

TEST_F(ScreensTest, BackReturnsToTheMainMenuFromEveryOrdinaryScreen) {
  for (const char* name : {"About", "Settings", "LevelList", "Leaderboard", "GameOver", "NoBallsMenu"}) {
    // The previous pass ended in the MainMenu state; setting another one here makes the later
    // state check prove that this Back changed it.
    GameManager::SetState(GameState::LevelList);
    menus->ShowScreen(screens.at(name));
    Frames(1);
    ASSERT_TRUE(Shown(name));
    Back();
    Frames(1);
    EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"MainMenu"}) << name;
    EXPECT_EQ(GameManager::State(), GameState::MainMenu) << name;
    // One entry after each pass means that closed screens do not pile up in the history over the
    // six rounds.
    EXPECT_EQ(menus->HistorySize(), 1u) << name;
    EXPECT_FALSE(scene->App().QuitRequested());
  }
}

TEST_F(ScreensTest, BackOnTheMainMenuQuits) {
  Back();
  Frames(1);
  EXPECT_TRUE(scene->App().QuitRequested());
}

TEST_F(ScreensTest, BackDoesNothingOnLevelCompleteAndMoreLevels) {
  Level(1);
  GameManager::SetState(GameState::Playing);
  gm->OnLevelComplete();
  Back();
  Frames(1);
  EXPECT_TRUE(Shown("LevelComplete"));
  EXPECT_EQ(GameManager::State(), GameState::LevelComplete);

  gm->OnShowMoreLevelsComingSoon();
  Back();
  Frames(1);
  EXPECT_TRUE(Shown("MoreLevelsMenu"));
  EXPECT_FALSE(scene->App().QuitRequested());
}

TEST_F(ScreensTest, SettingsShowTheStoredValuesAndWriteChangesThrough) {
  // Both values are set before the screen opens, so the slider and the toggle must have fetched
  // them.
  SoundManager::i()->SetSoundVolume(0.25f);
  gm->SetOrthographicCamera(true);
  gm->OnShowSettingsPressed();
  EXPECT_FLOAT_EQ(settings->SoundSlider->Value(), 0.25f);
  EXPECT_TRUE(settings->CameraToggle->IsOn());
  EXPECT_FLOAT_EQ(SoundManager::i()->SoundVolume(), 0.25f) << "showing the value does not write it";

  Frames(1);  // the controls are connected at the screen's first frame
  // No frame runs between the change and the check: the volume has to go from 0.25 to 0.75 within
  // the call itself.
  settings->SoundSlider->SetValue(0.75f);
  EXPECT_FLOAT_EQ(SoundManager::i()->SoundVolume(), 0.75f);
  settings->CameraToggle->SetIsOn(false);
  EXPECT_FALSE(gm->OrthographicCamera());
}

TEST_F(ScreensTest, LeaderboardShowsAndStoresThePlayerName) {
  Build();
  GameManager::PlayerName = "Ann";  // before the screen's first frame
  Frames(1);
  EXPECT_EQ(leaderboard->UserNameInput->GetText(), "Ann");
  leaderboard->UserNameInput->SetText("");
  leaderboard->UdpatePlayerName();
  EXPECT_EQ(std::string(GameManager::PlayerName), "") << "an empty name is stored unchanged";
  // The slash must survive, so the name is stored as typed, with no characters filtered out.
  leaderboard->UserNameInput->SetText("Bo/b");
  leaderboard->UdpatePlayerName();
  EXPECT_EQ(std::string(GameManager::PlayerName), "Bo/b");
}

TEST_F(ScreensTest, SoundLockFollowsSoundOff) {
  engine::GameObject* object = scene->CreateObject("Sound");
  // Kept inactive until Lock is assigned, so the button does not go live with the field unset.
  object->SetActive(false);
  auto* button = object->AddComponent<SoundButton>();
  button->Lock = AddChild(object, "Lock");
  object->SetActive(true);
  Frames(1);
  EXPECT_FALSE(button->Lock->ActiveSelf());
  // Each call flips the sound, off and then on again, and a frame must pass before the lock is
  // read.
  gm->ChangeSound();
  Frames(1);
  EXPECT_TRUE(button->Lock->ActiveSelf());
  gm->ChangeSound();
  Frames(1);
  EXPECT_FALSE(button->Lock->ActiveSelf());
}

TEST_F(ScreensTest, VersionLabelUsesTheHostVersionWhenGiven) {
  struct Case {
    std::optional<std::string> host;
    const char* shown;
  };
  // The host version is set before each new label is created, so every label meets its own case.
  // "2.3 beta" is shown whole after "V ", which rules out parsing it as a number.
  for (const Case& c : {Case{std::nullopt, "V 1.1.0.0"}, Case{"", "V 1.1.0.0"}, Case{"2.3 beta", "V 2.3 beta"}}) {
    WinBridge::AppVersion() = c.host;
    engine::GameObject* object = scene->CreateObject("Version");
    auto* text = object->AddComponent<engine::Text>();
    object->AddComponent<GameVersion>();
    Frames(1);
    EXPECT_EQ(text->GetText(), c.shown);
  }
}

TEST_F(ScreensTest, BannerOfOneEntryAlwaysShowsItAndOpensItsPage) {
  std::vector<std::string> opened;
  // Stands in for the platform's opener: it records the address and reports success, so no real
  // page is opened.
  scene->App().SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  engine::GameObject* object = scene->CreateObject("Banner");
  // Inactive while the list and the picture are put together, so the first activation already
  // finds both.
  object->SetActive(false);
  auto* banners = object->AddComponent<GameBanners>();
  banners->Banners = {Banner{"com.example.other", engine::Sprite{"other", {300, 120}}}};
  auto* image = AddChild(object, "Picture")->AddComponent<engine::Image>();
  auto* rect = image->Owner().AddComponent<engine::RectTransform>();
  // Each activation counts as a new visit; with one entry, repeated visits must keep landing on
  // it.
  for (int visit = 0; visit < 3; ++visit) {
    object->SetActive(true);
    EXPECT_EQ(image->Sprite.Name, "other");
    EXPECT_EQ(banners->CurrentAppId(), "com.example.other");
    object->SetActive(false);
  }
  // The rectangle takes the sprite's own size, 300 by 120.
  EXPECT_EQ(rect->SizeDelta, (engine::Vector2{300, 120}));
  banners->OnClick();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], gm->StorePagePrefix + "com.example.other");
}

TEST_F(ScreensTest, EmptyBannerListOpensThePrefixAlone) {
  scene->App().SetUrlOpener([](const std::string&) { return true; });
  engine::GameObject* object = scene->CreateObject("Banner");
  auto* banners = object->AddComponent<GameBanners>();
  banners->OnClick();
  // The application keeps the last address itself, so the opener above only has to return true.
  EXPECT_EQ(scene->App().LastOpenedUrl(), gm->StorePagePrefix);
}

}  // namespace
}  // namespace ui_test
