// The order of one frame: Start, Update, routines, tweens, GUI, removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Tween.h"

using namespace engine;

namespace {

struct Recorder : Component {
  std::vector<std::string>* out = nullptr;
  // Makes the tween a one-off; a test that sets it beforehand gets no tween at all.
  bool armed = false;
  Routine Loop() {
    for (;;) {
      // Waiting comes before recording, so a routine begun in Start leaves no entry in its first
      // frame.
      co_await NextFrame();
      out->push_back("routine");
    }
  }
  void Start() override {
    out->push_back("Start");
    StartRoutine(Loop());
  }
  void Update() override {
    out->push_back("Update");
    if (!armed) {
      armed = true;
      // With a duration of 0 the tween completes in the tween phase of the same frame, after
      // Update.
      GetScene().Tweens().To([] { return 0.0f; }, [](float) {}, 1, 0).OnComplete([this] { out->push_back("tween"); });
    }
  }
  void OnGUI() override { out->push_back("OnGUI"); }
  void OnDestroy() override { out->push_back("removed"); }
};

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
  // Outlives the scene, since OnDestroy may still write to it when r2 is torn down.
  std::vector<std::string> order;
  Scene scene;
  auto* r = scene.CreateObject("r")->AddComponent<Recorder>();
  r->out = &order;
  scene.RunFrame();
  EXPECT_EQ(order, (std::vector<std::string>{"Start", "Update", "tween", "OnGUI"}));
  order.clear();
  scene.Destroy(&r->Owner());
  scene.RunFrame();
  // An object destroyed before the frame gets no Update or OnGUI in it, only its removal.
  EXPECT_EQ(order, (std::vector<std::string>{"removed"}));

  auto* r2 = scene.CreateObject("r2")->AddComponent<Recorder>();
  r2->out = &order;
  r2->armed = true;
  // Gets Start and the routine's first wait out of the way, so the next frame shows the steady
  // order.
  scene.RunFrames(2);
  order.clear();
  scene.RunFrame();
  EXPECT_EQ(order, (std::vector<std::string>{"Update", "routine", "OnGUI"}));
}

TEST(FrameOrder, InputIsReadAtTheStartOfEachFrameOnePressAtATime) {
  Scene scene;
  scene.GetInput().QueuePointerPress({10, 20});
  scene.GetInput().QueuePointerPress({30, 40});
  scene.GetInput().QueueBack();
  EXPECT_FALSE(scene.GetInput().GetPointerDown());
  scene.RunFrame();
  EXPECT_TRUE(scene.GetInput().GetPointerDown());
  EXPECT_TRUE(scene.GetInput().GetBackDown());
  EXPECT_EQ(scene.GetInput().PointerPosition(), Vector3(10, 20, 0));
  // The second press waited for this frame, while the back press had already come with the first.
  scene.RunFrame();
  EXPECT_FALSE(scene.GetInput().GetBackDown());
  EXPECT_EQ(scene.GetInput().PointerPosition(), Vector3(30, 40, 0));
  scene.RunFrame();
  EXPECT_FALSE(scene.GetInput().GetPointerDown());
}

}  // namespace
