// The seven brick colours and the field's background.
//
// How they were chosen: the start is the eight-colour set that Okabe & Ito
// (2008) designed to stay distinct for colour-blind viewers, minus its black,
// which would vanish on our dark field. Six of its colours are kept as they
// are. Its blue (#0072B2) reaches only 3.5:1 against the background, so it
// was lifted to #5876E8: brighter and a touch towards violet, which keeps it
// apart from the sky blue for every viewer. tests/app/BrickPalette_test.cpp
// simulates protanopia, deuteranopia and tritanopia and holds every pair of
// colours apart by a minimum CIEDE2000 difference, and every colour at 3:1
// contrast or more against the background.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace brickfall {

/// Near-black blue-grey behind the wall; also the window's clear colour.
inline constexpr engine::Color32 FIELD_BACKGROUND{0x12, 0x14, 0x1C, 0xFF};
/// The game's backdrop is a soft gradient around it: lighter at the top, darker below.
inline constexpr engine::Color32 FIELD_BACKGROUND_TOP{0x1B, 0x20, 0x2F, 0xFF};
inline constexpr engine::Color32 FIELD_BACKGROUND_BOTTOM{0x0A, 0x0B, 0x10, 0xFF};

/// Colour number 0.
inline constexpr engine::Color32 BRICK_VERMILLION{0xD5, 0x5E, 0x00, 0xFF};
/// Colour number 1.
inline constexpr engine::Color32 BRICK_ORANGE{0xE6, 0x9F, 0x00, 0xFF};
/// Colour number 2.
inline constexpr engine::Color32 BRICK_YELLOW{0xF0, 0xE4, 0x42, 0xFF};
/// Colour number 3.
inline constexpr engine::Color32 BRICK_BLUISH_GREEN{0x00, 0x9E, 0x73, 0xFF};
/// Colour number 4.
inline constexpr engine::Color32 BRICK_SKY_BLUE{0x56, 0xB4, 0xE9, 0xFF};
/// Colour number 5.
inline constexpr engine::Color32 BRICK_BLUE{0x58, 0x76, 0xE8, 0xFF};
/// Colour number 6.
inline constexpr engine::Color32 BRICK_REDDISH_PURPLE{0xCC, 0x79, 0xA7, 0xFF};

/// The brick colours as bytes, entry n for colour number n.
inline constexpr std::array<engine::Color32, 7> BRICK_COLORS_32{
    BRICK_VERMILLION, BRICK_ORANGE, BRICK_YELLOW, BRICK_BLUISH_GREEN, BRICK_SKY_BLUE, BRICK_BLUE, BRICK_REDDISH_PURPLE,
};

/// The brick field's `BrickColors`: entry n is the colour of colour number n.
std::vector<engine::Color> BrickPalette();

}  // namespace brickfall
