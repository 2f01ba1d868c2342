/*
 * Drives an object's alpha, scale and position from the curves of one clip at a time. Play records
 * the object's pose and applies the clip at time 0; Update then advances the clock and passes it
 * to Sample. Sample computes moves and scales from the recorded pose, not from the last frame's
 * result, so rounding does not build up. Stop only clears the playing flag, which leaves the last
 * written values on the object.
 */
#include "engine/render/Animation.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
constexpr double TIME_EPSILON = 1e-6;  // absorbs float drift of summed frame steps

// One pass over the components, with no lists built: a fading pop-up does this every frame.
void SetAlpha(GameObject& o, float alpha) {
  for (auto& component : o.Components()) {
    Component* c = component.get();
    if (c->IsRemoved()) continue;
    if (auto* g = ComponentAs<Graphic>(c)) g->Color.a = alpha;
    if (auto* s = ComponentAs<SpriteRenderer>(c)) s->Color.a = alpha;
    if (auto* l = ComponentAs<LineRenderer>(c)) {
      l->StartColor.a = alpha;
      l->EndColor.a = alpha;
    }
  }
  // An inactive child is skipped with everything below it, so one activated later shows its old
  // alpha until the next sample.
  for (GameObject* child : o.Children())
    if (child->ActiveInHierarchy()) SetAlpha(*child, alpha);
}
}  // namespace

void Animation::AddClip(AnimationClip clip) {
  for (auto& c : clips_)
    if (c.Name == clip.Name) {
      // Replacing the clip that is playing does not restart it: the next Update finds the new
      // curves by name and goes on from the same time.
      c = std::move(clip);
      return;
    }
  clips_.push_back(std::move(clip));
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
  for (auto& c : clips_)
    if (c.Name == name) return &c;
  return nullptr;
}

bool Animation::Play(std::string_view name) {
  const AnimationClip* clip = GetClip(name);
  if (!clip) {
    Log::Warning("Animation: no clip '" + std::string(name) + "' on '" + Owner().Name() + "'");
    return false;
  }
  // A restart keeps the pose the running clip started from, so moves and scales do not pile up.
  if (!playing_) {
    // For example, an object at x = 2 that a clip has moved by 3 restarts from 2, not from 5.
    GameObject& o = Owner();
    basePosition_ = o.LocalPosition();
    baseScale_ = o.LocalScale();
    if (auto* rt = o.GetComponent<RectTransform>()) baseAnchored_ = rt->AnchoredPosition;
  }
  // Kept by name because AddClip may reallocate the vector, which would leave a stored pointer
  // dangling.
  current_ = clip->Name;
  time_ = 0;
  playing_ = true;
  Sample(*clip, 0);  // the first drawn frame already shows the clip's start
  return true;
}

void Animation::Stop() { playing_ = false; }

void Animation::OnEnable() {
  if (PlayAutomatically && GetClip(DefaultClip)) {
    playing_ = false;  // a clip cut off by deactivation: start from the pose the object has now
    Play(DefaultClip);
  }
}

void Animation::Update() {
  if (!playing_) return;
  const AnimationClip* clip = GetClip(current_);
  if (!clip) {
    playing_ = false;
    return;
  }
  time_ += GetScene().GetTime().deltaTime();
  if (time_ >= clip->Length - TIME_EPSILON) {
    // The remainder is carried into the next round: with a length of 1, time 1.25 becomes 0.25. A
    // looping clip of length 0 ends instead, since fmod by zero gives NaN.
    if (clip->Loop && clip->Length > 0) {
      time_ = std::fmod(time_, static_cast<double>(clip->Length));
    } else {
      time_ = clip->Length;
      playing_ = false;
    }
  }
  // Also runs on the frame that ended the clip, so the object lands on the end values even when
  // the step overshot them.
  Sample(*clip, static_cast<float>(time_));
}

void Animation::Sample(const AnimationClip& clip, float t) {
  GameObject& o = Owner();
  auto* rt = o.GetComponent<RectTransform>();
  Vector3 scale = baseScale_;
  Vector3 move{};
  bool moved = false, scaled = false;
  for (const AnimationChannel& ch : clip.Channels) {
    float v = ch.Curve.Evaluate(t);
    switch (ch.Property) {
      case AnimatedProperty::Alpha:
        if (auto* group = o.GetComponent<CanvasGroup>())
          group->Alpha = v;
        else
          SetAlpha(o, v);
        break;
      case AnimatedProperty::Scale:
        // Sets all three axes, so channel order matters: from a base scale of 2, Scale 0.5 then
        // ScaleX 3 gives (6, 1, 1), while the reverse order gives (1, 1, 1).
        scale = baseScale_ * v;
        scaled = true;
        break;
      case AnimatedProperty::ScaleX:
        scale.x = baseScale_.x * v;
        scaled = true;
        break;
      case AnimatedProperty::ScaleY:
        scale.y = baseScale_.y * v;
        scaled = true;
        break;
      case AnimatedProperty::ScaleZ:
        scale.z = baseScale_.z * v;
        scaled = true;
        break;
      case AnimatedProperty::MoveX:
        move.x = v;
        moved = true;
        break;
      case AnimatedProperty::MoveY:
        move.y = v;
        moved = true;
        break;
      case AnimatedProperty::MoveZ:
        move.z = v;
        moved = true;
        break;
    }
  }
  // Written only if a channel drove it, so a plain fade leaves scale and position free for other
  // code to change.
  if (scaled) o.SetLocalScale(scale);
  if (moved) {
    if (rt)
      rt->AnchoredPosition = baseAnchored_ + move.XY();
    else
      o.SetLocalPosition(basePosition_ + move);
  }
}

}  // namespace engine
