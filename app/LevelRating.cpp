/*
 * Measures how hard levels are by having an expert and a casual bot play them many times, then
 * suggests star thresholds and a ball supply. RatingPlays lays out the jobs, forked workers claim
 * them through a shared counter, and each outcome goes into the slot with the job's own index. The
 * caller waits for the workers, reads the slots and passes them to AggregateRatings, so the order
 * in which workers finish has no effect on the rating. Statistics must be gathered by Add and
 * closed by Finish before thresholds are suggested, because the percentiles need sorted lists.
 */
#include "LevelRating.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

#include <nlohmann/json.hpp>

#include "Autoplay.h"
#include "Options.h"
#include "SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "ui/ScoreStars.h"

namespace brickfall {

namespace {

// Points for each ball left after a clear. PlayLevelOnce takes them off the final score and
// StarsFor adds them back, so both depend on this matching what the game awards.
constexpr int BALL_BONUS = 50;
// Quantiles of the star method (see SuggestThresholds).
constexpr double SECOND_STAR_QUANTILE = 0.5;
// Used when the casual bot has too few clears for a useful median; the lower quarter of the
// expert's scores stands in.
constexpr double SECOND_STAR_EXPERT_QUANTILE = 0.25;
constexpr int MIN_CASUAL_CLEARS_FOR_SECOND_STAR = 5;
constexpr double THIRD_STAR_MOST = 0.25, THIRD_STAR_LEAST = 0.05, THIRD_STAR_FALLBACK = 0.40;
constexpr double SUPPLY_QUANTILE = 0.9;
// How often the caller looks at its workers and at Cancel.
constexpr auto POLL = std::chrono::milliseconds(5);

// One play's outcome as a worker writes it into the shared table.
struct Slot {
  // Written last by the worker, so a value of 1 tells the reader that the other fields are
  // complete.
  std::atomic<int> state;  // 0 not played, 1 played
  bool completed, wallReached, failed;
  int stars, score, levelScore, ballsLeft, ballsUsed;
  // A fixed array, because a std::string would point into the worker's own heap, which the caller
  // cannot read.
  char error[240];
};

// Shared, zeroed memory that forked workers write and the caller reads.
class SharedTable {
 public:
  // Lays out one mapping as the job counter, the stop flag and then the slots. It must be made
  // before the fork so that workers and caller see the same memory.
  explicit SharedTable(std::size_t slots) : count(slots) {
    bytes = sizeof(std::atomic<int>) * 2 + sizeof(Slot) * std::max<std::size_t>(slots, 1);
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    // On failure the pointers stay null, so Ok() has to be checked before any slot or counter is
    // used.
    if (p == MAP_FAILED) return;
    memory = p;
    next = new (p) std::atomic<int>(0);
    stop = new (static_cast<char*>(p) + sizeof(std::atomic<int>)) std::atomic<int>(0);
    slots_ = reinterpret_cast<Slot*>(static_cast<char*>(p) + sizeof(std::atomic<int>) * 2);
    for (std::size_t i = 0; i < slots; ++i) new (&slots_[i].state) std::atomic<int>(0);
  }
  ~SharedTable() {
    if (memory) ::munmap(memory, bytes);
  }
  SharedTable(const SharedTable&) = delete;
  SharedTable& operator=(const SharedTable&) = delete;

  bool Ok() const { return memory != nullptr; }
  Slot& operator[](std::size_t i) { return slots_[i]; }

  std::size_t count;
  std::atomic<int>* next = nullptr;
  std::atomic<int>* stop = nullptr;

 private:
  void* memory = nullptr;
  std::size_t bytes = 0;
  Slot* slots_ = nullptr;
};

void Store(Slot& slot, const PlayResult& r) {
  slot.completed = r.Completed;
  slot.wallReached = r.WallReached;
  slot.failed = r.Failed;
  slot.stars = r.Stars;
  slot.score = r.Score;
  slot.levelScore = r.LevelScore;
  slot.ballsLeft = r.BallsLeft;
  slot.ballsUsed = r.BallsUsed;
  // Cuts a long message to 239 characters and a closing zero.
  std::snprintf(slot.error, sizeof slot.error, "%s", r.Error.c_str());
  // The release store pairs with the acquire load in RateLevels, which makes the fields above
  // visible to whoever reads the 1.
  slot.state.store(1, std::memory_order_release);
}

// Call this only after state has been seen as 1; before that the fields may be half written.
PlayResult Load(const Slot& slot) {
  PlayResult r;
  r.Completed = slot.completed;
  r.WallReached = slot.wallReached;
  r.Failed = slot.failed;
  r.Stars = slot.stars;
  r.Score = slot.score;
  r.LevelScore = slot.levelScore;
  r.BallsLeft = slot.ballsLeft;
  r.BallsUsed = slot.ballsUsed;
  r.Error = slot.error;
  return r;
}

// A worker: plays jobs until none is left or the caller says stop, then ends
// without running the caller's exit handlers or destructors.
[[noreturn]] void Work(SharedTable& table, const std::vector<RatingPlay>& jobs,
                       const std::vector<std::shared_ptr<LevelProfile>>& levels) {
  // The worker is a separate process, so silencing its log leaves the caller's log as it was.
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  engine::Log::SetStderrLevel(engine::LogLevel::Error);
  for (;;) {
    // Stop is checked only between jobs, so a play that has been claimed is finished and stored
    // even after a cancel.
    if (table.stop->load()) break;
    // The atomic add gives each index to one worker only. At the end every worker may add once
    // more, so the counter can pass the number of jobs.
    const int j = table.next->fetch_add(1);
    if (j < 0 || static_cast<std::size_t>(j) >= jobs.size()) break;
    const RatingPlay& job = jobs[static_cast<std::size_t>(j)];
    Store(table[static_cast<std::size_t>(j)],
          PlayLevelOnce(*levels[static_cast<std::size_t>(job.Level)], job.Skill, job.Seed));
  }
  ::_exit(0);
}

// The hardware count may be reported as 0, hence the floor of one. There are never more workers
// than jobs: 8 cores and 3 jobs give 3 workers.
int WorkerCount(const RatingOptions& options, std::size_t jobs) {
  int n = options.Workers > 0 ? options.Workers : static_cast<int>(std::thread::hardware_concurrency());
  n = std::max(n, 1);
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n), std::max<std::size_t>(jobs, 1)));
}

// Adds one play to running sums; StarShare and the means hold totals until Finish divides them. A
// failed play is only counted as failed and stays out of Plays, so it does not pull the averages
// down.
void Add(SkillRating& s, const PlayResult& play) {
  if (play.Failed) {
    ++s.Failed;
    if (s.FirstError.empty()) s.FirstError = play.Error;
    return;
  }
  ++s.Plays;
  s.StarShare[std::clamp(play.Stars, 0, 3)] += 1;
  s.MeanBallsUsed += play.BallsUsed;
  if (play.WallReached) {
    ++s.WallReached;
    s.WallReachedBallsUsed.push_back(play.BallsUsed);
  }
  if (play.Completed) {
    ++s.Completed;
    s.CompletedScores.push_back(play.Score);
    s.CompletedBallsUsed.push_back(play.BallsUsed);
    s.CompletedPlays.emplace_back(play.LevelScore, play.BallsLeft);
    s.BestScore = std::max(s.BestScore, play.Score);
    // The share of the final score that came from balls left: 1000 points with a level score of
    // 850 adds 0.15. A score of zero adds nothing but still counts in the divisor.
    if (play.Score > 0) s.MeanBonusShare += static_cast<double>(play.Score - play.LevelScore) / play.Score;
  }
}

// Must run once per rating, after the last Add, since it divides the sums in place. The sorting is
// what Percentile and SuggestThresholds rely on.
void Finish(SkillRating& s) {
  if (s.Plays > 0) {
    for (double& share : s.StarShare) share /= s.Plays;
    s.MeanBallsUsed /= s.Plays;
  }
  if (s.Completed > 0) s.MeanBonusShare /= s.Completed;
  std::sort(s.CompletedScores.begin(), s.CompletedScores.end());
  std::sort(s.CompletedBallsUsed.begin(), s.CompletedBallsUsed.end());
  std::sort(s.WallReachedBallsUsed.begin(), s.WallReachedBallsUsed.end());
}

}  // namespace

// Plays a single level in a scene of its own, with a copy of the level as the only one in the
// game. Stars and scores are filled in only for a clear, so any other outcome keeps the defaults
// of PlayResult.
PlayResult PlayLevelOnce(const LevelProfile& level, BotSkill skill, std::uint64_t seed) {
  PlayResult r;
  Options options;
  options.headless = true;
  options.autoplay = true;
  options.bot = skill;
  options.seed = seed;
  options.levels = Options::LevelRange{1, 1};
  {
    engine::LogCapture quiet;  // the play's own lines are not the caller's
    engine::Scene scene(seed);
    engine::Scene::CurrentScope current(scene);
    // Keeps an unattended play from opening links on the machine it runs on.
    scene.App().SetUrlOpener([](const std::string&) { return false; });
    if (!BuildSceneWithLevels(scene, options, {level.GetClone()})) {
      r.Failed = true;
      r.Error = "the game could not be set up";
    } else {
      Autoplay::Result played = Autoplay(scene, options).Run();
      const auto& perLevel = played.Summary["per_level"];
      // Exactly one level was set up, so any other number of entries means the run cannot be
      // judged and counts as failed.
      if (!played.Error.empty() || !perLevel.is_array() || perLevel.size() != 1) {
        r.Failed = true;
        r.Error = played.Error.empty() ? "the level was not played" : played.Error;
      } else {
        const auto& one = perLevel[0];
        const std::string outcome = one.value("outcome", "");
        r.Completed = outcome == "completed";
        r.WallReached = outcome == "wall_reached";
        r.BallsLeft = one.value("balls_left", 0);
        r.BallsUsed = level.BallsCount - r.BallsLeft;
        if (r.Completed) {
          r.Stars = one.value("stars", 0);
          r.Score = one.value("score", 0);
          // The final score includes the bonus for spare balls: 1150 with 3 left gives a level
          // score of 1000.
          r.LevelScore = r.Score - BALL_BONUS * r.BallsLeft;
        }
      }
    }
  }
  return r;
}

// Both skills play the same seeds, so their results can be compared. Three levels with 4 seeds
// make 24 plays, and a negative seed count makes none.
std::vector<RatingPlay> RatingPlays(std::size_t levels, const RatingOptions& options) {
  std::vector<RatingPlay> plays;
  const int seeds = std::max(options.Seeds, 0);
  for (std::size_t l = 0; l < levels; ++l)
    for (int s = 0; s < seeds; ++s)
      for (BotSkill skill : {BotSkill::Expert, BotSkill::Casual})
        plays.push_back({static_cast<int>(l), skill, options.FirstSeed + static_cast<std::uint64_t>(s)});
  return plays;
}

// Result j belongs to play j. An empty result is a play that never took place and is skipped,
// neither counted nor reported as failed.
std::vector<LevelRating> AggregateRatings(const std::vector<std::shared_ptr<LevelProfile>>& levels,
                                          const std::vector<RatingPlay>& plays,
                                          const std::vector<std::optional<PlayResult>>& results, bool cancelled) {
  std::vector<LevelRating> ratings(levels.size());
  for (std::size_t j = 0; j < plays.size() && j < results.size(); ++j) {
    if (!results[j]) continue;
    const std::size_t l = static_cast<std::size_t>(plays[j].Level);
    if (l >= ratings.size()) continue;
    LevelRating& r = ratings[l];
    Add(plays[j].Skill == BotSkill::Expert ? r.Expert : r.Casual, *results[j]);
  }
  for (std::size_t l = 0; l < levels.size(); ++l) {
    LevelRating& r = ratings[l];
    Finish(r.Expert);
    Finish(r.Casual);
    SuggestThresholds(r);
    const LevelProfile& p = *levels[l];
    // Zero means that the expert never cleared the level and no thresholds were suggested.
    if (r.SuggestedThirdStar > 0) {
      // The suggestion is tried on a clone, so the caller's level keeps its own thresholds.
      const auto suggested = p.GetClone();
      suggested->firstStarScore = r.SuggestedFirstStar;
      suggested->secondStarScore = r.SuggestedSecondStar;
      suggested->thirdStarScore = r.SuggestedThirdStar;
      // Recounts the stars of each clear under the suggested thresholds. The share is taken over
      // all plays, not just clears: 3 three-star clears in 20 plays give 0.15.
      auto threeStars = [&](const SkillRating& s) {
        int n = 0;
        for (auto [score, left] : s.CompletedPlays) n += StarsFor(*suggested, score, left) == 3 ? 1 : 0;
        return s.Plays > 0 ? static_cast<double>(n) / s.Plays : 0.0;
      };
      r.SuggestedExpertThreeStars = threeStars(r.Expert);
      r.SuggestedCasualThreeStars = threeStars(r.Casual);
    }
    r.Warnings = LevelLoader::Warnings(p);
    // A third threshold equal to the expert's best is reported too, because a score has to exceed
    // a threshold to earn its star.
    if (r.Expert.Plays > 0 && r.Expert.Completed == 0)
      r.Warnings.push_back(
          {-1, -1, "the expert clears it in none of " + std::to_string(r.Expert.Plays) + " plays", false});
    else if (r.Expert.Completed > 0 && p.thirdStarScore >= r.Expert.BestScore)
      r.Warnings.push_back({-1, -1,
                            "the third threshold " + std::to_string(p.thirdStarScore) +
                                " is not below the expert's best " + std::to_string(r.Expert.BestScore) +
                                ": three stars are out of reach",
                            false});
    for (const SkillRating* s : {&r.Expert, &r.Casual})
      if (s->Failed > 0)
        r.Warnings.push_back({-1, -1, std::to_string(s->Failed) + " plays failed: " + s->FirstError, false});
    if (cancelled) r.Warnings.push_back({-1, -1, "cancelled: only part of the plays were made", false});
  }
  return ratings;
}

// The keys here must match those read in PlayResultFromJson.
std::string PlayResultToJson(const PlayResult& r) {
  return nlohmann::json{{"completed", r.Completed}, {"wall", r.WallReached},       {"stars", r.Stars},
                        {"score", r.Score},         {"level_score", r.LevelScore}, {"left", r.BallsLeft},
                        {"used", r.BallsUsed},      {"failed", r.Failed},          {"error", r.Error}}
      .dump();
}

PlayResult PlayResultFromJson(const std::string& text) {
  PlayResult r;
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    r.Completed = j.at("completed").get<bool>();
    r.WallReached = j.at("wall").get<bool>();
    r.Stars = j.at("stars").get<int>();
    r.Score = j.at("score").get<int>();
    r.LevelScore = j.at("level_score").get<int>();
    r.BallsLeft = j.at("left").get<int>();
    r.BallsUsed = j.at("used").get<int>();
    r.Failed = j.at("failed").get<bool>();
    r.Error = j.at("error").get<std::string>();
  } catch (const std::exception&) {
    // Reading may fail halfway, so the fields already filled are reset and the caller gets a plain
    // failed play.
    r = PlayResult{};
    r.Failed = true;
    r.Error = "a play's result could not be read";
  }
  return r;
}

// Returns one rating per level in the order given, also when the shared memory cannot be had; then
// each rating holds just a warning.
std::vector<LevelRating> RateLevels(const std::vector<std::shared_ptr<LevelProfile>>& levels,
                                    const RatingOptions& options) {
  const std::vector<RatingPlay> jobs = RatingPlays(levels.size(), options);
  SharedTable table(jobs.size());
  if (!table.Ok()) {
    std::vector<LevelRating> ratings(levels.size());
    for (auto& r : ratings) r.Warnings.push_back({-1, -1, "no memory to share with the rating's workers", false});
    return ratings;
  }
  std::vector<pid_t> workers;
  if (!jobs.empty()) {
    const int n = WorkerCount(options, jobs.size());
    for (int w = 0; w < n; ++w) {
      const pid_t pid = ::fork();
      // The child never returns from Work, so the lines below run only in the caller.
      if (pid == 0) Work(table, jobs, levels);
      // A fork that fails is left out; the workers that did start share all the jobs.
      if (pid > 0) workers.push_back(pid);
    }
  }
  // Wait for every worker; on Cancel the workers stop after their current play.
  bool cancelled = false;
  while (!workers.empty()) {
    if (!cancelled && options.Cancel && options.Cancel->load()) {
      cancelled = true;
      table.stop->store(1);
    }
    for (auto it = workers.begin(); it != workers.end();) {
      int status = 0;
      // Asks for each known process by its id without blocking, so other children of the caller
      // are left alone and Cancel is still noticed between rounds.
      const pid_t done = ::waitpid(*it, &status, WNOHANG);
      // Zero means still running. An error other than an interruption, such as the child no longer
      // existing, also drops the worker, or the loop would never end.
      if (done == *it || (done < 0 && errno != EINTR))
        it = workers.erase(it);
      else
        ++it;
    }
    if (!workers.empty()) std::this_thread::sleep_for(POLL);
  }

  std::vector<std::optional<PlayResult>> results(jobs.size());
  for (std::size_t j = 0; j < jobs.size(); ++j) {
    Slot& slot = table[j];
    if (slot.state.load(std::memory_order_acquire) != 1) {
      // All workers have ended, so the counter is final. With a counter of 5, an unplayed job 3
      // was claimed and lost, while job 7 was never reached. After a cancel, unplayed jobs are not
      // reported as failures.
      if (cancelled || static_cast<std::size_t>(table.next->load()) <= j) continue;  // never started
      PlayResult died;  // its worker died in the middle of it
      died.Failed = true;
      died.Error = "a rating worker ended in the middle of a play";
      results[j] = died;
      continue;
    }
    results[j] = Load(slot);
  }
  return AggregateRatings(levels, jobs, results, cancelled);
}

LevelRating RateLevel(const LevelProfile& level, const RatingOptions& options) {
  std::vector<std::shared_ptr<LevelProfile>> one{level.GetClone()};
  // The level number is set on the clone explicitly, so the rated copy carries the same number as
  // the original.
  one.front()->level = level.level;
  return RateLevels(one, options).front();
}

// Takes the lower neighbour instead of interpolating, so the answer is a value from the list: for
// 10 entries and q 0.9, floor(8.1) picks index 8, the ninth smallest. The list must be sorted
// upwards; an empty one gives 0.
int Percentile(const std::vector<int>& ascending, double q) {
  if (ascending.empty()) return 0;
  const double rank = std::floor(std::clamp(q, 0.0, 1.0) * static_cast<double>(ascending.size() - 1));
  return ascending[static_cast<std::size_t>(rank)];
}

// Works on lists already sorted by Finish. All suggestions are zeroed first and stay zero if the
// expert has no clears, which AggregateRatings uses as its sign.
void SuggestThresholds(LevelRating& r) {
  r.SuggestedFirstStar = r.SuggestedSecondStar = r.SuggestedThirdStar = r.SuggestedBalls = 0;
  const SkillRating& e = r.Expert;
  if (e.CompletedScores.empty()) return;
  // Thresholds are exceeded, so each candidate is one point below a score. Walking
  // down the distinct scores from the best, the share of clears that beat the
  // candidate grows: the last one within THIRD_STAR_MOST is taken, unless ties leave
  // its share under THIRD_STAR_LEAST and the next one stays within THIRD_STAR_FALLBACK.
  const std::vector<int>& scores = e.CompletedScores;
  // The share of expert clears strictly above t, found by binary search.
  auto beating = [&](int t) {
    return static_cast<double>(scores.end() - std::upper_bound(scores.begin(), scores.end(), t)) /
           static_cast<double>(scores.size());
  };
  int third = scores.back();
  // Each step skips to the next lower distinct score. Clears of 10, 20 up to 100 give 99 (share
  // 0.1), then 89 (0.2); 79 would be 0.3, so 89 stays. With 100, 100, 80, 70, 60 the first
  // candidate already has 0.4, but nobody beats the starting value of 100, so 99 is accepted.
  for (auto it = scores.rbegin(); it != scores.rend();
       it = std::find_if(it, scores.rend(), [&](int x) { return x != *it; })) {
    const int t = *it - 1;
    if (beating(t) <= THIRD_STAR_MOST) {
      third = t;
      continue;
    }
    if (beating(third) < THIRD_STAR_LEAST && beating(t) <= THIRD_STAR_FALLBACK) third = t;
    break;
  }
  int second = r.Casual.Completed >= MIN_CASUAL_CLEARS_FOR_SECOND_STAR
                   ? Percentile(r.Casual.CompletedScores, SECOND_STAR_QUANTILE)
                   : Percentile(e.CompletedScores, SECOND_STAR_EXPERT_QUANTILE);
  const int first = 1;
  // They must rise.
  second = std::max(second, first + 1);
  // Lifting the second star can push the third up: a second of 900 and a third of 850 end as 900
  // and 901.
  third = std::max(third, second + 1);
  r.SuggestedFirstStar = first;
  r.SuggestedSecondStar = second;
  r.SuggestedThirdStar = third;
  // Enough balls for about nine in ten of the expert's clears, and one to spare. Clears that used
  // 3, 4 up to 12 balls give 11 + 1 = 12.
  r.SuggestedBalls = Percentile(e.CompletedBallsUsed, SUPPLY_QUANTILE) + 1;
}

// Takes the level score without the ball bonus. Stars depend on the steps of the count as well as
// the total: when the very last check passes two thresholds at once, only one more star is lit.
int StarsFor(const LevelProfile& level, int levelScore, int ballsLeft) {
  // The count-up: 101 steps to the level score, then the balls left in batches,
  // lighting at most one mark per check.
  bool lit[3] = {};
  int stars = 0;
  const float thresholds[3] = {static_cast<float>(level.firstStarScore), static_cast<float>(level.secondStarScore),
                               static_cast<float>(level.thirdStarScore)};
  auto check = [&](float score) {
    for (int k = 0; k < 3; ++k)
      if (!lit[k] && score > thresholds[k]) {
        lit[k] = true;
        ++stars;
        return;
      }
  };
  const float target = static_cast<float>(levelScore);
  float score = 0;
  for (int i = 0; i <= 100; ++i) {
    score = target * (static_cast<float>(i) / 100.0f);
    check(score);
  }
  const int steps = ScoreStars::MAX_COUNT_STEPS;
  // Rounds up, so the count fits into the allowed steps: with a limit of 10, 25 balls would go in
  // batches of 3, the last holding a single ball. The floor of one keeps the loop's step from
  // being zero.
  const int batch = std::max(1, ballsLeft / steps + (ballsLeft % steps != 0 ? 1 : 0));
  for (int i = 0; i < ballsLeft; i += batch) {
    score += static_cast<float>(BALL_BONUS) * static_cast<float>(std::min(batch, ballsLeft - i));
    check(score);
    // A larger batch can jump over several thresholds at once. Two more checks at the same score
    // make three in all, enough for every mark.
    if (batch > 1)
      for (int k = 0; k < 2; ++k) check(score);
  }
  return stars;
}

// Correlates the ranks of the two lists instead of their values, so only the order counts. A
// longer list is cut to the shorter one's length, and fewer than two pairs give 0.
double RankCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  if (n < 2) return 0;
  auto ranks = [n](const std::vector<double>& v) {
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return v[x] < v[y]; });
    std::vector<double> rank(n);
    for (std::size_t i = 0; i < n;) {
      // Finds the end of a run of equal values, which then share their average rank: 5, 7, 7, 9
      // get 1, 2.5, 2.5, 4.
      std::size_t j = i;
      while (j + 1 < n && v[order[j + 1]] == v[order[i]]) ++j;
      for (std::size_t k = i; k <= j; ++k) rank[order[k]] = (static_cast<double>(i) + static_cast<double>(j)) / 2 + 1;
      i = j + 1;
    }
    return rank;
  };
  const std::vector<double> ra = ranks(a), rb = ranks(b);
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < n; ++i) ma += ra[i], mb += rb[i];
  ma /= static_cast<double>(n), mb /= static_cast<double>(n);
  double cov = 0, va = 0, vb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    cov += (ra[i] - ma) * (rb[i] - mb);
    va += (ra[i] - ma) * (ra[i] - ma);
    vb += (rb[i] - mb) * (rb[i] - mb);
  }
  // A list whose values are all equal has no variance, and 0 is returned instead of dividing by
  // zero. Ranks 1, 2, 3 against 1, 3, 2 give 1 / sqrt(2 * 2) = 0.5.
  return va > 0 && vb > 0 ? cov / std::sqrt(va * vb) : 0;
}

}  // namespace brickfall
