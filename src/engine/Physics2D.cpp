/*
 * Keeps a reference to the scene, which must outlive this object.
 */
#include "engine/Physics2D.h"

namespace engine {
Physics2D::Physics2D(Scene& scene) : scene_(scene) {}
Physics2D::~Physics2D() = default;
void Physics2D::Step(float) {}
void Physics2D::DispatchEvents() {}
}  // namespace engine
