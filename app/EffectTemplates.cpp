#include "EffectTemplates.h"

#include <string>

#include "FieldContent.h"
#include "effects/LightScaler.h"
#include "effects/Lightning.h"
#include "effects/ParticleEffect.h"
#include "effects/Particles.h"
#include "effects/ScoreBrick.h"
#include "effects/Shockwave.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace brickfall {

namespace {

using engine::Color;

// ---- settings ----

/// One burst of particles, with an optional flash.
struct BurstSettings {
  const char* name;
  float duration;        // emission cycle, seconds (the burst comes at its start)
  float lifetime;        // seconds each particle lives
  float speed;           // world units per second
  float size;            // particle edge, world units
  int burst;             // particles emitted at once
  float gravity;         // multiple of 9.81 pulling down
  float radius;          // particles start within this distance of the centre
  Color color;           // start colour (brush and ball bursts are tinted when made)
  float lightIntensity;  // 0: no flash
  Color lightColor;
  float lightRange;  // world units
  float lightFade;   // extra per-frame fade (LightScaler), 0 for none
  bool glows;        // drawn additively: sparks and flashes light up what is behind
};

// A bomb: a big, hot, heavy burst with a bright flash that also falls off on its own.
constexpr BurstSettings BOMB_EXPLOSION{
    "BombExplosion",       0.2f, 0.9f,  10.0f, 0.3f, 70, 0.4f, 0.3f, {1.0f, 0.42f, 0.06f, 1}, 2.6f,
    {1.0f, 0.6f, 0.2f, 1}, 8.0f, 0.05f, true};
constexpr BurstSettings EXPLOSION{
    "Explosion",           0.2f, 0.7f, 5.0f, 0.2f, 35, 0.3f, 0.2f, {1.0f, 0.8f, 0.4f, 1}, 1.2f,
    {1.0f, 0.8f, 0.5f, 1}, 4.0f, 0,    true};
constexpr BurstSettings COLLISION{"Collision",           0.1f, 0.35f,          4.5f, 0.13f, 16,  0, 0,
                                  {1.0f, 1.0f, 0.8f, 1}, 0,    Color::White(), 0,    0,     true};
// The cube end of a lightning strike: cold blue sparks and a flash.
constexpr BurstSettings LIGHTNING_CUBE{
    "LightningCube",        0.15f, 0.5f, 4.0f, 0.12f, 24, 0, 0.1f, {0.6f, 0.85f, 1.0f, 1}, 1.5f,
    {0.6f, 0.85f, 1.0f, 1}, 4.0f,  0,    true};
constexpr BurstSettings FREEZE_EFFECT{
    "FreezeEffect",         0.3f, 1.0f, 2.5f, 0.18f, 30, 0.2f, 0.3f, {0.7f, 0.95f, 1.0f, 1}, 0.8f,
    {0.7f, 0.95f, 1.0f, 1}, 3.0f, 0,    true};
constexpr BurstSettings BRUSH_EFFECT{"BrushEffect", 0.2f,           0.8f, 5.0f,           0.26f, 40, 0.5f,
                                     0.3f,          Color::White(), 0,    Color::White(), 0,     0,  false};
constexpr BurstSettings BALL_DESTROY_EFFECT{"BallDestroyEffect", 0.1f, 0.5f,           3.0f, 0.12f, 14,   0.3f, 0,
                                            Color::White(),      0,    Color::White(), 0,    0,     false};

// Score pop-up: the number rises a little and fades out; the copy lives as long as this plays.
constexpr const char* SCORE_NAME = "Score";
constexpr const char* SCORE_CLIP = "ScorePopUp";
constexpr float SCORE_SECONDS = 0.8f;
constexpr float SCORE_RISE = 0.6f;        // world units over the clip
constexpr float SCORE_FADE_FROM = 0.35f;  // seconds fully visible before the fade starts
constexpr int SCORE_FONT_SIZE = 50;
constexpr Color SCORE_COLOR{1.0f, 0.95f, 0.75f, 1};

// Lightning bolt.
constexpr const char* LIGHTNING_NAME = "Lightning";
constexpr const char* LIGHTNING_FADE_CLIP = "LightningFadeOut";
constexpr float LIGHTNING_FADE_SECONDS = 0.3f;
constexpr float LIGHTNING_LIFETIME = 0.5f;
constexpr float LIGHTNING_WIDTH = 0.05f;
constexpr float LIGHTNING_FREQUENCY = 3;  // new jagged shapes per second
constexpr const char* LIGHTNING_LAYER = "Effects";
constexpr int LIGHTNING_ORDER = 5;

// The factory places 2D effects in this depth plane: just in front of the wall, on the camera's side.
constexpr float EFFECTS_Z = -1.0f;

// ---- builders ----

engine::GameObject* MakeBurst(engine::Scene& scene, engine::GameObject* holder, const BurstSettings& s) {
  engine::GameObject* o = scene.CreateObject(s.name, holder);
  auto* ps = o->AddComponent<engine::ParticleSystem>();
  ps->Duration = s.duration;
  ps->Loop = false;
  ps->PlayOnAwake = true;
  ps->StartLifetime = s.lifetime;
  ps->StartSpeed = s.speed;
  ps->StartSize = s.size;
  ps->StartColor = s.color;
  ps->GravityModifier = s.gravity;
  ps->RateOverTime = 0;
  ps->BurstCount = s.burst;
  ps->ShapeRadius = s.radius;
  ps->Additive = s.glows;
  if (s.lightIntensity > 0) {
    auto* light = o->AddComponent<engine::Light>();
    light->Intensity = s.lightIntensity;
    light->Color = s.lightColor;
    light->Range = s.lightRange;
    if (s.lightFade > 0) {
      auto* scaler = o->AddComponent<LightScaler>();
      scaler->Light = light;
      scaler->ChangeAmount = s.lightFade;
    }
  }
  o->AddComponent<ParticleEffect>();
  return o;
}

engine::GameObject* MakeScore(engine::Scene& scene, engine::GameObject* holder) {
  engine::GameObject* o = scene.CreateObject(SCORE_NAME, holder);
  auto* text = o->AddComponent<engine::Text>();
  text->FontSize = SCORE_FONT_SIZE;
  text->Color = SCORE_COLOR;
  text->Alignment = engine::TextAnchor::MiddleCenter;
  text->SetText("");  // a copy made mid-frame is drawn once before its Start writes the points
  auto* animation = o->AddComponent<engine::Animation>();
  engine::AnimationClip clip = engine::AnimationClip::Move(SCORE_CLIP, SCORE_SECONDS, {0, SCORE_RISE, 0});
  clip.Add(engine::AnimatedProperty::Alpha, engine::AnimationCurve({{0, 1}, {SCORE_FADE_FROM, 1}, {SCORE_SECONDS, 0}}));
  animation->AddClip(std::move(clip));
  animation->DefaultClip = SCORE_CLIP;
  animation->PlayAutomatically = true;  // every copy starts its rise at once
  o->AddComponent<ScoreBrick>()->text = text;
  return o;
}

engine::GameObject* MakeLightning(engine::Scene& scene, engine::GameObject* holder) {
  engine::GameObject* o = scene.CreateObject(LIGHTNING_NAME, holder);
  auto* line = o->AddComponent<engine::LineRenderer>();
  line->UseWorldSpace = true;
  line->StartWidth = LIGHTNING_WIDTH;
  line->EndWidth = LIGHTNING_WIDTH;
  auto* animation = o->AddComponent<engine::Animation>();
  animation->AddClip(engine::AnimationClip::Fade(LIGHTNING_FADE_CLIP, LIGHTNING_FADE_SECONDS, 1, 0));
  animation->DefaultClip = LIGHTNING_FADE_CLIP;
  animation->PlayAutomatically = false;  // the bolt plays it when its life is up
  auto* bolt = o->AddComponent<Lightning>();
  bolt->sortingLayer = LIGHTNING_LAYER;
  bolt->sortingOrder = LIGHTNING_ORDER;
  bolt->frequency = LIGHTNING_FREQUENCY;
  bolt->LifeTime = LIGHTNING_LIFETIME;
  return o;
}

}  // namespace

engine::GameObject* BuildEffects(engine::Scene& scene, engine::GameObject* templatesHolder) {
  engine::GameObject* o = scene.CreateObject("Particles");
  o->SetPosition({0, 0, EFFECTS_Z});
  auto* factory = o->AddComponent<Particles>();
  factory->BombExplosion = MakeBurst(scene, templatesHolder, BOMB_EXPLOSION);
  // The bomb's shockwave: a ring out to the blast's reach, under the bolts.
  engine::GameObject* wave = scene.CreateObject("Shockwave", factory->BombExplosion.Get());
  auto* ring = wave->AddComponent<engine::SpriteRenderer>();
  ring->Sprite = engine::Sprite{"ring", {256, 256}};
  ring->SortingLayerName = LIGHTNING_LAYER;
  ring->SortingOrder = LIGHTNING_ORDER - 1;
  ring->Color.a = 0;
  auto* shockwave = wave->AddComponent<Shockwave>();
  shockwave->Ring = ring;
  shockwave->ToSize = 2 * BOMB_BLAST_RADIUS;
  factory->Explosion = MakeBurst(scene, templatesHolder, EXPLOSION);
  factory->Collision = MakeBurst(scene, templatesHolder, COLLISION);
  factory->Lightning = MakeLightning(scene, templatesHolder);
  factory->LightningCube = MakeBurst(scene, templatesHolder, LIGHTNING_CUBE);
  factory->FreezeEffect = MakeBurst(scene, templatesHolder, FREEZE_EFFECT);
  factory->Score = MakeScore(scene, templatesHolder);
  factory->BrushEffect = MakeBurst(scene, templatesHolder, BRUSH_EFFECT);
  factory->BallDestroyEffect = MakeBurst(scene, templatesHolder, BALL_DESTROY_EFFECT);
  return o;
}

}  // namespace brickfall
