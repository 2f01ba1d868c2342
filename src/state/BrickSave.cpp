/*
 * Translates brick cells to and from their stored text and keeps them in a key-value store. The
 * cell calls take prebuilt keys from CellKey, and SaveCell its text from CellText, with values
 * outside the tables formatted on the spot; the raw calls use the current scene's store. On
 * reading, Decode checks the form of the text, then DecodeCell checks the ranges and undoes the
 * mode's colour shift.
 */
#include "state/BrickSave.h"

#include <charconv>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "state/BrickType.h"
#include "state/SaveKeys.h"

namespace {

engine::KeyValueStore& Store() { return engine::Scene::Current()->Store(); }

// The whole of `text` as one decimal int.
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // Parsing stops at the first character that is not part of the number, so "12x" fails the end
  // test; a number too big for int fails through ec.
  return ec == std::errc() && ptr == end;
}

// A wall rewrites nearly every saved cell whenever it takes a row (the keys are cells),
// so the keys of the cells a wall can have, and the texts of the bricks it can hold,
// are made once rather than formatted again for every write.
constexpr int TABLE_COLUMNS = 10, TABLE_ROWS = 20, TABLE_FIELDS = 16;

// The returned view points either into the static table or into `other`, so the caller's string
// must outlive the view.
std::string_view CellKey(bool endless, int column, int row, std::string& other) {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (int e = 0; e < 2; ++e)
      for (int c = 0; c < TABLE_COLUMNS; ++c)
        for (int r = 0; r < TABLE_ROWS; ++r) k.push_back(SaveKeys::BrickKey(e == 1, c, r));
    return k;
  }();
  if (column < 0 || column >= TABLE_COLUMNS || row < 0 || row >= TABLE_ROWS) {
    other = SaveKeys::BrickKey(endless, column, row);
    return other;
  }
  // Follows the order of the loops above, mode then column then row: endless column 3, row 5 is (1
  // * 10 + 3) * 20 + 5 = 265.
  return keys[static_cast<std::size_t>(((endless ? 1 : 0) * TABLE_COLUMNS + column) * TABLE_ROWS + row)];
}

std::string_view CellText(int field, int typeNum, std::string& other) {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (int f = 0; f < TABLE_FIELDS; ++f)
      for (int k = 0; k <= BRICK_TYPE_MAX; ++k) t.push_back(BrickSave::Encode(f, k));
    return t;
  }();
  if (field < 0 || field >= TABLE_FIELDS || typeNum < 0 || typeNum > BRICK_TYPE_MAX) {
    other = BrickSave::Encode(field, typeNum);
    return other;
  }
  // Each field owns a run of 11 kinds, so field 3, kind 7 is entry 3 * 11 + 7 = 40, the text
  // "3,7".
  return texts[static_cast<std::size_t>(field * (BRICK_TYPE_MAX + 1) + typeNum)];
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
  // Splitting at the first comma leaves "7,1" as the second part of "3,7,1", which ParseInt
  // refuses. Parsing into locals keeps both outputs 0 when only one part is good.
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
  if (text.empty()) return Cell::Empty;
  int field = 0, type = 0;
  if (!Decode(text, field, type)) return Cell::Unknown;
  // Compared before the shift: a puzzle field of INT_MIN has no colour number below it.
  const int lowest = ColorField(endless, 0);
  // With 5 colours a puzzle cell accepts fields 1 to 5 and an endless cell 0 to 4, so "3,7" is
  // colour 2 in the first and colour 3 in the second.
  if (field < lowest || field - lowest >= colorsCount || type < 0 || type > BRICK_TYPE_MAX) return Cell::Unknown;
  colorNum = field - lowest;
  typeNum = type;
  return Cell::Brick;
}

void BrickSave::SaveCell(engine::KeyValueStore& store, bool endless, int column, int row, int colorNum, int typeNum) {
  // Two strings, since the key and the text may both fall outside their tables in one call.
  std::string otherKey, otherText;
  store.SetString(CellKey(endless, column, row, otherKey), CellText(ColorField(endless, colorNum), typeNum, otherText));
}

BrickSave::Cell BrickSave::LoadCell(const engine::KeyValueStore& store, bool endless, int column, int row,
                                    int colorsCount, int& colorNum, int& typeNum) {
  std::string otherKey;
  return DecodeCell(endless, store.GetString(CellKey(endless, column, row, otherKey)), colorsCount, colorNum, typeNum);
}

void BrickSave::ClearCell(engine::KeyValueStore& store, bool endless, int column, int row) {
  std::string otherKey;
  store.SetString(CellKey(endless, column, row, otherKey), "");
}
