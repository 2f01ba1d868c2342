/*
 * Writes a four-sample clip, reads the file back and checks header fields and samples at their
 * byte offsets. WriteWav returns an empty string on success and a message on failure.
 */
#include "audio/WavFile.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Reads a little-endian number from its highest byte down. The unsigned cast stops bytes of 0x80
// and above from sign-extending into the result.
std::uint32_t At(const std::vector<char>& b, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
  return v;
}

}  // namespace

TEST(WavFile, WritesAMono16BitFileAToolCanRead) {
  auto path = std::filesystem::temp_directory_path() / ("brickfall-wav-" + std::to_string(::getpid()) + ".wav");
  auto clip = engine::AudioClip::Create("tone", std::vector<float>{0.0f, 0.5f, -1.0f, 2.0f}, 22050);
  ASSERT_EQ(WriteWav(path, *clip), "");
  std::ifstream in(path, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  ASSERT_EQ(b.size(), 44u + 4 * 2);
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  // Counts what follows the first 8 bytes: 52 - 8 = 44.
  EXPECT_EQ(At(b, 4, 4), 36u + 8);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(At(b, 20, 2), 1u) << "PCM";
  EXPECT_EQ(At(b, 22, 2), 1u) << "mono";
  EXPECT_EQ(At(b, 24, 4), 22050u);
  EXPECT_EQ(At(b, 28, 4), 44100u) << "bytes a second";
  EXPECT_EQ(At(b, 34, 2), 16u);
  EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
  EXPECT_EQ(At(b, 40, 4), 8u);
  // Samples scale by 32767 and round: 0.5 gives 16383.5, stored as 16384, and -1 gives -32767.
  const std::int16_t expected[] = {0, 16384, -32767, 32767};  // out of range is clamped
  for (int k = 0; k < 4; ++k) EXPECT_EQ(static_cast<std::int16_t>(At(b, 44 + 2 * k, 2)), expected[k]) << k;

  EXPECT_NE(WriteWav("/nonexistent-dir/x.wav", *clip), "");
}
