// The configured keys drive the same pad bits as the pad: each action's key
// is mapped onto its direction bit or button mask.
#include "frame/save.h"
#include "frontend/frontend.h"
#include "platform/input.h"

namespace {

// Pad bits of the four directions, in action order: up, right, down, left.
constexpr uint32_t kDirectionPadBits[4] = {8, 4, 1, 2};

}  // namespace

void ApplyKeyBindings() {
  for (int i = 0; i < ACTION_COUNT; ++i) {
    const uint32_t bit = i < 4 ? kDirectionPadBits[i] : static_cast<uint32_t>(keyConfig.padMasks[i - 4]);
    MapPadBitToKeys(0x1001, bit, keyConfig.keyCodes[i], -1, -1, -1);
  }
}
