/*
 * Compares the button's number with GameProgress::MaxLevel and switches the button's child objects
 * to match when enabled.
 */
#include "ui/LevelButtonLocker.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "state/GameProgress.h"
#include "ui/LevelButton.h"

// Level 1 is open whatever MaxLevel holds.
bool LevelButtonLocker::IsLocked() const { return !alwaysUnlocked && num > 1 && GameProgress::MaxLevel < num; }

void LevelButtonLocker::OnEnable() {
  level = GetComponent<LevelButton>();
  if (!level) throw engine::MissingReference("level lock '" + Owner().Name() + "' has no LevelButton");
  num = level->GetNumber();
  // num has to be set before this call: it starts at 0, which counts as open. With MaxLevel 4,
  // level 4 is open and level 5 is locked.
  bool locked = IsLocked();
  engine::GameObject* stars = Owner().FindChild("Stars");
  engine::GameObject* lock = Owner().FindChild("Lock");
  engine::GameObject* textObject = Owner().FindChild("Text");
  // All three children are checked before the first is switched, so a missing one throws without
  // leaving the marks half changed.
  if (!stars || !lock || !textObject)
    throw engine::MissingReference("level button '" + Owner().Name() + "' lacks Stars, Lock or Text");
  stars->SetActive(!locked);
  lock->SetActive(locked);
  auto* text = textObject->GetComponent<engine::Text>();
  if (!text) throw engine::MissingReference("level button '" + Owner().Name() + "' Text has no text component");
  text->SetText(locked ? std::string() : std::to_string(num));
}
