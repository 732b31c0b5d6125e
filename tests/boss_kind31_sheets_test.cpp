// The stage-1 boss on the test data set with its pictures: its motion slot
// filled at the stage load and its 18 sheets cut (rows 18 and 19 have none).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "platform/log.h"
#include "stage/resources.h"
#include "support/boss_harness.h"
#include "support/stage_harness.h"

namespace {

constexpr int kSlot = 6;  // the stage-1 boss's motion slot

std::vector<std::string> logLines;
void CollectLog(const char* line, void*) { logLines.emplace_back(line); }

struct Kind31Sheets : ::testing::Test {
  static void SetUpTestSuite() { ASSERT_TRUE(StartStageHarness(true)); }
  void TearDown() override { SetLogSink(nullptr, nullptr); }
};

TEST_F(Kind31Sheets, StageOneFillsTheBossSlotAndCutsItsSheets) {
  logLines.clear();
  SetLogSink(&CollectLog, nullptr);
  ASSERT_TRUE(EnterBossArea(1));
  SetLogSink(nullptr, nullptr);
  for (const std::string& line : logLines) EXPECT_EQ(line.find("Error"), std::string::npos) << line;

  EXPECT_EQ(kindMotionSlot[KIND_BOSS_STAGE1], kSlot);
  const MotionHeader(&h)[MOTION_ACTIONS] = enemyMotionHeaders[kSlot];
  const MotionFrame(&f)[MOTION_ACTIONS][MOTION_FRAMES] = enemyMotionFrames[kSlot];
  EXPECT_EQ(h[13].frameCount, 16);
  EXPECT_EQ(h[9].terrainHit, 1);
  EXPECT_EQ(f[9][3].duration, 500);
  EXPECT_EQ(f[15][0].objWidth, 192);
  for (int action = 0; action < 18; ++action) {
    EXPECT_NE(enemySheetImages[kSlot][action][0].handle, NO_IMAGE) << "row " << action;
    const int last = h[action].frameCount - 1;
    EXPECT_NE(enemySheetImages[kSlot][action][last].handle, NO_IMAGE) << "row " << action;
  }
  for (int action : {18, 19}) EXPECT_EQ(enemySheetImages[kSlot][action][0].handle, NO_IMAGE) << "row " << action;
}

}  // namespace
