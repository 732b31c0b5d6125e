// The stage-2 boss on the test data set with its pictures: its motion slot
// filled at the stage load and its 17 sheets cut, row 16's from "Resource3"
// (rows 17 to 21 have none).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "stage/resources.h"
#include "support/boss_harness.h"
#include "support/stage_harness.h"

namespace {

constexpr int kSlot = 8;  // the stage-2 boss's motion slot

struct Kind32Sheets : StageTest {
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
  }
};

TEST_F(Kind32Sheets, StageTwoFillsTheBossSlotAndCutsItsSheets) {
  std::vector<std::string> log;
  ASSERT_TRUE(EnterBossAreaLogging(2, &log));
  ExpectNoLogLines(log, "Error");

  EXPECT_EQ(kindMotionSlot[KIND_BOSS_STAGE2], kSlot);
  const MotionHeader(&h)[MOTION_ACTIONS] = enemyMotionHeaders[kSlot];
  const MotionFrame(&f)[MOTION_ACTIONS][MOTION_FRAMES] = enemyMotionFrames[kSlot];
  EXPECT_EQ(h[14].damage, 300);
  EXPECT_EQ(f[14][0].duration, 600);
  EXPECT_EQ(f[19][2].objWidth, 256);

  EnemySheet sheets[MOTION_ACTIONS];
  ASSERT_EQ(ListMotionSlotSheets(kSlot, KIND_BOSS_STAGE2, sheets), 17);
  EXPECT_EQ(std::string(sheets[16].path), "Resource3\\Enemy\\wod\\16.dat");
  EXPECT_EQ(std::string(sheets[9].path), "Resource\\Enemy\\wod\\09.dat");
  EXPECT_EQ(sheets[9].cellWidth, 160);
  EXPECT_EQ(sheets[9].columns * sheets[9].rows, 16);
  ExpectBossSheetsCut(kSlot, 17, 22);
}

}  // namespace
