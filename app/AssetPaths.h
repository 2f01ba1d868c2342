// Where the game's data (the level folder) is found: next to the executable in the
// build tree, under share/ once installed, or wherever --assets points.
#pragma once

#include <filesystem>
#include <string>

namespace brickfall {

struct AssetLookup {
  /// The chosen directory (it holds `levels/`); empty when none was found.
  std::filesystem::path dir;
  /// Empty when a directory was found; otherwise one line naming every place tried.
  std::string error;
};

/// The data directory for an executable at `exe`: `override` when given (it must hold
/// `levels/`), else the first of `<exe dir>/assets` and `<exe dir>/../share/brickfall`
/// that holds `levels/`.
AssetLookup FindAssets(const std::filesystem::path& exe, const std::string& override = {});

/// The running executable: the target of `selfLink` (/proc/self/exe), or `argv0` made
/// absolute when that link cannot be read.
std::filesystem::path ExecutablePath(const std::string& argv0,
                                     const std::filesystem::path& selfLink = "/proc/self/exe");

/// argv[0] of this process, for ExecutablePath's fallback; set once by the command line.
void SetProgramName(std::string argv0);
const std::string& ProgramName();

}  // namespace brickfall
