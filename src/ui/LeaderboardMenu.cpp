/*
 * Carries the player name between GameProgress::PlayerName and the input field: Start fills the
 * field and UdpatePlayerName writes its text back.
 */
#include "ui/LeaderboardMenu.h"

#include "game/GameManager.h"
#include "state/GameProgress.h"

void LeaderboardMenu::UdpatePlayerName() {
  if (!UserNameInput) throw engine::MissingReference("LeaderboardMenu: no name input set");
  // The text is taken as the field holds it, so an empty field gives an empty name.
  GameProgress::PlayerName = UserNameInput->GetText();
}

void LeaderboardMenu::Start() {
  if (!UserNameInput) throw engine::MissingReference("LeaderboardMenu: no name input set");
  // Without notifying: showing the name is not an edit.
  UserNameInput->SetTextWithoutNotify(GameProgress::PlayerName);
}

void LeaderboardMenu::Update() {
  if (!TakeBackKey()) return;
  if (GameManager* gm = GameManager::i()) gm->OnShowMainMenuPressed();
}

void LeaderboardMenu::OnCloned(const engine::CloneMap& map) { map.Remap(UserNameInput); }
