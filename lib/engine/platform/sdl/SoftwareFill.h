// Opaque rectangles for SDL2's software renderer, the same pixels at a fraction of
// the cost.
//
// Platform: SDL2's software renderer only (2.0.18 and later); a GPU renderer needs none of it.
// That renderer fills a rectangle one row at a time, and writes a row of 16 pixels or
// more with non-temporal stores: a row that does not span whole aligned cache lines
// (a cube's face, a band cut by a clip, any row of a 540-pixel window) then costs
// about 300 ns, whatever its length. Rows of at most 15 pixels take its plain loop.
// So an opaque rectangle narrower than a long row is filled as side-by-side strips of
// at most 15 pixels, one call, exactly the pixels the one fill sets.
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine::platform {

struct SoftwareFill {
  /// Fills `rect` (target pixels, as SDL_RenderFillRectF takes it) in the renderer's
  /// draw colour with blending off, under the renderer's clip: the pixels
  /// SDL_RenderFillRectF sets, in strips where that is cheaper.
  static void Fill(SDL_Renderer* renderer, const SDL_FRect& rect);
  /// The pixels the renderer's fill of `rect` may set (before its clip).
  static SDL_Rect Pixels(const SDL_FRect& rect) {
    return {static_cast<int>(rect.x), static_cast<int>(rect.y), std::max(static_cast<int>(rect.w), 1),
            std::max(static_cast<int>(rect.h), 1)};
  }
  /// Whether the renderer draws no pixel of this triangle (target pixels): it
  /// rasterises from the corners cut to whole pixels, and none whose cut corners lie on one line.
  static bool DrawsNothing(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c) {
    const int x0 = static_cast<int>(a.x), y0 = static_cast<int>(a.y), x1 = static_cast<int>(b.x),
              y1 = static_cast<int>(b.y), x2 = static_cast<int>(c.x), y2 = static_cast<int>(c.y);
    return static_cast<long long>(x1 - x0) * (y2 - y0) == static_cast<long long>(y1 - y0) * (x2 - x0);
  }
  /// For the two triangles (a, b, c) and (a, c, d) of one colour making an upright
  /// rectangle: the rectangle to Fill that sets exactly the pixels the software
  /// renderer sets for them (empty, w or h 0, where they set none). False for any other
  /// shape, or one whose pixels are not known to be a fill's.
  static bool QuadAsRect(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d,
                         SDL_FRect* rect);
};

}  // namespace engine::platform
