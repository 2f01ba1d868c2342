// Bricks: the playing field and owner of every brick on it. It builds the wall for a
// puzzle level (the game manager's Profile) or the endless game (random rows), fresh or
// from the saved game; links the bricks; keeps one saved entry per grid cell so an
// interrupted game continues; removes bricks when their destruction ends; reports a
// cleared puzzle level; and moves the wall, adding rows in the endless game.
//
// Saving is the field's own step (SaveBrick / DeleteBrick of a brick), so a wall built
// for display (BuildForDisplay) shows a level without touching the store.
//
// Grid: column 0 at the left, row 0 (the base) at the top; cell centres are `scale`
// apart. Puzzle rows hang from 8 units above the field's own height; endless rows
// from world height 10.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Pool.h"
#include "engine/render/Material.h"
#include "field/Brick.h"
#include "field/LevelProfile.h"
#include "state/BrickType.h"
#include "state/SaveKeys.h"
#include "state/StoredValue.h"

class Bricks : public engine::Component {
 public:
  static constexpr int MAX_FIELD_WIDTH = 10;
  static constexpr int MAX_FIELD_HEIGHT = 20;
  static constexpr std::string_view BRICK_KEY_PUZZLE = SaveKeys::BRICK_KEY_PUZZLE;
  static constexpr std::string_view BRICK_KEY_ENDLESS = SaveKeys::BRICK_KEY_ENDLESS;
  /// Rows of a fresh endless wall (rows 0..FRESH_ENDLESS_LAST_ROW).
  static constexpr int FRESH_ENDLESS_LAST_ROW = 10;
  /// Puzzle row 0 hangs this far above the field's height; endless row 0 sits at this world height.
  static constexpr float PUZZLE_TOP_OFFSET = 8;
  static constexpr float ENDLESS_TOP_Y = 10;
  /// The wall's reachable heights: below LOWEST_POS_Y its top row is far under the
  /// collector; above HIGHEST_POS_Y it has been lifted more often than it holds bricks.
  static constexpr float LOWEST_POS_Y = -(PUZZLE_TOP_OFFSET + 2 * ENDLESS_TOP_Y);
  static constexpr float HIGHEST_POS_Y = MAX_FIELD_WIDTH * MAX_FIELD_HEIGHT * 0.25f;

  // Settings, filled in with the scene.
  /// Carries a Brick, a BoxCollider2D, a Rigidbody2D and a child "Brick" with the model.
  engine::Handle<engine::GameObject> BrickTemplate;
  /// Most bricks GetLowerBricks returns (one per column).
  int Rows = 10;
  engine::MaterialPtr SimpleBrickMaterial, Armor1BrickMaterial, Armor2BrickMaterial, BombBrickMaterial,
      BrushBrickMaterial, DestroyerBrickMaterial, FrozenBrickMaterial, IceBrickMaterial, LightningBrickMaterial,
      UpperBrickMaterial, MetallBrickMaterial;
  /// Shown in puzzle games, hidden in the endless game.
  engine::Handle<engine::GameObject> TopObject;
  /// Colour of each colour number (7 entries).
  std::vector<engine::Color> BrickColors;

  /// Puzzle countdown: bricks left to remove before the level is complete.
  int CountBricks = 0;

  /// Every brick on the field, in creation order (attached, falling and being destroyed).
  const std::vector<engine::Handle<Brick>>& Items() const { return bricks; }
  int Count() const { return static_cast<int>(bricks.size()); }
  /// Distance between neighbouring brick centres, and the size factor of every brick.
  float Scale() const { return scale; }
  /// The mode the wall was last built for. Bricks save under its keys and the steps
  /// follow its rules, also in the frame in which the game manager's Endless flag has
  /// already changed on the way to the menus, so one mode never writes into the other's game.
  bool EndlessGame() const { return endlessGame; }
  /// Goes up whenever a brick joins or leaves the field, lets go of the wall, begins
  /// its destruction or changes its look, and in every frame the wall moves, so a
  /// watcher can tell a still wall without walking it.
  std::uint64_t Changes() const { return changes; }
  void NoteChange() { ++changes; }
  /// Endless only: downward travel gathered since the last new row.
  float MoveDistance() const { return moveDistance; }
  /// The field's height in a puzzle game, kept in the store.
  float CurrPosY() const;
  void SetCurrPosY(float y);

  // Building.
  /// Removes every brick of the previous game and builds the wall afresh or from the save.
  void Init(bool continueSavedGame, bool endlessMode);
  /// Builds `level`'s wall as a fresh game has it, at the field's own place, to be
  /// looked at (a level editor's preview): nothing it does, then or later, writes
  /// to the store, and it never completes a level.
  void BuildForDisplay(const LevelProfile& level);
  /// The wall was built by BuildForDisplay.
  bool DisplayOnly() const { return displayOnly; }
  void CreateBricks(bool continueSavedGame, bool endlessMode);
  /// Places one brick from the pool at `pos` as a child of the field.
  Brick* CreateBrick(int x, int y, int typeNum, int colorNum, engine::Vector2 pos, float scale);
  /// A random kind: Simple 41/50, each of Armor1..Upper 1/50, never Metall.
  int GetRandomTypeNum();
  /// A kind from a fixed table (not used by the builds).
  BrickType GetRandomType();
  /// A random number below the length of `types`, taken as a kind number.
  BrickType GetRandomType(const std::vector<BrickType>& types);
  /// Links neighbouring bricks (not diagonals), then CheckBaseConnectoins.
  void CreateJoints();
  /// Base check of the bricks with fewer than two links.
  void CheckBaseConnectoins();

  // Questions of the launcher.
  /// The lowest attached brick of each column (not Metall, not destroyed), lowest row first.
  std::vector<Brick*> GetLowerBricks() const;
  /// No brick left whose destruction has not begun.
  bool AllBricksDestroyed() const;

  // Removing.
  /// Takes the brick off the field back to the pool; in a puzzle game may complete the level.
  void DestroyBrick(Brick* brick);
  /// Takes the whole wall off the field. Clearing the wall is not playing it: the
  /// countdown does not run and no level completes.
  void DestroyBricks();

  engine::MaterialPtr GetMaterial(BrickType type) const;

  // Saved entries.
  /// Writes the brick's cell in the mode of the wall, unless its destruction has begun
  /// or the wall is for display.
  void SaveBrick(const Brick& brick);
  /// Clears the brick's cell in the mode of the wall, unless the wall is for display.
  void DeleteBrick(const Brick& brick);
  /// The raw cell forms: `colorNum` is the colour field as stored (see BrickSave).
  void SaveBrick(std::string_view key, int colorNum, int typeNum);
  bool GetBrickFromSave(std::string_view key, int& colorNum, int& typeNum);
  void DeleteBrick(std::string_view key);

  // Movement.
  /// Field y = 0 and the saved height 0.
  void ResetPosition();
  /// Starts one eased step of the wall: down, or up for an Upper brick.
  void StartMoving(bool down);
  engine::Routine MoveBricks(bool down);
  /// Builds a new endless top row of ten bricks at world height posY.
  std::vector<Brick*> CreateBricksLine(float posY);

  void Awake() override;

 private:
  engine::ObjectPool& BricksPool();
  /// x of the centre of column c for a grid `width` columns wide.
  float ColumnX(int c, int width) const;
  /// The fresh wall of `level` hanging from field height `y`; each brick saved when `save`.
  void CreateFreshPuzzle(const LevelProfile& level, float y, bool save);
  /// Takes the brick off the field and back to the pool, nothing more.
  void RemoveBrick(Brick* brick);
  /// Endless: every brick one row down, saved entries rewritten, a new linked top row.
  void AddRow();

  std::vector<engine::Handle<Brick>> bricks;
  float scale = 1.0f;
  float moveDistance = 0;
  bool endlessGame = false;
  bool displayOnly = false;
  std::uint64_t changes = 0;
};
