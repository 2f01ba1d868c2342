// The gallery's brick sheets and the colour-blind symbols, read back as pixels: each
// kind must look different from every other kind of the same colour, and the symbols
// must show exactly while the setting is on.
#include "Gallery.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "WindowFixture.h"
#include "balls/Ball.h"
#include "balls/Balls.h"
#include "common/TempDir.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorSymbols.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Toggle.h"
#include "state/SaveKeys.h"
#include "ui/ColorBlindSetting.h"

namespace {

using brickfall::BrickSheet;

// Two tiles count as drawn apart when at least this share of their pixels differ by
// more than PIXEL_DIFFERENCE (sum of the three channels' differences, 0..765).
constexpr int PIXEL_DIFFERENCE = 60;
constexpr double MIN_DIFFERING_SHARE = 0.08;

// Distance of two pixels of one sheet, at four bytes a pixel; the fourth byte is left out. Bytes
// widen to int before the subtraction, so a negative difference survives until abs. (10,20,30)
// against (30,50,20) gives 20+30+10 = 60, which is not yet more than PIXEL_DIFFERENCE.
int PixelDistance(const BrickSheet& s, int x0, int y0, int x1, int y1) {
  const std::uint8_t* a =
      &s.pixels[(static_cast<std::size_t>(y0) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x0)) * 4];
  const std::uint8_t* b =
      &s.pixels[(static_cast<std::size_t>(y1) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x1)) * 4];
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Share of pixels that differ between two tiles of one sheet, position by position.
double DifferingShare(const BrickSheet& s, const BrickSheet::Tile& p, const BrickSheet::Tile& q) {
  // Only the area both tiles have is compared, so tiles of unequal size never lead the loop
  // outside the smaller one.
  int w = std::min(p.w, q.w), h = std::min(p.h, q.h), differ = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) differ += PixelDistance(s, p.x + x, p.y + y, q.x + x, q.y + y) > PIXEL_DIFFERENCE;
  // With no common area the share is 0, which fails the caller's minimum instead of dividing by
  // zero.
  return w * h > 0 ? static_cast<double>(differ) / (w * h) : 0;
}

// Opens one offscreen, software-drawn window of the gallery's size for each test, which the tests
// hand to DrawBrickSheet. The fatal assertion in SetUp keeps a test body from running without an
// open window.
class BrickSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::platform::WindowSettings settings;
    settings.Title = "test";
    settings.Width = brickfall::GALLERY_WIDTH;
    settings.Height = brickfall::GALLERY_HEIGHT;
    settings.Offscreen = true;
    settings.Software = true;
    ASSERT_TRUE(window.Open(settings)) << window.Error();
  }
  engine::platform::WindowBackend window;
};

// Draws the plain sheet once per camera and compares each pair of kinds within one colour; j
// starts above i, so a pair is met once. Tiles are indexed by kind first, then colour, and
// BRICK_TYPE_MAX is itself a kind, hence the inclusive loops.
TEST_F(BrickSheetTest, EveryKindIsDrawnApartFromEveryOtherOfTheSameColour) {
  for (bool orthographic : {true, false}) {
    BrickSheet sheet = brickfall::DrawBrickSheet(window, orthographic, false);
    ASSERT_EQ(sheet.width, brickfall::GALLERY_WIDTH);
    // 1 is the largest share possible, so any pair that differs less replaces it. The minimum is
    // only printed, showing how near the closest pair comes to the limit even when the test
    // passes.
    double least = 1;
    int leastI = 0, leastJ = 0, leastC = 0;
    for (int c = 0; c < 7; ++c)
      for (int i = 0; i <= BRICK_TYPE_MAX; ++i)
        for (int j = i + 1; j <= BRICK_TYPE_MAX; ++j) {
          const auto& p = sheet.tiles[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)];
          const auto& q = sheet.tiles[static_cast<std::size_t>(j)][static_cast<std::size_t>(c)];
          ASSERT_GT(p.w, 20);
          ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.w <= sheet.width && p.y + p.h <= sheet.height)
              << "kind " << i << " colour " << c << " is cut off the picture";
          double share = DifferingShare(sheet, p, q);
          if (share < least) least = share, leastI = i, leastJ = j, leastC = c;
          EXPECT_GT(share, MIN_DIFFERING_SHARE)
              << "kinds " << i << " and " << j << " in colour " << c << (orthographic ? " (flat)" : " (perspective)");
        }
    std::cout << (orthographic ? "flat" : "perspective") << ": the closest two kinds, " << leastI << " and " << leastJ
              << " in colour " << leastC << ", differ in " << least * 100 << "% of their pixels\n";
  }
}

// Draws the same flat sheet twice with only the symbols switched, so a tile's rectangle from the
// plain sheet is used to look into both pictures.
TEST_F(BrickSheetTest, SymbolsMarkEveryBrickAndDifferBetweenColours) {
  BrickSheet plain = brickfall::DrawBrickSheet(window, true, false);
  BrickSheet marked = brickfall::DrawBrickSheet(window, true, true);
  // Equal sizes let one byte offset address the same pixel in both buffers below.
  ASSERT_EQ(plain.pixels.size(), marked.pixels.size());
  // Every brick changes where the symbols are on...
  for (int k = 0; k <= BRICK_TYPE_MAX; ++k)
    for (int c = 0; c < 7; ++c) {
      const auto& t = plain.tiles[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)];
      int changed = 0;
      for (int y = t.y; y < t.y + t.h; ++y)
        for (int x = t.x; x < t.x + t.w; ++x) {
          std::size_t at =
              (static_cast<std::size_t>(y) * static_cast<std::size_t>(plain.width) + static_cast<std::size_t>(x)) * 4;
          int d = std::abs(plain.pixels[at] - marked.pixels[at]) +
                  std::abs(plain.pixels[at + 1] - marked.pixels[at + 1]) +
                  std::abs(plain.pixels[at + 2] - marked.pixels[at + 2]);
          changed += d > PIXEL_DIFFERENCE;
        }
      // More than a twentieth of the tile has to change: a 40 by 40 tile has 1600 pixels, so 81 or
      // more.
      EXPECT_GT(changed, t.w * t.h / 20) << "kind " << k << " colour " << c;
    }
  // ...and the symbols of two colours have different shapes: the badges' white
  // pixels, compared as masks, differ in many places.
  auto mask = [&](int c) {
    // Kind 0 stands for all kinds here. Only the first half of its rows and columns is read, and
    // the mask keeps them row by row.
    const auto& t = marked.tiles[0][static_cast<std::size_t>(c)];
    std::vector<bool> m;
    for (int y = t.y; y < t.y + t.h / 2; ++y)
      for (int x = t.x; x < t.x + t.w / 2; ++x) {
        const std::uint8_t* p = &marked.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(marked.width) +
                                                static_cast<std::size_t>(x)) *
                                               4];
        // A pixel counts as white only when all three channels exceed 200, so a strongly coloured
        // one such as (255,255,0) stays out of the mask.
        m.push_back(p[0] > 200 && p[1] > 200 && p[2] > 200);
      }
    return m;
  };
  for (int a = 0; a < 7; ++a)
    for (int b = a + 1; b < 7; ++b) {
      // The masks are compared by index, which relies on kind 0's tile having the same size in
      // each colour.
      std::vector<bool> ma = mask(a), mb = mask(b);
      int differ = 0;
      for (std::size_t k = 0; k < ma.size(); ++k) differ += ma[k] != mb[k];
      EXPECT_GT(differ, 12) << "symbols of colours " << a << " and " << b;
    }
}

// Writes the gallery twice with seed 5 into sibling folders and compares the files byte for byte,
// so anything that varies between runs, such as a clock reading, would show up here if it reached
// a picture.
TEST(Gallery, TheSameSeedDrawsTheSamePictures) {
  namespace fs = std::filesystem;
  const test_support::TempDir temp("brickfall-gallery");
  const fs::path& base = temp.Path();
  ASSERT_EQ(brickfall::WriteGallery((base / "a").string(), 5), "");
  ASSERT_EQ(brickfall::WriteGallery((base / "b").string(), 5), "");
  int pictures = 0;
  for (const auto& entry : fs::directory_iterator(base / "a")) {
    auto read = [](const fs::path& p) {
      std::ifstream in(p, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A file absent from the second folder reads as an empty string and so fails the comparison;
    // the check that the first is not empty keeps two empty files from passing as equal.
    std::string a = read(entry.path()), b = read(base / "b" / entry.path().filename());
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b) << entry.path().filename() << " differs between two runs";
    ++pictures;
  }
  // Four brick sheets, eleven screens, six effects and the contact sheet at least.
  EXPECT_GE(pictures, 22);
  EXPECT_TRUE(fs::exists(base / "a" / "contact_sheet.png"));
  EXPECT_FALSE(fs::exists(base / "a" / "store")) << "the gallery's own store is left behind";
}

class ColorSymbolsInPlay : public window_test::WindowTest {};

// Takes three pictures of one moment of play: setting off, on, and off again. No Frames call comes
// between them, so the last can be required to equal the first exactly.
TEST_F(ColorSymbolsInPlay, ShownExactlyWhileTheSettingIsOnAndKeptInTheStore) {
  BuildToMainMenu();
  Open(720, 1280);
  Gm().OnEndlessPressed();
  Frames(150);
  auto* setting = scene->FindObjectOfType<ColorBlindSetting>();
  ASSERT_NE(setting, nullptr);
  EXPECT_FALSE(setting->IsOn());
  Draw();
  // A copy, because pixels is read again after each later Draw.
  const std::vector<std::uint8_t> off = pixels;

  setting->Set(true);
  Draw();
  const std::vector<std::uint8_t> on = pixels;
  EXPECT_EQ(scene->Store().GetInt(SaveKeys::COLOR_SYMBOLS), 1);
  // The waiting ball carries its colour's symbol: its centre turns dark.
  Ball* ball = Launcher().BallForShot.Get();
  ASSERT_NE(ball, nullptr);
  // The projected z is kept as well, since the scale from world units to pixels is asked for at
  // the ball's own depth.
  engine::Vector3 q = engine::Camera::Main(*scene)->View().Project(ball->Owner().Position());
  auto [bx, by] = ToWindow(q.XY());
  // Dark pixels in a square well inside the ball: none without the symbol, many with it.
  const int r = static_cast<int>(0.15f * engine::Camera::Main(*scene)->View().PixelsPerUnitAt(q.z));
  auto darkPixels = [&](const std::vector<std::uint8_t>& px) {
    int n = 0;
    for (int y = by - r; y <= by + r; ++y)
      for (int x = bx - r; x <= bx + r; ++x) {
        const std::uint8_t* p =
            &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
        // Brightness by integer weights that add up to 1000, so it stays within 0 to 255. Grey
        // (60,60,60) gives 60 and counts as dark; (100,100,100) does not.
        n += (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000 < 70;
      }
    return n;
  };
  // Guards the counts below against a tiny sample: r is at least 6, giving 169 pixels or more.
  ASSERT_GT(r, 5);
  EXPECT_EQ(darkPixels(off), 0) << "the ball is not where it was looked for";
  // An eighth of the square must be dark: with r = 15 that is 961 / 8 = 120, so at least 121
  // pixels.
  EXPECT_GT(darkPixels(on), (2 * r + 1) * (2 * r + 1) / 8) << "no symbol on the waiting ball";
  int changed = 0;
  for (std::size_t k = 0; k < on.size(); k += 4)
    changed += on[k] != off[k] || on[k + 1] != off[k + 1] || on[k + 2] != off[k + 2];
  EXPECT_GT(changed, 500) << "the bricks carry no symbols";

  setting->Set(false);
  Draw();
  EXPECT_EQ(pixels, off) << "symbols left behind once the setting is off";
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(scene->Store().GetInt(SaveKeys::COLOR_SYMBOLS, -1), 0);
}

// Goes through the toggle rather than the setting's own Set, then tears the scene down and builds
// it anew to see the choice come back in both the symbols and the toggle.
TEST_F(ColorSymbolsInPlay, TheSettingsToggleSwitchesThemAndANewStartKeepsTheChoice) {
  BuildToMainMenu();
  auto* setting = scene->FindObjectOfType<ColorBlindSetting>();
  auto* symbols = scene->FindObjectOfType<engine::ColorSymbols>();
  ASSERT_TRUE(setting && setting->Toggle && symbols);
  EXPECT_FALSE(symbols->On);
  setting->Toggle->SetIsOn(true);
  EXPECT_TRUE(symbols->On);
  Frames(1);
  Drop();
  Build();
  // Both objects are looked up again, as the earlier pointers belong to the scene that was
  // dropped.
  symbols = scene->FindObjectOfType<engine::ColorSymbols>();
  setting = scene->FindObjectOfType<ColorBlindSetting>();
  ASSERT_TRUE(symbols && setting);
  EXPECT_TRUE(symbols->On);
  EXPECT_TRUE(setting->Toggle->IsOn());
}

}  // namespace
