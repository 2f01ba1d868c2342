// ClipLevels: how loud a clip is, measured the way the clips are matched: the peak, the
// plain RMS over the whole clip, and a loudness for short sounds (K-weighted mean square
// of the loudest 200 ms, the way a listener hears a hit rather than its length).
#pragma once

#include <vector>

struct ClipLevels {
  double peakDb = -200;      ///< largest |sample|, dB re full scale
  double rmsDb = -200;       ///< RMS over the whole clip, dB re full scale
  double loudnessDb = -200;  ///< K-weighted, loudest 200 ms window (shorter clips count as padded with silence)

  /// Measures mono samples at `sampleRate`.
  static ClipLevels Measure(const std::vector<float>& samples, int sampleRate);
};
