// Share codes: every shipped level comes back from its code as the same file, the
// code is one line that sits in an address as is, and a damaged code is refused with
// one line that says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "field/LevelLoader.h"
#include "field/ShareCode.h"

namespace {

// The formatted file text serves as equality between profiles: two levels count as the same when
// they would be saved as the same file.
std::string FileText(const LevelProfile& p) {
  std::string error;
  std::string text = LevelLoader::FormatLevel(p, error);
  EXPECT_EQ(error, "");
  return text;
}

std::string CodeOf(const LevelProfile& p) {
  std::string error;
  std::string code = ShareCode::Encode(p, error);
  EXPECT_EQ(error, "");
  return code;
}

std::shared_ptr<LevelProfile> Level(int n) {
  char name[32];
  // Pads to three digits: 3 becomes "level_003.json".
  std::snprintf(name, sizeof name, "level_%03d.json", n);
  LevelLoadResult r = LevelLoader::LoadLevelFile(std::filesystem::path(BRICKFALL_ASSETS_DIR) / "levels" / name);
  EXPECT_TRUE(r.Ok()) << r.Error;
  return r.Profile;
}

TEST(ShareCode, EveryShippedLevelComesBackAsTheSameFile) {
  LevelSetLoadResult set = LevelLoader::LoadLevels(std::filesystem::path(BRICKFALL_ASSETS_DIR) / "levels");
  ASSERT_GE(set.Levels.size(), 30u);
  std::size_t longest = 0, total = 0;
  for (const auto& level : set.Levels) {
    const std::string code = CodeOf(*level);
    // The code has to begin with the prefix; a match further in does not count.
    ASSERT_EQ(code.rfind(ShareCode::PREFIX, 0), 0u) << level->level;
    EXPECT_TRUE(
        std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; }))
        << "level " << level->level << ": " << code;
    LevelLoadResult back = ShareCode::Decode(code);
    ASSERT_TRUE(back.Ok()) << "level " << level->level << ": " << back.Error;
    EXPECT_EQ(FileText(*back.Profile), FileText(*level)) << "level " << level->level;
    longest = std::max(longest, code.size());
    total += code.size();
  }
  // Recorded in the test report for comparison between runs; the limit below is the actual check.
  RecordProperty("longest_code", static_cast<int>(longest));
  RecordProperty("mean_code", static_cast<int>(total / set.Levels.size()));
  // Compact: the padding of the file and the fields left at their defaults stay out.
  EXPECT_LT(longest, 1200u);
}

TEST(ShareCode, KeepsTheFieldsAFileCarriesBeyondTheDefaults) {
  auto level = Level(3);
  // These four changes touch an id, a target, a block value and a brick flag. An encoder that left
  // one out would give a different file text.
  level->levelID = 77;
  level->targetColorCount = 5;
  level->SetBlock(1, 1, 9);
  level->SetBrick(0, 0, false);
  LevelLoadResult back = ShareCode::Decode(CodeOf(*level));
  ASSERT_TRUE(back.Ok()) << back.Error;
  EXPECT_EQ(FileText(*back.Profile), FileText(*level));
}

TEST(ShareCode, OpensFromAPageLinkAndWithBlanksAround) {
  auto level = Level(2);
  const std::string code = CodeOf(*level);
  // In the link another parameter follows the code, so decoding has to stop at the '&' as well as
  // find the start.
  for (const std::string& given : {"  " + code + "\n", "http://127.0.0.1:8080/index.html?level=" + code + "&seed=4"}) {
    LevelLoadResult back = ShareCode::Decode(given);
    ASSERT_TRUE(back.Ok()) << given << ": " << back.Error;
    EXPECT_EQ(FileText(*back.Profile), FileText(*level));
  }
}

TEST(ShareCode, ADamagedCodeIsRefusedWithOneClearLine) {
  const std::string code = CodeOf(*Level(4));
  std::string flipped = code;
  // Picks 'B' when the letter is already 'A', so the code really changes whatever it holds.
  flipped[code.size() / 2] = flipped[code.size() / 2] == 'A' ? 'B' : 'A';
  std::string badCheck = code;
  // The same care for the last character, which belongs to the checksum.
  badCheck.back() = badCheck.back() == '0' ? '1' : '0';
  std::string foreign = code;
  // '*' is none of the letters, digits, '-' or '_' a code is made of, and it lands past the
  // prefix, so the prefix still matches.
  foreign[ShareCode::PREFIX.size() + 3] = '*';
  struct Case {
    std::string name, code, says;
  };
  // FromText wraps any text in a code with a correct checksum. The last case therefore gets past
  // the damage check and fails in the loader, which does not accept a width of 12.
  const Case cases[] = {
      {"empty", "", "no share code"},
      {"not a code", "hello there", "not a share code"},
      {"cut short", code.substr(0, code.size() - 5), "damaged"},
      {"a letter changed", flipped, "damaged"},
      {"checksum changed", badCheck, "damaged"},
      {"a letter outside the code's", foreign, "damaged"},
      {"one letter more", code.substr(0, 10) + "x" + code.substr(10), "damaged"},
      {"prefix only", std::string(ShareCode::PREFIX), "damaged"},
      // Whole and checked, but not a level the loader takes: the loader's own reason.
      {"not a level", ShareCode::FromText(R"({"level":1,"width":12})"), "share code: field"},
  };
  for (const Case& c : cases) {
    LevelLoadResult r = ShareCode::Decode(c.code);
    EXPECT_FALSE(r.Ok()) << c.name;
    EXPECT_NE(r.Error.find(c.says), std::string::npos) << c.name << ": " << r.Error;
    // The message must stay on one line even when the reason comes from the loader.
    EXPECT_EQ(r.Error.find('\n'), std::string::npos) << c.name;
  }
}

}  // namespace
