// The game killed (SIGKILL) at random moments while the bot plays on one store, each
// run going on from the store the last one left: after every kill the store passes
// SQLite's integrity check and holds only valid values, the progress never goes back,
// and the game continued from it shows exactly the saved bricks, score and balls.
// BRICKFALL_KILLS sets the number of kills (default 8), BRICKFALL_KILL_SEED the draw
// of the moments; the figures are printed at the end.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameSceneFixture.h"
#include "engine/store/KeyValueStore.h"
#include "exchange/BoardText.h"
#include "state/BrickSave.h"
#include "state/BrickType.h"
#include "state/SaveKeys.h"
#include "ui/GuideMenu.h"
#include "ui/OnlineLeaderboardClient.h"

namespace game_test {
namespace {

namespace fs = std::filesystem;
using WallSet = std::set<std::tuple<int, int, int, int>>;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// The store as SQLite sees it: every key with its value's type and text.
struct Row {
  std::string type;  // "integer", "real", "text", "null", "blob"
  std::string text;
};

std::string IntegrityCheck(const fs::path& file, std::map<std::string, Row>& rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::string e = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return e;
  }
  std::string result;
  auto run = [&](const char* sql, auto&& row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      result = sqlite3_errmsg(db);
      return;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    if (rc != SQLITE_DONE) result = sqlite3_errmsg(db);
    sqlite3_finalize(st);
  };
  std::string check;
  run("PRAGMA integrity_check",
      [&](sqlite3_stmt* st) { check += reinterpret_cast<const char*>(sqlite3_column_text(st, 0)); });
  if (result.empty() && check != "ok") result = "integrity_check: " + check;
  run("SELECT key, typeof(value), CAST(value AS TEXT) FROM kv", [&](sqlite3_stmt* st) {
    const auto* text = sqlite3_column_text(st, 2);
    rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
        Row{reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), text ? reinterpret_cast<const char*>(text) : ""};
  });
  sqlite3_close(db);
  return result;
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// What each key may hold; "" when the row is valid.
std::string Invalid(const std::string& key, const Row& row) {
  auto integer = [&](long long lo, long long hi) -> std::string {
    if (row.type != "integer") return "not an integer";
    const long long v = std::stoll(row.text);
    return v >= lo && v <= hi ? "" : "outside " + std::to_string(lo) + ".." + std::to_string(hi);
  };
  auto real = [&](double lo, double hi) -> std::string {
    if (row.type != "real") return "not a real";
    const double v = std::stod(row.text);
    return std::isfinite(v) && v >= lo && v <= hi ? "" : "outside its range";
  };
  using namespace SaveKeys;
  if (key == STATE) return integer(0, 20);
  if (key == CONTINUE_ENDLESS || key == CONTINUE_PUZZLE || key == SOUND || key == ORTHOGRAPHIC_CAMERA)
    return integer(0, 1);
  if (key == PUZZLE_SCORE || key == ENDLESS_SCORE || key == ENDLESS_BEST_SCORE) return integer(0, 1LL << 31);
  if (key == CURRENT_LEVEL) return integer(0, 999);
  if (key == MAX_LEVEL) return integer(1, 1000);
  if (key == BALLS_COUNT) return integer(0, 999);
  if (key == CURR_POS_Y) return real(Bricks::LOWEST_POS_Y, Bricks::HIGHEST_POS_Y);
  if (key == SOUND_VOLUME || key == MUSIC_VOLUME) return real(0, 1);
  if (key == PLAYER_NAME) return row.type == "text" ? "" : "not text";
  if (key == POSTED_NAMES) return row.type == "text" ? "" : "not text";
  if (key == WAITING_BALL_PUZZLE || key == WAITING_BALL_ENDLESS) return integer(-1, GameManager::ColorsCount - 1);
  if (key == OnlineLeaderboardClient::LOCAL_BOARD_KEY) {
    if (row.type != "text") return "not text";
    for (const exchange::Record& r : exchange::Parse(row.text))
      if (r.name.empty() || r.score <= 0) return "a board line with no name or no score";
    return "";
  }
  if (key == ENDLESS_BEST_AT_START) return integer(0, (1LL << 31) - 1);
  if (key == GUIDE_BASICS) return integer(0, (1 << GuideMenu::BASIC_HINTS) - 1);
  if (StartsWith(key, "GuideKind")) return integer(0, 1);
  if (StartsWith(key, STARS_PREFIX)) return integer(0, 3);
  if (StartsWith(key, "BestScore")) return integer(0, 1LL << 31);
  if (StartsWith(key, "P") || StartsWith(key, "E")) {
    if (row.type != "text") return "a cell that is not text";
    int colour = 0, kind = 0;
    if (row.text.empty()) return "";
    if (!BrickSave::Decode(row.text, colour, kind)) return "a cell the game never writes";
    if (key[0] == 'P') --colour;  // puzzle cells keep the colour number + 1
    return colour >= 0 && colour < GameManager::ColorsCount && kind >= 0 && kind <= BRICK_TYPE_MAX ? ""
                                                                                                   : "an unknown brick";
  }
  return "an unknown key";
}

int Int(const std::map<std::string, Row>& rows, std::string_view key, int fallback = 0) {
  auto it = rows.find(std::string(key));
  return it == rows.end() ? fallback : std::stoi(it->second.text);
}

class KillRestartTest : public GameSceneTest {
 protected:
  // Starts the game on `data`, kills it after `ms` (unless it ended first); its exit status.
  int RunAndKill(const fs::path& data, int run, int ms, bool& killed) {
    const std::string seed = std::to_string(run + 1);
    const fs::path log = data.string() + ".log";
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      if (run % 2 == 0)
        ::execl(BRICKFALL_EXE, BRICKFALL_EXE, "--headless", "--autoplay", "--continue", "--data-dir", data.c_str(),
                "--seed", seed.c_str(), "--endless", "--frames", "100000000", static_cast<char*>(nullptr));
      else
        ::execl(BRICKFALL_EXE, BRICKFALL_EXE, "--headless", "--autoplay", "--continue", "--data-dir", data.c_str(),
                "--seed", seed.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        killed = false;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return status;
  }

  // The saved wall of a mode, as the game would rebuild it (inside `width` x `height`).
  WallSet SavedWall(const std::map<std::string, Row>& rows, bool endless, int width, int height) const {
    WallSet out;
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c) {
        auto it = rows.find(SaveKeys::BrickKey(endless, c, r));
        int colour = 0, kind = 0;
        if (it == rows.end() || !BrickSave::Decode(it->second.text, colour, kind)) continue;
        if (!endless) --colour;
        out.emplace(c, r, colour, kind);
      }
    return out;
  }

  // Continues the saved games on a copy of the store (the copy's writes go nowhere)
  // and compares them with the saved values; "" when they agree.
  std::string CheckContinue(const fs::path& data, const std::map<std::string, Row>& rows) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : {"store.db", "store.db-wal"})
      if (fs::exists(data / name)) fs::copy_file(data / name, dir / name);
    std::ostringstream problem;
    if (Int(rows, SaveKeys::CONTINUE_ENDLESS)) {
      Build();
      const WallSet saved = SavedWall(rows, true, Bricks::MAX_FIELD_WIDTH, Bricks::MAX_FIELD_HEIGHT);
      Gm().OnEndlessPressed();
      if (!saved.empty() && Wall() != saved) problem << "the continued endless wall differs from the saved one; ";
      if (GameManager::Score != Int(rows, SaveKeys::ENDLESS_SCORE)) problem << "the endless score differs; ";
      ++endlessContinued;
    }
    if (const int level = Int(rows, SaveKeys::CURRENT_LEVEL); level != 0) {
      Build();
      Gm().OnContinuePressed();
      if (!GameManager::CurrentProfile() || GameManager::CurrentProfile()->level != level) {
        problem << "level " << level << " did not continue; ";
      } else {
        const WallSet saved =
            SavedWall(rows, false, GameManager::CurrentProfile()->width, GameManager::CurrentProfile()->height);
        if (Wall() != saved && !(saved.empty() && GameManager::State() == GameState::LevelComplete))
          problem << "the continued wall of level " << level << " differs from the saved one; ";
        if (GameManager::Score != Int(rows, SaveKeys::PUZZLE_SCORE)) problem << "the level's score differs; ";
        if (Launcher().BallsLeft() != Int(rows, SaveKeys::BALLS_COUNT)) problem << "the balls left differ; ";
        ++puzzleContinued;
      }
    }
    Drop();
    return problem.str();
  }

  int endlessContinued = 0;
  int puzzleContinued = 0;
};

TEST_F(KillRestartTest, EveryKillLeavesAStoreTheGameContinuesExactly) {
  const int kills = EnvInt("BRICKFALL_KILLS", 8);
  std::mt19937 rng(static_cast<unsigned>(EnvInt("BRICKFALL_KILL_SEED", 1)));
  // Start-up takes a few hundredths of a second and a whole run of every level about
  // a second in a fast build: some kills land in start-up, most in play.
  std::uniform_int_distribution<int> moment(20, 700);
  const fs::path data = dir.string() + "-data";
  fs::remove_all(data);
  std::map<std::string, int> best;  // progress that must never go back
  int killed = 0, endedByThemselves = 0, cellsSeen = 0;
  // Runs that end by themselves (a puzzle run through every level, an endless game
  // over) are checked too but do not count as kills.
  for (int run = 0; killed < kills && run < 10 * kills && !HasFailure(); ++run) {
    bool wasKilled = false;
    const int status = RunAndKill(data, run, moment(rng), wasKilled);
    if (wasKilled) {
      ++killed;
    } else {
      ++endedByThemselves;
      std::ifstream log(data.string() + ".log");
      std::stringstream text;
      text << log.rdbuf();
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run << " failed:\n" << text.str();
    }
    if (!fs::exists(data / engine::KeyValueStore::FILE_NAME)) continue;  // killed before the store was made
    std::map<std::string, Row> rows;
    const std::string check = IntegrityCheck(data / engine::KeyValueStore::FILE_NAME, rows);
    ASSERT_EQ(check, "") << "run " << run;
    for (const auto& [key, row] : rows) {
      ASSERT_EQ(Invalid(key, row), "") << "run " << run << ": " << key << " = " << row.type << " " << row.text;
      cellsSeen += (key[0] == 'P' || key[0] == 'E') && !row.text.empty();
      if (key == SaveKeys::MAX_LEVEL || key == SaveKeys::ENDLESS_BEST_SCORE || StartsWith(key, "BestScore") ||
          StartsWith(key, SaveKeys::STARS_PREFIX)) {
        const int v = std::stoi(row.text);
        EXPECT_GE(v, best[key]) << "run " << run << ": " << key << " went back";
        best[key] = std::max(best[key], v);
      }
    }
    const std::string problem = CheckContinue(data, rows);
    ASSERT_EQ(problem, "") << "run " << run;
  }
  std::printf(
      "kills: %d (runs that ended by themselves: %d), continued: %d endless, %d puzzle; "
      "MaxLevel %d, endless best %d, saved bricks seen %d\n",
      killed, endedByThemselves, endlessContinued, puzzleContinued, best[std::string(SaveKeys::MAX_LEVEL)],
      best[std::string(SaveKeys::ENDLESS_BEST_SCORE)], cellsSeen);
  EXPECT_EQ(killed, kills);
  EXPECT_GT(endlessContinued + puzzleContinued, 0) << "no kill landed in a game in progress";
  fs::remove_all(data);
  fs::remove(data.string() + ".log");
}

}  // namespace
}  // namespace game_test
