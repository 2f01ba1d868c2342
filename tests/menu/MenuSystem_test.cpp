// The menu system: the registry, the history of shown screens and start-up.
#include "menu/MenuSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "ui/MenuFixture.h"

namespace ui_test {
namespace {

// Without a game manager nothing opens a screen by itself.
class MenuSystemTest : public MenuTest {
 protected:
  MenuSystemTest() {
    Build({.gameManager = false});
    Frames(1);
  }
  MenuScreen* S(const char* name) { return menus->GetScreen(name); }
};

TEST_F(MenuSystemTest, RegistersEveryNamedScreenAndTheHud) {
  for (const char* name : {"About", "GameOver", "Leaderboard", "MainMenu", "Pause", "Settings", "LevelList",
                           "LevelComplete", "MoreLevelsMenu", "NoBallsMenu"})
    EXPECT_EQ(S(name), screens.at(name)) << name;
  EXPECT_EQ(menus->HUD(), hud);
  EXPECT_THROW(menus->GetScreen("Nope"), engine::MissingReference);
}

TEST_F(MenuSystemTest, StartUpWithEmptyHistoryDeactivatesEveryScreen) {
  EXPECT_TRUE(ActiveScreens().empty());
  EXPECT_EQ(menus->CurrentScreen(), nullptr);
  EXPECT_TRUE(hud->Owner().ActiveSelf()) << "the HUD is no menu screen";
}

using MenuStartUpTest = MenuTest;

TEST_F(MenuStartUpTest, OnlyTheCurrentScreenStaysActive) {
  Build({.gameManager = false});
  // The current screen is chosen before the menu system's first frame.
  menus->ShowScreen(screens.at("About"));
  Frames(1);
  EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"About"});
  EXPECT_TRUE(Shown("About"));
}

TEST_F(MenuStartUpTest, TheGameStartsOnTheMainMenuAlone) {
  Frames(1);
  EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"MainMenu"});
  EXPECT_EQ(menus->CurrentScreen(), screens.at("MainMenu"));
  EXPECT_EQ(menus->HistorySize(), 1u);
  EXPECT_EQ(hud->Owner().GetComponent<engine::CanvasGroup>()->Alpha, 0.0f);
}

TEST_F(MenuSystemTest, ShowScreenOnEmptyHistoryShowsAtOnceAndHidesNothing) {
  int called = 0;
  menus->ShowScreen(S("About"), [&] { ++called; });
  EXPECT_TRUE(Shown("About"));
  EXPECT_EQ(called, 1);
  EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"About"});
  EXPECT_EQ(menus->HistorySize(), 1u);
  EXPECT_EQ(menus->CurrentScreen(), S("About"));
}

TEST_F(MenuSystemTest, GoBackReopensThePreviousScreen) {
  menus->ShowScreen(S("About"));
  menus->ShowScreen(S("Settings"));
  EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"Settings"});
  int called = 0;
  menus->GoBack([&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(Shown("About"));
  EXPECT_FALSE(S("Settings")->Owner().ActiveSelf());
  EXPECT_EQ(S("Settings")->CanvasGroup()->Alpha, 0.0f);
  EXPECT_EQ(menus->HistorySize(), 1u);
  EXPECT_EQ(menus->CurrentScreen(), S("About"));
}

TEST_F(MenuSystemTest, GoBackWithOneScreenHidesItAndEmptiesTheHistory) {
  menus->ShowScreen(S("About"));
  int called = 0;
  menus->GoBack([&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(ActiveScreens().empty());
  EXPECT_EQ(menus->HistorySize(), 0u);
  menus->GoBack([&] { ++called; });
  EXPECT_EQ(called, 1) << "an empty history drops the callback";
}

TEST_F(MenuSystemTest, ShowingTheCurrentScreenAgainPutsItOnTheHistoryTwice) {
  menus->ShowScreen(S("About"));
  int called = 0;
  menus->ShowScreen(S("About"), [&] { ++called; });
  EXPECT_EQ(called, 1) << "hidden, then shown again";
  EXPECT_TRUE(Shown("About"));
  EXPECT_EQ(menus->HistorySize(), 2u);
  menus->GoBack([&] { ++called; });
  EXPECT_EQ(called, 2);
  EXPECT_TRUE(Shown("About"));
  EXPECT_EQ(menus->HistorySize(), 1u);
}

TEST_F(MenuSystemTest, ExitAllHidesOnlyTheTopAndEmptiesTheHistory) {
  menus->ShowScreen(S("About"));
  menus->ShowScreen(S("Settings"));
  menus->ShowScreen(S("LevelList"));
  int called = 0;
  bool topHiddenWhenCalled = false;
  menus->ExitAll([&] {
    ++called;
    topHiddenWhenCalled = !S("LevelList")->Owner().ActiveSelf();
  });
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(topHiddenWhenCalled);
  EXPECT_TRUE(ActiveScreens().empty());
  EXPECT_EQ(menus->HistorySize(), 0u);
  menus->ExitAll([&] { ++called; });
  EXPECT_EQ(called, 1);
  menus->ShowScreen(S("Pause"));
  EXPECT_EQ(ActiveScreens(), std::vector<std::string>{"Pause"});
  EXPECT_EQ(menus->HistorySize(), 1u);
}

TEST_F(MenuSystemTest, ShowOnAShownScreenAndHideOnAHiddenOneDoNothing) {
  MenuScreen* about = S("About");
  int called = 0;
  about->Show(MenuScreen::TransitionDirection::Forward, [&] { ++called; });
  about->Show(MenuScreen::TransitionDirection::Forward, [&] { ++called; });
  EXPECT_EQ(called, 1);
  about->Hide(MenuScreen::TransitionDirection::Back, [&] { ++called; });
  about->Hide(MenuScreen::TransitionDirection::Back, [&] { ++called; });
  EXPECT_EQ(called, 2);
  EXPECT_FALSE(about->Owner().ActiveSelf());
}

TEST_F(MenuSystemTest, ShowingAMissingScreenWarnsAndChangesNothing) {
  menus->ShowScreen(S("About"));
  engine::LogCapture log;
  int called = 0;
  menus->ShowScreen(nullptr, [&] { ++called; });
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Attempting to show null Menu Screen"), 1);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(menus->HistorySize(), 1u);
  EXPECT_TRUE(Shown("About"));
}

TEST_F(MenuSystemTest, ShowSelectsTheDefaultControl) {
  engine::GameObject* control = &settings->SoundSlider->Owner();
  settings->defaultUIItem = control;
  menus->ShowScreen(settings);
  EXPECT_EQ(engine::EventSystem::Current(*scene)->CurrentSelected(), control);
  menus->ShowScreen(S("About"));
  EXPECT_EQ(engine::EventSystem::Current(*scene)->CurrentSelected(), nullptr) << "no default item clears the selection";
}

}  // namespace
}  // namespace ui_test
