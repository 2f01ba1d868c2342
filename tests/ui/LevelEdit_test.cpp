// The editor's model: painting in strokes, the mirror, the eraser, undo and redo, and
// resizing a grid whose cells are packed by the level's own width.
#include <gtest/gtest.h>

#include <string>

#include "field/LevelLoader.h"
#include "ui/LevelEdit.h"

namespace {

// Everything an edit can change, as text (a blank level is no level the loader takes).
std::string Text(const LevelProfile& p) {
  std::string t = std::to_string(p.width) + "x" + std::to_string(p.height) + " balls " + std::to_string(p.BallsCount) +
                  " stars " + std::to_string(p.firstStarScore) + "," + std::to_string(p.secondStarScore) + "," +
                  std::to_string(p.thirdStarScore) + " |";
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      t += " " + std::to_string(p.GetBrickColor(x, y)) + ":" + std::to_string(p.GetBonus(x, y));
  return t;
}

std::string FileText(const LevelProfile& p) {
  std::string error;
  std::string text = LevelLoader::FormatLevel(p, error);
  EXPECT_EQ(error, "");
  return text;
}

TEST(LevelEdit, ADragIsOneStepToUndoAndRedo) {
  LevelEdit edit;
  const std::string blank = Text(edit.Level());
  edit.BrushColor = 3;
  edit.BrushKind = 7;
  edit.BeginStroke();
  for (int x = 0; x < 4; ++x) edit.Paint(x, 2);
  edit.Paint(3, 2);  // the same cell again changes nothing
  edit.EndStroke();
  const std::string painted = Text(edit.Level());
  EXPECT_EQ(edit.UndoDepth(), 1u);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(edit.Level().GetBrickColor(x, 2), 3);
    EXPECT_EQ(edit.Level().GetBonus(x, 2), 7);
  }
  EXPECT_EQ(edit.Level().GetBrickColor(4, 2), 0);
  edit.Undo();
  EXPECT_EQ(Text(edit.Level()), blank);
  edit.Redo();
  EXPECT_EQ(Text(edit.Level()), painted);
  // A stroke over nothing new leaves no step; a new step drops what could be redone.
  edit.BeginStroke();
  edit.Paint(0, 2);
  edit.EndStroke();
  EXPECT_EQ(edit.UndoDepth(), 1u);
  edit.Undo();
  EXPECT_TRUE(edit.CanRedo());
  edit.Paint(5, 5);
  EXPECT_FALSE(edit.CanRedo());
}

TEST(LevelEdit, MirrorEraserAndCellsOutsideTheGrid) {
  LevelEdit edit;  // 8 x 6
  edit.Mirror = true;
  edit.BrushColor = 2;
  edit.BrushKind = 3;
  EXPECT_TRUE(edit.Paint(1, 0));
  EXPECT_EQ(edit.Level().GetBrickColor(6, 0), 2);
  EXPECT_EQ(edit.Level().GetBonus(6, 0), 3);
  edit.Mirror = false;
  edit.BrushColor = LevelEdit::ERASER;
  edit.Paint(6, 0);
  EXPECT_EQ(edit.Level().GetBrickColor(6, 0), 0);
  EXPECT_EQ(edit.Level().GetBonus(6, 0), 0);  // no kind left behind on an empty cell
  EXPECT_EQ(edit.Level().GetBrickColor(1, 0), 2);
  const std::string before = Text(edit.Level());
  EXPECT_FALSE(edit.Paint(8, 0));
  EXPECT_FALSE(edit.Paint(0, 6));
  EXPECT_FALSE(edit.Paint(-1, 0));
  EXPECT_EQ(Text(edit.Level()), before);
}

TEST(LevelEdit, ResizingKeepsEveryCellWhereItWas) {
  LevelEdit edit;  // 8 x 6
  edit.BrushColor = 5;
  edit.Paint(7, 1);
  edit.Paint(2, 4);
  edit.SetSize(10, 8);
  EXPECT_EQ(edit.Level().width, 10);
  EXPECT_EQ(edit.Level().GetBrickColor(7, 1), 5);
  EXPECT_EQ(edit.Level().GetBrickColor(2, 4), 5);
  EXPECT_EQ(edit.Level().GetBrickColor(8, 1), 0);
  edit.SetSize(3, 8);  // column 7 goes, column 2 stays
  EXPECT_EQ(edit.Level().GetBrickColor(2, 4), 5);
  EXPECT_EQ(edit.Level().GetBrickColor(1, 2), 0);
  // What the loader writes reads back as the same level.
  edit.Paint(0, 0);  // hung from the base row, so the loader takes it
  LevelLoadResult back = LevelLoader::ParseLevel(FileText(edit.Level()), "edit");
  ASSERT_TRUE(back.Ok()) << back.Error;
  EXPECT_EQ(Text(*back.Profile), Text(edit.Level()));
  edit.Undo();
  edit.Undo();
  edit.Undo();
  EXPECT_EQ(edit.Level().width, 8);
  EXPECT_EQ(edit.Level().GetBrickColor(7, 1), 5);
}

TEST(LevelEdit, NumbersAreStepsAndACopySharesNothing) {
  LevelEdit edit;
  edit.SetBalls(7);
  edit.SetThreshold(2, 555);
  edit.SetBalls(5000);
  EXPECT_EQ(edit.Level().BallsCount, LevelLoader::MAX_BALLS_COUNT);
  edit.Undo();
  EXPECT_EQ(edit.Level().BallsCount, 7);
  edit.Undo();
  EXPECT_EQ(edit.Level().secondStarScore, LevelEdit::Blank()->secondStarScore);

  auto copy = LevelEdit::Copy(edit.Level());
  copy->SetBrickColor(0, 0, 6);
  EXPECT_EQ(edit.Level().GetBrickColor(0, 0), 0);
}

}  // namespace
