// Material: how a mesh looks. Renderers share one through std::shared_ptr; a
// renderer that needs its own colour makes an instance (MeshRenderer::Material).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct Material {
  /// Name for logs and for the backend's shading choice (e.g. "metal", "ice").
  std::string Name;
  /// Base colour of the surface.
  engine::Color Color = engine::Color::White();
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
