#include "state/BrickSave.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "state/SaveKeys.h"

TEST(BrickSave, CellsAreWrittenInTheFormOfTheirMode) {
  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  // A Simple brick of colour number 0 at column 2, row 1.
  BrickSave::SaveBrick(SaveKeys::PuzzleBrick(2, 1), 0 + 1, 0);
  BrickSave::SaveBrick(SaveKeys::EndlessBrick(2, 1), 0, 0);
  EXPECT_EQ(scene.Store().GetString("P2,1"), "1,0");
  EXPECT_EQ(scene.Store().GetString("E2,1"), "0,0");

  BrickSave::SaveBrick("E9,19", 6, 10);
  int color = -1, type = -1;
  EXPECT_TRUE(BrickSave::GetBrickFromSave("E9,19", color, type));
  EXPECT_EQ(color, 6);
  EXPECT_EQ(type, 10);

  // "0,0" is a brick, unlike the empty cell.
  EXPECT_TRUE(BrickSave::GetBrickFromSave("E2,1", color, type));
  EXPECT_EQ(color, 0);
  EXPECT_EQ(type, 0);
}

TEST(BrickSave, DeletedAndAbsentCellsHoldNoBrick) {
  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  BrickSave::SaveBrick("P3,0", 3, 7);
  BrickSave::DeleteBrick("P3,0");
  EXPECT_TRUE(scene.Store().HasKey("P3,0"));  // cleared by writing "", never removed
  EXPECT_EQ(scene.Store().GetString("P3,0", "absent"), "");
  scene.Store().SetInt("P4,0", 37);  // a value of another type reads as absent
  for (const char* key : {"P3,0", "P5,5", "P4,0"}) {
    int color = -1, type = -1;
    EXPECT_FALSE(BrickSave::GetBrickFromSave(key, color, type)) << key;
    EXPECT_EQ(color, 0) << key;
    EXPECT_EQ(type, 0) << key;
  }
}

TEST(BrickSave, DecodesTwoDecimalFields) {
  struct Case {
    const char* text;
    int color, type;
  };
  // "3,7": colour 3 (colour number 2 in a puzzle cell, 3 in an endless one), kind Ice.
  for (const Case& c :
       {Case{"3,7", 3, 7}, Case{"1,0", 1, 0}, Case{"7,10", 7, 10}, Case{"12,345", 12, 345}, Case{"-1,2", -1, 2}}) {
    int color = -9, type = -9;
    EXPECT_TRUE(BrickSave::Decode(c.text, color, type)) << c.text;
    EXPECT_EQ(color, c.color) << c.text;
    EXPECT_EQ(type, c.type) << c.text;
    EXPECT_EQ(BrickSave::Encode(color, type), c.text);
  }
}

TEST(BrickSave, MalformedCellsAreReadAsNoBrick) {
  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  for (const char* text : {"", "3", "3,", ",7", ",", "a,7", "3,b", "3,7,1", " 3,7", "3, 7", "3,7 ", "3;7", "+3,7",
                           "3.5,7", "99999999999,1", "3,7x"}) {
    scene.Store().SetString("P0,0", text);
    int color = -9, type = -9;
    EXPECT_FALSE(BrickSave::GetBrickFromSave("P0,0", color, type)) << '"' << text << '"';
    EXPECT_EQ(color, 0) << '"' << text << '"';
    EXPECT_EQ(type, 0) << '"' << text << '"';
  }
}

// The mode decides the colour field: puzzle cells keep colour number + 1 (the level
// grid's form, 0 being empty), endless cells the colour number itself.
TEST(BrickSave, CellsShiftTheColourByMode) {
  struct Case {
    bool endless;
    int color, type;
    const char* text;
  };
  for (const Case& c : {Case{false, 0, 0, "1,0"}, Case{true, 0, 0, "0,0"}, Case{false, 2, 7, "3,7"},
                        Case{true, 3, 7, "3,7"}, Case{false, 6, 10, "7,10"}, Case{true, 6, 10, "6,10"}}) {
    EXPECT_EQ(BrickSave::EncodeCell(c.endless, c.color, c.type), c.text);
    int color = -9, type = -9;
    EXPECT_EQ(BrickSave::DecodeCell(c.endless, c.text, 7, color, type), BrickSave::Cell::Brick) << c.text;
    EXPECT_EQ(color, c.color) << c.text;
    EXPECT_EQ(type, c.type) << c.text;
  }

  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  BrickSave::SaveCell(scene.Store(), false, 3, 0, 2, 7);
  BrickSave::SaveCell(scene.Store(), true, 3, 0, 2, 7);
  EXPECT_EQ(scene.Store().GetString("P3,0"), "3,7");
  EXPECT_EQ(scene.Store().GetString("E3,0"), "2,7");
  int color = -9, type = -9;
  EXPECT_EQ(BrickSave::LoadCell(scene.Store(), false, 3, 0, 7, color, type), BrickSave::Cell::Brick);
  EXPECT_EQ(color, 2);
  BrickSave::ClearCell(scene.Store(), false, 3, 0);
  EXPECT_EQ(scene.Store().GetString("P3,0", "absent"), "");
  EXPECT_EQ(BrickSave::LoadCell(scene.Store(), false, 3, 0, 7, color, type), BrickSave::Cell::Empty);
  EXPECT_EQ(BrickSave::LoadCell(scene.Store(), false, 4, 4, 7, color, type), BrickSave::Cell::Empty);
}

// Cells are written under their own key with their own text, inside the range of
// cells a wall can have and outside it, whatever colour field and kind.
TEST(BrickSave, EveryCellIsWrittenUnderItsKeyWithItsText) {
  struct Case {
    bool endless;
    int column, row, color, type;
    const char* key;
    const char* text;
  };
  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  for (const Case& c : {Case{true, 0, 0, 0, 0, "E0,0", "0,0"}, Case{false, 0, 0, 0, 0, "P0,0", "1,0"},
                        Case{true, 9, 19, 6, 10, "E9,19", "6,10"}, Case{false, 9, 19, 6, 10, "P9,19", "7,10"},
                        Case{true, 10, 3, 1, 2, "E10,3", "1,2"}, Case{false, 2, 20, 1, 2, "P2,20", "2,2"},
                        Case{true, -1, 0, 1, 2, "E-1,0", "1,2"}, Case{true, 4, 4, 17, 3, "E4,4", "17,3"},
                        Case{false, 4, 4, 15, 3, "P4,4", "16,3"}, Case{true, 5, 5, 2, 11, "E5,5", "2,11"}}) {
    BrickSave::SaveCell(scene.Store(), c.endless, c.column, c.row, c.color, c.type);
    EXPECT_EQ(SaveKeys::BrickKey(c.endless, c.column, c.row), c.key);
    EXPECT_EQ(scene.Store().GetString(c.key, "absent"), c.text) << c.key;
    BrickSave::ClearCell(scene.Store(), c.endless, c.column, c.row);
    EXPECT_EQ(scene.Store().GetString(c.key, "absent"), "") << c.key;
  }
}

// Texts no game writes: out of range for the mode, malformed, or at the ends of int
// (a puzzle colour field of INT_MIN has no colour number below it).
TEST(BrickSave, CellsOutsideTheModesRangeAreUnknown) {
  struct Case {
    bool endless;
    const char* text;
  };
  for (const Case& c : {Case{false, "0,0"}, Case{false, "-1,0"}, Case{false, "8,0"}, Case{true, "7,0"},
                        Case{true, "-1,0"}, Case{false, "1,11"}, Case{true, "0,-1"}, Case{false, "-2147483648,0"},
                        Case{true, "-2147483648,0"}, Case{false, "2147483647,0"}, Case{true, "2147483647,0"},
                        Case{false, "1,-2147483648"}, Case{true, "3"}, Case{false, "1,0,0"}}) {
    int color = -9, type = -9;
    EXPECT_EQ(BrickSave::DecodeCell(c.endless, c.text, 7, color, type), BrickSave::Cell::Unknown)
        << (c.endless ? "E " : "P ") << c.text;
    EXPECT_EQ(color, 0) << c.text;
    EXPECT_EQ(type, 0) << c.text;
  }
}
