#include "host/WinBridge.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace {

class WinBridgeTest : public ::testing::Test {
 protected:
  // The host's fields are the scene's: each test starts with none set.
  engine::Scene scene;
  engine::Scene::CurrentScope current{scene};

  struct Call {
    std::string handler;
    const void* sender;
    std::string message;
  };
  WinBridge::Handler Recorder(std::string name) {
    // The handler keeps a pointer to the fixture, so it must not stay in a static list once the
    // test ends; TearDown removes it.
    return [this, name](const void* sender, CustomEventArgs& args) { calls.push_back({name, sender, args.Message()}); };
  }
  std::vector<Call> calls;
};

TEST_F(WinBridgeTest, WithoutHandlersEveryCallIsANoOp) {
  EXPECT_NO_THROW({
    WinBridge::StartGame();
    WinBridge::ActivateAds();
    WinBridge::DeactivateAds();
    WinBridge::Share();
  });
  EXPECT_FALSE(WinBridge::AppVersion().has_value());
}

TEST_F(WinBridgeTest, EachCallRaisesItsOwnListWithItsMessage) {
  const struct {
    void (*call)();
    std::vector<WinBridge::Handler>& (*list)();
    const char* message;
  } cases[] = {
      {&WinBridge::StartGame, &WinBridge::GameStarted, "GameStarted"},
      {&WinBridge::ActivateAds, &WinBridge::AdsActivating, "AdsActivated"},
      {&WinBridge::DeactivateAds, &WinBridge::AdsDeactivating, "AdsDeactivated"},
      {&WinBridge::Share, &WinBridge::Shared, "Shared"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    for (const auto& each : cases) each.list().clear();
    calls.clear();
    c.list().push_back(Recorder("first"));
    c.list().push_back(Recorder("second"));
    c.call();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].handler, "first");
    EXPECT_EQ(calls[1].handler, "second");
    for (const Call& call : calls) {
      EXPECT_EQ(call.sender, nullptr);
      EXPECT_EQ(call.message, c.message);
    }
    // The other lists stay quiet.
    for (const auto& other : cases)
      if (&other != &c) other.call();
    EXPECT_EQ(calls.size(), 2u);
  }
}

TEST_F(WinBridgeTest, HandlerAddedDuringARaiseRunsFromTheNextOne) {
  int added = 0;
  WinBridge::Shared().push_back([&](const void*, CustomEventArgs&) {
    WinBridge::Shared().push_back([&](const void*, CustomEventArgs&) { ++added; });
  });
  WinBridge::Share();
  EXPECT_EQ(added, 0);
  EXPECT_EQ(WinBridge::Shared().size(), 2u);
  WinBridge::Share();
  EXPECT_EQ(added, 1);
}

}  // namespace
