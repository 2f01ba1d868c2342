// The SQLite and Redis stores behind a real server: concurrent adds and identical answers.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>

#include <hiredis.h>

#include "BoardFixture.h"

namespace {

using namespace board_test;

// Carries nothing but the parameter: a TEST_P on it runs once for SQLite and once for Redis. The
// tests make their own StoreHost, so no run sees another's entries.
struct BoardStoreTest : ::testing::TestWithParam<StoreKind> {};

// Many clients raise the same players' scores at once, and the board must end with each player's
// highest. A store that read the old score and wrote the new one in separate steps could let a
// lower score replace a higher one.
TEST_P(BoardStoreTest, ConcurrentAddsLoseNoBestScore) {
  // Declared before the board, so destroyed after it: the file or redis-server outlasts the store
  // that uses it.
  StoreHost host;
  OPEN_OR_SKIP(store, host, GetParam(), 10'000);
  RunningBoard board(Settings(), std::move(store));

  constexpr int THREADS = 16, ADDS = 50, PLAYERS = 24;
  // A fixed formula, so the expected result can be worked out again after the threads are done.
  // Scores lie in 1 to 100000: t = 1, i = 2 gives 217377, hence 17378.
  auto scoreOf = [](int t, int i) { return (t * 7919 + i * 104729) % 100'000 + 1; };
  std::atomic<int> failures{0};
  std::vector<std::thread> clients;
  for (int t = 0; t < THREADS; ++t)
    clients.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", board.port);  // keep-alive, as a game would
      client.set_read_timeout(20);
      for (int i = 0; i < ADDS; ++i) {
        // Neighbouring threads meet on the same players: thread 0 at i = 3 and thread 3 at i = 0
        // both add to p3.
        std::string target =
            "/" + WRITE + "/add-pipe/p" + std::to_string((t + i) % PLAYERS) + "/" + std::to_string(scoreOf(t, i));
        auto r = client.Get(target.c_str());
        if (!r || r->status != 200) ++failures;
      }
    });
  for (std::thread& c : clients) c.join();
  EXPECT_EQ(failures, 0);

  std::map<std::string, int> best;
  for (int t = 0; t < THREADS; ++t)
    for (int i = 0; i < ADDS; ++i) {
      // A new player starts at 0, below the lowest possible score of 1, so the first max always
      // takes the score.
      int& b = best["p" + std::to_string((t + i) % PLAYERS)];
      b = std::max(b, scoreOf(t, i));
    }
  std::map<std::string, int> got;
  int previous = INT32_MAX;
  for (const exchange::Record& r : board.List()) {
    got[r.name] = r.score;
    EXPECT_LE(r.score, previous) << "not highest first at " << r.name;
    previous = r.score;
  }
  // Comparing whole maps also catches a missing player or one too many.
  EXPECT_EQ(got, best);
}

TEST_P(BoardStoreTest, AStoreThatFailsIsReported) {
  // For SQLite the failure is tested at opening; the rest of the test is for Redis only.
  if (GetParam() == StoreKind::Sqlite) {
    EXPECT_THROW(board::OpenSqliteStore("/nonexistent-dir/board.db", 10), board::StoreError);
    return;
  }
  StoreHost host;
  OPEN_OR_SKIP(store, host, GetParam(), 10);
  RunningBoard board(Settings(), std::move(store));
  ASSERT_EQ(board.Add("ann", "5")->status, 200);
  host.redis.reset();  // Redis goes away under a running server
  auto r = board.Add("bob", "6");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 503);
  EXPECT_THROW(board::OpenRedisStore("127.0.0.1:1", "x", 10), board::StoreError);
}

// Another writer of a shared board may leave scores the board cannot show.
TEST(BoardStores, RedisSkipsStoredScoresOutOfRange) {
  StoreHost host;
  OPEN_OR_SKIP(store, host, StoreKind::Redis, 100);
  RunningBoard board(Settings(), std::move(store));
  ASSERT_EQ(board.Add("ann", "50")->status, 200);
  redisContext* c = redisConnect("127.0.0.1", std::stoi(host.redis->HostPort().substr(10)));
  ASSERT_TRUE(c && !c->err);
  for (const char* bad : {"3e9", "+inf", "1e20", "1.5", "-inf", "100000001"})
    freeReplyObject(redisCommand(c, "ZADD brickfall-board:test %s bad%s", bad, bad));
  // The ZADDs bypass the store, so the version key beside the board is raised by hand too, before
  // the wait for the server's check.
  freeReplyObject(redisCommand(c, "INCR brickfall-board:test:version"));
  redisFree(c);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // past the shared-board check
  // Round 0 reads ann alone and then adds bob with 60; round 1 reads both and raises bob to 61.
  // The bad members must stay hidden in lists and in replies to adds, before and after the
  // server's own writes.
  for (int i = 0; i < 2; ++i) {
    auto read = board.Get("/" + READ + "/pipe");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 200);
    EXPECT_EQ(read->body, i == 0 ? "ann|50|0||\n" : "bob|60|0||\nann|50|0||\n");
    auto add = board.Add("bob", std::to_string(60 + i));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->status, 200);
    EXPECT_EQ(add->body, "bob|" + std::to_string(60 + i) + "|0||\nann|50|0||\n");
  }
}

// An add is acknowledged only once the replicas asked for have it: with none there, 503.
TEST(BoardStores, RedisAddsWaitForTheReplicas) {
  StoreHost host;
  // Opening this store starts host.redis, or skips the test; the board below uses a second store
  // on the same redis-server, with the replica settings of target.
  OPEN_OR_SKIP(plain, host, StoreKind::Redis, 100);
  board::RedisTarget target;
  target.hostPort = host.redis->HostPort();
  target.replicas = 1;
  target.waitMilliseconds = 100;
  RunningBoard board(Settings(), board::OpenRedisStore(target, "test", 100));
  auto r = board.Add("ann", "50");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 503);
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardStoreTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis), KindName);

TEST(BoardStores, SqliteSeesWritesOfAnotherProcessOnTheSameFile) {
  TempDir dir;
  std::string file = (dir.Path() / "board.db").string();
  auto mine = board::OpenSqliteStore(file, 100);
  auto theirs = board::OpenSqliteStore(file, 100);  // a connection of its own, as another server's
  mine->Add("ann", 50);
  EXPECT_EQ(mine->Top(10), (std::vector<board::Entry>{{"ann", 50}}));
  theirs->Add("bob", 90);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // another process's writes show within 50 ms
  EXPECT_EQ(mine->Top(10), (std::vector<board::Entry>{{"bob", 90}, {"ann", 50}}));
  mine->Add("ann", 40);  // lower: nothing changes
  mine->Add("cid", 70);
  EXPECT_EQ(mine->Top(2), (std::vector<board::Entry>{{"bob", 90}, {"cid", 70}}));
  // The other connection was last used before the 60 ms sleep, so it must show cid's 70 without a
  // further wait.
  EXPECT_EQ(theirs->Top(10), mine->Top(10));
}

TEST(BoardStores, SqliteAndRedisGiveTheSameAnswers) {
  StoreHost sqliteHost, redisHost;
  // Room for 25 entries but replies of 20 lines, so the two cuts fall at different places. Redis
  // is opened first, so a skip comes before any server is started.
  OPEN_OR_SKIP(redisStore, redisHost, StoreKind::Redis, 25);
  board::ServerSettings s = Settings();
  s.replyLines = 20;
  RunningBoard sqlite(s, sqliteHost.Open(StoreKind::Sqlite, 25));
  RunningBoard redis(s, std::move(redisStore));

  // Few score values, so that ties (ordered by name) and the board's cut are exercised,
  // with names that sort differently as bytes and as letters.
  const char* names[] = {"ann", "Ann", "bob", "Zoë", "zoe", "日本", "x", "x1", "%C3%A9", "q%2Fr"};
  // Ten names with five endings make up to 50 players, twice what the board holds, so entries are
  // pushed out again and again.
  std::mt19937 random(7);
  for (int i = 0; i < 400; ++i) {
    std::string name = std::string(names[random() % 10]) + std::to_string(random() % 5);
    // The remainder is unsigned, so it is cast before the subtraction: 0 - 3 would otherwise wrap
    // to a huge number. Scores run from -3 to 36.
    std::string score = std::to_string(static_cast<int>(random() % 40) - 3);  // some 0 and below
    auto a = sqlite.Add(name, score);
    auto b = redis.Add(name, score);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->status, b->status) << "add " << i << ": " << name << " " << score;
    // Comparing after each add stops the test at the first step where the stores part, not at the
    // end of 400.
    ASSERT_EQ(a->body, b->body) << "add " << i << ": " << name << " " << score;
  }
  // A score of 0 stores nothing and just fetches the list, here filled up to the reply limit.
  EXPECT_EQ(exchange::Parse(sqlite.Add("unknown", "0")->body).size(), 20u);
  EXPECT_EQ(sqlite.List(), redis.List());
}

}  // namespace
