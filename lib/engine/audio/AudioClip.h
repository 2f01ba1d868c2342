// AudioClip: a named sound as mono float PCM. Clips are immutable and shared between
// the sources that play them (AudioClipRef). A clip may be made from a synthesiser
// instead of samples: its length is known at once, its samples are made on the first
// read of Samples() (a silent backend never reads them, so headless they cost nothing).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  /// Makes the samples of a synthesised clip; called once, on the first read.
  using Synthesiser = std::function<std::vector<float>()>;

  /// A clip of mono samples in [-1, 1] at `sampleRate` samples per second (must be > 0).
  AudioClip(std::string name, std::vector<float> samples, int sampleRate);
  /// A clip of `sampleCount` samples that `synthesise` makes when they are first read
  /// (its result is cut or padded with silence to `sampleCount`).
  AudioClip(std::string name, std::size_t sampleCount, int sampleRate, Synthesiser synthesise);

  /// A shared clip, the form sources and clip lists hold.
  static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int sampleRate);
  /// A shared clip made by `synthesise` at its first read (a device's first play of it).
  static std::shared_ptr<const AudioClip> Create(std::string name, std::size_t sampleCount, int sampleRate,
                                                 Synthesiser synthesise);

  /// The name the game looks the clip up by.
  const std::string& Name() const { return name_; }
  /// Mono PCM samples (made now if the clip is synthesised and not made yet).
  const std::vector<float>& Samples() const;
  /// Whether the samples exist yet (always for a clip made from samples).
  bool Synthesised() const;
  /// How many clips have run their synthesiser in this process so far.
  static int SynthesisCount();
  /// Samples per second.
  int SampleRate() const { return sampleRate_; }
  /// Number of samples, known without making them.
  std::size_t SampleCount() const { return sampleCount_; }
  /// Duration in seconds.
  float Length() const { return static_cast<float>(static_cast<double>(sampleCount_) / sampleRate_); }

 private:
  std::string name_;
  std::size_t sampleCount_;
  int sampleRate_;
  mutable Synthesiser synthesise_;  // emptied once it has run
  mutable std::atomic<bool> ready_{false};
  mutable std::once_flag made_;
  mutable std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
