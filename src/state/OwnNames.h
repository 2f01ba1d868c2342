// OwnNames: which leaderboard entries are the player's. The board knows players only
// by name, so an entry is the player's when it carries the current name or a name
// the player has posted under before: a rename keeps the old entries marked. Names
// are compared as the board keeps them ("/" and "|" removed), letter case counting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class OwnNames {
 public:
  /// Names posted under kept at most: the oldest is forgotten first.
  static constexpr std::size_t MAX_KEPT = 8;

  /// Records that a score was posted under `name`.
  static void Remember(std::string_view name);
  /// The names posted under, oldest first, as the board keeps them.
  static std::vector<std::string> Posted();
  /// True when a board entry named `boardName` is the player's.
  static bool IsOwn(std::string_view boardName);
};
