// The leaderboard client: reading the service's pipe text, the request it sends (name
// cleaned and escaped, as the server sees it), the service URL's parts, and the
// local board it keeps without a service.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/FakeHttpServer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/curl/CurlHttpTransport.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"
#include "state/SaveKeys.h"
#include "ui/Leaderboard.h"
#include "ui/OnlineLeaderboardClient.h"
#include "ui/ScoreItem.h"

namespace {

// Flattens a list into one string, so a single comparison checks the count, the order and all five
// fields of each record. An empty list gives an empty string.
std::string Show(const std::vector<LeaderboardRecord>& records) {
  std::string out;
  for (const auto& r : records)
    out += "[" + r.name + "," + std::to_string(r.score) + "," + std::to_string(r.seconds) + "," + r.shortText + "," +
           r.dateText + "]";
  return out;
}

TEST(LeaderboardPipeText, ReadsEachLineAsItsFiveFields) {
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  // The expected texts fix the reading rules. A missing number reads as 0 and a missing text as
  // empty. A number must parse whole and fit: "12x" gives 0, not 12, and 99999999999 gives 0 as
  // well. A blank line, or one holding only a carriage return, makes no record, yet "|5" makes one
  // with an empty name.
  const Case cases[] = {
      {"all five", "Ann|900|61|fast|2026-12-01\n", "[Ann,900,61,fast,2026-12-01]"},
      {"missing fields", "Ann|900\nBo\n", "[Ann,900,0,,][Bo,0,0,,]"},
      {"bad numbers", "A|12x|-\nB||7\nC|99999999999|3\n", "[A,0,0,,][B,0,7,,][C,0,3,,]"},
      {"negative score", "A|-5\n", "[A,-5,0,,]"},
      {"empty lines and CRLF", "\n\r\nA|1\r\n\r\n\nB|2|3|x|y\r\n", "[A,1,0,,][B,2,3,x,y]"},
      {"no final newline", "A|1", "[A,1,0,,]"},
      {"extra fields ignored", "A|1|2|s|d|more|x\n", "[A,1,2,s,d]"},
      {"empty name", "|5\n", "[,5,0,,]"},
      {"non-ASCII name", "Zoë Ølund|7\n", "[Zoë Ølund,7,0,,]"},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(ParseLeaderboardPipeText(c.text, 100)), c.expected) << c.what;
  // The second argument caps the records returned: three lines with a cap of 2 give two.
  EXPECT_EQ(ParseLeaderboardPipeText("a|1\nb|2\nc|3\n", 2).size(), 2u);
}

TEST(LeaderboardService, SplitsTheUrlIntoAddressAndWriteCode) {
  auto s = LeaderboardService::FromUrl("http://127.0.0.1:8080/WRITECODE");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Address, "http://127.0.0.1:8080");
  EXPECT_EQ(s->WriteCode, "WRITECODE");
  EXPECT_EQ(s->Host(), "127.0.0.1:8080");
  // The last path segment becomes the write code and what precedes it stays in the address, so
  // "board" is kept. The trailing slash is dropped.
  auto prefixed = LeaderboardService::FromUrl("https://games.example/board/abc/");
  ASSERT_TRUE(prefixed);
  EXPECT_EQ(prefixed->Address, "https://games.example/board");
  EXPECT_EQ(prefixed->WriteCode, "abc");
  EXPECT_EQ(prefixed->Host(), "games.example");
  // In turn: empty, no scheme, a scheme other than HTTP, no write code (with and without the
  // slash), no host, and a query.
  for (const char* bad : {"", "127.0.0.1:8080/W", "ftp://h/W", "http://h", "http://h/", "http:///W", "http://h/W?x=1"})
    EXPECT_FALSE(LeaderboardService::FromUrl(bad)) << bad;
}

TEST(LeaderboardName, LosesSlashesAndBarsThenEscapesAllButUnreservedBytes) {
  EXPECT_EQ(CleanLeaderboardName("a/b|c//||d"), "abcd");
  EXPECT_EQ(UrlEscape("Az09-._~"), "Az09-._~");
  // Escaping works on bytes, so the two UTF-8 bytes of é become %C3%A9. A space becomes %20, not a
  // plus sign.
  EXPECT_EQ(UrlEscape("a b%+?#&é"), "a%20b%25%2B%3F%23%26%C3%A9");
}

class ClientTest : public ::testing::Test {
 protected:
  ClientTest() {
    engine::platform::CurlHttpSettings settings;
    settings.ConnectTimeoutSeconds = 1;
    settings.TotalTimeoutSeconds = 3;
    scene.SetHttp(std::make_unique<engine::platform::CurlHttpTransport>(settings));
    client = scene.CreateObject("LeaderboardClient")->AddComponent<OnlineLeaderboardClient>();
    client->Service = {server.Address(), "W"};
  }
  // Runs frames until no request is pending, and returns false if that takes over three seconds. A
  // request that fails must also leave the pending count, or the tests of bad replies would stop
  // here.
  bool Settle() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (client->PendingRequests() > 0) {
      if (std::chrono::steady_clock::now() > end) return false;
      scene.RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Declared before the scene, so it is destroyed after it and outlives the scene's HTTP
  // transport.
  test_support::FakeHttpServer server;
  engine::Scene scene;
  OnlineLeaderboardClient* client = nullptr;
};

TEST_F(ClientTest, SendsTheCleanedEscapedNameAndTakesTheReplyAsTheSortedList) {
  // The reply is deliberately out of order, so the list checked below shows that the client sorts
  // it.
  server.Reply("low|5\ntop|50\nmid|20\n");
  client->AddScore("Zoë/Ø|la nd", 1234);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(server.Paths().size(), 1u);
  EXPECT_EQ(server.Paths()[0], "/W/add-pipe/Zo%C3%AB%C3%98la%20nd/1234");
  EXPECT_EQ(Show(client->ToListHighToLow()), "[top,50,0,,][mid,20,0,,][low,5,0,,]");
}

TEST_F(ClientTest, ABestPastTheBoardsTopIsPostedAsTheTopAndSaidOnce) {
  engine::LogCapture log;
  server.Reply("x|100000000\n");
  // The first two scores lie above 100000000 and are lowered to it; the third equals it and goes
  // out unchanged. Two are lowered, but the log line may appear only once.
  for (int score : {2147483647, 100000001, 100000000}) client->AddScore("x", score);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(server.Paths().size(), 3u);
  for (const std::string& path : server.Paths()) EXPECT_EQ(path, "/W/add-pipe/x/100000000");
  EXPECT_EQ(log.CountContaining("past the board's top"), 1);
}

TEST_F(ClientTest, ABadStatusOrAnUnreachableServiceKeepsTheLastGoodList) {
  server.Reply("A|3\n");
  client->AddScore("x", 1);
  ASSERT_TRUE(Settle());
  // The body is well formed, so only the 500 status can keep B out of the list.
  server.Set({test_support::FakeHttpServer::Mode::Reply, 500, "B|9\n", 0});
  client->AddScore("x", 1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Show(client->ToListHighToLow()), "[A,3,0,,]");
  client->Service.Address = "http://127.0.0.1:" + std::to_string(test_support::FakeHttpServer::ClosedPort());
  client->AddScore("x", 1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Show(client->ToListHighToLow()), "[A,3,0,,]");
  // An empty board is a good reply too: the list empties.
  client->Service.Address = server.Address();
  // A lone newline parses to no records, but it arrives with a good status, so it replaces the old
  // list.
  server.Reply("\n");
  client->AddScore("x", 1);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(client->ToListHighToLow().empty());
}

TEST(LocalBoard, KeepsTheBestPerNameUpToItsCapAndListRequestsAddNothing) {
  engine::Scene scene;
  auto* client = scene.CreateObject("LeaderboardClient")->AddComponent<OnlineLeaderboardClient>();
  // With no service set, this name with a score of 0 only asks for the list: no row appears and no
  // key is written to the store.
  client->AddScore("unknown", 0);
  EXPECT_TRUE(client->ToListHighToLow().empty());
  EXPECT_FALSE(scene.Store().HasKey(OnlineLeaderboardClient::LOCAL_BOARD_KEY));
  client->AddScore("Ann", 300);
  // The lower score leaves Ann's 300 in place.
  client->AddScore("Ann", 200);
  client->AddScore("B|o/b", 500);
  EXPECT_EQ(Show(client->ToListHighToLow()), "[Bob,500,0,,][Ann,300,0,,]");
  // Scores run from 1001 to 1120, all above Bob's 500 and Ann's 300. Those two drop out first,
  // then p1 to p20, leaving p120 down to p21: 100 names.
  for (int i = 1; i <= 120; ++i) client->AddScore("p" + std::to_string(i), 1000 + i);
  std::vector<LeaderboardRecord> list = client->ToListHighToLow();
  ASSERT_EQ(list.size(), OnlineLeaderboardClient::LOCAL_BOARD_CAP);
  EXPECT_EQ(list.front().name, "p120");
  EXPECT_EQ(list.back().name, "p21");  // the lowest made way
}

// The whole game offline: an endless game over's best shows on the leaderboard
// screen, and is still there in a new scene on the same store.
class LocalBoardGameTest : public game_test::GameSceneTest {
 protected:
  // Reads the rows as the player sees them, skipping null ones. Without a board in the scene the
  // result is empty, so the comparison fails instead of crashing.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    auto* board = scene->FindObjectOfType<Leaderboard>();
    if (!board) return out;
    for (const auto& row : board->Records())
      if (row)
        out.push_back(row->GetComponent<ScoreItem>()->Player->GetText() + " / " +
                      row->GetComponent<ScoreItem>()->Score->GetText());
    return out;
  }
};

TEST_F(LocalBoardGameTest, AnEndlessGameOversBestIsShownAndSurvivesANewScene) {
  Build();
  GameManager::PlayerName = std::string("Zed");
  // The game below scores no points, so the 500 on the board comes from this stored best, not from
  // the game's own score.
  GameManager::EndlessBestScore = 500;
  Gm().OnEndlessPressed();
  Gm().GameOver();
  Gm().OnShowLederboardPressed();
  Frames(3);
  ASSERT_TRUE(Shown("Leaderboard"));
  EXPECT_EQ(Rows(), std::vector<std::string>{"1. Zed / 500"});
  EXPECT_FALSE(scene->Find("Loading"));

  // No game over follows this build, so the row must come from what the first scene left behind.
  Build();
  Gm().OnShowLederboardPressed();
  Frames(3);
  EXPECT_EQ(Rows(), std::vector<std::string>{"1. Zed / 500"});
}

}  // namespace
