// MeshExplosion: shatters 3D models near its object into flying fragments.
// ExplodeInRadius takes every active object with an enabled MeshRenderer whose tag
// is ExplosionTag and whose position lies within Radius of this object's position,
// deactivates it (its model is replaced by the fragments) and throws a few
// fragments per model away from the centre. Fragments are simulated on the CPU in
// game time and drawn by the window backend as small pieces of the model's mesh.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {

class GameObject;

/// One flying piece of a shattered model, in world space.
struct MeshFragment {
  /// World position, and velocity in units per second.
  Vector3 Position;
  Vector3 Velocity;
  /// Edge lengths of the piece.
  Vector3 Size{0.3f, 0.3f, 0.3f};
  /// Axis and current angle (degrees) of the piece's tumble.
  Vector3 SpinAxis{0, 0, 1};
  float Angle = 0;
  /// Degrees per second of tumble.
  float AngularSpeed = 0;
  /// Seconds since the explosion (double, so summed frame steps do not drift), and
  /// seconds it lives in all.
  double Age = 0;
  float Lifetime = 1;
  /// Colour of the model it came from, and its mesh kind.
  engine::Color Color = engine::Color::White();
  std::string Mesh;
};

class MeshExplosion : public Component {
 public:
  /// Only models tagged with this are shattered.
  std::string ExplosionTag = "Explode";
  /// Reach in world units, measured between object positions.
  float Radius = 1.5f;
  /// Speed in world units per second of the fragments leaving the centre.
  float Force = 6;
  /// Pieces each model breaks into.
  int FragmentsPerModel = 6;
  /// Seconds a fragment flies before it is gone.
  float FragmentLifetime = 1;
  /// Downward pull on fragments in units/s².
  float Gravity = 9.81f;

  /// Shatters every tagged model within Radius (see the file comment). Returns how many.
  int ExplodeInRadius();
  /// The models the last ExplodeInRadius shattered, in scene order.
  const std::vector<Handle<GameObject>>& LastShattered() const { return lastShattered_; }
  /// Fragments still flying, for drawing.
  const std::vector<MeshFragment>& Fragments() const { return fragments_; }
  /// Advances the fragments by dt seconds (Update does this with the frame's game time).
  void Simulate(float dt);

  /// Simulates the fragments for one frame of game time.
  void Update() override;

 private:
  std::vector<Handle<GameObject>> lastShattered_;
  std::vector<MeshFragment> fragments_;
  Random random_{7};  // its own generator: effects never shift the game's random draws
};

}  // namespace engine
