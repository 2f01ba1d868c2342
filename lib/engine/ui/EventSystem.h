// EventSystem: routes pointer presses to UI controls and keeps the selected control.
//
// On each press of the primary pointer it finds what lies under the pointer: the
// active elements whose rectangle contains the point and whose canvas groups are
// visible (alpha above 0) and block raycasts. Of these, an element takes the press
// when it carries an interactable control (Selectable) or a raycast-target graphic;
// a graphic passes the press to its nearest control (on its object or an ancestor),
// is see-through when that control cannot be used (not interactable, disabled), and
// swallows the press when it belongs to no control. The topmost taker wins: the
// canvas with the highest sort order (the later canvas among equals), then the
// element last in that canvas's hierarchy order (drawn last). The clicked control
// becomes the selected one; a press on nothing clears the selection.
//
// Every frame it also notes the control under the pointer (hovered) and keeps the
// control that took the press until the pointer goes up (pressed); while held, each
// move of the pointer is a drag on the pressed control. The frame's typing goes to
// the selected input field.
#pragma once

#include <cstdint>

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/platform/EditKey.h"

namespace engine {

class Canvas;
class GameObject;
class Scene;
class Selectable;

class EventSystem : public Component {
 public:
  /// The first active, enabled EventSystem of the scene, or nullptr.
  static EventSystem* Current(const Scene& scene);

  /// The selected control's object, or nullptr.
  GameObject* CurrentSelected() const { return selected_.Get(); }
  /// Selects an object (nullptr clears); the old selection's controls get OnDeselect,
  /// the new one's OnSelect.
  void SetSelectedGameObject(GameObject* object);

  /// The control a press at this screen point would click, or nullptr.
  Selectable* ControlAt(Vector2 screenPoint) const;
  /// Handles one press: clicks the control under the point and selects it. Returns it.
  Selectable* PointerPress(Vector2 screenPoint);
  /// Typed text for the selected input field (see InputField::ProcessTyping).
  void TypeText(std::string_view typed);
  /// An editing key for the selected input field (see InputField::ProcessKey).
  void ProcessKey(EditKey key, bool shift = false);
  /// Submits the selected input field.
  void Submit();

  /// The control under the pointer's latest position (as ControlAt gives it), or nullptr
  /// while no pointer is over the game or the pointer has not moved since its last press.
  /// Found when asked, at most once a frame: only a drawn frame needs it.
  Selectable* HoveredControl() const;
  /// The control that took the press the pointer still holds, or nullptr.
  Selectable* PressedControl() const { return pressed_.Get(); }

  /// Reads the scene's input: typing goes to the selected field, a held press drags,
  /// a primary pointer press this frame goes to PointerPress.
  void Update() override;
  /// Forgets the press and the hover (the pointer may do anything meanwhile).
  void OnDisable() override;

 private:
  Handle<GameObject> selected_;
  mutable Handle<Selectable> hovered_;
  mutable std::int64_t hoveredFrame_ = -1;  // frame whose hover hovered_ holds
  Handle<Selectable> pressed_;
  Vector2 lastPointer_{};
  bool pointerSeen_ = false;  // an Update read the pointer since the last OnDisable
  bool hoverArmed_ = false;   // the pointer moved since its last press
  // Every canvas of the scene, active or not, found again only when a canvas joins or
  // leaves: a press would otherwise scan every object.
  mutable std::vector<Canvas*> canvases_;
  mutable std::uint64_t canvasesStamp_ = ~std::uint64_t{0};
};

}  // namespace engine
