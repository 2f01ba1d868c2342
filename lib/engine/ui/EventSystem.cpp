#include "engine/ui/EventSystem.h"

#include <optional>
#include <tuple>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

Selectable* NearestControl(const GameObject& from) {
  for (const GameObject* o = &from; o; o = o->Parent())
    if (auto* s = o->GetComponent<Selectable>()) return s;
  return nullptr;
}

struct Hit {
  bool found = false;
  Selectable* control = nullptr;      // nullptr: a graphic that belongs to no control
  std::tuple<int, int, int> order{};  // canvas sort order, canvas index, pre-order index
};

// What a press on this object would reach, if anything takes it: an interactable
// control, or a plain raycast-target graphic that swallows the press.
std::optional<Selectable*> TargetOn(const GameObject& o) {
  std::optional<Selectable*> out;
  for (auto& comp : o.Components()) {
    if (auto* s = ComponentAs<Selectable>(comp.get()); s && s->IsInteractable()) return s;
    auto* g = ComponentAs<Graphic>(comp.get());
    if (!g || !g->RaycastTarget || !g->IsActiveAndEnabled()) continue;
    Selectable* control = NearestControl(o);
    if (!control)
      out = nullptr;  // blocks
    else if (control->IsInteractable())
      return control;  // part of a live control
    // part of a control that cannot be used: let the press through
  }
  return out;
}

// Walks one canvas's tree in hierarchy order, leaving nested canvases to their own walk.
void Walk(const GameObject& o, const Canvas& canvas, int canvasIndex, Vector2 p, int& index, Hit& best) {
  if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
  if (auto* c = o.GetComponent<Canvas>(); c && c != &canvas && c->Enabled()) return;
  int here = index++;
  if (auto* rt = o.GetComponent<RectTransform>();
      rt && rt->Contains(p) && CanvasGroup::EffectiveAlpha(o) > 0 && CanvasGroup::EffectiveBlocksRaycasts(o)) {
    std::tuple<int, int, int> order{canvas.SortingOrder, canvasIndex, here};
    if (auto target = TargetOn(o); target && (!best.found || order > best.order)) best = {true, *target, order};
  }
  for (GameObject* child : o.Children()) Walk(*child, canvas, canvasIndex, p, index, best);
}

}  // namespace

EventSystem* EventSystem::Current(const Scene& scene) {
  for (auto* e : scene.FindObjectsOfType<EventSystem>())
    if (e->Enabled()) return e;
  return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  GameObject* old = selected_.Get();
  if (old == object) return;
  selected_ = object;
  if (old)
    for (auto* s : old->GetComponents<Selectable>()) s->OnDeselect();
  // A deselect handler may have selected something else meanwhile.
  if (object && selected_ == object)
    for (auto* s : object->GetComponents<Selectable>()) s->OnSelect();
}

Selectable* EventSystem::ControlAt(Vector2 screenPoint) const {
  Hit best;
  const Scene& scene = GetScene();
  std::uint64_t stamp = scene.TypeStamp(ComponentType::Of<Canvas>());
  if (canvasesStamp_ != stamp) {
    canvases_ = scene.FindObjectsOfType<Canvas>(true);
    canvasesStamp_ = stamp;
  }
  int canvasIndex = 0;
  for (Canvas* canvas : canvases_) {
    const GameObject& o = canvas->Owner();
    if (o.IsDestroyed() || !o.ActiveInHierarchy() || canvas->IsRemoved() || !canvas->Enabled()) continue;
    int index = 0;
    Walk(canvas->Owner(), *canvas, canvasIndex++, screenPoint, index, best);
  }
  return best.control;
}

Selectable* EventSystem::PointerPress(Vector2 screenPoint) {
  Selectable* control = ControlAt(screenPoint);
  if (!control) {
    SetSelectedGameObject(nullptr);
    return nullptr;
  }
  Handle<Selectable> keep(control);
  SetSelectedGameObject(&control->Owner());
  if (keep) keep->OnPointerClick(screenPoint);
  return keep.Get();
}

void EventSystem::TypeText(std::string_view typed) {
  if (GameObject* o = selected_.Get())
    if (auto* field = o->GetComponent<InputField>()) field->ProcessTyping(typed);
}

void EventSystem::ProcessKey(EditKey key, bool shift) {
  if (GameObject* o = selected_.Get())
    if (auto* field = o->GetComponent<InputField>()) field->ProcessKey(key, shift);
}

void EventSystem::Submit() {
  if (GameObject* o = selected_.Get())
    if (auto* field = o->GetComponent<InputField>()) field->Submit();
}

void EventSystem::Update() {
  Input& input = GetScene().GetInput();
  Vector2 at = input.PointerPosition().XY();
  // A press ends its frame's events, so all of this frame's typing came before it and
  // belongs to the field selected until now.
  for (const TypedInput& typed : input.Typing()) {
    if (typed.key)
      ProcessKey(*typed.key, typed.shift);
    else
      TypeText(typed.text);
  }
  // A release ends its frame's events too: the last drag goes to where it was let go.
  if (Selectable* s = pressed_.Get(); s && !input.GetPointerDown() && at != lastPointer_) s->OnDrag(at);
  // A press may change the screen under a pointer that stays put (a finger lifted, a
  // mouse not moved): nothing on the new screen is hovered until the pointer moves.
  if (at != lastPointer_) hoverArmed_ = true;
  if (input.GetPointerDown()) {
    hoverArmed_ = false;
    pressed_ = PointerPress(at);
    if (pressed_) input.MarkPointerTakenByUI();
  }
  if (!input.GetPointer()) pressed_.Reset();
  lastPointer_ = at;
  pointerSeen_ = true;
  hoveredFrame_ = -1;
}

Selectable* EventSystem::HoveredControl() const {
  if (!pointerSeen_ || !hoverArmed_ || !IsActiveAndEnabled() || !GetScene().GetInput().PointerOver()) return nullptr;
  std::int64_t frame = GetScene().GetTime().frameCount();
  if (hoveredFrame_ != frame) {
    hovered_ = ControlAt(lastPointer_);
    hoveredFrame_ = frame;
  }
  return hovered_.Get();
}

void EventSystem::OnDisable() {
  pressed_.Reset();
  hovered_.Reset();
  pointerSeen_ = false;
  hoverArmed_ = false;
}

}  // namespace engine
