// Fills cut to what later opaque fills leave in sight: the very pixels of drawing
// every fill whole, in the menus and in play (the lane over the sky, panels over it).
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "balls/Balls.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SceneRenderer.h"
#include "game/GameManager.h"

namespace window_test {
namespace {

class WindowFillsTest : public WindowTest {
 protected:
  // The picture drawn both ways; how many items each list had.
  void ExpectSameBothWays(const char* where, bool expectCuts = true) {
    auto& renderer = window->Renderer();
    renderer.CutCoveredFills = true;
    // The first draw after a slide may move the wall's picture, which is only near the
    // exact one: one draw first, so both below take the same path.
    Draw();
    renderer.ForgetKept();
    Draw();
    const std::vector<std::uint8_t> cut = pixels;
    const int cutItems = renderer.LastBatchCount();
    renderer.CutCoveredFills = false;
    renderer.ForgetKept();
    Draw();
    renderer.CutCoveredFills = true;
    EXPECT_TRUE(cut == pixels) << where;
    if (expectCuts) EXPECT_NE(cutItems, renderer.LastBatchCount()) << where << ": nothing was cut";
  }
};

TEST_F(WindowFillsTest, CutFillsLeaveEveryPixelAsWholeFillsDo) {
  BuildToMainMenu();
  Open(367, 653);  // fractional edges everywhere
  ExpectSameBothWays("main menu", false);
  GameManager::i()->OnEndlessPressed();
  Frames(60);
  ExpectSameBothWays("endless, the wall still");
  for (bool flat : {false, true}) {
    GameManager::i()->SetOrthographicCamera(flat);
    Balls& launcher = *GameManager::i()->Balls;
    for (int i = 0; i < 240; ++i) {
      if (launcher.CanShot()) {
        engine::Vector3 s = launcher.Camera->WorldToScreenPoint(launcher.Owner().Position());
        scene->GetInput().QueuePointerPress({s.x + 40, static_cast<float>(scene->GetScreen().height) / 1.4f});
      }
      Frames(1);
      if (i % 40 == 20) ExpectSameBothWays(flat ? "flat play" : "perspective play");
    }
  }
}

}  // namespace
}  // namespace window_test
