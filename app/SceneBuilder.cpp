#include "SceneBuilder.h"

namespace brickfall {

bool BuildScene(engine::Scene&, const Options&) { return true; }

}  // namespace brickfall
