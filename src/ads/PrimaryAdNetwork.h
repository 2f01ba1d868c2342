// The primary ad network's client: interstitials per ad unit and the shared
// rewarded-video object.
#pragma once

#include <memory>
#include <string>

#include "ads/PrimaryInterstitial.h"
#include "ads/PrimaryRewardedVideo.h"

class PrimaryAdNetwork {
 public:
  virtual ~PrimaryAdNetwork() = default;
  /// A new interstitial for this ad unit; it has no ad until LoadAd brings one.
  virtual std::shared_ptr<PrimaryInterstitial> MakeInterstitial(const std::string& adUnitId) = 0;
  /// The network's one rewarded-video object (the same object on every call).
  virtual std::shared_ptr<PrimaryRewardedVideo> RewardedVideo() = 0;
};
