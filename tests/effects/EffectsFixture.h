// Shared set-up for the effects tests: a fresh scene with the field's root "Bricks"
// (moved off the origin so parenting that loses the world position shows), an
// inactive holder for templates, and a game manager whose factory is ready to fill.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "effects/ParticleEffect.h"
#include "effects/Particles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameManager.h"

namespace effects_test {

class EffectsTest : public ::testing::Test {
 protected:
  engine::Scene scene{7};
  engine::Scene::CurrentScope current{scene};
  engine::LogCapture log;
  engine::GameObject* bricks = scene.CreateObject("Bricks");
  engine::GameObject* holder = scene.CreateObject("Templates");
  Particles* particles = nullptr;

  EffectsTest() {
    bricks->SetPosition({1, 2, 0});
    holder->SetActive(false);
    engine::GameObject* factory = scene.CreateObject("Particles");
    factory->SetPosition({0, 0, -1});
    particles = factory->AddComponent<Particles>();
    // Only its settings are needed: disabled, it skips the start-up that wants the menus.
    auto* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
    gm->Particles = particles;
    gm->SetEnabled(false);
  }

  /// An effect template: a non-looping burst, a light when `lightIntensity` > 0, and a ParticleEffect.
  engine::GameObject* MakeEffect(const std::string& name, float duration, float lifetime, float lightIntensity = 0) {
    engine::GameObject* o = scene.CreateObject(name, holder);
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->Loop = false;
    ps->Duration = duration;
    ps->StartLifetime = lifetime;
    ps->RateOverTime = 0;
    ps->BurstCount = 5;
    if (lightIntensity > 0) o->AddComponent<engine::Light>()->Intensity = lightIntensity;
    o->AddComponent<ParticleEffect>();
    return o;
  }

  /// Number of errors logged so far.
  int Errors() const {
    int n = 0;
    for (auto& e : log.Entries()) n += e.level == engine::LogLevel::Error;
    return n;
  }
};

}  // namespace effects_test
