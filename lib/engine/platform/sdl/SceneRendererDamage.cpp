// The SceneRenderer's partial redraw. The list is cut into pieces (a fill, a copy, one
// primitive of a geometry batch), each known by a hash of what it draws and the box of
// pixels it may touch. Against the pieces of the picture on the target, the pieces
// only one of the two has mark where the picture changes; where neither list has
// such a piece, the same pieces cover every pixel in the same order, so its pixels
// stay what they are. The marked area, in whole tiles joined into a few rectangles,
// is drawn again: each rectangle under a clip, from the bars' colour up through every
// piece that reaches into it, exactly as the whole list would draw those pixels.
#include "engine/platform/sdl/SceneRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::platform {

namespace {

constexpr int TILE = 32;
// At most this many rectangles, the closest ones joined: each one is a pass over the list.
constexpr int MAX_RECTS = 12;

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h * 0xff51afd7ed558ccdull;
}

std::uint64_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

std::uint64_t Bits(SDL_Color c) {
  return static_cast<std::uint64_t>(c.r) | static_cast<std::uint64_t>(c.g) << 8 |
         static_cast<std::uint64_t>(c.b) << 16 | static_cast<std::uint64_t>(c.a) << 24;
}

SDL_Rect Box(float x0, float y0, float x1, float y1) {
  // A pixel more on each side than the rasteriser can reach.
  int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
  int r = static_cast<int>(std::ceil(x1)) + 1, b = static_cast<int>(std::ceil(y1)) + 1;
  return {l, t, std::max(0, r - l), std::max(0, b - t)};
}

bool Meets(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
  int r = std::max(a.x + a.w, b.x + b.w), bt = std::max(a.y + a.h, b.y + b.h);
  return {l, t, r - l, bt - t};
}

}  // namespace

void SceneRenderer::MakePieces() {
  pieces_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    std::uint64_t base =
        Mix(Mix(Mix(static_cast<std::uint64_t>(item.kind) + 1, reinterpret_cast<std::uintptr_t>(item.texture)),
                item.serial),
            static_cast<std::uint64_t>(item.blend));
    if (item.kind != Kind::Geometry) {
      std::uint64_t h =
          Mix(Mix(Mix(Mix(Mix(base, Bits(item.rect.x)), Bits(item.rect.y)), Bits(item.rect.w)), Bits(item.rect.h)),
              Bits(item.color) | static_cast<std::uint64_t>(static_cast<std::uint32_t>(item.shift.x)) << 32);
      h = Mix(h, static_cast<std::uint32_t>(item.shift.y));
      pieces_.push_back({h, Box(item.rect.x, item.rect.y, item.rect.x + item.rect.w, item.rect.y + item.rect.h),
                         static_cast<int>(i), 0, 0, item.kind == Kind::Copy && item.texture != nullptr});
      continue;
    }
    const int end = item.firstIndex + item.indexCount;
    auto cut = std::upper_bound(cuts_.begin(), cuts_.end(), item.firstIndex);
    for (int first = item.firstIndex; first < end;) {
      while (cut != cuts_.end() && *cut <= first) ++cut;
      const int last = cut == cuts_.end() ? end : std::min(end, *cut);
      std::uint64_t h = base;
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      const bool textured = item.texture != nullptr;  // an untextured vertex's coordinates are unused
      for (int k = first; k < last; ++k) {
        const SDL_Vertex& v = vertices_[static_cast<std::size_t>(indices_[static_cast<std::size_t>(k)])];
        h = Mix(Mix(h, Bits(v.position.x) | Bits(v.position.y) << 32), Bits(v.color));
        if (textured) h = Mix(h, Bits(v.tex_coord.x) | Bits(v.tex_coord.y) << 32);
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
      }
      pieces_.push_back({h, Box(x0, y0, x1, y1), static_cast<int>(i), first, last - first, item.texture != nullptr});
      first = last;
    }
  }
}

void SceneRenderer::FindChanges() {
  changed_.clear();
  int tw = 0, th = 0;
  SDL_GetRendererOutputSize(renderer_, &tw, &th);
  const SDL_Rect target{0, 0, tw, th};
  if (tw <= 0 || th <= 0) return;

  // The shown pieces counted by hash in an open table (0 marks a free slot).
  std::size_t size = 16;
  while (size < 2 * shownPieces_.size() + 2) size *= 2;
  table_.assign(size * 2, 0);
  auto slot = [this, size](std::uint64_t h) {
    std::size_t at = static_cast<std::size_t>(h >> 7) & (size - 1);
    while (table_[at * 2] != 0 && table_[at * 2] != h) at = (at + 1) & (size - 1);
    return at;
  };
  auto key = [](std::uint64_t h) { return h | 1; };
  for (const Piece& p : shownPieces_) {
    std::size_t at = slot(key(p.hash));
    table_[at * 2] = key(p.hash);
    ++table_[at * 2 + 1];
  }

  const int cols = (tw + TILE - 1) / TILE, rows = (th + TILE - 1) / TILE;
  tiles_.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
  bool any = false;
  auto mark = [&](const SDL_Rect& box) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&box, &target, &r)) return;
    any = true;
    for (int ty = r.y / TILE; ty <= (r.y + r.h - 1) / TILE; ++ty)
      std::memset(&tiles_[static_cast<std::size_t>(ty * cols + r.x / TILE)], 1,
                  static_cast<std::size_t>((r.x + r.w - 1) / TILE - r.x / TILE + 1));
  };
  // The pieces both pictures have must come in the same order, or the picture may
  // differ anywhere they overlap: then all of it is drawn.
  std::vector<std::uint64_t>& keptNew = scratchHashes_;
  keptNew.clear();
  for (const Piece& p : pieces_) {
    std::size_t at = slot(key(p.hash));
    if (table_[at * 2 + 1] > 0) {
      --table_[at * 2 + 1];
      keptNew.push_back(p.hash);
    } else {
      mark(p.box);
    }
  }
  bool ordered = true;
  std::size_t next = 0;
  for (const Piece& p : shownPieces_) {
    std::size_t at = slot(key(p.hash));
    if (table_[at * 2 + 1] > 0) {  // gone from the new list
      --table_[at * 2 + 1];
      mark(p.box);
    } else if (ordered) {
      ordered = next < keptNew.size() && keptNew[next] == p.hash;
      ++next;
    }
  }
  if (!ordered) {
    changed_.push_back(target);
    return;
  }
  if (!any) return;

  // Tiles into rectangles: runs along each row, joined down while they span alike.
  std::vector<SDL_Rect>& rects = changed_;
  std::size_t rowStart = 0;
  for (int ty = 0; ty < rows; ++ty) {
    const std::size_t above = rects.size();
    for (int tx = 0; tx < cols;) {
      if (!tiles_[static_cast<std::size_t>(ty * cols + tx)]) {
        ++tx;
        continue;
      }
      int from = tx;
      while (tx < cols && tiles_[static_cast<std::size_t>(ty * cols + tx)]) ++tx;
      SDL_Rect r{from * TILE, ty * TILE, (tx - from) * TILE, TILE};
      bool joined = false;
      for (std::size_t k = rowStart; k < above && !joined; ++k)
        if (rects[k].x == r.x && rects[k].w == r.w && rects[k].y + rects[k].h == r.y) {
          rects[k].h += TILE;
          joined = true;
        }
      if (!joined) rects.push_back(r);
    }
    // Rectangles that did not grow into this row are finished.
    std::size_t keep = rowStart;
    for (std::size_t k = rowStart; k < rects.size(); ++k)
      if (rects[k].y + rects[k].h < (ty + 1) * TILE) std::swap(rects[keep++], rects[k]);
    rowStart = keep;
  }
  // A scaled copy lies in one rectangle or none; rectangles that overlap are joined.
  for (bool again = true; again;) {
    again = false;
    for (const Piece& p : pieces_) {
      if (!p.whole) continue;
      SDL_Rect box;
      if (!SDL_IntersectRect(&p.box, &target, &box)) continue;
      int meets = -1;
      for (std::size_t k = 0; k < rects.size(); ++k) {
        if (!Meets(rects[k], box)) continue;
        if (Contains(rects[k], box)) {
          meets = -1;
          break;
        }
        if (meets < 0) meets = static_cast<int>(k);
        rects[static_cast<std::size_t>(meets)] = Union(rects[static_cast<std::size_t>(meets)], box);
        again = true;
      }
    }
    for (std::size_t a = 0; a < rects.size(); ++a)
      for (std::size_t b = a + 1; b < rects.size();) {
        if (Meets(rects[a], rects[b])) {
          rects[a] = Union(rects[a], rects[b]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
          again = true;
        } else {
          ++b;
        }
      }
    if (!again && static_cast<int>(rects.size()) > MAX_RECTS) {
      // Too many: the two that join with the least area drawn in vain become one.
      auto area = [](const SDL_Rect& r) { return static_cast<std::int64_t>(r.w) * r.h; };
      std::size_t best[2] = {0, 1};
      std::int64_t least = -1;
      for (std::size_t a = 0; a < rects.size(); ++a)
        for (std::size_t b = a + 1; b < rects.size(); ++b) {
          const std::int64_t waste = area(Union(rects[a], rects[b])) - area(rects[a]) - area(rects[b]);
          if (least < 0 || waste < least) {
            least = waste;
            best[0] = a;
            best[1] = b;
          }
        }
      rects[best[0]] = Union(rects[best[0]], rects[best[1]]);
      rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best[1]));
      again = true;
    }
  }
  for (SDL_Rect& r : rects) SDL_IntersectRect(&r, &target, &r);
}

const std::vector<SDL_Rect>& SceneRenderer::SubmitChanged() {
  changedPixels_ = 0;
  const bool sameBars = BarColor.r == shownBar_.r && BarColor.g == shownBar_.g && BarColor.b == shownBar_.b;
  if (!shownValid_ || !TrackChanges || !sameBars) {
    TrackChanges = true;  // from the next Build on
    Submit();
    int tw = 0, th = 0;
    SDL_GetRendererOutputSize(renderer_, &tw, &th);
    changed_.assign(1, SDL_Rect{0, 0, tw, th});
    changedPixels_ = static_cast<std::int64_t>(tw) * th;
    return changed_;
  }
  RedrawLayer();
  RedrawMoving();
  FindChanges();
  const SDL_Rect viewportRect{viewport_.X, viewport_.Y, viewport_.Width, viewport_.Height};
  for (const SDL_Rect& clip : changed_) {
    changedPixels_ += static_cast<std::int64_t>(clip.w) * clip.h;
    SDL_RenderSetClipRect(renderer_, &clip);
    // What the clear under the whole list leaves here; inside the viewport the list
    // begins with opaque fills (or the layer's copy) over all of it.
    if (!Contains(viewportRect, clip)) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, BarColor.r, BarColor.g, BarColor.b, 255);
      SDL_RenderFillRect(renderer_, &clip);
    }
    int batch = -1;
    auto flush = [&] {
      if (batch >= 0 && !scratch_.empty())
        DrawItem(items_[static_cast<std::size_t>(batch)], vertices_, scratch_.data(),
                 static_cast<int>(scratch_.size()));
      scratch_.clear();
      batch = -1;
    };
    for (const Piece& p : pieces_) {
      if (!Meets(p.box, clip)) continue;
      const Item& item = items_[static_cast<std::size_t>(p.item)];
      if (item.kind != Kind::Geometry) {
        flush();
        DrawItem(item, vertices_, nullptr, 0);
        continue;
      }
      if (batch != p.item) flush();
      batch = p.item;
      scratch_.insert(scratch_.end(), indices_.begin() + p.first, indices_.begin() + p.first + p.count);
    }
    flush();
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  shownPieces_ = pieces_;
  return changed_;
}

}  // namespace engine::platform
