// MeshBlast: sets a mesh explosion off at a brick's place. The blast keeps its own
// depth, so the fragments fly in front of the wall wherever the brick was.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/MeshExplosion.h"

namespace MeshBlast {
/// Moves `blast` to (pos.x, pos.y, its own z) and shatters the tagged models in its
/// radius. Throws MissingReference without a blast: a brick cannot burst without one.
void At(engine::MeshExplosion* blast, engine::Vector3 pos);
}  // namespace MeshBlast
