#include "ads/AdEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(AdEvent, RaisesInOrderAndUnsubscribesByToken) {
  AdEvent<int> event;
  std::vector<std::string> calls;
  auto a = event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  auto b = event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  event.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
  EXPECT_EQ(event.Subscribe(nullptr), 0u);
  event.Raise(1);
  EXPECT_TRUE(event.Unsubscribe(b));
  EXPECT_FALSE(event.Unsubscribe(b));
  EXPECT_FALSE(event.Unsubscribe(0));
  event.Raise(2);
  EXPECT_TRUE(event.Unsubscribe(a));
  event.Raise(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2", "c3"}));
}

TEST(AdEvent, HandlersMayChangeTheListWhileRaised) {
  AdEvent<> event;
  int later = 0;
  int once = 0;
  AdEvent<>::Token self = 0;
  self = event.Subscribe([&] {
    ++once;
    event.Unsubscribe(self);
    event.Subscribe([&] { ++later; });
  });
  event.Raise();  // the handler added now is not part of this raise
  EXPECT_EQ(once, 1);
  EXPECT_EQ(later, 0);
  event.Raise();
  EXPECT_EQ(once, 1);
  EXPECT_EQ(later, 1);
}

// An object that unsubscribes a later handler (say, while tearing down its owner)
// must be able to free what that handler points at: it is not called afterwards.
TEST(AdEvent, HandlerUnsubscribedDuringARaiseIsNotCalledInIt) {
  AdEvent<> event;
  std::vector<std::string> calls;
  AdEvent<>::Token second = 0;
  event.Subscribe([&] {
    calls.push_back("first");
    event.Unsubscribe(second);
  });
  second = event.Subscribe([&] { calls.push_back("second"); });
  event.Subscribe([&] { calls.push_back("third"); });
  event.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
}
