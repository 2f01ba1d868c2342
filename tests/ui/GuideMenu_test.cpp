// The level card and the first-time hints over a puzzle level, in the whole game
// scene as a player gets it (the bot's runs have both off).
#include <set>
#include <string>

#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"
#include "state/SaveKeys.h"
#include "ui/GuideMenu.h"
#include "ui/LevelButton.h"
#include "ui/LevelCardMenu.h"

namespace game_test {
namespace {

using Hint = GuideMenu::Hint;

class GuideTest : public GameSceneTest {
 protected:
  void BeforeFirstFrame() override {
    Card().Enabled = true;
    Guide().Enabled = true;
  }
  LevelCardMenu& Card() const { return *scene->FindObjectOfType<LevelCardMenu>(true); }
  GuideMenu& Guide() const { return *scene->FindObjectOfType<GuideMenu>(true); }
  std::string Line(const std::string& screen, const std::string& child) const {
    return Screen(screen).Owner().FindChild(child)->GetComponent<engine::Text>()->GetText();
  }
  /// A press in the middle of the field, where an uncovered game would shoot.
  void TapField() {
    ASSERT_TRUE(WaitReady());
    engine::Vector3 launcher = Launcher().Owner().Position();
    TapAt({launcher.x + 1, launcher.y + 4, 0});
    Frames(1);
  }
  /// The first level with a brick of `kind` on it.
  int FirstLevelWith(BrickType kind) const {
    for (const auto& [number, button] : LevelButton::All(*scene)) {
      const LevelProfile* p = button->profile.get();
      if (!p) continue;
      for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width; ++x)
          if (p->GetBrickColor(x, y) != 0 && p->GetBonus(x, y) == static_cast<int>(kind)) return number;
    }
    return 0;
  }
  std::vector<Hint> Hints() const {
    std::vector<Hint> out;
    for (const auto& s : Guide().Steps()) out.push_back(s.hint);
    return out;
  }
};

TEST_F(GuideTest, TheCardSaysWhatTheLevelAsksAndATapStartsPlayWithoutFiring) {
  Build();
  StartLevel(1);
  Frames(1);
  ASSERT_TRUE(Shown("LevelCard"));
  const LevelProfile& level = *Gm().Profile;
  EXPECT_EQ(Line("LevelCard", "LevelNum"), "LEVEL 1");
  EXPECT_EQ(Line("LevelCard", "Balls"), std::to_string(level.BallsCount) + " BALLS");
  EXPECT_EQ(Line("LevelCard", "Threshold1"), std::to_string(level.firstStarScore));
  EXPECT_EQ(Line("LevelCard", "Threshold3"), std::to_string(level.thirdStarScore));
  const int balls = Launcher().BallsLeft();
  TapField();
  EXPECT_FALSE(Shown("LevelCard"));
  // The tap was the card's: no ball left the launcher.
  EXPECT_EQ(Launcher().BallsLeft(), balls);
  EXPECT_TRUE(Launcher().CanShot());
  EXPECT_TRUE(Shown("Guide"));
}

TEST_F(GuideTest, ContinuedLevelsAndTheBotGetNoCard) {
  Build();
  StartLevel(2);
  Frames(1);
  Card().StartPressed();
  ShootUpAndSettle();
  Gm().OnShowMainMenuPressed();
  Frames(3);
  Gm().OnContinuePressed();
  Frames(1);
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_FALSE(Shown("LevelCard"));
  Card().Enabled = false;
  Gm().OnRestartGamePressed();
  Frames(1);
  EXPECT_FALSE(Shown("LevelCard"));
}

TEST_F(GuideTest, FirstLevelHintsMarkTheWallAndComeOnce) {
  Build();
  StartLevel(1);
  Frames(1);
  Card().StartPressed();
  ASSERT_TRUE(Shown("Guide"));
  EXPECT_EQ(Hints(), (std::vector<Hint>{Hint::BallColour, Hint::Chain, Hint::CutLoose, Hint::BankShot}));
  const int colour = Launcher().BallForShot->ColorNum;
  std::set<Brick*> lowest;
  for (Brick* b : Field().GetLowerBricks()) lowest.insert(b);
  int targets = 0;
  for (const auto& mark : Guide().Marks()) {
    if (mark.style != GuideMenu::MarkStyle::Target) continue;
    ++targets;
    // Each ring is on a lowest brick of the ball's colour.
    bool onOne = false;
    for (Brick* b : lowest)
      if (b->ColorNum == colour && (b->Position() - mark.world).Magnitude() < 1e-4f) onOne = true;
    EXPECT_TRUE(onOne);
  }
  EXPECT_GT(targets, 0);
  // Taps go through the hints (none fires), then the game is the player's.
  const int balls = Launcher().BallsLeft();
  for (int i = 0; i < 4; ++i) TapField();
  EXPECT_FALSE(Shown("Guide"));
  EXPECT_EQ(Launcher().BallsLeft(), balls);
  for (int h = 0; h < GuideMenu::BASIC_HINTS; ++h) EXPECT_TRUE(GuideMenu::Seen(scene->Store(), static_cast<Hint>(h)));
  // Once seen, a restart of the level brings the card only.
  Gm().OnRestartGamePressed();
  Frames(1);
  Card().StartPressed();
  EXPECT_FALSE(Shown("Guide"));
  // Remembered across a restart of the game.
  Build();
  EXPECT_TRUE(GuideMenu::Seen(scene->Store(), Hint::Chain));
}

class CutLooseTest : public GuideTest, public ::testing::WithParamInterface<int> {};

TEST_P(CutLooseTest, TheHintMarksExactlyTheBricksThatFall) {
  Build();
  StartLevel(GetParam());
  Frames(1);
  Card().StartPressed();
  ASSERT_TRUE(Shown("Guide"));
  while (Guide().Steps()[static_cast<std::size_t>(Guide().StepIndex())].hint != Hint::CutLoose) Guide().Next();
  std::vector<Brick*> chain, falls;
  for (const auto& mark : Guide().Marks())
    for (const auto& b : Field().Items())
      if (b && (b->Position() - mark.world).Magnitude() < 1e-4f)
        (mark.style == GuideMenu::MarkStyle::Falls ? falls : chain).push_back(b.Get());
  ASSERT_FALSE(falls.empty());
  Guide().Skip();
  // Burst the marked chain as balls of its colour would, and watch what comes loose.
  std::vector<engine::Handle<Brick>> marked(falls.begin(), falls.end());
  std::set<Brick*> markedSet(falls.begin(), falls.end());
  for (Brick* b : chain) b->Kill();
  // The links go one a frame; then every marked brick has come loose (or already left),
  // and nothing else has.
  std::set<Brick*> moved;
  for (int frame = 0; frame < 90; ++frame) {
    Frames(1);
    for (const auto& b : Field().Items())
      if (b && !b->Destroyed && !b->IsKinematic()) moved.insert(b.Get());
  }
  for (Brick* b : moved) EXPECT_TRUE(markedSet.count(b)) << b->X << "," << b->Y;
  for (const auto& h : marked) EXPECT_TRUE(!h || moved.count(h.Get()) || h->Destroyed) << h->X << "," << h->Y;
}

// The first level (two colours side by side) and a later, bigger wall.
INSTANTIATE_TEST_SUITE_P(Levels, CutLooseTest, ::testing::Values(1, 6));

TEST_F(GuideTest, ANewKindIsShownTheFirstTimeItAppearsAndSkipEndsEverything) {
  Build();
  scene->Store().SetInt(SaveKeys::GUIDE_BASICS, 0xF);  // the rules are known
  const int level = FirstLevelWith(BrickType::Bomb);
  ASSERT_NE(level, 0);
  StartLevel(level);
  Frames(1);
  Card().StartPressed();
  ASSERT_TRUE(Shown("Guide"));
  // Kinds met before the first bomb may have hints still to show: go on to the bomb's.
  while (Guide().Steps()[static_cast<std::size_t>(Guide().StepIndex())].kind != BrickType::Bomb) {
    ASSERT_EQ(Guide().Steps()[static_cast<std::size_t>(Guide().StepIndex())].hint, Hint::Kind);
    Guide().Next();
    ASSERT_TRUE(Shown("Guide"));
  }
  EXPECT_NE(Line("Guide", "Caption").find("BOMB"), std::string::npos);
  for (const auto& mark : Guide().Marks()) {
    bool onBomb = false;
    for (const auto& b : Field().Items())
      if (b && b->Type == BrickType::Bomb && (b->Position() - mark.world).Magnitude() < 1e-4f) onBomb = true;
    EXPECT_TRUE(onBomb);
  }
  scene->GetInput().QueueBack();
  Frames(1);
  EXPECT_FALSE(Shown("Guide"));
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_TRUE(GuideMenu::Seen(scene->Store(), Hint::Kind, BrickType::Bomb));
  // Forgotten on request: all of it comes again.
  GuideMenu::ForgetSeen(scene->Store());
  EXPECT_FALSE(GuideMenu::Seen(scene->Store(), Hint::Kind, BrickType::Bomb));
  EXPECT_FALSE(GuideMenu::Seen(scene->Store(), Hint::BallColour));
}

}  // namespace
}  // namespace game_test
