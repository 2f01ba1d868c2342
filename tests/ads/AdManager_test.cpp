/*
 * Drives AdManager against two scripted ad networks and checks which network is asked, what gets
 * shown and which events come out. The fixture installs the networks before the first frame,
 * because that frame runs Start. Tests then set readiness on the scripted networks, call
 * ShowInterstitial or ShowRewarded, and raise notifications or finish shows by hand. Granted
 * rewards come back through the static AdRewarded event into the fixture's list. The last test
 * leaves the fixture aside and uses a manager made on demand.
 */
#include "ads/AdManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "ads/ScriptedPrimaryAdNetwork.h"
#include "ads/ScriptedSecondaryAdNetwork.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

class AdManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ads = scene.CreateObject("Ads")->AddComponent<AdManager>();
    ads->PrimaryInterstitialId = "inter-unit";
    ads->SecondaryRewardedId = "rewardedVideo";
    ads->PrimaryNetwork = primary;
    ads->SecondaryNetwork = secondary;
    AdManager::AdRewarded().Subscribe([this](RewardType r) { rewards.push_back(r); });
  }

  // Runs Start; settings changed before this count.
  void StartScene() {
    scene.RunFrame();
    // An ASSERT in a helper leaves only the helper, so a test goes on even after this check fails.
    ASSERT_EQ(AdManager::i(), ads);
  }

  // How many ads the request showed, on either network.
  int AdsShown() const {
    // Counts interstitials only: rewarded shows are recorded in PlacementShows and in
    // SharedVideo->Shows, and do not enter this sum.
    int n = secondary->DefaultShows;
    for (auto& i : primary->Interstitials) n += i->Shows;
    return n;
  }
  int PrimaryLoads() const { return primary->Interstitials.empty() ? 0 : primary->Interstitials.back()->Loads; }

  // Members are destroyed in reverse order, so the scope ends before the scene it refers to, and
  // the log capture outlives both.
  engine::LogCapture log;
  engine::Scene scene;
  engine::Scene::CurrentScope current{scene};
  std::shared_ptr<ScriptedPrimaryAdNetwork> primary = std::make_shared<ScriptedPrimaryAdNetwork>();
  std::shared_ptr<ScriptedSecondaryAdNetwork> secondary = std::make_shared<ScriptedSecondaryAdNetwork>();
  // Belongs to its scene object, so it must not be used once that object has been destroyed.
  AdManager* ads = nullptr;
  std::vector<RewardType> rewards;
};

TEST_F(AdManagerTest, FirstRequestsOnlyCountThenEveryOneTries) {
  ads->MaxTryCount = 2;
  StartScene();
  secondary->DefaultReady = true;
  ads->ShowInterstitial();
  ads->ShowInterstitial();
  EXPECT_EQ(AdsShown(), 0);
  EXPECT_EQ(PrimaryLoads(), 0);
  // Requests 1 and 2 were only counted, so request 3 shows the first ad and request 6 the fourth.
  // The count does not start over, or request 5 would show nothing. The primary ad never becomes
  // ready here, so each try asks for a load again and the secondary network does the showing.
  for (int request = 3; request <= 6; ++request) {
    ads->ShowInterstitial();
    EXPECT_EQ(AdsShown(), request - 2) << "request " << request;
    EXPECT_EQ(PrimaryLoads(), request - 2);
  }
}

TEST_F(AdManagerTest, FirstPrimaryAttemptRequestsAnAdAndFallsBackToSecondary) {
  StartScene();
  ASSERT_EQ(primary->Interstitials.size(), 1u);
  auto& interstitial = *primary->Interstitials[0];
  EXPECT_EQ(interstitial.AdUnitId, "inter-unit");
  EXPECT_EQ(interstitial.Loads, 0);  // start-up requests nothing
  secondary->DefaultReady = true;

  ads->ShowInterstitial();
  EXPECT_EQ(interstitial.Shows, 0);
  EXPECT_EQ(interstitial.Loads, 1);
  EXPECT_EQ(secondary->DefaultShows, 1);

  // The requested ad arrives: the next request shows it, asks for another, and
  // leaves the secondary network alone.
  interstitial.Loaded = true;
  ads->ShowInterstitial();
  EXPECT_EQ(interstitial.Shows, 1);
  EXPECT_EQ(interstitial.Loads, 2);
  EXPECT_EQ(secondary->DefaultShows, 1);

  // Secondary busy showing: nothing shown anywhere.
  secondary->Showing = true;
  ads->ShowInterstitial();
  // The total is still the one from before: one show on the secondary network and one on the
  // primary.
  EXPECT_EQ(AdsShown(), 2);
  EXPECT_EQ(primary->Interstitials.size(), 1u);  // made once, reused
}

TEST_F(AdManagerTest, RequestBeforeStartMakesTheInterstitialButShowsNothingFromIt) {
  secondary->DefaultReady = true;
  // No frame has run, so Start has not either. The request makes the interstitial but does not
  // load it, and the secondary network still gets its turn.
  ads->ShowInterstitial();
  ASSERT_EQ(primary->Interstitials.size(), 1u);
  EXPECT_EQ(primary->Interstitials[0]->Loads, 0);
  EXPECT_EQ(secondary->DefaultShows, 1);
}

TEST_F(AdManagerTest, WatchedRewardedVideoSkipsTheNextInterstitialOnly) {
  StartScene();
  secondary->DefaultReady = true;
  // The network's own notification is enough to mark a video as watched; no ShowRewarded call has
  // to come first.
  primary->SharedVideo->OnAdRewarded.Raise({"coins", 5});
  EXPECT_TRUE(ads->RewardedAdShowed());

  ads->ShowInterstitial();
  EXPECT_EQ(AdsShown(), 0);
  EXPECT_EQ(PrimaryLoads(), 0);
  // The skipped request uses up the mark, which is why the next one shows an ad again.
  EXPECT_FALSE(ads->RewardedAdShowed());

  ads->ShowInterstitial();
  EXPECT_EQ(AdsShown(), 1);
}

TEST_F(AdManagerTest, RewardedTriesSecondaryFirstAndRewardsWhatWasAsked) {
  StartScene();
  secondary->ReadyPlacements = {"rewardedVideo"};
  // Both networks have a video ready, so only the order in which they are asked decides which one
  // plays.
  primary->SharedVideo->Loaded = true;
  // The readiness check stops at the secondary network too: LoadedQueries is still 0 after this
  // call and the show below.
  EXPECT_TRUE(ads->IsRewardedReady());

  ads->ShowRewarded(RewardType::SkipLevel);
  EXPECT_EQ(ads->CurrRewardType(), RewardType::SkipLevel);
  ASSERT_EQ(secondary->PlacementShows, std::vector<std::string>{"rewardedVideo"});
  EXPECT_EQ(primary->SharedVideo->Shows, 0);
  EXPECT_EQ(primary->SharedVideo->LoadedQueries, 0);  // primary not even asked
  EXPECT_TRUE(rewards.empty());                       // only when the video ends

  secondary->Finish(SecondaryShowResult::Finished);
  EXPECT_EQ(rewards, std::vector<RewardType>{RewardType::SkipLevel});
  EXPECT_TRUE(ads->RewardedAdShowed());
}

TEST_F(AdManagerTest, RewardedFallsBackToPrimaryAndItsNotificationsBecomeEvents) {
  StartScene();
  std::vector<std::string> seen;
  AdManager::RewardedAdLoaded().Subscribe([&] { seen.push_back("loaded"); });
  AdManager::RewardedAdFailedToLoad().Subscribe([&] { seen.push_back("failed"); });
  AdManager::RewardedAdOpened().Subscribe([&] { seen.push_back("opened"); });
  AdManager::RewardedAdStarted().Subscribe([&] { seen.push_back("started"); });
  AdManager::RewardedAdClosed().Subscribe([&] { seen.push_back("closed"); });

  auto& video = *primary->SharedVideo;
  video.OnAdFailedToLoad.Raise("no fill");
  video.OnAdLoaded.Raise();
  video.Loaded = true;
  ads->ShowRewarded(RewardType::GetBalls);
  EXPECT_EQ(video.Shows, 1);
  video.OnAdOpening.Raise();
  video.OnAdStarted.Raise();
  EXPECT_TRUE(rewards.empty());
  // The network's own reward, 10 coins, is not passed on: listeners get the RewardType given to
  // ShowRewarded, here GetBalls.
  video.OnAdRewarded.Raise({"coins", 10});
  video.OnAdLeavingApplication.Raise();
  video.OnAdClosed.Raise();

  EXPECT_EQ(seen, (std::vector<std::string>{"failed", "loaded", "opened", "started", "closed"}));
  EXPECT_EQ(rewards, std::vector<RewardType>{RewardType::GetBalls});
  EXPECT_TRUE(ads->RewardedAdShowed());
}

TEST_F(AdManagerTest, RewardedWithNothingReadyDoesNothing) {
  StartScene();
  int events = 0;
  AdManager::RewardedAdOpened().Subscribe([&] { ++events; });
  AdManager::RewardedAdStarted().Subscribe([&] { ++events; });
  EXPECT_FALSE(ads->IsRewardedReady());
  ads->ShowRewarded(RewardType::SkipLevel);
  EXPECT_TRUE(secondary->PlacementShows.empty());
  EXPECT_EQ(primary->SharedVideo->Shows, 0);
  EXPECT_EQ(events, 0);
  EXPECT_TRUE(rewards.empty());
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AdManagerTest, SecondaryResultsOtherThanFinishedLogAndGrantNothing) {
  StartScene();
  secondary->ReadyPlacements = {"rewardedVideo"};
  // A null line means that the result must leave the log empty, as the cast value 42 must.
  const struct {
    SecondaryShowResult result;
    engine::LogLevel level;
    const char* line;
  } cases[] = {
      {SecondaryShowResult::Skipped, engine::LogLevel::Info, "The ad was skipped before reaching the end."},
      {SecondaryShowResult::Failed, engine::LogLevel::Error, "The ad failed to be shown."},
      {static_cast<SecondaryShowResult>(42), engine::LogLevel::Info, nullptr},
  };
  for (const auto& c : cases) {
    // Clearing the log for each case keeps an earlier case's line out of the counts below.
    log.Clear();
    ads->ShowRewarded(RewardType::GetBalls);
    secondary->Finish(c.result);
    if (c.line) {
      EXPECT_EQ(log.Count(c.level, c.line), 1) << c.line;
      EXPECT_EQ(log.Entries().size(), 1u);
    } else {
      EXPECT_TRUE(log.Entries().empty());
    }
    EXPECT_TRUE(rewards.empty());
    EXPECT_FALSE(ads->RewardedAdShowed());
  }
}

TEST_F(AdManagerTest, DestroyedManagerHearsNoMoreNotifications) {
  StartScene();
  int loaded = 0;
  AdManager::RewardedAdLoaded().Subscribe([&] { ++loaded; });
  secondary->ReadyPlacements = {"rewardedVideo"};
  // Starts a show and leaves it unfinished, so that its result is still outstanding when the
  // manager goes away.
  ads->ShowRewarded(RewardType::GetBalls);

  scene.Destroy(&ads->Owner());
  scene.RunFrame();
  primary->SharedVideo->OnAdLoaded.Raise();
  primary->SharedVideo->OnAdRewarded.Raise({"coins", 1});
  secondary->Finish(SecondaryShowResult::Finished);  // late result of a show begun before
  EXPECT_EQ(loaded, 0);
  EXPECT_TRUE(rewards.empty());
  // A count of zero shows that the manager removed its handler from the network, and does not
  // merely ignore the call.
  EXPECT_EQ(primary->SharedVideo->OnAdLoaded.HandlerCount(), 0u);
}

TEST_F(AdManagerTest, NotificationsFromAnotherThreadRaiseTheEvents) {
  StartScene();
  // Atomic because the handler runs on the network thread. No frame runs before the checks, so the
  // events cannot be waiting for one.
  std::atomic<int> loaded{0};
  AdManager::RewardedAdLoaded().Subscribe([&] { ++loaded; });
  std::thread network([&] {
    for (int i = 0; i < 100; ++i) primary->SharedVideo->OnAdLoaded.Raise();
    primary->SharedVideo->OnAdRewarded.Raise({"coins", 1});
  });
  // Main thread keeps using the manager meanwhile.
  for (int i = 0; i < 100; ++i) ads->ShowInterstitial();
  // The join has to come before the checks: rewards is a plain vector filled by the network
  // thread, and reading it earlier would be a data race.
  network.join();
  EXPECT_EQ(loaded.load(), 100);
  EXPECT_EQ(rewards.size(), 1u);
}

TEST(AdManagerDefaults, WithoutAnSdkNothingIsEverShown) {
  engine::LogCapture log;
  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  AdManager* ads = AdManager::i();  // made on demand, never-has-an-ad networks
  ASSERT_NE(ads, nullptr);
  scene.RunFrame();
  int events = 0;
  AdManager::AdRewarded().Subscribe([&](RewardType) { ++events; });
  for (int i = 0; i < 3; ++i) ads->ShowInterstitial();
  ads->ShowRewarded(RewardType::SkipLevel);
  EXPECT_FALSE(ads->IsRewardedReady());
  // Stays true although no ad could be shown, so it says nothing about whether an ad is available.
  EXPECT_TRUE(ads->IsAdsActive());
  EXPECT_EQ(events, 0);
  // Handlers subscribed by earlier tests in the same process must be gone by now, or the count
  // would be higher.
  EXPECT_EQ(AdManager::AdRewarded().HandlerCount(), 2u);  // the do-nothing one and ours
}

}  // namespace
