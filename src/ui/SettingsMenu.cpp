/*
 * Keeps the widgets and the settings they stand for in step, in both directions. Show copies the
 * current settings into the widgets, and the listeners added in Start carry the player's changes
 * back. A widget that is not set, or a manager that is not there, is skipped.
 */
#include "ui/SettingsMenu.h"

#include "audio/SoundManager.h"
#include "game/ComfortSettings.h"
#include "game/GameManager.h"

void SettingsMenu::Show(TransitionDirection direction, Callback callback) {
  MenuScreen::Show(direction, std::move(callback));
  if (SoundSlider) {
    // Set without notifying, here and below, so that showing a value does not run the listener
    // from Start and write it back.
    if (SoundManager* sound = SoundManager::i()) SoundSlider->SetValueWithoutNotify(sound->SoundVolume());
  }
  if (MusicSlider) {
    if (SoundManager* sound = SoundManager::i()) MusicSlider->SetValueWithoutNotify(sound->MusicVolume());
  }
  if (CameraToggle) {
    if (GameManager* gm = GameManager::i()) CameraToggle->SetIsOnWithoutNotify(gm->OrthographicCamera());
  }
  if (ReduceMotionToggle) ReduceMotionToggle->SetIsOnWithoutNotify(ComfortSettings::ReduceMotion);
  if (AimGuideToggle) AimGuideToggle->SetIsOnWithoutNotify(ComfortSettings::AimGuideOn);
}

void SettingsMenu::Start() {
  // Changes go straight to their owners; the values shown are refreshed on each show.
  if (SoundSlider) {
    SoundSlider->OnValueChanged.AddListener([](float volume) {
      if (SoundManager* sound = SoundManager::i()) sound->SetSoundVolume(volume);
    });
  }
  if (MusicSlider) {
    MusicSlider->OnValueChanged.AddListener([](float volume) {
      if (SoundManager* sound = SoundManager::i()) sound->SetMusicVolume(volume);
    });
  }
  if (CameraToggle) {
    CameraToggle->OnValueChanged.AddListener([](bool orthographic) {
      if (GameManager* gm = GameManager::i()) gm->SetOrthographicCamera(orthographic);
    });
  }
  // The comfort listeners hold the scene, not this menu, and look the settings component up at
  // each change; the scene must outlive the toggles.
  engine::Scene* scene = &GetScene();
  if (ReduceMotionToggle) {
    ReduceMotionToggle->OnValueChanged.AddListener([scene](bool reduce) {
      if (ComfortSettings* comfort = ComfortSettings::Find(*scene)) comfort->SetReduceMotion(reduce);
    });
  }
  if (AimGuideToggle) {
    AimGuideToggle->OnValueChanged.AddListener([scene](bool on) {
      if (ComfortSettings* comfort = ComfortSettings::Find(*scene)) comfort->SetAimGuide(on);
    });
  }
}

void SettingsMenu::Update() {
  // Without a back key to take, the menu does nothing in this frame.
  if (!TakeBackKey()) return;
  if (GameManager* gm = GameManager::i()) gm->OnShowMainMenuPressed();
}

void SettingsMenu::OnCloned(const engine::CloneMap& map) {
  map.Remap(CameraToggle);
  map.Remap(SoundSlider);
  map.Remap(ReduceMotionToggle);
  map.Remap(AimGuideToggle);
  map.Remap(MusicSlider);
}
