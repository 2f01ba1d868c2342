/*
 * Fills a card with the current level's number, ball count and star scores, and starts play from
 * it. Show needs a current profile and sets the texts before the base class shows the screen.
 * StartPressed takes the card away and may begin the hints, while the back key leads to the main
 * menu.
 */
#include "ui/LevelCardMenu.h"

#include <string>

#include "engine/core/Scene.h"
#include "field/LevelProfile.h"
#include "game/GameManager.h"
#include "menu/MenuSystem.h"
#include "state/GameProgress.h"
#include "ui/GuideMenu.h"

void LevelCardMenu::Show(TransitionDirection direction, Callback callback) {
  const LevelProfile* level = GameManager::CurrentProfile();
  if (!level) throw engine::MissingReference("LevelCardMenu: no current level");
  if (LevelNumText) LevelNumText->SetText("LEVEL " + std::to_string(level->level));
  if (BallsText) BallsText->SetText(std::to_string(level->BallsCount) + " BALLS");
  const int thresholds[3] = {level->firstStarScore, level->secondStarScore, level->thirdStarScore};
  for (int i = 0; i < 3; ++i)
    if (StarTexts[i]) StarTexts[i]->SetText(std::to_string(thresholds[i]));
  MenuScreen::Show(direction, std::move(callback));
}

void LevelCardMenu::StartPressed() {
  // A press that comes when the card is already inactive must not go back a second time.
  if (!Owner().ActiveSelf()) return;
  auto* menus = GetScene().FindObjectOfType<MenuSystem>();
  if (menus && menus->CurrentScreen() == this)
    menus->GoBack();
  else
    Hide(TransitionDirection::Back);
  // The state is read once the card has been dismissed; Begin itself shows nothing when no hints
  // are pending.
  if (Guide && GameProgress::State() == GameState::Playing) Guide->Begin();
}

void LevelCardMenu::Update() {
  if (!TakeBackKey()) return;
  if (GameManager* gm = GameManager::i()) gm->OnShowMainMenuPressed();
}

void LevelCardMenu::OnCloned(const engine::CloneMap& map) {
  map.Remap(LevelNumText);
  map.Remap(BallsText);
  for (auto& t : StarTexts) map.Remap(t);
  map.Remap(Guide);
}
