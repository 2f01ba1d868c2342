// SoftwareFill: its strips set exactly the pixels of the software renderer's own fill,
// and an upright quad it turns into a fill sets exactly the pixels the renderer's
// triangles set, under clips, at fractional and negative corners.
#include "engine/platform/sdl/SoftwareFill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using engine::platform::SoftwareFill;

class SoftwareFillTest : public ::testing::Test {
 protected:
  static constexpr int W = 97, H = 61;
  void SetUp() override {
    for (int k = 0; k < 2; ++k) {
      surface[k] = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
      ASSERT_NE(surface[k], nullptr);
      renderer[k] = SDL_CreateSoftwareRenderer(surface[k]);
      ASSERT_NE(renderer[k], nullptr) << SDL_GetError();
    }
  }
  void TearDown() override {
    for (int k = 0; k < 2; ++k) {
      if (renderer[k]) SDL_DestroyRenderer(renderer[k]);
      if (surface[k]) SDL_FreeSurface(surface[k]);
    }
  }
  // Both targets cleared, with the same clip (none when `clip` is null) and draw state.
  void Begin(const SDL_Rect* clip) {
    for (SDL_Renderer* r : renderer) {
      SDL_RenderSetClipRect(r, nullptr);
      SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r, 20, 30, 40, 255);
      SDL_RenderClear(r);
      SDL_RenderSetClipRect(r, clip);
      SDL_SetRenderDrawColor(r, 200, 100, 50, 255);
    }
  }
  bool Same() {
    for (SDL_Renderer* r : renderer) SDL_RenderFlush(r);
    return std::memcmp(surface[0]->pixels, surface[1]->pixels, static_cast<std::size_t>(surface[0]->pitch) * H) == 0;
  }
  float Coord(std::mt19937& rng, float lo, float hi) {
    float v = std::uniform_real_distribution<float>(lo, hi)(rng);
    // Whole and half values too: edges exactly on pixel lines and centres.
    switch (rng() % 4) {
      case 0:
        return std::round(v);
      case 1:
        return std::round(v) + 0.5f;
      default:
        return v;
    }
  }
  SDL_Surface* surface[2]{};
  SDL_Renderer* renderer[2]{};
};

TEST_F(SoftwareFillTest, StripsSetThePixelsOfTheRenderersOwnFill) {
  std::mt19937 rng(7);
  for (int n = 0; n < 600; ++n) {
    SDL_Rect clip{static_cast<int>(rng() % W) - 10, static_cast<int>(rng() % H) - 10, static_cast<int>(rng() % W),
                  static_cast<int>(rng() % H)};
    const bool clipped = n % 3 != 0;
    Begin(clipped ? &clip : nullptr);
    // Narrow, wide (strips), wider than a long row, under a pixel, off the target.
    SDL_FRect rect{Coord(rng, -30, W), Coord(rng, -30, H), Coord(rng, 0, n % 5 == 0 ? 2 : W + 40),
                   Coord(rng, 0, n % 7 == 0 ? 1.5f : H)};
    SDL_RenderFillRectF(renderer[0], &rect);
    SoftwareFill::Fill(renderer[1], rect);
    ASSERT_TRUE(Same()) << "rect " << rect.x << "," << rect.y << " " << rect.w << "x" << rect.h << " clip "
                        << (clipped ? clip.x : -1) << "," << clip.y << " " << clip.w << "x" << clip.h;
  }
}

TEST_F(SoftwareFillTest, UprightQuadsFillTheTrianglesPixels) {
  std::mt19937 rng(11);
  int filled = 0, refused = 0;
  for (int n = 0; n < 1500; ++n) {
    SDL_Rect clip{static_cast<int>(rng() % W) - 5, static_cast<int>(rng() % H) - 5, static_cast<int>(rng() % W) + 5,
                  static_cast<int>(rng() % H) + 5};
    Begin(n % 2 ? &clip : nullptr);
    // An upright rectangle's corners in one of its eight cyclic orders (either shared
    // diagonal, either turn), sometimes thinner than a pixel; sometimes one corner off.
    float x0 = Coord(rng, -20, W + 10), y0 = Coord(rng, -20, H + 10);
    float x1 = x0 + (n % 9 == 0 ? Coord(rng, 0, 1.2f) : Coord(rng, 0, 50));
    float y1 = y0 + (n % 11 == 0 ? Coord(rng, 0, 1.2f) : Coord(rng, 0, 40));
    SDL_FPoint ring[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const int start = static_cast<int>(rng() % 4), turn = rng() % 2 ? 1 : 3;
    const SDL_Color color{static_cast<Uint8>(rng()), 90, 160, 255};
    SDL_Vertex v[4];
    for (int k = 0; k < 4; ++k) v[k] = {ring[(start + turn * k) % 4], color, {0, 0}};
    if (n % 13 == 0) v[2].position.x += 0.25f;  // not upright
    if (n % 17 == 0) v[3].color.g = 91;         // not one colour
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer[0], nullptr, v, 4, indices, 6);
    SDL_FRect rect{};
    if (SoftwareFill::QuadAsRect(v[0], v[1], v[2], v[3], &rect)) {
      ++filled;
      SDL_SetRenderDrawColor(renderer[1], color.r, color.g, color.b, 255);
      if (rect.w > 0 && rect.h > 0) SoftwareFill::Fill(renderer[1], rect);
    } else {
      ++refused;
      SDL_RenderGeometry(renderer[1], nullptr, v, 4, indices, 6);
    }
    ASSERT_TRUE(Same()) << "quad " << n << ": " << v[0].position.x << "," << v[0].position.y << " " << v[1].position.x
                        << "," << v[1].position.y << " " << v[2].position.x << "," << v[2].position.y << " "
                        << v[3].position.x << "," << v[3].position.y;
  }
  EXPECT_GT(filled, 1000);
  EXPECT_GT(refused, 100);  // the slanted and two-coloured ones
}

TEST_F(SoftwareFillTest, TrianglesItCallsEmptySetNoPixel) {
  std::mt19937 rng(5);
  int empty = 0, drawn = 0;
  for (int n = 0; n < 2000; ++n) {
    Begin(nullptr);
    // Small and thin ones, near whole and half pixels, some off the target's edge.
    const float x = Coord(rng, -3, W), y = Coord(rng, -3, H), reach = n % 4 == 0 ? 12.0f : 2.5f;
    SDL_FPoint p[3] = {{x, y},
                       {x + Coord(rng, -reach, reach), y + Coord(rng, -reach, reach)},
                       {x + Coord(rng, -reach, reach), y + Coord(rng, -reach, reach)}};
    if (n % 3 == 0) p[2] = {(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2 + 0.3f};  // a sliver
    const SDL_Color color{250, 250, 250, 255};
    const SDL_Vertex v[3] = {{p[0], color, {0, 0}}, {p[1], color, {0, 0}}, {p[2], color, {0, 0}}};
    SDL_RenderGeometry(renderer[0], nullptr, v, 3, nullptr, 0);
    if (!SoftwareFill::DrawsNothing(p[0], p[1], p[2])) {
      ++drawn;
      continue;
    }
    ++empty;
    ASSERT_TRUE(Same()) << "triangle " << n << " set pixels: " << p[0].x << "," << p[0].y << " " << p[1].x << ","
                        << p[1].y << " " << p[2].x << "," << p[2].y;
  }
  EXPECT_GT(empty, 300);
  EXPECT_GT(drawn, 300);
}

}  // namespace
