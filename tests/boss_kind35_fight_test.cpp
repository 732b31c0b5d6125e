// The stage-5 boss on the test data set: its sheets on stages 5 and 9, the
// fight through the stage frame from the opening across the three breaks
// into the last action, and the prologue's actor that never fights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "platform/log.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/boss_harness.h"
#include "support/stage_harness.h"

namespace {

std::vector<std::string> logLines;
void CollectLog(const char* line, void*) { logLines.emplace_back(line); }

bool InAction(int a) { return Boss().state == ENEMY_ACTION && Boss().action == a; }

struct Kind35Fight : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_TRUE(StartStageHarness(true)); }
  void TearDown() override { SetLogSink(nullptr, nullptr); }
};

TEST_F(Kind35Fight, StagesFiveAndNineCutTheSheetsOfRows0To17) {
  for (const auto& [stage, slot] : {std::pair{5, 1}, std::pair{9, 0}}) {
    SCOPED_TRACE(stage);
    logLines.clear();
    SetLogSink(&CollectLog, nullptr);
    ASSERT_TRUE(EnterBossArea(stage));
    SetLogSink(nullptr, nullptr);
    for (const std::string& line : logLines)
      if (line.find("Enemy") != std::string::npos) {
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
      }
    EXPECT_EQ(kindMotionSlot[KIND_BOSS_STAGE5], slot);
    const MotionHeader(&h)[MOTION_ACTIONS] = enemyMotionHeaders[slot];
    for (int action = 0; action < 18; ++action) {
      EXPECT_NE(enemySheetImages[slot][action][0].handle, NO_IMAGE) << "row " << action;
      EXPECT_NE(enemySheetImages[slot][action][h[action].frameCount - 1].handle, NO_IMAGE) << "row " << action;
    }
    for (int action = 18; action < 25; ++action)
      EXPECT_EQ(enemySheetImages[slot][action][0].handle, NO_IMAGE) << "row " << action;
  }
}

// Waits for the break event to run and hand back.
void ThroughTheBreak() {
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return stageEventId == 85; }, 1500));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return stageEventId == 0; }, 1500));
}

TEST_F(Kind35Fight, TheBreaksHandBackIntoTheNextRows) {
  ASSERT_TRUE(EnterBossArea(5, GAME_MODE_BOSS_RUSH));
  StepBossFramesSafely(1);
  EXPECT_TRUE(InAction(6)) << "the opening at once";
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhaseRunsFreely() && BossPhase().rowIndex == 0; }, 1500))
      << int(Boss().state) << " " << int(Boss().action) << " " << int(BossPhase().active) << " " << Boss().E_LIFE;

  // Phase 1 broken: the leap, then the power-up, whose frame 9 starts row 1.
  ASSERT_TRUE(BreakBossPhase());
  EXPECT_EQ(Boss().phasesLeft, 3);
  ThroughTheBreak();
  EXPECT_TRUE(InAction(9)) << "the power-up";
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 1500));
  EXPECT_EQ(BossPhase().rowIndex, 1);
  EXPECT_EQ(Boss().frame, 9);
  ASSERT_TRUE(StepBossFramesSafelyUntil(BossPhaseRunsFreely, 1500));

  // Phase 2 broken: the opening again starts row 2.
  ASSERT_TRUE(BreakBossPhase());
  ThroughTheBreak();
  EXPECT_TRUE(InAction(6)) << "the opening";
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 1500));
  EXPECT_EQ(BossPhase().rowIndex, 2);
  ASSERT_TRUE(StepBossFramesSafelyUntil(BossPhaseRunsFreely, 1500));

  // Phase 3 broken: the leap to the centre into the last action, row 3 at 150.
  ASSERT_TRUE(BreakBossPhase());
  ThroughTheBreak();
  EXPECT_EQ(Boss().state, ENEMY_AIRBORNE);
  EXPECT_EQ(Boss().pattern, 10);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return InAction(13); }, 1500));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 1500));
  EXPECT_EQ(BossPhase().rowIndex, 3);
  EXPECT_GE(Boss().E_TIME, 150);
  EXPECT_LE(Boss().E_TIME, 151);
  StepBossFramesSafely(200);
  EXPECT_EQ(Boss().E_AMOR, 9500) << "the armor is refilled every frame";
  EXPECT_TRUE(InAction(13));
}

TEST_F(Kind35Fight, TheProloguesActorNeverFights) {
  ASSERT_TRUE(EnterBossArea(9));
  ASSERT_EQ(Boss().kind, KIND_BOSS_STAGE5);
  Boss().E_LIFE = 0;
  StepBossFramesSafely(300);
  EXPECT_EQ(BossPhase().active, 0);
  EXPECT_NE(stageEventId, 85);
}

}  // namespace
