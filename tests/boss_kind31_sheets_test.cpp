// The stage-1 boss on the test data set with its pictures: its motion slot
// filled at the stage load and its 18 sheets cut (rows 18 and 19 have none).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "stage/resources.h"
#include "support/boss_harness.h"
#include "support/stage_harness.h"

namespace {

constexpr int kSlot = 6;  // the stage-1 boss's motion slot

struct Kind31Sheets : StageTest {
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
  }
};

TEST_F(Kind31Sheets, StageOneFillsTheBossSlotAndCutsItsSheets) {
  std::vector<std::string> log;
  ASSERT_TRUE(EnterBossAreaLogging(1, &log));
  ExpectNoLogLines(log, "Error");

  EXPECT_EQ(kindMotionSlot[KIND_BOSS_STAGE1], kSlot);
  const MotionHeader(&h)[MOTION_ACTIONS] = enemyMotionHeaders[kSlot];
  const MotionFrame(&f)[MOTION_ACTIONS][MOTION_FRAMES] = enemyMotionFrames[kSlot];
  EXPECT_EQ(h[13].frameCount, 16);
  EXPECT_EQ(h[9].terrainHit, 1);
  EXPECT_EQ(f[9][3].duration, 500);
  EXPECT_EQ(f[15][0].objWidth, 192);
  ExpectBossSheetsCut(kSlot, 18, 20);
}

}  // namespace
