// The last boss on the test data set, through the stage frame: placed in the
// final arena at once by a retry, its first row started, armored hits, the
// hand-over from the opening script, and the transition that fades the
// music and starts the boss music with the second row.
#include <gtest/gtest.h>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/boss_harness.h"
#include "support/stage_harness.h"

namespace {

constexpr int kFinalArea = 6;

// Enters the final arena as a retry does: the fight at once.
bool EnterFinalArenaAgain() {
  if (!StartStageHarness(true)) return false;
  CHAPTER_TIME = 0;
  EnterStageDirect(6, kFinalArea, GAME_MODE_STORY, 1);
  RunStageFrames(2);
  return gameState == STATE_STAGE;
}

bool RowRunsFreely() { return BossPhaseRunsFreely(); }

struct Kind36Fight : StageTest {
  // With the pictures and sounds: the music is heard.
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
  }
};

TEST_F(Kind36Fight, ARetryStartsTheFightAtOnceAndRow0AfterE_TIME90) {
  ASSERT_TRUE(EnterFinalArenaAgain());
  EnemySlot& b = Boss();
  EXPECT_EQ(b.kind, KIND_BOSS_STAGE6);
  EXPECT_EQ(b.phasesLeft, 2);
  EXPECT_EQ(b.airborne, 1);
  EXPECT_GT(BOSS_BATTLETIME, 0);
  EXPECT_EQ(bossIntroFrames, 0) << "no appearance";
  EXPECT_EQ(player.flightMode, 1);
  EXPECT_EQ(areaMaps[kFinalArea].lines[0].x2, 0u) << "the floor is gone";
  EXPECT_EQ(mapWidthPx, 1600);
  EXPECT_LE(mapHeightPx, 720);
  EXPECT_EQ(BossPhase().active, 0);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 200));
  EXPECT_EQ(BossPhase().rowIndex, 0);
  EXPECT_EQ(Boss().E_TIME, 92) << "started when E_TIME read 91";
}

// The armor never wears down: every hit takes the armored share off the life
// and the armor is back at armorMax once the boss thinks again.
TEST_F(Kind36Fight, ArmoredHitsOnlyWearTheLife) {
  ASSERT_TRUE(EnterFinalArenaAgain());
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 200));
  while (!RowRunsFreely()) {
    EXPECT_LT(Boss().guard, 0) << "armored through the cut-in";
    StepBossFramesSafely(1);
  }
  EnemySlot& b = Boss();
  const int16_t armor = b.armorMax;
  ASSERT_GT(armor, 0);
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    const int16_t life = b.E_LIFE;
    ASSERT_TRUE(HitBoss(200));
    EXPECT_LT(b.E_LIFE, life);
    EXPECT_GE(b.E_LIFE, life - 100) << "at most half the damage";
    EXPECT_LT(b.E_AMOR, armor) << "the hit wears the armor";
    EXPECT_NE(b.state, ENEMY_KNOCKBACK);
    ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().hitStop == 0; }, 60));
    StepBossFramesSafely(1);
    EXPECT_EQ(b.E_AMOR, armor) << "and the think routine puts it back after the hit pause";
    EXPECT_LT(b.guard, 0);
  }
}

// The opening script ends: the stage-5 boss and the two story actors are
// freed, the last boss spins in, and the battle starts with the flight.
TEST_F(Kind36Fight, TheOpeningScriptHandsOverToTheLastBoss) {
  ASSERT_TRUE(StartStageHarness(true));
  EnterStageDirect(6, kFinalArea, GAME_MODE_STORY, 0);
  RunStageFrames(2);
  ASSERT_EQ(gameState, STATE_STAGE);
  EXPECT_EQ(Boss().kind, KIND_BOSS_STAGE5) << "the actor of the opening";
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return scenarioPart == SCENARIO_AREA_START; }, 400));
  skipRequest = 1;  // as the skip key does
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().kind == KIND_BOSS_STAGE6; }, 600));
  EXPECT_EQ(Boss().E_X, 700);
  EXPECT_GT(bossIntroFrames, 0);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BOSS_BATTLETIME > 0; }, 400));
  EXPECT_EQ(Boss().state, ENEMY_AIRBORNE);
  EXPECT_EQ(player.flightMode, 1);
  EXPECT_GT(slowMotionFrames, 0);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 800));
}

// Row 0 broken with the boss up: the transition fades the music from its
// tick 120, starts the boss music and row 1 on tick 300 and hands over to
// the beam phase after 360.
TEST_F(Kind36Fight, TheTransitionChangesTheMusicAndStartsRow1) {
  ASSERT_TRUE(EnterFinalArenaAgain());
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 200));
  EnemySlot& b = Boss();
  b.state = ENEMY_NORMAL;
  b.E_LIFE = 0;
  b.phasesLeft = 1;
  BossPhase() = ActiveSpecial{};  // the row broken, its cut-in and freeze over
  freezeFrames = 0;
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_ACTION && Boss().action == 9; }, 5));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return bgmFadeFrames > 0; }, 200));
  EXPECT_EQ(Boss().E_TIME, 121) << "set on tick 120";
  const Handle stageMusic = bgmHandle;
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 300));
  EXPECT_EQ(Boss().E_TIME, 301) << "row 1 on tick 300";
  EXPECT_EQ(BossPhase().rowIndex, 1);
  EXPECT_NE(bgmHandle, stageMusic) << "the boss music";
  EXPECT_GE(bgmHandle, 0);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state != ENEMY_ACTION; }, 400));
  ASSERT_TRUE(StepBossFramesSafelyUntil(
      [] {
        for (const AttackObject* o : EnemyAttackObjects(KIND_BOSS_STAGE6))
          if (o->action == 9) return true;
        return false;
      },
      900))
      << "the beam";
}

}  // namespace
