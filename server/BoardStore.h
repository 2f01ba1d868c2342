#pragma once
// Where brickfall-board keeps its board: one entry per player name with that player's best.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace board {

struct Entry {
  std::string name;
  int score = 0;
  bool operator==(const Entry&) const = default;
};

// A store that cannot be reached or fails a statement; the server answers 503.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Both stores order equal scores by name, byte-wise descending, so that they give the
// same answers; the board keeps at most `capacity` entries, dropping the lowest.
// Calls may come from many threads at once.
class BoardStore {
 public:
  virtual ~BoardStore() = default;
  // Keeps max(old, score) for name; score > 0.
  virtual void Add(const std::string& name, int score) = 0;
  // Adds each in order, at once where the store can; all or, on a StoreError, maybe none.
  virtual void AddAll(const std::vector<std::pair<std::string, int>>& adds) {
    for (const auto& [name, score] : adds) Add(name, score);
  }
  // The best `limit` entries, highest first. The same pointer comes back while the board
  // has not changed, so that a caller may keep what it made of it.
  virtual std::shared_ptr<const std::vector<Entry>> Snapshot(size_t limit) = 0;
  std::vector<Entry> Top(size_t limit) { return *Snapshot(limit); }
};

// Where the Redis store finds its server: a fixed address, or the primary that the
// Sentinels name, found again after a failover.
struct RedisTarget {
  std::string hostPort;                // "HOST:PORT"; empty with sentinels
  std::vector<std::string> sentinels;  // "HOST:PORT" each
  std::string primaryName = "brickfall";
  // An add is acknowledged once this many replicas have it too (Redis WAIT).
  int replicas = 0;
  int waitMilliseconds = 1000;
};

std::unique_ptr<BoardStore> OpenSqliteStore(const std::string& file, size_t capacity);
// hostPort is "HOST:PORT"; board names the sorted set, so that several boards can share
// one Redis server.
std::unique_ptr<BoardStore> OpenRedisStore(const std::string& hostPort, const std::string& board, size_t capacity);
std::unique_ptr<BoardStore> OpenRedisStore(const RedisTarget& target, const std::string& board, size_t capacity);

}  // namespace board
