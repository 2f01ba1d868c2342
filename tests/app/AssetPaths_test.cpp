/*
 * Checks how the program finds its assets directory and its own executable, and that a scene loads
 * its levels from the chosen place or refuses to start. The lookup tests lay out a temporary tree
 * and pass paths inside it, so the result does not depend on where the tests are installed. The
 * scene tests go through Build and judge the outcome by its return value, the captured log and the
 * data directory.
 */
#include "AssetPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Options.h"
#include "SceneBuilder.h"
#include "common/TempDir.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "field/LevelProfile.h"
#include "ui/LevelButton.h"

namespace {

namespace fs = std::filesystem;
using brickfall::AssetLookup;
using brickfall::FindAssets;

using test_support::TempDir;

TEST(AssetPaths, FindsTheFirstPlaceWithLevels) {
  // A tree like a prefix: root/bin/brickfall, root/bin/assets, root/share/brickfall,
  // plus directories for --assets.
  struct Case {
    const char* name;
    std::vector<const char*> dirs;           // made under the root
    const char* override;                    // relative to the root; "" for none
    const char* chosen;                      // relative to the root; "" for an error
    std::vector<const char*> errorMentions;  // paths relative to the root
  };
  const Case cases[] = {
      {"build tree", {"bin/assets/levels"}, "", "bin/assets", {}},
      {"build tree first", {"bin/assets/levels", "share/brickfall/levels"}, "", "bin/assets", {}},
      {"installed", {"share/brickfall/levels"}, "", "share/brickfall", {}},
      {"assets without levels is skipped", {"bin/assets", "share/brickfall/levels"}, "", "share/brickfall", {}},
      {"nothing", {"bin/assets", "share/brickfall"}, "", "", {"bin/assets/levels", "share/brickfall/levels"}},
      {"override wins", {"bin/assets/levels", "custom/levels"}, "custom", "custom", {}},
      {"override without levels does not fall back",
       {"bin/assets/levels", "share/brickfall/levels", "custom"},
       "custom",
       "",
       {"custom/levels"}},
      {"override missing", {"bin/assets/levels"}, "nowhere", "", {"nowhere"}},
  };
  for (const Case& c : cases) {
    // A new root for each case, so directories made for one cannot satisfy the next.
    TempDir root;
    for (const char* d : c.dirs) fs::create_directories(root.Path() / d);
    // Without an override the string has to stay empty: joining "" to the root would name the root
    // itself as the override.
    std::string override = *c.override ? (root.Path() / c.override).string() : "";
    // The executable is never created, and in the "installed" case even bin is absent, so the
    // lookup must work from the path alone.
    AssetLookup r = FindAssets(root.Path() / "bin" / "brickfall", override);
    if (*c.chosen) {
      EXPECT_EQ(r.error, "") << c.name;
      // Paths compare element by element, so a result spelled bin/../share/brickfall would not
      // equal share/brickfall.
      EXPECT_EQ(r.dir, root.Path() / c.chosen) << c.name;
    } else {
      EXPECT_TRUE(r.dir.empty()) << c.name << ": " << r.dir;
      EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.name;
      for (const char* part : c.errorMentions)
        EXPECT_NE(r.error.find((root.Path() / part).string()), std::string::npos) << c.name << ": " << r.error;
    }
  }
}

TEST(AssetPaths, ExecutableComesFromTheSelfLinkElseArgv0) {
  TempDir root;
  fs::create_directories(root.Path() / "real");
  // The link's target does not exist, so ExecutablePath must take what the link says without
  // requiring the file.
  fs::create_symlink(root.Path() / "real" / "brickfall", root.Path() / "self");
  EXPECT_EQ(brickfall::ExecutablePath("ignored", root.Path() / "self"), root.Path() / "real" / "brickfall");

  const fs::path missing = root.Path() / "no-link";
  EXPECT_EQ(brickfall::ExecutablePath("/opt/game/bin/brickfall", missing), "/opt/game/bin/brickfall");
  // A relative argv[0] is resolved against the current directory, and the leading "./" has to
  // disappear for the paths to be equal.
  EXPECT_EQ(brickfall::ExecutablePath("./bin/brickfall", missing), fs::current_path() / "bin" / "brickfall");

  // The real link names this very test program.
  fs::path self = brickfall::ExecutablePath("");
  EXPECT_TRUE(self.is_absolute()) << self;
  EXPECT_TRUE(fs::is_regular_file(self)) << self;
}

// A scene built as the command line builds it, with its store in `data`.
bool Build(const brickfall::Options& given, const fs::path& data) {
  // The inner scope destroys the scene before the result is returned, so callers inspect the log
  // and data directory after teardown.
  bool built = false;
  {
    engine::Scene scene(1);
    brickfall::Options options = given;
    options.headless = true;
    options.dataDir = data.string();
    built = brickfall::BuildScene(scene, options);
  }
  return built;
}

TEST(AssetPaths, SceneReadsLevelsFromTheAssetsOption) {
  TempDir root;
  fs::create_directories(root.Path() / "custom" / "levels");
  // The custom tree holds this single file, which is what makes the exact count of one below
  // meaningful.
  fs::copy_file(fs::path(BRICKFALL_ASSETS_DIR) / "levels" / "level_002.json",
                root.Path() / "custom" / "levels" / "level_001.json");
  brickfall::Options options;
  options.assetsDir = (root.Path() / "custom").string();
  engine::LogCapture log;
  EXPECT_TRUE(Build(options, root.Path() / "data"));
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "levels loaded: 1"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "assets: " + options.assetsDir), 1);
}

TEST(AssetPaths, SceneWithoutLevelsFailsNamingThePath) {
  TempDir root;
  fs::create_directories(root.Path() / "empty");
  brickfall::Options options;
  options.assetsDir = (root.Path() / "empty").string();
  engine::LogCapture log;
  EXPECT_FALSE(Build(options, root.Path() / "data"));
  bool named = false;
  // One error entry that contains the path is enough; its full wording is left open.
  for (const engine::LogEntry& e : log.Entries())
    named |= e.level == engine::LogLevel::Error && e.message.find(options.assetsDir) != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_FALSE(fs::exists(root.Path() / "data")) << "no store is made for a run that cannot start";
}

}  // namespace
