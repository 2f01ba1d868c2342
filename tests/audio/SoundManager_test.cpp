/*
 * Plays effects and music through the sound manager in a live scene, then checks the audio sources
 * on its object, the stored volumes and the log. The fixture builds the manager with Make, which
 * has to run before the helpers that look at its sources. Those helpers rely on the effect sources
 * coming first and the single music source last. Time moves only when a test runs frames, 60 to
 * the second, and the fade tests swap in a real-time clock they set by hand.
 */
#include "audio/SoundManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"

namespace {

using engine::AudioClip;
using engine::AudioClipRef;
using engine::AudioSource;
using engine::LogLevel;

// The sample count is seconds times the rate, so 0.5 s gives 22050 samples, all at a constant 0.2.
AudioClipRef Clip(std::string name, double seconds) {
  return AudioClip::Create(std::move(name), std::vector<float>(static_cast<size_t>(seconds * 44100), 0.2f), 44100);
}

// Must match the manager's wording: one test expects this text zero times, and that check would
// pass for nothing if the two drifted apart.
std::string Missing(const std::string& name) { return "No sound clip found with name " + name; }

class SoundManagerTest : public ::testing::Test {
 protected:
  engine::Scene scene;
  // Lets the static calls find this scene. Members are destroyed in reverse order, so it has to
  // stay declared after the scene it refers to.
  engine::Scene::CurrentScope current{scene};
  engine::LogCapture log;
  AudioClipRef collision = Clip("collision", 0.3);
  AudioClipRef theme = Clip("theme", 10.0);
  SoundManager* manager = nullptr;

  // Settings are filled in before the manager wakes, as the scene content does.
  SoundManager* Make(int bufferSize = 10) {
    engine::GameObject* o = scene.CreateObject("SoundManager");
    // Added to an active object, the component would wake before its pool size and clips were set.
    o->SetActive(false);
    manager = o->AddComponent<SoundManager>();
    manager->SoundBufferSize = bufferSize;
    manager->sounds = {collision, Clip("crash", 0.5)};
    manager->musics = {theme};
    o->SetActive(true);
    return manager;
  }
  std::vector<AudioSource*> Sources() const { return manager->Owner().GetComponents<AudioSource>(); }
  // Needs the music source to exist, since pop_back on an empty vector is undefined. With a pool
  // of 0 the result is empty.
  std::vector<AudioSource*> Effects() const {
    auto all = Sources();
    all.pop_back();  // the music source is made last
    return all;
  }
  AudioSource* Music() const { return Sources().back(); }
  int PlayingEffects() const {
    int n = 0;
    for (AudioSource* s : Effects()) n += s->IsPlaying();
    return n;
  }
  // The fallback of -1 lies outside the volumes used here, so a key that was never written cannot
  // pass for a stored one.
  float Stored(const char* key) { return scene.Store().GetFloat(key, -1); }
};

TEST_F(SoundManagerTest, StartUpBuildsEffectPoolAndLoopingMusicSource) {
  // Both volumes are stored before Make because the sources take them over at start-up.
  scene.Store().SetFloat("SoundVolume", 0.5f);
  scene.Store().SetFloat("MusicVolume", 0.25f);
  Make(4);
  ASSERT_EQ(Sources().size(), 5u);
  for (AudioSource* s : Effects()) {
    EXPECT_FLOAT_EQ(s->Volume(), 0.5f);
    EXPECT_FALSE(s->Loop());
    EXPECT_FALSE(s->PlayOnAwake());
  }
  EXPECT_FLOAT_EQ(Music()->Volume(), 0.25f);
  EXPECT_TRUE(Music()->Loop());
  EXPECT_FALSE(Music()->PlayOnAwake());
  EXPECT_FALSE(Music()->IsPlaying());
}

TEST_F(SoundManagerTest, TenEffectsInOneFramePlayAnEleventhIsDroppedSilently) {
  Make();
  // The pitch shortens the clip to 0.3 / 1.2 = 0.25 s, exactly 15 frames. At pitch 1 it would last
  // 18 and the later check for silence would fail.
  for (int n = 0; n < 10; ++n) SoundManager::PlaySfx("collision", 1.2f);
  EXPECT_EQ(PlayingEffects(), 10);
  SoundManager::PlaySfx("collision");
  SoundManager::PlaySfx("no such sound");  // no source left, so not even looked up
  EXPECT_EQ(PlayingEffects(), 10);
  EXPECT_FALSE(Music()->IsPlaying());
  EXPECT_TRUE(log.Entries().empty());

  // 0.3 s at pitch 1.2 is over within 15 frames; the same frame takes them back.
  scene.RunFrames(15);
  EXPECT_EQ(PlayingEffects(), 0);
  for (int n = 0; n < 10; ++n) SoundManager::PlaySfx("collision");
  EXPECT_EQ(PlayingEffects(), 10);
}

TEST_F(SoundManagerTest, EmptyPoolDropsEveryEffect) {
  // Only the music source remains, and an effect must not borrow it.
  Make(0);
  EXPECT_EQ(Sources().size(), 1u);
  SoundManager::PlaySfx("collision");
  SoundManager::PlaySfx(collision, 1.0f);
  EXPECT_FALSE(Music()->IsPlaying());
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SoundManagerTest, MissingNameWarnsAndHoldsItsSourceUntilTheNextFrame) {
  Make(2);
  // The unknown name uses up one of the two sources, so just one of the next two requests is
  // heard. The following frame takes the idle source back, while the 0.3 s effect still holds the
  // other.
  SoundManager::PlaySfx("bounce");
  EXPECT_EQ(log.Count(LogLevel::Warning, Missing("bounce")), 1);
  SoundManager::PlaySfx("collision");
  SoundManager::PlaySfx("collision");
  EXPECT_EQ(PlayingEffects(), 1);

  scene.RunFrame();
  SoundManager::PlaySfx("collision");
  EXPECT_EQ(PlayingEffects(), 2);
  // Still the one warning: the request dropped for want of a source logged nothing.
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(SoundManagerTest, MutedSoundRunsThePoolDryUntilVolumeRises) {
  Make();
  // At volume 0 effects still start and use up sources, but finished ones are not taken back.
  // After 60 frames all ten are silent, yet the next request finds none free.
  manager->SetSoundVolume(0);
  for (int n = 0; n < 10; ++n) SoundManager::PlaySfx("collision");
  EXPECT_EQ(PlayingEffects(), 10);
  scene.RunFrames(60);
  EXPECT_EQ(PlayingEffects(), 0);
  SoundManager::PlaySfx("collision");
  EXPECT_EQ(PlayingEffects(), 0);

  manager->SetSoundVolume(1);
  SoundManager::PlaySfx("collision");  // nothing taken back yet this frame
  EXPECT_EQ(PlayingEffects(), 0);
  scene.RunFrame();
  for (int n = 0; n < 10; ++n) SoundManager::PlaySfx("collision");
  EXPECT_EQ(PlayingEffects(), 10);
}

TEST_F(SoundManagerTest, FirstOfEqualNamesPlaysAtTheRequestedPitch) {
  Make();
  AudioClipRef second = Clip("collision", 0.3);
  // Added after the manager woke. The name lookup still picks the earlier clip, while passing a
  // clip directly plays that very one.
  manager->sounds.push_back(second);
  SoundManager::PlaySfx("collision", 0.8f);
  SoundManager::PlaySfx(second, 1.5f);
  // Sources are handed out in component order, so the index follows the order of the calls.
  auto effects = Effects();
  EXPECT_EQ(effects[0]->Clip(), collision);
  EXPECT_FLOAT_EQ(effects[0]->Pitch(), 0.8f);
  EXPECT_EQ(effects[1]->Clip(), second);
  EXPECT_FLOAT_EQ(effects[1]->Pitch(), 1.5f);
}

TEST_F(SoundManagerTest, SoundVolumeIsStoredAndHeardFromTheNextEffectOn) {
  Make();
  EXPECT_FLOAT_EQ(manager->SoundVolume(), 1);
  SoundManager::PlaySfx("collision");
  // An effect takes its volume when it starts, so the one already playing stays at 1.
  manager->SetSoundVolume(0.3f);
  EXPECT_FLOAT_EQ(Stored("SoundVolume"), 0.3f);
  SoundManager::PlaySfx("collision");
  auto effects = Effects();
  EXPECT_FLOAT_EQ(effects[0]->Volume(), 1);
  EXPECT_FLOAT_EQ(effects[1]->Volume(), 0.3f);

  scene.Store().SetFloat("SoundVolume", 0.6f);  // no cache: a write elsewhere is seen at once
  EXPECT_FLOAT_EQ(manager->SoundVolume(), 0.6f);
}

TEST_F(SoundManagerTest, MusicLoopsAndItsVolumeChangesAtOnce) {
  Make();
  EXPECT_FLOAT_EQ(manager->MusicVolume(), 1);
  SoundManager::PlayMusic("theme");
  EXPECT_TRUE(Music()->IsPlaying());
  EXPECT_EQ(Music()->Clip(), theme);
  EXPECT_EQ(PlayingEffects(), 0);
  manager->SetMusicVolume(0.4f);
  EXPECT_FLOAT_EQ(Music()->Volume(), 0.4f);
  EXPECT_FLOAT_EQ(Stored("MusicVolume"), 0.4f);
  scene.RunFrames(60 * 12);  // past the track's end: it loops
  EXPECT_TRUE(Music()->IsPlaying());
}

TEST_F(SoundManagerTest, PlayMusicWithMissingNameRestartsTheCurrentTrack) {
  Make();
  SoundManager::PlayMusic("theme");
  scene.RunFrames(60);
  EXPECT_NEAR(Music()->Time(), 1.0, 1e-3);
  // The failed lookup leaves the clip in place but still starts playback, so the position drops
  // from 1 s to 0.
  SoundManager::PlayMusic("finale");
  EXPECT_EQ(log.Count(LogLevel::Warning, Missing("finale")), 1);
  EXPECT_TRUE(Music()->IsPlaying());
  EXPECT_EQ(Music()->Clip(), theme);
  EXPECT_FLOAT_EQ(Music()->Time(), 0);
}

TEST_F(SoundManagerTest, PauseWithoutFadeTimeIsImmediateAndUnpauseCarriesOn) {
  Make();
  // PlayMusic rewinds the track on each pass, so the positions of 0.5 s and 1 s hold for both fade
  // times.
  for (float fadeTime : {0.0f, -1.0f}) {
    SCOPED_TRACE(fadeTime);
    SoundManager::PlayMusic("theme");
    scene.RunFrames(30);
    SoundManager::PauseMusic(fadeTime);
    EXPECT_FALSE(Music()->IsPlaying());
    scene.RunFrames(30);
    EXPECT_NEAR(Music()->Time(), 0.5, 1e-3);

    manager->SetMusicVolume(0.7f);
    SoundManager::UnpauseMusic();
    EXPECT_TRUE(Music()->IsPlaying());
    EXPECT_FLOAT_EQ(Music()->Volume(), 0.7f);
    scene.RunFrames(30);
    EXPECT_NEAR(Music()->Time(), 1.0, 1e-3);
  }
}

// The fade runs on real time: the game's clock is stopped throughout.
class SoundManagerFadeTest : public SoundManagerTest {
 protected:
  // Starting away from zero shows up a fade that measures from 0 instead of from its own start.
  double realTime = 100;
  void SetUp() override {
    SoundManagerTest::SetUp();
    scene.GetTime().SetRealtimeClock([this] { return realTime; });
    scene.GetTime().SetTimeScale(0);
    Make();
  }
  // Moves real time on and runs one frame.
  void At(double secondsAfterStart) {
    // The argument counts from the start, not from the last call: At(1) then At(1.5) moves on half
    // a second.
    realTime = 100 + secondsAfterStart;
    scene.RunFrame();
  }
};

TEST_F(SoundManagerFadeTest, FadesOverRealTimeThenPausesAtTheLastVolume) {
  SoundManager::PlayMusic("theme");
  // With music volume 1 the level is 1 - t / 2, giving 0.5 at 1 s and 0.25 at 1.5 s. The frame
  // that reaches 2 s pauses without setting a volume, so 0.25 remains.
  SoundManager::PauseMusic(2);
  EXPECT_FLOAT_EQ(Music()->Volume(), 1);  // the first step is taken at once
  At(1);
  EXPECT_FLOAT_EQ(Music()->Volume(), 0.5f);
  EXPECT_TRUE(Music()->IsPlaying());
  At(1.5);
  EXPECT_FLOAT_EQ(Music()->Volume(), 0.25f);
  At(2);
  EXPECT_FALSE(Music()->IsPlaying());
  EXPECT_FLOAT_EQ(Music()->Volume(), 0.25f);
}

TEST_F(SoundManagerFadeTest, LowerMusicVolumeStartsLowerAndReachesSilenceEarly) {
  // The expected levels fit v * (v - t / 2) with v = 0.5: 0.25 at the start, 0.125 at 0.5 s and 0
  // at 1 s. The track then runs on silently until the full 2 s are over.
  manager->SetMusicVolume(0.5f);
  SoundManager::PlayMusic("theme");
  SoundManager::PauseMusic(2);
  EXPECT_FLOAT_EQ(Music()->Volume(), 0.25f);
  At(0.5);
  EXPECT_FLOAT_EQ(Music()->Volume(), 0.125f);
  At(1);
  EXPECT_FLOAT_EQ(Music()->Volume(), 0);
  EXPECT_TRUE(Music()->IsPlaying());
  At(2);
  EXPECT_FALSE(Music()->IsPlaying());
}

TEST_F(SoundManagerFadeTest, UnpauseDuringAFadeDoesNotStopIt) {
  SoundManager::PlayMusic("theme");
  SoundManager::PauseMusic(2);
  At(1);
  // Puts the volume back to 1 only until the next frame; the fade keeps its original start, so 1.5
  // s gives 0.25 again.
  SoundManager::UnpauseMusic();
  EXPECT_FLOAT_EQ(Music()->Volume(), 1);
  At(1.5);
  EXPECT_FLOAT_EQ(Music()->Volume(), 0.25f);
  At(2);
  EXPECT_FALSE(Music()->IsPlaying());
}

TEST(SoundManagerAbsent, RequestMakesAManagerWithoutClips) {
  engine::Scene scene;
  engine::Scene::CurrentScope current(scene);
  engine::LogCapture log;
  // With no manager in the scene, the call itself creates one with the default pool: 10 effect
  // sources plus music make 11. Its clip list is empty, hence the warning.
  SoundManager::PlaySfx("collision");
  engine::GameObject* made = scene.Find("(singleton) SoundManager");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetComponents<AudioSource>().size(), 11u);
  EXPECT_EQ(log.CountContaining("[Singleton] An instance of SoundManager"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, Missing("collision")), 1);
}

}  // namespace

TEST_F(SoundManagerTest, KeptMusicStartsOnceAndIsOffWhileTheMusicVolumeIsZero) {
  Make();
  SoundManager::KeepMusicPlaying("theme");
  EXPECT_TRUE(Music()->IsPlaying());
  scene.RunFrames(60);
  SoundManager::KeepMusicPlaying("theme");
  EXPECT_NEAR(Music()->Time(), 1.0, 1e-3) << "asked again, it plays on instead of restarting";

  // Volume 0 halts the track rather than playing it unheard, so the 60 frames that follow do not
  // move its position from 1 s.
  manager->SetMusicVolume(0);
  EXPECT_FALSE(Music()->IsPlaying()) << "volume 0 is off";
  scene.RunFrames(60);
  manager->SetMusicVolume(0.5f);
  EXPECT_TRUE(Music()->IsPlaying());
  EXPECT_FLOAT_EQ(Music()->Volume(), 0.5f);
  EXPECT_NEAR(Music()->Time(), 1.0, 1e-3) << "carries on where it went quiet";

  // Muted before it was ever asked for: nothing plays until the volume is raised.
  manager->SetMusicVolume(0);
  // With the track stopped, raising the volume has to start it from the remembered request.
  Music()->Stop();
  SoundManager::KeepMusicPlaying("theme");
  EXPECT_FALSE(Music()->IsPlaying());
  manager->SetMusicVolume(0.8f);
  EXPECT_TRUE(Music()->IsPlaying());
  EXPECT_EQ(Music()->Clip(), theme);
  EXPECT_FLOAT_EQ(Music()->Volume(), 0.8f);
}

TEST_F(SoundManagerTest, KeepingAMissingTrackIsQuietAndLeavesTheMusicAlone) {
  Make();
  SoundManager::PlayMusic("theme");
  scene.RunFrames(30);
  // Unlike PlayMusic, an unknown name here neither warns nor rewinds: 30 frames in, the track is
  // still at 0.5 s.
  SoundManager::KeepMusicPlaying("finale");
  EXPECT_EQ(log.Count(LogLevel::Warning, Missing("finale")), 0);
  EXPECT_EQ(Music()->Clip(), theme);
  EXPECT_NEAR(Music()->Time(), 0.5, 1e-3);
}
