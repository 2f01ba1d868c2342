// Canvas: the root of a UI tree. It covers the whole screen and scales its
// reference resolution (portrait 1080 x 1920) to the screen, matching the width,
// the height or a blend of both. Canvases with a higher SortingOrder draw on top
// and take pointer presses first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Rect.h"

namespace engine {

class GameObject;

class Canvas : public Component {
 public:
  /// Size in canvas units that the layout is authored for.
  Vector2 ReferenceResolution{1080, 1920};
  /// 0 scales by the width ratio, 1 by the height ratio; between blends them
  /// logarithmically (so 0.5 of a 2x wider and 2x shorter screen gives scale 1).
  float MatchWidthOrHeight = 0;
  /// Draw and hit-test order among canvases; higher is on top.
  int SortingOrder = 0;

  /// Screen pixels per canvas unit.
  float ScaleFactor() const;
  /// The whole screen, in pixels.
  Rect ScreenRect() const;
  /// The canvas's size in canvas units (the screen divided by the scale factor).
  Vector2 Size() const;

  /// The nearest enabled Canvas on `object` or its ancestors, or nullptr.
  static Canvas* Of(const GameObject& object);
};

}  // namespace engine
