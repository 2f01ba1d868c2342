// The saved entry of one brick cell: the text "{colour},{kind}" in decimal under
// the cell's key (SaveKeys::PuzzleBrick / EndlessBrick). The colour field depends on
// the mode: colour number + 1 in puzzle cells (as in a level's colour grid, where 0
// is an empty cell), the colour number itself in endless cells. A cell without a
// brick holds the empty string; keys are never removed.
//
// The cell operations (SaveCell, LoadCell, ClearCell) take the mode and the brick's
// own colour number and are the one place that knows this shift; the raw field forms
// (Encode, Decode, SaveBrick, ...) take the colour field as stored.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

class BrickSave {
 public:
  /// What a saved cell holds.
  enum class Cell {
    Empty,    ///< no brick (the empty text, or no entry)
    Brick,    ///< a brick of a known colour and kind
    Unknown,  ///< text the game never writes, or a colour or kind out of range
  };

  /// The colour field stored for colour number `colorNum` in the given mode.
  static int ColorField(bool endless, int colorNum);
  /// The cell text of a brick of colour number `colorNum` and kind `typeNum`.
  static std::string EncodeCell(bool endless, int colorNum, int typeNum);
  /// Reads a cell text back into a colour number (0..colorsCount-1) and a kind
  /// (0..BRICK_TYPE_MAX). Both outputs are 0 unless the result is Brick.
  static Cell DecodeCell(bool endless, std::string_view text, int colorsCount, int& colorNum, int& typeNum);

  /// Writes the cell (column, row) of the mode's game.
  static void SaveCell(engine::KeyValueStore& store, bool endless, int column, int row, int colorNum, int typeNum);
  /// Reads the cell (column, row) of the mode's game as DecodeCell does.
  static Cell LoadCell(const engine::KeyValueStore& store, bool endless, int column, int row, int colorsCount,
                       int& colorNum, int& typeNum);
  /// Marks the cell (column, row) of the mode's game empty.
  static void ClearCell(engine::KeyValueStore& store, bool endless, int column, int row);

  /// The cell text for a colour field and a BrickType number, e.g. "3,7".
  static std::string Encode(int colorNum, int typeNum);
  /// Reads a cell text. The empty text is no brick: false with both outputs 0.
  /// A text that is not exactly two decimal integers joined by one comma (a leading
  /// '-' is allowed; spaces, '+' and a third field are not) is never written by the
  /// game and is also read as no brick: false, both 0.
  static bool Decode(std::string_view text, int& colorNum, int& typeNum);

  /// Writes Encode(colorNum, typeNum) under `key` in the current scene's store.
  static void SaveBrick(std::string_view key, int colorNum, int typeNum);
  /// Reads the entry under `key` (empty when absent) as Decode does.
  static bool GetBrickFromSave(std::string_view key, int& colorNum, int& typeNum);
  /// Marks the cell empty by writing the empty string.
  static void DeleteBrick(std::string_view key);
};
