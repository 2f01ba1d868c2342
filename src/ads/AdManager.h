// Shows ads from two networks. Interstitials between games are paced by a count
// and tried on the primary network first; rewarded videos are tried on the
// secondary network first, and a video watched to the end raises AdRewarded with
// the reward that was asked for.
//
// Requests come from the main thread. The networks may call back from their own
// threads, so those handlers only set a flag and raise the events of the class,
// which each scene keeps for itself.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdEvent.h"
#include "ads/PrimaryAdNetwork.h"
#include "ads/RewardType.h"
#include "ads/SecondaryAdNetwork.h"
#include "state/Singleton.h"

class AdManager : public Singleton<AdManager> {
 public:
  AdManager();

  // Settings, filled in with the scene.
  /// Ad unit of the primary network's interstitial.
  std::string PrimaryInterstitialId;
  /// Ad unit of the primary network's rewarded video (kept for RequestPrimaryRewarded).
  std::string PrimaryRewardedId;
  /// Placement of the secondary network's rewarded video.
  std::string SecondaryRewardedId;
  /// Number of interstitial requests that only count, before any ad is tried.
  int MaxTryCount = 0;
  /// The networks' clients; by default ones that never have an ad. Set before Start.
  std::shared_ptr<PrimaryAdNetwork> PrimaryNetwork;
  std::shared_ptr<SecondaryAdNetwork> SecondaryNetwork;

  /// The six events of the class, kept by each scene; each starts holding one handler
  /// that does nothing, so raising one never finds it empty.
  struct Events {
    AdEvent<RewardType> AdRewarded{[](RewardType) {}};
    AdEvent<> RewardedAdLoaded{[] {}};
    AdEvent<> RewardedAdClosed{[] {}};
    AdEvent<> RewardedAdStarted{[] {}};
    AdEvent<> RewardedAdOpened{[] {}};
    AdEvent<> RewardedAdFailedToLoad{[] {}};
  };
  // The current scene's events (inside a Scene::CurrentScope). Subscribe on the main
  // thread; the manager raises them from the networks' threads too.
  /// A rewarded video was watched to the end; carries the reward asked for.
  static AdEvent<RewardType>& AdRewarded() { return CurrentEvents().AdRewarded; }
  /// The primary network has a rewarded video ready.
  static AdEvent<>& RewardedAdLoaded() { return CurrentEvents().RewardedAdLoaded; }
  /// The primary network's rewarded video was closed.
  static AdEvent<>& RewardedAdClosed() { return CurrentEvents().RewardedAdClosed; }
  /// The primary network's rewarded video started playing.
  static AdEvent<>& RewardedAdStarted() { return CurrentEvents().RewardedAdStarted; }
  /// The primary network's rewarded video opened.
  static AdEvent<>& RewardedAdOpened() { return CurrentEvents().RewardedAdOpened; }
  /// The primary network failed to load a rewarded video.
  static AdEvent<>& RewardedAdFailedToLoad() { return CurrentEvents().RewardedAdFailedToLoad; }

  /// The reward of the rewarded video last requested (GetBalls until then).
  RewardType CurrRewardType() const { return currRewardType.load(); }
  void SetCurrRewardType(RewardType type) { currRewardType.store(type); }
  /// A rewarded video was watched to the end since the last interstitial request that saw it.
  bool RewardedAdShowed() const { return rewardedAdShowed.load(); }
  void SetRewardedAdShowed(bool showed) { rewardedAdShowed.store(showed); }

  /// Takes its scene's events, which outlive it (the context ends after the objects).
  void Awake() override;
  /// Makes the interstitial and subscribes to the rewarded video's notifications.
  void Start() override;
  /// Unsubscribes from the networks; the singleton then hands out no instance.
  void OnDestroy() override;

  /// One interstitial request: the first MaxTryCount only count, the one after a
  /// watched rewarded video is skipped, every other tries primary then secondary.
  void ShowInterstitial();
  /// Remembers the reward and shows a rewarded video from the secondary network,
  /// else from the primary; nothing happens when neither has one.
  void ShowRewarded(RewardType rewardType);
  /// Either network could show a rewarded video now.
  bool IsRewardedReady() const;
  bool IsAdsActive() const { return true; }

  // Not used by this game; kept so a scene can bind them.
  void ShowBanner() {}
  void HideBanner() {}
  void RequestPrimaryRewarded() {}

 private:
  bool ShowPrimaryInterstitial();
  bool ShowSecondaryInterstitial();
  bool ShowSecondaryRewarded();
  bool ShowPrimaryRewarded();
  void HandleSecondaryShowResult(SecondaryShowResult result);

  void PrimaryRewarded_OnAdLoaded();
  void PrimaryRewarded_OnAdFailedToLoad();
  void PrimaryRewarded_OnAdOpening();
  void PrimaryRewarded_OnAdStarted();
  void PrimaryRewarded_OnAdRewarded();
  void PrimaryRewarded_OnAdClosed();
  void PrimaryRewarded_OnAdLeavingApplication();

  static Events& CurrentEvents() { return engine::Scene::Current()->Context().GetOrEmplace<Events>(); }

  /// This manager's scene's events; taken in Awake, on the main thread, so the
  /// networks' threads never look the context up.
  Events& OwnEvents();
  Events* events = nullptr;
  std::shared_ptr<PrimaryInterstitial> primaryInterstitial;
  std::shared_ptr<PrimaryRewardedVideo> primaryRewarded;
  std::vector<std::function<void()>> unsubscribe;
  std::atomic<RewardType> currRewardType{RewardType::GetBalls};
  std::atomic<bool> rewardedAdShowed{false};
  int currTryCount = 0;
};
