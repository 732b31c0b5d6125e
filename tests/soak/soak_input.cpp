// The soak's random player: segments of mashing, long holds, quick direction
// changes, walks with taps, idling, pause and menu presses, message skips and
// focus loss, each delivered as pad bits or as the bound keyboard keys.
//
// The freeze key (F5) is never pressed: the freeze waits for a second press
// from a real keyboard. The screenshot key is pressed now and then for one frame.
#include <cstring>

#include "frame/save.h"
#include "platform/input.h"
#include "soak.h"

namespace {

// Actions as pad bits of the default bindings.
constexpr uint32_t kDown = 0x1, kLeft = 0x2, kRight = 0x4, kUp = 0x8;
constexpr uint32_t kButton1 = 0x10;                  // decide
constexpr uint32_t kButton2 = 0x20;                  // back
constexpr uint32_t kPause = 0x400;                   // button 7: pause and skip
constexpr uint32_t kGameButtons = 0x3F0;             // buttons 1..6
constexpr uint32_t kAllButPause = 0x3FF;
constexpr uint32_t kDirections[9] = {0, kUp, kUp | kRight, kRight, kDown | kRight,
                                     kDown, kDown | kLeft, kLeft, kUp | kLeft};

constexpr int KEY_F5 = 63;
constexpr int KEY_SYSRQ = 183;

enum Segment {
  SEG_WALK,
  SEG_MASH,
  SEG_LONG_HOLD,
  SEG_FLICK,
  SEG_IDLE,
  SEG_MENU,
  SEG_SKIP,
  SEG_UNFOCUSED,
  SEG_COUNT
};
// Relative weights of the segment kinds.
constexpr int kWeights[SEG_COUNT] = {26, 20, 14, 16, 8, 4, 9, 3};

uint32_t RandomButton(SoakRandom& r) { return kButton1 << r.Below(6); }

// The action index of each of the eleven pad bits.
constexpr int kActionOfBit[11] = {ACTION_DOWN,    ACTION_LEFT,    ACTION_RIGHT,   ACTION_UP,
                                  ACTION_BUTTON1, ACTION_BUTTON2, ACTION_BUTTON3, ACTION_BUTTON4,
                                  ACTION_BUTTON5, ACTION_BUTTON6, ACTION_BUTTON7};

uint8_t keysDown[256];

}  // namespace

SoakInput::SoakInput(uint64_t seed) : rng_(seed) {}

void SoakInput::StartSegment() {
  int total = 0;
  for (int w : kWeights) total += w;
  int pick = rng_.Below(total);
  kind_ = 0;
  while (pick >= kWeights[kind_]) pick -= kWeights[kind_++];
  step_ = 0;
  held_ = 0;
  extra_ = 0;
  extraLeft_ = 0;
  viaKeys_ = rng_.Chance(0.3) ? 1 : 0;
  if (rng_.Chance(0.003)) sysrqNext_ = 1;
  switch (kind_) {
    case SEG_WALK:
      left_ = rng_.Between(60, 600);
      held_ = rng_.Chance(0.7) ? kRight : kLeft;
      break;
    case SEG_MASH: left_ = rng_.Between(20, 200); break;
    case SEG_LONG_HOLD: {
      left_ = rng_.Between(60, 480);
      const int n = rng_.Between(1, 3);
      for (int i = 0; i < n; ++i) held_ |= 1u << rng_.Below(10);
      break;
    }
    case SEG_FLICK: left_ = rng_.Between(30, 180); break;
    case SEG_IDLE: left_ = rng_.Between(10, 120); break;
    case SEG_MENU: left_ = rng_.Between(30, 150); break;
    case SEG_SKIP: left_ = rng_.Between(30, 200); break;
    case SEG_UNFOCUSED: left_ = rng_.Between(5, 60); break;
    default: left_ = 1; break;
  }
}

SoakFrameInput SoakInput::Next() {
  if (left_ <= 0) StartSegment();
  --left_;
  SoakFrameInput in{0, viaKeys_, 1, sysrqNext_};
  sysrqNext_ = 0;
  switch (kind_) {
    case SEG_WALK:
      // Walk one way with taps of the game buttons and now and then a look up or down.
      if (extraLeft_ > 0) {
        --extraLeft_;
      } else {
        extra_ = 0;
        if (rng_.Chance(0.12)) {
          extra_ = rng_.Chance(0.85) ? RandomButton(rng_) : (rng_.Chance(0.5) ? kUp : kDown);
          extraLeft_ = rng_.Between(1, 12);
        }
      }
      in.padBits = held_ | extra_;
      break;
    case SEG_MASH:
      // Every action but pause flips on and off at random.
      for (int b = 0; b < 10; ++b)
        if (rng_.Chance(0.4)) held_ ^= 1u << b;
      in.padBits = held_ & kAllButPause;
      break;
    case SEG_LONG_HOLD: in.padBits = held_; break;
    case SEG_FLICK:
      // A new direction every one to four frames, buttons now and then.
      if (extraLeft_ <= 0) {
        held_ = kDirections[rng_.Below(9)];
        extraLeft_ = rng_.Between(1, 4);
      }
      --extraLeft_;
      in.padBits = held_ | (rng_.Chance(0.2) ? RandomButton(rng_) : 0u);
      break;
    case SEG_IDLE: break;
    case SEG_MENU:
      // Pause on the first frame, then single-frame taps of the menu keys.
      if (step_++ == 0) {
        in.padBits = kPause;
      } else if (rng_.Chance(0.15)) {
        constexpr uint32_t kMenuKeys[7] = {kUp, kDown, kLeft, kRight, kButton1, kButton2, kPause};
        in.padBits = kMenuKeys[rng_.Below(rng_.Chance(0.9) ? 6 : 7)];
      }
      break;
    case SEG_SKIP:
      // Decide and skip pressed quickly, as a player hurrying through the story does.
      in.padBits = rng_.Chance(0.3) ? (rng_.Chance(0.7) ? kButton1 : kPause) : 0u;
      break;
    case SEG_UNFOCUSED:
      in.windowActive = 0;
      in.padBits = rng_.Chance(0.5) ? (kDirections[rng_.Below(9)] | (rng_.Next() & kGameButtons)) : 0u;
      break;
    default: break;
  }
  return in;
}

void ApplySoakInput(const SoakFrameInput& in) {
  uint32_t padBits = 0;
  uint8_t want[256] = {};
  for (int b = 0; b < 11; ++b) {
    if ((in.padBits & (1u << b)) == 0) continue;
    const int action = kActionOfBit[b];
    if (!in.viaKeys) {
      padBits |= action < 4 ? (1u << b) : static_cast<uint32_t>(keyConfig.padMasks[action - 4]);
      continue;
    }
    const int code = keyConfig.keyCodes[action];
    if (code > 0 && code < 256 && code != KEY_F5 && code != KEY_SYSRQ) want[code] = 1;
  }
  if (in.sysrq) want[KEY_SYSRQ] = 1;
  for (int code = 0; code < 256; ++code) {
    if (want[code] == keysDown[code]) continue;
    SetScriptedKey(code, want[code]);
    keysDown[code] = want[code];
  }
  SetScriptedPadBits(padBits);
  SetScriptedWindowActive(in.windowActive);
}

void ReleaseSoakInput() {
  ClearScriptedInput();
  std::memset(keysDown, 0, sizeof keysDown);
}
