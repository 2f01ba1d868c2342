// HowToPlayMenu: the rules at a glance, reached from the main menu: every brick kind
// as the wall draws it, each with a line on what it does, and a way to play the first
// level's hints again. Its brick models live in the world under Bricks, shown only
// while the screen is. The back key goes back.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "menu/MenuScreen.h"

class HowToPlayMenu : public MenuScreen {
 public:
  /// The world object that holds the screen's brick models.
  engine::Handle<engine::GameObject> Bricks;

  /// Says where the hints come back when no level could be started for them.
  engine::Handle<engine::Text> NoteText;

  /// Forgets which hints were shown and, unless a level is in progress (which a
  /// fresh start would throw away), starts level 1 afresh, where they begin.
  void PlayGuide();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  HowToPlayMenu() = default;
  HowToPlayMenu(const HowToPlayMenu&) = default;
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(Bricks);
    map.Remap(NoteText);
  }
};
