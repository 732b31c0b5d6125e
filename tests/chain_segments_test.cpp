// The stage-4 boss's chain segments with a hand-filled boss in slot 0: their
// set-up by the boss row, the serpent's chain and charge, the limbs' assembly,
// strides and hands, the turrets' cycles and deaths, and the holds of a hit
// pause.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/kinds/kinds.h"
#include "frame/game_state.h"
#include "stage/geometry.h"
#include "support/enemy_fixture.h"
#include "wrap/spawn_calls.h"

namespace {

// The boss stands here; hands and turrets are placed relative to it, and anchors are offsets from
// it.
constexpr float kBossX = 800, kBossY = 300;

// Stage 4 is set before any segment thinks, and earlier spawn calls are dropped so each test
// counts only its own.
struct ChainSegments : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    stageNumber = 4;
    ClearSpawnCalls();
  }

  // The boss must be in slot 0: segments and AnchorOf read it from enemySlots[0]. The phase count
  // and pattern choose which behaviour the segments follow.
  static EnemySlot& Boss(int phasesLeft, int pattern, int32_t time = 100) {
    EnemySlot& b = Place(0, KIND_BOSS_STAGE4, kBossX, kBossY);
    b.phasesLeft = static_cast<uint8_t>(phasesLeft);
    b.pattern = static_cast<uint16_t>(pattern);
    b.E_TIME = time;
    b.isBoss = 1;
    return b;
  }
  // The pattern is the segment's place in the chain or limb; the large life keeps ordinary
  // thinking from killing it.
  static EnemySlot& Segment(int slot, int pattern, float x = 0, float y = 0) {
    EnemySlot& s = Place(slot, KIND_CHAIN_SEGMENT, x, y);
    s.pattern = static_cast<uint16_t>(pattern);
    s.E_LIFE = 9000;
    return s;
  }
  // The serpent as the boss lays it: slot s holds place 16 - s (the head in
  // slot 16), phase offset 12 x place, spread out along a line.
  static void Serpent() {
    // Each slot gets a different starting angle, so the trailing checks show that headings are
    // recomputed rather than carried over.
    for (int s = 1; s <= 16; ++s) {
      EnemySlot& seg = Segment(s, 16 - s, 200.0f + 50.0f * s, 400.0f - 3.0f * s);
      seg.patternArg = static_cast<uint16_t>(12 * seg.pattern);
      seg.angle = static_cast<uint16_t>(30 * s);
    }
  }
  // Slots think once each, in ascending order, from the tail side to the head.
  static void ThinkSlots(int first, int last) {
    for (int s = first; s <= last; ++s) ThinkEnemy(enemySlots[s]);
  }
  // The pose table's record of segment p in pose q.
  static const LimbPose& Pose(int q, int p) { return limbPoses[q * LIMB_SEGMENT_COUNT + p]; }
  // The anchor point of the segment in `slot` (from pose 0 of its slot - 1).
  static WorldPoint AnchorOf(int slot) {
    // Anchors 0 and 1 sit above the boss's centre, 2 and 3 below it; odd anchors lie to the right.
    // The limb tests treat anchors 2 and 3 as legs.
    static const float kAnchor[4][2] = {{-74, -40}, {74, -40}, {-48, 56}, {48, 56}};
    const int a = Pose(0, slot - 1).anchor;
    return {enemySlots[0].E_X + kAnchor[a][0], enemySlots[0].E_Y + kAnchor[a][1]};
  }
  // Attack objects are told apart by their row, which is args[4] of the spawn call.
  static std::vector<SpawnCall> ObjectsOfRow(int row) {
    std::vector<SpawnCall> out;
    for (const SpawnCall& c : SpawnCallsOf("SpawnEnemyAttackObject"))
      if (c.args[4] == row) out.push_back(c);
    return out;
  }
  // Counts active power orbs, used to see the orbs a dying turret sheds.
  static int ActiveOrbs() {
    int n = 0;
    for (const PowerOrb& o : powerOrbs) n += o.active != 0 ? 1 : 0;
    return n;
  }
};

// ---- Set-up and the end with the boss ----------------------------------------

TEST_F(ChainSegments, AppearingTickSetsUpBySegmentRow) {
  struct Case {
    int row, pattern;
    int patternArg, frame, patternAfter;
  };
  // Row 0's 60 is the serpent's phase offset, 12 × place 5.
  const Case cases[] = {
      {0, 5, 60, 96, 5},  // the serpent: its phase offset and a 96-px circle
      {2, 5, 60, 64, 5},  // the body: a 64-px circle
      {4, 3, 0, 96, 0},   // the attendants start at order 0
      {1, 5, 0, 0, 5},    // other rows change nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row);
    // The boss phase's row chooses which set-up the appearing segment gets.
    BossPhaseSlot().rowIndex = static_cast<uint8_t>(c.row);
    EnemySlot& boss = Boss(4, 0);
    boss.speed = 0;  // the serpent is held: only the set-up runs
    EnemySlot& seg = Segment(3, c.pattern);
    seg.state = ENEMY_APPEARING;
    seg.E_TIME = 1;
    ThinkEnemy(seg);
    EXPECT_EQ(seg.state, ENEMY_NORMAL);
    EXPECT_EQ(seg.E_TIME, 0);
    // Every row leaves the same guard, state and time after the appearing tick; only the offset,
    // frame and order differ.
    EXPECT_EQ(seg.guard, -2);
    EXPECT_EQ(seg.patternArg, c.patternArg);
    EXPECT_EQ(seg.frame, c.frame);
    EXPECT_EQ(seg.pattern, c.patternAfter);
  }
}

TEST_F(ChainSegments, BossKnockedBackFreesEverySegmentWithABurst) {
  for (const int phases : {4, 2, 1}) {
    SCOPED_TRACE(testing::Message() << "phases left " << phases);
    // Effects are reset in each iteration, so the count of 32 is 16 bursts from this round only.
    ResetGlobal(effects);
    EnemySlot& boss = Boss(phases, 1);
    boss.state = ENEMY_KNOCKBACK;
    Serpent();
    lastEnemyTarget = 7;
    ThinkSlots(1, 16);
    for (int s = 1; s <= 16; ++s) EXPECT_EQ(enemySlots[s].state, ENEMY_FREE) << "slot " << s;
    // Freeing the segments also clears the last target, so nothing keeps aiming at a freed slot.
    EXPECT_EQ(lastEnemyTarget, NO_SLOT);
    EXPECT_EQ(EffectsOfKind(14), 32);  // two flashes per burst
  }
}

// ---- The serpent -----------------------------------------------------------

TEST_F(ChainSegments, SerpentTrailsEachSegmentBehindTheNextAlongItsHeading) {
  struct Case {
    // b is the boss's patternArg, which drives each segment's heading together with its own phase
    // offset a.
    int pattern, facing, b;
    float headSpeed;
  };
  const Case cases[] = {
      {0, 0, 30, 2},  {0, 1, 77, 2},   // undulating
      {1, 0, 100, 2}, {1, 1, 10, 2},   // coiling (both wrap their headings into 0..719)
      {2, 0, 100, 4}, {2, 1, 200, 4},  // the vertical run, up then down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " facing " << c.facing << " B " << c.b);
    EnemySlot& boss = Boss(4, c.pattern, 60);
    boss.speed = 1;
    boss.facing = static_cast<uint8_t>(c.facing);
    boss.patternArg = static_cast<uint16_t>(c.b);
    Serpent();
    const WorldPoint head0 = PointOf(enemySlots[16]);
    ThinkSlots(1, 16);
    for (int s = 1; s <= 16; ++s) {
      const EnemySlot& seg = enemySlots[s];
      const int a = seg.patternArg;
      int expected = 0;
      if (c.pattern == 0) {
        // For pattern 0 the heading follows a wave of (b - a) scaled by 12 and wrapped into
        // 0..719.
        const int wave = Mod((c.b - a + 720) * 12, 720);
        expected = c.facing == 0 ? 200 - static_cast<int>(80 * CosOf(wave)) : 160 - static_cast<int>(-80 * CosOf(wave));
      } else if (c.pattern == 1) {
        // Example: pattern 1, facing 0, b 100, slot 1 (place 15, a 180) gives (180 - 100) × 2 +
        // 780 = 940, and 940 mod 720 = 220.
        expected = Mod(c.facing == 0 ? (a - c.b) * 2 + 780 : (c.b - a) * 2 + 300, 720);
      } else {
        // Pattern 2 ignores the offsets: every segment heads 180 while b < 150, else 540.
        expected = c.b < 150 ? 180 : 540;
      }
      EXPECT_EQ(seg.angle, expected) << "slot " << s;
      EXPECT_LT(seg.angle, 720);
      // Serpent segments are positioned directly, so their x velocity is left at 0.
      EXPECT_EQ(seg.E_DX, 0);
    }
    const EnemySlot& head = enemySlots[16];
    // The head moves 4 × its speed along its new heading in one think; that speed is 2 for
    // patterns 0 and 1 and 4 for pattern 2.
    EXPECT_NEAR(head.E_X, head0.x + 4 * c.headSpeed * CosOf(head.angle), 1e-3);
    EXPECT_NEAR(head.E_Y, head0.y + 4 * c.headSpeed * NegSinOf(head.angle), 1e-3);
    for (int s = 1; s <= 15; ++s) {
      const EnemySlot& next = enemySlots[s + 1];
      // Each segment sits 96 px from the next one toward the head, along that segment's heading
      // plus 360, the opposite half of the 0..719 range.
      EXPECT_NEAR(enemySlots[s].E_X, next.E_X + 96 * CosOf(next.angle + 360), 1e-3) << "slot " << s;
      EXPECT_NEAR(enemySlots[s].E_Y, next.E_Y + 96 * NegSinOf(next.angle + 360), 1e-3) << "slot " << s;
    }
  }
}

TEST_F(ChainSegments, SerpentChargeMovesOnlyItsEndsAndTheSlotsTheyPlace) {
  struct Case {
    int facing;
    int32_t time;
    float sign;
    int headHeading, tailHeading;
  };
  // Facing swaps the end headings 140 and 220; a boss time of 360 reverses the direction of the
  // charge.
  const Case cases[] = {{0, 100, 1, 140, 220}, {1, 100, 1, 220, 140}, {0, 360, -1, 140, 220}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << c.facing << " boss time " << c.time);
    EnemySlot& boss = Boss(4, 3, c.time);
    boss.speed = 1;
    boss.facing = static_cast<uint8_t>(c.facing);
    Serpent();
    WorldPoint before[17];
    for (int s = 1; s <= 16; ++s) before[s] = PointOf(enemySlots[s]);
    ThinkSlots(1, 16);
    const EnemySlot& head = enemySlots[16];
    const EnemySlot& tail = enemySlots[1];
    // Both ends move 10 px along their own headings; the tail stores its heading plus 360.
    EXPECT_NEAR(head.E_X, before[16].x + 10 * c.sign * CosOf(c.headHeading), 1e-3);
    EXPECT_NEAR(head.E_Y, before[16].y + 10 * c.sign * NegSinOf(c.headHeading), 1e-3);
    EXPECT_NEAR(tail.E_X, before[1].x + 10 * c.sign * CosOf(c.tailHeading), 1e-3);
    EXPECT_EQ(head.angle, c.headHeading);
    EXPECT_EQ(tail.angle, c.tailHeading + 360);
    // Only the neighbours of the ends follow, placed 96 px behind them; slots 3 to 14 are compared
    // exactly and must not move at all.
    EXPECT_NEAR(enemySlots[2].E_X, head.E_X + 96 * CosOf(c.headHeading + 360), 1e-3);
    EXPECT_NEAR(enemySlots[2].E_Y, head.E_Y + 96 * NegSinOf(c.headHeading + 360), 1e-3);
    EXPECT_NEAR(enemySlots[15].E_X, tail.E_X + 96 * CosOf(c.tailHeading + 360), 1e-3);
    for (int s = 3; s <= 14; ++s) {
      EXPECT_EQ(enemySlots[s].E_X, before[s].x) << "slot " << s;
      EXPECT_EQ(enemySlots[s].E_Y, before[s].y) << "slot " << s;
    }
  }
}

// Phases 4 and 2 exercise the serpent and the limbs; slot 0 (the boss) or slot 16 (the head) is
// paused in turn.
TEST_F(ChainSegments, HitPauseOfTheBossOrTheHeadHoldsSerpentAndLimbs) {
  for (const int phases : {4, 2}) {
    for (const int paused : {0, 16}) {
      SCOPED_TRACE(testing::Message() << "phases " << phases << " paused slot " << paused);
      EnemySlot& boss = Boss(phases, 1, 100);
      boss.speed = 1;
      boss.patternArg = 50;
      boss.E_DX = 1;
      Serpent();
      for (int s = 17; s <= 22; ++s) Segment(s, s - 1, 300, 300);
      // Every slot has a velocity, so an unchanged position proves the pause held it, not a zero
      // speed.
      for (int s = 1; s <= 22; ++s) enemySlots[s].E_DX = 0.5f;
      enemySlots[paused].hitStop = 3;
      WorldPoint before[23];
      for (int s = 1; s <= 22; ++s) before[s] = PointOf(enemySlots[s]);
      ThinkSlots(1, 22);
      for (int s = 1; s <= 22; ++s) {
        EXPECT_EQ(enemySlots[s].E_X, before[s].x) << "slot " << s;
        EXPECT_EQ(enemySlots[s].E_Y, before[s].y) << "slot " << s;
      }
    }
  }
}

// ---- The limbs ---------------------------------------------------------------

TEST_F(ChainSegments, AssemblingSegmentsWaitThenHeadForPose0ThenPose1) {
  // The delay before each of the 22 segments starts moving, indexed by place.
  const int32_t waits[] = {24, 36, 48, 60, 72, 24, 36, 48, 60, 72, 0, 12, 24, 36, 48, 60, 0, 12, 24, 36, 48, 60};
  for (int p = 0; p < 22; ++p) {
    SCOPED_TRACE(testing::Message() << "segment " << p);
    const int slot = p + 1;
    EnemySlot& boss = Boss(2, 0, 200);
    boss.E_DX = 0.25f;
    boss.E_DY = -0.5f;
    EnemySlot& seg = Segment(slot, p, 800, 900);
    // Still waiting: nothing moves it.
    seg.E_TIME = waits[p] - 1;
    if (waits[p] > 0) {
      ThinkEnemy(seg);
      EXPECT_EQ(seg.E_X, 800);
      EXPECT_EQ(seg.E_Y, 900);
    }
    // Heading for P + pose 0 over 90 steps.
    seg.E_TIME = waits[p];
    WorldPoint anchor = AnchorOf(slot);
    ThinkEnemy(seg);
    // The velocity is the distance to its anchor plus its pose-0 offset, over 90 steps, and the
    // segment moves 4 × that velocity in one think.
    const float vx = (anchor.x + Pose(0, p).dx - 800) / 90, vy = (anchor.y + Pose(0, p).dy - 900) / 90;
    EXPECT_NEAR(seg.E_DX, vx, 1e-4);
    EXPECT_NEAR(seg.E_DY, vy, 1e-4);  // the legs' easing is not the assembly's
    EXPECT_NEAR(seg.E_X, 800 + 4 * vx, 1e-3);
    // A segment faces right exactly when its pose-0 anchor is odd.
    EXPECT_EQ(seg.facing, Pose(0, p).anchor % 2);
    // After the boss's time 240: toward P + pose 1 with the boss's speed, or,
    // with the boss's y exactly 222, the legs snap onto pose 1.
    for (const float bossY : {221.5f, 222.0f}) {
      boss.E_TIME = 241;
      boss.E_Y = bossY;
      seg.E_X = 700;
      seg.E_Y = 300;
      anchor = AnchorOf(slot);
      ThinkEnemy(seg);
      const bool leg = Pose(1, p).anchor >= 2;
      if (leg && bossY == 222.0f) {
        EXPECT_EQ(seg.E_X, anchor.x + Pose(1, p).dx);
        EXPECT_EQ(seg.E_Y, anchor.y + Pose(1, p).dy);
        EXPECT_EQ(seg.E_DX, 0);
        EXPECT_EQ(seg.E_DY, 0);
      } else {
        // Example: the offset from the anchor is measured from x 700, divided by 90, and then the
        // boss's 0.25 is added.
        const float wx = (Pose(1, p).dx - (700 - anchor.x)) / 90 + 0.25f;
        EXPECT_NEAR(seg.E_DX, wx, 1e-4);
        EXPECT_NEAR(seg.E_X, 700 + 4 * wx, 1e-3);
      }
    }
  }
}

TEST_F(ChainSegments, StridePercentagesScaleTheLegsDx) {
  struct Case {
    int p;
    int scaledDx;  // of pose 1
  };
  // The boss's patternArg 50 for the left leg, slot 1's 150 for the right one;
  // the arms are not scaled.
  const Case cases[] = {{3, -140 * 50 / 100}, {8, 140 * 150 / 100}, {12, -148}, {19, 207}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "segment " << c.p);
    EnemySlot& boss = Boss(2, 1);
    boss.patternArg = 50;
    boss.E_DX = 0.5f;
    Segment(1, 0, 0, 0).patternArg = 150;
    const int slot = c.p + 1;
    EnemySlot& seg = Segment(slot, c.p);
    const WorldPoint anchor = AnchorOf(slot);
    // At its anchor the offset is zero, so E_DX is the scaled dx / 540 plus the boss's 0.5, for
    // example -70 / 540 + 0.5 ≈ 0.370.
    seg.E_X = anchor.x;  // at its anchor: the velocity is the target / 540
    seg.E_Y = anchor.y;
    ThinkEnemy(seg);
    EXPECT_NEAR(seg.E_DX, c.scaledDx / 540.0f + 0.5f, 1e-5);
  }
}

TEST_F(ChainSegments, HandsFireTheirVolleysOnTheCounter) {
  struct Case {
    uint8_t difficulty;
    int bossPattern;
    int start;
    int volleyObjects, shots, glows, strikes;
  };
  // From 1: nine objects on counters 81, 89, ... 169 (12 volleys); on hard
  // while the boss's pattern is not 0, the glow at 170 and the aimed shot at
  // 194. From 200: the strike at 230, on hard also 210, 250, 270 and 290.
  const Case cases[] = {
      {DIFFICULTY_NORMAL, 1, 1, 108, 0, 0, 0}, {DIFFICULTY_HARD, 1, 1, 108, 1, 1, 0},
      {DIFFICULTY_HARD, 0, 1, 108, 0, 0, 0},   {DIFFICULTY_NORMAL, 1, 200, 0, 0, 0, 1},
      {DIFFICULTY_HARD, 1, 200, 0, 0, 0, 5},
  };
  for (const Case& c : cases) {
    // Slots 16 and 22 are the two hands (places 15 and 21); their spawns are told apart by
    // pattern.
    for (const int slot : {16, 22}) {
      SCOPED_TRACE(testing::Message() << "difficulty " << int{c.difficulty} << " boss pattern " << c.bossPattern
                                      << " start " << c.start << " slot " << slot);
      difficulty = c.difficulty;
      Boss(2, c.bossPattern);
      EnemySlot& hand = Segment(slot, slot - 1, kBossX, kBossY);
      hand.patternArg = static_cast<uint16_t>(c.start);
      ClearSpawnCalls();
      int resetAt = 0;
      // Runs until the counter first returns to 0, with a cap of 500 ticks so a counter that never
      // resets still ends the loop.
      for (int tick = 1; tick <= 500 && resetAt == 0; ++tick) {
        ThinkEnemy(hand);
        // The counter value at the reset, for example start 1 resetting on tick 199 gives 200.
        if (hand.patternArg == 0) resetAt = c.start + tick;
      }
      EXPECT_EQ(resetAt, c.start == 1 ? 200 : 480);
      const std::vector<SpawnCall> volleys = ObjectsOfRow(18);
      int volleyObjects = 0, strikes = 0;
      for (const SpawnCall& v : volleys) {
        const int pattern = static_cast<int>(v.args[8]);
        // Patterns 20 and up are strikes (20 for slot 16, 21 for slot 22); below 20, the tens
        // digit names the hand.
        if (pattern >= 20) {
          ++strikes;
          EXPECT_EQ(pattern, slot == 16 ? 20 : 21);
        } else {
          ++volleyObjects;
          EXPECT_EQ(pattern / 10, slot == 16 ? 0 : 1);
        }
      }
      EXPECT_EQ(volleyObjects, c.volleyObjects);
      EXPECT_EQ(strikes, c.strikes);
      const std::vector<SpawnCall> shots = ObjectsOfRow(7);
      ASSERT_EQ(static_cast<int>(shots.size()), c.shots);
      if (c.shots > 0) {
        EXPECT_EQ(shots[0].args[8], slot == 16 ? 315 : 321);
        EXPECT_EQ(shots[0].args[10], slot == 16 ? 0 : 1);  // the hand's facing, from its anchor
      }
      int glows = 0;
      // Glows are high effects of kind 131.
      for (const SpawnCall& g : SpawnCallsOf("SpawnHighEffect")) glows += g.args[0] == 131 ? 1 : 0;
      EXPECT_EQ(glows, c.glows);
    }
  }
}

// ---- The turrets -------------------------------------------------------------

TEST_F(ChainSegments, TurretHitDownToItsFloorDiesShedsOrbsAndLowersTheBossCount) {
  EnemySlot& boss = Boss(1, 4, 300);
  EnemySlot& turret = Segment(3, 2, 500, 300);
  turret.E_LIFE = 6000;
  // The first think handles the hit: life rises from 6000 to 6400, the turret takes pattern 9 and
  // guard 2, and it stops being the last target.
  turret.E_TIME = 77;
  lastEnemyTarget = 3;
  ThinkEnemy(turret);
  EXPECT_EQ(turret.E_LIFE, 6400);
  EXPECT_EQ(turret.pattern, 9);
  EXPECT_EQ(turret.guard, 2);
  EXPECT_EQ(lastEnemyTarget, NO_SLOT);
  int orbsAt119 = 0;
  // The test drives the turret's time by hand from 1 to 120; it must stay alive until tick 120.
  for (int32_t t = 1; t <= 120 && turret.state != ENEMY_FREE; ++t) {
    turret.E_TIME = t;
    ThinkEnemy(turret);
    if (t == 119) orbsAt119 = ActiveOrbs();
    if (t < 120) {
      EXPECT_EQ(turret.state, ENEMY_NORMAL) << "tick " << t;
    }
  }
  // Odd ticks from 49 to 107 give (107 - 49) / 2 + 1 = 30 orbs.
  EXPECT_EQ(orbsAt119, 30);  // odd ticks 49 to 107
  EXPECT_EQ(turret.state, ENEMY_FREE);
  // The dying turret lowers the boss's pattern from 4 to 3 and resets its time to 0.
  EXPECT_EQ(boss.pattern, 3);
  EXPECT_EQ(boss.E_TIME, 0);
  EXPECT_EQ(SpawnCallCount("SpawnEffect"), 1);
}

TEST_F(ChainSegments, TurretCountOfTheBossNeverWrapsBelowNone) {
  EnemySlot& boss = Boss(1, 0, 300);
  EnemySlot& turret = Segment(3, 9, 500, 300);
  // A turret already on pattern 9 at time 120 is freed on this think, with the boss's pattern at
  // 0.
  turret.E_TIME = 120;
  ThinkEnemy(turret);
  EXPECT_EQ(turret.state, ENEMY_FREE);
  // The boss's count stays at 0 instead of dropping below it.
  EXPECT_EQ(boss.pattern, 0);
}

TEST_F(ChainSegments, TurretPattern5FiresAndRestartsItsCycleByDifficulty) {
  struct Case {
    uint8_t difficulty;
    int spreads;
    int32_t end, restart;
  };
  const Case cases[] = {{DIFFICULTY_NORMAL, 3, 600, 30}, {DIFFICULTY_HARD, 5, 320, 130}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << int{c.difficulty});
    difficulty = c.difficulty;
    Boss(3, 4);
    EnemySlot& turret = Segment(4, 5, 500, 300);
    turret.facing = 1;
    ClearSpawnCalls();
    // Thinks at times 24 and 300 give the spread volleys and the single aimed shot.
    for (const int32_t t : {24, 300}) {
      turret.E_TIME = t;
      ThinkEnemy(turret);
    }
    const std::vector<SpawnCall> spreads = ObjectsOfRow(16);
    ASSERT_EQ(static_cast<int>(spreads.size()), c.spreads);
    for (int k = 0; k < c.spreads; ++k) {
      // Spreads carry patterns 14, 24, 34 and so on, 4 + 10 × (k + 1).
      EXPECT_EQ(spreads[k].args[8], 4 + 10 * (k + 1));
      EXPECT_EQ(spreads[k].args[10], 1);  // the turret's facing
      EXPECT_EQ(spreads[k].args[6], 0);   // frame and timer 0
      EXPECT_EQ(spreads[k].args[7], 0);
    }
    const std::vector<SpawnCall> shots = ObjectsOfRow(7);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].args[8], 14);
    turret.E_TIME = c.end - 1;
    ThinkEnemy(turret);
    // The think does not advance the time by itself; one tick before the end nothing changes.
    EXPECT_EQ(turret.E_TIME, c.end - 1);
    turret.E_TIME = c.end;
    ThinkEnemy(turret);
    // At the end the time jumps back: from 600 to 30 on normal, from 320 to 130 on hard.
    EXPECT_EQ(turret.E_TIME, c.restart);
  }
}

}  // namespace
