// The stage controller driven headless on the test data set: the update
// order of each variant, the area start, pause, the boss appearance, the
// stage clear, the boss-down sequence, the exhibition countdown and the
// defeat counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frontend/frontend_state.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/stage.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

using Calls = std::vector<std::string>;

const Calls kUpdates = {
    "RunStageEvent",       "UpdateMarkedEnemyEvent", "UpdatePlayer", "UpdateAttackObjects",      "UpdateGimmicks",
    "UpdateSpecialTimers", "UpdateEnemies",          "UpdateOrbs",   "GenerateAmbientParticles", "UpdateEffects",
    "UpdateStageEffects",  "RecordDirectionInput",   "UpdateHitZoom"};

class StageController : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness());
  }
  void TearDown() override { StopCallLog(); }

  // Enters the stage and runs the two frames that start its area.
  static void EnterAndStart(int stage, int area, int mode, int retry) {
    EnterStageDirect(stage, area, mode, retry);
    RunStageFrames(2);
  }

  // Calls of one frame.
  static Calls OneFrame(uint32_t pad = 0) {
    StartCallLog();
    RunStageFrames(1, pad);
    StopCallLog();
    return CallLog();
  }
};

TEST_F(StageController, UpdateOrderOfEachVariant) {
  const Calls settling = {"UpdatePlayer",  "UpdateAttackObjects",      "UpdateGimmicks", "UpdateSpecialTimers",
                          "UpdateEnemies", "GenerateAmbientParticles", "UpdateEffects"};
  const Calls full = {
      "RunStageEvent",       "UpdateMarkedEnemyEvent", "UpdatePlayer", "UpdateAttackObjects",      "UpdateGimmicks",
      "UpdateSpecialTimers", "UpdateEnemies",          "UpdateOrbs",   "GenerateAmbientParticles", "UpdateEffects",
      "UpdateStageEffects"};
  const Calls hitStop = {"RecordDirectionInput", "UpdateHitZoom", "UpdateSpecialTimers", "UpdateEffects"};

  EnterAndStart(2, 0, GAME_MODE_STORY, 1);
  ASSERT_LT(G_TIME, 32);
  OneFrame();
  EXPECT_EQ(CallLogOf(kUpdates), settling);

  freezeFrames = 2;  // a hit-stop in the settling frames holds everything
  OneFrame();
  EXPECT_EQ(CallLogOf(kUpdates), Calls{});

  RunStageFrames(40);
  ASSERT_GT(G_TIME, 32);
  const Calls frame = OneFrame();
  EXPECT_EQ(CallLogOf(kUpdates), full);
  // The update runs before the scenario tick, and both before the drawing.
  const auto at = [&](const char* name) { return std::find(frame.begin(), frame.end(), name) - frame.begin(); };
  EXPECT_LT(at("UpdateStageEffects"), at("TickScenario"));
  EXPECT_LT(at("TickScenario"), at("DrawFarBackground"));

  freezeFrames = 3;
  OneFrame();
  EXPECT_EQ(CallLogOf(kUpdates), hitStop);
}

TEST_F(StageController, AreaStartsExactlyOnceAlsoInSlowMotion) {
  for (int slow : {0, 60}) {
    EnterStageDirect(1, 0, GAME_MODE_STORY);
    slowMotionFrames = slow;
    StartCallLog();
    RunStageFrames(12);
    StopCallLog();
    EXPECT_EQ(CallCount("SpawnAreaGimmicks"), 1) << "slow motion " << slow;
    EXPECT_EQ(CallCount("LoadScenario"), 1) << "slow motion " << slow;
  }
  slowMotionFrames = 0;
}

TEST_F(StageController, PauseIsRefusedWhereTheFrameSaysSo) {
  struct Case {
    const char* name;
    int framesBefore;
    void (*situation)();
    bool opens;
  };
  const Case cases[] = {
      {"ordinary play", 40, [] {}, true},
      {"first frames of the area", 10, [] { inputMode = INPUT_GAME; }, false},
      {"boss appearance", 40, [] { bossIntroFrames = 5; }, false},
      {"stage clear", 40, [] { stageClearFrames = 5; }, false},
      {"boss down", 40, [] { bossDownFrames = 5; }, false},
      {"bounce", 40, [] { player.state = PSTATE_BOUNCE; }, false},
      {"message running", 40, [] { inputMode = INPUT_MESSAGE; }, false},
  };
  for (const Case& c : cases) {
    EnterAndStart(2, 0, GAME_MODE_STORY, 1);
    RunStageFrames(c.framesBefore);
    c.situation();
    const Calls frame = OneFrame(kPadButton7);
    EXPECT_EQ(CallCount("SetPauseMenu"), c.opens ? 1 : 0) << c.name;
    EXPECT_EQ(stagePaused, c.opens ? 1 : 0) << c.name;
    if (c.opens) {
      // Opening the menu is all that happens in that frame.
      EXPECT_EQ(CallCount("UpdatePlayer"), 0);
      EXPECT_EQ(CallCount("DrawFarBackground"), 0);
    }
    stagePaused = 0;
    RunStageFrames(1, 0);
  }
}

TEST_F(StageController, BossAppearanceEndsAt376WithTheFightSetUp) {
  EnterStageDirect(1, 4, GAME_MODE_BOSS_RUSH);
  RunStageFrames(3);  // area start, then the boss appearance starts on the second tick
  ASSERT_EQ(bossIntroFrames, 2);
  EnemySlot& boss = enemySlots[0];
  boss.airborne = 1;
  boss.hidden = 1;
  boss.pattern = 7;
  attackObjects[300].state = ATTACK_ACTIVE;
  lastEnemyTarget = 999;
  player.state = PSTATE_AIR;

  RunStageFrames(40);
  // Held update and the appearance picture in place of the stage frame.
  const Calls frame = OneFrame();
  EXPECT_EQ(CallCount("UpdatePlayer"), 0);
  EXPECT_EQ(CallCount("DrawBossIntro"), 1);
  EXPECT_EQ(CallCount("DrawFarBackground"), 0);

  while (bossIntroFrames < 375) RunStageFrames(1);
  EXPECT_EQ(bossIntroFrames, 375);
  RunStageFrames(1);
  EXPECT_EQ(bossIntroFrames, 0);
  EXPECT_EQ(BOSS_BATTLETIME, 2);  // 1 when the fight begins, +1 on that frame's tick
  EXPECT_EQ(inputMode, INPUT_GAME);
  EXPECT_EQ(cameraMode, CAMERA_FOLLOW_PLAYER);
  EXPECT_EQ(player.state, PSTATE_STAND);
  EXPECT_EQ(focusMode, 1);
  EXPECT_EQ(focusEnemySlot, 0);
  EXPECT_EQ(screenEffectKind, SCREEN_FX_FOCUS_TARGET);
  EXPECT_EQ(screenEffectFrames, 31);  // 32, counted down once in the same frame
  EXPECT_EQ(cinematicMode, 0);
  EXPECT_EQ(perfectPhaseCount, 0);
  EXPECT_EQ(boss.state, ENEMY_AIRBORNE);
  EXPECT_EQ(boss.pattern, 0);
  EXPECT_EQ(boss.hidden, 0);
  EXPECT_EQ(attackObjects[300].state, ATTACK_FREE);

  // Outside the boss rush the appearance waits for its script.
  EnterStageDirect(1, 4, GAME_MODE_STORY);
  RunStageFrames(3);
  EXPECT_EQ(bossIntroFrames, 0);
}

// The final arena's second fight begins the same way after the first fight
// and after a retry: flying, the floor gone, the boss's marked event running.
TEST_F(StageController, FinalArenaSecondFightBeginsAlikeAfterTheFirstAndAfterARetry) {
  for (int retry : {0, 1}) {
    StartCallLog();
    EnterAndStart(6, 6, GAME_MODE_STORY, retry);
    if (retry == 0) {
      EXPECT_EQ(player.flightMode, 0);
      EXPECT_NE(areaMaps[6].lines[0].x2, 0u);
      bossIntroFrames = 375;  // the first fight's appearance ends on the next frame
      RunStageFrames(1);
      EXPECT_GT(whiteFlashFrames, 16);
    }
    StopCallLog();
    EXPECT_EQ(player.flightMode, 1) << "retry " << retry;
    // The mark clock starts at 1; after a retry it started at the entry and
    // the character's update has counted it down since.
    EXPECT_EQ(player.markTime, retry == 0 ? 1 : 0) << "retry " << retry;
    EXPECT_EQ(player.markedSlot, 0) << "retry " << retry;
    EXPECT_EQ(areaMaps[6].lines[0].x2, 0u) << "retry " << retry;
    EXPECT_GT(BOSS_BATTLETIME, 0) << "retry " << retry;
    EXPECT_EQ(CallCount("StartMarkedEnemyEvent"), 1) << "retry " << retry;
  }
  slowMotionFrames = subStep = 0;
}

TEST_F(StageController, StageClearFrameNumbersAndTheNextStage) {
  struct Case {
    int stage;
    int nextStage;
    int nextArea;
    int state;
  };
  const Case cases[] = {
      {2, 3, 5, STATE_STAGE},  // stages 1 to 4 begin in area 5
      {5, 6, 6, STATE_STAGE},  // the final arena
      {6, 6, 0, STATE_ENDING},
  };
  for (const Case& c : cases) {
    EnterAndStart(c.stage, 0, GAME_MODE_STORY, 1);
    RunStageFrames(40);
    stageClearFrames = 1;
    std::vector<int> captures;
    int resultsAt = 0;
    for (int i = 0; i < 400 && stageClearFrames < 500; ++i) {
      captureZoomFrames = 0;
      RunStageFrames(1);
      if (captureZoomFrames == 60) captures.push_back(stageClearFrames);
      if (resultsAt == 0 && gameState == STATE_STAGE_RESULTS) resultsAt = stageClearFrames;
      if (i == 350) stageClearFrames = 500;  // the results screen hands back
    }
    EXPECT_EQ(inputMode, INPUT_MENU);
    EXPECT_EQ(resultsAt, 310) << "stage " << c.stage;
    int guard = 0;
    while (stageClearFrames > 0 && stageClearFrames < 720 && guard++ < 300) {
      captureZoomFrames = 0;
      RunStageFrames(1);
      if (captureZoomFrames == 60) captures.push_back(stageClearFrames);
    }
    EXPECT_EQ(captures, (std::vector<int>{309, 719})) << "stage " << c.stage;
    EXPECT_EQ(gameState, c.state) << "stage " << c.stage;
    if (c.state == STATE_STAGE) {
      EXPECT_EQ(stageNumber, c.nextStage);
      EXPECT_EQ(areaNumber, c.nextArea);
      EXPECT_EQ(CHAPTER_TIME, 300);
      RunStageFrames(1);  // the next stage's area starts
      EXPECT_EQ(stageClearFrames, 0);
    }
  }
}

TEST_F(StageController, BossDownWaitsForTheLandingButNotForEver) {
  struct Case {
    uint8_t state;
    float y;
    int framesToScene;
    bool held;  // kept in the air
  };
  const Case cases[] = {
      {PSTATE_STAND, 448, 239, false},
      {PSTATE_AIR, 2000, 239, false},  // fell out of the map
      {PSTATE_AIR, 300, 239 + BOSS_DOWN_LANDING_WAIT_MAX, true},
  };
  for (const Case& c : cases) {
    EnterAndStart(1, 4, GAME_MODE_STORY, 1);
    RunStageFrames(40);
    player.state = c.state;
    player.y = c.y;
    bossDownFrames = 1;
    StartCallLog();
    int frames = 0;
    while (bossDownFrames > 0 && frames < 2000) {
      RunStageFrames(1);
      ++frames;
      player.state = c.state;
      if (c.held) player.y = c.y;  // nothing in the frame lets the character land
    }
    StopCallLog();
    EXPECT_EQ(frames, c.framesToScene) << "y " << c.y;
    EXPECT_EQ(CallCount("StartPlayerAttack"), 1);
    EXPECT_EQ(scenarioPart, SCENARIO_AFTER_BOSS);
    EXPECT_EQ(inputMode, INPUT_MESSAGE);
    EXPECT_EQ(cameraMode, CAMERA_LOCK_X);
    EXPECT_EQ(cameraTargetX, 400);
    EXPECT_EQ(player.LIFE, 500);
    EXPECT_EQ(BOSS_BATTLETIME, 0);
  }
}

TEST_F(StageController, LastBossDownRunsInSlowMotionToTheEnding) {
  EnterAndStart(6, 6, GAME_MODE_STORY, 1);
  RunStageFrames(40);
  player.state = PSTATE_AIR;  // the last stage does not wait for the landing
  player.y = 300;
  enemySlots[0].state = ENEMY_FREE;  // the last boss is down: its final defeat frees the slot
  bossDownFrames = 1;
  StartCallLog();
  int frames = 0, fadeAt = 0, freezeAt = 0;
  bool slowEveryFrame = true;
  while (gameState == STATE_STAGE && frames < 1000) {
    RunStageFrames(1);
    ++frames;
    if (gameState != STATE_STAGE) break;
    slowEveryFrame = slowEveryFrame && slowMotionFrames > 0;
    if (fadeAt == 0 && bgmFadeFrames > 0) fadeAt = bossDownFrames;
    if (freezeAt == 0 && freezeFrames > 0) freezeAt = bossDownFrames;
  }
  StopCallLog();
  EXPECT_EQ(frames, 239);
  EXPECT_EQ(gameState, STATE_ENDING);
  EXPECT_EQ(inputMode, INPUT_GAME);
  EXPECT_TRUE(slowEveryFrame);
  EXPECT_EQ(fadeAt, 180);
  EXPECT_EQ(freezeAt, 235);
  EXPECT_EQ(BOSS_BATTLETIME, 0);
  EXPECT_EQ(player.LIFE, 500);
  EXPECT_EQ(CallCount("StartPlayerAttack"), 0);
  EXPECT_EQ(CallCount("WarpPlayer"), 0);
  EXPECT_EQ(CallCount("LoadScenario"), 0);
  EXPECT_EQ(CallCount("ClearEnemies"), 1);
  freezeFrames = slowMotionFrames = subStep = 0;
}

TEST_F(StageController, BossRushHandsOverToTheNextBoss) {
  struct Case {
    int stage;
    int nextArea;
    int state;
  };
  const Case cases[] = {{1, 6, STATE_STAGE}, {5, 0, STATE_BOSS_RUSH_RESULTS}};
  for (const Case& c : cases) {
    EnterStageDirect(c.stage, bossAreaByStage[c.stage], GAME_MODE_BOSS_RUSH);
    RunStageFrames(40);
    player.state = PSTATE_STAND;  // the boss intro holds the character where its fall reached
    bossRushDamageTaken[0] = 10;
    damageTaken = 5;
    bossDownFrames = 1;
    StartCallLog();
    int frames = 0;
    int fireworks = 0;  // kind-172 records seen in the high layer
    while (bossDownFrames > 0 && frames < 1000) {
      RunStageFrames(1);
      ++frames;
      for (int slot = EFFECT_HIGH_FIRST; slot < EFFECT_COUNT; ++slot)
        fireworks += effects[slot].active != 0 && effects[slot].kind == 172 ? 1 : 0;
    }
    StopCallLog();
    EXPECT_EQ(frames, 359);
    EXPECT_GT(CallCount("SpawnHighEffect"), 0);  // the fireworks
    EXPECT_GT(fireworks, 0);
    EXPECT_EQ(stageNumber, c.stage + 1);
    EXPECT_EQ(bossRushStage[0], c.stage + 1);
    EXPECT_EQ(bossRushDamageTaken[0], 15u);
    EXPECT_EQ(gameState, c.state);
    if (c.state == STATE_STAGE) {
      EXPECT_EQ(areaNumber, c.nextArea);
    }
  }
}

TEST_F(StageController, ExhibitionCountdown) {
  EnterStageDirect(1, 4, GAME_MODE_ENBU);
  RunStageFrames(40);
  ENBU = 900;
  StartCallLog();
  RunStageFrames(1);
  StopCallLog();
  EXPECT_EQ(ENBU, 899);
  EXPECT_EQ(CallCount("StartPlayerAttack"), 1);
  EXPECT_EQ(focusMode, 4);
  EXPECT_EQ(enemySlots[0].action, 17);
  EXPECT_DOUBLE_EQ(zoom, 1.0 + 99.0 * 99.0 / 10000.0);

  ENBU = -295;
  EDAMAGE_SUM = 1234;
  RunStageFrames(5);
  EXPECT_EQ(gameState, STATE_ENBU_RESULTS);
  EXPECT_EQ(enbuResultDamage, 1234u);
}

TEST_F(StageController, DefeatCounter) {
  struct Case {
    const char* name;
    int mode;
    uint8_t cause;
    int category4Lines;
    int quips;
    int state;
  };
  const Case cases[] = {
      {"story, random line of an empty category", GAME_MODE_STORY, 0, 0, 0, STATE_STAGE},
      {"story, random line", GAME_MODE_STORY, 0, 2, 1, STATE_STAGE},
      {"story, cause 3", GAME_MODE_STORY, 3, 0, 1, STATE_STAGE},
      {"practice: no quip", GAME_MODE_PRACTICE, 3, 2, 0, STATE_STAGE},
      {"boss rush: the results", GAME_MODE_BOSS_RUSH, 3, 2, 0, STATE_BOSS_RUSH_RESULTS},
  };
  for (const Case& c : cases) {
    EnterAndStart(2, 0, c.mode, 1);
    RunStageFrames(40);
    quipCounts[4] = c.category4Lines;
    quipTable[4][0] = 70;
    quipTable[4][1] = 71;
    player.defeatCause = c.cause;
    player.hitKind = 16;  // the delayed knock-out holds the counter
    defeatFrames = 1;
    RunStageFrames(10);
    EXPECT_EQ(defeatFrames, 1) << c.name;
    player.hitKind = 0;
    StartCallLog();
    RunStageFrames(118);
    EXPECT_EQ(defeatFrames, 119) << c.name;
    EXPECT_EQ(stagePaused, 0) << c.name;
    RunStageFrames(1);
    StopCallLog();
    EXPECT_EQ(defeatFrames, 120) << c.name;
    EXPECT_EQ(gameState, c.state) << c.name;
    EXPECT_EQ(CallCount("StartMessage"), c.quips) << c.name;
    EXPECT_EQ(CallCount("SetPauseMenu"), 0) << c.name;  // written directly, no capture or sound
    if (c.state == STATE_STAGE) {
      EXPECT_EQ(stagePaused, 1) << c.name;
      EXPECT_EQ(pausePage, 20) << c.name;
      EXPECT_EQ(pauseItem, 0) << c.name;
      EXPECT_EQ(pausePageFrames, 0) << c.name;
    }
    stagePaused = 0;
  }
}

TEST_F(StageController, EndOfScriptWaitsForTheWindowToClose) {
  struct Case {
    uint8_t part;
    int stage;
    int (*result)();
    int expected;
  };
  const Case cases[] = {
      {SCENARIO_BOSS_AREA, 2, [] { return bossIntroFrames; }, 2},    // the boss appears (and counts on)
      {SCENARIO_AFTER_BOSS, 2, [] { return stageClearFrames; }, 2},  // the stage clear begins
      {SCENARIO_AREA_START, 2, [] { return static_cast<int>(inputMode); }, INPUT_GAME},
  };
  for (const Case& c : cases) {
    EnterAndStart(c.stage, 0, GAME_MODE_STORY, 1);
    RunStageFrames(40);
    inputMode = INPUT_MESSAGE;
    scenarioPart = c.part;
    scenarioEnded = 1;
    windowAnim = -12;
    RunStageFrames(10);
    EXPECT_EQ(scenarioPart, c.part) << int(c.part);
    captureZoomFrames = 0;
    RunStageFrames(1);  // -1: the picture is captured for the area scripts
    EXPECT_EQ(captureZoomFrames == 60, c.part != SCENARIO_AFTER_BOSS) << int(c.part);
    EXPECT_EQ(scenarioPart, c.part) << int(c.part);
    RunStageFrames(1);  // 0: the end-of-script action runs
    EXPECT_EQ(scenarioPart, SCENARIO_NONE) << int(c.part);
    EXPECT_EQ(c.result(), c.expected) << int(c.part);
  }
  bossIntroFrames = stageClearFrames = 0;
}

TEST_F(StageController, SkipSequence) {
  // An area-start script: a wipe, the walk skipped to its end under it, then the end.
  EnterAndStart(2, 0, GAME_MODE_STORY, 1);
  RunStageFrames(40);
  scenarioPart = SCENARIO_AREA_START;
  AutoMove_R[0] = 50;
  skipRequest = 1;
  StartCallLog();
  RunStageFrames(1);
  EXPECT_EQ(wipeFrames, 59);
  EXPECT_EQ(AutoMove_R[0], 0);
  RunStageFrames(29);
  EXPECT_EQ(CallCount("WarpPlayer"), 0);
  RunStageFrames(1);
  EXPECT_EQ(CallCount("WarpPlayer"), 1);
  RunStageFrames(28);
  EXPECT_EQ(skipRequest, 60);
  RunStageFrames(1);
  StopCallLog();
  EXPECT_EQ(skipRequest, 0);
  EXPECT_EQ(scenarioEnded, 1);
  EXPECT_EQ(windowAnim, -11);  // -12, and the window starts closing in the same frame

  // Any other script ends at once.
  scenarioPart = SCENARIO_EVENT;
  scenarioEnded = 0;
  windowAnim = 0;
  skipRequest = 1;
  RunStageFrames(1);
  EXPECT_EQ(skipRequest, 0);
  EXPECT_EQ(scenarioEnded, 1);
}

TEST_F(StageController, CountdownsOfTheFrame) {
  EnterAndStart(2, 0, GAME_MODE_STORY, 1);
  RunStageFrames(40);
  // A wipe started at 480 jumps from 60 to 30; one started at 60 runs down.
  std::vector<int> seen;
  wipeFrames = 62;
  for (int i = 0; i < 3; ++i) {
    RunStageFrames(1);
    seen.push_back(wipeFrames);
  }
  EXPECT_EQ(seen, (std::vector<int>{61, 30, 29}));
  wipeFrames = 60;
  RunStageFrames(1);
  EXPECT_EQ(wipeFrames, 59);

  // The second-gauge flash skips from 13 to 0.
  subGaugeFlashFrames = 13;
  RunStageFrames(1);
  EXPECT_EQ(subGaugeFlashFrames, 0);

  // The cinematic bars slide 0..24.
  cinematicMode = 1;
  cinemaBarFrames = 23;
  RunStageFrames(3);
  EXPECT_EQ(cinemaBarFrames, 24);

  // A channel-0 notice fades out early when a message takes the input.
  popupActive[0] = 1;
  popupNumber[0] = 2;
  popupFrames[0] = 100;
  inputMode = INPUT_MESSAGE;
  RunStageFrames(1);
  EXPECT_EQ(popupFrames[0], 571);
  popupFrames[0] = 600;
  RunStageFrames(1);
  EXPECT_EQ(popupActive[0], 0);

  // The chapter banner shakes the screen on its way out.
  CHAPTER_TIME = 170;
  RunStageFrames(1);  // the banner runs before the countdown: 170 is not 1 mod 4
  // (The drawing of the same frame counts the shake down once.)
  CHAPTER_TIME = 145;
  shakeFrames = 0;
  RunStageFrames(1);
  EXPECT_EQ(shakeFrames, (180 - 145) / 6 - 1);
  CHAPTER_TIME = 101;
  RunStageFrames(1);
  EXPECT_EQ(shakeFrames, 7 - 1);
  CHAPTER_TIME = 0;
}

}  // namespace
