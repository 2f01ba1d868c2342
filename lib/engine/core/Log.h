// Logging at three levels. Messages go to stderr unless a sink is installed;
// tests install a LogCapture to read what was logged.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  /// Replaces the current sink; returns the previous one so it can be restored.
  static Sink SetSink(Sink sink);
  /// Lowest level written by the default stderr sink (Info by default).
  static void SetStderrLevel(LogLevel level);
};

/// Captures every message logged while it lives (and nothing reaches stderr).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  /// How many entries have exactly this level and message.
  int Count(LogLevel level, std::string_view message) const;
  /// How many entries contain `part` in their message (any level).
  int CountContaining(std::string_view part) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  Log::Sink previous_;
};

}  // namespace engine
