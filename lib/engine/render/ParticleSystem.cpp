/*
 * Emits particles on a cycle clock and moves them in steps. Update feeds game time to Simulate,
 * which first ages the live particles and then spends the same time on emission through Emit and
 * EmitOne. Play restarts the clock and reseeds the generator.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Scene.h"

namespace engine {

namespace {
constexpr double TIME_EPSILON = 1e-6;  // absorbs float drift of summed frame steps
constexpr float GRAVITY = 9.81f;
}  // namespace

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  rateCarry_ = 0;
  burstDue_ = true;
  // Seeded from the frame and place, so copies made at different spots differ but runs repeat.
  Vector3 p = Owner().Position();
  auto frame = static_cast<std::uint64_t>(GetScene().GetTime().frameCount());
  random_.Seed(frame * 0x9E3779B97F4A7C15ull ^ std::bit_cast<std::uint32_t>(p.x) ^
               (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(p.y)) << 32));
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::OnEnable() {
  if (PlayOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() { Simulate(GetScene().GetTime().deltaTime()); }

void ParticleSystem::EmitOne() {
  // A particle refused here is dropped, not owed: Simulate has already taken it off rateCarry_.
  if (static_cast<int>(particles_.size()) >= MaxParticles) return;
  Particle p;
  Vector3 dir = random_.InsideUnitSphere().Normalized();
  if (dir == Vector3{}) dir = {0, 1, 0};
  p.Position = Owner().Position() + random_.InsideUnitSphere() * ShapeRadius;
  p.Velocity = dir * StartSpeed;
  p.Lifetime = StartLifetime;
  p.Color = StartColor;
  p.Size = StartSize;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Age and move what is alive; particles emitted in this step start next step.
  Vector3 pull{0, -GRAVITY * GravityModifier * dt, 0};
  for (Particle& p : particles_) {
    p.Age += dt;
    p.Velocity += pull;
    p.Position += p.Velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.Age >= p.Lifetime - TIME_EPSILON; });

  double left = dt;
  while (playing_ && left > 0) {
    if (burstDue_) {
      burstDue_ = false;
      Emit(BurstCount);
    }
    // A step ends at the cycle's end. With Duration 5, time_ 4.9 and dt 0.3, the first pass takes
    // 0.1 and a looping system spends the other 0.2 in its next cycle.
    double step = std::min(left, std::max(0.0, static_cast<double>(Duration) - time_));
    rateCarry_ += step * RateOverTime;
    // Whole particles go out and the fraction waits: at 10 per second, 0.25 s owes 2.5, so 2 are
    // emitted and 0.5 is carried.
    int n = static_cast<int>(std::floor(rateCarry_));
    rateCarry_ -= n;
    Emit(n);
    time_ += step;
    left -= step;
    if (time_ >= Duration - TIME_EPSILON) {
      // With a Duration of 0 each step is 0 and left would never shrink, so even a looping system
      // stops here.
      if (Loop && Duration > 0) {
        time_ = 0;
        burstDue_ = true;
      } else {
        time_ = Duration;
        playing_ = false;
      }
    }
  }
}

}  // namespace engine
