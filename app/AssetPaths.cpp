/*
 * Resolves the directory that holds the level data from either an explicit override or the
 * executable's location, and reports failure as text in the result. A directory qualifies only if
 * its `levels` entry is itself a directory, and the first candidate that qualifies wins.
 */
#include "AssetPaths.h"

#include <vector>

namespace brickfall {

namespace fs = std::filesystem;

namespace {

bool HasLevels(const fs::path& dir) {
  // With an error code passed in, a missing or unreadable path answers false instead of throwing.
  std::error_code ec;
  return fs::is_directory(dir / "levels", ec);
}

std::string& ProgramNameStorage() {
  static std::string name;
  return name;
}

}  // namespace

AssetLookup FindAssets(const fs::path& exe, const std::string& override) {
  AssetLookup r;
  if (!override.empty()) {
    // An explicit directory never falls back: a typo should not silently play other levels.
    if (HasLevels(override))
      r.dir = override;
    else
      r.error = "--assets " + override + ": no 'levels' folder in " + (fs::path(override) / "levels").string();
    return r;
  }
  const fs::path exeDir = exe.parent_path();
  // For /opt/bin/game the candidates are /opt/bin/assets, then /opt/share/brickfall; normalising
  // folds the ".." by text alone, without touching the disk.
  const std::vector<fs::path> candidates = {exeDir / "assets",
                                            (exeDir / ".." / "share" / "brickfall").lexically_normal()};
  std::string tried;
  for (const fs::path& c : candidates) {
    if (HasLevels(c)) {
      r.dir = c;
      return r;
    }
    tried += (tried.empty() ? "" : ", ") + (c / "levels").string();
  }
  r.error = "no game data found (tried " + tried + "); pass --assets DIR";
  return r;
}

fs::path ExecutablePath(const std::string& argv0, const fs::path& selfLink) {
  std::error_code ec;
  fs::path exe = fs::read_symlink(selfLink, ec);
  if (!ec && !exe.empty()) return exe;
  if (argv0.empty()) return {};
  fs::path fallback = fs::absolute(argv0, ec);
  return ec ? fs::path(argv0) : fallback.lexically_normal();
}

void SetProgramName(std::string argv0) { ProgramNameStorage() = std::move(argv0); }
const std::string& ProgramName() { return ProgramNameStorage(); }

}  // namespace brickfall
