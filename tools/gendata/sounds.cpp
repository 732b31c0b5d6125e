// Sounds: a short, distinct tone or noise burst per sound effect, and music
// as an intro and a loop file per number (WAV, which the game's decoder takes
// whatever the extension).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "gendata.h"
#include "stage/catalogue.h"

namespace {

constexpr int kRate = 22050;

std::vector<uint8_t> Wav(const std::vector<int16_t>& samples) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out(44 + dataBytes);
  ByteWriter w(out.data(), out.size());
  w.Bytes("RIFF", 4);
  w.U32(36 + dataBytes);
  w.Bytes("WAVEfmt ", 8);
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(1);  // mono
  w.U32(kRate);
  w.U32(kRate * 2);
  w.U16(2);
  w.U16(16);
  w.Bytes("data", 4);
  w.U32(dataBytes);
  for (int16_t s : samples) w.S16(s);
  return out;
}

// Effect id: a tone whose pitch rises with the id; every fourth one is noise.
std::vector<int16_t> Effect(int id) {
  const int length = kRate * (8 + id % 5) / 40;
  std::vector<int16_t> s(static_cast<size_t>(length));
  const double freq = 220.0 * std::pow(2.0, id / 12.0);
  uint32_t noise = 0x12345u + static_cast<uint32_t>(id);
  for (int i = 0; i < length; ++i) {
    const double envelope = 1.0 - static_cast<double>(i) / length;
    double v;
    if (id % 4 == 3) {
      noise = noise * 1664525u + 1013904223u;
      v = (static_cast<double>(noise >> 16) / 32768.0 - 1.0);
    } else {
      v = std::sin(2 * M_PI * freq * i / kRate) > 0 ? 1.0 : -1.0;
    }
    s[static_cast<size_t>(i)] = static_cast<int16_t>(v * envelope * 6000);
  }
  return s;
}

// Music: a few bars of a simple arpeggio on the number's own root note.
std::vector<int16_t> Music(int number, int part, bool loop) {
  const int notes = loop ? 16 : 8;
  const int noteLength = kRate / 5;
  std::vector<int16_t> s(static_cast<size_t>(notes * noteLength));
  const double root = 110.0 * std::pow(2.0, ((number * 5 + part * 7) % 24) / 12.0);
  static const int kSteps[4] = {0, 4, 7, 12};
  for (int n = 0; n < notes; ++n) {
    const double f = root * std::pow(2.0, kSteps[(n + (loop ? 1 : 0)) % 4] / 12.0);
    for (int i = 0; i < noteLength; ++i) {
      const double env = 1.0 - 0.7 * i / noteLength;
      s[static_cast<size_t>(n * noteLength + i)] =
          static_cast<int16_t>(std::sin(2 * M_PI * f * i / kRate) * env * 5000);
    }
  }
  return s;
}

}  // namespace

bool WriteSounds(const std::string& root) {
  for (int id = 0; id < SOUND_EFFECT_COUNT; ++id) {
    const char* name = soundEffectNames[id];
    if (!name || !*name) break;
    const int folder = SoundEffectFolder(id);
    const std::string dir = folder == 0 ? "/Resource/SE/" : "/Resource" + std::to_string(folder) + "/SE/";
    if (!WriteBytes(root + dir + name + ".wav", Wav(Effect(id)))) return false;
  }
  char name[32];
  for (int number : {0, 1, 2, 3, 4, 5, 6, 9, 94, 95, 96, 98, 99}) {
    for (int part = 1; part <= 2; ++part) {
      std::snprintf(name, sizeof name, "%02d_%d.bgm", number, part);
      if (!WriteBytes(root + "/Resource/BGM/" + name, Wav(Music(number, part, false)))) return false;
      std::snprintf(name, sizeof name, "%02d_%db.bgm", number, part);
      if (!WriteBytes(root + "/Resource/BGM/" + name, Wav(Music(number, part, true)))) return false;
    }
  }
  return WriteBytes(root + "/Resource/BGM/97.bgm", Wav(Music(97, 0, true)));
}
