#include "engine/platform/FrameSteps.h"

#include <algorithm>
#include <cmath>

namespace engine::platform {

int FrameSteps::Due(double nowSeconds) {
  if (!started_) {
    started_ = true;
    last_ = nowSeconds;
    return 1;
  }
  behind_ += std::max(0.0, nowSeconds - last_);
  last_ = std::max(last_, nowSeconds);
  int steps = static_cast<int>(std::floor(behind_ / step_ + SLACK));
  if (steps > MAX_STEPS) {
    // Whatever is owed past the last allowed step is dropped, not carried.
    behind_ = 0;
    return MAX_STEPS;
  }
  behind_ -= steps * step_;
  return steps;
}

}  // namespace engine::platform
