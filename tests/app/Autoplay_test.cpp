/*
 * Runs the autoplay bot in three ways: in process through Play, through RunCommandLine with its
 * output captured, and as a separate program that is killed in mid-run. Runs are compared by their
 * JSON summaries, after the timing fields are taken out because they differ from run to run. The
 * command-line games are also compared by the wall and player name read back from their stores, so
 * each needs a directory of its own.
 */
#include "Autoplay.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <map>
#include <vector>

#include "CommandLine.h"
#include "SceneBuilder.h"
#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "common/TempDir.h"
#include "engine/store/KeyValueStore.h"
#include "field/LevelProfile.h"
#include "game/GameManager.h"
#include "state/SaveKeys.h"
#include "ui/LevelButton.h"
#include "window/WindowRuns.h"

namespace {

using brickfall::Autoplay;
using brickfall::Options;

// One autoplay run on a fresh scene and store, as the command line makes it.
Autoplay::Result Play(Options options, std::int64_t levelFrameLimit = 60000) {
  // Declared outside the inner scope so that the directory outlives the scene that keeps its store
  // there.
  const test_support::TempDir dir("brickfall-autoplay-test");
  Autoplay::Result result;
  {
    engine::Scene scene(options.seed);
    engine::Scene::CurrentScope current(scene);
    options.headless = true;
    options.autoplay = true;
    options.dataDir = dir.Path().string();
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(brickfall::BuildScene(scene, options));
    Autoplay autoplay(scene, options);
    autoplay.LevelFrameLimit = levelFrameLimit;
    result = autoplay.Run();
  }
  return result;
}

Options Levels(int first, int last, std::uint64_t seed) {
  Options o;
  o.levels = Options::LevelRange{first, last};
  o.seed = seed;
  return o;
}

// Works on its own copy, so the caller's summary keeps its times.
nlohmann::json WithoutTimes(nlohmann::json j) {
  j.erase("mean_frame_us");
  j.erase("max_frame_us");
  return j;
}

TEST(Autoplay, PlaysLevelsTheSameWayForTheSameSeed) {
  Autoplay::Result a = Play(Levels(1, 2, 5));
  Autoplay::Result b = Play(Levels(1, 2, 5));
  ASSERT_EQ(a.Error, "");
  ASSERT_EQ(b.Error, "");
  EXPECT_EQ(WithoutTimes(a.Summary), WithoutTimes(b.Summary));
  EXPECT_EQ(a.Summary["levels_played"], 2);
  // The bot has to complete at least one of the two levels, not both.
  EXPECT_GE(a.Summary["levels_completed"].get<int>(), 1) << a.Summary.dump();
  EXPECT_GT(a.Summary["score"].get<int>(), 0);
  EXPECT_GT(a.Summary["frames"].get<int>(), 0);
  ASSERT_EQ(a.Summary["per_level"].size(), 2u);
  // Another seed plays another game.
  EXPECT_NE(WithoutTimes(Play(Levels(1, 2, 6)).Summary), WithoutTimes(a.Summary));
}

TEST(Autoplay, FailsWhenALevelDoesNotEndOrDoesNotExist) {
  // A limit of 50 frames makes the run give up with an error where the default would let it play
  // up to 60000.
  Autoplay::Result slow = Play(Levels(1, 1, 1), 50);
  EXPECT_NE(slow.Error.find("level 1 did not end within 50 frames"), std::string::npos) << slow.Error;
  Autoplay::Result missing = Play(Levels(999, 999, 1));
  EXPECT_NE(missing.Error.find("no level 999"), std::string::npos) << missing.Error;
}

TEST(Autoplay, EndlessGameRunsToGameOverOrItsFrames) {
  Options o;
  o.endless = true;
  o.frames = 1500;
  Autoplay::Result r = Play(o);
  EXPECT_EQ(r.Error, "");
  // The 1500 frames are an upper bound, since the game may be over sooner.
  EXPECT_LE(r.Summary["frames"].get<int>(), 1500);
  EXPECT_TRUE(r.Summary.contains("endless_score"));
  EXPECT_FALSE(r.Summary.contains("levels_played"));
}

TEST(Autoplay, LeavesNoFolderBehindEvenWhenKilled) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running at the same time out of each other's
  // directories.
  const fs::path tmp = fs::temp_directory_path() / ("brickfall-tmpdir-test-" + std::to_string(::getpid()));
  // Lies beside tmp, not inside it, because the store's files would otherwise break the check that
  // tmp is empty.
  const fs::path data = tmp.string() + "-data";
  fs::remove_all(tmp);
  fs::create_directories(tmp);
  for (bool withDataDir : {false, true}) {
    SCOPED_TRACE(withDataDir ? "with --data-dir" : "without --data-dir");
    // The whole run takes about a second in a fast build: shorter waits until one
    // kill lands in play. A seed whose endless game outlasts every wait: with some,
    // the bot's game is over within a few thousand frames.
    bool killed = false;
    for (int waitMs : {600, 300, 150, 75}) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      // The child points TMPDIR at the watched directory and becomes the game. If exec fails it
      // leaves through _exit, which skips the exit handlers copied from the test process. That
      // counts as an ordinary exit, so killed stays false and the test fails.
      if (pid == 0) {
        ::setenv("TMPDIR", tmp.c_str(), 1);
        if (withDataDir)
          ::execl(BRICKFALL_EXE, BRICKFALL_EXE, "--headless", "--autoplay", "--endless", "--frames", "100000000",
                  "--seed", "3", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        else
          ::execl(BRICKFALL_EXE, BRICKFALL_EXE, "--headless", "--autoplay", "--endless", "--frames", "100000000",
                  "--seed", "3", static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ::usleep(static_cast<useconds_t>(waitMs) * 1000);
      ::kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so the game gets no chance to tidy up. If it had already ended,
      // the signal does nothing and the status reports a normal exit.
      int status = 0;
      ::waitpid(pid, &status, 0);
      // The message is built only when the check fails, so the iterator has an entry to point at.
      EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
      // True only if the signal ended the run; otherwise the game finished first and the next,
      // shorter wait is tried.
      if (WIFSIGNALED(status)) {
        killed = true;
        break;
      }
    }
    EXPECT_TRUE(killed) << "every run ended before it was killed";
  }
  fs::remove_all(tmp);
  fs::remove_all(data);
}

TEST(Autoplay, CommandLinePrintsOneJsonLine) {
  char prog[] = "brickfall", headless[] = "--headless", autoplay[] = "--autoplay", levels[] = "--levels",
       range[] = "1-1", seed[] = "--seed", two[] = "2";
  char* argv[] = {prog, headless, autoplay, levels, range, seed, two};
  testing::internal::CaptureStdout();
  int code = brickfall::RunCommandLine(7, argv, brickfall::WindowExecutable());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(code, 0);
  // Needed for the next check: with empty output, find gives npos and size() - 1 wraps round to
  // the same value, so it would pass.
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.find('\n'), out.size() - 1);
  auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["levels_played"], 1);
  for (const char* key : {"levels_completed", "stars", "score", "frames", "mean_frame_us", "max_frame_us"})
    EXPECT_TRUE(j.contains(key)) << key;
}

// The bot's endless game run as the command line runs it, on a store in `dir`: its
// JSON line, and the wall and the player name it left in the store.
struct CommandLineGame {
  nlohmann::json summary;
  std::map<std::string, std::string> wall;
  std::string name;
};
CommandLineGame PlayEndlessFromTheCommandLine(const std::filesystem::path& dir, std::vector<std::string> extra) {
  std::vector<std::string> args = {"brickfall", "--headless", "--autoplay", "--endless",
                                   "--frames",  "120",        "--data-dir", dir.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must be complete before this loop and stay
  // unchanged until the run returns.
  for (std::string& a : args) argv.push_back(a.data());
  testing::internal::CaptureStdout();
  EXPECT_EQ(brickfall::RunCommandLine(static_cast<int>(argv.size()), argv.data(), brickfall::WindowExecutable()), 0);
  CommandLineGame game;
  game.summary = nlohmann::json::parse(testing::internal::GetCapturedStdout());
  // The store is opened only after the run has returned, so it shows what the game left behind.
  auto store = engine::KeyValueStore::OpenInDirectory(dir);
  // Reads all 200 cells, 10 by 20. A cell with nothing stored is entered as an empty string, so
  // two walls have the same keys and differ only in their contents.
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 20; ++y)
      game.wall[SaveKeys::EndlessBrick(x, y)] = store->GetString(SaveKeys::EndlessBrick(x, y), "");
  game.name = store->GetString(SaveKeys::PLAYER_NAME, "");
  return game;
}

TEST(Autoplay, EveryStartWithoutASeedIsItsOwnGameAndAGivenSeedPlaysTheSameGameAgain) {
  const auto tmp = std::filesystem::temp_directory_path() / ("brickfall-seeds-" + std::to_string(::getpid()));
  std::filesystem::remove_all(tmp);
  // Each game gets its own directory, so neither a saved wall nor a saved name can pass from one
  // to the next.
  CommandLineGame a = PlayEndlessFromTheCommandLine(tmp / "a", {});
  CommandLineGame b = PlayEndlessFromTheCommandLine(tmp / "b", {});
  ASSERT_TRUE(a.summary.contains("seed") && b.summary.contains("seed"));
  EXPECT_NE(a.summary["seed"], b.summary["seed"]);
  EXPECT_NE(a.wall, b.wall);
  EXPECT_NE(a.name, b.name);
  EXPECT_THAT(a.name, ::testing::MatchesRegex("Player[0-9]+"));

  // The printed seed plays the first game again: the same wall and the same results.
  const std::string seed = std::to_string(a.summary["seed"].get<std::uint64_t>());
  CommandLineGame again = PlayEndlessFromTheCommandLine(tmp / "c", {"--seed", seed});
  EXPECT_EQ(again.wall, a.wall);
  for (nlohmann::json* j : {&a.summary, &again.summary})
    for (const char* timing : {"mean_frame_us", "max_frame_us"}) j->erase(timing);
  // With the timings erased everything else must match, including the seed that the summary
  // reports.
  EXPECT_EQ(again.summary, a.summary);
  std::filesystem::remove_all(tmp);
}

}  // namespace
