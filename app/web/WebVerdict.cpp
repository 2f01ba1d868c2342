/*
 * Has the page's workers play a level and turns their answers into one verdict. Begin lists the
 * plays and starts them, Update polls for answers and files each under its play's index, and
 * Finish rates the level once every slot is filled. The plays and results vectors therefore keep
 * the same length and order throughout a rating. Failures go through Fail, which ends the rating
 * before it tells the editor why.
 */
#include "WebVerdict.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "EditorVerdict.h"
#include "engine/core/Log.h"
#include "field/LevelLoader.h"
#include "ui/LevelEdit.h"

extern "C" {
// app/web/verdict-library.js
int brickfall_verdict_start(const char* levelJson, const char* playsJson);
void brickfall_verdict_stop();
// Null when there is nothing to collect; otherwise the caller owns the text and releases it with
// free.
char* brickfall_verdict_take();
}

namespace brickfall {

void WebVerdict::Begin(const LevelProfile& edited) {
  Stop();
  // The rating ends many frames later, so it keeps its own copy that further editing cannot
  // change.
  level = LevelEdit::Copy(edited);
  std::string error;
  const std::string text = LevelLoader::FormatLevel(*level, error);
  if (text.empty()) {
    Fail("NO VERDICT: " + error);
    return;
  }
  RatingOptions options;
  options.Seeds = Seeds;
  plays = RatingPlays(1, options);
  // An empty slot marks a play whose answer is still out.
  results.assign(plays.size(), std::nullopt);
  received = 0;
  nlohmann::json list = nlohmann::json::array();
  // A play travels as a pair, [1, seed] for the expert and [0, seed] for the casual bot.
  for (const RatingPlay& p : plays) list.push_back({p.Skill == BotSkill::Expert ? 1 : 0, p.Seed});
  if (brickfall_verdict_start(text.c_str(), list.dump().c_str()) <= 0) {
    Fail("NO VERDICT: THIS BROWSER HAS NO WORKERS FOR THE BOTS");
    return;
  }
  running = true;
}

void WebVerdict::Update() {
  if (!running) return;
  char* taken = brickfall_verdict_take();
  if (!taken) return;
  // Stays null when the text does not parse, so the object check below catches that case too.
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(taken);
  } catch (const std::exception&) {
  }
  // Released before the first return that follows, so no path leaks it.
  std::free(taken);
  if (!doc.is_object()) return Fail("NO VERDICT: THE BOTS' ANSWER DID NOT READ");
  if (const std::string error = doc.value("error", ""); !error.empty()) {
    engine::Log::Warning("verdict: " + error);
    return Fail("NO VERDICT: THE BOTS' RATING ENDED EARLY");
  }
  for (const auto& r : doc.value("results", nlohmann::json::array())) {
    if (!r.is_array() || r.size() != 2 || !r[0].is_number_unsigned() || !r[1].is_string()) continue;
    const std::size_t index = r[0].get<std::size_t>();
    // An index out of range or already filled is skipped, so received counts distinct plays and
    // reaches the full size only when no slot is empty.
    if (index >= results.size() || results[index]) continue;
    results[index] = PlayResultFromJson(r[1].get<std::string>());
    ++received;
  }
  if (received < results.size()) {
    if (Editor) Editor->VerdictProgress(static_cast<int>(received), static_cast<int>(results.size()));
    return;
  }
  Finish();
}

void WebVerdict::Finish() {
  brickfall_verdict_stop();
  running = false;
  // One level goes in, so the first rating is the only one.
  const LevelRating rating = AggregateRatings({level}, plays, results, false).front();
  // The numbers themselves, for a look in the console (and the browser test).
  nlohmann::json line;
  for (const auto& [name, s] : {std::pair{"expert", &rating.Expert}, std::pair{"casual", &rating.Casual}})
    line[name] = {{"plays", s->Plays},
                  {"completed", s->Completed},
                  {"wall_reached", s->WallReached},
                  {"star_share", {s->StarShare[0], s->StarShare[1], s->StarShare[2], s->StarShare[3]}},
                  {"best_score", s->BestScore},
                  {"failed", s->Failed}};
  line["suggested"] = {
      {"thresholds", {rating.SuggestedFirstStar, rating.SuggestedSecondStar, rating.SuggestedThirdStar}},
      {"balls", rating.SuggestedBalls}};
  engine::Log::Info("verdict: " + line.dump());
  if (Editor) Editor->ShowVerdict(EditorVerdict::Describe(rating));
}

void WebVerdict::Fail(const std::string& why) {
  Stop();
  if (Editor) Editor->VerdictFailed(why);
}

// Harmless when nothing runs, which lets Begin, Fail and OnDestroy call it without asking.
void WebVerdict::Stop() {
  if (running) brickfall_verdict_stop();
  running = false;
}

void WebVerdict::OnDestroy() { Stop(); }

}  // namespace brickfall
