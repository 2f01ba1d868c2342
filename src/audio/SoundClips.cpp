#include "audio/SoundClips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;

// Uniform noise in [-1, 1]; minstd's sequence is fixed by the standard, so a seed
// gives the same samples everywhere.
class Noise {
 public:
  explicit Noise(unsigned seed) : gen_(seed) {}
  double operator()() {
    return 2.0 * static_cast<double>(gen_() - std::minstd_rand::min()) /
               static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) -
           1.0;
  }
  double Range(double lo, double hi) { return lo + (hi - lo) * (0.5 * ((*this)() + 1)); }

 private:
  std::minstd_rand gen_;
};

// Linear attack, then exponential decay with time constant `tau`.
double Envelope(double t, double attack, double tau) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// Coefficient of a one-pole low-pass at `cutoff` Hz.
double LowPassCoefficient(double cutoff) {
  return 1.0 - std::exp(-TWO_PI * cutoff / SoundClips::SAMPLE_RATE);
}

// `seconds` of samples, each f(time of the sample).
std::vector<float> Render(double seconds, const std::function<double(double)>& f) {
  auto n = static_cast<size_t>(seconds * SoundClips::SAMPLE_RATE);
  std::vector<float> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(f(static_cast<double>(i) / SoundClips::SAMPLE_RATE));
  return out;
}

// Scales to `peak` and fades the last 3 ms so a cut never clicks.
engine::AudioClipRef Finish(std::string name, std::vector<float> samples, float peak) {
  float max = 0;
  for (float s : samples) max = std::max(max, std::fabs(s));
  if (max > 0)
    for (float& s : samples) s *= peak / max;
  size_t fade = std::min(samples.size(), static_cast<size_t>(0.003 * SoundClips::SAMPLE_RATE));
  for (size_t k = 0; k < fade; ++k) samples[samples.size() - 1 - k] *= static_cast<float>(k) / fade;
  return engine::AudioClip::Create(std::move(name), std::move(samples), SoundClips::SAMPLE_RATE);
}

// A ball tapping a wall or a brick: a short bright click.
engine::AudioClipRef Collision() {
  Noise noise(11);
  return Finish("collision", Render(0.08, [&](double t) {
                  double tone = std::sin(TWO_PI * 1200 * t) + 0.5 * std::sin(TWO_PI * 2650 * t);
                  return tone * Envelope(t, 0.0005, 0.012) + 0.6 * noise() * Envelope(t, 0.0002, 0.003);
                }),
                0.7f);
}

// Inharmonic partials ringing down: struck metal.
engine::AudioClipRef MetallCollision() {
  Noise noise(12);
  const double freqs[] = {620, 1393, 2217, 3471};
  const double amps[] = {1.0, 0.6, 0.4, 0.25};
  const double taus[] = {0.14, 0.09, 0.06, 0.04};
  return Finish("metallCollision", Render(0.4, [&](double t) {
                  double ring = 0;
                  for (int k = 0; k < 4; ++k) ring += amps[k] * std::sin(TWO_PI * freqs[k] * t) * Envelope(t, 0.0005, taus[k]);
                  return ring + 0.4 * noise() * Envelope(t, 0.0002, 0.002);
                }),
                0.7f);
}

// A brick breaking: a low thump under a crackling noise burst.
engine::AudioClipRef Crash() {
  Noise noise(13);
  double low = 0;
  double gate = 1;
  double a = LowPassCoefficient(2500);
  return Finish("crash", Render(0.35, [&](double t) {
                  low += a * (noise() - low);
                  // Every few milliseconds the crackle flares or dips.
                  if (static_cast<int>(t * SoundClips::SAMPLE_RATE) % 160 == 0) gate = noise.Range(0.3, 1.0);
                  double thump = std::sin(TWO_PI * 90 * t) * Envelope(t, 0.001, 0.05);
                  return gate * low * Envelope(t, 0.002, 0.08) + 0.8 * thump;
                }),
                0.8f);
}

// Ice shattering: hissing high noise and glassy tinkles.
engine::AudioClipRef IceDestruction() {
  Noise noise(14);
  struct Tinkle {
    double at, freq;
  };
  std::vector<Tinkle> tinkles;
  for (int k = 0; k < 9; ++k) tinkles.push_back({noise.Range(0, 0.25), noise.Range(2500, 5200)});
  double low = 0;
  double a = LowPassCoefficient(3000);
  return Finish("iceDestruction", Render(0.45, [&](double t) {
                  double n = noise();
                  low += a * (n - low);
                  double v = 0.5 * (n - low) * Envelope(t, 0.001, 0.1);  // high-passed hiss
                  for (const Tinkle& k : tinkles)
                    if (t >= k.at) v += 0.5 * std::sin(TWO_PI * k.freq * (t - k.at)) * Envelope(t - k.at, 0.0005, 0.03);
                  return v;
                }),
                0.7f);
}

// A bomb: rumbling noise that darkens as it dies, over a falling boom.
engine::AudioClipRef BombExplosion() {
  Noise noise(15);
  double low = 0;
  double phase = 0;
  return Finish("bombExplosion", Render(0.6, [&](double t) {
                  double cutoff = 200 + 3000 * std::exp(-t / 0.08);
                  low += LowPassCoefficient(cutoff) * (noise() - low);
                  double freq = 35 + 75 * std::exp(-t / 0.12);
                  phase += TWO_PI * freq / SoundClips::SAMPLE_RATE;
                  return 1.5 * low * Envelope(t, 0.002, 0.18) + std::sin(phase) * Envelope(t, 0.003, 0.25);
                }),
                0.9f);
}

// Paint splatting: a wobbling tone sliding down, with a wet low noise.
engine::AudioClipRef Squish() {
  Noise noise(16);
  double low = 0;
  double phase = 0;
  double a = LowPassCoefficient(700);
  return Finish("squish", Render(0.25, [&](double t) {
                  low += a * (noise() - low);
                  double freq = 110 + 270 * std::exp(-t / 0.06);
                  phase += TWO_PI * freq / SoundClips::SAMPLE_RATE;
                  double wobble = 0.6 + 0.4 * std::sin(TWO_PI * 28 * t);
                  return (std::sin(phase) * wobble + 2.0 * low) * Envelope(t, 0.01, 0.07);
                }),
                0.7f);
}

// Frost spreading: a shimmering rising chirp over a swelling hiss.
engine::AudioClipRef Freezing() {
  Noise noise(17);
  double low = 0;
  double phase = 0;
  double a = LowPassCoefficient(5000);
  return Finish("freezing", Render(0.5, [&](double t) {
                  double n = noise();
                  low += a * (n - low);
                  double freq = 1500 * std::pow(4000.0 / 1500.0, t / 0.5) * (1 + 0.01 * std::sin(TWO_PI * 17 * t));
                  phase += TWO_PI * freq / SoundClips::SAMPLE_RATE;
                  double swell = std::sin(std::numbers::pi * t / 0.5);
                  return swell * (0.5 * std::sin(phase) + 0.4 * (n - low));
                }),
                0.6f);
}

// An electric arc: a buzzing saw that sputters on and off, with sparks.
engine::AudioClipRef Electricity() {
  Noise noise(18);
  bool on = true;
  double until = 0;
  return Finish("electricity", Render(0.4, [&](double t) {
                  if (t >= until) {
                    on = noise() > -0.4;  // mostly on
                    until = t + noise.Range(0.005, 0.02);
                  }
                  double saw = 2 * (t * 110 - std::floor(t * 110 + 0.5));
                  double spark = noise() > 0.97 ? noise() : 0.0;
                  return (on ? 0.6 * saw + 0.3 * noise() : 0.0) + spark;
                }),
                0.6f);
}

// One tick of the score count-up: a tiny blip (played 101 times at rising pitch).
engine::AudioClipRef ScoreCount() {
  return Finish("scoreCount", Render(0.05, [](double t) {
                  return std::sin(TWO_PI * 1320 * t) * Envelope(t, 0.002, 0.015);
                }),
                0.5f);
}

// A star or bonus ball: two rising bell notes.
engine::AudioClipRef Combo() {
  auto bell = [](double t, double freq) {
    if (t < 0) return 0.0;
    return (std::sin(TWO_PI * freq * t) + 0.3 * std::sin(TWO_PI * 2 * freq * t)) * Envelope(t, 0.003, 0.06);
  };
  return Finish("combo", Render(0.3, [&](double t) { return bell(t, 784) + bell(t - 0.1, 1175); }), 0.6f);
}

}  // namespace

std::vector<engine::AudioClipRef> SoundClips::Create() {
  return {Collision(), MetallCollision(), Crash(),       IceDestruction(), BombExplosion(),
          Squish(),    Freezing(),        Electricity(), ScoreCount(),     Combo()};
}
