// CachedLayer: the opaque meshes under this object are drawn into a picture of their
// own, kept while they stay the same and copied to the screen in one piece; while they
// only move along with this object (in an orthographic view) the picture moves with
// them. Many still meshes then cost one copy a frame instead of their triangles.
// The layer is drawn under the scene's other meshes. One layer per scene (the first
// found); plain render data, the window backend does the caching.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class CachedLayer : public Component {};

}  // namespace engine
