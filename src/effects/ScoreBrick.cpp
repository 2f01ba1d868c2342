/*
 * Writes the score once in Start, moves the pop-up onto the playing field, then destroys it from
 * Update.
 */
#include "effects/ScoreBrick.h"

#include <string>

#include "effects/FieldObject.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

void ScoreBrick::Awake() { animationc = GetComponent<engine::Animation>(); }

// The score is read here because its maker sets it only after the copy exists.
void ScoreBrick::Start() {
  if (!text) throw engine::MissingReference("ScoreBrick: no text set on '" + Owner().Name() + "'");
  text->SetText(std::to_string(score));
  engine::GameObject* bricks = FieldObject(GetScene());
  if (!bricks) throw engine::MissingReference("ScoreBrick: no object named Bricks");
  Owner().SetParent(bricks, true);
}

// Without an animation the object goes on its first Update.
void ScoreBrick::Update() {
  // The pop-up lives exactly as long as its animation plays.
  if (!animationc || !animationc->IsPlaying()) GetScene().Destroy(&Owner());
}

void ScoreBrick::OnCloned(const engine::CloneMap& map) { map.Remap(text); }
