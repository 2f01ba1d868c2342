// The "cannot save" notice: on the main menu and the pause screen while the store's
// writes do not reach its file, never over a game in play, and gone once they do.
#include "ui/SaveNotice.h"

#include "engine/store/KeyValueStore.h"
#include "game/GameSceneFixture.h"

namespace game_test {
namespace {

class SaveNoticeTest : public GameSceneTest {
 protected:
  bool NoticeShown() const {
    engine::GameObject* strip = scene->Find("SaveNoticeStrip");
    return strip && strip->ActiveInHierarchy();
  }
  std::string NoticeText() const {
    return scene->Find("SaveNoticeStrip")->FindChild("Text")->GetComponent<engine::Text>()->GetText();
  }
};

TEST_F(SaveNoticeTest, ShowsOnTheMenuAndThePauseScreenWhileNothingIsSavedAndGoesWhenSavingWorks) {
  Build();
  EXPECT_FALSE(NoticeShown());
  scene->Store().Detach();  // as when another copy takes the saves over
  Frames(1);
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(NoticeText(), "CANNOT SAVE: ANOTHER COPY TOOK OVER");

  Gm().OnEndlessPressed();
  Frames(2);
  EXPECT_FALSE(NoticeShown()) << "not over a game in play";
  Gm().PauseGame();
  Frames(1);
  EXPECT_TRUE(NoticeShown());

  scene->SetStore(engine::KeyValueStore::OpenInDirectory(dir));  // saving works again
  Frames(1);
  EXPECT_FALSE(NoticeShown());
}

}  // namespace
}  // namespace game_test
