// The rating: plays in worker processes that add up to what single plays give, an
// unwinnable level rated so, the star method on a known distribution, and the
// curve's PNG read back.
#include "LevelRating.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "PlotImage.h"
#include "RateLevelsRun.h"
#include "field/LevelLoader.h"

namespace fs = std::filesystem;
using namespace brickfall;

namespace {

std::shared_ptr<LevelProfile> Level(const std::string& cells, int balls, int width, int height) {
  const std::string json = R"({"level":1,"width":)" + std::to_string(width) + R"(,"height":)" + std::to_string(height) +
                           R"(,"BrickSize":1.0,"BallsCount":)" + std::to_string(balls) +
                           R"(,"firstStarScore":1,"secondStarScore":30,"thirdStarScore":60,"cells":[)" + cells + "]}";
  auto loaded = LevelLoader::ParseLevel(json, "test.json");
  EXPECT_TRUE(loaded.Ok()) << loaded.Error;
  return loaded.Profile;
}

TEST(LevelRating, WorkersAddUpToSinglePlaysAndAnUnwinnableLevelIsRatedSo) {
  // Two colours side by side in the base row: each needs its own ball.
  const auto winnable = Level(R"("1 2","1 2")", 6, 2, 2);
  RatingOptions options;
  options.Seeds = 3;
  options.Workers = 2;
  const LevelRating rated = RateLevel(*winnable, options);
  EXPECT_EQ(rated.Expert.Plays, 3);
  EXPECT_EQ(rated.Casual.Plays, 3);
  EXPECT_EQ(rated.Expert.Failed + rated.Casual.Failed, 0) << rated.Expert.FirstError << rated.Casual.FirstError;
  EXPECT_EQ(rated.Expert.Completed, 3);

  // The same seeds played here, one by one, give the same scores.
  std::vector<int> expert, casual;
  for (std::uint64_t seed = 1; seed <= 3; ++seed) {
    const PlayResult e = PlayLevelOnce(*winnable, BotSkill::Expert, seed);
    const PlayResult c = PlayLevelOnce(*winnable, BotSkill::Casual, seed);
    ASSERT_FALSE(e.Failed || c.Failed) << e.Error << c.Error;
    if (e.Completed) expert.push_back(e.Score);
    if (c.Completed) casual.push_back(c.Score);
  }
  std::sort(expert.begin(), expert.end());
  std::sort(casual.begin(), casual.end());
  EXPECT_EQ(rated.Expert.CompletedScores, expert);
  EXPECT_EQ(rated.Casual.CompletedScores, casual);
  EXPECT_GT(rated.SuggestedThirdStar, rated.SuggestedSecondStar);
  EXPECT_GT(rated.SuggestedBalls, 1);

  // One ball can clear one colour only.
  winnable->BallsCount = 1;
  const LevelRating unwinnable = RateLevel(*winnable, options);
  for (const SkillRating* s : {&unwinnable.Expert, &unwinnable.Casual}) {
    EXPECT_EQ(s->Plays, 3);
    EXPECT_EQ(s->Completed, 0);
    EXPECT_DOUBLE_EQ(s->StarShare[0], 1.0);
    EXPECT_DOUBLE_EQ(s->MeanBallsUsed, 1.0);
  }
  EXPECT_EQ(unwinnable.SuggestedThirdStar, 0);
  ASSERT_FALSE(unwinnable.Warnings.empty());
  EXPECT_NE(unwinnable.Warnings.back().Reason.find("the expert clears it in none of 3 plays"), std::string::npos);
}

// The page plays each game in a web worker and hands back its result as text: the
// same plays aggregated from that text must give the forked workers' verdict exactly.
TEST(LevelRating, PlaysAggregatedFromTheirTextEqualTheForkedRating) {
  // Three colours, a short supply: the casual skill loses some plays, the expert few.
  const auto level = Level(R"("1 2 3","1 2 3","1 2 0")", 5, 3, 3);
  RatingOptions options;
  options.Seeds = 4;
  options.Workers = 2;
  const LevelRating forked = RateLevel(*level, options);

  const std::vector<RatingPlay> plays = RatingPlays(1, options);
  ASSERT_EQ(plays.size(), 8u);
  std::vector<std::optional<PlayResult>> results;
  for (const RatingPlay& p : plays)
    results.push_back(PlayResultFromJson(PlayResultToJson(PlayLevelOnce(*level, p.Skill, p.Seed))));
  const LevelRating joined = AggregateRatings({level}, plays, results, false).front();

  for (auto [a, b] : {std::pair{&forked.Expert, &joined.Expert}, std::pair{&forked.Casual, &joined.Casual}}) {
    EXPECT_EQ(a->Plays, b->Plays);
    EXPECT_EQ(a->Completed, b->Completed);
    EXPECT_EQ(a->WallReached, b->WallReached);
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(a->StarShare[k], b->StarShare[k]);
    EXPECT_DOUBLE_EQ(a->MeanBallsUsed, b->MeanBallsUsed);
    EXPECT_EQ(a->CompletedScores, b->CompletedScores);
    EXPECT_EQ(a->CompletedPlays, b->CompletedPlays);
    EXPECT_EQ(a->BestScore, b->BestScore);
    EXPECT_EQ(b->Failed, 0) << b->FirstError;
  }
  EXPECT_EQ(forked.SuggestedSecondStar, joined.SuggestedSecondStar);
  EXPECT_EQ(forked.SuggestedThirdStar, joined.SuggestedThirdStar);
  EXPECT_EQ(forked.SuggestedBalls, joined.SuggestedBalls);
  ASSERT_EQ(forked.Warnings.size(), joined.Warnings.size());
  for (std::size_t i = 0; i < forked.Warnings.size(); ++i)
    EXPECT_EQ(forked.Warnings[i].Reason, joined.Warnings[i].Reason);

  // A play never made counts in no share; a result that does not read is a failed play.
  results[0].reset();
  results[1] = PlayResultFromJson(R"({"completed":tru)");
  const LevelRating partial = AggregateRatings({level}, plays, results, true).front();
  EXPECT_EQ(partial.Expert.Plays + partial.Casual.Plays, 6);
  EXPECT_EQ(partial.Expert.Failed + partial.Casual.Failed, 1);
  EXPECT_NE(partial.Warnings.back().Reason.find("cancelled"), std::string::npos);
}

TEST(LevelRating, CancelStopsThePlays) {
  const auto level = Level(R"("1 2","1 2")", 6, 2, 2);
  std::atomic<bool> cancel{true};
  RatingOptions options;
  options.Seeds = 50;
  options.Workers = 2;
  options.Cancel = &cancel;
  const LevelRating r = RateLevel(*level, options);
  EXPECT_LT(r.Expert.Plays + r.Casual.Plays, 100);
  EXPECT_NE(r.Warnings.back().Reason.find("cancelled"), std::string::npos);
}

TEST(LevelRating, ThresholdsFollowTheStatedQuantiles) {
  LevelRating r;
  // Expert: 100, 110, ..., 1000 (91 clears) using 10..100 balls; casual: 50..490.
  for (int i = 0; i <= 90; ++i) {
    r.Expert.CompletedScores.push_back(100 + 10 * i);
    r.Expert.CompletedBallsUsed.push_back(10 + i);
  }
  for (int i = 0; i < 45; ++i) r.Casual.CompletedScores.push_back(50 + 10 * i);
  r.Casual.Completed = 45;
  SuggestThresholds(r);
  EXPECT_EQ(r.SuggestedFirstStar, 1);
  EXPECT_EQ(r.SuggestedSecondStar, 270);     // the casual median: the 23rd of 45
  EXPECT_EQ(r.SuggestedThirdStar, 790 - 1);  // the top 22 of 91 clears (24 %) beat it
  EXPECT_EQ(r.SuggestedBalls, 91 + 1);

  // Too few casual clears: the expert's quarter mark instead.
  r.Casual.Completed = 4;
  r.Casual.CompletedScores.resize(4);
  SuggestThresholds(r);
  EXPECT_EQ(r.SuggestedSecondStar, 320);

  // Ties: the share that beats the third threshold stays within 5..25 % where it can.
  struct Tie {
    std::vector<std::pair<int, int>> counts;  // score, clears
    int third;
  } ties[] = {{{{500, 60}, {700, 30}, {900, 10}}, 899},  // 10 % beat 899; 40 % would beat 699
              {{{500, 80}, {600, 20}}, 599},
              {{{500, 65}, {600, 32}, {700, 3}}, 599},  // 3 % is too few, 35 % will do
              {{{500, 97}, {510, 3}}, 509}};            // 3 %, as every clear would beat 499
  for (const Tie& tie : ties) {
    LevelRating t;
    for (auto [score, n] : tie.counts) t.Expert.CompletedScores.insert(t.Expert.CompletedScores.end(), n, score);
    t.Expert.CompletedBallsUsed.assign(t.Expert.CompletedScores.size(), 5);
    SuggestThresholds(t);
    EXPECT_EQ(t.SuggestedThirdStar, tie.third) << tie.counts.front().first << " x " << tie.counts.front().second;
  }

  // A casual median above the expert's quarter mark still leaves them rising.
  r.Casual.CompletedScores.assign(9, 5000);
  r.Casual.Completed = 9;
  SuggestThresholds(r);
  EXPECT_EQ(r.SuggestedSecondStar, 5000);
  EXPECT_EQ(r.SuggestedThirdStar, 5001);

  // Nothing cleared: nothing suggested.
  LevelRating none;
  SuggestThresholds(none);
  EXPECT_EQ(none.SuggestedSecondStar + none.SuggestedThirdStar + none.SuggestedBalls, 0);
}

TEST(LevelRating, StarsCountUpLikeTheLevelCompleteScreen) {
  LevelProfile p;
  p.firstStarScore = 100, p.secondStarScore = 200, p.thirdStarScore = 300;
  struct Case {
    int score, ballsLeft, stars;
  } cases[] = {{250, 0, 2}, {280, 1, 3}, {100, 0, 0}, {101, 0, 1}, {301, 0, 3}, {0, 7, 3}, {0, 3, 1}};
  for (const Case& c : cases) EXPECT_EQ(StarsFor(p, c.score, c.ballsLeft), c.stars) << c.score << " + " << c.ballsLeft;
  // Two thresholds passed in the last step of the count-up: one lights there, the
  // other only with a ball of bonus after it.
  p.firstStarScore = 1, p.secondStarScore = 995, p.thirdStarScore = 998;
  EXPECT_EQ(StarsFor(p, 1000, 0), 2);
  EXPECT_EQ(StarsFor(p, 1000, 1), 3);
}

TEST(LevelRating, RankCorrelation) {
  EXPECT_DOUBLE_EQ(RankCorrelation({1, 2, 3, 4}, {9, 7, 5, 1}), -1.0);
  EXPECT_DOUBLE_EQ(RankCorrelation({1, 2, 3, 4}, {1, 10, 100, 1000}), 1.0);
  // Ties share their mean rank: ranks 1, 2.5, 2.5, 4 against 1..4.
  EXPECT_NEAR(RankCorrelation({1, 2, 3, 4}, {0, 5, 5, 9}), 0.9486833, 1e-6);
  EXPECT_EQ(RankCorrelation({1, 2, 3}, {4, 4, 4}), 0.0);
}

TEST(PlotImage, PngReadsBackPixelForPixel) {
  PlotImage img(123, 45, {250, 250, 250});
  img.Line(0, 0, 122, 44, {200, 10, 10}, 3);
  img.Text(5, 5, "CURVE 42%", {0, 0, 0});
  img.Dot(60, 20, 4, {0, 100, 255});
  for (int x = 0; x < 123; ++x) img.Set(x, 40, {static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(x), 7});
  const fs::path path = fs::temp_directory_path() / ("plot_" + std::to_string(::getpid()) + ".png");
  ASSERT_EQ(img.SavePng(path), "");
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  ASSERT_NE(rgb, nullptr);
  ASSERT_EQ(rgb->w, 123);
  ASSERT_EQ(rgb->h, 45);
  int wrong = 0;
  for (int y = 0; y < 45; ++y)
    for (int x = 0; x < 123; ++x) {
      const auto* px = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
      wrong += !(Rgb{px[0], px[1], px[2]} == img.At(x, y));
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(img.At(8, 5), (Rgb{0, 0, 0}));  // the top of the C
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(loaded);
  fs::remove(path);
}

}  // namespace
