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

#include "../tests/support/wav_builder.h"
#include "platform/sound.h"

namespace {

constexpr int kPeriodFrames = 735;
constexpr double kPeriodMicros = 1e6 * kPeriodFrames / kSoundOutputRate;

std::vector<uint8_t> ToneWav(int rate, int channels, int frames, double hz) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i)
    s.insert(s.end(), channels, static_cast<int16_t>(6000 * std::sin(6.2831853 * hz * i / rate)));
  return MakeWav(channels, 16, rate, s);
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
      std::filesystem::path(GAME_SOURCE_DIR) / "tests/fuzz/corpus/sound_decode_fuzz/tone_stereo_44100.ogg";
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
  std::printf("  + 2 streamed Ogg (32 voices) %8.1f us  = %.4f of real time  (%.2fx the effects alone)\n", withMusic,
              withMusic / kPeriodMicros, withMusic / effectsOnly);
  return 0;
}
