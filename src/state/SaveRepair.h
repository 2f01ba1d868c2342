// Saved values that would otherwise lock or reset a game in silence (edited by hand,
// or left by a damaged store): each is read as the number it holds, or repaired in the
// way that keeps the player's game, and every repair is said in one log line.
#pragma once

#include "engine/store/KeyValueStore.h"

namespace SaveRepair {

/// Highest level number looked at for stars and best scores.
inline constexpr int LAST_LEVEL_LOOKED_AT = 999;

/// At start-up (and whenever another store takes over): a MaxLevel below 1 or not a
/// number opens the levels the progress shows (the highest with stars or a best score,
/// plus one; level 1 at least); a continueEndless that is not a number is true exactly
/// when an endless game is saved (a score or a brick).
void AtStartUp(engine::KeyValueStore& store);

/// The ball count of a puzzle level being resumed: the stored number (below 0 it is
/// none left), or `startCount`, the level's own supply, when none is stored or the
/// value is not a number.
int ResumedBallsCount(engine::KeyValueStore& store, int startCount);

}  // namespace SaveRepair
