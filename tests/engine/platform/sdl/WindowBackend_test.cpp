// The window's frame loop on a made-up clock: whatever the display's refresh rate,
// and whether or not anything on screen moves, the game runs 60 steps per second of
// real time, and never draws more often than the display refreshes.
#include "engine/platform/sdl/WindowBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using engine::platform::Pacer;
using engine::platform::WindowBackend;

// A display with vsync at `hz`: a present returns at the next refresh.
class FakeDisplay : public Pacer {
 public:
  explicit FakeDisplay(double hz) : hz(hz) {}
  double Now() override { return t; }
  void Sleep(double seconds) override { t += std::max(0.0, seconds); }
  void WaitForEvents(double seconds) override { t += seconds; }
  void Presented() override {
    t = (std::floor(t * hz + 1e-9) + 1) / hz;
    ++presents;
  }
  double hz;
  double t = 1000;
  int presents = 0;
};

// Moves its object a little every step, so every frame differs.
class Mover : public engine::Component {
 public:
  void Update() override { Owner().SetPosition(Owner().Position() + engine::Vector3{0.01f, 0, 0}); }
};

TEST(WindowLoop, SixtyStepsASecondOnAnyDisplayAndNoMoreDrawsThanRefreshes) {
  struct Case {
    double hz;
    bool moving;
    double seconds = 3;
  };
  // Ten seconds still reach the longest waits at rest, which must still run every step.
  for (Case c : {Case{50, true}, Case{60, true}, Case{120, true}, Case{144, true}, Case{60, false}, Case{120, false},
                 Case{60, false, 10}}) {
    SCOPED_TRACE(std::to_string(c.hz) + " Hz, " + (c.moving ? "moving" : "still") + ", " + std::to_string(c.seconds) +
                 " s");
    engine::Scene scene;
    engine::GameObject* cam = scene.CreateObject("Camera");
    cam->SetTag(std::string(engine::Camera::MAIN_CAMERA_TAG));
    cam->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    engine::GameObject* sprite = scene.CreateObject("Sprite");
    sprite->AddComponent<engine::SpriteRenderer>();
    if (c.moving) sprite->AddComponent<Mover>();

    WindowBackend window;
    engine::platform::WindowSettings settings;
    settings.Width = 90;
    settings.Height = 160;
    settings.Offscreen = true;
    ASSERT_TRUE(window.Open(settings)) << window.Error();
    auto display = std::make_unique<FakeDisplay>(c.hz);
    FakeDisplay* d = display.get();
    window.SetPacer(std::move(display));
    const double start = d->t;
    window.StopRequested = [&] { return d->t - start >= c.seconds; };
    window.Run(scene, -1, true);

    const double elapsed = d->t - start;
    // Never ahead of real time; behind by at most one refresh (or one idle batch of
    // 0.1 s, or at rest of 0.25 s) and a step, and never losing a step meanwhile.
    const auto frames = static_cast<double>(window.Stats().Frames);
    EXPECT_LE(frames, elapsed * 60 + 1);
    EXPECT_GE(frames, elapsed * 60 - (c.moving ? 60 / c.hz + 1 : c.seconds > 5 ? 17 : 7.5)) << elapsed;
    EXPECT_EQ(scene.GetTime().frameCount(), window.Stats().Frames);
    EXPECT_LE(d->presents, static_cast<int>(elapsed * c.hz) + 1);
    if (c.moving)
      EXPECT_GE(window.Stats().Drawn, static_cast<std::int64_t>(elapsed * std::min(c.hz, 60.0)) - 2);
    else
      EXPECT_LE(window.Stats().Drawn, 2) << "a still picture is drawn once";
  }
}

}  // namespace
