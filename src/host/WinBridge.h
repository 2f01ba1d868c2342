// What a host application that embeds the game may listen to. The host fills in
// the handler lists and the version text; the game raises a list with a fixed
// message when something happens. With no host every call is a no-op.
//
// The fields are the class's, kept by each scene (a new scene starts with none set):
// every call below works on the current scene's, so it must be made inside a
// Scene::CurrentScope (a frame opens one).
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

  /// What the host sets, once per scene.
  struct Fields {
    std::optional<std::string> AppVersion;
    std::vector<Handler> GameStarted;
    std::vector<Handler> AdsActivating;
    std::vector<Handler> AdsDeactivating;
    std::vector<Handler> Shared;
  };

  /// The version text the host reports for the game; none until it sets one.
  static std::optional<std::string>& AppVersion() { return Current().AppVersion; }
  /// Called by StartGame, in the order the host added them.
  static std::vector<Handler>& GameStarted() { return Current().GameStarted; }
  /// Called by ActivateAds.
  static std::vector<Handler>& AdsActivating() { return Current().AdsActivating; }
  /// Called by DeactivateAds.
  static std::vector<Handler>& AdsDeactivating() { return Current().AdsDeactivating; }
  /// Called by Share.
  static std::vector<Handler>& Shared() { return Current().Shared; }

  /// Raises GameStarted with "GameStarted".
  static void StartGame();
  /// Raises AdsActivating with "AdsActivated".
  static void ActivateAds();
  /// Raises AdsDeactivating with "AdsDeactivated".
  static void DeactivateAds();
  /// Raises Shared with "Shared".
  static void Share();

 private:
  /// The current scene's fields.
  static Fields& Current();
};
