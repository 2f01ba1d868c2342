// Sprite: a named picture with its size in pixels. The window backend loads or
// draws the picture by name; the game only passes sprites around.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

struct Sprite {
  /// Name the backend knows the picture by; empty for none.
  std::string Name;
  /// Native size of the picture in pixels.
  Vector2 Size{};
  bool operator==(const Sprite&) const = default;
  /// True when a picture is set.
  bool IsSet() const { return !Name.empty(); }
};

}  // namespace engine
