// The description of one puzzle level: grid size, the colour and kind of the
// brick in each cell, brick size, ball supply and the three star thresholds.
// A plain record; other classes read its fields directly.
#pragma once

#include <array>
#include <memory>

class LevelProfile {
 public:
  static constexpr int MAX_WIDTH = 10;
  static constexpr int MAX_HEIGHT = 20;
  /// Entries in each cell array.
  static constexpr int CELL_COUNT = MAX_WIDTH * MAX_HEIGHT;

  template <class T>
  using Cells = std::array<T, CELL_COUNT>;

  /// Defaults, and `bricks` marked for every cell of the width x height grid.
  LevelProfile();
  // A copy would silently share the cell arrays: GetClone is the one way to copy.
  LevelProfile(const LevelProfile&) = delete;
  LevelProfile& operator=(const LevelProfile&) = delete;

  int levelID = 0;
  int level = 0;
  int width = 10;
  int height = 10;
  int targetColorCount = 30;
  int targetSugarDropsCount = 0;
  int firstStarScore = 100;
  int secondStarScore = 200;
  int thirdStarScore = 300;
  float BrickSize = 0.5f;
  int BallsCount = 0;
  // Shared ownership because a clone shares these arrays with its source and
  // either profile may outlive the other.
  std::shared_ptr<Cells<bool>> bricks;
  /// 0 (or less) is an empty cell; 1..7 is a brick of colour number value - 1.
  std::shared_ptr<Cells<int>> brickColors;
  std::shared_ptr<Cells<int>> block;
  /// BrickType number per cell; only meaningful where brickColors marks a brick.
  std::shared_ptr<Cells<int>> bonuses;

  /// Array index of cell (x, y): x + y * width, with this profile's own width;
  /// -1 when that index falls outside the arrays.
  int CellIndex(int x, int y) const;

  // Cell accessors. An (x, y) whose index falls outside the arrays reads as
  // false / 0 and ignores writes.
  bool GetBrick(int x, int y) const;
  void SetBrick(int x, int y, bool v);
  int GetBrickColor(int x, int y) const;
  void SetBrickColor(int x, int y, int v);
  int GetBlock(int x, int y) const;
  void SetBlock(int x, int y, int v);
  int GetBonus(int x, int y) const;
  void SetBonus(int x, int y, int v);

  /// A new profile with this one's numbers (levelID excepted, it stays 0) that
  /// shares this one's four cell arrays: a cell changed through either shows in both.
  std::shared_ptr<LevelProfile> GetClone() const;
};
