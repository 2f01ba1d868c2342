#include "Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "balls/Ball.h"
#include "balls/Balls.h"
#include "engine/CircleCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "game/GameManager.h"

namespace brickfall {

namespace {

using engine::Vector2;

// The fan of planned rays, in degrees from the +x axis: flatter shots than this
// only skim along the walls.
constexpr float FAN_FIRST_DEGREES = 8;
constexpr float FAN_LAST_DEGREES = 172;
constexpr float FAN_STEP_DEGREES = 0.25f;
// A bundle of this many neighbouring rays on one brick counts as fully safe.
constexpr int SAFE_BUNDLE_RAYS = 8;
// Weights of a shot's worth.
constexpr float ARMORED_KILL_WORTH = 0.4f;  // an Armor2 hit only strips its armour
constexpr float BOMB_WORTH = 2;
constexpr float LIGHTNING_WORTH_PER_BRICK = 0.5f;
constexpr float UPPER_WORTH = 0.5f;
constexpr float FALLEN_BRICK_WORTH = 1;
constexpr float LOWNESS_WORTH = 0.5f;  // the lower a brick hangs, the sooner it ends the game
constexpr float BOUNCE_FACTOR = 0.75f;
constexpr float DEFAULT_BALL_RADIUS = 0.25f;

struct Box {
  Vector2 center;
  Vector2 half;  // grown by the ball's radius
  Brick* brick;
  bool killable;
};

struct Hit {
  int box = -1;
  int bounces = 0;
};

bool Hangs(const Brick& b) { return b.Owner().ActiveInHierarchy() && b.IsKinematic(); }

// Entry distance of the ray p + t d into the box, or infinity when it misses.
float RayBox(Vector2 p, Vector2 d, const Box& b) {
  float tMin = 0, tMax = std::numeric_limits<float>::infinity();
  const float pc[2] = {p.x, p.y}, dc[2] = {d.x, d.y}, cc[2] = {b.center.x, b.center.y}, hc[2] = {b.half.x, b.half.y};
  for (int axis = 0; axis < 2; ++axis) {
    float lo = cc[axis] - hc[axis], hi = cc[axis] + hc[axis];
    if (std::abs(dc[axis]) < 1e-9f) {
      if (pc[axis] < lo || pc[axis] > hi) return std::numeric_limits<float>::infinity();
      continue;
    }
    float t1 = (lo - pc[axis]) / dc[axis], t2 = (hi - pc[axis]) / dc[axis];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return std::numeric_limits<float>::infinity();
  }
  return tMin;
}

// Counts the hanging bricks that can no longer reach the base row once `removed`
// is gone (none: the wall as it is).
int CutOff(const std::vector<Box>& boxes, const std::unordered_map<const Brick*, int>& index, const Brick* removed) {
  std::vector<char> reached(boxes.size(), 0);
  std::vector<int> work;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Brick* b = boxes[i].brick;
    if (b != removed && !b->Destroyed && b->IsBase()) {
      reached[i] = 1;
      work.push_back(static_cast<int>(i));
    }
  }
  while (!work.empty()) {
    const Brick* b = boxes[work.back()].brick;
    work.pop_back();
    for (const auto& link : b->JoinedBricks) {
      const Brick* n = link.Get();
      if (!n || n == removed || n->Destroyed) continue;
      auto it = index.find(n);
      if (it == index.end() || reached[it->second]) continue;
      reached[it->second] = 1;
      work.push_back(it->second);
    }
  }
  int cut = 0;
  for (size_t i = 0; i < boxes.size(); ++i)
    if (!reached[i] && boxes[i].brick != removed && !boxes[i].brick->Destroyed) ++cut;
  return cut;
}

}  // namespace

double Bot::WallSignature() const {
  if (!Field) return 0;
  double sum = 0;
  int n = 0;
  for (const auto& h : Field->Items()) {
    const Brick* b = h.Get();
    if (!b || !Hangs(*b)) continue;
    engine::Vector3 p = b->Position();
    sum += p.y * 7.0 + p.x * 3.0 + (b->Destroyed ? 0.5 : 0.0);
    ++n;
  }
  return sum + n * 1000.0;
}

Bot::Plan Bot::PlanShot() const {
  Plan plan;
  plan.Direction = {0, 1};
  const Balls* launcher = Launcher.Get();
  const Bricks* field = Field.Get();
  if (!launcher || !field) return plan;
  const Ball* ball = launcher->BallForShot.Get();
  const int color = ball ? ball->ColorNum : 0;
  engine::Vector3 origin3 = ball ? ball->Position() : launcher->Owner().Position();
  Vector2 origin{origin3.x, origin3.y};
  float radius = DEFAULT_BALL_RADIUS;
  if (ball) {
    if (auto* circle = ball->GetComponent<engine::CircleCollider2D>())
      radius = circle->Radius() * std::abs(ball->Owner().LossyScale().x);
  }

  // Every brick hanging in the wall is an obstacle; those the ball can kill are targets.
  std::vector<Box> boxes;
  std::unordered_map<const Brick*, int> index;
  float topY = origin.y + 1;
  int sameColor = 0;
  for (const auto& h : field->Items()) {
    Brick* b = h.Get();
    if (!b || !Hangs(*b)) continue;
    auto* collider = b->BrickCollider();
    if (!collider || !collider->IsActiveAndEnabled()) continue;
    engine::Vector3 scale = b->Owner().LossyScale();
    engine::Vector3 pos = b->Position();
    Box box;
    box.center = {pos.x + collider->Offset().x * scale.x, pos.y + collider->Offset().y * scale.y};
    box.half = {collider->Size().x * std::abs(scale.x) / 2 + radius, collider->Size().y * std::abs(scale.y) / 2 + radius};
    box.brick = b;
    box.killable = !b->Destroyed && (b->Type == BrickType::Frozen || (b->ColorNum == color && b->Type != BrickType::Metall));
    if (!b->Destroyed && b->ColorNum == color) ++sameColor;
    topY = std::max(topY, pos.y);
    index[b] = static_cast<int>(boxes.size());
    boxes.push_back(box);
  }

  const float leftX = LeftWallX + radius, rightX = RightWallX - radius, ceilingY = CeilingY - radius;
  auto trace = [&](Vector2 d) {
    Vector2 p = origin;
    for (int bounce = 0; bounce <= MaxBounces; ++bounce) {
      float best = std::numeric_limits<float>::infinity();
      int hit = -1;
      for (size_t i = 0; i < boxes.size(); ++i) {
        float t = RayBox(p, d, boxes[i]);
        if (t < best) best = t, hit = static_cast<int>(i);
      }
      float wall = std::numeric_limits<float>::infinity();
      bool side = true;
      if (d.x < -1e-6f) wall = (leftX - p.x) / d.x;
      if (d.x > 1e-6f) wall = (rightX - p.x) / d.x;
      if (d.y > 1e-6f && std::isfinite(ceilingY)) {
        float c = (ceilingY - p.y) / d.y;
        if (c < wall) wall = c, side = false;
      }
      if (hit >= 0 && best <= wall) return Hit{hit, bounce};
      if (!std::isfinite(wall)) break;
      p = p + d * std::max(wall, 0.0f);
      if (side) d.x = -d.x;
      else d.y = -d.y;
    }
    return Hit{};
  };

  // A shot's worth: what the kill does, what it brings down, how low the brick hangs.
  const int cutNow = CutOff(boxes, index, nullptr);
  std::unordered_map<int, float> worthOf;
  auto worth = [&](int i) {
    auto it = worthOf.find(i);
    if (it != worthOf.end()) return it->second;
    const Brick& b = *boxes[i].brick;
    float w = b.Type == BrickType::Armor2 ? ARMORED_KILL_WORTH : 1.0f;
    if (b.Type == BrickType::Bomb) w += BOMB_WORTH;
    if (b.Type == BrickType::Lightning) w += LIGHTNING_WORTH_PER_BRICK * static_cast<float>(sameColor - 1);
    if (b.Type == BrickType::Upper) w += UPPER_WORTH;
    if (b.Type != BrickType::Armor2) w += FALLEN_BRICK_WORTH * static_cast<float>(CutOff(boxes, index, &b) - cutNow);
    float height = (b.Position().y - origin.y) / std::max(topY - origin.y, 1e-3f);
    w += LOWNESS_WORTH * (1 - std::clamp(height, 0.0f, 1.0f));
    worthOf[i] = w;
    return w;
  };

  // Fan out, group neighbouring rays that land on the same brick the same way, and
  // take the middle of the best group.
  const float toRadians = std::numbers::pi_v<float> / 180;
  float bestScore = 0;
  Hit runHit;
  int runStart = 0, runLength = 0;
  const int rays = static_cast<int>((FAN_LAST_DEGREES - FAN_FIRST_DEGREES) / FAN_STEP_DEGREES) + 1;
  auto closeRun = [&](int end) {
    if (runLength == 0 || runHit.box < 0 || !boxes[runHit.box].killable) return;
    float safety = 0.5f + 0.5f * static_cast<float>(std::min(runLength, SAFE_BUNDLE_RAYS)) / SAFE_BUNDLE_RAYS;
    float score = worth(runHit.box) * safety * std::pow(BOUNCE_FACTOR, static_cast<float>(runHit.bounces));
    if (score <= bestScore) return;
    bestScore = score;
    float degrees = FAN_FIRST_DEGREES + FAN_STEP_DEGREES * (static_cast<float>(runStart + end - 1) / 2);
    plan.Direction = {std::cos(degrees * toRadians), std::sin(degrees * toRadians)};
    plan.Target = boxes[runHit.box].brick;
    plan.Bounces = runHit.bounces;
    plan.ClearLine = true;
  };
  for (int r = 0; r < rays; ++r) {
    float degrees = FAN_FIRST_DEGREES + FAN_STEP_DEGREES * static_cast<float>(r);
    Hit h = trace({std::cos(degrees * toRadians), std::sin(degrees * toRadians)});
    if (runLength > 0 && h.box == runHit.box && h.bounces == runHit.bounces) {
      ++runLength;
      continue;
    }
    closeRun(r);
    runHit = h;
    runStart = r;
    runLength = 1;
  }
  closeRun(rays);
  if (plan.ClearLine) return plan;

  // No clear line: straight at the lowest brick of the ball's colour; the ball may
  // still find it after a few bounces.
  for (Brick* b : field->GetLowerBricks()) {
    if (b->ColorNum != color) continue;
    engine::Vector3 p = b->Position();
    Vector2 d{p.x - origin.x, p.y - origin.y};
    float m = d.Magnitude();
    if (m < 1e-4f || d.y <= 0) continue;
    plan.Direction = d / m;
    plan.Target = b;
    break;
  }
  return plan;
}

Vector2 Bot::TapFor(Vector2 direction) const {
  const engine::Screen screen = GetScene().GetScreen();
  const float limitY = static_cast<float>(screen.height) / Balls::SHOT_LIMIT_DIVISOR - TAP_MARGIN_PIXELS;
  const float maxX = static_cast<float>(screen.width) - 1;
  engine::Vector3 from = Launcher ? Launcher->Owner().Position() : engine::Vector3{};
  engine::Vector3 a = Camera->WorldToScreenPoint(from);
  engine::Vector3 b = Camera->WorldToScreenPoint(from + engine::Vector3{direction.x, direction.y, 0});
  Vector2 s{a.x, a.y};
  Vector2 d{b.x - a.x, b.y - a.y};
  float m = d.Magnitude();
  if (m < 1e-6f) return {s.x, std::min(s.y + 1, limitY)};
  d = d / m;
  // The farthest point along the ray that a player could tap.
  float k = std::numeric_limits<float>::infinity();
  if (d.y > 1e-6f) k = std::min(k, (limitY - s.y) / d.y);
  if (d.y < -1e-6f) k = std::min(k, (0 - s.y) / d.y);
  if (d.x > 1e-6f) k = std::min(k, (maxX - s.x) / d.x);
  if (d.x < -1e-6f) k = std::min(k, (0 - s.x) / d.x);
  if (!std::isfinite(k) || k < 1) k = 1;
  Vector2 tap = s + d * k;
  tap.x = std::clamp(tap.x, 0.0f, maxX);
  tap.y = std::clamp(tap.y, 0.0f, limitY);
  return tap;
}

void Bot::Update() {
  const Balls* launcher = Launcher.Get();
  if (GameManager::State() != GameState::Playing || !launcher || !launcher->CanShot() || !Camera) {
    stillFrames = 0;
    return;
  }
  double signature = WallSignature();
  if (signature != lastSignature) {
    lastSignature = signature;
    stillFrames = 0;
    return;
  }
  if (++stillFrames < SETTLE_FRAMES) return;
  engine::Scene& scene = GetScene();
  const std::int64_t frame = scene.GetTime().frameCount();
  if (frame - lastTapFrame < RETAP_FRAMES) return;

  Vector2 tap = TapFor(PlanShot().Direction);
  engine::Random& random = scene.GetRandom();
  tap.x += random.Range(-JitterPixels, JitterPixels);
  tap.y += random.Range(-JitterPixels, JitterPixels);
  const float limitY = static_cast<float>(scene.GetScreen().height) / Balls::SHOT_LIMIT_DIVISOR - 1;
  tap.x = std::clamp(tap.x, 0.0f, static_cast<float>(scene.GetScreen().width) - 1);
  tap.y = std::clamp(tap.y, 0.0f, limitY);
  scene.GetInput().QueuePointerPress(tap);
  ++taps;
  lastTapFrame = frame;
}

}  // namespace brickfall
