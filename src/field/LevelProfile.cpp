/*
 * Keeps a level's cells in four flat arrays of 200 entries and maps (x, y) onto them. The getters
 * and setters go through CellIndex and then Read or Write, which absorb an index of -1 and a null
 * array. The index depends on the current width, so width has to be set before cells are written;
 * changing it later makes the same entries stand for other cells.
 */
#include "field/LevelProfile.h"

#include <cstdint>

LevelProfile::LevelProfile()
    : bricks(std::make_shared<Cells<bool>>()),
      brickColors(std::make_shared<Cells<int>>()),
      block(std::make_shared<Cells<int>>()),
      bonuses(std::make_shared<Cells<int>>()) {
  // With the default 10 x 10 size this marks entries 0 to 99; make_shared has zeroed the rest.
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) SetBrick(x, y, true);
}

int LevelProfile::CellIndex(int x, int y) const {
  // 64-bit so that absurd coordinates cannot overflow into a valid index.
  const std::int64_t index = std::int64_t{x} + std::int64_t{y} * width;
  // Only the final index is checked: with width 5, (7, 0) gives 7, which is also cell (2, 1).
  return index >= 0 && index < CELL_COUNT ? static_cast<int>(index) : -1;
}

namespace {

template <class T>
T Read(const std::shared_ptr<LevelProfile::Cells<T>>& cells, int index) {
  return index >= 0 && cells ? (*cells)[static_cast<std::size_t>(index)] : T{};
}

template <class T>
void Write(const std::shared_ptr<LevelProfile::Cells<T>>& cells, int index, T v) {
  if (index >= 0 && cells) (*cells)[static_cast<std::size_t>(index)] = v;
}

}  // namespace

bool LevelProfile::GetBrick(int x, int y) const { return Read(bricks, CellIndex(x, y)); }
void LevelProfile::SetBrick(int x, int y, bool v) { Write(bricks, CellIndex(x, y), v); }
int LevelProfile::GetBrickColor(int x, int y) const { return Read(brickColors, CellIndex(x, y)); }
void LevelProfile::SetBrickColor(int x, int y, int v) { Write(brickColors, CellIndex(x, y), v); }
int LevelProfile::GetBlock(int x, int y) const { return Read(block, CellIndex(x, y)); }
void LevelProfile::SetBlock(int x, int y, int v) { Write(block, CellIndex(x, y), v); }
int LevelProfile::GetBonus(int x, int y) const { return Read(bonuses, CellIndex(x, y)); }
void LevelProfile::SetBonus(int x, int y, int v) { Write(bonuses, CellIndex(x, y), v); }

std::shared_ptr<LevelProfile> LevelProfile::GetClone() const {
  auto clone = std::make_shared<LevelProfile>();
  clone->level = level;
  clone->width = width;
  clone->height = height;
  clone->targetSugarDropsCount = targetSugarDropsCount;
  clone->targetColorCount = targetColorCount;
  clone->firstStarScore = firstStarScore;
  clone->secondStarScore = secondStarScore;
  clone->thirdStarScore = thirdStarScore;
  clone->BrickSize = BrickSize;
  clone->BallsCount = BallsCount;
  // Assigning the pointers releases the arrays that the clone's own constructor made.
  clone->bricks = bricks;
  clone->brickColors = brickColors;
  clone->block = block;
  clone->bonuses = bonuses;
  return clone;
}
