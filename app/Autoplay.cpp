#include "Autoplay.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "Bot.h"
#include "balls/Balls.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "field/Bricks.h"
#include "field/LevelProfile.h"
#include "game/GameManager.h"
#include "ui/LevelButton.h"
#include "ui/ScoreStars.h"

namespace brickfall {

namespace {

// Counts the errors logged while it lives and passes every line on.
class ErrorCounter {
 public:
  ErrorCounter() {
    previous = engine::Log::SetSink([this](engine::LogLevel level, std::string_view message) {
      if (level == engine::LogLevel::Error) {
        if (errors == 0) first = std::string(message);
        ++errors;
      }
      if (previous) previous(level, message);
    });
  }
  ~ErrorCounter() { engine::Log::SetSink(std::move(previous)); }
  ErrorCounter(const ErrorCounter&) = delete;
  ErrorCounter& operator=(const ErrorCounter&) = delete;

  int errors = 0;
  std::string first;

 private:
  engine::Log::Sink previous;
};

// The level-complete count-up has stored the stars once its end buttons are shown.
bool CountUpDone(engine::Scene& scene) {
  for (ScoreStars* stars : scene.FindObjectsOfType<ScoreStars>())
    if (stars->NextLevelButton && stars->NextLevelButton->ActiveSelf()) return true;
  return false;
}

}  // namespace

Autoplay::Autoplay(engine::Scene& scene, const Options& options) : scene(scene), options(options) {}

bool Autoplay::Step() {
  if (options.frames && clock.Frames() >= *options.frames) {
    budgetSpent = true;
    return false;
  }
  clock.Run([this] { scene.RunFrame(); });
  if (AfterFrame && !AfterFrame()) {
    budgetSpent = true;
    return false;
  }
  return true;
}

template <class Done>
bool Autoplay::RunUntil(Done done, std::int64_t limit, const std::string& what) {
  for (std::int64_t n = 0; !done(); ++n) {
    if (n >= limit) {
      error = what + " within " + std::to_string(limit) + " frames";
      return false;
    }
    if (!Step()) return false;
  }
  return true;
}

void Autoplay::PlayLevels(int first, int last, Result& result) {
  GameManager* gm = GameManager::i();
  int played = 0, completed = 0, stars = 0, score = 0;
  nlohmann::json perLevel = nlohmann::json::array();
  bool lastCompleted = false;
  if (options.continueStore) {
    // The level in progress, else the highest unlocked one, when the range holds it.
    const int resume = GameManager::CurrentLevel != 0 ? GameManager::CurrentLevel.Get() : GameManager::MaxLevel.Get();
    if (resume >= first && resume <= last) first = resume;
  }
  for (int level = first; level <= last && error.empty(); ++level) {
    LevelButton* button = LevelButton::Find(scene, level);
    if (!button) {
      error = "there is no level " + std::to_string(level);
      break;
    }
    if (!button->profile) {
      // Its file is broken (logged at start-up); the next level is still played.
      perLevel.push_back({{"level", level}, {"completed", false}, {"outcome", "unavailable"}});
      continue;
    }
    // After a completed level the next-level action, as a player would; after a
    // lost one the level's own button, which does not test the lock.
    const bool resumed = options.continueStore && level == first && GameManager::CurrentLevel == level;
    if (resumed)
      gm->OnContinuePressed();
    else if (lastCompleted && gm->Profile && gm->Profile->level == level - 1)
      gm->PlayNextLevel();
    else
      button->LoadLevel();
    // A level left just after its last hit is complete as soon as it is continued.
    const bool started =
        GameManager::State() == GameState::Playing || (resumed && GameManager::State() == GameState::LevelComplete);
    if (!started || !gm->Profile || gm->Profile->level != level) {
      error = "level " + std::to_string(level) + " did not start";
      break;
    }
    const std::int64_t start = clock.Frames();
    if (!RunUntil([] { return GameManager::State() != GameState::Playing; }, LevelFrameLimit,
                  "level " + std::to_string(level) + " did not end"))
      break;
    const GameState end = GameManager::State();
    if (end != GameState::LevelComplete && end != GameState::GameOver) {
      error = "level " + std::to_string(level) + " left play in state " + std::to_string(static_cast<int>(end));
      break;
    }
    lastCompleted = end == GameState::LevelComplete;
    const int ballsLeft = lastCompleted ? gm->BallsCount.Get() : gm->Balls->BallsLeft();
    // A lost level either ran out of balls or the wall came down with balls left.
    const char* outcome = lastCompleted ? "completed" : ballsLeft > 0 ? "wall_reached" : "no_balls";
    if (lastCompleted && !RunUntil([this] { return CountUpDone(scene); }, COUNT_UP_FRAME_LIMIT,
                                   "the count-up of level " + std::to_string(level) + " did not finish"))
      break;
    ++played;
    completed += lastCompleted ? 1 : 0;
    // From a fresh store the level's best is this play's score, ball bonus included.
    const int levelScore = gm->GetBestScore(level);
    const int levelStars = gm->GetStarsCount(level);
    stars += levelStars;
    score += levelScore;
    perLevel.push_back({{"level", level},
                        {"completed", lastCompleted},
                        {"stars", levelStars},
                        {"score", levelScore},
                        {"outcome", outcome},
                        {"balls_left", ballsLeft},
                        {"frames", clock.Frames() - start}});
  }
  result.Summary["levels_played"] = played;
  result.Summary["levels_completed"] = completed;
  result.Summary["stars"] = stars;
  result.Summary["score"] = score;
  result.Summary["per_level"] = std::move(perLevel);
}

void Autoplay::PlayEndless(Result& result) {
  GameManager* gm = GameManager::i();
  gm->OnEndlessPressed();
  if (GameManager::State() != GameState::Playing) {
    error = "the endless game did not start";
  } else {
    // Only --frames ends an endless game that the bot never loses.
    while (GameManager::State() == GameState::Playing && Step()) {
    }
    const GameState end = GameManager::State();
    if (!budgetSpent && end != GameState::GameOver)
      error = "the endless game left play in state " + std::to_string(static_cast<int>(end));
  }
  result.Summary["endless_score"] = GameManager::EndlessScore.Get();
  result.Summary["game_over"] = GameManager::State() == GameState::GameOver;
}

Autoplay::Result Autoplay::Run() {
  Result result;
  ErrorCounter log;
  try {
    // Every run starts from a first start's progress, unless asked to go on from the store.
    if (!options.continueStore) scene.Store().DeleteAll();
    GameManager* gm = GameManager::i();
    if (!gm || !gm->Balls || !gm->Bricks) {
      error = "the scene has no game manager with a launcher and a field";
    } else if (Step() && RunUntil(
                             [this] {
                               // The fader is put away once the main menu is up.
                               return GameManager::State() == GameState::MainMenu && !scene.Find("ScreenFade");
                             },
                             MENU_FRAME_LIMIT, "the main menu did not show")) {
      Bot::CreateFor(scene)->Skill = options.bot;
      if (options.endless) {
        PlayEndless(result);
      } else {
        int last = options.levels ? options.levels->last : static_cast<int>(LevelButton::All(scene).size());
        PlayLevels(options.levels ? options.levels->first : 1, last, result);
      }
    }
  } catch (const std::exception& e) {
    error = std::string("exception: ") + e.what();
  }
  if (error.empty() && log.errors > 0) error = std::to_string(log.errors) + " error(s) logged, the first: " + log.first;
  result.Summary["frames"] = clock.Frames();
  result.Summary["mean_frame_us"] = clock.MeanFrameUs();
  result.Summary["max_frame_us"] = clock.FrameUsMax();
  result.Summary["seed"] = options.seed;
  result.Error = error;
  return result;
}

}  // namespace brickfall
