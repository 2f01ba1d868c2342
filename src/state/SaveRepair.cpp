/*
 * Mends two saved values at start-up and works out a third when a puzzle level resumes. A key that
 * exists but yields no number counts as damaged, while at start-up an absent key is left to its
 * default. AtStartUp writes the mended number back; ResumedBallsCount only returns one and leaves
 * the store as it was.
 */
#include "state/SaveRepair.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "state/SaveKeys.h"

namespace SaveRepair {

namespace {

// Endless cells are saved in 10 columns and 20 rows.
constexpr int ENDLESS_COLUMNS = 10;
constexpr int ENDLESS_ROWS = 20;

std::string Shown(const engine::KeyValueStore& store, std::string_view key) {
  return "'" + store.GetString(key, "") + "'";
}

// The score is asked first, so the cells are searched only when it is not above 0. One stored
// brick is enough, which covers a game that has not scored yet.
bool EndlessGameSaved(const engine::KeyValueStore& store) {
  if (store.GetInt(SaveKeys::ENDLESS_SCORE, 0) > 0) return true;
  for (int row = 0; row < ENDLESS_ROWS; ++row)
    for (int column = 0; column < ENDLESS_COLUMNS; ++column)
      if (!store.GetString(SaveKeys::EndlessBrick(column, row), "").empty()) return true;
  return false;
}

}  // namespace

void AtStartUp(engine::KeyValueStore& store) {
  if (store.HasKey(SaveKeys::MAX_LEVEL)) {
    std::optional<int> max = store.FindInt(SaveKeys::MAX_LEVEL);
    if (!max || *max < 1) {
      int opened = 1;
      // The scan runs upward and the last match wins, so gaps do not matter: progress on levels 2
      // and 5 alone opens 6.
      for (int level = 1; level <= LAST_LEVEL_LOOKED_AT; ++level)
        if (store.GetInt(SaveKeys::Stars(level), 0) > 0 || store.GetInt(SaveKeys::BestScore(level), 0) > 0)
          opened = level + 1;
      // Logged before the write, because Shown reads the store and would otherwise print the
      // mended number.
      engine::Log::Warning("saved game: MaxLevel held " + Shown(store, SaveKeys::MAX_LEVEL) + "; levels up to " +
                           std::to_string(opened) + " are open, as the stars and best scores show");
      store.SetInt(SaveKeys::MAX_LEVEL, opened);
    }
  }
  if (store.HasKey(SaveKeys::CONTINUE_ENDLESS) && !store.FindInt(SaveKeys::CONTINUE_ENDLESS)) {
    const bool saved = EndlessGameSaved(store);
    engine::Log::Warning("saved game: continueEndless held " + Shown(store, SaveKeys::CONTINUE_ENDLESS) +
                         (saved ? "; the saved endless game goes on" : "; no endless game is saved"));
    store.SetInt(SaveKeys::CONTINUE_ENDLESS, saved ? 1 : 0);
  }
}

int ResumedBallsCount(engine::KeyValueStore& store, int startCount) {
  // A stored 0 or negative is still a number and does not bring back the level's supply: -3
  // resumes with 0 balls.
  if (std::optional<int> stored = store.FindInt(SaveKeys::BALLS_COUNT)) return std::max(0, *stored);
  engine::Log::Warning("saved game: BallsCount " +
                       (store.HasKey(SaveKeys::BALLS_COUNT) ? "held " + Shown(store, SaveKeys::BALLS_COUNT)
                                                            : std::string("was missing")) +
                       "; the level goes on with its " + std::to_string(startCount) + " balls");
  return startCount;
}

}  // namespace SaveRepair
