// The leaderboard screen's list through the real client and HTTP transport against
// a server on loopback: order and numbering, the row limit, the own entry in red,
// what a second opening shows, closing while loading.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/FakeHttpServer.h"
#include "engine/core/Scene.h"
#include "engine/platform/curl/CurlHttpTransport.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/OwnNames.h"
#include "state/SaveKeys.h"
#include "ui/Leaderboard.h"
#include "ui/OnlineLeaderboardClient.h"
#include "ui/ScoreItem.h"

namespace {

using test_support::FakeHttpServer;

// Takes a canned server reply through the real client and transport to the row texts a player
// reads. The constructor builds a closed screen holding a loading object and the board, plus a row
// template kept outside it. Activating the screen sends the list request and draws whatever the
// client holds, while deactivating it removes the rows and brings the loading object back. A test
// therefore sets the server's reply before it opens the screen. Replies arrive in real time, so
// waits are bounded by the clock and not by a number of frames.
class LeaderboardScreenTest : public ::testing::Test {
 protected:
  LeaderboardScreenTest() {
    engine::platform::CurlHttpSettings settings;
    // Small limits let a request to a dead server end within a test's patience; the slowest reply
    // used here, 0.4 s, still fits.
    settings.ConnectTimeoutSeconds = 1;
    settings.TotalTimeoutSeconds = 3;
    scene.SetHttp(std::make_unique<engine::platform::CurlHttpTransport>(settings));
    scene.Store().SetString(SaveKeys::PLAYER_NAME, "Ann");
    client = scene.CreateObject("LeaderboardClient")->AddComponent<OnlineLeaderboardClient>();
    // The second value becomes the first part of the request path, as in "/W/add-pipe/unknown/0".
    client->Service = {server.Address(), "W"};

    screen = scene.CreateObject("Screen");
    // Closed before the board is added under it, so nothing is requested until a test has set its
    // reply, Count or names and opens the screen.
    screen->SetActive(false);
    loading = scene.CreateObject("Loading", screen);
    loadingText = loading->AddComponent<engine::Text>();
    loadingText->SetText("LOADING...");
    engine::GameObject* holder = scene.CreateObject("Templates");
    // The template is hidden through its parent and not by its own flag, so the copies under the
    // board can be active.
    holder->SetActive(false);
    engine::GameObject* row = scene.CreateObject("Row", holder);
    row->SetLocalScale({2, 2, 2});  // the copies must come out at scale 1
    auto* item = row->AddComponent<ScoreItem>();
    item->Player = scene.CreateObject("Player", row)->AddComponent<engine::Text>();
    item->Score = scene.CreateObject("Score", row)->AddComponent<engine::Text>();
    board = scene.CreateObject("Rows", screen)->AddComponent<Leaderboard>();
    board->ScoreItem = row;
    board->LoadingText = loading;
  }

  /// Runs frames until `done` holds or `seconds` pass.
  template <class Done>
  bool FramesUntil(Done done, double seconds = 3) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline, so one that already holds returns true without
    // running a frame.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      scene.RunFrame();
      // Leaves the loopback exchange some time between frames instead of spinning through
      // thousands of them.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Waits for records, so it would time out on an empty board; tests of that case wait for
  // PendingRequests to reach 0.
  bool Drawn() {
    return FramesUntil([&] { return !board->Records().empty(); });
  }

  /// Each row as "Player text / Score text", top first.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (engine::GameObject* child : board->Owner().Children()) {
      // A destroyed row can still be listed as a child until a frame has run. Skipping it lets
      // Rows() be read straight after the screen closes.
      if (child->IsDestroyed()) continue;
      auto* item = child->GetComponent<ScoreItem>();
      out.push_back(item->Player->GetText() + " / " + item->Score->GetText());
    }
    return out;
  }
  bool Red(const engine::Text& t) const { return t.Color == engine::Color{1, 0, 0, 1}; }

  // Members are destroyed in reverse order, so the server outlives the scene that talks to it, and
  // the scene outlives the scope that refers to it.
  FakeHttpServer server;
  engine::Scene scene;
  engine::Scene::CurrentScope current{scene};
  OnlineLeaderboardClient* client = nullptr;
  engine::GameObject* screen = nullptr;
  engine::GameObject* loading = nullptr;
  engine::Text* loadingText = nullptr;
  Leaderboard* board = nullptr;
};

TEST_F(LeaderboardScreenTest, RowsComeHighestFirstNumberedFromOneWithOnlyTheExactOwnNameInRed) {
  // Sent out of order, with "ann" and "Ann" differing only in case: the stored name is "Ann", so
  // row 3 is red and row 1 is not.
  server.Reply("Ann|50\nann|900\nunknown|0\nBo|300\n");
  screen->SetActive(true);
  EXPECT_TRUE(loading->ActiveSelf());
  ASSERT_TRUE(Drawn());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1. ann / 900", "2. Bo / 300", "3. Ann / 50", "4. unknown / 0"}));
  EXPECT_FALSE(loading->ActiveSelf());
  // The activation's list request.
  ASSERT_EQ(server.Paths().size(), 1u);
  // Fetching the list has the form of adding a score of 0 for "unknown".
  EXPECT_EQ(server.Paths()[0], "/W/add-pipe/unknown/0");
  for (engine::GameObject* row : board->Owner().Children()) {
    auto* item = row->GetComponent<ScoreItem>();
    bool own = item->Player->GetText() == "3. Ann";
    EXPECT_EQ(Red(*item->Player), own) << item->Player->GetText();
    EXPECT_EQ(Red(*item->Score), own) << item->Player->GetText();
    EXPECT_EQ(row->LocalScale(), engine::Vector3::One());
    EXPECT_TRUE(row->ActiveInHierarchy());
  }
}

TEST_F(LeaderboardScreenTest, AfterARenameTheNamesPostedUnderStayMarkedAsTheBoardKeepsThem) {
  OwnNames::Remember("Ann");
  OwnNames::Remember("Bo/b");  // the board keeps it as "Bob"
  // The current name counts as own without having been remembered, and it too is compared as the
  // board spells it: "Cy|d" matches "Cyd".
  scene.Store().SetString(SaveKeys::PLAYER_NAME, "Cy|d");
  server.Reply("Ann|50\nBob|40\nBo/b|35\nCyd|30\nann|20\nDee|10\n");
  screen->SetActive(true);
  ASSERT_TRUE(Drawn());
  std::vector<std::string> red;
  for (engine::GameObject* row : board->Owner().Children()) {
    auto* item = row->GetComponent<ScoreItem>();
    EXPECT_EQ(Red(*item->Player), Red(*item->Score));
    if (Red(*item->Player)) red.push_back(item->Player->GetText());
  }
  // Row 3, "Bo/b", stays plain although that exact text was remembered, because only the board's
  // spelling "Bob" is matched. Row 5, "ann", fails on case.
  EXPECT_EQ(red, (std::vector<std::string>{"1. Ann", "2. Bob", "4. Cyd"}));

  // With "Ann" and "Bo/b" this makes twelve names, more than the list keeps; the newest stands at
  // the back.
  for (int i = 0; i < 10; ++i) OwnNames::Remember("n" + std::to_string(i));
  EXPECT_EQ(OwnNames::Posted().size(), OwnNames::MAX_KEPT);
  EXPECT_EQ(OwnNames::Posted().back(), "n9");
  OwnNames::Remember("n5");  // posted again: moved to the newest, not kept twice
  EXPECT_EQ(OwnNames::Posted().size(), OwnNames::MAX_KEPT);
  EXPECT_EQ(OwnNames::Posted().back(), "n5");
}

TEST_F(LeaderboardScreenTest, CountTwoWithTenRecordsMakesThreeRows) {
  std::string body;
  for (int i = 1; i <= 10; ++i) body += "p" + std::to_string(i) + "|" + std::to_string(i * 10) + "\n";
  server.Reply(body);
  // Count works as the last row index and not as a number of rows: 2 draws indexes 0, 1 and 2, the
  // three highest of the ten.
  board->Count = 2;
  screen->SetActive(true);
  ASSERT_TRUE(Drawn());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1. p10 / 100", "2. p9 / 90", "3. p8 / 80"}));
}

TEST_F(LeaderboardScreenTest, ASecondOpeningDrawsTheHeldListAtOnceAndTheNewReplyOnlyAfterReopening) {
  server.Reply("A|1\n");
  screen->SetActive(true);
  ASSERT_TRUE(Drawn());
  screen->SetActive(false);
  scene.RunFrame();
  // Closing also puts the loading object back, so the next opening starts from the waiting state.
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(loading->ActiveSelf());

  // The delay keeps the new reply away while the frame below draws the held list.
  server.Reply("B|2\n", 0.3);
  screen->SetActive(true);
  scene.RunFrame();
  EXPECT_EQ(Rows(), std::vector<std::string>{"1. A / 1"});
  EXPECT_FALSE(loading->ActiveSelf());
  // Drawn() would return at once here, as the board already has records from the held list; only
  // the client shows that the new reply has landed.
  ASSERT_TRUE(FramesUntil([&] { return client->ToListHighToLow().at(0).name == "B"; }));
  scene.RunFrame();
  // A list that is already drawn is not replaced under the player's eyes.
  EXPECT_EQ(Rows(), std::vector<std::string>{"1. A / 1"});

  screen->SetActive(false);
  screen->SetActive(true);
  scene.RunFrame();
  EXPECT_EQ(Rows(), std::vector<std::string>{"1. B / 2"});
}

TEST_F(LeaderboardScreenTest, ClosingWhileLoadingLeavesNoRowsAndReopeningShowsTheIndicator) {
  server.Reply("A|1\n", 0.4);
  screen->SetActive(true);
  scene.RunFrame();
  // Closed with the request still on its way; no frame runs before the checks, so the loading
  // object must be back at once.
  screen->SetActive(false);
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(loading->ActiveSelf());
  screen->SetActive(true);
  scene.RunFrame();
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(loading->ActiveSelf());
  screen->SetActive(false);
  // The reply lands while the screen is closed: the client holds it, no row is made.
  ASSERT_TRUE(FramesUntil([&] { return !client->ToListHighToLow().empty(); }));
  // Spare frames in which a closed board would show itself if it drew the reply it now could.
  scene.RunFrames(3);
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(loading->ActiveSelf());
}

TEST_F(LeaderboardScreenTest, WithoutAnyListTheIndicatorStaysAndNothingIsDrawn) {
  // Nothing listens on this port, so the connection fails and the client is left without any list.
  client->Service.Address = "http://127.0.0.1:" + std::to_string(FakeHttpServer::ClosedPort());
  screen->SetActive(true);
  // A failed request also leaves the pending count, which is the only sign here that the attempt
  // is over.
  ASSERT_TRUE(FramesUntil([&] { return client->PendingRequests() == 0; }));
  scene.RunFrames(5);
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(loading->ActiveSelf());
  screen->SetActive(false);
  screen->SetActive(true);
  scene.RunFrame();
  EXPECT_TRUE(loading->ActiveSelf());
  EXPECT_EQ(loadingText->GetText(), "LOADING...");
  EXPECT_TRUE(Rows().empty());
}

TEST_F(LeaderboardScreenTest, AnEmptyBoardSaysSoAndTheFirstScoreReplacesTheNotice) {
  // A service whose board is empty: waiting, then the notice.
  server.Reply("", 0.2);
  screen->SetActive(true);
  scene.RunFrame();
  EXPECT_EQ(loadingText->GetText(), "LOADING...");
  // An empty reply makes no records, so the end of the request is what separates "still waiting"
  // from "nothing there".
  ASSERT_TRUE(FramesUntil([&] { return client->PendingRequests() == 0; }));
  scene.RunFrame();
  EXPECT_TRUE(loading->ActiveSelf());
  EXPECT_EQ(loadingText->GetText(), board->EmptyText);
  EXPECT_TRUE(Rows().empty());
  screen->SetActive(false);
  // The notice borrows the loading text, so closing must restore the wording or the next opening
  // would begin with the notice.
  EXPECT_EQ(loadingText->GetText(), "LOADING...");

  // No service at all, on a first start (no local board stored yet): the local board
  // answers at once, and a result posted while the screen is open is drawn.
  OnlineLeaderboardClient* offline = client;
  // An empty service switches the client to the local board, which needs no request.
  offline->Service = {};
  screen->SetActive(true);
  scene.RunFrame();
  // The one path is from the first half of the test.
  EXPECT_EQ(server.Paths().size(), 1u);  // nothing sent
  EXPECT_EQ(loadingText->GetText(), board->EmptyText);
  EXPECT_TRUE(loading->ActiveSelf());
  // Nothing has been drawn in this opening yet, so the new score appears without reopening, unlike
  // a reply that follows a drawn list.
  offline->AddScore("Ann", 120);
  scene.RunFrame();
  EXPECT_EQ(Rows(), std::vector<std::string>{"1. Ann / 120"});
  EXPECT_FALSE(loading->ActiveSelf());
  screen->SetActive(false);
  EXPECT_EQ(loadingText->GetText(), "LOADING...");
  EXPECT_TRUE(loading->ActiveSelf());
}

}  // namespace
