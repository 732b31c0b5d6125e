#include "platform/sound.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/file_access.h"
#include "platform/log.h"
#include "platform/sound_decode.h"

static_assert(kSoundOutputRate == kSoundMixRate, "one mixer rate");

namespace {

constexpr int kMaxVoices = 64;      // plays sounding at once, all sounds together
constexpr int kMaxStreams = 8;      // of which streamed
constexpr int kMaxBuffers = 16;     // plays of one handle at once
constexpr int kRingFrames = 8192;   // decoded ahead per stream (about 0.19 s)
constexpr int kMixChunk = 1024;     // frames mixed in one pass
constexpr int kDecodeChunk = 2048;  // source frames decoded in one read
constexpr int kFullGain = 32768;

// One file of a sound: kept as the file while streamed, else as frames.
struct SoundPart {
  std::vector<uint8_t> file;
  std::vector<int16_t> pcm;  // stereo frames at the mixer's rate
  size_t frames = 0;
};

struct SoundObject {
  SoundPart parts[2];  // [0] the intro (empty unless hasIntro), [1] the sound or its loop
  bool hasIntro = false;
  bool streamed = false;
  int bufferCount = 1;
  std::atomic<int> gain{kFullGain};
  // Where the last stopped play of a decoded sound stood, for a resume.
  int resumePart = -1;
  size_t resumePos = 0;
};

struct Voice {
  SoundObject* sound = nullptr;  // nullptr: free
  uint32_t serial = 0;           // order of starting
  bool loop = false;             // the last part repeats
  int part = 1;
  size_t pos = 0;   // decoded sounds: next frame of the part
  int stream = -1;  // streamed sounds: its stream
};

enum StreamState : int { STREAM_FREE = 0, STREAM_ACTIVE, STREAM_DONE };

// A streamed play: the sound thread decodes into the ring, the mixer reads it.
struct Stream {
  std::atomic<int> state{STREAM_FREE};
  std::atomic<uint32_t> written{0};   // frames ever put into the ring
  std::atomic<uint32_t> read{0};      // frames ever taken out
  std::atomic<bool> complete{false};  // every frame of the play is in the ring
  // Decoding side, under the stream lock.
  SoundObject* sound = nullptr;
  bool loop = false;
  int part = 1;
  bool needOpen = true;
  bool partEnded = false;
  size_t framesThisPass = 0;
  SoundDecoder decoder;
  bool decoderOpen = false;
  SoundResampler resampler;
  int16_t ring[kRingFrames * 2];
};

struct Mixer {
  // Lock order: streamLock, then mixLock. The device's callback takes only
  // mixLock, the sound thread only streamLock.
  std::mutex streamLock;
  std::mutex mixLock;
  Voice voices[kMaxVoices];
  Stream streams[kMaxStreams];
  uint32_t serial = 0;
  int loadMode = SOUND_LOAD_COMPRESSED;
  bool deleterSet = false;
  // Decoding scratch, under streamLock.
  int16_t source[kDecodeChunk * 2];
  int16_t converted[kRingFrames * 2];
  // Mixing scratch, under mixLock.
  int32_t sum[kMixChunk * 2];
  // The device and the sound thread.
  SDL_AudioDeviceID device = 0;
  bool deviceTried = false;
  std::thread thread;
  std::mutex wakeLock;
  std::condition_variable wake;
  bool wakeFlag = false;
  bool stopThread = false;
};

Mixer& GetMixer() {
  static std::unique_ptr<Mixer> mixer = std::make_unique<Mixer>();
  return *mixer;
}

// ---- decoding streamed sounds (stream lock held unless said otherwise) ----

void CloseStream(Stream& s) {
  if (s.decoderOpen) CloseSoundDecoder(s.decoder);
  s.decoderOpen = false;
  s.sound = nullptr;
  s.state.store(STREAM_FREE, std::memory_order_release);
}

void PushFrames(Stream& s, const int16_t* frames, int count) {
  uint32_t at = s.written.load(std::memory_order_relaxed);
  for (int i = 0; i < count; ++i, ++at) {
    const uint32_t slot = at % kRingFrames;
    s.ring[slot * 2] = frames[i * 2];
    s.ring[slot * 2 + 1] = frames[i * 2 + 1];
  }
  s.written.store(at, std::memory_order_release);
}

void FillStream(Mixer& m, Stream& s) {
  while (!s.complete.load(std::memory_order_relaxed)) {
    const uint32_t used = s.written.load(std::memory_order_relaxed) - s.read.load(std::memory_order_acquire);
    const int room = kRingFrames - static_cast<int>(used);
    if (room <= 0) return;
    if (s.needOpen) {
      const SoundPart& part = s.sound->parts[s.part];
      s.decoderOpen = OpenSoundDecoder(s.decoder, part.file.data(), part.file.size());
      if (!s.decoderOpen) {
        s.complete.store(true, std::memory_order_release);
        return;
      }
      ResetResampler(s.resampler, s.decoder.rate);
      s.needOpen = false;
      s.framesThisPass = 0;
    }
    if (s.partEnded) {
      // Each file is resampled on its own, so a decoded and a streamed play of
      // one sound give the same frames.
      if (room < ResampledFrameBound(s.resampler, 0)) return;
      PushFrames(s, m.converted, FlushResampler(s.resampler, m.converted));
      s.partEnded = false;
      if (s.part == 0) {
        CloseSoundDecoder(s.decoder);
        s.decoderOpen = false;
        s.part = 1;
        s.needOpen = true;
        continue;
      }
      if (s.loop && s.framesThisPass > 0 && RewindSoundDecoder(s.decoder)) {
        ResetResampler(s.resampler, s.decoder.rate);
        s.framesThisPass = 0;
        continue;
      }
      s.complete.store(true, std::memory_order_release);
      return;
    }
    const int want = std::min(InputFramesForRoom(s.resampler, room), kDecodeChunk);
    if (want <= 0) return;
    const int got = ReadSoundFrames(s.decoder, m.source, want);
    if (got <= 0) {
      s.partEnded = true;
      continue;
    }
    s.framesThisPass += static_cast<size_t>(got);
    PushFrames(s, m.converted, ResampleFrames(s.resampler, m.source, got, m.converted));
  }
}

// Takes the stream lock once per stream, so the game thread never waits for
// more than one stream's decoding.
void RefillStreams(Mixer& m) {
  for (Stream& s : m.streams) {
    std::lock_guard<std::mutex> lock(m.streamLock);
    const int state = s.state.load(std::memory_order_acquire);
    if (state == STREAM_ACTIVE)
      FillStream(m, s);
    else if (state == STREAM_DONE)
      CloseStream(s);
  }
}

// ---- mixing (mix lock held) ----

void ReleaseVoice(Mixer& m, Voice& v) {
  if (v.stream >= 0) CloseStream(m.streams[v.stream]);  // stream lock held by the caller
  v = Voice();
}

inline void AddFrames(int32_t* sum, const int16_t* frames, int count, int gain) {
  for (int i = 0; i < count * 2; ++i) sum[i] += (static_cast<int32_t>(frames[i]) * gain) >> 15;
}

void MixDecodedVoice(Voice& v, int32_t* sum, int frames, int gain) {
  int done = 0;
  while (done < frames) {
    const SoundPart& part = v.sound->parts[v.part];
    if (v.pos >= part.frames) {
      if (v.part == 0) {
        v.part = 1;
        v.pos = 0;
        continue;
      }
      if (v.loop && part.frames > 0) {
        v.pos = 0;
        continue;
      }
      v = Voice();
      return;
    }
    const int n = static_cast<int>(std::min<size_t>(part.frames - v.pos, static_cast<size_t>(frames - done)));
    AddFrames(sum + done * 2, part.pcm.data() + v.pos * 2, n, gain);
    v.pos += static_cast<size_t>(n);
    done += n;
  }
}

void MixStreamedVoice(Mixer& m, Voice& v, int32_t* sum, int frames, int gain) {
  Stream& s = m.streams[v.stream];
  const bool complete = s.complete.load(std::memory_order_acquire);
  uint32_t at = s.read.load(std::memory_order_relaxed);
  const uint32_t available = s.written.load(std::memory_order_acquire) - at;
  const int n = static_cast<int>(std::min<uint32_t>(available, static_cast<uint32_t>(frames)));
  // The ring may wrap inside the block.
  int done = 0;
  while (done < n) {
    const uint32_t slot = at % kRingFrames;
    const int run = std::min(n - done, static_cast<int>(kRingFrames - slot));
    AddFrames(sum + done * 2, s.ring + slot * 2, run, gain);
    done += run;
    at += static_cast<uint32_t>(run);
  }
  s.read.store(at, std::memory_order_release);
  // A short ring that is not complete is an underrun: the play waits.
  if (complete && available <= static_cast<uint32_t>(frames)) {
    s.state.store(STREAM_DONE, std::memory_order_release);  // the decoder is closed by its thread
    v = Voice();
  }
}

void MixChunk(Mixer& m, int16_t* out, int frames) {
  std::fill(m.sum, m.sum + frames * 2, 0);
  for (Voice& v : m.voices) {
    if (!v.sound) continue;
    const int gain = v.sound->gain.load(std::memory_order_relaxed);
    if (v.stream >= 0)
      MixStreamedVoice(m, v, m.sum, frames, gain);
    else
      MixDecodedVoice(v, m.sum, frames, gain);
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(m.sum[i], -32768, 32767));
}

void MixInto(Mixer& m, int16_t* out, int frames) {
  std::lock_guard<std::mutex> lock(m.mixLock);
  for (int at = 0; at < frames; at += kMixChunk) MixChunk(m, out + at * 2, std::min(kMixChunk, frames - at));
}

// ---- handles ----

void StopVoicesOf(Mixer& m, SoundObject* sound) {
  uint32_t newest = 0;
  for (Voice& v : m.voices) {
    if (v.sound != sound) continue;
    if (!sound->streamed && v.serial >= newest) {
      newest = v.serial;
      sound->resumePart = v.part;
      sound->resumePos = v.pos;
    }
    ReleaseVoice(m, v);
  }
}

void DeleteSoundObject(void* object) {
  auto* sound = static_cast<SoundObject*>(object);
  Mixer& m = GetMixer();
  {
    std::lock_guard<std::mutex> streamLock(m.streamLock);
    std::lock_guard<std::mutex> mixLock(m.mixLock);
    StopVoicesOf(m, sound);
  }
  delete sound;
}

SoundObject* LookupSound(Handle h) { return static_cast<SoundObject*>(LookupHandle(h, HandleKind::Sound)); }

bool FillPart(SoundPart& part, std::vector<uint8_t>&& file, bool streamed) {
  if (streamed) {
    if (!ProbeSound(file.data(), file.size())) return false;
    part.file = std::move(file);
    return true;
  }
  if (!DecodeWholeSound(file.data(), file.size(), part.pcm)) return false;
  part.frames = part.pcm.size() / 2;
  return true;
}

Handle RegisterSound(std::unique_ptr<SoundObject> sound) {
  Mixer& m = GetMixer();
  if (!m.deleterSet) {
    SetHandleDeleter(HandleKind::Sound, DeleteSoundObject);
    m.deleterSet = true;
  }
  const Handle h = RegisterHandle(HandleKind::Sound, sound.get());
  if (h == -1) return -1;
  sound.release();
  return h;
}

Handle LoadSoundBytes(std::vector<uint8_t>&& file, int bufferCount) {
  auto sound = std::make_unique<SoundObject>();
  sound->streamed = GetMixer().loadMode == SOUND_LOAD_COMPRESSED;
  sound->bufferCount = std::clamp(bufferCount, 1, kMaxBuffers);
  if (!FillPart(sound->parts[1], std::move(file), sound->streamed)) return -1;
  return RegisterSound(std::move(sound));
}

void WakeSoundThread(Mixer& m) {
  {
    std::lock_guard<std::mutex> lock(m.wakeLock);
    m.wakeFlag = true;
  }
  m.wake.notify_one();
}

// ---- the device ----

void AudioCallback(void*, Uint8* stream, int bytes) {
  MixInto(GetMixer(), reinterpret_cast<int16_t*>(stream), bytes / 4);
}

void SoundThreadMain(Mixer* m) {
  std::unique_lock<std::mutex> wakeLock(m->wakeLock);
  while (!m->stopThread) {
    wakeLock.unlock();
    RefillStreams(*m);
    wakeLock.lock();
    // The device takes kMixChunk frames about every 23 ms; a refill every 5 ms
    // keeps the ring far ahead of it.
    m->wake.wait_for(wakeLock, std::chrono::milliseconds(5), [m] { return m->wakeFlag || m->stopThread; });
    m->wakeFlag = false;
  }
}

}  // namespace

int SetSoundLoadMode(int mode) {
  if (mode != SOUND_LOAD_DECODED && mode != SOUND_LOAD_COMPRESSED) return -1;
  GetMixer().loadMode = mode;
  return 0;
}

Handle LoadSoundFromMemory(const uint8_t* data, size_t size, int bufferCount) {
  if (!data || size == 0) return -1;
  return LoadSoundBytes(std::vector<uint8_t>(data, data + size), bufferCount);
}

Handle LoadSoundFile(const char* path, int bufferCount, int) {
  std::vector<uint8_t> file;
  if (!path || !ReadWholeFile(path, file)) return -1;
  return LoadSoundBytes(std::move(file), bufferCount);
}

Handle LoadIntroLoopSound(const char* introPath, const char* loopPath) {
  std::vector<uint8_t> intro;
  std::vector<uint8_t> loop;
  if (!introPath || !loopPath || !ReadWholeFile(introPath, intro) || !ReadWholeFile(loopPath, loop)) return -1;
  auto sound = std::make_unique<SoundObject>();
  sound->streamed = GetMixer().loadMode == SOUND_LOAD_COMPRESSED;
  sound->hasIntro = true;
  sound->bufferCount = 1;
  if (!FillPart(sound->parts[0], std::move(intro), sound->streamed)) return -1;
  if (!FillPart(sound->parts[1], std::move(loop), sound->streamed)) return -1;
  return RegisterSound(std::move(sound));
}

int StartSound(Handle h, int playType, int fromStart) {
  SoundObject* sound = LookupSound(h);
  if (!sound) return -1;
  if (playType != PLAY_NORMAL && playType != PLAY_BACKGROUND && playType != PLAY_LOOP) return -1;
  Mixer& m = GetMixer();
  {
    std::lock_guard<std::mutex> streamLock(m.streamLock);
    std::lock_guard<std::mutex> mixLock(m.mixLock);
    int playing = 0;
    Voice* oldest = nullptr;
    Voice* freeVoice = nullptr;
    for (Voice& v : m.voices) {
      if (v.sound == sound) {
        ++playing;
        if (!oldest || v.serial < oldest->serial) oldest = &v;
      } else if (!v.sound && !freeVoice) {
        freeVoice = &v;
      }
    }
    if (playing > 0 && !fromStart) return 0;
    Voice* voice = freeVoice;
    if (playing >= sound->bufferCount) {
      ReleaseVoice(m, *oldest);
      voice = oldest;
    }
    if (!voice) return -1;  // every voice sounds: the play is dropped
    Voice fresh;
    fresh.sound = sound;
    fresh.serial = ++m.serial;
    fresh.loop = sound->hasIntro || playType == PLAY_LOOP;
    fresh.part = sound->hasIntro ? 0 : 1;
    if (!fromStart && !sound->streamed && sound->resumePart >= 0) {
      fresh.part = sound->resumePart;
      fresh.pos = sound->resumePos;
    }
    sound->resumePart = -1;
    if (sound->streamed) {
      Stream* stream = nullptr;
      for (int i = 0; i < kMaxStreams && !stream; ++i) {
        Stream& s = m.streams[i];
        if (s.state.load(std::memory_order_acquire) == STREAM_DONE) CloseStream(s);
        if (s.state.load(std::memory_order_relaxed) == STREAM_FREE) {
          stream = &s;
          fresh.stream = i;
        }
      }
      if (!stream) return -1;  // every stream is in use: the play is dropped
      stream->sound = sound;
      stream->loop = fresh.loop;
      stream->part = fresh.part;
      stream->needOpen = true;
      stream->partEnded = false;
      stream->written.store(0, std::memory_order_relaxed);
      stream->read.store(0, std::memory_order_relaxed);
      stream->complete.store(false, std::memory_order_relaxed);
      stream->state.store(STREAM_ACTIVE, std::memory_order_release);
    }
    *voice = fresh;
  }
  if (sound->streamed && m.thread.joinable()) WakeSoundThread(m);
  return 0;
}

int StopSoundPlayback(Handle h) {
  SoundObject* sound = LookupSound(h);
  if (!sound) return -1;
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> streamLock(m.streamLock);
  std::lock_guard<std::mutex> mixLock(m.mixLock);
  StopVoicesOf(m, sound);
  return 0;
}

int IsSoundPlaying(Handle h) {
  SoundObject* sound = LookupSound(h);
  if (!sound) return -1;
  Mixer& m = GetMixer();
  std::lock_guard<std::mutex> mixLock(m.mixLock);
  for (const Voice& v : m.voices) {
    if (v.sound == sound) return 1;
  }
  return 0;
}

double SoundVolumeToDecibels(int volume) {
  volume = std::clamp(volume, 0, 255);
  if (volume == 0) return -INFINITY;
  return 20.0 * std::log10(volume / 255.0);
}

int SoundVolumeToGain(int volume) {
  volume = std::clamp(volume, 0, 255);
  if (volume == 0) return 0;
  if (volume == 255) return kFullGain;
  return static_cast<int>(std::lround(kFullGain * std::pow(10.0, SoundVolumeToDecibels(volume) / 20.0)));
}

int SetSoundVolume(int volume, Handle h) {
  SoundObject* sound = LookupSound(h);
  if (!sound) return -1;
  sound->gain.store(SoundVolumeToGain(volume), std::memory_order_relaxed);
  return 0;
}

int GetSoundGain(Handle h) {
  SoundObject* sound = LookupSound(h);
  return sound ? sound->gain.load(std::memory_order_relaxed) : -1;
}

int StopMusicPlayer() { return 0; }

int DeleteAllSounds(int) {
  ReleaseAllHandles(HandleKind::Sound);
  return 0;
}

void DeleteSoundHandle(Handle h) {
  if (LookupSound(h)) ReleaseHandle(h);
}

int InitializeSoundDevice() {
  Mixer& m = GetMixer();
  if (m.device) return 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (!m.deviceTried) WriteLog("Sound: no audio (%s); playing in silence\n", SDL_GetError());
    m.deviceTried = true;
    return -1;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = kSoundOutputRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kMixChunk;
  want.callback = AudioCallback;
  SDL_AudioSpec have;
  // No changes allowed: SDL converts to whatever the hardware takes.
  m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!m.device) {
    if (!m.deviceTried) WriteLog("Sound: no audio device (%s); playing in silence\n", SDL_GetError());
    m.deviceTried = true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return -1;
  }
  m.deviceTried = true;
  m.stopThread = false;
  m.thread = std::thread(SoundThreadMain, &m);
  SDL_PauseAudioDevice(m.device, 0);
  // A program that ends without shutting the device down must not leave the
  // device mixing and the sound thread running while its statics are torn
  // down (a running std::thread at destruction aborts the process). The
  // handler is registered after the mixer was made, so it runs before the
  // mixer is destroyed.
  static const bool shutdownAtExit = std::atexit([] { ShutdownSoundDevice(); }) == 0;
  (void)shutdownAtExit;
  return 0;
}

void ShutdownSoundDevice() {
  Mixer& m = GetMixer();
  if (!m.device) return;
  SDL_CloseAudioDevice(m.device);
  m.device = 0;
  {
    std::lock_guard<std::mutex> lock(m.wakeLock);
    m.stopThread = true;
  }
  m.wake.notify_one();
  if (m.thread.joinable()) m.thread.join();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void RenderSoundMix(int16_t* out, int frames) {
  Mixer& m = GetMixer();
  for (int at = 0; at < frames; at += kMixChunk) {
    RefillStreams(m);
    MixInto(m, out + at * 2, std::min(kMixChunk, frames - at));
  }
}
