// A fresh, empty folder for one test's files, removed with everything in it when the
// TempDir goes. Its name is the given prefix and a unique part, so test programs run
// side by side (ctest -j) never share one.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

class TempDir {
 public:
  /// Makes the folder under the system's temporary folder; throws if it cannot.
  explicit TempDir(const std::string& prefix = "brickfall-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
