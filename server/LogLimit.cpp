#include "LogLimit.h"

#include <cstdio>

namespace board {

std::optional<std::string> LogLimiter::Line(const std::string& kind, const std::string& text, Clock::time_point now) {
  std::lock_guard lock(mutex);
  // Kinds come from a fixed set of call sites, but the library's messages are told apart
  // by their words: past a few dozen, the rest share one.
  Kind& k = kinds.size() < 64 || kinds.count(kind) ? kinds[kind] : kinds["other"];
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
