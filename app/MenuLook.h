// The menus' shared look: anchors, the button's size and the colours every screen's
// content builder uses (canvas units of the portrait 1080 x 1920 canvas). docs/style.md
// says why each colour is what it is.
#pragma once

#include "engine/core/Math.h"

namespace brickfall {

inline constexpr engine::Vector2 CENTER{0.5f, 0.5f};
inline constexpr engine::Vector2 TOP{0.5f, 1.0f};
inline constexpr engine::Vector2 BUTTON_SIZE{640, 140};
inline constexpr engine::Color32 BUTTON_COLOR{44, 52, 74, 255};
inline constexpr engine::Color32 TEXT_COLOR{236, 238, 244, 255};
inline constexpr engine::Color32 ACCENT_COLOR{255, 204, 0, 255};
inline constexpr engine::Color32 EDGE_COLOR{140, 158, 204, 56};

}  // namespace brickfall
