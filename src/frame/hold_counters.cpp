/*
 * Each call reads the pad bits once and, for each of the eleven actions, counts how many frames it
 * has been held in up to two counter sets, as inputMode chooses; then the game copies take the
 * menu counts, or zero while inputMode is INPUT_MENU. A counter reads 1 on the first frame of a
 * press and drops to 0 on release, or whenever its set does not count.
 */
#include "frame/hold_counters.h"

#include "frame/frame_state.h"
#include "frame/save.h"
#include "platform/input.h"

namespace {

constexpr int kActions = 11;

// Both tables are indexed by the same action number that ActionBits takes, so their order must
// follow the ACTION_ values.
int32_t* const kMenuSet[kActions] = {&holdUp,      &holdRight,   &holdDown,    &holdLeft,    &holdButton1, &holdButton2,
                                     &holdButton3, &holdButton4, &holdButton5, &holdButton6, &holdButton7};
int32_t* const kMessageSet[kActions] = {&msgHoldUp,      &msgHoldRight,   &msgHoldDown,    &msgHoldLeft,
                                        &msgHoldButton1, &msgHoldButton2, &msgHoldButton3, &msgHoldButton4,
                                        &msgHoldButton5, &msgHoldButton6, &msgHoldButton7};
// Button 7 has no game copy.
int32_t* const kGameCopies[kActions - 1] = {&gameHoldUp,      &gameHoldRight,   &gameHoldDown,    &gameHoldLeft,
                                            &gameHoldButton1, &gameHoldButton2, &gameHoldButton3, &gameHoldButton4,
                                            &gameHoldButton5, &gameHoldButton6};

// Directions use fixed bits; the buttons use their configured pad masks.
uint32_t ActionBits(int action) {
  switch (action) {
    case ACTION_UP: return PAD_BIT_UP;
    case ACTION_RIGHT: return PAD_BIT_RIGHT;
    case ACTION_DOWN: return PAD_BIT_DOWN;
    case ACTION_LEFT: return PAD_BIT_LEFT;
    default: return static_cast<uint32_t>(keyConfig.padMasks[action - ACTION_BUTTON1]);
  }
}

// Example: a button held for three frames reads 1, 2, 3, then 0 on the first frame it is released.
void Count(int32_t* counter, bool counts, bool held) { *counter = counts && held ? *counter + 1 : 0; }

}  // namespace

void PollPadInput() {
  // While the window is inactive no bit is set, so every counter drops to 0.
  padState = IsWindowActive() == 1 ? GetPadInputBits(PAD_INPUT_KEY_PAD1) : 0;

  const bool messageCounts = inputMode == INPUT_MESSAGE;
  for (int a = 0; a < kActions; ++a) {
    const bool held = (padState & ActionBits(a)) != 0;
    bool menuCounts;
    switch (inputMode) {
      case INPUT_MESSAGE:
      case INPUT_NONE: menuCounts = false; break;
      case INPUT_SKIP_ONLY: menuCounts = a == ACTION_BUTTON7; break;
      default: menuCounts = true; break;
    }
    Count(kMenuSet[a], menuCounts, held);
    Count(kMessageSet[a], messageCounts, held);
  }

  for (int a = 0; a < kActions - 1; ++a) *kGameCopies[a] = inputMode == INPUT_MENU ? 0 : *kMenuSet[a];
}
