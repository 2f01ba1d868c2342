/*
 * Computes screen rectangles on demand; nothing is cached here, so a changed anchor or size shows
 * at the next query. FrameOf climbs to the nearest canvas or the topmost object, then Place lays
 * out each level on the way back down, passing on a rectangle and its pixels per canvas unit.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

using Frame = RectTransform::Frame;

Frame ScreenFrame(Scene& scene) {
  const Screen& s = scene.GetScreen();
  return {{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)}, {1, 1}};
}

Frame FrameOf(const GameObject& o) {
  // A canvas is its own root: Place ignores the parent's frame for it.
  if (o.GetComponent<Canvas>()) return RectTransform::Place(o, {});
  return RectTransform::Place(o, o.Parent() ? FrameOf(*o.Parent()) : ScreenFrame(o.GetScene()));
}

}  // namespace

RectTransform::Frame RectTransform::Place(const GameObject& o, const Frame& parent) {
  if (auto* canvas = o.GetComponent<Canvas>()) {
    float f = canvas->ScaleFactor();
    return {canvas->ScreenRect(), {f, f}};
  }
  auto* rt = o.GetComponent<RectTransform>();
  if (!rt) return parent;  // plain objects pass their parent's rectangle through

  const Rect& p = parent.rect;
  float ax0 = p.x + p.width * rt->AnchorMin.x, ax1 = p.x + p.width * rt->AnchorMax.x;
  float ay0 = p.y + p.height * rt->AnchorMin.y, ay1 = p.y + p.height * rt->AnchorMax.y;
  float w = (ax1 - ax0) + rt->SizeDelta.x * parent.unit.x;
  float h = (ay1 - ay0) + rt->SizeDelta.y * parent.unit.y;
  // The pivot is placed first and the rectangle hung around it. In a parent at x 0, 800 wide with
  // unit 2, centred anchors and pivot with SizeDelta 100 and scale 1 give px 400, w 200 and a left
  // edge of 300.
  float px = ax0 + (ax1 - ax0) * rt->Pivot.x + rt->AnchoredPosition.x * parent.unit.x;
  float py = ay0 + (ay1 - ay0) * rt->Pivot.y + rt->AnchoredPosition.y * parent.unit.y;
  Vector3 s = o.LocalScale();
  // Scaling the size after px is fixed keeps the pivot in place.
  w *= s.x;
  h *= s.y;
  return {{px - w * rt->Pivot.x, py - h * rt->Pivot.y, w, h}, {parent.unit.x * s.x, parent.unit.y * s.y}};
}

void RectTransform::SetFixed(Vector2 anchor, Vector2 size, Vector2 position) {
  AnchorMin = AnchorMax = anchor;
  SizeDelta = size;
  AnchoredPosition = position;
}

void RectTransform::SetStretch() {
  AnchorMin = {0, 0};
  AnchorMax = {1, 1};
  SizeDelta = {0, 0};
  AnchoredPosition = {0, 0};
}

Rect RectTransform::ScreenRect() const { return FrameOf(Owner()).rect; }

Rect RectTransform::ScreenRectOf(const GameObject& object) { return FrameOf(object).rect; }

}  // namespace engine
