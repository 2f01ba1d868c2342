// The icon the game draws for the desktop and for a phone's home screen.
#include "Icon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/TempDir.h"

namespace {

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 24) return {0, 0};
  auto word = [&](std::size_t at) {
    return static_cast<int>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]);
  };
  return {word(16), word(20)};
}

}  // namespace

// A phone asks for 180, 192 and 512 pixel icons: each is drawn at its own size, square
// (a window's smallest size for a player does not apply offscreen).
TEST(Icon, IsDrawnAtEverySizeAPhoneAsksFor) {
  const test_support::TempDir dir("brickfall-icon");
  for (int size : {64, 180, 192, 512}) {
    const auto file = dir / ("icon-" + std::to_string(size) + ".png");
    ASSERT_EQ(brickfall::WriteIcon(file.string(), size), "");
    EXPECT_EQ(PngSize(file), std::make_pair(size, size)) << size;
  }
}
