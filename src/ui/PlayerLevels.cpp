/*
 * Lists, names and saves level files in a folder passed in by the caller, and writes share codes
 * next to them. Add picks a free name through NewFile before saving. File system errors are taken
 * as error codes, not exceptions, and a level that fails to load stays in the list with its error
 * text.
 */
#include "ui/PlayerLevels.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "field/LevelLoader.h"

namespace fs = std::filesystem;

std::vector<PlayerLevels::Entry> PlayerLevels::List(const fs::path& dir) {
  std::vector<Entry> entries;
  std::error_code ec;
  // A missing folder sets ec at once and gives an empty list; an error while stepping ends the
  // scan with the files found so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) entries.push_back({it->path(), nullptr, {}});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.File < b.File; });
  for (Entry& e : entries) {
    LevelLoadResult loaded = LevelLoader::LoadLevelFile(e.File);
    e.Level = loaded.Profile;
    e.Error = loaded.Error;
  }
  return entries;
}

fs::path PlayerLevels::NewFile(const fs::path& dir) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    char name[32];
    // The padding is a minimum width: after 999 comes my_level_1000.json.
    std::snprintf(name, sizeof name, "my_level_%03d.json", n);
    if (!fs::exists(dir / name, ec)) return dir / name;
  }
}

fs::path PlayerLevels::Add(const fs::path& dir, const LevelProfile& level, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path file = NewFile(dir);
  LevelSaveResult saved = LevelLoader::SaveLevelFile(level, file);
  error = saved.Error;
  return saved.Ok() ? file : fs::path();
}

fs::path PlayerLevels::ShareFile(const fs::path& levelFile) {
  fs::path p = levelFile;
  // my_level_001.json gives my_level_001.code.txt, whose extension is .txt, so List passes it
  // over.
  p.replace_extension(".code.txt");
  return p;
}

bool PlayerLevels::WriteShareCode(const fs::path& levelFile, const std::string& code) {
  if (levelFile.empty()) return false;
  std::error_code ec;
  fs::create_directories(levelFile.parent_path(), ec);
  std::ofstream out(ShareFile(levelFile), std::ios::binary | std::ios::trunc);
  out << code << "\n";
  return static_cast<bool>(out);
}
