// Two copies of the game on one data folder, each a process of its own: the second
// writes nothing and says so (its screen, or a refusal without a window), and takes
// the saves over only when asked, after which the first writes nothing more.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "GameSceneFixture.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/SaveGuard.h"
#include "state/SaveKeys.h"

namespace game_test {
namespace {

using Clock = std::chrono::steady_clock;

// What the first copy saw, sent back when it ends.
struct FirstCopy {
  int score = -1;
  bool lost = false;
  bool lostScreen = false;
  bool detached = false;
  bool paused = false;
};

// A key as the file holds it (another connection, as a third program would read it).
std::string OnFile(const std::filesystem::path& dir, const char* key) {
  sqlite3* db = nullptr;
  std::string value = "(none)";
  if (sqlite3_open_v2((dir / engine::KeyValueStore::FILE_NAME).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT CAST(value AS TEXT) FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      sqlite3_finalize(st);
    }
  }
  sqlite3_close(db);
  return value;
}

class SaveGuardTest : public GameSceneTest {
 protected:
  SaveGuard& Guard() const { return *scene->FindObjectOfType<SaveGuard>(true); }
  bool GuardScreenShown() const { return Guard().Screen && Guard().Screen->ActiveInHierarchy(); }
  void Press(const std::string& name) const { scene->Find(name)->GetComponent<engine::Button>()->Press(); }

  // The first copy: holds the saves, plays an endless game, and runs until another
  // copy takes them over; then tries to write on, and reports.
  [[noreturn]] void RunFirstCopy(int ready, int goOn) {
    FirstCopy seen;
    Build();
    Gm().OnEndlessPressed();
    for (int shot = 0; shot < 6 && GameManager::Score == 0; ++shot) ShootUpAndSettle();
    WaitReady();
    Frames(1);
    seen.score = GameManager::Score;
    (void)!write(ready, &seen.score, sizeof seen.score);
    for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !seen.lost;) {
      Frames(1);
      seen.lost = Guard().Current() == SaveGuard::Standing::Lost;
      usleep(1000);
    }
    seen.lostScreen = GuardScreenShown() && Guard().Title->GetText() == "TAKEN OVER";
    seen.detached = scene->Store().Fault() == engine::KeyValueStore::SaveFault::Detached;
    seen.paused = GameManager::State() == GameState::Paused;
    char go = 0;
    (void)!read(goOn, &go, 1);
    // Play on: nothing of it may reach the file.
    Gm().ResumeGame();
    scene->Store().SetInt("firstAfterLoss", 1);
    Frames(60);
    Drop();
    (void)!write(ready, &seen, sizeof seen);
    _exit(0);
  }
};

TEST_F(SaveGuardTest, ASecondCopyWritesNothingAndTakesTheSavesOverOnlyWhenAsked) {
  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    close(up[0]);
    close(down[1]);
    RunFirstCopy(up[1], down[0]);
  }
  close(up[1]);
  close(down[0]);
  int score = -1;
  ASSERT_EQ(read(up[0], &score, sizeof score), static_cast<ssize_t>(sizeof score));
  ASSERT_GT(score, 0);

  // Without a window the second copy refuses at once.
  const std::string command =
      std::string(BRICKFALL_EXE) + " --headless --frames 30 --data-dir '" + dir.string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;

  // With its screens: the screen, and nothing written (its start-up stores MainMenu in
  // memory only: the file still says the first copy is playing).
  Build();
  EXPECT_TRUE(brickfall::SavesHeldElsewhere(*scene));
  EXPECT_EQ(Guard().Current(), SaveGuard::Standing::Waiting);
  EXPECT_TRUE(GuardScreenShown());
  EXPECT_EQ(Guard().Title->GetText(), "ALREADY OPEN");
  Frames(30);
  EXPECT_EQ(scene->Store().File(), std::filesystem::path());
  EXPECT_EQ(OnFile(dir, "state"), std::to_string(static_cast<int>(GameState::Playing)));
  EXPECT_EQ(GameManager::EndlessScore, 0) << "the second copy does not see the saves before it takes over";

  // Take over: the first lets go, and the saves open here with its game.
  Press("TakeOverButton");
  for (auto end = Clock::now() + std::chrono::seconds(10);
       Clock::now() < end && Guard().Current() != SaveGuard::Standing::Holder;) {
    Frames(1);
    usleep(1000);
  }
  ASSERT_EQ(Guard().Current(), SaveGuard::Standing::Holder);
  Frames(3);
  EXPECT_FALSE(GuardScreenShown());
  EXPECT_TRUE(Shown("MainMenu"));
  EXPECT_EQ(scene->Store().Fault(), engine::KeyValueStore::SaveFault::None);
  EXPECT_EQ(GameManager::EndlessScore, score);
  EXPECT_TRUE(GameManager::ContinueEndless);
  EXPECT_EQ(OnFile(dir, "state"), std::to_string(static_cast<int>(GameState::MainMenu)));

  char go = 1;
  ASSERT_EQ(write(down[1], &go, 1), 1);
  FirstCopy seen;
  EXPECT_EQ(read(up[0], &seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
  int childStatus = 0;
  waitpid(first, &childStatus, 0);
  close(up[0]);
  close(down[1]);
  EXPECT_TRUE(seen.lost);
  EXPECT_TRUE(seen.lostScreen) << "the first copy shows it lost the saves";
  EXPECT_TRUE(seen.detached);
  EXPECT_TRUE(seen.paused);
  EXPECT_EQ(OnFile(dir, "firstAfterLoss"), "(none)") << "the first copy wrote after it let go";
  EXPECT_EQ(OnFile(dir, "state"), std::to_string(static_cast<int>(GameState::MainMenu)));

  // This copy saves now, and goes on with the first one's endless game.
  Gm().OnEndlessPressed();
  EXPECT_EQ(GameManager::Score, score);
  Frames(1);
  EXPECT_EQ(OnFile(dir, "state"), std::to_string(static_cast<int>(GameState::Playing)));
}

}  // namespace
}  // namespace game_test
