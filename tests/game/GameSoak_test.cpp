// Soak of the whole game: for several seeds, thousands of frames of random but legal
// play through the real scene (taps, the shown screen's buttons, the back key, the
// bot playing stretches, the process ended and started again on the same store),
// with the flow's invariants checked after every frame: what is on screen agrees
// with the stored state, the launcher's supply with the stored count, a level in
// progress with CurrentLevel, and a game continued after the process ended with the
// wall, score and balls it had when the process ended.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Bot.h"
#include "GameSceneFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "ui/EditorMenu.h"
#include "ui/GameplayMenu.h"
#include "ui/MainMenu.h"

namespace game_test {
namespace {

using WallSet = std::set<std::tuple<int, int, int, int>>;

// What a game in progress held at the last frame the store committed.
struct Snapshot {
  // False until such a game has been seen, and again once the store says there is none to
  // continue.
  bool valid = false;
  int level = 0;  // puzzle only
  WallSet wall;
  int score = 0;
  int balls = 0;  // puzzle only
};

// A resume asked for by a press; checked once the press has acted.
struct PendingResume {
  bool endless = false;
  // A copy made before the press, because the running snapshots are overwritten as soon as the
  // press has acted.
  Snapshot expected;
  // True when no game was on the field since the last start, so the resume had nothing but the
  // store to read from. Only then is a puzzle's ball count compared as well.
  bool afterRebuild = false;
};

// The sanitizer build runs about five times slower: a shorter soak there, which does
// not reach every road the full one does.
constexpr int FULL_FRAMES_PER_SEED = 10000;
#ifdef __SANITIZE_ADDRESS__
// Being below the full count, this also skips the coverage checks at the end of the test.
constexpr int DEFAULT_FRAMES_PER_SEED = 1000;
#else
constexpr int DEFAULT_FRAMES_PER_SEED = FULL_FRAMES_PER_SEED;
#endif
// `make soak` runs far longer: BRICKFALL_SOAK_FRAMES frames per seed.
const int FRAMES_PER_SEED = [] {
  const char* v = std::getenv("BRICKFALL_SOAK_FRAMES");
  // Unset, zero, negative or non-numeric text falls back to the default, as atoi gives 0 for text
  // that is no number.
  return v && std::atoi(v) > 0 ? std::atoi(v) : DEFAULT_FRAMES_PER_SEED;
}();

// The process's resident memory in kB (0 where /proc is not there).
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // Skips the six characters of "VmRSS:"; atol then passes over the blanks and stops at the unit,
  // so "VmRSS:   5120 kB" gives 5120.
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}
constexpr std::uint64_t SEEDS[] = {11, 23, 37, 41, 59, 73};
// Frames the fader may stay up after a switch to the menus.
constexpr int FADER_FRAME_LIMIT = 2;

class GameSoakTest : public GameSceneTest {
 protected:
  // Build calls this for each new scene, so the opener is in place again after every restart.
  void BeforeFirstFrame() override {
    // A like or banner press opens no browser here.
    scene->App().SetUrlOpener([](const std::string&) { return true; });
  }

  // ---- running ----

  void Soak(std::uint64_t seed) {
    rng.seed(seed);
    // The fixture's directory is put aside while each seed works in its own, for example
    // "<base>-11", so no seed continues another one's progress.
    base = dir;
    dir = base.string() + "-" + std::to_string(seed);
    std::filesystem::remove_all(dir);
    frames = 0;
    builds = 0;
    // One fixture object serves all seeds, so what is remembered about the last game has to go;
    // otherwise the first restart would be judged by another store. The coverage in seen is kept
    // on purpose, as it adds up over the seeds.
    modelLevel = 0;
    maxLevelSeen = 0;
    puzzleSnap = endlessSnap = {};
    pending.reset();
    paused.reset();
    trail.clear();
    problem.clear();
    // No scene exists at this point, so this is a plain first start: nothing is compared and no
    // process end is counted.
    Restart();
    while (frames < FRAMES_PER_SEED && problem.empty()) {
      try {
        Step();
      } catch (const std::exception& e) {
        // Turns an exception into an ordinary failure, so the report still names the seed, the
        // frame and the last actions.
        Fail(std::string("exception: ") + e.what());
      }
    }
    EXPECT_EQ(problem, "") << "seed " << seed << ", frame " << frames << ", build " << builds << "\nlast actions:\n"
                           << Trail();
    // The scene has to go before its directory, because its teardown still writes to the store
    // there.
    Drop();
    std::filesystem::remove_all(dir);
    dir = base;
  }

  /// Ends the process (if one runs) and starts it again on the same store.
  void Restart() {
    // Read before Build replaces the scene. They stay empty on the first start, which has no
    // earlier values to compare with.
    std::optional<int> level, maxLevel;
    std::optional<bool> continueEndless;
    if (scene) {
      level = GameManager::CurrentLevel;
      maxLevel = GameManager::MaxLevel;
      continueEndless = GameManager::ContinueEndless.Get();
    }
    Note("process end + start");
    if (scene) ++seen.processEnds;
    // Besides varying the scene's seed, builds counts the starts: the long actions compare it to
    // notice that a restart happened inside one of their frames.
    Build(1000 + builds++ + rng() % 1000);
    // An ASSERT inside Build only leaves Build, so its failure has to be asked for here before the
    // scene is used.
    if (HasFatalFailure()) return Fail("the scene did not build");
    fieldBuilt = false;
    faderFrames = 0;
    stuckFrames = 0;
    // The frozen picture belongs to the scene that is gone.
    paused.reset();
    // Whatever state the process ended in, even Playing or Paused, a start must store MainMenu
    // over it.
    if (GameManager::State() != GameState::MainMenu) Fail("start-up did not store MainMenu");
    if (level && GameManager::CurrentLevel != *level) Fail("CurrentLevel changed across the process end");
    if (maxLevel && GameManager::MaxLevel != *maxLevel) Fail("MaxLevel changed across the process end");
    if (continueEndless && GameManager::ContinueEndless.Get() != *continueEndless)
      Fail("ContinueEndless changed across the process end");
    // Build ran its start-up frames through the base class, without checks, so the first look at
    // the new scene is here.
    AfterAction();
  }

  void Frame() {
    scene->RunFrame();
    ++frames;
    AfterFrame();
  }
  // Hides the base class's Frames, so that each frame run by an action is checked, and stops at
  // the first problem.
  void Frames(int n) {
    for (int i = 0; i < n && problem.empty(); ++i) Frame();
  }

  void Step() {
    GameState s = GameManager::State();
    bool playing = s == GameState::Playing;
    std::uniform_real_distribution<double> u(0, 1);
    // One draw picks the action by rising limits. While playing, 0.40 passes 0.27 and 0.35 and
    // stops at 0.50, so it taps the field; that band is 15% wide. The last line of each list takes
    // what is left: 4% process ends while playing, 5% elsewhere.
    double r = u(rng);
    if (playing) {
      if (r < 0.27) return BotStretch();
      if (r < 0.35) return WildStretch();
      if (r < 0.50) return TapField(true);
      if (r < 0.56) return TapField(false);
      if (r < 0.62) return BackKey();
      if (r < 0.66) return DirectPause();
      if (r < 0.80) return PressButton();
      if (r < 0.96) return Idle();
      return EndProcess();
    }
    if (r < 0.60) return PressButton();
    if (r < 0.68) return BackKey();
    if (r < 0.76) return TapField(u(rng) < 0.7);
    if (r < 0.80) return DirectPause();
    if (r < 0.95) return Idle();
    return EndProcess();
  }

  // ---- actions ----

  void BotStretch() {
    int n = Between(100, 1200);
    Note("bot for " + std::to_string(n) + " frames");
    engine::GameObject* bot = &brickfall::Bot::CreateFor(*scene)->Owner();
    // A quit inside Frame rebuilds the scene and frees the bot with the old one.
    int at = builds;
    for (int i = 0; i < n && problem.empty() && builds == at; ++i) {
      Frame();
      // Once play has stopped, each further frame has a 5% chance to end the stretch, about 20
      // frames on average, so the bot also runs for a while on the screens that follow.
      if (GameManager::State() != GameState::Playing && Chance(0.05)) break;
    }
    // The order of the two tests matters: after a rebuild the pointer must not even be asked
    // whether its object is destroyed.
    if (builds == at && !bot->IsDestroyed()) scene->Destroy(bot);
  }

  // A careless player: fires every ball at a random point as soon as it is ready.
  void WildStretch() {
    int n = Between(100, 800);
    Note("wild shots for " + std::to_string(n) + " frames");
    float w = static_cast<float>(scene->GetScreen().width), h = static_cast<float>(scene->GetScreen().height);
    int at = builds;
    for (int i = 0; i < n && problem.empty() && builds == at; ++i) {
      // The press is queued before the frame that is to handle it, and stays a pixel inside the
      // screen and below the height up to which a tap fires.
      if (GameManager::State() == GameState::Playing && Launcher().CanShot())
        scene->GetInput().QueuePointerPress({Uniform(1, w - 1), Uniform(1, h / Balls::SHOT_LIMIT_DIVISOR - 1)});
      Frame();
      if (GameManager::State() != GameState::Playing && Chance(0.05)) break;
    }
  }

  void TapField(bool below) {
    float w = static_cast<float>(scene->GetScreen().width), h = static_cast<float>(scene->GetScreen().height);
    float limit = h / Balls::SHOT_LIMIT_DIVISOR;
    float x = Uniform(1, w - 1);
    float y = below ? Uniform(1, limit - 1) : Uniform(limit, h - 1);
    Note(std::string("tap ") + (below ? "field" : "top") + " at " + std::to_string(int(x)) + "," +
         std::to_string(int(y)));
    scene->GetInput().QueuePointerPress({x, y});
    Frames(Between(1, 4));
  }

  void BackKey() {
    Note("back key");
    scene->GetInput().QueueBack();
    Frames(Between(1, 3));
  }

  // The HUD's back key calls PauseGame in every state; it acts only while playing.
  void DirectPause() {
    Note("PauseGame");
    Gm().PauseGame();
    // PauseGame acts outside a frame, so the lasting rules are checked at once, before a frame
    // could hide a bad state in between.
    AfterAction();
    Frames(Between(1, 5));
  }

  void Idle() {
    int n = Between(1, 60);
    Note("idle " + std::to_string(n));
    Frames(n);
  }

  void EndProcess() {
    // Zero frames is a wanted case: the process then ends directly after the previous action.
    Frames(Between(0, 3));
    if (problem.empty()) Restart();
  }

  struct Choice {
    engine::Button* button;
    // A relative chance; the weights need not add up to 1.
    double weight;
  };

  // Buttons a player can press now: those of the shown screens and of the visible HUD.
  std::vector<Choice> PressableButtons() const {
    std::vector<engine::GameObject*> roots;
    for (const auto& [name, screen] : Menus().Screens())
      if (screen && screen->Owner().ActiveInHierarchy() && screen->CanvasGroup()->Alpha > 0)
        roots.push_back(&screen->Owner());
    std::vector<Choice> out;
    for (engine::GameObject* root : roots)
      for (engine::Button* b : root->GetComponentsInChildren<engine::Button>())
        if (b->IsInteractable()) out.push_back({b, Weight(*b)});
    // The HUD's controls only where no screen covers them.
    engine::EventSystem* events = engine::EventSystem::Current(*scene);
    if (HudAlpha() > 0 && events)
      for (engine::Button* b : Menus().HUD()->Owner().GetComponentsInChildren<engine::Button>())
        if (b->IsInteractable() && events->ControlAt(CentreOf(*b)) == b) out.push_back({b, Weight(*b)});
    return out;
  }

  static double Weight(const engine::Button& b) {
    const std::string& n = b.Owner().Name();
    // Level buttons are told by their component, whatever their name. A locked one is still
    // pressed now and then, to see that nothing comes of it.
    if (b.GetComponent<LevelButton>()) return b.GetComponent<LevelButton>()->IsLocked() ? 0.1 : 1.5;
    if (n == "ContinueButton" || n == "NextLevelButton") return 6;
    if (n == "EndlessButton" || n == "LevelsButton" || n == "RestartButton") return 4;
    if (n == "MenuButton" || n == "ResumeButton" || n == "PauseButton" || n == "BackButton") return 3;
    // Kept rare because quitting costs a whole rebuild of the scene.
    if (n == "QuitButton") return 0.4;
    return 1;
  }

  void PressButton() {
    std::vector<Choice> choices = PressableButtons();
    if (choices.empty()) return Idle();
    double total = 0;
    for (const Choice& c : choices) total += c.weight;
    double pick = Uniform(0, static_cast<float>(total));
    // The fallback when rounding to float leaves pick at or past the total, so that the loop below
    // matches nothing.
    engine::Button* b = choices.back().button;
    for (const Choice& c : choices) {
      // A button wins when pick falls within its share. With weights 6, 4 and 1 and a pick of 7,
      // the first fails and leaves 1, which is below 4, so the second is pressed.
      if (pick < c.weight) {
        b = c.button;
        break;
      }
      pick -= c.weight;
    }
    // Built before the press, since the press may rebuild or change what the button belongs to.
    const std::string name = b->Owner().Parent()->Name() + "/" + b->Owner().Name();
    // Must come before the press: starting a game changes the values that the expectation is read
    // from.
    ExpectResumeFrom(*b);
    if (Chance(0.5)) {
      engine::Vector2 at = CentreOf(*b);
      engine::EventSystem* events = engine::EventSystem::Current(*scene);
      // Half of the presses go through the event system, so a button that something else covers is
      // reported here instead of pressing the wrong control.
      if (!events || events->ControlAt(at) != b) return Fail("a press at the centre of " + name + " misses it");
      Note("press " + name + " by pointer");
      scene->GetInput().QueuePointerPress(at);
      // One frame delivers the press, and the checks after it already settle the expected resume.
      Frame();
    } else {
      Note("press " + name);
      b->Press();
      AfterAction();
      // The process may end right after the press, before the frame is over.
      if (Chance(0.08) && problem.empty()) return Restart();
    }
    Frames(Between(1, 20));
  }

  // A press of Continue or of Endless with an endless game in progress resumes a saved
  // game: note what it should bring back.
  void ExpectResumeFrom(const engine::Button& b) {
    const std::string& n = b.Owner().Name();
    if (n == "ContinueButton") {
      // Continue may be offered only for a game the soak itself saw, and for the level that the
      // store names.
      if (!puzzleSnap.valid || puzzleSnap.level != GameManager::CurrentLevel)
        return Fail("Continue is offered for level " + std::to_string(GameManager::CurrentLevel.Get()) +
                    " but no game of it was seen");
      pending = PendingResume{false, puzzleSnap, !fieldBuilt};
    } else if (n == "EndlessButton" && GameManager::ContinueEndless) {
      if (!endlessSnap.valid) return Fail("an endless game is in progress but none was seen");
      pending = PendingResume{true, endlessSnap, !fieldBuilt};
    }
  }

  // ---- checks ----

  void AfterFrame() {
    if (!problem.empty()) return;
    for (const engine::LogEntry& e : log.Entries())
      if (e.level == engine::LogLevel::Error) return Fail("error logged: " + e.message);
    // Emptied each frame, so an entry is judged once and the list does not grow over a long soak.
    log.Clear();
    if (scene->App().QuitRequested()) {
      Note("quit");
      // Quitting counts as the process ending. Restart does its own checks, so the rest of this
      // frame's are left out.
      return Restart();
    }
    AfterAction();
    if (!problem.empty()) return;
    // These three need a finished frame: after a direct call the screens and the fader may still
    // be on their way.
    CheckScreens();
    CheckPauseHolds();
    CheckNoLevelStuck();
  }

  // Checks that hold at once after any action, then the snapshots of the games in progress.
  void AfterAction() {
    if (!problem.empty()) return;
    // Comes first, because TakeSnapshots at the end replaces what a resume is compared with.
    // Snapshots are taken only from a state that passed, so a broken one never becomes the
    // expectation.
    CheckResume();
    CheckBalls();
    CheckScores();
    CheckCurrentLevel();
    if (problem.empty()) TakeSnapshots();
  }

  void CheckResume() {
    if (!pending) return;
    PendingResume p = *pending;
    pending.reset();
    // A puzzle level whose last brick was already gone completes at once.
    if (GameManager::State() != GameState::Playing) return;
    const char* what = p.endless ? "endless game" : "puzzle level";
    ++(p.endless ? (p.afterRebuild ? seen.endlessResumesAfterEnd : seen.endlessResumes)
                 : (p.afterRebuild ? seen.puzzleResumesAfterEnd : seen.puzzleResumes));
    if (GameManager::Endless != p.endless) return Fail(std::string("resuming the ") + what + " started the other mode");
    if (Wall() != p.expected.wall)
      return Fail(std::string("the resumed ") + what + " has another wall (" + std::to_string(Wall().size()) +
                  " bricks, " + std::to_string(p.expected.wall.size()) + " when left)" + WallDiff(p.expected.wall));
    if (GameManager::Score != p.expected.score)
      return Fail(std::string("the resumed ") + what + " shows score " + std::to_string(GameManager::Score) +
                  ", left with " + std::to_string(p.expected.score));
    if (p.endless) {
      if (GameManager::BestScore != GameManager::EndlessBestScore) Fail("the resumed endless game shows another best");
      return;
    }
    if (GameManager::CurrentProfile()->level != p.expected.level) return Fail("Continue started another level");
    if (GameManager::BestScore != Gm().GetBestScore(p.expected.level))
      return Fail("the resumed level shows another best");
    // In the same run a ball that was waiting or flying is cleared on the way; after a
    // process end there is none, and the count is the one the level was left with.
    if (p.afterRebuild && (Launcher().BallsLeft() != p.expected.balls || Gm().BallsCount != p.expected.balls))
      Fail("the resumed level has " + std::to_string(Launcher().BallsLeft()) + " balls, left with " +
           std::to_string(p.expected.balls));
  }

  void CheckBalls() {
    int waiting = 0, flying = 0;
    for (Ball* b : scene->FindObjectsOfType<Ball>(true)) {
      // Balls already destroyed but still listed, and the launcher's template, are not in play. Of
      // the rest, a kinematic ball waits and any other one flies.
      if (b->Destroyed || b->Owner().IsDestroyed() || &b->Owner() == Launcher().BallTemplate.Get()) continue;
      (b->IsKinematic ? waiting : flying)++;
    }
    if (waiting > 1) return Fail(std::to_string(waiting) + " balls wait in the launcher");
    if (flying > 1) return Fail(std::to_string(flying) + " balls in flight");
    if (Launcher().BallForShot && (Launcher().BallForShot->Destroyed || !Launcher().BallForShot->IsKinematic))
      return Fail("the launcher's waiting ball is gone or fired");
    if (Launcher().BallsLeft() < 0) return Fail("negative supply " + std::to_string(Launcher().BallsLeft()));
    GameState s = GameManager::State();
    // Only a puzzle level counts its balls, and the launcher's supply must equal the stored count
    // after each action, as a restart has nothing else to go by.
    if ((s == GameState::Playing || s == GameState::Paused) && !GameManager::Endless) {
      if (!Launcher().LimitedBalls()) return Fail("a puzzle level with an unlimited supply");
      if (Launcher().BallsLeft() != Gm().BallsCount)
        return Fail("the launcher holds " + std::to_string(Launcher().BallsLeft()) + " balls, the store " +
                    std::to_string(Gm().BallsCount));
    }
  }

  // The running score is the mode's stored score, and the best beside it the mode's best.
  void CheckScores() {
    GameState s = GameManager::State();
    if (GameManager::MaxLevel < maxLevelSeen) return Fail("MaxLevel went down");
    maxLevelSeen = GameManager::MaxLevel;
    if (GameManager::EndlessScore > GameManager::EndlessBestScore)
      return Fail("the endless score beats the endless best");
    if (s == GameState::LevelComplete) {
      if (!Field().AllBricksDestroyed()) return Fail("a level completed with bricks left");
      if (GameManager::MaxLevel <= GameManager::CurrentProfile()->level)
        return Fail("a completed level unlocked nothing");
    }
    if (s != GameState::Playing && s != GameState::Paused) return;
    if (Field().EndlessGame() != GameManager::Endless) return Fail("the field holds a game of the other mode");
    engine::GameObject* levelLine = Menus().HUD()->Owner().FindChild("LevelNum");
    std::string level = GameManager::Endless ? "" : "LEVEL:" + std::to_string(GameManager::CurrentProfile()->level);
    if (levelLine->GetComponent<engine::Text>()->GetText() != level)
      return Fail("the HUD's level line reads '" + levelLine->GetComponent<engine::Text>()->GetText() + "'");
    std::string supply = GameManager::Endless ? "BALLS:∞" : "BALLS:" + std::to_string(Launcher().BallsLeft());
    if (Launcher().BallsCountText->GetText() != supply)
      return Fail("the supply line reads '" + Launcher().BallsCountText->GetText() + "', not '" + supply + "'");
    if (GameManager::Endless) {
      if (!GameManager::ContinueEndless) return Fail("an endless game is played that would not be resumed");
      if (GameManager::Score != GameManager::EndlessScore || GameManager::BestScore != GameManager::EndlessBestScore)
        return Fail("the endless score on screen is not the stored one");
    } else if (GameManager::Score != GameManager::PuzzleScore ||
               GameManager::BestScore != Gm().GetBestScore(GameManager::CurrentProfile()->level)) {
      Fail("the puzzle score on screen (" + std::to_string(GameManager::Score) + ", best " +
           std::to_string(GameManager::BestScore) + ") is not the stored one (" +
           std::to_string(GameManager::PuzzleScore.Get()) + ", best " +
           std::to_string(Gm().GetBestScore(GameManager::CurrentProfile()->level)) + ")");
    }
  }

  // A puzzle level in play with no ball left to fire must end (out of balls), also when
  // its last ball finished growing while the game was paused, or left and continued.
  void CheckNoLevelStuck() {
    bool stuck = GameManager::State() == GameState::Playing && !GameManager::Endless && Launcher().BallsLeft() == 0 &&
                 !Launcher().CanShot() && !Field().AllBricksDestroyed() &&
                 scene->FindObjectsOfType<Ball>().size() <= (Launcher().BallForShot ? 1u : 0u);
    stuckFrames = stuck ? stuckFrames + 1 : 0;
    if (stuckFrames == Balls::GROW_STEPS + 2) {
      ++seen.stuckLevels;
      Fail("a level with no ball left that does not end");
    }
  }

  // Nothing moves and nothing scores while the game is paused.
  void CheckPauseHolds() {
    if (GameManager::State() != GameState::Paused) {
      paused.reset();
      return;
    }
    Frozen now{Wall(), GameManager::Score, Field().Owner().Position().y, {}};
    for (Ball* b : scene->FindObjectsOfType<Ball>())
      if (!b->Destroyed) now.balls.push_back(b->Position());
    // The first frame of a pause is the reference, and later ones are compared with it, not with
    // the frame before, so a slow drift is noticed too.
    if (!paused) {
      paused = now;
      return;
    }
    if (now.wall != paused->wall) return Fail("the wall changed during the pause" + WallDiff(paused->wall));
    if (now.score != paused->score) return Fail("points were scored during the pause");
    if (now.fieldY != paused->fieldY) return Fail("the wall moved during the pause");
    // The sizes must agree before the balls are compared by index.
    if (now.balls.size() != paused->balls.size()) return Fail("a ball came or went during the pause");
    for (std::size_t i = 0; i < now.balls.size(); ++i)
      if (now.balls[i].x != paused->balls[i].x || now.balls[i].y != paused->balls[i].y)
        return Fail("a ball moved during the pause");
  }

  // The wall as a restart would rebuild it from the store.
  WallSet StoredWall(bool endless) {
    WallSet out;
    // An endless game has no level profile to give its size, so the largest possible wall is
    // scanned.
    int width = endless ? LevelProfile::MAX_WIDTH : GameManager::CurrentProfile()->width;
    int height = endless ? LevelProfile::MAX_HEIGHT : GameManager::CurrentProfile()->height;
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c) {
        int colour = 0, kind = 0;
        // One key per cell: "P3,5" is column 3, row 5 of the puzzle wall, "E3,5" the same cell of
        // the endless one.
        std::string key = (endless ? "E" : "P") + std::to_string(c) + "," + std::to_string(r);
        // Puzzle colours are stored one higher than the brick's ColorNum, so a stored 3 is
        // compared as 2; endless colours are stored as they are. A cell without a saved brick is
        // left out.
        if (Field().GetBrickFromSave(key, colour, kind)) out.emplace(c, r, endless ? colour : colour - 1, kind);
      }
    return out;
  }

  // CurrentLevel names the puzzle level in progress: set while one is played, kept when
  // it is left for the menus, 0 once it ends.
  void CheckCurrentLevel() {
    GameState s = GameManager::State();
    if ((s == GameState::Playing || s == GameState::Paused) && !GameManager::Endless) {
      if (!GameManager::CurrentProfile()) return Fail("a puzzle level is played without a current profile");
      modelLevel = GameManager::CurrentProfile()->level;
    } else if (s == GameState::LevelComplete || (s == GameState::GameOver && !GameManager::Endless)) {
      // The game over of an endless game is excluded: a puzzle level left earlier is still in
      // progress. States not named here leave the model as it was, which covers the menus and a
      // restart.
      modelLevel = 0;
    }
    if (GameManager::CurrentLevel != modelLevel)
      Fail("CurrentLevel is " + std::to_string(GameManager::CurrentLevel.Get()) + ", the level in progress " +
           std::to_string(modelLevel));
  }

  void TakeSnapshots() {
    GameState s = GameManager::State();
    bool onScreen = s == GameState::Playing || s == GameState::Paused;
    if (onScreen) fieldBuilt = true;
    if (GameManager::CurrentLevel == 0) puzzleSnap.valid = false;
    if (!GameManager::ContinueEndless) endlessSnap.valid = false;
    if (!fieldBuilt) return;
    if (!Field().EndlessGame() && GameManager::CurrentLevel != 0 && GameManager::CurrentProfile() &&
        GameManager::CurrentProfile()->level == GameManager::CurrentLevel) {
      bool same = puzzleSnap.valid && puzzleSnap.level == GameManager::CurrentLevel;
      puzzleSnap.valid = true;
      puzzleSnap.level = GameManager::CurrentLevel;
      puzzleSnap.wall = Wall();
      if (WallSet stored = StoredWall(false); stored != puzzleSnap.wall)
        return Fail("the stored puzzle wall is not the one on the field" + WallDiff(stored));
      puzzleSnap.balls = Launcher().BallsLeft();
      if (onScreen && !GameManager::Endless)
        puzzleSnap.score = GameManager::Score;
      else if (!same)
        puzzleSnap.score = GameManager::PuzzleScore;
    }
    if (Field().EndlessGame() && GameManager::ContinueEndless) {
      bool same = endlessSnap.valid;
      endlessSnap.valid = true;
      endlessSnap.wall = Wall();
      if (WallSet stored = StoredWall(true); stored != endlessSnap.wall)
        return Fail("the stored endless wall is not the one on the field" + WallDiff(stored));
      if (onScreen && GameManager::Endless)
        endlessSnap.score = GameManager::Score;
      else if (!same)
        endlessSnap.score = GameManager::EndlessScore;
    }
  }

  void CheckScreens() {
    std::vector<std::string> shown;
    for (const auto& [name, screen] : Menus().Screens())
      if (screen && (screen->Owner().ActiveInHierarchy() || screen->CanvasGroup()->Alpha > 0)) {
        if (!screen->Owner().ActiveInHierarchy() || screen->CanvasGroup()->Alpha != 1)
          return Fail("screen " + name + " is half shown");
        shown.push_back(name);
      }
    if (shown.size() > 1) return Fail("two screens shown: " + shown[0] + " and " + shown[1]);
    std::string top = shown.empty() ? "" : shown[0];
    auto isTop = [&](std::initializer_list<const char*> names) {
      for (const char* n : names)
        if (top == n) return true;
      return false;
    };
    bool fader = scene->Find("ScreenFade") != nullptr;
    faderFrames = fader ? faderFrames + 1 : 0;
    if (faderFrames > FADER_FRAME_LIMIT) return Fail("the fader stays up");
    GameState s = GameManager::State();
    if (s != lastState) {
      if (s == GameState::LevelComplete) ++seen.levelsCompleted;
      if (s == GameState::Paused) ++seen.pauses;
      if (s == GameState::GameOver) ++(top == "NoBallsMenu" ? seen.outOfBalls : seen.gameOvers);
      if (s == GameState::GameOver && top == "NoBallsMenu" && Launcher().BallsLeft() != 0)
        return Fail("out of balls with " + std::to_string(Launcher().BallsLeft()) + " left");
      lastState = s;
    }
    float scale = scene->GetTime().timeScale();
    if (s == GameState::Paused ? scale != 0 : scale != 1)
      return Fail("time scale " + std::to_string(scale) + " in state " + std::to_string(static_cast<int>(s)));
    bool fieldActive = Gm().Field->ActiveSelf();
    float hud = HudAlpha();
    std::string where = " (state " + std::to_string(static_cast<int>(s)) + ", screen '" + top + "')";
    switch (s) {
      case GameState::Playing:
        if (!top.empty()) return Fail("a screen is shown while playing" + where);
        if (!fieldActive) return Fail("the field is put away while playing");
        if (hud != 1) return Fail("the HUD is not visible while playing");
        break;
      case GameState::Paused:
        if (top != "Pause") return Fail("paused without the pause screen" + where);
        if (!fieldActive) return Fail("the field is put away while paused");
        break;
      case GameState::MainMenu:
        if (hud != 0) return Fail("the HUD is visible in the menus");
        if (fader) break;
        // The player's own levels, the editor and how to play are menus of the main menu too.
        if (!isTop({"MainMenu", "About", "Settings", "Leaderboard", "HowToPlay", "MyLevels", "Editor"}))
          return Fail("main menu state" + where);
        // The editor's preview shows the wall over the field, built for display only.
        if (fieldActive && !(top == "Editor" && scene->FindObjectOfType<EditorMenu>(true)->Previewing()))
          return Fail("the field is shown in the main menu");
        if (top == "MainMenu") {
          auto& menu = static_cast<MainMenu&>(*Menus().GetScreen("MainMenu"));
          if (menu.continueBtn->Enabled() != (GameManager::CurrentLevel != 0))
            return Fail("Continue is offered exactly when no level is in progress");
        }
        break;
      case GameState::LevelList:
        if (hud != 0) return Fail("the HUD is visible in the level list");
        if (fader) break;
        if (top != "LevelList") return Fail("level list state" + where);
        if (fieldActive) return Fail("the field is shown in the level list");
        break;
      case GameState::GameOver:
        if (hud != 0) return Fail("the HUD is visible after the game ended");
        if (!isTop({"GameOver", "NoBallsMenu", "Leaderboard"})) return Fail("game over state" + where);
        break;
      case GameState::LevelComplete:
        if (hud != 0) return Fail("the HUD is visible after the level ended");
        if (!isTop({"LevelComplete", "MoreLevelsMenu"})) return Fail("level complete state" + where);
        break;
    }
  }

  // ---- helpers ----

  static engine::Vector2 CentreOf(const engine::Button& b) {
    // In screen coordinates, so the point serves both for the queued press and for the lookup of
    // the control under it.
    return b.Owner().GetComponent<engine::RectTransform>()->ScreenRect().Center();
  }
  float HudAlpha() const { return Menus().HUD()->GetComponent<engine::CanvasGroup>()->Alpha; }

  std::string WallDiff(const WallSet& expected) const {
    std::ostringstream out;
    WallSet now = Wall();
    int shown = 0;
    for (const auto& [x, y, c, k] : expected)
      if (!now.contains({x, y, c, k}) && shown++ < 6)
        out << "\n  only expected: " << x << "," << y << " colour " << c << " kind " << k;
    for (const auto& [x, y, c, k] : now)
      if (!expected.contains({x, y, c, k}) && shown++ < 12)
        out << "\n  only on the field: " << x << "," << y << " colour " << c << " kind " << k;
    return out.str();
  }

  void Fail(const std::string& what) {
    // The first problem is kept, as later ones are often its consequences. This only records it:
    // the caller has to return by itself.
    if (problem.empty()) problem = what;
  }
  void Note(const std::string& what) {
    trail.push_back("[" + std::to_string(frames) + "] " + what);
    // Just the last 25 actions are kept, enough to see what led to a failure.
    if (trail.size() > 25) trail.pop_front();
  }
  std::string Trail() const {
    std::string out;
    for (const std::string& t : trail) out += "  " + t + "\n";
    return out;
  }
  // Both ends are included, so Between(0, 3) can give 0 and 3; Uniform leaves out its upper end.
  int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

  engine::LogCapture log;
  std::mt19937_64 rng;
  std::filesystem::path base;
  int frames = 0;
  int builds = 0;
  int faderFrames = 0;
  int modelLevel = 0;
  int maxLevelSeen = 0;
  int stuckFrames = 0;
  bool fieldBuilt = false;  // a game was put on the field in this process
  Snapshot puzzleSnap, endlessSnap;
  std::optional<PendingResume> pending;
  struct Frozen {
    WallSet wall;
    int score;
    float fieldY;
    std::vector<engine::Vector3> balls;
  };
  std::optional<Frozen> paused;
  std::deque<std::string> trail;
  std::string problem;
  // What the soak went through, over all seeds.
  struct Coverage {
    int processEnds = 0, puzzleResumes = 0, puzzleResumesAfterEnd = 0, endlessResumes = 0, endlessResumesAfterEnd = 0,
        levelsCompleted = 0, outOfBalls = 0, gameOvers = 0, pauses = 0, stuckLevels = 0;
  } seen;
  // The state at the last screen check, so that arriving in a state can be told from staying in
  // it.
  GameState lastState = GameState::MainMenu;
};

TEST_F(GameSoakTest, RandomPlayKeepsTheFlowConsistent) {
  long startKb = 0;
  for (std::uint64_t seed : SEEDS) {
    SCOPED_TRACE(seed);
    Soak(seed);
    // After the first seed: the scene, the pools and the store have their working size.
    if (startKb == 0) startKb = ResidentKb();
  }
  const long endKb = ResidentKb();
  std::printf("soak: %d frames per seed, %zu seeds; resident memory after the first seed %ld kB, at the end %ld kB\n",
              FRAMES_PER_SEED, std::size(SEEDS), startKb, endKb);
  // `make soak` bounds the growth in the normal build (the sanitizers' quarantine grows by design).
  if (const char* limit = std::getenv("BRICKFALL_SOAK_GROWTH_LIMIT_KB")) {
    EXPECT_LE(endKb - startKb, std::atol(limit)) << "resident memory grew during the soak";
  }
  const Coverage& c = seen;
  std::printf(
      "soak: %d process ends; resumed %d+%d puzzle and %d+%d endless games (same run + after an end); "
      "%d levels completed, %d out of balls, %d game overs, %d pauses, %d levels stuck without balls\n",
      c.processEnds, c.puzzleResumes, c.puzzleResumesAfterEnd, c.endlessResumes, c.endlessResumesAfterEnd,
      c.levelsCompleted, c.outOfBalls, c.gameOvers, c.pauses, c.stuckLevels);
  // The full run must have gone through every road it checks.
  if (FRAMES_PER_SEED < FULL_FRAMES_PER_SEED) return;
  EXPECT_GT(c.puzzleResumesAfterEnd, 0);
  EXPECT_GT(c.endlessResumesAfterEnd, 0);
  EXPECT_GT(c.levelsCompleted, 0);
  EXPECT_GT(c.outOfBalls + c.gameOvers, 0);
}

}  // namespace
}  // namespace game_test
