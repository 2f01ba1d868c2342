// Brick: one brick of the wall. It holds its cell, colour and kind, looks like its
// kind and colour, has its field save its cell when its colour or kind changes in
// play, and reacts to a ball's contact (sparks and a sound), to a kill (its kind's
// effect, then removal after a delay) and, when Frozen, to any physical contact.
// What each kind does is in its BrickKind entry.
//
// The links that hold the wall together live here too: each brick lists the bricks
// it is linked to; a brick that can no longer reach row 0 through links falls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "field/BrickKind.h"
#include "state/BrickType.h"

class Bricks;

class Brick : public engine::Component {
 public:
  /// Index given when the brick was placed (not unique once bricks were removed).
  int ID = 0;
  /// Colour number 0..6.
  int ColorNum = 0;
  /// The palette colour of ColorNum.
  engine::Color BrickColor = engine::Color::White();
  /// Row; 0 is the base row at the top.
  int Y = 0;
  /// Column from the left.
  int X = 0;
  BrickType Type = BrickType::Simple;
  /// Played when a ball touches the brick.
  std::string collisionSound = "collision";
  /// Tag the mesh explosions take; a killed brick puts it on its model.
  static constexpr std::string_view EXPLOSION_TAG = "ExplodingBrick";
  /// Tag of a live brick's model.
  static constexpr std::string_view MODEL_TAG = "brick";
  /// Bricks linked to this one, in the order the links were made (a brick may be
  /// listed twice when two bricks were joined twice).
  std::vector<engine::Handle<Brick>> JoinedBricks;
  /// The brick's destruction has begun.
  bool Destroyed = false;
  /// Work list of GetPathTo.
  std::vector<engine::Handle<Brick>> path;
  /// Work list of GetLinkedBricks; holds the result of the last one.
  std::vector<engine::Handle<Brick>> bricksInChain;
  /// Wave label; 0 is unlabelled. Never reset.
  int waveNum = 0;

  // Properties.
  /// "X,Y".
  std::string Key() const;
  /// "ColorNum,kind".
  std::string Value() const;
  bool IsBase() const { return Y == 0; }
  /// The child "Brick" holding the 3D model.
  engine::GameObject* Brick3D() const;
  engine::BoxCollider2D* BrickCollider() const;
  engine::Rigidbody2D* BrickBody() const;
  /// True while the brick hangs in the wall; false lets the physics move it.
  bool IsKinematic() const;
  void SetIsKinematic(bool kinematic);
  /// World position of the brick.
  engine::Vector3 Position() const { return Owner().Position(); }
  void SetPosition(engine::Vector3 p) { Owner().SetPosition(p); }
  /// Position of a brick that may be gone: zero once it has left the scene.
  static engine::Vector3 PositionOf(const engine::Handle<Brick>& brick) {
    return brick ? brick->Position() : engine::Vector3{};
  }

  // Look and saved entry.
  /// Changes the kind in play: the look, then the field saves the cell.
  void SetType(BrickType type);
  /// Changes the colour in play: the look, then the field saves the cell.
  void SetColor(int colorNum);
  /// Gives the model the kind's material in the palette colour. Only the look: it
  /// writes nothing to the store.
  void SetMaterial(BrickType type, int colorNum);
  /// The same, keeping the colour.
  void SetMaterial(BrickType type);
  /// The entry of the brick's kind.
  const BrickKind& Kind() const { return KindOf(Type); }
  /// The field the brick was placed on (the game's field until then).
  void SetField(::Bricks* field);
  engine::Color GetRealColor(int colorNum) const;

  // Hits.
  /// A ball touched the brick: sparks at each point, then the brick's sound.
  void OnCollision(const std::vector<engine::Vector2>& contacts);
  /// What a hit does: depending on the kind, destroys the brick (after a delay),
  /// changes its kind, or leaves it. Does nothing once the destruction has begun.
  void Kill();
  /// Removes the brick at once, without an explosion (a falling brick in the collector).
  void Destroy();
  /// Begins the destruction and removes the brick `seconds` of game time later.
  engine::Routine Destroy(float seconds);
  /// Clears the brick's saved entry.
  void DeleteFromSave();
  /// Hides the model.
  void Hide();

  // What a kill does beyond destroying the brick, for the kinds whose entry names it
  // (the kind's hit sound has played already).
  void ProcessArmor2();
  void ProcessUpper();
  engine::Routine ProcessBomb();
  engine::Routine ProcessBrush();
  engine::Routine ProcessIce();
  engine::Routine ProcessLightning();

  // Links.
  /// Links both ways, without checking for an existing link.
  void Join(Brick* brick);
  /// Removes one entry from each side.
  void Unjoin(Brick* brick);
  /// Whether `brick` is among this brick's links.
  bool IsJoinedTo(const Brick* brick) const;
  /// Removes every link at once; each former neighbour checks its base connection.
  void ClearJoints();
  /// Removes one link per frame; each former neighbour checks its base connection
  /// one frame after its link went.
  engine::Routine ClearJointsSlow();
  /// Lets the brick fall (row 0 excepted) when it cannot reach the base.
  void CheckBaseConnection();
  /// Whether a chain of links leads to a base brick.
  bool HasConnectionWithBase();
  /// Every other brick within reach of the brick's body (its scale / 1.5), in the
  /// physics' order; killed bricks are not found.
  std::vector<Brick*> GetBricksNear();
  /// Every brick reachable through links, depth first (this one too when linked).
  std::vector<engine::Handle<Brick>>& GetLinkedBricks();
  void GetLinkedBricks(Brick* brick);
  /// Labels the linked part breadth first from this brick (label 1).
  void CreateWave();
  void CreateWave(int waveNum, const std::vector<engine::Handle<Brick>>& allBricks);
  /// Depth-first labelling (not used in play).
  void CreateWave(Brick* brick);
  void InitShortestPathFrom(Brick* brick);
  /// A shortest chain of links from this brick to `target` (target alone when unlinked).
  std::vector<engine::Handle<Brick>> GetPathTo(Brick* target);
  /// The first other live brick of the field with this colour (and another ID).
  Brick* GetNextSameColorBrick();

  /// A Frozen brick shatters at the first contact the physics reports.
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  /// The field the brick was placed on, else the game manager's; throws when there is none.
  ::Bricks& Field() const;
  void PlaySound(std::string_view name);
  engine::Vector2 Position2D() const;
  /// The next live brick of this colour for a lightning strike.
  Brick* NextLightningTarget() const;

  /// Depth-first walk along links from `brick`, appending each brick reached once to
  /// bricksInChain.
  void Visit(Brick* brick);
  // Work list of HasConnectionWithBase.
  std::vector<Brick*> walk;

  engine::Handle<::Bricks> field_;
  // Set while a base/link walk has reached this brick, so "already visited" costs
  // O(1); the walk clears every mark it set before it returns.
  bool visited = false;
};
