/*
 * Turns stored values into the type a caller asks for, without changing what is stored. Text goes
 * through ParseNumber before it counts as a number, and the int and float reads then clamp the
 * result to their range. Text that spells no number gives the caller's default, or none from
 * ReadNumber.
 */
#include "engine/store/TypedValue.h"

#include <charconv>
#include <system_error>

namespace engine::detail {

// The bounds are tested before the cast because casting an out-of-range double is undefined. A NaN
// passes both tests, so callers must rule it out first. -2.5 gives -3.
int ClampToInt(double v) {
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(std::floor(v));
}

// Each attempt must consume the whole text: "12.5" stops the integer parse at the dot and is read
// as a real, "12x" fails both. An integer too big for 64 bits also falls through to a real. Spaces
// or a leading plus are refused, and so is "inf".
std::optional<Value> ParseNumber(const std::string& text) {
  const char* end = text.data() + text.size();
  std::int64_t i = 0;
  auto [intEnd, intError] = std::from_chars(text.data(), end, i);
  if (intError == std::errc() && intEnd == end) return Value(i);
  double d = 0;
  auto [realEnd, realError] = std::from_chars(text.data(), end, d);
  if (realError == std::errc() && realEnd == end && std::isfinite(d)) return Value(d);
  return std::nullopt;
}

int ReadIntSlow(const Value& stored, int defaultValue) {
  Value v = stored;
  if (auto* text = std::get_if<std::string>(&v)) {
    auto number = ParseNumber(*text);
    if (!number) return defaultValue;
    v = *number;
  }
  if (auto* i = std::get_if<std::int64_t>(&v)) return ClampToInt(*i);
  double d = std::get<double>(v);
  return std::isnan(d) ? defaultValue : ClampToInt(d);
}

float ReadFloatSlow(const Value& stored, float defaultValue) {
  if (auto* d = std::get_if<double>(&stored)) return ClampToFloat(*d);
  if (auto* i = std::get_if<std::int64_t>(&stored)) return static_cast<float>(*i);
  auto number = ParseNumber(std::get<std::string>(stored));
  if (!number) return defaultValue;
  if (auto* i = std::get_if<std::int64_t>(&*number)) return static_cast<float>(*i);
  return ClampToFloat(std::get<double>(*number));
}

std::string ReadString(const Value& stored, std::string_view defaultValue) {
  if (auto* text = std::get_if<std::string>(&stored)) return *text;
  if (auto* i = std::get_if<std::int64_t>(&stored)) return std::to_string(*i);
  double d = std::get<double>(stored);
  if (!std::isfinite(d)) return std::string(defaultValue);
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, d);  // shortest exact form
  return error == std::errc() ? std::string(buffer, end) : std::string(defaultValue);
}

std::optional<int> ReadNumber(const Value& stored) {
  if (auto* text = std::get_if<std::string>(&stored)) {
    if (!ParseNumber(*text)) return std::nullopt;
  } else if (auto* d = std::get_if<double>(&stored); d && std::isnan(*d)) {
    return std::nullopt;
  }
  // The default 0 is never what comes back here, since both cases without a number have returned
  // above.
  return ReadInt(stored, 0);
}

}  // namespace engine::detail
