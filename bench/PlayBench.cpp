// Frames of real play: the whole game scene as the command line builds it, a fresh
// endless wall and a ball in flight, beside a bare Box2D step of the same bodies
// (walls, the hanging bricks, the ball), so the game's own cost per frame shows as
// the difference. The worst frame is reported as a counter next to the mean.
//
// BM_BareBox2DEndlessPlayReplayed is the exact counterpart of BM_PlayFrameEndless:
// the physics of those very frames, recorded and replayed without the engine.
// BM_BareBox2DStepEndlessWall is the floor: the same bodies copied once, the ball
// flying in the frames the play flew one, the wall held still and never hit.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Bot.h"
#include "Options.h"
#include "SceneBuilder.h"
#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "balls/Ball.h"
#include "balls/Balls.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsJournal.h"
#include "engine/physics/Rigidbody2D.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "field/LevelProfile.h"
#include "game/GameManager.h"
#include "ui/LevelButton.h"

namespace {

using Clock = std::chrono::steady_clock;

// BM_PlayFrameEndless and its full replay run this many frames of the same play, so
// the two time the very same frames.
constexpr int PLAY_FRAMES = 30000;

// The game scene on a store in a temporary directory, in the endless game.
class EndlessGame {
 public:
  explicit EndlessGame(std::uint64_t seed) {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    dir = std::filesystem::temp_directory_path() / ("brickfall-playbench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    scene = std::make_unique<engine::Scene>(seed);
    current.emplace(*scene);
    brickfall::Options options;
    options.headless = true;
    options.dataDir = dir.string();
    brickfall::BuildScene(*scene, options);
    scene->RunFrames(3);
    Gm().OnEndlessPressed();
  }
  ~EndlessGame() {
    current.reset();
    scene.reset();
    std::filesystem::remove_all(dir);
  }

  GameManager& Gm() const { return *GameManager::i(); }
  Balls& Launcher() const { return *Gm().Balls; }

  /// A ball that left the launcher and is still in play, or nullptr.
  Ball* BallInFlight() const {
    for (Ball* b : scene->FindObjectsOfType<Ball>())
      if (!b->IsKinematic && !b->Destroyed) return b;
    return nullptr;
  }

  /// Fires straight up at a slight angle whenever a ball is ready; a lost game starts afresh.
  void KeepABallInFlight() {
    if (GameManager::State() != GameState::Playing) {
      Gm().OnRestartGamePressed();
      return;
    }
    if (!Launcher().CanShot()) return;
    engine::Vector3 s = Launcher().Camera->WorldToScreenPoint(Launcher().Owner().Position());
    scene->GetInput().QueuePointerPress({s.x + 120, static_cast<float>(scene->GetScreen().height) / 1.3f});
  }

  /// Where the wall (the parent of every hanging brick) stands.
  float WallY() const { return Gm().Bricks->Owner().Position().y; }

  std::filesystem::path dir;
  std::unique_ptr<engine::Scene> scene;
  std::optional<engine::Scene::CurrentScope> current;
};

// CPU time of this thread, which a busy machine's other work does not add to.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class BeforeFrame>
void TimedFrames(benchmark::State& state, EndlessGame& game, BeforeFrame before) {
  double worstUs = 0, cpuSeconds = 0;
  std::int64_t frames = 0, inFlight = 0, sliding = 0;
  for (auto _ : state) {
    before();
    const float wallY = game.WallY();
    auto begin = Clock::now();
    const double cpuBegin = ThreadSeconds();
    game.scene->RunFrame();
    cpuSeconds += ThreadSeconds() - cpuBegin;
    const std::chrono::duration<double> took = Clock::now() - begin;
    // Only the frame counts: the harness's own look-ups around it (the scan of the
    // scene for a ball in flight) cost more than many a frame.
    state.SetIterationTime(took.count());
    worstUs = std::max(worstUs, took.count() * 1e6);
    ++frames;
    if (game.BallInFlight()) ++inFlight;
    if (game.WallY() != wallY) ++sliding;
  }
  auto share = [frames](std::int64_t n) { return frames ? static_cast<double>(n) / static_cast<double>(frames) : 0.0; };
  state.counters["worst_frame_us"] = worstUs;
  state.counters["frame_cpu_us"] = frames ? cpuSeconds * 1e6 / static_cast<double>(frames) : 0.0;
  // Shares of the timed frames that had a ball flying, and that moved the wall.
  state.counters["ball_in_flight"] = share(inFlight);
  state.counters["wall_moving"] = share(sliding);
}

// A frame of endless play with a ball kept in flight by fixed taps.
void BM_PlayFrameEndless(benchmark::State& state) {
  EndlessGame game(1);
  TimedFrames(state, game, [&] { game.KeepABallInFlight(); });
  state.counters["bricks"] = game.Gm().Bricks->Count();
}
BENCHMARK(BM_PlayFrameEndless)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(PLAY_FRAMES);

// The same with the bot at the controls: its shot planning lands in the frames it taps in.
void BM_PlayFrameEndlessWithBot(benchmark::State& state) {
  EndlessGame game(1);
  brickfall::Bot::CreateFor(*game.scene);
  TimedFrames(state, game, [&] {
    if (GameManager::State() != GameState::Playing) game.Gm().OnRestartGamePressed();
  });
}
BENCHMARK(BM_PlayFrameEndlessWithBot)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The bot's planning of one shot at a fresh endless wall, alone.
void BM_BotPlanShotFreshEndlessWall(benchmark::State& state) {
  EndlessGame game(1);
  brickfall::Bot* bot = brickfall::Bot::CreateFor(*game.scene);
  bot->SetEnabled(false);
  for (int i = 0; i < 100 && !game.Launcher().CanShot(); ++i) game.scene->RunFrame();
  for (auto _ : state) benchmark::DoNotOptimize(bot->PlanShot());
}
BENCHMARK(BM_BotPlanShotFreshEndlessWall)->Unit(benchmark::kMicrosecond);

// The frame in which the endless wall takes a new row: every brick moves one row
// down, so (the saved keys being cells) nearly every saved cell is written again,
// and the frame's commit writes them to the file. Only those frames are timed; the
// ball is never fired, and a wall that reaches the launcher starts afresh.
void BM_EndlessRowAdded(benchmark::State& state) {
  // One step of the wall is 32 frames; a row comes every few steps.
  constexpr int STEP_FRAMES = 34;
  EndlessGame game(1);
  Bricks& field = *game.Gm().Bricks;
  for (auto _ : state) {
    bool added = false;
    while (!added) {
      if (GameManager::State() != GameState::Playing) game.Gm().OnRestartGamePressed();
      field.StartMoving(true);
      for (int i = 0; i < STEP_FRAMES && !added; ++i) {
        const int before = field.Count();
        auto begin = Clock::now();
        game.scene->RunFrame();
        const std::chrono::duration<double> took = Clock::now() - begin;
        added = field.Count() >= before + Bricks::MAX_FIELD_WIDTH;
        if (added) state.SetIterationTime(took.count());
      }
    }
  }
  state.counters["bricks"] = field.Count();
}
BENCHMARK(BM_EndlessRowAdded)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(300);

// The game's Box2D world at the moment a ball flies, copied body for body (types,
// sleeping or awake, bullet, gravity scale, fixtures with their friction, bounciness,
// sensors and filters, masses) into a world of its own; and the ball's flights over
// the play's next PLAY_FRAMES frames: in which frames one flew and how each began.
//
// The copied ball lives as the play's balls do: it is launched again whenever the
// play launched one (from that launch's place and speed), and taken out of the world
// in the frames the play had none flying. A ball left to bounce for ever instead
// gains speed at every bounce (bounciness 1 on both sides) until it moves Box2D's
// largest step, two units a frame, and each step is then mostly time-of-impact
// sub-steps: some 20 times the cost of a frame of play, which no play ever has.
struct BareWall {
  engine::PhysicsJournal journal;
  std::unique_ptr<engine::PhysicsJournal::Replay> copy;
  b2Body* ball = nullptr;
  std::vector<b2Body*> bricks;
  // Per play frame after the copy: a ball in flight at its end.
  std::vector<char> inFlight;
  // Where and how fast each flight after the copy began.
  std::vector<b2Vec2> launchAt, launchVelocity;

  b2World& World() { return copy->World(); }
};

std::unique_ptr<BareWall> CopyWall(EndlessGame& game, benchmark::State& state) {
  Ball* flying = nullptr;
  for (int i = 0; i < 600 && !(flying = game.BallInFlight()); ++i) {
    game.KeepABallInFlight();
    game.scene->RunFrame();
  }
  if (!flying) {
    state.SkipWithError("no ball took flight");
    return nullptr;
  }
  auto bare = std::make_unique<BareWall>();
  // The journal's first entries are the world as it stands: replayed up to the first
  // step, they rebuild it.
  game.scene->Physics().Record(&bare->journal);
  game.scene->Physics().Record(nullptr);
  bare->copy = std::make_unique<engine::PhysicsJournal::Replay>(bare->journal);
  bare->copy->NextFrame();
  const engine::Vector3 ballAt = flying->Position();
  for (b2Body* b = bare->World().GetBodyList(); b; b = b->GetNext()) {
    const b2Fixture* f = b->GetFixtureList();
    if (b->GetType() == b2_dynamicBody && b->IsBullet() && b->GetPosition().x == ballAt.x &&
        b->GetPosition().y == ballAt.y)
      bare->ball = b;
    if (b->GetType() == b2_kinematicBody && f && f->GetType() == b2Shape::e_polygon && !f->IsSensor())
      bare->bricks.push_back(b);
  }
  if (!bare->ball) {
    state.SkipWithError("the ball is not in the copy");
    return nullptr;
  }
  bool was = true;
  for (int i = 0; i < PLAY_FRAMES; ++i) {
    game.KeepABallInFlight();
    game.scene->RunFrame();
    Ball* b = game.BallInFlight();
    if (b && !was) {
      // Fired in this frame: not stepped yet, where the launcher let it go.
      const engine::Vector2 v = b->GetComponent<engine::Rigidbody2D>()->Velocity();
      bare->launchAt.push_back({b->Position().x, b->Position().y});
      bare->launchVelocity.push_back({v.x, v.y});
    }
    was = b != nullptr;
    bare->inFlight.push_back(was ? 1 : 0);
  }
  return bare;
}

// Before the step of play frame `frame`: the ball as the play's ball was after the
// frame before (launched, flying, or none).
class FlightSchedule {
 public:
  explicit FlightSchedule(BareWall& bare) : bare_(bare) {}
  void Before(std::size_t frame) {
    const bool flying = frame == 0 || bare_.inFlight[frame - 1];
    if (flying && !flying_) {
      b2Body* ball = bare_.ball;
      const std::size_t n = launch_++ % bare_.launchAt.size();
      ball->SetEnabled(true);
      ball->SetTransform(bare_.launchAt[n], 0);
      ball->SetLinearVelocity(bare_.launchVelocity[n]);
      ball->SetAngularVelocity(0);
      ball->SetAwake(true);
    } else if (!flying && flying_) {
      bare_.ball->SetEnabled(false);
    }
    flying_ = flying;
  }

 private:
  BareWall& bare_;
  bool flying_ = true;
  std::size_t launch_ = 0;
};

void BareStep(b2World& world) {
  world.Step(engine::Time::FRAME_STEP, engine::Physics2D::VELOCITY_ITERATIONS, engine::Physics2D::POSITION_ITERATIONS);
}

// The physical floor of BM_PlayFrameEndless: a Box2D step of the same bodies in the
// same states, the ball flying in the same frames, with the wall held still and no
// brick ever hit away.
void BM_BareBox2DStepEndlessWall(benchmark::State& state) {
  EndlessGame game(1);
  std::unique_ptr<BareWall> bare = CopyWall(game, state);
  if (!bare) return;
  FlightSchedule flights(*bare);
  double worstUs = 0;
  std::size_t frame = 0;
  std::int64_t flying = 0;
  for (auto _ : state) {
    flights.Before(frame);
    auto begin = Clock::now();
    BareStep(bare->World());
    worstUs = std::max(worstUs, std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    flying += bare->ball->IsEnabled() ? 1 : 0;
    frame = (frame + 1) % bare->inFlight.size();
  }
  state.counters["worst_frame_us"] = worstUs;
  state.counters["bricks"] = static_cast<double>(bare->bricks.size());
  state.counters["ball_in_flight"] = static_cast<double>(flying) / static_cast<double>(state.iterations());
  // Sleeping bodies at the end: the bricks the ball never touched stay asleep, as in play.
  int awake = 0;
  for (b2Body* b : bare->bricks) awake += b->IsAwake() ? 1 : 0;
  state.counters["bricks_awake"] = awake;
}
BENCHMARK(BM_BareBox2DStepEndlessWall)->Unit(benchmark::kMicrosecond)->Iterations(PLAY_FRAMES);

// The bare counterpart that leaves nothing out: every change the engine made to its
// Box2D world over BM_PlayFrameEndless's very frames (same seed, same taps) is
// recorded: bricks made, moved, turned dynamic, removed, the ball's launch and
// shrinking, the falling bricks. It is then replayed frame by frame, each frame once,
// into a world of its own with no engine and no game around it.
void BM_BareBox2DEndlessPlayReplayed(benchmark::State& state) {
  engine::PhysicsJournal journal;
  {
    EndlessGame game(1);
    game.scene->Physics().Record(&journal);
    for (int i = 0; i < PLAY_FRAMES; ++i) {
      game.KeepABallInFlight();
      game.scene->RunFrame();
    }
    game.scene->Physics().Record(nullptr);
  }
  engine::PhysicsJournal::Replay replay(journal);
  std::int64_t frames = 0, contactsPlayed = 0, contactsReplayed = 0;
  for (auto _ : state) {
    if (!replay.NextFrame()) {
      state.SkipWithError("the record is played out");
      break;
    }
    contactsPlayed += replay.RecordedContacts();
    contactsReplayed += replay.World().GetContactCount();
    ++frames;
  }
  state.counters["recorded_frames"] = static_cast<double>(journal.Steps());
  state.counters["ops_per_frame"] = static_cast<double>(journal.Size()) / static_cast<double>(journal.Steps());
  // Contacts per frame in the play and in its replay over the same frames: equal
  // figures say the replay does the same physics.
  const double perFrame = frames ? 1.0 / static_cast<double>(frames) : 0.0;
  state.counters["contacts_play"] = static_cast<double>(contactsPlayed) * perFrame;
  state.counters["contacts_replay"] = static_cast<double>(contactsReplayed) * perFrame;
}
BENCHMARK(BM_BareBox2DEndlessPlayReplayed)->Unit(benchmark::kMicrosecond)->Iterations(PLAY_FRAMES);

}  // namespace
