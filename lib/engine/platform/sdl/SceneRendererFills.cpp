// The SceneRenderer's fills under opaque ones. The software renderer sets every pixel
// a fill reaches; where a later opaque fill sets the same pixels again (a panel over
// a backdrop's bands), the earlier one need not: it is cut to what stays in sight.
#include "engine/platform/sdl/SceneRenderer.h"

#include "engine/platform/sdl/SoftwareFill.h"

namespace engine::platform {

namespace {

// Only large covers are worth the cuts: each one can split a fill in four.
constexpr int COVER = 64;

// `pieces` from `from` on, less `cover`.
void Cut(std::vector<SDL_Rect>& pieces, std::size_t from, const SDL_Rect& cover) {
  for (std::size_t k = from; k < pieces.size();) {
    const SDL_Rect a = pieces[k];
    SDL_Rect both;
    if (!SDL_IntersectRect(&a, &cover, &both)) {
      ++k;
      continue;
    }
    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(k));
    const int right = a.x + a.w, bottom = a.y + a.h;
    auto add = [&](int x0, int y0, int x1, int y1) {
      if (x1 > x0 && y1 > y0)
        pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(k++), SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    };
    add(a.x, a.y, right, both.y);
    add(a.x, both.y, both.x, both.y + both.h);
    add(both.x + both.w, both.y, right, both.y + both.h);
    add(a.x, both.y + both.h, right, bottom);
  }
}

}  // namespace

void SceneRenderer::DropCoveredFills() {
  covers_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.kind != Kind::Fill || item.blend != SDL_BLENDMODE_NONE || item.color.a != 255) continue;
    const SDL_Rect r = SoftwareFill::Pixels(item.rect);
    if (r.w >= COVER && r.h >= COVER) covers_.push_back({static_cast<int>(i), r});
  }
  if (covers_.empty()) return;
  uncovered_.clear();
  std::vector<SDL_Rect> pieces;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    if (item.kind != Kind::Fill || static_cast<int>(i) >= covers_.back().first) {
      uncovered_.push_back(item);
      continue;
    }
    const SDL_Rect whole = SoftwareFill::Pixels(item.rect);
    pieces.assign(1, whole);
    for (const auto& [at, cover] : covers_)
      if (at > static_cast<int>(i)) Cut(pieces, 0, cover);
    if (pieces.size() == 1 && SDL_RectEquals(&pieces[0], &whole)) {
      uncovered_.push_back(item);
      continue;
    }
    for (const SDL_Rect& p : pieces) {
      Item piece = item;
      piece.rect = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.w), static_cast<float>(p.h)};
      uncovered_.push_back(piece);
    }
  }
  items_.swap(uncovered_);
}

}  // namespace engine::platform
