#include "engine/AudioSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/AudioBackend.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/OpenALAudioBackend.h"
#include "engine/Scene.h"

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

}  // namespace
