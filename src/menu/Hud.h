// Hud: the in-game heads-up display as the menu system and the game flow see it: shown
// while a game is played, hidden otherwise. The game's HUD (ui/GameplayMenu) is one.
#pragma once

#include "engine/core/Component.h"

class Hud : public engine::Component {
 public:
  /// Shows the display over the game under way.
  virtual void Show() = 0;
  /// Hides it.
  virtual void Hide() = 0;

  Hud() = default;
  Hud(const Hud&) = default;
};
