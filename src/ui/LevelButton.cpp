#include "ui/LevelButton.h"

#include "engine/ui/Button.h"
#include "engine/core/GameObject.h"
#include "game/GameManager.h"
#include "ui/LevelButtonLocker.h"

int LevelButton::GetNumber() const { return Owner().SiblingIndex() + 1; }

bool LevelButton::IsLocked() const {
  // The lock may have been added after this button was first enabled.
  LevelButtonLocker* lock = locker ? locker.Get() : GetComponent<LevelButtonLocker>();
  return lock ? lock->IsLocked() : false;
}

void LevelButton::LoadLevel() {
  if (!profile) throw engine::MissingReference("level button '" + Owner().Name() + "' has no level profile");
  LevelProfile::main = profile;
  if (GameManager* gm = GameManager::i()) gm->LoadLevel();
}

void LevelButton::OnClick() {
  if (profile && !IsLocked()) LoadLevel();
}

void LevelButton::OnEnable() {
  auto* button = GetComponent<engine::Button>();
  locker = GetComponent<LevelButtonLocker>();
  int number = GetNumber();
  if (profile) profile->level = number;
  if (all.contains(number) && all[number]) return;
  all[number] = this;
  if (button) {
    engine::Handle<LevelButton> self = this;
    button->OnClick.AddListener([self] {
      if (self) self->OnClick();
    });
  }
}
