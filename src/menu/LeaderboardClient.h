// LeaderboardClient: the game's door to the online leaderboard. One lives in the
// scene; the game posts scores through it and reads the last list it received.
// Posting is fire-and-forget: nothing is reported back.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "exchange/BoardText.h"

namespace engine {
class Scene;
}

/// One entry of the board, in the service's field order (player name, score, seconds,
/// short text, date text): the exchange text's record, shared with the service.
using LeaderboardRecord = exchange::Record;

class LeaderboardClient : public engine::Component {
 public:
  /// The client in the scene; logs an error and returns nullptr when there is none.
  static LeaderboardClient* Find(engine::Scene& scene);

  /// Sends the score in the background and returns at once; the reply, when it
  /// comes, becomes the client's list.
  virtual void AddScore(const std::string& playerName, int score) = 0;
  /// The last list received, highest score first (empty until a reply with entries).
  virtual std::vector<LeaderboardRecord> ToListHighToLow() const = 0;
  /// True once a board has been received (or read locally), even one with no
  /// entries: an empty list is then an answer, not a wait.
  virtual bool HasBoard() const { return false; }

  LeaderboardClient() = default;
  LeaderboardClient(const LeaderboardClient&) = default;
};

/// A client that reaches no network: scores go nowhere and the list stays empty.
class OfflineLeaderboardClient : public LeaderboardClient {
 public:
  void AddScore(const std::string& playerName, int score) override;
  std::vector<LeaderboardRecord> ToListHighToLow() const override { return {}; }

  OfflineLeaderboardClient() = default;
  OfflineLeaderboardClient(const OfflineLeaderboardClient&) = default;
};
