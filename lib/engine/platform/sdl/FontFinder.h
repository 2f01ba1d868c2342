// FontFinder: where the game's typeface lives on this machine. The game draws with
// DejaVu Sans as packaged by the system (fonts-dejavu-core on Debian), looked up in
// the usual install paths (quick and the same everywhere) and then through fontconfig.
#pragma once

#include <string>

namespace engine::platform {

struct FontFiles {
  std::string Regular;
  std::string Bold;
  /// Empty when both were found; otherwise one line saying what is missing and how to get it.
  std::string Error;
};

/// Finds the regular and bold faces. `overrideDir`, when set, is searched first.
FontFiles FindFonts(const std::string& overrideDir = {});

}  // namespace engine::platform
