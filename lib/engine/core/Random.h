// Seedable uniform random numbers. One generator per scene, so a seed fixes every draw:
// game rules draw from the scene's (GetScene().GetRandom()), never from a generator of
// their own or the system's, or a seeded run would not replay. Not thread-safe.
#pragma once

#include <cstdint>
#include <random>

#include "engine/core/Math.h"

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  /// Starts the sequence over from `seed`: every later draw follows from it alone.
  void Seed(std::uint64_t seed) { gen_.seed(seed); }
  /// 64 bits from the system's entropy source, different on every call and every
  /// start: for what must not repeat between runs (a run's seed, a player's name).
  static std::uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }

  /// Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(Next64() % span));
  }
  /// Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * Value(); }
  /// Float in [0, 1], both ends included.
  float Value() { return static_cast<float>(Next64() >> 40) / static_cast<float>((1u << 24) - 1); }
  /// A point uniformly distributed inside the unit sphere.
  Vector3 InsideUnitSphere() {
    for (;;) {
      Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
      if (Vector3::Dot(p, p) <= 1.0f) return p;
    }
  }

 private:
  std::uint64_t Next64() { return gen_(); }
  std::mt19937_64 gen_;
};

}  // namespace engine
