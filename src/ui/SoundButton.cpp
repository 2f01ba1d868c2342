/*
 * Switches a mark on or off to match GameManager::SoundOff at each update.
 */
#include "ui/SoundButton.h"

#include "game/GameManager.h"

void SoundButton::Update() {
  if (!Lock) throw engine::MissingReference("SoundButton: no lock mark set");
  Lock->SetActive(GameManager::SoundOff);
}

void SoundButton::OnCloned(const engine::CloneMap& map) { map.Remap(Lock); }
