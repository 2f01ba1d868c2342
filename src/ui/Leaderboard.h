// Leaderboard: draws the client's list as rows, once per opening of its screen.
// On activation it asks the client for the list (an "unknown"/0 add, whose reply
// carries the board); the GUI pass polls until a non-empty list is held, then makes
// one row per record from the ScoreItem template (the player's own in red); on
// deactivation the rows go and the loading text shows again. A board that came back
// empty (a fresh local board, a new service) turns the loading text into EmptyText,
// so the screen never waits on a list that will not come.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "menu/LeaderboardClient.h"
#include "ui/ScoreItem.h"

class Leaderboard : public engine::Component {
 public:
  /// Template each row is made from; carries a ScoreItem.
  engine::Handle<engine::GameObject> ScoreItem;
  /// Shown until a list has been drawn.
  engine::Handle<engine::GameObject> LoadingText;
  /// What the loading text says while the board received holds no entries.
  std::string EmptyText = "NO SCORES YET";
  /// Rows are made for list indices 0 to Count, so at most Count + 1.
  int Count = 1000;

  void OnEnable() override;
  void OnGUI() override;
  void OnDisable() override;

  /// The rows on display (for tests and layout).
  const std::vector<engine::Handle<engine::GameObject>>& Records() const { return records; }

  Leaderboard() = default;
  Leaderboard(const Leaderboard& other)
      : Component(other),
        ScoreItem(other.ScoreItem),
        LoadingText(other.LoadingText),
        EmptyText(other.EmptyText),
        Count(other.Count) {}
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(ScoreItem);
    map.Remap(LoadingText);
  }

 private:
  void ShowLoadingText(bool empty);

  bool loaded = false;
  std::optional<std::string> loadingLabel;  // the text's own words while EmptyText shows
  engine::Handle<LeaderboardClient> leaderboardClient;
  std::vector<engine::Handle<engine::GameObject>> records;
};
