// SettingsMenu: the camera projection switch, the effects and music volumes, and
// the comfort switches (reduce motion, aim guide). The sliders show the stored
// volumes on each show and write changes straight to the
// sound manager; the toggle shows and switches the game manager's camera setting.
#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "ui/MenuScreen.h"

class SettingsMenu : public MenuScreen {
 public:
  /// The orthographic-camera switch.
  engine::Handle<engine::Toggle> CameraToggle;
  /// The sound-effects volume.
  engine::Handle<engine::Slider> SoundSlider;
  /// "Reduce motion" and the aim guide (ComfortSettings).
  engine::Handle<engine::Toggle> ReduceMotionToggle;
  engine::Handle<engine::Toggle> AimGuideToggle;
  /// Shows the stored music volume when the screen opens; moving it sets the volume.
  engine::Handle<engine::Slider> MusicSlider;

  /// Base Show, then the slider (and the toggle) show the stored settings.
  void Show(TransitionDirection direction = TransitionDirection::Forward, Callback callback = nullptr) override;
  /// Connects the slider and the toggle to the settings they change.
  void Start() override;
  /// The back key returns to the main menu.
  void Update() override;

  SettingsMenu() = default;
  SettingsMenu(const SettingsMenu&) = default;
  void OnCloned(const engine::CloneMap& map) override;
};
