// The store's commit: a frame's writes in one transaction, the lock waits bounded, the
// log kept bounded (its copy asked of the Checkpointer); and the flush.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/StoreImpl.h"

namespace engine {

using namespace detail;

namespace {

// Log size (pages) from which it is copied back into the database file, in the background.
constexpr int CHECKPOINT_PAGES = 1000;
// Without the background copy (its connection failed), the size the commit copies from.
constexpr int NO_COPY_LOG_PAGES = 8 * CHECKPOINT_PAGES;

}  // namespace

KeyValueStore::SaveFault detail::FaultOf(int code, int sysErrno) {
  switch (code & 0xff) {
    case SQLITE_OK:
      return KeyValueStore::SaveFault::None;
    case SQLITE_FULL:
      return KeyValueStore::SaveFault::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
      return KeyValueStore::SaveFault::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return KeyValueStore::SaveFault::Locked;
    default:
      break;
  }
  // A full disk met while growing the shared-memory index, or a write refused.
  if (code == SQLITE_IOERR_SHMSIZE || code == SQLITE_IOERR_WRITE || code == SQLITE_IOERR_TRUNCATE ||
      code == SQLITE_IOERR_SHMMAP)
    return sysErrno == EROFS || sysErrno == EACCES || sysErrno == EPERM ? KeyValueStore::SaveFault::ReadOnly
                                                                        : KeyValueStore::SaveFault::DiskFull;
  return KeyValueStore::SaveFault::Failed;
}

int KeyValueStore::Impl::OnLogWritten(void* self, sqlite3*, const char*, int pages) {
  auto* impl = static_cast<Impl*>(self);
  impl->logPages = pages;
  if (pages >= CHECKPOINT_PAGES) impl->checkpointer.Request(impl->file);
  return SQLITE_OK;
}

int KeyValueStore::Impl::OnBusy(void* self, int attempt) {
  auto* impl = static_cast<Impl*>(self);
  auto left = impl->lockBudget - impl->lockWaited;
  if (left <= std::chrono::microseconds::zero()) return 0;
  auto step = std::min(left, std::chrono::microseconds(std::min(50 << std::min(attempt, 8), 10000)));
  usleep(static_cast<useconds_t>(step.count()));
  impl->lockWaited += step;
  return 1;
}

int KeyValueStore::Impl::Step(const Statement& s) {
  int rc = sqlite3_step(s.get());
  sqlite3_reset(s.get());
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

void KeyValueStore::Impl::BindCell(sqlite3_stmt* s, int at, const std::string& key, const Value& value) {
  sqlite3_bind_text(s, at, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (auto* i = std::get_if<std::int64_t>(&value)) {
    sqlite3_bind_int64(s, at + 1, *i);
  } else if (auto* f = std::get_if<double>(&value)) {
    sqlite3_bind_double(s, at + 1, *f);
  } else {
    const auto& text = std::get<std::string>(value);
    sqlite3_bind_text(s, at + 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
}

int KeyValueStore::Impl::WriteValue(const std::string& key, const Value& value) {
  BindCell(upsert.get(), 1, key, value);
  int rc = Step(upsert);
  sqlite3_clear_bindings(upsert.get());
  return rc;
}

int KeyValueStore::Impl::WriteDirty() {
  const Values::value_type* batch[UPSERT_BATCH];
  int n = 0, rc = SQLITE_OK;
  for (auto it = dirty.begin(); rc == SQLITE_OK && it != dirty.end(); ++it) {
    auto v = values.find(*it);
    if (v == values.end()) continue;
    batch[n++] = &*v;
    if (n < UPSERT_BATCH) continue;
    for (int i = 0; i < n; ++i) BindCell(upsertBatch.get(), 2 * i + 1, batch[i]->first, batch[i]->second);
    rc = Step(upsertBatch);
    sqlite3_clear_bindings(upsertBatch.get());
    n = 0;
  }
  for (int i = 0; rc == SQLITE_OK && i < n; ++i) rc = WriteValue(batch[i]->first, batch[i]->second);
  return rc;
}

bool KeyValueStore::Impl::Commit(std::chrono::microseconds lockWait, bool mayHold) {
  BoundLockWait(lockWait);
  if (!db && !retryFile.empty()) Reattach();
  if (dirty.empty() && !clearAll) return true;
  if (!db) {
    // Memory only: by choice nothing is lost; otherwise the writes wait for the file.
    if (fault != SaveFault::None) return false;
    dirty.clear();
    clearAll = false;
    return true;
  }
  std::unique_lock<std::mutex> turn(writeTurn, std::defer_lock);
  if (!mayHold) {
    turn.lock();
  } else if (!turn.try_lock()) {  // the log is being copied: this frame's writes go with the next
    ++heldCommits;
    return false;
  }
  // No copy of our own (see Checkpointer::Failed): the log is kept bounded here.
  if (logPages >= NO_COPY_LOG_PAGES && checkpointer.Failed())
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (unsyncedLogStart) sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  int rc = Step(begin);
  if (rc == SQLITE_OK && clearAll) rc = Step(deleteAll);
  if (rc == SQLITE_OK) rc = WriteDirty();
  if (rc == SQLITE_OK) rc = Step(commit);
  // The reason is read before anything else runs on the connection, which would
  // replace it; the safety level may change only outside the transaction.
  const int failedErrno = rc == SQLITE_OK ? 0 : sqlite3_system_errno(db);
  std::string message = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) Step(rollback);
  if (unsyncedLogStart) {
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    unsyncedLogStart = rc != SQLITE_OK;
  }
  if (rc != SQLITE_OK) {
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) ++lockedCommits;
    fault = FaultOf(rc, failedErrno);
    // One line per run of failures with the same cause, not one per frame.
    if (message != failure) {
      Log::Error("store " + Quoted(file) + ": commit failed (" + message + "); keeping " +
                 std::to_string(dirty.size() + clearAll) + " pending writes for the next commit");
      failure = message;
    }
    return false;
  }
  dirty.clear();
  clearAll = false;
  fault = SaveFault::None;
  if (!failure.empty()) {
    Log::Info("store " + Quoted(file) + ": commits succeed again");
    failure.clear();
  }
  return true;
}

void KeyValueStore::Impl::Flush() {
  // The copy under way would make the one below find the log busy.
  checkpointer.WaitIdle();
  if (!Commit(COMMIT_LOCK_WAIT, false) || !db) return;
  // Syncs the log and copies it into the database file; TRUNCATE keeps the log small.
  // The turn keeps a copy asked for by the commit above from taking the log meanwhile.
  std::lock_guard<std::mutex> turn(writeTurn);
  BoundLockWait(COMMIT_LOCK_WAIT);
  int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    logPages = 0;
    unsyncedLogStart = true;  // the log is empty now: no older entries to guard against
  } else {
    Log::Error("store " + Quoted(file) + ": flush failed (" + sqlite3_errmsg(db) + ")");
  }
}

}  // namespace engine
