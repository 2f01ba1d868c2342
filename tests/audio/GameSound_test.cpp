// The game's sound as the command line builds it, headless: the menu music, the
// settings screen's volume sliders, and no synthesis while nothing is heard.
#include <gtest/gtest.h>

#include <cstdlib>
#include "audio/SoundClips.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/core/GameObject.h"
#include "game/GameSceneFixture.h"
#include "ui/SettingsMenu.h"

namespace {

// Drives the sound settings through the built game. A second Build() within a test stands for the
// next start over the same store. The helpers look up the manager and the screens afresh on each
// call, so they hold on to nothing from before a Build().
class GameSoundTest : public game_test::GameSceneTest {
 protected:
  // Relies on the music's source being the last AudioSource on the manager's object, after those
  // of the effects.
  engine::AudioSource& Music() const { return *SoundManager::i()->Owner().GetComponents<engine::AudioSource>().back(); }
  engine::Slider& Slider(const char* name) const {
    engine::GameObject* o = Screen("Settings").Owner().FindChild(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<engine::Slider>();
  }
  /// The volume the next effect plays at.
  float EffectPlaysAt() const {
    SoundManager& sound = *SoundManager::i();
    engine::AudioSource* source = sound.GetAudioSource();
    EXPECT_NE(source, nullptr);
    // -1 lies outside the volumes the tests compare with, 0 to 1, so a missing source fails the
    // caller's check too.
    if (!source) return -1;
    sound.PlaySound("collision", sound.sounds, source, 1.0f);
    return source->Volume();
  }
};

TEST_F(GameSoundTest, TheChosenEffectsVolumeIsKeptAcrossStartsAndThroughMuteAndUnmute) {
  Build();
  Gm().OnShowSettingsPressed();
  Frames(30);
  Slider("SoundSlider").SetValue(0.6f);
  EXPECT_FLOAT_EQ(EffectPlaysAt(), 0.6f);
  Build();
  EXPECT_FLOAT_EQ(EffectPlaysAt(), 0.6f) << "a start keeps the chosen volume";
  Gm().OnShowSettingsPressed();
  Frames(30);
  EXPECT_FLOAT_EQ(Slider("SoundSlider").Value(), 0.6f);

  Gm().ChangeSound();
  EXPECT_TRUE(GameManager::SoundOff);
  EXPECT_FLOAT_EQ(EffectPlaysAt(), 0.0f);
  Build();
  EXPECT_FLOAT_EQ(EffectPlaysAt(), 0.0f) << "muted stays muted after a start";
  Gm().ChangeSound();
  EXPECT_FLOAT_EQ(EffectPlaysAt(), 0.6f) << "unmuted, the chosen level is back";
  // Muting and unmuting left the stored level as it was; the fallback of -1 would show up a
  // missing key.
  EXPECT_FLOAT_EQ(scene->Store().GetFloat(SaveKeys::SOUND_VOLUME, -1), 0.6f);

  // A store muted by writing 0 into the volume is heard again once switched on.
  Gm().ChangeSound();
  scene->Store().SetFloat(SaveKeys::SOUND_VOLUME, 0);
  Build();
  Gm().ChangeSound();
  // The stored 0 holds no level to go back to, so unmuting gives full volume, not the 0.6 chosen
  // earlier.
  EXPECT_FLOAT_EQ(EffectPlaysAt(), 1.0f);
}

TEST_F(GameSoundTest, MenuMusicPlaysOnAndTheSettingsSlidersSetTheStoredVolumes) {
  Build();
  ASSERT_TRUE(Shown("MainMenu"));
  ASSERT_TRUE(Music().IsPlaying());
  EXPECT_EQ(Music().Clip()->Name(), SoundClips::MENU_MUSIC);
  EXPECT_TRUE(Music().Loop());

  Frames(60);
  // Taken after 60 frames, for the check on the main menu below. In between, the slider switches
  // the music off and on, and 30 frames follow. Started over, the music would have only those 30
  // frames behind it and fall short of this mark, so passing it means the music resumed where it
  // stopped.
  float playedFor = Music().Time();
  Gm().OnShowSettingsPressed();
  Frames(30);
  ASSERT_TRUE(Shown("Settings"));
  EXPECT_FLOAT_EQ(Slider("MusicSlider").Value(), 1.0f) << "the stored volume, 1 when never set";
  Slider("MusicSlider").SetValue(0.3f);
  EXPECT_FLOAT_EQ(scene->Store().GetFloat(SaveKeys::MUSIC_VOLUME, -1), 0.3f);
  EXPECT_FLOAT_EQ(Music().Volume(), 0.3f) << "heard at once";
  Slider("SoundSlider").SetValue(0.6f);
  EXPECT_FLOAT_EQ(scene->Store().GetFloat(SaveKeys::SOUND_VOLUME, -1), 0.6f);

  Slider("MusicSlider").SetValue(0);
  EXPECT_FALSE(Music().IsPlaying()) << "music volume 0 is off";
  Slider("MusicSlider").SetValue(0.4f);
  EXPECT_TRUE(Music().IsPlaying());
  Gm().OnShowMainMenuPressed();
  Frames(30);
  ASSERT_TRUE(Shown("MainMenu"));
  EXPECT_GT(Music().Time(), playedFor) << "back on the main menu the music plays on, not from its start";

  // The next start reads the stored music volume: at 0 the main menu is silent until
  // the slider is raised.
  Slider("MusicSlider").SetValue(0);
  Frames(1);
  Build();
  ASSERT_TRUE(Shown("MainMenu"));
  EXPECT_FALSE(Music().IsPlaying());
  Gm().OnShowSettingsPressed();
  Frames(30);
  EXPECT_FLOAT_EQ(Slider("MusicSlider").Value(), 0.0f);
  Slider("MusicSlider").SetValue(0.5f);
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_EQ(Music().Clip()->Name(), SoundClips::MENU_MUSIC);
}

TEST_F(GameSoundTest, AHeadlessRunSynthesisesNoSoundYetTimesEveryOneItPlays) {
  // The count belongs to the whole process and other tests may have raised it, so only the
  // difference tells anything.
  int before = engine::AudioClip::SynthesisCount();
  Build();
  ASSERT_TRUE(Music().IsPlaying());
  for (const engine::AudioClipRef& clip : SoundManager::i()->sounds) SoundManager::PlaySfx(clip->Name());
  int playing = 0;
  for (engine::AudioSource* s : SoundManager::i()->Owner().GetComponents<engine::AudioSource>())
    playing += s->IsPlaying();
  // Playing sources are counted, not clips: 10 + 1 comes out when each effect got a source of its
  // own and none was cut off by the next.
  EXPECT_EQ(playing, 11) << "ten effects and the music";
  Frames(60);  // longer than the longest effect
  playing = 0;
  for (engine::AudioSource* s : SoundManager::i()->Owner().GetComponents<engine::AudioSource>())
    playing += s->IsPlaying();
  EXPECT_EQ(playing, 1) << "the effects ran out on time, only the music plays";
  EXPECT_EQ(engine::AudioClip::SynthesisCount(), before);
}

TEST_F(GameSoundTest, ThroughASoundDeviceTheMenuMusicLoopsAndAnEffectIsMadeWhenFirstPlayed) {
  // OpenAL Soft reads this variable when it loads its drivers, so it must be set before
  // OpenDevice(). The null driver needs no sound hardware. The last argument, 0, leaves a value
  // already in the environment alone.
  setenv("ALSOFT_DRIVERS", "null", 0);
  Build();
  ASSERT_TRUE(scene->Audio().OpenDevice()) << "the null driver should open";
  // A backend of any other type throws std::bad_cast here, which fails the test.
  auto& device = dynamic_cast<engine::OpenALAudioBackend&>(scene->Audio().Backend());
  auto music = device.Report(Music().VoiceId());
  EXPECT_EQ(music.state, engine::OpenALAudioBackend::VoiceReport::State::Playing);
  EXPECT_TRUE(music.loop);
  EXPECT_TRUE(Music().Clip()->Synthesised()) << "the device took its samples";

  engine::AudioClipRef crash;
  for (const engine::AudioClipRef& clip : SoundManager::i()->sounds)
    if (clip->Name() == "crash") crash = clip;
  ASSERT_TRUE(crash);
  SoundManager::PlaySfx("crash");
  // Asked before a frame has run and before the call to Samples() below, which would make the
  // samples itself, so it was PlaySfx() that had them made.
  EXPECT_TRUE(crash->Synthesised());
  EXPECT_EQ(crash->Samples().size(), crash->SampleCount());
  Frames(1);
}

}  // namespace
