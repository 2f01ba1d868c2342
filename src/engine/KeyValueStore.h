// Persistent key-value store of ints, floats and strings on SQLite (WAL).
// Reads see the latest write at once; the writes of a frame are committed together
// by CommitFrame at the end of that frame; Flush commits and syncs.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
 public:
  /// A store that lives in memory only.
  static std::unique_ptr<KeyValueStore> OpenInMemory();
  ~KeyValueStore();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteAll();
  /// Commits the writes made since the last commit in one transaction.
  void CommitFrame();
  /// Commits and syncs to disk.
  void Flush();

  struct Impl;

 private:
  KeyValueStore();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
