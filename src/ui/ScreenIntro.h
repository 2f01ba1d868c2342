// ScreenIntro: a screen fades up each time it is shown, through a canvas group of its
// own (the screen's first group stays the menu system's, at exactly 0 or 1). It never
// starts at 0, so the screen takes the pointer from its first frame, and it runs on
// unscaled time, so a paused game's screens fade up too.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/CanvasGroup.h"

class ScreenIntro : public engine::Component {
 public:
  /// The group it drives: a second group on the screen's object.
  engine::Handle<engine::CanvasGroup> Group;
  /// Length of the fade and the opacity it starts from.
  float Seconds = 0.22f;
  float From = 0.3f;

  void OnEnable() override;
  void Update() override;

  ScreenIntro() = default;
  ScreenIntro(const ScreenIntro&) = default;

 private:
  float time = 0;
  bool running = false;
};

// FadeTail: lets the screen fader's cover go gently. The fader is switched off at
// once when a change of screens is done, often in the frame it went up (FaderCue
// tells of it going up); this cover,
// drawn over it, copies the fader while it is on and, once it is off, dies away from
// opaque over Seconds, so the new screen comes up out of the dark instead of cutting
// in. It looks in the GUI pass, after the tweens that switch the fader, and never
// takes the pointer.
class FadeTail : public engine::Component {
 public:
  /// The fader's group, and this cover's own.
  engine::Handle<engine::CanvasGroup> Fader;
  engine::Handle<engine::CanvasGroup> Group;
  float Seconds = 0.3f;

  void OnGUI() override;
  /// The fader went up (it may go off again before the GUI pass looks).
  void Cover() { covering = true; }

  FadeTail() = default;
  FadeTail(const FadeTail&) = default;

 private:
  float level = 0;
  bool covering = false;
};

// FaderCue: on the fader's own object, tells the tail each time the fader is switched on.
class FaderCue : public engine::Component {
 public:
  engine::Handle<FadeTail> Tail;

  void OnEnable() override {
    if (Tail) Tail->Cover();
  }

  FaderCue() = default;
  FaderCue(const FaderCue&) = default;
};
