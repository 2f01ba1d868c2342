/*
 * Writes the 44-byte header field by field, then each sample as a 16-bit integer.
 */
#include "audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

// Emits the lowest byte first, as WAV requires: 44100 (0xAC44) in two bytes becomes 44 AC.
void Put(std::ofstream& out, std::uint32_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) out.put(static_cast<char>((v >> (8 * k)) & 0xff));
}

}  // namespace

std::string WriteWav(const std::filesystem::path& path, const engine::AudioClip& clip) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return "cannot write " + path.string();
  const std::vector<float>& samples = clip.Samples();
  auto rate = static_cast<std::uint32_t>(clip.SampleRate());
  auto data = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // Counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the data
  // header, then the samples.
  Put(out, 36 + data, 4);
  out.write("WAVEfmt ", 8);
  Put(out, 16, 4);  // format chunk size
  Put(out, 1, 2);   // PCM
  Put(out, 1, 2);   // mono
  Put(out, rate, 4);
  Put(out, rate * 2, 4);  // bytes a second
  Put(out, 2, 2);         // bytes a frame
  Put(out, 16, 2);        // bits a sample
  out.write("data", 4);
  Put(out, data, 4);
  for (float s : samples) {
    auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    Put(out, static_cast<std::uint16_t>(v), 2);
  }
  // Closed before the test, so a failed final flush is reported too.
  out.close();
  return out ? std::string() : "cannot write " + path.string();
}
