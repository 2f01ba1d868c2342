#pragma once
// brickfall-board's command line.
#include <optional>
#include <string>
#include <vector>

#include "BoardServer.h"

namespace board {

// A code shorter than this could be guessed; the service refuses to start with one.
constexpr size_t MIN_CODE_LENGTH = 16;

struct BoardOptions {
  ServerSettings server;
  std::string dbFile = "board.db";
  RedisTarget redis;  // empty address and no sentinels: SQLite
  std::string boardName = "endless";
  size_t maxEntries = 10'000;
  bool help = false;
  bool UsesRedis() const { return !redis.hostPort.empty() || !redis.sentinels.empty(); }
};

extern const char* const USAGE;

// Throws std::invalid_argument with a one-line message for a bad command line.
BoardOptions ParseBoardOptions(const std::vector<std::string>& args);

}  // namespace board
