#include "audio/SoundClips.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "audio/ClipLevels.h"

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;
constexpr int RATE = SoundClips::SAMPLE_RATE;

size_t SampleCount(double seconds, int rate = RATE) { return static_cast<size_t>(std::lround(seconds * rate)); }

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

// A sine at a fixed frequency by rotating a unit vector: no sin call per sample.
class Sine {
 public:
  Sine(double freq, int rate = RATE) : c_(std::cos(TWO_PI * freq / rate)), s_(std::sin(TWO_PI * freq / rate)) {}
  double operator()() {
    double v = im_;
    double re = re_ * c_ - im_ * s_;
    im_ = re_ * s_ + im_ * c_;
    re_ = re;
    return v;
  }

 private:
  double c_, s_, re_ = 1, im_ = 0;
};

// Exponential decay from 1 with time constant `tau`, one multiply a sample.
class Decay {
 public:
  explicit Decay(double tau, int rate = RATE) : k_(std::exp(-1.0 / (tau * rate))) {}
  double operator()() {
    double v = g_;
    g_ *= k_;
    return v;
  }

 private:
  double k_, g_ = 1;
};

// One-pole low-pass at `cutoff` Hz.
class LowPass {
 public:
  explicit LowPass(double cutoff, int rate = RATE) { SetCutoff(cutoff, rate); }
  void SetCutoff(double cutoff, int rate = RATE) { a_ = 1.0 - std::exp(-TWO_PI * cutoff / rate); }
  double operator()(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_ = 0, y_ = 0;
};

// A sine whose frequency may change every sample.
class Sweep {
 public:
  double operator()(double freq, int rate = RATE) {
    double v = std::sin(phase_);
    phase_ += TWO_PI * freq / rate;
    if (phase_ > TWO_PI) phase_ -= TWO_PI;
    return v;
  }

 private:
  double phase_ = 0;
};

// Raised-cosine gain from 0 to 1 over `n` samples, at sample k.
double Rise(size_t k, size_t n) { return k >= n ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * k / n); }

// Takes out any offset, fades both ends (a sound that starts or stops away from zero
// clicks), then scales to the loudness every clip of its kind shares.
void Finish(std::vector<float>& s, int rate, double loudnessDb, double fadeIn = 0.0015, double fadeOut = 0.006) {
  if (s.empty()) return;
  double mean = 0;
  for (float v : s) mean += v;
  mean /= static_cast<double>(s.size());
  size_t in = std::min(s.size() / 2, SampleCount(fadeIn, rate));
  size_t out = std::min(s.size() / 2, SampleCount(fadeOut, rate));
  for (size_t k = 0; k < s.size(); ++k) {
    double v = s[k] - mean;
    if (k < in) v *= Rise(k, in);
    if (k + out >= s.size()) v *= Rise(s.size() - 1 - k, out);
    s[k] = static_cast<float>(v);
  }
  ClipLevels levels = ClipLevels::Measure(s, rate);
  auto gain = static_cast<float>(std::pow(10.0, (loudnessDb - levels.loudnessDb) / 20));
  for (float& v : s) v *= gain;
}

// A ball tapping a wall or a brick: a short woody knock that drops in pitch.
std::vector<float> Collision(size_t n) {
  std::vector<float> out(n);
  Noise noise(11);
  Decay body(0.016), tick(0.002), drop(0.01);
  Sweep tone;
  LowPass soft(4000);
  for (size_t i = 0; i < n; ++i) {
    double d = drop();
    double v = tone(620 + 480 * d) * body();
    out[i] = static_cast<float>(v + 0.5 * soft(noise()) * tick());
  }
  return out;
}

// Struck metal: inharmonic partials, the high ones dying first.
std::vector<float> MetallCollision(size_t n) {
  std::vector<float> out(n);
  Noise noise(12);
  Sine p[] = {Sine(587), Sine(1453), Sine(2271), Sine(3527)};
  Decay d[] = {Decay(0.16), Decay(0.1), Decay(0.06), Decay(0.035)};
  const double amps[] = {1.0, 0.55, 0.35, 0.2};
  Decay strike(0.0015);
  Sine shimmer(5.5);  // the slow beating of a ringing plate
  for (size_t i = 0; i < n; ++i) {
    double ring = 0;
    for (int k = 0; k < 4; ++k) ring += amps[k] * p[k]() * d[k]();
    out[i] = static_cast<float>(ring * (1 + 0.15 * shimmer()) + 0.3 * noise() * strike());
  }
  return out;
}

// A brick breaking: a crunchy burst of grains over a low thump.
std::vector<float> Crash(size_t n) {
  std::vector<float> out(n);
  Noise noise(13);
  LowPass bright(2800), dark(350), grainSmooth(400);
  Decay body(0.07), thumpEnv(0.045), thumpDrop(0.03);
  Sweep thump;
  double grain = 1;
  for (size_t i = 0; i < n; ++i) {
    // Every few milliseconds the crunch flares or dips, smoothed so it never clicks.
    if (i % 170 == 0) grain = noise.Range(0.2, 1.0);
    double x = noise();
    double band = bright(x) - dark(x);
    double g = grainSmooth(grain);
    double low = thump(55 + 45 * thumpDrop()) * thumpEnv();
    out[i] = static_cast<float>(2.2 * band * g * body() + 0.7 * low);
  }
  return out;
}

// Ice shattering: a high hiss and scattered glassy tinkles.
std::vector<float> IceDestruction(size_t n) {
  std::vector<float> out(n);
  Noise noise(14);
  struct Tinkle {
    size_t at;
    Sine tone;
    Decay env;
    double amp;
  };
  std::vector<Tinkle> tinkles;
  for (int k = 0; k < 11; ++k) {
    auto at = static_cast<size_t>(noise.Range(0, 0.28) * RATE);
    tinkles.push_back({at, Sine(noise.Range(2600, 6200)), Decay(noise.Range(0.02, 0.05)), noise.Range(0.3, 0.6)});
  }
  LowPass low(3500);
  Decay hiss(0.09);
  for (size_t i = 0; i < n; ++i) {
    double x = noise();
    double v = 0.6 * (x - low(x)) * hiss();  // high-passed
    for (Tinkle& t : tinkles)
      if (i >= t.at) v += t.amp * t.tone() * t.env();
    out[i] = static_cast<float>(v);
  }
  return out;
}

// A bomb: a falling boom under a rumble that darkens as it dies.
std::vector<float> BombExplosion(size_t n) {
  std::vector<float> out(n);
  Noise noise(15);
  LowPass rumble(3000), rumble2(3000);
  Decay bright(0.07), body(0.2), boomEnv(0.28), boomDrop(0.12);
  Sweep boom;
  for (size_t i = 0; i < n; ++i) {
    double b = bright();
    if (i % 32 == 0) {
      rumble.SetCutoff(180 + 2800 * b);
      rumble2.SetCutoff(180 + 2800 * b);
    }
    double r = rumble2(rumble(noise()));
    double v = 2.6 * r * body() + 0.9 * boom(32 + 80 * boomDrop()) * boomEnv();
    out[i] = static_cast<float>(v);
  }
  return out;
}

// Paint splatting: a wet, wobbling blob of low noise with a tone sliding down.
std::vector<float> Squish(size_t n) {
  std::vector<float> out(n);
  Noise noise(16);
  LowPass wet(650), wet2(900);
  Decay env(0.07), slide(0.05);
  Sweep tone;
  Sine wobble(26);
  for (size_t i = 0; i < n; ++i) {
    double w = 0.55 + 0.45 * wobble();
    double body = wet2(wet(noise()));
    double v = (0.7 * tone(120 + 300 * slide()) + 4.5 * body) * w * env();
    out[i] = static_cast<float>(v);
  }
  return out;
}

// Frost spreading: a shimmering chirp and its fifth rising over a swelling hiss.
std::vector<float> Freezing(size_t n) {
  std::vector<float> out(n);
  Noise noise(17);
  LowPass low(5000);
  Sweep a, b;
  Sine vibrato(17), sparkle(43);
  const double seconds = static_cast<double>(n) / RATE;
  const double rise = std::log(4000.0 / 1500.0) / seconds;
  double grow = 1, k = std::exp(rise / RATE);
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / RATE;
    double f = 1500 * grow * (1 + 0.012 * vibrato());
    grow *= k;
    double swell = std::sin(std::numbers::pi * t / seconds);
    double x = noise();
    double v = swell * (0.45 * a(f) + 0.25 * b(1.5 * f) * (0.6 + 0.4 * sparkle()) + 0.35 * (x - low(x)));
    out[i] = static_cast<float>(v);
  }
  return out;
}

// An electric arc: a buzzing, sputtering hum with sharp sparks.
std::vector<float> Electricity(size_t n) {
  std::vector<float> out(n);
  Noise noise(18);
  LowPass buzzTone(3000), gateSmooth(600), sparkTone(6000);
  Decay env(0.25);
  double saw = 0, gate = 1, spark = 0;
  size_t until = 0;
  const double step = 2.0 * 110 / RATE;
  for (size_t i = 0; i < n; ++i) {
    if (i >= until) {
      gate = noise() > -0.4 ? 1.0 : 0.1;  // mostly on
      until = i + static_cast<size_t>(noise.Range(0.005, 0.02) * RATE);
    }
    saw += step;
    if (saw > 1) saw -= 2;
    if (noise() > 0.995) spark = noise.Range(0.5, 1.0) * (noise() > 0 ? 1 : -1);
    spark *= 0.9;
    double hum = buzzTone(saw + 0.5 * (saw * saw * saw));
    double v = (0.8 * hum + 0.2 * noise()) * gateSmooth(gate) + sparkTone(spark) * 1.5;
    out[i] = static_cast<float>(v * (0.4 + 0.6 * env()));
  }
  return out;
}

// One tick of the score count-up: a tiny round blip (played many times, rising).
std::vector<float> ScoreCount(size_t n) {
  std::vector<float> out(n);
  Sine f(1320), h(2640);
  Decay env(0.013);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>((f() + 0.2 * h()) * env());
  return out;
}

// A star or bonus ball: two bell notes, a fifth apart, rising.
std::vector<float> Combo(size_t n) {
  std::vector<float> out(n);
  const double notes[] = {784, 1175};
  const size_t starts[] = {0, SampleCount(0.1)};
  for (int k = 0; k < 2; ++k) {
    Sine f(notes[k]), h(notes[k] * 2.76), o(notes[k] * 5.4);
    Decay env(0.11), hEnv(0.05), oEnv(0.02);
    size_t attack = SampleCount(0.002);
    for (size_t i = starts[k]; i < n; ++i) {
      double v = f() * env() + 0.35 * h() * hEnv() + 0.15 * o() * oEnv();
      out[i] += static_cast<float>(v * Rise(i - starts[k], attack));
    }
  }
  return out;
}

struct EffectDef {
  const char* name;
  double seconds;
  std::vector<float> (*make)(size_t);
};

constexpr EffectDef EFFECTS[] = {
    {"collision", 0.07, Collision},
    {"metallCollision", 0.45, MetallCollision},
    {"crash", 0.3, Crash},
    {"iceDestruction", 0.5, IceDestruction},
    {"bombExplosion", 0.75, BombExplosion},
    {"squish", 0.25, Squish},
    {"freezing", 0.55, Freezing},
    {"electricity", 0.4, Electricity},
    {"scoreCount", 0.05, ScoreCount},
    {"combo", 0.4, Combo},
};

// The music: a calm loop of four bars (vi - IV - I - V) at 72 beats a minute, a
// soft pad, a round bass and a bell arpeggio. Every note that rings past the end
// wraps round to the start, so the loop point is just another point of the tune.
constexpr int MUSIC_RATE = SoundClips::MUSIC_SAMPLE_RATE;
constexpr int BEATS_PER_MINUTE = 72;
constexpr int BARS = 4;
constexpr size_t BEAT = static_cast<size_t>(MUSIC_RATE) * 60 / BEATS_PER_MINUTE;
constexpr size_t LOOP_SAMPLES = BEAT * 4 * BARS;

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A raised-cosine ramp over `n` samples, rising from 0 or falling to 0, by rotating
// a unit vector (no cos call per sample).
class Ramp {
 public:
  Ramp(size_t n, bool falling)
      : c_(std::cos(std::numbers::pi / static_cast<double>(n))),
        s_(std::sin(std::numbers::pi / static_cast<double>(n))),
        sign_(falling ? 1 : -1) {
    if (falling) Turn();  // ends on exactly 0 at its last sample
  }
  double operator()() {
    double v = 0.5 + 0.5 * sign_ * re_;
    Turn();
    return v;
  }

 private:
  void Turn() {
    double re = re_ * c_ - im_ * s_;
    im_ = re_ * s_ + im_ * c_;
    re_ = re;
  }
  double c_, s_, sign_, re_ = 1, im_ = 0;
};

// One note added into the loop at `start`, wrapped round its end; `voice` gives the
// tone, shaped by a raised-cosine attack and release and a decay with time constant `tau`.
template <class Voice>
void AddNote(std::vector<float>& loop, size_t start, size_t length, double amp, size_t attack, size_t release,
             double tau, Voice voice) {
  Decay decay(tau, MUSIC_RATE);
  Ramp up(attack, false), down(release, true);
  size_t at = start % loop.size();
  for (size_t k = 0; k < length; ++k) {
    double g = amp * decay();
    if (k < attack) g *= up();
    if (k + release >= length) g *= down();
    loop[at] += static_cast<float>(g * voice());
    if (++at == loop.size()) at = 0;
  }
}

std::vector<float> CalmLoop(size_t n) {
  std::vector<float> loop(n);
  const size_t bar = 4 * BEAT;
  // Each bar's chord, low to high, and its bass note.
  const int chords[BARS][4] = {{57, 60, 64, 67}, {53, 57, 60, 64}, {55, 60, 64, 67}, {55, 59, 62, 67}};
  const int bass[BARS] = {45, 41, 48, 43};
  // The arpeggio: per eighth, an index into the chord an octave up (-1 rests).
  const int arp[BARS][8] = {
      {0, 2, 3, 1, -1, 2, 3, -1}, {0, 2, 3, 1, -1, 3, 2, -1}, {0, 1, 3, 2, -1, 1, 2, -1}, {0, 2, 3, 1, 2, -1, 3, 1}};
  for (int b = 0; b < BARS; ++b) {
    size_t at = b * bar;
    for (int v = 0; v < 4; ++v) {
      double f = Midi(chords[b][v]);
      Sine s1(f, MUSIC_RATE), s2(f * 1.003, MUSIC_RATE), s3(2 * f, MUSIC_RATE);
      AddNote(loop, at, bar + BEAT * 2, 0.05, BEAT, BEAT * 2, 1e9, [&] { return s1() + 0.7 * s2() + 0.12 * s3(); });
    }
    double fb = Midi(bass[b]);
    Sine b1(fb, MUSIC_RATE), b3(3 * fb, MUSIC_RATE);
    AddNote(loop, at, bar + BEAT / 2, 0.22, MUSIC_RATE / 50, BEAT, 1.6, [&] { return b1() + 0.15 * b3(); });
    for (int e = 0; e < 8; ++e) {
      if (arp[b][e] < 0) continue;
      double f = Midi(chords[b][arp[b][e]] + 12);
      Sine p1(f, MUSIC_RATE), p2(2 * f, MUSIC_RATE), p3(3 * f, MUSIC_RATE);
      AddNote(loop, at + e * BEAT / 2, 2 * BEAT, 0.07, MUSIC_RATE / 200, BEAT / 2, 0.45,
              [&] { return p1() + 0.2 * p2() + 0.06 * p3(); });
    }
  }
  return loop;
}

engine::AudioClipRef MakeEffect(const EffectDef& def) {
  size_t n = SampleCount(def.seconds);
  return engine::AudioClip::Create(def.name, n, RATE, [def, n] {
    std::vector<float> s = def.make(n);
    Finish(s, RATE, SoundClips::EFFECT_LOUDNESS_DB);
    return s;
  });
}

}  // namespace

std::vector<engine::AudioClipRef> SoundClips::MakeEffects() {
  std::vector<engine::AudioClipRef> clips;
  for (const EffectDef& def : EFFECTS) clips.push_back(MakeEffect(def));
  return clips;
}

std::vector<engine::AudioClipRef> SoundClips::MakeMusic() {
  return {engine::AudioClip::Create(std::string(MENU_MUSIC), LOOP_SAMPLES, MUSIC_RATE, [] {
    std::vector<float> s = CalmLoop(LOOP_SAMPLES);
    // No fades: the loop's ends join each other, not silence.
    ClipLevels levels = ClipLevels::Measure(s, MUSIC_RATE);
    auto gain = static_cast<float>(std::pow(10.0, (MUSIC_LOUDNESS_DB - levels.loudnessDb) / 20));
    for (float& v : s) v *= gain;
    return s;
  })};
}

std::vector<engine::AudioClipRef> SoundClips::Create() {
  static const std::vector<engine::AudioClipRef> clips = MakeEffects();
  return clips;
}

std::vector<engine::AudioClipRef> SoundClips::Music() {
  static const std::vector<engine::AudioClipRef> tracks = MakeMusic();
  return tracks;
}
