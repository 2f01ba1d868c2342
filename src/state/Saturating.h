// Score arithmetic that stops at the ends of int instead of overflowing: a score
// read from a store edited by hand can start anywhere in int's range.
#pragma once

#include <cmath>
#include <limits>

/// a + b, or the end of int's range the sum would pass.
inline int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (__builtin_add_overflow(a, b, &sum))
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  return sum;
}

/// A score counted in a float, as an int: rounded toward zero, beyond int's range its
/// end (the plain conversion is undefined there), NaN as 0.
inline int SaturatingInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}
