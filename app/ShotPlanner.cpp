#include "ShotPlanner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
constexpr float MIN_GRID_CELL = 0.1f;
// Chords that end here hit nothing (a brick index is 0 or more).
constexpr int NO_HIT = -1;
constexpr int WALL_HIT = -2;
// A hit puts the ball this far off the surface it met, so the next chord starts
// outside everything and moves away from it.
constexpr float CONTACT_GAP = 1e-4f;

}  // namespace

// Entry of the segment p + t d (t from 0) into each candidate's box as t, with the
// axis of the face it enters through. Per box: the slab of x, then of y; a box is
// missed once the entry passes the exit. The earliest entry before `best` wins, the
// first met of equal ones; a brick met at the very instant of a wall or ceiling
// contact wins over it.
void ShotPlanner::NearestEntry(Vector2 p, Vector2 d, int count, float& best, int& hitBox, int& hitAxis) const {
  const bool flatX = std::abs(d.x) < 1e-9f, flatY = std::abs(d.y) < 1e-9f;
  for (int k = 0; k < count; ++k) {
    const int i = candidates[static_cast<size_t>(k)];
    float tMin = 0, tMax = std::numeric_limits<float>::infinity();
    int axis = 0;
    if (flatX) {
      if (p.x < boxLoX[i] || p.x > boxHiX[i]) continue;
    } else {
      float enter = (boxLoX[i] - p.x) / d.x, exit = (boxHiX[i] - p.x) / d.x;
      if (enter > exit) std::swap(enter, exit);
      if (enter > tMin) tMin = enter;
      tMax = exit;
      if (tMin > tMax || tMin > best) continue;
    }
    if (flatY) {
      if (p.y < boxLoY[i] || p.y > boxHiY[i]) continue;
    } else {
      float enter = (boxLoY[i] - p.y) / d.y, exit = (boxHiY[i] - p.y) / d.y;
      if (enter > exit) std::swap(enter, exit);
      if (enter > tMin) tMin = enter, axis = 1;
      if (exit < tMax) tMax = exit;
      if (tMin > tMax) continue;
    }
    if (tMin < best || (tMin == best && hitBox == WALL_HIT)) best = tMin, hitBox = i, hitAxis = axis;
  }
}

void ShotPlanner::ClearWall() {
  wall.clear();
  links.clear();
}

int ShotPlanner::AddBrick(const WallBrick& brick) {
  wall.push_back(brick);
  return static_cast<int>(wall.size()) - 1;
}

void ShotPlanner::AddLink(int from, int to) { links.emplace_back(from, to); }

int ShotPlanner::RayCount() {
  return static_cast<int>((FAN_LAST_DEGREES - FAN_FIRST_DEGREES) / FAN_STEP_DEGREES) + 1;
}

Vector2 ShotPlanner::RayDirection(int r) {
  // Worked out once: every plan walks the same fan.
  static const std::vector<Vector2> fan = [] {
    std::vector<Vector2> out(static_cast<size_t>(RayCount()));
    const float toRadians = std::numbers::pi_v<float> / 180;
    for (size_t i = 0; i < out.size(); ++i) {
      const float degrees = FAN_FIRST_DEGREES + FAN_STEP_DEGREES * static_cast<float>(i);
      out[i] = {std::cos(degrees * toRadians), std::sin(degrees * toRadians)};
    }
    return out;
  }();
  return fan[static_cast<size_t>(r)];
}

// A power-of-two cell divides by multiplying, which is exact; any other one divides.
[[gnu::always_inline]] inline int ShotPlanner::CellX(float x) const {
  const float f = cellIsPowerOfTwo ? (x - lo.x) * inverseCell : (x - lo.x) / cell;
  return std::clamp(static_cast<int>(f), 0, gridW - 1);
}
[[gnu::always_inline]] inline int ShotPlanner::CellY(float y) const {
  const float f = cellIsPowerOfTwo ? (y - lo.y) * inverseCell : (y - lo.y) / cell;
  return std::clamp(static_cast<int>(f), 0, gridH - 1);
}

void ShotPlanner::BuildGrid() {
  const size_t n = wall.size();
  gridW = n == 0 ? 0 : static_cast<int>((hi.x - lo.x) / cell) + 1;
  gridH = n == 0 ? 0 : static_cast<int>((hi.y - lo.y) / cell) + 1;
  const size_t cells = static_cast<size_t>(gridW) * static_cast<size_t>(gridH);
  // Counted, then filled in brick order, so each cell lists its bricks by index.
  cellStart.assign(cells + 1, 0);
  for (size_t i = 0; i < n; ++i)
    for (int y = CellY(boxLoY[i]); y <= CellY(boxHiY[i]); ++y)
      for (int x = CellX(boxLoX[i]); x <= CellX(boxHiX[i]); ++x) ++cellStart[static_cast<size_t>(y * gridW + x) + 1];
  for (size_t c = 0; c < cells; ++c) cellStart[c + 1] += cellStart[c];
  cellItems.resize(static_cast<size_t>(cells ? cellStart[cells] : 0));
  work.assign(cellStart.begin(), cellStart.end());  // fill positions
  for (size_t i = 0; i < n; ++i)
    for (int y = CellY(boxLoY[i]); y <= CellY(boxHiY[i]); ++y)
      for (int x = CellX(boxLoX[i]); x <= CellX(boxHiX[i]); ++x)
        cellItems[static_cast<size_t>(work[static_cast<size_t>(y * gridW + x)]++)] = static_cast<int>(i);
  tested.assign(n, -1);
  chord = 0;
}

void ShotPlanner::BuildLinks() {
  const size_t n = wall.size();
  linkStart.assign(n + 1, 0);
  for (const auto& [from, to] : links) ++linkStart[static_cast<size_t>(from) + 1];
  for (size_t i = 0; i < n; ++i) linkStart[i + 1] += linkStart[i];
  linkTo.resize(links.size());
  work.assign(linkStart.begin(), linkStart.end());
  for (const auto& [from, to] : links) linkTo[static_cast<size_t>(work[static_cast<size_t>(from)]++)] = to;
}

int ShotPlanner::CutOff(int removed) {
  const int n = static_cast<int>(wall.size());
  reached.assign(wall.size(), 0);
  work.clear();
  for (int i = 0; i < n; ++i) {
    if (i != removed && !wall[i].destroyed && wall[i].base) {
      reached[i] = 1;
      work.push_back(i);
    }
  }
  while (!work.empty()) {
    const int b = work.back();
    work.pop_back();
    for (int k = linkStart[b]; k < linkStart[b + 1]; ++k) {
      const int m = linkTo[k];
      if (m == removed || wall[m].destroyed || reached[m]) continue;
      reached[m] = 1;
      work.push_back(m);
    }
  }
  int cut = 0;
  for (int i = 0; i < n; ++i)
    if (!reached[i] && i != removed && !wall[i].destroyed) ++cut;
  return cut;
}

// A kill's worth: what the kill does, what it brings down, how low the brick hangs.
float ShotPlanner::Worth(int i) {
  if (worthOf[i] >= 0) return worthOf[i];
  const WallBrick& b = wall[i];
  float w = b.type == BrickType::Armor2 ? ARMORED_KILL_WORTH : 1.0f;
  if (b.type == BrickType::Bomb) w += BOMB_WORTH;
  if (b.type == BrickType::Lightning) w += LIGHTNING_WORTH_PER_BRICK * static_cast<float>(sameColor - 1);
  if (b.type == BrickType::Upper) w += UPPER_WORTH;
  if (b.type != BrickType::Armor2) w += FALLEN_BRICK_WORTH * static_cast<float>(CutOff(i) - cutNow);
  float height = (b.y - ball->origin.y) / std::max(topY - ball->origin.y, 1e-3f);
  w += LOWNESS_WORTH * (1 - std::clamp(height, 0.0f, 1.0f));
  return worthOf[i] = w;
}

// Follows the ball in short chords of its (slightly curved) flight, bouncing off
// walls, ceiling and bricks, until it drops below the launcher or shrinks away.
float ShotPlanner::Simulate(Vector2 d, Hit& first) {
  const float radius = ball->radius, speed = ball->speed;
  const Vector2 gravity = ball->gravity;
  const float leftX = ball->leftX + radius, rightX = ball->rightX - radius, ceilingY = ball->ceilingY - radius;
  const float bottomY = ball->origin.y - radius;
  const bool fallsStraight = gravity.x == 0 && gravity.y < 0;
  const float riseScale = fallsStraight ? 1 / (-2 * gravity.y) : 0;  // height gained = v.y^2 * riseScale
  for (int k : killedList) killed[k] = 0;
  killedList.clear();
  first = Hit{};
  float value = 0;
  Vector2 p = ball->origin, v = d * speed;
  float time = 0, contactTime = -1;
  int bounces = 0;
  while (time < FLIGHT_SECONDS && (contactTime < 0 || time - contactTime < LIFE_AFTER_CONTACT_SECONDS)) {
    const float h = CHORD_SECONDS;
    Vector2 step = v * h + gravity * (h * h / 2);
    // Earliest obstacle along the chord, as a fraction of it.
    float best = 1;
    int hitBox = NO_HIT, hitAxis = 0;
    if (step.x < 0 && p.x + step.x < leftX) best = std::max(0.0f, (leftX - p.x) / step.x), hitAxis = 0, hitBox = WALL_HIT;
    if (step.x > 0 && p.x + step.x > rightX) best = std::max(0.0f, (rightX - p.x) / step.x), hitAxis = 0, hitBox = WALL_HIT;
    if (step.y > 0 && p.y + step.y > ceilingY) {
      float f = std::max(0.0f, (ceilingY - p.y) / step.y);
      if (f < best) best = f, hitAxis = 1, hitBox = WALL_HIT;
    }
    Vector2 q = p + step;
    if (std::max(p.x, q.x) >= lo.x && std::min(p.x, q.x) <= hi.x && std::max(p.y, q.y) >= lo.y &&
        std::min(p.y, q.y) <= hi.y) {
      const int x0 = CellX(std::min(p.x, q.x)), y0 = CellY(std::min(p.y, q.y));
      ++chord;
      // Bricks in the order the chord's cells list them, so of two bricks entered at
      // the same instant the same one is hit every time.
      const int x1 = CellX(std::max(p.x, q.x)), y1 = CellY(std::max(p.y, q.y));
      int count = 0;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const int c = y * gridW + x;
          for (int k = cellStart[c]; k < cellStart[c + 1]; ++k) {
            // Without a branch: a brick already met is written and then overwritten.
            const int i = cellItems[k];
            candidates[static_cast<size_t>(count)] = i;
            count += tested[i] != chord;
            tested[i] = chord;
          }
        }
      if (count > 0) NearestEntry(p, step, count, best, hitBox, hitAxis);
    }
    if (hitBox == NO_HIT) {
      p = q;
      v = v + gravity * h;
      time += h;
      if (p.y < bottomY && v.y < 0) break;  // into the collector
      // Under the wall with its highest point under it too, the ball can only meet
      // the side walls from now on: nothing more to gain. (The chords lie under the
      // arc, so they stay under it as well.)
      if (p.y < lo.y && (v.y <= 0 || (fallsStraight && p.y + v.y * v.y * riseScale < lo.y))) break;
      continue;
    }
    // The contact is where the chord meets the surface: the hit was found on the
    // chord, and the curved path would put the ball a little way inside.
    const float dt = h * best;
    p = p + step * best;
    v = v + gravity * dt;
    time += std::max(dt, 1e-4f);
    if (contactTime < 0) contactTime = time;
    // The face met and its outward side (+1 or -1).
    int axis = hitAxis;
    float out = (hitAxis == 0 ? step.x : step.y) < 0 ? 1.0f : -1.0f;
    float face = 0;
    if (hitBox == WALL_HIT) {
      face = axis == 1 ? ceilingY : out > 0 ? leftX : rightX;
    } else {
      const float lx = boxLoX[hitBox], hx = boxHiX[hitBox], ly = boxLoY[hitBox], hy = boxHiY[hitBox];
      if (best == 0) {
        // On or in the box as the chord starts (an inner corner, or a wall that
        // reaches the launcher): out through the nearest face.
        const float depth[4] = {p.x - lx, hx - p.x, p.y - ly, hy - p.y};
        int k = 0;
        for (int j = 1; j < 4; ++j)
          if (depth[j] < depth[k]) k = j;
        axis = k / 2;
        out = k % 2 == 0 ? -1.0f : 1.0f;
      }
      face = axis == 0 ? (out < 0 ? lx : hx) : (out < 0 ? ly : hy);
    }
    // On the outer side of the face, moving away from it.
    if (axis == 0) p.x = face + out * CONTACT_GAP, v.x = out * std::abs(v.x);
    else p.y = face + out * CONTACT_GAP, v.y = out * std::abs(v.y);
    if (hitBox >= 0) {
      const WallBrick& b = wall[hitBox];
      if (killable[hitBox] && !killed[hitBox]) {
        if (first.box < 0) first = Hit{hitBox, bounces};
        value += Worth(hitBox) * std::pow(BOUNCE_FACTOR, static_cast<float>(bounces));
        killed[hitBox] = 1;
        killedList.push_back(hitBox);
      } else if (!killable[hitBox] && b.type == BrickType::Destroyer && !b.destroyed) {
        break;  // swallowed
      }
    }
    ++bounces;
  }
  return value;
}

ShotPlanner::Result ShotPlanner::Plan(const Ball& shot) {
  ball = &shot;
  const size_t n = wall.size();

  // Every brick is an obstacle; those the ball can kill are targets.
  boxLoX.resize(n);
  boxLoY.resize(n);
  boxHiX.resize(n);
  boxHiY.resize(n);
  candidates.resize(n + 1);  // room for the one written past the last brick
  killable.resize(n);
  sameColor = 0;
  topY = shot.origin.y + 1;
  lo = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  hi = {-lo.x, -lo.y};
  for (size_t i = 0; i < n; ++i) {
    const WallBrick& b = wall[i];
    const Vector2 half{b.half.x + shot.radius, b.half.y + shot.radius};
    boxLoX[i] = b.center.x - half.x;
    boxLoY[i] = b.center.y - half.y;
    boxHiX[i] = b.center.x + half.x;
    boxHiY[i] = b.center.y + half.y;
    killable[i] = !b.destroyed && (b.type == BrickType::Frozen || (b.color == shot.color && b.type != BrickType::Metall));
    if (!b.destroyed && b.color == shot.color) ++sameColor;
    topY = std::max(topY, b.y);
    lo = {std::min(lo.x, boxLoX[i]), std::min(lo.y, boxLoY[i])};
    hi = {std::max(hi.x, boxHiX[i]), std::max(hi.y, boxHiY[i])};
  }
  cell = std::max(shot.cell, MIN_GRID_CELL);
  int exponent = 0;
  cellIsPowerOfTwo = std::frexp(cell, &exponent) == 0.5f;
  inverseCell = 1 / cell;
  BuildGrid();
  BuildLinks();
  cutNow = CutOff(-1);
  worthOf.assign(n, -1);
  killed.assign(n, 0);
  killedList.clear();

  // Fan out; a ray's score is the worst of its neighbours', so the chosen shot still
  // pays when it is a little off.
  const int rays = RayCount();
  score.resize(static_cast<size_t>(rays));
  firsts.resize(static_cast<size_t>(rays));
  for (int r = 0; r < rays; ++r) score[r] = Simulate(RayDirection(r), firsts[r]);

  Result result;
  float bestScore = 0;
  int bestRay = -1;
  for (int r = 0; r < rays; ++r) {
    float robust = score[r];
    for (int m = std::max(0, r - SAFE_NEIGHBOUR_RAYS); m <= std::min(rays - 1, r + SAFE_NEIGHBOUR_RAYS); ++m)
      robust = std::min(robust, score[m]);
    // The ray itself breaks ties between equally safe ones.
    float total = robust + TIE_BREAK * score[r];
    if (total > bestScore) bestScore = total, bestRay = r;
  }
  if (bestRay >= 0) {
    result.direction = RayDirection(bestRay);
    result.target = firsts[bestRay].box;
    result.bounces = firsts[bestRay].bounces;
    result.clearLine = true;
  }
  ball = nullptr;
  return result;
}

}  // namespace brickfall
