// ColorBlindSetting: the switch for colour-blind play. It keeps the choice in the
// store, shows it on the settings screen's toggle and turns the scene's colour
// symbols on or off, at start and on every change. It lives on an object that is
// always active, so the stored choice applies before the settings are ever opened.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/ColorSymbols.h"
#include "engine/ui/Toggle.h"

class ColorBlindSetting : public engine::Component {
 public:
  /// The settings screen's switch (may be none).
  engine::Handle<engine::Toggle> Toggle;
  /// What the window draws.
  engine::Handle<engine::ColorSymbols> Symbols;

  /// Applies the stored choice and listens to the toggle.
  void Start() override;
  /// The stored choice.
  bool IsOn() const;
  /// Stores the choice and applies it to the symbols and the toggle.
  void Set(bool on);

  ColorBlindSetting() = default;
  ColorBlindSetting(const ColorBlindSetting&) = default;
  void OnCloned(const engine::CloneMap& map) override;
};
