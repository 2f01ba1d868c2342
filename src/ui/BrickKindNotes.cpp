/*
 * Looks up a brick kind's title and line in a constant table indexed by the kind's number. The
 * returned views point at string literals, so they stay valid for the whole run.
 */
#include "ui/BrickKindNotes.h"

#include <array>

namespace {
struct Note {
  std::string_view title;
  std::string_view line;
};
// In kind-number order.
constexpr std::array<Note, BRICK_TYPE_MAX + 1> NOTES{{
    {"BRICK", "BURSTS WHEN ITS COLOUR HITS IT"},
    {"CRACKED ARMOUR", "ONE HIT OF ITS COLOUR BURSTS IT"},
    {"HEAVY ARMOUR", "FIRST HIT CRACKS IT, SECOND BURSTS IT"},
    {"BOMB", "BLOWS UP EVERY BRICK AROUND IT"},
    {"BRUSH", "PAINTS ITS NEIGHBOURS ITS COLOUR"},
    {"DESTROYER", "SWALLOWS A BALL OF ANOTHER COLOUR"},
    {"FROZEN", "SHATTERS AT ANY TOUCH"},
    {"ICE", "FREEZES ITS NEIGHBOURS"},
    {"LIGHTNING", "STRIKES EVERY BRICK OF ITS COLOUR"},
    {"UPPER", "PUSHES THE WALL BACK UP A STEP"},
    {"METAL", "NEVER BREAKS: CUT IT LOOSE"},
}};

const Note& Of(BrickType type) {
  int n = static_cast<int>(type);
  // The range is checked before the cast, since -1 as a size_t would be a huge index; such a
  // number gets the first entry, BRICK.
  return NOTES[static_cast<std::size_t>(n < 0 || n > BRICK_TYPE_MAX ? 0 : n)];
}
}  // namespace

std::string_view BrickKindTitle(BrickType type) { return Of(type).title; }
std::string_view BrickKindNote(BrickType type) { return Of(type).line; }
