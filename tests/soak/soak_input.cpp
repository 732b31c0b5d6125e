// The soak's random player: segments of mashing, long holds, quick direction
// changes, walks with taps, idling, pause and menu presses, message skips and
// focus loss, each delivered as pad bits or as the bound keyboard keys. On the
// player's path also trips through the pause menu's pages and, in the
// gallery, through its bonus pages, as scripts of taps played blind (the
// input never looks at the game, so a seed gives the same input every time).
//
// The freeze key (F5) is never pressed: the freeze waits for a second press
// from a real keyboard. The screenshot key is pressed now and then for one frame.
#include <algorithm>
#include <cstring>

#include "frame/save.h"
#include "platform/input.h"
#include "soak.h"

namespace {

// Actions as pad bits of the default bindings.
constexpr uint32_t kDown = 0x1, kLeft = 0x2, kRight = 0x4, kUp = 0x8;
constexpr uint32_t kButton1 = 0x10;       // decide
constexpr uint32_t kButton2 = 0x20;       // back
constexpr uint32_t kButton3 = 0x40;       // the pause menu's hidden view
constexpr uint32_t kPause = 0x400;        // button 7: pause and skip
constexpr uint32_t kGameButtons = 0x3F0;  // buttons 1..6
constexpr uint32_t kAllButPause = 0x3FF;
constexpr uint32_t kDirections[9] = {0,     kUp,           kUp | kRight, kRight,     kDown | kRight,
                                     kDown, kDown | kLeft, kLeft,        kUp | kLeft};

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
  SEG_SCRIPT,  // a scripted trip (player's path)
  SEG_COUNT
};
// Relative weights of the segment kinds; on the player's path two segments in
// three are trips through the pause menu.
constexpr int kWeights[SEG_COUNT] = {26, 20, 14, 16, 8, 4, 9, 3, 0};
constexpr int kTripWeight = 65;

// Pause-menu trips and their weights, and the gallery's segments.
enum Trip { TRIP_TUTORIAL, TRIP_EQUIPMENT, TRIP_SHOP, TRIP_OTHER, TRIP_COUNT };
constexpr int kTripWeights[TRIP_COUNT] = {4, 3, 3, 2};
enum GallerySegment { GAL_BROWSE, GAL_BONUS, GAL_LEAVE, GAL_MASH, GAL_COUNT };
constexpr int kGalleryWeights[GAL_COUNT] = {3, 5, 1, 1};

int Pick(SoakRandom& r, const int* weights, int count) {
  int total = 0;
  for (int i = 0; i < count; ++i) total += weights[i];
  int pick = r.Below(total);
  int k = 0;
  while (pick >= weights[k]) pick -= weights[k++];
  return k;
}

uint32_t RandomButton(SoakRandom& r) { return kButton1 << r.Below(6); }

// The action index of each of the eleven pad bits.
constexpr int kActionOfBit[11] = {ACTION_DOWN,    ACTION_LEFT,    ACTION_RIGHT,   ACTION_UP,
                                  ACTION_BUTTON1, ACTION_BUTTON2, ACTION_BUTTON3, ACTION_BUTTON4,
                                  ACTION_BUTTON5, ACTION_BUTTON6, ACTION_BUTTON7};

uint8_t keysDown[256];

}  // namespace

SoakInput::SoakInput(uint64_t seed, bool playersPath, bool extraMode, bool gallery)
    : rng_(seed), playersPath_(playersPath), extraMode_(extraMode), gallery_(gallery) {}

void SoakInput::Add(uint32_t bits, int frames) {
  constexpr int kRuns = sizeof script_ / sizeof script_[0];
  if (frames <= 0 || scriptLength_ >= kRuns - 1) return;
  // Two presses of one key in a row are a press each: released for a frame between.
  if (bits != 0 && scriptLength_ > 0 && script_[scriptLength_ - 1].bits == bits) script_[scriptLength_++] = {0, 1};
  script_[scriptLength_++] = {bits, frames};
}

void SoakInput::Tap(uint32_t bits, int idle) {
  Add(bits, 1);
  Add(0, idle);
}

int SoakInput::Gap() {
  const double u = static_cast<double>(rng_.Next() >> 11) * 0x1.0p-53;
  if (u < 0.5) return rng_.Between(0, 2);
  if (u < 0.85) return rng_.Between(3, 12);
  return rng_.Between(13, 40);
}

// A trip through the pause menu, blind: the taps assume the menu opens on
// its main page with the cursor on the first item (in the extra modes the
// shop's item is passed over). A page reads no input for its first 16 frames
// (24 after a return to the main page), so the taps wait that long after each
// change of page; the lists and page turns answer at once. Pictures load on
// each list move and page turn, and the trips often leave the page or the
// stage right after one. Every trip ends with the menu shut, so that the next
// one finds it so.
void SoakInput::StartTrip() {
  const int shopStep = extraMode_ ? 0 : 1;  // main-page items: equipment, shop, tutorial, sound, retire
  const auto NewPage = [this]() { return rng_.Between(18, 30); };
  const auto BackToMain = [this]() { return rng_.Between(26, 34); };
  const auto Down = [this](int n) {
    for (int i = 0; i < n; ++i) Tap(kDown, rng_.Between(2, 6));
  };
  const auto Moves = [this](uint32_t forward, uint32_t back) {
    const int n = rng_.Between(2, 10);
    for (int i = 0; i < n; ++i) {
      if (rng_.Chance(0.15))
        Add(forward, rng_.Between(14, 60));  // held: the cursor repeats
      else
        Tap(rng_.Chance(0.75) ? forward : back, Gap());
    }
  };
  // Out of the page (its list first, if one is open) and the menu: at once,
  // after a while on the page, or by retiring (back on the main page the
  // cursor is on the page's item, `toRetire` taps of `key` from the retire
  // item).
  const auto Leave = [&](bool listOpen, uint32_t key, int toRetire) {
    const double u = static_cast<double>(rng_.Next() >> 11) * 0x1.0p-53;
    if (u >= 0.15 && u < 0.4) Add(0, rng_.Between(20, 120));
    if (listOpen) Tap(kButton2, rng_.Between(0, 2));
    Tap(kButton2, BackToMain());
    if (u < 0.15) {
      for (int i = 0; i < toRetire; ++i) Tap(key, rng_.Between(2, 6));
      Tap(kButton1, NewPage());
      Tap(kDown, rng_.Between(16, 24));  // "retire"; the answer needs 32 frames on the page
      Tap(kButton1, 1);
      return;
    }
    Tap(kButton2, 1);
  };
  Tap(kPause, NewPage());
  switch (Pick(rng_, kTripWeights, TRIP_COUNT)) {
    case TRIP_TUTORIAL:
      Down(1 + shopStep);
      Tap(kButton1, NewPage());  // opens on page 1, which loads
      Moves(kRight, kLeft);
      Leave(false, kDown, 2);
      break;
    case TRIP_SHOP:
      if (shopStep != 0) {
        Down(1);
        Tap(kButton1, NewPage());
        Down(rng_.Below(3));  // moves, skills, supers
        Tap(kButton1, Gap());
        Moves(kDown, kUp);
        if (rng_.Chance(0.3)) {
          Tap(kButton1, rng_.Between(4, 12));  // buy? (asked only when it can be bought)
          Tap(rng_.Chance(0.5) ? kLeft : kRight, rng_.Between(2, 8));
          Tap(kButton1, Gap());
        }
        Leave(true, kDown, 3);
        break;
      }
      [[fallthrough]];
    case TRIP_EQUIPMENT:
      Tap(kButton1, NewPage());
      Down(rng_.Between(1, 2));  // moves, supers
      Tap(kButton1, Gap());
      Moves(kDown, kUp);
      {
        const bool equip = rng_.Chance(0.2);
        if (equip) Tap(kButton1, Gap());  // equip it: the list shuts
        Leave(!equip, kUp, 1);
      }
      break;
    default:
      switch (rng_.Below(4)) {
        case 0:  // the sound options: back moves to their last item, which leaves them
          Down(2 + shopStep);
          Tap(kButton1, NewPage() + rng_.Below(30));
          Tap(kButton2, rng_.Between(4, 10));
          Tap(kButton1, BackToMain());
          Tap(kButton2, 1);
          break;
        case 1:  // the hidden view
          Tap(kButton3, NewPage() + rng_.Below(60));
          Tap(kButton3, NewPage());
          Tap(kButton2, 1);
          break;
        case 2:  // the retire question, answered "stay"
          Down(3 + shopStep);
          Tap(kButton1, NewPage() + rng_.Below(20));
          Tap(kButton1, BackToMain());
          Tap(kButton2, 1);
          break;
        default:  // opened and shut again
          Tap(kPause, 1);
          break;
      }
      break;
  }
  Add(0, rng_.Between(1, 20));
}

// The gallery's grid (five rows of awards, then a row of bonus pages: up
// from the top row reaches it) and its viewer, which shows a bonus page once
// it has loaded. The input is blind, so a trip to a bonus page goes out to
// the mode menu and back in first: the grid opens with its cursor on the
// first cell.
void SoakInput::StartGallerySegment() {
  switch (Pick(rng_, kGalleryWeights, GAL_COUNT)) {
    case GAL_BROWSE: {
      const int n = rng_.Between(3, 10);
      for (int i = 0; i < n; ++i) Tap(kDirections[1 + 2 * rng_.Below(4)], rng_.Between(4, 20));
      break;
    }
    case GAL_BONUS: {
      Tap(kButton2, rng_.Between(15, 30));
      Tap(kButton1, rng_.Between(26, 40));
      Tap(kUp, rng_.Between(3, 8));
      const int n = rng_.Below(8);
      for (int i = 0; i < n; ++i) Tap(kRight, rng_.Between(3, 6));
      Tap(kButton1, rng_.Between(20, 150));  // open the page and look at it
      Tap(rng_.Chance(0.5) ? kButton1 : kButton2, rng_.Between(20, 40));
      break;
    }
    case GAL_LEAVE:  // to the mode menu and straight back in (its cursor stays on the gallery)
      Tap(kButton2, rng_.Between(15, 40));
      Tap(kButton1, rng_.Between(10, 30));
      break;
    default: {
      const int n = rng_.Between(10, 30);
      constexpr uint32_t kKeys[6] = {kUp, kDown, kLeft, kRight, kButton1, kButton1};
      for (int i = 0; i < n; ++i) Tap(kKeys[rng_.Below(6)], rng_.Between(1, 3));
      break;
    }
  }
}

void SoakInput::StartSegment() {
  scriptLength_ = 0;
  scriptAt_ = 0;
  if (gallery_) {
    kind_ = SEG_SCRIPT;
    StartGallerySegment();
  } else if (playersPath_ && rng_.Below(100) < kTripWeight) {
    kind_ = SEG_SCRIPT;
    StartTrip();
  } else {
    kind_ = Pick(rng_, kWeights, SEG_COUNT);
    // On the player's path the pause menu is the trips' alone: they expect
    // to find it shut.
    if (playersPath_ && kind_ == SEG_MENU) {
      kind_ = SEG_SCRIPT;
      StartTrip();
    }
  }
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
    case SEG_SCRIPT:
      left_ = 0;
      for (int i = 0; i < scriptLength_; ++i) left_ += script_[i].frames;
      break;
    default: left_ = 1; break;
  }
  // The player's path plays in short stretches between its trips.
  if (playersPath_ && kind_ != SEG_SCRIPT) left_ = std::min(left_, rng_.Between(20, 120));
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
      if (playersPath_ && in.padBits == kPause) in.padBits = kButton1;
      break;
    case SEG_SCRIPT:
      while (scriptAt_ < scriptLength_ && step_ >= script_[scriptAt_].frames) {
        step_ = 0;
        ++scriptAt_;
      }
      if (scriptAt_ < scriptLength_) {
        in.padBits = script_[scriptAt_].bits;
        ++step_;
      }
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
