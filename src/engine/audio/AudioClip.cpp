/*
 * Builds sound clips, taking over the name and samples by move.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {
  // Zero is rejected too, since Length divides by the rate; the message reads name_ because name
  // is already moved from.
  if (sampleRate_ <= 0) throw std::invalid_argument("AudioClip '" + name_ + "': sample rate must be positive");
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int sampleRate) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate);
}

}  // namespace engine
