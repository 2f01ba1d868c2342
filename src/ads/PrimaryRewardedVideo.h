// The primary ad network's one shared rewarded-video object, as the game uses it.
// The network raises the seven notifications, possibly from its own thread.
#pragma once

#include <string>

#include "ads/AdEvent.h"

/// What the network says a watched video earned (the game grants its own reward).
struct PrimaryReward {
  std::string Type;
  double Amount = 0;
};

class PrimaryRewardedVideo {
 public:
  virtual ~PrimaryRewardedVideo() = default;
  /// A video has arrived and can be shown now.
  virtual bool IsLoaded() const = 0;
  /// Shows the loaded video.
  virtual void Show() = 0;

  AdEvent<> OnAdLoaded;
  /// Carries the network's reason.
  AdEvent<const std::string&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdStarted;
  /// The video was watched to the end.
  AdEvent<const PrimaryReward&> OnAdRewarded;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;
};
