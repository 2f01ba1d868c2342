// The level editor in the game's own scene: a level painted with the pointer is saved,
// loaded and played back as painted; a play-test comes back to the same edit; and the
// player's saved game (progress and the level in progress) is untouched by editing,
// previewing, play-testing and playing levels from MY LEVELS.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>

#include "EditorContent.h"
#include "EditorVerdict.h"
#include "engine/platform/Application.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "field/LevelLoader.h"
#include "field/ShareCode.h"
#include "game/GameSceneFixture.h"
#include "state/SaveKeys.h"
#include "ui/EditorMenu.h"
#include "ui/LevelTrial.h"
#include "ui/MyLevelsMenu.h"
#include "ui/PlayerLevels.h"

namespace {

class EditorTest : public game_test::GameSceneTest {
 protected:
  EditorMenu& Editor() const { return *scene->FindObjectOfType<EditorMenu>(true); }
  MyLevelsMenu& MyLevels() const { return *scene->FindObjectOfType<MyLevelsMenu>(true); }
  LevelTrial& Trial() const { return *scene->FindObjectOfType<LevelTrial>(true); }
  std::filesystem::path LevelsDir() const { return dir / PlayerLevels::FOLDER; }
  void OpenMyLevels() { brickfall::OpenMyLevels (*scene)(); }
  void ShowOnlyEditor() {
    Menus().ExitAll();
    Menus().ShowScreen(&Editor());
    Frames(2);
  }

  std::string Text(const LevelProfile& p) const {
    std::string error;
    std::string text = LevelLoader::FormatLevel(p, error);
    EXPECT_EQ(error, "");
    return text;
  }

  engine::Vector2 CellCenter(int x, int y) const {
    const auto i = static_cast<std::size_t>(x + y * LevelProfile::MAX_WIDTH);
    engine::Rect r = Editor().CellFills[i]->Owner().GetComponent<engine::RectTransform>()->ScreenRect();
    return r.Center();
  }

  /// Presses on the first cell, drags over the others, lets go on the last.
  void Drag(const std::vector<std::pair<int, int>>& cells) {
    engine::Input& in = scene->GetInput();
    in.QueuePointerDown(CellCenter(cells.front().first, cells.front().second));
    Frames(1);
    for (std::size_t i = 1; i < cells.size(); ++i) {
      in.QueuePointerMove(CellCenter(cells[i].first, cells[i].second));
      Frames(1);
    }
    in.QueuePointerUp(CellCenter(cells.back().first, cells.back().second));
    Frames(2);
  }

  /// Every key and value of the player's store file, as SQLite holds them.
  std::set<std::pair<std::string, std::string>> StoreRows() {
    scene->Store().Flush();
    std::set<std::pair<std::string, std::string>> rows;
    sqlite3* db = nullptr;
    const std::string file = (dir / engine::KeyValueStore::FILE_NAME).string();
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM kv", -1, &st, nullptr), SQLITE_OK);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      rows.emplace(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }

  /// A player part-way through level 2 with progress on level 1, back on the main menu.
  void PlayerWithAGameInProgress() {
    scene->Store().SetInt(SaveKeys::MAX_LEVEL, 3);
    scene->Store().SetInt(SaveKeys::Stars(1), 2);
    StartLevel(2);
    Frames(5);
    ShootUpAndSettle();
    ASSERT_EQ(GameManager::State(), GameState::Playing);
    Gm().OnShowMainMenuPressed();
    Frames(30);
    ASSERT_TRUE(Shown("MainMenu"));
    ASSERT_EQ(GameManager::CurrentLevel.Get(), 2);
  }

  /// The live wall as (column, row, colour number + 1, kind).
  std::set<std::tuple<int, int, int, int>> PaintedCells(const LevelProfile& p) const {
    std::set<std::tuple<int, int, int, int>> out;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.GetBrickColor(x, y) > 0) out.emplace(x, y, p.GetBrickColor(x, y) - 1, p.GetBonus(x, y));
    return out;
  }
};

TEST_F(EditorTest, APaintedLevelIsSavedLoadedAndPlayedBackAsPainted) {
  Build();
  MyLevels().NewLevel();
  Frames(2);
  ASSERT_TRUE(Shown("Editor"));
  EditorMenu& e = Editor();
  e.SelectColor(2);
  Drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});  // a row hung from the base
  e.SelectKind(3);                         // bombs under it, mirrored to the right
  e.ToggleMirror();
  Drag({{1, 1}, {2, 1}});
  e.ToggleMirror();
  e.SelectColor(LevelEdit::ERASER);
  Drag({{3, 0}});
  e.AddBalls(4);
  e.AddThreshold(3, 20);
  const LevelProfile& painted = e.Edit().Level();
  EXPECT_EQ(PaintedCells(painted),
            (std::set<std::tuple<int, int, int, int>>{
                {0, 0, 1, 0}, {1, 0, 1, 0}, {2, 0, 1, 0}, {1, 1, 1, 3}, {2, 1, 1, 3}, {5, 1, 1, 3}, {6, 1, 1, 3}}));
  ASSERT_TRUE(e.Save());
  EXPECT_FALSE(e.Edit().Dirty());
  LevelLoadResult loaded = LevelLoader::LoadLevelFile(e.File());
  ASSERT_TRUE(loaded.Ok()) << loaded.Error;
  EXPECT_EQ(Text(*loaded.Profile), Text(painted));
  EXPECT_EQ(loaded.Profile->BallsCount, LevelEdit::Blank()->BallsCount + 4);

  // Shared: the code copied (and written beside the file) is the same level.
  e.Share();
  EXPECT_EQ(scene->App().LastCopiedText(), e.LastShareCode());
  LevelLoadResult shared = ShareCode::Decode(e.LastShareCode());
  ASSERT_TRUE(shared.Ok()) << shared.Error;
  EXPECT_EQ(Text(*shared.Profile), Text(painted));
  std::ifstream codeFile(PlayerLevels::ShareFile(e.File()));
  std::string written;
  std::getline(codeFile, written);
  EXPECT_EQ(written, e.LastShareCode());

  // Played from MY LEVELS: the wall in play is the painted one.
  e.Leave();
  Frames(2);
  ASSERT_TRUE(Shown("MyLevels"));
  ASSERT_EQ(MyLevels().Entries().size(), 1u);
  MyLevels().PlayRow(0);
  Frames(3);
  ASSERT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(Wall(), PaintedCells(*loaded.Profile));
  EXPECT_EQ(Gm().BallsCount.Get(), loaded.Profile->BallsCount);
  Trial().Return();
  Frames(2);
  EXPECT_TRUE(Shown("MyLevels"));
}

TEST_F(EditorTest, APlayTestComesBackToTheSameEditAndLeavesTheSavedGameAlone) {
  Build();
  PlayerWithAGameInProgress();
  const auto before = StoreRows();
  ASSERT_GT(before.size(), 20u);  // the level in progress is in it, brick by brick

  OpenMyLevels();  // the way in a player takes, then the editor from it
  MyLevels().Edit(LevelsDir() / "trial.json");
  Frames(2);
  EditorMenu& e = Editor();
  e.SelectColor(4);
  Drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}});
  e.SelectColor(5);
  Drag({{2, 1}, {3, 1}, {4, 1}});
  e.Undo();
  const std::string edited = Text(e.Edit().Level());
  const std::size_t depth = e.Edit().UndoDepth();
  ASSERT_TRUE(e.Edit().CanRedo());

  e.Preview();
  Frames(5);
  EXPECT_TRUE(Field().DisplayOnly());
  EXPECT_EQ(Wall(), PaintedCells(e.Edit().Level()));
  e.EndPreview();

  e.PlayTest();
  Frames(3);
  ASSERT_TRUE(Trial().Active());
  ASSERT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(Wall(), PaintedCells(e.Edit().Level()));
  ShootUpAndSettle();
  ShootUpAndSettle();
  // Left as a player leaves a game: pause, main menu.
  Gm().PauseGame();
  Frames(2);
  Gm().OnShowMainMenuPressed();
  Frames(30);
  EXPECT_FALSE(Trial().Active());
  EXPECT_TRUE(Shown("Editor"));
  EXPECT_FALSE(Shown("MainMenu"));
  EXPECT_EQ(Text(Editor().Edit().Level()), edited);
  EXPECT_EQ(Editor().Edit().UndoDepth(), depth);
  EXPECT_TRUE(Editor().Edit().CanRedo());
  EXPECT_EQ(Editor().File(), LevelsDir() / "trial.json");

  // A second play-test, left through its own button after the level is lost.
  Editor().PlayTest();
  Frames(3);
  Gm().NoBalls();
  Frames(2);
  Trial().Bar->GetComponent<engine::Button>()->Press();
  Frames(3);
  EXPECT_TRUE(Shown("Editor"));
  EXPECT_EQ(Text(Editor().Edit().Level()), edited);

  Editor().Leave();
  Frames(2);
  EXPECT_EQ(StoreRows(), before);
  // And the player's game goes on where it was.
  Gm().OnShowMainMenuPressed();
  Frames(30);
  Gm().OnContinuePressed();
  Frames(3);
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(Gm().Profile->level, 2);
}

TEST_F(EditorTest, ASharedLevelIsAddedAndPlayedApartFromTheNumberedLevels) {
  Build();
  PlayerWithAGameInProgress();
  const auto before = StoreRows();
  OpenMyLevels();
  Frames(2);

  ASSERT_FALSE(MyLevels().OpenCode("BF1-this-is-not-a-level"));
  EXPECT_NE(MyLevels().Status().find("damaged"), std::string::npos) << MyLevels().Status();
  EXPECT_TRUE(PlayerLevels::List(LevelsDir()).empty());

  // One brick straight over the launcher: the first ball completes the level.
  LevelEdit one;
  one.SetSize(1, 1);
  one.BrushColor = 1;
  one.Paint(0, 0);
  one.SetBalls(3);
  std::string error;
  const std::string code = ShareCode::Encode(one.Level(), error);
  ASSERT_EQ(error, "");
  ASSERT_TRUE(MyLevels().OpenCode(code));
  Frames(3);
  ASSERT_TRUE(Trial().Active());
  ASSERT_EQ(PlayerLevels::List(LevelsDir()).size(), 1u);
  for (int i = 0; i < 5 && GameManager::State() == GameState::Playing; ++i) ShootUpAndSettle();
  for (int i = 0; i < 120 && GameManager::State() == GameState::Playing; ++i) Frames(1);
  EXPECT_EQ(GameManager::State(), GameState::LevelComplete);
  Frames(300);
  Gm().OnShowMainMenuPressed();
  Frames(30);
  EXPECT_TRUE(Shown("MyLevels"));
  // Completing it unlocked nothing, starred nothing and kept the level in progress.
  EXPECT_EQ(StoreRows(), before);
}

TEST_F(EditorTest, WhatTheLoaderRefusesIsShownOnItsCellAndIsNotSaved) {
  Build();
  std::filesystem::create_directories(LevelsDir());
  const auto file = LevelsDir() / "metal.json";
  const std::string broken = R"({"level": 1, "width": 4, "height": 2, "BrickSize": 1.0, "BallsCount": 10,
    "firstStarScore": 10, "secondStarScore": 20, "thirdStarScore": 30,
    "cells": ["1 1 1:10 1", "2 2 2 2"]})";
  { std::ofstream(file) << broken; }
  OpenMyLevels();
  Frames(2);
  ASSERT_EQ(MyLevels().Entries().size(), 1u);
  MyLevels().PlayRow(0);  // a broken level does not start; the list says why
  EXPECT_FALSE(Trial().Active());
  EXPECT_NE(MyLevels().Status().find("x 2, y 0"), std::string::npos) << MyLevels().Status();

  MyLevels().EditRow(0);
  Frames(2);
  EditorMenu& e = Editor();
  auto frameShown = [&](int x, int y) {
    return e.CellFrames[static_cast<std::size_t>(x + y * LevelProfile::MAX_WIDTH)]->Owner().ActiveSelf();
  };
  ASSERT_EQ(e.Edit().Level().GetBonus(2, 0), 10);  // opened as it is, to be mended
  EXPECT_TRUE(frameShown(2, 0));
  EXPECT_FALSE(frameShown(1, 0));
  const std::string status = e.StatusText->GetText();
  EXPECT_NE(status.find("x 2, y 0"), std::string::npos) << status;
  EXPECT_EQ(status.find('\n'), std::string::npos);
  EXPECT_FALSE(e.Save());
  e.PlayTest();
  EXPECT_FALSE(Trial().Active());
  std::ifstream in(file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), broken);

  e.SelectColor(3);
  e.SelectKind(0);
  Drag({{2, 0}});
  EXPECT_FALSE(frameShown(2, 0));
  EXPECT_TRUE(e.Save());
  EXPECT_TRUE(LevelLoader::LoadLevelFile(file).Ok());
}

TEST_F(EditorTest, NumbersTheLoaderRefusesAreMarkedOnTheirOwnControls) {
  Build();
  ShowOnlyEditor();
  EditorMenu& e = Editor();
  struct Case {
    int balls, t1, t2, t3;
    bool ballsMarked, s1, s2, s3;
  } cases[] = {
      {10, 10, 20, 30, false, false, false, false},
      {0, 10, 20, 30, true, false, false, false},  // no ball for the first shot
      {10, 20, 20, 30, false, true, true, false},  // a tie does not rise
      {10, 10, 40, 30, false, false, true, true},
      {0, 30, 20, 10, true, true, true, true},
      {12, 10, 20, 30, false, false, false, false},  // mended, the marks go
  };
  auto marked = [](const engine::Handle<engine::Text>& t, engine::Color normal) { return t->Color != normal; };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.balls) + " balls, " + std::to_string(c.t1) + "/" + std::to_string(c.t2) + "/" +
                 std::to_string(c.t3));
    // Through the controls: the upper thresholds first, so no step is refused on the way.
    e.AddBalls(c.balls - e.Edit().Level().BallsCount);
    e.AddThreshold(3, c.t3 - e.Edit().Threshold(3));
    e.AddThreshold(2, c.t2 - e.Edit().Threshold(2));
    e.AddThreshold(1, c.t1 - e.Edit().Threshold(1));
    ASSERT_EQ(e.Edit().Level().BallsCount, c.balls);
    ASSERT_EQ(e.Edit().Threshold(1), c.t1);
    ASSERT_EQ(e.Edit().Threshold(3), c.t3);
    EXPECT_EQ(marked(e.BallsText, e.BallsColor), c.ballsMarked);
    EXPECT_EQ(marked(e.StarTexts[0], e.StarColor), c.s1);
    EXPECT_EQ(marked(e.StarTexts[1], e.StarColor), c.s2);
    EXPECT_EQ(marked(e.StarTexts[2], e.StarColor), c.s3);
  }
}

TEST_F(EditorTest, TheBotsVerdictComesInTheBackgroundAndAppliesInOneStep) {
  Build();
  EditorMenu& e = Editor();
  e.Open(std::filesystem::path(BRICKFALL_ASSETS_DIR) / "levels" / "level_001.json");
  ShowOnlyEditor();
  auto* runner = e.Owner().GetComponent<brickfall::EditorVerdict>();
  ASSERT_TRUE(runner);
  runner->Seeds = 6;  // enough to see it work; the rating's own tests judge its figures
  e.Rate();
  ASSERT_TRUE(runner->Running());
  // The editor goes on while the bots play: a stroke now is not part of what they rate.
  const std::string rated = Text(e.Edit().Level());
  e.SelectColor(3);
  Drag({{0, 2}});
  Frames(1);
  ASSERT_TRUE(runner->Wait(120));
  Frames(1);
  const EditorMenu::Verdict* v = e.LastVerdict();
  ASSERT_TRUE(v);
  EXPECT_NE(v->Expert.find("EXPERT CLEARS"), std::string::npos) << v->Expert;
  EXPECT_NE(v->Casual.find("CASUAL CLEARS"), std::string::npos) << v->Casual;
  ASSERT_GT(v->ThirdStar, 0) << "the expert clears level 1";
  EXPECT_GT(v->ThirdStar, v->SecondStar);
  EXPECT_NE(e.VerdictText->GetText().find("TAP TO APPLY"), std::string::npos);

  const std::size_t depth = e.Edit().UndoDepth();
  e.VerdictText->Owner().Parent()->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(e.Edit().Level().firstStarScore, v->FirstStar);
  EXPECT_EQ(e.Edit().Level().secondStarScore, v->SecondStar);
  EXPECT_EQ(e.Edit().Level().thirdStarScore, v->ThirdStar);
  EXPECT_EQ(e.Edit().Level().BallsCount, v->Balls);
  EXPECT_EQ(e.Edit().UndoDepth(), depth + 1);
  e.Undo();
  e.Undo();
  EXPECT_EQ(Text(e.Edit().Level()), rated);
}

}  // namespace
