#include "engine/physics/Collider2D.h"

#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, ShapesScaleWithTheObjectAndFollowScaleChanges) {
  GameObject* parent = scene.CreateObject("Parent");
  parent->SetLocalScale({2, 2, 2});
  GameObject* circle = scene.CreateObject("Circle", parent);
  circle->SetLocalScale({1.5f, 0.1f, 1});  // circles take the x scale
  auto* cc = circle->AddComponent<CircleCollider2D>();
  cc->SetRadius(0.5f);  // 0.5 x 3 = 1.5 in the world
  GameObject* box = scene.CreateObject("Box", parent);
  box->SetPosition({10, 0});
  auto* bc = box->AddComponent<BoxCollider2D>();
  bc->SetSize({1, 0.5f});
  bc->SetOffset({0.5f, 0});  // world box: x 10..12, y -0.5..0.5
  Physics2D& physics = scene.Physics();

  EXPECT_EQ(physics.OverlapCircleAll({1.45f, 0}, 0.01f), std::vector<Collider2D*>{cc});
  EXPECT_TRUE(physics.OverlapCircleAll({1.6f, 0}, 0.01f).empty());
  EXPECT_EQ(physics.OverlapCircleAll({11.9f, 0.45f}, 0.01f), std::vector<Collider2D*>{bc});
  EXPECT_TRUE(physics.OverlapCircleAll({9.9f, 0}, 0.01f).empty());
  EXPECT_TRUE(physics.OverlapCircleAll({11, 0.6f}, 0.01f).empty());

  // Changing the scale (the ball shrinks, the waiting ball grows) reshapes the collider.
  parent->SetLocalScale({1, 1, 1});
  EXPECT_TRUE(physics.OverlapCircleAll({1.45f, 0}, 0.01f).empty());
  EXPECT_EQ(physics.OverlapCircleAll({0.7f, 0}, 0.01f), std::vector<Collider2D*>{cc});
  cc->SetRadius(1);
  EXPECT_EQ(physics.OverlapCircleAll({1.45f, 0}, 0.01f), std::vector<Collider2D*>{cc});
}

// Reshaping edits the shape in place and keeps the contact: a ball growing on the
// ground reports its landing once and is pushed up as it grows.
TEST_F(PhysicsTest, GrowingBallKeepsItsContact) {
  Box("Ground", {0, 0}, {8, 1});
  GameObject* ball = Ball("Ball", {0, 1}, 0.5f);
  ball->SetLocalScale(Vector3::One() * 0.5f);
  RunUntil([&] { return !Rec(ball).hits.empty(); });
  for (int i = 1; i <= 10; ++i) {
    ball->SetLocalScale(Vector3::One() * (0.5f + 0.05f * i));
    scene.RunFrame();
  }
  scene.RunFrames(30);
  EXPECT_EQ(Rec(ball).hits.size(), 1u);
  EXPECT_NEAR(ball->Position().y, 1.0f, 0.03f);
}

TEST_F(PhysicsTest, TriggerFlagChangesAtRuntime) {
  GameObject* shelf = Box("Shelf", {0, 0}, {4, 1});
  GameObject* ball = Ball("Ball", {0, 2}, 0.25f);
  auto* shelfCollider = shelf->GetComponent<Collider2D>();
  shelfCollider->SetTrigger(true);
  RunUntil([&] { return ball->Position().y < -2; });
  EXPECT_LT(ball->Position().y, -2);  // went through
  EXPECT_EQ(Rec(ball).triggers, std::vector<std::string>{"Shelf"});
  EXPECT_EQ(Rec(shelf).triggers, std::vector<std::string>{"Ball"});
  EXPECT_TRUE(Rec(ball).hits.empty());

  shelfCollider->SetTrigger(false);
  ball->SetPosition({0, 2});
  ball->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  RunUntil([&] { return !Rec(ball).hits.empty(); });
  ASSERT_EQ(Rec(ball).hits.size(), 1u);
  EXPECT_EQ(Rec(ball).hits[0].other, "Shelf");
  EXPECT_EQ(Rec(ball).triggers.size(), 1u);
}

TEST_F(PhysicsTest, AttachedRigidbodyIsTheEnabledBodyOnTheObject) {
  GameObject* wall = Box("Wall", {0, 0}, {1, 1});
  GameObject* ball = Ball("Ball", {3, 0}, 0.5f);
  EXPECT_EQ(wall->GetComponent<Collider2D>()->AttachedRigidbody(), nullptr);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  EXPECT_EQ(ball->GetComponent<Collider2D>()->AttachedRigidbody(), rb);
  rb->SetEnabled(false);
  EXPECT_EQ(ball->GetComponent<Collider2D>()->AttachedRigidbody(), nullptr);
  // Without its body the ball is a static obstacle that stays put.
  scene.RunFrames(10);
  EXPECT_EQ(ball->Position(), Vector3(3, 0, 0));
  EXPECT_EQ(scene.Physics().OverlapCircleAll({3, 0}, 0.1f), std::vector<Collider2D*>{ball->GetComponent<Collider2D>()});
}

// A hook earlier in the same activation may disable the rigid body that was about to
// take the collider over: the collider must still be in the world, as a static one.
TEST_F(PhysicsTest, ColliderStaysInTheWorldWhenItsBodyIsDisabledDuringTheActivation) {
  struct DisablesTheBody : Component {
    void OnEnable() override { GetComponent<Rigidbody2D>()->SetEnabled(false); }
  };
  GameObject* o = scene.CreateObject("Ball");
  o->SetActive(false);
  auto* cc = o->AddComponent<CircleCollider2D>();
  o->AddComponent<DisablesTheBody>();
  o->AddComponent<Rigidbody2D>();
  o->SetActive(true);
  scene.RunFrame();
  EXPECT_EQ(scene.Physics().OverlapCircleAll({0, 0}, 0.1f), std::vector<Collider2D*>{cc});
  EXPECT_EQ(cc->AttachedRigidbody(), nullptr);
}

// Growing a shape into what it rests on must wake the sleeping body, or it stays sunk.
TEST_F(PhysicsTest, SleepingBodyGrownIntoTheGroundIsPushedOut) {
  Box("Ground", {0, 0}, {10, 1});
  GameObject* crate = Box("Crate", {0, 1}, {1, 1}, Body::Dynamic);
  scene.RunFrames(120);  // settles and falls asleep on the ground (top at 0.5)
  ASSERT_NEAR(crate->Position().y, 1, 0.05f);
  crate->SetLocalScale({3, 3, 1});
  scene.RunFrames(60);
  EXPECT_NEAR(crate->Position().y, 2, 0.05f);
}

}  // namespace
}  // namespace physics_test
