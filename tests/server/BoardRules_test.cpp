// brickfall-board's pieces without a network: codes, the add limit, the command line.
#include <gtest/gtest.h>

#include "BoardOptions.h"
#include "BoardRules.h"
#include "LogLimit.h"
#include "RateLimiter.h"

namespace {

// The wrong codes each differ in one way: empty, a character short, a character long, other case,
// another last character, another first one. A comparison that looked only at a common prefix, or
// skipped either end, would let one of them through.
TEST(BoardRules, CodesMatchOnlyExactly) {
  EXPECT_TRUE(board::SameCode("abc123", "abc123"));
  for (const char* other : {"", "abc12", "abc1234", "ABC123", "abc124", "bbc123"})
    EXPECT_FALSE(board::SameCode(other, "abc123")) << other;
  // The explicit length of 7 keeps the final NUL inside the view. Built from the literal alone,
  // the view would end at abc123 and match.
  EXPECT_FALSE(board::SameCode(std::string_view("abc123\0", 7), "abc123"));
  EXPECT_FALSE(board::SameCode("", ""));  // an unset code opens nothing
}

// Take is handed the time, so the test moves the clock by hand and needs no sleeping.
TEST(RateLimiter, BurstThenRefillPerAddress) {
  using namespace std::chrono_literals;
  board::RateLimiter limiter(20, 10s);  // 2 adds a second once the burst is spent
  auto t0 = board::RateLimiter::Clock::time_point{} + 1h;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(limiter.Take("10.0.0.1", t0)) << i;
  EXPECT_FALSE(limiter.Take("10.0.0.1", t0));
  EXPECT_TRUE(limiter.Take("10.0.0.2", t0));  // another address has its own bucket
  // At 2 adds a second, 400 ms earn 0.8 of an add, which is too little; 500 ms earn exactly one,
  // and it is spent at once. The refusal at 400 ms must not throw away the 0.8 already earned, or
  // the add at 500 ms would fail.
  EXPECT_FALSE(limiter.Take("10.0.0.1", t0 + 400ms));
  EXPECT_TRUE(limiter.Take("10.0.0.1", t0 + 500ms));
  EXPECT_FALSE(limiter.Take("10.0.0.1", t0 + 500ms));
  // A long pause refills to the burst, no further.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(limiter.Take("10.0.0.1", t0 + 1h)) << i;
  EXPECT_FALSE(limiter.Take("10.0.0.1", t0 + 1h));

  // A burst of 0 switches the limit off instead of refusing everything: 1000 adds pass at one and
  // the same instant.
  board::RateLimiter off(0, 10s);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(off.Take("10.0.0.1", t0));
}

// Line returns the text to write, or an empty result when the line is held back. Held lines are
// only counted, by kind and not by wording, and the next line let through carries the count.
TEST(LogLimiter, OneLineASecondPerKindSayingHowManyWereHeld) {
  using namespace std::chrono_literals;
  board::LogLimiter log;
  auto t0 = board::LogLimiter::Clock::time_point{} + 1h;
  EXPECT_EQ(log.Line("store", "down", t0), "down");
  // These fall 1 to 999 ms after the line at t0, all within its second; the one at exactly 1 s is
  // let through and reports them.
  for (int i = 1; i <= 999; ++i) ASSERT_FALSE(log.Line("store", "down", t0 + i * 1ms));
  EXPECT_EQ(log.Line("http", "limit", t0 + 10ms), "limit");  // another kind has its own second
  EXPECT_EQ(log.Line("store", "down", t0 + 1s), "down (and 999 more like it in the last moments)");
  // Only 500 ms after the line at 1 s, so it is held. The count began again there, which is why
  // the line at 3 s reports 1 and not 1000.
  EXPECT_FALSE(log.Line("store", "down", t0 + 1500ms));
  EXPECT_EQ(log.Line("store", "up", t0 + 3s), "up (and 1 more like it in the last moments)");
}

TEST(BoardOptions, ReadsTheCommandLine) {
  const std::string W = "W1-0123456789abcdef", R = "R.2~0123456789abcd";
  board::BoardOptions o =
      board::ParseBoardOptions({"--port", "8080", "--write-code", W, "--read-code", R, "--redis", "db:6379", "--bind",
                                "0.0.0.0", "--add-limit", "5/60", "--max-entries", "50", "--reply-lines", "7"});
  EXPECT_EQ(o.server.port, 8080);
  EXPECT_EQ(o.server.writeCode, W);
  EXPECT_EQ(o.server.readCode, R);
  EXPECT_EQ(o.redis.hostPort, "db:6379");
  EXPECT_EQ(o.redis.replicas, 0);
  EXPECT_EQ(o.server.bind, "0.0.0.0");
  // The one argument 5/60 is split at the slash: a burst of 5, refilled over 60 seconds.
  EXPECT_EQ(o.server.addBurst, 5);
  EXPECT_EQ(o.server.addWindowSeconds, 60);
  EXPECT_EQ(o.maxEntries, 50u);
  EXPECT_EQ(o.server.replyLines, 7u);

  board::BoardOptions d = board::ParseBoardOptions({"--port", "1", "--write-code", W, "--read-code", R});
  EXPECT_EQ(d.server.bind, "127.0.0.1");
  EXPECT_EQ(d.dbFile, "board.db");
  EXPECT_FALSE(d.UsesRedis());

  // Through Sentinels an add waits for one replica unless told otherwise.
  board::BoardOptions s =
      board::ParseBoardOptions({"--port", "1", "--write-code", W, "--read-code", R, "--sentinel", "10.0.0.1:26379",
                                "--sentinel", "10.0.0.2:26379", "--trust-proxy", "10.0.0.9", "--per-address", "8"});
  EXPECT_EQ(s.redis.sentinels, (std::vector<std::string>{"10.0.0.1:26379", "10.0.0.2:26379"}));
  EXPECT_EQ(s.redis.replicas, 1);
  EXPECT_EQ(s.server.trustedProxies, std::vector<std::string>{"10.0.0.9"});
  EXPECT_EQ(s.server.connectionsPerAddress, 8);
  // An explicit 0 has to be told apart from an option not given, since with Sentinels the latter
  // means 1.
  EXPECT_EQ(board::ParseBoardOptions(
                {"--port", "1", "--write-code", W, "--read-code", R, "--sentinel", "h:1", "--replicas", "0"})
                .redis.replicas,
            0);
  EXPECT_TRUE(board::ParseBoardOptions({"--help"}).help);
}

TEST(BoardOptions, RefusesBadCommandLines) {
  using Args = std::vector<std::string>;
  const std::string w = "w-0123456789abcdef", r = "r-0123456789abcdef";
  const Args base = {"--port", "8080", "--write-code", w, "--read-code", r};
  // Appends to a complete, valid command line, so that a refusal comes from the extra arguments
  // alone. An option already in base, such as --port, then occurs twice.
  auto with = [&](Args extra) {
    Args a = base;
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
  };
  // The read code of 15 characters is refused, while base passes the same check with 18. Ports 0
  // and 65536 lie just outside 1 to 65535, and 80x shows that a number followed by other text is
  // no number. The last case leaves --bind without its value.
  const Args bad[] = {
      {"--write-code", w, "--read-code", r},     // no port
      {"--port", "8080", "--read-code", r},      // no write code
      {"--port", "8080", "--write-code", w},     // no read code
      with({"--write-code", "W"}),               // too short to be secret
      with({"--read-code", "r-0123456789abc"}),  // one short
      with({"--sentinel", "h:1", "--redis", "h:2"}),
      with({"--sentinel", "h:1", "--db", "x.db"}),
      with({"--port", "0"}),
      with({"--port", "65536"}),
      with({"--port", "80x"}),
      with({"--write-code", "a/b-0123456789abcdef"}),
      with({"--read-code", "a b-0123456789abcdef"}),
      with({"--redis", "nohostport"}),
      with({"--db", "x.db", "--redis", "h:1"}),
      with({"--add-limit", "20"}),
      with({"--bogus"}),
      with({"--bind"}),
  };
  for (const Args& a : bad) {
    std::string line;
    for (const std::string& s : a) line += s + " ";
    EXPECT_THROW(board::ParseBoardOptions(a), std::invalid_argument) << line;
  }
}

}  // namespace
