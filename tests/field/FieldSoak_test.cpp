// A randomised soak of the brick field: in both modes, a seeded stream of what play
// does to the wall (hits, the collector, recolours and kind changes, steps up and
// down, rebuilds, mode switches, slow motion and pauses, balls thrown into the wall)
// with the invariants the field must keep checked after every frame.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "FieldFixture.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace field_test;

namespace {

// A ball as far as the wall is concerned: sparks on every brick it touches, and a
// kill for one of its own colour.
class SoakBall : public engine::Component {
 public:
  int ColorNum = 0;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override {
    Brick* brick = collision.OtherObject ? collision.OtherObject->GetComponent<Brick>() : nullptr;
    if (!brick) return;
    brick->OnCollision(collision.ContactPoints);
    if (brick->ColorNum == ColorNum) brick->Kill();
  }
};

// The collector's handling at the bottom: a falling brick scores, is killed and, if
// the kill does not destroy it, removed; a ball leaves; a hanging brick ends the game.
class SoakCollector : public engine::Component {
 public:
  bool WallArrived = false;
  void OnTriggerEnter2D(engine::Collider2D& other) override {
    engine::GameObject& object = other.Owner();
    if (Brick* brick = object.GetComponent<Brick>()) {
      if (brick->IsKinematic()) {
        WallArrived = true;
        return;
      }
      GameManager::i()->AddPoints(10);
      brick->Kill();
      if (!brick->Destroyed) brick->Destroy();
    } else if (object.GetComponent<SoakBall>()) {
      GetScene().Destroy(&object);
    }
  }
};

constexpr int FRAMES = 1500;
constexpr float COLLECTOR_Y = -9;
constexpr float TOLERANCE = 1e-3f;
// Frames a cut-off brick may still hang while the links come apart towards it, one
// per frame (a few frames in practice; 5 s is far beyond any wall of the game).
constexpr int CUT_OFF_FRAMES = 300;

class FieldSoak : public FieldTest {
 protected:
  void RunSeed(unsigned seed) {
    Build();
    scene->GetRandom().Seed(seed);
    rng.seed(seed);
    engine::GameObject* bottom = scene->CreateObject("Collector");
    bottom->SetPosition({0, COLLECTOR_Y, 0});
    auto* box = bottom->AddComponent<engine::BoxCollider2D>();
    box->SetSize({60, 2});
    box->SetTrigger(true);
    collector = bottom->AddComponent<SoakCollector>();

    Rebuild(false, seed % 2 == 1);
    for (frame = 0; frame < FRAMES; ++frame) {
      Act();
      Frames(1);
      if (!Check()) return;
    }
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }

  // A random level: some cells empty, most bricks Simple, every kind possible.
  void MakeRandomLevel() {
    const int width = 3 + Pick(8);
    const int height = 2 + Pick(11);
    const float sizes[] = {1.0f, 0.75f, 0.5f};
    auto level = std::make_shared<LevelProfile>();
    level->level = 1 + Pick(20);
    level->width = width;
    level->height = height;
    level->BrickSize = sizes[Pick(3)];
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) {
        level->SetBrickColor(c, r, Chance(0.15) ? 0 : 1 + Pick(GameManager::ColorsCount));
        level->SetBonus(c, r, Chance(0.6) ? 0 : Pick(BRICK_TYPE_MAX + 1));
      }
    }
    GameManager::Required().Profile = level;
  }

  // What the game manager does around a build: the wall is rebuilt between games,
  // then play goes on.
  void Rebuild(bool continueSaved, bool endless) {
    // A game continued in its own mode comes back as it was left (endless rows past
    // the last saved one excepted).
    const bool resume = continueSaved && endless == builtEndless && frame > 0;
    const auto before = SavedRowsOfWall();
    GameManager::Endless = endless;
    if (!endless && (!GameManager::CurrentProfile() || (!continueSaved && Chance(0.5)))) MakeRandomLevel();
    GameManager::SetState(GameState::Paused);
    field->Init(continueSaved, endless);
    GameManager::SetState(GameState::Playing);
    if (resume && !(endless && before.empty())) {
      EXPECT_EQ(SavedRowsOfWall(), before) << Where() << ": the continued wall";
    }
    // An endless game saved with no brick would never end: it comes back with fresh rows.
    if (resume && endless && before.empty()) {
      EXPECT_GT(field->Count(), 0) << Where() << ": the repaired wall";
    }
    scene->GetTime().SetTimeScale(1);
    builtEndless = endless;
    builtCount = field->Count();
    unsupportedSince.clear();
    builtUnsupported.clear();
    const std::set<const Brick*> supported = Supported();
    for (const auto& b : field->Items())
      if (!b->IsBase() && b->IsKinematic() && !supported.count(b.Get())) builtUnsupported.insert(b.Get());
    collector->WallArrived = false;
  }

  std::set<std::tuple<int, int, int, int>> SavedRowsOfWall() const {
    auto wall = Wall();
    std::erase_if(wall, [](const auto& cell) { return std::get<1>(cell) >= Bricks::MAX_FIELD_HEIGHT; });
    return wall;
  }

  Brick* RandomBrick(bool (*keep)(const Brick&)) {
    std::vector<Brick*> out;
    for (const auto& b : field->Items())
      if (b && keep(*b)) out.push_back(b.Get());
    return out.empty() ? nullptr : out[static_cast<std::size_t>(Pick(static_cast<int>(out.size())))];
  }

  void ThrowBall() {
    const float s = field->Scale();
    engine::GameObject* ball = scene->CreateObject("Ball");
    ball->SetPosition({(static_cast<float>(Pick(100)) / 100.0f - 0.5f) * 9.0f, field->Owner().Position().y - 2, 0});
    ball->AddComponent<engine::CircleCollider2D>()->SetRadius(0.2f * s);
    auto* body = ball->AddComponent<engine::Rigidbody2D>();
    body->SetBullet(true);
    body->SetVelocity({static_cast<float>(Pick(11) - 5), 8.0f + static_cast<float>(Pick(8))});
    ball->AddComponent<SoakBall>()->ColorNum = Pick(GameManager::ColorsCount);
    scene->Destroy(ball, 3);
  }

  void Act() {
    // Back from the menus: the game is continued (or started again).
    if (menuFrames > 0) {
      if (--menuFrames == 0) {
        field->Owner().SetActive(true);
        Rebuild(Chance(0.7), builtEndless);
      }
      return;
    }
    // A cleared level or a wall at the bottom: the next game.
    if (GameManager::State() == GameState::LevelComplete || collector->WallArrived ||
        field->Owner().Position().y < -12 || field->Count() > 400) {
      Rebuild(Chance(0.3), builtEndless);
      return;
    }
    if (scene->GetTime().timeScale() == 0 && Chance(0.2)) scene->GetTime().SetTimeScale(1);
    const int roll = Pick(1000);
    if (roll < 180) {
      if (Brick* b = RandomBrick([](const Brick& x) { return !x.Destroyed; })) b->Kill();
    } else if (roll < 260) {
      if (Brick* b = RandomBrick([](const Brick& x) { return !x.Destroyed && !x.IsKinematic(); })) {
        if (Chance(0.5)) b->Kill();
        if (!b->Destroyed) b->Destroy();
      }
    } else if (roll < 320) {
      if (Brick* b = RandomBrick([](const Brick&) { return true; })) b->SetColor(Pick(GameManager::ColorsCount));
    } else if (roll < 380) {
      if (Brick* b = RandomBrick([](const Brick&) { return true; }))
        b->SetType(static_cast<BrickType>(Pick(BRICK_TYPE_MAX + 1)));
    } else if (roll < 440) {
      field->StartMoving(!Chance(0.25));
    } else if (roll < 444) {
      Rebuild(Chance(0.5), builtEndless);
    } else if (roll < 446) {
      Rebuild(Chance(0.5), !builtEndless);
    } else if (roll < 476) {
      const float scales[] = {0, 0.5f, 1, 2};
      scene->GetTime().SetTimeScale(scales[Pick(4)]);
    } else if (roll < 560) {
      ThrowBall();
    } else if (roll < 563) {
      // To the main menu: the field is put away until a game starts again.
      GameManager::SetState(GameState::MainMenu);
      field->Owner().SetActive(false);
      menuFrames = 1 + Pick(30);
    }
  }

  // The non-base bricks from which links lead to a base brick through non-base
  // bricks only, as the bricks' own base check walks them (links are mutual, so one
  // search out from every base brick finds them all).
  std::set<const Brick*> Supported() const {
    std::set<const Brick*> all;
    std::vector<const Brick*> todo;
    for (const auto& b : field->Items())
      if (all.insert(b.Get()).second) todo.push_back(b.Get());
    while (!todo.empty()) {  // bricks off the field may still be linked
      const Brick* b = todo.back();
      todo.pop_back();
      for (const auto& n : b->JoinedBricks)
        if (n && all.insert(n.Get()).second) todo.push_back(n.Get());
    }
    std::set<const Brick*> supported;
    for (const Brick* b : all)
      if (b->IsBase()) todo.push_back(b);
    while (!todo.empty()) {
      const Brick* b = todo.back();
      todo.pop_back();
      for (const auto& n : b->JoinedBricks)
        if (n && !n->IsBase() && supported.insert(n.Get()).second) todo.push_back(n.Get());
    }
    return supported;
  }

  std::string Where() const {
    std::ostringstream out;
    out << "frame " << frame << (builtEndless ? " endless" : " puzzle");
    return out.str();
  }

  bool Fail(const std::string& what) {
    ADD_FAILURE() << Where() << ": " << what;
    return false;
  }

  bool Check() {
    if (menuFrames > 0) return true;
    const auto& items = field->Items();
    engine::GameObject& fieldObject = field->Owner();
    std::set<const Brick*> onField;
    std::set<std::pair<int, int>> cells;
    for (const auto& h : items) {
      const Brick* b = h.Get();
      if (!b) return Fail("a brick of the field left the scene");
      if (!onField.insert(b).second) return Fail("a brick is on the field twice");
      if (!b->Owner().ActiveInHierarchy()) return Fail("an inactive (pooled) brick is on the field");
      if (b->Owner().Parent() != &fieldObject) return Fail("a brick is not a child of the field");
      if (!b->Destroyed && !cells.emplace(b->X, b->Y).second) return Fail("two live bricks share a cell");
      if (b->IsBase() && !b->IsKinematic()) return Fail("a base brick falls");
      if (b->Destroyed && b->BrickCollider()->Enabled()) return Fail("a destroyed brick can still be hit");
      if (!b->Destroyed && (!b->Brick3D()->ActiveSelf() || !b->Brick3D()->CompareTag(std::string(Brick::MODEL_TAG))))
        return Fail("a live brick shows no model or carries the explosion tag");
    }
    // The active bricks under the field are exactly the field's bricks.
    for (const engine::GameObject* child : fieldObject.Children())
      if (const Brick* b = child->GetComponent<Brick>(); b && child->ActiveSelf() && !onField.count(b))
        return Fail("an active brick under the field is not one of its bricks");

    // Links are mutual; a brick off the field may still hold a link made after its
    // destruction took its copy of them, but both sides agree.
    for (const Brick* a : onField) {
      std::map<const Brick*, int> counts;
      for (const auto& n : a->JoinedBricks) {
        if (!n) return Fail("a link to a brick that left the scene");
        if (n.Get() == a) return Fail("a brick is linked to itself");
        ++counts[n.Get()];
      }
      for (const auto& [n, count] : counts) {
        const auto back = std::count_if(n->JoinedBricks.begin(), n->JoinedBricks.end(),
                                        [a](const engine::Handle<Brick>& h) { return h.Get() == a; });
        if (back != count) return Fail("links are not mutual");
      }
    }

    // Hanging bricks keep their cells: columns across the field, rows one pitch apart.
    const float s = field->Scale();
    const int width = builtEndless ? Bricks::MAX_FIELD_WIDTH : GameManager::CurrentProfile()->width;
    bool haveRowOrigin = false;
    float rowOrigin = 0;
    for (const Brick* b : onField) {
      if (!b->IsKinematic()) continue;
      const engine::Vector3 local = b->Position() - fieldObject.Position();
      const float x = -(static_cast<float>(width) * s) / 2 + s / 2 + s * static_cast<float>(b->X);
      const float origin = local.y + s * static_cast<float>(b->Y);
      if (!haveRowOrigin) {
        rowOrigin = builtEndless ? origin : Bricks::PUZZLE_TOP_OFFSET;
        haveRowOrigin = true;
      }
      if (std::abs(local.x - x) > TOLERANCE || std::abs(origin - rowOrigin) > TOLERANCE)
        return Fail("a hanging brick left its cell");
    }

    // The saved cells hold exactly the live bricks.
    std::map<std::pair<int, int>, std::string> expected;
    for (const Brick* b : onField)
      if (!b->Destroyed)
        expected[{b->X, b->Y}] = BrickSave::EncodeCell(builtEndless, b->ColorNum, static_cast<int>(b->Type));
    const int rows = builtEndless ? Bricks::MAX_FIELD_HEIGHT : GameManager::CurrentProfile()->height;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < width; ++c) {
        const std::string key = SaveKeys::BrickKey(builtEndless, c, r);
        auto it = expected.find({c, r});
        const std::string want = it == expected.end() ? "" : it->second;
        const std::string got = scene->Store().GetString(key, "");
        if (got != want) return Fail("saved cell " + key + " holds \"" + got + "\", the field \"" + want + "\"");
      }
    }

    // A part cut off from row 0 comes down link by link. What hung without a way to
    // the base when the wall was built may stay, and so may an endless wall whose top
    // row was cleared before a renumbering (no row was added, nothing is base).
    const bool haveBase = std::any_of(onField.begin(), onField.end(), [](const Brick* b) { return b->IsBase(); });
    std::map<const Brick*, int> stillUnsupported;
    const std::set<const Brick*> supported = Supported();
    for (const Brick* b : onField) {
      if (!haveBase || b->Destroyed || b->IsBase() || !b->IsKinematic() || builtUnsupported.count(b) ||
          supported.count(b))
        continue;
      auto it = unsupportedSince.find(b);
      const int since = it == unsupportedSince.end() ? frame : it->second;
      if (frame - since > CUT_OFF_FRAMES)
        return Fail("brick " + std::to_string(b->X) + "," + std::to_string(b->Y) + " hangs cut off from the base");
      stillUnsupported.emplace(b, since);
    }
    unsupportedSince.swap(stillUnsupported);

    if (!builtEndless) {
      for (const auto& [cell, value] : expected)
        if (cell.first >= width || cell.second >= rows) return Fail("a puzzle brick outside the level's grid");
      // Every removal since the build was counted once.
      if (field->CountBricks != field->Count())
        return Fail("CountBricks " + std::to_string(field->CountBricks) + " for " + std::to_string(field->Count()) +
                    " bricks");
      if (builtCount > 0 && field->Count() == 0 && GameManager::State() != GameState::LevelComplete)
        return Fail("the last brick went without completing the level");
    }
    return true;
  }

  std::mt19937 rng;
  SoakCollector* collector = nullptr;
  bool builtEndless = false;
  int builtCount = 0;
  int frame = 0;
  int menuFrames = 0;
  std::set<const Brick*> builtUnsupported;
  std::map<const Brick*, int> unsupportedSince;
};

TEST_F(FieldSoak, TheWallKeepsItsInvariantsThroughRandomPlay) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RunSeed(seed);
    if (HasFailure()) return;
  }
}

}  // namespace
