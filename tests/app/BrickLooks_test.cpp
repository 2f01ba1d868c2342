// The looks the game hands the renderer: one for every brick kind, carried by the
// field's materials; every mark and symbol a shape the renderer can draw (it fans each
// part from its first point and cuts it at DecalPart::MAX_POINTS); a symbol for every
// brick colour.
#include "BrickLooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../field/FieldFixture.h"
#include "BrickPalette.h"
#include "ColorSymbolLooks.h"
#include "field/BrickKind.h"

namespace {

using engine::Vector2;

// Convex (each turn the same way, straight runs allowed), 3 to `most` points, within
// +-`half` on both axes; what is wrong, or empty.
std::string Fault(const std::vector<Vector2>& p, std::size_t most, float half) {
  if (p.size() < 3 || p.size() > most) return std::to_string(p.size()) + " points";
  int turn = 0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const Vector2 a = p[k], b = p[(k + 1) % p.size()], c = p[(k + 2) % p.size()];
    if (std::abs(a.x) > half + 1e-4f || std::abs(a.y) > half + 1e-4f) return "a point off the face";
    const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    const int side = cross > 1e-6f ? 1 : cross < -1e-6f ? -1 : 0;
    if (side != 0 && turn != 0 && side != turn) return "not convex";
    if (side != 0) turn = side;
  }
  return turn == 0 ? "no area" : "";
}

TEST(BrickLooks, EveryKindHasOneLookAndEveryPartOfItsMarkCanBeDrawn) {
  const std::vector<brickfall::BrickLook> looks = brickfall::MakeBrickLooks();
  ASSERT_EQ(looks.size(), static_cast<std::size_t>(BRICK_TYPE_MAX + 1)) << "a kind without a look, or one with two";
  for (int n = 0; n <= BRICK_TYPE_MAX; ++n) {
    SCOPED_TRACE("kind " + std::to_string(n));
    EXPECT_EQ(static_cast<int>(looks[static_cast<std::size_t>(n)].Type), n);
    if (!looks[static_cast<std::size_t>(n)].Decal) continue;
    const engine::Decal& decal = *looks[static_cast<std::size_t>(n)].Decal;
    for (std::size_t k = 0; k < decal.size(); ++k)
      EXPECT_EQ(Fault(decal[k].Points, engine::DecalPart::MAX_POINTS, 0.5f), "") << "part " << k;
  }
  // Only the plain brick goes unmarked: every other kind is known by its mark.
  for (const brickfall::BrickLook& look : looks)
    EXPECT_EQ(look.Decal == nullptr, look.Type == BrickType::Simple) << static_cast<int>(look.Type);
}

TEST(BrickLooks, EveryBrickColourHasItsOwnSymbolOnTheBricksAndTheBall) {
  engine::ColorSymbols symbols;
  brickfall::SetUpColorSymbols(symbols);
  const std::vector<engine::Color> palette = brickfall::BrickPalette();
  for (std::size_t n = 0; n < palette.size(); ++n) {
    SCOPED_TRACE("colour " + std::to_string(n));
    EXPECT_EQ(symbols.SymbolFor(palette[n]), static_cast<int>(n));
    const engine::ColorSymbols::Shape& shape = symbols.Shapes[n];
    ASSERT_FALSE(shape.empty());
    for (std::size_t k = 0; k < shape.size(); ++k)
      EXPECT_EQ(Fault(shape[k], engine::DecalPart::MAX_POINTS, 1), "") << "part " << k;
  }
  EXPECT_TRUE(symbols.MarksSprite("ball"));
}

class BrickMaterials : public field_test::FieldTest {};

TEST_F(BrickMaterials, EachKindsMaterialCarriesThatKindsLook) {
  const std::vector<brickfall::BrickLook> looks = brickfall::MakeBrickLooks();
  for (const brickfall::BrickLook& look : looks) {
    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(look.Type)));
    engine::MaterialPtr m = field->GetMaterial(look.Type);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Name, KindOf(look.Type).materialName);
    EXPECT_TRUE(m->ShowsColorSymbol);
    EXPECT_EQ(m->Shading, look.Shading);
    ASSERT_EQ(m->Decal == nullptr, look.Decal == nullptr);
    if (!look.Decal) continue;
    ASSERT_EQ(m->Decal->size(), look.Decal->size());
    for (std::size_t k = 0; k < look.Decal->size(); ++k) {
      EXPECT_EQ((*m->Decal)[k].Points, (*look.Decal)[k].Points);
      EXPECT_EQ((*m->Decal)[k].Tint, (*look.Decal)[k].Tint);
    }
  }
}

}  // namespace
