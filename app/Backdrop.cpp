#include "Backdrop.h"

#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"

namespace brickfall {

namespace {

// In the walls' plane, so both projections show it where the balls bounce; the
// background layer is drawn before the wall whatever its depth.
constexpr float LANE_Z = 0;
constexpr float EDGE_WIDTH = 0.05f;
constexpr float RAIL_HEIGHT = 0.16f;
// Opaque: a see-through quad this size costs the software renderer a blend of every pixel.
constexpr engine::Color LANE_COLOR = engine::Color32{0x16, 0x1A, 0x26, 0xFF}.ToColor();
constexpr engine::Color EDGE_COLOR{0.55f, 0.62f, 0.8f, 0.22f};

void Quad(engine::Scene& scene, engine::GameObject* parent, const char* name, float x0, float y0, float x1, float y1,
          engine::Color color, int order) {
  engine::GameObject* o = scene.CreateObject(name, parent);
  o->SetPosition({(x0 + x1) / 2, (y0 + y1) / 2, LANE_Z});
  o->SetLocalScale({x1 - x0, y1 - y0, 1});
  auto* sprite = o->AddComponent<engine::SpriteRenderer>();
  sprite->SortingLayerName = "Background";
  sprite->SortingOrder = order;
  sprite->Color = color;
}

}  // namespace

void BuildBackdrop(engine::Scene& scene, engine::GameObject* playfield) {
  // The wall's top rail goes with the playfield too: the menus over the put-away
  // field draw no panel of their own. It lies along the ceiling, where a ball bounces.
  if (engine::GameObject* rail = scene.Find("TopObject"); rail && !rail->Parent()) {
    rail->SetParent(playfield, true);
    rail->SetPosition({0, LANE_TOP + RAIL_HEIGHT / 2, 0});
    rail->SetLocalScale({2 * (LANE_HALF_WIDTH + EDGE_WIDTH), RAIL_HEIGHT, 1});
  }
  engine::GameObject* root = scene.CreateObject("Backdrop", playfield);
  const float w = LANE_HALF_WIDTH;
  Quad(scene, root, "Lane", -w, LANE_BOTTOM, w, LANE_TOP, LANE_COLOR, 0);
  Quad(scene, root, "LeftEdge", -w - EDGE_WIDTH, LANE_BOTTOM, -w, LANE_TOP, EDGE_COLOR, 1);
  Quad(scene, root, "RightEdge", w, LANE_BOTTOM, w + EDGE_WIDTH, LANE_TOP, EDGE_COLOR, 1);
  Quad(scene, root, "BottomEdge", -w - EDGE_WIDTH, LANE_BOTTOM - EDGE_WIDTH, w + EDGE_WIDTH, LANE_BOTTOM, EDGE_COLOR,
       1);
  Quad(scene, root, "TopEdge", -w - EDGE_WIDTH, LANE_TOP, w + EDGE_WIDTH, LANE_TOP + EDGE_WIDTH, EDGE_COLOR, 1);
}

}  // namespace brickfall
