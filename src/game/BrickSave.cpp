/*
 * Turns one brick cell into a short text and back, and moves that text to and from a key-value
 * store. The cell operations build the key and shift the colour field for the mode, then share
 * Encode and Decode with the raw forms, which use the current scene's store instead of one passed
 * in. Nothing is kept here between calls.
 */
#include "game/BrickSave.h"

#include <charconv>

#include "engine/store/KeyValueStore.h"
#include "engine/core/Scene.h"
#include "field/BrickType.h"
#include "game/SaveKeys.h"

namespace {

engine::KeyValueStore& Store() { return engine::Scene::Current()->Store(); }

// The whole of `text` as one decimal int.
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // from_chars reports a value beyond int's range through ec and stops at the first character that
  // is not part of the number; requiring ptr == end turns "7,1" or "7 " into a failure.
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string BrickSave::Encode(int colorNum, int typeNum) {
  return std::to_string(colorNum) + "," + std::to_string(typeNum);
}

bool BrickSave::Decode(std::string_view text, int& colorNum, int& typeNum) {
  colorNum = 0;
  typeNum = 0;
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  int color = 0, type = 0;
  // Both fields go into locals first, so a good colour before a bad kind, as in "3,x", still
  // leaves both outputs 0.
  if (!ParseInt(text.substr(0, comma), color) || !ParseInt(text.substr(comma + 1), type)) return false;
  colorNum = color;
  typeNum = type;
  return true;
}

void BrickSave::SaveBrick(std::string_view key, int colorNum, int typeNum) {
  Store().SetString(key, Encode(colorNum, typeNum));
}

bool BrickSave::GetBrickFromSave(std::string_view key, int& colorNum, int& typeNum) {
  return Decode(Store().GetString(key), colorNum, typeNum);
}

void BrickSave::DeleteBrick(std::string_view key) { Store().SetString(key, ""); }

int BrickSave::ColorField(bool endless, int colorNum) { return endless ? colorNum : colorNum + 1; }

std::string BrickSave::EncodeCell(bool endless, int colorNum, int typeNum) {
  return Encode(ColorField(endless, colorNum), typeNum);
}

BrickSave::Cell BrickSave::DecodeCell(bool endless, std::string_view text, int colorsCount, int& colorNum,
                                      int& typeNum) {
  colorNum = 0;
  typeNum = 0;
  // Tested before Decode, whose false cannot tell an empty cell from a damaged text.
  if (text.empty()) return Cell::Empty;
  int field = 0, type = 0;
  if (!Decode(text, field, type)) return Cell::Unknown;
  // Compared before the shift: a puzzle field of INT_MIN has no colour number below it.
  const int lowest = ColorField(endless, 0);
  // With 7 colours a puzzle field must be 1..7, giving 0..6, so 0 and 8 are Unknown; an endless
  // field must be 0..6.
  if (field < lowest || field - lowest >= colorsCount || type < 0 || type > BRICK_TYPE_MAX) return Cell::Unknown;
  colorNum = field - lowest;
  typeNum = type;
  return Cell::Brick;
}

void BrickSave::SaveCell(engine::KeyValueStore& store, bool endless, int column, int row, int colorNum,
                         int typeNum) {
  store.SetString(SaveKeys::BrickKey(endless, column, row), EncodeCell(endless, colorNum, typeNum));
}

BrickSave::Cell BrickSave::LoadCell(const engine::KeyValueStore& store, bool endless, int column, int row,
                                    int colorsCount, int& colorNum, int& typeNum) {
  return DecodeCell(endless, store.GetString(SaveKeys::BrickKey(endless, column, row)), colorsCount, colorNum,
                    typeNum);
}

void BrickSave::ClearCell(engine::KeyValueStore& store, bool endless, int column, int row) {
  store.SetString(SaveKeys::BrickKey(endless, column, row), "");
}
