#include "game/BrickSave.h"

#include <charconv>

#include "engine/store/KeyValueStore.h"
#include "engine/core/Scene.h"

namespace {

engine::KeyValueStore& Store() { return engine::Scene::Current()->Store(); }

// The whole of `text` as one decimal int.
bool ParseInt(std::string_view text, int& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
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
