// The browser build's stand-ins for floating-point to_chars/from_chars, checked here
// against the desktop's real ones.
#include "engine/platform/web/Libcxx13Compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Significant digits of a decimal text ("0.00125" and "1.25e-03" both have 3).
int SignificantDigits(std::string_view text) {
  // Without an exponent find_first_of gives npos, so substr takes the whole text. The sign and the
  // decimal point drop out in the loop below, which keeps digits only.
  std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
  std::string digits;
  for (char c : mantissa)
    if (c >= '0' && c <= '9') digits += c;
  // Leading zeros only place the decimal point: "0.00125" gives "000125", then "125", so 3. For a
  // zero value the search finds nothing and npos erases the whole string, which the next line
  // counts as one digit.
  digits.erase(0, digits.find_first_not_of('0'));
  if (digits.empty()) return 1;
  // Trailing zeros go too, so that "100" and "1e+02" both count as 1 digit whichever notation was
  // chosen.
  digits.erase(digits.find_last_not_of('0') + 1);
  return static_cast<int>(digits.size());
}

// Writes v with both implementations, reads our text back and asks for exactly the same value. The
// two texts are compared by digit count and not character by character, since the notation may
// differ while both are equally short.
template <class F>
void ExpectShortestRoundTrip(F v) {
  char ours[64], real[64];
  auto [oursEnd, oursEc] = engine_compat::ShortestToChars(ours, ours + sizeof ours, v);
  auto [realEnd, realEc] = std::to_chars(real, real + sizeof real, v);
  ASSERT_EQ(oursEc, std::errc());
  ASSERT_EQ(realEc, std::errc());
  // to_chars writes no terminating null, so the strings are built from the returned end pointers.
  std::string text(ours, oursEnd), reference(real, realEnd);
  F back{};
  auto [end, ec] = engine_compat::FromChars(text.data(), text.data() + text.size(), back);
  EXPECT_EQ(ec, std::errc()) << text;
  EXPECT_EQ(end, text.data() + text.size()) << text;
  EXPECT_EQ(back, v) << text;
  EXPECT_EQ(SignificantDigits(text), SignificantDigits(reference)) << text << " vs " << reference;
}

TEST(Libcxx13Compat, ToCharsIsTheShortestTextThatReadsBack) {
  // 16777217 is 2^24 + 1, which a float cannot hold, so the value tested is the neighbour it
  // rounds to. The smallest normal and subnormal floats cover the low end of the range.
  for (float v : {0.0f, 1.0f, -1.5f, 0.3f, 0.1f, 1.0f / 3, 123456.789f, 1e-7f, 3.4e38f, 1e20f, 0.0001f,
                  std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(), 16777217.0f})
    ExpectShortestRoundTrip(v);
  for (double v : {0.0, 0.1, 0.3, 1.0 / 3, 2.0 / 3, 1e300, 5e-324, 123456789.123456789, -0.000125})
    ExpectShortestRoundTrip(v);
}

TEST(Libcxx13Compat, ToCharsReportsATooSmallBuffer) {
  char small[3];
  auto [end, ec] = engine_compat::ShortestToChars(small, small + sizeof small, 0.123f);
  EXPECT_EQ(ec, std::errc::value_too_large);
  EXPECT_EQ(end, small + sizeof small);
}

// What from_chars takes and refuses, case by case, as the real one does.
TEST(Libcxx13Compat, FromCharsReadsWhatTheRealOneReads) {
  struct Case {
    std::string_view text;
    std::errc ec;
    std::size_t used;  // characters read
  } cases[] = {
      {"1.25", std::errc(), 4},
      {"-0.5", std::errc(), 4},
      {"1e3", std::errc(), 3},
      {"2.5xyz", std::errc(), 3},
      {"0x10", std::errc(), 1},
      {"+1", std::errc::invalid_argument, 0},
      {" 1", std::errc::invalid_argument, 0},
      {"", std::errc::invalid_argument, 0},
      {"abc", std::errc::invalid_argument, 0},
      {"1e400", std::errc::result_out_of_range, 5},
      {"1e-400", std::errc::result_out_of_range, 6},
      {"5e-324", std::errc(), 6},
  };
  for (const Case& c : cases) {
    // No case reads as -7, so finding it afterwards shows that the output was not written.
    double ours = -7, real = -7;
    auto o = engine_compat::FromChars(c.text.data(), c.text.data() + c.text.size(), ours);
    auto r = std::from_chars(c.text.data(), c.text.data() + c.text.size(), real);
    EXPECT_EQ(o.ec, c.ec) << c.text;
    EXPECT_EQ(r.ec, c.ec) << c.text << " (the real one)";
    if (c.ec != std::errc::invalid_argument) {
      EXPECT_EQ(static_cast<std::size_t>(o.ptr - c.text.data()), c.used) << c.text;
    }
    if (c.ec == std::errc()) {
      EXPECT_EQ(ours, real) << c.text;
    } else {
      EXPECT_EQ(ours, -7) << c.text << ": a failed read leaves the value";
    }
  }
  // 1e39 fits a double but is above the largest float, about 3.4e38, so the range must be checked
  // for the type being read.
  float f = 0;
  std::string_view big = "1e39";
  EXPECT_EQ(engine_compat::FromChars(big.data(), big.data() + big.size(), f).ec, std::errc::result_out_of_range);
}

}  // namespace
