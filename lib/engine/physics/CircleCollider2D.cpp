/*
 * Supplies Collider2D with a circle scaled from local radius and offset.
 */
#include "engine/physics/CircleCollider2D.h"

#include <cmath>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

Collider2D::Shape CircleCollider2D::ScaledShape(Vector3 scale) const {
  Shape s;
  s.circle = true;
  s.center = {Offset().x * scale.x, Offset().y * scale.y};
  // Y scale is ignored, so it stays round; 0.5 at x scale -2 gives 1.
  s.radius = std::fabs(radius_ * scale.x);
  return s;
}

}  // namespace engine
