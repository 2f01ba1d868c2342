/*
 * Answers a press on a locked level's button with a sound, a shake and a hint line. Start hooks
 * Pressed to the button, and Pressed starts two independent routines: Shake moves the tile,
 * ClearHint later removes the line. The restX and shaking fields let OnDisable undo a shake that
 * did not finish.
 */
#include "ui/LockedLevelFeedback.h"

#include <cmath>
#include <string>

#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "state/GameProgress.h"
#include "ui/LevelButton.h"

namespace {
// A short side-to-side shake that dies away, in canvas units and frames.
constexpr float SHAKE_AMPLITUDE = 14;
constexpr int SHAKE_FRAMES = 18;
}  // namespace

void LockedLevelFeedback::Start() {
  if (auto* button = GetComponent<engine::Button>()) {
    // The listener holds a handle and tests it, so a click after this component is gone does
    // nothing.
    engine::Handle<LockedLevelFeedback> self = this;
    button->OnClick.AddListener([self] {
      if (self) self->Pressed();
    });
  }
}

void LockedLevelFeedback::OnDisable() {
  if (!shaking) return;
  if (auto* rt = GetComponent<engine::RectTransform>()) rt->AnchoredPosition.x = restX;
  // Left set, this flag would keep later presses from shaking the tile.
  shaking = false;
}

void LockedLevelFeedback::Pressed() {
  auto* level = GetComponent<LevelButton>();
  if (!level || !level->IsLocked()) return;
  SoundManager::PlaySfx("metallCollision");
  // A second shake started midway would take the shifted position for the rest position, and the
  // tile would end up out of place.
  if (!shaking) StartRoutine(Shake());
  if (Hint) {
    // The next level to complete is the highest one open now.
    std::string line = "COMPLETE LEVEL " + std::to_string(static_cast<int>(GameProgress::MaxLevel)) + " FIRST";
    Hint->SetText(line);
    Hint->Owner().SetActive(true);
    StartRoutine(ClearHint(line));
  }
}

engine::Routine LockedLevelFeedback::Shake() {
  auto* rt = GetComponent<engine::RectTransform>();
  if (!rt) co_return;
  shaking = true;
  restX = rt->AnchoredPosition.x;
  for (int frame = 1; frame <= SHAKE_FRAMES; ++frame) {
    float left = 1 - static_cast<float>(frame) / SHAKE_FRAMES;
    // Frame 1 shifts by 14 * 17/18 * sin(1.9), about 12.5 to the right, and frame 2 by about 7.6
    // to the left; at frame 18 the factor is 0.
    rt->AnchoredPosition.x = restX + SHAKE_AMPLITUDE * left * std::sin(static_cast<float>(frame) * 1.9f);
    co_await engine::NextFrame();
  }
  rt->AnchoredPosition.x = restX;
  shaking = false;
}

// The line is taken by value because the routine needs it after the wait, when the caller's string
// is gone.
engine::Routine LockedLevelFeedback::ClearHint(std::string shown) {
  co_await engine::WaitForSeconds(HINT_SECONDS);
  // A later press on another tile may have written its own line meanwhile.
  if (Hint && Hint->GetText() == shown) {
    Hint->SetText("");
    Hint->Owner().SetActive(false);
  }
}

void LockedLevelFeedback::OnCloned(const engine::CloneMap& map) { map.Remap(Hint); }
