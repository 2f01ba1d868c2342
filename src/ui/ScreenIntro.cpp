#include "ui/ScreenIntro.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void ScreenIntro::OnEnable() {
  time = 0;
  running = Seconds > 0 && Group;
  if (Group) Group->Alpha = running ? From : 1;
}

void ScreenIntro::Update() {
  if (!running || !Group) return;
  time += GetScene().GetTime().unscaledDeltaTime();
  const float t = std::clamp(time / Seconds, 0.0f, 1.0f);
  // Eased out: quick at first, settling into place.
  const float eased = 1 - (1 - t) * (1 - t);
  Group->Alpha = From + (1 - From) * eased;
  if (t >= 1) {
    Group->Alpha = 1;
    running = false;
  }
}

void FadeTail::OnGUI() {
  if (!Group) return;
  const engine::CanvasGroup* fader = Fader.Get();
  if (fader && fader->Owner().ActiveInHierarchy()) {
    Group->Alpha = fader->Alpha;
    return;
  }
  if (covering) {
    // The fader's cover went up since the last look (its tween ends at opaque, even
    // when it is switched off in the same frame): it goes from here.
    covering = false;
    level = 1;
  } else if (level > 0) {
    level = std::max(0.0f, level - GetScene().GetTime().unscaledDeltaTime() / Seconds);
  }
  Group->Alpha = level * level;
}
