#include "FieldContent.h"

#include <memory>
#include <string>
#include <utility>

#include "BrickLooks.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "field/Brick.h"
#include "field/BrickKind.h"

namespace brickfall {

namespace {

engine::GameObject* BuildBrickTemplate(engine::Scene& scene, engine::GameObject* templates) {
  engine::GameObject* brick = scene.CreateObject("BrickTemplate", templates);
  brick->AddComponent<Brick>();
  // Each side of the brick's local box is half a unit: the field scales bricks by
  // twice the pitch, so a full cell is 0.5 local units.
  brick->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f * BRICK_COLLIDER_FILL, 0.5f * BRICK_COLLIDER_FILL});
  auto* body = brick->AddComponent<engine::Rigidbody2D>();
  body->SetKinematic(true);
  engine::GameObject* model = scene.CreateObject("Brick", brick);
  model->SetTag(std::string(Brick::MODEL_TAG));
  // The model's side is 0.5 * 0.92 = 0.46 local units against the collider's 0.47, so what is seen
  // ends just inside what collides.
  model->SetLocalScale(engine::Vector3::One() * (0.5f * BRICK_MODEL_FILL));
  model->AddComponent<engine::MeshRenderer>()->Mesh = "bevelled cube";
  return brick;
}

engine::MeshExplosion* BuildBlast(engine::Scene& scene, const char* name, float radius) {
  auto* blast = scene.CreateObject(name)->AddComponent<engine::MeshExplosion>();
  blast->ExplosionTag = std::string(Brick::EXPLOSION_TAG);
  blast->Radius = radius;
  return blast;
}

}  // namespace

FieldContent BuildField(engine::Scene& scene, engine::GameObject* templates, std::vector<engine::Color> palette) {
  FieldContent out;
  out.Field = scene.CreateObject("Bricks");
  engine::GameObject* top = scene.CreateObject("TopObject");
  auto* topSprite = top->AddComponent<engine::SpriteRenderer>();
  topSprite->SortingLayerName = "Field";
  // The line the wall hangs from: a quiet rail, not a bright bar over the bricks.
  topSprite->Color = engine::Color32{0x3A, 0x42, 0x58, 0xFF}.ToColor();
  top->SetPosition({0, Bricks::ENDLESS_TOP_Y - 1.5f, 0});
  top->SetLocalScale({12, 0.2f, 1});

  ::Bricks* bricks = out.Field->AddComponent<::Bricks>();
  // The wall is drawn from a picture of its own while it holds still or only slides.
  out.Field->AddComponent<engine::CachedLayer>();
  bricks->BrickTemplate = BuildBrickTemplate(scene, templates);
  bricks->TopObject = top;
  bricks->BrickColors = std::move(palette);
  const std::vector<BrickLook> looks = MakeBrickLooks();
  for (int n = 0; n <= BRICK_TYPE_MAX; ++n) {
    const BrickKind& kind = *FindKind(n);
    bricks->*kind.material = MakeBrickMaterial(kind.type, looks);
  }
  out.Bricks = bricks;
  out.SimpleBlast = BuildBlast(scene, "SimpleBlast", SIMPLE_BLAST_RADIUS);
  out.BombBlast = BuildBlast(scene, "BombBlast", BOMB_BLAST_RADIUS);
  return out;
}

}  // namespace brickfall
