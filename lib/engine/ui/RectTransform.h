// RectTransform: the rectangle of a UI element inside its parent's rectangle.
//
// The anchors are fractions of the parent rectangle (0,0 bottom-left, 1,1 top-right);
// SizeDelta is how much bigger than the anchored span the element is, and
// AnchoredPosition places its pivot relative to the anchors' reference point (the
// point between the anchors at the pivot's fractions). Both are in canvas units:
// reference pixels of the canvas, scaled to the screen by the canvas's scale factor.
// The object's local scale scales the rectangle about its pivot, children included.
// The nearest Canvas up the hierarchy is the root and covers the whole screen;
// without one the root is the screen at scale 1.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Rect.h"

namespace engine {

class GameObject;

class RectTransform : public Component {
 public:
  /// Lower-left anchor as a fraction of the parent rectangle.
  Vector2 AnchorMin{0.5f, 0.5f};
  /// Upper-right anchor as a fraction of the parent rectangle.
  Vector2 AnchorMax{0.5f, 0.5f};
  /// Point of the element (fractions of its own size) that AnchoredPosition places.
  Vector2 Pivot{0.5f, 0.5f};
  /// Pivot offset from the anchors' reference point, in canvas units.
  Vector2 AnchoredPosition{};
  /// Size beyond the anchored span, in canvas units (the plain size when both anchors meet).
  Vector2 SizeDelta{100, 100};

  /// Anchors both corners to the same fraction of the parent, at a fixed size.
  void SetFixed(Vector2 anchor, Vector2 size, Vector2 position = {});
  /// Anchors to the parent's corners, so the element stretches with it.
  void SetStretch();

  /// The element's rectangle on screen in pixels.
  Rect ScreenRect() const;
  /// True when the screen point lies in ScreenRect().
  bool Contains(Vector2 screenPoint) const { return ScreenRect().Contains(screenPoint); }

  /// A laid-out rectangle and the screen pixels per canvas unit inside it.
  struct Frame {
    Rect rect;
    Vector2 unit{1, 1};
  };
  /// Lays out `object` inside its parent's frame (what ScreenRect does one level at
  /// a time, for walks that lay out a whole tree).
  static Frame Place(const GameObject& object, const Frame& parent);

  /// Screen rectangle of `object` as a UI parent: its own rectangle when it has a
  /// RectTransform, the screen when it carries a Canvas, else its parent's.
  static Rect ScreenRectOf(const GameObject& object);
};

}  // namespace engine
