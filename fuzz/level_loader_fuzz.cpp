// A level file: any bytes load as a level or give an error, never a throw or a crash;
// a level that loads saves, and what it saves loads back to the same level.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "field/LevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const engine::Log::Sink quiet = engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  const std::string text(reinterpret_cast<const char*>(data), size);
  LevelLoadResult loaded;
  try {
    loaded = LevelLoader::ParseLevel(text, "fuzz.json");
  } catch (...) {
    std::abort();  // the loader promises never to throw
  }
  if (!loaded.Ok()) {
    if (loaded.Error.empty()) std::abort();
    return 0;
  }
  const LevelProfile& p = *loaded.Profile;
  if (!(p.BrickSize > 0) || p.BallsCount < 0 || p.BallsCount > LevelLoader::MAX_BALLS_COUNT) std::abort();
  std::string error;
  const std::string saved = LevelLoader::FormatLevel(p, error);
  if (!error.empty()) std::abort();
  const LevelLoadResult again = LevelLoader::ParseLevel(saved, "again.json");
  if (!again.Ok()) std::abort();
  if (LevelLoader::FormatLevel(*again.Profile, error) != saved) std::abort();
  return 0;
}
