/*
 * Sends each log line through one process-wide sink, stderr by default. Write looks the sink up
 * under the mutex and calls it outside; LogCapture installs a sink that stores entries and puts
 * the previous one back when destroyed, so nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

LogLevel stderrLevel = LogLevel::Info;

void WriteStderr(LogLevel level, std::string_view message) {
  if (level < stderrLevel) return;
  static constexpr const char* kTags[] = {"info", "warning", "error"};
  // A string_view need not end in a zero byte, so its length goes in as the precision.
  std::fprintf(stderr, "[%s] %.*s\n", kTags[static_cast<int>(level)], static_cast<int>(message.size()), message.data());
}

// The sink is process-wide by nature; the mutex keeps a log call from a library
// callback thread from racing a test swapping sinks.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
Log::Sink& CurrentSink() {
  static Log::Sink sink = WriteStderr;
  return sink;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  // Calling a copy after unlocking lets a sink log or swap sinks itself without locking this
  // non-recursive mutex twice.
  Sink sink;
  {
    std::lock_guard lock(SinkMutex());
    sink = CurrentSink();
  }
  if (sink) sink(level, message);
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  // An empty sink selects stderr, so passing {} restores the default.
  CurrentSink() = sink ? std::move(sink) : Sink(WriteStderr);
  return previous;
}

void Log::SetStderrLevel(LogLevel level) { stderrLevel = level; }

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](LogLevel level, std::string_view message) {
    entries_.push_back({level, std::string(message)});
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

int LogCapture::Count(LogLevel level, std::string_view message) const {
  int n = 0;
  for (const auto& e : entries_) n += (e.level == level && e.message == message);
  return n;
}

int LogCapture::CountContaining(std::string_view part) const {
  int n = 0;
  for (const auto& e : entries_) n += e.message.find(part) != std::string::npos;
  return n;
}

}  // namespace engine
