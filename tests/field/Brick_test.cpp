// One brick: what a kill does for each kind, the sounds and points, the saved entry,
// the links and the falling of cut-off parts, and the graph operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FieldFixture.h"
#include "effects/Lightning.h"

#include <set>
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/MeshRenderer.h"

using namespace field_test;

class BrickKill : public FieldTest {};

TEST_F(BrickKill, EachKindsKillSoundAndDelay) {
  struct Case {
    char kind;
    const char* sound;
    float delay;  // 0: a kill does not destroy it
  };
  const std::vector<Case> cases = {{'s', "crash", 2},           {'a', "crash", 2},    {'A', "metallCollision", 0},
                                   {'b', "bombExplosion", 2},   {'r', "squish", 2},   {'d', "crash", 2},
                                   {'f', "iceDestruction", 2},  {'i', "freezing", 2}, {'u', "crash", 2},
                                   {'m', "metallCollision", 0}, {'l', nullptr, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("kind ") + c.kind);
    Build();
    // The brick in row 0 is what the tested one hangs from. It has another colour, so a lightning
    // brick finds nothing to strike.
    StartPuzzle({"0", "1"}, {".", std::string(1, c.kind)});  // alone of its colour
    Brick* b = At(0, 1);
    ASSERT_TRUE(b);
    TakeSounds();
    b->Kill();
    auto sounds = TakeSounds();
    if (c.sound) {
      EXPECT_EQ(CountSounds(sounds, c.sound), 1);
    } else {
      EXPECT_TRUE(sounds.empty()) << "a lightning brick with no target strikes nothing";
    }
    EXPECT_EQ(b->Destroyed, c.delay > 0);
    if (c.delay == 0) {
      EXPECT_TRUE(b->BrickCollider()->Enabled());
      continue;
    }
    EXPECT_EQ(Entry("P0,1"), "") << "the entry is cleared when the destruction begins";
    EXPECT_FALSE(b->BrickCollider()->Enabled());
    EXPECT_EQ(b->Brick3D()->Tag(), Brick::EXPLOSION_TAG);
    // A second is 60 frames. For a delay of 2 s this runs 118 frames, then 4 more reach 122, so
    // the removal at about frame 120 falls between the two counts with two frames of slack on each
    // side. For 5 s the counts are taken at 298 and 302.
    const int before = static_cast<int>(c.delay * 60.0f) - 2;
    Frames(before);
    EXPECT_EQ(field->Count(), 2) << "still on the field during its delay";
    Frames(4);
    EXPECT_EQ(field->Count(), 1);
    EXPECT_FALSE(b->Owner().ActiveSelf()) << "back in the pool";
  }
}

TEST_F(BrickKill, Armor2TakesTwoKillsAndMetallNone) {
  StartPuzzle({"00", "23"}, {"..", "Am"});
  Brick* armor = At(0, 1);
  armor->Kill();
  EXPECT_FALSE(armor->Destroyed);
  EXPECT_EQ(armor->Type, BrickType::Armor1);
  EXPECT_EQ(armor->ColorNum, 2);
  // A puzzle entry is the colour plus one, then the kind's number: colour 2 is written as 3, and
  // Armor1 is kind 1. The lost armour is saved within the kill itself, without waiting for a
  // frame.
  EXPECT_EQ(Entry("P0,1"), "3,1");
  EXPECT_EQ(armor->collisionSound, "metallCollision");
  TakeSounds();
  armor->Kill();
  EXPECT_EQ(CountSounds(TakeSounds(), "crash"), 1);
  EXPECT_TRUE(armor->Destroyed);

  Brick* metal = At(1, 1);
  for (int i = 0; i < 3; ++i) metal->Kill();
  EXPECT_FALSE(metal->Destroyed);
  EXPECT_EQ(metal->Type, BrickType::Metall);
  EXPECT_EQ(Entry("P1,1"), "4,10");
}

TEST_F(BrickKill, ASecondKillOrDestroyDoesNothing) {
  StartPuzzle({"00"});
  Brick* b = At(0, 0);
  b->Kill();
  b->Kill();
  b->Destroy();
  // Destroy normally removes a brick within the call, but here the first kill's delay is already
  // running and neither later call may cut it short. CountBricks must likewise drop once for the
  // three calls, from 2 to 1.
  EXPECT_EQ(field->Count(), 2);
  Seconds(2);
  EXPECT_EQ(field->Count(), 1);
  EXPECT_EQ(field->CountBricks, 1);
}

TEST_F(BrickKill, DestroyRemovesAFallingBrickAtOnceAndItsNeighboursCheckTheirBase) {
  StartPuzzle({"0", "0", "0"});
  // No frame runs in this test, so both the removal and the fall of the brick below have to happen
  // inside this call. A kill instead lets its links go over several frames.
  At(0, 1)->Destroy();
  EXPECT_EQ(field->Count(), 2);
  EXPECT_EQ(Entry("P0,1"), "");
  EXPECT_FALSE(At(0, 2)->IsKinematic()) << "all links go at once, so the brick below falls at once";
}

TEST_F(BrickKill, OnCollisionShowsSparksPerPointAndPlaysTheKindsSound) {
  StartPuzzle({"01"}, {"sa"});
  TakeSounds();
  // Two contact points give two spark bursts but a single sound, since the sound belongs to the
  // collision and not to the point.
  At(1, 0)->OnCollision({{0, 0}, {1, 1}});
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"metallCollision"});
  At(0, 0)->OnCollision({{0, 0}});
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"collision"});
  // The template effect has the same name and sits under templates, so it is left out. Two points
  // and then one make three bursts.
  int bursts = 0;
  for (const auto& o : scene->Objects())
    if (o->Name() == "BallDestroyEffect" && o->Parent() != templates) ++bursts;
  EXPECT_EQ(bursts, 3);
}

class BrickKinds : public FieldTest {};

TEST_F(BrickKinds, BombKillsAndScoresEveryBrickInReachMetallIncluded) {
  // A 5 x 5 wall with the bomb in the middle: the eight around it are in reach, the
  // outer ring is not.
  StartPuzzle({"00000", "00000", "00000", "00000", "00000"}, {".....", ".m...", "..b..", ".....", "....."});
  Brick* metal = At(1, 1);
  At(2, 2)->Kill();
  // Five frames are 0.083 s, inside the wait, and ten are 0.167 s, just past it. The score then is
  // 8 x 10 = 80, because Metall earns its points although it survives.
  Frames(5);
  EXPECT_EQ(GameManager::Score, 0) << "the blast waits 0.15 s";
  Frames(5);
  EXPECT_EQ(GameManager::Score, 80);
  // Killed bricks stay in Items through their 2 s delay, so this early the whole wall can still be
  // counted.
  int destroyed = 0;
  for (const auto& b : field->Items()) destroyed += b->Destroyed ? 1 : 0;
  EXPECT_EQ(destroyed, 8);  // the bomb and seven of its neighbours; Metall stays
  EXPECT_FALSE(metal->Destroyed);
  EXPECT_FALSE(At(0, 0)->Destroyed);
  EXPECT_FALSE(At(4, 2)->Destroyed);
  // The bomb's blast shatters the models of the bricks it killed.
  EXPECT_TRUE(At(0, 0)->Brick3D()->ActiveSelf());
  int shattered = 0;
  for (const auto& b : field->Items()) shattered += b->Brick3D()->ActiveSelf() ? 0 : 1;
  EXPECT_EQ(shattered, 8);
}

TEST_F(BrickKinds, BombPointsCountOnlyWhilePlaying) {
  StartPuzzle({"000", "010", "000"}, {"...", ".b.", "..."});
  At(1, 1)->Kill();
  // The pause falls between the kill and the blast, so testing the state only at the kill would
  // let the points through. Twelve frames, 0.2 s, carry the test past the wait.
  GameManager::SetState(GameState::Paused);
  Frames(12);
  EXPECT_EQ(GameManager::Score, 0);
}

TEST_F(BrickKinds, BrushRecoloursItsNeighboursAndSavesThem) {
  StartPuzzle({"000", "050", "000", "111"}, {"...", ".r.", "...", "..."});
  At(1, 1)->Kill();
  Frames(10);
  EXPECT_EQ(At(0, 0)->ColorNum, 0) << "waits 0.2 s";
  Frames(5);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}) {
    Brick* b = At(x, y);
    EXPECT_EQ(b->ColorNum, 5);
    EXPECT_FALSE(b->Destroyed);
    // Colour 5 is written as 6, and the kind stays 0. Without this write a continued game would
    // bring back the old colour.
    EXPECT_EQ(Entry(SaveKeys::PuzzleBrick(x, y)), "6,0");
    EXPECT_EQ(b->Brick3D()->GetComponent<engine::MeshRenderer>()->DrawnColor(), TestPalette()[5]);
  }
  EXPECT_EQ(At(0, 3)->ColorNum, 1) << "two rows away is out of reach";
}

TEST_F(BrickKinds, IceSpreadsThroughTouchingIceOneStepEveryFifthOfASecond) {
  // A row of ice under a row of plain bricks.
  StartPuzzle({"0000000", "1111111"}, {".......", "iiii..."});
  At(0, 1)->Kill();
  // At passes over destroyed bricks, so the loop below looks for the killed ice in Items, where it
  // stays during its delay.
  EXPECT_EQ(At(0, 1), nullptr);
  std::vector<int> frameOfKill(4, -1);
  frameOfKill[0] = 0;
  for (int f = 1; f <= 60; ++f) {
    Frames(1);
    for (int i = 1; i < 4; ++i) {
      if (frameOfKill[static_cast<std::size_t>(i)] >= 0) continue;
      for (const auto& b : field->Items())
        if (b->X == i && b->Y == 1 && b->Destroyed) frameOfKill[static_cast<std::size_t>(i)] = f;
    }
  }
  for (int i = 1; i < 4; ++i) {
    // A fifth of a second is 12 frames, with one more allowed for rounding. Three steps take at
    // most 39 frames, well within the 60 that are run.
    int gap = frameOfKill[static_cast<std::size_t>(i)] - frameOfKill[static_cast<std::size_t>(i - 1)];
    EXPECT_GE(gap, 12) << i;
    EXPECT_LE(gap, 13) << i;
  }
  // What the ice touched but could not shatter turns Frozen and is saved so; the
  // shattered ice does not come back in a continued game.
  Brick* above = At(1, 0);
  EXPECT_EQ(above->Type, BrickType::Frozen);
  EXPECT_EQ(Entry("P1,0"), "1,6");
  EXPECT_EQ(At(4, 1)->Type, BrickType::Frozen) << "touched by the last ice brick";
  // Ice travels only through ice: (4,1) was frozen by its neighbour but does not pass the effect
  // on to (5,1).
  EXPECT_EQ(At(5, 1)->Type, BrickType::Simple);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Entry(SaveKeys::PuzzleBrick(i, 1)), "");
}

TEST_F(BrickKinds, LightningStrikesEveryBrickOfItsColourInListOrder) {
  StartPuzzle({"1021", "0102", "2210"}, {"l...", "....", "...."});
  std::vector<engine::Handle<Brick>> targets;
  // The targets are (3,0), (1,1) and (2,2), gathered in the order of Items, which the strikes have
  // to follow. Handles are taken before the kill because At would no longer find a struck brick.
  for (const auto& b : field->Items())
    if (b->ColorNum == 1 && b->Type != BrickType::Lightning) targets.push_back(b);
  ASSERT_EQ(targets.size(), 3u);
  At(0, 0)->Kill();
  auto sounds = TakeSounds();
  EXPECT_EQ(CountSounds(sounds, "electricity"), 1);
  EXPECT_TRUE(targets[0]->Destroyed) << "the first strike comes at once";
  EXPECT_FALSE(targets[1]->Destroyed);
  std::vector<int> strikeFrame{0, -1, -1};
  // Bolts are gathered by object after every frame, so one that is visible for several frames
  // still counts once.
  std::set<engine::GameObject*> bolts;
  auto seeBolts = [&] {
    for (auto* bolt : scene->FindObjectsOfType<Lightning>()) bolts.insert(&bolt->Owner());
  };
  seeBolts();
  // Two waits of at most 19 frames end by frame 38, so 40 frames see all the strikes. 0.3 s is 18
  // frames, plus one for rounding.
  for (int f = 1; f <= 40; ++f) {
    Frames(1);
    seeBolts();
    for (std::size_t i = 1; i < 3; ++i)
      if (strikeFrame[i] < 0 && targets[i]->Destroyed) strikeFrame[i] = f;
  }
  for (std::size_t i = 1; i < 3; ++i) {
    const int gap = strikeFrame[i] - strikeFrame[i - 1];
    EXPECT_GE(gap, 6) << i;   // 0.1 s
    EXPECT_LE(gap, 19) << i;  // 0.3 s
  }
  EXPECT_EQ(GameManager::Score, 30);
  int otherColours = 0;
  for (const auto& b : field->Items()) otherColours += (b->ColorNum != 1 && b->Destroyed) ? 1 : 0;
  EXPECT_EQ(otherColours, 0);
  EXPECT_EQ(bolts.size(), 3u) << "one bolt per strike";
  // This brings the total to 160 frames. The last strike came by frame 38 and its brick leaves 120
  // frames later, at 158 at the latest, so 12 - 3 = 9 remain. The 180 frames after that pass the
  // lightning brick's own 300.
  Seconds(2);
  EXPECT_EQ(field->Count(), 9) << "the struck bricks leave after 2 s";
  Seconds(3);
  EXPECT_EQ(field->Count(), 8) << "the lightning brick after 5 s";
}

TEST_F(BrickKinds, LightningStrikesArmor2TwiceAndScoresOnlyDestroyedTargets) {
  StartPuzzle({"11"}, {"lA"});
  At(0, 0)->Kill();
  // The strike made inside the kill only takes the armour down a step, which earns nothing. The
  // brick is still alive and so remains a target, and the second strike comes within 18 frames.
  Brick* armor = At(1, 0);
  EXPECT_EQ(armor->Type, BrickType::Armor1);
  EXPECT_EQ(GameManager::Score, 0);
  Frames(20);
  EXPECT_TRUE(armor->Destroyed);
  EXPECT_EQ(GameManager::Score, 10);
}

TEST_F(BrickKinds, ATargetDestroyedDuringTheWaitIsNotStruckOrScoredAgain) {
  StartPuzzle({"1111"}, {"l..."});
  At(0, 0)->Kill();  // strikes (1,0) at once; (2,0) is next
  EXPECT_EQ(GameManager::Score, 10);
  // A direct kill gives no points, so a total of 30 at the end would mean that the bolt had scored
  // this brick as well.
  At(2, 0)->Kill();  // destroyed by something else meanwhile
  Frames(40);
  EXPECT_TRUE(At(3, 0) == nullptr);
  EXPECT_EQ(GameManager::Score, 20) << "(1,0) and (3,0) only";
}

// The wait after a strike is drawn whether or not another target is left, so the
// game's later draws (pitches, new rows) do not depend on what the bolt had left.
TEST_F(BrickKinds, LightningDrawsItsWaitAfterTheLastStrikeToo) {
  // Returns the first number drawn after the kill. Both rows start from a fresh Build, so equal
  // results mean that the kill used up equally many draws, with no target left in the first row
  // and (5,0) still waiting in the second.
  auto drawAfterKill = [&](const std::string& row) {
    Build();
    StartPuzzle({row}, {"l" + std::string(row.size() - 1, '.')});
    At(0, 0)->Kill();  // strikes (3,0) at once
    return scene->GetRandom().Range(0, 1 << 30);
  };
  EXPECT_EQ(drawAfterKill("1..1"), drawAfterKill("1..1.1"));
}

TEST_F(BrickKinds, UpperLiftsTheWallOneStep) {
  StartPuzzle({"00", "01"}, {"..", ".u"});
  At(1, 1)->Kill();
  // A step is 32 placements, one a frame, ending at 0.25 * sin(1.55) = 0.24995 and not at a full
  // quarter. The height is saved only when the step has ended, so the last check needs the whole
  // step to have run.
  Frames(33);
  EXPECT_NEAR(content.Field->Position().y, 0.24995f, 1e-4f);
  EXPECT_FLOAT_EQ(field->CurrPosY(), content.Field->Position().y);
}

TEST_F(BrickKinds, FrozenShattersOnAnyContactAndScoresOnce) {
  StartPuzzle({"00", "04"}, {"..", ".f"});
  Brick* frozen = At(1, 1);
  // A dynamic ball of another colour thrown up at it from below.
  engine::GameObject* ball = scene->CreateObject("Ball");
  ball->SetPosition({frozen->Position().x, frozen->Position().y - 1.5f, 0});
  ball->AddComponent<engine::CircleCollider2D>()->SetRadius(0.2f);
  auto* body = ball->AddComponent<engine::Rigidbody2D>();
  // Without gravity the ball keeps its 10 units a second and covers the 1.5 units in under 9
  // frames, well inside the 30 allowed.
  body->SetGravityScale(0);
  body->SetVelocity({0, 10});
  TakeSounds();
  for (int i = 0; i < 30 && !frozen->Destroyed; ++i) Frames(1);
  EXPECT_TRUE(frozen->Destroyed);
  EXPECT_EQ(GameManager::Score, 10);
  EXPECT_EQ(CountSounds(TakeSounds(), "iceDestruction"), 1);
  EXPECT_FALSE(frozen->Brick3D()->ActiveSelf()) << "shattered by the mesh explosion";
  Frames(30);
  EXPECT_EQ(GameManager::Score, 10);

  // Two contacts reported by one step (a ball and a falling brick at once).
  Brick* other = At(0, 1);
  other->SetType(BrickType::Frozen);
  engine::Collision2D contact;
  other->OnCollisionEnter2D(contact);
  // The second contact finds the brick already destroyed and must add nothing: 10 + 10 = 20, not
  // 30.
  other->OnCollisionEnter2D(contact);
  EXPECT_TRUE(other->Destroyed);
  EXPECT_EQ(GameManager::Score, 20);
}

class BrickLinks : public FieldTest {};

TEST_F(BrickLinks, DoubleJoinsAndUnjoinKeepBothSidesEqual) {
  StartPuzzle({"0.0"});
  Brick* a = At(0, 0);
  Brick* b = At(2, 0);
  // The gap in the row leaves the two unlinked at first. A repeated Join is not ignored but adds a
  // second entry on both sides, and each Unjoin takes one entry off both, so the counts go 2, 1,
  // 0.
  a->Join(b);
  a->Join(b);
  EXPECT_EQ(a->JoinedBricks.size(), 2u);
  EXPECT_EQ(b->JoinedBricks.size(), 2u);
  a->Unjoin(b);
  EXPECT_EQ(a->JoinedBricks.size(), 1u);
  EXPECT_EQ(b->JoinedBricks.size(), 1u);
  b->Unjoin(a);
  b->Unjoin(a);  // absent entries are simply not removed
  EXPECT_TRUE(a->JoinedBricks.empty());
  EXPECT_TRUE(b->JoinedBricks.empty());
}

TEST_F(BrickLinks, ACutOffPartFallsLinkByLinkFromTheHitOutwards) {
  // Column 0 hangs from the base; (0,1) holds everything below it. Row 0's bricks
  // never fall, even when they lose every link.
  StartPuzzle({"00", "0.", "0.", "00"});
  std::vector<engine::Handle<Brick>> falling = {At(0, 2), At(0, 3), At(1, 3)};
  std::vector<int> fellAt(3, -1);
  At(0, 1)->Kill();  // its links go in the order they were made: up first, then down
  // The check comes before the frame, so f is the number of frames run since the kill. The link up
  // goes first, hence (0,2) lets go at 2, and the fall then moves on by one brick a frame: (0,3)
  // at 3, (1,3) at 4.
  for (int f = 0; f <= 8; ++f) {
    for (std::size_t i = 0; i < 3; ++i)
      if (fellAt[i] < 0 && !falling[i]->IsKinematic()) fellAt[i] = f;
    Frames(1);
  }
  EXPECT_EQ(fellAt, (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(At(0, 0)->IsKinematic());
  EXPECT_TRUE(At(1, 0)->IsKinematic());
  EXPECT_EQ(At(0, 0)->JoinedBricks.size(), 1u);
  // A falling brick keeps its entry until its destruction begins.
  EXPECT_EQ(Entry("P0,3"), "1,0");
}

TEST_F(BrickLinks, ABaseBrickWithoutLinksStays) {
  StartPuzzle({"0", "0"});
  Brick* base = At(0, 0);
  At(0, 1)->Kill();
  Frames(5);
  EXPECT_TRUE(base->JoinedBricks.empty());
  // With no links left the brick reports no connection to the base, yet it stays, because row 0 is
  // exempt from falling. A false answer alone does not mean that a brick falls.
  base->CheckBaseConnection();
  EXPECT_TRUE(base->IsKinematic());
  EXPECT_FALSE(base->HasConnectionWithBase());
}

TEST_F(BrickLinks, BricksNearAreTheEightAroundLiveOnly) {
  StartPuzzle({"00000", "00000", "00000", "00000"});
  Brick* centre = At(2, 2);
  At(1, 1)->Kill();
  auto near = centre->GetBricksNear();
  // Diagonal cells count here, unlike for links, which gives eight. The killed (1,1) is still on
  // the field in its delay but is left out.
  EXPECT_EQ(near.size(), 7u);
  for (Brick* b : near) {
    EXPECT_NE(b, centre);
    EXPECT_FALSE(b->Destroyed);
    EXPECT_LE(std::abs(b->X - 2), 1);
    EXPECT_LE(std::abs(b->Y - 2), 1);
  }
}

TEST_F(BrickLinks, LinkedSetWavesAndShortestPath) {
  // A U-shaped part: (0,0)-(0,1)-(0,2)-(1,2)-(2,2)-(2,1)-(2,0), and (4,0) alone.
  StartPuzzle({"0.0.0", "0.0..", "000.."});
  Brick* start = At(0, 0);
  Brick* end = At(2, 0);
  EXPECT_EQ(start->GetLinkedBricks().size(), 7u) << "the start itself is reached back";

  auto path = start->GetPathTo(end);
  std::vector<std::pair<int, int>> cells;
  for (const auto& b : path) cells.emplace_back(b->X, b->Y);
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}));
  // Labels start at 1 on the first brick and grow by one per link, so the seventh brick of the
  // path carries 7.
  EXPECT_EQ(end->waveNum, 7);

  Brick* alone = At(4, 0);
  auto lonely = start->GetPathTo(alone);
  // A target that cannot be reached gives a path holding just that target, not an empty one. A
  // path to itself also has one entry, so the length does not tell the two apart.
  ASSERT_EQ(lonely.size(), 1u);
  EXPECT_EQ(lonely[0].Get(), alone);
  auto self = start->GetPathTo(start);
  ASSERT_EQ(self.size(), 1u);
  EXPECT_EQ(self[0].Get(), start);

  // A second wave from elsewhere keeps the first wave's labels.
  end->CreateWave();
  // Counted from end this brick would be number 5, but it keeps the 3 it got from start. The brick
  // that the new wave starts from does change, from 7 to 1.
  EXPECT_EQ(At(0, 2)->waveNum, 3);
  EXPECT_EQ(end->waveNum, 1);
}

TEST_F(BrickLinks, NextSameColourBrickSkipsDestroyedOnesAndItself) {
  StartPuzzle({"1021"});
  Brick* first = At(0, 0);
  EXPECT_EQ(first->GetNextSameColorBrick(), At(3, 0));
  // The killed brick is still listed during its delay, so the search has to test Destroyed and not
  // rely on the brick being gone. With no other match it gives null and never the asking brick.
  At(3, 0)->Kill();
  EXPECT_EQ(first->GetNextSameColorBrick(), nullptr);
}
