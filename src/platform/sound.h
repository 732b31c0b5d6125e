// The platform's sound: loading, playing and mixing sounds.
//
// Sounds are handles of kind Sound in the shared handle space. A failed load
// returns -1, and every operation on -1, 0 or a deleted handle does nothing
// (and returns -1 where it has a result). Deleting a sound's handle by any
// deletion call stops it first.
//
// Every sound is mixed as stereo 16-bit frames at kSoundMixRate. One mixing
// routine sums the voices that sound, each scaled by its handle's volume, and
// clamps the sum; the audio device pulls it from its own thread, and a sound
// thread decodes streamed sounds ahead of it. The game calls everything here
// from its one thread and never waits on either of them for longer than one
// short lock.
//
// Without an audio device (none found, or SDL's dummy driver) everything works
// the same and nothing is heard. RenderSoundMix pulls mixed frames directly,
// for tests and benchmarks that run without a device.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"

// Play types of StartSound.
constexpr int PLAY_NORMAL = 0;      // plays once (never waits for the end)
constexpr int PLAY_BACKGROUND = 1;  // plays once, the game goes on at once
constexpr int PLAY_LOOP = 3;        // repeats until stopped

// Load modes of SetSoundLoadMode.
constexpr int SOUND_LOAD_DECODED = 0;     // decoded whole at load
constexpr int SOUND_LOAD_COMPRESSED = 2;  // kept as the file, decoded while playing

// The mixer's rate in frames per second.
constexpr int kSoundOutputRate = 44100;

// How later loads keep their data; returns 0, or -1 for an unknown mode.
int SetSoundLoadMode(int mode);

// Loads a sound file (WAV or Ogg Vorbis, whatever its name says). Up to
// `bufferCount` plays of the handle can sound at once (at least one). The
// third argument is not used. Returns the handle, or -1; nothing is logged.
Handle LoadSoundFile(const char* path, int bufferCount = 3, int unused = -1);

// The same from bytes in memory (the bytes are copied).
Handle LoadSoundFromMemory(const uint8_t* data, size_t size, int bufferCount = 3);

// One sound made of two files: the intro plays once, then the loop repeats
// without a gap, whatever the play type. Returns the handle, or -1.
Handle LoadIntroLoopSound(const char* introPath, const char* loopPath);

// Starts a play. fromStart 1 starts a new play from the beginning; when all of
// the handle's buffers sound, the oldest play is cut for it. fromStart 0 lets a
// sound that sounds go on, and otherwise resumes a sound decoded at load from
// where StopSoundPlayback left it (a streamed one starts over). Returns 0, or
// -1 for a bad handle or play type.
int StartSound(Handle sound, int playType, int fromStart = 1);

// Stops every play of the handle. Returns 0, or -1 for a bad handle.
int StopSoundPlayback(Handle sound);

// 1 while any play of the handle sounds, 0 when none does, -1 for a bad handle.
int IsSoundPlaying(Handle sound);

// Sets the handle's volume for all its plays, now and later. The volume is
// clamped to 0..255; see SoundVolumeToDecibels for what it means. A new sound
// starts at 255. Returns 0, or -1 for a bad handle.
int SetSoundVolume(int volume, Handle sound);
// The gain the handle's plays are mixed with (SoundVolumeToGain of the volume
// last set), or -1 for a bad handle.
int GetSoundGain(Handle sound);

// The volume curve: 255 is full scale (0 dB) and 0 is silence; in between the
// volume is an amplitude on a straight scale, so the level in decibels is
// 20 * log10(volume / 255) (128 is about -6 dB, 64 about -12 dB, 1 about
// -48 dB). The game's own level table already squares its steps, which gives
// the slider an even feel.
double SoundVolumeToDecibels(int volume);

// The gain the mixer multiplies by, in 1/32768 units (32768 is unscaled).
int SoundVolumeToGain(int volume);

// The separate music player is never started; stopping it does nothing.
int StopMusicPlayer();

// Deletes every sound, music included. Returns 0.
int DeleteAllSounds(int unused = 0);

// Stops and deletes one sound; nothing for a handle that is not a live sound.
// The general deletion calls reach the same code through the handle table.
void DeleteSoundHandle(Handle sound);

// Opens the audio device and starts the sound thread. Returns 0, or -1 when no
// device could be opened (logged once; everything then works in silence).
int InitializeSoundDevice();

// Stops the device and the sound thread; the sounds stay loaded.
void ShutdownSoundDevice();

// Decodes what streamed sounds need and mixes `frames` stereo frames into
// `out` (2 * frames samples), as the device would hear them.
void RenderSoundMix(int16_t* out, int frames);
