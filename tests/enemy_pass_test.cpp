// The enemy frame pass and spawning: the spawn points, SpawnEnemy's start
// values, the per-slot rules of UpdateEnemies (dispatch by state, count, water,
// falling out, guard flash, timers, histories), ClassifyPlayerSituation and
// ClearEnemies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/game_state.h"
#include "support/enemy_fixture.h"

namespace {

using SpawnPass = EnemyTest;
using Spawning = EnemyTest;
using FramePass = EnemyTest;
using Situation = EnemyTest;
using Clearing = EnemyTest;

// ---- Spawn points ------------------------------------------------------------

TEST_F(SpawnPass, PointFiresAtItsDistanceFromTheViewMiddleAndNotOnePixelFurther) {
  // Point at (1000, 500) with radius 400, so with cameraY 275 the view middle is 500 and only x
  // counts: 600 is 400 away and fires, 599 is 401 away and does not. Diagonally, cameraY -45 puts
  // the middle at 180, and x 760 gives 240 by 320, exactly 400. 1400.9 still fires while 1401 does
  // not, so the fraction does not push the point out.
  struct Case {
    float playerX, cameraY;
    bool fires;
  };
  // Point at (1000, 500), radius 400; the view's middle is cameraY + 225. The
  // character's own height does not count.
  const Case cases[] = {
      {600.0f, 275.0f, true},   {599.0f, 275.0f, false},   {1400.9f, 275.0f, true}, {1401.0f, 275.0f, false},
      {1000.0f, -125.0f, true}, {1000.0f, -126.0f, false}, {760.0f, -45.0f, true},  {759.0f, -45.0f, false},
      {1000.0f, 675.0f, true},  {1000.0f, 676.0f, false},
  };
  // The slots are reset per case so an earlier spawn cannot fill the table. player.y is put far
  // off to show that only the view middle's height takes part.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x " << c.playerX << " cameraY " << c.cameraY);
    ResetGlobal(enemySlots);
    EnemyPlacement& p = Point(3, KIND_FAIRY, 1000, 500, 400);
    player.x = c.playerX;
    player.y = 5000;
    cameraY = c.cameraY;
    UpdateEnemies();
    // spawned is the point's one-shot mark; LiveEnemies checks that the mark and a real enemy come
    // together.
    EXPECT_EQ(p.spawned, c.fires ? 1 : 0);
    EXPECT_EQ(LiveEnemies(), c.fires ? 1 : 0);
  }
}

// cameraY -225 puts the view middle at height 0, level with both points, and x 100 sits on them.
TEST_F(SpawnPass, NeverByDistanceZeroOrUnderTheLockedCamera) {
  // Radius 0: even at distance zero the point never fires.
  Point(0, KIND_FAIRY, 100, 0, 0);
  player.x = 100;
  cameraY = -225;
  UpdateEnemies();
  EXPECT_EQ(LiveEnemies(), 0);
  // Point 0 stays in the table, so every live enemy counted from here on comes from point 1.
  Point(1, KIND_FAIRY, 100, 0, 500);
  cameraMode = CAMERA_LOCK_X;
  UpdateEnemies();
  EXPECT_EQ(LiveEnemies(), 0);
  // Under the locked camera the point is not even marked, so it can still fire once the camera
  // follows again.
  EXPECT_EQ(SpawnPointAt(1)->spawned, 0);
  cameraMode = CAMERA_FOLLOW_PLAYER;
  UpdateEnemies();
  EXPECT_EQ(LiveEnemies(), 1);
  // The mark set by the previous pass keeps the point from spawning a second enemy.
  UpdateEnemies();  // fires once
  EXPECT_EQ(LiveEnemies(), 1);
}

// Every slot is filled with a far fairy, so the point has nowhere to put its rabbit; it is
// consumed anyway and no fairy is overwritten.
TEST_F(SpawnPass, AllSlotsBusyMarksThePointSpawnedWithNoEnemy) {
  for (int i = 0; i < ENEMY_SLOT_COUNT; ++i) Place(i, KIND_FAIRY, 5000, 300);
  EnemyPlacement& p = Point(0, KIND_RABBIT, 100, 0, 500);
  player.x = 100;
  cameraY = -225;
  UpdateEnemies();
  EXPECT_EQ(p.spawned, 1);
  for (const EnemySlot& e : enemySlots) EXPECT_EQ(e.kind, KIND_FAIRY);
  // After the table is emptied the consumed point does not try again.
  ResetGlobal(enemySlots);
  UpdateEnemies();
  EXPECT_EQ(LiveEnemies(), 0);
}

// The distance checks need wider arithmetic than 32 bits: point 2 is 2^31 away on both axes, so
// its squared distance does not fit, yet it must not wrap into range.
TEST_F(SpawnPass, FarPointsAndHugeValuesCompareWithoutOverflow) {
  // Both points lie 2^31 - 1 pixels away; only the one with that radius fires.
  Point(0, KIND_FAIRY, INT32_MAX, 0, INT32_MAX);
  Point(1, KIND_FAIRY, INT32_MAX, 0, INT32_MAX - 1);
  Point(2, KIND_FAIRY, INT32_MIN, INT32_MIN, INT32_MAX);
  cameraY = -225;
  UpdateEnemies();
  EXPECT_EQ(SpawnPointAt(0)->spawned, 1);
  EXPECT_EQ(SpawnPointAt(1)->spawned, 0);
  EXPECT_EQ(SpawnPointAt(2)->spawned, 0);
  // Slot 0 holding point 0 shows that neither of the other points took a slot first.
  EXPECT_EQ(enemySlots[0].placementIndex, 0);
}

// ---- SpawnEnemy ----------------------------------------------------------------

TEST_F(Spawning, FromAPointTakesItsPlaceTraitAndFacing) {
  // Each case gives the point's facing flag, the character's x and the facing the enemy must get.
  struct Case {
    int pointFacing;
    float playerX;
    int facing;
  };
  // Point at x 300: the enemy stands at 316. Facing 1 is left.
  const Case cases[] = {{1, 100, 1}, {1, 500, 0}, {0, 100, 0}, {0, 500, 1}, {1, 316, 0}, {0, 316, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flag " << c.pointFacing << " player " << c.playerX);
    ResetGlobal(enemySlots);
    // Slot 0 is taken, so the spawn goes to slot 1 and must record that index in e.slot.
    Place(0, KIND_FAIRY, 0, 0);
    player.x = c.playerX;
    Point(7, KIND_FAIRY_BLUE, 300, 200, 400, c.pointFacing, 5);
    SpawnEnemy(KIND_RABBIT, 0, 1.0f, 2.0f, 7, 99, 0, 0);  // kind, place and variant come from the point
    const EnemySlot& e = enemySlots[1];
    EXPECT_EQ(e.kind, KIND_FAIRY_BLUE);
    EXPECT_EQ(e.E_X, 316.0f);
    EXPECT_EQ(e.E_Y, 216.0f);
    EXPECT_EQ(e.pattern, 5);
    EXPECT_EQ(e.placementIndex, 7);
    EXPECT_EQ(e.facing, c.facing);
    EXPECT_EQ(e.state, ENEMY_APPEARING);
    EXPECT_EQ(e.action, 0);
    EXPECT_EQ(e.slot, 1);
    // The point link goes through placementIndex.
    EXPECT_EQ(SpawnPointOf(e), SpawnPointAt(7));
  }
}

// Each case: direct or point spawn, kind, the point's radius, the track id, and whether puff
// effect 16 appears.
TEST_F(Spawning, PuffOnlyForNearPointsAndUntrackedDirectSpawns) {
  struct Case {
    int direct, kind, distance, track;
    bool puff;
  };
  // A point spawn puffs only when its radius is under 600, a negative radius included; a direct
  // spawn puffs only with track id 0 and not for the shot rider or chain segment kinds.
  const Case cases[] = {
      {0, KIND_FAIRY, 599, 0, true},        {0, KIND_FAIRY, 600, 0, false}, {0, KIND_FAIRY, -5, 0, true},
      {1, KIND_FAIRY, 0, 0, true},          {1, KIND_FAIRY, 0, 1, false},   {1, KIND_SHOT_RIDER, 0, 0, false},
      {1, KIND_CHAIN_SEGMENT, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "direct " << c.direct << " kind " << c.kind << " distance " << c.distance
                                      << " track " << c.track);
    ResetGlobal(effects);
    ResetGlobal(enemySlots);
    // The point record is written even for direct spawns; they pass index 0 but take nothing from
    // it.
    Point(0, c.kind, 300, 200, c.distance);
    SpawnEnemy(c.kind, c.direct, 300, 200, 0, 0, c.track, 0);
    // Asserted first so that a missing puff cannot come from a refused spawn.
    ASSERT_EQ(enemySlots[0].state, ENEMY_APPEARING);
    EXPECT_EQ(EffectsOfKind(16), c.puff ? 1 : 0);
  }
}

// Direct spawns keep the given place with no 16-pixel offset and take the variant argument as
// their pattern.
TEST_F(Spawning, DirectSpawnStandsAtItsPointWithTheVariantAndTracksIdsOneAndTwo) {
  player.x = 500;
  SpawnEnemy(KIND_STORY_MOX, 1, 560.0f, 415.0f, 0, 3, 1, 0);
  SpawnEnemy(KIND_STORY_DIB, 1, 400.0f, 415.0f, 0, 0, 2, 1);
  SpawnEnemy(KIND_FAIRY, 1, 400.0f, 415.0f, 0, 0, 3, 0);   // id 3: not recorded
  SpawnEnemy(KIND_FAIRY, 1, 400.0f, 415.0f, 0, 0, -1, 0);  // nor -1
  const EnemySlot& mox = enemySlots[0];
  EXPECT_EQ(mox.E_X, 560.0f);
  EXPECT_EQ(mox.E_Y, 415.0f);
  EXPECT_EQ(mox.pattern, 3);
  EXPECT_EQ(mox.placementIndex, NO_SLOT);
  EXPECT_EQ(SpawnPointOf(mox), nullptr);
  // Mox at 560 is right of the character at 500 and Dib at 400 is left of it, so the two get
  // opposite facings.
  EXPECT_EQ(mox.facing, 1);  // right of the character: turned left toward it
  EXPECT_EQ(enemySlots[1].facing, 0);
  // The last argument becomes noDamageTally.
  EXPECT_EQ(mox.noDamageTally, 0);
  EXPECT_EQ(enemySlots[1].noDamageTally, 1);
  // Only track ids 1 and 2 write the slot index; entry 3 keeps its cleared value.
  EXPECT_EQ(trackedEnemies[1], 0);
  EXPECT_EQ(trackedEnemies[2], 1);
  EXPECT_EQ(trackedEnemies[3], 0);
  EXPECT_EQ(TrackedEnemy(2), &enemySlots[1]);
  // A spawn-point spawn under a track id is recorded too.
  Point(4, KIND_FAIRY, 0, 0, 0);
  // Slots 0 to 3 hold the four direct spawns, so this one lands in slot 4 and replaces slot 0
  // under id 1.
  SpawnEnemy(0, 0, 0, 0, 4, 0, 1, 0);
  EXPECT_EQ(trackedEnemies[1], 4);
}

// Direct kinds 0, 41 and -3 are refused, as are point spawns from a KIND_NONE record or from index
// 64, 999 or -1; a refused spawn records no track id either.
TEST_F(Spawning, RefusesKindsAndPointsOutsideTheTables) {
  Point(0, KIND_NONE, 100, 100, 0);  // an empty record
  Point(63, KIND_FAIRY, 100, 100, 0);
  SpawnEnemy(0, 1, 0, 0, 0, 0, 1, 0);
  SpawnEnemy(41, 1, 0, 0, 0, 0, 1, 0);
  SpawnEnemy(-3, 1, 0, 0, 0, 0, 1, 0);
  SpawnEnemy(KIND_FAIRY, 0, 0, 0, 0, 0, 1, 0);   // point 0 has kind 0
  SpawnEnemy(KIND_FAIRY, 0, 0, 0, 64, 0, 1, 0);  // past the area's points
  SpawnEnemy(KIND_FAIRY, 0, 0, 0, 999, 0, 1, 0);
  SpawnEnemy(KIND_FAIRY, 0, 0, 0, -1, 0, 1, 0);
  EXPECT_EQ(LiveEnemies(), 0);
  EXPECT_EQ(trackedEnemies[1], 0);
  // Index 63 is the last point an area holds and is accepted.
  SpawnEnemy(KIND_FAIRY, 0, 0, 0, 63, 0, 0, 0);
  EXPECT_EQ(LiveEnemies(), 1);
  areaNumber = 8;  // no such area: no points at all
  SpawnEnemy(KIND_FAIRY, 0, 0, 0, 63, 0, 0, 0);
  EXPECT_EQ(LiveEnemies(), 1);
}

// Each case sets stage, area, point index, direct flag and difficulty, then reads the life given.
TEST_F(Spawning, LifeByKindDifficultyAndPlace) {
  struct Case {
    int kind, stage, area, point, direct, difficulty;
    int life;
  };
  // Hard doubles the fuzzball's 25 to 50 but raises the UFO only from 100 to 130. The rock's life
  // hangs on stage, area and point: in stage 2 area 2, point 5 gets 1000 and point 4 gets 500, and
  // area 1 gives 500 even for point 5.
  const Case cases[] = {
      {KIND_FUZZBALL_WHITE, 0, 0, 0, 1, DIFFICULTY_NORMAL, 25},
      {KIND_FUZZBALL_WHITE, 0, 0, 0, 1, DIFFICULTY_HARD, 50},
      {KIND_OGRE, 3, 0, 0, 0, DIFFICULTY_HARD, 4800},
      {KIND_UFO, 2, 0, 0, 1, DIFFICULTY_NORMAL, 100},
      {KIND_UFO, 2, 0, 0, 1, DIFFICULTY_HARD, 130},
      {KIND_CHAIN_SEGMENT, 4, 5, 0, 1, DIFFICULTY_HARD, 9000},
      {KIND_BREAKABLE_ROCK, 1, 0, 0, 0, DIFFICULTY_NORMAL, 500},
      {KIND_BREAKABLE_ROCK, 1, 0, 0, 0, DIFFICULTY_HARD, 1000},
      {KIND_BREAKABLE_ROCK, 3, 0, 0, 0, DIFFICULTY_NORMAL, 1000},
      {KIND_BREAKABLE_ROCK, 3, 4, 0, 0, DIFFICULTY_HARD, 2000},
      {KIND_BREAKABLE_ROCK, 2, 3, 0, 0, DIFFICULTY_NORMAL, 1000},
      {KIND_BREAKABLE_ROCK, 2, 2, 5, 0, DIFFICULTY_NORMAL, 1000},
      {KIND_BREAKABLE_ROCK, 2, 2, 4, 0, DIFFICULTY_NORMAL, 500},
      {KIND_BREAKABLE_ROCK, 2, 2, 5, 1, DIFFICULTY_HARD, 2000},  // direct spawns compare the index too
      {KIND_BREAKABLE_ROCK, 2, 1, 5, 0, DIFFICULTY_NORMAL, 500},
      {KIND_BREAKABLE_ROCK, 4, 3, 0, 0, DIFFICULTY_NORMAL, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " stage " << c.stage << " area " << c.area << " point "
                                      << c.point << " direct " << c.direct << " hard " << c.difficulty);
    ResetGlobal(enemySlots);
    stageNumber = c.stage;
    areaNumber = c.area;
    // difficulty is a byte, so the case value is narrowed before use.
    difficulty = static_cast<uint8_t>(c.difficulty);
    Point(c.point, c.kind, 0, 0, 0);
    SpawnEnemy(c.kind, c.direct, 0, 0, c.point, 0, 0, 0);
    EXPECT_EQ(enemySlots[0].E_LIFE, c.life);
    // A fresh enemy starts at full life: lifeMax equals E_LIFE.
    EXPECT_EQ(enemySlots[0].lifeMax, c.life);
  }
}

// Slot 0 is taken, so the first spawn lands in slot 1, the slot the player has marked, and the
// mark is wiped.
TEST_F(Spawning, ReusingTheMarkedSlotClearsTheMark) {
  Place(0, KIND_FAIRY, 0, 0);
  player.markedSlot = 1;
  player.markTime = 300;
  SpawnEnemy(KIND_FAIRY, 1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(player.markTime, 0);
  EXPECT_EQ(player.markedSlot, NO_SLOT);
  player.markedSlot = 0;
  player.markTime = 300;
  // This spawn takes slot 2; the mark on the still-living slot 0 must survive.
  SpawnEnemy(KIND_FAIRY, 1, 0, 0, 0, 0, 0, 0);  // slot 2: slot 0's mark stays
  EXPECT_EQ(player.markedSlot, 0);
  EXPECT_EQ(player.markTime, 300);
}

// An active event of kind 11 makes the new enemy start beaten, with hitKind 10, timer 0 and
// airborne.
TEST_F(Spawning, BornDefeatedWhileTheHoldingEventRuns) {
  markedEnemyEvent.active = 1;
  markedEnemyEvent.kind = 11;
  player.x = 0;
  SpawnEnemy(KIND_FAIRY, 1, 300, 200, 0, 0, 1, 0);
  const EnemySlot& e = enemySlots[0];
  EXPECT_EQ(e.state, ENEMY_DEFEATED);
  EXPECT_EQ(e.hitKind, 10);
  EXPECT_EQ(e.E_TIME, 0);
  EXPECT_EQ(e.airborne, 1);
  EXPECT_EQ(e.onGround, 0);
  // The hold effect takes the first high-layer effect slot.
  const EffectSlot& hold = effects[EFFECT_HIGH_FIRST];
  EXPECT_EQ(hold.active, 1);
  EXPECT_EQ(hold.kind, 120);
  EXPECT_EQ(hold.life, 960);
  EXPECT_EQ(hold.x, 300.0f);
  EXPECT_EQ(hold.y, 184.0f);  // at the body centre of the fairy (-16)
  EXPECT_EQ(hold.param, 0);
  // The fairy at 300 is right of the character at 0, so it faces left (1), and the effect copies
  // that.
  EXPECT_EQ(hold.angle, 1);  // its facing
  // Kind 10 does not trigger it: the next spawn appears normally.
  markedEnemyEvent.kind = 10;
  SpawnEnemy(KIND_FAIRY, 1, 300, 200, 0, 0, 1, 0);
  EXPECT_EQ(enemySlots[1].state, ENEMY_APPEARING);
}

// ---- Dispatch and count ------------------------------------------------------

TEST_F(FramePass, ThinkRunsForEveryStateButTheThreeHandlersAndCountsAllButRocks) {
  // States are given in this order so slots 6 to 8 hold states 6, 7 and 8, the ones with their own
  // handlers.
  const int states[] = {1, 2, 3, 4, 5, 9, 6, 7, 8};
  for (int i = 0; i < 9; ++i) {
    // Slot 2 is a rock: it still thinks but is left out of the ENEMY count.
    EnemySlot& e = Place(i, i == 2 ? KIND_BREAKABLE_ROCK : KIND_FAIRY, 100, 100, static_cast<uint8_t>(states[i]));
    e.blockFlag = 7;
    e.hitStop = 5;  // every handler then leaves blockFlag alone
  }
  Place(20, KIND_FAIRY, 100, 100).state = ENEMY_FREE;
  enemySlots[20].blockFlag = 7;
  UpdateEnemies();
  // The think clears blockFlag from 7 to 0 in slots 0 to 5; the handler states keep 7.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(enemySlots[i].blockFlag, i < 6 ? 0 : 7) << "state " << states[i];
  EXPECT_EQ(enemySlots[20].blockFlag, 7);
  // Nine live slots minus the rock gives 8; the free slot 20 neither thinks nor counts.
  EXPECT_EQ(ENEMY, 8);
}

// enemySlotCount bounds the walk: with 10, slot 10 is neither thought nor counted.
TEST_F(FramePass, SlotsFromEnemySlotCountOnAreLeftAlone) {
  Place(0, KIND_FAIRY, 100, 100).blockFlag = 1;
  Place(10, KIND_FAIRY, 100, 100).blockFlag = 1;
  enemySlotCount = 10;
  UpdateEnemies();
  EXPECT_EQ(enemySlots[0].blockFlag, 0);
  EXPECT_EQ(enemySlots[10].blockFlag, 1);
  EXPECT_EQ(ENEMY, 1);
  // A count past the table is clamped, so both slots are counted and nothing outside the table is
  // read.
  enemySlotCount = 200;  // walks no further than the table
  UpdateEnemies();
  EXPECT_EQ(ENEMY, 2);
}

// ---- Timers and histories ----------------------------------------------------

TEST_F(FramePass, HitPauseHoldsTheStateTimersButNotTheHitAndLandingTimers) {
  // Columns: values before the pass, then the values expected after it.
  struct Case {
    uint16_t hitStop;
    int16_t guard, aiTimer;
    int8_t hitTimer;
    uint8_t landTimer;
    uint16_t hitStopAfter;
    int32_t time;
    int16_t guardAfter, aiTimerAfter;
    int8_t hitTimerAfter;
    uint8_t landTimerAfter;
  };
  // While hitStop is above zero, E_TIME, guard and aiTimer stand still, but hitTimer and landTimer
  // still drop. guard moves one step toward zero from either side (-5 to -4), aiTimer falls
  // whenever it is not zero (-2 to -3), hitTimer falls only while positive, and landTimer stops at
  // 0. In the last case hitStop reaches 0 on this pass, yet the pass still counts as held.
  const Case cases[] = {
      {3, 5, 4, 10, 6, 2, 10, 5, 4, 9, 5},    {0, 5, 4, 10, 6, 0, 11, 4, 3, 9, 5},
      {0, -5, -2, 0, 0, 0, 11, -4, -3, 0, 0}, {0, 0, 0, -1, 1, 0, 11, 0, 0, -1, 0},
      {1, -5, 1, 1, 1, 0, 10, -5, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hitStop " << c.hitStop << " guard " << c.guard);
    // KIND_NONE keeps any think from touching the fields, so only the frame pass changes them.
    EnemySlot& e = Place(0, KIND_NONE, 100, 100);
    e.E_TIME = 10;
    e.hitStop = c.hitStop;
    e.guard = c.guard;
    e.aiTimer = c.aiTimer;
    e.hitTimer = c.hitTimer;
    e.landTimer = c.landTimer;
    UpdateEnemies();
    EXPECT_EQ(e.hitStop, c.hitStopAfter);
    EXPECT_EQ(e.E_TIME, c.time);
    EXPECT_EQ(e.guard, c.guardAfter);
    EXPECT_EQ(e.guardPrev, c.guard);  // taken before the timers
    EXPECT_EQ(e.aiTimer, c.aiTimerAfter);
    EXPECT_EQ(e.hitTimer, c.hitTimerAfter);
    EXPECT_EQ(e.landTimer, c.landTimerAfter);
  }
}

// After two normal passes, entries 0 to 3 hold frame 2 and entries 4 to 7 hold frame 1: each pass
// shifts four places and writes the current values into all four.
TEST_F(FramePass, HistoriesShiftFourEntriesAFrameAndOneInSlowMotion) {
  EnemySlot& e = Place(0, KIND_FAIRY, 0, 0);
  auto setFrame = [&](int n) {
    e.E_X = static_cast<float>(n);
    e.E_Y = static_cast<float>(100 + n);
    e.spriteFrame = static_cast<uint8_t>(n);
    e.angle = static_cast<uint16_t>(200 + n);
    e.drawnAction = static_cast<uint8_t>(10 + n);
  };
  setFrame(1);
  UpdateEnemies();
  setFrame(2);
  UpdateEnemies();
  for (int k = 0; k < 8; ++k) {
    const int n = k < 4 ? 2 : 1;
    SCOPED_TRACE(k);
    EXPECT_EQ(e.trailX[k], static_cast<float>(n));
    EXPECT_EQ(e.trailY[k], static_cast<float>(100 + n));
    EXPECT_EQ(e.trailSprite[k], n);
    EXPECT_EQ(e.trailAngle[k], 200 + n);
    EXPECT_EQ(e.trailAction[k], 10 + n);
  }
  EXPECT_EQ(e.trailX[8], 0.0f);  // the place it was given

  // Slow motion: one entry every frame; the timers move only on the tick.
  e.E_TIME = 0;
  e.aiTimer = 9;
  e.landTimer = 9;
  slowMotionFrames = 20;
  // With slowMotionFrames set, each pass shifts one place, so phases 1, 2, 3 and 0 fill entries 3,
  // 2, 1 and 0 and push the frame 2 block down by four. Only the pass at subStep 0 moves E_TIME,
  // aiTimer and landTimer, each by one.
  for (int phase : {1, 2, 3, 0}) {
    subStep = phase;
    setFrame(10 + phase);
    UpdateEnemies();
  }
  EXPECT_EQ(e.trailX[0], 10.0f);
  EXPECT_EQ(e.trailX[1], 13.0f);
  EXPECT_EQ(e.trailX[2], 12.0f);
  EXPECT_EQ(e.trailX[3], 11.0f);
  EXPECT_EQ(e.trailX[4], 2.0f);
  // Entry 3 came from phase 1: 10 + 11 gives 21.
  EXPECT_EQ(e.trailAction[3], 21);
  EXPECT_EQ(e.E_TIME, 1);
  EXPECT_EQ(e.aiTimer, 8);
  EXPECT_EQ(e.landTimer, 8);
}

// ---- Water -------------------------------------------------------------------

TEST_F(FramePass, SplashesOnEnteringLeavingAndMovingThroughTheWater) {
  // The body's low point is y + 36, compared with waterLevel 400.
  waterLevel = 400;
  // A kind without a think: the body stays where the test puts it.
  EnemySlot& e = Place(0, KIND_FAIRY_BLACK, 100.7f, 360);  // 360 + 36 is not below 400
  UpdateEnemies();
  EXPECT_EQ(e.inWater, 0);
  EXPECT_EQ(EffectsOfKind(111), 0);
  // 365 + 36 is 401: the body enters, its x is stored as 100 with the fraction dropped, and one
  // splash makes three effects of kind 111 from 14 random draws.
  e.E_Y = 365;
  UpdateEnemies();
  EXPECT_EQ(e.inWater, 1);
  EXPECT_EQ(e.waterEntryX, 100);
  EXPECT_EQ(EffectsOfKind(111), 3);
  EXPECT_EQ(draws, 14);
  e.E_X = 140.9f;  // 40 from the entry: no splash
  UpdateEnemies();
  EXPECT_EQ(EffectsOfKind(111), 3);
  // 59 is 41 from 100, so the body splashes again and the entry point moves to 59.
  e.E_X = 59.0f;  // 41 the other way
  UpdateEnemies();
  EXPECT_EQ(EffectsOfKind(111), 6);
  EXPECT_EQ(e.waterEntryX, 59);
  // 364 puts the low point at exactly 400 and the body stays in; 363 puts it at 399 and it leaves
  // with a third splash, 42 draws in all.
  e.E_Y = 364;  // at the surface: still in
  UpdateEnemies();
  EXPECT_EQ(EffectsOfKind(111), 6);
  e.E_Y = 363;
  UpdateEnemies();
  EXPECT_EQ(e.inWater, 0);
  EXPECT_EQ(EffectsOfKind(111), 9);
  EXPECT_EQ(draws, 42);
  e.inWater = 1;
  waterLevel = 0;  // no water: the flag is cleared without a splash
  UpdateEnemies();
  EXPECT_EQ(e.inWater, 0);
  EXPECT_EQ(EffectsOfKind(111), 9);
}

TEST_F(FramePass, SplashDropsTakeTheirDrawsCallByCallLastArgumentFirst) {
  // Stage 3 area 1 gives kind 103 at y 400 (the level itself); stage 0 gives kind 111 at y 416.
  for (int stage : {0, 3}) {
    SCOPED_TRACE(stage);
    stageNumber = stage;
    areaNumber = 1;
    ResetGlobal(effects);
    draws = 0;
    waterLevel = 400;
    // 380 + 36 is 416, below the level, so the first pass splashes.
    Place(0, KIND_FAIRY, 200, 380);
    UpdateEnemies();
    ASSERT_EQ(draws, 14);
    // Draw k of the sequence, for RandomInt(n).
    auto d = [&](int k, int n) { return DrawFrom(Output(k), n); };
    const float y = stage == 3 ? 400.0f : 416.0f;
    const int kind = stage == 3 ? 103 : 111;
    struct Drop {
      int angle;
      float x, speed;
      int param, turn;
    };
    // Per call: fourth value, third value, speed, x, angle.
    const Drop drops[3] = {
        {110 + d(4, 20), 200 - 8 - static_cast<float>(d(3, 8)), 0.7f + 0.02f * static_cast<float>(d(2, 16)),
         4 + d(1, 16), d(0, 719)},
        {170 + d(8, 20), 200, 0.5f + 0.02f * static_cast<float>(d(7, 16)), d(6, 16), d(5, 719)},
        {230 + d(13, 20), 200 + 8 + static_cast<float>(d(12, 8)), 0.7f + 0.02f * static_cast<float>(d(11, 16)),
         4 + d(10, 16), d(9, 719)},
    };
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const EffectSlot& e = effects[EFFECT_HIGH_FIRST + i];
      const Drop& drop = drops[i];
      EXPECT_EQ(e.kind, kind);
      EXPECT_EQ(e.speed, drop.speed);
      EXPECT_EQ(e.param, drop.param);
      EXPECT_EQ(e.angle, drop.turn);
      EXPECT_EQ(e.life, 40);
      // One step ahead of the start along the direction.
      EXPECT_FLOAT_EQ(e.x, drop.x + CosOf(drop.angle) * drop.speed);
      EXPECT_FLOAT_EQ(e.y, y + NegSinOf(drop.angle) * drop.speed);
    }
  }
}

// ---- Falling out ---------------------------------------------------------------

TEST_F(FramePass, FallingOutOfTheAreaBeatsTheBodyWhereTheRulesAllowIt) {
  // Each case sets stage, area, boss time, life, vertical speed and off-tick slow motion, then the
  // expected state, timer and speed.
  struct Case {
    int stage, area, bossTime, life;
    float dy;
    bool slowOffTick;
    int state, time;
    float dyAfter;
  };
  // The body's foot is 32.5 below 640, just past the edge. Stage 0 and stage 3 area 2 beat it;
  // stage 3 area 0, a running boss battle and a body at life 0 do not, and those keep the normal
  // timer tick from 5 to 6. Stage 6 instead turns a falling speed of 1 into -12 and leaves a
  // rising one.
  const Case cases[] = {
      {0, 0, 0, 100, 1, false, ENEMY_DEFEATED, 49, 1}, {0, 0, 0, 100, 1, true, ENEMY_DEFEATED, 48, 1},
      {3, 2, 0, 100, 1, false, ENEMY_DEFEATED, 49, 1}, {3, 0, 0, 100, 1, false, ENEMY_NORMAL, 6, 1},
      {0, 0, 30, 100, 1, false, ENEMY_NORMAL, 6, 1},   {0, 0, 0, 0, 1, false, ENEMY_NORMAL, 6, 1},
      {6, 0, 0, 100, 1, false, ENEMY_NORMAL, 6, -12},  {6, 0, 0, 100, -1, false, ENEMY_NORMAL, 6, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " area " << c.area << " boss " << c.bossTime << " life "
                                      << c.life << " slow " << c.slowOffTick);
    stageNumber = c.stage;
    areaNumber = c.area;
    BOSS_BATTLETIME = c.bossTime;
    slowMotionFrames = c.slowOffTick ? 10 : 0;
    subStep = c.slowOffTick ? 2 : 0;
    EnemySlot& e = Place(0, KIND_NONE, 300, 640 + 32.5f);
    e.E_LIFE = static_cast<int16_t>(c.life);
    e.E_TIME = 5;
    e.E_DY = c.dy;
    UpdateEnemies();
    EXPECT_EQ(e.state, c.state);
    EXPECT_EQ(e.E_TIME, c.time);
    EXPECT_EQ(e.E_DY, c.dyAfter);
    if (c.state == ENEMY_DEFEATED) {
      EXPECT_EQ(e.action, 4);
      EXPECT_EQ(e.airborne, 1);
      EXPECT_EQ(e.E_LIFE, 0);
    }
  }
  // The beaten body ends on the next frame, with its burst and its score.
  {
    stageNumber = 0;
    areaNumber = 0;
    BOSS_BATTLETIME = 0;
    slowMotionFrames = subStep = 0;
    // defeatScore is set so the score rise can be checked exactly.
    enemyKindStats[KIND_FUZZBALL_WHITE].defeatScore = 70;
    EnemySlot& e = Place(0, KIND_FUZZBALL_WHITE, 300, 640 + 32.5f);
    e.E_LIFE = 100;
    UpdateEnemies();
    ASSERT_EQ(e.state, ENEMY_DEFEATED);
    const int32_t before = score;
    ResetGlobal(effects);
    UpdateEnemies();
    EXPECT_EQ(e.state, ENEMY_FREE);
    EXPECT_EQ(score - before, 70);
    bool burst = false;
    for (const EffectSlot& fx : effects) burst = burst || fx.active != 0;
    EXPECT_TRUE(burst);
  }
  // Exactly at the edge nothing happens.
  stageNumber = 0;
  BOSS_BATTLETIME = 0;
  slowMotionFrames = subStep = 0;
  EnemySlot& e = Place(0, KIND_NONE, 300, 640 + 32);
  UpdateEnemies();
  EXPECT_EQ(e.state, ENEMY_NORMAL);
}

// ---- Boss guard flash ----------------------------------------------------------

TEST_F(FramePass, TheBossFlashesWhenItsGuardReturnsToZero) {
  // Effect slots 0 to 2 are filled so the flash must land in slot 3.
  Occupy(0, 2);
  EnemySlot& boss = Place(0, KIND_NONE, 500, 400);
  boss.isBoss = 1;
  boss.guard = 1;
  boss.guardPrev = 1;
  // The flash is decided from guard and guardPrev as they stand when the slot's pass starts, so
  // the fall from 1 to 0 shows one pass later.
  UpdateEnemies();  // the tick takes the guard to 0
  EXPECT_EQ(EffectsOfKind(43), 0);
  EXPECT_EQ(boss.guard, 0);
  boss.E_X = 520;
  UpdateEnemies();  // 0 now, 1 before: the flash
  const EffectSlot& flash = effects[3];
  EXPECT_EQ(flash.active, 1);
  EXPECT_EQ(flash.kind, 43);
  EXPECT_EQ(flash.x, 520.0f);
  EXPECT_EQ(flash.y, 400.0f);
  EXPECT_EQ(flash.velX, 0.0f);
  EXPECT_EQ(flash.life, 12);
  EXPECT_EQ(flash.param, 0);
  EXPECT_EQ(flash.subtype, 1);
  // guardPrev is 0 now, so there is no second flash; the first is still alive with life 12.
  UpdateEnemies();
  EXPECT_EQ(EffectsOfKind(43), 1);

  // Not for an ordinary enemy, nor for a guard that only fell toward 0.
  Place(1, KIND_NONE, 0, 0).guardPrev = 1;
  boss.guard = 3;
  boss.guardPrev = 4;
  UpdateEnemies();
  EXPECT_EQ(EffectsOfKind(43), 1);
  // Nothing when the low layer is full (the high layer is not used).
  boss.guard = 0;
  boss.guardPrev = 2;
  // Filling up to EFFECT_LOW_LAST leaves the flash nowhere, and the first high-layer slot stays
  // empty.
  Occupy(0, EFFECT_LOW_LAST);
  UpdateEnemies();
  EXPECT_EQ(EffectsOfKind(43), 0);
  EXPECT_EQ(effects[EFFECT_LOW_LAST + 1].active, 0);
}

// ---- Situation -----------------------------------------------------------------

TEST_F(Situation, CodesAtEveryBandEdge) {
  // dx and dy are the character's offsets from the enemy; each case gives facings, player state
  // and moveActive.
  struct Case {
    int dx, dy;
    int enemyFacing, playerFacing;
    uint8_t playerState, moveActive;
    int code;
  };
  constexpr uint8_t STAND = PSTATE_STAND, ATTACK = PSTATE_ATTACK, AIR_ATTACK = PSTATE_AIR_ATTACK;
  // Far codes depend only on dy against 160. In the middle band a moving character facing the
  // enemy gives 7; facing away, or attacking without moving, gives 4. Near, dy past 100 gives 9 or
  // 10, and an attack or a move gives 11 or 13, with 13 only level with an enemy facing away.
  const Case cases[] = {
      // far: |dx| > 390
      {391, 0, 0, 0, STAND, 0, 1},
      {-391, 160, 0, 0, STAND, 0, 1},
      {391, -160, 0, 0, ATTACK, 0, 1},
      {391, -161, 0, 0, STAND, 0, 2},
      {-500, 161, 1, 1, STAND, 0, 3},
      // middle: 140 < |dx| <= 390
      {390, 0, 0, 0, STAND, 0, 4},
      {141, 120, 0, 0, STAND, 0, 4},
      {-141, -120, 0, 0, STAND, 0, 4},
      {390, -121, 0, 0, STAND, 1, 5},
      {-141, 121, 0, 0, STAND, 1, 6},
      {141, 0, 0, 1, STAND, 1, 7},
      {-141, 0, 0, 0, STAND, 1, 7},
      {141, 0, 0, 0, STAND, 1, 4},
      {-141, 0, 0, 1, STAND, 1, 4},
      {141, 0, 0, 1, ATTACK, 0, 4},
      // near: |dx| <= 140
      {140, 100, 0, 0, STAND, 0, 8},
      {-140, -100, 1, 0, STAND, 0, 8},
      {0, 0, 0, 0, STAND, 0, 8},
      {140, -101, 0, 0, STAND, 0, 9},
      {-140, 101, 0, 0, STAND, 0, 10},
      {140, 0, 0, 0, ATTACK, 0, 11},
      {0, -101, 1, 0, AIR_ATTACK, 0, 11},
      {-5, 101, 0, 0, STAND, 1, 11},
      {140, 0, 1, 0, STAND, 0, 12},
      {-140, 0, 0, 0, STAND, 0, 12},
      {0, 0, 1, 0, STAND, 0, 12},
      {140, 0, 1, 0, AIR_ATTACK, 0, 13},
      {-1, 0, 0, 0, STAND, 1, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dx " << c.dx << " dy " << c.dy << " facings " << c.enemyFacing << "/"
                                      << c.playerFacing << " state " << int(c.playerState) << " move "
                                      << int(c.moveActive));
    // The enemy and character get different fractions; the dx 0 cases still behave as 0, so the
    // fractions do not count.
    EnemySlot& e = Place(0, KIND_FAIRY, 1000.5f, 500.5f);
    e.facing = static_cast<uint8_t>(c.enemyFacing);
    player.x = 1000.0f + static_cast<float>(c.dx) + 0.25f;
    player.y = 500.0f + static_cast<float>(c.dy) + 0.75f;
    player.facing = static_cast<uint8_t>(c.playerFacing);
    player.state = c.playerState;
    player.moveActive = c.moveActive;
    ClassifyPlayerSituation(e, 1);
    EXPECT_EQ(e.situation, c.code);
  }
}

// The refresh runs when G_TIME - 1 is a multiple of the period: with 8, G_TIME 9 and 17 refresh
// and 13 does not. A period of 0 or below never refreshes, and an off-tick slow-motion pass blocks
// period 4 but not period 1.
TEST_F(Situation, ThePeriodGatesTheRefresh) {
  struct Case {
    int period, time, subStep;
    bool refreshed;
  };
  const Case cases[] = {
      {1, 6, 0, true}, {1, 6, 2, true},  {4, 5, 0, true},   {4, 6, 0, false}, {4, 5, 2, false},
      {8, 9, 0, true}, {8, 17, 0, true}, {8, 13, 0, false}, {0, 1, 0, false}, {-1, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "period " << c.period << " G_TIME " << c.time << " subStep " << c.subStep);
    G_TIME = c.time;
    subStep = c.subStep;
    slowMotionFrames = c.subStep != 0 ? 5 : 0;
    EnemySlot& e = Place(0, KIND_FAIRY, 0, 0);
    e.situation = 99;
    // The character is 1000 away, so a refresh writes code 1 over the 99.
    player.x = 1000;
    ClassifyPlayerSituation(e, c.period);
    EXPECT_EQ(e.situation, c.refreshed ? 1 : 99);
  }
}

// Entering an action sets state ENEMY_ACTION, keeps the argument in actionArg, sets action 10 and
// zeroes the timer, frame, pattern, patternArg and step.
TEST_F(Situation, EnteringAnActionStartsItFromItsFirstFrame) {
  EnemySlot& e = Place(0, KIND_FAIRY, 0, 0);
  e.E_TIME = 40;
  e.frame = 3;
  e.pattern = 2;
  e.patternArg = 9;
  e.step = 1;
  EnterEnemyAction(e, 4);
  EXPECT_EQ(e.state, ENEMY_ACTION);
  EXPECT_EQ(e.actionArg, 4);
  EXPECT_EQ(e.action, 10);
  EXPECT_EQ(e.E_TIME + e.frame + e.pattern + e.patternArg + e.step, 0);
}

// ---- ClearEnemies ----------------------------------------------------------------

TEST_F(Clearing, SilentClearsAllQuietlyOtherwiseRocksStayAndNearBodiesBurst) {
  // Distances are in whole pixels: the fairy at 1799.9 is 799 away and bursts; those at 200 and at
  // (1480, 1040), 480 by 640, are 800 away and only vanish.
  player.x = 1000.9f;
  player.y = 400.9f;
  for (int silent : {1, 0}) {
    SCOPED_TRACE(silent);
    ResetGlobal(effects);
    Place(0, KIND_FAIRY, 1000, 400);
    Place(1, KIND_BREAKABLE_ROCK, 1100, 400);
    Place(2, KIND_FAIRY, 1799.9f, 400);  // 799 px away
    Place(3, KIND_FAIRY, 200, 400);      // 800 px away
    Place(4, KIND_FAIRY, 1480, 1040);    // 480, 640: 800 px away
    Place(63, KIND_FAIRY, 1000, 400);
    enemySlotCount = 10;  // clearing walks all 64 anyway
    lastEnemyTarget = 2;
    // Silent frees every slot, the rock too, with no effects; otherwise the rock survives and
    // slots 0, 2 and 63 burst. lastEnemyTarget is reset either way.
    ClearEnemies(silent);
    EXPECT_EQ(LiveEnemies(), silent ? 0 : 1);
    EXPECT_EQ(enemySlots[1].state, silent ? ENEMY_FREE : ENEMY_NORMAL);
    EXPECT_EQ(lastEnemyTarget, NO_SLOT);
    EXPECT_EQ(EffectsOfKind(14), silent ? 0 : 2 * 3);  // two flashes per burst: slots 0, 2 and 63
  }
}

}  // namespace
