/*
 * Supplies Collider2D with a box scaled from local size and offset, rebuilt in place on resize.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
  size_ = size;
  ShapeChanged();
}

Collider2D::Shape BoxCollider2D::ScaledShape(Vector3 scale) const {
  Shape s;
  s.center = {Offset().x * scale.x, Offset().y * scale.y};
  // Mirroring keeps extents positive: size 2 at scale -3 gives 3.
  s.halfSize = {std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f};
  return s;
}

}  // namespace engine
