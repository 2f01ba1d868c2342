// Frames of real play: the whole game scene as the command line builds it, a fresh
// endless wall and a ball in flight, beside a bare Box2D step of the same bodies
// (walls, the hanging bricks, the ball), so the game's own cost per frame shows as
// the difference. The worst frame is reported as a counter next to the mean.
//
// BM_BareBox2DEndlessPlayReplayed is the exact counterpart of BM_PlayFrameEndless:
// the physics of those very frames, recorded and replayed without the engine. The
// older bare benchmarks copy the bodies once and leave out what play does to them
// (bricks killed, let fall and added, the ball launched and shrunk).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "Bot.h"
#include "Options.h"
#include "SceneBuilder.h"
#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "balls/Ball.h"
#include "balls/Balls.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsJournal.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/Scene.h"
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
    brickfall::ResetStaticsForNewScene();
    scene = std::make_unique<engine::Scene>(seed);
    brickfall::Options options;
    options.headless = true;
    options.dataDir = dir.string();
    brickfall::BuildScene(*scene, options);
    scene->RunFrames(3);
    Gm().OnEndlessPressed();
  }
  ~EndlessGame() {
    scene.reset();
    Singleton<GameManager>::ResetForNewScene();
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

b2Body* AddBox(b2World& world, b2BodyType type, engine::Vector2 center, engine::Vector2 half) {
  b2BodyDef def;
  def.type = type;
  def.position.Set(center.x, center.y);
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(half.x, half.y);
  b2FixtureDef fd;
  fd.shape = &box;
  fd.friction = 0;
  fd.restitution = 1;
  body->CreateFixture(&fd);
  return body;
}

// The game scene's solid bodies at the moment a ball flies, copied into a Box2D
// world of their own. A floor at the collector keeps the ball in play.
struct BareWorld {
  explicit BareWorld(float gravityY) : world({0, gravityY}) {}
  b2World world;
  std::vector<b2Body*> bricks;
};

std::unique_ptr<BareWorld> CopyBodies(EndlessGame& game, benchmark::State& state) {
  Ball* ball = nullptr;
  for (int i = 0; i < 600 && !(ball = game.BallInFlight()); ++i) {
    game.KeepABallInFlight();
    game.scene->RunFrame();
  }
  if (!ball) {
    state.SkipWithError("no ball took flight");
    return nullptr;
  }
  auto bare = std::make_unique<BareWorld>(game.scene->Physics().Gravity().y);
  b2World& world = bare->world;
  for (engine::BoxCollider2D* box : game.scene->FindObjectsOfType<engine::BoxCollider2D>()) {
    if (box->IsTrigger()) continue;
    engine::Vector3 p = box->Owner().Position(), s = box->Owner().LossyScale();
    engine::Vector2 half{box->Size().x * std::abs(s.x) / 2, box->Size().y * std::abs(s.y) / 2};
    bool brick = box->GetComponent<Brick>() != nullptr;
    b2Body* body = AddBox(world, brick ? b2_kinematicBody : b2_staticBody, {p.x, p.y}, half);
    if (brick) bare->bricks.push_back(body);
  }
  AddBox(world, b2_staticBody, {0, -7}, {8, 0.5f});
  auto* body = ball->GetComponent<engine::Rigidbody2D>();
  auto* circle = ball->GetComponent<engine::CircleCollider2D>();
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.bullet = true;
  def.gravityScale = body->GravityScale();
  def.position.Set(ball->Position().x, ball->Position().y);
  def.linearVelocity.Set(body->Velocity().x, body->Velocity().y);
  b2Body* b = world.CreateBody(&def);
  b2CircleShape shape;
  shape.m_radius = circle->Radius() * std::abs(ball->Owner().LossyScale().x);
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.density = 1;
  fd.friction = 0;
  fd.restitution = 1;
  b->CreateFixture(&fd);
  return bare;
}

// Every brick body moved by dy from where it was copied.
void MoveBricks(BareWorld& bare, const std::vector<b2Vec2>& places, float dy) {
  for (std::size_t i = 0; i < bare.bricks.size(); ++i) bare.bricks[i]->SetTransform({places[i].x, places[i].y + dy}, 0);
}

void BareStep(b2World& world) {
  world.Step(engine::Time::FRAME_STEP, engine::Physics2D::VELOCITY_ITERATIONS, engine::Physics2D::POSITION_ITERATIONS);
}

// The bare step of those bodies with the wall held still.
void BM_BareBox2DStepEndlessWall(benchmark::State& state) {
  EndlessGame game(1);
  std::unique_ptr<BareWorld> bare = CopyBodies(game, state);
  if (!bare) return;
  double worstUs = 0;
  for (auto _ : state) {
    auto begin = Clock::now();
    BareStep(bare->world);
    worstUs = std::max(worstUs, std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
  }
  state.counters["worst_frame_us"] = worstUs;
  state.counters["bricks"] = static_cast<double>(bare->bricks.size());
}
BENCHMARK(BM_BareBox2DStepEndlessWall)->Unit(benchmark::kMicrosecond);

// The bare counterpart of BM_PlayFrameEndless: the same bodies, and the wall moved
// as the play moves it. The wall's height is recorded frame by frame from the same
// play (same seed, same taps, its slides after every shot and its returns to the
// top after a lost game), then replayed: a frame whose height changed re-places
// every brick body there before the step, as the engine's physics does for bodies
// whose object moved.
void BM_BareBox2DStepEndlessPlay(benchmark::State& state) {
  constexpr int RECORDED_FRAMES = 6000;
  EndlessGame game(1);
  std::unique_ptr<BareWorld> bare = CopyBodies(game, state);
  if (!bare) return;
  std::vector<b2Vec2> places;
  for (b2Body* body : bare->bricks) places.push_back(body->GetPosition());
  std::vector<float> heights;
  const float start = game.WallY();
  for (int i = 0; i < RECORDED_FRAMES; ++i) {
    game.KeepABallInFlight();
    game.scene->RunFrame();
    heights.push_back(game.WallY() - start);
  }
  std::size_t frame = 0;
  float at = 0;
  std::int64_t frames = 0, moved = 0;
  for (auto _ : state) {
    const float dy = heights[frame];
    frame = (frame + 1) % heights.size();
    if (dy != at) {
      at = dy;
      ++moved;
      MoveBricks(*bare, places, dy);
    }
    BareStep(bare->world);
    ++frames;
  }
  state.counters["bricks"] = static_cast<double>(bare->bricks.size());
  state.counters["wall_moving"] = frames ? static_cast<double>(moved) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_BareBox2DStepEndlessPlay)->Unit(benchmark::kMicrosecond);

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
