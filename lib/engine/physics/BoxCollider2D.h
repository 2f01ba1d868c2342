// BoxCollider2D: an axis-aligned box in the object's local space (it turns with the object).
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  /// Full width and height in the object's local units (default 1 x 1).
  Vector2 Size() const { return size_; }
  void SetSize(Vector2 size);

 protected:
  Shape ScaledShape(Vector3 scale) const override;

 private:
  Vector2 size_{1, 1};
};

}  // namespace engine
