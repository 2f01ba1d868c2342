// Viewport: where the game's screen sits in the window's pixels.
#pragma once

namespace engine::platform {

/// The letterboxed area of the game's aspect inside the render target.
struct Viewport {
  int X = 0, Y = 0, Width = 0, Height = 0;  // target pixels, origin top-left
  int TargetWidth = 0, TargetHeight = 0;
};

}  // namespace engine::platform
