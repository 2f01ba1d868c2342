/*
 * Rates a folder's levels with two bot skills and reports the result as a text table, an optional
 * chart, optional per-level JSON and a one-line JSON summary. RunRateLevels drives it: it loads
 * the levels, rates them once, then hands the same two lists to RatingTable, RatingPlot and
 * RatingJson. Level and rating are paired purely by index, so both lists must keep the same order.
 * The target bands are shared constants, which the chart draws and the summary counts against.
 * Results go to stdout and problems to stderr.
 */
#include "RateLevelsRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "field/LevelLoader.h"

namespace brickfall {

namespace {

// What the set aims for: the expert three-stars a level in this band of plays, the
// casual skill in fewer than CASUAL_THREE_STAR_MAX.
constexpr double EXPERT_THREE_STAR_LOW = 0.05, EXPERT_THREE_STAR_HIGH = 0.40;
// Repeated as fixed text in the chart legend ("DASH: 10%", "BAND 5-40%") and in the summary keys,
// so a change to these bands must be made there too.
constexpr double CASUAL_THREE_STAR_MAX = 0.10;

// Rounds to the nearest whole percent, halves away from zero: 0.125 becomes 12.5 and then 13.
int Percent(double share) { return static_cast<int>(std::lround(share * 100)); }

// No plays counts as a share of 0, which avoids dividing by zero. The cast comes before the
// division, as 3 of 4 in integers would give 0 instead of 0.75.
double Share(int n, int of) { return of > 0 ? static_cast<double>(n) / of : 0; }

// The text is cut at 511 characters, since snprintf keeps the last byte of the buffer for the
// terminator. Arguments pass through C varargs, so strings must be given as c_str().
std::string Format(const char* format, auto... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Seven columns: clears, the shares of plays with 0 to 3 stars, mean balls used, and plays that
// reached the wall. The field widths match the header in RatingTable and must change along with
// it.
std::string SkillColumns(const SkillRating& s) {
  return Format("%4d %3d %3d %3d %3d %5.1f %4d", Percent(Share(s.Completed, s.Plays)), Percent(s.StarShare[0]),
                Percent(s.StarShare[1]), Percent(s.StarShare[2]), Percent(s.StarShare[3]), s.MeanBallsUsed,
                Percent(Share(s.WallReached, s.Plays)));
}

// Gives the first field of the file, the one-minute load average, as text. Where the file cannot
// be opened the result is an empty string.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one;
  in >> one;
  return one;
}

nlohmann::ordered_json SkillJson(const SkillRating& s) {
  nlohmann::ordered_json j;
  j["plays"] = s.Plays;
  j["completed"] = s.Completed;
  j["wall_reached"] = s.WallReached;
  j["star_share"] = {s.StarShare[0], s.StarShare[1], s.StarShare[2], s.StarShare[3]};
  j["mean_balls_used"] = s.MeanBallsUsed;
  j["mean_bonus_share"] = s.MeanBonusShare;
  j["best_score"] = s.BestScore;
  j["failed"] = s.Failed;
  nlohmann::ordered_json plays = nlohmann::ordered_json::array();
  // Two numbers in braces become a two-element array, so each play stays a pair inside the outer
  // array.
  for (auto [score, left] : s.CompletedPlays) plays.push_back({score, left});
  j["completed_plays"] = std::move(plays);  // [level score, balls left]
  j["wall_reached_balls_used"] = s.WallReachedBallsUsed;
  return j;
}

nlohmann::ordered_json RatingJson(const LevelProfile& p, const LevelRating& r) {
  nlohmann::ordered_json j;
  j["level"] = p.level;
  j["balls"] = p.BallsCount;
  j["thresholds"] = {p.firstStarScore, p.secondStarScore, p.thirdStarScore};
  j["casual"] = SkillJson(r.Casual);
  j["expert"] = SkillJson(r.Expert);
  // Each inner pair starts with a string, so the JSON library reads the braces as an object with
  // two keys, not as nested arrays.
  j["suggested"] = {{"thresholds", {r.SuggestedFirstStar, r.SuggestedSecondStar, r.SuggestedThirdStar}},
                    {"balls", r.SuggestedBalls}};
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  for (const LevelProblem& w : r.Warnings) warnings.push_back(LevelLoader::Describe(w));
  j["warnings"] = std::move(warnings);
  return j;
}

}  // namespace

std::string RatingTable(const std::vector<std::shared_ptr<LevelProfile>>& levels,
                        const std::vector<LevelRating>& ratings) {
  std::string out =
      "                               |          casual (%)              |             expert (%)                |  "
      "suggested (3* with them %)\n"
      "level balls   t1    t2    t3   | clear  *0  *1  *2  *3  used wall | clear  *0  *1  *2  *3  used wall  best | t2 "
      "   t3    balls  e3  c3\n";
  // Stops at the end of the shorter list, so an unmatched level or rating gets no row.
  for (std::size_t i = 0; i < levels.size() && i < ratings.size(); ++i) {
    const LevelProfile& p = *levels[i];
    const LevelRating& r = ratings[i];
    out += Format("%5d %5d %4d %5d %5d   | %s | %s %5d | %-5d %-5d %-5d %3d %3d\n", p.level, p.BallsCount,
                  p.firstStarScore, p.secondStarScore, p.thirdStarScore, SkillColumns(r.Casual).c_str(),
                  SkillColumns(r.Expert).c_str(), r.Expert.BestScore, r.SuggestedSecondStar, r.SuggestedThirdStar,
                  r.SuggestedBalls, Percent(r.SuggestedExpertThreeStars), Percent(r.SuggestedCasualThreeStars));
    for (const LevelProblem& w : r.Warnings) out += "      warning: " + LevelLoader::Describe(w) + "\n";
  }
  return out;
}

PlotImage RatingPlot(const std::vector<std::shared_ptr<LevelProfile>>& levels,
                     const std::vector<LevelRating>& ratings) {
  constexpr int W = 1200, H = 560, LEFT = 80, RIGHT = 30, TOP = 60, BOTTOM = 110;
  const Rgb white{255, 255, 255}, ink{40, 40, 48}, grid{222, 224, 230}, band{255, 232, 204}, casual{30, 110, 220},
      expert{230, 110, 20}, casualStars{130, 180, 240}, wall{170, 40, 60};
  PlotImage img(W, H, white);
  const int n = static_cast<int>(std::min(levels.size(), ratings.size()));
  const double plotW = W - LEFT - RIGHT, plotH = H - TOP - BOTTOM;
  // Maps places 1 to n in the list onto the plot's width: with n = 11, place 1 is at x = 80, 6 at
  // 625 and 11 at 1170. A single level sits in the middle, which also avoids dividing by n - 1 =
  // 0.
  auto px = [&](double level) { return LEFT + (n > 1 ? (level - 1) / (n - 1) : 0.5) * plotW; };
  // Pixel rows grow downwards, so the share is flipped: 1 lands on row 60, 0.4 on 294 and 0 on
  // 450.
  auto py = [&](double share) { return TOP + (1 - share) * plotH; };

  // The expert's three-star band and the casual skill's three-star ceiling.
  img.FillRect(LEFT, static_cast<int>(py(EXPERT_THREE_STAR_HIGH)), W - RIGHT,
               static_cast<int>(py(EXPERT_THREE_STAR_LOW)), band);
  for (int k = 0; k <= 4; ++k) {
    const double share = k / 4.0;
    img.Line(LEFT, py(share), W - RIGHT, py(share), grid);
    const std::string label = std::to_string(k * 25) + "%";
    // Right-aligned to end 10 pixels left of the axis. The font is 7 pixels high at the default
    // scale of 2, so moving up by 7 centres the label on its grid line.
    img.Text(LEFT - 10 - PlotImage::TextWidth(label), static_cast<int>(py(share)) - 7, label, ink);
  }
  img.Line(LEFT, py(CASUAL_THREE_STAR_MAX), W - RIGHT, py(CASUAL_THREE_STAR_MAX), casualStars, 1, 6);
  for (int level = 1; level <= n; ++level) {
    // Labels the first place and each tenth one: 23 levels give 1, 10 and 20.
    if (level != 1 && level % 10 != 0) continue;
    img.Line(px(level), py(0), px(level), py(0) + 6, ink);
    const std::string label = std::to_string(level);
    img.Text(static_cast<int>(px(level)) - PlotImage::TextWidth(label) / 2, static_cast<int>(py(0)) + 12, label, ink);
  }
  img.Line(LEFT, py(0), W - RIGHT, py(0), ink, 2);
  img.Line(LEFT, py(0), LEFT, py(1), ink, 2);

  // Plots one share per rating, picked by `value`. As px counts from 1, rating i belongs at px(i +
  // 1) and its predecessor at px(i), where a joined line starts.
  auto series = [&](auto value, Rgb colour, int radius, bool joined) {
    for (int i = 0; i < n; ++i) {
      const double v = value(ratings[static_cast<std::size_t>(i)]);
      if (joined && i > 0)
        img.Line(px(i), py(value(ratings[static_cast<std::size_t>(i - 1)])), px(i + 1), py(v), colour, 2);
      img.Dot(px(i + 1), py(v), radius, colour);
    }
  };
  // Levels where the wall came down on the casual skill at least once.
  for (int i = 0; i < n; ++i)
    if (ratings[static_cast<std::size_t>(i)].Casual.WallReached > 0 ||
        ratings[static_cast<std::size_t>(i)].Expert.WallReached > 0)
      img.FillRect(static_cast<int>(px(i + 1)) - 1, static_cast<int>(py(0)) - 8, static_cast<int>(px(i + 1)) + 1,
                   static_cast<int>(py(0)) - 2, wall);
  // Later series paint over earlier ones, so the loose casual dots go first and the joined curves
  // stay readable on top.
  series([](const LevelRating& r) { return r.Casual.StarShare[3]; }, casualStars, 2, false);
  series([](const LevelRating& r) { return r.Expert.StarShare[3]; }, expert, 3, true);
  series([](const LevelRating& r) { return Share(r.Casual.Completed, r.Casual.Plays); }, casual, 3, true);

  img.Text(LEFT, 18, "LEVEL CURVE: CASUAL CLEARS, THREE STARS", ink, 3);
  img.Text(LEFT + static_cast<int>(plotW) / 2 - PlotImage::TextWidth("LEVEL") / 2, H - BOTTOM + 36, "LEVEL", ink);
  int x = LEFT, y = H - 52;
  // Draws a swatch and its text, then moves the captured x past both plus a gap of 34, so calls
  // line up in a row. Setting x back to LEFT and changing y starts the next row.
  auto legend = [&](Rgb colour, const std::string& text) {
    img.FillRect(x, y + 2, x + 18, y + 10, colour);
    img.Text(x + 26, y, text, ink);
    x += 26 + PlotImage::TextWidth(text) + 34;
  };
  legend(casual, "CASUAL CLEARS");
  legend(expert, "EXPERT 3 STARS");
  legend(casualStars, "CASUAL 3 STARS (DASH: 10%)");
  x = LEFT, y = H - 28;
  legend(band, "EXPERT 3-STAR BAND 5-40%");
  legend(wall, "THE WALL CAME DOWN IN SOME PLAYS");
  return img;
}

int RunRateLevels(const Options& options) {
  LevelSetLoadResult set;
  {
    engine::LogCapture quiet;  // the errors are printed below, once
    set = LevelLoader::LoadLevels(options.rateLevels);
  }
  for (const std::string& e : set.Errors) std::fprintf(stderr, "brickfall: %s\n", e.c_str());
  if (set.Levels.empty()) {
    std::fprintf(stderr, "brickfall: --rate-levels: no level to rate in %s\n", Quoted(options.rateLevels).c_str());
    return 1;
  }
  RatingOptions rating;
  rating.Seeds = options.rateSeeds;
  // Read before the rating starts, so the figure shows how busy the machine already was and not
  // the load of this run.
  const std::string loadBefore = LoadAverage();
  const auto begin = std::chrono::steady_clock::now();
  const std::vector<LevelRating> ratings = RateLevels(set.Levels, rating);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::fputs(RatingTable(set.Levels, ratings).c_str(), stdout);

  std::vector<double> number, casualClears;
  int wallLevels = 0, expertInBand = 0, casualUnder = 0, plays = 0;
  for (std::size_t i = 0; i < ratings.size(); ++i) {
    const LevelRating& r = ratings[i];
    number.push_back(set.Levels[i]->level);
    casualClears.push_back(Share(r.Casual.Completed, r.Casual.Plays));
    // The sum is compared before the choice is made, so a level counts once however many plays of
    // either skill reached the wall.
    wallLevels += r.Casual.WallReached + r.Expert.WallReached > 0 ? 1 : 0;
    // Both ends of the expert band count as inside, while the casual limit below is strict: a
    // casual share of exactly 0.10 is not counted.
    expertInBand += r.Expert.StarShare[3] >= EXPERT_THREE_STAR_LOW && r.Expert.StarShare[3] <= EXPERT_THREE_STAR_HIGH;
    casualUnder += r.Casual.StarShare[3] < CASUAL_THREE_STAR_MAX;
    plays += r.Casual.Plays + r.Expert.Plays;
  }
  nlohmann::ordered_json summary;
  summary["levels"] = ratings.size();
  summary["plays"] = plays;
  summary["seconds"] = std::round(seconds * 100) / 100;
  summary["workers"] = std::thread::hardware_concurrency();
  summary["load_before"] = loadBefore;
  summary["casual_clear_rank_correlation"] = std::round(RankCorrelation(number, casualClears) * 1000) / 1000;
  summary["wall_reached_levels"] = wallLevels;
  summary["expert_three_star_5_to_40"] = expertInBand;
  summary["casual_three_star_under_10"] = casualUnder;
  // A failed plot returns before the JSON file and the summary are written; the table is already
  // out by then.
  if (!options.plot.empty()) {
    if (std::string error = RatingPlot(set.Levels, ratings).SavePng(options.plot); !error.empty()) {
      std::fprintf(stderr, "brickfall: --plot: %s\n", error.c_str());
      return 1;
    }
    summary["plot"] = options.plot;
  }
  if (!options.ratingJson.empty()) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < ratings.size(); ++i) all.push_back(RatingJson(*set.Levels[i], ratings[i]));
    std::ofstream out(options.ratingJson, std::ios::trunc);
    out << all.dump() << "\n";
    // A file that could not be opened leaves the stream failed, so this one test after writing
    // covers that case too.
    if (!out) {
      std::fprintf(stderr, "brickfall: --rating-json: cannot write %s\n", options.ratingJson.c_str());
      return 1;
    }
  }
  std::printf("%s\n", summary.dump().c_str());
  // Levels that failed to load still make the exit code 1, even though the others were rated and
  // reported.
  return set.Errors.empty() ? 0 : 1;
}

}  // namespace brickfall
