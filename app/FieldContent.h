// The brick field's scene content: the "Bricks" object with its settings, the brick
// template, the eleven materials and the two mesh explosions.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshExplosion.h"
#include "field/Bricks.h"

namespace brickfall {

struct FieldContent {
  engine::GameObject* Field = nullptr;
  ::Bricks* Bricks = nullptr;
  engine::MeshExplosion* SimpleBlast = nullptr;
  engine::MeshExplosion* BombBlast = nullptr;
};

/// Part of the brick's cell its collider covers: a hair's gap keeps a falling brick
/// from scraping its neighbours while the reach of bombs still takes the diagonals.
inline constexpr float BRICK_COLLIDER_FILL = 0.94f;
/// Part of the cell the model fills, leaving a visible joint.
inline constexpr float BRICK_MODEL_FILL = 0.92f;
/// Reach of the explosion that shatters one killed brick, and of a bomb's.
inline constexpr float SIMPLE_BLAST_RADIUS = 0.4f;
inline constexpr float BOMB_BLAST_RADIUS = 2.0f;

/// Builds the field (a child-free "Bricks" object at the origin), the brick template
/// under `templates` (an inactive holder), and the explosions. `palette` gives the
/// seven brick colours.
FieldContent BuildField(engine::Scene& scene, engine::GameObject* templates, std::vector<engine::Color> palette);

}  // namespace brickfall
