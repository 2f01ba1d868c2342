// The leaderboard screen in the window: a long board is drawn a screenful at a time
// and a real mouse drag over it scrolls the rows.
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollView.h"
#include "ui/Leaderboard.h"
#include "ui/OnlineLeaderboardClient.h"

namespace {

class LeaderboardWindowTest : public window_test::WindowTest {};

TEST_F(LeaderboardWindowTest, ADragScrollsALongBoard) {
  BuildToMainMenu();
  auto* client = scene->FindObjectOfType<OnlineLeaderboardClient>();
  // Distinct names p1 to p30, scored 10 to 300, so entries sharing a name cannot reduce the count;
  // the size check below expects one row for each.
  for (int i = 1; i <= 30; ++i) client->AddScore("p" + std::to_string(i), i * 10);
  Gm().OnShowLederboardPressed();
  Frames(60);
  ASSERT_TRUE(Shown("Leaderboard"));
  Open(540, 960);
  Draw();
  auto* board = scene->FindObjectOfType<Leaderboard>();
  ASSERT_EQ(board->Records().size(), 30u);
  auto shown = [&] {
    std::vector<int> out;
    // A row counts as shown only at an alpha of exactly 1, and what is collected is its index, so
    // the first entry tells how far the list has scrolled.
    for (std::size_t i = 0; i < board->Records().size(); ++i)
      if (board->Records()[i]->GetComponent<engine::CanvasGroup>()->Alpha == 1) out.push_back(static_cast<int>(i));
    return out;
  };
  std::vector<int> before = shown();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.front(), 0);
  EXPECT_LT(before.size(), 30u);

  engine::GameObject& viewport = board->Owner().Parent()[0];
  engine::Rect r = RectOf(viewport);
  // The drag covers the middle 60% of the viewport's height, from 0.2 to 0.8, staying inside it at
  // both ends. Growing y moves the rows up, which is why row 0 must leave the view.
  Drag({r.x + r.width / 2, r.y + r.height * 0.2f}, {r.x + r.width / 2, r.y + r.height * 0.8f});
  Frames(1);
  Draw();
  std::vector<int> after = shown();
  ASSERT_FALSE(after.empty());
  EXPECT_GT(after.front(), 0) << "the top rows went up out of view";
  EXPECT_EQ(after.size(), before.size());
  EXPECT_GT(viewport.GetComponent<engine::ScrollView>()->Offset(), 0);
}

}  // namespace
