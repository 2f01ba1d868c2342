// The game's run on a machine without a sound device.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/TempDir.h"

namespace {

// Where no sound card answers, the game's run says so in its one line; the sound
// libraries' own lines, a dozen of them as they search, are kept out of the terminal.
// A config ALSA cannot read makes every machine one without a sound device.
TEST(AudioSystem, AGameWithoutASoundDeviceSaysSoInOneLine) {
  const test_support::TempDir dir("brickfall-no-sound");
  const std::string command = "ALSOFT_DRIVERS=alsa ALSA_CONFIG_PATH=/nonexistent " + std::string(BRICKFALL_EXE) +
                              " --screenshot " + (dir / "shot.png").string() + " --frames 1 --data-dir " +
                              (dir / "data").string() + " 2>&1 >/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string err;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) err.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << err;
  EXPECT_NE(err.find("Audio: no sound device could be opened; playing silently"), std::string::npos) << err;
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  EXPECT_EQ(err.find("AL lib"), std::string::npos) << err;
}

}  // namespace
