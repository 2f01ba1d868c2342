// MeshBlast: sets a mesh explosion off at a brick's place: the bricks' bursts. The blast keeps its own
// depth, so the fragments fly in front of the wall wherever the brick was.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/MeshExplosion.h"

namespace MeshBlast {
/// Moves `blast` to (pos.x, pos.y, its own z) and shatters the tagged models in its
/// radius. Throws MissingReference without a blast: a brick cannot burst without one.
void At(engine::MeshExplosion* blast, engine::Vector3 pos);

// The game manager's two blasts (GameLink) in the current scene; `speed` does not
// change the explosion. Both throw MissingReference without the blast.
/// Sets the simple blast off at a destroyed brick's place.
void SimpleExplode(engine::Vector3 pos, float speed);
/// Sets the bomb's blast off at the bomb's place.
void BombExplode(engine::Vector3 pos);
}  // namespace MeshBlast
