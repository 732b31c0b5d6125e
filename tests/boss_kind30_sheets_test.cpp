// The stage-0 boss on the test data set with its pictures: its motion slot
// filled at the stage load, its 22 sheets cut, and the drawing's row change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "stage/resources.h"
#include "support/boss_harness.h"
#include "support/stage_harness.h"

namespace {

constexpr int kSlot = 3;  // the stage-0 boss's motion slot

struct Kind30Sheets : StageTest {
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
  }
};

TEST_F(Kind30Sheets, StageZeroFillsTheBossSlotAndCutsItsSheets) {
  std::vector<std::string> log;
  // Every line logged while the area is entered is kept, so the check below can fail the test on
  // any image load error, not only on the first one.
  ASSERT_TRUE(EnterBossAreaLogging(0, &log));
  ExpectNoLogLines(log, "ImageLoadError");

  // The slot is checked before it indexes the tables below, because a wrong slot would make every
  // later check read another enemy's rows.
  EXPECT_EQ(kindMotionSlot[KIND_BOSS_STAGE0], kSlot);
  // The references bind straight to the slot's rows, so each check reads the tables as the stage
  // load left them.
  const MotionHeader(&h)[MOTION_ACTIONS] = enemyMotionHeaders[kSlot];
  const MotionFrame(&f)[MOTION_ACTIONS][MOTION_FRAMES] = enemyMotionFrames[kSlot];
  EXPECT_EQ(h[0].frameCount, 13);
  EXPECT_EQ(h[0].sheetColumns, 7);
  EXPECT_EQ(h[9].damage, 180);
  EXPECT_EQ(h[9].hitKind, 4);
  EXPECT_EQ(h[11].launchAngle, 645);
  EXPECT_EQ(h[11].launchSpeed, 4);
  // Row 22's header is expected to stay at zero frames.
  EXPECT_EQ(h[22].frameCount, 0);
  EXPECT_EQ(f[6][8].duration, 24);
  EXPECT_EQ(f[15][0].objOffsetX, 832);
  EXPECT_EQ(f[15][0].objWidth, 1600);
  EXPECT_EQ(f[16][0].cellWidth, 96);
  EXPECT_EQ(f[16][0].pivotY, 82);
  // Rows 9 and 20 share the spawn on frame 5, and frame 4 of each row is checked to spawn nothing.
  for (int row : {9, 20}) {
    EXPECT_EQ(f[row][5].spawnFlag, 1);
    EXPECT_EQ(f[row][5].spawnTime, 1);
    EXPECT_EQ(f[row][5].lifetime, 4);
    EXPECT_EQ(f[row][4].spawnFlag, 0);
  }
  EXPECT_EQ(f[20][0].spawnTime2, 24);
  EXPECT_EQ(f[20][1].spawnTime2, 0);
  // The 9999 duration on frame 3 is followed by a zero duration on frame 4 of the same row.
  EXPECT_EQ(f[21][3].duration, 9999);
  EXPECT_EQ(f[21][4].duration, 0);
  EXPECT_EQ(f[20][0].objOffsetY, -3);

  ExpectBossSheetsCut(kSlot, 22, 23);
}

// The drawn row is chosen from the motion and not from the state, so a backward move (E_DX -1
// while facing 0) with six landing frames left draws row 18, as in the late backward landing cell
// case, while b.action stays 0 for the logic.
TEST_F(Kind30Sheets, DrawingRestoresTheActionTheCellRuleChanged) {
  ASSERT_TRUE(EnterBossArea(0));
  EnemySlot& b = Boss();
  b.state = ENEMY_NORMAL;
  b.landTimer = 6;
  b.facing = 0;
  b.E_DX = -1;  // backward
  b.action = 0;
  DrawEnemies();
  EXPECT_EQ(b.action, 0);
  EXPECT_EQ(b.drawnAction, 18);
}

}  // namespace
