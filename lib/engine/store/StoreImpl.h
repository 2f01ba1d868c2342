// KeyValueStore's state, shared by the files that do its jobs, inside the store only:
// KeyValueStore.cpp (the public face and the typed reads), StoreOpen.cpp (opening with
// its checks, moving a damaged file aside, reading a file that cannot be written, trying
// it again), StoreCommit.cpp (the frame's commit and the flush), Checkpointer.cpp (the
// log's copy on its own thread).
#pragma once

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "engine/store/Checkpointer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreSql.h"
#include "engine/store/TypedValue.h"

namespace engine {

namespace detail {

// Outcome of opening and checking the file.
struct OpenResult {
  int code = SQLITE_OK;
  std::string message;
  int sysErrno = 0;
  bool Ok() const { return code == SQLITE_OK; }
  // SQLite itself found the file is no database or a damaged one: the only failures
  // that may move it aside. Anything else (a full disk, no permission, another
  // process's lock) says nothing about the file, which must stay where it is.
  bool Damaged() const { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }
};

/// Why writes do not reach the file, from a failing call's code and system errno.
KeyValueStore::SaveFault FaultOf(int code, int sysErrno);

}  // namespace detail

struct KeyValueStore::Impl {
  using Value = detail::Value;
  using Values = detail::Values;
  using Statement = detail::Statement;

  std::filesystem::path file;
  sqlite3* db = nullptr;
  Statement upsert, upsertBatch, deleteAll, begin, commit, rollback;
  Values values;
  // The nodes last found, by a cheap hash of their key: a game reads the same few
  // keys many times a frame (its state, its score). A map's nodes stay put until
  // erased, and only DeleteAll erases, which forgets them.
  static constexpr std::size_t FOUND_SLOTS = 16;
  mutable std::array<const Values::value_type*, FOUND_SLOTS> found{};

  static std::size_t Slot(std::string_view key) {
    const std::size_t n = key.size();
    return n == 0 ? 0
                  : (n + 7 * static_cast<unsigned char>(key[n - 1]) + 13 * static_cast<unsigned char>(key[n / 2])) %
                        FOUND_SLOTS;
  }
  /// The value stored under `key`, or nullptr.
  const Value* Find(std::string_view key) const {
    const Values::value_type*& slot = found[Slot(key)];
    if (slot && slot->first == key) return &slot->second;
    auto it = values.find(key);
    if (it == values.end()) return nullptr;
    slot = &*it;
    return &it->second;
  }
  void ForgetFound() { found.fill(nullptr); }
  std::set<std::string, std::less<>> dirty;
  bool clearAll = false;
  // Message of the failing commits in a row; empty while commits succeed.
  std::string failure;
  // Why nothing reaches the file now (None while commits land, or by choice in memory).
  SaveFault fault = SaveFault::None;
  // A file that could not be opened for writing, tried again now and then: set only
  // while `values` are what it holds (plus this run's writes), so that writing them all
  // into it loses nothing.
  std::filesystem::path retryFile;
  std::chrono::steady_clock::time_point nextRetry;
  // Held by a commit, and by the log copy (see Checkpointer).
  std::mutex writeTurn;
  detail::Checkpointer checkpointer{writeTurn};
  // Pages in the log after the last commit.
  int logPages = 0;
  // Lock waits: the bound of the call under way, and what it has slept so far.
  std::chrono::microseconds lockBudget = CLOSE_LOCK_WAIT;
  std::chrono::microseconds lockWaited{0};
  int lockedCommits = 0;
  int heldCommits = 0;
  // The next commit is the first into a new log (see OpenFile).
  bool unsyncedLogStart = false;

  ~Impl() { Close(); }

  // Opening (StoreOpen.cpp).

  // Opens the file, checks it, makes the table and loads every value into `into`.
  detail::OpenResult OpenFile(Values& into);
  // Closes the file and its statements, after the log's copy under way.
  void Close();
  // A file that could not be opened for writing at start-up is tried again every
  // REOPEN_INTERVAL; once it opens, every value of this run is written into it.
  void Reattach();
  detail::OpenResult Fail(int code);
  int Prepare(const char* sql, Statement& out);
  // Runs a fixed statement that returns at most one text row, which lands in `row`.
  int QueryText(const char* sql, std::string& row);

  // Committing (StoreCommit.cpp).

  // Writes the pending changes in one transaction, waiting at most `lockWait` for
  // another process's lock; false (writes kept) on failure or when held back (only
  // when `mayHold`).
  bool Commit(std::chrono::microseconds lockWait, bool mayHold = true);
  // Commits, syncs the log and copies it into the database file.
  void Flush();
  // Writes every dirty key that has a value, UPSERT_BATCH at a time, the rest one by one.
  int WriteDirty();
  int WriteValue(const std::string& key, const Value& value);
  static int Step(const Statement& s);
  // Binds one cell to parameters `at` (key) and `at + 1` (value); both must outlive the step.
  static void BindCell(sqlite3_stmt* s, int at, const std::string& key, const Value& value);
  // Called by SQLite after each commit with the log's size; replaces its own
  // copy-back, which would run inside the commit, in the frame.
  static int OnLogWritten(void* self, sqlite3*, const char*, int pages);
  // SQLite's busy handler: sleeps in growing steps until the bound of the call is spent.
  static int OnBusy(void* self, int attempt);

  // Sets the bound of the lock waits of the call that follows.
  void BoundLockWait(std::chrono::microseconds budget) {
    lockBudget = budget;
    lockWaited = std::chrono::microseconds::zero();
  }

  void Put(std::string_view key, Value value) {
    auto it = values.find(key);
    if (it == values.end()) {
      values.emplace(std::string(key), std::move(value));
    } else {
      if (detail::SameValue(it->second, value)) return;
      it->second = std::move(value);
    }
    dirty.emplace(key);
  }
};

}  // namespace engine
