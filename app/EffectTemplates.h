// The templates of the hit effects, the score pop-up and the lightning bolt, and the
// factory object that copies them.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace brickfall {

/// Makes the nine effect templates as children of `templatesHolder` (an inactive
/// object, so the templates themselves never run) and an active root object
/// "Particles" whose factory points at them. Returns the "Particles" object; the
/// caller hands its factory to the game manager.
engine::GameObject* BuildEffects(engine::Scene& scene, engine::GameObject* templatesHolder);

}  // namespace brickfall
