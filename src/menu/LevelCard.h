// LevelCard: the screen over a puzzle level just started afresh, as the game flow sees
// it: the flow shows it when the scene has one and it is enabled. The game's card
// (ui/LevelCardMenu) is one.
#pragma once

#include "menu/MenuScreen.h"

class LevelCard : public MenuScreen {
 public:
  /// Cards wait for a player: off for the bot and for runs without one.
  bool Enabled = true;

  LevelCard() = default;
  LevelCard(const LevelCard&) = default;
};
