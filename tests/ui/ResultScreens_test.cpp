// The screens at the end of a game, in the whole game scene: what each says happened
// and what it offers next.
#include <string>

#include "Bot.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/GameSceneFixture.h"
#include "ui/GameOverMenu.h"
#include "ui/LeaderboardMenu.h"
#include "ui/NoBallsMenu.h"

namespace game_test {
namespace {

class ResultScreensTest : public GameSceneTest {
 protected:
  std::string TextOf(const std::string& screen, const std::string& child) const {
    engine::GameObject* o = Screen(screen).Owner().FindChild(child);
    EXPECT_TRUE(o) << child;
    return o ? o->GetComponent<engine::Text>()->GetText() : "";
  }
  bool ChildActive(const std::string& screen, const std::string& child) const {
    engine::GameObject* o = Screen(screen).Owner().FindChild(child);
    return o && o->ActiveSelf();
  }
  /// Lets the bot play until the game leaves Playing (at most `limit` frames).
  void BotPlays(int limit = 30000) {
    brickfall::Bot::CreateFor(*scene);
    for (int i = 0; i < limit && GameManager::State() == GameState::Playing; ++i) Frames(1);
  }
  /// Runs until the level-complete count-up has shown its end buttons.
  void FinishCountUp() {
    for (int i = 0; i < 2000 && !ChildActive("LevelComplete", "MenuButton"); ++i) Frames(1);
    ASSERT_TRUE(ChildActive("LevelComplete", "MenuButton"));
  }
};

TEST_F(ResultScreensTest, LevelCompleteShowsTheBestJustMadeAndAsksForMoreStars) {
  Build();
  StartLevel(1);
  BotPlays();
  ASSERT_EQ(GameManager::State(), GameState::LevelComplete);
  FinishCountUp();
  const int best = Gm().GetBestScore(1);
  EXPECT_GT(best, 0);
  // The level's best includes the bonus of the balls left; the line shows that, not 0.
  EXPECT_EQ(TextOf("LevelComplete", "LevelBestScore"), "BEST:" + std::to_string(best));
  EXPECT_EQ(TextOf("LevelComplete", "LevelScore"), "SCORE:" + std::to_string(best));
  const int stars = Gm().GetStarsCount(1);
  engine::GameObject* retry = Screen("LevelComplete").Owner().FindChild("RetryButton");
  ASSERT_TRUE(retry && retry->ActiveSelf());
  EXPECT_EQ(retry->FindChild("Text")->GetComponent<engine::Text>()->GetText(),
            stars < 3 ? "RETRY FOR MORE STARS" : "PLAY AGAIN");
  // Every star has its outline, earned or not.
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(ChildActive("LevelComplete", "StarSlot" + std::to_string(i)));
  // The retry starts the same level afresh.
  retry->GetComponent<engine::Button>()->OnClick.Invoke();
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  EXPECT_EQ(Gm().Profile->level, 1);
  EXPECT_EQ(GameManager::Score, 0);
}

TEST_F(ResultScreensTest, OutOfBallsSaysTheScoreAndTheBricksLeft) {
  Build();
  StartLevel(1);
  ShootUpAndSettle();
  ShootUpAndSettle();
  int live = 0;
  for (const auto& b : Field().Items())
    if (b && !b->Destroyed) ++live;
  const int score = GameManager::Score;
  Gm().NoBalls();
  ASSERT_TRUE(Shown("NoBallsMenu"));
  EXPECT_EQ(TextOf("NoBallsMenu", "NoBallsScore"), "SCORE:" + std::to_string(score));
  EXPECT_EQ(TextOf("NoBallsMenu", "BricksLeft"), "BRICKS LEFT:" + std::to_string(live));
  EXPECT_GT(live, 0);
}

TEST_F(ResultScreensTest, GameOverCelebratesOnlyABestBeatenInThatGame) {
  Build();
  struct Case {
    int points;
    bool newBest;
  };
  // The first game sets a best; a lower one does not; a tie with the old best does not.
  for (Case c : {Case{300, true}, Case{120, false}, Case{300, false}, Case{310, true}}) {
    Gm().OnEndlessPressed();  // a game over leaves nothing to continue: a fresh game
    Frames(2);
    ASSERT_EQ(GameManager::Score, 0);
    Gm().AddPoints(c.points);
    Gm().GameOver();
    ASSERT_TRUE(Shown("GameOver"));
    EXPECT_EQ(GameOverMenu::IsNewBest(), c.newBest) << c.points;
    EXPECT_EQ(ChildActive("GameOver", "NewBest"), c.newBest) << c.points;
    EXPECT_EQ(ChildActive("GameOver", "Reason"), !c.newBest) << c.points;
    Gm().OnShowMainMenuPressed();
    Frames(3);
  }
}

TEST_F(ResultScreensTest, GameOverLeadsToTheBoardWithTheNameFieldTakingKeys) {
  Build();
  Gm().OnEndlessPressed();
  Frames(2);
  Gm().AddPoints(50);
  Gm().GameOver();
  engine::GameObject* board = Screen("GameOver").Owner().FindChild("LeaderboardButton");
  ASSERT_TRUE(board);
  board->GetComponent<engine::Button>()->OnClick.Invoke();
  Frames(1);
  ASSERT_TRUE(Shown("Leaderboard"));
  auto& menu = static_cast<LeaderboardMenu&>(Screen("Leaderboard"));
  EXPECT_TRUE(menu.UserNameInput->IsFocused());
}

}  // namespace
}  // namespace game_test
