// The drawn frame is where the walls are: in both projections the lane's picture
// and the walls' inner faces land on the same pixels, the ceiling (and the puzzle's
// rail along it) lies below the HUD's plate, and the wall stands inside the lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Backdrop.h"
#include "balls/AimGuide.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSceneFixture.h"

namespace {

using engine::Vector3;

struct ScreenBox {
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
  void Add(Vector3 p) {
    left = std::min(left, p.x), right = std::max(right, p.x), bottom = std::min(bottom, p.y), top = std::max(top, p.y);
  }
};

class BackdropTest : public game_test::GameSceneTest {
 protected:
  Vector3 ToScreen(Vector3 world) const { return Gm().GameCamera->WorldToScreenPoint(world); }

  // The screen box of an object drawn as a unit quad or a box scaled by its object.
  ScreenBox Drawn(const engine::GameObject& o, float z) const {
    ScreenBox box;
    Vector3 p = o.Position(), s = o.LossyScale();
    for (float u : {-0.5f, 0.5f})
      for (float v : {-0.5f, 0.5f}) box.Add(ToScreen({p.x + u * s.x, p.y + v * s.y, z}));
    return box;
  }

  // The inner faces of the side walls and the ceiling, in the balls' plane.
  ScreenBox Walls() const {
    auto face = [&](const char* name, float dx, float dy) {
      engine::GameObject* wall = scene->Find(name);
      EXPECT_TRUE(wall) << name;
      engine::Vector2 size = wall->GetComponent<engine::BoxCollider2D>()->Size();
      Vector3 p = wall->Position();
      return ToScreen({p.x + dx * size.x / 2, p.y + dy * size.y / 2, 0});
    };
    ScreenBox box;
    box.left = face("LeftWall", 1, 0).x;
    box.right = face("RightWall", -1, 0).x;
    box.top = face("Ceiling", 0, -1).y;
    return box;
  }

  float HudBottom() const {
    return scene->Find("HUD")->FindChild("HudPlate")->GetComponent<engine::RectTransform>()->ScreenRect().y;
  }
};

TEST_F(BackdropTest, TheLaneIsDrawnOnTheWallsAndTheCeilingBelowTheHudInBothProjections) {
  Build();
  Gm().OnEndlessPressed();
  Frames(3);
  for (bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "flat" : "perspective");
    Gm().SetOrthographicCamera(flat);
    const ScreenBox walls = Walls();
    const ScreenBox lane = Drawn(*scene->Find("Backdrop")->FindChild("Lane"), 0);
    EXPECT_NEAR(lane.left, walls.left, 1);
    EXPECT_NEAR(lane.right, walls.right, 1);
    EXPECT_NEAR(lane.top, walls.top, 1);
    EXPECT_LT(walls.top, HudBottom()) << "the ball would bounce under the HUD";
    // The lane's foot is on the screen, its sides inside it.
    const engine::Screen screen = scene->GetScreen();
    EXPECT_GT(lane.bottom, 0);
    EXPECT_GT(lane.left, 0);
    EXPECT_LT(lane.right, static_cast<float>(screen.width));
  }
}

TEST_F(BackdropTest, TheWallStandsInsideTheLaneAndThePuzzleRailLiesAlongTheCeiling) {
  Build();
  struct Case {
    bool endless;
    bool flat;
  };
  for (Case c : {Case{true, true}, {true, false}, {false, true}, {false, false}}) {
    SCOPED_TRACE(std::string(c.endless ? "endless" : "level 1") + (c.flat ? ", flat" : ", perspective"));
    if (c.endless)
      Gm().OnEndlessPressed();
    else
      StartLevel(1);
    Frames(3);
    Gm().SetOrthographicCamera(c.flat);
    const ScreenBox walls = Walls();
    ASSERT_FALSE(Field().Items().empty());
    int bricks = 0;
    for (const auto& b : Field().Items()) {
      if (!b || b->Destroyed) continue;
      // The brick's model: its front face is the nearest to the camera, drawn largest.
      const engine::GameObject* model = b->Owner().FindChild("Brick");
      ASSERT_TRUE(model);
      const float front = model->Position().z - model->LossyScale().z / 2;
      const ScreenBox face = Drawn(*model, front);
      EXPECT_GE(face.left, walls.left - 0.5f);
      EXPECT_LE(face.right, walls.right + 0.5f);
      EXPECT_LE(face.top, walls.top + 0.5f) << "a brick under the HUD";
      ++bricks;
    }
    EXPECT_GT(bricks, 10);
    const engine::GameObject* rail = Field().TopObject.Get();
    ASSERT_TRUE(rail);
    EXPECT_EQ(rail->ActiveInHierarchy(), !c.endless);
    const ScreenBox drawnRail = Drawn(*rail, 0);
    EXPECT_NEAR(drawnRail.bottom, walls.top, 1) << "the ball would pass through the rail";
    EXPECT_LE(drawnRail.left, walls.left);
    EXPECT_GE(drawnRail.right, walls.right);
    EXPECT_LT(drawnRail.top, HudBottom());
    Gm().OnShowMainMenuPressed();
    Frames(60);
  }
}

TEST_F(BackdropTest, TheAimGuideStaysInsideTheLaneAndBelowTheHud) {
  Build();
  StartLevel(1);  // a small wall: most shots reach a wall or the ceiling first
  ASSERT_TRUE(WaitReady());
  auto* guide = scene->FindObjectOfType<AimGuide>();
  ASSERT_TRUE(guide);
  const engine::Screen screen = scene->GetScreen();
  const float limit = static_cast<float>(screen.height) / Balls::SHOT_LIMIT_DIVISOR - 1;
  for (bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "flat" : "perspective");
    Gm().SetOrthographicCamera(flat);
    const ScreenBox walls = Walls();
    int paths = 0;
    for (float x = 0; x <= static_cast<float>(screen.width); x += static_cast<float>(screen.width) / 8) {
      std::optional<AimGuide::Path> path = guide->Predict({x, limit, 0});
      ASSERT_TRUE(path);
      ++paths;
      const float radius = brickfall::BALL_DIAMETER / 2;
      for (Vector3 p : path->Points) {
        const Vector3 top = ToScreen({p.x, p.y + radius, 0}), left = ToScreen({p.x - radius, p.y, 0}),
                      right = ToScreen({p.x + radius, p.y, 0});
        EXPECT_LT(top.y, HudBottom()) << "the guide runs under the HUD at x " << x;
        EXPECT_GE(left.x, walls.left - 1);
        EXPECT_LE(right.x, walls.right + 1);
      }
    }
    EXPECT_EQ(paths, 9);
  }
}

}  // namespace
