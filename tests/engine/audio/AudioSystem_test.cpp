#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::LogLevel;
using engine::OpenALAudioBackend;
using State = OpenALAudioBackend::VoiceReport::State;

// OpenAL Soft reads its driver list once, at its first call; machines without a sound
// card only open a device through the null driver. CTest sets this too.
void UseNullAudioDriver() { setenv("ALSOFT_DRIVERS", "null", 0); }

engine::AudioClipRef Clip(double seconds) {
  return AudioClip::Create("tone", std::vector<float>(static_cast<size_t>(seconds * 44100), 0.25f), 44100);
}

AudioSource* Source(engine::Scene& scene, const engine::AudioClipRef& clip) {
  auto* s = scene.CreateObject("speaker")->AddComponent<AudioSource>();
  s->SetClip(clip);
  return s;
}

// Writes down the commands that matter here, in order, into a log the test keeps.
class RecordingBackend : public engine::AudioBackend {
 public:
  explicit RecordingBackend(std::vector<std::string>& log) : log_(log) {}
  std::string_view Name() const override { return "recording"; }
  void Play(int voice, const engine::AudioClipRef&, const engine::VoiceSettings&) override { Note("play", voice); }
  void Pause(int voice) override { Note("pause", voice); }
  void Resume(int) override {}
  void Stop(int) override {}
  void SetOffset(int, double) override {}
  void SetPitch(int, float) override {}
  void SetVolume(int, float) override {}
  void SetLoop(int, bool) override {}
  void Release(int) override {}
  void SetTimeScale(float scale) override { Note("scale", scale); }

 private:
  template <class T>
  void Note(const char* what, T value) {
    std::ostringstream line;
    line << what << ' ' << value;
    log_.push_back(line.str());
  }
  std::vector<std::string>& log_;
};

TEST(AudioSystem, HeadlessIsSilentAndUnopenableDeviceFallsBackWithOneInfoLine) {
  UseNullAudioDriver();
  engine::Scene scene;
  EXPECT_EQ(scene.Audio().Backend().Name(), "silent");

  AudioSource* s = Source(scene, Clip(0.3));
  s->SetPitch(1.5f);
  s->Play();
  engine::LogCapture log;
  EXPECT_FALSE(scene.Audio().OpenDevice("no such sound device"));
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
  EXPECT_EQ(scene.Audio().Backend().Name(), "silent");

  // Timing is the engine's, so the source carries on as before.
  scene.RunFrames(11);
  EXPECT_TRUE(s->IsPlaying());
  scene.RunFrame();
  EXPECT_FALSE(s->IsPlaying());
}

TEST(AudioSystem, DevicePlaysSourcesWithTheirSettingsAndSharesUploads) {
  UseNullAudioDriver();
  engine::Scene scene;
  engine::AudioClipRef clip = Clip(2.0);
  AudioSource* early = Source(scene, clip);
  early->SetVolume(0.5f);
  early->Play();
  scene.RunFrames(30);

  engine::LogCapture log;
  ASSERT_TRUE(scene.Audio().OpenDevice()) << "the null driver should open";
  EXPECT_TRUE(log.Entries().empty());
  auto& device = dynamic_cast<OpenALAudioBackend&>(scene.Audio().Backend());

  // A source that was playing carries on on the device from where it was.
  auto r = device.Report(early->VoiceId());
  EXPECT_EQ(r.state, State::Playing);
  EXPECT_FLOAT_EQ(r.volume, 0.5f);
  EXPECT_GE(r.offset, 0.45f);

  AudioSource* s = Source(scene, clip);
  s->SetPitch(1.25f);
  s->SetVolume(0.75f);
  s->SetLoop(true);
  s->Play();
  r = device.Report(s->VoiceId());
  EXPECT_EQ(r.state, State::Playing);
  EXPECT_FLOAT_EQ(r.pitch, 1.25f);
  EXPECT_FLOAT_EQ(r.volume, 0.75f);
  EXPECT_TRUE(r.loop);
  EXPECT_EQ(device.BufferCount(), 1) << "one upload per clip";

  s->Pause();
  s->SetTime(1.5f);
  s->SetVolume(0.25f);
  r = device.Report(s->VoiceId());
  EXPECT_EQ(r.state, State::Paused);
  EXPECT_NEAR(r.offset, 1.5f, 0.01f);
  EXPECT_FLOAT_EQ(r.volume, 0.25f);
  s->UnPause();
  EXPECT_EQ(device.Report(s->VoiceId()).state, State::Playing);

  s->Stop();
  EXPECT_EQ(device.Report(s->VoiceId()).state, State::Stopped);

  // A clip nobody holds any more gives its upload back when the next one comes.
  s->SetClip(Clip(0.5));
  s->SetLoop(false);
  early->SetClip(nullptr);
  clip.reset();
  s->Play();
  EXPECT_EQ(device.BufferCount(), 1);

  // The engine, not the device, decides when a source is done.
  scene.RunFrames(30);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(device.Report(s->VoiceId()).state, State::Stopped);

  int voice = s->VoiceId();
  s->Owner().SetActive(false);
  EXPECT_EQ(device.Report(voice).state, State::None);
}

TEST(AudioSystem, BackendIsToldOfEachTimeScaleChangeAndANewOneOfTheScaleBeforeItsSources) {
  engine::Scene scene;
  std::vector<std::string> first;
  scene.Audio().SetBackend(std::make_unique<RecordingBackend>(first));
  EXPECT_EQ(first, (std::vector<std::string>{"scale 1"}));

  first.clear();
  scene.RunFrames(3);
  const float scales[] = {0, 0, 0.5f, 2, -1, 1};
  for (float scale : scales) {
    scene.GetTime().SetTimeScale(scale);
    scene.RunFrames(2);
  }
  EXPECT_EQ(first, (std::vector<std::string>{"scale 0", "scale 0.5", "scale 2", "scale 0", "scale 1"}));

  // Swapped while the game is paused, the new backend must hear of it before the
  // sources are played on it again, or they would sound.
  AudioSource* playing = Source(scene, Clip(1.0));
  playing->Play();
  AudioSource* paused = Source(scene, Clip(1.0));
  paused->Play();
  paused->Pause();
  scene.GetTime().SetTimeScale(0);
  scene.RunFrame();
  std::vector<std::string> second;
  scene.Audio().SetBackend(std::make_unique<RecordingBackend>(second));
  const std::string p = std::to_string(playing->VoiceId()), q = std::to_string(paused->VoiceId());
  EXPECT_EQ(second, (std::vector<std::string>{"scale 0", "play " + p, "play " + q, "pause " + q}));
}

class DeviceTimeScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseNullAudioDriver();
    ASSERT_TRUE(scene.Audio().OpenDevice()) << "the null driver should open";
    device = &dynamic_cast<OpenALAudioBackend&>(scene.Audio().Backend());
  }

  // Loops, so that the device never runs out of a clip during a test.
  AudioSource* Looping(float pitch = 1) {
    AudioSource* s = Source(scene, clip);
    s->SetLoop(true);
    s->SetPitch(pitch);
    return s;
  }
  bool Sounding(const AudioSource* s) const { return device->Report(s->VoiceId()).state == State::Playing; }
  void ScaleFromNextFrame(float scale) {
    scene.GetTime().SetTimeScale(scale);
    scene.RunFrame();
  }

  engine::Scene scene;
  engine::AudioClipRef clip = Clip(2.0);
  OpenALAudioBackend* device = nullptr;
};

// Whatever the game does to a source around a pause, nothing sounds while the time
// scale is 0, and afterwards the device sounds exactly the sources the engine plays.
TEST_F(DeviceTimeScaleTest, NothingSoundsAtScaleZeroAndTheGamesOwnPauseAndStopOutlastIt) {
  using Step = std::function<void(AudioSource&)>;
  const Step none = [](AudioSource&) {};
  const Step play = [](AudioSource& s) { s.Play(); };
  const Step pause = [](AudioSource& s) { s.Pause(); };
  const Step unpause = [](AudioSource& s) { s.UnPause(); };
  const Step stop = [](AudioSource& s) { s.Stop(); };
  const Step playThenPause = [](AudioSource& s) { s.Play(), s.Pause(); };
  const Step playThenStop = [](AudioSource& s) { s.Play(), s.Stop(); };
  const Step moveOn = [](AudioSource& s) { s.SetTime(1); };
  const Step playFromOn = [](AudioSource& s) { s.SetTime(1), s.Play(); };
  struct Case {
    const char* name;
    Step before;  // at scale 1
    Step during;  // at scale 0
    bool playingAfter;
    float offsetAfter = -1;  // where the device plays just after, when it matters
  };
  const Case cases[] = {
      {"playing", play, none, true},
      {"paused by the game", playThenPause, none, false},
      {"stopped by the game", playThenStop, none, false},
      {"paused during the pause", play, pause, false},
      {"stopped during the pause", play, stop, false},
      {"unpaused during the pause", playThenPause, unpause, true},
      {"started during the pause", none, play, true, 0},
      {"started at 1 s during the pause", none, playFromOn, true, 1},
      {"started and paused during the pause", none, playThenPause, false},
      {"started and stopped during the pause", none, playThenStop, false},
      {"restarted during the pause", playThenPause, play, true},
      {"moved to 1 s during the pause", play, moveOn, true, 1},
  };
  std::vector<AudioSource*> sources;
  for (const Case& c : cases) {
    sources.push_back(Looping());
    c.before(*sources.back());
  }
  scene.RunFrame();

  ScaleFromNextFrame(0);
  for (size_t k = 0; k < std::size(cases); ++k) cases[k].during(*sources[k]);
  scene.RunFrames(3);
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    EXPECT_FALSE(Sounding(sources[k]));
  }

  ScaleFromNextFrame(1);
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    EXPECT_EQ(sources[k]->IsPlaying(), cases[k].playingAfter);
    EXPECT_EQ(Sounding(sources[k]), cases[k].playingAfter);
    if (cases[k].offsetAfter >= 0) {
      // Not to the sample: the device has been playing for a moment already.
      float offset = device->Report(sources[k]->VoiceId()).offset;
      EXPECT_GE(offset, cases[k].offsetAfter);
      EXPECT_LT(offset, cases[k].offsetAfter + 0.5f);
    }
    // A source the game paused must still be resumable, not lost.
    sources[k]->UnPause();
    EXPECT_EQ(Sounding(sources[k]), sources[k]->IsPlaying());
  }
}

TEST_F(DeviceTimeScaleTest, DevicePitchIsTheSourcesPitchTimesTheScaleAndStaysPositive) {
  struct Case {
    float pitch, scale, devicePitch;
  };
  const Case cases[] = {
      {1, 0.5f, 0.5f},
      {1.25f, 0.5f, 0.625f},
      {0.75f, 2, 1.5f},
      {1.5f, 1, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " at scale " << c.scale);
    AudioSource* before = Looping(c.pitch);
    before->Play();
    ScaleFromNextFrame(c.scale);
    AudioSource* after = Looping(c.pitch);
    after->Play();
    AudioSource* changed = Looping(1);
    changed->Play();
    changed->SetPitch(c.pitch);
    for (const AudioSource* s : {before, after, changed}) {
      auto r = device->Report(s->VoiceId());
      EXPECT_EQ(r.state, State::Playing);
      EXPECT_FLOAT_EQ(r.pitch, c.devicePitch);
    }
    ScaleFromNextFrame(1);
    EXPECT_FLOAT_EQ(device->Report(before->VoiceId()).pitch, c.pitch) << "back to its own pitch";
    // Paused and resumed, a voice plays at the pitch of the moment.
    ScaleFromNextFrame(0);
    ScaleFromNextFrame(c.scale);
    EXPECT_FLOAT_EQ(device->Report(before->VoiceId()).pitch, c.devicePitch);
    ScaleFromNextFrame(1);
  }

  // OpenAL refuses a pitch of 0: a crawl of a scale, or a source at pitch 0, keeps a
  // small positive one and carries on.
  AudioSource* still = Looping(0);
  still->Play();
  AudioSource* crawl = Looping(1);
  crawl->Play();
  ScaleFromNextFrame(1e-6f);
  for (const AudioSource* s : {still, crawl}) {
    auto r = device->Report(s->VoiceId());
    EXPECT_EQ(r.state, State::Playing);
    EXPECT_GT(r.pitch, 0.0f);
    EXPECT_LT(r.pitch, 0.01f);
  }
}

}  // namespace

namespace {

// An idle device still mixes on a thread of its own: with nothing sounding for a while
// it rests, and the next sound wakes it before it starts.
TEST_F(DeviceTimeScaleTest, AQuietDeviceRestsAndWakesForTheNextSound) {
  AudioSource* s = Source(scene, Clip(0.05));
  s->Play();
  scene.RunFrame();
  EXPECT_FALSE(device->Suspended());
  EXPECT_TRUE(Sounding(s));
  scene.RunFrames(5 + OpenALAudioBackend::QUIET_FRAMES);
  ASSERT_FALSE(s->IsPlaying());
  EXPECT_TRUE(device->Suspended());
  s->Play();
  EXPECT_FALSE(device->Suspended());
  EXPECT_TRUE(Sounding(s));

  // A voice that keeps sounding keeps it awake; one paused by the game's pause does not.
  AudioSource* loop = Looping();
  loop->Play();
  scene.RunFrames(3 * OpenALAudioBackend::QUIET_FRAMES);
  EXPECT_FALSE(device->Suspended());
  ScaleFromNextFrame(0);
  scene.RunFrames(2 * OpenALAudioBackend::QUIET_FRAMES);
  EXPECT_TRUE(device->Suspended());
  ScaleFromNextFrame(1);
  EXPECT_FALSE(device->Suspended());
  EXPECT_TRUE(Sounding(loop));
}

}  // namespace
