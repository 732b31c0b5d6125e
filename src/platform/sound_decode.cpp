/*
 * Turns WAV and Ogg Vorbis bytes held in memory into stereo 16-bit frames at kSoundMixRate.
 * SniffSoundFormat picks the format from its magic tags, ParseWav walks the RIFF chunks, and
 * OpenSoundDecoder sets up a SoundDecoder that reads straight from the caller's bytes, so they
 * must outlive it until CloseSoundDecoder. ReadSoundFrames yields frames at the source rate, and a
 * SoundResampler converts them by linear interpolation in 32.32 fixed point, carrying the last
 * frame and phase between calls until FlushResampler ends the stream. DecodeWholeSound chains
 * these for sounds decoded at load, and ProbeSound only checks that a file yields audio.
 */
#include "platform/sound_decode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/bytes.h"

namespace {

// ParseWav and OpenSoundDecoder refuse rates outside this range, and ResetResampler clamps to it.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 192000;
// A sound decoded whole at load never holds more than this many frames
// (about twelve minutes at 44.1 kHz); longer files are cut there.
constexpr size_t kMaxWholeFrames = size_t{1} << 25;
// A damaged Vorbis stream reports holes; this many in a row ends it.
constexpr int kMaxHolesInARow = 64;
// The standard WAVE format tags: 1 is integer PCM, and 0xFFFE is the extensible layout whose
// sub-format holds the real tag.
constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

bool HasTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// The memory reader that vorbisfile pulls its bytes through.
size_t CursorRead(void* ptr, size_t size, size_t count, void* source) {
  // Copies whole items only: with size 4, count 5 and 10 bytes left it copies 2 items and leaves 2
  // bytes unread; at the end it returns 0, which vorbisfile reads as end of data.
  auto* c = static_cast<SoundMemoryCursor*>(source);
  if (size == 0 || count == 0 || c->pos >= c->size) return 0;
  const size_t items = std::min(count, (c->size - c->pos) / size);
  std::memcpy(ptr, c->data + c->pos, items * size);
  c->pos += items * size;
  return items;
}

// Targets outside 0..size return -1 and leave pos unchanged: SEEK_END with -4 on 100 bytes lands
// at 96, while SEEK_CUR with -10 at pos 5 fails.
int CursorSeek(void* source, ogg_int64_t offset, int whence) {
  auto* c = static_cast<SoundMemoryCursor*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR)
    base = static_cast<ogg_int64_t>(c->pos);
  else if (whence == SEEK_END)
    base = static_cast<ogg_int64_t>(c->size);
  else if (whence != SEEK_SET)
    return -1;
  if (offset < -base) return -1;
  const ogg_int64_t target = base + offset;
  if (target > static_cast<ogg_int64_t>(c->size)) return -1;
  c->pos = static_cast<size_t>(target);
  return 0;
}

long CursorTell(void* source) { return static_cast<long>(static_cast<SoundMemoryCursor*>(source)->pos); }

// With no close callback, ov_clear never releases the bytes; they stay the caller's.
const ov_callbacks kCursorCallbacks = {CursorRead, CursorSeek, nullptr, CursorTell};

// nextFrame grows only by what is left, so it never passes frameCount. Unsigned 8-bit samples are
// centred and scaled, so 200 becomes (200-128)*256 = 18432, and mono is copied to both sides.
int ReadWavFrames(SoundDecoder& d, int16_t* out, int maxFrames) {
  const size_t left = d.wav.frameCount - d.nextFrame;
  const int n = static_cast<int>(std::min<size_t>(left, static_cast<size_t>(maxFrames)));
  const int channels = d.wav.channels;
  const size_t frameBytes = static_cast<size_t>(channels) * (d.wav.bitsPerSample / 8);
  const uint8_t* p = d.data + d.wav.dataOffset + d.nextFrame * frameBytes;
  for (int i = 0; i < n; ++i) {
    int16_t l;
    int16_t r;
    if (d.wav.bitsPerSample == 8) {
      l = static_cast<int16_t>((p[0] - 128) * 256);
      r = channels == 2 ? static_cast<int16_t>((p[1] - 128) * 256) : l;
    } else {
      l = static_cast<int16_t>(LoadLE16(p));
      r = channels == 2 ? static_cast<int16_t>(LoadLE16(p + 2)) : l;
    }
    out[2 * i] = l;
    out[2 * i + 1] = r;
    p += frameBytes;
  }
  d.nextFrame += static_cast<size_t>(n);
  return n;
}

// Each ov_read asks for at most the bytes of the frames still wanted, capped by the 8 KB buffer,
// as signed little-endian 16-bit samples.
int ReadVorbisFrames(SoundDecoder& d, int16_t* out, int maxFrames) {
  char buffer[8192];
  int done = 0;
  int holes = 0;
  while (done < maxFrames && !d.ended) {
    const vorbis_info* current = ov_info(&d.vorbis, -1);
    // A chained stream can change its channel count between links, so the request is sized by the
    // current link.
    const int channels = current && current->channels > 0 ? current->channels : d.channels;
    const long want = std::min<long>(sizeof buffer, static_cast<long>(maxFrames - done) * 2 * channels);
    int link = 0;
    const long got = ov_read(&d.vorbis, buffer, static_cast<int>(want), 0, 2, 1, &link);
    // A hole is a gap in the data, not its end; it is skipped, and more than 64 in a row end the
    // stream.
    if (got == OV_HOLE) {
      if (++holes > kMaxHolesInARow) d.ended = true;
      continue;
    }
    // Zero is the end and a negative value any other error; either ends reading until a rewind.
    if (got <= 0) {
      d.ended = true;
      break;
    }
    holes = 0;
    const vorbis_info* info = ov_info(&d.vorbis, link);
    // The returned bytes belong to the link reported in `link`, so they are split by its channels;
    // channels past the second are dropped.
    const int linkChannels = info && info->channels > 0 ? info->channels : channels;
    const int frames = static_cast<int>(got / (2 * linkChannels));
    for (int i = 0; i < frames && done < maxFrames; ++i, ++done) {
      const uint8_t* s = reinterpret_cast<const uint8_t*>(buffer) + static_cast<size_t>(i) * 2 * linkChannels;
      const int16_t l = static_cast<int16_t>(LoadLE16(s));
      const int16_t r = linkChannels >= 2 ? static_cast<int16_t>(LoadLE16(s + 2)) : l;
      out[2 * done] = l;
      out[2 * done + 1] = r;
    }
  }
  return done;
}

}  // namespace

SoundFormat SniffSoundFormat(const uint8_t* data, size_t size) {
  if (!data || size < 12) return SoundFormat::Unknown;
  if (HasTag(data, "RIFF") && HasTag(data + 8, "WAVE")) return SoundFormat::Wav;
  if (HasTag(data, "OggS")) return SoundFormat::Vorbis;
  return SoundFormat::Unknown;
}

// The first data chunk ends the walk, and fmt must precede it; out is written only on success.
bool ParseWav(const uint8_t* data, size_t size, WavInfo& out) {
  if (SniffSoundFormat(data, size) != SoundFormat::Wav) return false;
  ByteReader r(data, size);
  r.Skip(12);
  bool haveFormat = false;
  WavInfo info;
  while (r.Has(8)) {
    uint8_t tag[4];
    r.Bytes(tag, 4);
    const uint32_t chunkSize = r.U32();
    const size_t bodyStart = r.pos;
    if (HasTag(tag, "fmt ")) {
      if (chunkSize < 16 || !r.Has(chunkSize)) return false;
      uint16_t formatTag = r.U16();
      info.channels = r.U16();
      const uint32_t rate = r.U32();
      r.Skip(6);  // byte rate and block alignment follow from the rest
      info.bitsPerSample = r.U16();
      // The 40-byte extensible form is required; its sub-format begins with the plain format tag,
      // so PCM still reads as 1.
      if (formatTag == kWaveFormatExtensible) {
        if (chunkSize < 40) return false;
        r.Skip(8);            // extension size, valid bits, channel mask
        formatTag = r.U16();  // first two bytes of the sub-format
      }
      if (formatTag != kWaveFormatPcm) return false;
      if (info.channels < 1 || info.channels > 2) return false;
      if (info.bitsPerSample != 8 && info.bitsPerSample != 16) return false;
      if (rate < static_cast<uint32_t>(kMinRate) || rate > static_cast<uint32_t>(kMaxRate)) return false;
      info.rate = static_cast<int>(rate);
      haveFormat = true;
    } else if (HasTag(tag, "data")) {
      // A trailing partial frame is dropped: 4003 bytes of 16-bit stereo give 1000 frames.
      if (!haveFormat || !r.Has(chunkSize)) return false;
      const size_t frameBytes = static_cast<size_t>(info.channels) * (info.bitsPerSample / 8);
      info.dataOffset = bodyStart;
      info.frameCount = chunkSize / frameBytes;
      if (info.frameCount == 0) return false;
      out = info;
      return true;
    }
    // Chunks are padded to an even length.
    const size_t next = bodyStart + chunkSize + (chunkSize & 1);
    // A chunk of size 7 moves on 8 bytes; a next position past the buffer fails the parse.
    if (next > size || !r.Seek(next)) return false;
  }
  return false;
}

// The reset drops any earlier state without ov_clear, so a decoder with Vorbis open has to be
// closed before it is reopened.
bool OpenSoundDecoder(SoundDecoder& d, const uint8_t* data, size_t size) {
  d = SoundDecoder();
  switch (SniffSoundFormat(data, size)) {
    case SoundFormat::Wav:
      if (!ParseWav(data, size, d.wav)) return false;
      d.format = SoundFormat::Wav;
      d.data = data;
      d.channels = d.wav.channels;
      d.rate = d.wav.rate;
      return true;
    case SoundFormat::Vorbis: {
      d.cursor = SoundMemoryCursor{data, size, 0};
      if (ov_open_callbacks(&d.cursor, &d.vorbis, nullptr, 0, kCursorCallbacks) != 0) return false;
      const vorbis_info* info = ov_info(&d.vorbis, -1);
      // The stream is cleared here because vorbisOpen is not yet set, so CloseSoundDecoder would
      // not clear it.
      if (!info || info->channels < 1 || info->channels > 2 || info->rate < kMinRate || info->rate > kMaxRate) {
        ov_clear(&d.vorbis);
        return false;
      }
      d.format = SoundFormat::Vorbis;
      d.vorbisOpen = true;
      d.channels = info->channels;
      d.rate = static_cast<int>(info->rate);
      return true;
    }
    case SoundFormat::Unknown: break;
  }
  return false;
}

void CloseSoundDecoder(SoundDecoder& d) {
  if (d.vorbisOpen) ov_clear(&d.vorbis);
  d.vorbisOpen = false;
  d.format = SoundFormat::Unknown;
}

// Returns the frames written at the source rate; 0 means the end, a closed decoder or a count of
// zero or less.
int ReadSoundFrames(SoundDecoder& d, int16_t* stereo, int maxFrames) {
  if (maxFrames <= 0) return 0;
  if (d.format == SoundFormat::Wav) return ReadWavFrames(d, stereo, maxFrames);
  if (d.format == SoundFormat::Vorbis && d.vorbisOpen) return ReadVorbisFrames(d, stereo, maxFrames);
  return 0;
}

// A failed Vorbis seek leaves the decoder ended, so later reads return 0.
bool RewindSoundDecoder(SoundDecoder& d) {
  if (d.format == SoundFormat::Wav) {
    d.nextFrame = 0;
    return true;
  }
  if (d.format == SoundFormat::Vorbis && d.vorbisOpen) {
    d.ended = ov_pcm_seek(&d.vorbis, 0) != 0;
    return !d.ended;
  }
  return false;
}

// step is source frames per output frame in 32.32 fixed point: 22050 Hz gives 2^31 (0.5), two
// outputs per input; equal rates give exactly 2^32, a plain copy.
void ResetResampler(SoundResampler& r, int sourceRate) {
  r = SoundResampler();
  const int rate = std::clamp(sourceRate, kMinRate, kMaxRate);
  r.step = (static_cast<uint64_t>(rate) << 32) / kSoundMixRate;
}

static bool IsIdentity(const SoundResampler& r) { return r.step == (uint64_t{1} << 32); }

// Allows two frames of slack for the carried phase: at step 0.5, 100 frames give 102*2+2 = 206.
int ResampledFrameBound(const SoundResampler& r, int inputFrames) {
  if (IsIdentity(r)) return inputFrames;
  return static_cast<int>(((static_cast<uint64_t>(inputFrames) + 2) << 32) / r.step + 2);
}

// Guesses from the room, then lowers the count until its bound fits: at step 0.5, room 206 gives
// 204*0.5-2 = 100, whose bound is exactly 206.
int InputFramesForRoom(const SoundResampler& r, int outputRoom) {
  if (IsIdentity(r)) return std::max(outputRoom, 0);
  if (outputRoom <= 2) return 0;
  int64_t n = static_cast<int64_t>((static_cast<uint64_t>(outputRoom - 2) * r.step) >> 32) - 2;
  while (n > 0 && ResampledFrameBound(r, static_cast<int>(n)) > outputRoom) --n;
  return static_cast<int>(std::max<int64_t>(n, 0));
}

// The phase pos, within [0,1), sits between prev and the next input frame, both kept in r so
// consecutive calls join without a seam. At step 0.5 with inputs 0 and 1000 this gives 0 and 500,
// then prev becomes 1000 and it returns 2.
int ResampleFrames(SoundResampler& r, const int16_t* in, int inputFrames, int16_t* out) {
  if (inputFrames <= 0) return 0;
  if (IsIdentity(r)) {
    std::memcpy(out, in, static_cast<size_t>(inputFrames) * 2 * sizeof(int16_t));
    return inputFrames;
  }
  constexpr uint64_t kOne = uint64_t{1} << 32;
  int i = 0;
  if (!r.havePrev) {
    r.prev[0] = in[0];
    r.prev[1] = in[1];
    r.havePrev = true;
    r.pos = 0;
    i = 1;
  }
  int made = 0;
  for (;;) {
    // When step exceeds 1 this loop may not run, so inputs are skipped.
    while (r.pos < kOne) {
      if (i >= inputFrames) return made;
      const int64_t f = static_cast<int64_t>(r.pos);
      for (int c = 0; c < 2; ++c) {
        const int64_t a = r.prev[c];
        const int64_t b = in[2 * i + c];
        // b - a lies within ±65535 and f below 2^32, so the product fits in 64 bits.
        out[2 * made + c] = static_cast<int16_t>(a + (((b - a) * f) >> 32));
      }
      ++made;
      r.pos += r.step;
    }
    if (i >= inputFrames) return made;
    r.prev[0] = in[2 * i];
    r.prev[1] = in[2 * i + 1];
    ++i;
    r.pos -= kOne;
  }
}

// Holds the last frame for the rest of its span; in the trace above it adds 1000 twice, four
// frames from two. Clearing havePrev makes the next ResampleFrames start fresh.
int FlushResampler(SoundResampler& r, int16_t* out) {
  if (IsIdentity(r) || !r.havePrev) return 0;
  int made = 0;
  while (r.pos < (uint64_t{1} << 32)) {
    out[2 * made] = r.prev[0];
    out[2 * made + 1] = r.prev[1];
    ++made;
    r.pos += r.step;
  }
  r.havePrev = false;
  return made;
}

// Grows the buffer one chunk ahead of each read, up to kMaxWholeFrames. Every false return leaves
// stereo empty.
bool DecodeWholeSound(const uint8_t* data, size_t size, std::vector<int16_t>& stereo) {
  stereo.clear();
  SoundDecoder d;
  if (!OpenSoundDecoder(d, data, size)) return false;
  std::vector<int16_t> source;
  constexpr int kChunk = 4096;
  size_t frames = 0;
  for (;;) {
    const size_t room = std::min<size_t>(kChunk, kMaxWholeFrames - frames);
    if (room == 0) break;
    source.resize((frames + room) * 2);
    const int got = ReadSoundFrames(d, source.data() + frames * 2, static_cast<int>(room));
    if (got <= 0) break;
    frames += static_cast<size_t>(got);
  }
  const int rate = d.rate;
  CloseSoundDecoder(d);
  source.resize(frames * 2);
  if (frames == 0) return false;

  SoundResampler r;
  ResetResampler(r, rate);
  if (rate == kSoundMixRate) {
    stereo = std::move(source);
    return true;
  }
  // Same as ResampledFrameBound, but in 64 bits since frames can exceed int; the output holds one
  // frame per position k*step below frames, so it fits.
  const uint64_t bound = ((static_cast<uint64_t>(frames) + 2) << 32) / r.step + 2;
  stereo.resize(static_cast<size_t>(bound) * 2);
  size_t made = 0;
  // Whole blocks keep the frame counts inside int.
  for (size_t at = 0; at < frames; at += kChunk) {
    const int n = static_cast<int>(std::min<size_t>(kChunk, frames - at));
    made += static_cast<size_t>(ResampleFrames(r, source.data() + at * 2, n, stereo.data() + made * 2));
  }
  made += static_cast<size_t>(FlushResampler(r, stereo.data() + made * 2));
  stereo.resize(made * 2);
  return made > 0;
}

// Reads up to 64 frames, so a file whose header parses but whose audio does not decode is refused
// too.
bool ProbeSound(const uint8_t* data, size_t size) {
  SoundDecoder d;
  if (!OpenSoundDecoder(d, data, size)) return false;
  int16_t frame[2 * 64];
  const bool any = ReadSoundFrames(d, frame, 64) > 0;
  CloseSoundDecoder(d);
  return any;
}
