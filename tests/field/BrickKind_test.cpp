// The table of brick kinds: one entry per kind, the field's materials come from it,
// and the facts the bot plans with hold in play.
#include "field/BrickKind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FieldFixture.h"

using namespace field_test;

TEST(BrickKindTable, OneEntryPerKindInNumberOrder) {
  for (int n = 0; n <= BRICK_TYPE_MAX; ++n) {
    const BrickKind* kind = FindKind(n);
    ASSERT_NE(kind, nullptr) << n;
    EXPECT_EQ(static_cast<int>(kind->type), n);
    EXPECT_EQ(&KindOf(static_cast<BrickType>(n)), kind);
  }
  EXPECT_EQ(FindKind(-1), nullptr);
  EXPECT_EQ(FindKind(BRICK_TYPE_MAX + 1), nullptr);
  const BrickKind& unknown = KindOf(static_cast<BrickType>(BRICK_TYPE_MAX + 1));
  EXPECT_EQ(unknown.material, nullptr);
  EXPECT_FALSE(unknown.survivesHit);
  EXPECT_EQ(unknown.process, nullptr);
}

class BrickKindInPlay : public FieldTest {};

TEST_F(BrickKindInPlay, TheFieldHasEachKindsOwnMaterial) {
  std::set<const engine::Material*> seen;
  for (int n = 0; n <= BRICK_TYPE_MAX; ++n) {
    const BrickKind& kind = *FindKind(n);
    engine::MaterialPtr m = field->GetMaterial(kind.type);
    ASSERT_TRUE(m) << n;
    EXPECT_EQ(m->Name, kind.materialName);
    EXPECT_TRUE(seen.insert(m.get()).second) << "kind " << n << " shares a material";
  }
  EXPECT_EQ(field->GetMaterial(static_cast<BrickType>(BRICK_TYPE_MAX + 1)), nullptr);
}

// Hits needed and shattering on contact, as the bot counts them, against what a brick
// of each kind does (each alone of its colour, so no effect reaches another brick).
TEST_F(BrickKindInPlay, HitsAndContactsDoWhatTheBotIsTold) {
  const std::string letters = "saAbrdfilum";
  for (int n = 0; n <= BRICK_TYPE_MAX; ++n) {
    const BrickKind& kind = *FindKind(n);
    SCOPED_TRACE("kind " + std::to_string(n));
    Build();
    StartPuzzle({"0", "1"}, {".", std::string(1, letters[static_cast<std::size_t>(n)])});
    Brick* b = At(0, 1);
    ASSERT_TRUE(b);
    int hits = 0;
    while (!b->Destroyed && hits < 3) {
      b->Kill();
      ++hits;
    }
    EXPECT_EQ(b->Destroyed ? hits : 0, kind.hitsToDestroy);
    EXPECT_EQ(kind.hitProof, !b->Destroyed);

    Build();
    StartPuzzle({"0", "1"}, {".", std::string(1, letters[static_cast<std::size_t>(n)])});
    b = At(0, 1);
    b->OnCollisionEnter2D(engine::Collision2D{});
    EXPECT_EQ(b->Destroyed, kind.shattersOnContact);
  }
}
