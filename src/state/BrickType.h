// The kinds of brick; the number of each is what levels and saved cells store.
// What each kind looks like and does is its entry in field/BrickKind.h.
#pragma once

enum class BrickType {
  Simple = 0,
  Armor1 = 1,
  Armor2 = 2,
  Bomb = 3,
  Brush = 4,
  Destroyer = 5,
  Frozen = 6,
  Ice = 7,
  Lightning = 8,
  Upper = 9,
  Metall = 10,
};

/// Kind numbers run from 0 to BRICK_TYPE_MAX.
inline constexpr int BRICK_TYPE_MAX = 10;
