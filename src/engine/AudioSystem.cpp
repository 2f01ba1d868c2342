/*
 * Keeps a reference to the scene, which must outlive this object.
 */
#include "engine/AudioSystem.h"

namespace engine {
AudioSystem::AudioSystem(Scene& scene) : scene_(scene) {}
AudioSystem::~AudioSystem() = default;
void AudioSystem::Advance(float) {}
}  // namespace engine
