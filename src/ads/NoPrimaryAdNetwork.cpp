/*
 * Supplies inert ad objects that report nothing loaded and ignore requests to show or load.
 */
#include "ads/NoPrimaryAdNetwork.h"

namespace {

class NoInterstitial : public PrimaryInterstitial {
 public:
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void LoadAd(const PrimaryAdRequest&) override {}
};

class NoRewardedVideo : public PrimaryRewardedVideo {
 public:
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

}  // namespace

std::shared_ptr<PrimaryInterstitial> NoPrimaryAdNetwork::MakeInterstitial(const std::string&) {
  return std::make_shared<NoInterstitial>();
}

std::shared_ptr<PrimaryRewardedVideo> NoPrimaryAdNetwork::RewardedVideo() {
  // Made on the first call and kept, so that later callers get the same object, as the interface
  // requires.
  if (!video_) video_ = std::make_shared<NoRewardedVideo>();
  return video_;
}
