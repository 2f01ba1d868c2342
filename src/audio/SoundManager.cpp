/*
 * Lends pooled audio sources to sound effects and drives one looping music source, reading the
 * volumes from the scene's store at each play. Awake must run first: it fills inactiveAudio and
 * sets musicAudio, and until then effect requests get no source and PlayMusic returns early. An
 * effect request moves a source into activeAudio, and Update moves it back once it has stopped.
 * The static calls go through the singleton and do nothing without one. KeepMusicPlaying and
 * SetMusicVolume share wantedMusic and musicMutedByVolume, which decide whether a raised volume
 * resumes a track or starts one.
 */
#include "audio/SoundManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "state/SaveKeys.h"

// The source handles, the wanted track and both mute flags start at their defaults, so the copy
// does not share sources with the original.
SoundManager::SoundManager(const SoundManager& other)
    : Singleton<SoundManager>(other),
      sounds(other.sounds),
      musics(other.musics),
      SoundBufferSize(other.SoundBufferSize) {}

float SoundManager::SoundVolume() const {
  return GetScene().Store().GetFloat(SaveKeys::SOUND_VOLUME, SaveKeys::VOLUME_DEFAULT);
}

void SoundManager::SetSoundVolume(float volume) { GetScene().Store().SetFloat(SaveKeys::SOUND_VOLUME, volume); }

float SoundManager::MusicVolume() const {
  return GetScene().Store().GetFloat(SaveKeys::MUSIC_VOLUME, SaveKeys::VOLUME_DEFAULT);
}

void SoundManager::SetMusicVolume(float volume) {
  if (musicAudio) musicAudio->SetVolume(volume);
  GetScene().Store().SetFloat(SaveKeys::MUSIC_VOLUME, volume);
  // The level is stored even without a music source, and before the restart below, because
  // KeepMusicPlaying reads it back from the store and would refuse to start at the old 0.
  if (!musicAudio) return;
  // Music at volume 0 is off, not playing unheard.
  if (volume <= 0) {
    // Only music that was playing gets the flag, so a track stopped by PauseMusic stays paused
    // when the volume rises again.
    if (musicAudio->IsPlaying()) {
      musicAudio->Pause();
      musicMutedByVolume = true;
    }
    return;
  }
  if (musicMutedByVolume && musicAudio->IsPaused()) {
    musicMutedByVolume = false;
    musicAudio->UnPause();
  } else if (!wantedMusic.empty() && !musicAudio->IsPlaying() && !musicAudio->IsPaused()) {
    KeepMusicPlaying(wantedMusic);
  }
}

void SoundManager::Awake() {
  for (int n = 0; n < SoundBufferSize; ++n) {
    auto* source = Owner().AddComponent<engine::AudioSource>();
    source->SetVolume(EffectVolume());
    source->SetPlayOnAwake(false);
    source->SetLoop(false);
    inactiveAudio.push_back(source);
  }
  auto* music = Owner().AddComponent<engine::AudioSource>();
  music->SetVolume(MusicVolume());
  music->SetPlayOnAwake(false);
  music->SetLoop(true);
  musicAudio = music;
}

void SoundManager::Update() {
  // While effects are muted nothing is taken back, so the pool runs dry.
  if (EffectVolume() <= 0 || activeAudio.empty()) return;
  // Walks backwards so that an erase shifts only entries already checked: removing index 1 of 3
  // moves index 2 down, and index 0 comes next.
  for (size_t n = activeAudio.size(); n-- > 0;) {
    engine::Handle<engine::AudioSource> source = activeAudio[n];
    if (source && source->IsPlaying()) continue;
    activeAudio.erase(activeAudio.begin() + static_cast<std::ptrdiff_t>(n));
    // A source that no longer exists leaves both lists, which shrinks the pool; a live one joins
    // the back of the queue.
    if (source) inactiveAudio.push_back(source);
  }
}

engine::AudioSource* SoundManager::GetAudioSource() {
  if (inactiveAudio.empty()) return nullptr;
  engine::Handle<engine::AudioSource> source = inactiveAudio.front();
  activeAudio.push_back(source);
  inactiveAudio.erase(inactiveAudio.begin());
  return source.Get();
}

void SoundManager::PlaySfx(const std::string& sfxName, float pitch) {
  SoundManager* manager = i();
  if (!manager) return;
  engine::AudioSource* source = manager->GetAudioSource();
  manager->PlaySound(sfxName, manager->sounds, source, pitch);
}

void SoundManager::PlaySfx(const engine::AudioClipRef& clip, float pitch) {
  SoundManager* manager = i();
  if (!manager) return;
  engine::AudioSource* source = manager->GetAudioSource();
  manager->PlaySound(clip, source, pitch);
}

void SoundManager::PlaySound(const std::string& soundName, const std::vector<engine::AudioClipRef>& pool,
                             engine::AudioSource* audioOut, float pitch) {
  // An empty pool ends here, before the lookup, so a dropped effect logs no warning even when its
  // name is unknown.
  if (!audioOut) return;
  auto found = std::find_if(pool.begin(), pool.end(),
                            [&](const engine::AudioClipRef& clip) { return clip && clip->Name() == soundName; });
  if (found == pool.end()) {
    engine::Log::Warning("No sound clip found with name " + soundName);
    return;
  }
  PlaySound(*found, audioOut, pitch);
}

void SoundManager::PlaySound(const engine::AudioClipRef& clip, engine::AudioSource* audioOut, float pitch) {
  if (!audioOut) return;
  audioOut->SetClip(clip);
  audioOut->SetPitch(pitch);
  // Read at every play, so a changed volume is heard from the next sound on.
  audioOut->SetVolume(audioOut == musicAudio.Get() ? MusicVolume() : EffectVolume());
  audioOut->Play();
}

void SoundManager::PlayMusic(const std::string& trackName) {
  SoundManager* manager = i();
  if (!manager || !manager->musicAudio) return;
  engine::AudioSource* music = manager->musicAudio.Get();
  // Rewound before the lookup: a missing name restarts the current track.
  music->SetTime(0);
  music->SetVolume(manager->MusicVolume());
  manager->PlaySound(trackName, manager->musics, music, 1.0f);
}

void SoundManager::KeepMusicPlaying(const std::string& trackName) {
  SoundManager* manager = i();
  if (!manager || !manager->musicAudio) return;
  // A scene without the track (a test's, say) just stays quiet.
  if (std::none_of(manager->musics.begin(), manager->musics.end(),
                   [&](const engine::AudioClipRef& clip) { return clip && clip->Name() == trackName; }))
    return;
  // Remembered before the volume check, so a track asked for at volume 0 can be started later by
  // SetMusicVolume.
  manager->wantedMusic = trackName;
  if (manager->MusicVolume() <= 0) return;
  engine::AudioSource* music = manager->musicAudio.Get();
  if (music->IsPlaying() && music->Clip() && music->Clip()->Name() == trackName) return;
  // Left set, the flag would let a later volume change resume music that PauseMusic had stopped.
  manager->musicMutedByVolume = false;
  PlayMusic(trackName);
}

void SoundManager::PauseMusic(float fadeTime) {
  SoundManager* manager = i();
  if (!manager || !manager->musicAudio) return;
  if (fadeTime > 0)
    manager->StartRoutine(manager->FadeMusicOut(fadeTime));
  else
    manager->musicAudio->Pause();
}

void SoundManager::UnpauseMusic() {
  SoundManager* manager = i();
  if (!manager || !manager->musicAudio) return;
  // A fade leaves the source at a lowered volume, so the stored level is put back before playing.
  manager->musicAudio->SetVolume(manager->MusicVolume());
  manager->musicAudio->Play();
}

engine::Routine SoundManager::FadeMusicOut(float time) {
  const engine::Time& clock = GetScene().GetTime();
  float startVol = musicAudio ? musicAudio->Volume() : 0.0f;
  // Real time, so the fade runs on while the game is paused or slowed.
  double startTime = clock.realtimeSinceStartup();
  // Must return before the loop, which divides by time.
  if (time <= 0) {
    if (musicAudio) musicAudio->Pause();
    co_return;
  }
  for (;;) {
    if (!musicAudio) co_return;
    double t = (clock.realtimeSinceStartup() - startTime) / time;
    if (t >= 1) {
      musicAudio->Pause();
      co_return;
    }
    musicAudio->SetVolume(std::max(0.0f, (MusicVolume() - static_cast<float>(t)) * startVol));
    co_await engine::NextFrame();
  }
}
