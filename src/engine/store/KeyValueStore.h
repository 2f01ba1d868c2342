// Persistent key-value store of ints, floats and strings on SQLite (WAL).
//
// Every value lives in memory (loaded when the file opens) and reads are served
// from there, so a read sees the latest write at once. The writes made since the
// last CommitFrame are committed to the file together, in one transaction, when the
// scene calls CommitFrame at the end of the frame: a crash loses at most the frame
// in progress. Flush commits and syncs to disk. The log is copied back into the
// database file by a thread of the store's own, so that copy (which syncs the disk)
// never lands in a frame; only writing so steady that it cannot keep up (a log of
// about 32 MB) makes a commit wait for it and empty the log itself.
//
// Each key holds one type: reading it as another type gives the default.
// A file that cannot be opened or fails its integrity check is moved aside (one
// error line names both paths) and the store starts empty.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
 public:
  /// File name of the store inside its data directory.
  static constexpr const char* FILE_NAME = "store.db";

  /// A store that lives in memory only (nothing is written anywhere).
  static std::unique_ptr<KeyValueStore> OpenInMemory();
  /// Opens (or creates, with its parent directories) the store file. Never fails:
  /// an unusable file is moved aside and a fresh one made; when no file can be
  /// made at all the store keeps its values in memory only. Both cases log an error.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
  /// Opens FILE_NAME inside `directory` (created when missing).
  static std::unique_ptr<KeyValueStore> OpenInDirectory(const std::filesystem::path& directory);
  /// The user's data directory for the game: $XDG_DATA_HOME/brickfall when that is
  /// an absolute path, else ~/.local/share/brickfall. Does not create it.
  static std::filesystem::path DefaultDirectory();

  /// Commits pending writes, then closes the file.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// The int under `key`, or `defaultValue` when absent or of another type.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// The float under `key`, or `defaultValue` when absent or of another type.
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  /// The string under `key`, or `defaultValue` when absent or of another type.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  /// Stores an int (replacing whatever the key held); committed with the frame.
  void SetInt(std::string_view key, int value);
  /// Stores a float (NaN is not kept across a reopen: it reads as absent then).
  void SetFloat(std::string_view key, float value);
  /// Stores a string; committed with the frame.
  void SetString(std::string_view key, std::string_view value);
  /// True when the key holds a value of any type.
  bool HasKey(std::string_view key) const;
  /// Erases every key; committed with the frame.
  void DeleteAll();
  /// Commits the writes made since the last commit in one transaction; does nothing
  /// when nothing changed. On failure logs an error and keeps the writes for the
  /// next commit.
  void CommitFrame();
  /// Commits and syncs the file to disk.
  void Flush();

  /// The file behind the store; empty when it lives in memory.
  const std::filesystem::path& File() const;
  /// Number of keys written (or the erase-all) not yet committed.
  std::size_t PendingWrites() const;

  struct Impl;

 private:
  KeyValueStore();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
