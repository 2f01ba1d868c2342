/*
 * Keeps the continue button in step with GameProgress::CurrentLevel, where 0 means there is no
 * puzzle level to resume. Enabling the menu and a change of progress both lead to
 * SetActiveContinueButton, which sets the button's state, label and colours together.
 */
#include "ui/MainMenu.h"

#include "audio/SoundClips.h"
#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "state/GameProgress.h"

void MainMenu::Show(TransitionDirection direction, Callback callback) {
  MenuScreen::Show(direction, std::move(callback));
  SoundManager::KeepMusicPlaying(std::string(SoundClips::MENU_MUSIC));
}

void MainMenu::OnEnable() { SetActiveContinueButton(GameProgress::CurrentLevel != 0); }

void MainMenu::OnProgressChanged() { SetActiveContinueButton(GameProgress::CurrentLevel != 0); }

void MainMenu::SetActiveContinueButton(bool isActive) {
  // The button is required, while its image and text are optional and skipped if absent. The label
  // reads CurrentLevel itself, so pass true only when that is not 0.
  if (!continueBtn) throw engine::MissingReference("MainMenu: no continue button set");
  auto* image = continueBtn->GetComponent<engine::Image>();
  auto* text = continueBtn->Owner().GetComponentInChildren<engine::Text>();
  continueBtn->SetEnabled(isActive);
  // It resumes the puzzle level, not the endless game: say which.
  if (text)
    text->SetText(isActive ? "CONTINUE LEVEL " + std::to_string(GameProgress::CurrentLevel.Get())
                           : std::string("CONTINUE"));
  if (image) image->Color = (isActive ? enabledBtnColor : disabledBtnColor).ToColor();
  if (text) text->Color = (isActive ? enabledTextColor : disabledTextColor).ToColor();
}

void MainMenu::Update() {
  if (TakeBackKey()) GetScene().App().Quit();
}
