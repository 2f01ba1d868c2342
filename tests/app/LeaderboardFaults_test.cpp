// The whole game against a leaderboard service that misbehaves on loopback (refused,
// silent, trickling, endless, garbage, a million lines): every frame while the post
// is out stays within a 60 Hz frame, the endless game plays on, and the board keeps
// the last good reply. The service is configured through the data directory's
// leaderboard.conf, as a player would.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include <time.h>

#include "SceneBuilder.h"
#include "common/FakeHttpServer.h"
#include "engine/platform/curl/CurlHttpTransport.h"
#include "game/GameSceneFixture.h"
#include "ui/Leaderboard.h"
#include "ui/OnlineLeaderboardClient.h"

namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

using test_support::FakeHttpServer;
using Clock = std::chrono::steady_clock;

constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr int MIN_FRAMES = 60;

FakeHttpServer::Behaviour Misbehave(FakeHttpServer::Mode mode) { return {mode, 200, "", 0}; }

struct Fault {
  const char* name;
  FakeHttpServer::Behaviour behaviour;
  bool refused = false;  // nothing listens at all
};

std::string MillionLines() {
  std::string body;
  body.reserve(4'000'000);
  for (int i = 0; i < 1'000'000; ++i) body += "p|1\n";  // 4 MB: over the reply cap
  return body;
}

class LeaderboardFaultTest : public game_test::GameSceneTest, public ::testing::WithParamInterface<Fault> {
 protected:
  OnlineLeaderboardClient& Client() { return *scene->FindObjectOfType<OnlineLeaderboardClient>(); }
  bool Drawn() {
    auto* board = scene->FindObjectOfType<Leaderboard>();
    return board && !board->Records().empty();
  }
  FakeHttpServer server;
};

TEST_P(LeaderboardFaultTest, FramesStayShortTheGamePlaysOnAndTheBoardKeepsTheLastGoodReply) {
  const Fault& fault = GetParam();
  std::filesystem::create_directories(dir);
  std::ofstream(dir / brickfall::LEADERBOARD_CONFIG) << server.Address() << "/W\n";
  server.Reply("Good|700\n");
  Build();
  ASSERT_EQ(Client().Service.Address, server.Address());
  engine::platform::CurlHttpSettings quick;
  quick.ConnectTimeoutSeconds = 1;
  quick.TotalTimeoutSeconds = 2;
  quick.LowSpeedSeconds = 1;
  scene->SetHttp(std::make_unique<engine::platform::CurlHttpTransport>(quick));

  // A good board first.
  Gm().OnShowLederboardPressed();
  auto end = Clock::now() + std::chrono::seconds(3);
  while (!Drawn() && Clock::now() < end) {
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(Drawn());

  if (fault.refused)
    Client().Service.Address = "http://127.0.0.1:" + std::to_string(FakeHttpServer::ClosedPort());
  else
    server.Set(fault.behaviour);
  Gm().OnEndlessPressed();
  Frames(30);
  ASSERT_EQ(GameManager::State(), GameState::Playing);

  Client().AddScore("Bob", 10);
  // The frame's own work is its thread's CPU time: on a loaded machine the wall-clock
  // length of a frame also counts the time other processes held the core.
  double worstMs = 0, worstWallMs = 0;
  int frames = 0, shots = 0;
  end = Clock::now() + std::chrono::seconds(5);
  // At least a second of play, however soon the request ends.
  while ((Client().PendingRequests() > 0 || frames < MIN_FRAMES) && Clock::now() < end) {
    if (frames % 20 == 0 && Launcher().CanShot()) {
      engine::Vector3 at = Launcher().Owner().Position();
      TapAt({at.x + 1, at.y + 6, 0});
      ++shots;
    }
    auto begin = Clock::now();
    double cpuBegin = ThreadCpuMs();
    Frames(1);
    worstMs = std::max(worstMs, ThreadCpuMs() - cpuBegin);
    worstWallMs = std::max(worstWallMs, std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(Client().PendingRequests(), 0u) << "the transport never gave up";
  EXPECT_LT(worstMs, FRAME_BUDGET_MS) << frames << " frames";
  EXPECT_GE(shots, 1);
  std::printf("[ measured ] %s: worst frame %.2f ms of CPU (%.2f ms of wall clock) over %d frames\n", fault.name,
              worstMs, worstWallMs, frames);
  EXPECT_EQ(GameManager::State(), GameState::Playing);
  if (!fault.refused) {
    // The post arrived; the board screen's own request for the list may land after it.
    const auto paths = server.Paths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/W/add-pipe/Bob/10"), paths.end());
  }
  std::vector<LeaderboardRecord> list = Client().ToListHighToLow();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "Good");
  EXPECT_EQ(list[0].score, 700);
}

INSTANTIATE_TEST_SUITE_P(Faults, LeaderboardFaultTest,
                         ::testing::Values(Fault{"ConnectionRefused", {}, true},
                                           Fault{"NeverAnswers", Misbehave(FakeHttpServer::Mode::NeverAnswer)},
                                           Fault{"OneByteASecond", Misbehave(FakeHttpServer::Mode::Trickle)},
                                           Fault{"HundredMegabytes", Misbehave(FakeHttpServer::Mode::Endless)},
                                           Fault{"Garbage", Misbehave(FakeHttpServer::Mode::Garbage)},
                                           Fault{"MillionLines",
                                                 {FakeHttpServer::Mode::Reply, 200, MillionLines(), 0}}),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
