// What a watched rewarded video was asked to grant.
#pragma once

enum class RewardType { GetBalls = 0, SkipLevel = 1 };
