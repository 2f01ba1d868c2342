#include "engine/platform/web/BrowserLoop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

// Most of what follows is the page's JavaScript inside EM_ASM, which the formatter would
// take for C++ (it splits `=>`): the file keeps its own layout.
// clang-format off

namespace engine::platform::web {

namespace {

// Writes are copied to the browser's storage at most this often while playing.
constexpr double SAVE_INTERVAL_MS = 1000;

// Changes whenever a file in the save folder is written (size or time).
long long SaveStamp() {
  long long stamp = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(SAVE_DIR, ec)) {
    std::error_code e;
    stamp += static_cast<long long>(entry.file_size(e));
    stamp += entry.last_write_time(e).time_since_epoch().count() % 1000000007LL;
  }
  return stamp;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* loop) {
  if (event->hidden) static_cast<BrowserLoop*>(loop)->Hidden();
  return EM_FALSE;
}

EM_BOOL OnAnimationFrame(double nowMs, void* loop) {
  // An exception would reach the browser as a bare number: name it and stop the loop.
  try {
    return static_cast<BrowserLoop*>(loop)->Frame(nowMs) ? EM_TRUE : EM_FALSE;
  } catch (const std::exception& e) {
    Log::Error(std::string("the game stopped: ") + e.what());
    return EM_FALSE;
  }
}

}  // namespace

extern "C" {
// Called by the page's own listeners (see Start).
EMSCRIPTEN_KEEPALIVE void web_page_hidden(BrowserLoop* loop) { loop->Hidden(); }
EMSCRIPTEN_KEEPALIVE void web_page_back(BrowserLoop* loop) { loop->Back(); }
}

BrowserLoop::BrowserLoop(std::unique_ptr<Scene> scene, std::unique_ptr<WindowBackend> window)
    : scene_(std::move(scene)), window_(std::move(window)) {
  // The display paces the page: a frame may run a quarter step early so that frames a
  // step apart run one step each, and a stall is not made up in a burst.
  window_->SetStepClock(FixedStepSettings{Time::FRAME_STEP, 3, 0.25});
}

BrowserLoop::~BrowserLoop() = default;

void BrowserLoop::Start() {
  window_->OnFocusLost = [this] { FocusLost(); };
  savedStamp_ = SaveStamp();
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
  // pagehide is the last moment a closed or reloaded tab gets; the back gesture is
  // caught by keeping one history entry of our own in front of the page.
  EM_ASM(
      {
        const loop = $0;
        window.addEventListener('pagehide', () => Module._web_page_hidden(loop));
        history.pushState({ownEntry : true}, '');
        window.addEventListener('popstate', () => {
          history.pushState({ownEntry : true}, '');
          Module._web_page_back(loop);
        });
      },
      this);
  emscripten_request_animation_frame_loop(OnAnimationFrame, this);
}

bool BrowserLoop::Frame(double nowMs) {
  Scene& scene = *scene_;
  // The typed text and the pumped events reach the game between the scene's frames.
  Scene::CurrentScope current(scene);
  window_->PumpEvents(scene);
  SyncTextField();
  int ran = 0;
  // The page's test holds the game still to compare pictures of one moment.
  if (EM_ASM_INT({ return Module.pageHold ? 1 : 0; })) {
    window_->StepClock().Due(nowMs / 1000.0);
    window_->StepClock().Drop();
  } else {
    ran = window_->RunDueSteps(scene, nowMs / 1000.0);
  }
  if (ran > 0) {
    firstFrame_ = false;
    // For the page's tools: the logic frames run so far.
    EM_ASM({ Module.pageFrames = $0; }, static_cast<double>(window_->Stats().Frames));
  }
  // The page emptied the canvas (its size was set): all of it is drawn again.
  const bool cleared = EM_ASM_INT({
    const cleared = Module.pageCanvasCleared;
    Module.pageCanvasCleared = false;
    return cleared ? 1 : 0;
  });
  const bool drew = (ran > 0 || cleared) && window_->Draw(scene, cleared);
  // For measure-frame.mjs: how much of the canvas the frames draw.
  if (drew) EM_ASM({ Module.pageDrawnPixels = $0; }, static_cast<double>(window_->Stats().DrawnPixels));
  if (drew && window_->Stats().Drawn == 1) {
    // For the page (and its test): when the first picture was on screen.
    EM_ASM({ Module.pageFirstFrameMs = performance.now(); });
    // Only now the sound device, and with it the sounds' samples (the music's take a
    // while to make): a browser starts no sound before a tap anyway. What the game
    // plays already carries on in it from where it stands.
    scene.Audio().OpenDevice();
  }
  if (scene.App().QuitRequested()) {
    scene.App().CancelQuit();
    Leave();
  }
  SaveIfChanged(nowMs);
  return true;
}

void BrowserLoop::Leave() {
  // Quitting a page is going back past our own history entry, which only works when
  // the tab had a page before ours (a link, not a bookmark or a new tab); the frames
  // go on in any case, so a page that stays is never a dead picture.
  scene_->Store().Flush();
  Save();
  EM_ASM({
    if (Module.pageCanLeave && window.confirm(Module.pageLeaveQuestion || 'Leave the page?')) history.go(-2);
  });
}

void BrowserLoop::SyncTextField() {
  InputField* field = window_->EditedField();
  if (!field) {
    if (editing_) EM_ASM({ Module.pageEndEdit && Module.pageEndEdit(); });
    editing_ = false;
    return;
  }
  if (!editing_) {
    // The field's box in the canvas's pixels from its top left, for the page's input.
    const Viewport& v = window_->GetViewport();
    Rect r = RectTransform::ScreenRectOf(field->Owner());
    float top = static_cast<float>(v.Y) + static_cast<float>(v.Height) - (r.y + r.height);
    typedSeq_ = EM_ASM_INT({ return Module.pageTyped ? Module.pageTyped.seq : 0; });
    EM_ASM({ Module.pageEditText && Module.pageEditText(UTF8ToString($0), [ $1, $2, $3, $4 ]); },
           field->GetText().c_str(), static_cast<float>(v.X) + r.x, top, r.width, r.height);
    editing_ = true;
    return;
  }
  int seq = EM_ASM_INT({ return Module.pageTyped ? Module.pageTyped.seq : 0; });
  if (seq == typedSeq_) return;
  typedSeq_ = seq;
  int bytes = EM_ASM_INT({ return lengthBytesUTF8(Module.pageTyped.text) + 1; });
  std::string text(static_cast<std::size_t>(std::max(1, bytes)), '\0');
  EM_ASM({ stringToUTF8(Module.pageTyped.text, $0, $1); }, text.data(), bytes);
  text.resize(std::char_traits<char>::length(text.c_str()));
  field->SetText(text);
  // The page counts the caret in UTF-16 units, the field in bytes.
  int anchor = EM_ASM_INT({
    const t = Module.pageTyped;
    return lengthBytesUTF8(t.text.slice(0, t.anchor || 0));
  });
  int caret = EM_ASM_INT({
    const t = Module.pageTyped;
    return lengthBytesUTF8(t.text.slice(0, t.caret || 0));
  });
  field->SetSelection(anchor, caret);
  // The field may cut or clean what was typed: the page shows what the game keeps.
  if (field->GetText() != text)
    EM_ASM({ Module.pageEditText && Module.pageEditText(UTF8ToString($0), null); }, field->GetText().c_str());
  bool submit = EM_ASM_INT({
    const t = Module.pageTyped;
    const s = t.submit;
    t.submit = false;
    return s ? 1 : 0;
  });
  bool blur = EM_ASM_INT({
    const t = Module.pageTyped;
    const b = t.blur;
    t.blur = false;
    return b ? 1 : 0;
  });
  if (submit)
    field->Submit();
  else if (blur)
    field->DeactivateInputField();
}

void BrowserLoop::FocusLost() {
  // The game is not up before its first frame (its screens are found then): a focus
  // change the page reports on opening is not the player leaving.
  if (!OnFocusLost || firstFrame_) return;
  // Called from the browser's events, outside the scene's guarded callbacks.
  try {
    OnFocusLost();
  } catch (const std::exception& e) {
    Log::Error(std::string("pausing on focus loss failed: ") + e.what());
  }
}

void BrowserLoop::Hidden() {
  FocusLost();
  scene_->Store().Flush();
  Save();
}

void BrowserLoop::Back() { scene_->GetInput().QueueBack(); }

void BrowserLoop::SaveIfChanged(double nowMs) {
  if (nowMs - lastSaveMs_ < SAVE_INTERVAL_MS) return;
  lastSaveMs_ = nowMs;
  if (SaveStamp() != savedStamp_) Save();
}

void BrowserLoop::Save() {
  savedStamp_ = SaveStamp();
  // One copy at a time: a request made meanwhile runs once the current one ends.
  EM_ASM({
    if (Module.pageNoSaves) return;
    // A tab without the saves' lock writes nothing into the browser's storage: its
    // files are an old copy, which would overwrite the holder's saves.
    if (Module.pageLock && Module.pageLock.state != 'held') return;
    if (Module.pageSyncing) {
      Module.pageSyncAgain = true;
      return;
    }
    const run = () => {
      Module.pageSyncing = true;
      FS.syncfs(false, (error) => {
        Module.pageSyncing = false;
        if (error)
          console.error((Module.pageName || 'The application') + ': the game could not be saved in this browser (' + error + ')');
        else
          Module.pageSaves = (Module.pageSaves || 0) + 1;
        if (Module.pageSyncAgain) {
          Module.pageSyncAgain = false;
          run();
        }
      });
    };
    run();
  });
}

namespace {
std::function<void()>* pendingReady = nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_saves_loaded(int ok) {
  if (!ok)
    Log::Error("saves: this browser keeps no files for the page (private window or storage off); "
               "the game starts from defaults and is kept for this visit only");
  std::unique_ptr<std::function<void()>> ready(std::exchange(pendingReady, nullptr));
  if (ready && *ready) (*ready)();
}

void LoadSaves(std::function<void()> ready) {
  pendingReady = new std::function<void()>(std::move(ready));
  EM_ASM(
      {
        const dir = UTF8ToString($0);
        try {
          FS.mkdir(dir);
          FS.mount(IDBFS, {}, dir);
        } catch (e) {
          Module.pageNoSaves = true;
          Module._web_saves_loaded(0);
          return;
        }
        FS.syncfs(true, (error) => {
          if (error) Module.pageNoSaves = true;
          Module._web_saves_loaded(error ? 0 : 1);
        });
      },
      SAVE_DIR);
}

}  // namespace engine::platform::web
