// LevelRating: how hard a level is, measured by letting both bot skills play it over
// many seeds, and star thresholds and a supply suggested from what they scored.
//
// The engine keeps process-wide state (the current scene, the managers' instances),
// so two games cannot run on two threads of one process: the plays run in forked
// worker processes, each building its own scene per play, and write their results
// into memory shared with the caller. Nothing touches the player's store: every play
// keeps its store in memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BotSkill.h"
#include "field/LevelLoader.h"
#include "field/LevelProfile.h"

namespace brickfall {

/// What one skill did over all its plays of a level.
struct SkillRating {
  int Plays = 0, Completed = 0, WallReached = 0;
  /// Share of plays ending with 0..3 stars (a lost play has 0).
  double StarShare[4] = {};
  /// Balls used per play (the supply less the balls left), over every play.
  double MeanBallsUsed = 0;
  /// Share of the completed plays' score that is the bonus for balls left.
  double MeanBonusShare = 0;
  /// Final score (ball bonus included) of every completed play, ascending.
  std::vector<int> CompletedScores;
  /// Level score and balls left of every completed play, in the order played.
  std::vector<std::pair<int, int>> CompletedPlays;
  /// Balls used by every completed play, ascending.
  std::vector<int> CompletedBallsUsed;
  /// Balls used when the wall came down, per such play, ascending.
  std::vector<int> WallReachedBallsUsed;
  int BestScore = 0;
  /// Plays that failed to run (an error in the game); they count in no share.
  int Failed = 0;
  std::string FirstError;
};

struct LevelRating {
  SkillRating Expert, Casual;
  /// Thresholds and supply by the method of SuggestThresholds; 0 when there is
  /// nothing to base them on (no completed play).
  int SuggestedFirstStar = 0, SuggestedSecondStar = 0, SuggestedThirdStar = 0, SuggestedBalls = 0;
  /// Share of the plays each skill would three-star with the suggested thresholds
  /// (the same plays counted up again; a new supply needs a new rating).
  double SuggestedExpertThreeStars = 0, SuggestedCasualThreeStars = 0;
  /// Non-blocking: bricks not linked to row 0, a third threshold above the expert's
  /// best, a level the expert cannot clear...
  std::vector<LevelProblem> Warnings;
};

struct RatingOptions {
  int Seeds = 100;
  /// Worker processes; 0 = one per core.
  int Workers = 0;
  /// Set from another thread to stop early: the rating then holds what was played.
  const std::atomic<bool>* Cancel = nullptr;
  /// Seeds FirstSeed .. FirstSeed + Seeds - 1 are played with each skill.
  std::uint64_t FirstSeed = 1;
};

/// One play of `level` by `skill` with `seed`, in this process: builds its own
/// scene on a store in memory, so it needs the engine's statics to itself.
struct PlayResult {
  bool Completed = false;
  bool WallReached = false;
  int Stars = 0;
  /// The level's final score, ball bonus included, and the level score without it
  /// (both 0 when lost).
  int Score = 0;
  int LevelScore = 0;
  int BallsLeft = 0;
  int BallsUsed = 0;
  bool Failed = false;
  std::string Error;
};
PlayResult PlayLevelOnce(const LevelProfile& level, BotSkill skill, std::uint64_t seed);

/// One play of a rating: which level (an index into the rated list), skill and seed.
struct RatingPlay {
  int Level = 0;
  BotSkill Skill = BotSkill::Expert;
  std::uint64_t Seed = 1;
};
/// The plays a rating of `levels` levels makes, in the order results are aggregated.
std::vector<RatingPlay> RatingPlays(std::size_t levels, const RatingOptions& options);
/// The ratings from the plays' results, wherever they were played (forked workers on
/// the desktop, web workers in the page): results[i] is plays[i]'s, or empty when it
/// was never played (the rating was cancelled).
std::vector<LevelRating> AggregateRatings(const std::vector<std::shared_ptr<LevelProfile>>& levels,
                                          const std::vector<RatingPlay>& plays,
                                          const std::vector<std::optional<PlayResult>>& results, bool cancelled);

/// A play's result as text, for a rating whose plays run elsewhere.
std::string PlayResultToJson(const PlayResult& result);
/// Back from PlayResultToJson's text; a result that does not read is a failed play.
PlayResult PlayResultFromJson(const std::string& text);

/// Plays one level with both skills over Seeds seeds, never touching the player's store.
LevelRating RateLevel(const LevelProfile& level, const RatingOptions& options);
/// Every level at once (the plays of all of them share the workers).
std::vector<LevelRating> RateLevels(const std::vector<std::shared_ptr<LevelProfile>>& levels,
                                    const RatingOptions& options);

/// The value at quantile q (0..1) of an ascending list, by nearest rank rounding
/// down (q 0.5 of 4 values is the second); 0 for an empty list.
int Percentile(const std::vector<int>& ascending, double q);

/// The star method, from the two skills' completed scores:
///   one star:    completion (the first threshold is 1 point; every clear beats it);
///   two stars:   beating the casual skill's median score of completed plays (the
///                expert's 25th percentile when the casual skill clears fewer than 5);
///   three stars: a score about a fifth of the expert's clears beat: the lowest
///                threshold that at most 25 % of them beat (the 75th percentile, save
///                for ties), or, when tied scores leave that share under 5 %, the
///                next one down if at most 40 % beat it;
///   supply:      the balls the expert uses in its 90th percentile play, plus one,
///                so the expert seldom runs short and few balls are left for bonus.
/// Fills the Suggested fields of `rating` (left 0 when the expert never clears it).
void SuggestThresholds(LevelRating& rating);

/// Stars the level-complete count-up gives for this level score and balls left.
int StarsFor(const LevelProfile& level, int levelScore, int ballsLeft);

/// Spearman's rank correlation of two equally long series (ties get their mean rank).
double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace brickfall
