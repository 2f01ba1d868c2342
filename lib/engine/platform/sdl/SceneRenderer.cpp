/*
 * Builds a scene's frame as a list of items over shared vertex and index arrays, then draws that
 * list through SDL. Build keeps the previous list, emits background, world and UI in painting
 * order, and reports whether anything differs. The emitters take points in viewport pixels with
 * the origin at the bottom left and store target pixels with the origin at the top left. Submit
 * refreshes the cached textures and draws the items in order. A list for which Build returned true
 * should be drawn before the next Build, which compares against it.
 */
#include "engine/platform/sdl/SceneRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Scene.h"
#include "engine/platform/sdl/SceneRendererShared.h"
#include "engine/platform/sdl/SoftwareFill.h"
#include "engine/platform/sdl/TextCache.h"
#include "engine/ui/EventSystem.h"

namespace engine::platform {

using namespace scene_draw;

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, TextCache& text, SpriteBook& sprites)
    : renderer_(renderer), text_(text), sprites_(sprites) {
  SDL_RendererInfo info{};
  // If SDL can't describe the renderer this stays false, and the plain SDL paths are used.
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// ---- emitting ----

bool SceneRenderer::Item::operator==(const Item& o) const {
  // Build skips a frame on the strength of this, so a new field of Item that affects the picture
  // must be compared here too. The serial catches a texture whose content changed under the same
  // pointer.
  return kind == o.kind && texture == o.texture && blend == o.blend && firstIndex == o.firstIndex &&
         indexCount == o.indexCount && serial == o.serial && rect.x == o.rect.x && rect.y == o.rect.y &&
         rect.w == o.rect.w && rect.h == o.rect.h && color.r == o.color.r && color.g == o.color.g &&
         color.b == o.color.b && color.a == o.color.a && shift.x == o.shift.x && shift.y == o.shift.y;
}

void SceneRenderer::Begin(SDL_Texture* texture, SDL_BlendMode blend, std::uint64_t serial) {
  // Recorded even when the primitive joins the batch before it, so single primitives can still be
  // told apart within a batch.
  cuts_.push_back(static_cast<int>(indices_.size()));
  // Only the last item can be joined, which keeps the painting order. Two opaque quads in a row
  // become one item of 12 indices; a fill between them makes it two items.
  if (!items_.empty() && items_.back().kind == Kind::Geometry && items_.back().texture == texture &&
      items_.back().blend == blend && items_.back().serial == serial)
    return;
  Item item;
  item.texture = texture;
  item.blend = blend;
  item.firstIndex = static_cast<int>(indices_.size());
  item.serial = serial;
  items_.push_back(item);
}

int SceneRenderer::Vertex(float x, float y, SDL_Color c, float u, float v) {
  SDL_Vertex vert;
  // Flips y: with a viewport at Y 40 and 600 high, y = 0 lands at 640 and y = 600 at 40.
  vert.position = {static_cast<float>(viewport_.X) + x, static_cast<float>(viewport_.Y + viewport_.Height) - y};
  vert.color = c;
  vert.tex_coord = {u, v};
  vertices_.push_back(vert);
  return static_cast<int>(vertices_.size()) - 1;
}

void SceneRenderer::Triangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
  // Counts towards the last item, so Begin must come first, with no fill or copy emitted in
  // between.
  items_.back().indexCount += 3;
}

SDL_BlendMode SceneRenderer::BlendFor(SDL_Color c) { return c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

void SceneRenderer::Quad(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, SDL_Color c) {
  Begin(nullptr, BlendFor(c), 0);
  int a = Vertex(p0.x, p0.y, c), b = Vertex(p1.x, p1.y, c), d = Vertex(p2.x, p2.y, c), e = Vertex(p3.x, p3.y, c);
  // The corners must run around the outline, since the quad is split along the diagonal from p0 to
  // p2.
  Triangle(a, b, d);
  Triangle(a, d, e);
}

void SceneRenderer::TexturedRect(const Rect& r, SDL_Texture* texture, SDL_Color c, SDL_BlendMode blend,
                                 std::uint64_t serial) {
  if (r.width <= 0 || r.height <= 0 || c.a == 0) return;
  Item item;
  item.kind = Kind::Copy;
  item.texture = texture;
  item.blend = blend;
  item.serial = serial;
  // SDL wants the top edge: in a viewport at Y 0 and 600 high, a rectangle at y = 10 and 30 high
  // starts at 600 - 10 - 30 = 560.
  item.rect = {static_cast<float>(viewport_.X) + r.x,
               static_cast<float>(viewport_.Y + viewport_.Height) - r.y - r.height, r.width, r.height};
  item.color = c;
  items_.push_back(item);
}

void SceneRenderer::FilledRect(const Rect& r, SDL_Color c) {
  if (r.width <= 0 || r.height <= 0 || c.a == 0) return;
  Item item;
  item.kind = Kind::Fill;
  item.blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  item.rect = {static_cast<float>(viewport_.X) + r.x,
               static_cast<float>(viewport_.Y + viewport_.Height) - r.y - r.height, r.width, r.height};
  item.color = c;
  items_.push_back(item);
}

void SceneRenderer::RoundedRect(const Rect& r, float radius, SDL_Color c) {
  // Snapped to whole pixels so the strips and corners meet without a seam or overlap.
  float x0 = std::round(r.x), y0 = std::round(r.y), x1 = std::round(r.x + r.width), y1 = std::round(r.y + r.height);
  radius = std::round(std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2}));
  if (radius < 2) return FilledRect({x0, y0, x1 - x0, y1 - y0}, c);
  // Three strips and four corner fans that don't overlap, or a translucent colour would blend
  // twice. For 100 by 40 with radius 10: a middle of 80 by 40, two sides of 10 by 20, and the
  // corners.
  FilledRect({x0 + radius, y0, x1 - x0 - 2 * radius, y1 - y0}, c);
  FilledRect({x0, y0 + radius, radius, y1 - y0 - 2 * radius}, c);
  FilledRect({x1 - radius, y0 + radius, radius, y1 - y0 - 2 * radius}, c);
  constexpr int SEGMENTS = 6;
  const Vector2 centers[4] = {
      {x1 - radius, y1 - radius}, {x0 + radius, y1 - radius}, {x0 + radius, y0 + radius}, {x1 - radius, y0 + radius}};
  // Comes after the strips, because each of them appends an item and would end this batch.
  Begin(nullptr, BlendFor(c), 0);
  for (int k = 0; k < 4; ++k) {
    int mid = Vertex(centers[k].x, centers[k].y, c), previous = -1;
    for (int s = 0; s <= SEGMENTS; ++s) {
      // Corner k sweeps the quarter turn from k * 90 degrees, so the order of centers matters: k =
      // 1, s = 3 gives 135 degrees, at the top left.
      float a = (static_cast<float>(k) + static_cast<float>(s) / SEGMENTS) * mathf::Pi / 2;
      int v = Vertex(centers[k].x + radius * std::cos(a), centers[k].y + radius * std::sin(a), c);
      if (previous >= 0) Triangle(mid, previous, v);
      previous = v;
    }
  }
}

void SceneRenderer::Disc(Vector2 center, float radius, SDL_Color c, int segments) {
  Begin(nullptr, BlendFor(c), 0);
  int mid = Vertex(center.x, center.y, c);
  int first = Vertex(center.x + radius, center.y, c), previous = first;
  for (int k = 1; k < segments; ++k) {
    float a = 2 * mathf::Pi * static_cast<float>(k) / static_cast<float>(segments);
    int v = Vertex(center.x + radius * std::cos(a), center.y + radius * std::sin(a), c);
    Triangle(mid, previous, v);
    previous = v;
  }
  // Closes the fan on the first rim vertex instead of a recomputed one, so no crack can appear. 20
  // segments make 21 vertices and 20 triangles.
  Triangle(mid, previous, first);
}

// ---- frame ----

bool SceneRenderer::Build(Scene& scene, const Viewport& viewport) {
  scene_ = &scene;
  viewport_ = viewport;
  // Swapping before clearing keeps the previous list for the comparison below and reuses the
  // memory of the one before it.
  std::swap(vertices_, lastVertices_);
  std::swap(indices_, lastIndices_);
  std::swap(items_, lastItems_);
  vertices_.clear();
  indices_.clear();
  items_.clear();
  cuts_.clear();
  faceCount_ = 0;
  const LayerUse lastUse = layerUse_;
  layerUse_ = LayerUse::None;
  text_.BeginFrame();

  Collect(scene);
  // Read after Collect, which looks up this frame's event system.
  hovered_ = events_ ? events_->HoveredControl() : nullptr;
  pressed_ = events_ ? events_->PressedControl() : nullptr;

  Camera* camera = Camera::Main(scene);
  // Without a camera the background is black and the world pass is skipped, but the UI is still
  // drawn.
  clear_ = camera ? ToSdl(camera->BackgroundColor) : SDL_Color{0, 0, 0, 255};
  clear_.a = 255;
  // The gradient's bands cover the viewport edge to edge, opaque; a plain background is one fill.
  const bool bands = camera && camera->BackgroundBottomColor.a > 0;
  if (!bands) FilledRect({0, 0, static_cast<float>(viewport.Width), static_cast<float>(viewport.Height)}, clear_);
  if (bands) {
    // Bands of the fast fill path; dark colours step by about one level a band, so no band shows.
    constexpr int BANDS = 48;
    const float h = static_cast<float>(viewport.Height) / BANDS;
    Color top = camera->BackgroundColor, bottom = camera->BackgroundBottomColor;
    for (int k = 0; k < BANDS; ++k) {
      // Samples the middle of each band, from the top one down. The bottom colour's alpha scales
      // the blend, so at 0.5 the gradient stops about halfway to that colour.
      float t = (static_cast<float>(k) + 0.5f) / BANDS * bottom.a;
      SDL_Color c = ToSdl(Mix(top, Color{bottom.r, bottom.g, bottom.b, 1}, t));
      c.a = 255;
      // Neighbours round the same edge, so they meet exactly. At height 600 a band is 12.5 high:
      // the first runs from 588 to 600, the second from 575 to 588.
      float y0 = std::round(static_cast<float>(BANDS - 1 - k) * h), y1 = std::round(static_cast<float>(BANDS - k) * h);
      FilledRect({0, y0, static_cast<float>(viewport.Width), y1 - y0}, c);
    }
  }
  if (camera) {
    view_ = camera->View();
    WorldPass(scene);
  }
  UiPass(scene);
  // Has to precede MakePieces, whose pieces must describe the items as they will be drawn.
  if (software_ && CutCoveredFills) DropCoveredFills();
  if (TrackChanges) MakePieces();

  // The frame that puts the layer into its texture shows what the last one drew
  // directly: the same picture if the rest is the same. Only on the software renderer:
  // GL renderers draw into a texture upside down, where an edge through pixel centres
  // covers the row on its other side.
  const bool intoLayer = software_ && layerUse_ == LayerUse::Redrawn && lastUse == LayerUse::Direct &&
                         lastItems_.size() >= layerCached_.items.size() && !items_.empty();
  // The sizes are compared first, since memcmp below reads as many elements from both arrays. For
  // intoLayer, the first new item stands for all the cached ones: with 3 cached, new items from
  // index 1 are matched with old ones from index 3.
  bool same = vertices_.size() == lastVertices_.size() && indices_.size() == lastIndices_.size() &&
              (intoLayer ? std::equal(items_.begin() + 1, items_.end(),
                                      lastItems_.begin() + static_cast<std::ptrdiff_t>(layerCached_.items.size()),
                                      lastItems_.end())
                         : items_ == lastItems_);
  // (memcmp wants real pointers even for no bytes: a frame of fills only has no vertices.)
  same = same && (vertices_.empty() ||
                  std::memcmp(vertices_.data(), lastVertices_.data(), vertices_.size() * sizeof(SDL_Vertex)) == 0);
  same = same &&
         (indices_.empty() || std::memcmp(indices_.data(), lastIndices_.data(), indices_.size() * sizeof(int)) == 0);
  return !same;
}

void SceneRenderer::Submit() {
  // Both textures are refreshed before the target is drawn, because items in the list copy from
  // them.
  RedrawLayer();
  RedrawMoving();
  SDL_SetRenderDrawColor(renderer_, BarColor.r, BarColor.g, BarColor.b, 255);
  SDL_RenderClear(renderer_);
  DrawItems(items_, vertices_, indices_);
  // Remembers what the target now shows, as the base from which SubmitChanged works out
  // differences.
  shownPieces_ = pieces_;
  shownValid_ = true;
  shownBar_ = BarColor;
}

void SceneRenderer::DrawItems(const std::vector<Item>& items, const std::vector<SDL_Vertex>& vertices,
                              const std::vector<int>& indices) {
  for (const Item& item : items)
    if (item.kind != Kind::Geometry || item.indexCount > 0)
      DrawItem(item, vertices, indices.data() + item.firstIndex, item.indexCount);
}

void SceneRenderer::FillItemRect(const Item& item) {
  SDL_SetRenderDrawBlendMode(renderer_, item.blend);
  // SoftwareFill::Fill is handed no colour, only the renderer and the rectangle, so the draw
  // colour is set before either path.
  SDL_SetRenderDrawColor(renderer_, item.color.r, item.color.g, item.color.b, item.color.a);
  if (software_ && item.blend == SDL_BLENDMODE_NONE)
    SoftwareFill::Fill(renderer_, item.rect);
  else
    SDL_RenderFillRectF(renderer_, &item.rect);
}

void SceneRenderer::DrawItem(const Item& item, const std::vector<SDL_Vertex>& vertices, const int* indices,
                             int indexCount) {
  switch (item.kind) {
    case Kind::Fill:
      FillItemRect(item);
      break;
    case Kind::Copy:
      if (!item.texture) {
        FillItemRect(item);
        break;
      }
      // Blend mode and colour stay on a texture between draws, and several items may share one, so
      // they are set for each copy.
      SDL_SetTextureBlendMode(item.texture, item.blend);
      SDL_SetTextureColorMod(item.texture, item.color.r, item.color.g, item.color.b);
      SDL_SetTextureAlphaMod(item.texture, item.color.a);
      SDL_RenderCopyF(renderer_, item.texture, nullptr, &item.rect);
      break;
    case Kind::Layer: {
      // The same pixels of the texture as of the target.
      const SDL_Rect at{static_cast<int>(item.rect.x), static_cast<int>(item.rect.y), static_cast<int>(item.rect.w),
                        static_cast<int>(item.rect.h)};
      SDL_SetTextureBlendMode(item.texture, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(renderer_, item.texture, &at, &at);
      break;
    }
    case Kind::Shifted: {
      const SDL_Rect to{static_cast<int>(item.rect.x), static_cast<int>(item.rect.y), static_cast<int>(item.rect.w),
                        static_cast<int>(item.rect.h)};
      // Steps back by the shift to find the source: a target x of 100 with a shift of 8 reads from
      // 92.
      const SDL_Rect from{to.x - item.shift.x, to.y - item.shift.y, to.w, to.h};
      SDL_SetTextureBlendMode(item.texture, item.blend);
      SDL_RenderCopy(renderer_, item.texture, &from, &to);
      break;
    }
    case Kind::Geometry:
      if (indexCount == 0) break;
      if (item.texture)
        SDL_SetTextureBlendMode(item.texture, item.blend);
      else
        SDL_SetRenderDrawBlendMode(renderer_, item.blend);
      // Indices count from the start of the shared vertex array, so the whole array is passed even
      // for a small batch.
      SDL_RenderGeometry(renderer_, item.texture, vertices.data(), static_cast<int>(vertices.size()), indices,
                         indexCount);
      break;
  }
}

}  // namespace engine::platform
