#include "engine/store/Checkpointer.h"

#include <chrono>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/StoreSql.h"

namespace engine::detail {

void Checkpointer::Request(const std::filesystem::path& file) {
  if (failed) return;
  std::lock_guard<std::mutex> lock(mutex);
  if (!thread.joinable()) thread = std::thread([this, file] { Run(file); });
  wanted = true;
  wake.notify_all();
}

void Checkpointer::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex);
  idle.wait(lock, [this] { return !(wanted || copying) || !thread.joinable() || failed; });
}

void Checkpointer::Stop() {
  std::unique_lock<std::mutex> lock(mutex);
  if (!thread.joinable()) return;
  stopping = true;
  wake.notify_all();
  lock.unlock();
  thread.join();
  lock.lock();
  thread = std::thread();
  stopping = wanted = copying = false;
  idle.notify_all();
}

void Checkpointer::Run(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // The connection learns that the file keeps a log only once it has read it.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Log::Warning("store " + Quoted(file) + ": no background copy of the log (" + sqlite3_errmsg(db) +
                 "); it is copied when the store is flushed");
    sqlite3_close(db);
    std::lock_guard<std::mutex> lock(mutex);
    failed = true;
    wanted = false;
    idle.notify_all();
    return;
  }
  // Only the header of a log started over is synced here, not each write.
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(db, 100);
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return wanted || stopping; });
    if (stopping) break;
    wanted = false;
    copying = true;
    lock.unlock();
    bool complete = Copy(db);
    lock.lock();
    copying = false;
    // Another process reads an older state, so the copy cannot complete: do not
    // spin on it (and on its syncs) while the game writes on.
    if (!complete) wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping; });
    if (!wanted) idle.notify_all();
  }
  lock.unlock();
  sqlite3_close(db);
}

bool Checkpointer::Copy(sqlite3* db) {
  std::lock_guard<std::mutex> writing(turn);
  int logFrames = 0, copiedFrames = 0;
  // Passive: waits for no other process; what it cannot copy now is copied next time.
  if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames) != SQLITE_OK)
    return false;
  if (logFrames <= 0 || copiedFrames != logFrames) return logFrames <= 0;
  // A write into a log copied whole starts it over; rewriting the unused header field
  // user_version changes nothing the store reads.
  Statement read;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return true;
  bool ok = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK;
  read.reset(s);
  ok = ok && sqlite3_step(s) == SQLITE_ROW;
  std::string write = "PRAGMA user_version=" + std::to_string(ok ? sqlite3_column_int(s, 0) : 0);
  read.reset();
  ok = ok && sqlite3_exec(db, write.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
  return true;
}

}  // namespace engine::detail
