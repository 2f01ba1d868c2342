// brickfall-board over HTTP on loopback, SQLite behind it.
#include <gtest/gtest.h>

#include "BoardFixture.h"

namespace {

using namespace board_test;
using exchange::Record;

struct BoardServerTest : ::testing::Test {
  TempDir dir;
  std::unique_ptr<RunningBoard> board;

  void Run(board::ServerSettings s = Settings(), size_t capacity = 10'000) {
    board = std::make_unique<RunningBoard>(s, board::OpenSqliteStore((dir.Path() / "board.db").string(), capacity));
  }
  void SetUp() override { Run(); }
};

// Keeps the order of the records and drops their other fields, so that a comparison checks
// ranking, names and scores only.
std::vector<std::pair<std::string, int>> NamesAndScores(const std::vector<Record>& records) {
  std::vector<std::pair<std::string, int>> out;
  for (const Record& r : records) out.emplace_back(r.name, r.score);
  return out;
}

using Board = std::vector<std::pair<std::string, int>>;

TEST_F(BoardServerTest, AddRepliesWithTheBoardHighestFirstKeepingEachPlayersBest) {
  board->Add("ann", "50");
  board->Add("bob", "900");
  auto r = board->Add("cid", "300");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(r->body, "bob|900|0||\ncid|300|0||\nann|50|0||\n");

  board->Add("ann", "40");    // lower: ann keeps 50
  board->Add("cid", "1000");  // higher: cid moves up
  EXPECT_EQ(NamesAndScores(board->List()), (Board{{"cid", 1000}, {"bob", 900}, {"ann", 50}}));
  // Names are case-sensitive: "Ann" is another player.
  board->Add("Ann", "60");
  EXPECT_EQ(board->List().size(), 4u);
}

TEST_F(BoardServerTest, ZeroOrLessIsNotStoredButGetsTheList) {
  board->Add("ann", "50");
  for (const char* score : {"0", "-5"}) {
    auto r = board->Add("unknown", score);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << score;
    EXPECT_EQ(r->body, "ann|50|0||\n") << score;
  }
  // The list of an empty board is an empty text, not an error.
  TempDir other;
  RunningBoard empty(Settings(), board::OpenSqliteStore((other.Path() / "b.db").string(), 10));
  auto r = empty.Add("unknown", "0");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "");
}

TEST_F(BoardServerTest, WrongCodesAreRefusedWithoutAReason) {
  board->Add("ann", "50");
  const std::string targets[] = {
      "/" + WRITE.substr(0, WRITE.size() - 1) + "/add-pipe/eve/999",  // a prefix of the code
      "/" + WRITE + "x/add-pipe/eve/999",                             // longer
      "/W-SECRET_42-ADD-ONLY/add-pipe/eve/999",                       // other case
      "//add-pipe/eve/999",                                           // none
      "/" + READ + "/add-pipe/eve/999",                               // the read code cannot add
      "/" + WRITE + "/pipe",                                          // the write code is not the read code
      "/" + READ.substr(0, READ.size() - 1) + "/pipe",
  };
  for (const std::string& t : targets) {
    auto r = board->Get(t);
    ASSERT_TRUE(r) << t;
    EXPECT_EQ(r->status, 403) << t;
    EXPECT_EQ(r->body, "") << t;
  }
  EXPECT_EQ(NamesAndScores(board->List()), (Board{{"ann", 50}}));
}

TEST_F(BoardServerTest, OtherRequestsAreRefused) {
  httplib::Client client("127.0.0.1", board->port);
  auto post = client.Post(("/" + WRITE + "/add-pipe/eve/5").c_str(), "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
  for (const std::string& t : std::vector<std::string>{"/", "/" + WRITE, "/" + WRITE + "/add-pipe/eve",
                                                       "/" + WRITE + "/add-pipe/a/b/5", "/" + READ + "/pipe/more"}) {
    auto r = board->Get(t);
    ASSERT_TRUE(r) << t;
    EXPECT_EQ(r->status, 404) << t;
  }
  EXPECT_TRUE(board->List().empty());
}

TEST_F(BoardServerTest, NamesAreDecodedAndCleaned) {
  struct Case {
    const char* segment;
    const char* stored;  // nullptr: refused with 400
  };
  const std::string e40 = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "%C3%A9";
    return s;
  }();
  const std::string e32 = [] {
    std::string s;
    for (int i = 0; i < 32; ++i) s += "é";
    return s;
  }();
  const Case cases[] = {
      {"a%2Fb%7Cc", "abc"},
      {"Zo%C3%AB", "Zoë"},
      {"%E6%97%A5%E6%9C%AC%F0%9F%98%80", "日本😀"},
      {"a+b%20c", "a+b c"},
      {"100%", "100%"},                 // a broken escape stays text
      {"t%09a%0Ab%0D%7Fc%00", "tabc"},  // C0 controls and DEL
      {"%C2%85z%C2%9F", "z"},           // C1 controls
      {"ok%FF%C3", "ok"},               // stray and truncated bytes
      {"%ED%A0%80s", "s"},              // a surrogate
      {"%C0%AFo", "o"},                 // an overlong "/"
      {e40.c_str(), e32.c_str()},       // capped at 32 code points
      {"%2F%7C", nullptr},
      {"%00%1F", nullptr},
      {"%FF%FE", nullptr},
  };
  int score = 1000;
  for (const Case& c : cases) {
    ++score;
    auto r = board->Add(c.segment, std::to_string(score));
    ASSERT_TRUE(r) << c.segment;
    if (!c.stored) {
      EXPECT_EQ(r->status, 400) << c.segment;
      continue;
    }
    EXPECT_EQ(r->status, 200) << c.segment;
    std::vector<Record> records = exchange::Parse(r->body);
    auto it = std::find_if(records.begin(), records.end(), [&](const Record& rec) { return rec.score == score; });
    ASSERT_NE(it, records.end()) << c.segment;
    EXPECT_EQ(it->name, c.stored) << c.segment;
  }
}

TEST_F(BoardServerTest, ScoresOutsideTheRangeOrNotIntegersAreRefused) {
  for (const char* bad :
       {"abc", "1.5", "1e5", "+5", "%205", "5%20", "0x10", "100000001", "-100000001", "99999999999999999999"}) {
    auto r = board->Add("eve", bad);
    ASSERT_TRUE(r) << bad;
    EXPECT_EQ(r->status, 400) << bad;
  }
  EXPECT_TRUE(board->List().empty());
  board->Add("max", "100000000");
  board->Add("zed", "007");
  EXPECT_EQ(NamesAndScores(board->List()), (Board{{"max", 100000000}, {"zed", 7}}));
}

TEST_F(BoardServerTest, TheBoardAndTheReplyAreCapped) {
  board.reset();
  Run(Settings(), 3);
  // The board holds three entries, so the fourth add pushes out the lowest, a with 10.
  for (auto [name, score] : Board{{"a", 10}, {"b", 20}, {"c", 30}, {"d", 40}}) board->Add(name, std::to_string(score));
  EXPECT_EQ(NamesAndScores(board->List()), (Board{{"d", 40}, {"c", 30}, {"b", 20}}));
  board->Add("e", "5");  // below the cut of a full board: not kept
  EXPECT_EQ(NamesAndScores(board->List()), (Board{{"d", 40}, {"c", 30}, {"b", 20}}));

  board::ServerSettings s = Settings();
  s.replyLines = 2;
  board.reset();
  Run(s);  // the same file, the same three entries
  // The capacity is back at its default here, so the missing line comes from replyLines. That
  // setting shortens the reply and leaves the stored entries alone.
  EXPECT_EQ(NamesAndScores(board->List()), (Board{{"d", 40}, {"c", 30}}));
}

TEST_F(BoardServerTest, OverLongTargetsAreRefused) {
  // Exactly at the 2048-byte bound the request goes through (the name is then capped).
  std::string head = "/" + WRITE + "/add-pipe/";
  std::string tail = "/5";
  // Fills the target to exactly 2048 bytes: the head takes 22 and the tail 2, which leaves 2024
  // for the name.
  std::string name(2048 - head.size() - tail.size(), 'a');
  auto ok = board->Get(head + name + tail);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(board->List().at(0).name, std::string(32, 'a'));

  // One byte more makes 2049, the first length that is refused.
  auto longer = board->Get(head + name + "a" + tail);
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer->status, 414);
  // Far past the library's own request-line bound too.
  auto huge = board->Get(head + std::string(100'000, 'a') + tail);
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->status, 414);
  // Only the request at the bound was stored; the two refused ones added nothing.
  EXPECT_EQ(board->List().size(), 1u);
}

TEST_F(BoardServerTest, AddsFromOneAddressAreRateLimited) {
  board::ServerSettings s = Settings();
  s.addBurst = 20;
  s.addWindowSeconds = 1000;  // no refill within the test
  board.reset();
  Run(s);
  for (int i = 0; i < 20; ++i) {
    auto r = board->Add("p" + std::to_string(i), "5");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << i;
  }
  auto limited = board->Add("late", "5");
  ASSERT_TRUE(limited);
  EXPECT_EQ(limited->status, 429);
  // Guessed codes are throttled as well; reading is not limited.
  auto guess = board->Get("/guess/add-pipe/eve/5");
  ASSERT_TRUE(guess);
  EXPECT_EQ(guess->status, 429);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(board->List().size(), 20u);
  // Wrong read codes are limited like adds: 20 refusals, then even the right code waits.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(board->Get("/guess-" + std::to_string(i) + "/pipe")->status, 403) << i;
  EXPECT_EQ(board->Get("/guess/pipe")->status, 429);
  EXPECT_EQ(board->Get("/" + READ + "/pipe")->status, 429);
}

// Behind a proxy the limits count the client the proxy names; a header from anyone else,
// or a client's own header before the proxy's, counts for nothing.
TEST_F(BoardServerTest, ForwardedAddressesAreBelievedOnlyFromTrustedProxies) {
  auto addsFrom = [&](const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", board->port);
    int accepted = 0;
    for (int i = 0; i < 3; ++i) {
      auto r = client.Get(("/" + WRITE + "/add-pipe/p/" + std::to_string(i + 1)).c_str(), headers);
      accepted += r && r->status == 200 ? 1 : 0;
    }
    return accepted;
  };
  board::ServerSettings s = Settings();
  s.addBurst = 2;
  s.addWindowSeconds = 1000;
  Run(s);
  // Untrusted: every forged address is the same peer, 127.0.0.1.
  EXPECT_EQ(addsFrom({{"X-Forwarded-For", "10.0.0.1"}}), 2);
  EXPECT_EQ(addsFrom({{"X-Forwarded-For", "10.0.0.2"}}), 0);

  s.trustedProxies = {"127.0.0.1"};
  Run(s);
  EXPECT_EQ(addsFrom({{"X-Forwarded-For", "10.0.0.1"}}), 2);
  EXPECT_EQ(addsFrom({{"X-Forwarded-For", "10.0.0.2"}}), 2);
  // The proxy appends: "forged, real" and a second header line both name the real one last.
  EXPECT_EQ(addsFrom({{"X-Forwarded-For", "10.0.0.9, 10.0.0.1"}}), 0);
  EXPECT_EQ(addsFrom({{"X-Forwarded-For", "10.0.0.9"}, {"X-Forwarded-For", "10.0.0.2"}}), 0);
}

TEST_F(BoardServerTest, TheBoardOutlivesTheServer) {
  board->Add("ann", "50");
  // Destroys the server together with its store, so the entry can reach the next server only
  // through the file.
  board.reset();
  Run();
  EXPECT_EQ(NamesAndScores(board->List()), (Board{{"ann", 50}}));
}

}  // namespace

// A web page reads the board only when its origin is allowed; preflights are answered.
TEST_F(BoardServerTest, CrossOriginReadsOnlyForAllowedPages) {
  const std::string page = "http://127.0.0.1:8080";
  board::ServerSettings s = Settings();
  s.allowOrigins = {page};
  Run(s);
  board->Add("ann", "50");
  // Create the client after Run, since each server has its own port.
  httplib::Client client("127.0.0.1", board->port);
  const std::string read = "/" + READ + "/pipe";
  struct Case {
    std::string origin;
    std::string allowed;  // the Access-Control-Allow-Origin reply; empty: none
  } cases[] = {{page, page}, {"http://127.0.0.1:8081", ""}, {"https://evil.example", ""}, {"", ""}};
  for (const Case& c : cases) {
    httplib::Headers headers;
    if (!c.origin.empty()) headers.emplace("Origin", c.origin);
    auto r = client.Get(read.c_str(), headers);
    ASSERT_TRUE(r) << c.origin;
    EXPECT_EQ(r->status, 200) << c.origin;
    // The list is sent whatever the origin; it is the browser that keeps it from the page when the
    // header is missing.
    EXPECT_EQ(r->body, "ann|50|0||\n") << c.origin;
    EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), c.allowed) << c.origin;
    auto pre = client.Options(read.c_str(), headers);
    ASSERT_TRUE(pre) << c.origin;
    // A preflight from an origin that is not allowed is treated like any other unsupported method.
    EXPECT_EQ(pre->status, c.allowed.empty() ? 405 : 204) << c.origin;
    EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Methods"), c.allowed.empty() ? "" : "GET") << c.origin;
  }
  // Without the setting no page may read; with "*" every page may.
  Run();
  httplib::Client plain("127.0.0.1", board->port);
  auto closed = plain.Get(read.c_str(), httplib::Headers{{"Origin", page}});
  ASSERT_TRUE(closed);
  EXPECT_FALSE(closed->has_header("Access-Control-Allow-Origin"));
  s.allowOrigins = {"*"};
  Run(s);
  httplib::Client again("127.0.0.1", board->port);
  auto open = again.Get(read.c_str(), httplib::Headers{{"Origin", page}});
  ASSERT_TRUE(open);
  // The reply holds the star itself, not a copy of the page's origin.
  EXPECT_EQ(open->get_header_value("Access-Control-Allow-Origin"), "*");
}
