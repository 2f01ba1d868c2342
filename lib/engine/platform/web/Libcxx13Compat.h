// Libcxx13Compat: what the browser build's standard library (libc++ 13, as shipped
// with Debian's emscripten) lacks of the C++20 the game is written in. The browser
// build force-includes it into every file; the desktop build never sees it. Each part
// switches itself off once the library has the real thing.
#pragma once

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <version>

// Coroutines live in std::experimental there; the compiler finds them in std either way.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

// Floating-point to_chars and from_chars. The helpers are plain code (the desktop
// tests check them against the real functions); std gets them only where it lacks them.
namespace engine_compat {
// The fewest significant digits that read back as the same value (the text may be
// fixed or scientific where std::to_chars would choose the other).
template <class F>
std::to_chars_result ShortestToChars(char* first, char* last, F value) {
  constexpr int MAX_DIGITS = std::is_same_v<F, float> ? 9 : 17;
  char buffer[48];
  int n = 0;
  for (int digits = 1; digits <= MAX_DIGITS; ++digits) {
    n = std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
    F back = std::is_same_v<F, float> ? static_cast<F>(std::strtof(buffer, nullptr))
                                      : static_cast<F>(std::strtod(buffer, nullptr));
    if (back == value || value != value) break;
  }
  if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, buffer, static_cast<std::size_t>(n));
  return {first + n, std::errc()};
}
// strtod accepts more than from_chars does (leading spaces, '+', hex): those fail here.
template <class F>
std::from_chars_result FromChars(const char* first, const char* last, F& value) {
  if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
    return {first, std::errc::invalid_argument};
  char buffer[128];
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(last - first), sizeof buffer - 1);
  std::memcpy(buffer, first, n);
  buffer[n] = '\0';
  if (char* x = std::strpbrk(buffer, "xXpP")) *x = '\0';
  char* end = nullptr;
  errno = 0;
  F parsed =
      std::is_same_v<F, float> ? static_cast<F>(std::strtof(buffer, &end)) : static_cast<F>(std::strtod(buffer, &end));
  if (end == buffer) return {first, std::errc::invalid_argument};
  // strtod flags subnormal results too; only an overflow or a total underflow is out of range.
  if (errno == ERANGE && (parsed == 0 || parsed - parsed != 0))
    return {first + (end - buffer), std::errc::result_out_of_range};
  value = parsed;
  return {first + (end - buffer), std::errc()};
}
}  // namespace engine_compat

#if !defined(__cpp_lib_to_chars)
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return engine_compat::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return engine_compat::FromChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  return engine_compat::ShortestToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return engine_compat::ShortestToChars(first, last, value);
}
}  // namespace std
#endif
