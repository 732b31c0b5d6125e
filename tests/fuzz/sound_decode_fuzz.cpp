// Feeds arbitrary bytes to the sound decoders: the whole-file decode of
// loading, and a streamed play through the mixer, which decodes while it plays.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound.h"
#include "platform/sound_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<int16_t> frames;
  DecodeWholeSound(data, size, frames);

  SetSoundLoadMode(SOUND_LOAD_COMPRESSED);
  const Handle h = LoadSoundFromMemory(data, size, 1);
  if (h != -1) {
    int16_t out[2 * 2048];
    StartSound(h, PLAY_LOOP, 1);
    RenderSoundMix(out, 2048);
    RenderSoundMix(out, 2048);
    DeleteSoundHandle(h);
  }
  return 0;
}
