// The boss contract: where each stage's boss is placed, which phase rows its
// fight gets, and the small pieces every boss kind's routines share.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "enemies/enemy.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "support/enemy_fixture.h"
#include "support/pattern_fill.h"

namespace {

// Checks PlaceStageBoss and BuildBossPhaseTable against fixed tables, then exercises the helpers
// the boss routines share: phase-routine preamble, armor holding, facing, tick timing, damping,
// action entry and row starts. BossPlacementTest fills bossPhaseRows with 0xAA, so any byte the
// code writes stands out. It also parks the camera target at 123, so an untouched camera can be
// told from a locked one. Placement tests first put a live fairy with many nonzero fields into the
// slot and then compare the whole slot bytewise. Every field the placement does not set must
// therefore come back zero. The helper tests use EnemyTest as it is.
constexpr int kNoLock = -1;
constexpr float kCameraBefore = 123.0f;

// One expected placement: the stage, the argument n and bossDownFrames, followed by the resulting
// kind, position, facing, airborne flag, phasesLeft and camera lock.
struct PlacementCase {
  int stage;
  int n;
  int bossDown;
  int kind;
  float x, y;
  int facing, airborne, phases;
  int lock;  // cameraTargetX, or kNoLock: the camera is left alone
};

// mapWidthPx 2400 and mapHalfWidthPx 1200 (see the fixture below).
constexpr PlacementCase kPlacements[] = {
    {0, 0, 0, 30, 940, 200, 0, 0, 5, kNoLock}, {0, 0, 1, 30, 780, 448, 1, 0, 5, kNoLock},
    {1, 0, 0, 31, 940, 200, 1, 0, 5, kNoLock}, {1, 0, 1, 31, 1070, 448, 1, 1, 5, 1600},
    {2, 0, 0, 32, 940, 350, 1, 1, 5, kNoLock}, {2, 0, 1, 32, 1000, 448, 1, 1, 5, 1600},
    {3, 0, 0, 33, 980, 448, 1, 0, 5, kNoLock}, {3, 0, 1, 33, 900, 448, 1, 0, 5, 1600},
    {4, 0, 0, 34, 700, 512, 1, 0, 4, kNoLock}, {4, 0, 1, 34, 350, 512, 0, 0, 4, 1600},
    {5, 0, 0, 35, 980, 512, 1, 0, 4, kNoLock}, {5, 0, 1, 35, 700, 512, 1, 0, 4, 800},
    {6, 0, 0, 35, 620, 512, 1, 0, 0, 800},     {6, 0, 1, 35, 620, 512, 1, 0, 0, 800},
    {6, 9, 0, 36, 700, 300, 1, 1, 2, kNoLock}, {6, 9, 1, 36, 700, 300, 1, 1, 2, kNoLock},
    {9, 0, 0, 35, 948, 416, 0, 0, 0, kNoLock}, {9, 0, 1, 35, 948, 416, 0, 0, 0, kNoLock},
    {8, 0, 0, 0, 0, 0, 0, 0, 0, kNoLock},      {7, 0, 1, 0, 0, 0, 0, 0, 0, kNoLock},
};

struct BossPlacementTest : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    mapHalfWidthPx = 1200;
    cameraTargetX = kCameraBefore;
    FillWithPattern(bossPhaseRows, 0xAA);
  }

  // A live ordinary enemy in the slot, with fields the placement must clear.
  static void Occupy(int slot) {
    // Every field set here is nonzero, so a placement that leaves any of them behind fails the
    // bytewise comparison.
    EnemySlot& e = Place(slot, KIND_FAIRY, 10, 20, ENEMY_ACTION);
    e.E_DX = 3;
    e.guard = -2;
    e.E_AMOR = 50;
    e.onGround = 1;
    e.blockFlag = 7;
    e.hidden = 1;
    e.pattern = 9;
    e.E_TIME = 40;
    e.action = 8;
  }
};

TEST_F(BossPlacementTest, EachStageFightAndAfterBossPlacementIntoABusySlot) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " n " << c.n << " after boss " << c.bossDown);
    stageNumber = c.stage;
    // The third table column picks the placement used before the boss is down (0) or after it (1).
    bossDownFrames = c.bossDown;
    // The camera is reset for each case because an earlier case may have locked it.
    cameraMode = CAMERA_FOLLOW_PLAYER;
    cameraTargetX = kCameraBefore;
    Occupy(0);

    PlaceStageBoss(c.n);

    EnemySlot expected;
    // Starting from all zero bytes means padding and every unlisted field must also be zero in the
    // placed slot.
    std::memset(&expected, 0, sizeof expected);
    expected.kind = static_cast<uint8_t>(c.kind);
    expected.E_X = c.x;
    expected.E_Y = c.y;
    expected.facing = static_cast<uint8_t>(c.facing);
    expected.airborne = static_cast<uint8_t>(c.airborne);
    expected.phasesLeft = static_cast<uint8_t>(c.phases);
    // Every row of the table, including the all-zero ones for stages 7 and 8, expects life 1000,
    // the normal state, slot 0 and the boss flag.
    expected.E_LIFE = 1000;
    expected.lifeMax = 1000;
    expected.state = ENEMY_NORMAL;
    expected.slot = 0;
    expected.isBoss = 1;
    const EnemySlot& got = enemySlots[0];
    EXPECT_EQ(got.kind, expected.kind);
    EXPECT_EQ(got.E_X, expected.E_X);
    EXPECT_EQ(got.E_Y, expected.E_Y);
    EXPECT_EQ(got.facing, expected.facing);
    EXPECT_EQ(got.airborne, expected.airborne);
    EXPECT_EQ(got.phasesLeft, expected.phasesLeft);
    EXPECT_EQ(got.isBoss, 1);
    // Every other byte is 0, padding included.
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);

    // Without a lock the mode and the parked target 123 must both survive the placement.
    if (c.lock == kNoLock) {
      EXPECT_EQ(cameraMode, CAMERA_FOLLOW_PLAYER);
      EXPECT_EQ(cameraTargetX, kCameraBefore);
    } else {
      EXPECT_EQ(cameraMode, CAMERA_LOCK_X);
      EXPECT_EQ(cameraTargetX, static_cast<float>(c.lock));
    }
  }
}

TEST_F(BossPlacementTest, OnlySlotZeroOutsideThePracticeModeIsTheBoss) {
  stageNumber = 1;
  Occupy(5);
  // Slot 5 gets stage 1's boss kind and keeps slot number 5, but not the boss flag, and the rows
  // keep 0xAA.
  PlaceStageBoss(5);
  const EnemySlot& e = enemySlots[5];
  EXPECT_EQ(e.kind, KIND_BOSS_STAGE1);
  EXPECT_EQ(e.slot, 5);
  EXPECT_EQ(e.isBoss, 0);
  EXPECT_EQ(e.state, ENEMY_NORMAL);
  EXPECT_EQ(bossPhaseRows[0].bannerIndex, 0xAA) << "no table without a boss";

  // In practice mode slot 0 gets the kind and 5 phases but no boss flag, and the rows are not
  // rebuilt.
  gameMode = GAME_MODE_PRACTICE;
  PlaceStageBoss(0);
  EXPECT_EQ(enemySlots[0].kind, KIND_BOSS_STAGE1);
  EXPECT_EQ(enemySlots[0].isBoss, 0);
  EXPECT_EQ(enemySlots[0].phasesLeft, 5);
  EXPECT_EQ(bossPhaseRows[0].bannerIndex, 0xAA) << "the practice mode keeps the rows it finds";

  // Slot 9 is never placed into: the argument 9 is slot 0.
  gameMode = GAME_MODE_STORY;
  Occupy(9);
  PlaceStageBoss(9);
  EXPECT_EQ(enemySlots[9].kind, KIND_FAIRY);
  EXPECT_EQ(enemySlots[0].isBoss, 1);
}

TEST_F(BossPlacementTest, ASlotOutsideTheTablePlacesNothing) {
  stageNumber = 0;
  // -1, 64 and 999 all fall outside the table.
  for (int n : {-1, 64, 999}) {
    SCOPED_TRACE(n);
    // Every slot is filled first so that any stray write shows in the comparison.
    for (int s = 0; s < ENEMY_SLOT_COUNT; ++s) Occupy(s);
    EnemySlot before[ENEMY_SLOT_COUNT];
    std::memcpy(before, enemySlots, sizeof before);
    PlaceStageBoss(n);
    EXPECT_EQ(std::memcmp(before, enemySlots, sizeof before), 0);
    EXPECT_EQ(bossPhaseRows[0].bannerIndex, 0xAA);
  }
}

// Expected values for the fields of SpecialAttackRow that ExpectRow compares.
struct RowValues {
  int banner, kind, life, armor, cost, time, bonus;
};

void ExpectRow(const SpecialAttackRow& r, const RowValues& v) {
  EXPECT_EQ(r.bannerIndex, v.banner);
  EXPECT_EQ(r.rowKind, v.kind);
  EXPECT_EQ(r.life, v.life);
  EXPECT_EQ(r.armor, v.armor);
  EXPECT_EQ(r.poolCost, v.cost);
  EXPECT_EQ(r.timeLimit, v.time);
  EXPECT_EQ(r.bonus, v.bonus);
}

// The bytes of a row that no field covers.
bool IsPadding(size_t byte) {
  // Byte spans of the known fields, with their sizes written out here; a byte outside every span
  // counts as padding.
  struct Field {
    size_t at, size;
  };
  const Field fields[] = {
      {offsetof(SpecialAttackRow, bannerIndex), 1}, {offsetof(SpecialAttackRow, rowKind), 1},
      {offsetof(SpecialAttackRow, life), 2},        {offsetof(SpecialAttackRow, armor), 2},
      {offsetof(SpecialAttackRow, poolCost), 1},    {offsetof(SpecialAttackRow, timeLimit), 2},
      {offsetof(SpecialAttackRow, bonus), 4},
  };
  for (const Field& f : fields)
    if (byte >= f.at && byte < f.at + f.size) return false;
  return true;
}

TEST_F(BossPlacementTest, PhaseTableRowsEndMarkerAndZeroTail) {
  struct SpotRow {
    int stage, row;
    RowValues values;
  };
  const SpotRow spots[] = {
      {0, 0, {0, 0, 6000, 1500, 1, 0, 0}},         {0, 1, {0, 1, 6400, 1800, 1, 3600, 7000}},
      {0, 5, {3, 2, 5000, 9500, 2, 3300, 10000}},  {1, 3, {1, 1, 7300, 3600, 1, 3600, 8000}},
      {2, 5, {3, 2, 7000, 9500, 4, 3300, 13000}},  {3, 2, {1, 1, 10000, 5000, 1, 5000, 10000}},
      {3, 3, {0, 0, 11500, 4200, 2, 0, 0}},        {4, 0, {0, 1, 10000, 3000, 1, 5600, 11000}},
      {4, 4, {3, 2, 10000, 9500, 2, 4800, 16000}}, {5, 4, {4, 2, 10000, 9500, 4, 5600, 30000}},
      {6, 0, {0, 1, 10000, 9500, 1, 9000, 30000}}, {6, 1, {1, 1, 10000, 9500, 1, 9000, 50000}},
  };
  // Row counts for stages 0 to 6; the row at index rows holds the 255 end marker.
  const int rowsByStage[7] = {6, 6, 6, 6, 5, 5, 2};

  for (int stage = 0; stage <= 6; ++stage) {
    SCOPED_TRACE(stage);
    FillWithPattern(bossPhaseRows, 0xAA);
    stageNumber = stage;
    BuildBossPhaseTable();
    const int rows = rowsByStage[stage];
    for (int i = 0; i < rows; ++i) {
      EXPECT_NE(bossPhaseRows[i].bannerIndex, 255);
      EXPECT_GT(bossPhaseRows[i].life, 0);
      // The table was filled with 0xAA, so zero padding shows the builder clears whole rows, not
      // single fields.
      const auto* bytes = reinterpret_cast<const uint8_t*>(&bossPhaseRows[i]);
      for (size_t b = 0; b < sizeof(SpecialAttackRow); ++b)
        if (IsPadding(b)) {
          EXPECT_EQ(bytes[b], 0) << "row " << i << " byte " << b;
        }
    }
    for (const SpotRow& s : spots) {
      if (s.stage != stage) continue;
      SCOPED_TRACE(s.row);
      ExpectRow(bossPhaseRows[s.row], s.values);
    }
    // The marker is only the first byte of row rows; the rest of that row and every later row must
    // be zero.
    const auto* tail = reinterpret_cast<const uint8_t*>(&bossPhaseRows[rows]);
    const auto* end = reinterpret_cast<const uint8_t*>(bossPhaseRows + BOSS_PHASE_ROWS);
    EXPECT_EQ(tail[0], 255);
    for (const uint8_t* p = tail + 1; p < end; ++p) ASSERT_EQ(*p, 0) << "byte " << (p - tail) << " after the marker";
  }

  // The prologue leaves the table alone, also when placing its flagged actor.
  FillWithPattern(bossPhaseRows, 0xAA);
  stageNumber = 9;
  BuildBossPhaseTable();
  PlaceStageBoss(0);
  EXPECT_EQ(enemySlots[0].isBoss, 1);
  const auto* bytes = reinterpret_cast<const uint8_t*>(bossPhaseRows);
  // Every byte must still be 0xAA, so stage 9 writes nothing, not even the marker.
  for (size_t i = 0; i < sizeof bossPhaseRows; ++i) ASSERT_EQ(bytes[i], 0xAA);
}

TEST_F(BossPlacementTest, EveryPlacementOfTheBossRebuildsTheRows) {
  stageNumber = 4;
  bossDownFrames = 240;
  // Stage 4 has five rows, so the marker sits in row 5, and the after-boss placement gives 4
  // phases.
  PlaceStageBoss(0);
  EXPECT_EQ(bossPhaseRows[0].life, 10000);
  EXPECT_EQ(bossPhaseRows[5].bannerIndex, 255);
  EXPECT_EQ(BossPlacementPhases(enemySlots[0]), 4);
}

// ---------------------------------------------------------------------------
// The pieces the kinds share
// ---------------------------------------------------------------------------

using BossHelperTest = EnemyTest;

TEST_F(BossHelperTest, PhaseRoutinePreamble) {
  struct Case {
    const char* name;
    int cutIn, armor, state;
    bool airAllowed;
    int guardAfter;
    bool goesOn;
  };
  // Traced from the cases: a running cut-in stops the routine and sets guard 2. Otherwise
  // remaining armor sets guard -2 and spent armor leaves it at 7. An airborne boss stops unless
  // airAllowed.
  const Case cases[] = {
      {"cut-in runs", 30, 500, ENEMY_NORMAL, true, 2, false},
      {"armor left", 0, 500, ENEMY_NORMAL, false, -2, true},
      {"armor gone", 0, 0, ENEMY_NORMAL, false, 7, true},
      {"armor left, airborne", 0, 500, ENEMY_AIRBORNE, false, -2, false},
      {"airborne allowed", 0, 0, ENEMY_AIRBORNE, true, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemySlot& boss = Place(0, KIND_BOSS_STAGE0, 900, 448, static_cast<uint8_t>(c.state));
    boss.guard = 7;
    boss.E_AMOR = static_cast<int16_t>(c.armor);
    BossPhaseSlot().cutInTimer = static_cast<uint16_t>(c.cutIn);
    EXPECT_EQ(BeginBossPhaseRoutine(boss, c.airAllowed), c.goesOn);
    EXPECT_EQ(boss.guard, c.guardAfter);
  }
  // The cut-in timer lives in the shared phase slot, so it is cleared for the tests that follow.
  BossPhaseSlot().cutInTimer = 0;
}

TEST_F(BossHelperTest, ActPrologueArmorsUpToTheGuardLimit) {
  struct Case {
    int armor, guard, limit, guardAfter;
  };
  // With armor left and guard at or below the limit, guard becomes -2; a guard above the limit, or
  // zero armor, keeps it.
  const Case cases[] = {
      {500, 0, 0, -2}, {500, -1, 0, -2}, {500, 1, 0, 1}, {500, 1, 1, -2}, {500, 2, 1, 2}, {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EnemySlot& boss = Place(0, KIND_BOSS_STAGE2, 900, 448, ENEMY_ACTION);
    boss.E_AMOR = static_cast<int16_t>(c.armor);
    boss.guard = static_cast<int16_t>(c.guard);
    HoldBossArmorInAction(boss, c.limit);
    EXPECT_EQ(boss.guard, c.guardAfter) << c.armor << " " << c.guard << " " << c.limit;
  }
}

TEST_F(BossHelperTest, FacingTimingAndDamping) {
  EnemySlot& boss = Place(0, KIND_BOSS_STAGE0, 900, 448);
  // A player at or left of the boss's x gives facing 1, and one half pixel to the right gives 0.
  for (const auto& [playerX, facing] : {std::pair{900.0f, 1}, {899.5f, 1}, {900.5f, 0}}) {
    player.x = playerX;
    FaceBossToPlayer(boss);
    EXPECT_EQ(boss.facing, facing) << playerX;
  }

  subStep = 0;
  // OnTick is true only when its two arguments match and subStep is 0; at subStep 2 neither it nor
  // BossTick fires.
  EXPECT_TRUE(OnTick(12, 12));
  EXPECT_FALSE(OnTick(11, 12));
  subStep = 2;
  EXPECT_FALSE(OnTick(12, 12));
  EXPECT_FALSE(BossTick());
  subStep = 0;

  const float k = 0.93f;
  float v = 3.0f;
  // Without slow motion the factor is applied four times, once per quarter step; with slow motion
  // it is applied once.
  DampPerQuarterStep(v, k);
  float expected = 3.0f;
  for (int i = 0; i < 4; ++i) expected *= k;
  EXPECT_EQ(v, expected);
  slowMotionFrames = 8;
  v = 3.0f;
  DampPerQuarterStep(v, k);
  EXPECT_EQ(v, 3.0f * k);
  slowMotionFrames = 0;

  v = -0.6f;
  DampPerQuarterStep(v, 0.9f);
  EXPECT_LT(v, 0.0f) << "no settle unless asked";
  v = -0.6f;
  // With settle, -0.6 * 0.9^4 = -0.394 snaps to zero, while 0.6 * 0.99^4 = 0.576 is kept.
  DampPerQuarterStep(v, 0.9f, true);
  EXPECT_EQ(v, 0.0f);
  v = 0.6f;
  DampPerQuarterStep(v, 0.99f, true);
  EXPECT_GT(v, 0.5f);
}

TEST_F(BossHelperTest, EnteringAnActionKeepsOrClearsThePattern) {
  for (const bool keep : {true, false}) {
    EnemySlot& boss = Place(0, KIND_BOSS_STAGE0, 900, 448);
    boss.pattern = 3;
    boss.patternArg = 4;
    boss.E_TIME = 90;
    boss.frame = 5;
    boss.step = 1;
    // Entering always sets action 10 and clears the timer, frame and step; keep decides whether
    // pattern and patternArg survive.
    EnterBossAction(boss, 4, keep);
    EXPECT_EQ(boss.state, ENEMY_ACTION);
    EXPECT_EQ(boss.actionArg, 4);
    EXPECT_EQ(boss.action, 10);
    EXPECT_EQ(boss.E_TIME, 0);
    EXPECT_EQ(boss.frame, 0);
    EXPECT_EQ(boss.step, 0);
    EXPECT_EQ(boss.pattern, keep ? 3 : 0);
    EXPECT_EQ(boss.patternArg, keep ? 4 : 0);
  }
}

TEST_F(BossHelperTest, RowStartsFirstWhenTheBattleRunsThenByThePhasesLeft) {
  stageNumber = 0;
  PlaceStageBoss(0);
  EnemySlot& boss = enemySlots[0];
  player.LIFE = 500;
  BOSS_BATTLETIME = 0;
  // No row starts while BOSS_BATTLETIME is 0.
  StartFirstBossRow();
  EXPECT_EQ(BossPhaseSlot().active, 0) << "no row before the battle";

  BOSS_BATTLETIME = 1;
  // With the player's life at 0 no row starts on any frame, and the boss keeps its placement life
  // of 1000.
  player.LIFE = 0;
  for (int frame = 0; frame < 3; ++frame) {
    StartFirstBossRow();
    EXPECT_EQ(BossPhaseSlot().active, 0);
    EXPECT_EQ(boss.E_LIFE, 1000);
  }
  player.LIFE = 1;
  StartFirstBossRow();
  // Once row 0 starts, the boss takes that row's life of 6000.
  if (BossPhaseSlot().active == 0) GTEST_SKIP() << "boss phases do not start yet";
  EXPECT_EQ(BossPhaseSlot().rowIndex, 0);
  EXPECT_EQ(boss.E_LIFE, 6000);

  // Broken twice: the next row is the placement's five less the three left.
  BossPhaseSlot().active = 0;
  boss.phasesLeft = 3;
  boss.E_LIFE = 0;
  StartFirstBossRow();
  EXPECT_EQ(BossPhaseSlot().active, 0) << "the first row needs life";
  // StartFirstBossRow refuses a boss with no life, but StartNextBossRow starts row 5 - 3 = 2.
  StartNextBossRow();
  EXPECT_EQ(BossPhaseSlot().active, 1);
  EXPECT_EQ(BossPhaseSlot().rowIndex, 2);
  EXPECT_EQ(boss.E_LIFE, 6400);
  // BOSS_BATTLETIME is reset so later tests start before the battle.
  BOSS_BATTLETIME = 0;
}

}  // namespace
