// The browser's OpenAL (emscripten's, over Web Audio) ships no alext.h. The audio
// backend only needs the device-pause extension's function types from it; it asks
// for the extension at run time, finds it absent in the page, and never pauses.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#ifndef ALC_SOFT_pause_device
#define ALC_SOFT_pause_device 1
typedef void(* LPALCDEVICEPAUSESOFT)(ALCdevice* device);
typedef void(* LPALCDEVICERESUMESOFT)(ALCdevice* device);
#endif
