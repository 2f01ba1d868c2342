// Graphic: the base of UI elements that draw something in their rectangle (Text,
// Image). A graphic that is a raycast target takes pointer presses when it is the
// topmost thing under the pointer: the press goes to the control it belongs to (a
// Selectable on its object or an ancestor); the graphic of a control that cannot
// be used lets the press through, and one that belongs to no control swallows it.
// Graphics under a Canvas are laid out by their RectTransform; one outside any
// canvas is a world-space element the window backend draws at its object's
// position through the main camera.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Graphic : public Component {
 public:
  /// Colour (with alpha) the element is drawn in; multiplied by the canvas groups' alpha.
  engine::Color Color = engine::Color::White();
  /// Takes pointer presses (see the file comment).
  bool RaycastTarget = true;
};

}  // namespace engine
