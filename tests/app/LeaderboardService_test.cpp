// The whole game against the real leaderboard service (brickfall-board over SQLite)
// on loopback: the board screen draws what the service holds, highest first, and a
// game over in the endless game posts the best under the player's name.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"
#include "server/BoardFixture.h"
#include "ui/Leaderboard.h"
#include "ui/ScoreItem.h"

namespace {

class ServiceTest : public game_test::GameSceneTest {
 protected:
  void BuildWithService() {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "leaderboard.conf") << "http://127.0.0.1:" << service.port << "/" << board_test::WRITE << "\n";
    Build();
  }

  /// Frames in real time (replies arrive between them) until `done`, at most `seconds`.
  template <class Done>
  bool FramesUntil(Done done, double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  std::vector<std::string> Rows(Leaderboard& board) const {
    std::vector<std::string> out;
    for (const auto& row : board.Records())
      if (row) {
        auto* item = row->GetComponent<ScoreItem>();
        out.push_back(item->Player->GetText() + " " + item->Score->GetText() +
                      (item->Player->Color == engine::Color{1, 0, 0, 1} ? " (own)" : ""));
      }
    return out;
  }

  board_test::StoreHost host;
  board_test::RunningBoard service{board_test::Settings(), host.Open(board_test::StoreKind::Sqlite)};
};

TEST_F(ServiceTest, TheScreenDrawsTheServicesBoardAndAGameOverPostsTheEndlessBest) {
  for (auto [name, score] : {std::pair{"Cy", "50"}, {"Ann", "900"}, {"Bo", "300"}})
    ASSERT_EQ(service.Add(name, score)->status, 200);
  BuildWithService();
  GameManager::PlayerName = "Bo";

  Gm().OnShowLederboardPressed();
  Leaderboard* board = scene->FindObjectOfType<Leaderboard>();
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return board->Records().size() == 3; }));
  EXPECT_EQ(Rows(*board), (std::vector<std::string>{"1. Ann 900", "2. Bo 300 (own)", "3. Cy 50"}));

  // The endless best reaches the service under the player's name; the screen's own
  // "unknown"/0 requests leave nothing behind there.
  Gm().OnShowMainMenuPressed();
  Frames(60);
  Gm().OnEndlessPressed();
  GameManager::EndlessBestScore = 1200;
  Gm().GameOver();
  ASSERT_TRUE(FramesUntil([&] {
    for (const auto& r : service.List())
      if (r.name == "Bo" && r.score == 1200) return true;
    return false;
  }));
  for (const auto& r : service.List()) EXPECT_NE(r.name, "unknown");
}

}  // namespace
