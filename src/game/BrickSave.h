// The saved entry of one brick cell: the text "{colour},{kind}" in decimal under
// the cell's key (SaveKeys::PuzzleBrick / EndlessBrick). The colour field is passed
// in the form of the key's mode (colour number + 1 in puzzle cells). A cell without
// a brick holds the empty string; keys are never removed.
#pragma once

#include <string>
#include <string_view>

class BrickSave {
 public:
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
