/*
 * Switches a screen by setting its canvas group's alpha and its object's active flag together. The
 * alpha doubles as the state that Show and Hide test, so Awake must have found the group before
 * either is called.
 */
#include "menu/MenuScreen.h"

#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"

void MenuScreen::Awake() {
  canvasGroup = GetComponent<engine::CanvasGroup>();
  if (!canvasGroup) throw engine::MissingReference("MenuScreen '" + Owner().Name() + "' has no CanvasGroup");
  canvasGroup->Alpha = 0;
}

void MenuScreen::Show(TransitionDirection, Callback callback) {
  if (!canvasGroup) throw engine::MissingReference("MenuScreen '" + Owner().Name() + "' has no CanvasGroup");
  if (canvasGroup->Alpha > 0) return;
  Owner().SetActive(true);
  canvasGroup->Alpha = 1;
  if (callback) callback();
  // Selecting after the callback means defaultUIItem replaces any selection the callback made.
  if (auto* events = engine::EventSystem::Current(GetScene())) events->SetSelectedGameObject(defaultUIItem.Get());
}

void MenuScreen::Hide(TransitionDirection, Callback callback) {
  if (!canvasGroup) throw engine::MissingReference("MenuScreen '" + Owner().Name() + "' has no CanvasGroup");
  if (canvasGroup->Alpha < 1) return;
  canvasGroup->Alpha = 0;
  Owner().SetActive(false);
  if (callback) callback();
}

bool MenuScreen::TakeBackKey() const { return GetScene().GetInput().TakeBackDown(); }
