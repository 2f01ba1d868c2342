#include "LogLimit.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace board {

void LogLimited(const std::string& kind, const std::string& text) {
  using Clock = std::chrono::steady_clock;
  struct Kind {
    Clock::time_point last{};
    long held = 0;
  };
  static std::mutex mutex;
  static std::unordered_map<std::string, Kind> kinds;  // a fixed handful of kinds
  Clock::time_point now = Clock::now();
  long held = 0;
  {
    std::lock_guard lock(mutex);
    Kind& k = kinds[kind];
    if (k.last != Clock::time_point{} && now - k.last < std::chrono::seconds(1)) {
      ++k.held;
      return;
    }
    k.last = now;
    held = k.held;
    k.held = 0;
  }
  if (held > 0)
    std::fprintf(stderr, "brickfall-board: %s (and %ld more like it in the last moments)\n", text.c_str(), held);
  else
    std::fprintf(stderr, "brickfall-board: %s\n", text.c_str());
}

}  // namespace board
