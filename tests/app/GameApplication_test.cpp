/*
 * Checks which folder the game picks for its saves: under HOME, under XDG_DATA_HOME when that is
 * set, or the one given in the options. Each case writes a value through a store in the expected
 * folder, then reads it back through the folder GameDataFolder names. The environment is shared by
 * the whole process, so the fixture saves both variables before a test and restores them
 * afterwards.
 */
#include "GameApplication.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "Options.h"
#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

class GameApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brickfall-appinfo-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    Save("HOME", home_);
    Save("XDG_DATA_HOME", xdg_);
  }
  void TearDown() override {
    Restore("HOME", home_);
    Restore("XDG_DATA_HOME", xdg_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // An unset variable leaves the optional empty, which Restore turns back into unset rather than
  // an empty value.
  static void Save(const char* name, std::optional<std::string>& into) {
    const char* v = std::getenv(name);
    if (v) into = v;
  }
  static void Restore(const char* name, const std::optional<std::string>& v) {
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  }
  // A saved game where earlier versions of the game kept it, found by today's game.
  static void ExpectSavesFoundAt(const fs::path& folder, const brickfall::Options& options) {
    engine::KeyValueStore::OpenInDirectory(folder)->SetInt("MaxLevel", 7);
    EXPECT_EQ(brickfall::GameDataFolder(options), folder);
    EXPECT_EQ(engine::KeyValueStore::OpenInDirectory(brickfall::GameDataFolder(options))->GetInt("MaxLevel"), 7);
  }
  fs::path dir_;
  std::optional<std::string> home_, xdg_;
};

TEST_F(GameApplicationTest, SavesAreFoundInTheFoldersTheGameAlwaysUsed) {
  setenv("HOME", (dir_ / "home").c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  ExpectSavesFoundAt(dir_ / "home" / ".local" / "share" / "brickfall", {});

  setenv("XDG_DATA_HOME", (dir_ / "xdg").c_str(), 1);
  ExpectSavesFoundAt(dir_ / "xdg" / "brickfall", {});

  // XDG_DATA_HOME is still set here, so this also shows that the option wins over it.
  brickfall::Options chosen;
  chosen.dataDir = (dir_ / "chosen").string();
  ExpectSavesFoundAt(dir_ / "chosen", chosen);
}

}  // namespace
