// Sound decoding: WAV (PCM 8/16-bit, mono or stereo) and Ogg Vorbis, told
// apart by their content, never by the file name. Every decoder hands out
// interleaved stereo 16-bit frames at the file's own rate; the resampler turns
// them into frames at the mixer's rate.
//
// A decoder reads bytes that stay in memory and that the caller keeps alive;
// nothing here owns the file data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

// Every sound is mixed as stereo 16-bit frames at this rate.
constexpr int kSoundMixRate = 44100;

enum class SoundFormat : uint8_t { Unknown = 0, Wav, Vorbis };

// Looks at the first bytes only.
SoundFormat SniffSoundFormat(const uint8_t* data, size_t size);

// The parts of a WAV file the decoder needs. `dataOffset` and `frameCount`
// always lie inside the file when ParseWav succeeds.
struct WavInfo {
  int channels = 0;       // 1 or 2
  int rate = 0;           // frames per second
  int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed)
  size_t dataOffset = 0;
  size_t frameCount = 0;
};

// False for anything that is not a complete PCM WAV of a supported shape.
bool ParseWav(const uint8_t* data, size_t size, WavInfo& out);

// Where a Vorbis decoder reads its bytes from.
struct SoundMemoryCursor {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

// A decoder over one file in memory.
struct SoundDecoder {
  SoundFormat format = SoundFormat::Unknown;
  int channels = 0;  // of the file (1 or 2)
  int rate = 0;      // of the file
  // WAV
  const uint8_t* data = nullptr;
  WavInfo wav;
  size_t nextFrame = 0;
  // Vorbis
  SoundMemoryCursor cursor;
  OggVorbis_File vorbis;
  bool vorbisOpen = false;
  bool ended = false;
};

// Opens a decoder; false (and nothing to close) when the data is not a sound
// we can play.
bool OpenSoundDecoder(SoundDecoder& d, const uint8_t* data, size_t size);
void CloseSoundDecoder(SoundDecoder& d);

// Reads up to `maxFrames` stereo frames; returns the frames read, 0 at the end.
int ReadSoundFrames(SoundDecoder& d, int16_t* stereo, int maxFrames);

// Goes back to the first frame; false when the decoder cannot.
bool RewindSoundDecoder(SoundDecoder& d);

// Linear-interpolating rate converter to the mixer's rate. It carries its
// state across blocks, so any split of the input gives the same output; at the
// mixer's own rate it copies frames unchanged.
struct SoundResampler {
  uint64_t step = 0;  // input frames per output frame, 32.32 fixed point
  uint64_t pos = 0;   // position after `prev`, 32.32
  int16_t prev[2] = {0, 0};
  bool havePrev = false;
};

void ResetResampler(SoundResampler& r, int sourceRate);

// The most output frames `inputFrames` more input can give (flush included).
int ResampledFrameBound(const SoundResampler& r, int inputFrames);

// The most input frames whose output is sure to fit in `outputRoom` frames.
int InputFramesForRoom(const SoundResampler& r, int outputRoom);

// Converts a block; `out` must have room for ResampledFrameBound frames.
int ResampleFrames(SoundResampler& r, const int16_t* in, int inputFrames, int16_t* out);

// Ends the input: gives the frames still owed after the last input frame.
int FlushResampler(SoundResampler& r, int16_t* out);

// Decodes a whole file into stereo frames at the mixer's rate. False for data
// that is not a playable sound, or that holds no frames at all.
bool DecodeWholeSound(const uint8_t* data, size_t size, std::vector<int16_t>& stereo);

// Checks that a file can be streamed: it opens and holds at least one frame.
bool ProbeSound(const uint8_t* data, size_t size);
