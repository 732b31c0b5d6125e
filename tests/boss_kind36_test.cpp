// The last boss: its tables, its think routine and actions stepped by the
// enemy pass (the pattern clock advanced by hand, as the special timers do),
// its sub-phases, charge, transition and beam.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "common/arith.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/boss_fixture.h"
#include "support/spawn_queries.h"
#include "wrap/spawn_calls.h"

namespace {

// The pattern values that the first twelve shots of a volley carry, in spawn order; the first
// volley of the first row is compared against it.
const std::vector<int> kVolley = {0, 1, 2, 10, 11, 12, 20, 21, 22, 30, 31, 32};

// The boss flying in the middle of the 1,600 x 704 arena with no floor (the
// fight's flight has taken it away), stepped by the enemy pass alone.
struct Kind36Unit : EnemyTest {
  // Stage 6, area 6. Both phase rows get the same life and armor that Boss36 gives the slot. The
  // large muteki keeps the character out of every result. Spawn calls are cleared last so that
  // nothing spawned during setup is counted.
  void SetUp() override {
    EnemyTest::SetUp();
    stageNumber = 6;
    areaNumber = 6;
    mapWidthPx = 1600;
    mapHalfWidthPx = 800;
    mapHeightPx = 704;
    for (int row = 0; row < 2; ++row) {
      bossPhaseRows[row].life = 3000;
      bossPhaseRows[row].armor = 9500;
    }
    LoadBossTables(KIND_BOSS_STAGE6, 0, FillMotionHeadersKind36, FillMotionFramesKind36);
    player.x = 300;
    player.y = 352;
    player.LIFE = 500;
    player.muteki = 10000;  // the boss's objects never touch it here
    ClearSpawnCalls();
  }

  // The boss always sits in enemy slot 0, with two phases left and full life and armor.
  static EnemySlot& Boss36(float x = 800, float y = 352) {
    EnemySlot& b = Place(0, KIND_BOSS_STAGE6, x, y);
    b.isBoss = 1;
    b.airborne = 1;
    b.phasesLeft = 2;
    b.lifeMax = 3000;
    b.E_LIFE = 3000;
    b.armorMax = 9500;
    b.E_AMOR = 9500;
    return b;
  }

  // A running row with `phasesLeft` at pattern clock t.
  static EnemySlot& InPhase(int phasesLeft, int t, int pattern = 0, int patternArg = 0) {
    EnemySlot& b = Boss36();
    b.phasesLeft = static_cast<uint8_t>(phasesLeft);
    b.pattern = static_cast<uint16_t>(pattern);
    b.patternArg = static_cast<uint16_t>(patternArg);
    // rowIndex is 2 - phasesLeft, so two phases left runs row 0 and one left runs row 1. The clock
    // is written directly because the tests advance it by hand.
    BossPhaseSlot().active = 1;
    BossPhaseSlot().rowIndex = static_cast<uint8_t>(2 - phasesLeft);
    BossLoopTime() = static_cast<uint16_t>(t);
    return b;
  }

  // Steps only the enemy pass; BossLoopTime is not advanced here, so callers set it for each
  // frame.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) UpdateEnemies();
  }
};

TEST_F(Kind36Unit, TheTablesFillSlot0WithTenRows) {
  const MotionHeader(&h)[MOTION_ACTIONS] = enemyMotionHeaders[0];
  const MotionFrame(&f)[MOTION_ACTIONS][MOTION_FRAMES] = enemyMotionFrames[0];
  struct Row {
    int frames, columns, stun, hitStop, damage, impact, knockType, freeMoving, launchAngle;
    float launchSpeed;
    int duration, cell, pivot, offset, box;
  };
  // One entry per action: header values, then frame values repeated over all of that action's
  // frames. Actions 0 to 5 share their hit values; actions 6 to 9 are free-moving objects with a
  // duration of 9999.
  const Row rows[10] = {
      {6, 6, 24, 2, 4, 0, 3, 0, 0, 0, 1, 48, 24, 32, 32},
      {6, 6, 24, 2, 4, 0, 3, 0, 0, 0, 1, 48, 24, 32, 32},
      {6, 6, 24, 2, 4, 0, 3, 0, 0, 0, 1, 48, 24, 32, 32},
      {1, 1, 24, 2, 4, 0, 3, 0, 0, 0, 1, 48, 24, 32, 32},
      {1, 1, 24, 2, 4, 0, 3, 0, 0, 0, 1, 48, 24, 32, 32},
      {1, 1, 24, 2, 4, 0, 3, 0, 0, 0, 1, 48, 24, 32, 32},
      {1, 1, 12, 10, 10, 7, 2, 1, 0, 0, 9999, 0, 40, 0, 16},
      {1, 1, 16, 12, 25, 15, 2, 1, 0, 0, 9999, 0, 40, 0, 20},
      {1, 1, 28, 28, 150, 100, 1, 1, 0, 0, 9999, 0, 40, 0, 16},
      {1, 1, 24, 12, 20, 10, 1, 1, 690, 6, 9999, 0, 40, 0, 56},
  };
  for (int a = 0; a < 10; ++a) {
    SCOPED_TRACE(a);
    const Row& r = rows[a];
    EXPECT_EQ(h[a].folder, 0);
    EXPECT_EQ(h[a].frameCount, r.frames);
    EXPECT_EQ(h[a].sheetColumns, r.columns);
    EXPECT_EQ(h[a].sheetRows, 1);
    EXPECT_EQ(h[a].stunTime, r.stun);
    EXPECT_EQ(h[a].hitStop, r.hitStop);
    EXPECT_EQ(h[a].damage, r.damage);
    EXPECT_EQ(h[a].impact, r.impact);
    EXPECT_EQ(h[a].knockType, r.knockType);
    EXPECT_EQ(h[a].hitKind, 0);
    EXPECT_EQ(h[a].freeMoving, r.freeMoving);
    EXPECT_EQ(h[a].terrainHit, 0);
    EXPECT_EQ(h[a].launchAngle, r.launchAngle);
    EXPECT_EQ(h[a].launchSpeed, r.launchSpeed);
    for (int k = 0; k < r.frames; ++k) {
      EXPECT_EQ(f[a][k].duration, r.duration);
      EXPECT_EQ(f[a][k].cellWidth, r.cell);
      EXPECT_EQ(f[a][k].cellHeight, r.cell);
      EXPECT_EQ(f[a][k].pivotX, r.pivot);
      EXPECT_EQ(f[a][k].objOffsetX, r.offset);
      EXPECT_EQ(f[a][k].objOffsetY, r.offset);
      EXPECT_EQ(f[a][k].objWidth, r.box);
      EXPECT_EQ(f[a][k].objHeight, r.box);
      EXPECT_EQ(f[a][k].spawnFlag, 0);
    }
    // The frame after the last one has duration 0, which ends the list.
    EXPECT_EQ(f[a][r.frames].duration, 0);
  }
  for (int a = 10; a < MOTION_ACTIONS; ++a) EXPECT_EQ(h[a].frameCount, 0) << a;
}

// ---------------------------------------------------------------------------
// Every frame
// ---------------------------------------------------------------------------

TEST_F(Kind36Unit, EveryFrameItIsArmoredAirborneAndShedsMotes) {
  EnemySlot& b = Boss36();
  // Each field below is set to a wrong value so the test can see the per-frame pass restore it.
  b.phasesLeft = 0;  // nothing of the phases
  b.state = ENEMY_APPEARING;
  b.E_AMOR = 12;
  b.guard = 5;
  b.airborne = 0;
  b.action = 4;
  b.E_DX = 1;
  int motes = 0;
  // A mote spawns only on ticks where Mod(G_TIME, 4) is 1, that is ticks 1, 5 and 9, which gives
  // the total of 3 below.
  for (G_TIME = 0; G_TIME < 12; ++G_TIME) {
    ClearSpawnCalls();
    Frames(1);
    motes += SpawnCallCount("SpawnAmbientParticle");
    EXPECT_EQ(SpawnCallCount("SpawnAmbientParticle"), Mod(G_TIME, 4) == 1 ? 1 : 0) << G_TIME;
    EXPECT_EQ(b.E_AMOR, 9500);
    EXPECT_EQ(b.airborne, 1);
    EXPECT_EQ(b.action, 0);
    EXPECT_LE(b.guard, 0) << "armored (the pass then steps it toward 0)";
  }
  EXPECT_EQ(motes, 3);
  EXPECT_EQ(b.state, ENEMY_NORMAL) << "it appears for 8 ticks";
  // Twelve frames at E_DX 1 add 48, so each frame moves the boss four times E_DX.
  EXPECT_FLOAT_EQ(b.E_X, 800 + 12 * 4) << "it moves by its speeds";
}

// The first row waits for the battle clock, life and E_TIME above 90.
TEST_F(Kind36Unit, TheFirstRowStartsOnceE_TIMEPasses90) {
  struct Case {
    int battle, life, time;
    bool starts;
  };
  // Each failing case removes one of the three conditions; E_TIME of exactly 90 does not start the
  // row.
  for (const Case& c :
       {Case{1, 1000, 91, true}, Case{1, 1000, 90, false}, Case{0, 1000, 200, false}, Case{1, 0, 200, false}}) {
    SCOPED_TRACE(testing::Message() << c.battle << " " << c.life << " " << c.time);
    // The phase slot is reset before each case so that a start from the previous case does not
    // carry over.
    BossPhaseSlot() = ActiveSpecial{};
    EnemySlot& b = Boss36();
    BOSS_BATTLETIME = c.battle;
    b.E_LIFE = static_cast<int16_t>(c.life);
    b.E_TIME = c.time;
    UpdateEnemies();
    EXPECT_EQ(BossPhaseSlot().active != 0, c.starts);
  }
}

// ---------------------------------------------------------------------------
// The first row
// ---------------------------------------------------------------------------

TEST_F(Kind36Unit, VolleysFollowTheWaypointAndAimOnce) {
  EnemySlot& b = InPhase(2, 1);
  Frames(1);
  EXPECT_EQ(ObjectPatterns(6), std::vector<int>{100}) << "the waypoint at t 1";
  BossLoopTime() = 60;
  player.x = 400;
  // With y 364 against the boss's 352, the aim comes out horizontal, and angle 360 means left.
  player.y = 364;  // its chest level with the boss
  Frames(1);
  EXPECT_EQ(b.angle, 360) << "aimed left at the character";
  ClearSpawnCalls();
  std::vector<int> volleyTicks;
  // The clock is set by hand each frame. The loop breaks at 680 because the boss resets the clock
  // there.
  for (int t = 60; t < 700; ++t) {
    BossLoopTime() = static_cast<uint16_t>(t);
    const size_t before = ObjectPatterns(6).size();
    Frames(1);
    if (ObjectPatterns(6).size() > before) {
      EXPECT_EQ(ObjectPatterns(6).size() - before, 12u);
      volleyTicks.push_back(t);
    }
    if (t >= 680) break;
  }
  // Volleys fall every 8 ticks: (473 - 65) / 8 + 1 = 52.
  ASSERT_EQ(volleyTicks.size(), 52u) << "65, 73, ... 473";
  EXPECT_EQ(volleyTicks.front(), 65);
  EXPECT_EQ(volleyTicks.back(), 473);
  const std::vector<int> shots = ObjectPatterns(6);
  EXPECT_EQ(std::vector<int>(shots.begin(), shots.begin() + 12), kVolley);
  // At 680 the row resets the clock to 0 and increments patternArg; from 3, patternArg wraps to 0.
  EXPECT_EQ(BossLoopTime(), 0) << "a new cycle at 680";
  EXPECT_EQ(b.patternArg, 1);
  b.patternArg = 3;
  BossLoopTime() = 680;
  Frames(1);
  EXPECT_EQ(b.patternArg, 0) << "four cycles";
}

// Slow motion: t stays 1 over four frames, and every one spawns a waypoint.
TEST_F(Kind36Unit, InSlowMotionEveryFrameOfT1SpawnsAWaypoint) {
  InPhase(2, 1);
  slowMotionFrames = 100;
  // While in slow motion the clock stays at 1 over four sub-steps, and each sub-step spawns the
  // waypoint again.
  for (subStep = 0; subStep < 4; ++subStep) Frames(1);
  subStep = 0;
  slowMotionFrames = 0;
  EXPECT_EQ(ObjectPatterns(6), std::vector<int>({100, 100, 100, 100}));
}

TEST_F(Kind36Unit, BelowAThirdOfItsLifeTheStarFieldStarts) {
  // 1000 is exactly a third of 3000 and keeps pattern 0; 999 switches to pattern 1.
  for (const auto& [life, stars] : {std::pair{1000, false}, std::pair{999, true}}) {
    EnemySlot& b = InPhase(2, 300, 0, 2);
    b.E_LIFE = static_cast<int16_t>(life);
    b.E_DX = 1;
    b.E_TIME = 40;
    Frames(1);
    EXPECT_EQ(b.pattern, stars ? 1 : 0) << life;
    // On the switch, patternArg, the clock and E_DX are all reset.
    if (stars) {
      EXPECT_EQ(b.patternArg, 0);
      EXPECT_EQ(BossLoopTime(), 0);
      EXPECT_EQ(b.E_DX, 0);
    }
  }
}

// Twelve cycles of flying stars, the first to 420, each next ten ticks
// shorter from 220; untouchable throughout; then the charges.
TEST_F(Kind36Unit, TheStarFieldRunsTwelveShrinkingCycles) {
  // The boss starts away from the middle so that its pull toward 800, 352 can be checked at t 179.
  EnemySlot& b = InPhase(2, 0, 1, 0);
  b.E_X = 300;
  b.E_Y = 200;
  std::vector<int> ends, stars(12, 0);
  int clears = 0;
  for (int frame = 0; frame < 4000 && b.pattern == 1; ++frame) {
    const int cycle = b.patternArg;
    const int t = BossLoopTime();
    // Preset to 5 on every frame, so a clear to NO_SLOT is counted only on the frame where it
    // happens.
    lastEnemyTarget = 5;
    ClearSpawnCalls();
    UpdateEnemies();
    clears += lastEnemyTarget == NO_SLOT ? 1 : 0;
    EXPECT_EQ(b.guard, 1) << "2, then the pass's step toward 0";
    EXPECT_EQ(b.aiTimer, 1) << "2, then the pass's step";
    if (cycle < 12) stars[cycle] += static_cast<int>(ObjectPatterns(8).size());
    // A cycle's end is recorded as the clock value on the frame where patternArg changed.
    if (b.patternArg != cycle) ends.push_back(t);
    if (t == 179) {
      EXPECT_NEAR(b.E_X, 800, 40) << "drawn to the middle";
      EXPECT_NEAR(b.E_Y, 352, 40);
    }
    // The clock is advanced after the pass, as the special timers do.
    BossLoopTime() = static_cast<uint16_t>(BossLoopTime() + 1);
  }
  EXPECT_EQ(clears, 1) << "the target is forgotten once, at 60";
  ASSERT_EQ(ends.size(), 12u);
  // Cycle 0 ends at clock 421, cycle 1 at 411, and so on down to cycle 11 at 311.
  for (int k = 0; k < 12; ++k) EXPECT_EQ(ends[k], 421 - 10 * k) << "cycle " << k;
  // The number of stars per cycle rises by one every four cycles.
  EXPECT_EQ(stars, std::vector<int>({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}));
  EXPECT_EQ(b.pattern, 2) << "the charges";
  EXPECT_EQ(BossLoopTime(), 1);
}

TEST_F(Kind36Unit, TheChargesStartOnTick30AndRepeatAfter180) {
  // Pattern 2 at t 30 enters action 7 with actionArg 1, leaving pattern and patternArg as they
  // were.
  EnemySlot& b = InPhase(2, 30, 2, 5);
  Frames(1);
  EXPECT_EQ(b.state, ENEMY_ACTION);
  EXPECT_EQ(b.actionArg, 1);
  EXPECT_EQ(b.action, 7);
  EXPECT_EQ(b.pattern, 2) << "kept";
  EXPECT_EQ(b.patternArg, 5) << "kept";
  // The state is forced back to normal to skip the charge itself. Clock 181 then rolls over to 0
  // and bumps patternArg.
  b.state = ENEMY_NORMAL;
  BossLoopTime() = 181;
  Frames(1);
  EXPECT_EQ(BossLoopTime(), 0);
  EXPECT_EQ(b.patternArg, 6);
}

// ---------------------------------------------------------------------------
// The charge
// ---------------------------------------------------------------------------

// Aimed at the character, it launches on tick 64 at 4 per quarter step and
// drops a charge drop every 4 ticks; past the 50-px margin it stops and
// fires a volley every 4 ticks until E_TIME 181.
TEST_F(Kind36Unit, TheChargeDropsInFlightAndFiresVolleysAtTheEdge) {
  // The character is to the right, so the charge runs toward the 50-px margin at 1550 on the
  // 1,600-px arena.
  EnemySlot& b = Boss36(1300, 352);
  EnterBossAction(b, 1, true);
  player.x = 1500;
  player.y = 364;
  std::vector<int> drops, volleys;
  int windUps = 0;
  // The E_TIME cap only stops the loop if the action never ends.
  while (b.state == ENEMY_ACTION && b.E_TIME < 400) {
    const int32_t t = b.E_TIME;
    const size_t d0 = ObjectPatterns(8).size();
    const size_t v0 = ObjectPatterns(6).size();
    // The number of calls to effect 105 counts the wind-up; it must happen exactly once.
    const int w0 = EffectCalls("SpawnEffect", 105);
    Frames(1);
    windUps += EffectCalls("SpawnEffect", 105) - w0;
    if (t < 64) {
      EXPECT_EQ(b.E_DX, 0) << t;
    }
    if (t == 64) {
      EXPECT_EQ(b.angle, 0) << "aimed right at the character's chest";
      EXPECT_FLOAT_EQ(b.E_DX, 4);
    }
    if (ObjectPatterns(8).size() > d0) drops.push_back(t);
    if (ObjectPatterns(6).size() > v0) volleys.push_back(t);
  }
  EXPECT_EQ(windUps, 1);
  ASSERT_FALSE(drops.empty());
  EXPECT_EQ(drops.front(), 65);
  for (size_t k = 1; k < drops.size(); ++k) EXPECT_EQ(drops[k] - drops[k - 1], 4);
  ASSERT_FALSE(volleys.empty());
  // The first volley comes four ticks after the last drop, so drops stop at the margin and volleys
  // take over.
  EXPECT_EQ(volleys.front(), drops.back() + 4);
  EXPECT_EQ(volleys.back(), 181);
  EXPECT_GT(b.E_X, 1550) << "past the margin";
  EXPECT_EQ(b.state, ENEMY_NORMAL);
  EXPECT_EQ(b.action, 0);
  EXPECT_EQ(b.E_TIME, 1) << "0, then the pass's tick";
}

// ---------------------------------------------------------------------------
// The transition and the second row
// ---------------------------------------------------------------------------

TEST_F(Kind36Unit, TheTransitionFadesTheMusicAndStartsRow1OnTick300) {
  // One phase left and no life triggers the transition as action 9, which clears the pattern.
  EnemySlot& b = Boss36(300, 200);
  b.phasesLeft = 1;
  b.E_LIFE = 0;
  b.pattern = 2;
  Frames(1);
  ASSERT_EQ(b.state, ENEMY_ACTION);
  EXPECT_EQ(b.action, 9);
  EXPECT_EQ(b.pattern, 0);
  int fadeAt = -1, rowAt = -1;
  while (b.state == ENEMY_ACTION && b.E_TIME < 500) {
    const int32_t t = b.E_TIME;
    Frames(1);
    EXPECT_GT(b.guard, 0) << "untouchable";
    // Records the first tick on which the music fade is set to 90 frames.
    if (bgmFadeFrames == 90 && fadeAt < 0) fadeAt = t;
    if (BossPhaseSlot().active != 0 && rowAt < 0) rowAt = t;
  }
  EXPECT_EQ(fadeAt, 120);
  EXPECT_EQ(rowAt, 300);
  EXPECT_EQ(BossPhaseSlot().rowIndex, 1);
  EXPECT_EQ(b.state, ENEMY_NORMAL);
  EXPECT_NEAR(b.E_X, 800, 4) << "drawn to the middle (the action's slow x snaps to 0)";
  EXPECT_NEAR(b.E_Y, 352, 1);
}

TEST_F(Kind36Unit, TheSecondRowCrossesAndFiresTheBeam) {
  // On each side of the middle at 800: from 700 the boss faces 1 and heads for 1200; from 900 it
  // faces 0 and heads for 400. In both cases x is covered over 160 ticks and y moves toward 200
  // over 108 ticks.
  for (const auto& [x, facing] : {std::pair{700.0f, 1}, std::pair{900.0f, 0}}) {
    SCOPED_TRACE(x);
    EnemySlot& b = InPhase(1, 1);
    b.E_X = x;
    Frames(1);
    EXPECT_EQ(b.facing, facing);
    EXPECT_NEAR(b.E_DX, (facing == 1 ? 1200 - x : 400 - x) / 160, 0.01);
    EXPECT_NEAR(b.E_DY, (200 - 352) / 108.0, 0.01);
    ClearSpawnCalls();
    // The clock is set by hand from 2 through 661. Past 660 the row starts a new cycle.
    for (int t = 2; t <= 661; ++t) {
      BossLoopTime() = static_cast<uint16_t>(t);
      Frames(1);
    }
    const std::vector<int> beams = ObjectPatterns(9);
    // (537 - 241) / 4 + 1 = 75 beams, one per attack object with action 9.
    EXPECT_EQ(beams.size(), 75u) << "every 4 ticks from 241 to 537";
    EXPECT_EQ(EffectCalls("SpawnMovingHighEffect", 157, 1), 299);
    EXPECT_EQ(EffectCalls("SpawnHighEffect", 100), 75);
    int shots = 0;
    for (const SpawnCall& c : SpawnCallsOf("SpawnEnemyAttackObject")) {
      if (c.args[kArgAction] != 9) continue;
      // Argument 10 of every beam attack object carries the boss's facing.
      EXPECT_EQ(c.args[10], facing);
      ++shots;
    }
    EXPECT_EQ(shots, 75);
    EXPECT_EQ(BossLoopTime(), 0) << "a new cycle after 660";
    EXPECT_EQ(b.patternArg, 1);
  }
}

}  // namespace
