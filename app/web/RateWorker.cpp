// The bots' plays for the page's editor, run in web workers: the page's own module,
// started without its main (no window, sound device or saves), one play per call.
// app/web/rate-worker.js calls it with the level's JSON, a skill and a seed, and posts
// the result back to the page.
#include <emscripten.h>

#include <memory>
#include <string>

#include "LevelRating.h"
#include "engine/core/Log.h"
#include "field/LevelLoader.h"

namespace {

// The level of the last call: the plays of a rating all bring the same text.
std::string lastText;
std::shared_ptr<LevelProfile> lastLevel;
std::string lastError;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* brickfall_rate_play(const char* levelJson, int expert, double seed) {
  static std::string out;
  if (lastText != levelJson || (!lastLevel && lastError.empty())) {
    lastText = levelJson;
    engine::LogCapture quiet;  // a refused level is this play's failure, not the worker's
    LevelLoadResult parsed = LevelLoader::ParseLevel(lastText, "the edited level");
    lastLevel = parsed.Profile;
    lastError = parsed.Ok() ? "" : parsed.Error;
  }
  brickfall::PlayResult result;
  if (!lastLevel) {
    result.Failed = true;
    result.Error = lastError;
  } else {
    result = brickfall::PlayLevelOnce(*lastLevel, expert ? brickfall::BotSkill::Expert : brickfall::BotSkill::Casual,
                                      static_cast<std::uint64_t>(seed));
  }
  out = brickfall::PlayResultToJson(result);
  return out.c_str();
}
