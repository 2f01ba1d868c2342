/*
 * Builds, links, moves and empties the wall of bricks and keeps its saved cells in step with it. A
 * build clears the old wall, places pooled bricks from level data, random draws or saved cells,
 * then links neighbours and checks which of them still hang from the base. The mode flags set at
 * the start of a build steer everything later: which keys are written, whether the store is
 * written for a brick at all, whether a removal counts towards completing the level, and whether a
 * finished step may add a row. Movement runs as a routine that shifts the parent object, so the
 * bricks follow as its children.
 */
#include "field/Bricks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/MeshRenderer.h"
#include "field/LevelProfile.h"
#include "state/BrickSave.h"
#include "state/GameLink.h"
#include "state/GameProgress.h"

namespace {

// One step of the wall: an eased slide of DMOVE over angles 0..MAX_FRAME.
constexpr float MAX_FRAME = 1.5707964f;
// Angle added per frame at time scale 1. The angles 0, 0.05 and so on up to 1.55 fit below
// MAX_FRAME, so one step takes 32 frames.
constexpr float MOVING_SPEED = 0.05f;
// The last angle reached is a little under a quarter turn, so a step ends just short of this:
// sin(1.55) * 0.25 is about 0.24995.
constexpr float DMOVE = 0.25f;
// Bricks closer than this many pitches are neighbours (diagonals are sqrt(2) away).
constexpr float JOIN_REACH = 1.05f;
// Side neighbours and the brick straight below lie one pitch away and fall inside this reach;
// diagonals at about 1.41 pitches stay outside.
constexpr float ROW_JOIN_REACH = 1.1f;
// Gathered downward travel, in pitches, that adds an endless row.
constexpr float ROW_THRESHOLD = 0.9f;
constexpr int RANDOM_TYPE_DRAW = 50;

// Created on first use and shared by every field, so there is one saved height.
StoredFloat& CurrPosYValue() {
  static StoredFloat value{std::string(SaveKeys::CURR_POS_Y), 0.0f};
  return value;
}

// The scene's game manager's level; none without either.
const LevelProfile* PlayedLevel(const engine::Scene& scene) {
  GameLink* game = GameLink::Find(scene);
  return game ? game->PlayedLevel() : nullptr;
}

}  // namespace

void Bricks::Awake() {
  // The field outlives a scene load, so a new build has to clear the previous wall itself.
  Owner().SetDontDestroyOnLoad();
  // The wall's bricks move with it in one piece: the physics shifts under them.
  GetScene().Physics().SlideWith(&Owner());
}

float Bricks::CurrPosY() const {
  const float y = CurrPosYValue().Get();
  // A saved height no play can reach (damaged or edited) is the level's start height.
  return y >= LOWEST_POS_Y && y <= HIGHEST_POS_Y ? y : 0.0f;
}
void Bricks::SetCurrPosY(float y) {
  // A display wall must not overwrite the height of the game a player may still continue.
  if (displayOnly) return;
  CurrPosYValue() = y;
}

engine::ObjectPool& Bricks::BricksPool() {
  if (!BrickTemplate) throw engine::MissingReference("Bricks: no brick template");
  return GetScene().Pools().For(*BrickTemplate);
}

// Centres the grid on the field's x. With ten columns, pitch 1 and the field at 0, column 0 lies
// at -5 + 0.5 = -4.5 and column 9 at 4.5.
float Bricks::ColumnX(int c, int width) const {
  return Owner().Position().x - (static_cast<float>(width) * scale) / 2 + scale / 2 + scale * static_cast<float>(c);
}

// ---- building ----

void Bricks::Init(bool continueSavedGame, bool endlessMode) {
  // Checked before anything changes, so a missing level leaves the old wall in place.
  if (!endlessMode && !PlayedLevel(GetScene())) throw engine::MissingReference("Bricks: no level profile to build");
  // A step still sliding would go on moving the new wall from the old start height and, in a
  // puzzle, save that height at its end.
  StopAllRoutines();
  // Both mode flags must be set before the lines below: ResetPosition writes nothing while
  // displayOnly is set, and SaveBrick picks its keys by endlessGame.
  endlessGame = endlessMode;
  displayOnly = false;
  moveDistance = 0;
  if (TopObject) TopObject->SetActive(!endlessMode);
  if (!continueSavedGame && !endlessMode) ResetPosition();
  DestroyBricks();
  CreateBricks(continueSavedGame, endlessMode);
  if (endlessMode && continueSavedGame && Count() == 0) {
    // Nothing usable was saved: an endless game with no brick would never end.
    engine::Log::Warning("Bricks: the saved endless wall holds no brick; fresh rows are made");
    CreateBricks(false, true);
  }
  CountBricks = Count();
  CreateJoints();
}

void Bricks::BuildForDisplay(const LevelProfile& level) {
  StopAllRoutines();
  endlessGame = false;
  displayOnly = true;
  moveDistance = 0;
  if (TopObject) TopObject->SetActive(true);
  DestroyBricks();
  // Called only for its check: a missing template throws here, even for a level without a single
  // brick.
  BricksPool();
  scale = level.BrickSize;
  CreateFreshPuzzle(level, Owner().Position().y, false);
  CountBricks = Count();
  CreateJoints();
}

void Bricks::CreateFreshPuzzle(const LevelProfile& level, float y, bool save) {
  for (int r = 0; r < level.height; ++r) {
    for (int c = 0; c < level.width; ++c) {
      // The level's colour grid keeps 0 for an empty cell, so a brick's colour is one less.
      const int v = level.GetBrickColor(c, r);
      if (v <= 0) {
        // Without this, a brick saved in this cell by an earlier game would appear when the new
        // game is continued.
        if (save) BrickSave::ClearCell(GetScene().Store(), false, c, r);
        continue;
      }
      // Row 0 hangs 8 above the field height and each row one pitch lower: with y 0 and pitch 1,
      // row 3 is at 5.
      const engine::Vector2 pos{ColumnX(c, level.width), y + PUZZLE_TOP_OFFSET - scale * static_cast<float>(r)};
      Brick* brick = CreateBrick(c, r, level.GetBonus(c, r), v - 1, pos, scale);
      if (save) SaveBrick(*brick);
    }
  }
}

void Bricks::CreateBricks(bool continueSavedGame, bool endlessMode) {
  Owner().SetPosition({0, CurrPosY(), 0});
  // Throws on a missing template before any saved cell is written or cleared.
  BricksPool();
  const engine::Vector3 p = Owner().Position();
  engine::Random& random = GetScene().GetRandom();
  engine::KeyValueStore& store = GetScene().Store();

  if (endlessMode) {
    for (int r = 0; r < MAX_FIELD_HEIGHT; ++r) {
      for (int c = 0; c < MAX_FIELD_WIDTH; ++c) {
        // Uses the fixed world height, not the field's own: with pitch 1, row 0 is at 10 and row
        // 10 at 0.
        const engine::Vector2 pos{ColumnX(c, MAX_FIELD_WIDTH), ENDLESS_TOP_Y - scale * static_cast<float>(r)};
        if (!continueSavedGame) {
          if (r <= FRESH_ENDLESS_LAST_ROW) {
            // Colour and kind are drawn in separate statements because C++ leaves the order of
            // argument evaluation open; a given random sequence thus gives the same wall.
            const int color = random.Range(0, GameProgress::ColorsCount);
            const int kind = GetRandomTypeNum();
            SaveBrick(*CreateBrick(c, r, kind, color, pos, scale));
          } else {
            // Rows 11 to 19 start empty, so entries left there by an earlier endless game are
            // cleared.
            BrickSave::ClearCell(store, true, c, r);
          }
          continue;
        }
        int color = 0, kind = 0;
        const BrickSave::Cell cell = BrickSave::LoadCell(store, true, c, r, GameProgress::ColorsCount, color, kind);
        if (cell == BrickSave::Cell::Unknown)
          engine::Log::Warning("Bricks: saved cell " + SaveKeys::EndlessBrick(c, r) +
                               " holds an unknown brick; left empty");
        if (cell != BrickSave::Cell::Brick) continue;
        CreateBrick(c, r, kind, color, pos, scale);
      }
    }
    return;
  }

  const LevelProfile* played = PlayedLevel(GetScene());
  if (!played) throw engine::MissingReference("Bricks: no level profile to build");
  const LevelProfile& level = *played;
  scale = level.BrickSize;
  if (!continueSavedGame) {
    CreateFreshPuzzle(level, p.y, true);
    return;
  }
  for (int r = 0; r < level.height; ++r) {
    for (int c = 0; c < level.width; ++c) {
      // The field already stands at the saved height, so the wall returns to where it stopped:
      // with a saved height of -0.5, row 0 is at 7.5.
      const engine::Vector2 pos{ColumnX(c, level.width), p.y + PUZZLE_TOP_OFFSET - scale * static_cast<float>(r)};
      int color = 0, kind = 0;
      const BrickSave::Cell cell = BrickSave::LoadCell(store, false, c, r, GameProgress::ColorsCount, color, kind);
      if (cell == BrickSave::Cell::Unknown)
        engine::Log::Warning("Bricks: saved cell " + SaveKeys::PuzzleBrick(c, r) +
                             " holds an unknown brick; left empty");
      if (cell != BrickSave::Cell::Brick) continue;
      CreateBrick(c, r, kind, color, pos, scale);
    }
  }
}

Brick* Bricks::CreateBrick(int x, int y, int typeNum, int colorNum, engine::Vector2 pos, float brickScale) {
  engine::GameObject* obj = BricksPool().Get();
  obj->SetPosition({pos.x, pos.y, Owner().Position().z});
  obj->SetParent(&Owner(), true);
  obj->SetLocalScale(engine::Vector3::One() * (brickScale * 2));
  Brick* brick = obj->GetComponent<Brick>();
  if (!brick) throw engine::MissingReference("Bricks: the brick template carries no Brick");
  // A pooled object may be a brick that was killed before, so its collider, destruction mark,
  // model visibility and tag are put back to those of a live brick.
  if (engine::BoxCollider2D* collider = brick->BrickCollider()) collider->SetEnabled(true);
  brick->Destroyed = false;
  engine::GameObject* model = brick->Brick3D();
  model->SetActive(true);
  model->SetTag(std::string(Brick::MODEL_TAG));
  // Taken before the brick joins the list, so the first gets 0. Once bricks have gone, numbers
  // repeat: with 0, 1 and 2 placed and one removed, the next is 2 again.
  brick->ID = Count();
  brick->SetIsKinematic(true);
  brick->Y = y;
  brick->X = x;
  brick->SetField(this);
  brick->SetMaterial(static_cast<BrickType>(typeNum), colorNum);
  bricks.emplace_back(brick);
  ++changes;
  return brick;
}

int Bricks::GetRandomTypeNum() {
  const int n = GetScene().GetRandom().Range(0, RANDOM_TYPE_DRAW);
  // Draws from Metall's number upwards turn into kind 0, which gives Simple its large share and
  // keeps Metall out of random walls.
  return n < static_cast<int>(BrickType::Metall) ? n : 0;
}

BrickType Bricks::GetRandomType() {
  // Of the hundred numbers, 91 to 99 give Armor2, seven single numbers give one special kind each,
  // and the other 84 give Simple.
  const int n = GetScene().GetRandom().Range(0, 100);
  if (n > 90) return BrickType::Armor2;
  switch (n) {
    case 50:
      return BrickType::Bomb;
    case 55:
      return BrickType::Brush;
    case 60:
      return BrickType::Destroyer;
    case 65:
      return BrickType::Frozen;
    case 70:
      return BrickType::Ice;
    case 75:
      return BrickType::Lightning;
    case 80:
      return BrickType::Upper;
    default:
      return BrickType::Simple;
  }
}

BrickType Bricks::GetRandomType(const std::vector<BrickType>& types) {
  return static_cast<BrickType>(GetScene().GetRandom().Range(0, static_cast<int>(types.size())));
}

void Bricks::CreateJoints() {
  // Positions once, not once per pair.
  std::vector<engine::Vector2> at;
  // Both lists share their indices, so a brick that is gone still takes a zero entry here; the
  // loops below skip it by its handle.
  at.reserve(bricks.size());
  for (const engine::Handle<Brick>& b : bricks)
    at.push_back(b ? engine::Vector2{b->Position().x, b->Position().y} : engine::Vector2{});
  const float reach = scale * JOIN_REACH;
  std::vector<Brick*> near;
  for (std::size_t i = 0; i < bricks.size(); ++i) {
    Brick* b = bricks[i].Get();
    if (!b) continue;
    near.clear();
    for (std::size_t j = 0; j < bricks.size(); ++j) {
      Brick* c = bricks[j].Get();
      if (!c || c == b) continue;
      if ((at[i] - at[j]).Magnitude() >= reach) continue;
      // Each pair comes up twice, once from either side. Join links both ways, so this test keeps
      // the second visit from adding a double link.
      if (!b->IsJoinedTo(c)) near.push_back(c);
    }
    for (Brick* c : near) b->Join(c);
  }
  CheckBaseConnectoins();
}

void Bricks::CheckBaseConnectoins() {
  // The list is fixed before the first check, so whatever a check does to links cannot change who
  // is examined; a brick gone by its turn is skipped.
  std::vector<engine::Handle<Brick>> weak;
  for (const engine::Handle<Brick>& b : bricks)
    if (b && b->JoinedBricks.size() < 2) weak.push_back(b);
  for (const engine::Handle<Brick>& b : weak)
    if (b) b->CheckBaseConnection();
}

// ---- questions ----

std::vector<Brick*> Bricks::GetLowerBricks() const {
  std::vector<Brick*> sorted;
  sorted.reserve(bricks.size());
  for (const engine::Handle<Brick>& b : bricks)
    if (b) sorted.push_back(b.Get());
  // With the highest row number first, the first usable brick met in a column is its lowest. If
  // column 3 ends in a Metall brick at row 5, the one at row 4 is taken instead. Equal rows keep
  // creation order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Brick* a, const Brick* b) { return a->Y > b->Y; });
  std::vector<Brick*> out;
  std::vector<int> columns;
  for (Brick* b : sorted) {
    if (static_cast<int>(out.size()) >= Rows) break;
    if (b->Destroyed || b->Kind().hitProof || !b->IsKinematic()) continue;
    if (std::find(columns.begin(), columns.end(), b->X) != columns.end()) continue;
    columns.push_back(b->X);
    out.push_back(b);
  }
  return out;
}

bool Bricks::AllBricksDestroyed() const {
  // An empty field also counts as all destroyed.
  return std::none_of(bricks.begin(), bricks.end(), [](const engine::Handle<Brick>& b) { return b && !b->Destroyed; });
}

// ---- removing ----

void Bricks::RemoveBrick(Brick* brick) {
  auto it =
      std::find_if(bricks.begin(), bricks.end(), [brick](const engine::Handle<Brick>& h) { return h.Get() == brick; });
  if (it != bricks.end()) bricks.erase(it);
  // Links a slow unjoining had not reached yet go now: the return ends every handle to
  // this brick, and a neighbour must not keep a link that reads as none.
  for (const engine::Handle<Brick>& n : std::vector<engine::Handle<Brick>>(brick->JoinedBricks))
    if (n) brick->Unjoin(n.Get());
  BricksPool().Return(&brick->Owner());
  ++changes;
}

void Bricks::DestroyBrick(Brick* brick) {
  if (!brick) return;
  RemoveBrick(brick);
  if (endlessGame || displayOnly) return;
  // Only puzzle play gets this far. The level completes on the removal that brings the count to
  // exactly 0, and only while the game state is Playing.
  --CountBricks;
  if (CountBricks == 0 && GameProgress::State() == GameState::Playing) {
    if (GameLink* game = GameLink::Find(GetScene())) game->OnLevelComplete();
  }
}

void Bricks::DestroyBricks() {
  // RemoveBrick erases from the list, so the loop walks a copy.
  std::vector<engine::Handle<Brick>> copy = bricks;
  for (const engine::Handle<Brick>& b : copy) {
    if (!b) continue;
    b->ClearJoints();
    RemoveBrick(b.Get());
  }
  // Bricks whose objects left the scene some other way.
  bricks.clear();
  CountBricks = 0;
}

engine::MaterialPtr Bricks::GetMaterial(BrickType type) const {
  const BrickKind& kind = KindOf(type);
  // The kind's entry names a member of this class, read here from this field's own settings. An
  // entry without one, as for a number outside the table, gives a null material.
  return kind.material ? this->*kind.material : nullptr;
}

// ---- saved entries ----

void Bricks::SaveBrick(const Brick& brick) {
  // AddRow saves every brick it shifts; this test keeps one whose destruction has begun from
  // writing itself back.
  if (brick.Destroyed || displayOnly) return;
  BrickSave::SaveCell(GetScene().Store(), endlessGame, brick.X, brick.Y, brick.ColorNum, static_cast<int>(brick.Type));
}

void Bricks::DeleteBrick(const Brick& brick) {
  if (displayOnly) return;
  BrickSave::ClearCell(GetScene().Store(), endlessGame, brick.X, brick.Y);
}

void Bricks::SaveBrick(std::string_view key, int colorNum, int typeNum) {
  BrickSave::SaveBrick(key, colorNum, typeNum);
}

bool Bricks::GetBrickFromSave(std::string_view key, int& colorNum, int& typeNum) {
  return BrickSave::GetBrickFromSave(key, colorNum, typeNum);
}

void Bricks::DeleteBrick(std::string_view key) { BrickSave::DeleteBrick(key); }

// ---- movement ----

void Bricks::ResetPosition() {
  engine::Vector3 p = Owner().Position();
  Owner().SetPosition({p.x, 0, p.z});
  SetCurrPosY(0);
}

void Bricks::StartMoving(bool down) { StartRoutine(MoveBricks(down)); }

engine::Routine Bricks::MoveBricks(bool down) {
  const engine::Vector3 startPos = Owner().Position();
  const float direction = down ? 1.0f : -1.0f;
  float frame = 0;
  while (frame <= MAX_FRAME) {
    const engine::Vector3 p = Owner().Position();
    // Height is worked out from the start height each frame, so rounding does not add up. The sine
    // makes the slide quick at first and slow at the end.
    Owner().SetPosition({p.x, startPos.y - direction * std::sin(frame) * DMOVE, p.z});
    ++changes;
    co_await engine::NextFrame();
    // At time scale 0 the angle stands still and the wall waits in place.
    frame += MOVING_SPEED * GetScene().GetTime().timeScale();
  }
  if (!endlessGame) {
    SetCurrPosY(Owner().Position().y);
    co_return;
  }
  // A step up counts negative, so its travel must be made good before a row is due. With pitch 1,
  // three steps down gather about 0.75 and the fourth about 1.0, past the threshold of 0.9.
  moveDistance += startPos.y - Owner().Position().y;
  if (moveDistance >= scale * ROW_THRESHOLD) AddRow();
  if (Count() == 0) {
    // The player cleared the whole wall: with no brick left, no row would ever come
    // and nothing could end the game, so it goes on with fresh rows.
    moveDistance = 0;
    CreateBricks(false, true);
    CountBricks = Count();
    CreateJoints();
  }
}

void Bricks::AddRow() {
  moveDistance = 0;
  // Cells held before and after the shift: a cell the shift leaves empty loses its
  // entry, so a continued game shows exactly the bricks on the field.
  std::set<std::pair<int, int>> before, after;
  for (const engine::Handle<Brick>& b : bricks) {
    if (!b || b->Destroyed) continue;
    before.emplace(b->X, b->Y);
    after.emplace(b->X, b->Y + 1);
  }
  for (const engine::Handle<Brick>& b : bricks) {
    if (!b) continue;
    b->Y += 1;
    SaveBrick(*b);
  }
  // Must run before the new row is made. If a column holds rows 0, 1 and 3, the shift fills 1, 2
  // and 4, so 0 and 3 are cleared; clearing later would wipe the new row's entry at 0.
  for (const auto& [x, y] : before)
    if (!after.count({x, y})) BrickSave::ClearCell(GetScene().Store(), true, x, y);

  // The former top row, now row 1; the new row goes one pitch above its first brick.
  std::vector<engine::Handle<Brick>> below;
  for (const engine::Handle<Brick>& b : bricks)
    if (b && b->Y == 1) below.push_back(b);
  // The new row takes its height from a brick of the former top row; with none there, no row is
  // made.
  if (below.empty()) return;
  std::vector<Brick*> line = CreateBricksLine(below.front()->Position().y + scale);
  // The new bricks are candidates too, so they link to each other as well as to the row below.
  std::vector<engine::Handle<Brick>> candidates = below;
  for (Brick* n : line) candidates.emplace_back(n);
  const float reach = scale * ROW_JOIN_REACH;
  for (Brick* n : line) {
    const engine::Vector3 np = n->Position();
    for (const engine::Handle<Brick>& m : candidates) {
      if (!m || m.Get() == n) continue;
      const engine::Vector3 mp = m->Position();
      if ((engine::Vector2{np.x, np.y} - engine::Vector2{mp.x, mp.y}).Magnitude() < reach) n->Join(m.Get());
    }
  }
}

std::vector<Brick*> Bricks::CreateBricksLine(float posY) {
  std::vector<Brick*> line;
  engine::Random& random = GetScene().GetRandom();
  for (int c = 0; c < MAX_FIELD_WIDTH; ++c) {
    const int color = random.Range(0, GameProgress::ColorsCount);
    const int kind = GetRandomTypeNum();
    line.push_back(CreateBrick(c, 0, kind, color, {ColumnX(c, MAX_FIELD_WIDTH), posY}, scale));
    SaveBrick(*line.back());
  }
  return line;
}
