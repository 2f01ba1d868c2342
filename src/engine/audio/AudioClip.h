// AudioClip: a named sound as mono float PCM. Clips are immutable and shared between
// the sources that play them (AudioClipRef).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  /// A clip of mono samples in [-1, 1] at `sampleRate` samples per second (must be > 0).
  AudioClip(std::string name, std::vector<float> samples, int sampleRate);

  /// A shared clip, the form sources and clip lists hold.
  static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int sampleRate);

  /// The name the game looks the clip up by.
  const std::string& Name() const { return name_; }
  /// Mono PCM samples.
  const std::vector<float>& Samples() const { return samples_; }
  /// Samples per second.
  int SampleRate() const { return sampleRate_; }
  /// Duration in seconds.
  float Length() const { return static_cast<float>(static_cast<double>(samples_.size()) / sampleRate_); }

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
