// Light: a point light of the 3D scene. The game fades lights by lowering their
// intensity; a light at intensity 0 or below adds nothing.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Light : public Component {
 public:
  /// Brightness multiplier; 0 is dark.
  float Intensity = 1;
  /// Colour of the emitted light.
  engine::Color Color = engine::Color::White();
  /// Distance in world units over which the light falls off to nothing.
  float Range = 10;
};

}  // namespace engine
