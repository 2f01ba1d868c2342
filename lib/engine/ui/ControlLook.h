// ControlLook: how a control's face is drawn in each of its states. The renderer
// draws with it, and the contrast checks of the screens read the same colours.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Selectable;

/// What a control is doing as it is drawn.
enum class ControlState { Normal, Highlighted, Pressed, Disabled };

/// The face colour of a control in `state`, from the colour of its image. The alpha of
/// the result is the face's opacity (the image's alpha times the state's).
inline Color ControlFace(Color face, ControlState state) {
  auto mix = [](Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
  };
  switch (state) {
    case ControlState::Highlighted:
      return mix(face, Color{1, 1, 1, face.a}, 0.16f);
    case ControlState::Pressed:
      return {face.r * 0.72f, face.g * 0.72f, face.b * 0.72f, face.a};
    case ControlState::Disabled: {
      // Greyed and let the screen through a little; the label keeps its own colour.
      Color c = mix(face, Color{0.5f, 0.5f, 0.5f, face.a}, 0.5f);
      c.a *= 0.5f;
      return c;
    }
    case ControlState::Normal:
      break;
  }
  return face;
}

}  // namespace engine
