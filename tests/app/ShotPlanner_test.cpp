#include "ShotPlanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using brickfall::ShotPlanner;
using engine::Vector2;

constexpr float PITCH = 1;
constexpr float TOP_Y = 8;

// A brick of the grid: column from x = -4.5, row 0 at the top (the base row).
ShotPlanner::WallBrick At(int column, int row, int color, BrickType type = BrickType::Simple) {
  ShotPlanner::WallBrick b;
  b.center = {-4.5f + PITCH * static_cast<float>(column), TOP_Y - PITCH * static_cast<float>(row)};
  b.half = {PITCH / 2, PITCH / 2};
  b.y = b.center.y;
  b.color = color;
  b.type = type;
  b.base = row == 0;
  return b;
}

ShotPlanner::Ball BallOfColor(int color) {
  ShotPlanner::Ball ball;
  ball.origin = {0, -6};
  ball.color = color;
  ball.radius = 0.25f;
  ball.speed = 20;
  ball.gravity = {0, -0.5f};
  ball.leftX = -5;
  ball.rightX = 5;
  ball.ceilingY = 9;
  ball.cell = PITCH;
  return ball;
}

// A full rectangle of colour 1 with the given bricks put in its place (the same cell
// overwritten), each linked to its four neighbours.
void BuildWall(ShotPlanner& planner, int columns, int rows, const std::vector<ShotPlanner::WallBrick>& special) {
  planner.ClearWall();
  std::vector<ShotPlanner::WallBrick> cells;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      ShotPlanner::WallBrick b = At(c, r, 1);
      for (const auto& s : special)
        if (s.center.x == b.center.x && s.center.y == b.center.y) b = s;
      cells.push_back(b);
    }
  for (const auto& b : cells) planner.AddBrick(b);
  auto index = [columns](int c, int r) { return r * columns + c; };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (c + 1 < columns) planner.AddLink(index(c, r), index(c + 1, r)), planner.AddLink(index(c + 1, r), index(c, r));
      if (r + 1 < rows) planner.AddLink(index(c, r), index(c, r + 1)), planner.AddLink(index(c, r + 1), index(c, r));
    }
}

bool SameResult(const ShotPlanner::Result& a, const ShotPlanner::Result& b) {
  // Bit for bit: the bot's play is reproduced from the seed.
  return std::memcmp(&a.direction, &b.direction, sizeof a.direction) == 0 && a.target == b.target &&
         a.bounces == b.bounces && a.clearLine == b.clearLine;
}

// Bricks of the game's size: a little smaller than their pitch, with gaps between them.
constexpr float GAME_HALF = 0.47f;

ShotPlanner::WallBrick Loose(float x, float y, int color) {
  ShotPlanner::WallBrick b;
  b.center = {x, y};
  b.half = {GAME_HALF, GAME_HALF};
  b.y = y;
  b.color = color;
  b.base = true;
  return b;
}

TEST(ShotPlanner, AStraightShotUnderTheGapMeetsTheNearerCorner) {
  // Two bricks side by side with a gap at x = 0: the ball meets the corner nearer to
  // its centre first, and a brick whose face is straight above the ball is hit
  // before its neighbour's corner, however near that corner reaches.
  struct Case {
    float x;
    int hit;  // 0 left, 1 right
  };
  for (Case c : {Case{-0.3f, 0}, Case{-0.02f, 0}, Case{0.02f, 1}, Case{0.2f, 1}, Case{0.3f, 1}}) {
    ShotPlanner planner;
    planner.ClearWall();
    planner.AddBrick(Loose(-0.5f, 4, 0));
    planner.AddBrick(Loose(0.5f, 4, 0));
    ShotPlanner::Ball ball = BallOfColor(0);
    ball.origin.x = c.x;
    const std::vector<int> kills = planner.Follow(ball, {0, 1});
    ASSERT_FALSE(kills.empty()) << c.x;
    EXPECT_EQ(kills.front(), c.hit) << c.x;
  }
}

TEST(ShotPlanner, ACornerSendsTheBallOffAtASlant) {
  // Aimed along the diagonal at a lone brick's lower left corner, the ball comes
  // straight back: it never reaches the brick that a bounce off a face (up or to the
  // right) would bring it to.
  ShotPlanner planner;
  planner.ClearWall();
  const ShotPlanner::WallBrick corner = Loose(2, 2, 0);
  planner.AddBrick(corner);
  planner.AddBrick(Loose(-1.5f, 6, 0));
  planner.AddBrick(Loose(4.5f, -1.5f, 0));
  ShotPlanner::Ball ball = BallOfColor(0);
  ball.gravity = {0, 0};
  const Vector2 tip{corner.center.x - GAME_HALF, corner.center.y - GAME_HALF};
  ball.origin = {tip.x - 4, tip.y - 4};
  const float s = std::sqrt(0.5f);
  const std::vector<int> kills = planner.Follow(ball, {s, s});
  EXPECT_EQ(kills, std::vector<int>{0});
}

TEST(ShotPlanner, AKilledBrickIsOutOfTheWay) {
  // A flat shot kills the first brick of a row, comes back off the left wall and,
  // with the first brick gone, flies on to the second.
  ShotPlanner planner;
  planner.ClearWall();
  const int first = planner.AddBrick(Loose(-2, -6, 0));
  const int second = planner.AddBrick(Loose(-1, -6, 0));
  ShotPlanner::Ball ball = BallOfColor(0);
  ball.origin = {-4, -6};
  ball.gravity = {0, 0};
  EXPECT_EQ(planner.Follow(ball, {1, 0}), (std::vector<int>{first, second}));
}

TEST(ShotPlanner, AShrunkenBallPassesAGapThatAFullOneDoesNot) {
  // A slow flat shot goes to the left wall first and only then, shrinking since that
  // contact, back through a slot between two bricks to the target behind it. At full
  // size the ball would meet the slot's edges and come back.
  for (bool shrinks : {true, false}) {
    ShotPlanner planner;
    planner.ClearWall();
    constexpr float SLOT_HALF = 0.21f;
    planner.AddBrick(Loose(1.5f, SLOT_HALF + GAME_HALF, 1));
    planner.AddBrick(Loose(1.5f, -SLOT_HALF - GAME_HALF, 1));
    const int target = planner.AddBrick(Loose(3, 0, 0));
    ShotPlanner::Ball ball = BallOfColor(0);
    ball.origin = {0, 0};
    ball.gravity = {0, 0};
    ball.speed = 5;
    ball.shrinkPerSecond = shrinks ? 0.3f : 0;
    const std::vector<int> kills = planner.Follow(ball, {-1, 0});
    if (shrinks) {
      EXPECT_EQ(kills, std::vector<int>{target});
    } else {
      EXPECT_TRUE(kills.empty());
    }
  }
}

TEST(ShotPlanner, AimsAtTheOneBrickOfTheBallsColourWhereverItHangs) {
  struct Case {
    int column, row;
  };
  // In the lowest row, at either side wall and under the launcher.
  for (Case c : {Case{0, 3}, Case{2, 3}, Case{4, 3}, Case{5, 3}, Case{9, 3}}) {
    ShotPlanner planner;
    BuildWall(planner, 10, 4, {At(c.column, c.row, 0)});
    const int target = c.row * 10 + c.column;
    ShotPlanner::Result plan = planner.Plan(BallOfColor(0));
    ASSERT_TRUE(plan.clearLine) << c.column << "," << c.row;
    EXPECT_EQ(plan.target, target) << c.column << "," << c.row;
    EXPECT_NEAR(std::hypot(plan.direction.x, plan.direction.y), 1, 1e-5f);
    EXPECT_GT(plan.direction.y, 0);
    // Left of the launcher aims left, right aims right (straight lines to the lowest row).
    if (c.column != 4 && c.column != 5) {
      EXPECT_EQ(plan.direction.x < 0, c.column < 4) << c.column;
    }
  }
}

TEST(ShotPlanner, NoBrickOfTheBallsColourIsNoClearLine) {
  ShotPlanner planner;
  BuildWall(planner, 10, 4, {});
  ShotPlanner::Result plan = planner.Plan(BallOfColor(0));
  EXPECT_FALSE(plan.clearLine);
  EXPECT_EQ(plan.target, -1);

  // Metall is never a target, even of its own colour; Frozen is, of any colour.
  BuildWall(planner, 10, 4, {At(4, 3, 0, BrickType::Metall)});
  EXPECT_FALSE(planner.Plan(BallOfColor(0)).clearLine);
  BuildWall(planner, 10, 4, {At(4, 3, 5, BrickType::Frozen)});
  plan = planner.Plan(BallOfColor(0));
  ASSERT_TRUE(plan.clearLine);
  EXPECT_EQ(plan.target, 3 * 10 + 4);

  // No wall at all.
  planner.ClearWall();
  EXPECT_FALSE(planner.Plan(BallOfColor(0)).clearLine);

  // A brick whose destruction has begun is in the way but no longer a target.
  ShotPlanner::WallBrick dying = At(4, 3, 0);
  dying.destroyed = true;
  BuildWall(planner, 10, 4, {dying});
  EXPECT_FALSE(planner.Plan(BallOfColor(0)).clearLine);
}

TEST(ShotPlanner, PrefersTheKillThatBringsMoreOfTheWallDown) {
  // Two bricks of the ball's colour, mirror images about the launcher, each with a
  // brick of another colour beside it. Only the links differ: on the held side that
  // brick hangs from the target alone, on the other it is also linked to the base.
  for (bool leftHolds : {true, false}) {
    ShotPlanner planner;
    planner.ClearWall();
    std::vector<int> base;
    for (int c = 0; c < 10; ++c) base.push_back(planner.AddBrick(At(c, 0, 1)));
    const int left = planner.AddBrick(At(2, 1, 0)), right = planner.AddBrick(At(7, 1, 0));
    const int besideLeft = planner.AddBrick(At(1, 1, 1)), besideRight = planner.AddBrick(At(8, 1, 1));
    auto link = [&](int a, int b) { planner.AddLink(a, b), planner.AddLink(b, a); };
    for (int c = 0; c + 1 < 10; ++c) link(base[c], base[c + 1]);
    link(left, base[2]);
    link(right, base[7]);
    link(besideLeft, left);
    link(besideRight, right);
    if (leftHolds)
      link(besideRight, base[8]);
    else
      link(besideLeft, base[1]);
    ShotPlanner::Result plan = planner.Plan(BallOfColor(0));
    ASSERT_TRUE(plan.clearLine);
    EXPECT_EQ(plan.target, leftHolds ? left : right) << (leftHolds ? "left" : "right");
  }
}

TEST(ShotPlanner, ReusedBuffersPlanAsAFreshPlannerDoes) {
  // One planner through walls of different sizes and back; every plan must equal
  // that of a planner that never planned before.
  struct Wall {
    int columns, rows;
    std::vector<ShotPlanner::WallBrick> special;
    int color;
  };
  const std::vector<Wall> walls = {
      {10, 4, {At(3, 3, 0), At(8, 2, 0, BrickType::Bomb)}, 0},
      {10, 11, {At(5, 10, 2), At(0, 9, 2, BrickType::Lightning), At(9, 10, 2, BrickType::Armor2)}, 2},
      {4, 2, {At(1, 1, 3)}, 3},
      {10, 4, {At(3, 3, 0), At(8, 2, 0, BrickType::Bomb)}, 0},
      {10, 6, {}, 4},
      // The same cells in both, the bomb moved: what a kill is worth must not carry over.
      {10, 4, {At(3, 3, 0), At(6, 3, 0, BrickType::Bomb)}, 0},
      {10, 4, {At(3, 3, 0, BrickType::Bomb), At(6, 3, 0)}, 0},
  };
  ShotPlanner reused;
  std::vector<ShotPlanner::Result> first;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < walls.size(); ++i) {
      ShotPlanner fresh;
      BuildWall(fresh, walls[i].columns, walls[i].rows, walls[i].special);
      BuildWall(reused, walls[i].columns, walls[i].rows, walls[i].special);
      const ShotPlanner::Result expected = fresh.Plan(BallOfColor(walls[i].color));
      const ShotPlanner::Result got = reused.Plan(BallOfColor(walls[i].color));
      EXPECT_TRUE(SameResult(got, expected)) << "wall " << i << ", pass " << pass;
      // The same wall planned twice in a row.
      EXPECT_TRUE(SameResult(reused.Plan(BallOfColor(walls[i].color)), expected)) << "wall " << i;
      if (pass == 0) {
        first.push_back(got);
      } else {
        EXPECT_TRUE(SameResult(got, first[i])) << "wall " << i;
      }
    }
  }
  EXPECT_TRUE(first[0].clearLine);
  EXPECT_TRUE(SameResult(first[0], first[3]));
  EXPECT_EQ(first[5].target, 3 * 10 + 6) << "the bomb";
  EXPECT_EQ(first[6].target, 3 * 10 + 3) << "the bomb";
}

}  // namespace

namespace {

// The casual skill's planner looks ahead only to the first brick, and only through
// the banks it can picture.
TEST(ShotPlanner, AShortSightedPlanEndsAtTheFirstBrickAndItsBanks) {
  ShotPlanner planner;
  BuildWall(planner, 10, 4, {});
  ShotPlanner::Ball ball = BallOfColor(1);
  // Flat to the right: off the right wall, off the left one, then into the wall.
  const float a = 30 * 3.14159265f / 180;
  const Vector2 flat{std::cos(a), std::sin(a)};
  ball.banksForeseen = -1;
  const std::vector<int> full = planner.Follow(ball, flat);
  ASSERT_FALSE(full.empty());
  ball.banksForeseen = 1;
  EXPECT_TRUE(planner.Follow(ball, flat).empty());
  ball.banksForeseen = 2;
  const std::vector<int> twoBanks = planner.Follow(ball, flat);
  ASSERT_EQ(twoBanks.size(), 1u);
  EXPECT_EQ(twoBanks.front(), full.front());

  // Over the whole fan, at a wall of another colour with one target in it: a
  // short-sighted flight kills at most the full flight's first brick, and some rays
  // that kill only through a ricochet off a brick kill nothing for it.
  BuildWall(planner, 10, 4, {At(3, 3, 0)});
  ShotPlanner::Ball target = BallOfColor(0);
  int missedRicochets = 0;
  for (int r = 0; r < ShotPlanner::RayCount(); ++r) {
    target.banksForeseen = -1;
    const std::vector<int> whole = planner.Follow(target, ShotPlanner::RayDirection(r));
    target.banksForeseen = 1;
    const std::vector<int> near = planner.Follow(target, ShotPlanner::RayDirection(r));
    ASSERT_LE(near.size(), 1u);
    if (!near.empty()) {
      ASSERT_FALSE(whole.empty());
      EXPECT_EQ(near.front(), whole.front()) << r;
    } else if (!whole.empty()) {
      ++missedRicochets;
    }
  }
  EXPECT_GT(missedRicochets, 0);
}

}  // namespace
