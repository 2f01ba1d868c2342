#pragma once
// What brickfall-board accepts from a request's path: player names and scores.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/BoardText.h"

namespace board {

constexpr size_t MAX_NAME_CODE_POINTS = 32;
constexpr int64_t MAX_SCORE = exchange::MAX_SCORE;

// Percent-decodes a path segment; "+" stays "+" in a path. A broken escape is kept as text.
std::string DecodePathSegment(std::string_view segment);

// The stored form of a decoded name: "/" and "|" removed, control characters and
// invalid UTF-8 dropped, at most MAX_NAME_CODE_POINTS code points. Empty when nothing is left.
std::string CleanPlayerName(std::string_view decoded);

// A decimal integer (optional "-") within +-MAX_SCORE; nothing for anything else.
std::optional<int> ParseScore(std::string_view text);

// Compares a code from a request in a time that tells nothing about where it differs.
bool SameCode(std::string_view given, std::string_view expected);

}  // namespace board
