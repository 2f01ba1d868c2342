// MenuScreen: the base of every full-screen menu. A screen is either hidden
// (transparent and inactive) or shown (opaque and active); Show and Hide switch at
// once and run their callback synchronously. The direction is carried along for
// screens that want it and changes nothing here.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/CanvasGroup.h"

class MenuScreen : public engine::Component {
 public:
  enum class TransitionDirection { Forward = 0, Back = 1 };
  using Callback = std::function<void()>;

  /// The control selected whenever the screen is shown; none clears the selection.
  engine::Handle<engine::GameObject> defaultUIItem;

  /// The canvas group of the screen's own object.
  engine::CanvasGroup* CanvasGroup() const { return canvasGroup.Get(); }

  /// Makes the screen opaque and active, runs the callback, then selects
  /// defaultUIItem. Does nothing (the callback included) when already shown.
  virtual void Show(TransitionDirection direction = TransitionDirection::Forward, Callback callback = nullptr);
  /// Makes the screen transparent and inactive, then runs the callback. Does nothing
  /// (the callback included) unless the screen is fully shown.
  virtual void Hide(TransitionDirection direction = TransitionDirection::Back, Callback callback = nullptr);

  /// Brings what the screen shows in line with the stored progress that changed
  /// under it (the main menu's continue button); nothing for most screens.
  virtual void OnProgressChanged() {}

  /// Takes the canvas group and makes the screen transparent.
  void Awake() override;

  MenuScreen() = default;
  MenuScreen(const MenuScreen&) = default;

 protected:
  /// True when the back key went down this frame and no other listener has taken
  /// the press; takes it (screens poll it in Update).
  bool TakeBackKey() const;

 private:
  engine::Handle<engine::CanvasGroup> canvasGroup;
};
