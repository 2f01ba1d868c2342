// CircleCollider2D: a circle; its radius scales with the object's LossyScale in x.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  /// Radius in the object's local units (default 0.5).
  float Radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  Shape ScaledShape(Vector3 scale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
