#pragma once
// brickfall-board's command line.
#include <optional>
#include <string>
#include <vector>

#include "BoardServer.h"

namespace board {

struct BoardOptions {
  ServerSettings server;
  std::string dbFile = "board.db";
  std::string redis;  // HOST:PORT; empty for SQLite
  std::string boardName = "endless";
  size_t maxEntries = 10'000;
  bool help = false;
};

extern const char* const USAGE;

// Throws std::invalid_argument with a one-line message for a bad command line.
BoardOptions ParseBoardOptions(const std::vector<std::string>& args);

}  // namespace board
