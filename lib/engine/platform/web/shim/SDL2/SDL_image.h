// The browser build has no SDL2_image: the window backend uses it only to write PNG
// screenshots, which a page does not do (the browser takes its own). Same names, so
// the window backend builds unchanged; saving reports that it is not available.
#pragma once

#include <SDL2/SDL.h>

#define IMG_INIT_PNG 0x00000002

inline int IMG_Init(int flags) { return flags & 0; }
inline int IMG_SavePNG(SDL_Surface*, const char*) {
  SDL_SetError("screenshots are not written in the browser build");
  return -1;
}
#define IMG_GetError SDL_GetError
