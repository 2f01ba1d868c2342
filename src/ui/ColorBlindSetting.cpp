/*
 * Start and Set bring the symbols and the switch in line with one stored choice, and either of the
 * two may be missing.
 */
#include "ui/ColorBlindSetting.h"

#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "state/SaveKeys.h"

void ColorBlindSetting::Start() {
  bool on = IsOn();
  if (Symbols) Symbols->On = on;
  if (Toggle) {
    Toggle->SetIsOnWithoutNotify(on);
    // The listener checks a handle instead of using a bare this, so a toggle change after the
    // component is gone does nothing.
    engine::Handle<ColorBlindSetting> self = this;
    Toggle->OnValueChanged.AddListener([self](bool value) {
      if (self) self->Set(value);
    });
  }
}

bool ColorBlindSetting::IsOn() const { return GetScene().Store().GetInt(SaveKeys::COLOR_SYMBOLS, 0) != 0; }

void ColorBlindSetting::Set(bool on) {
  GetScene().Store().SetInt(SaveKeys::COLOR_SYMBOLS, on ? 1 : 0);
  if (Symbols) Symbols->On = on;
  // Without notifying, or a change made here would call Set again through the listener.
  if (Toggle) Toggle->SetIsOnWithoutNotify(on);
}

void ColorBlindSetting::OnCloned(const engine::CloneMap& map) {
  map.Remap(Toggle);
  map.Remap(Symbols);
}
