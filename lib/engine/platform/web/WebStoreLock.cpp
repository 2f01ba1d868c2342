#include "engine/platform/web/WebStoreLock.h"

#include <emscripten.h>

#include <memory>
#include <utility>

// Most of what follows is the page's JavaScript inside EM_ASM, which the formatter would
// take for C++ (it splits `=>`): the file keeps its own layout.
// clang-format off

namespace engine::platform::web {

namespace {
std::function<void()>* pendingReady = nullptr;
std::function<void()>* onTakeoverAsked = nullptr;
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void web_lock_answered() {
  std::unique_ptr<std::function<void()>> ready(std::exchange(pendingReady, nullptr));
  if (ready && *ready) (*ready)();
}
EMSCRIPTEN_KEEPALIVE void web_takeover_asked() {
  if (onTakeoverAsked && *onTakeoverAsked) (*onTakeoverAsked)();
}
}

void RequestSavesLock(std::function<void()> ready, std::function<void()> takeoverAsked) {
  pendingReady = new std::function<void()>(std::move(ready));
  onTakeoverAsked = new std::function<void()>(std::move(takeoverAsked));
  EM_ASM(
      {
        const NAME = Module.pageSavesLockName || 'saves';
        const L = Module.pageLock = ({state : 'waiting', release : null, stolen : false, asked : false});
        L.channel = typeof BroadcastChannel == 'function' ? new BroadcastChannel(NAME) : null;
        // Holding is a promise that ends when this tab lets go.
        L.hold = () => new Promise((resolve) => { L.release = resolve; });
        // The lock taken from this tab: nothing of it may be written any more.
        L.lost = () => {
          if (L.state != 'held') return;
          L.stolen = true;
          L.asked = true;
          Module._web_takeover_asked();
        };
        if (L.channel)
          L.channel.onmessage = (e) => {
            if (e.data == 'takeover' && L.state == 'held' && !L.asked) {
              L.asked = true;
              Module._web_takeover_asked();
            }
          };
        if (!navigator.locks) {
          L.state = 'held';
          Module._web_lock_answered();
          return;
        }
        navigator.locks
            .request(NAME, {ifAvailable : true},
                     (lock) => {
                       L.state = lock ? 'held' : 'waiting';
                       Module._web_lock_answered();
                       return lock ? L.hold() : null;
                     })
            .catch(() => L.lost());
      });
}

bool WebStoreLock::TryAcquire() { return Held(); }

bool WebStoreLock::Held() const {
  return EM_ASM_INT({ return Module.pageLock && Module.pageLock.state == 'held' ? 1 : 0; }) != 0;
}

void WebStoreLock::RequestTakeover() {
  EM_ASM(
      {
        const NAME = Module.pageSavesLockName || 'saves';
        const L = Module.pageLock;
        if (!L || L.state == 'held' || L.state == 'taking') return;
        L.state = 'taking';
        // Granted once the holder has saved and let go: the saves it left are read in first.
        const grant = (lock) => {
          clearTimeout(L.stealTimer);
          L.stolen = false;
          L.asked = false;
          const held = L.hold();
          FS.syncfs(true, (error) => {
            if (error) console.error((Module.pageName || 'The application') + ': the saves of the other tab could not be read (' + error + ')');
            L.state = 'held';
          });
          return held;
        };
        const waiting = new AbortController();
        navigator.locks.request(NAME, {signal : waiting.signal}, grant).catch(() => {
          if (L.state == 'held') L.lost();
        });
        // A holder that does not answer (a frozen tab) has it taken.
        L.stealTimer = setTimeout(() => {
          if (L.state != 'taking') return;
          waiting.abort();
          navigator.locks.request(NAME, {steal : true}, grant).catch(() => L.lost());
        }, $0);
        if (L.channel) L.channel.postMessage('takeover');
      },
      TAKEOVER_WAIT_MS);
}

bool WebStoreLock::TakeoverRequested() {
  return EM_ASM_INT({ return Module.pageLock && Module.pageLock.asked ? 1 : 0; }) != 0;
}

void WebStoreLock::Release() {
  EM_ASM({
    const L = Module.pageLock;
    if (!L) return;
    const wasHeld = L.state == 'held';
    L.state = 'lost';
    const free = () => {
      const release = L.release;
      L.release = null;
      if (release) release();
    };
    if (!wasHeld || L.stolen) return free();
    // What this tab saved reaches the browser's storage before the other tab reads it.
    const copy = () => {
      if (Module.pageSyncing) return setTimeout(copy, 20);
      Module.pageSyncing = true;
      FS.syncfs(false, (error) => {
        Module.pageSyncing = false;
        if (error) console.error((Module.pageName || 'The application') + ': the game could not be saved in this browser (' + error + ')');
        free();
      });
    };
    copy();
  });
}

}  // namespace engine::platform::web
