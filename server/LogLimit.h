#pragma once
// brickfall-board's log: at most one line a second per kind of message, so that a
// failing store or a flood of refused connections cannot fill the disk.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace board {

class LogLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // The line to write for this message now, or nothing when a line of its kind went out
  // within the last second; the next line that goes out says how many were held back.
  std::optional<std::string> Line(const std::string& kind, const std::string& text, Clock::time_point now);

 private:
  struct Kind {
    Clock::time_point last{};
    bool any = false;
    long held = 0;
  };
  std::mutex mutex;
  std::unordered_map<std::string, Kind> kinds;  // a fixed handful of kinds
};

// Writes "brickfall-board: text" to stderr through one LogLimiter for the whole process.
void LogLimited(const std::string& kind, const std::string& text);

}  // namespace board
