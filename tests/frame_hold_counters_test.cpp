/*
 * Tests how PollPadInput turns pad bits into per-button hold counters. Each poll reads scripted
 * bits through the configured masks and key mappings, and each counter counts the consecutive
 * polls in which its button is held, falling to 0 on release. There are three counter sets, plain,
 * message and game, and inputMode decides which of them count; a set that does not count is reset
 * to 0. The counters, masks and mode are global, so SetUp resets them and polls once with nothing
 * held.
 */
#include <gtest/gtest.h>

#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/hold_counters.h"
#include "frame/save.h"
#include "platform/input.h"

namespace {

// Pad bits of buttons 1 and 7 under the default masks; the four direction bits are the low ones.
constexpr uint32_t kButton1 = 0x10;
constexpr uint32_t kButton7 = 0x400;

class HoldCounters : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    ClearScriptedInput();
    // One test changes the masks, and they are global, so each test restores the defaults.
    for (int i = 0; i < 7; ++i) keyConfig.padMasks[i] = kDefaultPadMasks[i];
    Poll(0);  // every counter back to 0
  }
  void TearDown() override { ClearScriptedInput(); }
  static void Poll(uint32_t bits) {
    SetScriptedPadBits(bits);
    PollPadInput();
  }
};

TEST_F(HoldCounters, CountsHoldsAndRestartsAfterRelease) {
  const uint32_t frames[] = {kButton1, kButton1, kButton1, 0, kButton1};
  const int expected[] = {1, 2, 3, 0, 1};
  for (int i = 0; i < 5; ++i) {
    Poll(frames[i]);
    EXPECT_EQ(holdButton1, expected[i]) << "frame " << i;
    EXPECT_EQ(gameHoldButton1, expected[i]) << "frame " << i;
  }
}

// One frame of every input held, in each mode: which sets count.
TEST_F(HoldCounters, TableOfModes) {
  struct Row {
    int mode;
    bool menu, menuButton7, message, game;
  };
  // INPUT_GAME drives the plain and game sets, INPUT_MESSAGE only the message set, INPUT_SKIP_ONLY
  // only button 7 of the plain set, and INPUT_MENU the whole plain set; the unknown mode 9 behaves
  // like INPUT_GAME.
  const Row rows[] = {
      {INPUT_GAME, true, true, false, true},    {INPUT_MESSAGE, false, false, true, false},
      {INPUT_NONE, false, false, false, false}, {INPUT_SKIP_ONLY, false, true, false, false},
      {INPUT_MENU, true, true, false, false},   {9, true, true, false, true},
  };
  // All four direction bits plus buttons 1 to 7 (0x10 up to 0x400).
  const uint32_t all = 0xF | 0x7F0;
  for (const Row& r : rows) {
    // A poll with nothing held zeroes every set, so in each row a held input reads exactly 1.
    inputMode = INPUT_NONE;
    Poll(0);
    inputMode = r.mode;
    Poll(all);
    const int menu = r.menu ? 1 : 0, message = r.message ? 1 : 0, game = r.game ? 1 : 0;
    for (int32_t v : {holdUp, holdRight, holdDown, holdLeft, holdButton1, holdButton2, holdButton3, holdButton4,
                      holdButton5, holdButton6})
      EXPECT_EQ(v, menu) << "mode " << r.mode;
    EXPECT_EQ(holdButton7, r.menuButton7 ? 1 : 0) << "mode " << r.mode;
    for (int32_t v : {msgHoldUp, msgHoldRight, msgHoldDown, msgHoldLeft, msgHoldButton1, msgHoldButton2, msgHoldButton3,
                      msgHoldButton4, msgHoldButton5, msgHoldButton6, msgHoldButton7})
      EXPECT_EQ(v, message) << "mode " << r.mode;
    for (int32_t v : {gameHoldUp, gameHoldRight, gameHoldDown, gameHoldLeft, gameHoldButton1, gameHoldButton2,
                      gameHoldButton3, gameHoldButton4, gameHoldButton5, gameHoldButton6})
      EXPECT_EQ(v, game) << "mode " << r.mode;
  }
}

TEST_F(HoldCounters, ModeChangeWhileHeldRestartsTheOtherSet) {
  Poll(kButton1);
  Poll(kButton1);
  EXPECT_EQ(holdButton1, 2);
  inputMode = INPUT_MESSAGE;
  Poll(kButton1);
  EXPECT_EQ(holdButton1, 0);
  EXPECT_EQ(msgHoldButton1, 1);
  EXPECT_EQ(gameHoldButton1, 0);
}

TEST_F(HoldCounters, DirectionBitsAndConfiguredMasks) {
  // With button 1 moved to 0x800, its old bit 0x10 no longer counts; 0x1 and 0x8 give down and up,
  // 0x2 and 0x4 give left and right.
  keyConfig.padMasks[0] = 0x800;  // button 1 moved to another pad button
  Poll(0x8 | 0x1 | 0x10);
  EXPECT_EQ(holdUp, 1);
  EXPECT_EQ(holdDown, 1);
  EXPECT_EQ(holdLeft, 0);
  EXPECT_EQ(holdRight, 0);
  EXPECT_EQ(holdButton1, 0);
  Poll(0x800 | 0x2 | 0x4);
  EXPECT_EQ(holdButton1, 1);
  EXPECT_EQ(holdLeft, 1);
  EXPECT_EQ(holdRight, 1);
}

TEST_F(HoldCounters, InactiveWindowReadsNothing) {
  Poll(kButton1 | kButton7);
  EXPECT_EQ(holdButton1, 1);
  // An inactive window reads no bits at all, so every held button counts as released and padState
  // is 0.
  SetScriptedWindowActive(0);
  Poll(kButton1 | kButton7);
  EXPECT_EQ(padState, 0u);
  EXPECT_EQ(holdButton1, 0);
  EXPECT_EQ(holdButton7, 0);
}

TEST_F(HoldCounters, MappedKeysSetTheirBitAndAMappingIsReplaced) {
  ClearPadKeyMappings();
  // Key 44 sets button 1's bit in the polled state, while GetPadInputBits on the pad alone still
  // reads 0. Mapping the same slot to key 45 replaces key 44 instead of adding to it.
  MapPadBitToKeys(PAD_INPUT_KEY_PAD1, kButton1, 44, -1, -1, -1);
  SetScriptedKey(44, 1);
  Poll(0);
  EXPECT_EQ(holdButton1, 1);
  EXPECT_EQ(GetPadInputBits(PAD_INPUT_PAD1), 0u) << "the pad alone does not see keys";
  MapPadBitToKeys(PAD_INPUT_KEY_PAD1, kButton1, 45, -1, -1, -1);
  Poll(0);
  EXPECT_EQ(holdButton1, 0) << "the old key no longer sets the bit";
  ClearPadKeyMappings();
}

}  // namespace
