/*
 * Runs one brick of the wall: its look and saved entry, the hits it takes, the effect its kind
 * sets off, and its links to neighbours. A contact or another brick's effect goes through Kill,
 * which starts the delayed Destroy unless the kind survives the hit, then runs the kind's process.
 * Destroying a brick undoes its links, and each former neighbour then searches for a base brick;
 * one that finds none drops its own links in turn, so a cut-off group comes loose step by step.
 * The same links carry the wave numbers from which GetPathTo builds a path. The field owns the
 * list of bricks, the palette and the saving.
 */
#include "field/Brick.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "effects/Lightning.h"
#include "effects/MeshBlast.h"
#include "effects/Particles.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/MeshRenderer.h"
#include "field/Bricks.h"
#include "state/GameLink.h"

namespace {

constexpr float SOUND_PITCH_MIN = 0.8f;
constexpr float SOUND_PITCH_MAX = 1.2f;
constexpr float BOMB_DELAY = 0.15f;
constexpr float BRUSH_DELAY = 0.2f;
constexpr float ICE_DELAY = 0.2f;
constexpr float STRIKE_WAIT_MIN = 0.1f;
constexpr float STRIKE_WAIT_MAX = 0.3f;
constexpr float ICE_EXPLODE_SPEED = 10;
constexpr float LIGHTNING_EXPLODE_SPEED = 5;
constexpr int BOLT_BENDS = 3;
// The reach of bombs, brushes and ice: the brick's scale over this, which with bricks
// of twice the pitch reaches the eight neighbours and no farther.
constexpr float REACH_DIVISOR = 1.5f;

Particles& Effects(const engine::Scene& scene) {
  Particles* p = GameLink::Required(scene).ParticleFactory();
  if (!p) throw engine::MissingReference("Brick: the game manager has no particle factory");
  return *p;
}

engine::Vector2 XY(engine::Vector3 p) { return {p.x, p.y}; }

// Handles to bricks whose kills may take other bricks off the field on the way.
std::vector<engine::Handle<Brick>> Held(const std::vector<Brick*>& bricks) { return {bricks.begin(), bricks.end()}; }

bool Contains(const std::vector<engine::Handle<Brick>>& list, const Brick* b) {
  return std::any_of(list.begin(), list.end(), [b](const engine::Handle<Brick>& h) { return h.Get() == b; });
}

// Takes out one entry at most, so two bricks joined twice stay joined after a single Unjoin.
void RemoveFirst(std::vector<engine::Handle<Brick>>& list, const Brick* b) {
  auto it = std::find_if(list.begin(), list.end(), [b](const engine::Handle<Brick>& h) { return h.Get() == b; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

::Bricks& Brick::Field() const {
  // A field given through SetField wins; without one the game manager is asked on every call and
  // the answer is not stored.
  if (field_) return *field_;
  ::Bricks* field = GameLink::Required(GetScene()).BrickField();
  if (!field) throw engine::MissingReference("Brick: the game manager has no brick field");
  return *field;
}

// ---- properties ----

std::string Brick::Key() const { return SaveKeys::Format("{0},{1}", {X, Y}); }

// The type is written as its number, so renumbering BrickType changes what existing entries mean.
std::string Brick::Value() const { return SaveKeys::Format("{0},{1}", {ColorNum, static_cast<int>(Type)}); }

engine::GameObject* Brick::Brick3D() const {
  engine::GameObject* model = Owner().FindChild("Brick");
  if (!model) throw engine::MissingReference("Brick: no child \"Brick\" on " + Owner().Name());
  return model;
}

engine::BoxCollider2D* Brick::BrickCollider() const { return GetComponent<engine::BoxCollider2D>(); }

engine::Rigidbody2D* Brick::BrickBody() const { return GetComponent<engine::Rigidbody2D>(); }

bool Brick::IsKinematic() const {
  engine::Rigidbody2D* body = BrickBody();
  return body && body->IsKinematic();
}

void Brick::SetIsKinematic(bool kinematic) {
  if (engine::Rigidbody2D* body = BrickBody()) body->SetKinematic(kinematic);
}

engine::Vector2 Brick::Position2D() const { return XY(Position()); }

void Brick::PlaySound(std::string_view name) {
  // The pitch comes from the scene's generator, which ProcessLightning also uses for its waits, so
  // adding or dropping a sound shifts the draws that follow.
  SoundManager::PlaySfx(std::string(name), GetScene().GetRandom().Range(SOUND_PITCH_MIN, SOUND_PITCH_MAX));
}

// ---- look and saved entry ----

engine::Color Brick::GetRealColor(int colorNum) const {
  const std::vector<engine::Color>& palette = Field().BrickColors;
  // Valid numbers run from 0 to the palette size less one: with 6 colours, 5 passes while 6 and -1
  // throw.
  if (colorNum < 0 || colorNum >= static_cast<int>(palette.size()))
    throw engine::MissingReference("Brick: no palette colour " + std::to_string(colorNum));
  return palette[static_cast<std::size_t>(colorNum)];
}

void Brick::SetField(::Bricks* field) { field_ = field; }

// Changes the fields and the model but does not save the brick; SetColor and SetType call this and
// then save.
void Brick::SetMaterial(BrickType type, int colorNum) {
  ColorNum = colorNum;
  Type = type;
  BrickColor = GetRealColor(colorNum);
  collisionSound = std::string(Kind().collisionSound);
  if (auto* renderer = Brick3D()->GetComponent<engine::MeshRenderer>()) {
    renderer->SetSharedMaterial(Field().GetMaterial(type));
    // The tint follows the material swap because it has to land on the material the renderer now
    // uses.
    renderer->Material().Color = BrickColor;
  }
  Field().NoteChange();
}

// Only the BrickColor field is put back afterwards. The model shows the palette colour of
// ColorNum, while effects that read BrickColor go on using the kept one.
void Brick::SetMaterial(BrickType type) {
  engine::Color keep = BrickColor;
  SetMaterial(type, ColorNum);
  BrickColor = keep;
}

void Brick::SetColor(int colorNum) {
  SetMaterial(Type, colorNum);
  Field().SaveBrick(*this);
}

void Brick::SetType(BrickType type) {
  SetMaterial(type, ColorNum);
  Field().SaveBrick(*this);
}

void Brick::DeleteFromSave() { Field().DeleteBrick(*this); }

void Brick::Hide() { Brick3D()->SetActive(false); }

// ---- hits ----

void Brick::OnCollision(const std::vector<engine::Vector2>& contacts) {
  for (const engine::Vector2& point : contacts) Effects(GetScene()).EmitBallDestroy(point, BrickColor);
  PlaySound(collisionSound);
}

void Brick::OnCollisionEnter2D(const engine::Collision2D&) {
  // A contact reported in the same step as the kill that already shattered it must
  // not score the brick twice.
  if (!Kind().shattersOnContact || Destroyed) return;
  // Read before Kill, since the kind's process may change the type (ProcessArmor2 does) and with
  // it the points.
  const int points = Kind().points;
  Kill();
  engine::Rigidbody2D* body = BrickBody();
  MeshBlast::SimpleExplode(Position(), body ? body->Velocity().Magnitude() : 0.0f);
  Effects(GetScene()).EmitScore(Position2D(), points);
  GameLink::Required(GetScene()).AddPoints(points);
}

// A kind that survives the hit keeps its collider and starts no Destroy; only its sound and
// process run. Otherwise the collider goes off at once, though the brick object stays until
// destroyDelay has passed.
void Brick::Kill() {
  if (Destroyed) return;
  const BrickKind& kind = Kind();
  if (!kind.survivesHit) {
    Brick3D()->SetTag(std::string(EXPLOSION_TAG));
    if (engine::BoxCollider2D* collider = BrickCollider()) collider->SetEnabled(false);
    StartRoutine(Destroy(kind.destroyDelay));
  }
  if (!kind.hitSound.empty()) PlaySound(kind.hitSound);
  if (kind.process) kind.process(*this);
}

// Destroyed is set before the wait, so further kills return early and target searches skip the
// brick while it is still in the field. The saved entry also goes first, and the links are undone
// in a routine running alongside the delay.
engine::Routine Brick::Destroy(float seconds) {
  if (Destroyed) co_return;
  Destroyed = true;
  Field().NoteChange();
  DeleteFromSave();
  StartRoutine(ClearJointsSlow());
  co_await engine::WaitForSeconds(seconds);
  Field().DestroyBrick(this);
}

// The immediate form: all links are undone and the neighbours checked within this call, before the
// field takes the brick back.
void Brick::Destroy() {
  if (Destroyed) return;
  Destroyed = true;
  DeleteFromSave();
  ClearJoints();
  Field().DestroyBrick(this);
}

void Brick::ProcessArmor2() { SetType(BrickType::Armor1); }

void Brick::ProcessUpper() { Field().StartMoving(false); }

engine::Routine Brick::ProcessBomb() {
  Effects(GetScene()).EmitBomb(Position2D());
  co_await engine::WaitForSeconds(BOMB_DELAY);
  // Neighbours are looked up after the delay, so the blast hits what is there then. Each handle is
  // tested again because an earlier kill in this loop may have removed a later brick.
  for (const engine::Handle<Brick>& b : Held(GetBricksNear())) {
    if (!b) continue;
    const int points = b->Kind().points;
    b->Kill();
    Effects(GetScene()).EmitScore(XY(b->Position()), points);
    GameLink::Required(GetScene()).AddPoints(points);
  }
  MeshBlast::BombExplode(Position());
}

engine::Routine Brick::ProcessBrush() {
  Effects(GetScene()).EmitBrush(Position2D(), BrickColor);
  co_await engine::WaitForSeconds(BRUSH_DELAY);
  for (Brick* b : GetBricksNear()) b->SetColor(ColorNum);
}

engine::Routine Brick::ProcessIce() {
  Effects(GetScene()).EmitFreeze(Position2D());
  // Freezing itself before the wait stops two ice bricks from killing each other in turn. If A
  // kills its neighbour B, B's own pass 0.2 seconds later finds A Frozen, not Ice, and takes the
  // other branch.
  SetType(BrickType::Frozen);
  co_await engine::WaitForSeconds(ICE_DELAY);
  for (const engine::Handle<Brick>& b : Held(GetBricksNear())) {
    if (!b) continue;
    if (b->Type == BrickType::Ice) {
      b->Kill();
      MeshBlast::SimpleExplode(b->Position(), ICE_EXPLODE_SPEED);
    } else {
      b->SetType(BrickType::Frozen);
    }
  }
}

// Takes the first match in field order, not the nearest. This brick is not excluded by identity,
// only by being Destroyed.
Brick* Brick::NextLightningTarget() const {
  for (const engine::Handle<Brick>& b : Field().Items())
    if (b && !b->Destroyed && b->ColorNum == ColorNum) return b.Get();
  return nullptr;
}

engine::Routine Brick::ProcessLightning() {
  engine::Handle<Brick> target = NextLightningTarget();
  while (target) {
    PlaySound("electricity");
    Effects(GetScene()).EmitLightningCube(Position2D());
    Lightning::CreateLightning(&Effects(GetScene()), BOLT_BENDS, &Owner(), &target->Owner(), engine::Color::White());
    Effects(GetScene()).EmitLightningCube(XY(target->Position()));
    const int points = target->Kind().points;
    target->Kill();
    // A target that survives the strike scores nothing yet. It still matches by colour, so a later
    // round can pick it again until it is destroyed.
    if (target->Destroyed) {
      Effects(GetScene()).EmitScore(XY(target->Position()), points);
      GameLink::Required(GetScene()).AddPoints(points);
    }
    MeshBlast::SimpleExplode(target->Position(), LIGHTNING_EXPLODE_SPEED);
    // The wait is drawn after every strike, the last one too, so the draws that follow
    // do not depend on whether a target is left.
    const float wait = GetScene().GetRandom().Range(STRIKE_WAIT_MIN, STRIKE_WAIT_MAX);
    if (!NextLightningTarget()) break;
    co_await engine::WaitForSeconds(wait);
    // Chosen after the wait: a brick destroyed by something else meanwhile is not
    // struck (and scored) again.
    target = NextLightningTarget();
  }
}

// ---- links ----

void Brick::Join(Brick* brick) {
  // The link is stored on both sides, and the walks below rely on that to get back to where they
  // began.
  if (!brick) return;
  JoinedBricks.emplace_back(brick);
  brick->JoinedBricks.emplace_back(this);
}

void Brick::Unjoin(Brick* brick) {
  if (!brick) return;
  RemoveFirst(JoinedBricks, brick);
  RemoveFirst(brick->JoinedBricks, this);
}

bool Brick::IsJoinedTo(const Brick* brick) const { return Contains(JoinedBricks, brick); }

void Brick::ClearJoints() {
  // Iterates over a copy because Unjoin erases from JoinedBricks. Each neighbour is unlinked
  // before its check, so its search cannot reach a base through this brick.
  std::vector<engine::Handle<Brick>> copy = JoinedBricks;
  for (const engine::Handle<Brick>& n : copy) {
    if (!n) continue;
    Unjoin(n.Get());
    n->CheckBaseConnection();
  }
}

// Handles one neighbour per frame, which spreads the base searches out. The handle is tested again
// after the frame because the neighbour may be gone by then.
engine::Routine Brick::ClearJointsSlow() {
  std::vector<engine::Handle<Brick>> copy = JoinedBricks;
  for (const engine::Handle<Brick>& n : copy) {
    if (!n) continue;
    Unjoin(n.Get());
    co_await engine::NextFrame();
    if (n) n->CheckBaseConnection();
  }
}

void Brick::CheckBaseConnection() {
  // A brick back in the pool is off the field: it neither falls nor starts routines.
  if (!Owner().ActiveInHierarchy()) return;
  if (HasConnectionWithBase()) return;
  StartRoutine(ClearJointsSlow());
  // A base brick with no links also gets here, as its search does not count itself; it stays
  // kinematic while any other brick is released to fall.
  SetIsKinematic(IsBase());
  Field().NoteChange();
}

bool Brick::HasConnectionWithBase() {
  // Breadth first, and done at the first base brick reached: the nearest base is
  // usually a few links away, while the whole walk would cover the wall. Base bricks
  // are reached but not walked through; this brick is not marked, so it counts when
  // a link leads back to it.
  walk.clear();
  walk.push_back(this);
  Brick* base = nullptr;
  // The list grows during the loop, so it is scanned by index. The starting brick may be added a
  // second time through a link back, which costs one extra pass over its links.
  for (std::size_t next = 0; next < walk.size() && !base; ++next) {
    for (const engine::Handle<Brick>& link : walk[next]->JoinedBricks) {
      Brick* n = link.Get();
      if (!n || n->visited) continue;
      n->visited = true;
      if (n->IsBase()) {
        base = n;
        break;
      }
      walk.push_back(n);
    }
  }
  // Every brick marked is in the list or is the base found: unmarked, the next walk starts clean.
  for (Brick* b : walk) b->visited = false;
  if (base) base->visited = false;
  return base != nullptr;
}

// Depth first, collecting into this brick's bricksInChain and leaving the marks set for
// GetLinkedBricks to clear. The start is unmarked, so it joins the list through a link back: for A
// joined to B, a walk from A gives B, A. Recursion can go as deep as the group is large.
void Brick::Visit(Brick* brick) {
  for (std::size_t i = 0; i < brick->JoinedBricks.size(); ++i) {
    Brick* n = brick->JoinedBricks[i].Get();
    if (!n || n->visited) continue;
    n->visited = true;
    bricksInChain.emplace_back(n);
    Visit(n);
  }
}

std::vector<Brick*> Brick::GetBricksNear() {
  std::vector<Brick*> out;
  const engine::Vector3 p = Position();
  // Only the x scale counts: a scale of 0.9 gives a radius of 0.6.
  const float radius = Owner().LocalScale().x / REACH_DIVISOR;
  for (engine::Collider2D* c : GetScene().Physics().OverlapCircleAll({p.x, p.y}, radius)) {
    Brick* b = c->Owner().GetComponent<Brick>();
    if (b && b != this) out.push_back(b);
  }
  return out;
}

// Returns a reference to this brick's own list, which the next call overwrites. It is empty for a
// brick with no links.
std::vector<engine::Handle<Brick>>& Brick::GetLinkedBricks() {
  bricksInChain.clear();
  GetLinkedBricks(this);
  for (const engine::Handle<Brick>& b : bricksInChain)
    if (b) b->visited = false;
  return bricksInChain;
}

void Brick::GetLinkedBricks(Brick* brick) { Visit(brick); }

void Brick::CreateWave() {
  waveNum = 1;
  CreateWave(1, GetLinkedBricks());
}

// Labels bricks by their distance in links, one level per call, until a level adds nothing. In a
// chain A, B, C started at A they get 1, 2 and 3, and the call with w = 3 ends it. Only bricks at
// 0 are labelled, so the numbers must be 0 beforehand to give distances from this start.
void Brick::CreateWave(int w, const std::vector<engine::Handle<Brick>>& allBricks) {
  bool labelled = false;
  for (const engine::Handle<Brick>& b : allBricks) {
    if (!b || b->waveNum != w) continue;
    for (const engine::Handle<Brick>& n : b->JoinedBricks) {
      if (n && n->waveNum == 0) {
        n->waveNum = w + 1;
        labelled = true;
      }
    }
  }
  if (labelled) CreateWave(w + 1, allBricks);
}

// Numbers by depth of the walk rather than by level, so link order matters: with A, B and C all
// joined and A at 1, C gets 3 if B lists it before A. bricksInChain serves as the visited list and
// is not cleared here.
void Brick::CreateWave(Brick* brick) {
  for (std::size_t i = 0; i < brick->JoinedBricks.size(); ++i) {
    Brick* n = brick->JoinedBricks[i].Get();
    if (!n || Contains(bricksInChain, n)) continue;
    if (n->waveNum == 0 && n != this) n->waveNum = brick->waveNum + 1;
    bricksInChain.emplace_back(n);
    CreateWave(n);
  }
}

// Steps to a neighbour numbered one lower until none is left or this brick is already in the path.
// From a target at 3 it adds a brick at 2, then the start at 1.
void Brick::InitShortestPathFrom(Brick* brick) {
  for (;;) {
    Brick* next = nullptr;
    for (const engine::Handle<Brick>& n : brick->JoinedBricks) {
      if (n && n->waveNum == brick->waveNum - 1) {
        next = n.Get();
        break;
      }
    }
    if (!next || Contains(path, next) || Contains(path, this)) return;
    path.emplace_back(next);
    brick = next;
  }
}

// The path is built from the target back and then reversed, so it runs from this brick to the
// target, both included. A target outside the linked group, still at 0, gives a path of just
// itself. The target must not be null, as its links are read unchecked.
std::vector<engine::Handle<Brick>> Brick::GetPathTo(Brick* target) {
  waveNum = 1;
  CreateWave(1, GetLinkedBricks());
  path.clear();
  path.emplace_back(target);
  InitShortestPathFrom(target);
  std::reverse(path.begin(), path.end());
  return path;
}

// Unlike NextLightningTarget, this leaves out the brick itself, by ID, even while it is not
// destroyed.
Brick* Brick::GetNextSameColorBrick() {
  for (const engine::Handle<Brick>& b : Field().Items())
    if (b && !b->Destroyed && b->ColorNum == ColorNum && b->ID != ID) return b.Get();
  return nullptr;
}
