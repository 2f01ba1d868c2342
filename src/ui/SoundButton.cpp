/*
 * Polls SoundOff on each update to switch the marks; Lock must be set, while Unlock may be empty.
 */
#include "ui/SoundButton.h"

#include "state/GameProgress.h"

void SoundButton::Update() {
  if (!Lock) throw engine::MissingReference("SoundButton: no lock mark set");
  const bool off = GameProgress::SoundOff;
  Lock->SetActive(off);
  if (Unlock) Unlock->SetActive(!off);
}

void SoundButton::OnCloned(const engine::CloneMap& map) {
  map.Remap(Lock);
  map.Remap(Unlock);
}
