#include "engine/platform/sdl/SoftwareFill.h"

#include <algorithm>
#include <array>

namespace engine::platform {

namespace {

// The widest row the renderer's plain loop fills (its streaming path starts at 64 bytes).
constexpr int STRIP = 15;
// From about here a row's streamed stores are cheaper than this many strips
// (measured: a 720-pixel row at a line boundary fills 2.5 times faster whole).
constexpr int WHOLE_ROWS = 600;

bool Same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

void SoftwareFill::Fill(SDL_Renderer* renderer, const SDL_FRect& rect) {
  SDL_Rect r = Pixels(rect);
  SDL_Rect view{};
  SDL_RenderGetViewport(renderer, &view);
  const SDL_Rect whole{0, 0, view.w, view.h};
  if (!SDL_IntersectRect(&r, &whole, &r)) return;
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    if (!SDL_IntersectRect(&r, &clip, &r)) return;
  }
  if (r.w <= STRIP || r.w >= WHOLE_ROWS) {
    SDL_RenderFillRect(renderer, &r);
    return;
  }
  std::array<SDL_Rect, (WHOLE_ROWS + STRIP - 1) / STRIP> strips;
  const int n = (r.w + STRIP - 1) / STRIP;
  for (int k = 0, x = r.x; k < n; ++k) {
    const int end = r.x + r.w * (k + 1) / n;
    strips[static_cast<std::size_t>(k)] = {x, r.y, end - x, r.h};
    x = end;
  }
  SDL_RenderFillRects(renderer, strips.data(), n);
}

bool SoftwareFill::QuadAsRect(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d,
                              SDL_FRect* rect) {
  if (!Same(a.color, b.color) || !Same(a.color, c.color) || !Same(a.color, d.color)) return false;
  const SDL_FPoint p0 = a.position, p1 = b.position, p2 = c.position, p3 = d.position;
  const bool upright = (p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y) ||
                       (p0.y == p1.y && p1.x == p2.x && p2.y == p3.y && p3.x == p0.x);
  if (!upright) return false;
  // The renderer itself fills such a pair as a rectangle when the second triangle
  // holds the corners nearest and farthest from the origin (the shared edge runs that
  // way), with the fill's own rounding of its corner and size.
  const float x0 = std::min(p0.x, p2.x), x1 = std::max(p0.x, p2.x), y0 = std::min(p0.y, p2.y),
              y1 = std::max(p0.y, p2.y);
  if (x0 == x1 || y0 == y1) return false;  // a pair without width or height is not filled alike by every version
  if ((p0.x == x0) == (p0.y == y0)) {
    *rect = {x0, y0, x1 - x0, y1 - y0};
    return true;
  }
  // Otherwise each triangle is rasterised from its corners cut to whole pixels; with
  // axis-aligned sides no pixel centre lies on them, and the shared edge gives each of
  // its pixels to one of the two: together exactly the whole pixels between the cut corners.
  const int l = static_cast<int>(x0), r = static_cast<int>(x1), t = static_cast<int>(y0), b2 = static_cast<int>(y1);
  *rect = {static_cast<float>(l), static_cast<float>(t), static_cast<float>(std::max(0, r - l)),
           static_cast<float>(std::max(0, b2 - t))};
  return true;
}

}  // namespace engine::platform
