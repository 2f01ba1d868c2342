#include "ui/SoundButton.h"

#include "game/GameManager.h"

void SoundButton::Update() {
  if (!Lock) throw engine::MissingReference("SoundButton: no lock mark set");
  const bool off = GameManager::SoundOff;
  Lock->SetActive(off);
  if (Unlock) Unlock->SetActive(!off);
}

void SoundButton::OnCloned(const engine::CloneMap& map) { map.Remap(Lock);
  map.Remap(Unlock);
}
