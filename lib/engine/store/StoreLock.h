// StoreLock: one copy of the game at a time writes a saved game. The copy that holds
// the lock writes; another copy started on the same saves finds it taken, writes
// nothing, and may ask the holder to let go (the holder hears it when it polls, lets
// its store go, then releases), after which it takes the lock itself.
//
// FileStoreLock is the desktop's: an flock on a file in the data folder, held for the
// process's life (the system drops it when the process ends, however it ends), and a
// request file beside it for the take-over. A folder where no lock file can be made
// (read-only) is not locked: no copy can write there anyway.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

class StoreLock {
 public:
  virtual ~StoreLock() = default;
  /// Takes the lock when it is free; true while this copy holds it.
  virtual bool TryAcquire() = 0;
  /// True while this copy holds the lock.
  virtual bool Held() const = 0;
  /// Asks the holder to let go; TryAcquire succeeds once it has.
  virtual void RequestTakeover() = 0;
  /// True when this holder was asked to let go (cheap enough to poll a few times a second).
  virtual bool TakeoverRequested() = 0;
  /// Lets go of the lock; call once the store has let its file go.
  virtual void Release() = 0;
  /// Who holds it, for the log (a process id), when known.
  virtual std::string Holder() const = 0;
};

class FileStoreLock : public StoreLock {
 public:
  /// Name of the lock file in the data folder, and the suffix of the take-over request.
  static constexpr const char* FILE_NAME = "store.lock";
  static constexpr const char* REQUEST_SUFFIX = ".takeover";

  /// A lock on `directory` (created when missing); not taken yet.
  explicit FileStoreLock(std::filesystem::path directory);
  ~FileStoreLock() override;
  FileStoreLock(const FileStoreLock&) = delete;
  FileStoreLock& operator=(const FileStoreLock&) = delete;

  bool TryAcquire() override;
  bool Held() const override { return held_; }
  void RequestTakeover() override;
  bool TakeoverRequested() override;
  void Release() override;
  std::string Holder() const override;

 private:
  std::filesystem::path file_;
  std::filesystem::path request_;
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace engine
