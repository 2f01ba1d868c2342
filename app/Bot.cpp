/*
 * Plays the game by itself through the same taps a player would make. Each frame Update waits
 * until the game is in play, the launcher can shoot and the hanging wall has stayed unchanged for
 * a while. PlanShot then copies the live bricks and ball into the ShotPlanner's plain data and
 * gets back a direction, which TapFor turns into a screen point to queue as a pointer press. The
 * casual skill adds a thinking pause and an angular error on the way. Launcher, field, camera and
 * wall faces are set once in CreateFor, which needs a live GameManager.
 */
#include "Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "balls/Ball.h"
#include "balls/Balls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "game/GameManager.h"

namespace brickfall {

namespace {

using engine::Vector2;

// Used when there is no ball or it has no circle collider. It equals the template's collider
// radius 0.5 times the launcher's scale 0.5.
constexpr float DEFAULT_BALL_RADIUS = 0.25f;

// A brick held in the wall has a kinematic body; one that was cut loose does not, and LooseBricks
// looks for those.
bool Hangs(const Brick& b) { return b.Owner().ActiveInHierarchy() && b.IsKinematic(); }

}  // namespace

Bot* Bot::CreateFor(engine::Scene& scene) {
  GameManager* gm = GameManager::i();
  auto* bot = scene.CreateObject("Bot")->AddComponent<Bot>();
  bot->Launcher = gm->Balls;
  bot->Field = gm->Bricks;
  // The launcher's own camera comes first, so that taps are projected through the camera the
  // launcher aims with.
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
      // `side` is the direction from the wall's centre to its inner face. A left wall centred at x
      // = -6.625 with half-width 1 and side 1 gives -5.625.
      return center + static_cast<float>(side) * half;
    }
    return std::nullopt;
  };
  // A wall that is not found leaves the bot's preset value in place.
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
    // A brick at (1, 2) adds 17, plus 1000 for being counted; marking it Destroyed adds 0.5. So
    // moving, destroying or dropping a brick shifts the sum.
    sum += p.y * 7.0 + p.x * 3.0 + (b->Destroyed ? 0.5 : 0.0);
    ++n;
  }
  return sum + n * 1000.0;
}

bool Bot::LooseBricks() const {
  if (!Field) return false;
  for (const auto& h : Field->Items()) {
    const Brick* b = h.Get();
    if (!b || b->Destroyed || !b->Owner().ActiveInHierarchy() || b->IsKinematic()) continue;
    const auto* collider = b->BrickCollider();
    if (collider && collider->IsActiveAndEnabled()) return true;
  }
  return false;
}

double Bot::SettledSignature() {
  const Bricks* field = Field.Get();
  if (!field) return 0;
  const engine::GameObject& owner = field->Owner();
  const engine::Vector3 at = owner.Position();
  const bool active = owner.ActiveInHierarchy();
  // Summing the wall visits every brick, so the last sum is reused while nothing in this key has
  // changed. Whatever alters the wall must show up in Changes() or in the field's position or
  // active state; otherwise Update would take a moving wall for a still one.
  if (field != seenField || field->Changes() != seenChanges || at.x != seenFieldAt.x || at.y != seenFieldAt.y ||
      at.z != seenFieldAt.z || active != seenFieldActive) {
    seenField = field;
    seenChanges = field->Changes();
    seenFieldAt = at;
    seenFieldActive = active;
    seenSignature = WallSignature();
  }
#ifdef BOT_CHECK_SIGNATURE
  // Build with this defined to prove the shortcut: any wall change the field does not
  // count stops the run at the frame it happened in.
  if (seenSignature != WallSignature()) {
    std::fprintf(stderr, "signature drift at frame %lld\n", static_cast<long long>(GetScene().GetTime().frameCount()));
    std::abort();
  }
#endif
  return seenSignature;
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
  ShotPlanner::Ball shot;
  shot.origin = origin;
  shot.color = color;
  shot.radius = DEFAULT_BALL_RADIUS;
  shot.speed = Balls::SHOT_IMPULSE;
  // The planner works in seconds while the ball shrinks by a fixed amount per frame.
  shot.shrinkPerSecond = Ball::SHRINK_PER_FRAME / engine::Time::FRAME_STEP;
  if (ball) {
    if (auto* circle = ball->GetComponent<engine::CircleCollider2D>())
      shot.radius = circle->Radius() * std::abs(ball->Owner().LossyScale().x);
    if (auto* body = ball->GetComponent<engine::Rigidbody2D>()) {
      // An impulse divided by the mass is the speed it gives, provided the body starts at rest.
      if (body->Mass() > 0) shot.speed = Balls::SHOT_IMPULSE / body->Mass();
      shot.gravity = GetScene().Physics().Gravity() * body->GravityScale();
    }
  }
  shot.leftX = LeftWallX;
  shot.rightX = RightWallX;
  shot.ceilingY = CeilingY;
  shot.cell = field->Scale();
  if (Skill == BotSkill::Casual) shot.banksForeseen = CASUAL_BANKS;

  // Every brick hanging in the wall is an obstacle; those the ball can kill are targets.
  planner.ClearWall();
  // A brick's index in `placed` must match its index in the planner, since links and the returned
  // target are given by index. Each brick is therefore pushed to both together, after all the
  // skips.
  placed.clear();
  for (const auto& h : field->Items()) {
    Brick* b = h.Get();
    if (!b || !Hangs(*b)) continue;
    auto* collider = b->BrickCollider();
    if (!collider || !collider->IsActiveAndEnabled()) continue;
    engine::Vector3 scale = b->Owner().LossyScale();
    engine::Vector3 pos = b->Position();
    ShotPlanner::WallBrick w;
    w.center = {pos.x + collider->Offset().x * scale.x, pos.y + collider->Offset().y * scale.y};
    w.half = {collider->Size().x * std::abs(scale.x) / 2, collider->Size().y * std::abs(scale.y) / 2};
    w.y = pos.y;
    w.color = b->ColorNum;
    w.type = b->Type;
    w.destroyed = b->Destroyed;
    w.base = b->IsBase();
    placed.push_back(b);
    planner.AddBrick(w);
  }
  // Links between bricks of the wall; links to bricks off it do not hold anything up.
  byBrick.clear();
  for (size_t i = 0; i < placed.size(); ++i) byBrick.emplace_back(placed[i], static_cast<int>(i));
  std::sort(byBrick.begin(), byBrick.end());
  for (size_t i = 0; i < placed.size(); ++i)
    for (const auto& link : placed[i]->JoinedBricks) {
      const Brick* n = link.Get();
      if (!n) continue;
      // The list is sorted by pointer, then index. As -1 is below every real index, the search
      // lands on the brick's own entry if it has one.
      auto it = std::lower_bound(byBrick.begin(), byBrick.end(), std::pair<const Brick*, int>{n, -1});
      if (it != byBrick.end() && it->first == n) planner.AddLink(static_cast<int>(i), it->second);
    }

  const ShotPlanner::Result result = planner.Plan(shot);
  if (result.clearLine) {
    plan.Direction = result.direction;
    plan.Target = placed[static_cast<size_t>(result.target)];
    plan.Bounces = result.bounces;
    plan.ClearLine = true;
    return plan;
  }

  // No path kills anything: straight at the lowest brick of the ball's colour.
  for (Brick* b : field->GetLowerBricks()) {
    if (b->ColorNum != color) continue;
    engine::Vector3 p = b->Position();
    Vector2 d{p.x - origin.x, p.y - origin.y};
    float m = d.Magnitude();
    // Skips a brick at the ball's own position, which would divide by almost zero, and any brick
    // level with or below it, which no upward shot reaches.
    if (m < 1e-4f || d.y <= 0) continue;
    plan.Direction = d / m;
    plan.Target = b;
    break;
  }
  return plan;
}

// Rotates anticlockwise for positive degrees and returns a unit vector. Straight up is 90 degrees,
// so a turn of 90 would give 180 and is held at 172.
Vector2 Bot::Turned(Vector2 direction, float degrees) {
  // Flatter than this only skims the side walls, and a tap can never aim down.
  constexpr float LOWEST_DEGREES = 8, HIGHEST_DEGREES = 172;
  const float toRadians = std::numbers::pi_v<float> / 180;
  float angle = std::atan2(direction.y, direction.x) / toRadians + degrees;
  angle = std::clamp(angle, LOWEST_DEGREES, HIGHEST_DEGREES);
  return {std::cos(angle * toRadians), std::sin(angle * toRadians)};
}

// Projects the launcher and a point one unit along the direction, then follows that screen line to
// the nearest edge of the tappable area. From pixel (360, 200) along (0.6, 0.8), with limitY 800
// and maxX 719, the top allows 750 pixels and the right side 598.3, so the tap lands near (719,
// 678.7). A far tap makes pixel jitter matter less to the angle. Camera must be set; Update checks
// it first.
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
  // Keeps the tap at least one pixel from the launcher, so it still has a direction.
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
  double signature = SettledSignature();
  // An exact comparison is intended: any change at all restarts the wait.
  if (signature != lastSignature) {
    lastSignature = signature;
    stillFrames = 0;
    return;
  }
  if (++stillFrames < SETTLE_FRAMES) return;
  // Bricks cut off by the last shot fall past the launcher: a ball fired among them
  // meets one of them first, which no plan of the hanging wall foresees.
  if (stillFrames < SETTLE_FRAMES + LOOSE_WAIT_FRAMES && LooseBricks()) return;
  engine::Scene& scene = GetScene();
  const std::int64_t frame = scene.GetTime().frameCount();
  // The press is only queued here, so the launcher may still report that it can shoot; the gap
  // keeps presses from piling up.
  if (frame - lastTapFrame < RETAP_FRAMES) return;

  engine::Random& random = scene.GetRandom();
  Vector2 tap;
  if (Skill == BotSkill::Casual) {
    // A negative value means no pause has been drawn for this shot. A draw of 3 returns on three
    // frames and shoots on the fourth. The early returns above leave the count as it is, so an
    // interrupted pause resumes.
    if (thinkLeft < 0) thinkLeft = random.Range(CASUAL_THINK_MIN_FRAMES, CASUAL_THINK_MAX_FRAMES + 1);
    if (thinkLeft > 0) {
      --thinkLeft;
      return;
    }
    // A normal spread around the meant shot (Box-Muller).
    const float u = std::max(random.Value(), 1e-7f), v = random.Value();
    // The floor on u avoids the logarithm of zero and caps the spread at about 5.7 deviations.
    const float spread = std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi_v<float> * v);
    tap = TapFor(Turned(PlanShot().Direction, spread * CASUAL_AIM_SPREAD_DEGREES));
    thinkLeft = -1;
  } else {
    tap = TapFor(PlanShot().Direction);
    tap.x += random.Range(-JitterPixels, JitterPixels);
    tap.y += random.Range(-JitterPixels, JitterPixels);
  }
  // Clamped again because the jitter can push the tap past the limits TapFor kept to.
  const float limitY = static_cast<float>(scene.GetScreen().height) / Balls::SHOT_LIMIT_DIVISOR - 1;
  tap.x = std::clamp(tap.x, 0.0f, static_cast<float>(scene.GetScreen().width) - 1);
  tap.y = std::clamp(tap.y, 0.0f, limitY);
  scene.GetInput().QueuePointerPress(tap);
  ++taps;
  lastTapFrame = frame;
}

}  // namespace brickfall
