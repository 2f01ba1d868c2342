// The store's values and its typed-read rules, inside the store only (KeyValueStore.h
// states the rules for its callers).
//
// Integers and reals are kept as SQLite holds them, so that a value written by
// something else is kept whole (and clamped only when read); the store's own floats are
// exact doubles. The common reads (an int stored as an int, a float as a float) are
// inline: a game reads the same few keys many times a frame.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine::detail {

using Value = std::variant<std::int64_t, double, std::string>;

/// True when a write of `b` over `a` changes nothing: bitwise for floats (-0 and 0
/// differ, and a NaN equals itself).
inline bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<double>(&a))
    return std::bit_cast<std::uint64_t>(*f) == std::bit_cast<std::uint64_t>(std::get<double>(b));
  return a == b;
}

inline int ClampToInt(std::int64_t v) {
  return static_cast<int>(
      std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

/// Rounded down, so that an int read never exceeds the real it came from.
int ClampToInt(double v);

/// Clamped to the float range, beyond which the conversion is undefined.
inline float ClampToFloat(double v) {
  constexpr double LIMIT = std::numeric_limits<float>::max();
  if (std::isfinite(v)) v = std::clamp(v, -LIMIT, LIMIT);
  return static_cast<float>(v);
}

/// The number a whole text spells (an integer, else a finite decimal), if any.
std::optional<Value> ParseNumber(const std::string& text);

int ReadIntSlow(const Value& stored, int defaultValue);
float ReadFloatSlow(const Value& stored, float defaultValue);

/// `stored` read as an int: a real rounded down, a number in text as that number,
/// clamped; anything else (a NaN, text that is no number) is `defaultValue`.
inline int ReadInt(const Value& stored, int defaultValue) {
  if (auto* i = std::get_if<std::int64_t>(&stored)) return ClampToInt(*i);
  return ReadIntSlow(stored, defaultValue);
}

/// `stored` read as a float, on the same rules as ReadInt.
inline float ReadFloat(const Value& stored, float defaultValue) {
  if (auto* d = std::get_if<double>(&stored)) return ClampToFloat(*d);
  return ReadFloatSlow(stored, defaultValue);
}

/// `stored` read as text: numbers in decimal (a real in its shortest exact form); a
/// real that is not finite is `defaultValue`.
std::string ReadString(const Value& stored, std::string_view defaultValue);

/// `stored` read as ReadInt does; none when ReadInt would give its default for lack of
/// a number (text that is no number, a NaN).
std::optional<int> ReadNumber(const Value& stored);

}  // namespace engine::detail
