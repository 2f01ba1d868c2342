/*
 * Ties a button's place in the list to a level profile and its click to the game manager. OnEnable
 * numbers the profile, registers the button and attaches the listener. A click then passes through
 * OnClick, which tests the profile and the lock, to LoadLevel, which hands the profile to the
 * manager.
 */
#include "ui/LevelButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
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
  if (GameManager* gm = GameManager::i()) {
    gm->Profile = profile;
    gm->LoadLevel();
  }
}

LevelButton* LevelButton::Find(const engine::Scene& scene, int number) {
  // An entry of another type gives nullptr, just as a missing one does.
  return dynamic_cast<LevelButton*>(LevelEntry::Find(scene, number));
}

std::map<int, LevelButton*> LevelButton::All(const engine::Scene& scene) {
  std::map<int, LevelButton*> out;
  for (const auto& [number, entry] : LevelEntry::All(scene))
    if (auto* button = dynamic_cast<LevelButton*>(entry)) out.emplace(number, button);
  return out;
}

void LevelButton::OnClick() {
  if (profile && !IsLocked()) LoadLevel();
}

void LevelButton::OnEnable() {
  auto* button = GetComponent<engine::Button>();
  locker = GetComponent<LevelButtonLocker>();
  int number = GetNumber();
  if (profile) profile->level = number;
  // Without this return, each enable would add one more listener and a single click would start
  // the level several times.
  if (!Register(number)) return;
  if (button) {
    engine::Handle<LevelButton> self = this;
    button->OnClick.AddListener([self] {
      if (self) self->OnClick();
    });
  }
}
