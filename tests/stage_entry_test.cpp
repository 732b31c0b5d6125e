// Stage entry and area start on the test data set: fresh entry against retry,
// the skill-unlock chain, the random sequence, the start table, the resets
// and the story set-ups of particular areas.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/frontend_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/stage.h"
#include "stage/stage_state.h"
#include "support/pattern_fill.h"
#include "support/stage_harness.h"

namespace {

// Each test starts the stage harness on top of StageTest's set-up. TearDown stops the call log so
// a test that ends early does not leave it recording.
class StageEntry : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness());
  }
  void TearDown() override { StopCallLog(); }
};

TEST_F(StageEntry, FreshEntryAgainstRetry) {
  struct Case {
    int stage, area, mode, retry;
    int areaAfter, chapterAfter;
    bool talliesCleared;
    uint16_t powerAfter;
  };
  // Chapter time reads 300 after a fresh story entry, 0 after the retry, and stays 77 in practice.
  // Power becomes 500, stays at 0, or fills to 4500.
  const Case cases[] = {
      {3, 0, GAME_MODE_STORY, 0, 5, 300, true, 500},  // stages 1 to 4 begin in area 5
      {3, 0, GAME_MODE_STORY, 1, 0, 0, false, 0},     // a retry keeps its area and tallies
      {3, 2, GAME_MODE_STORY, 0, 2, 300, true, 500},    {0, 0, GAME_MODE_STORY, 0, 0, 300, true, 500},
      {1, 4, GAME_MODE_PRACTICE, 0, 4, 77, true, 4500},  // no banner, full gauge
  };
  for (const Case& c : cases) {
    // Every tally is made dirty before each entry so the checks can tell cleared values from kept
    // ones.
    power = 0;
    prevPower = 33;
    CHAPTER_TIME = 77;
    stageRetries = 3;
    damageTaken = 70;
    stageTimeFrames = 900;
    resultCountA = resultCountB = resultCountC = 4;
    chimyakuTapped[2] = 1;
    attackUseCounts[5] = 9;
    G_TIME = 50;
    frameCounter = 50;
    stageActive = 0;
    BOSS_BATTLETIME = 7;
    defeatScoreTally = 40;
    EnterStageDirect(c.stage, c.area, c.mode, c.retry);
    const std::string name = "stage " + std::to_string(c.stage) + " retry " + std::to_string(c.retry);
    EXPECT_EQ(gameState, STATE_STAGE) << name;
    EXPECT_EQ(G_TIME, 0) << name;
    EXPECT_EQ(frameCounter, 0) << name;
    EXPECT_EQ(BOSS_BATTLETIME, 0) << name;
    EXPECT_EQ(defeatScoreTally, 0) << name;
    EXPECT_EQ(inputMode, INPUT_NONE) << name;
    EXPECT_EQ(stageActive, 1) << name;
    EXPECT_EQ(areaNumber, c.areaAfter) << name;
    EXPECT_EQ(CHAPTER_TIME, c.chapterAfter) << name;
    EXPECT_EQ(power, c.powerAfter) << name;
    EXPECT_EQ(prevPower, c.talliesCleared ? 0 : 33) << name;
    // kept is 1 only for the retry case, where each dirty tally must come back unchanged; a fresh
    // entry must zero all of them.
    const int kept = c.talliesCleared ? 0 : 1;
    EXPECT_EQ(stageRetries, 3 * kept) << name;
    EXPECT_EQ(damageTaken, 70 * kept) << name;
    EXPECT_EQ(stageTimeFrames, 900 * kept) << name;
    EXPECT_EQ(resultCountA + resultCountB + resultCountC, 12 * kept) << name;
    EXPECT_EQ(chimyakuTapped[2], kept) << name;
    EXPECT_EQ(attackUseCounts[5], 9 * kept) << name;
  }
  // The retry case leaves stageRetries at 3; it is zeroed so later tests do not inherit it.
  stageRetries = 0;
}

TEST_F(StageEntry, SkillUnlockChain) {
  // playData persists across tests, so the unlocks are cleared before and after the check.
  SkillUnlocks& s = playData.skills;
  s = SkillUnlocks{};
  s.stLearned[3] = 1;
  s.stLearned[16] = 1;
  s.skAvailable[11] = 1;
  s.spAvailable[8] = 1;
  s.stAvailable[10] = 1;  // set before: never cleared
  // Entering stage 1 adds stAvailable 4 and 17, skAvailable 8 and spAvailable 7 and 9 to what was
  // set, and clears nothing. The whole-struct compare fails on any other change.
  EnterStageDirect(1, 0);
  SkillUnlocks expected{};
  expected.stLearned[3] = expected.stLearned[16] = 1;
  expected.stAvailable[4] = expected.stAvailable[17] = expected.stAvailable[10] = 1;
  expected.skAvailable[11] = expected.skAvailable[8] = 1;
  expected.spAvailable[8] = expected.spAvailable[7] = expected.spAvailable[9] = 1;
  EXPECT_EQ(0, std::memcmp(&s, &expected, sizeof s));
  s = SkillUnlocks{};
}

TEST_F(StageEntry, EveryEntryReplaysTheSameRandomSequence) {
  const auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 8; ++i) v.push_back(RandomInt(100000));
    return v;
  };
  // A fresh entry of stage 2 records the first eight values.
  EnterStageDirect(2, 0);
  const std::vector<int> first = draw();
  RunStageFrames(20);
  // Twenty frames of play and eight further draws move the generator on, so the matches below show
  // that each entry restarts the same sequence.
  draw();
  EnterStageDirect(2, 0, GAME_MODE_STORY, 1);
  EXPECT_EQ(draw(), first);
  // A different stage and area gives the same sequence too.
  EnterStageDirect(4, 3);
  EXPECT_EQ(draw(), first);
}

TEST_F(StageEntry, AreaStartResetsTheArea) {
  // A retry entry followed by 40 frames of play gives RestartArea a running area to reset.
  EnterStageDirect(2, 0, GAME_MODE_STORY, 1);
  RunStageFrames(40);
  // Leftovers of play.
  player.LIFE = 3;
  player.state = PSTATE_HURT;
  player.flightMode = 1;
  player.tmp1 = 5;
  player.facing = 1;
  player.escape = 9;
  player.gimmickLink = player.gimmickLinkB = 2;
  player.dx = 3;
  player.style = 2;
  // The restart must leave moveCode at 57, the value put in equippedMoves[2] while style is 2.
  equippedMoves[2] = 57;
  power = 120;
  subGauge = 5;
  enemySlots[7].state = ENEMY_NORMAL;
  attackObjects[600].state = ATTACK_ACTIVE;
  effects[3].active = 1;
  powerOrbs[9].active = 1;
  stageEffects[2].active = 1;
  activeSpecials[2].active = 1;
  markedEnemyEvent.active = 1;
  freezeFrames = 5;
  shakeFrames = 9;
  stageClearFrames = 5;
  bossDownFrames = 4;
  defeatFrames = 3;
  onceFlags[3] = 1;
  grazeTutorialShown = 1;
  zoom = 1.7;
  inputMode = INPUT_GAME;
  cinematicMode = 0;
  cinemaBarFrames = 0;
  leaveStageRequested = 1;
  lastEnemyTarget = 4;
  AutoMove_R[0] = 30;
  msgHoldButton1 = 4;
  comboProration = 0.5f;
  popupActive[0] = 1;
  // The first line of area 0's map is saved so the reload can be checked.
  const uint32_t x2 = areaMaps[0].lines[0].x2;
  areaMaps[0].lines[0].x2 = 12345;  // a gimmick rewrote a line

  // The call log spans only RestartArea, so the counts below are calls made during the restart
  // alone.
  StartCallLog();
  RestartArea();
  StopCallLog();
  // The restart refills life and power to 500 and the sub-gauge to 400, not to the values they
  // held before.
  EXPECT_EQ(player.LIFE, 500);
  EXPECT_EQ(player.state, PSTATE_STAND);
  EXPECT_EQ(player.flightMode, 0);
  EXPECT_EQ(player.tmp1, 0);
  EXPECT_EQ(player.facing, 0);
  EXPECT_EQ(player.escape, 0);
  EXPECT_EQ(player.gimmickLink + player.gimmickLinkB, 0);
  EXPECT_EQ(player.dx, 0);
  EXPECT_EQ(player.moveCode, 57);
  EXPECT_EQ(power, 500);
  EXPECT_EQ(prevPower, 500);
  EXPECT_EQ(subGauge, 400);
  EXPECT_EQ(subGaugeCap, 4);
  EXPECT_EQ(enemySlots[7].state, ENEMY_FREE);
  EXPECT_EQ(attackObjects[600].state, ATTACK_FREE);
  EXPECT_EQ(effects[3].active, 0);
  EXPECT_EQ(powerOrbs[9].active, 0);
  EXPECT_EQ(stageEffects[2].active, 0);
  EXPECT_EQ(activeSpecials[2].active, 0);
  EXPECT_EQ(markedEnemyEvent.active, 0);
  EXPECT_EQ(freezeFrames + shakeFrames + stageClearFrames + bossDownFrames + defeatFrames, 0);
  EXPECT_EQ(onceFlags[3], 0);
  EXPECT_EQ(grazeTutorialShown, 0);
  // Zoom goes back to 1 and the camera to following the player; cinematic mode turns on with the
  // bars at 24 frames.
  EXPECT_EQ(zoom, 1.0);
  EXPECT_EQ(inputMode, INPUT_NONE);
  EXPECT_EQ(cinematicMode, 1);
  EXPECT_EQ(cinemaBarFrames, 24);
  EXPECT_EQ(leaveStageRequested, 0);
  EXPECT_EQ(lastEnemyTarget, 999);
  EXPECT_EQ(AutoMove_R[0], 0);
  EXPECT_EQ(msgHoldButton1, 0);
  EXPECT_EQ(comboProration, 1.0f);
  EXPECT_EQ(popupActive[0], 0);
  EXPECT_EQ(cameraMode, CAMERA_FOLLOW_PLAYER);
  EXPECT_EQ(areaMaps[0].lines[0].x2, x2);  // the map files were read again
  EXPECT_EQ(CallCount("SpawnAreaGimmicks"), 1);
  EXPECT_EQ(CallCount("LoadScenario"), 1);
  // The two values set for the move-code check are put back for later tests.
  equippedMoves[2] = 0;
  player.style = 0;
}

// Every per-area value the area start zeroes, left dirty by play.
TEST_F(StageEntry, AreaStartZeroesEveryPerAreaValue) {
  // Holds the name, address and size of one value, so any global or member can be dirtied and
  // checked byte by byte.
  struct Field {
    const char* name;
    void* at;
    size_t size;
  };
// Stringizes the expression for the failure message and takes its address and size; it is
// undefined again after the table.
#define FIELD(f) \
  Field { #f, &(f), sizeof(f) }
  const Field fields[] = {
      // the character
      FIELD(player.escape),
      FIELD(player.markTime),
      FIELD(player.k_landf),
      FIELD(player.critical),
      FIELD(player.criticalTime),
      FIELD(player.regenTime),
      FIELD(player.attackBuffTime),
      FIELD(player.hitStop),
      FIELD(player.tmp1),
      FIELD(player.tmp2),
      FIELD(player.facing),
      FIELD(player.intangible),
      FIELD(player.nextAttackQueued),
      FIELD(player.grabbed),
      FIELD(player.gimmickFlag),
      FIELD(player.gimmickTimer),
      FIELD(player.ignoreTerrain),
      FIELD(player.flightMode),
      FIELD(player.downGauge),
      FIELD(player.gimmickLink),
      FIELD(player.gimmickLinkB),
      FIELD(player.bossEffectTime),
      FIELD(player.time),
      FIELD(player.ownerId),
      FIELD(player.state),
      FIELD(player.launched),
      FIELD(player.airBoosts),
      FIELD(player.hitRepeat),
      FIELD(player.specialOverlayOff),
      FIELD(player.crouching),
      FIELD(player.moveActive),
      FIELD(player.burstFlag),
      FIELD(player.bossActionFlag),
      FIELD(player.styleCharge),
      FIELD(player.styleBuffTime),
      FIELD(player.styleBuffUsed),
      FIELD(player.dx),
      FIELD(player.dy),
      // gauges and the character code's per-area values
      FIELD(powerFlashFrames),
      FIELD(recoverGuardFrames),
      FIELD(comboDamage),
      FIELD(lastComboDamage),
      FIELD(subGaugeMark),
      FIELD(dropThrough),
      // stage values
      FIELD(EDAMAGE_SUM),
      FIELD(waterLevel),
      FIELD(waterOffset),
      FIELD(waterSplitY),
      FIELD(popupActive),
      FIELD(endlessScroll),
      FIELD(leaveStageRequested),
      FIELD(tileMapDrop),
      FIELD(mosaicLens),
      FIELD(skipRequest),
      FIELD(phaseClockHold),
      FIELD(focusMode),
      FIELD(zoomPulseFrames),
      FIELD(windowAnim),
      FIELD(msgHoldUp),
      FIELD(msgHoldRight),
      FIELD(msgHoldDown),
      FIELD(msgHoldLeft),
      FIELD(msgHoldButton1),
      FIELD(msgHoldButton2),
      FIELD(msgHoldButton3),
      FIELD(msgHoldButton4),
      FIELD(msgHoldButton5),
      FIELD(msgHoldButton6),
      FIELD(msgHoldButton7),
      FIELD(AutoMove_R),
      FIELD(AutoMove_L),
      // sequences and timers
      FIELD(bossIntroFrames),
      FIELD(perfectPhaseCount),
      FIELD(stageClearFrames),
      FIELD(bossDownFrames),
      FIELD(shakeFrames),
      FIELD(freezeFrames),
      FIELD(defeatFrames),
      FIELD(EVENT_TIME),
      FIELD(stageEventId),
      FIELD(wipeFrames),
      FIELD(whiteFlashFrames),
      FIELD(whiteFlashDuration),
      FIELD(screenEffectFrames),
      FIELD(armorBreakFrames),
      FIELD(armorBreakDuration),
      FIELD(armorBreakBannerFrames),
      FIELD(phaseBreakFrames),
      FIELD(bossEffectFrames),
      FIELD(bgmFadeFrames),
      FIELD(onceFlags),
      FIELD(ENBU),
      FIELD(STORY_EVENTTIME),
      FIELD(scenarioEnded),
      FIELD(subGaugeFlashFrames),
      FIELD(phaseBonusBannerFrames),
      FIELD(openingScene),
      FIELD(armorBreakTutorialShown),
      FIELD(techniqueHitTutorialShown),
      FIELD(attackHitTutorialShown),
      FIELD(grazeTutorialShown),
      FIELD(grazeSparkTutorialShown),
      FIELD(criticalTutorialShown),
  };
#undef FIELD
  EnterStageDirect(2, 0, GAME_MODE_STORY, 1);
  RunStageFrames(40);
  // Every listed value is dirtied with FillWithPattern, and the check then demands every byte
  // zero, so a value reset only in part fails.
  for (const Field& f : fields) FillWithPattern(f.at, f.size, 0x25);
  RestartArea();
  for (const Field& f : fields) {
    const auto* bytes = static_cast<const unsigned char*>(f.at);
    bool zero = true;
    for (size_t i = 0; i < f.size; ++i) zero = zero && bytes[i] == 0;
    EXPECT_TRUE(zero) << f.name;
  }
}

TEST_F(StageEntry, StartPointsAndStorySetUps) {
  struct Case {
    int stage, area, mode, retry;
    float x, y;
    uint8_t state;
    int battle;    // BOSS_BATTLETIME after the area start
    int scenario;  // scenarioPart after the area start
    uint16_t camera;
    const char* call;  // a neighbour the set-up must call, or nullptr
  };
  const float mid = 800;  // half the width of the test maps' 50-tile arenas
  // The story retries of stages 2 and 0 start at (128, 250) with no scenario part and the camera
  // following the player. The ENBU case locks the camera's x and starts a boss phase.
  const Case cases[] = {
      {1, 3, GAME_MODE_STORY, 0, 128, 820, PSTATE_STAND, 0, SCENARIO_AREA_START, CAMERA_FOLLOW_PLAYER, nullptr},
      {4, 2, GAME_MODE_STORY, 0, 6600, 1200, PSTATE_STAND, 0, SCENARIO_AREA_START, CAMERA_FOLLOW_PLAYER, nullptr},
      {2, 0, GAME_MODE_STORY, 0, 808, 416, PSTATE_STAND, 0, SCENARIO_AREA_START, CAMERA_HOLD, "SpawnEnemy"},
      {2, 0, GAME_MODE_STORY, 1, 128, 250, PSTATE_STAND, 0, SCENARIO_NONE, CAMERA_FOLLOW_PLAYER, nullptr},
      {3, 0, GAME_MODE_STORY, 0, 320, 352, PSTATE_DOWN, 0, SCENARIO_AREA_START, CAMERA_FOLLOW_PLAYER, nullptr},
      {4, 0, GAME_MODE_STORY, 0, 60, 384, PSTATE_STAND, 0, SCENARIO_AREA_START, CAMERA_HOLD, "SpawnEnemy"},
      {0, 0, GAME_MODE_STORY, 0, 128, 544, PSTATE_DOWN, 0, SCENARIO_AREA_START, CAMERA_FOLLOW_PLAYER, nullptr},
      {0, 0, GAME_MODE_STORY, 1, 128, 250, PSTATE_STAND, 0, SCENARIO_NONE, CAMERA_FOLLOW_PLAYER, nullptr},
      {5, 0, GAME_MODE_STORY, 0, 32, 416, PSTATE_STAND, 0, SCENARIO_AREA_START, CAMERA_LOCK_X, nullptr},
      {1, 4, GAME_MODE_STORY, 0, 128, 250, PSTATE_STAND, 1, SCENARIO_NONE, CAMERA_FOLLOW_PLAYER, "PlaceStageBoss"},
      {1, 4, GAME_MODE_PRACTICE, 0, mid - 100, 448, PSTATE_STAND, 1, SCENARIO_NONE, CAMERA_FOLLOW_PLAYER,
       "PlaceStageBoss"},
      {1, 4, GAME_MODE_ENBU, 0, mid - 100, 512, PSTATE_STAND, 1, SCENARIO_NONE, CAMERA_LOCK_X, "StartBossPhase"},
      {6, 6, GAME_MODE_STORY, 0, 300, 512, PSTATE_STAND, 0, SCENARIO_AREA_START, CAMERA_LOCK_X, "PlaceStageBoss"},
      {6, 6, GAME_MODE_STORY, 1, 300, 512, PSTATE_STAND, 1, SCENARIO_NONE, CAMERA_FOLLOW_PLAYER,
       "StartMarkedEnemyEvent"},
      {9, 0, GAME_MODE_STORY, 0, 128, 250, PSTATE_STAND, 0, SCENARIO_AREA_START, CAMERA_HOLD, "PlaceStageBoss"},
  };
  for (const Case& c : cases) {
    stageRetries = static_cast<uint8_t>(c.retry);
    EnterStageDirect(c.stage, c.area, c.mode, c.retry);
    StartCallLog();
    // One frame runs inside the call log, so neighbours called during that frame count along with
    // those the restart calls.
    RunStageFrames(1);
    RestartArea();  // what the next frame's area start does, without the frame around it
    StopCallLog();
    const std::string name = "stage " + std::to_string(c.stage) + " area " + std::to_string(areaNumber) + " mode " +
                             std::to_string(c.mode) + " retry " + std::to_string(c.retry);
    EXPECT_EQ(player.x, c.x) << name;
    EXPECT_EQ(player.y, c.y) << name;
    EXPECT_EQ(player.state, c.state) << name;
    // Cases that start the character down also expect tmp1 at 777.
    if (c.state == PSTATE_DOWN) {
      EXPECT_EQ(player.tmp1, 777) << name;
    }
    EXPECT_EQ(BOSS_BATTLETIME, c.battle) << name;
    EXPECT_EQ(scenarioPart, c.scenario) << name;
    EXPECT_EQ(cameraMode, c.camera) << name;
    // A case's neighbour passes once it was called at least once during the frame or the restart.
    if (c.call != nullptr) {
      EXPECT_GE(CallCount(c.call), 1) << name << " " << c.call;
    }
  }
  // The final arena after a retry: the second boss at once, flying, no floor.
  EXPECT_EQ(player.flightMode, 0);  // the prologue was the last case
  // A retry of stage 6 area 6 starts flying, with the first map line's x2 at 0 and markTime at 1.
  stageRetries = 1;
  EnterStageDirect(6, 6, GAME_MODE_STORY, 1);
  RunStageFrames(1);
  RestartArea();
  EXPECT_EQ(player.flightMode, 1);
  EXPECT_EQ(areaMaps[6].lines[0].x2, 0u);
  EXPECT_EQ(player.markTime, 1);
  // The prologue's held camera and focus.
  stageRetries = 0;
  EnterStageDirect(9, 0);
  RunStageFrames(1);
  RestartArea();
  // The prologue holds the camera target at (300, 40) with zoom 2, sets focus mode 6 and opening
  // scene 1, and marks tracked enemy 1.
  EXPECT_EQ(cameraTargetX, 300);
  EXPECT_EQ(cameraTargetY, 40);
  EXPECT_EQ(zoom, 2.0);
  EXPECT_EQ(focusMode, 6);
  EXPECT_EQ(openingScene, 1);
  EXPECT_EQ(trackedEnemies[1], 1);
}

}  // namespace
