// Persistent key-value store of ints, floats and strings on SQLite (WAL).
//
// Every value lives in memory (loaded when the file opens) and reads are served
// from there, so a read sees the latest write at once. The writes made since the
// last CommitFrame are committed to the file together, in one transaction, when the
// scene calls CommitFrame at the end of the frame: a crash loses at most the frame in
// progress, and the frames held while the log is copied (below). Flush commits and
// syncs to disk.
//
// A commit never waits for the disk: the file is made in WAL mode from the start, a
// commit only appends to the log (no sync), and the log is copied back into the
// database file by a thread of the store's own, each time it has grown by about 4 MB.
// No commit lands while that copy runs, so that the copy completes and the log starts
// over (its size stays bounded however steady the writing): a frame's commit that
// meets the copy is held in memory, at no cost, and lands with the first commit after
// it (the copy takes a few disk syncs: mostly within a frame, a few frames on a slow disk).
//
// Another process holding the write lock costs a commit at most COMMIT_LOCK_WAIT;
// then its writes stay pending and the next frame tries again. Closing the store
// waits longer (CLOSE_LOCK_WAIT) to land what is pending.
//
// Each key holds one type, the type of its last write. A read of another type gives
// the stored number when it is one: an integer or a real read as either (a real read
// as an int is rounded down, so a value that only ever grows is never replaced by a
// smaller one), a number written as text read as that number, a number read as text
// in decimal. Reads are clamped to the range of the type read. Anything else reads
// as the default.
// A file that SQLite finds is no database, or that fails its integrity check, is moved
// aside (one error line names both paths) and the store starts empty. Any other
// failure to open (a full disk, a read-only folder) leaves the file where it is: the
// store plays on the values it can read from it, in memory, and tries to open it for
// writing again every few seconds; once it can, it writes every value in.
// Fault() tells whether writes reach the file, for the player to be told.
//
// For the few values a game keeps across runs, read and written by the main thread. Not
// for bulk data or logs (every value is held in memory and rewritten whole), not to be
// shared between threads (no call takes a lock but the commit's), and not for two stores
// on one file at once: one copy of the game writes a data folder (StoreLock.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
 public:
  /// File name of the store inside its data directory.
  static constexpr const char* FILE_NAME = "store.db";
  /// Longest a frame's commit (or a flush) waits for another process's lock.
  static constexpr std::chrono::microseconds COMMIT_LOCK_WAIT{1000};
  /// How often a file that could not be opened for writing is tried again.
  static constexpr std::chrono::seconds REOPEN_INTERVAL{2};
  /// Longest opening and closing wait for another process's lock.
  static constexpr std::chrono::microseconds CLOSE_LOCK_WAIT{2000000};

  /// A store that lives in memory only (nothing is written anywhere).
  static std::unique_ptr<KeyValueStore> OpenInMemory();
  /// Why writes do not reach the file at the moment.
  enum class SaveFault {
    None,      ///< they do (or the store lives in memory by choice)
    DiskFull,  ///< the disk is full
    ReadOnly,  ///< the file or its folder cannot be written
    Locked,    ///< another process holds the file's lock
    Detached,  ///< Detach() let the file go: nothing is written any more
    Failed,    ///< another error (the log has its line)
  };

  /// Opens (or creates, with its parent directories) the store file. Never fails:
  /// a damaged file is moved aside and a fresh one made; a file that cannot be opened
  /// for writing is read and tried again later (see above); when no file can be
  /// made at all the store keeps its values in memory only. Each case logs an error.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
  /// Opens FILE_NAME inside `directory` (created when missing); the directory of an
  /// application's saves comes from DataFolderOf (store/DataFolder.h).
  static std::unique_ptr<KeyValueStore> OpenInDirectory(const std::filesystem::path& directory);

  /// Commits pending writes (waiting up to CLOSE_LOCK_WAIT for a lock), then closes the file.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// The int under `key` (or the number of another type, see above), else `defaultValue`.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// The float under `key` (or the number of another type, see above), else `defaultValue`.
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  /// The string under `key` (or a number in decimal), else `defaultValue`.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  /// Stores an int (replacing whatever the key held); committed with the frame.
  void SetInt(std::string_view key, int value);
  /// Stores a float (NaN is not kept across a reopen: it reads as absent then).
  void SetFloat(std::string_view key, float value);
  /// Stores a string; committed with the frame.
  void SetString(std::string_view key, std::string_view value);
  /// The number under `key` read as GetInt does; none when the key is absent or holds
  /// text that is not a number (so a caller can tell a stored 0 from a bad value).
  std::optional<int> FindInt(std::string_view key) const;
  /// True when the key holds a value of any type.
  bool HasKey(std::string_view key) const;
  /// Erases every key; committed with the frame.
  void DeleteAll();
  /// Commits the writes made since the last commit in one transaction; does nothing
  /// when nothing changed. On failure (another process's lock included) logs an
  /// error and keeps the writes for the next commit; while the log is being copied
  /// keeps them without a word (see above). The scene calls it at the end of every
  /// frame: game code has no need to.
  void CommitFrame();
  /// Commits and syncs the file to disk (waits for a copy of the log under way). A sync
  /// can take a disk's time, many frames: for the moments a player may leave (a pause,
  /// quitting, the window losing focus), not for every change.
  void Flush();

  /// Lets the file go for good (another copy of the game took it over): commits what
  /// is pending, closes the file; values stay readable and writable in memory only.
  /// Only for a take-over: a store that merely cannot write now must not be detached,
  /// as it tries the file again by itself.
  void Detach();
  /// Why writes do not reach the file now; None while they do.
  SaveFault Fault() const;

  /// The file behind the store; empty when it lives in memory.
  const std::filesystem::path& File() const;
  /// Number of keys written (or the erase-all) not yet committed.
  std::size_t PendingWrites() const;
  /// How long the last commit slept waiting for another process's lock (the sum of its
  /// waits, never more than the bound it ran with); zero when it found the file free.
  std::chrono::microseconds LastLockWait() const;
  /// Commits since the open that found the file locked and kept their writes.
  int LockedCommits() const;
  /// Commits since the open held for a later frame while the log was copied.
  int HeldCommits() const;

  struct Impl;

 private:
  KeyValueStore();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
