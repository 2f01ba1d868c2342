// MeshRenderer: draws one mesh kind with a material. Several renderers share a
// material; Material() gives this renderer its own instance so that a colour set
// on it applies to this object only.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  /// Mesh kind the backend draws (it knows one: the bevelled cube).
  std::string Mesh = "bevelled cube";

  /// The shared material (may be null). Copies of this renderer share it too.
  const MaterialPtr& SharedMaterial() const { return shared_; }
  /// Replaces the shared material. A different one drops the instance, so the
  /// backend draws the new material and the next Material() call copies it.
  void SetSharedMaterial(MaterialPtr material);
  /// This renderer's own material, made as a copy of the shared one on the first
  /// call after the shared one was set (a default material when none is shared).
  /// Copies of the renderer get their own copy of the instance.
  engine::Material& Material();
  /// True while this renderer draws its own instance rather than the shared material.
  bool HasInstance() const { return instance_.has_value(); }
  /// What the backend draws: the instance when there is one, else the shared material (may be null).
  const engine::Material* DrawnMaterial() const;
  /// Colour the backend draws with (white when there is no material).
  Color DrawnColor() const;

 private:
  MaterialPtr shared_;
  std::optional<engine::Material> instance_;
};

}  // namespace engine
