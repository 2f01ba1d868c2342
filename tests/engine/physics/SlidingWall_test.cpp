// A wall of bodies that slides with its parent object (Physics2D::SlideWith): the world
// is shifted under it instead of each body being placed again.
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

constexpr float PITCH = 0.37f;  // not a power of two: the shift and the sums round apart

class SlidingWallTest : public PhysicsTest {
 public:
  using PhysicsTest::Ball;
  using PhysicsTest::Rec;
  GameObject* wall = nullptr;
  std::vector<GameObject*> bricks, fixed;

  /// A wall of kinematic bricks under one parent, side walls and a floor.
  void Build(bool slideAsOne) {
    wall = scene.CreateObject("Wall");
    wall->SetPosition({0, 3.3f});
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 8; ++c)
        bricks.push_back(Box("Brick" + std::to_string(r) + "_" + std::to_string(c),
                             {-1.3f + PITCH * static_cast<float>(c), 2.1f - PITCH * static_cast<float>(r)},
                             {0.34f, 0.34f}, Body::Kinematic, wall));
    fixed.push_back(Box("Left", {-3, 0}, {0.5f, 14}));
    fixed.push_back(Box("Right", {3, 0}, {0.5f, 14}));
    fixed.push_back(Box("Floor", {0, -5.5f}, {6, 0.5f}));
    fixed.push_back(Box("Ceiling", {0, 6.5f}, {6, 0.5f}));
    if (slideAsOne) scene.Physics().SlideWith(wall);
  }
  /// One of the field's eased steps: down (or up) by 0.25 over 32 frames; `stop`
  /// ends it after a frame.
  void Slide(bool down, const std::function<bool()>& stop = {}) {
    const float start = wall->Position().y, dir = down ? 1.0f : -1.0f;
    for (float a = 0; a <= 1.5707964f; a += 0.05f) {
      wall->SetPosition({0, start - dir * std::sin(a) * 0.25f, 0});
      scene.RunFrame();
      if (stop && stop()) return;
    }
  }
  static b2Vec2 BodyAt(GameObject* o) {
    if (auto* rb = o->GetComponent<Rigidbody2D>()) return {rb->Position().x, rb->Position().y};
    return {NAN, NAN};
  }
};

// Long slides, down and back up: every brick's body sits exactly where its object
// (and so the drawn brick) is, after every frame; the walls that never moved are
// exactly where they were, found by a query at their own place.
TEST_F(SlidingWallTest, AfterLongSlidesEveryBodyIsExactlyWhereItsObjectIs) {
  Build(true);
  int off = 0;
  for (int step = 0; step < 120; ++step) {
    Slide(step % 3 != 2);
    for (GameObject* b : bricks) {
      const b2Vec2 at = BodyAt(b);
      if (at.x != b->Position().x || at.y != b->Position().y) ++off;
    }
  }
  EXPECT_EQ(off, 0);
  EXPECT_LT(wall->Position().y, 3.3f - 15 * 0.25f);  // it went a long way
  for (GameObject* f : fixed) {
    const Vector2 p = f->Position().XY();
    std::vector<Collider2D*> found = scene.Physics().OverlapCircleAll(p, 0.01f);
    ASSERT_EQ(found.size(), 1u) << f->Name();
    EXPECT_EQ(&found[0]->Owner(), f);
  }
  // And a query where a brick is drawn finds that brick.
  GameObject* last = bricks.back();
  std::vector<Collider2D*> found = scene.Physics().OverlapCircleAll(last->Position().XY(), 0.01f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(&found[0]->Owner(), last);
}

// What a ball does, frame by frame, flying up into a sliding wall and back down to
// the floor: positions to the bit and the bricks it hit.
struct Flight {
  std::vector<Vector2> path;
  std::vector<std::string> hits;
};

Flight FlyBallIntoSlidingWall(bool slideAsOne) {
  struct Run : SlidingWallTest {
    void TestBody() override {}
  } t;
  t.Build(slideAsOne);
  GameObject* ball = t.Ball("Ball", {0.21f, -4}, 0.12f);
  auto* body = ball->GetComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetBullet(true);
  ball->GetComponent<CircleCollider2D>()->SetBounciness(1);
  for (GameObject* b : t.bricks) b->GetComponent<BoxCollider2D>()->SetBounciness(1);
  body->SetVelocity({1.7f, 9.7f});
  Flight f;
  for (int step = 0; step < 24; ++step) {
    t.Slide(step % 4 != 3);
    for (const Hit& h : t.Rec(ball).hits) f.hits.push_back(h.other);
    t.Rec(ball).hits.clear();
    f.path.push_back(ball->Position().XY());
  }
  return f;
}

TEST(SlidingWall, ABallFliesExactlyAsWhenEveryBrickIsPlacedOnItsOwn) {
  const Flight placed = FlyBallIntoSlidingWall(false), shifted = FlyBallIntoSlidingWall(true);
  EXPECT_GE(placed.hits.size(), 10u);  // it met the wall, the sides, floor and ceiling again and again
  EXPECT_EQ(shifted.hits, placed.hits);
  ASSERT_EQ(shifted.path.size(), placed.path.size());
  for (std::size_t i = 0; i < placed.path.size(); ++i) {
    EXPECT_EQ(shifted.path[i].x, placed.path[i].x) << "slide " << i;
    EXPECT_EQ(shifted.path[i].y, placed.path[i].y) << "slide " << i;
  }
}

// A trigger carried by the wall is found where the wall took it: the overlap test
// between two non-dynamic bodies must not use where the shape last stood.
TEST_F(SlidingWallTest, ATriggerOnTheSlidingWallMeetsWhatTheWallSlidesOnto) {
  Build(true);
  bricks.back()->GetComponent<BoxCollider2D>()->SetTrigger(true);
  GameObject* line = Box("Line", {0, -1}, {6, 0.1f});
  // The wall's lowest row starts 4.7 above the line.
  int slides = 0;
  auto met = [&] { return !Rec(bricks.back()).triggers.empty(); };
  while (!met() && slides < 30) {
    Slide(true, met);
    ++slides;
  }
  ASSERT_FALSE(Rec(bricks.back()).triggers.empty());
  EXPECT_EQ(Rec(bricks.back()).triggers[0], "Line");
  EXPECT_EQ(Rec(line).triggers[0], bricks.back()->Name());
  EXPECT_NEAR(BodyAt(bricks.back()).y - 0.17f, -0.95f, 0.02f);  // met at the line, not later
}

}  // namespace
}  // namespace physics_test
