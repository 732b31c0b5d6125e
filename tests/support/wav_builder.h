// Builds small PCM WAV files in memory for the sound tests and benchmarks.
// Header-only, so benchmark programs (which link only the game library) can
// include it too.
#pragma once

#include <cstdint>
#include <vector>

// A PCM WAV file; `samples` are interleaved 16-bit values (8-bit files keep
// their top byte).
inline std::vector<uint8_t> MakeWav(int channels, int bits, int rate, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> body;
  for (int16_t s : samples) {
    if (bits == 8) {
      body.push_back(static_cast<uint8_t>((s >> 8) + 128));
    } else {
      body.push_back(static_cast<uint8_t>(s & 0xFF));
      body.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
    }
  }
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  u32(static_cast<uint32_t>(36 + body.size()));
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * bits / 8));
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(static_cast<uint16_t>(bits));
  tag("data");
  u32(static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
