// The veteran fairies and a story character in the running stage on the test
// data set: stage 4, area 0 holds both veterans, which attack a character
// standing between them; stage 1, area 5 starts with a story character that
// lands and stands.
#include <gtest/gtest.h>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

class VeteranStage : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness());
  }
};

TEST_F(VeteranStage, BothVeteransOfStage4AttackACharacterBetweenThem) {
  EnterStageDirect(4, 0, GAME_MODE_STORY, 1);  // a retry: area 0 itself
  RunStageFrames(2);
  ASSERT_EQ(gameState, STATE_STAGE);
  bool seen[2] = {false, false};      // kinds 13 and 14 alive
  bool attacked[2] = {false, false};  // an emitter or a shot of each
  for (int frame = 0; frame < 1500 && !(attacked[0] && attacked[1]); ++frame) {
    player.x = 1850;
    player.LIFE = 1000;
    RunStageFrames(1);
    for (const EnemySlot& e : enemySlots) {
      if (e.state == ENEMY_FREE) continue;
      if (e.kind == KIND_FAIRY_VETERAN_1) seen[0] = true;
      if (e.kind == KIND_FAIRY_VETERAN_2) seen[1] = true;
      if ((e.kind == KIND_FAIRY_VETERAN_1 || e.kind == KIND_FAIRY_VETERAN_2) && e.state <= ENEMY_AIRBORNE)
        EXPECT_LT(e.guard, 0);  // armored: -2 on every think, one step back by the tick's timers
    }
    for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i) {
      const AttackObject& o = attackObjects[i];
      if (o.state == ATTACK_FREE) continue;
      if (o.ownerKind == KIND_FAIRY_VETERAN_1) attacked[0] = true;
      if (o.ownerKind == KIND_FAIRY_VETERAN_2) attacked[1] = true;
    }
  }
  EXPECT_TRUE(seen[0]);
  EXPECT_TRUE(seen[1]);
  EXPECT_TRUE(attacked[0]);
  EXPECT_TRUE(attacked[1]);
}

TEST_F(VeteranStage, TheStoryCharacterOfStage1Area5LandsAndStands) {
  EnterStageDirect(1, 5, GAME_MODE_STORY);
  RunStageFrames(2);
  ASSERT_EQ(gameState, STATE_STAGE);
  const EnemySlot* story = TrackedEnemy(1);
  ASSERT_NE(story, nullptr);
  ASSERT_EQ(story->kind, KIND_STORY_MOX);
  RunStageFrames(180);
  EXPECT_EQ(story->state, ENEMY_NORMAL);
  EXPECT_EQ(story->airborne, 0);
  EXPECT_GT(story->guard, 0);  // 2 on every think, less one by the tick's timers
  EXPECT_NEAR(story->E_X, 384, 24);
  EXPECT_GT(story->E_Y, 300);  // it came down to the floor
}

}  // namespace
