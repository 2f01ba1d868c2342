/*
 * Turns a level into a short text code and back. Encode takes the JSON from
 * LevelLoader::FormatLevel, drops what the defaults supply, and appends a checksum to the Base64
 * form; Decode undoes this and hands the text to LevelLoader::ParseLevel. A shared level therefore
 * meets the same checks as a level file.
 */
#include "field/ShareCode.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// A letter's position is its 6-bit value for both directions, so changing the order would break
// existing codes.
constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view LINK_KEY = "level=";
constexpr int CHECK_DIGITS = 8;

std::uint32_t Crc32(std::string_view text) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      // The standard reflected CRC-32, one bit per step; "123456789" gives cbf43926.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char ch : text) crc = table[(crc ^ ch) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string Hex(std::uint32_t v) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string s(CHECK_DIGITS, '0');
  // Fills from the right, so small values keep their leading zeros: 0x1a2b becomes 00001a2b.
  // Decode relies on the fixed length.
  for (int i = CHECK_DIGITS - 1; i >= 0; --i, v >>= 4) s[static_cast<std::size_t>(i)] = DIGITS[v & 0xF];
  return s;
}

// Base64 with the URL-safe letters and no padding, so a code sits in an address as is.
std::string ToBase64(std::string_view bytes) {
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : bytes) {
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += ALPHABET[(acc >> bits) & 0x3F];
    }
  }
  // Leftover bits are padded with zeros on the right: "A" (0x41) gives 16 and then 01 widened to
  // 010000, so "QQ".
  if (bits > 0) out += ALPHABET[(acc << (6 - bits)) & 0x3F];
  return out;
}

bool FromBase64(std::string_view text, std::string& out) {
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const std::size_t v = ALPHABET.find(c);
    if (v == std::string_view::npos) return false;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    // Fewer than 8 bits left at the end are padding and are dropped: "QQ" carries 12 bits and
    // yields one byte.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return true;
}

// One space between the words of a grid row: the file pads its columns, a code need not.
std::string SingleSpaced(const std::string& row) {
  std::string out;
  for (char c : row) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Does not log, unlike errors that come out of ParseLevel.
LevelLoadResult Refused(const std::string& line) {
  LevelLoadResult r;
  r.Error = line;
  return r;
}

}  // namespace

std::string ShareCode::CompactText(const LevelProfile& level, std::string& error) {
  const std::string file = LevelLoader::FormatLevel(level, error);
  if (!error.empty()) return {};
  json doc = json::parse(file);
  // What a loaded file without the field would hold anyway stays out of the code.
  const LevelProfile fresh;
  if (doc["levelID"] == fresh.levelID) doc.erase("levelID");
  if (doc["targetColorCount"] == fresh.targetColorCount) doc.erase("targetColorCount");
  if (doc["targetSugarDropsCount"] == fresh.targetSugarDropsCount) doc.erase("targetSugarDropsCount");
  // Compares the whole arrays, beyond the grid too, because decoding starts from these same
  // defaults.
  if (*level.bricks == *fresh.bricks) doc.erase("bricks");
  if (*level.block == *fresh.block) doc.erase("block");
  for (const char* grid : {"cells", "bricks", "block"})
    if (doc.contains(grid))
      for (auto& row : doc[grid]) row = SingleSpaced(row.get<std::string>());
  return doc.dump();
}

std::string ShareCode::FromText(std::string_view text) {
  // The checksum covers the JSON text, not its Base64 letters.
  return std::string(PREFIX) + ToBase64(text) + "-" + Hex(Crc32(text));
}

std::string ShareCode::Encode(const LevelProfile& level, std::string& error) {
  const std::string text = CompactText(level, error);
  if (!error.empty()) return {};
  return FromText(text);
}

LevelLoadResult ShareCode::Decode(std::string_view code) {
  code = Trimmed(code);
  // A link to the page: the code is the value of its level= parameter.
  if (const std::size_t at = code.find(LINK_KEY);
      at != std::string_view::npos && code.substr(0, PREFIX.size()) != PREFIX) {
    code = code.substr(at + LINK_KEY.size());
    // Without a further parameter find returns npos, and the rest of the link is kept.
    code = code.substr(0, code.find('&'));
  }
  if (code.empty()) return Refused("no share code given");
  if (code.substr(0, PREFIX.size()) != PREFIX)
    return Refused("not a share code: a code starts with " + std::string(PREFIX));
  code.remove_prefix(PREFIX.size());
  // Searches from the end because '-' is also a Base64 letter, while the hex checksum contains
  // none.
  const std::size_t dash = code.rfind('-');
  std::string text;
  // The order matters: the dash must exist before its position is used, and the text must be
  // decoded before its checksum is compared.
  if (dash == std::string_view::npos || code.size() - dash - 1 != CHECK_DIGITS ||
      !FromBase64(code.substr(0, dash), text) || Hex(Crc32(text)) != code.substr(dash + 1))
    return Refused("this share code is damaged: a letter is missing or wrong; copy it again whole");
  return LevelLoader::ParseLevel(text, "share code");
}
