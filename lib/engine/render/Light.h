// Light: a light of the 3D scene. The game fades lights by lowering their
// intensity; a light at intensity 0 or below adds nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Point lights shine from their object's position; a directional light shines along
/// its object's forward axis (+z turned by its rotation) everywhere, like the sun.
enum class LightType { Point, Directional };

class Light : public Component {
 public:
  LightType Type = LightType::Point;
  /// Brightness multiplier; 0 is dark.
  float Intensity = 1;
  /// Colour of the emitted light.
  engine::Color Color = engine::Color::White();
  /// Distance in world units over which the light falls off to nothing.
  float Range = 10;
};

}  // namespace engine
