#pragma once
// The leaderboard's exchange text, shared by the game's client and brickfall-board:
// one record per line, fields joined by "|" in the order below.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

// The highest score the service keeps; a post above it is refused.
inline constexpr int MAX_SCORE = 100'000'000;

struct Record {
  std::string name;
  int score = 0;
  int seconds = 0;
  std::string shortText;
  std::string dateText;

  bool operator==(const Record&) const = default;
};

// One line per record, "\n" after each.
std::string Format(const std::vector<Record>& records);

// Empty lines are skipped, missing fields read as 0 or empty, numbers that do not
// parse read as 0; "\r\n" line ends are accepted. Reading stops after `maxRecords`
// (a reply of many tiny lines must not cost a frame).
std::vector<Record> Parse(std::string_view text, std::size_t maxRecords = SIZE_MAX);

// Removes "/" and "|", which would break the request's path or the reply's fields.
std::string CleanName(std::string_view name);

}  // namespace exchange
