#include "engine/store/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Assert.h"

namespace engine {

std::filesystem::path UserDataFolder(std::string_view name) {
  ENGINE_ASSERT(!name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos,
                "an application's name must be one plain path component");
  // Relative values of XDG_DATA_HOME (and of HOME) are invalid and must be ignored.
  auto absolute = [](const char* v) { return v && *v && std::filesystem::path(v).is_absolute(); };
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (absolute(xdg)) return std::filesystem::path(xdg) / name;
  std::filesystem::path home;
  if (const char* h = std::getenv("HOME"); absolute(h)) {
    home = h;
  } else {
    // The home the password database gives, never the current folder.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && absolute(found->pw_dir))
      home = found->pw_dir;
  }
  if (home.empty()) return {};
  return home / ".local" / "share" / name;
}

std::filesystem::path DataFolderOf(const ApplicationInfo& info) {
  return info.DataFolder.empty() ? UserDataFolder(info.Name) : info.DataFolder;
}

}  // namespace engine
