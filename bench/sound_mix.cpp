// Cost of mixing one 1/60 s audio period (735 frames at 44.1 kHz): 30 decoded
// sound-effect plays alone, then the same with two streamed Ogg Vorbis music
// plays added (32 voices), each as a fraction of the period's real time.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/sound.h"

namespace {

constexpr int kPeriodFrames = 735;
constexpr double kPeriodMicros = 1e6 * kPeriodFrames / kSoundOutputRate;

std::vector<uint8_t> ToneWav(int rate, int channels, int frames, double hz) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const uint32_t bytes = static_cast<uint32_t>(frames * channels * 2);
  tag("RIFF");
  u32(36 + bytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  tag("data");
  u32(bytes);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      u16(static_cast<uint16_t>(static_cast<int16_t>(6000 * std::sin(6.2831853 * hz * i / rate))));
  return out;
}

double MicrosPerPeriod(int periods) {
  std::vector<int16_t> out(kPeriodFrames * 2);
  RenderSoundMix(out.data(), kPeriodFrames);  // warm up
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < periods; ++i) RenderSoundMix(out.data(), kPeriodFrames);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(end - start).count() / periods;
}

}  // namespace

int main() {
  const std::filesystem::path ogg =
      std::filesystem::path(__FILE__).parent_path() / "../tests/fuzz/corpus/sound_decode_fuzz/tone_stereo_44100.ogg";
  std::ifstream in(ogg, std::ios::binary);
  const std::vector<uint8_t> music(std::istreambuf_iterator<char>(in), {});
  if (music.empty()) {
    std::printf("missing %s\n", ogg.c_str());
    return 1;
  }

  // 30 effects at the rates effect files come in, decoded at load.
  SetSoundLoadMode(SOUND_LOAD_DECODED);
  const int rates[] = {22050, 44100, 11025, 48000, 32000};
  for (int i = 0; i < 30; ++i) {
    const std::vector<uint8_t> wav = ToneWav(rates[i % 5], 1 + i % 2, rates[i % 5], 200.0 + 37 * i);
    const Handle h = LoadSoundFromMemory(wav.data(), wav.size(), 3);
    SetSoundVolume(200, h);
    StartSound(h, PLAY_LOOP, 1);
  }
  const int periods = 3000;  // 50 seconds of sound
  const double effectsOnly = MicrosPerPeriod(periods);

  // Two streamed music plays, decoded while they play.
  SetSoundLoadMode(SOUND_LOAD_COMPRESSED);
  for (int i = 0; i < 2; ++i) {
    const Handle h = LoadSoundFromMemory(music.data(), music.size(), 1);
    StartSound(h, PLAY_LOOP, 1);
  }
  const double withMusic = MicrosPerPeriod(periods);
  DeleteAllSounds(0);

  std::printf("one 16.7 ms audio period (%d frames), %d periods each:\n", kPeriodFrames, periods);
  std::printf("  30 decoded effects           %8.1f us  = %.4f of real time\n", effectsOnly,
              effectsOnly / kPeriodMicros);
  std::printf("  + 2 streamed Ogg (32 voices) %8.1f us  = %.4f of real time  (%.2fx the effects alone)\n",
              withMusic, withMusic / kPeriodMicros, withMusic / effectsOnly);
  return 0;
}
