// 2D physics over Box2D. (Interface grows with the physics module.)
#pragma once

namespace engine {

class Scene;

class Physics2D {
 public:
  explicit Physics2D(Scene& scene);
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  /// Advances the world by dt seconds, collecting contact and trigger events.
  void Step(float dt);
  /// Delivers the events collected by the last step to the components involved.
  void DispatchEvents();

 private:
  Scene& scene_;
};

}  // namespace engine
