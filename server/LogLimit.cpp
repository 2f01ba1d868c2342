#include "LogLimit.h"

#include <cstdio>

namespace board {

std::optional<std::string> LogLimiter::Line(const std::string& kind, const std::string& text, Clock::time_point now) {
  std::lock_guard lock(mutex);
  Kind& k = kinds[kind];
  if (k.any && now - k.last < std::chrono::seconds(1)) {
    ++k.held;
    return std::nullopt;
  }
  std::string line = text;
  if (k.held > 0) line += " (and " + std::to_string(k.held) + " more like it in the last moments)";
  k.any = true;
  k.last = now;
  k.held = 0;
  return line;
}

void LogLimited(const std::string& kind, const std::string& text) {
  static LogLimiter limiter;
  if (auto line = limiter.Line(kind, text, LogLimiter::Clock::now()))
    std::fprintf(stderr, "brickfall-board: %s\n", line->c_str());
}

}  // namespace board
