// What a host application that embeds the game may listen to. The host fills in
// the handler lists and the version text; the game raises a list with a fixed
// message when something happens. With no host every call is a no-op.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/CustomEventArgs.h"

class WinBridge {
 public:
  WinBridge() = delete;

  /// A host handler; the sender is always null.
  using Handler = std::function<void(const void* sender, CustomEventArgs& args)>;

  /// The version text the host reports for the game; none until it sets one.
  static inline std::optional<std::string> AppVersion;
  /// Called by StartGame, in the order the host added them.
  static inline std::vector<Handler> GameStarted;
  /// Called by ActivateAds.
  static inline std::vector<Handler> AdsActivating;
  /// Called by DeactivateAds.
  static inline std::vector<Handler> AdsDeactivating;
  /// Called by Share.
  static inline std::vector<Handler> Shared;

  /// Raises GameStarted with "GameStarted".
  static void StartGame();
  /// Raises AdsActivating with "AdsActivated".
  static void ActivateAds();
  /// Raises AdsDeactivating with "AdsDeactivated".
  static void DeactivateAds();
  /// Raises Shared with "Shared".
  static void Share();
};
