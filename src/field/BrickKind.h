// The table of brick kinds: for each BrickType what it looks like, how it sounds,
// what a hit does to it and what a player (or the bot) may count on. A new kind is
// one entry here and, when a hit does more than destroy it, one processing function
// on Brick.
#pragma once

#include <string_view>

#include "engine/render/Material.h"
#include "state/BrickType.h"

class Brick;
class Bricks;

struct BrickKind {
  BrickType type = BrickType::Simple;
  /// The field's material setting for the kind, and the material's name in the scene content.
  engine::MaterialPtr Bricks::*material = nullptr;
  std::string_view materialName;
  /// Played when a ball touches the brick.
  std::string_view collisionSound = "collision";
  /// Played when a hit is processed (empty: the processing plays its own sounds).
  std::string_view hitSound;
  /// A hit leaves the brick in the wall (its processing may change it).
  bool survivesHit = false;
  /// Seconds from a destroying hit to the brick's removal from the field.
  float destroyDelay = 2.0f;
  /// Points scored when a bomb, a lightning strike or its own shattering takes the brick.
  int points = 10;
  /// What a hit does beyond destroying the brick; none for nothing more.
  void (*process)(Brick&) = nullptr;

  // Facts the bot may plan with.
  /// Any contact destroys it, whatever the ball's colour (a frozen brick shatters).
  bool shattersOnContact = false;
  /// No hit ever destroys it; never a target and never among the lowest bricks.
  bool hitProof = false;
  /// Hits of its colour needed to destroy it.
  int hitsToDestroy = 1;
  /// A ball of another colour that touches it is destroyed.
  bool destroysOtherBalls = false;
  /// Its hit takes the neighbouring bricks too.
  bool clearsNeighbours = false;
  /// Its hit strikes every other brick of its colour in turn.
  bool strikesSameColour = false;
  /// Its hit moves the wall one step up.
  bool raisesWall = false;
};

/// The entry of `type`; a number outside the table gives an entry with no material
/// that a hit destroys and nothing more.
const BrickKind& KindOf(BrickType type);
/// The entry of kind number `typeNum`, or nullptr outside 0..BRICK_TYPE_MAX.
const BrickKind* FindKind(int typeNum);
