/*
 * Builds the table of brick kinds on the first lookup and answers lookups by number or by
 * BrickType. MakeTable starts each entry from the defaults of BrickKind and overrides only what
 * differs. Where a hit does more than destroy, the entry's lambda passes the brick to its own
 * Process method, called directly or started as a routine on that brick.
 */
#include "field/BrickKind.h"

#include <array>

#include "field/Brick.h"
#include "field/Bricks.h"

namespace {

// The material is a pointer to a member of Bricks, not a material, so one shared table serves
// whichever field resolves it.
BrickKind Kind(BrickType type, engine::MaterialPtr Bricks::*material, std::string_view materialName) {
  BrickKind k;
  k.type = type;
  k.material = material;
  k.materialName = materialName;
  return k;
}

// An entry's index must equal its BrickType number, because FindKind indexes by that number
// without comparing the type field.
std::array<BrickKind, BRICK_TYPE_MAX + 1> MakeTable() {
  std::array<BrickKind, BRICK_TYPE_MAX + 1> t;

  BrickKind& simple = t[0] = Kind(BrickType::Simple, &Bricks::SimpleBrickMaterial, "simple");
  simple.hitSound = "crash";

  BrickKind& armor1 = t[1] = Kind(BrickType::Armor1, &Bricks::Armor1BrickMaterial, "armor1");
  armor1.collisionSound = "metallCollision";
  armor1.hitSound = "crash";

  BrickKind& armor2 = t[2] = Kind(BrickType::Armor2, &Bricks::Armor2BrickMaterial, "armor2");
  armor2.collisionSound = "metallCollision";
  armor2.hitSound = "metallCollision";
  armor2.survivesHit = true;
  armor2.hitsToDestroy = 2;
  armor2.process = [](Brick& b) { b.ProcessArmor2(); };

  BrickKind& bomb = t[3] = Kind(BrickType::Bomb, &Bricks::BombBrickMaterial, "bomb");
  bomb.hitSound = "bombExplosion";
  bomb.clearsNeighbours = true;
  bomb.process = [](Brick& b) { b.StartRoutine(b.ProcessBomb()); };

  BrickKind& brush = t[4] = Kind(BrickType::Brush, &Bricks::BrushBrickMaterial, "brush");
  brush.hitSound = "squish";
  brush.process = [](Brick& b) { b.StartRoutine(b.ProcessBrush()); };

  BrickKind& destroyer = t[5] = Kind(BrickType::Destroyer, &Bricks::DestroyerBrickMaterial, "destroyer");
  destroyer.hitSound = "crash";
  destroyer.destroysOtherBalls = true;

  BrickKind& frozen = t[6] = Kind(BrickType::Frozen, &Bricks::FrozenBrickMaterial, "frozen");
  frozen.hitSound = "iceDestruction";
  frozen.shattersOnContact = true;

  BrickKind& ice = t[7] = Kind(BrickType::Ice, &Bricks::IceBrickMaterial, "ice");
  ice.hitSound = "freezing";
  ice.process = [](Brick& b) { b.StartRoutine(b.ProcessIce()); };

  // No hitSound is set, so the strikes' own processing is left to make the sounds.
  BrickKind& lightning = t[8] = Kind(BrickType::Lightning, &Bricks::LightningBrickMaterial, "lightning");
  lightning.destroyDelay = 5.0f;  // outlives its strikes
  lightning.strikesSameColour = true;
  lightning.process = [](Brick& b) { b.StartRoutine(b.ProcessLightning()); };

  BrickKind& upper = t[9] = Kind(BrickType::Upper, &Bricks::UpperBrickMaterial, "upper");
  upper.hitSound = "crash";
  upper.raisesWall = true;
  upper.process = [](Brick& b) { b.ProcessUpper(); };

  BrickKind& metall = t[10] = Kind(BrickType::Metall, &Bricks::MetallBrickMaterial, "metal");
  metall.collisionSound = "metallCollision";
  metall.hitSound = "metallCollision";
  metall.survivesHit = true;
  metall.hitProof = true;
  // Zero goes with hitProof: it means no number of hits is enough, not that the brick is already
  // spent.
  metall.hitsToDestroy = 0;

  return t;
}

// The local static is built on the first call, so lookups don't depend on the order in which
// globals are initialised.
const std::array<BrickKind, BRICK_TYPE_MAX + 1>& Table() {
  static const std::array<BrickKind, BRICK_TYPE_MAX + 1> table = MakeTable();
  return table;
}

}  // namespace

const BrickKind* FindKind(int typeNum) {
  // The range test must precede the cast: -1 would turn into a huge index. Number 10 is the last
  // entry, and 11 gives nullptr.
  if (typeNum < 0 || typeNum > BRICK_TYPE_MAX) return nullptr;
  return &Table()[static_cast<std::size_t>(typeNum)];
}

const BrickKind& KindOf(BrickType type) {
  // A cast can leave a BrickType holding a number without an enumerator; this default entry then
  // stands in, so callers always get a valid reference.
  static const BrickKind unknown;
  const BrickKind* k = FindKind(static_cast<int>(type));
  return k ? *k : unknown;
}
