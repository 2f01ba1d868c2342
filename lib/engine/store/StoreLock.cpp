#include "engine/store/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

namespace engine {

FileStoreLock::FileStoreLock(std::filesystem::path directory)
    : file_(directory / FILE_NAME), request_(directory / (std::string(FILE_NAME) + REQUEST_SUFFIX)) {
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
}

FileStoreLock::~FileStoreLock() { Release(); }

bool FileStoreLock::TryAcquire() {
  if (held_) return true;
  if (fd_ < 0) fd_ = open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) fd_ = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    // No lock file can be made (a read-only folder): nothing can be written there either.
    held_ = true;
    return true;
  }
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return false;
  held_ = true;
  // For the log of a copy that finds it taken.
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd_, 0) == 0) (void)!pwrite(fd_, pid.data(), pid.size(), 0);
  // A request met the copy that had it (or one that ended): this holder was not asked.
  std::error_code ec;
  std::filesystem::remove(request_, ec);
  return true;
}

void FileStoreLock::RequestTakeover() { std::ofstream(request_, std::ios::trunc) << getpid() << "\n"; }

bool FileStoreLock::TakeoverRequested() {
  if (!held_ || fd_ < 0) return false;
  std::error_code ec;
  return std::filesystem::exists(request_, ec);
}

void FileStoreLock::Release() {
  if (fd_ >= 0) {
    flock(fd_, LOCK_UN);
    close(fd_);
  }
  fd_ = -1;
  held_ = false;
}

std::string FileStoreLock::Holder() const {
  std::ifstream in(file_);
  std::string pid;
  std::getline(in, pid);
  return pid.empty() ? "" : "process " + pid;
}

}  // namespace engine
