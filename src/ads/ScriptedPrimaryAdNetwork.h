// A primary network driven by hand (tests, tools): set what is loaded, count what
// the game asked for, and raise the rewarded video's notifications on demand
// (e.g. network.SharedVideo->OnAdRewarded.Raise({"coins", 5})). Single-threaded.
#pragma once

#include <vector>

#include "ads/PrimaryAdNetwork.h"

class ScriptedPrimaryAdNetwork : public PrimaryAdNetwork {
 public:
  class Interstitial : public PrimaryInterstitial {
   public:
    explicit Interstitial(std::string adUnitId) : AdUnitId(std::move(adUnitId)) {}
    bool IsLoaded() const override { return Loaded; }
    /// Counts the show; the shown ad is used up.
    void Show() override;
    /// Counts the load; set Loaded to let the ad "arrive".
    void LoadAd(const PrimaryAdRequest&) override { ++Loads; }

    std::string AdUnitId;
    bool Loaded = false;
    int Shows = 0;
    int Loads = 0;
  };

  class Video : public PrimaryRewardedVideo {
   public:
    bool IsLoaded() const override;
    /// Counts the show; the shown video is used up.
    void Show() override;

    bool Loaded = false;
    int Shows = 0;
    /// How often IsLoaded was asked.
    mutable int LoadedQueries = 0;
  };

  std::shared_ptr<PrimaryInterstitial> MakeInterstitial(const std::string& adUnitId) override;
  std::shared_ptr<PrimaryRewardedVideo> RewardedVideo() override { return SharedVideo; }

  /// Every interstitial made, oldest first.
  std::vector<std::shared_ptr<Interstitial>> Interstitials;
  /// The one rewarded-video object.
  std::shared_ptr<Video> SharedVideo = std::make_shared<Video>();
};
