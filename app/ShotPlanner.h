// ShotPlanner: the bot's choice of a shot, on a plain copy of the wall so it needs no
// scene. Rays fan out from the launcher; along each the ball's flight is followed
// (its slight fall included) in short straight chords as it bounces off walls,
// ceiling and bricks until it drops back, shrinks away or can no longer reach the
// wall. The flight is the one the physics plays: the ball meets a collider (with the
// physics' skin) where its circle first touches it, so a brick's corners are round
// and send the ball off at a slant; a hit puts the ball where its chord meets the
// surface, just outside, moving away from it; a killed brick is out of the way; the
// ball is full size again at every contact and shrinks after it. It adds up the
// worth of the bricks it would kill: more for a brick whose removal brings more of
// the wall down, for a low one, less for kills after many bounces. A ray is judged
// by its worst neighbour, so the shot still pays when it is a little off.
//
// The planner keeps its buffers (the wall, a flat grid over it, the links, the work
// lists) from one plan to the next, so a plan allocates nothing once they have grown
// to the wall's size.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "state/BrickType.h"

namespace brickfall {

class ShotPlanner {
 public:
  /// One brick of the wall as the planner sees it.
  struct WallBrick {
    /// Centre and half size of its collider, in world units.
    engine::Vector2 center;
    engine::Vector2 half;
    /// Height of the brick itself (how low it hangs).
    float y = 0;
    int color = 0;
    BrickType type = BrickType::Simple;
    /// Its destruction has begun: still in the way, no longer a target.
    bool destroyed = false;
    /// In row 0, which holds the wall up.
    bool base = false;
  };

  /// The ball waiting in the launcher and the box it flies in.
  struct Ball {
    engine::Vector2 origin;
    int color = 0;
    float radius = 0.25f;
    float speed = 1;
    /// Share of its size the ball loses per second after a contact (every contact
    /// makes it full size again).
    float shrinkPerSecond = 0;
    engine::Vector2 gravity;
    /// Inner faces of the side walls (world x) and of the ceiling (world y).
    float leftX = -5;
    float rightX = 5;
    float ceilingY = std::numeric_limits<float>::infinity();
    /// Side of a grid cell (the bricks' pitch).
    float cell = 1, inverseCell = 1;
    bool cellIsPowerOfTwo = true;
    /// How far the plan looks ahead: -1 follows the whole flight; n >= 0 follows it
    /// to its first brick contact only, and only through n banks off the walls and
    /// ceiling before it (a person's view: where the ball lands, not the ricochets).
    int banksForeseen = -1;
  };

  struct Result {
    /// Unit direction from the launcher; straight up when nothing pays.
    engine::Vector2 direction{0, 1};
    /// Wall index of the first brick the chosen flight kills, or -1.
    int target = -1;
    /// Bounces before that kill.
    int bounces = 0;
    /// False when no ray kills anything (the caller picks a blind shot).
    bool clearLine = false;
  };

  /// Empties the wall; the buffers keep their room.
  void ClearWall();
  /// Adds a brick and returns its index.
  int AddBrick(const WallBrick& brick);
  /// A link from brick `from` to brick `to` (the field lists each link on both sides,
  /// so the caller adds both directions).
  void AddLink(int from, int to);
  int BrickCount() const { return static_cast<int>(wall.size()); }

  /// The best shot at the wall as it stands; no random draws.
  Result Plan(const Ball& ball);
  /// The bricks that the planned flight along `direction` (a unit vector) kills, in
  /// order: the model the plan stands on, to set beside the game's own flight.
  std::vector<int> Follow(const Ball& ball, engine::Vector2 direction);

  /// Rays in the fan.
  static int RayCount();
  /// The direction of fan ray `r`.
  static engine::Vector2 RayDirection(int r);

 private:
  struct Hit {
    int box = -1;
    int bounces = 0;
  };

  /// Everything a flight needs from the wall for this ball.
  void Prepare(const Ball& ball);
  void BuildGrid();
  void BuildLinks();
  /// Bricks cut off from the base row once brick `removed` is gone (-1: none).
  int CutOff(int removed);
  float Worth(int i);
  /// Narrows [enter, leave] to the part of p + t d (inverse = 1 / d) within [low, high].
  static bool Clip(float p, float d, float inverse, float low, float high, float& enter, float& leave);
  /// The earliest of `items` (bricks) that the chord p + t d enters before `best`.
  void NearestEntry(engine::Vector2 p, engine::Vector2 d, engine::Vector2 inverse, const int* items, int count,
                    float reach, float& best, int& hitBox) const;
  /// The worth of the flight along d; first is its first kill.
  float Simulate(engine::Vector2 d, Hit& first);
  int CellX(float x) const;
  int CellY(float y) const;

  // The wall and its links, as added.
  std::vector<WallBrick> wall;
  std::vector<std::pair<int, int>> links;

  // Per plan: the bricks' colliders, as their edges (a chord widens them by the ball's reach).
  const Ball* ball = nullptr;
  std::vector<float> boxLoX, boxLoY, boxHiX, boxHiY;
  std::vector<char> killable;
  int sameColor = 0;
  float topY = 0;
  engine::Vector2 lo, hi;

  // The grid (cells of side `cell` from lo): the boxes touching cell c are cellItems[cellStart[c] .. cellStart[c + 1]).
  float cell = 1, inverseCell = 1;
  bool cellIsPowerOfTwo = true;
  int gridW = 0, gridH = 0;
  std::vector<int> cellStart, cellItems;

  // Links by brick: linkTo[linkStart[i] .. linkStart[i + 1]).
  std::vector<int> linkStart, linkTo;
  std::vector<char> reached;
  std::vector<int> work;
  int cutNow = 0;
  std::vector<float> worthOf;

  float gridReach = 0;
  std::vector<char> killed;
  // Bricks this flight has killed: their colliders are off.
  std::vector<char> gone;
  std::vector<int> killedList;
  std::vector<float> score;
  std::vector<Hit> firsts;
};

}  // namespace brickfall
