/*
 * Shows the share result on the label for a while, then restores the label's own word.
 */
#include "ui/ShareButton.h"

#include "game/GameManager.h"

void ShareButton::OnPressed() {
  GameManager* gm = GameManager::i();
  if (!gm) return;
  std::string notice = gm->OnSharePressed();
  if (notice.empty() || !Label) return;
  // Otherwise an earlier press's timer would cut the new notice short.
  StopAllRoutines();
  StartRoutine(ShowNotice(std::move(notice)));
}

engine::Routine ShareButton::ShowNotice(std::string notice) {
  // Saved once, so a press during a notice cannot store the notice as the word.
  if (word_.empty()) word_ = Label->GetText();
  Label->SetText(notice);
  co_await engine::WaitForSeconds(NoticeSeconds);
  if (Label) Label->SetText(word_);
}

void ShareButton::OnDisable() {
  if (!word_.empty() && Label) Label->SetText(word_);
}

void ShareButton::OnCloned(const engine::CloneMap& map) { map.Remap(Label); }
