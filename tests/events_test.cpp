// Stage events and warps: the warp's clean slate, the walk-out, wave gates,
// keepers and loops, ticks against every-call holds in slow motion, the random
// draws of the arenas, the boss entries and phase breaks and the hand-over of
// the lift's wipe warp. The enemy update does not run here: tests set ENEMY
// and the slots themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/events.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "support/pattern_fill.h"
#include "support/stage_harness.h"
#include "wrap/spawn_calls.h"

namespace {

// Steps RunStageEvent by hand against stage 1's map and placements, which SetUp reads, with the
// player standing at 100, 400 with 500 life. Start picks the event and its time, and Calls and
// RunUntil advance it. Results come from the globals it writes and from the recorded spawn calls
// (SpawnCallCount, SpawnCallsOf) rather than from live objects. SetUp reseeds the random source
// with 0 and clears the record, so tests that call it again mid-test start every case from the
// same state.
class StageEvents : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness());
    enemySlotCount = ENEMY_SLOT_COUNT;
    for (int i = 0; i < ENEMY_SLOT_COUNT; ++i) enemySlots[i].slot = static_cast<uint16_t>(i);
    stageNumber = 1;
    ReadMapFile();
    ReadEnemyPlacements();
    ReadGimmickPlacements();
    player.x = 100;
    player.y = 400;
    player.state = PSTATE_STAND;
    player.LIFE = 500;
    // A fixed seed makes the arena draws repeatable, and the arena test reseeds to replay them.
    SeedRandom(0);
    ClearSpawnCalls();
  }

  // Starts event `id` at `time`.
  static void Start(int id, int time) {
    stageEventId = id;
    EVENT_TIME = time;
  }
  // n calls on ticks.
  static void Calls(int n) {
    for (int i = 0; i < n; ++i) RunStageEvent();
  }
  // Runs tick calls until EVENT_TIME reaches `time` (at most 2000 calls).
  static void RunUntil(int time) {
    // The loop stops early once the event ends (id 0). The 2000-call cap ends a gate that never
    // opens.
    for (int i = 0; i < 2000 && stageEventId != 0 && EVENT_TIME < time; ++i) RunStageEvent();
  }
};

TEST_F(StageEvents, WarpLeavesACleanAreaAndPlacesTheCamera) {
  struct Case {
    uint8_t facing;
    float x, y;
    float cameraX, cameraY;
  };
  // Camera x is x + 48 - 400 when facing right (0) and x - 48 - 400 when facing left. Camera y is
  // y - 300. Either is raised to 0 when negative.
  const Case cases[] = {
      {0, 32, 640, 0, 340},    // right: 32 + 48 - 400 is clamped
      {1, 0, 640, 0, 340},     // left at the left edge
      {1, 1000, 200, 552, 0},  // left: x - 48 - 400; y - 300 clamped
      {0, 1000, 700, 648, 400},
  };
  for (const Case& c : cases) {
    const uint8_t lineType = areaMaps[1].lines[0].type;
    ASSERT_NE(lineType, TERRAIN_NONE);
    areaMaps[1].lines[0].type = TERRAIN_NONE;  // a line an event or a gimmick rewrote
    enemySlots[5].state = ENEMY_NORMAL;
    attackObjects[300].state = 1;
    powerOrbs[7].active = 1;
    lastEnemyTarget = 5;
    waterLevel = 500;
    waterSplitY = 400;
    waterOffset = 16;
    player.gimmickLink = 3;
    player.gimmickLinkB = 2;
    // Junk in every gimmick shows that the warp rebuilds the array. The first entry gets the
    // placement at gimmickPlacements[MAX_PLACEMENTS], and the last one has state 0.
    FillWithPattern(gimmicks, 0xff);
    player.facing = c.facing;

    WarpPlayer(1, c.x, c.y);

    EXPECT_EQ(player.x, c.x);
    EXPECT_EQ(player.y, c.y);
    EXPECT_EQ(areaNumber, 1);
    EXPECT_EQ(cameraX, c.cameraX) << c.x;
    EXPECT_EQ(cameraY, c.cameraY) << c.y;
    EXPECT_EQ(waterLevel, 0);
    EXPECT_EQ(waterSplitY, 0);
    EXPECT_EQ(waterOffset, 0);
    EXPECT_EQ(player.gimmickLink, 0);
    EXPECT_EQ(player.gimmickLinkB, 0);  // no gate opens from a stale switch value
    EXPECT_EQ(enemySlots[5].state, ENEMY_FREE);
    EXPECT_EQ(attackObjects[300].state, ATTACK_FREE);
    EXPECT_EQ(powerOrbs[7].active, 0);
    EXPECT_EQ(lastEnemyTarget, NO_SLOT);
    EXPECT_EQ(areaMaps[1].lines[0].type, lineType);  // read again from the file
    ASSERT_GT(gimmickPlacementCounts[1], 0);
    EXPECT_EQ(gimmicks[0].type, gimmickPlacements[MAX_PLACEMENTS].type);
    EXPECT_EQ(gimmicks[GIMMICK_COUNT - 1].state, 0);
  }
}

TEST_F(StageEvents, WalkOutWarpsAtTheSameTimeWhetherOrNotTheEdgeIsReached) {
  // Never at the edge: the warp comes at 210 all the same.
  Start(4, 0);
  // Event 4 takes the input and writes gameHoldRight 2 and muteki 2 while walking out, but skips
  // the hold while jumpf is set.
  RunUntil(100);
  EXPECT_EQ(inputMode, INPUT_NONE);
  EXPECT_EQ(gameHoldRight, 2);
  EXPECT_EQ(player.muteki, 2);
  player.jumpf = 1;
  gameHoldRight = 0;
  Calls(1);
  EXPECT_EQ(gameHoldRight, 0);  // no walking in the air
  player.jumpf = 0;
  RunUntil(210);
  EXPECT_EQ(areaNumber, 0);
  EXPECT_EQ(wipeFrames, 0);
  Calls(1);
  EXPECT_EQ(areaNumber, 2);
  EXPECT_EQ(player.x, 32);
  EXPECT_EQ(player.y, 480);
  RunUntil(340);
  EXPECT_EQ(SpawnCallCount("TriggerQuip"), 0);
  ClearSpawnCalls();
  // Nothing is said before 341. At 341 come a high effect and a quip (0, 12). The warp came on the
  // call after 210, and input returns on the call after 420, when the event ends with EVENT_TIME
  // 0.
  Calls(1);
  EXPECT_EQ(SpawnCallCount("SpawnHighEffect"), 1);
  ASSERT_EQ(SpawnCallCount("TriggerQuip"), 1);
  EXPECT_EQ(SpawnCallsOf("TriggerQuip")[0].args, (std::vector<double>{0, 12}));
  RunUntil(420);
  EXPECT_EQ(inputMode, INPUT_NONE);
  Calls(1);
  EXPECT_EQ(inputMode, INPUT_GAME);
  EXPECT_EQ(stageEventId, 0);
  EXPECT_EQ(EVENT_TIME, 0);

  // Past the edge at 50: the 60-frame wipe and a jump to 180.
  SetUp();
  // One call from 50 with the player past mapWidthPx starts a 60-frame wipe and jumps to 181, so
  // the warp still comes after 210.
  Start(4, 50);
  player.x = static_cast<float>(mapWidthPx + 100);
  Calls(1);
  EXPECT_EQ(EVENT_TIME, 181);
  EXPECT_EQ(wipeFrames, 60);
  RunUntil(210);
  Calls(1);
  EXPECT_EQ(areaNumber, 2);
}

TEST_F(StageEvents, WaveGatesHoldTheTimerWhileTheWaveLives) {
  struct Case {
    int id, gate, whileAlive, whenBeaten;
  };
  // Starting at a gate with ENEMY 2, the timer settles 5 ticks on and stays there. The first call
  // with ENEMY 0 jumps ahead; for example, event 8 waits at 426 and then moves to 461.
  const Case cases[] = {
      {8, 421, 426, 461}, {24, 81, 86, 131}, {39, 81, 86, 131}, {43, 81, 86, 131}, {50, 161, 166, 171}};
  for (const Case& c : cases) {
    SetUp();
    Start(c.id, c.gate);
    ENEMY = 2;
    for (int i = 0; i < 3; ++i) {
      Calls(1);
      EXPECT_EQ(EVENT_TIME, c.whileAlive) << "event " << c.id;
    }
    ENEMY = 0;
    Calls(1);
    EXPECT_EQ(EVENT_TIME, c.whenBeaten) << "event " << c.id;
  }
}

TEST_F(StageEvents, LoopingArenasGoBackWithARemarkWheneverTheyEmpty) {
  struct Case {
    int id, from, backTo;
  };
  for (const Case& c : {Case{43, 141, 131}, Case{48, 181, 161}}) {
    SetUp();
    // For example, 43 goes 140, 141, 131, with a quip whose second argument is 9, and it stays
    // running.
    Start(c.id, c.from - 1);
    Calls(1);  // one below the threshold: it counts on
    EXPECT_EQ(EVENT_TIME, c.from) << c.id;
    ClearSpawnCalls();
    Calls(1);
    EXPECT_EQ(EVENT_TIME, c.backTo) << c.id;
    EXPECT_EQ(stageEventId, c.id);
    ASSERT_EQ(SpawnCallCount("TriggerQuip"), 1) << c.id;
    EXPECT_EQ(SpawnCallsOf("TriggerQuip")[0].args[1], 9);
  }
}

TEST_F(StageEvents, KeeperRefillsItsMissingPointsEvery481Ticks) {
  Start(77, 941);
  enemySlots[3].state = ENEMY_NORMAL;
  enemySlots[3].placementIndex = 24;  // point 24 still has its enemy
  // The check at 941 spawns kind 3 at each point without a live enemy, here 7 and 30 but not 24,
  // and sets the timer back to 461.
  Calls(1);
  std::vector<double> points;
  for (const SpawnCall& s : SpawnCallsOf("SpawnEnemy")) {
    EXPECT_EQ(s.args[0], 3);  // kind 3 from its point, variant 1
    EXPECT_EQ(s.args[1], 0);
    EXPECT_EQ(s.args[5], 1);
    points.push_back(s.args[4]);
  }
  EXPECT_EQ(points, (std::vector<double>{7, 30}));
  EXPECT_EQ(EVENT_TIME, 461);
  ClearSpawnCalls();
  for (int i = 0; i < ENEMY_SLOT_COUNT; ++i)
    if (i != 3) enemySlots[i].state = ENEMY_FREE;  // what this check spawned is gone again
  // After 480 more calls nothing has spawned, and the 481st call spawns both points again.
  Calls(480);
  EXPECT_EQ(SpawnCallCount("SpawnEnemy"), 0);
  Calls(1);
  EXPECT_EQ(SpawnCallCount("SpawnEnemy"), 2);
  EXPECT_EQ(stageEventId, 77);  // no end of its own
}

TEST_F(StageEvents, InSlowMotionActionsComeOncePerTickWhileHoldsAreWrittenOnEveryCall) {
  Start(2, 48);
  // With subStep cycling 0 to 3, eight calls are two ticks (48 to 50), giving one spawn.
  for (int call = 0; call < 8; ++call) {
    subStep = call % 4;
    RunStageEvent();
  }
  EXPECT_EQ(EVENT_TIME, 50);
  EXPECT_EQ(SpawnCallCount("SpawnEnemy"), 1);
  EXPECT_EQ(SpawnCallCount("ClearEnemies"), 0);

  Start(1, 10);
  // Event 1's holds are rewritten on every call, while its timer moves only from 10 to 12.
  for (int call = 0; call < 8; ++call) {
    subStep = call % 4;
    gameHoldRight = 0;
    player.muteki = 0;
    RunStageEvent();
    EXPECT_EQ(gameHoldRight, 2) << call;
    EXPECT_EQ(player.muteki, 2) << call;
  }
  EXPECT_EQ(EVENT_TIME, 12);
}

TEST_F(StageEvents, IdsThatRunNothingStillCount) {
  struct Case {
    const char* name;
    int id;
    int16_t life;
  };
  for (const Case& c : {Case{"fall-through while knocked out", 52, 0}, Case{"id above 92", 93, 500}}) {
    SetUp();
    player.LIFE = c.life;
    Start(c.id, 0);
    RunUntil(215);
    EXPECT_EQ(EVENT_TIME, 215) << c.name;
    EXPECT_EQ(stageEventId, c.id) << c.name;
    EXPECT_EQ(areaNumber, 0) << c.name;
    EXPECT_EQ(inputMode, INPUT_GAME) << c.name;
    EXPECT_EQ(player.muteki, 0) << c.name;
  }
}

TEST_F(StageEvents, ArenaSpawnsTakeTheirYFromTheFirstDraw) {
  struct Case {
    int id, time;
    int firstLimit, secondLimit;
    float x0, y0;
  };
  // The replay shows that the first seed-0 draw goes to y0 and the second to x0.
  player.y = 500;
  const Case cases[] = {{3, 36, 120, 80, 3824, 224}, {48, 39, 200, 32, 5100, 390}};
  for (const Case& c : cases) {
    SeedRandom(0);
    const int first = RandomInt(c.firstLimit);
    const int second = RandomInt(c.secondLimit);
    SeedRandom(0);
    ClearSpawnCalls();
    Start(c.id, c.time);
    Calls(1);
    const std::vector<SpawnCall> spawns = SpawnCallsOf("SpawnEnemy");
    ASSERT_EQ(spawns.size(), 1u) << c.id;
    EXPECT_EQ(spawns[0].args[2], c.x0 + static_cast<float>(second)) << c.id;
    EXPECT_EQ(spawns[0].args[3], c.y0 + static_cast<float>(first)) << c.id;
  }
}

TEST_F(StageEvents, LiftWipeWarpHandsOverToTheKeeperScene) {
  stageNumber = 4;
  ReadMapFile();
  // Event 83 on stage 4 follows the player to 90, starts a 180-frame wipe, and reaches area 2 at x
  // 6612 by 121. After 270 it hands over to event 78.
  Start(83, 0);
  RunUntil(90);
  EXPECT_EQ(cameraMode, CAMERA_FOLLOW_PLAYER);
  Calls(1);
  EXPECT_EQ(wipeFrames, 180);
  RunUntil(121);
  EXPECT_EQ(areaNumber, 2);
  EXPECT_EQ(player.x, 6612);
  RunUntil(270);
  Calls(1);
  EXPECT_EQ(stageEventId, 78);
  EXPECT_EQ(EVENT_TIME, 2);  // 78 skips its opening steps
}

TEST_F(StageEvents, StageThreePhaseBreakWaitsForTheLandingThenStartsTheNextPhase) {
  stageNumber = 3;
  enemySlots[0].state = ENEMY_NORMAL;
  enemySlots[0].phasesLeft = 2;
  // The break holds at 0 with input taken while the player is airborne. After 30 it starts a
  // player attack, sends slot 0 airborne in pattern 4 facing 1, and holds the camera at y 140.
  Start(29, 0);
  player.jumpf = 1;
  Calls(3);
  EXPECT_EQ(EVENT_TIME, 0);
  EXPECT_EQ(inputMode, INPUT_NONE);
  player.jumpf = 0;
  RunUntil(30);
  Calls(1);
  EXPECT_EQ(SpawnCallCount("StartPlayerAttack"), 1);
  EXPECT_EQ(enemySlots[0].state, ENEMY_AIRBORNE);
  EXPECT_EQ(enemySlots[0].pattern, 4);
  EXPECT_EQ(enemySlots[0].facing, 1);
  EXPECT_EQ(cameraMode, CAMERA_HOLD);
  EXPECT_EQ(cameraTargetY, 140);
  RunUntil(490);
  gameHoldDown = 0;
  Calls(1);
  EXPECT_EQ(gameHoldDown, 2);
  // With phasesLeft at 2 again, the end restores the camera and input and calls StartBossPhase(0,
  // 3).
  enemySlots[0].phasesLeft = 2;
  RunUntil(600);
  Calls(1);
  EXPECT_EQ(stageEventId, 0);
  EXPECT_EQ(cameraMode, CAMERA_FOLLOW_PLAYER);
  EXPECT_EQ(inputMode, INPUT_GAME);
  ASSERT_EQ(SpawnCallCount("StartBossPhase"), 1);
  EXPECT_EQ(SpawnCallsOf("StartBossPhase")[0].args, (std::vector<double>{0, 3}));
}

TEST_F(StageEvents, StageFivePhaseBreakEndsOnlyOnceNoMessageRuns) {
  stageNumber = 5;
  enemySlots[0].state = ENEMY_NORMAL;
  enemySlots[0].phasesLeft = 3;
  Start(85, 0);
  // The event stays running while a quip runs after 130. It ends on the first call with
  // SCENARIO_NONE and calls EnterEnemyAction(0, 3).
  Calls(1);
  EXPECT_EQ(inputMode, INPUT_MENU);
  RunUntil(130);
  scenarioPart = SCENARIO_QUIP;
  Calls(5);
  EXPECT_EQ(stageEventId, 85);
  scenarioPart = SCENARIO_NONE;
  Calls(1);
  EXPECT_EQ(stageEventId, 0);
  EXPECT_EQ(inputMode, INPUT_GAME);
  ASSERT_EQ(SpawnCallCount("EnterEnemyAction"), 1);
  EXPECT_EQ(SpawnCallsOf("EnterEnemyAction")[0].args, (std::vector<double>{0, 3}));
}

TEST_F(StageEvents, BossEntryPlacesTheBossAndTheStoryCharacterThenStartsTheScript) {
  Start(23, 210);
  // At 210 a single call moves to area 4, places the boss, spawns kind 37 at 16, 448 tracked as 1
  // facing 0, and starts scenario part 2.
  Calls(1);
  EXPECT_EQ(areaNumber, 4);
  EXPECT_EQ(SpawnCallCount("PlaceStageBoss"), 1);
  const std::vector<SpawnCall> spawns = SpawnCallsOf("SpawnEnemy");
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0].args, (std::vector<double>{37, 1, 16, 448, 0, 0, 1, 0}));
  ASSERT_NE(TrackedEnemy(1), nullptr);
  EXPECT_EQ(TrackedEnemy(1)->facing, 0);
  EXPECT_EQ(scenarioPart, 2);
  EXPECT_EQ(inputMode, INPUT_MESSAGE);
  RunUntil(220);
  Calls(1);
  EXPECT_EQ(stageEventId, 0);
  EXPECT_EQ(inputMode, INPUT_MESSAGE);  // the script's end gives the input back
}

TEST_F(StageEvents, StageIndexedTerrainEventOnTheLastStageStillEnds) {
  stageNumber = 9;  // no area map has this index
  Start(44, 0);
  cameraMode = CAMERA_LOCK_X;
  // Even without a map the event ends in one call, returning the camera and clearing enemies once.
  Calls(1);
  EXPECT_EQ(stageEventId, 0);
  EXPECT_EQ(cameraMode, CAMERA_FOLLOW_PLAYER);
  EXPECT_EQ(SpawnCallCount("ClearEnemies"), 1);

  stageNumber = 1;
  ReadMapFile();
  areaMaps[1].lines[99].type = TERRAIN_TOP;
  Start(44, 0);
  Calls(1);
  EXPECT_EQ(areaMaps[1].lines[99].type, TERRAIN_NONE);
}

}  // namespace
