/*
 * Turns tagged models into fragments in one call, then flies those fragments frame by frame.
 * ExplodeInRadius appends to fragments_, and Simulate, driven by Update, moves them and drops the
 * expired ones, so pieces of an earlier explosion fly on when a new one starts. lastShattered_
 * covers the latest call alone.
 */
#include "engine/render/MeshExplosion.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

int MeshExplosion::ExplodeInRadius() {
  lastShattered_.clear();
  Vector3 centre = Owner().Position();
  Scene& scene = GetScene();
  // Counting the fragments still flying gives a second explosion in the same frame another seed
  // once the first has added pieces.
  random_.Seed(static_cast<std::uint64_t>(scene.GetTime().frameCount()) * 2654435761ull + fragments_.size());
  for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
    GameObject& model = r->Owner();
    if (!r->Enabled() || !model.CompareTag(ExplosionTag)) continue;
    Vector3 at = model.Position();
    if (Vector3::Distance(at, centre) > Radius) continue;
    // Compares with the last entry only, so it relies on the search listing one object's renderers
    // next to each other.
    if (!lastShattered_.empty() && lastShattered_.back() == &model) continue;  // two renderers, one model
    lastShattered_.emplace_back(&model);

    Vector3 away = (at - centre).Normalized();
    Vector3 scale = model.LossyScale();
    Color color = r->DrawnColor();
    for (int i = 0; i < FragmentsPerModel; ++i) {
      MeshFragment f;
      Vector3 jitter = random_.InsideUnitSphere();
      f.Position = at + Vector3::Scale(scale, jitter) * 0.5f;
      // Away from the centre, spread so the pieces fan out; a model at the centre bursts evenly.
      Vector3 dir = (away + jitter * 0.6f).Normalized();
      // A zero direction would leave the piece without any launch speed, so it goes straight up.
      if (dir == Vector3{}) dir = {0, 1, 0};
      f.Velocity = dir * (Force * random_.Range(0.6f, 1.0f));
      f.Size = scale * 0.35f;
      f.SpinAxis = random_.InsideUnitSphere().Normalized();
      if (f.SpinAxis == Vector3{}) f.SpinAxis = {0, 0, 1};
      f.AngularSpeed = random_.Range(-360.0f, 360.0f);
      f.Lifetime = FragmentLifetime;
      f.Color = color;
      f.Mesh = r->Mesh;
      fragments_.push_back(std::move(f));
    }
  }
  // Hide after the search, so a hidden parent does not hide a tagged child from it.
  for (auto& h : lastShattered_)
    if (h) h->SetActive(false);
  return static_cast<int>(lastShattered_.size());
}

void MeshExplosion::Simulate(float dt) {
  if (dt <= 0 || fragments_.empty()) return;
  for (MeshFragment& f : fragments_) {
    f.Age += dt;
    f.Velocity.y -= Gravity * dt;
    f.Position += f.Velocity * dt;
    f.Angle += f.AngularSpeed * dt;
  }
  // The tolerance removes a piece whose summed age lands a hair under its lifetime, instead of
  // drawing it for one more frame.
  std::erase_if(fragments_, [](const MeshFragment& f) { return f.Age >= f.Lifetime - 1e-6; });
}

void MeshExplosion::Update() { Simulate(GetScene().GetTime().deltaTime()); }

}  // namespace engine
