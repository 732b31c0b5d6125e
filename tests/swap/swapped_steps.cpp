// Linked into frame_order_swapped_test, which runs the stage controller's and
// the stage renderer's tests once more with two steps of the frame swapped
// (through the linker's --wrap) for routines that do nothing visible, as a
// finished routine that happens to change nothing would. Every frame-order
// assertion must still see the same order: the order is recorded where the
// frame calls its steps, not by the routines called.
#include <gtest/gtest.h>

#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

int updateEnemiesCalls = 0;
int drawPlayerCalls = 0;

}  // namespace

// The linker sends the frame's calls of UpdateEnemies() and DrawPlayer() here
// (their mangled names, as --wrap needs them).
extern "C" void __wrap__Z13UpdateEnemiesv() { ++updateEnemiesCalls; }
extern "C" void __wrap__Z10DrawPlayerv() { ++drawPlayerCalls; }

// Without the swap taking effect (a renamed routine, a changed signature) the
// rest of this program would only repeat the ordinary tests.
TEST(SwappedSteps, TheFrameReachesTheSwappedRoutinesAndStillRecordsThem) {
  ASSERT_TRUE(StartStageHarness());
  EnterStageDirect(2, 0, GAME_MODE_STORY, 1);
  RunStageFrames(40);
  updateEnemiesCalls = drawPlayerCalls = 0;
  StartCallLog();
  RunStageFrames(1);
  StopCallLog();
  EXPECT_EQ(updateEnemiesCalls, 1);
  EXPECT_EQ(drawPlayerCalls, 1);
  EXPECT_EQ(CallCount("UpdateEnemies"), 1);
  EXPECT_EQ(CallCount("DrawPlayer"), 1);
}
