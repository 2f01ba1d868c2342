/*
 * Finds the files of the regular and bold faces. FindFonts tries fixed directories through
 * FirstExisting, and asks fontconfig through Match only for a face they lack. When just one face
 * turns up it serves as both, so the two paths are either both set or both empty.
 */
#include "engine/platform/sdl/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <array>
#include <filesystem>
#include <string_view>

namespace engine::platform {

namespace {

constexpr std::string_view FAMILY = "DejaVu Sans";

// fontconfig answers every query with its closest match; only a DejaVu Sans face counts.
std::string Match(const char* pattern) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  std::string found;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (pat) {
    // Both substitutions must run before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pat, &result)) {
      FcChar8* file = nullptr;
      FcChar8* family = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
          std::string_view(reinterpret_cast<const char*>(family)) == FAMILY)
        found = reinterpret_cast<const char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
  }
  FcConfigDestroy(config);
  return found;
}

std::string FirstExisting(const std::string& overrideDir, const char* fileName) {
  std::array<std::filesystem::path, 4> dirs{std::filesystem::path(overrideDir), "/usr/share/fonts/truetype/dejavu",
                                            "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu"};
  for (const auto& dir : dirs) {
    // An unset override would otherwise look for the file in the working directory.
    if (dir.empty()) continue;
    // With an error code, an unreadable directory counts as a miss instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_regular_file(dir / fileName, ec)) return (dir / fileName).string();
  }
  return {};
}

}  // namespace

FontFiles FindFonts(const std::string& overrideDir) {
  FontFiles out;
  out.Regular = FirstExisting(overrideDir, "DejaVuSans.ttf");
  out.Bold = FirstExisting(overrideDir, "DejaVuSans-Bold.ttf");
  if (out.Regular.empty()) out.Regular = Match("DejaVu Sans:style=Book");
  if (out.Bold.empty()) out.Bold = Match("DejaVu Sans:style=Bold");
  if (out.Bold.empty()) out.Bold = out.Regular;
  if (out.Regular.empty()) out.Regular = out.Bold;
  // Reached empty only when neither face was found; a single missing face leaves Error empty.
  if (out.Regular.empty())
    out.Error =
        "no DejaVu Sans font found (fontconfig and /usr/share/fonts/truetype/dejavu); "
        "install the package fonts-dejavu-core";
  return out;
}

}  // namespace engine::platform
