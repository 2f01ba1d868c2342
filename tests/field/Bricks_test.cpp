// The brick field: building fresh and continued walls, the saved cells, the launcher's
// questions, level completion, the wall's steps and the endless rows.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "FieldFixture.h"
#include "common/TempDir.h"
#include "engine/render/MeshRenderer.h"

using namespace field_test;

namespace {

using test_support::TempDir;

constexpr float ONE_STEP = 0.24994999f;  // 0.25 * sin(1.55)

}  // namespace

class BricksBuild : public FieldTest {};

TEST_F(BricksBuild, FreshEndlessWallHasElevenFullRowsAndClearsTheRest) {
  scene->Store().SetString("E4,15", "2,0");  // left over from an earlier game
  GameManager::Endless = true;
  field->Init(false, true);

  ASSERT_EQ(field->Count(), 110);
  for (const auto& b : field->Items()) {
    EXPECT_LE(b->Y, 10);
    EXPECT_NE(b->Type, BrickType::Metall);
    EXPECT_EQ(Entry(SaveKeys::EndlessBrick(b->X, b->Y)), BrickSave::Encode(b->ColorNum, static_cast<int>(b->Type)));
    // Geometry: ten columns centred on x = 0, row 0 at height 10, pitch 1.
    EXPECT_FLOAT_EQ(b->Position().x, -4.5f + static_cast<float>(b->X));
    EXPECT_FLOAT_EQ(b->Position().y, 10.0f - static_cast<float>(b->Y));
    EXPECT_FLOAT_EQ(b->Owner().LocalScale().x, 2.0f);
    EXPECT_TRUE(b->IsKinematic());
  }
  for (int r = 11; r < 20; ++r)
    for (int c = 0; c < 10; ++c) EXPECT_EQ(Entry(SaveKeys::EndlessBrick(c, r)), "") << c << "," << r;
  EXPECT_FALSE(content.Field->FindChild("TopObject"));
  EXPECT_FALSE(field->TopObject->ActiveSelf());
}

TEST_F(BricksBuild, FreshPuzzleWallFollowsTheProfile) {
  scene->Store().SetString("P1,0", "3,0");  // an earlier game's brick in a cell now empty
  StartPuzzle({"0.6", "345"}, {"s.m", "bAi"}, 0.5f);

  EXPECT_EQ(field->Count(), 5);
  EXPECT_EQ(field->CountBricks, 5);
  EXPECT_EQ(Entry("P1,0"), "");
  EXPECT_EQ(Entry("P0,0"), "1,0");   // colour 0 is saved as 1
  EXPECT_EQ(Entry("P2,0"), "7,10");  // Metall
  EXPECT_EQ(Entry("P1,1"), "5,2");
  Brick* b = At(2, 1);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->Type, BrickType::Ice);
  EXPECT_EQ(b->ColorNum, 5);
  // Three columns of 0.5 centred on the field; row 0 eight units above it.
  EXPECT_FLOAT_EQ(b->Position().x, 0.5f);
  EXPECT_FLOAT_EQ(b->Position().y, 7.5f);
  EXPECT_FLOAT_EQ(b->Owner().LocalScale().y, 1.0f);
  EXPECT_FLOAT_EQ(field->Scale(), 0.5f);
  EXPECT_TRUE(field->TopObject->ActiveSelf());
  // Each brick shows its kind's material in its palette colour.
  auto* renderer = b->Brick3D()->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(renderer->SharedMaterial(), field->IceBrickMaterial);
  EXPECT_EQ(renderer->DrawnColor(), TestPalette()[5]);
}

TEST_F(BricksBuild, ABrickIsSavedWithItsModesColourField) {
  StartPuzzle({"0"});
  EXPECT_EQ(Entry("P0,0"), "1,0");
  GameManager::Endless = true;
  field->Init(false, true);
  Brick* b = At(0, 0);
  b->SetColor(0);
  EXPECT_EQ(Entry("E0,0"), "0,0");
}

TEST_F(BricksBuild, ContinuedPuzzleAfterARestartRebuildsTheSavedCellsAtTheSavedHeight) {
  TempDir dir;
  Build(dir.Path());
  StartPuzzle({"0123", "4560", "1.23"}, {"s.b.", "aiAu", "l..m"});
  field->StartMoving(true);
  Frames(40);
  At(3, 0)->Destroy();    // taken away
  At(1, 1)->SetColor(2);  // recoloured
  Frames(1);              // the frame's writes are committed
  const auto before = Wall();
  const float height = content.Field->Position().y;
  EXPECT_NEAR(height, -ONE_STEP, 1e-5f);

  Build(dir.Path());  // the game after a restart
  MakeLevel({"0123", "4560", "1.23"}, {"s.b.", "aiAu", "l..m"});
  field->Init(true, false);

  EXPECT_EQ(Wall(), before);
  EXPECT_FLOAT_EQ(content.Field->Position().y, height);
  for (const auto& b : field->Items())
    EXPECT_FLOAT_EQ(b->Position().y, height + 8.0f - static_cast<float>(b->Y)) << b->X << "," << b->Y;
}

TEST_F(BricksBuild, ContinuedEndlessAfterARestartRebuildsTheSameWall) {
  TempDir dir;
  Build(dir.Path());
  GameManager::Endless = true;
  field->Init(false, true);
  At(5, 10)->Destroy();
  At(0, 3)->SetType(BrickType::Metall);
  Frames(1);
  const auto before = Wall();

  Build(dir.Path());
  GameManager::Endless = true;
  field->Init(true, true);
  EXPECT_EQ(Wall(), before);
  EXPECT_EQ(field->Count(), 109);
}

TEST_F(BricksBuild, ASavedCellThatIsNotABrickIsLeftEmpty) {
  GameManager::Endless = true;
  scene->Store().SetString("E0,0", "9,0");   // no such colour
  scene->Store().SetString("E1,0", "2,11");  // no such kind
  scene->Store().SetString("E2,0", "x");     // not two numbers
  scene->Store().SetString("E3,0", "2,4");
  field->Init(true, true);
  EXPECT_EQ(Wall(), (std::set<std::tuple<int, int, int, int>>{{3, 0, 2, 4}}));
}

// A continued puzzle whose saved cells were tampered with: nothing in them may build a
// brick, nor overflow on the way (the colour field is one above the colour number).
TEST_F(BricksBuild, ASavedPuzzleCellThatIsNotABrickIsLeftEmpty) {
  MakeLevel({"0000", "0000"});
  GameManager::Endless = false;
  scene->Store().SetString("P0,0", "-2147483648,0");
  scene->Store().SetString("P1,0", "0,0");  // the level grid's empty cell, never saved as a brick
  scene->Store().SetString("P2,0", "8,0");  // colour number 7
  scene->Store().SetString("P3,0", "2147483647,3");
  scene->Store().SetString("P0,1", "1,-2147483648");
  scene->Store().SetString("P1,1", "7,10");
  scene->Store().SetString("P2,1", "");
  scene->Store().SetString("P3,1", "1,0");
  field->Init(true, false);
  EXPECT_EQ(Wall(), (std::set<std::tuple<int, int, int, int>>{{1, 1, 6, 10}, {3, 1, 0, 0}}));
}

// The values a game of today leaves in the store, written out by hand: a game after
// this build continues from them exactly and keeps writing the same forms.
TEST_F(BricksBuild, AStoreWrittenByAnEarlierBuildContinuesExactly) {
  const std::map<std::string, std::string> puzzle{{"P0,0", "1,0"}, {"P1,0", "7,10"}, {"P2,0", ""},
                                                  {"P0,1", "3,7"}, {"P1,1", "5,2"},  {"P2,1", "2,9"}};
  for (const auto& [key, value] : puzzle) scene->Store().SetString(key, value);
  scene->Store().SetFloat("currPosY", -0.5f);
  MakeLevel({"000", "000"});
  GameManager::Endless = false;
  field->Init(true, false);
  EXPECT_EQ(Wall(), (std::set<std::tuple<int, int, int, int>>{
                        {0, 0, 0, 0}, {1, 0, 6, 10}, {0, 1, 2, 7}, {1, 1, 4, 2}, {2, 1, 1, 9}}));
  EXPECT_FLOAT_EQ(content.Field->Position().y, -0.5f);
  for (const auto& [key, value] : puzzle) EXPECT_EQ(Entry(key), value) << key;
  At(1, 1)->Kill();  // armour off: 5,2 becomes 5,1
  EXPECT_EQ(Entry("P1,1"), "5,1");
  At(0, 0)->Destroy();
  EXPECT_EQ(Entry("P0,0"), "");

  scene->Store().SetString("E0,0", "0,0");
  scene->Store().SetString("E9,19", "6,8");
  scene->Store().SetString("E4,4", "3,7");
  GameManager::Endless = true;
  field->Init(true, true);
  EXPECT_EQ(Wall(), (std::set<std::tuple<int, int, int, int>>{{0, 0, 0, 0}, {9, 19, 6, 8}, {4, 4, 3, 7}}));
  At(4, 4)->SetColor(5);
  EXPECT_EQ(Entry("E4,4"), "5,7");
  EXPECT_EQ(Entry("P1,1"), "5,1") << "the endless game leaves the puzzle's cells alone";
}

// A level editor shows a wall without touching the player's saved game: not when it is
// built, not while it hangs there, not when its bricks change or go.
TEST_F(BricksBuild, AWallBuiltForDisplayWritesNothingToTheStore) {
  StartPuzzle({"0123", "4560"}, {"sAbi", "lrum"});
  field->StartMoving(true);
  Frames(40);
  At(0, 1)->Destroy();
  GameManager::SetState(GameState::MainMenu);
  Frames(1);  // the game's writes are committed
  const auto saved = Wall();
  std::map<std::string, std::string> cells;
  for (int r = 0; r < Bricks::MAX_FIELD_HEIGHT; ++r)
    for (int c = 0; c < Bricks::MAX_FIELD_WIDTH; ++c)
      for (bool endless : {false, true})
        cells[SaveKeys::BrickKey(endless, c, r)] = Entry(SaveKeys::BrickKey(endless, c, r));
  const float height = field->CurrPosY();

  // Every kind, a brick hanging from nothing (it falls), a wider and taller grid.
  auto preview = MakeLevel({"0123456", "..0....", ".......", "6543210"}, {"saAbrdf", "..i....", ".......", "lumssss"});
  field->BuildForDisplay(*preview);
  EXPECT_TRUE(field->DisplayOnly());
  EXPECT_EQ(field->Count(), 15);
  EXPECT_EQ(scene->Store().PendingWrites(), 0u);
  for (const auto& b : field->Items()) b->SetColor((b->ColorNum + 1) % 7);
  At(2, 0)->Kill();  // armour off
  At(3, 0)->Kill();  // a bomb
  field->StartMoving(true);
  EXPECT_EQ(scene->Store().PendingWrites(), 0u);
  Seconds(3);
  for (const auto& [key, value] : cells) EXPECT_EQ(Entry(key), value) << key;
  EXPECT_FLOAT_EQ(field->CurrPosY(), height);

  // The saved game is still there to continue.
  MakeLevel({"0123", "4560"}, {"sAbi", "lrum"});
  field->Init(true, false);
  EXPECT_FALSE(field->DisplayOnly());
  EXPECT_EQ(Wall(), saved);
}

TEST_F(BricksBuild, EndlessAfterAPuzzleLevelUsesThatLevelsPitch) {
  StartPuzzle({"00"}, {}, 0.5f);
  GameManager::Endless = true;
  field->Init(false, true);
  EXPECT_FLOAT_EQ(field->Scale(), 0.5f);
  Brick* b = At(1, 2);
  ASSERT_TRUE(b);
  EXPECT_FLOAT_EQ(b->Position().x, -2.25f + 0.5f);
  EXPECT_FLOAT_EQ(b->Position().y, 9.0f);
}

TEST_F(BricksBuild, RebuildingReusesThePooledBricks) {
  GameManager::Endless = true;
  field->Init(false, true);
  field->Init(false, true);
  EXPECT_EQ(scene->Pools().For(*field->BrickTemplate).MadeCount(), 110);
  EXPECT_EQ(field->Count(), 110);
}

// A handle kept past a brick's return to the pool must not reach the brick that the
// pool hands out next from the same object, nor its model below it.
TEST_F(BricksBuild, AHandleToAPooledBrickReadsAsNoneAfterItsReturn) {
  StartPuzzle({"000", "000"});
  Brick* brick = At(1, 0);
  engine::Handle<Brick> kept(brick);
  engine::Handle<engine::GameObject> keptObject(&brick->Owner());
  ASSERT_FALSE(brick->Owner().Children().empty());
  engine::Handle<engine::GameObject> keptModel(brick->Owner().Children().front());
  Brick* neighbour = At(0, 0);
  ASSERT_TRUE(neighbour->IsJoinedTo(brick));
  brick->Destroy();
  EXPECT_FALSE(kept);
  EXPECT_FALSE(keptObject);
  EXPECT_FALSE(keptModel);
  EXPECT_FALSE(neighbour->IsJoinedTo(brick));
  for (const auto& n : neighbour->JoinedBricks) EXPECT_TRUE(n);  // no link left reading as none

  // The pool still finds the object, and the brick made from it is a live one.
  engine::GameObject* again = scene->Pools().For(*field->BrickTemplate).Get();
  EXPECT_EQ(again, &brick->Owner());
  EXPECT_FALSE(kept);
  engine::Handle<Brick> fresh(again->GetComponent<Brick>());
  EXPECT_TRUE(fresh);
  scene->Pools().For(*field->BrickTemplate).Return(again);
  EXPECT_FALSE(fresh);
}

class BricksJoints : public FieldTest {};

TEST_F(BricksJoints, NeighboursAreLinkedAcrossAndDownButNotDiagonally) {
  StartPuzzle({"000", "000", "000"});
  std::map<std::pair<int, int>, std::size_t> expected = {{{0, 0}, 2}, {{1, 0}, 3}, {{2, 0}, 2},
                                                         {{0, 1}, 3}, {{1, 1}, 4}, {{2, 1}, 3},
                                                         {{0, 2}, 2}, {{1, 2}, 3}, {{2, 2}, 2}};
  for (const auto& [cell, links] : expected) {
    Brick* b = At(cell.first, cell.second);
    ASSERT_EQ(b->JoinedBricks.size(), links) << cell.first << "," << cell.second;
    for (const auto& n : b->JoinedBricks) EXPECT_EQ(std::abs(n->X - b->X) + std::abs(n->Y - b->Y), 1);
  }
}

TEST_F(BricksJoints, AnUnlinkedBrickFallsAtOnceUnlessItIsInTheBaseRow) {
  StartPuzzle({"0.0", "...", ".0."});
  EXPECT_TRUE(At(0, 0)->IsKinematic());
  EXPECT_TRUE(At(2, 0)->IsKinematic());
  EXPECT_FALSE(At(1, 2)->IsKinematic());
  const float y = At(1, 2)->Position().y;
  Frames(20);
  EXPECT_LT(At(1, 2)->Position().y, y - 0.5f);
  EXPECT_FLOAT_EQ(At(0, 0)->Position().y, 8.0f);
}

class BricksQuestions : public FieldTest {};

TEST_F(BricksQuestions, LowerBricksAreTheLowestAttachedOnePerColumn) {
  // Column 0: lowest is Metall (skipped), so the brick above it. Column 1: the lowest
  // is killed. Column 2: a brick that falls at build. Column 3: plain.
  StartPuzzle({"0000", "1111", "2..2", "0..3", "..5."}, {"....", "....", "....", "m...", "...."});
  At(1, 1)->Kill();
  auto lower = field->GetLowerBricks();
  std::vector<std::pair<int, int>> cells;
  for (Brick* b : lower) cells.emplace_back(b->X, b->Y);
  // Lowest row first; equal rows keep list order.
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{3, 3}, {0, 2}, {2, 1}, {1, 0}}));
  field->Rows = 2;
  EXPECT_EQ(field->GetLowerBricks().size(), 2u);
}

TEST_F(BricksQuestions, AllBricksDestroyedWhileTheLastAreStillInTheirDelay) {
  StartPuzzle({"00"});
  EXPECT_FALSE(field->AllBricksDestroyed());
  At(0, 0)->Kill();
  At(1, 0)->Kill();
  EXPECT_TRUE(field->AllBricksDestroyed());
  EXPECT_EQ(field->Count(), 2);
}

class BricksCompletion : public FieldTest {};

TEST_F(BricksCompletion, TheLastRemovalCompletesAPuzzleLevelOnlyWhilePlaying) {
  struct Case {
    bool endless;
    GameState state;
    bool completes;
  };
  for (const Case& c : {Case{false, GameState::Playing, true}, Case{false, GameState::Paused, false},
                        Case{true, GameState::Playing, false}}) {
    Build();
    StartPuzzle({"00"});
    if (c.endless) {
      GameManager::Endless = true;
      field->Init(false, true);
    }
    GameManager::CurrentLevel = 3;
    GameManager::MaxLevel = 2;
    GameManager::SetState(c.state);
    std::vector<engine::Handle<Brick>> all(field->Items().begin(), field->Items().end());
    for (std::size_t i = 0; i + 1 < all.size(); ++i) all[i]->Destroy();
    EXPECT_EQ(GameManager::State(), c.state);
    all.back()->SetType(BrickType::Simple);
    all.back()->Kill();  // the last one leaves at the end of its delay
    Seconds(2);
    EXPECT_EQ(field->Count(), 0);
    EXPECT_EQ(GameManager::State() == GameState::LevelComplete, c.completes) << static_cast<int>(c.state);
    EXPECT_EQ(GameManager::MaxLevel == 4, c.completes);
    EXPECT_EQ(GameManager::CurrentLevel == 0, c.completes);
  }
}

// Building a level's wall again while it is being played (a restart, a level button)
// clears the old wall; that is not the player clearing it.
TEST_F(BricksCompletion, RebuildingTheWallWhilePlayingDoesNotCompleteTheLevel) {
  StartPuzzle({"01", "2."});
  GameManager::CurrentLevel = 3;
  GameManager::MaxLevel = 3;
  field->Init(false, false);
  field->Init(true, false);
  Frames(2);
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(GameManager::MaxLevel, 3);
  EXPECT_EQ(GameManager::CurrentLevel, 3);
  EXPECT_EQ(field->CountBricks, 3);
  // The rebuilt wall still completes the level when it is played out.
  std::vector<engine::Handle<Brick>> all(field->Items().begin(), field->Items().end());
  for (const auto& b : all) b->Destroy();
  EXPECT_EQ(GameManager::State(), GameState::LevelComplete);
  EXPECT_EQ(GameManager::MaxLevel, 4);
}

class BricksMovement : public FieldTest {};

TEST_F(BricksMovement, AStepPlacesTheField32TimesAndEndsAQuarterUnitLower) {
  StartPuzzle({"00"});
  std::vector<float> heights{content.Field->Position().y};
  field->StartMoving(true);
  heights.push_back(content.Field->Position().y);
  for (int i = 0; i < 34; ++i) {
    Frames(1);
    heights.push_back(content.Field->Position().y);
    if (i == 30) {
      EXPECT_FLOAT_EQ(field->CurrPosY(), 0.0f) << "saved only once the step has ended";
    }
  }
  // Placements at angles 0, 0.05, ..., 1.55: strictly falling from the first frame to the 31st.
  for (int i = 2; i <= 32; ++i)
    EXPECT_LT(heights[static_cast<std::size_t>(i)], heights[static_cast<std::size_t>(i - 1)]) << i;
  EXPECT_FLOAT_EQ(heights[33], heights[32]);
  EXPECT_NEAR(heights.back(), -ONE_STEP, 1e-5f);
  EXPECT_NE(heights.back(), -0.25f);
  EXPECT_FLOAT_EQ(field->CurrPosY(), heights.back());
  EXPECT_FLOAT_EQ(At(0, 0)->Position().y, 8.0f + heights.back());
}

TEST_F(BricksMovement, SlowMotionStretchesTheStepAndAPauseHoldsIt) {
  StartPuzzle({"00"});
  scene->GetTime().SetTimeScale(0);
  field->StartMoving(true);
  Frames(50);
  EXPECT_FLOAT_EQ(content.Field->Position().y, 0.0f);
  scene->GetTime().SetTimeScale(0.5f);
  Frames(40);
  EXPECT_GT(content.Field->Position().y, -ONE_STEP + 0.001f);
  Frames(30);
  EXPECT_NEAR(content.Field->Position().y, -ONE_STEP, 1e-5f);
}

TEST_F(BricksMovement, InitAbandonsAStepAndAFreshLevelStartsAtHeightZero) {
  StartPuzzle({"00"});
  field->StartMoving(true);
  Frames(10);
  field->Init(false, false);
  Frames(40);
  EXPECT_FLOAT_EQ(content.Field->Position().y, 0.0f);
  EXPECT_FLOAT_EQ(field->CurrPosY(), 0.0f);
}

class BricksEndlessRows : public FieldTest {
 protected:
  void StartEndless() {
    GameManager::Endless = true;
    GameManager::SetState(GameState::Playing);
    field->Init(false, true);
  }
  void Step(bool down) {
    field->StartMoving(down);
    Frames(33);
  }
  int MaxRow() const {
    int m = 0;
    for (const auto& b : field->Items()) m = std::max(m, b->Y);
    return m;
  }
};

TEST_F(BricksEndlessRows, FourStepsOfAFullPitchAddARowAndThreeDoNot) {
  StartEndless();
  const float savedHeight = field->CurrPosY();
  for (int i = 0; i < 3; ++i) Step(true);
  EXPECT_EQ(field->Count(), 110);
  EXPECT_NEAR(field->MoveDistance(), 3 * ONE_STEP, 1e-4f);
  Step(true);
  EXPECT_EQ(field->Count(), 120);
  EXPECT_EQ(MaxRow(), 11);
  EXPECT_FLOAT_EQ(field->MoveDistance(), 0.0f);
  EXPECT_FLOAT_EQ(field->CurrPosY(), savedHeight) << "the endless game never saves the height";

  // The new row: ten bricks on row 0, one pitch above the former top row, saved,
  // linked below and to each other (twice, once from each side).
  const float fieldY = content.Field->Position().y;
  for (int c = 0; c < 10; ++c) {
    Brick* top = At(c, 0);
    ASSERT_TRUE(top) << c;
    EXPECT_NEAR(top->Position().y, 10.0f + fieldY + 1.0f, 1e-4f);
    EXPECT_EQ(Entry(SaveKeys::EndlessBrick(c, 0)), BrickSave::Encode(top->ColorNum, static_cast<int>(top->Type)));
    EXPECT_EQ(std::count_if(top->JoinedBricks.begin(), top->JoinedBricks.end(),
                            [&](const engine::Handle<Brick>& n) { return n.Get() == At(c, 1); }),
              1);
    const std::size_t sideLinks = (c == 0 || c == 9) ? 2 : 4;
    EXPECT_EQ(top->JoinedBricks.size(), 1 + sideLinks) << c;
  }
}

TEST_F(BricksEndlessRows, AHalfPitchNeedsTwoStepsAndUpwardStepsMustBeMadeUp) {
  StartPuzzle({"0"}, {}, 0.5f);
  StartEndless();
  Step(false);
  EXPECT_NEAR(field->MoveDistance(), -ONE_STEP, 1e-4f);
  Step(true);
  Step(true);
  EXPECT_EQ(field->Count(), 110);
  Step(true);
  EXPECT_EQ(field->Count(), 120);
}

TEST_F(BricksEndlessRows, ARowLeavesSavedCellsMatchingTheFieldExactly) {
  TempDir dir;
  Build(dir.Path());
  StartEndless();
  // Holes that the shift moves: a column emptied above row 4, a single brick gone.
  for (int r = 0; r <= 4; ++r) At(2, r)->Destroy();
  At(7, 9)->Destroy();
  for (int i = 0; i < 4; ++i) Step(true);
  ASSERT_EQ(field->Count(), 114);
  // Every saved cell holds exactly the brick on the field, and no brick is saved twice.
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 10; ++c) {
      Brick* b = At(c, r);
      EXPECT_EQ(Entry(SaveKeys::EndlessBrick(c, r)), b ? BrickSave::Encode(b->ColorNum, static_cast<int>(b->Type)) : "")
          << c << "," << r;
    }
  Frames(1);
  const auto before = Wall();
  Build(dir.Path());
  GameManager::Endless = true;
  field->Init(true, true);
  EXPECT_EQ(Wall(), before);
}

TEST_F(BricksEndlessRows, NoRowIsAddedOnceTheTopRowIsGone) {
  StartEndless();
  for (int c = 0; c < 10; ++c) At(c, 0)->Destroy();
  for (int i = 0; i < 4; ++i) Step(true);
  EXPECT_EQ(field->Count(), 100);
  EXPECT_EQ(MaxRow(), 11);
  EXPECT_EQ(At(0, 0), nullptr);
  EXPECT_EQ(Entry("E0,0"), "");
}

// Leaving for the level list clears the game manager's Endless flag a frame before the
// field is put away; what the endless wall still does then must not touch the puzzle.
TEST_F(BricksEndlessRows, AnEndlessWallNeverWritesIntoTheSavedPuzzle) {
  StartPuzzle({"0000", "0000"});
  At(0, 0)->SetColor(3);  // a puzzle game left for the menu
  const float puzzleHeight = field->CurrPosY();
  StartEndless();
  for (int c = 0; c < 10; ++c) At(c, 0)->Destroy();  // so the step below adds no row
  Brick* brush = At(4, 5);
  brush->SetType(BrickType::Brush);
  const int brushColour = brush->ColorNum;
  brush->Kill();
  field->StartMoving(true);
  GameManager::Endless = false;
  Frames(40);
  EXPECT_EQ(Entry("P0,0"), "4,0");
  for (int c = 1; c < 4; ++c) EXPECT_EQ(Entry(SaveKeys::PuzzleBrick(c, 1)), "1,0");
  for (int x = 3; x <= 5; ++x)
    for (int y = 4; y <= 6; ++y) EXPECT_EQ(Entry(SaveKeys::PuzzleBrick(x, y)), "<absent>") << x << "," << y;
  EXPECT_FLOAT_EQ(field->CurrPosY(), puzzleHeight) << "an endless step never saves the puzzle's height";
  Brick* recoloured = At(3, 4);
  EXPECT_EQ(recoloured->ColorNum, brushColour);
  EXPECT_EQ(Entry(SaveKeys::EndlessBrick(3, 4)), BrickSave::Encode(brushColour, static_cast<int>(recoloured->Type)));
}
