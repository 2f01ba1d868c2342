// Input: the primary pointer's press this frame (screen pixels, origin at the
// bottom left) and the back key. Backends and scripts queue events; the scene
// reads them at the start of each frame, one pointer press per frame.
#pragma once

#include <deque>

#include "engine/Math.h"

namespace engine {

class Input {
 public:
  /// The primary pointer (first touch or left mouse button) went down this frame.
  bool GetPointerDown() const { return pointerDown_; }
  /// Position of the pointer in screen pixels, depth 0.
  Vector3 PointerPosition() const { return pointerPosition_; }
  /// This frame's press clicked a UI control (set by the EventSystem), so it is not
  /// also a tap on the game behind the UI.
  bool PointerTakenByUI() const { return pointerTakenByUI_; }
  /// Called by the EventSystem when this frame's press clicked a control.
  void MarkPointerTakenByUI() { pointerTakenByUI_ = pointerDown_; }
  /// The back key (Escape; the system back button on a phone) went down this frame.
  bool GetBackDown() const { return backDown_; }
  /// The back key went down this frame and no one has taken this press yet; takes it,
  /// so one press acts once however many listeners poll it.
  bool TakeBackDown() {
    if (!backDown_ || backTaken_) return false;
    backTaken_ = true;
    return true;
  }

  /// Queues a press for a coming frame (taken one per frame, in order).
  void QueuePointerPress(Vector2 screenPosition) { presses_.push_back(screenPosition); }
  void QueueBack() { ++backPresses_; }
  /// Moves the pointer without pressing (for a window backend's mouse motion).
  void SetPointerPosition(Vector2 p) { pointerPosition_ = {p.x, p.y, 0}; }

  /// Called by the scene at the start of a frame.
  void BeginFrame() {
    pointerDown_ = !presses_.empty();
    pointerTakenByUI_ = false;
    if (pointerDown_) {
      pointerPosition_ = {presses_.front().x, presses_.front().y, 0};
      presses_.pop_front();
    }
    backDown_ = backPresses_ > 0;
    backTaken_ = false;
    if (backDown_) --backPresses_;
  }

 private:
  std::deque<Vector2> presses_;
  int backPresses_ = 0;
  bool pointerDown_ = false;
  bool pointerTakenByUI_ = false;
  bool backDown_ = false;
  bool backTaken_ = false;
  Vector3 pointerPosition_{};
};

}  // namespace engine
