#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <set>
#include <utility>

#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, BallDroppedOnStaticBoxReportsContactOnTheBoxSurface) {
  GameObject* ground = Box("Ground", {0, 0}, {4, 1});  // top face at y = 0.5
  GameObject* ball = Ball("Ball", {0.3f, 2}, 0.25f);
  RunUntil([&] { return !Rec(ball).hits.empty(); });

  ASSERT_EQ(Rec(ball).hits.size(), 1u);
  const Hit& hit = Rec(ball).hits[0];
  EXPECT_EQ(hit.other, "Ground");
  EXPECT_EQ(hit.otherRigidbody, nullptr);
  ASSERT_FALSE(hit.points.empty());
  for (Vector2 p : hit.points) {
    EXPECT_NEAR(p.y, 0.5f, 0.02f);  // Box2D keeps a 0.01 skin around polygons
    EXPECT_NEAR(p.x, 0.3f, 0.02f);
  }
  EXPECT_NEAR(hit.normal.y, -1.0f, 1e-3f);  // from the ball towards the ground
  EXPECT_GT(hit.relativeVelocity.y, 1.0f);  // the ground comes up at the ball

  // The ground hears of the same contact, seen from its side.
  ASSERT_EQ(Rec(ground).hits.size(), 1u);
  EXPECT_EQ(Rec(ground).hits[0].other, "Ball");
  EXPECT_EQ(Rec(ground).hits[0].otherRigidbody, ball->GetComponent<Rigidbody2D>());
  EXPECT_NEAR(Rec(ground).hits[0].normal.y, 1.0f, 1e-3f);
  EXPECT_LT(Rec(ground).hits[0].relativeVelocity.y, -1.0f);

  // Resting on the box is one contact, not one per frame.
  scene.RunFrames(60);
  EXPECT_EQ(Rec(ball).hits.size(), 1u);
  EXPECT_NEAR(ball->Position().y, 0.75f, 0.03f);
}

// Handlers run once the world is unlocked: what they change takes effect (Box2D
// silently ignores body type changes made inside its own callbacks).
TEST_F(PhysicsTest, HandlersRunAfterTheStepAndMayChangeTheWorld) {
  Box("Ground", {0, 0}, {4, 1});
  GameObject* ball = Ball("Ball", {0, 2}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  bool locked = true;
  Rec(ball).onHit = [&](const Collision2D& c) {
    locked = scene.Physics().World().IsLocked();
    rb->SetKinematic(true);
    c.OtherCollider->SetEnabled(false);
  };
  RunUntil([&] { return !Rec(ball).hits.empty(); });
  ASSERT_EQ(Rec(ball).hits.size(), 1u);
  EXPECT_FALSE(locked);
  Vector3 stopped = ball->Position();
  scene.RunFrames(30);
  EXPECT_EQ(ball->Position(), stopped);  // kinematic now: gravity no longer moves it
  EXPECT_EQ(rb->Velocity(), Vector2(0, 0));
}

// Box2D only pairs bodies when one is dynamic; triggers must also see kinematic
// bodies. The entering object is moved by game code through its parent.
struct TriggerCase {
  const char* name;
  Body trigger;
  Body other;
  bool reported;
};

void PrintTo(const TriggerCase& tc, std::ostream* os) { *os << tc.name; }

class TriggerPairTest : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerPairTest, EntryIsReportedOnceToBothSidesAndAgainAfterLeaving) {
  const TriggerCase& tc = GetParam();
  scene.Physics().SetGravity({0, 0});
  GameObject* zone = Ball("Zone", {0, 0}, 0.5f, tc.trigger);
  zone->GetComponent<Collider2D>()->SetTrigger(true);
  GameObject* field = scene.CreateObject("Field");
  field->SetPosition({3, 0});
  GameObject* brick = Box("Brick", {3, 0}, {1, 1}, tc.other, field);
  if (auto* rb = brick->GetComponent<Rigidbody2D>()) rb->SetGravityScale(0);

  scene.RunFrames(2);
  EXPECT_TRUE(Rec(zone).triggers.empty());
  field->SetPosition({0.8f, 0});  // brick spans x 0.3..1.3: overlaps the zone
  scene.RunFrames(3);
  std::vector<std::string> once = tc.reported ? std::vector<std::string>{"Brick"} : std::vector<std::string>{};
  EXPECT_EQ(Rec(zone).triggers, once);
  EXPECT_EQ(Rec(brick).triggers, tc.reported ? std::vector<std::string>{"Zone"} : std::vector<std::string>{});
  EXPECT_TRUE(Rec(zone).hits.empty());
  EXPECT_TRUE(Rec(brick).hits.empty());

  field->SetPosition({3, 0});
  scene.RunFrames(2);
  field->SetPosition({0.5f, 0});
  scene.RunFrames(2);
  EXPECT_EQ(Rec(zone).triggers.size(), tc.reported ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerPairTest,
    ::testing::Values(TriggerCase{"KinematicTriggerKinematicBody", Body::Kinematic, Body::Kinematic, true},
                      TriggerCase{"StaticTriggerKinematicBody", Body::Static, Body::Kinematic, true},
                      TriggerCase{"KinematicTriggerDynamicBody", Body::Kinematic, Body::Dynamic, true},
                      TriggerCase{"StaticTriggerDynamicBody", Body::Static, Body::Dynamic, true},
                      TriggerCase{"DynamicTriggerKinematicBody", Body::Dynamic, Body::Kinematic, true},
                      TriggerCase{"StaticTriggerStaticCollider", Body::Static, Body::Static, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The entries between non-dynamic bodies follow a trigger flag changed while the
// collider is in the world, both ways.
TEST_F(PhysicsTest, ATriggerFlagChangedInTheWorldDecidesKinematicEntries) {
  scene.Physics().SetGravity({0, 0});
  GameObject* zone = Ball("Zone", {0, 0}, 0.5f, Body::Static);
  auto* zoneCollider = zone->GetComponent<Collider2D>();
  GameObject* field = scene.CreateObject("Field");
  field->SetPosition({3, 0});
  GameObject* brick = Box("Brick", {3, 0}, {1, 1}, Body::Kinematic, field);
  scene.RunFrames(2);
  zoneCollider->SetTrigger(true);
  zoneCollider->SetTrigger(false);
  field->SetPosition({0.8f, 0});
  scene.RunFrames(2);
  EXPECT_TRUE(Rec(zone).triggers.empty());
  EXPECT_TRUE(Rec(brick).triggers.empty());

  field->SetPosition({3, 0});
  scene.RunFrames(2);
  zoneCollider->SetTrigger(true);
  field->SetPosition({0.8f, 0});
  scene.RunFrames(2);
  EXPECT_EQ(Rec(zone).triggers, std::vector<std::string>{"Brick"});
  EXPECT_EQ(Rec(brick).triggers, std::vector<std::string>{"Zone"});
}

TEST_F(PhysicsTest, DisabledColliderTakesNoPartInContactsTriggersOrQueries) {
  GameObject* shelf = Box("Shelf", {0, 0}, {4, 1});
  GameObject* zone = Box("Zone", {0, -3}, {4, 1}, Body::Kinematic);
  zone->GetComponent<Collider2D>()->SetTrigger(true);
  zone->GetComponent<Collider2D>()->SetEnabled(false);
  shelf->GetComponent<Collider2D>()->SetEnabled(false);
  EXPECT_TRUE(scene.Physics().OverlapCircleAll({0, 0}, 1).empty());

  GameObject* ball = Ball("Ball", {0, 2}, 0.25f);
  RunUntil([&] { return ball->Position().y < -5; });
  EXPECT_LT(ball->Position().y, -5);  // fell through both
  EXPECT_TRUE(Rec(ball).hits.empty());
  EXPECT_TRUE(Rec(ball).triggers.empty());
  EXPECT_TRUE(Rec(zone).triggers.empty());

  // Enabled again: found, and solid.
  shelf->GetComponent<Collider2D>()->SetEnabled(true);
  EXPECT_EQ(scene.Physics().OverlapCircleAll({0, 0}, 1), std::vector<Collider2D*>{shelf->GetComponent<Collider2D>()});
  ball->SetPosition({0, 2});
  RunUntil([&] { return !Rec(ball).hits.empty(); });
  ASSERT_EQ(Rec(ball).hits.size(), 1u);
  EXPECT_EQ(Rec(ball).hits[0].other, "Shelf");

  // A deactivated object is out of the physics too.
  shelf->SetActive(false);
  EXPECT_TRUE(scene.Physics().OverlapCircleAll({0, 0}, 0.4f).empty());
  RunUntil([&] { return ball->Position().y < -1; });
  EXPECT_LT(ball->Position().y, -1);
}

TEST_F(PhysicsTest, ObjectRemovedBetweenStepAndDispatchIsSkipped) {
  GameObject* ground = Box("Ground", {0, 0}, {8, 1});
  GameObject* ball = Ball("Ball", {0, 0.74f}, 0.25f);  // already touching: contact at the next step
  GameObject* other = Ball("Other", {3, 0.74f}, 0.25f);
  Physics2D& physics = scene.Physics();
  physics.Step(Time::FRAME_STEP);

  // The ball goes away completely before the events are delivered (a frame at
  // time scale 0 removes it without stepping the physics).
  scene.Destroy(ball);
  scene.GetTime().SetTimeScale(0);
  scene.RunFrame();
  ASSERT_EQ(scene.Find("Ball"), nullptr);
  // And one that is only marked for removal receives nothing either.
  scene.Destroy(other);
  physics.DispatchEvents();
  ASSERT_EQ(Rec(ground).hits.size(), 1u);
  EXPECT_EQ(Rec(ground).hits[0].other, "Other");
  EXPECT_TRUE(Rec(other).hits.empty());
}

// Bricks: box colliders that fill their cells, on kinematic bodies that hang from
// one field object; a brick's reach is a circle of 4/3 pitch around it.
struct GridCase {
  float pitch;
  int column, row;
};

void PrintTo(const GridCase& gc, std::ostream* os) {
  *os << "pitch " << gc.pitch << " cell " << gc.column << "," << gc.row;
}

class OverlapGridTest : public PhysicsTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(OverlapGridTest, CircleAroundABrickFindsItAndItsEightNeighboursInCreationOrder) {
  const GridCase& gc = GetParam();
  constexpr int COLUMNS = 10, ROWS = 20;
  GameObject* field = scene.CreateObject("Field");
  field->SetPosition({0.25f, -1});
  std::vector<Collider2D*> cells;
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLUMNS; ++c) {
      GameObject* b = scene.CreateObject("B" + std::to_string(c) + "," + std::to_string(r));
      b->SetPosition({-COLUMNS * gc.pitch / 2 + gc.pitch / 2 + gc.pitch * c, 8 - gc.pitch * r});
      b->SetParent(field);
      b->SetLocalScale(Vector3::One() * (2 * gc.pitch));
      auto* box = b->AddComponent<BoxCollider2D>();
      box->SetSize({0.5f, 0.5f});
      b->AddComponent<Rigidbody2D>()->SetKinematic(true);
      cells.push_back(box);
    }
  scene.RunFrame();

  Vector3 center = cells[gc.row * COLUMNS + gc.column]->Owner().Position();
  std::vector<Collider2D*> found = scene.Physics().OverlapCircleAll(center.XY(), gc.pitch * 4 / 3);
  std::vector<Collider2D*> expected;  // creation order is row by row
  for (int r = gc.row - 1; r <= gc.row + 1; ++r)
    for (int c = gc.column - 1; c <= gc.column + 1; ++c)
      if (r >= 0 && r < ROWS && c >= 0 && c < COLUMNS) expected.push_back(cells[r * COLUMNS + c]);
  EXPECT_EQ(found, expected);

  // A killed brick (collider off) drops out of its neighbours' reach.
  expected.front()->SetEnabled(false);
  expected.erase(expected.begin());
  EXPECT_EQ(scene.Physics().OverlapCircleAll(center.XY(), gc.pitch * 4 / 3), expected);
}

INSTANTIATE_TEST_SUITE_P(Grid, OverlapGridTest,
                         ::testing::Values(GridCase{1.0f, 4, 10}, GridCase{0.5f, 4, 10}, GridCase{0.5f, 0, 0},
                                           GridCase{1.0f, 9, 19}, GridCase{0.5f, 0, 7}, GridCase{1.0f, 5, 0}));

TEST_F(PhysicsTest, QueryTakesObjectsWhereTheyStandNow) {
  GameObject* field = scene.CreateObject("Field");
  GameObject* brick = Box("Brick", {0, 0}, {1, 1}, Body::Kinematic, field);
  scene.RunFrame();
  field->SetPosition({5, 0});  // moved by game code since the last step
  EXPECT_TRUE(scene.Physics().OverlapCircleAll({0, 0}, 0.4f).empty());
  EXPECT_EQ(scene.Physics().OverlapCircleAll({5, 0}, 0.4f),
            std::vector<Collider2D*>{brick->GetComponent<Collider2D>()});
}

// The world is locked while it steps: a body made from inside one of Box2D's own
// callbacks (a listener of the engine's, say) would corrupt it, so it stops there.
using PhysicsDeathTest = PhysicsTest;

TEST_F(PhysicsDeathTest, ABodyMadeWhileTheWorldStepsAborts) {
  Box("Ground", {0, 0}, {4, 1});
  Ball("Ball", {0, 2}, 0.25f);
  struct MakesABody : b2ContactListener {
    Scene* scene;
    void BeginContact(b2Contact*) override { scene->CreateObject("Late")->AddComponent<BoxCollider2D>(); }
  } listener;
  listener.scene = &scene;
  EXPECT_DEATH(
      {
        scene.Physics().World().SetContactListener(&listener);
        RunUntil([] { return false; }, 120);
      },
      "must not join the world while it steps");
}

TEST_F(PhysicsDeathTest, SteppingFromAContactHookAborts) {
  Box("Ground", {0, 0}, {4, 1});
  GameObject* ball = Ball("Ball", {0, 2}, 0.25f);
  Rec(ball).onHit = [&](const Collision2D&) { scene.Physics().Step(1.0f / 60); };
  EXPECT_DEATH(RunUntil([] { return false; }, 120), "Step must not be called from a contact or trigger hook");
}

}  // namespace
}  // namespace physics_test

namespace physics_test {

TEST_F(PhysicsTest, CircleCastFindsTheNearestSolidColliderAlongTheWay) {
  GameObject* near = Box("Near", {0, 5}, {4, 1});
  Box("Far", {0, 9}, {4, 1});
  GameObject* sensor = Box("Sensor", {0, 3}, {4, 1});
  sensor->GetComponent<BoxCollider2D>()->SetTrigger(true);
  GameObject* self = Ball("Self", {0, 0}, 0.5f, Body::Kinematic);
  Box("Around", {6, 0}, {1, 1});

  auto hit = scene.Physics().CircleCast({0, 0}, 0.5f, {0, 20}, self);
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->Owner(), near);
  // The centre stops one radius (and the polygon's skin) below the box's face at 4.5.
  EXPECT_NEAR(hit->centroid.y, 4.0f, 0.02f);
  EXPECT_NEAR(hit->point.y, 4.5f, 0.02f);
  EXPECT_NEAR(hit->normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(hit->fraction, 4.0f / 20, 1e-3f);

  // Too short to reach, aimed away, or starting inside a box: nothing.
  EXPECT_FALSE(scene.Physics().CircleCast({0, 0}, 0.5f, {0, 3}, self));
  EXPECT_FALSE(scene.Physics().CircleCast({0, 0}, 0.5f, {0, -20}, self));
  EXPECT_FALSE(scene.Physics().CircleCast({6, 0}, 0.5f, {0.1f, 0}, self));
  // The ignored object's own collider would be met first from inside it otherwise.
  auto fromSelf = scene.Physics().CircleCast({0, -3}, 0.5f, {0, 20});
  ASSERT_TRUE(fromSelf);
  EXPECT_EQ(&fromSelf->collider->Owner(), self);
}

#ifndef __EMSCRIPTEN__
// Box2D's step profile is never read by the game: its timers read no clock in our
// programs, so a busy world's profile stays at zero (a read clock would show the
// milliseconds the steps took).
TEST_F(PhysicsTest, BoxTwoDsStepTimersReadNoClock) {
  Box("Ground", {0, -1}, {40, 1});
  for (int i = 0; i < 300; ++i)
    Ball("Ball" + std::to_string(i), {-15.0f + 0.1f * static_cast<float>(i), static_cast<float>(i % 7)}, 0.3f);
  float total = 0;
  for (int i = 0; i < 60; ++i) {
    scene.RunFrame();
    const b2Profile& p = scene.Physics().World().GetProfile();
    total += p.step + p.collide + p.solve + p.solveTOI + p.broadphase;
  }
  EXPECT_EQ(total, 0.0f);
  EXPECT_GT(scene.Physics().World().GetContactCount(), 300);  // the steps had work to time
}
#endif

}  // namespace physics_test
