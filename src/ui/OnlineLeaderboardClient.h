// OnlineLeaderboardClient: the leaderboard client the game runs with. With a
// service configured, each added score is a GET of
//   <address>/<write code>/add-pipe/<escaped name>/<score>
// through the scene's HTTP transport, and every good reply (status 200) becomes the
// list. Without one, it keeps a local board of the player's own endless results in
// the store and answers from it, so the screen shows something real offline.
// Requests belong to the client, so they finish whatever screen is showing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/HttpTransport.h"
#include "menu/LeaderboardClient.h"

/// Where the board lives: the service's address and the board's private write code.
struct LeaderboardService {
  /// Scheme, host and optional port (and path prefix), without a trailing "/".
  std::string Address;
  std::string WriteCode;

  /// Splits "http(s)://HOST[:PORT][/PREFIX]/WRITECODE"; none for anything else.
  static std::optional<LeaderboardService> FromUrl(std::string_view url);
  /// The host (and port) alone: what may be logged, never the write code.
  std::string Host() const;
};

/// Reads the service's pipe text: one record per line, "\r\n" or "\n", empty lines
/// skipped, fields "name|score|seconds|short text|date text"; a missing field is 0 or
/// empty, a number that does not parse is 0. At most `maxRecords` are read. The text
/// format is the one the service writes (lib/exchange, shared with brickfall-board).
std::vector<LeaderboardRecord> ParseLeaderboardPipeText(std::string_view text, std::size_t maxRecords);

/// The name as it is sent: "/" and "|" removed.
std::string CleanLeaderboardName(std::string_view name);
/// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~).
std::string UrlEscape(std::string_view text);

class OnlineLeaderboardClient : public LeaderboardClient {
 public:
  /// Store key of the local board (pipe text, best per name).
  static constexpr const char* LOCAL_BOARD_KEY = "LocalLeaderboard";
  /// Names the local board keeps at most (the lowest go first).
  static constexpr std::size_t LOCAL_BOARD_CAP = 100;
  /// Records read from a reply at most: the screen draws about a thousand, and a
  /// longer reply must not cost a frame to read.
  static constexpr std::size_t MAX_RECORDS = 10000;

  /// The service; empty Address means the local board.
  LeaderboardService Service;

  void AddScore(const std::string& playerName, int score) override;
  std::vector<LeaderboardRecord> ToListHighToLow() const override { return list_; }
  bool HasBoard() const override { return hasBoard_; }
  /// Moves the requests on: a finished one is read and dropped.
  void Update() override;

  /// Requests sent and not yet read.
  std::size_t PendingRequests() const { return pending_.size(); }
  /// The request an add would send for this name and score.
  std::string RequestUrl(const std::string& playerName, int score) const;

  OnlineLeaderboardClient() = default;
  OnlineLeaderboardClient(const OnlineLeaderboardClient& other) : LeaderboardClient(other), Service(other.Service) {}

 private:
  void AddLocal(const std::string& playerName, int score);
  void SetList(std::vector<LeaderboardRecord> records);

  std::vector<LeaderboardRecord> list_;
  std::vector<engine::HttpTransport::RequestId> pending_;
  bool hasBoard_ = false;
  bool warned_ = false;
  bool clampNoted_ = false;
};
