#include "effects/Lightning.h"

#include <algorithm>
#include <cstdint>

#include "effects/FieldObject.h"
#include "effects/Particles.h"
#include "engine/core/Scene.h"
#include "engine/render/Animation.h"

namespace {
constexpr const char* FADE_CLIP = "LightningFadeOut";
// Each bend point strays at most this fraction of the bolt's length in x and in y.
constexpr float JITTER = 0.1f;
}  // namespace

Lightning* Lightning::CreateLightning(const Particles* factory, int bend, engine::GameObject* start,
                                      engine::GameObject* end, engine::Color color) {
  if (!factory || !factory->Lightning) throw engine::MissingReference("Lightning: no Lightning template");
  engine::GameObject& tmpl = *factory->Lightning;
  engine::GameObject* copy = tmpl.GetScene().Instantiate(tmpl, tmpl.Position(), tmpl.Rotation());
  auto* bolt = copy->GetComponent<Lightning>();
  if (!bolt) {
    tmpl.GetScene().Destroy(copy);
    throw engine::MissingReference("Lightning: no Lightning on '" + tmpl.Name() + "'");
  }
  bolt->bend = bend;
  bolt->start = start;
  bolt->end = end;
  bolt->color = color;
  return bolt;
}

void Lightning::Start() {
  line = GetComponent<engine::LineRenderer>();
  if (!line) throw engine::MissingReference("Lightning: no line on '" + Owner().Name() + "'");
  // Made once: the per-frame work allocates nothing.
  bendPoint.assign(static_cast<size_t>(std::max(bend, 0)), engine::Vector3{});
  line->StartColor = color;
  line->EndColor = color;
  line->SetPositionCount(static_cast<int>(bendPoint.size()) + 2);
  line->SortingLayerName = sortingLayer;
  line->SortingOrder = sortingOrder;
  baseWidth = line->StartWidth;
  engine::GameObject* bricks = FieldObject(GetScene());
  if (!bricks) throw engine::MissingReference("Lightning: no object named Bricks");
  Owner().SetParent(bricks, true);
}

void Lightning::Update() {
  engine::Scene& scene = GetScene();
  // Life first, so a bolt always begins to fade when its life is up, before the ends are read.
  // A life that lands on exactly 0 fades too, or such a bolt would stay for good.
  if (LifeTime > 0) {
    LifeTime -= scene.GetTime().deltaTime();
    if (LifeTime <= 0) StartRoutine(FadeOut());
  }
  // An end whose object has left the scene stays where it was last seen.
  if (!destroing) {
    if (start) a = start->Position() + Offset;
    if (end) b = end->Position() + Offset;
  }
  distance = (a - b).Magnitude();

  auto now = static_cast<float>(scene.GetTime().time());
  if (now > lastTime + 1 / frequency) {
    lastTime = now;
    engine::Random& random = scene.GetRandom();
    for (engine::Vector3& p : bendPoint) {
      float u = random.Value();
      float v = random.Value();
      p = {distance * JITTER * (2 * u - 1), distance * JITTER * (2 * v - 1), 0};
    }
  }

  if (!line) return;
  // A flicker in the bolt's width, from the frame number: the look only, no random draw.
  std::uint32_t h = static_cast<std::uint32_t>(scene.GetTime().frameCount()) * 2654435761u;
  float flicker = 0.6f + 0.8f * static_cast<float>((h >> 24) & 0xFF) / 255.0f;
  line->StartWidth = baseWidth * flicker;
  line->EndWidth = baseWidth * flicker;
  const int n = static_cast<int>(bendPoint.size());
  line->SetPosition(0, a);
  for (int k = 1; k <= n; ++k)
    line->SetPosition(k, engine::Vector3::Lerp(a, b, static_cast<float>(k) / static_cast<float>(n + 1)) +
                             bendPoint[static_cast<size_t>(k - 1)]);
  line->SetPosition(n + 1, b);
}

void Lightning::OnEnable() {
  // Deactivation (the field put away for the menus) ends the fade's routine: resume
  // it, or the bolt would stay for good.
  if (!destroing) return;
  destroing = false;
  StartRoutine(FadeOut());
}

engine::Routine Lightning::FadeOut() {
  if (destroing) co_return;
  destroing = true;
  engine::Handle<engine::Animation> animation = GetComponent<engine::Animation>();
  if (!fadePlayed) {
    while (animation && animation->IsPlaying()) co_await engine::NextFrame();
    if (animation) animation->Play(FADE_CLIP);
    fadePlayed = true;
  }
  while (animation && animation->IsPlaying()) co_await engine::NextFrame();
  GetScene().Destroy(&Owner());
}
