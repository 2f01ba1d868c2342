#include "Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "balls/Ball.h"
#include "balls/Balls.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/core/Scene.h"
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
constexpr float FAN_STEP_DEGREES = 0.4f;
// A shot is judged by the worst of this many rays on either side of it.
constexpr int SAFE_NEIGHBOUR_RAYS = 2;
constexpr float TIE_BREAK = 0.1f;
// The planned flight: chords of this length in time, a flight this long before the
// first contact at most, and the ball's life after it (101 frames of shrinking).
constexpr float CHORD_SECONDS = 0.1f;
constexpr float FLIGHT_SECONDS = 4;
constexpr float LIFE_AFTER_CONTACT_SECONDS = 101.0f / 60;
// Worth of a kill; later kills of the same flight count less, as the plan grows
// less certain with each bounce.
constexpr float ARMORED_KILL_WORTH = 0.4f;  // an Armor2 hit only strips its armour
constexpr float BOMB_WORTH = 2;
constexpr float LIGHTNING_WORTH_PER_BRICK = 0.5f;
constexpr float UPPER_WORTH = 0.5f;
constexpr float FALLEN_BRICK_WORTH = 1;
constexpr float LOWNESS_WORTH = 0.5f;  // the lower a brick hangs, the sooner it ends the game
constexpr float BOUNCE_FACTOR = 0.75f;
constexpr float DEFAULT_BALL_RADIUS = 0.25f;
constexpr float MIN_GRID_CELL = 0.1f;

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

// Entry of the segment p + t d (t from 0) into the box as t, or infinity when it
// misses; entryAxis is the axis of the face it enters through.
float RayBox(Vector2 p, Vector2 d, const Box& b, int& entryAxis) {
  float tMin = 0, tMax = std::numeric_limits<float>::infinity();
  entryAxis = 0;
  const float pc[2] = {p.x, p.y}, dc[2] = {d.x, d.y}, cc[2] = {b.center.x, b.center.y}, hc[2] = {b.half.x, b.half.y};
  for (int axis = 0; axis < 2; ++axis) {
    float lo = cc[axis] - hc[axis], hi = cc[axis] + hc[axis];
    if (std::abs(dc[axis]) < 1e-9f) {
      if (pc[axis] < lo || pc[axis] > hi) return std::numeric_limits<float>::infinity();
      continue;
    }
    float t1 = (lo - pc[axis]) / dc[axis], t2 = (hi - pc[axis]) / dc[axis];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tMin) tMin = t1, entryAxis = axis;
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

Bot* Bot::CreateFor(engine::Scene& scene) {
  GameManager* gm = GameManager::i();
  auto* bot = scene.CreateObject("Bot")->AddComponent<Bot>();
  bot->Launcher = gm->Balls;
  bot->Field = gm->Bricks;
  bot->Camera = gm->Balls && gm->Balls->Camera ? gm->Balls->Camera : gm->GameCamera;
  // The inner face of a wall; the playfield is put away in the menus, so inactive
  // objects are searched too.
  auto face = [&scene](std::string_view name, int side, bool vertical) -> std::optional<float> {
    for (const auto& o : scene.Objects()) {
      auto* box = o->Name() == name ? o->GetComponent<engine::BoxCollider2D>() : nullptr;
      if (!box) continue;
      engine::Vector3 p = o->Position(), s = o->LossyScale();
      float center = vertical ? p.y + box->Offset().y * s.y : p.x + box->Offset().x * s.x;
      float half = vertical ? box->Size().y * std::abs(s.y) / 2 : box->Size().x * std::abs(s.x) / 2;
      return center + static_cast<float>(side) * half;
    }
    return std::nullopt;
  };
  if (auto x = face("LeftWall", 1, false)) bot->LeftWallX = *x;
  if (auto x = face("RightWall", -1, false)) bot->RightWallX = *x;
  if (auto y = face("Ceiling", -1, true)) bot->CeilingY = *y;
  return bot;
}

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
  const Vector2 origin{origin3.x, origin3.y};
  float radius = DEFAULT_BALL_RADIUS;
  float speed = Balls::SHOT_IMPULSE;
  Vector2 gravity{0, 0};
  if (ball) {
    if (auto* circle = ball->GetComponent<engine::CircleCollider2D>())
      radius = circle->Radius() * std::abs(ball->Owner().LossyScale().x);
    if (auto* body = ball->GetComponent<engine::Rigidbody2D>()) {
      if (body->Mass() > 0) speed = Balls::SHOT_IMPULSE / body->Mass();
      gravity = GetScene().Physics().Gravity() * body->GravityScale();
    }
  }

  // Every brick hanging in the wall is an obstacle; those the ball can kill are targets.
  std::vector<Box> boxes;
  std::unordered_map<const Brick*, int> index;
  float topY = origin.y + 1;
  Vector2 lo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  Vector2 hi{-lo.x, -lo.y};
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
    lo = {std::min(lo.x, box.center.x - box.half.x), std::min(lo.y, box.center.y - box.half.y)};
    hi = {std::max(hi.x, box.center.x + box.half.x), std::max(hi.y, box.center.y + box.half.y)};
    index[b] = static_cast<int>(boxes.size());
    boxes.push_back(box);
  }

  // A grid over the wall, a brick's pitch per cell, so a chord tests only the
  // bricks near it.
  const float cell = std::max(field->Scale(), MIN_GRID_CELL);
  const int gridW = boxes.empty() ? 0 : static_cast<int>((hi.x - lo.x) / cell) + 1;
  const int gridH = boxes.empty() ? 0 : static_cast<int>((hi.y - lo.y) / cell) + 1;
  std::vector<std::vector<int>> grid(static_cast<size_t>(gridW) * static_cast<size_t>(gridH));
  auto cellX = [&](float x) { return std::clamp(static_cast<int>((x - lo.x) / cell), 0, gridW - 1); };
  auto cellY = [&](float y) { return std::clamp(static_cast<int>((y - lo.y) / cell), 0, gridH - 1); };
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    for (int y = cellY(b.center.y - b.half.y); y <= cellY(b.center.y + b.half.y); ++y)
      for (int x = cellX(b.center.x - b.half.x); x <= cellX(b.center.x + b.half.x); ++x)
        grid[static_cast<size_t>(y * gridW + x)].push_back(static_cast<int>(i));
  }
  std::vector<int> tested(boxes.size(), -1);
  int chord = 0;

  // A kill's worth: what the kill does, what it brings down, how low the brick hangs.
  const int cutNow = CutOff(boxes, index, nullptr);
  std::vector<float> worthOf(boxes.size(), -1);
  auto worth = [&](int i) {
    if (worthOf[i] >= 0) return worthOf[i];
    const Brick& b = *boxes[i].brick;
    float w = b.Type == BrickType::Armor2 ? ARMORED_KILL_WORTH : 1.0f;
    if (b.Type == BrickType::Bomb) w += BOMB_WORTH;
    if (b.Type == BrickType::Lightning) w += LIGHTNING_WORTH_PER_BRICK * static_cast<float>(sameColor - 1);
    if (b.Type == BrickType::Upper) w += UPPER_WORTH;
    if (b.Type != BrickType::Armor2) w += FALLEN_BRICK_WORTH * static_cast<float>(CutOff(boxes, index, &b) - cutNow);
    float height = (b.Position().y - origin.y) / std::max(topY - origin.y, 1e-3f);
    w += LOWNESS_WORTH * (1 - std::clamp(height, 0.0f, 1.0f));
    return worthOf[i] = w;
  };

  // Follows the ball in short chords of its (slightly curved) flight, bouncing off
  // walls, ceiling and bricks, until it drops below the launcher or shrinks away.
  const float leftX = LeftWallX + radius, rightX = RightWallX - radius, ceilingY = CeilingY - radius;
  const float bottomY = origin.y - radius;
  std::vector<char> killed(boxes.size(), 0);
  std::vector<int> killedList;
  auto simulate = [&](Vector2 d, Hit& first) {
    for (int k : killedList) killed[k] = 0;
    killedList.clear();
    first = Hit{};
    float value = 0;
    Vector2 p = origin, v = d * speed;
    float time = 0, contactTime = -1;
    int bounces = 0;
    while (time < FLIGHT_SECONDS && (contactTime < 0 || time - contactTime < LIFE_AFTER_CONTACT_SECONDS)) {
      const float h = CHORD_SECONDS;
      Vector2 step = v * h + gravity * (h * h / 2);
      // Earliest obstacle along the chord, as a fraction of it.
      float best = 1;
      int hitBox = -1, hitAxis = 0;
      if (step.x < 0 && p.x + step.x < leftX) best = std::max(0.0f, (leftX - p.x) / step.x), hitAxis = 0, hitBox = -2;
      if (step.x > 0 && p.x + step.x > rightX) best = std::max(0.0f, (rightX - p.x) / step.x), hitAxis = 0, hitBox = -2;
      if (step.y > 0 && p.y + step.y > ceilingY) {
        float f = std::max(0.0f, (ceilingY - p.y) / step.y);
        if (f < best) best = f, hitAxis = 1, hitBox = -2;
      }
      Vector2 q = p + step;
      if (std::max(p.x, q.x) >= lo.x && std::min(p.x, q.x) <= hi.x && std::max(p.y, q.y) >= lo.y &&
          std::min(p.y, q.y) <= hi.y) {
        ++chord;
        for (int y = cellY(std::min(p.y, q.y)); y <= cellY(std::max(p.y, q.y)); ++y)
          for (int x = cellX(std::min(p.x, q.x)); x <= cellX(std::max(p.x, q.x)); ++x)
            for (int i : grid[static_cast<size_t>(y * gridW + x)]) {
              if (tested[i] == chord) continue;
              tested[i] = chord;
              int axis = 0;
              float t = RayBox(p, step, boxes[i], axis);
              if (t < best || (t == best && hitBox == -2)) best = t, hitBox = i, hitAxis = axis;
            }
      }
      if (hitBox == -1) {
        p = q;
        v = v + gravity * h;
        time += h;
        if (p.y < bottomY && v.y < 0) break;  // into the collector
        continue;
      }
      const float dt = h * best;
      p = p + v * dt + gravity * (dt * dt / 2);
      v = v + gravity * dt;
      time += std::max(dt, 1e-4f);
      if (contactTime < 0) contactTime = time;
      if (hitAxis == 0) v.x = -v.x;
      else v.y = -v.y;
      // Nudge off the surface so the next chord does not start inside it.
      p = p + v * (1e-4f / speed);
      if (hitBox >= 0) {
        const Box& box = boxes[hitBox];
        if (box.killable && !killed[hitBox]) {
          if (first.box < 0) first = Hit{hitBox, bounces};
          value += worth(hitBox) * std::pow(BOUNCE_FACTOR, static_cast<float>(bounces));
          killed[hitBox] = 1;
          killedList.push_back(hitBox);
        } else if (!box.killable && box.brick->Type == BrickType::Destroyer && !box.brick->Destroyed) {
          break;  // swallowed
        }
      }
      ++bounces;
    }
    return value;
  };

  // Fan out; a ray's score is the worst of its neighbours', so the chosen shot still
  // pays when it is a little off.
  const float toRadians = std::numbers::pi_v<float> / 180;
  const int rays = static_cast<int>((FAN_LAST_DEGREES - FAN_FIRST_DEGREES) / FAN_STEP_DEGREES) + 1;
  std::vector<float> score(rays);
  std::vector<Hit> firsts(rays);
  for (int r = 0; r < rays; ++r) {
    float degrees = FAN_FIRST_DEGREES + FAN_STEP_DEGREES * static_cast<float>(r);
    score[r] = simulate({std::cos(degrees * toRadians), std::sin(degrees * toRadians)}, firsts[r]);
  }
  float bestScore = 0;
  int bestRay = -1;
  for (int r = 0; r < rays; ++r) {
    float robust = score[r];
    for (int n = std::max(0, r - SAFE_NEIGHBOUR_RAYS); n <= std::min(rays - 1, r + SAFE_NEIGHBOUR_RAYS); ++n)
      robust = std::min(robust, score[n]);
    // The ray itself breaks ties between equally safe ones.
    float total = robust + TIE_BREAK * score[r];
    if (total > bestScore) bestScore = total, bestRay = r;
  }
  if (bestRay >= 0) {
    float degrees = FAN_FIRST_DEGREES + FAN_STEP_DEGREES * static_cast<float>(bestRay);
    plan.Direction = {std::cos(degrees * toRadians), std::sin(degrees * toRadians)};
    plan.Target = boxes[firsts[bestRay].box].brick;
    plan.Bounces = firsts[bestRay].bounces;
    plan.ClearLine = true;
    return plan;
  }

  // No path kills anything: straight at the lowest brick of the ball's colour.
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
