// The brick colours must stay tellable apart for common colour-vision
// deficiencies and stand out from the dark field. Colour maths in doubles:
// sRGB -> linear RGB -> (simulation) -> CIE XYZ (D65) -> CIELAB -> CIEDE2000.
#include "BrickPalette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

using brickfall::BrickPalette;
using brickfall::FIELD_BACKGROUND;

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

struct Lab {
  double L, a, b;
};

constexpr double PI = 3.14159265358979323846;

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Vec3 ToLinear(const engine::Color& c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }

Vec3 Mul(const Mat3& m, const Vec3& v) {
  Vec3 out{};
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
  return out;
}

// Linear sRGB (D65) to CIELAB relative to the D65 white.
Lab ToLab(const Vec3& rgb) {
  static constexpr Mat3 TO_XYZ{
      {{0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750}, {0.0193339, 0.1191920, 0.9503041}}};
  static constexpr Vec3 WHITE{0.95047, 1.0, 1.08883};
  Vec3 xyz = Mul(TO_XYZ, rgb);
  auto f = [](double t) {
    constexpr double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
  };
  double fx = f(xyz[0] / WHITE[0]), fy = f(xyz[1] / WHITE[1]), fz = f(xyz[2] / WHITE[2]);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double Deg(double rad) { return rad * 180 / PI; }
double Rad(double deg) { return deg * PI / 180; }

// CIEDE2000 with kL = kC = kH = 1, as in Sharma, Wu & Dalal (2005).
double DeltaE00(const Lab& p, const Lab& q) {
  const double pow25_7 = std::pow(25.0, 7);
  double cBar = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2;
  double g = 0.5 * (1 - std::sqrt(std::pow(cBar, 7) / (std::pow(cBar, 7) + pow25_7)));
  double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  double c1 = std::hypot(a1, p.b), c2 = std::hypot(a2, q.b);
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    double h = Deg(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  bool grey = c1 * c2 == 0;

  double dL = q.L - p.L;
  double dC = c2 - c1;
  double dh = 0;
  if (!grey) {
    dh = h2 - h1;
    if (dh > 180)
      dh -= 360;
    else if (dh < -180)
      dh += 360;
  }
  double dH = 2 * std::sqrt(c1 * c2) * std::sin(Rad(dh / 2));

  double lBar = (p.L + q.L) / 2;
  double cBarP = (c1 + c2) / 2;
  double hBar = h1 + h2;
  if (!grey) {
    if (std::abs(h1 - h2) <= 180)
      hBar = (h1 + h2) / 2;
    else if (h1 + h2 < 360)
      hBar = (h1 + h2 + 360) / 2;
    else
      hBar = (h1 + h2 - 360) / 2;
  }
  double t = 1 - 0.17 * std::cos(Rad(hBar - 30)) + 0.24 * std::cos(Rad(2 * hBar)) + 0.32 * std::cos(Rad(3 * hBar + 6)) -
             0.20 * std::cos(Rad(4 * hBar - 63));
  double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
  double rC = 2 * std::sqrt(std::pow(cBarP, 7) / (std::pow(cBarP, 7) + pow25_7));
  double sL = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
  double sC = 1 + 0.045 * cBarP;
  double sH = 1 + 0.015 * cBarP * t;
  double rT = -std::sin(Rad(2 * dTheta)) * rC;
  double l = dL / sL, c = dC / sC, h = dH / sH;
  return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

// Dichromat simulation matrices at severity 1.0 for linear RGB, from
// G. M. Machado, M. M. Oliveira, L. A. F. Fernandes, "A Physiologically-based
// Model for Simulation of Color Vision Deficiency", IEEE TVCG 15(6), 2009.
constexpr Mat3 PROTANOPIA{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Mat3 DEUTERANOPIA{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Mat3 TRITANOPIA{
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

// What a dichromat sees, as linear RGB a display can show.
Vec3 Simulate(const Mat3& m, const Vec3& rgb) {
  Vec3 out = Mul(m, rgb);
  for (double& v : out) v = std::clamp(v, 0.0, 1.0);
  return out;
}

double Determinant(const Mat3& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// WCAG relative luminance and contrast ratio.
double RelativeLuminance(const engine::Color& c) {
  Vec3 l = ToLinear(c);
  return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

double ContrastRatio(const engine::Color& x, const engine::Color& y) {
  double a = RelativeLuminance(x), b = RelativeLuminance(y);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::string Hex(const engine::Color& c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", static_cast<unsigned>(std::lround(c.r * 255)),
                static_cast<unsigned>(std::lround(c.g * 255)), static_cast<unsigned>(std::lround(c.b * 255)));
  return buf;
}

// The check below is only as good as the maths, so pin it to published values.
TEST(BrickPalette, ColourMathMatchesPublishedValues) {
  Lab white = ToLab(ToLinear(engine::Color{1, 1, 1, 1}));
  EXPECT_NEAR(white.L, 100, 1e-3);
  EXPECT_NEAR(white.a, 0, 1e-3);
  EXPECT_NEAR(white.b, 0, 1e-3);
  Lab red = ToLab(ToLinear(engine::Color{1, 0, 0, 1}));
  EXPECT_NEAR(red.L, 53.2408, 1e-3);
  EXPECT_NEAR(red.a, 80.0925, 1e-3);
  EXPECT_NEAR(red.b, 67.2032, 1e-3);

  // Test pairs 1, 7, 13 (hue wrap-around), 17 and 25 of Sharma, Wu & Dalal,
  // "The CIEDE2000 Color-Difference Formula", Color Res. Appl. 30(1), 2005.
  struct Pair {
    Lab p, q;
    double dE;
  };
  const Pair pairs[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, 0, 0}, {50, -1, 2}, 2.3669},
      {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
  };
  for (const auto& c : pairs) {
    EXPECT_NEAR(DeltaE00(c.p, c.q), c.dE, 1e-4) << "expected " << c.dE;
    EXPECT_NEAR(DeltaE00(c.q, c.p), c.dE, 1e-4) << "swapped, expected " << c.dE;
  }

  // Every simulation leaves white white; protanopia and deuteranopia lose one
  // cone axis, so their matrices are singular. Catches a mistyped entry.
  for (const Mat3* m : {&PROTANOPIA, &DEUTERANOPIA, &TRITANOPIA})
    for (const Vec3& row : *m) EXPECT_NEAR(row[0] + row[1] + row[2], 1.0, 2e-6);
  EXPECT_NEAR(Determinant(PROTANOPIA), 0, 1e-5);
  EXPECT_NEAR(Determinant(DEUTERANOPIA), 0, 1e-5);
}

TEST(BrickPalette, EveryPairStaysApartForEveryVision) {
  const std::vector<engine::Color> palette = BrickPalette();
  ASSERT_EQ(palette.size(), 7u);
  for (const auto& c : palette) EXPECT_EQ(c.a, 1.0f) << Hex(c);

  struct Condition {
    const char* name;
    const Mat3* matrix;  // none: normal vision
    double minDeltaE;
  };
  const Condition conditions[] = {
      {"normal", nullptr, 18},
      {"protanopia", &PROTANOPIA, 9},
      {"deuteranopia", &DEUTERANOPIA, 9},
      {"tritanopia", &TRITANOPIA, 9},
  };
  for (const auto& cond : conditions) {
    std::vector<Lab> labs;
    for (const auto& c : palette) {
      Vec3 lin = ToLinear(c);
      labs.push_back(ToLab(cond.matrix ? Simulate(*cond.matrix, lin) : lin));
    }
    double least = 1e9;
    size_t li = 0, lj = 0;
    for (size_t i = 0; i < labs.size(); ++i)
      for (size_t j = i + 1; j < labs.size(); ++j) {
        double d = DeltaE00(labs[i], labs[j]);
        EXPECT_GE(d, cond.minDeltaE) << cond.name << ": " << Hex(palette[i]) << " vs " << Hex(palette[j]);
        if (d < least) least = d, li = i, lj = j;
      }
    std::cout << "[palette] " << cond.name << ": least dE00 " << std::round(least * 100) / 100 << " between "
              << Hex(palette[li]) << " (" << li << ") and " << Hex(palette[lj]) << " (" << lj << ")\n";
  }
}

TEST(BrickPalette, EveryColourStandsOutFromTheBackground) {
  // The gradient's lightest end is the hardest place to stand out.
  for (const engine::Color background : {FIELD_BACKGROUND.ToColor(), brickfall::FIELD_BACKGROUND_TOP.ToColor()})
    for (const auto& c : BrickPalette()) {
      double ratio = ContrastRatio(c, background);
      EXPECT_GE(ratio, 3.0) << Hex(c);
      std::cout << "[palette] contrast " << Hex(c) << " on " << Hex(background) << ": " << std::round(ratio * 100) / 100
                << ":1\n";
    }
  // The ratio itself: white on black is the maximum 21:1.
  EXPECT_NEAR(ContrastRatio(engine::Color::White(), engine::Color{0, 0, 0, 1}), 21.0, 1e-9);
}

}  // namespace
