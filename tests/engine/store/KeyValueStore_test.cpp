#include "engine/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "common/TempDir.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class KeyValueStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir_ / KeyValueStore::FILE_NAME; }
  std::unique_ptr<KeyValueStore> Reopen() const { return KeyValueStore::Open(File()); }

  static int Errors(const LogCapture& log) {
    int n = 0;
    for (const auto& e : log.Entries()) n += e.level == LogLevel::Error;
    return n;
  }
  // Files in the directory whose names start with `prefix`.
  std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
  }

  test_support::TempDir temp_{"brickfall-kv"};
  const fs::path dir_ = temp_.Path();
};

using Value = std::variant<int, float, std::string>;

void Write(KeyValueStore& s, const std::string& key, const Value& v) {
  if (auto* i = std::get_if<int>(&v))
    s.SetInt(key, *i);
  else if (auto* f = std::get_if<float>(&v))
    s.SetFloat(key, *f);
  else
    s.SetString(key, std::get<std::string>(v));
}

void ExpectStored(const KeyValueStore& s, const std::string& key, const Value& v) {
  SCOPED_TRACE("key '" + key + "'");
  ASSERT_TRUE(s.HasKey(key));
  if (auto* i = std::get_if<int>(&v)) {
    EXPECT_EQ(s.GetInt(key, -12345), *i);
  } else if (auto* f = std::get_if<float>(&v)) {
    float got = s.GetFloat(key, -12345.f);
    EXPECT_EQ(std::signbit(got), std::signbit(*f));
    EXPECT_EQ(got, *f);
  } else {
    EXPECT_EQ(s.GetString(key, "<default>"), std::get<std::string>(v));
  }
}

}  // namespace

TEST_F(KeyValueStoreTest, AbsentKeysReadTheirDefaults) {
  auto memory = KeyValueStore::OpenInMemory();
  auto file = Reopen();
  for (KeyValueStore* s : {memory.get(), file.get()}) {
    EXPECT_FALSE(s->HasKey("MaxLevel"));
    EXPECT_EQ(s->GetInt("MaxLevel", 1), 1);
    EXPECT_EQ(s->GetInt("MaxLevel"), 0);
    EXPECT_EQ(s->GetFloat("SoundVolume", 1.f), 1.f);
    EXPECT_EQ(s->GetString("playerName", "Player7"), "Player7");
    EXPECT_EQ(s->GetString("playerName"), "");
  }
  EXPECT_EQ(file->File(), File());
  EXPECT_TRUE(memory->File().empty());
}

TEST_F(KeyValueStoreTest, TypedValuesRoundTripThroughTheFile) {
  const std::vector<std::pair<std::string, Value>> cases = {
      {"zero", 0},
      {"state", 5},
      {"negative", -1},
      {"intMax", std::numeric_limits<int>::max()},
      {"intMin", std::numeric_limits<int>::min()},
      {"floatZero", 0.f},
      {"negativeZero", -0.f},
      {"currPosY", -3.25f},
      {"tenth", 0.1f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"huge", std::numeric_limits<float>::max()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"empty", std::string()},
      {"P3,0", std::string("3,7")},
      {"unicode", std::string("Spieler \xc3\xa9\xe2\x98\x85")},
      {"quote's \"key\"", std::string("'); DROP TABLE kv; --")},
      {"embeddedNul", std::string("a\0b", 3)},
      {"", std::string("empty key")},
      {"long", std::string(100000, 'x')},
  };
  {
    auto s = Reopen();
    for (const auto& [key, value] : cases) Write(*s, key, value);
    for (const auto& [key, value] : cases) ExpectStored(*s, key, value);
    s->CommitFrame();
  }
  auto s = Reopen();
  for (const auto& [key, value] : cases) ExpectStored(*s, key, value);
}

// Values of another type than the key's, or beyond 32 bits, as a hand-edited file or
// another program leaves them: a number is read as that number (an int read of a real
// rounds down, so a value that only grows is never replaced by a smaller one), clamped
// to the type read; the rest reads as the default. Reading writes nothing back.
TEST_F(KeyValueStoreTest, StoredNumbersOfAnotherTypeAreReadAsTheirNumberClamped) {
  constexpr int INT_MAX_ = std::numeric_limits<int>::max(), INT_MIN_ = std::numeric_limits<int>::min();
  constexpr float FLT_MAX_ = std::numeric_limits<float>::max();
  struct Case {
    const char* sql;  // the stored value, as SQL
    int asInt;
    float asFloat;
    const char* asString;
  };
  const Case cases[] = {
      {"'10'", 10, 10.f, "10"},
      {"99999.0", 99999, 99999.f, "99999"},
      {"10.5", 10, 10.5f, "10.5"},
      {"-0.5", -1, -0.5f, "-0.5"},
      {"'0.25'", 0, 0.25f, "0.25"},
      {"'1e3'", 1000, 1000.f, "1e3"},
      {"4294967297", INT_MAX_, 4294967296.f, "4294967297"},
      {"3000000000", INT_MAX_, 3e9f, "3000000000"},
      {"-3000000000", INT_MIN_, -3e9f, "-3000000000"},
      {"'99999999999999999999'", INT_MAX_, 1e20f, "99999999999999999999"},
      {"1e300", INT_MAX_, FLT_MAX_, "1e+300"},
      {"-1e300", INT_MIN_, -FLT_MAX_, "-1e+300"},
      {"'abc'", -7, -7.f, "abc"},
      {"''", -7, -7.f, ""},
      {"'10 levels'", -7, -7.f, "10 levels"},
      {"'nan'", -7, -7.f, "nan"},
      {"X'3130'", -7, -7.f, "<default>"},  // a blob is no value of the store's
  };
  {
    auto s = Reopen();  // makes the file and its table
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string sql = "INSERT INTO kv VALUES('k" + std::to_string(i) + "', " + cases[i].sql + ")";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  sqlite3_close(db);

  auto s = Reopen();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const std::string key = "k" + std::to_string(i);
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(s->GetInt(key, -7), c.asInt);
    EXPECT_EQ(s->GetFloat(key, -7.f), c.asFloat);
    EXPECT_EQ(s->GetString(key, "<default>"), c.asString);
  }
  EXPECT_EQ(s->PendingWrites(), 0u);
  // Floats and ints written by the store read across as well.
  s->SetFloat("SoundVolume", 0.5f);
  s->SetInt("sound", 1);
  EXPECT_EQ(s->GetInt("SoundVolume", 9), 0);
  EXPECT_EQ(s->GetString("SoundVolume"), "0.5");
  EXPECT_EQ(s->GetFloat("sound", 2.f), 1.f);
  // A write of another type replaces the value and its type.
  s->SetString("sound", "on");
  s->CommitFrame();
  s = Reopen();
  EXPECT_EQ(s->GetInt("sound", 9), 9);
  EXPECT_EQ(s->GetString("sound"), "on");
  // An int the store writes stays an INTEGER in the file; a float a REAL.
  s->SetInt("MaxLevel", 11);
  s->SetFloat("currPosY", 2.5f);
  s->CommitFrame();
  ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
  std::string types;
  sqlite3_exec(
      db, "SELECT typeof(value) FROM kv WHERE key IN ('MaxLevel', 'currPosY') ORDER BY key",
      [](void* out, int, char** row, char**) {
        *static_cast<std::string*>(out) += std::string(row[0]) + ";";
        return 0;
      },
      &types, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(types, "integer;real;");
}

TEST_F(KeyValueStoreTest, WritesAreSeenAtOnceAndReachTheFileOnlyWithTheirFrame) {
  auto s = Reopen();
  s->SetInt("frame", 1);
  s->SetString("P0,0", "1,0");
  EXPECT_EQ(s->GetInt("frame"), 1);
  EXPECT_EQ(s->GetString("P0,0"), "1,0");
  EXPECT_EQ(s->PendingWrites(), 2u);
  EXPECT_FALSE(Reopen()->HasKey("frame"));  // a second connection sees committed frames only

  s->CommitFrame();
  EXPECT_EQ(s->PendingWrites(), 0u);
  EXPECT_EQ(Reopen()->GetInt("frame"), 1);

  s->SetInt("frame", 2);
  s->SetString("P0,0", "");
  EXPECT_EQ(s->GetInt("frame"), 2);
  {
    auto other = Reopen();
    EXPECT_EQ(other->GetInt("frame"), 1);
    EXPECT_EQ(other->GetString("P0,0"), "1,0");
  }
  s->CommitFrame();
  auto other = Reopen();
  EXPECT_EQ(other->GetInt("frame"), 2);
  EXPECT_EQ(other->GetString("P0,0"), "");
  EXPECT_TRUE(other->HasKey("P0,0"));
}

TEST_F(KeyValueStoreTest, RewritingTheSameValueLeavesNothingToCommit) {
  auto s = Reopen();
  s->SetInt("a", 1);
  s->SetFloat("b", 0.f);
  s->CommitFrame();
  s->SetInt("a", 1);
  s->SetFloat("b", 0.f);
  EXPECT_EQ(s->PendingWrites(), 0u);
  s->SetFloat("b", -0.f);  // a different bit pattern is a change
  EXPECT_EQ(s->PendingWrites(), 1u);
}

TEST_F(KeyValueStoreTest, ClosingCommitsTheFrameInProgress) {
  Reopen()->SetInt("MaxLevel", 4);
  EXPECT_EQ(Reopen()->GetInt("MaxLevel"), 4);
}

TEST_F(KeyValueStoreTest, DeleteAllErasesEveryKeyWithItsFrame) {
  auto s = Reopen();
  s->SetInt("MaxLevel", 3);
  s->SetString("E0,0", "2,0");
  s->CommitFrame();

  s->SetInt("stars1", 3);  // uncommitted, erased as well
  s->DeleteAll();
  EXPECT_FALSE(s->HasKey("MaxLevel"));
  EXPECT_FALSE(s->HasKey("stars1"));
  EXPECT_EQ(s->GetInt("MaxLevel", 1), 1);
  s->SetInt("state", 4);  // written after the erase in the same frame: kept
  EXPECT_EQ(Reopen()->GetInt("MaxLevel"), 3);

  s->CommitFrame();
  EXPECT_EQ(s->PendingWrites(), 0u);
  auto other = Reopen();
  EXPECT_FALSE(other->HasKey("MaxLevel"));
  EXPECT_FALSE(other->HasKey("E0,0"));
  EXPECT_FALSE(other->HasKey("stars1"));
  EXPECT_EQ(other->GetInt("state"), 4);
}

// A new endless row rewrites a hundred cells or more in one frame: every one reaches
// the file, new keys and rewritten ones alike, in whatever number the frame holds;
// and reads remembered before an erase never outlive it.
TEST_F(KeyValueStoreTest, AFrameOfManyCellsReachesTheFileWhole) {
  auto cell = [](int i) { return "E" + std::to_string(i % 10) + "," + std::to_string(i / 10); };
  auto value = [](int i, int round) -> Value {
    if (i % 3 == 0) return i * 7 + round;
    if (i % 3 == 1) return static_cast<float>(i) / 8 + static_cast<float>(round);
    return std::to_string(i % 7) + "," + std::to_string(round);
  };
  auto s = Reopen();
  for (int i = 0; i < 53; ++i) Write(*s, cell(i), value(i, 0));
  s->CommitFrame();
  // Rewrites of most cells and a few new ones in the next frame.
  for (int i = 4; i < 61; ++i) Write(*s, cell(i), value(i, 1));
  s->CommitFrame();
  EXPECT_EQ(s->PendingWrites(), 0u);
  auto expected = [&](int i) { return value(i, i < 4 ? 0 : 1); };
  auto other = Reopen();
  for (int i = 0; i < 61; ++i) ExpectStored(*other, cell(i), expected(i));
  EXPECT_FALSE(other->HasKey(cell(61)));

  for (int i = 0; i < 61; ++i) ExpectStored(*s, cell(i), expected(i));
  s->DeleteAll();
  for (int i = 0; i < 61; ++i) EXPECT_EQ(s->GetInt(cell(i), -1), -1) << cell(i);
  s->SetInt(cell(3), 99);
  EXPECT_EQ(s->GetInt(cell(3), -1), 99);
}

TEST_F(KeyValueStoreTest, FlushKeepsEverythingAndEmptiesTheLog) {
  auto s = Reopen();
  for (int i = 0; i < 300; ++i) s->SetString("P" + std::to_string(i % 10) + "," + std::to_string(i / 10), "1,0");
  LogCapture log;
  s->Flush();
  EXPECT_EQ(Errors(log), 0);
  EXPECT_EQ(s->PendingWrites(), 0u);
  std::error_code ec;
  EXPECT_EQ(fs::file_size(File().string() + "-wal", ec), 0u);  // checkpointed into the file
  EXPECT_EQ(Reopen()->GetString("P9,29"), "1,0");
}

// Without any flush the log is copied back into the database file (by the store's
// own thread, out of the frames), and steady writing never lets it grow for good.
TEST_F(KeyValueStoreTest, TheLogIsCopiedBackWithoutAFlushAndStaysBounded) {
  auto s = Reopen();
  const std::string big(4000, 'x');
  std::error_code ec;
  std::uintmax_t largestLog = 0;
  for (int frame = 0; frame < 400; ++frame) {
    for (int k = 0; k < 50; ++k) s->SetString("cell" + std::to_string(k), big + std::to_string(frame));
    s->CommitFrame();
    largestLog = std::max(largestLog, fs::file_size(File().string() + "-wal", ec));
  }
  // 400 frames of 200 KB (80 MB) went through a log that starts over at each copy (about
  // every 4 MB): commits wait for no copy, and no copy is outrun by the commits.
  EXPECT_LT(largestLog, 8u * 1024 * 1024);
  bool copied = false;
  for (int i = 0; i < 500 && !copied; ++i) {
    copied = fs::file_size(File(), ec) > 100u * 1024;
    if (!copied) usleep(10000);
  }
  EXPECT_TRUE(copied) << "the database file still holds none of the values";
  s.reset();
  EXPECT_EQ(Reopen()->GetString("cell49"), big + "399");
}

// A writer is killed (SIGKILL) at a random moment while it commits frame after
// frame. Reopening must find an intact file holding at least every frame the
// writer reported as committed, and no frame half written. (A frame's commit held
// while the log is copied is reported as not landed: it lands with a later one.)
TEST_F(KeyValueStoreTest, KilledWriterLeavesTheFramesItCommitted) {
  constexpr int CELLS = 40;
  auto cell = [](int c) { return "P" + std::to_string(c % 10) + "," + std::to_string(c / 10); };
  int committed = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      auto s = Reopen();
      for (int n = s->GetInt("frame") + 1; n < 100000000; ++n) {
        s->SetInt("frame", n);
        for (int c = 0; c < CELLS; ++c) s->SetString(cell(c), std::to_string(n) + "," + std::to_string(c));
        s->SetFloat("currPosY", static_cast<float>(n));
        s->CommitFrame();
        int report[2] = {n, s->PendingWrites() == 0};
        if (write(fds[1], report, sizeof report) != sizeof report) _exit(2);
      }
      _exit(0);
    }
    close(fds[1]);
    int target = committed + 100 + 37 * round, report[2] = {}, reported = committed;
    auto take = [&] {
      reported = report[0];
      if (report[1]) committed = report[0];
    };
    while (committed < target && read(fds[0], report, sizeof report) == sizeof report) take();
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    while (read(fds[0], report, sizeof report) == sizeof report) take();  // reports sent before the kill
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended on its own";

    LogCapture log;
    auto s = Reopen();
    EXPECT_EQ(Errors(log), 0);
    int frame = s->GetInt("frame");
    EXPECT_GE(frame, committed);
    EXPECT_LE(frame, reported + 1);  // at most the frame whose report the kill cut off
    EXPECT_EQ(s->GetFloat("currPosY"), static_cast<float>(frame));
    for (int c = 0; c < CELLS; ++c) ASSERT_EQ(s->GetString(cell(c)), std::to_string(frame) + "," + std::to_string(c));
    committed = frame;
  }
}

// A failing commit (here the file may not grow) must say so and keep its writes
// for the next commit. Runs in a child so the file-size limit stays there.
TEST_F(KeyValueStoreTest, FailedCommitIsLoggedAndRetried) {
  struct Report {
    int errorLines = -1;
    int pendingAfterFailure = -1;
    int otherConnectionSawIt = -1;
    int pendingAfterRetry = -1;
    int recoveryLines = -1;
  } report;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    Report r;
    auto s = Reopen();
    s->SetInt("MaxLevel", 2);
    s->Flush();
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    {
      LogCapture log;
      s->SetString("big", std::string(1 << 20, 'b'));
      s->SetInt("MaxLevel", 3);
      s->CommitFrame();
      s->CommitFrame();  // same cause again: no second line
      r.errorLines = log.CountContaining("commit failed");
      r.pendingAfterFailure = static_cast<int>(s->PendingWrites());
      r.otherConnectionSawIt = Reopen()->GetInt("MaxLevel") != 2;
      setrlimit(RLIMIT_FSIZE, &saved);
      s->CommitFrame();
      r.pendingAfterRetry = static_cast<int>(s->PendingWrites());
      r.recoveryLines = log.CountContaining("commits succeed again");
    }
    s.reset();
    _exit(write(fds[1], &r, sizeof r) == sizeof r ? 0 : 1);
  }
  close(fds[1]);
  ASSERT_EQ(read(fds[0], &report, sizeof report), static_cast<ssize_t>(sizeof report));
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(report.errorLines, 1);
  EXPECT_EQ(report.pendingAfterFailure, 2);
  EXPECT_EQ(report.otherConnectionSawIt, 0);
  EXPECT_EQ(report.pendingAfterRetry, 0);
  EXPECT_EQ(report.recoveryLines, 1);
  auto s = Reopen();
  EXPECT_EQ(s->GetInt("MaxLevel"), 3);
  EXPECT_EQ(s->GetString("big").size(), 1u << 20);
}

// Another connection (another process, to the store) holds the write lock. A frame's
// commit may wait only its short bound, then keeps its writes for the next frame; they
// land, with the other's, once the lock is free, and a store closing waits longer.
TEST_F(KeyValueStoreTest, AWriteLockHeldElsewhereCostsAFrameAtMostItsBoundAndLosesNothing) {
  auto s = Reopen();
  s->SetInt("MaxLevel", 2);
  s->CommitFrame();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO kv VALUES('other', 1)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  constexpr int FRAMES = 60;
  {
    LogCapture log;
    for (int frame = 1; frame <= FRAMES; ++frame) {
      s->SetInt("frame", frame);
      s->SetString("P0,0", std::to_string(frame) + ",0");
      s->CommitFrame();
      ASSERT_GT(s->LastLockWait().count(), 0) << "frame " << frame << " did not meet the lock";
      ASSERT_LE(s->LastLockWait(), KeyValueStore::COMMIT_LOCK_WAIT) << "frame " << frame;
    }
    EXPECT_EQ(s->LockedCommits(), FRAMES);
    EXPECT_EQ(s->PendingWrites(), 2u);
    EXPECT_EQ(s->GetInt("frame"), FRAMES) << "reads see the pending writes";
    EXPECT_EQ(log.CountContaining("commit failed"), 1) << "one line for the whole run";
  }
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  s->CommitFrame();
  EXPECT_EQ(s->PendingWrites(), 0u);
  EXPECT_EQ(s->LastLockWait().count(), 0);
  EXPECT_EQ(s->LockedCommits(), FRAMES);
  {
    auto again = Reopen();
    EXPECT_EQ(again->GetInt("frame"), FRAMES);
    EXPECT_EQ(again->GetString("P0,0"), "60,0");
    EXPECT_EQ(again->GetInt("other"), 1);
  }

  // Closing while the lock is held a little longer than a frame's bound.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s->SetInt("frame", FRAMES + 1);
  s->CommitFrame();
  EXPECT_EQ(s->PendingWrites(), 1u);
  std::thread release([other] {
    usleep(50000);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  s.reset();
  release.join();
  sqlite3_close(other);
  EXPECT_EQ(Reopen()->GetInt("frame"), FRAMES + 1);
}

struct Damage {
  const char* name;
  // Spoils the file in `path` that holds a committed store.
  void (*apply)(const fs::path& path);
};

class KeyValueStoreDamageTest : public KeyValueStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(KeyValueStoreDamageTest, UnusableFileIsMovedAsideAndTheStoreStartsEmpty) {
  {
    auto s = Reopen();
    for (int i = 0; i < 400; ++i) s->SetString("E" + std::to_string(i % 10) + "," + std::to_string(i), "3,7");
    s->SetInt("MaxLevel", 9);
    s->Flush();
  }
  GetParam().apply(File());
  std::ifstream in(File(), std::ios::binary);
  std::string damaged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();

  LogCapture log;
  auto s = Reopen();
  ASSERT_EQ(Errors(log), 1);
  auto aside = FilesStartingWith("store.db.corrupt-");
  ASSERT_EQ(aside.size(), 1u);
  const std::string& line = log.Entries().back().message;
  EXPECT_NE(line.find(File().string()), std::string::npos) << line;
  EXPECT_NE(line.find(aside[0].string()), std::string::npos) << line;
  std::ifstream moved(aside[0], std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(moved)), std::istreambuf_iterator<char>()), damaged);

  EXPECT_FALSE(s->HasKey("MaxLevel"));
  EXPECT_EQ(s->GetInt("MaxLevel", 1), 1);
  s->SetInt("MaxLevel", 2);
  s->CommitFrame();
  s.reset();
  LogCapture again;
  EXPECT_EQ(Reopen()->GetInt("MaxLevel"), 2);  // the fresh file works
  EXPECT_EQ(Errors(again), 0);
}

INSTANTIATE_TEST_SUITE_P(KeyValueStore, KeyValueStoreDamageTest,
                         ::testing::Values(Damage{"Garbage",
                                                  [](const fs::path& p) {
                                                    std::ofstream out(p, std::ios::binary | std::ios::trunc);
                                                    for (int i = 0; i < 5000; ++i)
                                                      out.put(static_cast<char>((i * 7919 + 13) % 251));
                                                  }},
                                           // The header survives, so the file opens; the check finds the spoiled pages.
                                           Damage{"SpoiledPages",
                                                  [](const fs::path& p) {
                                                    std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
                                                    f.seekp(4096);  // page 2 onwards: the table's pages
                                                    for (int i = 0; i < 8192; ++i)
                                                      f.put(static_cast<char>(0xA5 ^ (i * 31)));
                                                  }}),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(KeyValueStoreTest, OpenInDirectoryMakesTheMissingDirectories) {
  fs::path nested = dir_ / "data" / "brickfall";
  {
    auto s = KeyValueStore::OpenInDirectory(nested);
    EXPECT_EQ(s->File(), nested / "store.db");
    s->SetInt("state", 1);
  }
  EXPECT_TRUE(fs::exists(nested / "store.db"));
  EXPECT_EQ(KeyValueStore::OpenInDirectory(nested)->GetInt("state"), 1);
}

TEST_F(KeyValueStoreTest, AnEmptyFileStartsFromDefaultsWithALine) {
  std::ofstream(File(), std::ios::binary).close();
  LogCapture log;
  auto s = Reopen();
  EXPECT_EQ(log.CountContaining("empty file"), 1);
  EXPECT_EQ(s->Fault(), KeyValueStore::SaveFault::None);
  s->SetInt("MaxLevel", 2);
  s.reset();
  EXPECT_EQ(Reopen()->GetInt("MaxLevel"), 2);
}
