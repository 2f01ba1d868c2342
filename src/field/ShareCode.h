// A level as one line of text that players pass around: the level file's content,
// compacted (no padding, no fields left at their defaults), in URL-safe letters, with
// a checksum so that a code damaged on the way is refused rather than misread.
//
//   std::string error;
//   std::string code = ShareCode::Encode(profile, error);   // "BF1-eyJC...-1a2b3c4d"
//   LevelLoadResult back = ShareCode::Decode(code);          // back.Error: one line
#pragma once

#include <string>
#include <string_view>

#include "field/LevelLoader.h"
#include "field/LevelProfile.h"

class ShareCode {
 public:
  ShareCode() = delete;

  /// What every code starts with; the digit is the format's version.
  static constexpr std::string_view PREFIX = "BF1-";

  /// The code of a level, or "" with `error` set when the loader would refuse the level.
  static std::string Encode(const LevelProfile& level, std::string& error);
  /// The level a code holds. Takes a bare code or a page address carrying one
  /// (?level=CODE), with blanks around it. A failure's Error is one line.
  static LevelLoadResult Decode(std::string_view code);

  /// The code of a level file's text as it is, loadable or not (tools and tests).
  static std::string FromText(std::string_view text);
  /// The level file's text that a code carries (compact JSON), for tests and tools.
  static std::string CompactText(const LevelProfile& level, std::string& error);
};
