/*
 * Checks which options NeedsWindowBuild sends to the window build and which it leaves to the plain
 * executable. The answer depends on what is on disk as well as on the options, so both tests work
 * in real directories: FreshDir makes an empty one and WriteConfig puts a leaderboard config in
 * it. One test walks a table of options, the other goes through XDG_DATA_HOME, which it puts back
 * because the whole process shares the environment.
 */
#include "headless/HeadlessRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "SceneBuilder.h"

namespace {

namespace fs = std::filesystem;
using brickfall::NeedsWindowBuild;
using brickfall::Options;

fs::path FreshDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("brickfall-headless-" + std::to_string(::getpid()) + "-" + name);
  // The process id in the name keeps test processes running side by side apart; the removal clears
  // what an earlier process with the same id left behind.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void WriteConfig(const fs::path& dir) {
  fs::create_directories(dir);
  std::ofstream(dir / brickfall::LEADERBOARD_CONFIG) << "http://127.0.0.1:9/code\n";
}

// Which runs the plain executable keeps and which it hands to the window build: a
// leaderboard run kept here would silently play offline.
TEST(HeadlessRun, NeedsTheWindowBuildForWindowsDrawingAndLeaderboards) {
  const fs::path plain = FreshDir("plain");
  const fs::path configured = FreshDir("configured");
  WriteConfig(configured);
  struct Case {
    const char* name;
    Options options;
    bool window;
  };
  // Each case starts headless on the unconfigured directory and changes only what its row names,
  // so a true answer comes from that change.
  auto with = [&](auto change) {
    Options o;
    o.headless = true;
    o.dataDir = plain.string();
    change(o);
    return o;
  };
  const Case cases[] = {
      {"headless frames", with([](Options&) {}), false},
      {"headless bot on a fresh store", with([](Options& o) { o.autoplay = true, o.dataDir.clear(); }), false},
      {"a window", with([](Options& o) { o.headless = false; }), true},
      {"a watched bot", with([](Options& o) { o.headless = false, o.autoplay = true; }), true},
      {"a screenshot", with([](Options& o) { o.screenshot = "shot.png"; }), true},
      {"the gallery", with([](Options& o) { o.gallery = "gallery"; }), true},
      {"the icon", with([](Options& o) { o.writeIcon = "icon.png"; }), true},
      {"--leaderboard", with([](Options& o) { o.leaderboard = "http://127.0.0.1:9/code"; }), true},
      {"leaderboard.conf in --data-dir", with([&](Options& o) { o.dataDir = configured.string(); }), true},
      {"a bot on a configured store", with([&](Options& o) { o.autoplay = true, o.dataDir = configured.string(); }),
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(NeedsWindowBuild(c.options), c.window) << c.name;
  fs::remove_all(plain);
  fs::remove_all(configured);
}

TEST(HeadlessRun, FindsTheConfigInTheDefaultDataDirectory) {
  const fs::path home = FreshDir("xdg");
  const char* old = std::getenv("XDG_DATA_HOME");
  // The text getenv points to may change with the setenv below, so it is copied first. nullopt
  // keeps "was not set" apart from "was set to nothing".
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  Options o;
  o.headless = true;
  EXPECT_FALSE(NeedsWindowBuild(o));
  // The same options are asked about again once the file exists, so an answer remembered from the
  // first call would fail here.
  WriteConfig(home / "brickfall");
  EXPECT_TRUE(NeedsWindowBuild(o));
  if (saved) ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  fs::remove_all(home);
}

}  // namespace
