// ScoreBrick: a score pop-up. It shows the points it was made with and lives as
// long as its animation plays.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Animation.h"
#include "engine/ui/Text.h"

class ScoreBrick : public engine::Component {
 public:
  /// The text that shows the points (on this object or one of its children).
  engine::Handle<engine::Text> text;
  /// Points to show; set by Particles::EmitScore right after the copy is made.
  int score = 0;

  /// Takes the object's animation.
  void Awake() override;
  /// Writes `score` into `text`, then parents the object to "Bricks" keeping its world position.
  void Start() override;
  /// Removes the object once its animation has stopped playing.
  void Update() override;
  /// Points `text` at the copy's own text.
  void OnCloned(const engine::CloneMap& map) override;

 private:
  engine::Handle<engine::Animation> animationc;
};
