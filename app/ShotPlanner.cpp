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
// Box2D keeps this skin around every box (b2_polygonRadius): a ball touches a brick
// or a wall that much early, and at a corner on a curve of that radius.
constexpr float COLLIDER_SKIN = 0.01f;
// The ball's shrinking shows in the physics from the second frame after a contact,
// and it is removed at half size.
constexpr float SHRINK_DELAY_SECONDS = 1.0f / 60;
constexpr float MIN_SCALE = 0.5f;

}  // namespace

// Entry of the segment p + t d (t from 0) into each candidate brick as the ball's
// centre meets it: the collider's box widened by `reach` on every side, its corners
// rounded with that radius, which is where a circle first touches a box. Per box:
// the slab of x, then of y; a box is missed once the entry passes the exit. An entry
// in a corner square of the widened box is really an entry into the corner's circle,
// or a miss. A chord that starts touching a box counts only when it moves into it
// (a ball that grew back after a bounce still sits in what it left). The earliest
// entry before `best` wins, the first met of equal ones; a brick met at the very
// instant of a wall or ceiling contact wins over it.
void ShotPlanner::NearestEntry(Vector2 p, Vector2 d, Vector2 inverse, const int* items, int count, float reach,
                               float& best, int& hitBox) const {
  const bool flatX = std::abs(d.x) < 1e-9f, flatY = std::abs(d.y) < 1e-9f;
  // The near and the far face on each axis, as offsets from the brick's own faces.
  const float nearX = d.x > 0 ? -reach : reach, nearY = d.y > 0 ? -reach : reach;
  for (int k = 0; k < count; ++k) {
    const int i = items[k];
    if (gone[i]) continue;
    const float x0 = boxLoX[i], x1 = boxHiX[i], y0 = boxLoY[i], y1 = boxHiY[i];
    float tMin = 0, tMax = std::numeric_limits<float>::infinity();
    // One axis's slab: false once the chord misses the box or enters it after `best`.
    auto slab = [&](float at, float along, float inv, float nearFace, float low, float high, bool flat) {
      if (flat) return !(at < low - reach || at > high + reach);
      const float enter = ((along > 0 ? low : high) + nearFace - at) * inv;
      const float exit = ((along > 0 ? high : low) - nearFace - at) * inv;
      if (enter > tMin) tMin = enter;
      if (exit < tMax) tMax = exit;
      return !(tMin > tMax || tMin > best);
    };
    if (!slab(p.x, d.x, inverse.x, nearX, x0, x1, flatX) || !slab(p.y, d.y, inverse.y, nearY, y0, y1, flatY)) continue;
    const float ex = p.x + d.x * tMin, ey = p.y + d.y * tMin;
    const float cx = std::clamp(ex, x0, x1), cy = std::clamp(ey, y0, y1);
    if (ex != cx && ey != cy) {
      // A corner square: the first touch of the circle about the corner, if any (it
      // is the only way on into the box from there).
      const float ox = p.x - cx, oy = p.y - cy;
      const float b = ox * d.x + oy * d.y, c = ox * ox + oy * oy - reach * reach;
      if (b >= 0) continue;  // moving away from the corner
      if (c > 0) {
        const float a = d.x * d.x + d.y * d.y, disc = b * b - a * c;
        if (disc < 0) continue;
        tMin = (-b - std::sqrt(disc)) / a;
        if (tMin > best) continue;
      } else {
        tMin = 0;
      }
    } else if (tMin == 0 && (ex - cx) * d.x + (ey - cy) * d.y >= 0 && (ex != cx || ey != cy)) {
      continue;  // touching a face, moving off it
    }
    if (tMin < best || (tMin == best && hitBox == WALL_HIT)) best = tMin, hitBox = i;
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

int ShotPlanner::RayCount() { return static_cast<int>((FAN_LAST_DEGREES - FAN_FIRST_DEGREES) / FAN_STEP_DEGREES) + 1; }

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
  const float g = gridReach;
  for (size_t i = 0; i < n; ++i)
    for (int y = CellY(boxLoY[i] - g); y <= CellY(boxHiY[i] + g); ++y)
      for (int x = CellX(boxLoX[i] - g); x <= CellX(boxHiX[i] + g); ++x)
        ++cellStart[static_cast<size_t>(y * gridW + x) + 1];
  for (size_t c = 0; c < cells; ++c) cellStart[c + 1] += cellStart[c];
  cellItems.resize(static_cast<size_t>(cells ? cellStart[cells] : 0));
  work.assign(cellStart.begin(), cellStart.end());  // fill positions
  for (size_t i = 0; i < n; ++i)
    for (int y = CellY(boxLoY[i] - g); y <= CellY(boxHiY[i] + g); ++y)
      for (int x = CellX(boxLoX[i] - g); x <= CellX(boxHiX[i] + g); ++x)
        cellItems[static_cast<size_t>(work[static_cast<size_t>(y * gridW + x)]++)] = static_cast<int>(i);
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

// Narrows [enter, leave] to where p + t d lies within [low, high] on one axis; false
// when nothing is left.
[[gnu::always_inline]] inline bool ShotPlanner::Clip(float p, float d, float inverse, float low, float high,
                                                     float& enter, float& leave) {
  if (d == 0) return p >= low && p <= high && enter <= leave;
  float a = (low - p) * inverse, b = (high - p) * inverse;
  if (a > b) std::swap(a, b);
  enter = std::max(enter, a);
  leave = std::min(leave, b);
  return enter <= leave;
}

// Follows the ball in short chords of its (slightly curved) flight, bouncing off
// walls, ceiling and bricks, until it drops below the launcher or shrinks away.
// Every contact makes the ball full size again, and it shrinks from the next frame on.
float ShotPlanner::Simulate(Vector2 d, Hit& first) {
  const float speed = ball->speed;
  const Vector2 gravity = ball->gravity;
  const float bottomY = ball->origin.y - ball->radius;
  const bool fallsStraight = gravity.x == 0 && gravity.y < 0;
  const float riseScale = fallsStraight ? 1 / (-2 * gravity.y) : 0;  // height gained = v.y^2 * riseScale
  for (int k : killedList) killed[k] = 0, gone[k] = 0;
  killedList.clear();
  first = Hit{};
  float value = 0;
  Vector2 p = ball->origin, v = d * speed;
  float time = 0, contactTime = -1, lastContact = 0;
  int bounces = 0;
  float weight = 1;  // BOUNCE_FACTOR to the power of bounces
  while (time < FLIGHT_SECONDS && (contactTime < 0 || time - contactTime < LIFE_AFTER_CONTACT_SECONDS)) {
    float h = CHORD_SECONDS;
    if (fallsStraight && p.y < lo.y) {
      // Under the wall with its highest point under it too, the ball can only meet
      // the side walls from now on: nothing more to gain.
      if (v.y <= 0 || p.y + v.y * v.y * riseScale < lo.y) break;
      // Only the side walls lie under the wall: one chord takes the ball up to the
      // wall's lowest edge or to the side wall it meets first, whichever is sooner.
      const float toWall = std::sqrt(std::max(0.0f, v.y * v.y + 2 * gravity.y * (lo.y - p.y)));
      float up = (v.y - toWall) / -gravity.y;
      const float sideX = v.x < 0 ? ball->leftX + ball->radius : ball->rightX - ball->radius;
      if (v.x != 0) up = std::min(up, (sideX - p.x) / v.x);
      h = std::max(h, up);
    }
    // The ball's size halfway along the chord.
    const float shrunk =
        contactTime < 0 ? 0 : ball->shrinkPerSecond * std::max(0.0f, time + h / 2 - lastContact - SHRINK_DELAY_SECONDS);
    const float reach = ball->radius * std::max(1 - shrunk, MIN_SCALE) + COLLIDER_SKIN;
    const float leftX = ball->leftX + reach, rightX = ball->rightX - reach, ceilingY = ball->ceilingY - reach;
    Vector2 step = v * h + gravity * (h * h / 2);
    // Earliest obstacle along the chord, as a fraction of it.
    float best = 1;
    int hitBox = NO_HIT, hitAxis = 0;
    if (step.x < 0 && p.x + step.x < leftX)
      best = std::max(0.0f, (leftX - p.x) / step.x), hitAxis = 0, hitBox = WALL_HIT;
    if (step.x > 0 && p.x + step.x > rightX)
      best = std::max(0.0f, (rightX - p.x) / step.x), hitAxis = 0, hitBox = WALL_HIT;
    if (step.y > 0 && p.y + step.y > ceilingY) {
      float f = std::max(0.0f, (ceilingY - p.y) / step.y);
      if (f < best) best = f, hitAxis = 1, hitBox = WALL_HIT;
    }
    Vector2 q = p + step;
    // The part of the chord over the grid, as fractions of it.
    float enter = 0, leave = 1;
    const Vector2 inverse{1 / step.x, 1 / step.y};
    const bool overGrid = Clip(p.x, step.x, inverse.x, lo.x, hi.x, enter, leave) &&
                          Clip(p.y, step.y, inverse.y, lo.y, hi.y, enter, leave);
    if (overGrid) {
      // The chord's cells in the order it crosses them, until a hit comes before the
      // next one: a box is listed in every cell that its widened box overlaps, so
      // the point where the ball meets it lies in a cell walked by then.
      const Vector2 from = p + step * enter;
      int x = CellX(from.x), y = CellY(from.y);
      const int stepX = step.x > 0 ? 1 : -1, stepY = step.y > 0 ? 1 : -1;
      const float inf = std::numeric_limits<float>::infinity();
      const float acrossX = step.x != 0 ? cell * std::abs(inverse.x) : inf;
      const float acrossY = step.y != 0 ? cell * std::abs(inverse.y) : inf;
      float nextX = step.x != 0 ? (lo.x + cell * static_cast<float>(x + (step.x > 0)) - p.x) * inverse.x : inf;
      float nextY = step.y != 0 ? (lo.y + cell * static_cast<float>(y + (step.y > 0)) - p.y) * inverse.y : inf;
      for (;;) {
        // A brick met again in a later cell gives the same entry, which wins nothing.
        const int c = y * gridW + x;
        NearestEntry(p, step, inverse, &cellItems[static_cast<size_t>(cellStart[c])], cellStart[c + 1] - cellStart[c],
                     reach, best, hitBox);
        const float out = std::min(nextX, nextY);
        if (best <= out || out >= leave) break;
        if (nextX < nextY) {
          x += stepX, nextX += acrossX;
          if (x < 0 || x >= gridW) break;
        } else {
          y += stepY, nextY += acrossY;
          if (y < 0 || y >= gridH) break;
        }
      }
    }
    if (hitBox == NO_HIT) {
      p = q;
      v = v + gravity * h;
      time += h;
      if (p.y < bottomY && v.y < 0) break;  // into the collector
      // Under the wall and falling away from it (and for a straight fall, see above).
      if (p.y < lo.y && v.y <= 0) break;
      continue;
    }
    // The contact is where the chord meets the surface: the hit was found on the
    // chord, and the curved path would put the ball a little way inside.
    const float dt = h * best;
    p = p + step * best;
    v = v + gravity * dt;
    time += std::max(dt, 1e-4f);
    if (contactTime < 0) contactTime = time;
    lastContact = time;
    if (hitBox == WALL_HIT) {
      // On the inner side of the wall, moving away from it.
      if (hitAxis == 1) {
        p.y = ceilingY - CONTACT_GAP, v.y = -std::abs(v.y);
      } else {
        const float out = step.x < 0 ? 1.0f : -1.0f;
        p.x = (out > 0 ? leftX : rightX) + out * CONTACT_GAP, v.x = out * std::abs(v.x);
      }
    } else {
      // Off the point of the collider nearest the ball: a face, or a corner, which
      // sends the ball off at a slant.
      const float x0 = boxLoX[hitBox], x1 = boxHiX[hitBox], y0 = boxLoY[hitBox], y1 = boxHiY[hitBox];
      const Vector2 near{std::clamp(p.x, x0, x1), std::clamp(p.y, y0, y1)};
      const bool overX = near.x == p.x, overY = near.y == p.y;
      if (overX != overY) {
        // A face.
        if (overX) {
          const float out = p.y > near.y ? 1.0f : -1.0f;
          p.y = near.y + out * (reach + CONTACT_GAP), v.y = out * std::abs(v.y);
        } else {
          const float out = p.x > near.x ? 1.0f : -1.0f;
          p.x = near.x + out * (reach + CONTACT_GAP), v.x = out * std::abs(v.x);
        }
      } else if (!overX) {
        // A corner: off at a slant, along the line from the corner to the ball.
        Vector2 n = p - near;
        n = n / n.Magnitude();
        p = near + n * (reach + CONTACT_GAP);
        const float into = v.x * n.x + v.y * n.y;
        if (into < 0) v = v - n * (2 * into);
      } else {
        // The centre in the collider itself (a wall that reaches the launcher): out
        // through the nearest face.
        const float depth[4] = {p.x - x0, x1 - p.x, p.y - y0, y1 - p.y};
        int k = 0;
        for (int j = 1; j < 4; ++j)
          if (depth[j] < depth[k]) k = j;
        const float out = k % 2 == 0 ? -1.0f : 1.0f;
        if (k / 2 == 0)
          p.x = (out < 0 ? x0 - reach : x1 + reach) + out * CONTACT_GAP, v.x = out * std::abs(v.x);
        else
          p.y = (out < 0 ? y0 - reach : y1 + reach) + out * CONTACT_GAP, v.y = out * std::abs(v.y);
      }
    }
    if (hitBox >= 0) {
      const WallBrick& b = wall[hitBox];
      if (killable[hitBox] && !killed[hitBox]) {
        if (first.box < 0) first = Hit{hitBox, bounces};
        value += Worth(hitBox) * weight;
        killed[hitBox] = 1;
        // A kill turns the collider off; armour only loses a layer.
        gone[hitBox] = b.type != BrickType::Armor2;
        killedList.push_back(hitBox);
      } else if (!killable[hitBox] && b.type == BrickType::Destroyer && !b.destroyed) {
        break;  // swallowed
      }
      if (ball->banksForeseen >= 0) break;  // a short-sighted plan ends at the first brick
    } else if (ball->banksForeseen >= 0 && bounces >= ball->banksForeseen) {
      break;  // one bank more than it can picture
    }
    ++bounces;
    weight *= BOUNCE_FACTOR;
  }
  return value;
}

void ShotPlanner::Prepare(const Ball& shot) {
  ball = &shot;
  const size_t n = wall.size();

  // Every brick is an obstacle; those the ball can kill are targets.
  boxLoX.resize(n);
  boxLoY.resize(n);
  boxHiX.resize(n);
  boxHiY.resize(n);
  killable.resize(n);
  // The ball is never bigger than at the start.
  gridReach = shot.radius + COLLIDER_SKIN;
  sameColor = 0;
  topY = shot.origin.y + 1;
  lo = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  hi = {-lo.x, -lo.y};
  for (size_t i = 0; i < n; ++i) {
    const WallBrick& b = wall[i];
    boxLoX[i] = b.center.x - b.half.x;
    boxLoY[i] = b.center.y - b.half.y;
    boxHiX[i] = b.center.x + b.half.x;
    boxHiY[i] = b.center.y + b.half.y;
    killable[i] =
        !b.destroyed && (b.type == BrickType::Frozen || (b.color == shot.color && b.type != BrickType::Metall));
    if (!b.destroyed && b.color == shot.color) ++sameColor;
    topY = std::max(topY, b.y);
    lo = {std::min(lo.x, boxLoX[i] - gridReach), std::min(lo.y, boxLoY[i] - gridReach)};
    hi = {std::max(hi.x, boxHiX[i] + gridReach), std::max(hi.y, boxHiY[i] + gridReach)};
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
  gone.assign(n, 0);
  killedList.clear();
}

std::vector<int> ShotPlanner::Follow(const Ball& shot, Vector2 direction) {
  Prepare(shot);
  Hit first;
  Simulate(direction, first);
  ball = nullptr;
  return killedList;
}

ShotPlanner::Result ShotPlanner::Plan(const Ball& shot) {
  Prepare(shot);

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
