/*
 * Checks that playback follows game time: a test sets up a source, runs whole frames of the scene
 * and reads back whether it plays and where it stands. A frame is 1/60 s at time scale 1, so
 * durations turn into exact frame counts, often tested one frame before the end and at it. Sound
 * output plays no part until the last test, which swaps in a backend that reads samples.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {

using engine::AudioClip;
using engine::AudioClipRef;
using engine::AudioSource;

constexpr int RATE = 44100;

// Only the length matters to these tests, so the samples are constant: 0.3 s gives 13230 of them.
AudioClipRef Clip(double seconds) {
  return AudioClip::Create("tone", std::vector<float>(static_cast<size_t>(seconds * RATE), 0.1f), RATE);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  engine::Scene scene;

  // The clip is set after the component joins an active object, so adding it has nothing to play;
  // tests call Play themselves.
  AudioSource* Source(double clipSeconds, float pitch = 1, bool loop = false) {
    auto* s = scene.CreateObject("speaker")->AddComponent<AudioSource>();
    s->SetClip(Clip(clipSeconds));
    s->SetPitch(pitch);
    s->SetLoop(loop);
    return s;
  }
};

// A clip runs out after length / pitch of game time, counted in 1/60 s frames.
TEST_F(AudioSourceTest, StopsWhenClipRunsOutInGameTime) {
  struct Case {
    double clipSeconds;
    float pitch;
    int lastPlayingFrame;  // still playing after this many frames, stopped one later
  };
  // For the first row, 0.3 s at pitch 1.5 lasts 0.2 s, which is 12 frames: playing after 11,
  // stopped after 12.
  const Case cases[] = {
      {0.3, 1.5f, 11},  // 0.2 s
      {0.3, 1.0f, 17},  // 0.3 s
      {0.5, 0.5f, 59},  // 1 s
      {0.05, 3.0f, 0},  // shorter than a frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clipSeconds << " s at pitch " << c.pitch);
    AudioSource* s = Source(c.clipSeconds, c.pitch);
    s->Play();
    ASSERT_TRUE(s->IsPlaying());
    scene.RunFrames(c.lastPlayingFrame);
    EXPECT_TRUE(s->IsPlaying());
    scene.RunFrame();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->Time(), 0);
  }
}

TEST_F(AudioSourceTest, TimeScaleStretchesAndZeroHoldsPlayback) {
  AudioSource* s = Source(0.3, 1.5f);
  s->Play();
  scene.GetTime().SetTimeScale(0);
  // Over 16 s of frames, but at scale 0 none of them adds game time.
  scene.RunFrames(1000);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_FLOAT_EQ(s->Time(), 0);

  scene.GetTime().SetTimeScale(0.5f);  // 0.2 s of game time now takes 24 frames
  scene.RunFrames(23);
  EXPECT_TRUE(s->IsPlaying());
  scene.RunFrame();
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, LoopWrapsAndKeepsPlaying) {
  AudioSource* s = Source(0.3, 1.0f, true);
  s->Play();
  scene.RunFrames(30);  // 0.5 s: once round and 0.2 s into the second pass
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->Time(), 0.2, 1e-4);
  scene.RunFrames(600);
  EXPECT_TRUE(s->IsPlaying());

  s->SetLoop(false);  // the current pass finishes, then it stops
  // The 630 frames so far are 10.5 s, exactly 35 passes of 0.3 s, so one whole pass of 18 frames
  // is left.
  scene.RunFrames(18);
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsPositionPlayCarriesOnStopRewinds) {
  AudioSource* s = Source(1.0);
  s->Play();
  scene.RunFrames(30);
  s->Pause();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(s->IsPaused());
  scene.RunFrames(300);
  EXPECT_NEAR(s->Time(), 0.5, 1e-4);

  // Half of the 1 s clip is left, so it ends on the 30th frame; a restart from 0 would need 60.
  s->Play();
  scene.RunFrames(29);
  EXPECT_TRUE(s->IsPlaying());
  scene.RunFrame();
  EXPECT_FALSE(s->IsPlaying());

  s->Play();
  scene.RunFrames(6);
  s->Pause();
  s->UnPause();
  EXPECT_TRUE(s->IsPlaying());
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_FALSE(s->IsPaused());
  EXPECT_FLOAT_EQ(s->Time(), 0);
}

TEST_F(AudioSourceTest, PlaysFromTheTimeSetAndClampsIt) {
  AudioSource* s = Source(0.3);
  s->SetTime(0.25f);
  s->Play();
  // From 0.25 s only 0.05 s is left, which is 3 frames.
  scene.RunFrames(2);
  EXPECT_TRUE(s->IsPlaying());
  scene.RunFrame();
  EXPECT_FALSE(s->IsPlaying());

  s->SetTime(5.0f);
  EXPECT_FLOAT_EQ(s->Time(), 0.3f);
  s->SetTime(-1.0f);
  EXPECT_FLOAT_EQ(s->Time(), 0);
}

TEST_F(AudioSourceTest, NewClipStopsAndRewinds) {
  AudioSource* s = Source(1.0);
  s->Play();
  scene.RunFrames(10);
  // The new clip has the same length, so the rewind cannot come from clamping the old position.
  s->SetClip(Clip(1.0));
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_FLOAT_EQ(s->Time(), 0);
}

TEST_F(AudioSourceTest, NothingPlaysWithoutClipOrOnInactiveObject) {
  auto* bare = scene.CreateObject("bare")->AddComponent<AudioSource>();
  bare->Play();
  EXPECT_FALSE(bare->IsPlaying());

  AudioSource* s = Source(1.0);
  s->Owner().SetActive(false);
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenObjectBecomesActive) {
  engine::GameObject* o = scene.CreateObject("music");
  o->SetActive(false);
  auto* s = o->AddComponent<AudioSource>();
  s->SetClip(Clip(1.0));
  EXPECT_FALSE(s->IsPlaying());
  o->SetActive(true);
  EXPECT_TRUE(s->IsPlaying());

  auto* quiet = o->AddComponent<AudioSource>();
  // Switched off before the clip is set, so neither the clip nor the off and on below may start
  // it.
  quiet->SetPlayOnAwake(false);
  quiet->SetClip(Clip(1.0));
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_FALSE(quiet->IsPlaying());
}

TEST_F(AudioSourceTest, DeactivatedOrRemovedSourceStopsAndLeavesTheSystem) {
  AudioSource* a = Source(1.0);
  AudioSource* b = Source(1.0);
  a->Play();
  b->Play();
  EXPECT_EQ(scene.Audio().SourceCount(), 2);

  a->Owner().SetActive(false);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_EQ(scene.Audio().SourceCount(), 1);

  // b itself dangles once the frame has removed the object; the handle can still be asked and
  // reads as none.
  engine::Handle<AudioSource> hb = b;
  scene.Destroy(&b->Owner());
  scene.RunFrame();
  EXPECT_FALSE(hb);
  EXPECT_EQ(scene.Audio().SourceCount(), 0);

  a->Owner().SetActive(true);
  EXPECT_EQ(scene.Audio().SourceCount(), 1);
}

TEST_F(AudioSourceTest, CopyTakesSettingsNotPlayback) {
  AudioSource* s = Source(1.0, 1.25f, true);
  s->SetVolume(0.4f);
  // The copy is active and has a clip, so playing on awake could start it and hide whether
  // playback was copied.
  s->SetPlayOnAwake(false);
  s->Play();
  scene.RunFrames(10);
  engine::GameObject* copy = scene.Instantiate(s->Owner());
  auto* c = copy->GetComponent<AudioSource>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Clip(), s->Clip());
  EXPECT_FLOAT_EQ(c->Pitch(), 1.25f);
  EXPECT_FLOAT_EQ(c->Volume(), 0.4f);
  EXPECT_TRUE(c->Loop());
  EXPECT_FALSE(c->IsPlaying());
  EXPECT_FLOAT_EQ(c->Time(), 0);
}

}  // namespace

namespace {
// A backend that takes the samples of what it plays, as a sound device does.
class ReadingBackend : public engine::SilentAudioBackend {
 public:
  // Asking for the samples is what makes a lazy clip synthesise them.
  void Play(int, const AudioClipRef& clip, const engine::VoiceSettings&) override { read += clip->Samples().size(); }
  size_t read = 0;
};
}  // namespace

TEST_F(AudioSourceTest, ASynthesisedClipIsTimedByItsLengthAndMadeOnlyForABackendThatReadsIt) {
  int made = 0;
  const auto count = static_cast<size_t>(0.3 * RATE);
  // The sample count is given up front, so the clip's length is known without running the
  // generator.
  AudioClipRef clip = AudioClip::Create("lazy", count, RATE, [&made] {
    ++made;
    return std::vector<float>(10, 0.1f);  // short: the rest is silence
  });
  auto* s = scene.CreateObject("speaker")->AddComponent<AudioSource>();
  s->SetClip(clip);
  s->Play();
  scene.RunFrames(17);
  EXPECT_TRUE(s->IsPlaying()) << "0.3 s of game time, as a clip of samples";
  scene.RunFrame();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(made, 0) << "the silent backend never needs the samples";

  auto reading = std::make_unique<ReadingBackend>();
  ReadingBackend* backend = reading.get();
  // The source is stopped here, so the swap replays nothing and read counts just the two Play
  // calls below. The system now owns the backend; the raw pointer was taken before the move.
  scene.Audio().SetBackend(std::move(reading));
  s->Play();
  s->Stop();
  s->Play();
  EXPECT_EQ(made, 1) << "made on the first play, then kept";
  EXPECT_EQ(backend->read, 2 * count);
  EXPECT_FLOAT_EQ(clip->Samples()[9], 0.1f);
  // Index 10 is the first sample past the ten that the generator returned.
  EXPECT_FLOAT_EQ(clip->Samples()[10], 0.0f);
}
