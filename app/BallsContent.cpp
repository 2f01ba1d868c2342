#include "BallsContent.h"

#include "balls/Ball.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "field/LevelLoader.h"

namespace brickfall {

// The loader refuses levels that do not fit this playfield.
static_assert(LevelLoader::FIELD_HALF_WIDTH == VISIBLE_HALF_WIDTH);
static_assert(LevelLoader::LAUNCHER_BALL_TOP_Y == LAUNCHER_Y + BALL_DIAMETER / 2);

namespace {

// Walls are thick enough that no ball steps through them in one frame; their inner
// faces sit on the edges of the view.
constexpr float WALL_THICKNESS = 2.0f;
// Side walls reach from inside the collector up past the ceiling, so no gap is left at a corner.
constexpr float WALL_BOTTOM = -10.0f;
constexpr float WALL_TOP = VISIBLE_TOP + WALL_THICKNESS;
constexpr float COLLECTOR_HEIGHT = 3.0f;
// The collector overlaps the side walls: nothing can pass beside it.
constexpr float COLLECTOR_WIDTH = 2 * (VISIBLE_HALF_WIDTH + WALL_THICKNESS);

// The ball's trail: a few faint sparks in its colour.
constexpr float TRAIL_LIFETIME = 0.25f;
constexpr float TRAIL_RATE = 30;
constexpr float TRAIL_SPEED = 0.3f;
constexpr float TRAIL_SIZE = 0.15f;

void Elastic(engine::Collider2D* c) {
  c->SetBounciness(1);
  c->SetFriction(0);
}

engine::GameObject* Wall(engine::Scene& scene, engine::GameObject* parent, const char* name, engine::Vector2 center,
                         engine::Vector2 size) {
  engine::GameObject* wall = scene.CreateObject(name, parent);
  wall->SetPosition({center.x, center.y, 0});
  auto* box = wall->AddComponent<engine::BoxCollider2D>();
  box->SetSize(size);
  Elastic(box);
  return wall;
}

engine::GameObject* BuildBallTemplate(engine::Scene& scene, engine::GameObject* templates) {
  engine::GameObject* ball = scene.CreateObject("Ball", templates);
  ball->AddComponent<Ball>();
  auto* sprite = ball->AddComponent<engine::SpriteRenderer>();
  sprite->SortingLayerName = "Field";
  sprite->Sprite = engine::Sprite{"ball", {128, 128}};
  auto* trail = ball->AddComponent<engine::ParticleSystem>();
  trail->StartLifetime = TRAIL_LIFETIME;
  trail->RateOverTime = TRAIL_RATE;
  trail->StartSpeed = TRAIL_SPEED;
  trail->StartSize = TRAIL_SIZE;
  // Waits in place until fired: a kinematic body, its collider a trigger that
  // notices the wall coming down.
  auto* body = ball->AddComponent<engine::Rigidbody2D>();
  body->SetKinematic(true);
  body->SetBullet(true);
  body->SetGravityScale(BALL_GRAVITY_SCALE);
  body->SetLinearDrag(0);
  body->SetFreezeRotation(true);
  auto* circle = ball->AddComponent<engine::CircleCollider2D>();
  circle->SetRadius(0.5f);
  circle->SetTrigger(true);
  Elastic(circle);
  return ball;
}

}  // namespace

BallsContent BuildBalls(engine::Scene& scene, engine::GameObject* templates, engine::GameObject* field,
                        engine::Camera* camera, engine::Text* ballsCountText) {
  BallsContent out;
  out.Playfield = scene.CreateObject("Playfield");
  if (field) field->SetParent(out.Playfield, true);

  out.BallTemplate = BuildBallTemplate(scene, templates);

  out.LeftWall =
      Wall(scene, out.Playfield, "LeftWall", {-VISIBLE_HALF_WIDTH - WALL_THICKNESS / 2, (WALL_BOTTOM + WALL_TOP) / 2},
           {WALL_THICKNESS, WALL_TOP - WALL_BOTTOM});
  out.RightWall =
      Wall(scene, out.Playfield, "RightWall", {VISIBLE_HALF_WIDTH + WALL_THICKNESS / 2, (WALL_BOTTOM + WALL_TOP) / 2},
           {WALL_THICKNESS, WALL_TOP - WALL_BOTTOM});
  out.Ceiling = Wall(scene, out.Playfield, "Ceiling", {0, VISIBLE_TOP + WALL_THICKNESS / 2},
                     {2 * (VISIBLE_HALF_WIDTH + WALL_THICKNESS), WALL_THICKNESS});

  engine::GameObject* launcher = scene.CreateObject("Balls", out.Playfield);
  launcher->SetPosition({0, LAUNCHER_Y, 0});
  launcher->SetLocalScale(engine::Vector3::One() * BALL_DIAMETER);
  out.Launcher = launcher->AddComponent<::Balls>();
  out.Launcher->BallTemplate = out.BallTemplate;
  out.Launcher->Camera = camera;
  if (!ballsCountText) {
    engine::GameObject* text = scene.CreateObject("BallsCountText", out.Playfield);
    text->SetPosition({0, LAUNCHER_Y - 0.6f, 0});
    ballsCountText = text->AddComponent<engine::Text>();
  }
  out.Launcher->BallsCountText = ballsCountText;

  engine::GameObject* collector = scene.CreateObject("Collector", out.Playfield);
  collector->SetPosition({0, COLLECTOR_TOP - COLLECTOR_HEIGHT / 2, 0});
  auto* zone = collector->AddComponent<engine::BoxCollider2D>();
  zone->SetSize({COLLECTOR_WIDTH, COLLECTOR_HEIGHT});
  zone->SetTrigger(true);
  out.Collector = collector->AddComponent<::Collector>();
  return out;
}

}  // namespace brickfall
