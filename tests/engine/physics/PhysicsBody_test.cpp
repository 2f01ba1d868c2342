// PlaceQuietly writes a body's pose as b2Body::SetTransform does, leaving out the
// broad phase's work only where SetTransform would leave the tree as it is.
#include "engine/physics/PhysicsBody.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

struct Twin {
  b2World world{{0, -9.81f}};
  b2Body* body = nullptr;
  b2Body* ball = nullptr;

  // A kinematic box (the tree's first proxy) and a fast ball whose proxy Box2D grew
  // for its motion.
  Twin() {
    b2BodyDef def;
    def.type = b2_kinematicBody;
    def.position.Set(0.3f, 2.7f);
    def.angle = 0.4f;
    body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.45f, 0.2f);
    body->CreateFixture(&box, 0);
    b2BodyDef ballDef;
    ballDef.type = b2_dynamicBody;
    ballDef.position.Set(-3, 0);
    ballDef.linearVelocity.Set(30, 0);
    ballDef.gravityScale = 0;
    ball = world.CreateBody(&ballDef);
    b2CircleShape circle;
    circle.m_radius = 0.2f;
    ball->CreateFixture(&circle, 1);
    world.Step(1.0f / 60, 8, 3);
  }
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSamePose(b2Body* a, b2Body* b) {
  EXPECT_TRUE(SameBits(a->GetPosition().x, b->GetPosition().x));
  EXPECT_TRUE(SameBits(a->GetPosition().y, b->GetPosition().y));
  EXPECT_TRUE(SameBits(a->GetTransform().q.s, b->GetTransform().q.s));
  EXPECT_TRUE(SameBits(a->GetTransform().q.c, b->GetTransform().q.c));
  EXPECT_TRUE(SameBits(a->GetWorldCenter().x, b->GetWorldCenter().x));
  EXPECT_TRUE(SameBits(a->GetWorldCenter().y, b->GetWorldCenter().y));
  EXPECT_TRUE(SameBits(a->GetAngle(), b->GetAngle()));
  const b2AABB& ba = a->GetFixtureList()->GetAABB(0);
  const b2AABB& bb = b->GetFixtureList()->GetAABB(0);
  EXPECT_TRUE(SameBits(ba.lowerBound.x, bb.lowerBound.x) && SameBits(ba.lowerBound.y, bb.lowerBound.y) &&
              SameBits(ba.upperBound.x, bb.upperBound.x) && SameBits(ba.upperBound.y, bb.upperBound.y));
}

}  // namespace

// Small moves land to the bit where SetTransform puts the body, its fixture's box too;
// a move out of the proxy's fat box is refused and changes nothing.
TEST(PlaceQuietly, SmallMovesLandWhereSetTransformPutsThem) {
  struct Case {
    float dx, dy;
    bool quiet;
  };
  for (const Case& c : {Case{0, 0, true}, Case{1e-6f, 0, true}, Case{0, -2e-6f, true}, Case{0.05f, 0.05f, true},
                        Case{0.12f, 0, false}, Case{0, -3, false}}) {
    Twin quiet, placed;
    const b2Vec2 to = quiet.body->GetPosition() + b2Vec2(c.dx, c.dy);
    const b2AABB fatBefore = quiet.world.GetContactManager().m_broadPhase.GetFatAABB(0);
    const bool done = engine::PhysicsBody::PlaceQuietly(*quiet.body, {to.x, to.y});
    EXPECT_EQ(done, c.quiet) << c.dx << "," << c.dy;
    if (!done) {
      EXPECT_EQ(quiet.body->GetPosition(), placed.body->GetPosition());  // untouched
      continue;
    }
    placed.body->SetTransform(to, placed.body->GetAngle());
    ExpectSamePose(quiet.body, placed.body);
    // SetTransform kept the proxy where it was, as the quiet placement did.
    const b2AABB fatAfter = placed.world.GetContactManager().m_broadPhase.GetFatAABB(0);
    EXPECT_EQ(fatAfter.lowerBound, fatBefore.lowerBound);
    EXPECT_EQ(fatAfter.upperBound, fatBefore.upperBound);
  }
}

// A fast ball's proxy holds a box grown along its motion. SetTransform shrinks it;
// a quiet placement that may keep a large box keeps it, and one that may not refuses.
TEST(PlaceQuietly, AGrownBoxIsKeptOnlyWhenAsked) {
  Twin t;
  const b2Vec2 at = t.ball->GetPosition();
  EXPECT_FALSE(engine::PhysicsBody::PlaceQuietly(*t.ball, {at.x, at.y}));
  EXPECT_TRUE(engine::PhysicsBody::PlaceQuietly(*t.ball, {at.x, at.y}, true));
  EXPECT_EQ(t.ball->GetPosition(), at);
}
