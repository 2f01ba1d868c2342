// ScoreItem: one row of the leaderboard (the template the rows are copied from).
#pragma once

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Text.h"

class ScoreItem : public engine::Component {
 public:
  /// Position and player name.
  engine::Handle<engine::Text> Player;
  /// The score.
  engine::Handle<engine::Text> Score;

  ScoreItem() = default;
  ScoreItem(const ScoreItem&) = default;
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(Player);
    map.Remap(Score);
  }
};
