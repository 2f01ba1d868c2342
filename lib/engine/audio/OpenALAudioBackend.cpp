#include "engine/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {
// OpenAL rejects a pitch of 0; the engine's timing holds such a source anyway, and at
// time scale 0 the voices are paused instead.
constexpr float MIN_AL_PITCH = 1e-3f;
}  // namespace

struct OpenALAudioBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  float timeScale = 1;

  LPALCDEVICEPAUSESOFT pauseDevice = nullptr;  // null when the device cannot be suspended
  LPALCDEVICERESUMESOFT resumeDevice = nullptr;
  bool suspended = false;
  int quietFrames = 0;
  // Every voice that starts sounding comes through here first.
  void Wake() {
    quietFrames = 0;
    if (suspended) {
      resumeDevice(device);
      suspended = false;
    }
  }

  struct Buffer {
    std::weak_ptr<const AudioClip> clip;  // tells a freed clip from a new one at the same address
    ALuint id = 0;
  };
  std::unordered_map<const AudioClip*, Buffer> buffers;

  struct Voice {
    ALuint source = 0;
    ALuint buffer = 0;
    double length = 0;
    float pitch = 1;           // the game's; the device plays it x timeScale
    bool heldByScale = false;  // paused (or not started) by time scale 0, not by the game
    bool notStarted = false;   // set up while the time scale was 0; starts from its offset
  };
  std::unordered_map<int, Voice> voices;

  // Several scenes may each hold a device; OpenAL calls go to the current context.
  void MakeCurrent() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  Voice* Find(int voice) {
    auto it = voices.find(voice);
    return it == voices.end() || it->second.source == 0 ? nullptr : &it->second;
  }

  float DevicePitch(float pitch) const { return std::max(pitch * timeScale, MIN_AL_PITCH); }

  Voice* Acquire(int voice) {
    Voice& v = voices[voice];
    if (v.source == 0) {
      alGetError();
      alGenSources(1, &v.source);
      if (alGetError() != AL_NO_ERROR) {
        v.source = 0;  // out of device sources: this voice stays silent
        return nullptr;
      }
      // Sounds are not placed in space: keep them at the listener.
      alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(v.source, AL_POSITION, 0, 0, 0);
    }
    return &v;
  }

  // Buffers of clips nobody holds any longer; detached from their voices first,
  // since OpenAL will not delete a buffer a source still uses.
  void DropFreedBuffers() {
    for (auto it = buffers.begin(); it != buffers.end();) {
      if (!it->second.clip.expired()) {
        ++it;
        continue;
      }
      for (auto& [id, v] : voices)
        if (v.buffer == it->second.id) {
          alSourceStop(v.source);
          alSourcei(v.source, AL_BUFFER, 0);
          v.buffer = 0;
          v.heldByScale = v.notStarted = false;
        }
      alDeleteBuffers(1, &it->second.id);
      it = buffers.erase(it);
    }
  }

  ALuint BufferFor(const AudioClipRef& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end() && !it->second.clip.expired()) return it->second.id;
    DropFreedBuffers();
    std::vector<std::int16_t> pcm(clip->Samples().size());
    std::transform(clip->Samples().begin(), clip->Samples().end(), pcm.begin(), [](float s) {
      return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                 clip->SampleRate());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers[clip.get()] = {clip, id};
    return id;
  }

  // OpenAL refuses an offset at or past the end of the buffer.
  static float ClampOffset(double offset, double length) {
    return static_cast<float>(std::clamp(offset, 0.0, std::max(0.0, length - 1e-4)));
  }
};

namespace {
// Keeps stderr quiet while it lives. Without a sound card the sound libraries print a
// dozen lines of their own while they look for one; the game says it in one line.
// A player who set OpenAL's own log level wants those lines, and gets them.
class QuietStderr {
 public:
  QuietStderr() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
      if (null >= 0) ::close(null);
      if (saved_ >= 0) ::close(saved_);
      saved_ = -1;
      return;
    }
    ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::Open(std::string_view deviceName) {
  std::string name(deviceName);
  ALCdevice* device = nullptr;
  {
    QuietStderr quiet;
    device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
  }
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->device = device;
  impl->context = context;
  if (alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
    impl->pauseDevice = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
    impl->resumeDevice = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    if (!impl->pauseDevice || !impl->resumeDevice) impl->pauseDevice = nullptr;
  }
  return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(std::move(impl)));
}

OpenALAudioBackend::OpenALAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenALAudioBackend::~OpenALAudioBackend() {
  impl_->MakeCurrent();
  for (auto& [id, v] : impl_->voices)
    if (v.source) {
      alSourceStop(v.source);
      alDeleteSources(1, &v.source);
    }
  for (auto& [clip, b] : impl_->buffers) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(impl_->context);
  alcCloseDevice(impl_->device);
}

void OpenALAudioBackend::Play(int voice, const AudioClipRef& clip, const VoiceSettings& settings) {
  if (!clip || clip->Samples().empty()) return;
  impl_->MakeCurrent();
  ALuint buffer = impl_->BufferFor(clip);
  Impl::Voice* v = buffer ? impl_->Acquire(voice) : nullptr;
  if (!v) return;
  alSourceStop(v->source);  // a buffer can only be attached to a stopped source
  alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
  v->buffer = buffer;
  v->length = clip->Length();
  v->pitch = settings.pitch;
  alSourcef(v->source, AL_PITCH, impl_->DevicePitch(v->pitch));
  alSourcef(v->source, AL_GAIN, settings.volume);
  alSourcei(v->source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
  // While the game is paused the voice waits, set up, for the time scale to come back.
  bool hold = impl_->timeScale <= 0;
  if (hold) alSourceRewind(v->source);
  alSourcef(v->source, AL_SEC_OFFSET, Impl::ClampOffset(settings.offset, v->length));
  v->heldByScale = v->notStarted = hold;
  if (!hold) {
    impl_->Wake();
    alSourcePlay(v->source);
  }
}

void OpenALAudioBackend::Pause(int voice) {
  impl_->MakeCurrent();
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return;
  v->heldByScale = false;  // the game's pause now: the time scale coming back leaves it
  alSourcePause(v->source);
}

void OpenALAudioBackend::Resume(int voice) {
  impl_->MakeCurrent();
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return;
  // Only a paused device source carries on (or one still waiting to start); one that
  // already ran out would start over from the beginning.
  ALint state = 0;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  if (state != AL_PAUSED && !v->notStarted) return;
  if (impl_->timeScale <= 0) {  // carries on when the game does
    v->heldByScale = true;
    return;
  }
  v->notStarted = false;
  impl_->Wake();
  alSourcePlay(v->source);
}

void OpenALAudioBackend::Stop(int voice) {
  impl_->MakeCurrent();
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return;
  v->heldByScale = v->notStarted = false;
  alSourceStop(v->source);
}

void OpenALAudioBackend::SetOffset(int voice, double offset) {
  impl_->MakeCurrent();
  if (Impl::Voice* v = impl_->Find(voice); v && v->buffer)
    alSourcef(v->source, AL_SEC_OFFSET, Impl::ClampOffset(offset, v->length));
}

void OpenALAudioBackend::SetPitch(int voice, float pitch) {
  impl_->MakeCurrent();
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return;
  v->pitch = pitch;
  alSourcef(v->source, AL_PITCH, impl_->DevicePitch(pitch));
}

void OpenALAudioBackend::SetVolume(int voice, float volume) {
  impl_->MakeCurrent();
  if (Impl::Voice* v = impl_->Find(voice)) alSourcef(v->source, AL_GAIN, volume);
}

void OpenALAudioBackend::SetLoop(int voice, bool loop) {
  impl_->MakeCurrent();
  if (Impl::Voice* v = impl_->Find(voice)) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALAudioBackend::Release(int voice) {
  impl_->MakeCurrent();
  auto it = impl_->voices.find(voice);
  if (it == impl_->voices.end()) return;
  if (it->second.source) {
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
  }
  impl_->voices.erase(it);
}

void OpenALAudioBackend::SetTimeScale(float scale) {
  if (!(scale > 0)) scale = 0;
  if (scale == impl_->timeScale) return;
  impl_->MakeCurrent();
  impl_->timeScale = scale;
  for (auto& [id, v] : impl_->voices) {
    if (!v.source) continue;
    alSourcef(v.source, AL_PITCH, impl_->DevicePitch(v.pitch));
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (scale == 0) {
      // Only what sounds now: a voice the game paused or stopped is left as it is.
      if (state == AL_PLAYING) {
        alSourcePause(v.source);
        v.heldByScale = true;
      }
    } else if (v.heldByScale) {
      if (state == AL_PAUSED || v.notStarted) {
        impl_->Wake();
        alSourcePlay(v.source);
      }
      v.heldByScale = v.notStarted = false;
    }
  }
}

OpenALAudioBackend::VoiceReport OpenALAudioBackend::Report(int voice) const {
  VoiceReport r;
  impl_->MakeCurrent();
  Impl::Voice* v = impl_->Find(voice);
  if (!v) return r;
  ALint state = 0, loop = 0;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  alGetSourcei(v->source, AL_LOOPING, &loop);
  alGetSourcef(v->source, AL_PITCH, &r.pitch);
  alGetSourcef(v->source, AL_GAIN, &r.volume);
  alGetSourcef(v->source, AL_SEC_OFFSET, &r.offset);
  r.loop = loop == AL_TRUE;
  switch (state) {
    case AL_INITIAL:
      r.state = VoiceReport::State::Initial;
      break;
    case AL_PLAYING:
      r.state = VoiceReport::State::Playing;
      break;
    case AL_PAUSED:
      r.state = VoiceReport::State::Paused;
      break;
    default:
      r.state = VoiceReport::State::Stopped;
      break;
  }
  return r;
}

int OpenALAudioBackend::BufferCount() const { return static_cast<int>(impl_->buffers.size()); }

void OpenALAudioBackend::Update() {
  if (impl_->suspended || !impl_->pauseDevice) return;
  impl_->MakeCurrent();
  for (auto& [id, v] : impl_->voices) {
    if (!v.source) continue;
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
      impl_->quietFrames = 0;
      return;
    }
  }
  if (++impl_->quietFrames < QUIET_FRAMES) return;
  impl_->pauseDevice(impl_->device);
  impl_->suspended = true;
}

bool OpenALAudioBackend::Suspended() const { return impl_->suspended; }

}  // namespace engine
