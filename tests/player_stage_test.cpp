// The character in the real stage frame: entering stage 1, area 0 of the test
// data set, it lands on the floor, walks right with the pad held and falls
// into the pit, which ends in a knock-out and the stage's continue question.
#include <gtest/gtest.h>

#include "frame/frame_state.h"
#include "frontend/frontend_state.h"
#include "platform/input.h"
#include "player/player.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

using PlayerStage = StageTest;

TEST_F(PlayerStage, WalkingIntoThePitEndsInAKnockOutAndTheContinueQuestion) {
  ASSERT_TRUE(StartStageHarness());
  SetScriptedWindowActive(1);
  EnterStageDirect(1, 0, 0, 1);
  RunStageFrames(120);
  ASSERT_EQ(gameState, STATE_STAGE);
  EXPECT_EQ(inputMode, INPUT_GAME);
  EXPECT_EQ(player.jumpf, 0);
  EXPECT_EQ(player.state, PSTATE_STAND);
  EXPECT_NEAR(player.y + 32, 480.0f, 1.0f);  // on the floor under the start

  int frames = 0;
  while (player.state != PSTATE_BOUNCE && frames < 2000) {
    RunStageFrames(1, PAD_BIT_RIGHT);
    ++frames;
  }
  ASSERT_EQ(player.state, PSTATE_BOUNCE) << "x " << player.x << " y " << player.y;
  EXPECT_EQ(player.LIFE, 0);
  EXPECT_EQ(player.defeatCause, 0);
  EXPECT_GT(player.x, 2144.0f);  // fell into the pit
  EXPECT_GT(player.y - 32, static_cast<float>(mapHeightPx));
  EXPECT_EQ(defeatFrames, 2);  // set at the knock-out, counted once by this frame

  RunStageFrames(200);
  EXPECT_EQ(stagePaused, 1);
  EXPECT_EQ(pausePage, 20);
  SetScriptedWindowActive(-1);
}

}  // namespace
