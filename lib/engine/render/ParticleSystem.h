// ParticleSystem: emits particles from its object's position and moves them on the
// CPU each frame in game time; the window backend draws them as coloured quads.
//
// One cycle lasts Duration seconds: a burst of BurstCount at its start, then
// RateOverTime particles per second. A looping system starts the next cycle; a
// non-looping one stops playing after one cycle and its particles run out over
// their lifetime. Particles live in world space and start in StartColor.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {

/// One live particle, in world space.
struct Particle {
  /// World position, and velocity in units per second.
  Vector3 Position;
  Vector3 Velocity;
  /// Seconds since it was emitted (double: a float sum of frame steps drifts past the lifetime).
  double Age = 0;
  /// Seconds it lives in all.
  float Lifetime = 1;
  /// Colour it was emitted in.
  engine::Color Color = engine::Color::White();
  /// Edge length in world units.
  float Size = 1;
};

class ParticleSystem : public Component {
 public:
  /// Length of one emission cycle in seconds.
  float Duration = 5;
  /// Start the next cycle when one ends.
  bool Loop = true;
  /// Play whenever the object becomes active.
  bool PlayOnAwake = true;
  /// Seconds each particle lives.
  float StartLifetime = 5;
  /// Speed of a new particle in world units per second, in a random direction.
  float StartSpeed = 5;
  /// Edge length of a new particle.
  float StartSize = 1;
  /// Colour of new particles (changing it leaves particles already emitted alone).
  Color StartColor = engine::Color::White();
  /// Multiple of 9.81 units/s² pulling particles down (-y).
  float GravityModifier = 0;
  /// Particles emitted per second while playing.
  float RateOverTime = 10;
  /// Particles emitted at once at the start of each cycle.
  int BurstCount = 0;
  /// Emission stops while this many particles are alive.
  int MaxParticles = 1000;
  /// New particles start anywhere within this distance of the object's position.
  float ShapeRadius = 0;
  /// Drawn with additive blending, for effects that glow (sparks, flashes).
  bool Additive = false;

  /// Starts emitting from the beginning of a cycle; does nothing while playing.
  void Play();
  /// Stops emitting; live particles run out unless `clear`.
  void Stop(bool clear = false);
  /// Removes every live particle.
  void Clear() { particles_.clear(); }
  /// Emits `count` particles now (also when not playing).
  void Emit(int count);
  /// True from Play until Stop, or until the end of the cycle of a non-looping system.
  bool IsPlaying() const { return playing_; }
  /// True while playing or while particles are still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  /// Seconds into the current cycle.
  float Time() const { return static_cast<float>(time_); }
  /// Number of live particles.
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  /// The live particles, for drawing.
  const std::vector<Particle>& Particles() const { return particles_; }
  /// Advances the simulation by dt seconds (Update does this with the frame's game time).
  void Simulate(float dt);

  /// Plays when PlayOnAwake.
  void OnEnable() override;
  /// Stops and clears: an inactive system shows nothing.
  void OnDisable() override;
  /// Simulates one frame of game time.
  void Update() override;

 private:
  void EmitOne();

  std::vector<Particle> particles_;
  double time_ = 0;
  double rateCarry_ = 0;  // fraction of a particle owed by the rate
  bool playing_ = false;
  bool burstDue_ = false;
  Random random_{1};  // its own generator: effects never shift the game's random draws
};

}  // namespace engine
