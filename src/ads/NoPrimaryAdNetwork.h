// The primary network where no ad SDK exists: nothing is ever loaded and no
// notification is ever raised.
#pragma once

#include "ads/PrimaryAdNetwork.h"

class NoPrimaryAdNetwork : public PrimaryAdNetwork {
 public:
  std::shared_ptr<PrimaryInterstitial> MakeInterstitial(const std::string& adUnitId) override;
  std::shared_ptr<PrimaryRewardedVideo> RewardedVideo() override;

 private:
  std::shared_ptr<PrimaryRewardedVideo> video_;
};
