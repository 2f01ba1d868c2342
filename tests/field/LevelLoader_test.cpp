/*
 * Drives the level loader with real files in a temporary folder and checks what comes back. Most
 * cases start from one small valid level, change a single thing, write it out and load it, so a
 * failure points at that change. Loading is checked in three layers: the JSON itself, its fields,
 * and whether the level can be played. Folder loading adds rules on file numbers. Errors are
 * compared both in the returned result and in the captured log, so message texts are part of what
 * these tests hold fixed.
 */
#include "field/LevelLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "common/TempDir.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class LevelLoaderTest : public ::testing::Test {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. Opening truncates, which lets the loops below reuse one file name
  // for case after case.
  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  }

  // A small valid level to break one field at a time.
  static json GoodLevel() {
    // Two rows of three cells, each cell a colour with an optional ":kind". In row 0, "2:3" is
    // colour 2 with kind 3, and a plain "1" has kind 0. Changing width or height alone makes the
    // cells stop matching, so such a case has to change both.
    return json{{"level", 4},
                {"width", 3},
                {"height", 2},
                {"BrickSize", 0.5},
                {"BallsCount", 10},
                {"firstStarScore", 100},
                {"secondStarScore", 200},
                {"thirdStarScore", 300},
                {"cells", {"1 2:3 0", "0:5 7:10 4"}}};
  }

  // Must stay above dir: members are initialised in declaration order, and dir is taken from this
  // object.
  test_support::TempDir temp{"brickfall-levels"};
  const fs::path dir = temp.Path();
  engine::LogCapture log;
};

// Coordinates are (column, row). Row 1 is "0:5 7:10 4", so (1, 1) is colour 7 with kind 10 and (0,
// 1) is an empty cell with kind 5.
TEST_F(LevelLoaderTest, ReadsCellsColourAndKind) {
  auto result = LevelLoader::LoadLevelFile(Write("level_004.json", GoodLevel().dump()));
  ASSERT_TRUE(result.Ok()) << result.Error;
  const LevelProfile& p = *result.Profile;
  EXPECT_EQ(p.level, 4);
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.BallsCount, 10);
  EXPECT_EQ(p.GetBrickColor(1, 0), 2);
  EXPECT_EQ(p.GetBonus(1, 0), 3);
  EXPECT_EQ(p.GetBonus(0, 0), 0);
  EXPECT_EQ(p.GetBrickColor(1, 1), 7);
  EXPECT_EQ(p.GetBonus(1, 1), 10);
  // A kind on an empty cell is kept, the cell stays empty.
  EXPECT_EQ(p.GetBrickColor(0, 1), 0);
  EXPECT_EQ(p.GetBonus(0, 1), 5);
  // With width 3, cell (1, 1) is at index 1 * 3 + 1 = 4.
  EXPECT_EQ((*p.brickColors)[4], 7);  // packed by the level's own width
  // Optional fields left out keep a new profile's values.
  EXPECT_EQ(p.levelID, 0);
  EXPECT_EQ(p.targetColorCount, 30);
  // No "bricks" field is given, so the flags are a new profile's: entries 0 to 99 set and the rest
  // clear, although this level has just 6 cells.
  for (int i = 0; i < LevelProfile::CELL_COUNT; ++i) EXPECT_EQ((*p.bricks)[i], i < 100);
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LevelLoaderTest, SaveThenLoadKeepsEveryField) {
  LevelProfile p;
  p.levelID = 77;
  p.level = 12;
  // Width has to be set before the cell setters run, because cells are packed by the level's own
  // width.
  p.width = 4;
  p.height = 20;
  p.targetColorCount = -5;
  p.targetSugarDropsCount = 6;
  p.firstStarScore = 1000;
  p.secondStarScore = 2000;
  p.thirdStarScore = 3000;
  p.BrickSize = 0.3f;
  p.BallsCount = 25;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // x + y runs from 0 to 22, so the remainder covers the colours 0 to 7.
      p.SetBrickColor(x, y, (x + y) % 8);
      // Covers the kinds 0 to 10. In row 0 the values are 0, 3, 6 and 9, which keeps kind 10,
      // metal, out of the row where saving would refuse it.
      p.SetBonus(x, y, (x * 3 + y) % 11);
      // Runs from 3 down to -19, so negative block values have to survive the trip as well.
      p.SetBlock(x, y, x - y);
      p.SetBrick(x, y, (x + y) % 3 != 0);
    }
  const fs::path path = dir / "level_012.json";
  auto saved = LevelLoader::SaveLevelFile(p, path);
  ASSERT_TRUE(saved.Ok()) << saved.Error;

  auto loaded = LevelLoader::LoadLevelFile(path);
  ASSERT_TRUE(loaded.Ok()) << loaded.Error;
  const LevelProfile& q = *loaded.Profile;
  EXPECT_EQ(q.levelID, 77);
  EXPECT_EQ(q.level, 12);
  EXPECT_EQ(q.width, 4);
  EXPECT_EQ(q.height, 20);
  EXPECT_EQ(q.targetColorCount, -5);
  EXPECT_EQ(q.targetSugarDropsCount, 6);
  EXPECT_EQ(q.firstStarScore, 1000);
  EXPECT_EQ(q.secondStarScore, 2000);
  EXPECT_EQ(q.thirdStarScore, 3000);
  // An exact comparison on purpose: the decimal text in the file must read back as the very same
  // float.
  EXPECT_EQ(q.BrickSize, 0.3f);
  EXPECT_EQ(q.BallsCount, 25);
  // Whole arrays are compared, not just the 4 * 20 = 80 cells in use, so a stray value past the
  // grid would show too.
  EXPECT_EQ(*q.bricks, *p.bricks);
  EXPECT_EQ(*q.brickColors, *p.brickColors);
  EXPECT_EQ(*q.bonuses, *p.bonuses);
  EXPECT_EQ(*q.block, *p.block);
  // A successful save leaves no file with the ".tmp" ending beside the level.
  EXPECT_FALSE(fs::exists(dir / "level_012.json.tmp"));
}

// Saving applies the loader's rules first: a refused profile gives an error naming the path and
// the field, and no file appears.
TEST_F(LevelLoaderTest, SaveRefusesWhatCouldNotBeLoadedBack) {
  LevelProfile badColour;
  badColour.width = 2;
  badColour.height = 2;
  // Colours end at 7, so 8 is the first value out of range.
  badColour.SetBrickColor(1, 1, 8);

  LevelProfile outsideGrid;  // data the 2 x 2 grid cannot hold
  // A 2 x 2 grid uses indices 0 to 3. An entry at 150 belongs to no cell and would have no place
  // in the file.
  outsideGrid.width = 2;
  outsideGrid.height = 2;
  (*outsideGrid.brickColors)[150] = 1;

  LevelProfile tooWide;
  tooWide.width = 11;

  // The first element spells out std::pair, which fixes the type the other braced elements are
  // converted to.
  for (auto [profile, field] : {std::pair{&badColour, "cells"}, {&outsideGrid, "cells"}, {&tooWide, "width"}}) {
    const fs::path path = dir / "level_001.json";
    auto saved = LevelLoader::SaveLevelFile(*profile, path);
    EXPECT_FALSE(saved.Ok());
    EXPECT_NE(saved.Error.find(path.string()), std::string::npos) << saved.Error;
    EXPECT_NE(saved.Error.find(std::string("field '") + field + "'"), std::string::npos) << saved.Error;
    // The three profiles share one path, so this also shows that the next case starts without a
    // file.
    EXPECT_FALSE(fs::exists(path));
  }

  LevelProfile metalBase;  // well formed, but never clearable
  metalBase.width = 2;
  metalBase.height = 1;
  metalBase.BallsCount = 5;
  metalBase.SetBrickColor(0, 0, 1);
  metalBase.SetBrickColor(1, 0, 1);
  // Kind 10 is metal, and y 0 is the base row. The colour and the kind are each in range; the
  // combination is what gets refused.
  metalBase.SetBonus(1, 0, 10);
  auto saved = LevelLoader::SaveLevelFile(metalBase, dir / "level_002.json");
  EXPECT_NE(saved.Error.find("x 1, y 0: a metal brick in row 0"), std::string::npos) << saved.Error;
  EXPECT_FALSE(fs::exists(dir / "level_002.json"));
}

// One way to spoil the valid level: a label for the failure trace, the change itself, and the
// field name the error has to quote.
struct BadCase {
  const char* what;
  std::function<void(json&)> breakIt;
  const char* field;
};

TEST_F(LevelLoaderTest, RejectsBadFieldsNamingFileAndField) {
  // The numbers sit just past a limit or in the wrong type. 1ULL << 40 does not fit a 32-bit int.
  // 1e-50 is above zero as a double but becomes 0 as a float, so the size has to be checked after
  // the conversion. "levelId" differs from the real key in case alone and must be reported as
  // unknown, not ignored.
  const BadCase cases[] = {
      {"width 0", [](json& j) { j["width"] = 0; }, "width"},
      {"width 11", [](json& j) { j["width"] = 11; }, "width"},
      {"height 0", [](json& j) { j["height"] = 0; }, "height"},
      {"height 21", [](json& j) { j["height"] = 21; }, "height"},
      {"width as text", [](json& j) { j["width"] = "3"; }, "width"},
      {"width fractional", [](json& j) { j["width"] = 2.5; }, "width"},
      {"huge integer", [](json& j) { j["firstStarScore"] = 1ULL << 40; }, "firstStarScore"},
      {"no level", [](json& j) { j.erase("level"); }, "level"},
      {"no BallsCount", [](json& j) { j.erase("BallsCount"); }, "BallsCount"},
      {"negative BallsCount", [](json& j) { j["BallsCount"] = -1; }, "BallsCount"},
      {"no thirdStarScore", [](json& j) { j.erase("thirdStarScore"); }, "thirdStarScore"},
      {"BrickSize as text", [](json& j) { j["BrickSize"] = "big"; }, "BrickSize"},
      {"BrickSize 0", [](json& j) { j["BrickSize"] = 0; }, "BrickSize"},
      {"BrickSize zero as a float", [](json& j) { j["BrickSize"] = 1e-50; }, "BrickSize"},
      {"BallsCount beyond the supply bound", [](json& j) { j["BallsCount"] = 100000; }, "BallsCount"},
      {"levelID as bool", [](json& j) { j["levelID"] = true; }, "levelID"},
      {"no cells", [](json& j) { j.erase("cells"); }, "cells"},
      {"cells not an array", [](json& j) { j["cells"] = "1 2 3"; }, "cells"},
      {"colour 8", [](json& j) { j["cells"][1] = "0 8 0"; }, "cells"},
      {"colour -1", [](json& j) { j["cells"][0] = "1 -1 0"; }, "cells"},
      {"kind 11", [](json& j) { j["cells"][0] = "1 2:11 0"; }, "cells"},
      {"kind -1", [](json& j) { j["cells"][0] = "1 2:-1 0"; }, "cells"},
      {"not a number", [](json& j) { j["cells"][0] = "1 x 0"; }, "cells"},
      {"empty kind", [](json& j) { j["cells"][0] = "1 2: 0"; }, "cells"},
      {"short row", [](json& j) { j["cells"][0] = "1 2"; }, "cells"},
      {"long row", [](json& j) { j["cells"][0] = "1 2 3 4"; }, "cells"},
      {"too few rows", [](json& j) { j["cells"].erase(1); }, "cells"},
      {"row not a string",
       [](json& j) {
         j["cells"][1] = json::array({1, 2, 3});
       },
       "cells"},
      {"bricks not 0/1",
       [](json& j) {
         // Two rows of three, as the grid wants, so the 2 is the one thing wrong.
         j["bricks"] = {"1 1 2", "1 1 1"};
       },
       "bricks"},
      {"block not an integer",
       [](json& j) {
         j["block"] = {"0 0 0", "0 0.5 0"};
       },
       "block"},
      {"block wrong height", [](json& j) { j["block"] = {"0 0 0"}; }, "block"},
      {"misspelt key", [](json& j) { j["levelId"] = 3; }, "levelId"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    json doc = GoodLevel();
    c.breakIt(doc);
    const fs::path path = Write("level_009.json", doc.dump());
    // The cases share a path and may share a message, so older entries would spoil the count of
    // exactly one below.
    log.Clear();
    auto result = LevelLoader::LoadLevelFile(path);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Profile, nullptr);
    // rfind with position 0 can match at the very start alone, which makes this a "starts with"
    // test.
    EXPECT_EQ(result.Error.rfind(path.string() + ": ", 0), 0u) << result.Error;
    EXPECT_NE(result.Error.find(std::string("field '") + c.field + "'"), std::string::npos) << result.Error;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, result.Error), 1);
  }
}

// Files that parse but cannot be played: the error names the file, the cell when
// there is one, and why.
TEST_F(LevelLoaderTest, RejectsUnplayableLevelsNamingFileCellAndReason) {
  // A change that leaves the fields well formed but the level unplayable, with the cell and the
  // reason the error must give.
  struct Unplayable {
    const char* what;
    std::function<void(json&)> breakIt;
    const char* where;  // "x C, y R: " or "" for the level as a whole
    const char* reason;
  };
  // A supply of 0 belongs here while -1 is a field error: 0 is a valid number that leaves nothing
  // to shoot. Thresholds must rise strictly, so 100 / 100 / 300 fails as well.
  const Unplayable cases[] = {
      {"metal in row 0", [](json& j) { j["cells"][0] = "1 2:3 3:10"; }, "x 2, y 0: ", "metal brick in row 0"},
      {"a supply of 0", [](json& j) { j["BallsCount"] = 0; }, "", "a supply of 0 balls"},
      {"equal thresholds", [](json& j) { j["secondStarScore"] = 100; }, "", "100 / 100 / 300 do not rise"},
      {"falling thresholds", [](json& j) { j["thirdStarScore"] = 150; }, "", "100 / 200 / 150 do not rise"},
      {"no brick",
       [](json& j) {
         // The kind 4 in row 1 lies on colour 0, an empty cell, and so does not count as a brick.
         j["cells"] = {"0 0 0", "0:4 0 0"};
       },
       "", "no brick"},
      {"wider than the field", [](json& j) { j["BrickSize"] = 4; }, "x 0, y 0: ", "past the side walls"},
      {"down to the launcher",
       [](json& j) {
         // A single column keeps the wall clear of the sides at this brick size, so the height of
         // 3 * 5.5 = 16.5 is what fails. The lowest row, y 2, is the one named.
         j["width"] = 1, j["height"] = 3, j["BrickSize"] = 5.5, j["cells"] = {"1", "1", "1"};
       },
       "x 0, y 2: ", "down to the launcher"},
      {"floating metal block",
       [](json& j) {
         // Row 1 is empty and cuts the 2 x 2 metal block in rows 2 and 3 off from the base. The
         // error names its first cell.
         j["height"] = 4, j["cells"] = {"1 1 1", "0 0 0", "1:10 1:10 0", "1:10 1:10 0"};
       },
       "x 0, y 2: ", "hangs forever"},
  };
  for (const Unplayable& c : cases) {
    SCOPED_TRACE(c.what);
    json doc = GoodLevel();
    c.breakIt(doc);
    const fs::path path = Write("level_009.json", doc.dump());
    log.Clear();
    auto result = LevelLoader::LoadLevelFile(path);
    EXPECT_FALSE(result.Ok());
    ASSERT_FALSE(result.Problems.empty());
    EXPECT_EQ(result.Error.rfind(path.string() + ": " + c.where, 0), 0u) << result.Error;
    EXPECT_NE(result.Error.find(c.reason), std::string::npos) << result.Error;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, result.Error), 1);
  }

  // Every problem is listed with its cell, so an editor can mark each.
  json two = GoodLevel();
  // Metal at columns 0 and 2 of row 0 gives two problems in column order. The error text spells
  // out one and counts the other.
  two["cells"][0] = "1:10 2 3:10";
  auto result = LevelLoader::ParseLevel(two.dump(), "two.json");
  ASSERT_EQ(result.Problems.size(), 2u);
  EXPECT_EQ(std::pair(result.Problems[0].Column, result.Problems[0].Row), std::pair(0, 0));
  EXPECT_EQ(std::pair(result.Problems[1].Column, result.Problems[1].Row), std::pair(2, 0));
  EXPECT_NE(result.Error.find("(and 1 more)"), std::string::npos) << result.Error;

  // A lone floating metal brick falls as the level starts: odd, not broken. Bricks
  // off the base are a warning.
  json lone = GoodLevel();
  lone["height"] = 3;
  // One metal brick below an empty row, where the 2 x 2 block above was refused: this loads, with
  // a warning that does not block.
  lone["cells"] = {"1 1 1", "0 0 0", "0 1:10 0"};
  auto loaded = LevelLoader::ParseLevel(lone.dump(), "lone.json");
  ASSERT_TRUE(loaded.Ok()) << loaded.Error;
  const auto warnings = LevelLoader::Warnings(*loaded.Profile);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_FALSE(warnings[0].Blocking);
  EXPECT_EQ(std::pair(warnings[0].Column, warnings[0].Row), std::pair(1, 2));
  // The good level's metal brick at (1, 1) touches the brick above it in row 0, so it raises no
  // warning.
  EXPECT_TRUE(LevelLoader::Warnings(*LevelLoader::ParseLevel(GoodLevel().dump(), "good.json").Profile).empty());
}

TEST_F(LevelLoaderTest, MalformedJsonGivesItsPosition) {
  const fs::path path = Write("level_001.json", "{\n  \"level\": 1,\n  \"width\": ,\n}");
  auto result = LevelLoader::LoadLevelFile(path);
  ASSERT_FALSE(result.Ok());
  EXPECT_EQ(result.Error.rfind(path.string() + ": malformed JSON at byte 28", 0), 0u) << result.Error;
  EXPECT_NE(result.Error.find("line 3"), std::string::npos) << result.Error;

  auto notObject = LevelLoader::LoadLevelFile(Write("level_002.json", "[1, 2]"));
  EXPECT_NE(notObject.Error.find("top level must be a JSON object"), std::string::npos) << notObject.Error;

  auto missing = LevelLoader::LoadLevelFile(dir / "level_404.json");
  EXPECT_NE(missing.Error.find("level_404.json: cannot open"), std::string::npos) << missing.Error;
  // One entry for each of the three failed loads.
  EXPECT_EQ(log.Entries().size(), 3u);
}

// 1e400 is past the largest double, about 1.8e308. nlohmann reports that as an out_of_range
// exception, not a parse_error, so a handler for parse errors alone would let it through.
TEST_F(LevelLoaderTest, ANumberBeyondADoubleIsTheFilesErrorNotAThrow) {
  const std::string good = GoodLevel().dump();
  // The first text drops the closing brace of the good level and appends one more key, so
  // everything before the number is valid.
  const std::string texts[] = {
      good.substr(0, good.size() - 1) + ",\"comment\":1e400}",  // under an unknown key
      "{\"BrickSize\":-9e999}",
      "[1e400]",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const fs::path path = Write("level_003.json", text);
    LevelLoadResult result;
    ASSERT_NO_THROW(result = LevelLoader::LoadLevelFile(path));
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Error.rfind(path.string() + ": ", 0), 0u) << result.Error;
  }
  // level_003.json still holds the last bad text, so the folder now has one broken file and one
  // good one.
  Write("level_004.json", good);
  LevelSetLoadResult set;
  ASSERT_NO_THROW(set = LevelLoader::LoadLevels(dir));
  ASSERT_EQ(set.Levels.size(), 1u);
  EXPECT_EQ(set.Broken, std::vector<int>{3});
}

TEST_F(LevelLoaderTest, ALevelsNumberIsItsFilesWhateverComesBefore) {
  auto level = [](int n) {
    json j = GoodLevel();
    j["level"] = n;
    return j.dump();
  };
  Write("level_001.json", level(1));
  Write("level_002.json", "{");       // broken
  // The profile comes back as level 4, taken from the file name, although its field says 3.
  Write("level_004.json", level(3));  // a field saying otherwise; the file's number holds
  Write("level_1000.json", level(1000));
  auto result = LevelLoader::LoadLevels(dir);
  ASSERT_EQ(result.Levels.size(), 2u);
  EXPECT_EQ(result.Levels[0]->level, 1);
  EXPECT_EQ(result.Levels[1]->level, 4);
  // 1000 is an error but is not listed as broken; that list holds numbers within the level range
  // whose file failed.
  EXPECT_EQ(result.Broken, std::vector<int>{2});
  EXPECT_EQ(result.Errors.size(), 2u) << "the broken file and the number beyond the level list";
}

TEST_F(LevelLoaderTest, FolderLoadsInFileNumberOrderAndSkipsBadFiles) {
  auto level = [](int n) {
    json j = GoodLevel();
    j["level"] = n;
    return j.dump();
  };
  Write("level_10.json", level(10));
  // "level_02.json" sorts before "level_2.json" because '0' comes before '2', so this one is
  // reported as the duplicate.
  Write("level_2.json", level(20));  // number 2 again: the name sorting first keeps it
  Write("level_001.json", level(1));
  Write("level_02.json", level(2));
  Write("level_5.json", "{");
  Write("extra.json", level(6));
  // Not a .json file: it is passed over without an error, while extra.json gets one for having no
  // number.
  Write("notes.txt", "not a level");

  auto result = LevelLoader::LoadLevels(dir);
  ASSERT_EQ(result.Levels.size(), 3u);
  EXPECT_EQ(result.Levels[0]->level, 1);
  EXPECT_EQ(result.Levels[1]->level, 2);
  EXPECT_EQ(result.Levels[2]->level, 10);

  ASSERT_EQ(result.Errors.size(), 3u);
  // Counts the errors containing a text, so the checks do not depend on the order in which errors
  // are listed.
  auto mentions = [&](const std::string& part) {
    int n = 0;
    for (auto& e : result.Errors) n += e.find(part) != std::string::npos;
    return n;
  };
  EXPECT_EQ(mentions("extra.json: no level number"), 1);
  EXPECT_EQ(mentions("level_2.json: level number 2 already taken by " + (dir / "level_02.json").string()), 1);
  EXPECT_EQ(mentions("level_5.json: malformed JSON"), 1);
  EXPECT_EQ(log.Entries().size(), 3u);

  // A folder that does not exist gives an empty set and one error, not an exception.
  auto none = LevelLoader::LoadLevels(dir / "missing");
  EXPECT_TRUE(none.Levels.empty());
  ASSERT_EQ(none.Errors.size(), 1u);
}

TEST(LevelLoaderAssets, ShippedLevelsLoadCleanly) {
  engine::LogCapture log;
  auto result = LevelLoader::LoadLevels(fs::path(BRICKFALL_ASSETS_DIR) / "levels");
  // The streamed message is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(result.Errors.empty()) << result.Errors.front();
  ASSERT_GE(result.Levels.size(), 2u);
  for (std::size_t i = 0; i < result.Levels.size(); ++i) {
    const LevelProfile& p = *result.Levels[i];
    // Index 0 must be level 1, index 1 level 2 and so on: the shipped numbers have no gap.
    EXPECT_EQ(p.level, static_cast<int>(i) + 1);
    EXPECT_GT(p.BallsCount, 0);
    EXPECT_LT(p.firstStarScore, p.secondStarScore);
    EXPECT_LT(p.secondStarScore, p.thirdStarScore);
    int bricks = 0;
    for (int x = 0; x < p.width; ++x) bricks += p.GetBrickColor(x, 0) > 0;
    EXPECT_GT(bricks, 0) << "level " << p.level << " has an empty base row";
  }
}

}  // namespace
