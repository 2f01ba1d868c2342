// One frame of physics with a wall of bricks: the engine's frame (object sync,
// step, write-back, trigger scan, event dispatch) beside a bare Box2D step of the
// same bodies, so the layer's own cost shows as the difference.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using namespace engine;

constexpr int COLUMNS = 10;
constexpr int ROWS = 20;
constexpr float PITCH = 1.0f;
constexpr float BRICK = 0.5f;  // gaps between bricks let the ball in among them
constexpr float BALL_RADIUS = 0.2f;
const Vector2 BALL_START{0.5f, -1.5f};
const Vector2 BALL_VELOCITY{7, 11};
constexpr float GRAVITY = -0.5f;

Vector2 BrickAt(int c, int r) { return {-COLUMNS * PITCH / 2 + PITCH / 2 + PITCH * c, 19 - PITCH * r}; }

struct Wall {
  Vector2 center, size;
};
constexpr Wall WALLS[] = {{{-6, 9}, {1, 26}}, {{6, 9}, {1, 26}}, {{0, -3.5f}, {13, 1}}, {{0, 21.5f}, {13, 1}}};

GameObject* BuildScene(Scene& scene) {
  scene.Physics().SetGravity({0, GRAVITY});
  for (const Wall& w : WALLS) {
    GameObject* o = scene.CreateObject("Wall");
    o->SetPosition(w.center);
    o->AddComponent<BoxCollider2D>()->SetSize(w.size);
  }
  GameObject* field = scene.CreateObject("Field");
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLUMNS; ++c) {
      GameObject* b = scene.CreateObject("Brick");
      b->SetPosition(BrickAt(c, r));
      b->SetParent(field);
      b->SetLocalScale(Vector3::One() * 2);
      b->AddComponent<BoxCollider2D>()->SetSize({BRICK / 2, BRICK / 2});
      b->AddComponent<Rigidbody2D>()->SetKinematic(true);
    }
  GameObject* ball = scene.CreateObject("Ball");
  ball->SetPosition(BALL_START);
  auto* circle = ball->AddComponent<CircleCollider2D>();
  circle->SetRadius(BALL_RADIUS);
  circle->SetBounciness(1);
  circle->SetFriction(0);
  auto* rb = ball->AddComponent<Rigidbody2D>();
  rb->SetBullet(true);
  rb->SetVelocity(BALL_VELOCITY);
  return ball;
}

void EngineFrame(benchmark::State& state) {
  Scene scene;
  GameObject* ball = BuildScene(scene);
  for (auto _ : state) scene.RunFrame();
  state.counters["ballY"] = ball->Position().y;  // shows the ball stayed in play
}
BENCHMARK(EngineFrame);

// A frame while the wall slides (every brick moves with its parent, as during a step
// of the field): every kinematic body is pushed to its new place.
void EngineFrameWallSliding(benchmark::State& state) {
  Scene scene;
  GameObject* ball = BuildScene(scene);
  GameObject* field = scene.Find("Field");
  float y = 0;
  for (auto _ : state) {
    y -= 0.008f;
    if (y < -2) y = 0;
    field->SetLocalPosition({0, y, 0});
    scene.RunFrame();
  }
  state.counters["ballY"] = ball->Position().y;
}
BENCHMARK(EngineFrameWallSliding);

// Handing out 200 pooled bricks (collider + kinematic body, as the wall is built) and
// returning them, as a new game does.
void PoolCycleOf200Bricks(benchmark::State& state) {
  Scene scene;
  GameObject* tmpl = scene.CreateObject("BrickTemplate");
  tmpl->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  tmpl->AddComponent<Rigidbody2D>()->SetKinematic(true);
  scene.CreateObject("Brick", tmpl);
  tmpl->SetActive(false);
  ObjectPool& pool = scene.Pools().For(*tmpl);
  std::vector<GameObject*> out;
  for (auto _ : state) {
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLUMNS; ++c) {
        GameObject* b = pool.Get();
        b->SetPosition(BrickAt(c, r));
        out.push_back(b);
      }
    scene.RunFrame();
    for (GameObject* b : out) pool.Return(b);
    out.clear();
  }
  state.counters["made"] = pool.MadeCount();
}
BENCHMARK(PoolCycleOf200Bricks);

// The physics part of the frame alone (the rest of RunFrame is the scene's own cost).
void EnginePhysicsStep(benchmark::State& state) {
  Scene scene;
  GameObject* ball = BuildScene(scene);
  Physics2D& physics = scene.Physics();
  for (auto _ : state) {
    physics.Step(Time::FRAME_STEP);
    physics.DispatchEvents();
  }
  state.counters["ballY"] = ball->Position().y;
}
BENCHMARK(EnginePhysicsStep);

b2Body* AddBox(b2World& world, b2BodyType type, Vector2 center, Vector2 size) {
  b2BodyDef def;
  def.type = type;
  def.position.Set(center.x, center.y);
  b2Body* body = world.CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(size.x / 2, size.y / 2);
  b2FixtureDef fd;
  fd.shape = &box;
  fd.friction = 0.4f;
  body->CreateFixture(&fd);
  return body;
}

// The engine scene's ball, bouncing among the bricks.
b2Body* AddBall(b2World& world) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.bullet = true;
  def.position.Set(BALL_START.x, BALL_START.y);
  def.linearVelocity.Set(BALL_VELOCITY.x, BALL_VELOCITY.y);
  b2Body* ball = world.CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = BALL_RADIUS;
  b2FixtureDef fd;
  fd.shape = &circle;
  fd.density = 1;
  fd.friction = 0;
  fd.restitution = 1;
  ball->CreateFixture(&fd);
  return ball;
}

// The walls, the bricks as kinematic bodies in row order, and the ball.
struct BareWall {
  b2World world{{0, GRAVITY}};
  std::vector<b2Body*> bricks;
  b2Body* ball = nullptr;
  BareWall() {
    for (const Wall& w : WALLS) AddBox(world, b2_staticBody, w.center, w.size);
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLUMNS; ++c)
        bricks.push_back(AddBox(world, b2_kinematicBody, BrickAt(c, r), {BRICK, BRICK}));
    ball = AddBall(world);
  }
};

void BareBox2DStep(benchmark::State& state) {
  BareWall bare;
  for (auto _ : state)
    bare.world.Step(Time::FRAME_STEP, Physics2D::VELOCITY_ITERATIONS, Physics2D::POSITION_ITERATIONS);
  state.counters["ballY"] = bare.ball->GetPosition().y;
}
BENCHMARK(BareBox2DStep);

// The bare counterpart of the sliding wall, ball included: every brick body is moved
// before the step.
void BareBox2DStepWallSliding(benchmark::State& state) {
  BareWall bare;
  b2World& world = bare.world;
  const std::vector<b2Body*>& bricks = bare.bricks;
  b2Body* ball = bare.ball;
  float y = 0;
  for (auto _ : state) {
    y -= 0.008f;
    if (y < -2) y = 0;
    int i = 0;
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLUMNS; ++c) {
        Vector2 p = BrickAt(c, r);
        bricks[i++]->SetTransform({p.x, p.y + y}, 0);
      }
    world.Step(Time::FRAME_STEP, Physics2D::VELOCITY_ITERATIONS, Physics2D::POSITION_ITERATIONS);
  }
  state.counters["bricks"] = static_cast<double>(bricks.size());
  state.counters["ballY"] = ball->GetPosition().y;
}
BENCHMARK(BareBox2DStepWallSliding);

// The same slide done the way Box2D suggests for kinematic bodies: each brick gets
// the velocity that carries it to its next place within the step. Kept to show why
// the engine teleports instead: every moving kinematic body becomes an island of
// its own for the solver, which costs several times what re-placing it does.
void BareBox2DStepWallSlidingByVelocity(benchmark::State& state) {
  BareWall bare;
  b2World& world = bare.world;
  const std::vector<b2Body*>& bricks = bare.bricks;
  b2Body* ball = bare.ball;
  float y = 0;
  for (auto _ : state) {
    float next = y - 0.008f;
    if (next < -2) next = 0;
    int i = 0;
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLUMNS; ++c) {
        b2Body* b = bricks[i++];
        b->SetLinearVelocity({0, (BrickAt(c, r).y + next - b->GetPosition().y) / Time::FRAME_STEP});
      }
    y = next;
    world.Step(Time::FRAME_STEP, Physics2D::VELOCITY_ITERATIONS, Physics2D::POSITION_ITERATIONS);
  }
  state.counters["bricks"] = static_cast<double>(bricks.size());
  state.counters["ballY"] = ball->GetPosition().y;
}
BENCHMARK(BareBox2DStepWallSlidingByVelocity);

}  // namespace
