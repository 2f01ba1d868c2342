#include "host/WinBridge.h"

#include "engine/core/Scene.h"

namespace {

void Raise(const std::vector<WinBridge::Handler>& handlers, const char* message) {
  if (handlers.empty()) return;
  // A handler may add or remove handlers; this call runs the ones there now.
  const auto snapshot = handlers;
  CustomEventArgs args(message);
  for (const auto& handler : snapshot)
    if (handler) handler(nullptr, args);
}

}  // namespace

WinBridge::Fields& WinBridge::Current() { return engine::Scene::Current()->Context().GetOrEmplace<Fields>(); }

void WinBridge::StartGame() { Raise(GameStarted(), "GameStarted"); }
void WinBridge::ActivateAds() { Raise(AdsActivating(), "AdsActivated"); }
void WinBridge::DeactivateAds() { Raise(AdsDeactivating(), "AdsDeactivated"); }
void WinBridge::Share() { Raise(Shared(), "Shared"); }
