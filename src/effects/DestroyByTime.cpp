#include "effects/DestroyByTime.h"

#include "engine/Scene.h"

void DestroyByTime::Start() { GetScene().Destroy(&Owner(), LifeTime); }
