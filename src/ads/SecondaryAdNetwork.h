// The secondary ad network's client: placements that are ready or not, and a
// show with an optional result callback (possibly called from the network's thread).
#pragma once

#include <functional>
#include <string>

enum class SecondaryShowResult { Failed, Skipped, Finished };

struct SecondaryShowOptions {
  /// Called once when the ad ends; may be empty.
  std::function<void(SecondaryShowResult)> ResultCallback;
};

class SecondaryAdNetwork {
 public:
  virtual ~SecondaryAdNetwork() = default;
  /// The default placement can be shown now.
  virtual bool IsReady() const = 0;
  /// This placement can be shown now.
  virtual bool IsReady(const std::string& placementId) const = 0;
  /// An ad of this network is on screen at this moment.
  virtual bool IsShowing() const = 0;
  /// Shows the default placement, no options.
  virtual void Show() = 0;
  /// Shows this placement; the options' callback gets the result.
  virtual void Show(const std::string& placementId, const SecondaryShowOptions& options) = 0;
};
