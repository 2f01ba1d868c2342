// The wall drawn from its cached layer: the same pixels as drawn directly, and never a
// stale picture once a brick or the wall changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "WindowFixture.h"
#include "balls/Balls.h"
#include "engine/core/Scene.h"
#include "engine/platform/sdl/SceneRenderer.h"
#include "engine/render/CachedLayer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "field/Brick.h"
#include "field/Bricks.h"
#include "game/GameManager.h"

namespace window_test {
namespace {

using LayerUse = engine::platform::SceneRenderer::LayerUse;

class WallLayerTest : public WindowTest {
 protected:
  LayerUse Use() { return window->Renderer().LastLayerUse(); }
  /// Draws until the wall comes from its layer (at most a few frames); the uses seen.
  std::vector<LayerUse> DrawUntilCopied() {
    std::vector<LayerUse> uses;
    for (int i = 0; i < 4 && (uses.empty() || uses.back() != LayerUse::Copied); ++i) {
      Draw();
      uses.push_back(Use());
    }
    return uses;
  }
  /// Pixels of either picture with no pixel of the other within one pixel of their
  /// place whose colour is within a few levels (a slide's lighting moves a level or two).
  std::size_t Misplaced(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) const {
    constexpr int LEVELS = 8;
    auto one = [this](const std::vector<std::uint8_t>& p, const std::vector<std::uint8_t>& q) {
      std::size_t n = 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const std::uint8_t* c = &p[(static_cast<std::size_t>(y) * width + x) * 4];
          bool near = false;
          for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx) {
              const int u = x + dx, v = y + dy;
              if (u < 0 || v < 0 || u >= width || v >= height) continue;
              const std::uint8_t* d = &q[(static_cast<std::size_t>(v) * width + u) * 4];
              near =
                  std::abs(c[0] - d[0]) <= LEVELS && std::abs(c[1] - d[1]) <= LEVELS && std::abs(c[2] - d[2]) <= LEVELS;
            }
          n += !near;
        }
      return n;
    };
    return one(a, b) + one(b, a);
  }
  static std::size_t Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); i += 4)
      n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
  }
};

TEST_F(WallLayerTest, AStillWallComesFromItsLayerPixelForPixelAndAChangeIsDrawnAtOnce) {
  BuildToMainMenu();
  GameManager::i()->OnEndlessPressed();
  Frames(90);  // the wall built and still, no ball in flight
  Open(360, 640);

  Draw();
  ASSERT_EQ(Use(), LayerUse::Direct);
  const std::vector<std::uint8_t> direct = pixels;
  Draw();
  EXPECT_EQ(Use(), LayerUse::Redrawn);  // still for a frame: into the texture
  EXPECT_EQ(Differing(pixels, direct), 0u);
  Draw();
  EXPECT_EQ(Use(), LayerUse::Copied);
  EXPECT_EQ(Differing(pixels, direct), 0u);

  // A brick taken off the wall: gone from the very next picture.
  Bricks& wall = *GameManager::i()->Bricks;
  Brick* brick = nullptr;
  for (const auto& b : wall.Items())
    if (b && !b->Destroyed) brick = b.Get();
  ASSERT_NE(brick, nullptr);
  brick->Brick3D()->SetActive(false);
  Draw();
  EXPECT_EQ(Use(), LayerUse::Direct);
  const std::vector<std::uint8_t> without = pixels;
  EXPECT_GT(Differing(without, direct), 100u);
  std::vector<LayerUse> uses = DrawUntilCopied();
  EXPECT_EQ(uses.back(), LayerUse::Copied);
  EXPECT_EQ(Differing(pixels, without), 0u);

  // The wall moved: drawn where it is now, and cached again once it holds still.
  wall.Owner().SetPosition(wall.Owner().Position() + engine::Vector3{0, -0.25f, 0});
  Draw();
  EXPECT_TRUE(Use() == LayerUse::Direct || Use() == LayerUse::Moved);  // its faces, or their picture made there
  const std::vector<std::uint8_t> moved = pixels;
  EXPECT_GT(Differing(moved, without), 100u);
  uses = DrawUntilCopied();
  EXPECT_EQ(uses.back(), LayerUse::Copied);
  EXPECT_EQ(Differing(pixels, moved), 0u);
}

// In the flat view a sliding wall is its picture moved to the nearest pixel: the
// faces drawn there when it moved by whole pixels, within a fraction of a pixel
// otherwise; once the wall holds still it is drawn exactly again, then cached.
TEST_F(WallLayerTest, ASlidingFlatWallIsItsPictureMovedAndExactOnceItRests) {
  BuildToMainMenu();
  GameManager::i()->SetOrthographicCamera(true);
  GameManager::i()->OnEndlessPressed();
  Frames(90);
  // Translucent ice bricks are drawn over the moving picture, not in it.
  int ice = 0;
  for (const auto& b : GameManager::i()->Bricks->Items())
    if (b && !b->Destroyed)
      if (auto* mesh = b->Brick3D()->GetComponent<engine::MeshRenderer>();
          mesh && mesh->DrawnMaterial() && mesh->DrawnMaterial()->Name == "ice")
        ++ice;
  ASSERT_GT(ice, 0) << "the wall has no ice brick";
  Open(360, 640);
  ASSERT_EQ(DrawUntilCopied().back(), LayerUse::Copied);
  const std::vector<std::uint8_t> still = pixels;

  engine::GameObject& wall = GameManager::i()->Bricks->Owner();
  const engine::Camera& camera = *GameManager::i()->Balls->Camera;
  for (int step = 1; step <= 12; ++step) {
    // Whole pixels first: the picture moved is then the faces drawn there. Then steps
    // of a fraction, which the picture rounds to the nearest pixel.
    engine::Vector3 at = camera.WorldToScreenPoint(wall.Position());
    engine::Vector3 to = step <= 6 ? camera.ScreenToWorldPoint(at - engine::Vector3{0, 2, 0})
                                   : wall.Position() + engine::Vector3{0, -0.037f, 0};
    wall.SetPosition({wall.Position().x, to.y, wall.Position().z});
    Draw();
    ASSERT_EQ(Use(), LayerUse::Moved) << "step " << step;
    const std::vector<std::uint8_t> moved = pixels;
    Draw();  // the same frame built again: the wall did not slide since, so its faces are drawn
    ASSERT_EQ(Use(), LayerUse::Direct);
    if (step <= 6)
      EXPECT_EQ(Differing(moved, pixels), 0u) << "step " << step;
    else  // edges and hairlines a fraction of a pixel off
      EXPECT_LT(Differing(moved, pixels), pixels.size() / 4 * 3 / 100) << "step " << step;
  }
  EXPECT_GT(Differing(pixels, still), 1000u) << "the wall did not move on screen";

  // At rest: its faces exactly where they are (the last direct drawing), then from
  // the cached layer, the same pixels.
  const std::vector<std::uint8_t> rested = pixels;
  Frames(1);
  std::vector<LayerUse> uses = DrawUntilCopied();
  EXPECT_EQ(std::count(uses.begin(), uses.end(), LayerUse::Moved), 0);
  EXPECT_EQ(uses.back(), LayerUse::Copied);
  EXPECT_EQ(Differing(pixels, rested), 0u);
}

// In perspective a sliding wall is its picture moved as the middle of its depths
// moves, and drawn again before its edges lie a quarter pixel off: through the game's
// own slide, every pixel of a moved frame is within a pixel of its place in the faces
// drawn there (bar slivers a pixel's rounding makes or loses), with translucent bricks
// and their neighbours in their order; once the wall holds still it is exact again.
TEST_F(WallLayerTest, ASlidingPerspectiveWallIsItsPictureMovedWithinAPixel) {
  BuildToMainMenu();
  GameManager::i()->OnEndlessPressed();
  Frames(90);
  Open(360, 640);
  ASSERT_EQ(DrawUntilCopied().back(), LayerUse::Copied);
  const std::vector<std::uint8_t> still = pixels;

  Bricks& wall = *GameManager::i()->Bricks;
  const float startY = wall.Owner().Position().y;
  wall.StartMoving(true);
  int moved = 0;
  for (int frame = 0; frame < 60; ++frame) {
    const float before = wall.Owner().Position().y;
    Frames(1);
    if (wall.Owner().Position().y == before) break;
    Draw();
    const LayerUse use = Use();
    const std::vector<std::uint8_t> shown = pixels;
    Draw();  // the same frame built again: the wall did not slide since, so its faces are drawn
    ASSERT_EQ(Use(), LayerUse::Direct);
    ASSERT_EQ(use, LayerUse::Moved) << "frame " << frame;
    ++moved;
    EXPECT_LT(Misplaced(shown, pixels), pixels.size() / 4 / 200) << "frame " << frame;
  }
  EXPECT_GT(moved, 20);
  EXPECT_LT(wall.Owner().Position().y, startY - 0.2f) << "the wall did not slide";
  EXPECT_GT(Differing(pixels, still), 1000u) << "the wall did not move on screen";

  const std::vector<std::uint8_t> rested = pixels;
  std::vector<LayerUse> uses = DrawUntilCopied();
  EXPECT_EQ(std::count(uses.begin(), uses.end(), LayerUse::Moved), 0);
  EXPECT_EQ(uses.back(), LayerUse::Copied);
  EXPECT_EQ(Differing(pixels, rested), 0u);

  // On a tall phone's screen a whole slide spreads the depths more than the bound: the
  // picture is drawn again on the way, but in few of the frames.
  Open(1170, 2532);
  ASSERT_EQ(DrawUntilCopied().back(), LayerUse::Copied);
  wall.StartMoving(true);
  int phoneMoved = 0;
  std::uint64_t first = 0;  // the picture the slide began with
  for (int frame = 0; frame < 60; ++frame) {
    const float y = wall.Owner().Position().y;
    Frames(1);
    if (wall.Owner().Position().y == y) break;
    window->Draw(*scene, true);
    phoneMoved += Use() == LayerUse::Moved;
    if (frame == 0) first = window->Renderer().MovingPictures();
  }
  EXPECT_GT(phoneMoved, 20);
  const std::uint64_t again = window->Renderer().MovingPictures() - first;
  EXPECT_GE(again, 1u);
  EXPECT_LE(again, static_cast<std::uint64_t>(phoneMoved / 6));
}

// Frames drawn only where they changed, over the last frame's pixels, are the very
// picture a whole redraw makes, and that the one drawn with nothing kept: through
// shots, slides of the wall, bricks broken and falling, sparks, score changes on the
// HUD, in both projections.
TEST_F(WallLayerTest, FramesDrawnWhereTheyChangedAreTheWholePicture) {
  for (bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "flat" : "perspective");
    BuildToMainMenu();
    GameManager::i()->SetOrthographicCamera(flat);
    GameManager::i()->OnEndlessPressed();
    Frames(40);
    Open(270, 480);
    window->Draw(*scene, true);
    const int startScore = GameManager::Score;
    engine::CachedLayer& layer = *GameManager::i()->Bricks->Owner().GetComponent<engine::CachedLayer>();
    std::int64_t partial = 0, checked = 0, anew = 0, direct = 0;
    for (int frame = 0; frame < 900; ++frame) {
      Balls& launcher = *GameManager::i()->Balls;
      if (GameManager::State() == GameState::Playing && launcher.CanShot()) {
        engine::Vector3 s = launcher.Camera->WorldToScreenPoint(launcher.Owner().Position());
        scene->GetInput().QueuePointerPress(
            {s.x + static_cast<float>(frame % 7) * 15 - 45, static_cast<float>(scene->GetScreen().height) / 1.3f});
      }
      Frames(1);
      if (!window->Draw(*scene)) continue;
      const std::int64_t drawn = window->Renderer().LastChangedPixels();
      partial += drawn > 0 && drawn < 270 * 480;
      if (frame % 15 != 0) continue;
      int w = 0, h = 0;
      const LayerUse use = Use();
      const std::vector<std::uint8_t> shown = window->ReadPixels(w, h, false);
      const std::vector<std::uint8_t> whole = window->ReadPixels(width, height, true);
      ASSERT_EQ(shown.size(), whole.size());
      ASSERT_EQ(Differing(shown, whole), 0u) << "frame " << frame;
      if (use != LayerUse::Moved) {
        // Nor are the kept faces and the layer's picture stale: all of it made anew
        // draws the same (a moved picture is a pixel's rounding off by design).
        window->Renderer().ForgetKept();
        Draw();
        ASSERT_EQ(Differing(shown, pixels), 0u) << "frame " << frame << " made anew";
        ++anew;
      }
      // And the same as every face drawn in painter's order with no layer at all, also
      // where fragments and falling bricks fly among the wall's faces; a moved picture
      // within a pixel of it.
      layer.SetEnabled(false);
      Draw();
      layer.SetEnabled(true);
      if (use != LayerUse::Moved)
        ASSERT_EQ(Differing(shown, pixels), 0u) << "frame " << frame << " with no layer";
      else
        ASSERT_LT(Misplaced(shown, pixels), pixels.size() / 4 / 200) << "frame " << frame << " with no layer";
      ++direct;
      ++checked;
    }
    EXPECT_GT(GameManager::Score, startScore) << "no brick was broken";
    EXPECT_GT(checked, 30);
    EXPECT_GT(anew, 10);
    EXPECT_GT(partial, 100) << "the frames were all drawn whole";
    window.reset();
  }
}

}  // namespace
}  // namespace window_test
