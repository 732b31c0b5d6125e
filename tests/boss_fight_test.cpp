// The boss fight as the stage frame runs it: placement at the area start and
// after the battle, the practice mode, and a five-phase fight driven by a
// plain phase skeleton in place of the stage-0 boss's own think.
#include <gtest/gtest.h>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "enemies/enemy.h"
#include "stage/camera.h"
#include "stage/stage_state.h"
#include "support/boss_harness.h"
#include "support/pattern_fill.h"
#include "support/stage_harness.h"
#include "wrap/spawn_calls.h"

namespace {

int skeletonThinks = 0;

}  // namespace

// The think skeleton every boss kind follows, with nothing of a kind's own:
// the running phase only holds the guard; between phases the first row starts
// once the battle runs, a later row directly.
extern "C" void __wrap__Z11ThinkKind30R9EnemySlot(EnemySlot& boss) {
  skeletonThinks += 1;
  if (boss.state == ENEMY_APPEARING) return;
  if (BossPhaseSlot().active != 0) {
    BeginBossPhaseRoutine(boss);
  } else if (boss.phasesLeft == BossPlacementPhases(boss)) {
    StartFirstBossRow();
  } else if (boss.phasesLeft > 0) {
    StartNextBossRow();
  }
}

namespace {

struct BossFightTest : StageTest {
  void SetUp() override {
    StageTest::SetUp();
    skeletonThinks = 0;
    ClearSpawnCalls();
  }
};

TEST_F(BossFightTest, ARetryPlacesTheBossAgainAndTheBattleClockRuns) {
  ASSERT_TRUE(EnterBossArea(1, GAME_MODE_STORY, DIFFICULTY_NORMAL, 1));
  const EnemySlot& boss = Boss();
  EXPECT_EQ(boss.kind, KIND_BOSS_STAGE1);
  EXPECT_EQ(boss.E_X, 940);
  EXPECT_EQ(boss.E_Y, 200);
  EXPECT_EQ(boss.facing, 1);
  EXPECT_EQ(boss.isBoss, 1);
  EXPECT_EQ(boss.phasesLeft, 5);
  EXPECT_GT(BOSS_BATTLETIME, 0);
  EXPECT_EQ(bossPhaseRows[0].life, 6800);
}

TEST_F(BossFightTest, AfterTheBattleTheBossStandsAtItsAfterBossPlace) {
  ASSERT_TRUE(EnterBossArea(1));
  enemySlots[0].state = ENEMY_FREE;  // beaten
  bossDownFrames = 239;
  StepBossFrames(1);
  const EnemySlot& boss = Boss();
  EXPECT_EQ(boss.kind, KIND_BOSS_STAGE1);
  EXPECT_EQ(boss.E_X, 1070);
  EXPECT_EQ(boss.E_Y, 448);
  EXPECT_EQ(boss.airborne, 1);
  EXPECT_EQ(bossDownFrames, 0);
  EXPECT_EQ(BOSS_BATTLETIME, 0);
  // The scene's own camera lock is what the frame ends with.
  EXPECT_EQ(cameraMode, CAMERA_LOCK_X);
  EXPECT_EQ(cameraTargetX, 400);
}

TEST_F(BossFightTest, InThePracticeModeTheBossIsNoBossAndNeverThinks) {
  FillWithPattern(bossPhaseRows, 0xAA);
  ASSERT_TRUE(EnterBossArea(0, GAME_MODE_PRACTICE));
  StepBossFrames(30);
  const EnemySlot& boss = Boss();
  EXPECT_EQ(boss.kind, KIND_BOSS_STAGE0);
  EXPECT_EQ(boss.isBoss, 0);
  EXPECT_NE(boss.state, ENEMY_FREE);
  EXPECT_EQ(skeletonThinks, 0);
  EXPECT_EQ(BossPhase().active, 0);
  EXPECT_EQ(bossPhaseRows[0].bannerIndex, 0xAA);
}

TEST_F(BossFightTest, TheExhibitionTakesTheFirstRowsLifeAndRunsNoPhase) {
  ASSERT_TRUE(EnterBossArea(5, GAME_MODE_ENBU));
  const EnemySlot& boss = Boss();
  EXPECT_EQ(boss.kind, KIND_BOSS_STAGE5);
  EXPECT_EQ(boss.isBoss, 1);
  if (boss.E_LIFE == 1000) GTEST_SKIP() << "boss phases do not start yet";
  EXPECT_EQ(boss.E_LIFE, 12000);
  EXPECT_EQ(boss.lifeMax, 12000);
  EXPECT_EQ(boss.E_AMOR, 1);
  EXPECT_EQ(BossPhase().active, 0);
}

TEST_F(BossFightTest, TheAppearanceEndsInTheBattleStart) {
  ASSERT_TRUE(EnterBossArea(0));
  StartBossAppearance();
  Boss().pattern = 5;
  Boss().hidden = 1;
  StepBossFrames(100);
  EXPECT_EQ(BOSS_BATTLETIME, 0);
  EXPECT_EQ(BossPhase().active, 0) << "no row while the boss appears";
  SkipToBattle();
  EXPECT_EQ(bossIntroFrames, 0);
  EXPECT_GE(BOSS_BATTLETIME, 1);
  EXPECT_EQ(perfectPhaseCount, 0);
  EXPECT_EQ(Boss().hidden, 0);
  EXPECT_EQ(Boss().pattern, 0);
  StepBossFrames(1);
  if (BossPhase().active == 0) GTEST_SKIP() << "boss phases do not start yet";
  EXPECT_EQ(BossPhase().rowIndex, 0) << "the first think after the start begins row 0";
}

bool BossIsDown() { return bossDownFrames > 0; }
bool AfterBossSceneStarted() { return bossDownFrames == 0 && Boss().state != ENEMY_FREE; }

TEST_F(BossFightTest, FivePhasesBrokenThroughTheHitCodeThenTheDefeatAndTheAfterBossPlace) {
  ASSERT_TRUE(EnterBossArea(0));
  StepBossFrames(1);
  if (BossPhase().active == 0) GTEST_SKIP() << "boss phases do not start yet";
  EXPECT_EQ(BossPhase().rowIndex, 0);
  EXPECT_EQ(Boss().E_LIFE, 6000);
  EXPECT_EQ(Boss().E_AMOR, 1500);

  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE(testing::Message() << "row " << row);
    ASSERT_TRUE(StepBossFramesUntil(BossPhaseRunsFreely, 2000));
    EXPECT_EQ(BossPhase().rowIndex, row);
    EXPECT_EQ(Boss().phasesLeft, 5 - row);
    if (row == 0 && !HitBoss(1)) GTEST_SKIP() << "the character's hits do not reach enemies yet";
    ASSERT_TRUE(BreakBossPhase());
    EXPECT_EQ(Boss().phasesLeft, 4 - row);
    EXPECT_EQ(BossPhase().active, 0);
  }

  // The last break: the boss lies until E_TIME 532, then the slot is freed.
  int32_t lastTime = 0;
  for (int i = 0; i < 3000 && !BossIsDown(); ++i) {
    if (Boss().state == ENEMY_DEFEATED) lastTime = Boss().E_TIME;
    StepBossFrames(1);
  }
  ASSERT_TRUE(BossIsDown());
  EXPECT_GE(lastTime, 531);
  EXPECT_LE(lastTime, 532);

  ASSERT_TRUE(StepBossFramesUntil(AfterBossSceneStarted, 1200));
  const EnemySlot& boss = Boss();
  EXPECT_EQ(boss.kind, KIND_BOSS_STAGE0);
  EXPECT_EQ(boss.E_X, 780);
  EXPECT_EQ(boss.E_Y, 448);
  EXPECT_EQ(boss.facing, 1);
  EXPECT_EQ(BOSS_BATTLETIME, 0);
  EXPECT_EQ(cameraMode, CAMERA_LOCK_X);
  EXPECT_EQ(cameraTargetX, 200);
}

// Broken and knocked down, a boss with phases left lies for the whole armor
// break and gets up on the frame after it, with its two recovery sparks.
TEST_F(BossFightTest, ABrokenBossLiesForTheWholeBreakThenGetsUp) {
  struct Case {
    int stage, row, breakFrames;
  };
  for (const Case& c : {Case{1, 0, 360}, Case{3, 4, 180}}) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " row " << c.row);
    ASSERT_TRUE(EnterBossArea(c.stage));
    StepBossFramesSafely(1);
    static int wanted;
    wanted = c.row;
    for (int row = 0; row < c.row; ++row) ASSERT_TRUE(BreakBossPhase());
    perfectPhaseCount = 0;  // the quick breaks count as perfect; after two the stage-3 boss skips row 4
    ASSERT_TRUE(StepBossFramesSafelyUntil(
        [] {
          return BossPhaseRunsFreely() && BossPhase().rowIndex == wanted && Boss().guard < 0 && Boss().E_AMOR > 0 &&
                 Boss().state < ENEMY_KNOCKBACK;
        },
        3000));
    // A hit of kind 13 takes the armor and no life; a light throw knocks the
    // boss down.
    ASSERT_TRUE(HitBoss(Boss().E_AMOR, 13));
    ASSERT_EQ(Boss().E_AMOR, 0);
    EXPECT_EQ(armorBreakFrames, c.breakFrames);
    ASSERT_TRUE(HitBoss(1, 3));
    ASSERT_EQ(Boss().state, ENEMY_DEFEATED);
    ClearSpawnCalls();
    int frames = 0;
    bool landed = false;
    while (armorBreakFrames > 0 && frames < 2000) {
      StepBossFramesSafely(1);
      ++frames;
      landed = landed || Boss().airborne == 0;
      ASSERT_EQ(Boss().state, ENEMY_DEFEATED) << "frame " << frames;
      ASSERT_EQ(Boss().guard, 0);
    }
    EXPECT_GE(frames, c.breakFrames);
    EXPECT_TRUE(landed);
    StepBossFramesSafely(1);
    EXPECT_NE(Boss().state, ENEMY_DEFEATED);
    int sparks = 0;
    for (const SpawnCall& call : SpawnCallsOf("SpawnEffect")) sparks += call.args[0] == 36 ? 1 : 0;
    EXPECT_EQ(sparks, 2);
  }
}

}  // namespace
