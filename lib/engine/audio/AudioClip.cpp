/*
 * Holds a clip's samples, either handed in complete or made by a synthesiser when they are first
 * read. Both constructors fix the length and rate at once, so only Samples() ever waits for
 * synthesis. Threads can share a clip: one makes the samples while the others wait on the
 * once-flag or, later, read the finished vector.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

namespace {
std::atomic<int> synthesisCount{0};
}  // namespace

// The size is read before the vector is moved from, because sampleCount_ is declared ahead of
// samples_.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      sampleCount_(samples.size()),
      sampleRate_(sampleRate),
      ready_(true),
      samples_(std::move(samples)) {
  if (sampleRate_ <= 0) throw std::invalid_argument("AudioClip '" + name_ + "': sample rate must be positive");
}

AudioClip::AudioClip(std::string name, std::size_t sampleCount, int sampleRate, Synthesiser synthesise)
    : name_(std::move(name)), sampleCount_(sampleCount), sampleRate_(sampleRate), synthesise_(std::move(synthesise)) {
  if (sampleRate_ <= 0) throw std::invalid_argument("AudioClip '" + name_ + "': sample rate must be positive");
  if (!synthesise_) throw std::invalid_argument("AudioClip '" + name_ + "': no synthesiser");
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::size_t sampleCount, int sampleRate,
                                                   Synthesiser synthesise) {
  return std::make_shared<const AudioClip>(std::move(name), sampleCount, sampleRate, std::move(synthesise));
}

const std::vector<float>& AudioClip::Samples() const {
  if (!ready_.load(std::memory_order_acquire)) {
    std::call_once(made_, [this] {
      // If the synthesiser throws, the once-flag stays unset and the next read tries again.
      samples_ = synthesise_();
      samples_.resize(sampleCount_, 0.0f);
      synthesise_ = nullptr;
      synthesisCount.fetch_add(1, std::memory_order_relaxed);
      // Set last: a reader that sees true skips the once-flag and must find the samples finished.
      ready_.store(true, std::memory_order_release);
    });
  }
  return samples_;
}

bool AudioClip::Synthesised() const { return ready_.load(std::memory_order_acquire); }

int AudioClip::SynthesisCount() { return synthesisCount.load(std::memory_order_relaxed); }

}  // namespace engine
