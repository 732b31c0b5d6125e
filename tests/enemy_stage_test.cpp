// The enemy pass in the running stage on the test data set: walking right
// through a course area, its spawn points fire one after another as the
// character comes within their distance, each once.
#include <gtest/gtest.h>

#include <vector>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

class EnemyStage : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness());
  }
};

TEST_F(EnemyStage, WalkingRightFiresTheSpawnPointsOneAfterAnother) {
  EnterStageDirect(0, 0, GAME_MODE_PRACTICE);  // enemies stand still in the practice mode
  RunStageFrames(2);
  ASSERT_EQ(gameState, STATE_STAGE);
  ASSERT_EQ(areaNumber, 0);
  ASSERT_GT(mapWidthPx, 0);

  std::vector<int> byDistance;  // points that fire by distance, none yet
  for (int i = 0; i < MAX_PLACEMENTS; ++i) {
    const EnemyPlacement* p = SpawnPointAt(i);
    if (p->kind != KIND_NONE && p->appearDistance != 0) byDistance.push_back(i);
  }
  ASSERT_GE(byDistance.size(), 2u);

  std::vector<int> fired;           // in firing order
  std::vector<float> firstFiredAt;  // the character's x on each frame a point fired
  int lastLive = 0;
  for (float x = 64; x < static_cast<float>(mapWidthPx); x += 16) {
    player.x = x;
    RunStageFrames(1);
    for (int i : byDistance) {
      const EnemyPlacement* p = SpawnPointAt(i);
      bool seen = false;
      for (int f : fired) seen = seen || f == i;
      if (p->spawned != 0 && !seen) {
        // It fired this frame, at its distance from the view's middle height.
        const double dx = static_cast<int>(x) - p->x;
        const double dy = static_cast<int>(cameraY + 225) - p->y;
        EXPECT_LE(dx * dx + dy * dy, static_cast<double>(p->appearDistance) * p->appearDistance) << "point " << i;
        fired.push_back(i);
        if (firstFiredAt.empty() || firstFiredAt.back() != x) firstFiredAt.push_back(x);
      }
    }
    int live = 0;
    for (const EnemySlot& e : enemySlots) live += e.state != ENEMY_FREE ? 1 : 0;
    EXPECT_GE(live, lastLive);  // nothing beats them here
    lastLive = live;
  }
  EXPECT_EQ(fired.size(), byDistance.size());
  EXPECT_GE(firstFiredAt.size(), 2u);  // not all at once: they come one after another
  EXPECT_EQ(lastLive, static_cast<int>(fired.size()));
}

}  // namespace
