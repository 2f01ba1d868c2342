#include "GamePictures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/PicturePaint.h"

namespace brickfall {

namespace {

using engine::PixelPicture;
using engine::picture::Rgba;

constexpr float PI = 3.14159265358979f;

bool InPolygon(const std::vector<std::array<float, 2>>& poly, float x, float y) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    auto [xi, yi] = poly[i];
    auto [xj, yj] = poly[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

std::vector<std::array<float, 2>> StarPolygon(float cx, float cy, float outer) {
  std::vector<std::array<float, 2>> poly;
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 ? outer * 0.45f : outer;
    float ang = -PI / 2 + static_cast<float>(i) * PI / 5;
    poly.push_back({cx + r * std::cos(ang), cy + r * std::sin(ang)});
  }
  return poly;
}

Rgba Ball(float x, float y, float) {
  float dx = x - 0.5f, dy = y - 0.5f;
  float r = std::sqrt(dx * dx + dy * dy) / 0.5f;
  if (r > 1) return {};
  float nz = std::sqrt(std::max(0.0f, 1 - r * r));
  // Lit from the upper left: a soft body shade and a small highlight.
  float lx = -0.45f, ly = -0.55f, lz = 0.7f;
  float ndl = std::max(0.0f, (dx / 0.5f) * lx + (dy / 0.5f) * ly + nz * lz);
  float shade = 0.55f + 0.45f * ndl;
  float shine = std::pow(std::max(0.0f, ndl), 24.0f) * 0.6f;
  float v = std::min(1.0f, shade + shine);
  return {v, v, v, 1};
}

Rgba StarRow(const std::vector<std::array<float, 2>>& unit, int filled, float x, float y) {
  // Three stars side by side in a 3:1 picture; the unearned ones only outlined.
  int slot = std::clamp(static_cast<int>(x * 3), 0, 2);
  float cx = (static_cast<float>(slot) + 0.5f) / 3;
  std::vector<std::array<float, 2>> poly;
  for (auto [px, py] : unit) poly.push_back({cx + px / 3, 0.5f + py});
  if (!InPolygon(poly, x, y)) return {};
  if (slot < filled) return {1, 1, 1, 1};
  std::vector<std::array<float, 2>> inner;
  for (auto [px, py] : unit) inner.push_back({cx + px * 0.72f / 3, 0.5f + py * 0.72f});
  return InPolygon(inner, x, y) ? Rgba{1, 1, 1, 0.12f} : Rgba{0.8f, 0.8f, 0.8f, 0.55f};
}

Rgba Lock(float x, float y, float) {
  // Body: a rounded block in the lower part; shackle: a ring above it.
  float bx0 = 0.18f, bx1 = 0.82f, by0 = 0.44f, by1 = 0.92f, rr = 0.08f;
  float qx = std::max({bx0 + rr - x, 0.0f, x - (bx1 - rr)});
  float qy = std::max({by0 + rr - y, 0.0f, y - (by1 - rr)});
  bool body = x >= bx0 && x <= bx1 && y >= by0 && y <= by1 && qx * qx + qy * qy <= rr * rr;
  if (body) {
    // Keyhole.
    float kx = x - 0.5f, ky = y - 0.62f;
    bool hole = (kx * kx + ky * ky < 0.065f * 0.065f) || (std::fabs(kx) < 0.03f && y > 0.62f && y < 0.8f);
    return hole ? Rgba{0.2f, 0.2f, 0.2f, 1} : Rgba{1, 1, 1, 1};
  }
  float sx = x - 0.5f, sy = y - 0.44f;
  float d = std::sqrt(sx * sx + sy * sy);
  if (y <= 0.46f && d >= 0.17f && d <= 0.27f) return {0.85f, 0.85f, 0.85f, 1};
  return {};
}

// The brick colours, as the game's palette has them.
constexpr std::array<Rgba, 7> BRICK_COLORS{{{0.835f, 0.369f, 0, 1},
                                            {0.902f, 0.624f, 0, 1},
                                            {0.941f, 0.894f, 0.259f, 1},
                                            {0, 0.62f, 0.451f, 1},
                                            {0.337f, 0.706f, 0.914f, 1},
                                            {0.345f, 0.463f, 0.91f, 1},
                                            {0.8f, 0.475f, 0.655f, 1}}};

// Seven bevelled bricks in a 7:1 picture, lit from the upper left like the wall. The
// widest picture the main menu draws: what a sample column and a sample row give is
// worked out once for each, and a sample only joins the two.
PixelPicture TitleBricks(int w, int h) {
  constexpr float GAP = 0.07f, BEVEL = 0.13f, RADIUS = 0.06f;
  struct Column {
    std::size_t slot;
    float q, left, right;
  };
  struct Row {
    float q, top, bottom;
  };
  std::vector<Column> columns;
  for (float x : engine::picture::SamplePoints(w)) {
    float ux = x * 7;
    int slot = std::clamp(static_cast<int>(ux), 0, 6);
    float fx = ux - static_cast<float>(slot);
    columns.push_back({static_cast<std::size_t>(slot), std::max({GAP + RADIUS - fx, 0.0f, fx - (1 - GAP - RADIUS)}),
                       fx - GAP, 1 - GAP - fx});
  }
  std::vector<Row> rows;
  for (float y : engine::picture::SamplePoints(h))
    rows.push_back({std::max({GAP + RADIUS - y, 0.0f, y - (1 - GAP - RADIUS)}), y - GAP, 1 - GAP - y});
  return engine::picture::PaintSamples(w, h, [&](int sx, int sy, float) {
    const Column& c = columns[static_cast<std::size_t>(sx)];
    const Row& r = rows[static_cast<std::size_t>(sy)];
    if (c.q * c.q + r.q * r.q > RADIUS * RADIUS) return Rgba{};
    Rgba colour = BRICK_COLORS[c.slot];
    float edge = std::min({c.left, c.right, r.top, r.bottom});
    float k = 1;
    if (edge < BEVEL) k = (edge == r.top || edge == c.left) ? 1.3f : 0.62f;
    return Rgba{std::min(1.0f, colour.r * k), std::min(1.0f, colour.g * k), std::min(1.0f, colour.b * k), 1};
  });
}

Rgba Banner(float x, float y, float) {
  // A dark band with a few bricks in the game's colours, rounded at the ends.
  float rr = 0.1f, aspect = 4.0f;
  float ux = x * aspect;
  float qx = std::max({rr - ux, 0.0f, ux - (aspect - rr)});
  float qy = std::max({rr - y, 0.0f, y - (1 - rr)});
  if (qx * qx + qy * qy > rr * rr) return {};
  static constexpr std::array<Rgba, 7> colors{{{0.84f, 0.37f, 0, 1},
                                               {0.9f, 0.62f, 0, 1},
                                               {0.94f, 0.89f, 0.26f, 1},
                                               {0, 0.62f, 0.45f, 1},
                                               {0.34f, 0.71f, 0.91f, 1},
                                               {0.35f, 0.46f, 0.91f, 1},
                                               {0.8f, 0.47f, 0.65f, 1}}};
  if (ux > 2.2f && ux < 3.85f && y > 0.18f && y < 0.82f) {
    int col = static_cast<int>((ux - 2.2f) / 0.33f), row = static_cast<int>((y - 0.18f) / 0.32f);
    float fx = std::fmod(ux - 2.2f, 0.33f), fy = std::fmod(y - 0.18f, 0.32f);
    if (fx > 0.03f && fy > 0.03f && (col + row) % 3 != 2)
      return colors[static_cast<std::size_t>((col * 3 + row * 5) % 7)];
  }
  float g = 0.16f + 0.1f * (1 - y);
  return {g, g * 1.05f, g * 1.4f, 1};
}

// A thin bright ring with soft edges, its glow spilling inwards and a dark rim
// outside (a shockwave, tinted by its renderer).
Rgba Ring(float x, float y, float) {
  float d = std::sqrt((x - 0.5f) * (x - 0.5f) + (y - 0.5f) * (y - 0.5f));
  constexpr float EDGE = 0.46f, WIDTH = 0.05f;
  float a = d <= EDGE ? std::exp(-(EDGE - d) / 0.06f) * 0.45f : 0;
  float band = std::max(0.0f, 1 - std::fabs(d - (EDGE - WIDTH)) / WIDTH);
  a = std::max(a, band);
  // A dark rim just outside the bright band, so it reads over the yellow bricks too.
  float rim = std::max(0.0f, 1 - std::fabs(d - (EDGE + 0.012f)) / 0.022f) * 0.55f;
  if (rim > a) return {0.08f, 0.06f, 0.05f, rim};
  if (a <= 0) return {};
  return {1, 1, 1, std::min(1.0f, a)};
}

// The menus' background as a picture, for a screen that must cover what is behind
// it: the camera's gradient, #1B202F at the top to #0A0B10 at the bottom.
Rgba Backdrop(float, float y, float) {
  auto at = [y](float top, float bottom) { return (top + (bottom - top) * y) / 255.0f; };
  return {at(0x1B, 0x0A), at(0x20, 0x0B), at(0x2F, 0x10), 1};
}

// The sound button's icon, in three pictures that lie over each other: the speaker,
// the waves it sends out (sound on) and a cross beside it (sound off).
Rgba Speaker(float x, float y, float) {
  float dy = std::fabs(y - 0.5f);
  bool box = x >= 0.12f && x <= 0.3f && dy <= 0.13f;
  bool cone = x >= 0.28f && x <= 0.52f && dy <= 0.13f + (x - 0.28f) * 1.25f;
  return box || cone ? Rgba{1, 1, 1, 1} : Rgba{};
}

Rgba SpeakerWaves(float x, float y, float) {
  float dx = x - 0.5f, dy = y - 0.5f;
  float r = std::sqrt(dx * dx + dy * dy);
  if (dx <= 0.04f || std::fabs(dy) > dx * 1.1f) return {};
  for (float ring : {0.17f, 0.31f})
    if (std::fabs(r - ring) <= 0.045f) return {1, 1, 1, 1};
  return {};
}

Rgba SpeakerMuted(float x, float y, float) {
  float dx = x - 0.76f, dy = y - 0.5f;
  if (std::fabs(dx) > 0.2f || std::fabs(dy) > 0.2f) return {};
  bool bar = std::fabs(dx - dy) <= 0.06f || std::fabs(dx + dy) <= 0.06f;
  return bar ? Rgba{1, 1, 1, 1} : Rgba{};
}

// An on/off switch in a 5:3 picture: a pill with its knob at the left (off, a dark
// track) or at the right (on, lit in the accent).
Rgba Switch(bool on, float x, float y) {
  constexpr float ASPECT = 5.0f / 3.0f, KNOB = 0.34f;
  float ux = x * ASPECT;
  float cx = std::clamp(ux, 0.5f, ASPECT - 0.5f);
  float dx = ux - cx, dy = y - 0.5f;
  if (dx * dx + dy * dy > 0.25f) return {};
  float kx = ux - (on ? ASPECT - 0.5f : 0.5f);
  if (kx * kx + dy * dy <= KNOB * KNOB) return on ? Rgba{0.93f, 0.93f, 0.96f, 1} : Rgba{0.54f, 0.58f, 0.66f, 1};
  return on ? Rgba{1.0f, 0.8f, 0.0f, 1} : Rgba{0.173f, 0.204f, 0.29f, 1};
}

// A square picture of a painter that is a plain function (its calls inline).
template <Rgba (*Paint)(float, float, float)>
PixelPicture Square(int size) {
  return engine::picture::Paint(size, size, [](float x, float y, float px) { return Paint(x, y, px); });
}

PixelPicture StarPicture(int size) {
  const auto poly = StarPolygon(0.5f, 0.53f, 0.48f);
  return engine::picture::Paint(size, size, [&poly](float x, float y, float) {
    return InPolygon(poly, x, y) ? Rgba{1, 1, 1, 1} : Rgba{};
  });
}

// One unearned star of the row, alone in a square.
PixelPicture StarOutline(int size) {
  const auto unit = StarPolygon(0, 0.03f, 0.45f);
  return engine::picture::Paint(size, size,
                                [&unit](float x, float y, float) { return StarRow(unit, 0, (x + 1) / 3, y); });
}

template <int FILLED>
PixelPicture Stars(int size) {
  const auto unit = StarPolygon(0, 0.03f, 0.45f);
  return engine::picture::Paint(size * 3, size,
                                [&unit](float x, float y, float) { return StarRow(unit, FILLED, x, y); });
}

PixelPicture BannerPicture(int size) {
  return engine::picture::Paint(size * 4, size, [](float x, float y, float px) { return Banner(x, y, px); });
}
PixelPicture TitleBricksPicture(int size) { return TitleBricks(size * 7, size); }
PixelPicture BackdropPicture(int size) {
  return engine::picture::Paint(size, size * 2, [](float x, float y, float px) { return Backdrop(x, y, px); });
}
template <bool ON>
PixelPicture SwitchPicture(int size) {
  return engine::picture::Paint(size * 5 / 3, size, [](float x, float y, float) { return Switch(ON, x, y); });
}

}  // namespace

std::vector<std::pair<std::string, engine::PictureRecipe>> GamePictures() {
  return {
      {"ball", {Square<Ball>}},
      {"star", {StarPicture}},
      {"lock", {Square<Lock>}},
      {"star_outline", {StarOutline}},
      {"stars_0", {Stars<0>}},
      {"stars_1", {Stars<1>}},
      {"stars_2", {Stars<2>}},
      {"stars_3", {Stars<3>}},
      {"banner_brickfall", {BannerPicture}},
      {"title_bricks", {TitleBricksPicture}},
      {"ring", {Square<Ring>, 256}},
      {"backdrop", {BackdropPicture}},
      {"speaker", {Square<Speaker>}},
      {"speaker_waves", {Square<SpeakerWaves>}},
      {"speaker_muted", {Square<SpeakerMuted>}},
      {"switch_on", {SwitchPicture<true>}},
      {"switch_off", {SwitchPicture<false>}},
  };
}

engine::PictureBook* BuildPictures(engine::Scene& scene) {
  auto* book = scene.CreateObject("Pictures")->AddComponent<engine::PictureBook>();
  for (auto& [name, recipe] : GamePictures()) book->Add(name, recipe);
  return book;
}

}  // namespace brickfall
