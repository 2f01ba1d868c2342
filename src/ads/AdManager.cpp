/*
 * Serves ad requests by trying one network and falling back to the other when the first has
 * nothing to show. Awake stores the scene's events, Start makes the interstitial and subscribes to
 * the rewarded video, and OnDestroy undoes the subscriptions. A finished video from either network
 * has the same effect: the rewardedAdShowed flag is set and AdRewarded is raised with the stored
 * reward type. ShowInterstitial later uses up that flag by skipping one ad.
 */
#include "ads/AdManager.h"

#include "ads/NoPrimaryAdNetwork.h"
#include "ads/NoSecondaryAdNetwork.h"
#include "engine/core/Log.h"

AdManager::AdManager()
    : PrimaryNetwork(std::make_shared<NoPrimaryAdNetwork>()),
      SecondaryNetwork(std::make_shared<NoSecondaryAdNetwork>()) {}

void AdManager::Awake() { OwnEvents(); }

// Looks the events up on the first call, which Awake makes; later calls from the networks' threads
// only read the stored pointer.
AdManager::Events& AdManager::OwnEvents() {
  if (!events) events = &GetScene().Context().GetOrEmplace<Events>();
  return *events;
}

namespace {

// Subscribes the handler and returns a function that undoes it. The event is a member of the
// video, so its reference is valid only while the video exists: the weak pointer checks that, and
// the locked one keeps the video alive during Unsubscribe. The undo function itself does not
// prolong the video's life.
template <class E, class F>
std::function<void()> SubscribeTo(const std::shared_ptr<PrimaryRewardedVideo>& video, E& event, F handler) {
  auto token = event.Subscribe(std::move(handler));
  std::weak_ptr<PrimaryRewardedVideo> weak = video;
  return [weak, &event, token] {
    if (auto alive = weak.lock()) event.Unsubscribe(token);
  };
}

}  // namespace

void AdManager::Start() {
  // No ad is loaded here. The first request that gets as far as the primary network issues the
  // first LoadAd.
  primaryInterstitial = PrimaryNetwork ? PrimaryNetwork->MakeInterstitial(PrimaryInterstitialId) : nullptr;
  primaryRewarded = PrimaryNetwork ? PrimaryNetwork->RewardedVideo() : nullptr;
  if (!primaryRewarded) return;
  auto& v = primaryRewarded;
  unsubscribe.push_back(SubscribeTo(v, v->OnAdLoaded, [this] { PrimaryRewarded_OnAdLoaded(); }));
  unsubscribe.push_back(
      SubscribeTo(v, v->OnAdFailedToLoad, [this](const std::string&) { PrimaryRewarded_OnAdFailedToLoad(); }));
  unsubscribe.push_back(SubscribeTo(v, v->OnAdOpening, [this] { PrimaryRewarded_OnAdOpening(); }));
  unsubscribe.push_back(SubscribeTo(v, v->OnAdStarted, [this] { PrimaryRewarded_OnAdStarted(); }));
  unsubscribe.push_back(
      SubscribeTo(v, v->OnAdRewarded, [this](const PrimaryReward&) { PrimaryRewarded_OnAdRewarded(); }));
  unsubscribe.push_back(SubscribeTo(v, v->OnAdClosed, [this] { PrimaryRewarded_OnAdClosed(); }));
  unsubscribe.push_back(
      SubscribeTo(v, v->OnAdLeavingApplication, [this] { PrimaryRewarded_OnAdLeavingApplication(); }));
}

void AdManager::OnDestroy() {
  // The network's object may outlive us: no notification may reach this manager
  // once it is gone (Unsubscribe waits for one that is being delivered).
  for (auto& undo : unsubscribe) undo();
  unsubscribe.clear();
  Singleton<AdManager>::OnDestroy();
}

// With MaxTryCount 2, the first two calls only raise currTryCount to 2 and the third is the first
// that may show an ad. The count is not reset, so later calls go straight on to the flag check.
void AdManager::ShowInterstitial() {
  if (currTryCount < MaxTryCount) {
    ++currTryCount;
    return;
  }
  // Checked after the count, so a video watched during the counting calls still cancels the first
  // request that follows them.
  if (RewardedAdShowed()) {
    SetRewardedAdShowed(false);
    return;
  }
  if (!ShowPrimaryInterstitial()) ShowSecondaryInterstitial();
}

bool AdManager::ShowPrimaryInterstitial() {
  if (!primaryInterstitial) {
    if (PrimaryNetwork) primaryInterstitial = PrimaryNetwork->MakeInterstitial(PrimaryInterstitialId);
    // The interstitial just made has no ad yet, so this request goes to the secondary network and
    // a later one loads it.
    return false;
  }
  // Read before Show, which may use up the ad; the result tells ShowInterstitial whether to fall
  // back.
  const bool shown = primaryInterstitial->IsLoaded();
  if (shown) primaryInterstitial->Show();
  // Runs in both cases: after a show it fetches the next ad, after a miss it asks again.
  primaryInterstitial->LoadAd(PrimaryAdRequest{});
  return shown;
}

bool AdManager::ShowSecondaryInterstitial() {
  if (SecondaryNetwork && SecondaryNetwork->IsReady() && !SecondaryNetwork->IsShowing()) {
    SecondaryNetwork->Show();
    return true;
  }
  return false;
}

void AdManager::ShowRewarded(RewardType rewardType) {
  // Stored before any video is shown, because the callbacks read it to raise AdRewarded. It stays
  // stored even if neither network has a video.
  SetCurrRewardType(rewardType);
  if (!ShowSecondaryRewarded()) ShowPrimaryRewarded();
}

bool AdManager::ShowSecondaryRewarded() {
  if (!SecondaryNetwork || !SecondaryNetwork->IsReady(SecondaryRewardedId)) return false;
  // The result may arrive after this manager is gone; the handle then reads as none.
  engine::Handle<AdManager> self(this);
  SecondaryShowOptions options;
  options.ResultCallback = [self](SecondaryShowResult result) {
    if (AdManager* manager = self.Get()) manager->HandleSecondaryShowResult(result);
  };
  SecondaryNetwork->Show(SecondaryRewardedId, options);
  return true;
}

bool AdManager::ShowPrimaryRewarded() {
  if (!primaryRewarded || !primaryRewarded->IsLoaded()) return false;
  primaryRewarded->Show();
  return true;
}

// Tests the same conditions as ShowRewarded, in the same order, without showing anything or
// changing the stored reward.
bool AdManager::IsRewardedReady() const {
  if (SecondaryNetwork && SecondaryNetwork->IsReady(SecondaryRewardedId)) return true;
  return primaryRewarded && primaryRewarded->IsLoaded();
}

// Only Finished earns the reward; a failed or skipped video is just logged and leaves the flag
// unset.
void AdManager::HandleSecondaryShowResult(SecondaryShowResult result) {
  switch (result) {
    case SecondaryShowResult::Failed:
      engine::Log::Error("The ad failed to be shown.");
      break;
    case SecondaryShowResult::Skipped:
      engine::Log::Info("The ad was skipped before reaching the end.");
      break;
    case SecondaryShowResult::Finished:
      SetRewardedAdShowed(true);
      OwnEvents().AdRewarded.Raise(CurrRewardType());
      break;
    default:
      break;
  }
}

void AdManager::PrimaryRewarded_OnAdLoaded() { OwnEvents().RewardedAdLoaded.Raise(); }
void AdManager::PrimaryRewarded_OnAdFailedToLoad() { OwnEvents().RewardedAdFailedToLoad.Raise(); }
void AdManager::PrimaryRewarded_OnAdOpening() { OwnEvents().RewardedAdOpened.Raise(); }
void AdManager::PrimaryRewarded_OnAdStarted() { OwnEvents().RewardedAdStarted.Raise(); }

void AdManager::PrimaryRewarded_OnAdRewarded() {
  // Set before the event is raised, so a handler that requests an interstitial already finds the
  // flag and gets no ad.
  SetRewardedAdShowed(true);
  OwnEvents().AdRewarded.Raise(CurrRewardType());
}

void AdManager::PrimaryRewarded_OnAdClosed() { OwnEvents().RewardedAdClosed.Raise(); }
void AdManager::PrimaryRewarded_OnAdLeavingApplication() {}
