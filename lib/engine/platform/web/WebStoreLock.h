// WebStoreLock: one tab of the page writes the saves. The tab that holds the browser's
// lock of the saves (Web Locks) writes them; a tab opened beside it finds the lock
// taken and writes nothing. Asked to take over (a message on a BroadcastChannel), the
// holder lets its store go, copies the saves to the browser's storage and only then
// releases the lock; the new holder reads them in before it opens the store. A holder
// that does not answer within TAKEOVER_WAIT_MS (a frozen tab) has the lock taken from it.
//
// Platform: emscripten. A browser without Web Locks is not locked (each tab writes).
// The lock's name is PageSettings::SavesLockName.
#pragma once

#include <functional>
#include <string>

#include "engine/store/StoreLock.h"

namespace engine::platform::web {

class WebStoreLock : public StoreLock {
 public:
  static constexpr int TAKEOVER_WAIT_MS = 5000;

  bool TryAcquire() override;
  bool Held() const override;
  void RequestTakeover() override;
  bool TakeoverRequested() override;
  void Release() override;
  std::string Holder() const override { return "another tab of this page"; }
};

/// Asks for the saves' lock without waiting for it; `ready` runs once the browser
/// answered (held or not). `takeoverAsked` runs when another tab asks for the saves,
/// at once, even while this tab is hidden and draws no frames.
void RequestSavesLock(std::function<void()> ready, std::function<void()> takeoverAsked);

}  // namespace engine::platform::web
