/*
 * Hands the removal to the scene at start, keeping no timer here.
 */
#include "effects/DestroyByTime.h"

#include "engine/core/Scene.h"

void DestroyByTime::Start() { GetScene().Destroy(&Owner(), LifeTime); }
