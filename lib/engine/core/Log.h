// Logging at three levels. Messages go to stderr unless a sink is installed;
// tests install a LogCapture to read what was logged. Any thread may log (a library's
// callback thread, the store's log copy). A line is written at once: log events, not
// every frame's state. An Error line is a fault somebody should hear of: the autoplay
// run counts it as a failure.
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

  /// Something worth a line in a player's log; not a fault.
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  /// Something went wrong and was handled; the game goes on as designed.
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  /// A fault: something the game could not do (its saves not written, content missing).
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  /// Replaces the current sink (for the whole process: every scene's lines go there);
  /// returns the previous one so it can be restored. The sink may be called from any
  /// thread that logs.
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
