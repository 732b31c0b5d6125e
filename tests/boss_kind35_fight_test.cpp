// The stage-5 boss on the test data set: its sheets on stages 5 and 9, the
// fight through the stage frame from the opening across the three breaks
// into the last action, and the prologue's actor that never fights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/log.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/boss_harness.h"
#include "support/stage_harness.h"

namespace {

bool InAction(int a) { return Boss().state == ENEMY_ACTION && Boss().action == a; }

struct Kind35Fight : StageTest {
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
  }
};

TEST_F(Kind35Fight, StagesFiveAndNineCutTheSheetsOfRows0To17) {
  for (const auto& [stage, slot] : {std::pair{5, 1}, std::pair{9, 0}}) {
    SCOPED_TRACE(stage);
    std::vector<std::string> log;
    ASSERT_TRUE(EnterBossAreaLogging(stage, &log));
    ExpectNoLogLines(log, "Error", "Enemy");
    EXPECT_EQ(kindMotionSlot[KIND_BOSS_STAGE5], slot);
    ExpectBossSheetsCut(slot, 18, 25);
  }
}

// A phase broken with the boss back on its feet: the break event runs and
// hands the fight on to the action that starts the next row.
TEST_F(Kind35Fight, TheBreaksHandBackIntoTheNextRows) {
  ASSERT_TRUE(EnterBossArea(5, GAME_MODE_BOSS_RUSH));
  StepBossFramesSafely(1);
  EXPECT_TRUE(InAction(6)) << "the opening at once";
  struct Case {
    int phasesLeft, action, frame, row;
  };
  // The power-up starts row 1 on its frame 9, the opening row 2 on its frame
  // 10, the last action row 3 on its tick 150 (after the leap to the centre).
  for (const Case& c : {Case{3, 9, 9, 1}, Case{2, 6, 10, 2}, Case{1, 13, 0, 3}}) {
    SCOPED_TRACE(c.phasesLeft);
    EnemySlot& b = Boss();
    b.state = ENEMY_NORMAL;
    b.action = 0;
    b.airborne = 0;
    b.E_LIFE = 0;
    b.phasesLeft = static_cast<uint8_t>(c.phasesLeft);
    BossPhase() = ActiveSpecial{};  // the row broken, its cut-in and freeze over
    freezeFrames = 0;
    stageEventId = 0;
    ASSERT_TRUE(StepBossFramesSafelyUntil([] { return stageEventId == 85; }, 5));
    ASSERT_TRUE(StepBossFramesSafelyUntil([] { return stageEventId == 0; }, 600));
    if (c.phasesLeft == 1) {
      EXPECT_EQ(Boss().state, ENEMY_AIRBORNE);
      EXPECT_EQ(Boss().pattern, 10);
      ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_ACTION; }, 300));
    }
    EXPECT_TRUE(InAction(c.action));
    ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 400));
    EXPECT_EQ(BossPhase().rowIndex, c.row);
    if (c.phasesLeft != 1) {
      EXPECT_EQ(Boss().frame, c.frame);
    } else {
      EXPECT_EQ(Boss().E_TIME, 151) << "started on tick 150";
    }
  }
  StepBossFramesSafely(60);
  EXPECT_EQ(Boss().E_AMOR, 9500) << "the armor is refilled every frame";
  EXPECT_TRUE(InAction(13));
}

TEST_F(Kind35Fight, TheProloguesActorNeverFights) {
  ASSERT_TRUE(EnterBossArea(9));
  ASSERT_EQ(Boss().kind, KIND_BOSS_STAGE5);
  Boss().E_LIFE = 0;
  StepBossFramesSafely(120);
  EXPECT_EQ(BossPhase().active, 0);
  EXPECT_NE(stageEventId, 85);
}

}  // namespace
