// The primary ad network's full-screen ad between games, as the game uses it.
#pragma once

/// What an ad load asks for. The network's builder can add targeting here; the
/// game asks for nothing in particular.
struct PrimaryAdRequest {};

class PrimaryInterstitial {
 public:
  virtual ~PrimaryInterstitial() = default;
  /// An ad has arrived and can be shown now.
  virtual bool IsLoaded() const = 0;
  /// Shows the loaded ad.
  virtual void Show() = 0;
  /// Asks the network for the next ad; it arrives later, if at all.
  virtual void LoadAd(const PrimaryAdRequest& request) = 0;
};
