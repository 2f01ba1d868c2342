// The store's copy of its write-ahead log back into the database file, on a thread of
// its own, inside the store only.
//
// It copies with a connection of its own (opened on its thread): the copy syncs the
// disk, which can take longer than a frame. It copies holding `turn`, which the frame's
// commit only tries to take (a commit that finds it taken is held for a later frame), so
// no commit lands during the copy: the copy completes, and the thread starts the log
// over itself with a write of its own. That write syncs the log's new header, which
// would otherwise fall to the next commit, in a frame. Started at the first request;
// a request while a copy runs makes one more copy after it.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine::detail {

class Checkpointer {
 public:
  /// `turn` is the store's write turn: held by each commit, and by every copy.
  explicit Checkpointer(std::mutex& turn) : turn(turn) {}
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;
  ~Checkpointer() { Stop(); }

  /// Asks for a copy of `file`'s log (starting the thread at the first request).
  void Request(const std::filesystem::path& file);

  /// Waits for the copies asked for so far. Must not be called holding `turn`: the
  /// copy under way needs it to finish.
  void WaitIdle();

  /// True when no connection of its own could be made: the log is copied by flushes only.
  bool Failed() const { return failed; }

  /// Ends the thread after the copy under way, and closes its connection.
  void Stop();

 private:
  void Run(const std::filesystem::path& file);
  // Copies the log into the database file and, when all of it went there, starts it
  // over. True when the log was copied whole.
  bool Copy(sqlite3* db);

  std::mutex& turn;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake, idle;
  bool wanted = false;
  bool copying = false;
  bool stopping = false;
  std::atomic<bool> failed = false;
};

}  // namespace engine::detail
