#include "engine/physics/PhysicsJournal.h"

#include <vector>

#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct BodyState {
  b2BodyType type;
  b2Vec2 position;
  float angle;
  b2Vec2 velocity;
  float mass;
  bool awake;
  bool operator==(const BodyState&) const = default;
};

std::vector<BodyState> StateOf(b2World& world) {
  std::vector<BodyState> out;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    out.push_back({b->GetType(), b->GetPosition(), b->GetAngle(), b->GetLinearVelocity(), b->GetMass(), b->IsAwake()});
  return out;
}

// Everything the engine does to its bodies in a game frame, recorded from an empty
// world: a wall of kinematic boxes sliding with their parent, a ball launched by an
// impulse into it, a box let fall, one resized, one switched off, a collider that
// turns into a trigger. The replay, on its own, must hold the very same bodies in the
// very same state after every step: whatever the journal missed would show here. With
// the wall placed body by body, and slid as one (the world shifted under it).
class JournalTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(JournalTest, AReplayOfTheJournalHoldsTheSameBodiesAfterEveryStep) {
  PhysicsJournal journal;
  scene.Physics().Record(&journal);

  Box("Ground", {0, -6}, {12, 1});
  GameObject* wall = scene.CreateObject("Wall");
  wall->SetPosition({0, 4});
  if (GetParam()) scene.Physics().SlideWith(wall);
  std::vector<GameObject*> bricks;
  for (int i = 0; i < 6; ++i)
    bricks.push_back(Box("Brick" + std::to_string(i), {-2.5f + i, 0}, {0.9f, 0.9f}, Body::Kinematic, wall));
  GameObject* ball = Ball("Ball", {0.2f, -4}, 0.25f);
  auto* ballBody = ball->GetComponent<Rigidbody2D>();
  ballBody->SetGravityScale(0.5f);

  struct Snapshot {
    std::vector<BodyState> bodies;
    int contacts;
  };
  std::vector<Snapshot> played;
  for (int frame = 0; frame < 150; ++frame) {
    if (frame == 2) ballBody->AddImpulse({0.4f, 9});
    if (frame % 3 == 0) wall->SetPosition(wall->Position() + Vector3{0, -0.02f, 0});
    if (frame == 25) bricks[1]->GetComponent<Rigidbody2D>()->SetKinematic(false);
    if (frame == 40) bricks[4]->SetLocalScale({1.5f, 1.5f, 1});
    if (frame == 55) bricks[2]->SetActive(false);
    if (frame == 70) ballBody->SetVelocity({-3, 6});
    if (frame == 90) bricks[5]->GetComponent<BoxCollider2D>()->SetTrigger(true);
    if (frame == 110) bricks[2]->SetActive(true);
    scene.RunFrame();
    played.push_back({StateOf(scene.Physics().World()), scene.Physics().World().GetContactCount()});
  }
  scene.Physics().Record(nullptr);
  ASSERT_EQ(journal.Steps(), 150);

  PhysicsJournal::Replay replay(journal);
  for (std::size_t frame = 0; frame < played.size(); ++frame) {
    ASSERT_TRUE(replay.NextFrame());
    ASSERT_EQ(replay.RecordedContacts(), played[frame].contacts);
    ASSERT_EQ(replay.World().GetContactCount(), played[frame].contacts) << "frame " << frame;
    ASSERT_EQ(StateOf(replay.World()), played[frame].bodies) << "frame " << frame;
  }
  EXPECT_FALSE(replay.NextFrame());

  // The scene did what the test meant: the ball flew and hit something, a box fell.
  EXPECT_FALSE(Rec(ball).hits.empty());
  EXPECT_LT(bricks[1]->Position().y, 0);

  // Again from the start, in a new world.
  replay.Restart();
  ASSERT_TRUE(replay.NextFrame());
  EXPECT_EQ(StateOf(replay.World()), played[0].bodies);
}

INSTANTIATE_TEST_SUITE_P(WallMoves, JournalTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SlidAsOne" : "BodyByBody"; });

// Recording may begin in a world that already holds bodies: they are taken down as
// they stand, so the replay starts from the same bodies.
TEST_F(PhysicsTest, AJournalBegunLateStartsFromTheBodiesAlreadyThere) {
  Box("Ground", {0, -6}, {12, 1});
  GameObject* box = Box("Box", {1, 2}, {1, 1}, Body::Kinematic);
  GameObject* ball = Ball("Ball", {0, 0}, 0.25f);
  scene.RunFrames(5);

  PhysicsJournal journal;
  scene.Physics().Record(&journal);
  scene.RunFrame();
  scene.Physics().Record(nullptr);
  const Vector3 ballThen = ball->Position();
  box->SetPosition({3, 3});  // after the recording: not in it
  scene.RunFrame();

  PhysicsJournal::Replay replay(journal);
  ASSERT_TRUE(replay.NextFrame());
  EXPECT_FALSE(replay.NextFrame());
  std::vector<b2Vec2> places;
  for (b2Body* b = replay.World().GetBodyList(); b; b = b->GetNext()) places.push_back(b->GetPosition());
  ASSERT_EQ(places.size(), 3u);
  // Newest first, as Box2D lists them: the ball falls on from where it was, the box
  // stayed where it was while recording.
  EXPECT_LT(places[0].y, 0);
  EXPECT_EQ(places[0].x, ballThen.x);
  EXPECT_EQ(places[0].y, ballThen.y);
  EXPECT_EQ(places[1].x, 1);
  EXPECT_EQ(places[1].y, 2);
}

}  // namespace
}  // namespace physics_test
