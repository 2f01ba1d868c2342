/*
 * Checks how an application's data folder is chosen: a folder set by the caller, else
 * XDG_DATA_HOME, else HOME, else the home in the password database. The environment belongs to the
 * whole process, so the tests change it through ScopedEnv, which restores it when the test ends.
 */
#include "engine/store/DataFolder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts them back afterwards.
class ScopedEnv {
 public:
  // A variable that did not exist before is removed and not set to "", since unset and empty are
  // different states.
  ~ScopedEnv() {
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  // The old value must be saved before it is overwritten. A null value unsets the variable.
  void Set(const char* name, const char* value) {
    Save(name);
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }

 private:
  void Save(const char* name) {
    // Only the first save counts. HOME is set several times in one test, and a later save would
    // record the test's own value as the original.
    for (auto& [n, v] : saved_)
      if (n == name) return;
    const char* v = std::getenv(name);
    // Copied into a string because a later setenv or unsetenv may invalidate the pointer from
    // getenv.
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(UserDataFolder, FollowsXdgDataHomeElseHome) {
  ScopedEnv env;
  struct Case {
    const char* xdg;  // nullptr: unset
    fs::path expected;
  };
  env.Set("HOME", "/home/tester");
  // Only an absolute XDG_DATA_HOME is used; unset, empty and relative values all fall back to
  // HOME.
  for (const Case& c :
       {Case{"/data/xdg", "/data/xdg/someapp"}, Case{nullptr, "/home/tester/.local/share/someapp"},
        Case{"", "/home/tester/.local/share/someapp"}, Case{"relative/dir", "/home/tester/.local/share/someapp"}}) {
    env.Set("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(engine::UserDataFolder("someapp"), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  // Without a usable HOME the home comes from the password database, never the
  // current folder.
  env.Set("XDG_DATA_HOME", nullptr);
  passwd* me = getpwuid(getuid());
  ASSERT_NE(me, nullptr);
  // Built right away, as the record from getpwuid is static storage that another call may
  // overwrite.
  const fs::path fromPasswd = fs::path(me->pw_dir) / ".local" / "share" / "someapp";
  // The cast gives all three elements one type, without which the list's type could not be
  // deduced.
  for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
    env.Set("HOME", home);
    const fs::path got = engine::UserDataFolder("someapp");
    EXPECT_EQ(got, fromPasswd) << (home ? home : "(unset)");
    EXPECT_TRUE(got.is_absolute());
  }
}

TEST(DataFolderOf, AChosenFolderWinsOverTheNamesDefault) {
  ScopedEnv env;
  env.Set("XDG_DATA_HOME", "/data/xdg");
  EXPECT_EQ(engine::DataFolderOf({.Name = "someapp", .DataFolder = {}}), fs::path("/data/xdg/someapp"));
  // A chosen folder is used as it stands, without the name appended.
  EXPECT_EQ(engine::DataFolderOf({.Name = "someapp", .DataFolder = "/tmp/chosen"}), fs::path("/tmp/chosen"));
}

// Joining a base path with "/abs" would discard the base, and ".." would climb out of it.
// EXPECT_DEATH runs the call in a child process, so the abort does not end the test run.
TEST(UserDataFolderDeathTest, ANameThatIsNoPlainFolderAborts) {
  for (const char* name : {"", "..", "a/b", "/abs"})
    EXPECT_DEATH(engine::UserDataFolder(name), "an application's name must be one plain path component") << name;
}

}  // namespace
