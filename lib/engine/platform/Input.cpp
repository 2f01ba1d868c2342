/*
 * Turns queued events into one frame's input state, stopping after a press or release so that
 * later events wait their turn.
 */
#include "engine/platform/Input.h"

namespace engine {

void Input::BeginFrame() {
  pointerDown_ = pointerUp_ = pointerTakenByUI_ = false;
  typing_.clear();
  while (!events_.empty()) {
    Event e = std::move(events_.front());
    events_.pop_front();
    if (e.kind == Kind::Typing) {
      typing_.push_back(std::move(e.typed));
      continue;
    }
    if (e.kind == Kind::Leave) {
      hovering_ = false;
      continue;
    }
    pointerPosition_ = {e.position.x, e.position.y, 0};
    if (e.kind == Kind::Hover) hovering_ = true;
    if (e.kind == Kind::Press) {
      pointerDown_ = pointerUp_ = true;
      held_ = false;
      break;
    }
    if (e.kind == Kind::Down) {
      pointerDown_ = held_ = true;
      break;
    }
    // A release with nothing held only moves the pointer, and the loop goes on.
    if (e.kind == Kind::Up && held_) {
      pointerUp_ = true;
      held_ = false;
      break;
    }
  }
  // One back press is used per frame, so two queued together show on two frames.
  backDown_ = backPresses_ > 0;
  backTaken_ = false;
  if (backDown_) --backPresses_;
}

}  // namespace engine
