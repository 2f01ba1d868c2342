// LeaderboardMenu: the online leaderboard screen, where the player also types the
// name scores are posted under. The back key returns to the main menu.
#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/InputField.h"
#include "menu/MenuScreen.h"

class LeaderboardMenu : public MenuScreen {
 public:
  /// Where the player types the name.
  engine::Handle<engine::InputField> UserNameInput;

  /// Stores the input's text as the player name (bound to the input in the scene).
  void UdpatePlayerName();

  /// Puts the player name into the input.
  void Start() override;
  /// The back key returns to the main menu.
  void Update() override;

  LeaderboardMenu() = default;
  LeaderboardMenu(const LeaderboardMenu&) = default;
  void OnCloned(const engine::CloneMap& map) override;
};
