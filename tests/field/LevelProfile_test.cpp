/*
 * Checks how a level's cells are indexed, bounded and shared. The setters are checked against the
 * raw arrays and against the getters, since both must agree on the slot y * width + x. Width is a
 * plain field that can change at any time, so the same cell coordinates can reach another slot
 * afterwards. A clone has its own numbers but points at the same cell arrays.
 */
#include "field/LevelProfile.h"

#include <gtest/gtest.h>

TEST(LevelProfile, ConstructionMarksTheDefaultGridOnly) {
  LevelProfile p;
  for (int i = 0; i < LevelProfile::CELL_COUNT; ++i) {
    EXPECT_EQ((*p.bricks)[i], i < 100) << "index " << i;
    EXPECT_EQ((*p.brickColors)[i], 0);
    EXPECT_EQ((*p.bonuses)[i], 0);
    EXPECT_EQ((*p.block)[i], 0);
  }
}

TEST(LevelProfile, NarrowLevelPacksRowsByItsOwnWidth) {
  LevelProfile p;
  p.width = 3;
  p.SetBrickColor(0, 1, 4);
  // With width 3, cell (2, 1) is slot 1 * 3 + 2 = 5.
  p.SetBrickColor(2, 1, 5);
  p.SetBonus(1, 1, 8);
  p.SetBlock(2, 1, -3);
  p.SetBrick(0, 1, false);
  EXPECT_EQ((*p.brickColors)[3], 4);
  EXPECT_EQ((*p.brickColors)[5], 5);
  EXPECT_EQ((*p.bonuses)[4], 8);
  EXPECT_EQ((*p.block)[5], -3);
  EXPECT_FALSE((*p.bricks)[3]);
  // Slots 10 and 12 are where the two colours would land if rows were packed ten wide.
  EXPECT_EQ((*p.brickColors)[10], 0);
  EXPECT_EQ((*p.brickColors)[12], 0);
  EXPECT_EQ(p.GetBrickColor(2, 1), 5);
  EXPECT_EQ(p.GetBonus(1, 1), 8);
}

TEST(LevelProfile, CellsOutsideTheArraysReadZeroAndIgnoreWrites) {
  LevelProfile p;
  p.width = 10;
  // At width 10 these give slots 200, -1, -10 and 200, and the last pair overflows a 32-bit int.
  for (auto [x, y] : {std::pair{0, 20}, {-1, 0}, {0, -1}, {10, 19}, {2000000000, 2000000000}}) {
    p.SetBrickColor(x, y, 7);
    p.SetBonus(x, y, 3);
    p.SetBlock(x, y, 1);
    p.SetBrick(x, y, true);
    EXPECT_EQ(p.GetBrickColor(x, y), 0) << x << "," << y;
    EXPECT_EQ(p.GetBonus(x, y), 0);
    EXPECT_EQ(p.GetBlock(x, y), 0);
    EXPECT_FALSE(p.GetBrick(x, y));
  }
  for (int i = 0; i < LevelProfile::CELL_COUNT; ++i) EXPECT_EQ((*p.brickColors)[i], 0);
  // The last real cell is still reachable.
  p.SetBrickColor(9, 19, 2);
  EXPECT_EQ((*p.brickColors)[199], 2);
}

TEST(LevelProfile, CloneSharesCellsButNotNumbers) {
  auto source = std::make_shared<LevelProfile>();
  source->levelID = 42;
  source->level = 7;
  source->width = 6;
  source->height = 4;
  source->targetColorCount = 11;
  source->targetSugarDropsCount = 12;
  source->firstStarScore = 13;
  source->secondStarScore = 14;
  source->thirdStarScore = 15;
  source->BrickSize = 0.25f;
  source->BallsCount = 9;

  auto clone = source->GetClone();
  // The clone does not take over levelID 42.
  EXPECT_EQ(clone->levelID, 0);
  EXPECT_EQ(clone->level, 7);
  EXPECT_EQ(clone->width, 6);
  EXPECT_EQ(clone->height, 4);
  EXPECT_EQ(clone->targetColorCount, 11);
  EXPECT_EQ(clone->targetSugarDropsCount, 12);
  EXPECT_EQ(clone->firstStarScore, 13);
  EXPECT_EQ(clone->secondStarScore, 14);
  EXPECT_EQ(clone->thirdStarScore, 15);
  EXPECT_EQ(clone->BrickSize, 0.25f);
  EXPECT_EQ(clone->BallsCount, 9);

  clone->SetBrickColor(1, 2, 3);
  clone->SetBonus(1, 2, 9);
  clone->SetBlock(1, 2, 4);
  clone->SetBrick(5, 3, false);
  EXPECT_EQ(source->GetBrickColor(1, 2), 3);
  EXPECT_EQ(source->GetBonus(1, 2), 9);
  EXPECT_EQ(source->GetBlock(1, 2), 4);
  EXPECT_FALSE(source->GetBrick(5, 3));

  clone->width = 2;
  EXPECT_EQ(source->width, 6);

  // The shared arrays outlive the source.
  source.reset();
  // At width 2 the cell (1, 2) would be slot 5; width 6 brings back slot 13, where the colour was
  // written.
  clone->width = 6;
  EXPECT_EQ(clone->GetBrickColor(1, 2), 3);
}
