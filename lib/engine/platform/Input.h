// Input: the primary pointer (screen pixels, origin at the bottom left), the back
// key and typing for the selected input field. Backends and scripts queue events;
// the scene applies them at the start of each frame. Each change of the pointer's
// button ends that frame's events: the ones after it wait for the next frame. So a
// frame sees at most one press or release, at the position where it happened, and a
// down and an up queued in one frame (a quick tap) show as down this frame and up
// the next; no press is ever lost.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/EditKey.h"

namespace engine {

/// One piece of this frame's typing: an editing key, or else text.
struct TypedInput {
  /// The key, or none for text.
  std::optional<EditKey> key;
  /// The key was pressed with shift (extends the selection).
  bool shift = false;
  /// The typed UTF-8 text when there is no key.
  std::string text;
};

class Input {
 public:
  /// The primary pointer (first touch or left mouse button) went down this frame.
  bool GetPointerDown() const { return pointerDown_; }
  /// The primary pointer is held down now.
  bool GetPointer() const { return held_; }
  /// The primary pointer went up this frame.
  bool GetPointerUp() const { return pointerUp_; }
  /// A pointer is over the game: held down, or a mouse hovering inside the window.
  bool PointerOver() const { return held_ || hovering_; }
  /// Latest position of the pointer in screen pixels, depth 0.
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
  /// This frame's typed text and editing keys, in the order they were queued.
  const std::vector<TypedInput>& Typing() const { return typing_; }

  /// Queues a whole press for a coming frame (scripts, bots): down that frame and
  /// released again by its end, so presses on consecutive frames stay apart.
  void QueuePointerPress(Vector2 screenPosition) { Push(Kind::Press, screenPosition); }
  /// Queues the pointer going down (window backend).
  void QueuePointerDown(Vector2 screenPosition) { Push(Kind::Down, screenPosition); }
  /// Queues the pointer going up (window backend); ignored unless it is held then.
  void QueuePointerUp(Vector2 screenPosition) { Push(Kind::Up, screenPosition); }
  /// Queues a motion of the pointer (window backend); `hovering` for a mouse, whose
  /// pointer stays over the game between presses (a lifted finger does not).
  void QueuePointerMove(Vector2 screenPosition, bool hovering = false) {
    Push(hovering ? Kind::Hover : Kind::Move, screenPosition);
  }
  /// Queues the mouse leaving the window (window backend).
  void QueuePointerLeave() { Push(Kind::Leave, pointerPosition_.XY()); }
  /// Queues an editing key for the selected input field.
  void QueueKey(EditKey key, bool shift = false) { Push(Kind::Typing, {}, {key, shift, {}}); }
  /// Queues typed UTF-8 text for the selected input field.
  void QueueText(std::string utf8) { Push(Kind::Typing, {}, {std::nullopt, false, std::move(utf8)}); }
  /// Queues a press of the back key (counted apart from the pointer's events).
  void QueueBack() { ++backPresses_; }
  /// Moves the pointer at once, without pressing.
  void SetPointerPosition(Vector2 p) { pointerPosition_ = {p.x, p.y, 0}; }

  /// Called by the scene at the start of a frame: applies the queued events up to and
  /// including the first press or release.
  void BeginFrame();

 private:
  enum class Kind { Press, Down, Up, Move, Hover, Leave, Typing };
  struct Event {
    Kind kind;
    Vector2 position;
    TypedInput typed;
  };
  void Push(Kind kind, Vector2 position, TypedInput typed = {}) {
    events_.push_back({kind, position, std::move(typed)});
  }
  std::deque<Event> events_;
  std::vector<TypedInput> typing_;
  int backPresses_ = 0;
  bool pointerDown_ = false;
  bool pointerUp_ = false;
  bool held_ = false;
  bool hovering_ = false;
  bool pointerTakenByUI_ = false;
  bool backDown_ = false;
  bool backTaken_ = false;
  Vector3 pointerPosition_{};
};

}  // namespace engine
