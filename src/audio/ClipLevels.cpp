/*
 * Measures a clip's peak, RMS and short-window loudness in decibels. Measure takes the first two
 * from the raw samples, then passes the signal through the shelf and low-cut filters and slides a
 * window over the running energy. An empty clip or a rate of zero or less returns the defaults.
 */
#include "audio/ClipLevels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double WINDOW_SECONDS = 0.2;
constexpr double HOP_SECONDS = 0.01;

// Takes power, not amplitude, hence 10 and not 20: 0.25 gives about -6.02 dB. Tiny or zero power
// gives -200, which keeps log10 away from 0.
double Db(double power) { return power > 1e-20 ? 10 * std::log10(power) : -200; }

// One second-order section, direct form I.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double operator()(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The two stages of K-weighting (a head-shaped high shelf, then a low cut), made for
// any sample rate from their analogue corner frequencies.
Biquad Shelf(int rate) {
  const double gainDb = 3.999843853973347, q = 0.7071752369554196, fc = 1681.974450955533;
  double a = std::pow(10.0, gainDb / 40), w = 2 * std::numbers::pi * fc / rate;
  double cw = std::cos(w), alpha = std::sin(w) / (2 * q), sa = 2 * std::sqrt(a) * alpha;
  double a0 = (a + 1) - (a - 1) * cw + sa;
  return {a * ((a + 1) + (a - 1) * cw + sa) / a0, -2 * a * ((a - 1) + (a + 1) * cw) / a0,
          a * ((a + 1) + (a - 1) * cw - sa) / a0, 2 * ((a - 1) - (a + 1) * cw) / a0,
          ((a + 1) - (a - 1) * cw - sa) / a0};
}

Biquad LowCut(int rate) {
  const double q = 0.5003270373238773, fc = 38.13547087602444;
  double w = 2 * std::numbers::pi * fc / rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
  double a0 = 1 + alpha;
  return {(1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
}

}  // namespace

ClipLevels ClipLevels::Measure(const std::vector<float>& samples, int sampleRate) {
  ClipLevels r;
  if (samples.empty() || sampleRate <= 0) return r;
  double peak = 0, sum = 0;
  for (float s : samples) {
    peak = std::max(peak, static_cast<double>(std::fabs(s)));
    sum += static_cast<double>(s) * s;
  }
  r.peakDb = Db(peak * peak);
  r.rmsDb = Db(sum / static_cast<double>(samples.size()));

  // Running sums of the weighted signal's squares; a window is the difference of two.
  Biquad shelf = Shelf(sampleRate), lowCut = LowCut(sampleRate);
  std::vector<double> sums(samples.size() + 1, 0.0);
  for (size_t i = 0; i < samples.size(); ++i) {
    double y = lowCut(shelf(samples[i]));
    sums[i + 1] = sums[i] + y * y;
  }
  // At 48000 Hz the window is 9600 samples and the hop 480; the hop is at least 1 so that the loop
  // below advances.
  auto window = static_cast<size_t>(WINDOW_SECONDS * sampleRate);
  auto hop = std::max<size_t>(1, static_cast<size_t>(HOP_SECONDS * sampleRate));
  double loudest = 0;
  // The start == 0 case gives a clip shorter than the window its one pass, with the end clamped to
  // the clip.
  for (size_t start = 0; start == 0 || start + window <= samples.size(); start += hop)
    loudest = std::max(loudest, sums[std::min(samples.size(), start + window)] - sums[start]);
  // Divided by the full window even for a shorter clip: a steady 100 ms sound reads about 3 dB
  // lower than a 200 ms one.
  r.loudnessDb = -0.691 + Db(loudest / static_cast<double>(window));
  return r;
}
