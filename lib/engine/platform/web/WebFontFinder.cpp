// FindFonts for the browser build: the page carries its own copy of the game's
// typeface (packed into the page's data file at build time), so there is no system
// font lookup to do.
#include <filesystem>

#include "engine/platform/sdl/FontFinder.h"

namespace engine::platform {

namespace {
// Where the page's data file puts the faces.
constexpr const char* PACKED_FONT_DIR = "/fonts";
}  // namespace

FontFiles FindFonts(const std::string& overrideDir) {
  FontFiles out;
  for (const std::filesystem::path& dir :
       {std::filesystem::path(overrideDir), std::filesystem::path(PACKED_FONT_DIR)}) {
    std::error_code ec;
    if (dir.empty()) continue;
    if (out.Regular.empty() && std::filesystem::is_regular_file(dir / "DejaVuSans.ttf", ec))
      out.Regular = (dir / "DejaVuSans.ttf").string();
    if (out.Bold.empty() && std::filesystem::is_regular_file(dir / "DejaVuSans-Bold.ttf", ec))
      out.Bold = (dir / "DejaVuSans-Bold.ttf").string();
  }
  if (out.Bold.empty()) out.Bold = out.Regular;
  if (out.Regular.empty()) out.Error = "the page's font is missing from its data file (rebuild with make web)";
  return out;
}

}  // namespace engine::platform
