// LevelCardMenu: the card over a puzzle level that has just been started afresh: its
// number, its supply of balls and its three star thresholds. A tap anywhere starts
// play (and the first-time hints, when the level has any to show); the back key
// returns to the main menu. It lives in the menu history, so leaving the game or its
// end hides it like any other screen.
#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "menu/LevelCard.h"

class GuideMenu;

class LevelCardMenu : public LevelCard {
 public:
  engine::Handle<engine::Text> LevelNumText;
  engine::Handle<engine::Text> BallsText;
  /// The three thresholds, one per star.
  engine::Handle<engine::Text> StarTexts[3];
  /// The hints shown once the card is tapped away.
  engine::Handle<GuideMenu> Guide;

  /// Fills the lines from the current level, then the base Show.
  void Show(TransitionDirection direction = TransitionDirection::Forward, Callback callback = nullptr) override;
  /// The tap: the card goes, play (or the level's hints) begins.
  void StartPressed();
  /// The back key leaves for the main menu.
  void Update() override;

  LevelCardMenu() = default;
  LevelCardMenu(const LevelCardMenu&) = default;
  void OnCloned(const engine::CloneMap& map) override;
};
