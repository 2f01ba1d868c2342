/*
 * Keeps the in-game score lines current and turns the back key into a pause. Start, Update, Show
 * and Hide all begin with FindParts, so they may be called in whichever order. Show and Hide
 * change the opacity through tweens of zero length, leaving the object active.
 */
#include "ui/GameplayMenu.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "field/LevelProfile.h"
#include "game/GameManager.h"
#include "menu/MenuSystem.h"
#include "state/GameProgress.h"

bool GameplayMenu::AnyScreenShown() {
  // The registry, not a search of the scene: this runs every frame.
  if (!menuSystem) menuSystem = GetScene().FindObjectOfType<MenuSystem>(true);
  if (!menuSystem) return false;
  // A screen counts as shown while its opacity is above 0, so one still fading out keeps the back
  // key from pausing.
  for (const auto& [name, screen] : menuSystem->Screens())
    if (screen && screen->CanvasGroup() && screen->CanvasGroup()->Alpha > 0) return true;
  return false;
}

engine::Text* GameplayMenu::ChildText(const char* name) const {
  engine::GameObject* child = Owner().FindChild(name);
  engine::Text* text = child ? child->GetComponent<engine::Text>() : nullptr;
  if (!text) throw engine::MissingReference(std::string("HUD has no child text '") + name + "'");
  return text;
}

void GameplayMenu::FindParts() {
  // Returns at once while all four handles hold; if one is lost, all are looked up again.
  if (canvasGroup && scoreText && bestScoreText && levelNumText) return;
  canvasGroup = GetComponent<engine::CanvasGroup>();
  if (!canvasGroup) throw engine::MissingReference("HUD has no CanvasGroup");
  scoreText = ChildText("Score");
  bestScoreText = ChildText("BestScore");
  levelNumText = ChildText("LevelNum");
  // Forgotten so that Update writes both numbers into the texts just found.
  shownScore.reset();
  shownBestScore.reset();
}

void GameplayMenu::Start() {
  // A Show() made before this still wins: its tween runs after Start.
  FindParts();
  canvasGroup->Alpha = 0;
}

void GameplayMenu::Update() {
  FindParts();
  // Formatted only when the number changes: this runs every frame of play.
  if (shownScore != GameProgress::Score) {
    scoreText->SetText("SCORE:" + std::to_string(GameProgress::Score));
    shownScore = GameProgress::Score;
  }
  if (shownBestScore != GameProgress::BestScore) {
    bestScoreText->SetText("BEST:" + std::to_string(GameProgress::BestScore));
    shownBestScore = GameProgress::BestScore;
  }
  // Any shown menu screen (the pause screen above all) has the first claim on the back key.
  engine::Input& input = GetScene().GetInput();
  // The press is looked at first and claimed last, so with a screen open it stays there for that
  // screen to take.
  if (input.GetBackDown() && !AnyScreenShown() && input.TakeBackDown()) {
    if (GameManager* gm = GameManager::i()) gm->PauseGame();
  }
}

void GameplayMenu::Show() {
  FindParts();
  // The tween runs later and may outlive this object, so it holds a handle it can test.
  engine::Handle<engine::CanvasGroup> group = canvasGroup;
  GetScene().Tweens().To([group] { return group ? group->Alpha : 0.0f; },
                         [group](float a) {
                           if (group) group->Alpha = a;
                         },
                         1.0f, 0.0f);
  // With neither an endless game nor a current profile, the line keeps its earlier text.
  if (GameProgress::Endless) {
    levelNumText->SetText("");
  } else if (const LevelProfile* level = GameManager::CurrentProfile()) {
    levelNumText->SetText("LEVEL:" + std::to_string(level->level));
  }
}

void GameplayMenu::Hide() {
  FindParts();
  engine::Handle<engine::CanvasGroup> group = canvasGroup;
  GetScene()
      .Tweens()
      .To([group] { return group ? group->Alpha : 0.0f; },
          [group](float a) {
            if (group) group->Alpha = a;
          },
          0.0f, 0.0f)
      .SetEase(engine::Ease::InQuad);
}
