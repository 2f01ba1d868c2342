// ScoreItem: one row of the leaderboard (the template the rows are copied from).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

class ScoreItem : public engine::Component {
 public:
  /// Position and player name.
  engine::Handle<engine::Text> Player;
  /// The row's score, in decimal.
  engine::Handle<engine::Text> Score;

  ScoreItem() = default;
  ScoreItem(const ScoreItem&) = default;
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(Player);
    map.Remap(Score);
  }
};
