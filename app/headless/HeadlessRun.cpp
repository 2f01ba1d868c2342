/*
 * Runs the game without a window of its own: plain frames, the bot, the export of the sounds, and
 * the hand-off of runs that draw. Both scene runs make their scene current first, build it, stop
 * if another copy holds the saves, run their frames and then give pending posts time to leave. The
 * result goes to stdout as one JSON line and errors go to stderr, so a script can read the two
 * apart. RunAutoplay also serves a watched run, through the hooks in AutoplayWindow.
 */
#include "headless/HeadlessRun.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "AssetPaths.h"
#include "Autoplay.h"
#include "GameApplication.h"
#include "RateLevelsRun.h"
#include "SceneBuilder.h"
#include "audio/ClipLevels.h"
#include "audio/SoundClips.h"
#include "audio/WavFile.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/FixedStepClock.h"
#include "engine/platform/HttpTransport.h"
#include "engine/store/KeyValueStore.h"
#include "ui/LevelButton.h"

namespace brickfall {

namespace {

// How long a process that ends waits for its leaderboard posts to complete.
constexpr double POST_DRAIN_SECONDS = 2.0;

// The handler can interrupt the program at any instruction, so it does nothing but set this flag,
// in a type that is written in one piece.
volatile std::sig_atomic_t stopRequested = 0;
void OnStopSignal(int) { stopRequested = 1; }

// As fast as frames can be computed: the clock only counts and times them.
engine::platform::FixedStepClock RunLoop(engine::Scene& scene, const Options& options) {
  engine::platform::FixedStepClock clock;
  // Without a frame count the loop goes on until a stop signal or the game's own quit; a count of
  // 0 runs no frame at all. The conditions are read between frames, so a frame under way is
  // completed.
  while (!stopRequested && !scene.App().QuitRequested() && (!options.frames || clock.Frames() < *options.frames))
    clock.Run([&scene] { scene.RunFrame(); });
  return clock;
}

// A headless run never opens a browser.
void RefuseUrls(engine::Scene& scene) {
  scene.App().SetUrlOpener([](const std::string& url) {
    engine::Log::Info("headless: not opening " + url);
    return false;
  });
}

// Without a window no one can take the saves over: a second copy ends at once.
bool RefuseSecondCopy(const engine::Scene& scene, const Options& options) {
  if (!SavesHeldElsewhere(scene)) return false;
  std::fprintf(stderr, "brickfall: another copy of the game is using the saves in %s; not starting\n",
               Quoted(GameDataFolder(options).string()).c_str());
  return true;
}

}  // namespace

// Installed by the caller before a run; without it the two signals keep their default action and
// end the process with no summary line.
void CatchStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

bool StopRequested() { return stopRequested != 0; }

int RunAutoplay(const Options& options, const AutoplayWindow& window) {
  // The headless option wins over the hooks, and hooks without an Open count as unwatched.
  const bool watched = !options.headless && window.Open;
  // Lives outside the block below so that it outlasts the scene: the summary is printed once the
  // scene is gone.
  Autoplay::Result result;
  {
    engine::Scene scene(options.seed);
    engine::Scene::CurrentScope current(scene);
    if (!watched) {
      RefuseUrls(scene);
    } else if (!window.Open(scene)) {
      return 1;
    }
    if (!BuildScene(scene, options)) return 1;
    if (!watched && RefuseSecondCopy(scene, options)) return 1;
    // The level count is known once the levels are loaded: a range beyond it is a bad value.
    const std::map<int, LevelButton*> buttons = LevelButton::All(scene);
    // The map is ordered by level number, so its last key is the highest level. With levels 1 to
    // 30, a range of 5-40 finds no button 40, prints "5-40" and 30, and returns 2, unlike the 1 of
    // a failed run.
    if (options.levels && !buttons.contains(options.levels->last)) {
      std::fprintf(stderr, "brickfall: --levels: %s asks for levels beyond the last one, %d\n",
                   Quoted(std::to_string(options.levels->first) + "-" + std::to_string(options.levels->last)).c_str(),
                   buttons.empty() ? 0 : buttons.rbegin()->first);
      return 2;
    }
    Autoplay autoplay(scene, options);
    if (watched && window.AfterFrame) autoplay.AfterFrame = [&window, &scene] { return window.AfterFrame(scene); };
    result = autoplay.Run();
    // An endless run ends right after its game over: let its post reach the service.
    scene.Http().Drain(POST_DRAIN_SECONDS);
    // Comes before the printing because the hook may still add to the summary.
    if (watched && window.Finish && !window.Finish(scene, result.Summary)) return 1;
  }
  std::printf("%s\n", result.Summary.dump().c_str());
  std::fflush(stdout);
  // The summary is already out by now, so a failed run still shows how far it came.
  if (!result.Error.empty()) {
    std::fprintf(stderr, "brickfall: autoplay failed: %s\n", result.Error.c_str());
    return 1;
  }
  return 0;
}

int RunHeadless(const Options& options) {
  engine::Scene scene(options.seed);
  engine::Scene::CurrentScope current(scene);
  RefuseUrls(scene);
  if (!BuildScene(scene, options)) return 1;
  if (RefuseSecondCopy(scene, options)) return 1;
  const engine::platform::FixedStepClock clock = RunLoop(scene, options);
  scene.Http().Drain(POST_DRAIN_SECONDS);
  std::printf("{\"frames\":%lld,\"mean_frame_us\":%.1f,\"max_frame_us\":%.1f,\"seed\":%llu}\n",
              static_cast<long long>(clock.Frames()), clock.MeanFrameUs(), clock.FrameUsMax(),
              static_cast<unsigned long long>(options.seed));
  return 0;
}

int WriteSounds(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // Effects and music go into one list, so both are written and measured alike.
  std::vector<engine::AudioClipRef> clips = SoundClips::Create();
  for (const engine::AudioClipRef& track : SoundClips::Music()) clips.push_back(track);
  for (const engine::AudioClipRef& clip : clips) {
    std::filesystem::path file = std::filesystem::path(dir) / (clip->Name() + ".wav");
    // The first file that cannot be written ends the export; the files before it stay in the
    // folder.
    if (std::string error = WriteWav(file, *clip); !error.empty()) {
      std::fprintf(stderr, "brickfall: %s\n", error.c_str());
      return 1;
    }
    ClipLevels levels = ClipLevels::Measure(clip->Samples(), clip->SampleRate());
    std::printf("%-16s %5.2f s  peak %6.1f dB  rms %6.1f dB  loudness %6.1f dB\n", clip->Name().c_str(), clip->Length(),
                levels.peakDb, levels.rmsDb, levels.loudnessDb);
  }
  return 0;
}

int HandOffToWindowBuild(const std::vector<std::string>& args) {
  std::string full = (ExecutablePath(ProgramName()).parent_path() / WINDOW_BUILD_NAME).string();
  // execv wants pointers to writable characters, so the arguments are copied. The pointers in
  // forward point into copy and full, which must not change or go away before the call.
  std::vector<std::string> copy = args;
  std::vector<char*> forward;
  for (std::string& arg : copy) forward.push_back(arg.data());
  // execv finds the end of the list by this null pointer.
  forward.push_back(nullptr);
  // The first argument, the program's name, becomes the full path of the window build; the others
  // pass through as they were typed.
  forward[0] = full.data();
  ::execv(full.c_str(), forward.data());
  std::fprintf(stderr, "brickfall: cannot start %s: %s\n", full.c_str(), std::strerror(errno));
  return 1;
}

Executable PlainExecutable() {
  Executable plain;
  // The run kind and the parsed options are dropped, since only the raw arguments can cross into
  // another process.
  plain.Draw = [](RunKind, const Options&, const std::vector<std::string>& args) { return HandOffToWindowBuild(args); };
  return plain;
}

}  // namespace brickfall
