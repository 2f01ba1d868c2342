// The libcurl transport against a loopback server: the reply cap, Drain's bound,
// Forget, and the offline default that fails every request at once.
#include "engine/platform/curl/CurlHttpTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/FakeHttpServer.h"
#include "engine/core/Scene.h"

namespace {

using engine::HttpReply;
using test_support::FakeHttpServer;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Polls about once a millisecond until the request ends or 3 s pass, so the reply may still be
// Pending and callers must check its state. The id must not have been forgotten, because Reply
// gives null after Forget.
const HttpReply& PollUntilEnded(engine::HttpTransport& http, engine::HttpTransport::RequestId id) {
  auto start = Clock::now();
  while (http.Reply(id)->state == HttpReply::State::Pending && SecondsSince(start) < 3) {
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return *http.Reply(id);
}

TEST(CurlHttpTransport, AReplyOverTheCapFailsAndOneAtTheCapArrivesWhole) {
  FakeHttpServer server;
  engine::platform::CurlHttpSettings settings;
  settings.MaxReplyBytes = 1000;
  engine::platform::CurlHttpTransport http(settings);
  // 1000 is exactly the cap and must pass, 1001 pins the limit to the byte, and 50000 runs far
  // past it.
  for (std::size_t size : {std::size_t{1000}, std::size_t{1001}, std::size_t{50000}}) {
    server.Reply(std::string(size, 'a'));
    const HttpReply& r = PollUntilEnded(http, http.Get(server.Address() + "/x"));
    if (size <= 1000) {
      EXPECT_EQ(r.state, HttpReply::State::Done) << size;
      EXPECT_EQ(r.status, 200);
      EXPECT_EQ(r.body.size(), size);
    } else {
      EXPECT_EQ(r.state, HttpReply::State::Failed) << size;
      EXPECT_EQ(r.error, "reply too large");
      EXPECT_TRUE(r.body.empty());
    }
  }
  EXPECT_EQ(http.PendingCount(), 0u);
}

TEST(CurlHttpTransport, DrainWaitsForALateReplyAndReturnsWithASilentOneStillOut) {
  FakeHttpServer server;
  engine::platform::CurlHttpTransport http;
  // No Poll is called in this test: Drain alone must bring the request to its end. Its bound of 3
  // leaves room for the 0.3 the server holds the reply back.
  server.Reply("late", 0.3);
  auto id = http.Get(server.Address() + "/a");
  http.Drain(3);
  ASSERT_EQ(http.Reply(id)->state, HttpReply::State::Done);
  EXPECT_EQ(http.Reply(id)->body, "late");

  server.Set({FakeHttpServer::Mode::NeverAnswer, 200, "", 0});
  auto silent = http.Get(server.Address() + "/b");
  http.Drain(0.3);  // returns with the request still out
  EXPECT_EQ(http.Reply(silent)->state, HttpReply::State::Pending);
  EXPECT_EQ(http.PendingCount(), 1u);
  // Running out of time does not cancel the request; it stays counted until Forget removes both
  // its reply and its place in the pending count.
  http.Forget(silent);
  EXPECT_EQ(http.Reply(silent), nullptr);
  EXPECT_EQ(http.PendingCount(), 0u);
}

TEST(HttpTransport, TheScenesDefaultIsOfflineAndFailsAtOnce) {
  engine::Scene scene;
  auto id = scene.Http().Get("http://127.0.0.1:1/x");
  ASSERT_NE(scene.Http().Reply(id), nullptr);
  // No Poll comes between Get and this check: the failure must already be there when Get returns.
  EXPECT_EQ(scene.Http().Reply(id)->state, HttpReply::State::Failed);
  // A new request gets its own id even though the first has already ended.
  EXPECT_NE(scene.Http().Get("http://127.0.0.1:1/x"), id);
  scene.Http().Forget(id);
  EXPECT_EQ(scene.Http().Reply(id), nullptr);
}

}  // namespace
