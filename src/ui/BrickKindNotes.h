// BrickKindNotes: the player-facing name of each brick kind and one line on what a
// hit on it does, shared by the how-to-play screen and the first-time hints.
#pragma once

#include <string_view>

#include "state/BrickType.h"

/// The kind's name as the player reads it ("BOMB").
std::string_view BrickKindTitle(BrickType type);
/// One short line on what the kind does when hit.
std::string_view BrickKindNote(BrickType type);
