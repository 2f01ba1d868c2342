// The game manager's flow in the whole game scene: the states each action leads to,
// the screens it shows, and games continued after the process was ended.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "GameSceneFixture.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "field/LevelLoader.h"
#include "menu/LeaderboardClient.h"
#include "state/OwnNames.h"
#include "state/SaveKeys.h"
#include "ui/GameplayMenu.h"
#include "ui/MainMenu.h"

namespace game_test {
namespace {

// Reads the parts of the scene that the game states control. Build() starts the game, and calling
// it again starts it anew on what was stored, which is how these tests stand for a restart.
class GameFlowTest : public GameSceneTest {
 protected:
  float TimeScale() const { return scene->GetTime().timeScale(); }
  float HudAlpha() const { return Menus().HUD()->GetComponent<engine::CanvasGroup>()->Alpha; }
  bool FieldActive() const { return Gm().Field->ActiveSelf(); }
  // The cast is not checked at run time: the screen called "MainMenu" has to be a MainMenu.
  bool ContinueEnabled() const { return static_cast<MainMenu&>(Screen("MainMenu")).continueBtn->Enabled(); }
};

TEST_F(GameFlowTest, StartUpShowsTheMainMenuWhateverStateWasStored) {
  Build();
  GameManager::SetState(GameState::Playing);
  GameManager::CurrentLevel = 2;
  // No frame runs between the changes and the next start, so they are pushed to the store by hand.
  // Other tests run a frame for this.
  scene->Store().Flush();
  Build();
  EXPECT_EQ(GameManager::State(), GameState::MainMenu);
  EXPECT_TRUE(Shown("MainMenu"));
  EXPECT_FALSE(FieldActive());
  // The main menu is the sole entry, so nothing of the stored Playing state was opened before it.
  EXPECT_EQ(Menus().HistorySize(), 1u);
  // A level is in progress: Continue is offered.
  EXPECT_TRUE(ContinueEnabled());
  GameManager::CurrentLevel = 0;
  // Switching the screen off and on makes the menu look at CurrentLevel again; changing the value
  // alone does not update the button.
  Screen("MainMenu").Owner().SetActive(false);
  Screen("MainMenu").Owner().SetActive(true);
  EXPECT_FALSE(ContinueEnabled());
}

class ClearMemoryTest : public GameFlowTest {
 protected:
  bool clear = false;
  // Runs inside Build(), once the manager exists and before the first frame. The flag is read on
  // each start, so a test can change it between two starts.
  void BeforeFirstFrame() override { GameManager::i()->ClearMemory = clear; }
};

class FocusLostBeforeStartTest : public GameFlowTest {
 protected:
  // Stays off for the first start, which only prepares the saved game, and is turned on for the
  // second.
  bool pause = false;
  void BeforeFirstFrame() override {
    if (pause) Gm().PauseGame();
  }
};

TEST_F(FocusLostBeforeStartTest, APauseBeforeTheFirstFrameOfASavedGameInPlayIsHarmless) {
  // The window can lose focus before the first frame, while the stored state still
  // says a game was in play.
  Build();
  Gm().OnEndlessPressed();
  Frames(30);
  ASSERT_EQ(GameManager::State(), GameState::Playing);
  scene->Store().Flush();
  pause = true;
  Build();
  EXPECT_EQ(GameManager::State(), GameState::MainMenu);
  EXPECT_TRUE(Shown("MainMenu"));
  // A pause that took effect would have left the time scale at 0 behind the main menu.
  EXPECT_EQ(scene->GetTime().timeScale(), 1.0f);
}

TEST_F(ClearMemoryTest, ClearMemoryStartsFromTheDefaults) {
  Build();
  // One value of each kind of progress: the highest open level, stars and a best score, so the
  // defaults can be told apart for all three.
  GameManager::MaxLevel = 6;
  Gm().SetStarsCount(2, 3);
  Gm().UpdateBestScore(2, 400);
  Frames(1);
  Build();
  EXPECT_EQ(GameManager::MaxLevel, 6);  // kept without the setting
  clear = true;
  Build();
  EXPECT_EQ(GameManager::MaxLevel, 1);
  EXPECT_EQ(Gm().GetStarsCount(2), 0);
  EXPECT_EQ(Gm().GetBestScore(2), 0);
}

TEST_F(GameFlowTest, MenuActionsLeadThroughTheStates) {
  Build();
  Gm().OnSelectLevelPressed();
  EXPECT_FALSE(Shown("MainMenu"));  // the cover is up; the list comes a frame later
  Frames(1);
  EXPECT_EQ(GameManager::State(), GameState::LevelList);
  EXPECT_TRUE(Shown("LevelList"));
  EXPECT_FALSE(FieldActive());

  StartLevel(1);
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_FALSE(Shown("LevelList"));
  EXPECT_TRUE(FieldActive());
  EXPECT_EQ(GameManager::CurrentLevel, 1);
  EXPECT_FALSE(GameManager::Endless);
  // The HUD's alpha follows the state on the next frame, not inside the call that changes it.
  Frames(1);
  EXPECT_EQ(HudAlpha(), 1.0f);

  Gm().PauseGame();
  EXPECT_EQ(GameManager::State(), GameState::Paused);
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_TRUE(Shown("Pause"));
  EXPECT_EQ(Menus().HistorySize(), 0u);  // the pause screen never enters the history

  Gm().ResumeGame();
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(Shown("Pause"));

  // Leaving from the pause screen has to undo the pause as well: the time scale must be back at 1,
  // or the menu would run with time stopped.
  Gm().PauseGame();
  Gm().OnShowMainMenuPressed();
  EXPECT_EQ(GameManager::State(), GameState::MainMenu);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_FALSE(Shown("Pause"));
  Frames(1);
  EXPECT_TRUE(Shown("MainMenu"));
  EXPECT_FALSE(FieldActive());
  EXPECT_EQ(HudAlpha(), 0.0f);
  EXPECT_EQ(GameManager::CurrentLevel, 1);  // leaving keeps the level in progress
  EXPECT_TRUE(ContinueEnabled());

  Gm().OnEndlessPressed();
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_TRUE(GameManager::Endless);
  // Set as soon as an endless game starts, so it can be continued later; the game over below
  // clears it.
  EXPECT_TRUE(GameManager::ContinueEndless);
  EXPECT_FALSE(Shown("MainMenu"));

  Gm().GameOver();
  EXPECT_EQ(GameManager::State(), GameState::GameOver);
  EXPECT_FALSE(GameManager::ContinueEndless);
  EXPECT_EQ(GameManager::CurrentLevel, 1);  // an endless game over leaves the puzzle alone
  EXPECT_TRUE(Shown("GameOver"));
  Frames(1);
  EXPECT_EQ(HudAlpha(), 0.0f);

  // Restart keeps the mode that just ended, so this is an endless game again and not level 1.
  Gm().OnRestartGamePressed();
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_FALSE(Shown("GameOver"));
  EXPECT_TRUE(GameManager::Endless);
}

TEST_F(GameFlowTest, PauseActsOnlyWhilePlayingAndResumeFromAnyState) {
  Build();
  for (GameState s :
       {GameState::MainMenu, GameState::Paused, GameState::GameOver, GameState::LevelList, GameState::LevelComplete}) {
    SCOPED_TRACE(static_cast<int>(s));
    GameManager::SetState(s);
    // Pausing would set this to 0, so finding 1 afterwards shows the call was ignored and not just
    // that the state stayed.
    scene->GetTime().SetTimeScale(1);
    Gm().PauseGame();
    EXPECT_EQ(GameManager::State(), s);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(Shown("Pause"));
    Gm().ResumeGame();
    EXPECT_EQ(GameManager::State(), GameState::Playing);
  }
}

TEST_F(GameFlowTest, EndsOfAPuzzleLevel) {
  Build();
  StartLevel(2);
  // Out of balls shares the GameOver state with an ordinary loss but shows its own screen.
  // CurrentLevel goes to 0, so there is nothing left to continue.
  Gm().NoBalls();
  EXPECT_EQ(GameManager::State(), GameState::GameOver);
  EXPECT_EQ(GameManager::CurrentLevel, 0);
  EXPECT_FALSE(GameManager::ContinuePuzzle);
  EXPECT_TRUE(Shown("NoBallsMenu"));

  // Set by hand to show that restarting drops it; left on, the level would resume the saved wall.
  // Restart finds level 2 although CurrentLevel is already 0.
  GameManager::ContinuePuzzle = true;
  Gm().OnRestartGamePressed();  // the same level afresh
  EXPECT_FALSE(GameManager::ContinuePuzzle);
  EXPECT_EQ(GameManager::CurrentLevel, 2);
  EXPECT_FALSE(Shown("NoBallsMenu"));
  Gm().GameOver();
  EXPECT_EQ(GameManager::CurrentLevel, 0);
  EXPECT_TRUE(Shown("GameOver"));

  StartLevel(2);
  Gm().OnLevelComplete();
  EXPECT_EQ(GameManager::State(), GameState::LevelComplete);
  // Completing level 2 opens level 3.
  EXPECT_EQ(GameManager::MaxLevel, 3);
  EXPECT_TRUE(Shown("LevelComplete"));
  Frames(1);
  EXPECT_EQ(HudAlpha(), 0.0f);

  // Next level from the level-complete screen; after the last one, "more levels".
  Gm().PlayNextLevel();
  EXPECT_EQ(GameManager::CurrentProfile()->level, 3);
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  // The buttons are ordered by level number, so the last entry is the highest level.
  int last = LevelButton::All(*scene).rbegin()->first;
  StartLevel(last);
  Gm().OnLevelComplete();
  Gm().PlayNextLevel();
  EXPECT_TRUE(Shown("MoreLevelsMenu"));
  // With no level to go to, the state stays where it was and only the screen changes.
  EXPECT_EQ(GameManager::State(), GameState::LevelComplete);
}

TEST_F(GameFlowTest, ContinueWithoutAButtonForTheLevelForgetsIt) {
  Build();
  // No button exists for this number. The menu still offers Continue, since a stored level other
  // than 0 is enough for that; the press is what finds nothing and clears it.
  GameManager::CurrentLevel = 999;
  Frames(1);
  Build();
  ASSERT_TRUE(ContinueEnabled());
  Gm().OnContinuePressed();
  EXPECT_EQ(GameManager::CurrentLevel, 0);
  EXPECT_FALSE(GameManager::ContinuePuzzle);
  EXPECT_EQ(GameManager::State(), GameState::MainMenu);
  EXPECT_TRUE(Shown("MainMenu"));
  EXPECT_FALSE(ContinueEnabled());
}

// The shipped levels in a folder of the test's own, to break a file in.
class BrokenLevelTest : public GameFlowTest {
 protected:
  // The copy lies beside the store folder, not in it, so clearing one leaves the other alone.
  // Leftovers of an earlier run are removed first. It must be ready before Build(), which reads
  // the levels from assetsDir.
  BrokenLevelTest() {
    assetsDir = dir.string() + "-assets";
    std::filesystem::remove_all(assetsDir);
    std::filesystem::create_directories(assetsDir);
    std::filesystem::copy(std::filesystem::path(BRICKFALL_ASSETS_DIR) / "levels", assetsDir / "levels");
  }
  ~BrokenLevelTest() override {
    // The scene ends before the files it was started from are deleted.
    Drop();
    std::filesystem::remove_all(assetsDir);
  }
  // Replaces the whole content of one level file. The game notices at its next Build().
  void Break(int level, const std::string& text) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%03d.json", level);
    std::ofstream(assetsDir / "levels" / name, std::ios::trunc) << text;
  }
  // Loads the file apart from the game, as the reference to compare with. The result is null while
  // the file is broken.
  std::shared_ptr<LevelProfile> File(int level) const {
    char name[32];
    std::snprintf(name, sizeof name, "level_%03d.json", level);
    return LevelLoader::LoadLevelFile(assetsDir / "levels" / name).Profile;
  }
  static bool SameLayout(const LevelProfile& a, const LevelProfile& b) {
    // Sizes are compared first because the loops below use a's width and height to read cells from
    // b.
    if (a.width != b.width || a.height != b.height || a.BallsCount != b.BallsCount) return false;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        if (a.GetBrickColor(x, y) != b.GetBrickColor(x, y) || a.GetBonus(x, y) != b.GetBonus(x, y)) return false;
    return true;
  }
};

TEST_F(BrokenLevelTest, ABrokenFileShiftsNoLaterLevelNorItsSavedProgress) {
  Build();
  StartLevel(10);
  ShootUpAndSettle();
  ASSERT_EQ(GameManager::State(), GameState::Playing);
  Gm().AddPoints(30);
  ASSERT_TRUE(WaitReady());
  Frames(1);
  const auto wall = Wall();
  // If the broken file shifted later levels down by one, points for level 10 would end up under a
  // neighbour's number. Level 11's best score is kept here to show that it does not move.
  const int best11 = Gm().GetBestScore(11);
  Drop();

  // Two ways to fail: JSON that breaks off, and a number too large for a double, which the JSON
  // library reports differently.
  for (const char* text : {"{", "{\"level\": 1e400}"}) {
    SCOPED_TRACE(text);
    Break(5, text);
    Build();
    ASSERT_NE(LevelButton::Find(*scene, 5), nullptr);
    // The button stays in its place without a profile, which keeps the numbers of the later
    // buttons right.
    EXPECT_EQ(LevelButton::Find(*scene, 5)->profile, nullptr);
    EXPECT_FALSE(LevelButton::Find(*scene, 5)->GetComponent<engine::Button>()->Interactable) << "shown as unavailable";
    for (int n : {4, 6, 10, 30})
      EXPECT_TRUE(SameLayout(*LevelButton::Find(*scene, n)->profile, *File(n))) << "level " << n;

    // The level in progress continues on its own layout, with its own saved cells.
    ASSERT_EQ(GameManager::CurrentLevel, 10);
    Gm().OnContinuePressed();
    ASSERT_EQ(GameManager::State(), GameState::Playing);
    EXPECT_EQ(GameManager::CurrentProfile()->level, 10);
    EXPECT_TRUE(SameLayout(*GameManager::CurrentProfile(), *File(10)));
    EXPECT_EQ(Wall(), wall);
    const int score = GameManager::Score;
    // The saved score was already the level's best, so five more points must raise level 10's
    // record to exactly score + 5.
    Gm().AddPoints(5);
    EXPECT_EQ(Gm().GetBestScore(10), score + 5);
    EXPECT_EQ(Gm().GetBestScore(11), best11);
    Gm().OnShowMainMenuPressed();
    Frames(2);
    // Ends this run so that the next broken text is met by a fresh start.
    Drop();
  }
}

TEST_F(BrokenLevelTest, ALevelInProgressWhoseFileBrokeStaysSavedUntilMended) {
  Build();
  StartLevel(5);
  ShootUpAndSettle();
  ASSERT_TRUE(WaitReady());
  Frames(1);
  const auto wall = Wall();
  // Keeps the valid text before the file is broken, so that mending restores it byte for byte. The
  // lambda closes the file when it returns.
  const std::string good = [&] {
    std::ifstream in(assetsDir / "levels" / "level_005.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  Drop();

  Break(5, "{");
  Build();
  Gm().OnContinuePressed();
  EXPECT_EQ(GameManager::State(), GameState::MainMenu);
  // The level stays in progress, unlike a level number with no button at all, which is forgotten.
  EXPECT_EQ(GameManager::CurrentLevel, 5);
  LevelButton::Find(*scene, 5)->OnClick();  // an unavailable button does nothing
  EXPECT_EQ(GameManager::State(), GameState::MainMenu);
  Frames(1);
  Drop();

  Break(5, good);
  Build();
  Gm().OnContinuePressed();
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(Wall(), wall);
}

TEST_F(BrokenLevelTest, CompletingTheLevelBeforeABrokenOneUnlocksTheOneAfter) {
  Break(5, "{");
  Build();
  StartLevel(4);
  Gm().OnLevelComplete();
  // Completing level 4 would normally open 5. As 5 cannot be played, 6 has to open too, or the
  // player would be stuck.
  EXPECT_GE(GameManager::MaxLevel, 6);
  Gm().PlayNextLevel();
  EXPECT_EQ(GameManager::CurrentProfile()->level, 6);
}

// Saved values no play leaves behind: the game must still end or repair itself.
TEST_F(GameFlowTest, ANegativeSavedSupplyIsOutOfBalls) {
  Build();
  StartLevel(2);
  ShootUpAndSettle();
  ASSERT_TRUE(WaitReady());
  Frames(1);
  Drop();
  {
    // The game was dropped first, and the braces close this store again before the next Build()
    // opens the same folder.
    auto store = engine::KeyValueStore::OpenInDirectory(dir);
    store->SetInt(SaveKeys::BALLS_COUNT, -3);
  }
  Build();
  Gm().OnContinuePressed();
  // Gives the resumed level time to find that no ball is left; the game over does not have to come
  // inside the press itself.
  Frames(30);
  EXPECT_EQ(GameManager::State(), GameState::GameOver);
  EXPECT_TRUE(Shown("NoBallsMenu"));
}

// A supply that is missing or not a number does not end the resumed level: it goes on
// with the level's own supply, and the log says so.
TEST_F(GameFlowTest, AMissingOrUnreadableSavedSupplyResumesWithTheLevelsOwn) {
  // The cast gives both entries one type; a bare nullptr next to a string literal would not
  // deduce.
  for (const char* stored : {static_cast<const char*>(nullptr), "lots"}) {
    SCOPED_TRACE(stored ? stored : "(missing)");
    Build();
    StartLevel(2);
    ShootUpAndSettle();
    ASSERT_TRUE(WaitReady());
    Frames(1);
    const auto wall = Wall();
    Drop();
    {
      auto store = engine::KeyValueStore::OpenInDirectory(dir);
      store->SetString(SaveKeys::BALLS_COUNT, stored ? stored : "");
    }
    if (!stored) {  // the store never removes a key: take it out as a hand edit would
      // By now the store above is out of scope, so the row is deleted through a connection of the
      // test's own.
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((dir / engine::KeyValueStore::FILE_NAME).c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, "DELETE FROM kv WHERE key = 'BallsCount'", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    Build();
    // Starts after Build(), so the single entry expected below comes from continuing, not from
    // start-up.
    engine::LogCapture log;
    Gm().OnContinuePressed();
    Frames(30);
    EXPECT_EQ(GameManager::State(), GameState::Playing);
    // One ball was fired before the save, yet the full supply of the level is back: the count is
    // replaced, while the wall is still the saved one.
    EXPECT_EQ(Gm().BallsCount, GameManager::CurrentProfile()->BallsCount);
    EXPECT_EQ(Wall(), wall);
    EXPECT_EQ(log.CountContaining("BallsCount"), 1);
    Gm().OnShowMainMenuPressed();
    Frames(2);
  }
}

// A continue flag that is not a number keeps the endless game it stands for.
TEST_F(GameFlowTest, AnUnreadableEndlessFlagKeepsTheSavedEndlessGame) {
  Build();
  Gm().OnEndlessPressed();
  // Shoots until something scores, six times at most. Without points, a continued game could not
  // be told from a new one by its score.
  for (int shot = 0; shot < 6 && GameManager::Score == 0; ++shot) ShootUpAndSettle();
  ASSERT_GT(GameManager::Score, 0);
  ASSERT_TRUE(WaitReady());
  const int score = GameManager::Score;
  const auto wall = Wall();
  Frames(1);
  Drop();
  {
    auto store = engine::KeyValueStore::OpenInDirectory(dir);
    store->SetString(SaveKeys::CONTINUE_ENDLESS, "yes");
  }
  // Starts before Build(), unlike in the test above, because this flag is read while the game
  // starts.
  engine::LogCapture log;
  Build();
  EXPECT_EQ(log.CountContaining("continueEndless"), 1);
  Gm().OnEndlessPressed();
  EXPECT_EQ(GameManager::Score, score);
  EXPECT_EQ(Wall(), wall);
}

// MaxLevel below 1 or not a number: level 1 is open, and so is every level the
// stars and best scores show was reached, so playing on repairs nothing by hand.
TEST_F(GameFlowTest, AnUnusableMaxLevelOpensTheLevelsTheProgressShows) {
  // A stored value, whether stars on level 3 are saved with it, and the highest level that should
  // then be open. Stars on level 3 mean it was completed, so 4 is open; without progress it is 1.
  struct Case {
    const char* stored;
    bool progress;  // stars on level 3
    int opened;
  };
  for (const Case& c : {Case{"0", false, 1}, Case{"-4", true, 4}, Case{"many", true, 4}}) {
    SCOPED_TRACE(c.stored);
    // The running game is ended before its store folder is deleted.
    Drop();
    std::filesystem::remove_all(dir);
    {
      auto store = engine::KeyValueStore::OpenInDirectory(dir);
      // Numbers as the ints the game writes, anything else as text.
      char* end = nullptr;
      // strtol leaves end at the first character it could not use. For "-4" that is the end of the
      // text, so an int is stored; for "many" it is the 'm', so the text is stored.
      const long number = std::strtol(c.stored, &end, 10);
      if (*end)
        store->SetString(SaveKeys::MAX_LEVEL, c.stored);
      else
        store->SetInt(SaveKeys::MAX_LEVEL, static_cast<int>(number));
      if (c.progress) store->SetInt(SaveKeys::Stars(3), 2);
    }
    engine::LogCapture log;
    Build();
    EXPECT_EQ(log.CountContaining("MaxLevel"), 1);
    EXPECT_EQ(GameManager::MaxLevel, c.opened);
    EXPECT_FALSE(LevelButton::Find(*scene, 1)->IsLocked());
    EXPECT_EQ(LevelButton::Find(*scene, c.opened)->IsLocked(), false);
    // The level after the last open one stays locked, so the repair opens no more than the
    // progress shows.
    EXPECT_TRUE(LevelButton::Find(*scene, c.opened + 1)->IsLocked());
  }
}

TEST_F(GameFlowTest, AnEndlessGameSavedWithoutABrickGetsFreshRows) {
  Build();
  Gm().OnEndlessPressed();
  ASSERT_TRUE(WaitReady());
  Frames(1);
  Drop();
  {
    auto store = engine::KeyValueStore::OpenInDirectory(dir);
    // Overwrites each cell of the saved field, alternating two contents by row, neither of which
    // gives a brick.
    for (int r = 0; r < Bricks::MAX_FIELD_HEIGHT; ++r)
      for (int c = 0; c < Bricks::MAX_FIELD_WIDTH; ++c)
        store->SetString(SaveKeys::EndlessBrick(c, r), r % 2 ? "99,0" : "");
  }
  Build();
  ASSERT_TRUE(GameManager::ContinueEndless);
  Gm().OnEndlessPressed();
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_GT(Field().Count(), 0);
  // Rows count from 0, so the last row's index plus one is the number of rows, each filled across
  // the full width.
  EXPECT_EQ(Field().Count(), Bricks::MAX_FIELD_WIDTH * (Bricks::FRESH_ENDLESS_LAST_ROW + 1));
}

TEST_F(GameFlowTest, AnEndlessWallClearedInPlayComesBackWithFreshRows) {
  Build();
  Gm().OnEndlessPressed();
  ShootUpAndSettle();
  ShootUpAndSettle();
  // The wall must have moved, or its return to the top further down would prove nothing. The loop
  // after this walks a copy of the list, so destroying bricks does not disturb it.
  ASSERT_LT(Field().Owner().Position().y, 0.0f) << "the wall has come down";
  // Every brick gone, as if the player had burst them all.
  for (const auto& b : std::vector<engine::Handle<Brick>>(Field().Items()))
    if (b) Field().DestroyBrick(b.Get());
  ASSERT_EQ(Field().Count(), 0);
  // The empty field is refilled as this shot is played out, not at the moment the last brick goes.
  ShootUpAndSettle();
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(Field().Count(), Bricks::MAX_FIELD_WIDTH * (Bricks::FRESH_ENDLESS_LAST_ROW + 1));
  EXPECT_GT(Field().Owner().Position().y, -0.3f) << "the fresh wall hangs from the top (a step at most below)";
  // Saved like any wall: a restart continues with exactly these bricks.
  const auto wall = Wall();
  Frames(1);
  Build();
  Gm().OnEndlessPressed();
  EXPECT_EQ(Wall(), wall);
}

TEST_F(GameFlowTest, AnUnreachableSavedHeightIsTheLevelsStartHeight) {
  // Two finite heights far outside the field, an infinity and a NaN. The last one matters because
  // every ordered comparison with NaN is false, so a plain range check can let it through.
  for (float stored : {1e30f, -std::numeric_limits<float>::infinity(), 1e7f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(stored);
    Build();
    StartLevel(2);
    ShootUpAndSettle();
    ASSERT_TRUE(WaitReady());
    Frames(1);
    const auto wall = Wall();
    Drop();
    {
      auto store = engine::KeyValueStore::OpenInDirectory(dir);
      store->SetFloat(SaveKeys::CURR_POS_Y, stored);
    }
    Build();
    Gm().OnContinuePressed();
    Frames(60);
    EXPECT_EQ(GameManager::State(), GameState::Playing);
    EXPECT_EQ(GameManager::CurrentLevel, 2);
    EXPECT_EQ(Wall(), wall);
    // The start height is near 0. Both comparisons also fail for NaN, so a bad height cannot pass
    // here.
    EXPECT_GT(Field().Owner().Position().y, -1.0f);
    EXPECT_LT(Field().Owner().Position().y, 1.0f);
    Gm().OnShowMainMenuPressed();
    Frames(2);
  }
}

TEST_F(GameFlowTest, BackKeyOnThePauseScreenResumesOnce) {
  Build();
  StartLevel(1);
  Frames(1);
  scene->GetInput().QueueBack();
  Frames(1);
  EXPECT_EQ(GameManager::State(), GameState::Paused);
  // One press must resume and do nothing more. If the menu and the game both acted on it in the
  // same frame, the game would be paused again.
  scene->GetInput().QueueBack();
  Frames(1);
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_FALSE(Shown("Pause"));
  EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(GameFlowTest, APressOnTheResumeButtonResumesWithoutFiring) {
  Build();
  StartLevel(1);
  // A ball has to be waiting before the pause; otherwise the check that none was fired would prove
  // nothing.
  ASSERT_TRUE(WaitReady());
  Gm().PauseGame();
  engine::GameObject* resume = Screen("Pause").Owner().FindChild("ResumeButton");
  ASSERT_NE(resume, nullptr);
  engine::Vector2 at = resume->GetComponent<engine::RectTransform>()->ScreenRect().Center();
  ASSERT_LT(at.y, scene->GetScreen().height / Balls::SHOT_LIMIT_DIVISOR);  // a press there would shoot
  scene->GetInput().QueuePointerPress(at);
  Frames(1);
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_TRUE(Launcher().BallForShot) << "the press that resumed also fired";
  // The next press is a shot again.
  scene->GetInput().QueuePointerPress(at);
  Frames(1);
  // The same spot now fires, so the earlier press was held back because of the button and not
  // because of its position.
  EXPECT_FALSE(Launcher().BallForShot);
}

TEST_F(GameFlowTest, PuzzleLevelContinuesAfterTheProcessEnds) {
  Build();
  StartLevel(2);
  int supply = GameManager::CurrentProfile()->BallsCount;
  ShootUpAndSettle();
  ShootUpAndSettle();
  ASSERT_EQ(GameManager::State(), GameState::Playing);
  ASSERT_EQ(Launcher().BallsLeft(), supply - 2);
  // A brick gone and points scored, as a hit would leave them.
  Brick* low = Field().GetLowerBricks().front();
  low->Kill();
  Gm().AddPoints(40);
  // Time for the killed brick to be removed and the field to settle, so the wall recorded next is
  // at rest.
  Frames(130);
  auto wall = Wall();
  int score = GameManager::Score;
  ASSERT_GE(score, 40);
  ASSERT_TRUE(WaitReady());
  Frames(1);  // commit the frame
  Drop();     // the process ends mid-play

  Build();
  EXPECT_EQ(GameManager::CurrentLevel, 2);
  ASSERT_TRUE(ContinueEnabled());
  Gm().OnContinuePressed();
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(Wall(), wall);
  EXPECT_EQ(GameManager::Score, score);
  // Two shots were fired, so two balls are missing from the supply, both in the launcher and in
  // the manager.
  EXPECT_EQ(Launcher().BallsLeft(), supply - 2);
  EXPECT_EQ(Gm().BallsCount, supply - 2);
}

TEST_F(GameFlowTest, EndlessGameContinuesAfterTheProcessEnds) {
  Build();
  Gm().OnEndlessPressed();
  ShootUpAndSettle();
  ShootUpAndSettle();
  Gm().AddPoints(70);
  ASSERT_TRUE(WaitReady());
  Frames(1);
  auto wall = Wall();
  int score = GameManager::Score;
  int best = GameManager::EndlessBestScore;
  ASSERT_GE(score, 70);
  Drop();

  Build();
  // The same button starts and continues: with a saved endless game it brings that one back.
  Gm().OnEndlessPressed();
  EXPECT_EQ(Wall(), wall);
  EXPECT_EQ(GameManager::Score, score);
  EXPECT_EQ(GameManager::BestScore, best);

  // Restart: a fresh wall and score, the best kept.
  Gm().OnRestartGamePressed();
  EXPECT_EQ(GameManager::Score, 0);
  EXPECT_EQ(GameManager::BestScore, best);
  EXPECT_NE(Wall(), wall);
}

TEST_F(GameFlowTest, ContinuingInTheSameRunKeepsTheBallThatWaited) {
  Build();
  StartLevel(1);
  int supply = GameManager::CurrentProfile()->BallsCount;
  ShootUpAndSettle();
  ASSERT_TRUE(WaitReady());
  Gm().OnShowMainMenuPressed();
  Frames(1);
  Gm().OnContinuePressed();
  // One shot was fired. Going through the menu must not use up the waiting ball, which would make
  // this supply - 2.
  EXPECT_EQ(Launcher().BallsLeft(), supply - 1);
  EXPECT_EQ(Gm().BallsCount, supply - 1);
  Frames(20);
  EXPECT_TRUE(Launcher().CanShot());
}

TEST_F(GameFlowTest, AContinuedGameGetsBackTheBallThatWaitedInItsColour) {
  for (bool endless : {false, true}) {
    SCOPED_TRACE(endless ? "endless" : "puzzle");
    // Each mode begins on an empty store, so the puzzle game's ball cannot reach the endless one.
    std::filesystem::remove_all(dir);
    Build();
    auto resume = [&] {
      if (endless)
        Gm().OnEndlessPressed();
      else
        Gm().OnContinuePressed();
      // A failed ASSERT leaves the lambda alone, not the test.
      ASSERT_EQ(GameManager::State(), GameState::Playing);
    };
    if (endless)
      Gm().OnEndlessPressed();
    else
      StartLevel(3);
    ShootUpAndSettle();
    ASSERT_TRUE(WaitReady());
    const int color = Launcher().BallForShot->ColorNum;
    // Left and continued again and again, in the same run and after the process ended.
    for (int round = 0; round < 6; ++round) {
      Gm().OnShowMainMenuPressed();
      Frames(2);
      // Even rounds continue in the same run, odd ones after a new start, so both the kept ball
      // and the stored one are checked.
      if (round % 2) Build();
      resume();
      ASSERT_TRUE(WaitReady());
      EXPECT_EQ(Launcher().BallForShot->ColorNum, color) << "round " << round;
    }
    // A fired ball is no longer waiting: the next one is drawn afresh and saved in turn.
    ShootUpAndSettle();
    ASSERT_TRUE(WaitReady());
    // May happen to equal the first colour, so the check below compares with this value and does
    // not ask for a different one.
    const int next = Launcher().BallForShot->ColorNum;
    Gm().OnShowMainMenuPressed();
    Frames(2);
    Build();
    resume();
    ASSERT_TRUE(WaitReady());
    EXPECT_EQ(Launcher().BallForShot->ColorNum, next);
  }
}

TEST_F(GameFlowTest, RestartWithABallInFlightLeavesTheNewWallInPlace) {
  Build();
  StartLevel(1);
  int supply = GameManager::CurrentProfile()->BallsCount;
  ASSERT_TRUE(WaitReady());
  engine::Vector3 launcher = Launcher().Owner().Position();
  // Up and to the right, so the ball is still on its way three frames later.
  TapAt({launcher.x + 3, launcher.y + 6, 0});
  Frames(3);
  ASSERT_FALSE(Launcher().BallForShot);  // in flight
  Gm().PauseGame();
  Gm().OnRestartGamePressed();
  // Long enough for the old ball to have landed, had it survived the restart, and to have moved
  // the new wall.
  Frames(120);
  EXPECT_FLOAT_EQ(Field().CurrPosY(), 0.0f);
  EXPECT_FLOAT_EQ(Field().Owner().Position().y, 0.0f);
  EXPECT_EQ(Launcher().BallsLeft(), supply);
  // Exactly one ball: the new launcher's, with the one in flight gone.
  EXPECT_EQ(static_cast<int>(scene->FindObjectsOfType<Ball>().size()), 1);
}

TEST_F(GameFlowTest, ALevelLeftJustAfterItsLastHitIsCompleteWhenContinued) {
  Build();
  StartLevel(1);
  for (const auto& b : Field().Items()) b->Kill();
  for (const auto& b : Field().Items()) ASSERT_TRUE(b->Destroyed) << "level 1 should hold plain bricks";
  // No frame has run since the kills, so the bricks are marked as destroyed but still in the list,
  // and the level has not yet been completed.
  Gm().OnShowMainMenuPressed();  // before the bricks' removal
  Frames(2);
  ASSERT_EQ(GameManager::CurrentLevel, 1);
  Gm().OnContinuePressed();
  // Continuing finds no brick left standing and completes the level at once, which also opens
  // level 2.
  EXPECT_EQ(GameManager::State(), GameState::LevelComplete);
  EXPECT_EQ(GameManager::MaxLevel, 2);
  EXPECT_TRUE(Shown("LevelComplete"));
}

// A client that remembers what was posted.
class RecordingClient : public LeaderboardClient {
 public:
  // Name and score of each post, in the order they were made.
  std::vector<std::pair<std::string, int>> posted;
  void AddScore(const std::string& name, int score) override { posted.emplace_back(name, score); }
  std::vector<LeaderboardRecord> ToListHighToLow() const override { return {}; }
};

class PostingTest : public GameFlowTest {
 protected:
  // The scene owns the component. The pointer is replaced on each Build() and must not be used
  // after that scene is gone.
  RecordingClient* client = nullptr;
  void BeforeFirstFrame() override {
    // The scene's own client is removed first, so posts reach the recording one and nothing is
    // sent out.
    scene->Destroy(scene->Find("LeaderboardClient"));
    client = scene->CreateObject("RecordingClient")->AddComponent<RecordingClient>();
  }
};

TEST_F(PostingTest, EndlessGameOverPostsTheBestScoreUnderThePlayersName) {
  Build();
  Gm().OnEndlessPressed();
  Gm().GameOver();
  EXPECT_TRUE(client->posted.empty());  // best 0: nothing to post
  const std::string made = scene->Store().GetString(SaveKeys::PLAYER_NAME, "");
  EXPECT_THAT(made, ::testing::MatchesRegex("Player[0-9]+"))
      << "the default name is made and stored at the first start";

  // The record is 500 and the run below makes 120. What gets posted is the record, not the score
  // of the run.
  GameManager::EndlessBestScore = 500;
  Gm().OnEndlessPressed();
  Gm().AddPoints(120);
  Gm().GameOver();
  ASSERT_EQ(client->posted.size(), 1u);
  EXPECT_EQ(client->posted[0].second, 500);
  EXPECT_EQ(client->posted[0].first, made);
  // The posted name is also remembered as the player's own.
  EXPECT_EQ(OwnNames::Posted(), std::vector<std::string>{made});

  Gm().OnSelectLevelPressed();
  Frames(1);
  StartLevel(1);
  Gm().GameOver();
  EXPECT_EQ(client->posted.size(), 1u);  // a puzzle game over posts nothing
  // This start also makes a new client, so the recorded posts above had to be checked before it.
  Build();
  EXPECT_EQ(std::string(GameManager::PlayerName), made) << "the same name after a start";
}

}  // namespace
}  // namespace game_test
