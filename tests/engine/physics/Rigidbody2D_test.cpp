/*
 * Checks that a Rigidbody2D and its GameObject stay in step: impulses and gravity move the body
 * and the object follows, while a position set by game code moves the body. The tests build small
 * scenes with Box and Ball, change bodies or objects, run frames, then compare positions,
 * velocities and the hits stored by the Recorders. A frame is run between moving an object and
 * reading its body. Tests that need straight-line motion turn gravity off first.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct ImpulseCase {
  float mass;
  float radius;  // the collider's size must not change the mass
};

class ImpulseTest : public PhysicsTest, public ::testing::WithParamInterface<ImpulseCase> {};

TEST_P(ImpulseTest, VelocityChangesByImpulseOverMass) {
  scene.Physics().SetGravity({0, 0});
  GameObject* ball = Ball("Ball", {0, 0}, GetParam().radius);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetMass(GetParam().mass);
  rb->AddImpulse({3, -4});
  // For mass 2.5 this is {1.2, -1.6}. The velocity is read before any frame runs, so the impulse
  // must show at once; after one second the displacement from the origin equals the same numbers.
  Vector2 expected{3 / GetParam().mass, -4 / GetParam().mass};
  EXPECT_NEAR(rb->Velocity().x, expected.x, 1e-4f);
  EXPECT_NEAR(rb->Velocity().y, expected.y, 1e-4f);
  scene.RunFrames(60);  // one second of free flight
  EXPECT_NEAR(ball->Position().x, expected.x, 1e-3f);
  EXPECT_NEAR(ball->Position().y, expected.y, 1e-3f);
}

// The last two cases share a mass but not a radius, so they must end with the same velocity. A
// mass recomputed from the circle's area would fail one of them.
INSTANTIATE_TEST_SUITE_P(Masses, ImpulseTest,
                         ::testing::Values(ImpulseCase{1, 0.5f}, ImpulseCase{2.5f, 0.5f}, ImpulseCase{2.5f, 3}));

TEST_F(PhysicsTest, KinematicBodyIgnoresImpulseAndGravity) {
  GameObject* ball = Ball("Ball", {0, 0}, 0.5f, Body::Kinematic);
  ball->GetComponent<Rigidbody2D>()->AddImpulse({5, 5});
  scene.RunFrames(10);
  EXPECT_EQ(ball->Position(), Vector3(0, 0, 0));
  EXPECT_EQ(ball->GetComponent<Rigidbody2D>()->Velocity(), Vector2(0, 0));
}

TEST_F(PhysicsTest, KinematicChildFollowsItsMovingParentAndPushesDynamicBodies) {
  scene.Physics().SetGravity({0, 0});
  GameObject* field = scene.CreateObject("Field");
  GameObject* brick = Box("Brick", {0, 0}, {1, 1}, Body::Kinematic, field);
  GameObject* ball = Ball("Ball", {0, -2}, 0.25f);
  scene.RunFrame();
  // The field creeps down onto the ball, as the wall does.
  for (int i = 0; i < 60; ++i) {
    // The brick's lower face is 0.5 below its centre and the ball's top is at -1.75, so they meet
    // when the brick reaches -1.25, at i = 24. The last step puts the brick at -0.05 * 60 = -3.
    field->SetPosition({0, -0.05f * (i + 1), 0});
    scene.RunFrame();
    EXPECT_EQ(brick->GetComponent<Rigidbody2D>()->Position(), brick->Position().XY());
  }
  EXPECT_EQ(brick->Position(), Vector3(0, -3, 0));
  ASSERT_EQ(Rec(ball).hits.size(), 1u);
  EXPECT_EQ(Rec(ball).hits[0].other, "Brick");
  // The brick's lower face ends at -3.5, so a ball centre below that was not passed over.
  EXPECT_LT(ball->Position().y, -3.5f);  // pushed ahead of the brick
}

// Box2D does not simulate sleeping bodies, so a crate that nothing wakes would hang at its old
// height when the platform leaves. The platform drops 30 * 0.02 = 0.6 and the crate must end lower
// by the same amount.
TEST_F(PhysicsTest, BodyAsleepOnAKinematicPlatformFollowsItDown) {
  GameObject* platform = Box("Platform", {0, 0}, {4, 1}, Body::Kinematic);
  GameObject* crate = Box("Crate", {0, 1.0f}, {1, 1}, Body::Dynamic);
  scene.RunFrames(120);  // settles and falls asleep
  float rest = crate->Position().y;
  EXPECT_NEAR(rest, 1.0f, 0.05f);
  for (int i = 1; i <= 30; ++i) {
    platform->SetPosition({0, -0.02f * i, 0});
    scene.RunFrame();
  }
  scene.RunFrames(30);
  EXPECT_NEAR(crate->Position().y, rest - 0.6f, 0.05f);
}

TEST_F(PhysicsTest, DynamicChildWritesItsWorldPositionBackThroughItsParent) {
  GameObject* field = scene.CreateObject("Field");
  field->SetPosition({10, 5});
  field->SetLocalScale({2, 2, 2});
  // The parent's offset and scale make world and local positions differ. Writing the body's height
  // of about 3.77 straight into the local position would put the brick at 5 + 2 * 3.77 = 12.54.
  GameObject* brick = Box("Brick", {10, 5}, {0.5f, 0.5f}, Body::Dynamic, field);
  brick->SetPosition({10, 5, 3});
  scene.RunFrames(30);  // half a second of free fall
  auto* rb = brick->GetComponent<Rigidbody2D>();
  EXPECT_NEAR(brick->Position().x, 10, 1e-4f);
  // The formula gives 3.774. Box2D updates velocity before position, so 30 steps of 1/60 second
  // fall about 0.04 farther than the formula; the tolerance covers that.
  EXPECT_NEAR(brick->Position().y, 5 - 0.5f * 9.81f * 0.25f, 0.05f);
  EXPECT_NEAR(brick->Position().z, 3, 1e-4f);  // depth is the object's own
  EXPECT_NEAR(brick->Position().y, rb->Position().y, 1e-4f);

  // Game code moving a dynamic object moves its body.
  brick->SetPosition({0, 0, 3});
  scene.RunFrame();
  EXPECT_NEAR(rb->Position().x, 0, 1e-4f);
  // Looser than x because gravity still acts during the frame: a body that kept its speed of about
  // 5 falls some 0.08 in one step.
  EXPECT_NEAR(rb->Position().y, 0, 0.1f);
}

TEST_F(PhysicsTest, ColliderAndRigidbodyMayBeAddedInEitherOrder) {
  Box("Ground", {0, 0}, {8, 1});
  for (bool bodyFirst : {false, true}) {
    GameObject* o = scene.CreateObject(bodyFirst ? "BodyFirst" : "ColliderFirst");
    o->SetPosition({bodyFirst ? 2.0f : -2.0f, 3});
    if (bodyFirst) o->AddComponent<Rigidbody2D>();
    o->AddComponent<BoxCollider2D>();
    if (!bodyFirst) o->AddComponent<Rigidbody2D>();
    o->AddComponent<Recorder>();
  }
  scene.RunFrames(120);
  for (const char* name : {"BodyFirst", "ColliderFirst"}) {
    GameObject* o = scene.Find(name);
    // The ground's top is at 0.5 and the default box reaches 0.5 below its centre, hence 1.0.
    EXPECT_NEAR(o->Position().y, 1.0f, 0.03f) << name;  // fell and rests on the ground
    ASSERT_EQ(Rec(o).hits.size(), 1u) << name;
    EXPECT_EQ(Rec(o).hits[0].other, "Ground");
  }
}

TEST_F(PhysicsTest, RemovingTheRigidbodyLeavesAStaticCollider) {
  GameObject* block = Box("Block", {0, 3}, {1, 1}, Body::Dynamic);
  scene.RunFrames(5);
  scene.DestroyComponent(block->GetComponent<Rigidbody2D>());
  // A frame runs after the removal before the position is taken, so the comparison at the end
  // covers only the time without a Rigidbody2D.
  scene.RunFrame();
  Vector3 at = block->Position();
  GameObject* ball = Ball("Ball", {at.x, at.y + 2}, 0.25f);
  RunUntil([&] { return !Rec(ball).hits.empty(); }, 120);
  ASSERT_EQ(Rec(ball).hits.size(), 1u);
  // The block still collides, but with no body to report.
  EXPECT_EQ(Rec(ball).hits[0].otherRigidbody, nullptr);
  EXPECT_EQ(block->Position(), at);
}

// Instantiate copies the settings, never the body: the copy and the template move
// on their own and the copy's removal leaves the template intact.
TEST_F(PhysicsTest, InstantiatedCopyGetsItsOwnBody) {
  scene.Physics().SetGravity({0, 0});
  GameObject* ball = Ball("Ball", {0, 0}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetMass(2);
  rb->SetBullet(true);
  GameObject* copy = scene.Instantiate(*ball, Vector3(5, 0, 0), Quaternion::Identity());
  auto* copyRb = copy->GetComponent<Rigidbody2D>();
  EXPECT_EQ(copyRb->Mass(), 2);
  EXPECT_TRUE(copyRb->IsBullet());
  // Impulse 2 over the copied mass 2 gives speed 1, so 60 frames carry the copy to y = 1 while the
  // template must not move at all.
  copyRb->AddImpulse({0, 2});
  scene.RunFrames(60);
  EXPECT_EQ(ball->Position(), Vector3(0, 0, 0));
  EXPECT_NEAR(copy->Position().y, 1.0f, 1e-3f);
  scene.Destroy(copy);
  scene.RunFrame();
  rb->AddImpulse({2, 0});
  scene.RunFrames(60);
  EXPECT_NEAR(ball->Position().x, 1.0f, 1e-3f);
}

// A waiting ball is a kinematic trigger; firing makes it solid and dynamic and
// gives it an impulse; stopping it makes it kinematic again.
TEST_F(PhysicsTest, WaitingBallFiredBecomesSolidAndStopsWhenMadeKinematic) {
  scene.Physics().SetGravity({0, 0});
  GameObject* wall = Box("Wall", {0, 5}, {8, 1});
  GameObject* ball = Ball("Ball", {0, 0}, 0.25f, Body::Kinematic);
  ball->GetComponent<Collider2D>()->SetTrigger(true);
  ball->GetComponent<Collider2D>()->SetBounciness(1);
  // Lets the ball live as a kinematic trigger for a few frames, so the switch below changes an
  // existing body instead of setting up a new one.
  scene.RunFrames(3);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetKinematic(false);
  ball->GetComponent<Collider2D>()->SetTrigger(false);
  rb->AddImpulse({0, 20});
  RunUntil([&] { return !Rec(ball).hits.empty(); }, 60);
  ASSERT_EQ(Rec(ball).hits.size(), 1u);
  EXPECT_EQ(Rec(ball).hits[0].other, "Wall");
  EXPECT_LT(rb->Velocity().y, 0);  // bounced back (the wall is solid for it now)
  EXPECT_EQ(Rec(wall).hits.size(), 1u);

  rb->SetKinematic(true);
  // Taken right after the switch with no frame between, so any speed left over from the bounce
  // would show as a difference.
  Vector3 at = ball->Position();
  scene.RunFrames(10);
  EXPECT_EQ(ball->Position(), at);
}

}  // namespace
}  // namespace physics_test
