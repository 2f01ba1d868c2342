/*
 * Clears the record of shown hints and, when no level is in progress, starts level 1 through its
 * button in the level list; otherwise it just sets a note.
 */
#include "ui/HowToPlayMenu.h"

#include "engine/core/Scene.h"
#include "menu/MenuSystem.h"
#include "state/GameProgress.h"
#include "ui/GuideMenu.h"
#include "ui/LevelButton.h"

void HowToPlayMenu::PlayGuide() {
  GuideMenu::ForgetSeen(GetScene().Store());
  if (GameProgress::CurrentLevel != 0) {
    if (NoteText) NoteText->SetText("THE HINTS COME BACK IN YOUR NEXT NEW LEVEL");
    return;
  }
  LevelButton* first = LevelButton::Find(GetScene(), 1);
  // LoadLevel throws without a profile, so it is tested here; the hints stay forgotten either way.
  if (!first || !first->profile) return;
  GameProgress::ContinuePuzzle = false;
  GameProgress::Endless = false;
  first->LoadLevel();
}

void HowToPlayMenu::OnEnable() {
  // Clears the note an earlier PlayGuide may have left.
  if (NoteText) NoteText->SetText("");
  if (Bricks) Bricks->SetActive(true);
}

void HowToPlayMenu::OnDisable() {
  if (Bricks) Bricks->SetActive(false);
}

void HowToPlayMenu::Update() {
  if (!TakeBackKey()) return;
  if (auto* menus = GetScene().FindObjectOfType<MenuSystem>()) menus->GoBack();
}
