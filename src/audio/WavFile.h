// WavFile: writes a clip as a 16-bit mono WAV file, to listen to the synthesised
// sounds (and measure them) outside the game.
#pragma once

#include <filesystem>
#include <string>

#include "engine/audio/AudioClip.h"

/// Writes `clip` to `path`; returns an empty string, or what went wrong.
std::string WriteWav(const std::filesystem::path& path, const engine::AudioClip& clip);
