/*
 * Chooses between a shared material and a private copy made on demand, which wins for drawing
 * while it exists.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

void MeshRenderer::SetSharedMaterial(MaterialPtr material) {
  // Setting the same pointer again keeps the instance and its changes.
  if (material != shared_) instance_.reset();
  shared_ = std::move(material);
}

engine::Material& MeshRenderer::Material() {
  if (!instance_) instance_ = shared_ ? *shared_ : engine::Material{};
  return *instance_;
}

const engine::Material* MeshRenderer::DrawnMaterial() const {
  if (instance_) return &*instance_;
  return shared_.get();
}

Color MeshRenderer::DrawnColor() const {
  const engine::Material* m = DrawnMaterial();
  return m ? m->Color : Color::White();
}

}  // namespace engine
