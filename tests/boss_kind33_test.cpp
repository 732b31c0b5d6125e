// The stage-3 boss: its tables and sprite cells, its jumps, the breaks and
// schedules of its phases, its actions, and its fight through the stage frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/log.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"
#include "support/boss_fixture.h"
#include "support/boss_harness.h"
#include "support/enemy_fixture.h"
#include "support/spawn_queries.h"
#include "support/stage_harness.h"
#include "wrap/spawn_calls.h"

namespace {

// Index into enemyMotionHeaders and enemyMotionFrames for every table check, and the value the
// stage frame must record in kindMotionSlot for this kind.
constexpr int kSlot = 11;  // the stage-3 boss's motion slot

// ---------------------------------------------------------------------------
// A boss on a flat floor at y 480 in a 1,600-px stage-3 arena, stepped by the
// enemy pass; the pattern clock counts each frame while a phase runs
// ---------------------------------------------------------------------------

struct Kind33Unit : EnemyTest {
  // The base setup runs first, then the arena and this kind's tables are filled into slot 11, then
  // the phase table is built, so bossPhaseRows (read by the last-row test) exists before any test
  // body runs.
  void SetUp() override {
    EnemyTest::SetUp();
    SetUpBossArena(3, 480, KIND_BOSS_STAGE3, kSlot, FillMotionHeadersKind33, FillMotionFramesKind33);
    BuildBossPhaseTable();
  }

  // Always places the boss in slot 0, the slot Acts and the lambdas read. Life starts at 1000, so
  // no break happens until a test sets E_LIFE to 0.
  static EnemySlot& Boss33(float x = 800, float y = 448) {
    EnemySlot& b = Place(0, KIND_BOSS_STAGE3, x, y);
    b.onGround = 1;
    b.groundLine = 0;
    b.isBoss = 1;
    b.lifeMax = 1000;
    b.E_LIFE = 1000;
    return b;
  }

  // The boss is placed before the action is entered, so fields a test sets afterwards (phasesLeft,
  // patternArg, facing) are seen from the action's first update onward.
  static EnemySlot& Acting(int action, float x = 800, float y = 448) {
    EnemySlot& b = Boss33(x, y);
    EnterEnemyAction(b, action);
    return b;
  }

  // Phase row `row` runs for a boss with `phasesLeft`.
  static void Running(EnemySlot& b, int row, int phasesLeft) {
    b.phasesLeft = static_cast<uint8_t>(phasesLeft);
    BossPhaseSlot().active = 1;
    BossPhaseSlot().rowIndex = static_cast<uint8_t>(row);
    BossPhaseSlot().cutInTimer = 0;
    BossLoopTime() = 0;
  }

  // The loop clock is advanced after each enemy pass, so a pass always reads the value from before
  // its own frame. It only counts while a phase is active and no cut-in plays, matching the arena
  // clock.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      UpdateEnemies();
      if (BossPhaseSlot().active != 0 && BossPhaseSlot().cutInTimer == 0) ++BossLoopTime();
    }
  }

  // The predicate is checked before each frame, so zero frames run if it already holds. The result
  // is the predicate after at most `limit` frames; false means the limit ran out.
  static bool FramesUntil(bool (*done)(), int limit) {
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    return done();
  }
};

// Only slot 0 is checked, so any boss under test must sit there, as Boss33 ensures.
bool Acts(int action) { return enemySlots[0].state == ENEMY_ACTION && enemySlots[0].action == action; }

TEST_F(Kind33Unit, TheTablesFillSlotElevenRowByRow) {
  const MotionHeader(&h)[MOTION_ACTIONS] = enemyMotionHeaders[kSlot];
  const MotionFrame(&f)[MOTION_ACTIONS][MOTION_FRAMES] = enemyMotionFrames[kSlot];
  // Expected durations and pivot X of row 7's ten frames. Only frame 5 carries a spawn flag, and
  // frame 10's zero duration ends the row.
  const int slash[10] = {6, 6, 48, 6, 3, 3, 3, 64, 6, 6};
  const int pivots[10] = {110, 68, 64, 64, 64, 64, 64, 64, 80, 96};
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(f[7][k].duration, slash[k]) << "frame " << k;
    EXPECT_EQ(f[7][k].pivotX, pivots[k]) << "frame " << k;
    EXPECT_EQ(f[7][k].pivotY, 60);
    EXPECT_EQ(f[7][k].spawnFlag, k == 5 ? 1 : 0);
  }
  EXPECT_EQ(f[7][10].duration, 0);
  EXPECT_EQ(f[8][5].spawnTime, 0);
  EXPECT_EQ(f[8][5].lifetime, 4);
  EXPECT_EQ(f[8][9].pivotX, 64);
  EXPECT_EQ(f[18][7].pivotX, 100);
  EXPECT_EQ(f[18][0].cellWidth, 160);
  EXPECT_EQ(f[10][4].spawnTime, 1);
  EXPECT_EQ(f[16][1].duration, 360);
  EXPECT_EQ(f[16][5].duration, 210);
  EXPECT_EQ(f[16][0].objWidth, 232);
  EXPECT_EQ(f[20][0].cellWidth, 0);
  EXPECT_EQ(f[20][0].objWidth, 224);
  EXPECT_EQ(f[22][0].duration, 180);
  EXPECT_EQ(f[11][0].objOffsetY, -32);
  EXPECT_EQ(h[1].folder, 3);
  EXPECT_EQ(h[12].folder, 2);
  EXPECT_EQ(h[19].folder, 1);
  EXPECT_EQ(h[18].damage, 999);
  EXPECT_EQ(h[18].hitKind, 16);
  EXPECT_EQ(h[15].hitKind, 5);
  EXPECT_EQ(h[14].terrainHit, 1);
  EXPECT_EQ(h[2].frameCount, 13);
  EXPECT_EQ(h[23].damage, 5);
  // Rows 24 and up hold no frames, so the kind fills 24 rows of the motion table.
  for (int a = 24; a < MOTION_ACTIONS; ++a) EXPECT_EQ(h[a].frameCount, 0) << "row " << a;
  // Spawn flags are summed over the whole table, so a stray flag in any row changes the total of
  // 5.
  int spawns = 0;
  for (int a = 0; a < MOTION_ACTIONS; ++a)
    for (int k = 0; k < MOTION_FRAMES; ++k) spawns += f[a][k].spawnFlag;
  EXPECT_EQ(spawns, 5) << "rows 7, 8, 10, 17 and 18";
}

// ---------------------------------------------------------------------------
// Sprite cells
// ---------------------------------------------------------------------------

struct CellCase {
  // One case sets the slot fields below on a fresh boss, then names the cell the selector must
  // pick, the row it must draw from, and the frame it must write back.
  const char* what;
  uint8_t state;
  int32_t time;
  uint8_t landTimer;
  float dy;
  uint16_t pattern;
  uint8_t airborne, actionArg, frame;
  int cell;
  int action;        // the row drawn
  int writtenFrame;  // -1: frame kept
};

// Landing cells step down as the timer runs out: timer 12 and 10 give cell 10, 9 and 7 give 11, 6
// and 1 give 12. Defeated uses E_TIME: 24 gives cell 0, 25 to 29 give 1, 30 gives 2. The dash's
// frame 0 and its later frame 2 draw cells 11 and 12 of row 2, while its first ticks of frame 2
// draw row 12. The edge streams (action 16) draw row 15 with cells 2, 6 and 7 as E_TIME rises.
constexpr CellCase kCells[] = {
    {"landing, timer 12", ENEMY_NORMAL, 3, 12, 0, 0, 0, 0, 0, 10, 2, 10},
    {"landing, timer 10", ENEMY_NORMAL, 3, 10, 0, 0, 0, 0, 0, 10, 2, 10},
    {"landing, timer 9", ENEMY_NORMAL, 3, 9, 0, 0, 0, 0, 0, 11, 2, 11},
    {"landing, timer 7", ENEMY_NORMAL, 3, 7, 0, 0, 0, 0, 0, 11, 2, 11},
    {"landing, timer 6", ENEMY_NORMAL, 3, 6, 0, 0, 0, 0, 0, 12, 2, 12},
    {"landing, timer 1", ENEMY_NORMAL, 3, 1, 0, 0, 0, 0, 0, 12, 2, 12},
    {"standing", ENEMY_NORMAL, 47, 0, 0, 0, 0, 0, 5, 0, 0, 0},
    {"walking", ENEMY_MOVING, 87, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {"walking on", ENEMY_MOVING, 31, 0, 0, 0, 0, 0, 0, 3, 1, 3},
    {"crouch, tick 2", ENEMY_AIRBORNE, 2, 0, 0, 3, 0, 0, 0, 0, 2, -1},
    {"crouch, tick 3", ENEMY_AIRBORNE, 5, 0, 0, 3, 0, 0, 0, 1, 2, -1},
    {"crouch, tick 9", ENEMY_AIRBORNE, 9, 0, 0, 3, 0, 0, 0, 2, 2, -1},
    {"apex", ENEMY_AIRBORNE, 9, 0, -0.4f, 3, 1, 0, 0, 6, 2, -1},
    {"rising", ENEMY_AIRBORNE, 9, 0, -2, 3, 1, 0, 0, 5, 2, -1},
    {"falling", ENEMY_AIRBORNE, 13, 0, 2, 3, 1, 0, 0, 7, 2, -1},
    {"knock-back", ENEMY_KNOCKBACK, 27, 0, 0, 0, 0, 0, 0, 1, 3, -1},
    {"defeated, 24", ENEMY_DEFEATED, 24, 0, 0, 0, 0, 0, 0, 0, 3, -1},
    {"defeated, 25", ENEMY_DEFEATED, 25, 0, 0, 0, 0, 0, 0, 1, 3, -1},
    {"defeated, 29", ENEMY_DEFEATED, 29, 0, 0, 0, 0, 0, 0, 1, 3, -1},
    {"defeated, 30", ENEMY_DEFEATED, 30, 0, 0, 0, 0, 0, 0, 2, 3, -1},
    {"back-step, frame 0", ENEMY_ACTION, 2, 0, 0, 0, 0, 5, 0, 5, 11, -1},
    {"back-step, frame 4", ENEMY_ACTION, 7, 0, 0, 0, 0, 5, 4, 4, 11, -1},
    {"dash, frame 0 from the jump sheet", ENEMY_ACTION, 7, 0, 0, 0, 0, 6, 0, 11, 2, -1},
    {"dash, frame 2 first ticks", ENEMY_ACTION, 2, 0, 0, 0, 0, 6, 2, 0, 12, -1},
    {"dash, frame 2 later", ENEMY_ACTION, 11, 0, 0, 0, 0, 6, 2, 12, 2, -1},
    {"ring, frame 5", ENEMY_ACTION, 9, 0, 0, 0, 0, 7, 5, 5, 13, -1},
    {"barrage, frame 3", ENEMY_ACTION, 9, 0, 0, 0, 0, 10, 3, 3, 16, -1},
    {"pose 2", ENEMY_ACTION, 30, 0, 0, 2, 0, 13, 2, 2, 19, -1},
    {"pose past the row", ENEMY_ACTION, 30, 0, 0, 999, 0, 13, 3, 3, 19, -1},
    {"edge streams, gathering", ENEMY_ACTION, 47, 0, 0, 0, 0, 16, 0, 2, 15, -1},
    {"edge streams, rising", ENEMY_ACTION, 60, 0, 0, 0, 0, 16, 0, 6, 15, -1},
    {"edge streams, held", ENEMY_ACTION, 172, 0, 0, 0, 0, 16, 0, 7, 15, -1},
    {"slash", ENEMY_ACTION, 2, 0, 0, 0, 0, 1, 6, 6, 7, -1},
};

// Boss33 re-places slot 0 for each case, so fields left over from an earlier case are reset before
// the case's own fields are written.
TEST_F(Kind33Unit, SpriteCells) {
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.what);
    EnemySlot& b = Boss33();
    b.state = c.state;
    b.E_TIME = c.time;
    b.landTimer = c.landTimer;
    b.E_DY = c.dy;
    b.pattern = c.pattern;
    b.airborne = c.airborne;
    b.actionArg = c.actionArg;
    b.frame = c.frame;
    // The row is derived from state and action argument before the selector runs, so the selector
    // sees the same row the enemy pass would have set.
    b.action = BossRowForState(c.state, c.actionArg);
    ExpectSpriteCell(SelectSpriteFrameKind33, b, c.cell, c.action, c.writtenFrame);
  }
}

// ---------------------------------------------------------------------------
// Jumps
// ---------------------------------------------------------------------------

struct JumpCase {
  // One jump kind launched from x, and the number of frames the boss spends crouching before it
  // leaves the ground.
  int kind;
  float x;
  int takeOff;
  float dy, dx;  // dx for facing right
  float gravity;
};

// Kind 3 speeds up from 2.0 to 3.6 when it starts at x 299 or 1301, but not at 300, so only starts
// outside 300 to 1300 take the faster jump. Kinds 2 and 6 jump backward and use the heavier
// gravity of 0.154.
constexpr JumpCase kJumps[] = {
    {1, 800, 16, -2.5f, 1.8f, 0.1f},    {2, 800, 12, -2.0f, -2.25f, 0.154f}, {3, 800, 12, -2.75f, 2.0f, 0.14f},
    {3, 299, 12, -2.75f, 3.6f, 0.14f},  {3, 1301, 12, -2.75f, 3.6f, 0.14f},  {3, 300, 12, -2.75f, 2.0f, 0.14f},
    {6, 800, 12, -2.0f, -4.5f, 0.154f},
};

TEST_F(Kind33Unit, JumpsTakeOffAtTheirTickWithTheirSpeeds) {
  for (const JumpCase& c : kJumps) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " from " << c.x);
    // Facing 0 is used throughout, so the expected dx values are the facing-right ones.
    EnemySlot& b = Boss33(c.x);
    b.state = ENEMY_AIRBORNE;
    b.pattern = static_cast<uint16_t>(c.kind);
    b.facing = 0;
    Frames(c.takeOff);
    EXPECT_EQ(b.airborne, 0) << "still crouching";
    // Clearing here means the spawn count below covers only the take-off frame.
    ClearSpawnCalls();
    Frames(1);
    ASSERT_EQ(b.airborne, 1);
    EXPECT_FLOAT_EQ(b.E_DX, c.dx);
    // One gravity step is already applied on the take-off frame: kind 1's -2.5 reads -2.4 after
    // it.
    EXPECT_FLOAT_EQ(b.E_DY, c.dy + c.gravity);
    EXPECT_EQ(SoundCount(SE_JUMP), 1);
    EXPECT_EQ(SpawnCallCount("SpawnEffect"), 1) << "the resting puff of the dust";
  }
}

// The leap before the last phase ends exactly on the centre, passing through
// terrain for its first 16 ticks; the event's leap aims 240 px past it.
TEST_F(Kind33Unit, TheCentreLeapsAimAtTheCentre) {
  // The three starts cover far left, near left and far right. From 150 the take-off speed is (800
  // - 150) / 128, about 5.08 px a frame. Facing stays 1 whichever side the boss starts from.
  for (const float x : {150.0f, 500.0f, 1450.0f}) {
    SCOPED_TRACE(x);
    EnemySlot& b = Boss33(x);
    b.state = ENEMY_AIRBORNE;
    b.pattern = 5;
    Frames(13);
    ASSERT_EQ(b.airborne, 1);
    EXPECT_EQ(b.facing, 1);
    EXPECT_FLOAT_EQ(b.E_DX, (800 - x) / 128);
    EXPECT_EQ(b.aiTimer, 16 - 1) << "counted down once";
    // A 400-frame bound keeps a leap that never lands from hanging the test.
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].airborne == 0; }, 400));
    EXPECT_EQ(b.E_X, 800);
  }
  // Kind 4 aims 240 px past the centre at 1040: from 300 that is 740 / 168, about 4.40 px a frame.
  EnemySlot& b = Boss33(300);
  b.state = ENEMY_AIRBORNE;
  b.pattern = 4;
  Frames(13);
  EXPECT_FLOAT_EQ(b.E_DX, (1040 - 300) / 168.0f);
  EXPECT_EQ(b.facing, 1);
}

// ---------------------------------------------------------------------------
// Breaks
// ---------------------------------------------------------------------------

// A broken phase: the break leap on E_TIME 1 facing the centre, then (above
// 64, counted from the take-off) action 6, whose frame 5 starts the next row;
// before the last phase with two clean declarations, action 16 instead.
TEST_F(Kind33Unit, TheBreakLeapsThenOpensTheNextRow) {
  // phasesLeft and the clean-declaration count set before the break; then the jump kind, the
  // action that follows the landing, and the row it must open.
  struct Case {
    int phasesLeft, perfect;
    int jump, action, row;
  };
  for (const Case& c : {Case{4, 0, 3, 6, 1}, Case{3, 0, 3, 6, 2}, Case{1, 1, 5, 6, 4}, Case{1, 2, 5, 16, 5}}) {
    SCOPED_TRACE(testing::Message() << "phasesLeft " << c.phasesLeft << " perfect " << c.perfect);
    // perfectPhaseCount and activeSpecials are globals, so they are reset on each case; otherwise
    // one case's values would carry into the next.
    perfectPhaseCount = c.perfect;
    ResetGlobal(activeSpecials);
    EnemySlot& b = Boss33(500);
    b.phasesLeft = static_cast<uint8_t>(c.phasesLeft);
    // Zero life is what breaks the phase. Two frames are enough to reach the break leap on E_TIME
    // 1.
    b.E_LIFE = 0;
    Frames(2);
    ASSERT_EQ(b.state, ENEMY_AIRBORNE);
    EXPECT_EQ(b.pattern, c.jump);
    EXPECT_EQ(b.facing, 0) << "facing the centre";
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].state == ENEMY_ACTION; }, 400));
    EXPECT_EQ(b.action, c.action);
    if (c.action == 16) {
      // Untouchable until its frame 1 tick 360 starts the last row.
      for (int i = 0; i < 400; ++i) {
        Frames(1);
        if (BossPhaseSlot().active != 0 || b.state != ENEMY_ACTION) break;
        EXPECT_GT(b.guard, 0);
      }
      EXPECT_EQ(b.frame, 2);
      EXPECT_EQ(b.E_TIME, 1) << "the row starts on the frame's last tick";
    } else {
      ASSERT_TRUE(FramesUntil([] { return BossPhaseSlot().active != 0; }, 200));
      EXPECT_EQ(b.frame, 5);
    }
    EXPECT_EQ(BossPhaseSlot().rowIndex, c.row);
  }
}

// Three conditions are checked in order: life left blocks the event, another event id blocks it,
// and only with both cleared does the pass set event 29 and reset EVENT_TIME from 5 to 0.
TEST_F(Kind33Unit, TheThirdBreakIsTheStageEvent) {
  EnemySlot& b = Boss33();
  b.phasesLeft = 2;
  stageEventId = 12;
  Frames(1);
  EXPECT_EQ(stageEventId, 12) << "the boss has life left";
  b.E_LIFE = 0;
  Frames(1);
  EXPECT_EQ(stageEventId, 12) << "another event runs";
  stageEventId = 0;
  EVENT_TIME = 5;
  Frames(1);
  EXPECT_EQ(stageEventId, 29);
  EXPECT_EQ(EVENT_TIME, 0);
}

// ---------------------------------------------------------------------------
// Schedules
// ---------------------------------------------------------------------------

struct ScheduleCase {
  // One case runs a single enemy pass from a given loop time, then checks the state entered and,
  // where not -1, the clock, patternArg and facing left behind.
  const char* what;
  int row, phasesLeft, difficulty;
  float bossX, bossY, playerX;
  uint16_t patternArg;
  uint8_t situation;
  int loop;
  uint8_t state;
  int kindOrAction;     // jump kind in state 4, action in state 6
  int loopAfter;        // -1: not checked
  int patternArgAfter;  // -1: not checked
  int facingAfter;      // -1: not checked
};

// Phase 2 leaps at 240 on normal and at 180 on hard, and dashes at 320 only with patternArg 4;
// otherwise the clock drops to 0 for the next loop. Phase 3 loops at 780 on normal and at 900 on
// hard. Phase 5's loop point at 780 sends the clock back to 180, not 0. The phase 1 back-steps
// near a wall move the clock from 10 to 250.
constexpr ScheduleCase kSchedules[] = {
    {"phase 2: the ring keeps the cycle", 1, 4, DIFFICULTY_NORMAL, 600, 448, 200, 4, 0, 12, ENEMY_ACTION, 13, 12, 4, 1},
    {"phase 2: waiting", 1, 4, DIFFICULTY_NORMAL, 600, 448, 200, 1, 0, 239, ENEMY_NORMAL, 0, 239, 1, -1},
    {"phase 2: the leap to the centre", 1, 4, DIFFICULTY_NORMAL, 600, 448, 200, 1, 0, 240, ENEMY_AIRBORNE, 3, 240, 1,
     0},
    {"phase 2 hard: the leap at 180", 1, 4, DIFFICULTY_HARD, 900, 448, 200, 1, 0, 180, ENEMY_AIRBORNE, 3, 180, 1, 1},
    {"phase 2: the dash of the third loop", 1, 4, DIFFICULTY_NORMAL, 600, 448, 200, 4, 0, 320, ENEMY_ACTION, 12, 320, 4,
     1},
    {"phase 2: no dash, next loop", 1, 4, DIFFICULTY_NORMAL, 600, 448, 200, 3, 0, 320, ENEMY_NORMAL, 0, 0, 1, -1},
    {"phase 2 hard: loop at 260", 1, 4, DIFFICULTY_HARD, 600, 448, 200, 2, 0, 260, ENEMY_NORMAL, 0, 0, 0, -1},
    {"phase 2: after the dash, next loop", 1, 4, DIFFICULTY_NORMAL, 600, 448, 200, 1, 0, 400, ENEMY_NORMAL, 0, 0, 2,
     -1},
    {"phase 3: leap back", 2, 3, DIFFICULTY_NORMAL, 600, 448, 900, 1, 0, 48, ENEMY_AIRBORNE, 6, 48, -1, 0},
    {"phase 3: three-spot strike", 2, 3, DIFFICULTY_NORMAL, 600, 448, 900, 1, 0, 92, ENEMY_ACTION, 15, 92, 1, -1},
    {"phase 3: the spot dash", 2, 3, DIFFICULTY_NORMAL, 600, 448, 900, 1, 0, 320, ENEMY_ACTION, 12, 320, 0, -1},
    {"phase 3: stalking from far", 2, 3, DIFFICULTY_NORMAL, 300, 448, 900, 0, 0, 600, ENEMY_AIRBORNE, 3, 600, -1, 0},
    {"phase 3: stalking", 2, 3, DIFFICULTY_NORMAL, 600, 448, 900, 0, 0, 601, ENEMY_MOVING, 1, 601, -1, 0},
    {"phase 3: the stalking slash", 2, 3, DIFFICULTY_NORMAL, 800, 448, 900, 0, 0, 779, ENEMY_ACTION, 7, 779, 0, 0},
    {"phase 3: loop", 2, 3, DIFFICULTY_NORMAL, 600, 448, 900, 0, 0, 780, ENEMY_NORMAL, 0, 0, -1, -1},
    {"phase 3 hard: still facing at 719", 2, 3, DIFFICULTY_HARD, 300, 448, 900, 0, 0, 719, ENEMY_NORMAL, 0, 719, -1, 0},
    {"phase 3 hard: stalking from far at 720", 2, 3, DIFFICULTY_HARD, 300, 448, 900, 0, 0, 720, ENEMY_AIRBORNE, 3, 720,
     -1, 0},
    {"phase 3 hard: stalking at 899", 2, 3, DIFFICULTY_HARD, 600, 448, 900, 0, 0, 899, ENEMY_MOVING, 1, 899, -1, 0},
    {"phase 3 hard: loop at 900", 2, 3, DIFFICULTY_HARD, 600, 448, 900, 0, 0, 900, ENEMY_NORMAL, 0, 0, -1, -1},
    {"phase 5: the back-step into the streams", 4, 1, DIFFICULTY_NORMAL, 600, 448, 900, 0, 0, 48, ENEMY_ACTION, 11, 48,
     9, -1},
    {"phase 5: walking slash", 4, 1, DIFFICULTY_NORMAL, 800, 448, 900, 0, 0, 300, ENEMY_ACTION, 7, 520, 0, -1},
    {"phase 5 hard: dashes to the centre", 4, 1, DIFFICULTY_HARD, 300, 448, 200, 0, 0, 600, ENEMY_ACTION, 12, 600, 0,
     0},
    {"phase 5: loop point, stones when far", 4, 1, DIFFICULTY_NORMAL, 200, 448, 700, 0, 0, 780, ENEMY_ACTION, 14, 180,
     0, 0},
    {"phase 5: loop point", 4, 1, DIFFICULTY_NORMAL, 400, 448, 700, 0, 0, 780, ENEMY_NORMAL, 0, 180, 0, -1},
    {"phase 1: back-step near the right wall faces it", 0, 5, DIFFICULTY_NORMAL, 1450, 448, 1300, 2, 9, 10,
     ENEMY_ACTION, 11, 250, 0, 0},
    {"phase 1: back-step near the left wall faces it", 0, 5, DIFFICULTY_NORMAL, 150, 448, 300, 2, 9, 10, ENEMY_ACTION,
     11, 250, 0, 1},
    {"phase 1: the slash", 0, 5, DIFFICULTY_NORMAL, 800, 448, 850, 2, 8, 10, ENEMY_ACTION, 7, 10, 9, 0},
    {"phase 4: plan 2 back-steps, wall 200", 3, 2, DIFFICULTY_NORMAL, 1375, 448, 1450, 2, 9, 10, ENEMY_ACTION, 11, 250,
     9, 1},
    {"phase 4 hard: plan 2 back-steps, wall 250", 3, 2, DIFFICULTY_HARD, 1375, 448, 1450, 2, 9, 10, ENEMY_ACTION, 11,
     250, 9, 0},
    {"phase 4 hard: deep plan 1 dashes to the centre", 3, 2, DIFFICULTY_HARD, 1300, 1190, 1500, 1, 7, 5, ENEMY_ACTION,
     12, -1, 0, 1},
    {"phase 4 hard: deep plan 0 dashes to the centre", 3, 2, DIFFICULTY_HARD, 300, 1190, 100, 0, 1, 30, ENEMY_ACTION,
     12, 30, 0, 0},
    {"phase 4: plan 0 walks", 3, 2, DIFFICULTY_NORMAL, 300, 1190, 100, 0, 1, 30, ENEMY_MOVING, 1, 30, 0, 1},
};

TEST_F(Kind33Unit, SchedulesOfThePhases) {
  for (const ScheduleCase& c : kSchedules) {
    SCOPED_TRACE(c.what);
    difficulty = static_cast<uint8_t>(c.difficulty);
    // The player is placed first so the boss's facing can be derived from the player's position.
    player.x = c.playerX;
    player.y = c.bossY;
    EnemySlot& b = Boss33(c.bossX, c.bossY);
    b.facing = c.playerX < c.bossX ? 0 : 1;  // away from the character
    Running(b, c.row, c.phasesLeft);
    b.patternArg = c.patternArg;
    b.situation = c.situation;
    // Set after Running, which zeroes the clock.
    BossLoopTime() = static_cast<uint16_t>(c.loop);
    // A bare pass, not Frames, so loopAfter shows only what the schedule itself wrote to the
    // clock.
    UpdateEnemies();
    EXPECT_EQ(b.state, c.state);
    if (c.state == ENEMY_AIRBORNE) EXPECT_EQ(b.pattern, c.kindOrAction);
    if (c.state == ENEMY_ACTION) EXPECT_EQ(b.action, c.kindOrAction);
    if (c.loopAfter >= 0) EXPECT_EQ(BossLoopTime(), c.loopAfter);
    if (c.patternArgAfter >= 0) EXPECT_EQ(b.patternArg, c.patternArgAfter);
    if (c.facingAfter >= 0) EXPECT_EQ(b.facing, c.facingAfter);
  }
}

// Phase 2 over three loops: a ring at the start of each, one dash, the quip
// once (said in the story, only marked in the exhibition).
TEST_F(Kind33Unit, PhaseTwoLoopsWithADashEveryThirdLoopAndOneQuip) {
  // Normal difficulty in story mode loops every 320 frames; hard in the exhibition mode loops
  // every 260.
  for (const auto& [level, mode, period] :
       {std::tuple{DIFFICULTY_NORMAL, GAME_MODE_STORY, 320}, std::tuple{DIFFICULTY_HARD, GAME_MODE_ENBU, 260}}) {
    SCOPED_TRACE(level);
    difficulty = static_cast<uint8_t>(level);
    gameMode = static_cast<uint8_t>(mode);
    // The quip flags and scenario part are globals, reset here so the second case can quip again.
    ResetGlobal(quipOnceFlags);
    scenarioPart = SCENARIO_NONE;
    EnemySlot& b = Boss33(400);
    player.x = 1200;
    Running(b, 1, 4);
    std::vector<int> resets;
    int rings = 0, dashes = 0, quips = 0;
    uint8_t action = 0;
    // Stops after three loop resets, with four periods as the bound, which leaves room for the
    // longer loop that holds the dash.
    for (int i = 0; i < 4 * period && resets.size() < 3; ++i) {
      const int loop = BossLoopTime();
      Frames(1);
      // A reset shows as the clock falling below its value from before the frame.
      if (BossLoopTime() < loop) resets.push_back(i);
      const uint8_t now = b.state == ENEMY_ACTION ? b.action : 0;
      // Actions are counted on entry only, so a ring that lasts many frames counts once.
      if (now != action && now == 13) ++rings;
      if (now != action && now == 12) ++dashes;
      action = now;
      // The part is cleared after being counted, so one quip is seen on one frame only.
      if (scenarioPart == SCENARIO_QUIP) {
        ++quips;
        scenarioPart = SCENARIO_NONE;
      }
    }
    EXPECT_EQ(rings, 3);
    EXPECT_EQ(dashes, 1);
    EXPECT_EQ(quips, mode == GAME_MODE_STORY ? 1 : 0);
    EXPECT_EQ(quipOnceFlags[0], 1);
    ASSERT_EQ(resets.size(), 3u);
    // The clock starts at 0 and rises by one a frame, so the first reset lands exactly on the
    // period.
    EXPECT_EQ(resets[0], period);
    EXPECT_GT(resets[1] - resets[0], period) << "the dash runs past the loop's end";
    EXPECT_EQ(resets[2] - resets[1], period) << "a loop without the dash";
  }
}

// The last row refills its armor whenever the boss is free between actions,
// slashes at 320 and back-steps at 1120 into the barrage.
TEST_F(Kind33Unit, TheLastRowRefillsItsArmorBetweenActions) {
  // Starts left of the centre so the back-step at 1120 has room to move right to 800.
  EnemySlot& b = Boss33(650);
  Running(b, 5, 1);
  ASSERT_EQ(bossPhaseRows[5].rowKind, ROW_KIND_LAST);
  // Armor emptied first, so the 9500 seen after one frame shows the refill between actions.
  b.E_AMOR = 0;
  BossLoopTime() = 100;
  Frames(1);
  EXPECT_EQ(b.E_AMOR, 9500);
  EXPECT_LT(b.guard, 0);
  EXPECT_EQ(b.airborne, 1);
  BossLoopTime() = 320;
  Frames(1);
  EXPECT_TRUE(Acts(7));
  // The state and x are reset by hand so the slash's own motion does not affect the 1120 check.
  b.state = ENEMY_NORMAL;
  b.E_X = 650;
  BossLoopTime() = 1120;
  // A bare pass keeps the clock at 1120 while the schedule reads it.
  UpdateEnemies();
  EXPECT_TRUE(Acts(11));
  EXPECT_EQ(b.patternArg, 9);
  EXPECT_EQ(b.facing, 1) << "left of the centre it faces left to step back to it";
  ASSERT_TRUE(FramesUntil([] { return !Acts(11); }, 200));
  EXPECT_EQ(b.E_X, 800) << "stopped on the centre";
  ASSERT_TRUE(FramesUntil([] { return Acts(16); }, 200));
  // The barrage's entry restarts the clock, and Frames then counts it once.
  EXPECT_EQ(BossLoopTime(), 1);
}

// ---------------------------------------------------------------------------
// Actions
// ---------------------------------------------------------------------------

TEST_F(Kind33Unit, ThePhaseThreeDashPicksTheSpotByTheCharacter) {
  // Spot 0 is chosen below x 650, spot 1 from 650 to 949, and spot 2 from 950 up.
  for (const auto& [px, spot] :
       {std::pair{649.0f, 0}, std::pair{650.0f, 1}, std::pair{949.0f, 1}, std::pair{950.0f, 2}}) {
    SCOPED_TRACE(px);
    player.x = px;
    EnemySlot& b = Acting(6, 200);
    b.phasesLeft = 3;
    // The spot is read on the first frame the boss moves, when the dash has chosen its target.
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].E_DX != 0; }, 40));
    EXPECT_EQ(b.patternArg, spot);
    EXPECT_EQ(SoundCount(SE_JUMP), 1);
    ClearSpawnCalls();
  }
}

// The follow-up slash after a slash that downed the character closes to 96 px
// over its frames 0 to 2 with the flash and the slow motion; in phase 3 it
// holds its place.
TEST_F(Kind33Unit, TheFollowUpSlashChasesTheDownedCharacter) {
  for (const int phasesLeft : {5, 3}) {
    SCOPED_TRACE(phasesLeft);
    player.x = 700;
    // State 8 is the character's downed state that the slash's follow-up checks for.
    player.state = 8;
    EnemySlot& b = Acting(1, 400);
    b.facing = 0;
    b.phasesLeft = static_cast<uint8_t>(phasesLeft);
    ASSERT_TRUE(FramesUntil([] { return Acts(8); }, 200));
    EXPECT_EQ(b.patternArg, 1);
    const float start = b.E_X;
    int slow = 0;
    // Frames 0 to 2 of action 8 are stepped. slowMotionFrames is cleared after each frame, so
    // `slow` counts the frames on which slow motion was started.
    while (Acts(8) && b.frame < 3) {
      Frames(1);
      if (slowMotionFrames > 0) ++slow;
      slowMotionFrames = 0;
    }
    if (phasesLeft == 5) {
      // With the character at 700, a 96-px gap ends near 604.
      EXPECT_NEAR(b.E_X, 604, 7) << "the chase settles within 0.2 a step";
      EXPECT_EQ(slow, 1);
      EXPECT_EQ(EffectCalls("SpawnEffect", 104), 1);
    } else {
      // In phase 3 the follow-up only takes its 14-px step.
      EXPECT_EQ(b.E_X, start + 14) << "only the step forward";
      EXPECT_EQ(slow, 0);
    }
    ClearSpawnCalls();
  }
}

TEST_F(Kind33Unit, OnTheHardDifficultyTheRingSkipsToItsFlash) {
  for (const int level : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    SCOPED_TRACE(level);
    difficulty = static_cast<uint8_t>(level);
    EnemySlot& b = Acting(7);
    b.patternArg = 4;
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].frame == 1; }, 40));
    int frames = 0;
    // Counts the frames from the start of frame 1 to the flash effect: 24 on normal, 1 on hard.
    while (EffectCalls("SpawnEffect", 105) == 0 && frames < 100) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(frames, level == DIFFICULTY_HARD ? 1 : 24);
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].frame == 3; }, 100));
    const std::vector<SpawnCall> ring = ObjectsFrom(13);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0].args[kArgPattern], 101);
    const std::vector<SpawnCall> wave = ObjectsFrom(20);
    ASSERT_EQ(wave.size(), 1u);
    EXPECT_EQ(wave[0].args[kArgPattern], 0);
    ClearSpawnCalls();
  }
}

TEST_F(Kind33Unit, TheStoneCallDropsStonesOnlyWhileAPhaseRuns) {
  struct Case {
    int difficulty;
    bool running;
    size_t stones;
  };
  // No phase running means no stones; a running phase drops 3 on normal and 8 on hard.
  for (const Case& c :
       {Case{DIFFICULTY_NORMAL, false, 0}, Case{DIFFICULTY_NORMAL, true, 3}, Case{DIFFICULTY_HARD, true, 8}}) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.running);
    difficulty = static_cast<uint8_t>(c.difficulty);
    // Set before the action is entered so the action sees the phase state from its start.
    BossPhaseSlot().active = c.running ? 1 : 0;
    EnemySlot& b = Acting(8);
    shakeFrames = 0;
    ASSERT_TRUE(FramesUntil([] { return !Acts(14); }, 300));
    EXPECT_EQ(ObjectsFrom(14).size(), c.stones);
    EXPECT_EQ(SoundCount(SE_SHOT04), 1);
    EXPECT_GE(shakeFrames, 20);
    (void)b;
    ClearSpawnCalls();
  }
}

// The barrage: 41 rings of 8 bullets from copies playing row 23 and the aura
// at frame 5 tick 150; as the opening it holds frame 1 for 360 ticks, with a
// phase running it leaves frame 1 at tick 48.
TEST_F(Kind33Unit, TheBarrageFiresFortyOneRingsAndTheAura) {
  // Once as the opening (no phase running) and once inside the last row.
  for (const bool running : {false, true}) {
    SCOPED_TRACE(running);
    ResetGlobal(activeSpecials);
    EnemySlot& b = Acting(10);
    b.phasesLeft = 1;
    if (running) Running(b, 5, 1);
    // Frame 1 is timed from its first frame: 360 ticks as the opening, 48 with a phase running.
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].frame == 1; }, 40));
    int frame1 = 0;
    while (b.frame == 1 && frame1 < 400) {
      Frames(1);
      ++frame1;
    }
    EXPECT_EQ(frame1, running ? 48 : 360);
    // Active in both cases, so the barrage opens a row even when none was running before.
    EXPECT_NE(BossPhaseSlot().active, 0);
    ASSERT_TRUE(FramesUntil([] { return !Acts(16); }, 600));
    const std::vector<SpawnCall> bullets = ObjectsFrom(23);
    ASSERT_EQ(bullets.size(), 41u * 8);
    // The 328 bullets carry patterns 0 to 327 in the order they are spawned.
    for (size_t i = 0; i < bullets.size(); ++i) EXPECT_EQ(bullets[i].args[kArgPattern], i);
    const std::vector<SpawnCall> aura = ObjectsFrom(16);
    ASSERT_EQ(aura.size(), 1u);
    EXPECT_EQ(aura[0].args[kArgPattern], 0);
    EXPECT_EQ(SoundCount(SE_ACT18), 1);
    // Slow motion is cleared so it does not carry into the second case.
    slowMotionFrames = 0;
    ClearSpawnCalls();
  }
}

// Mended: a script's pose number past row 19 holds the row's last frame.
TEST_F(Kind33Unit, ThePoseHoldsAFrameOfItsRow) {
  // Poses 2 and 3 hold their own frames, 999 holds the row's last frame 3, and 256 holds frame 0.
  for (const auto& [pose, frame] : {std::pair{2, 2}, std::pair{3, 3}, std::pair{999, 3}, std::pair{256, 0}}) {
    EnemySlot& b = Acting(13);
    b.pattern = static_cast<uint16_t>(pose);
    Frames(100);
    EXPECT_EQ(b.state, ENEMY_ACTION);
    EXPECT_EQ(b.frame, frame) << "pose " << pose;
    // After 100 frames E_TIME has not run past 65, so the pose holds its frame instead of playing
    // the row on.
    EXPECT_LE(b.E_TIME, 65);
  }
}

// ---------------------------------------------------------------------------
// The fight through the stage frame
// ---------------------------------------------------------------------------

struct Kind33Fight : StageTest {
  // Spawn calls are cleared after the harness starts so the counts in each test begin empty.
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
    ClearSpawnCalls();
  }
};

TEST_F(Kind33Fight, StageThreeCutsTheSheetsOfRowsZeroToNineteen) {
  std::vector<std::string> log;
  // The logged entry must write no "Error" line and must map this kind to slot 11.
  ASSERT_TRUE(EnterBossAreaLogging(3, &log));
  ExpectNoLogLines(log, "Error");
  EXPECT_EQ(kindMotionSlot[KIND_BOSS_STAGE3], kSlot);
  // Rows 0 to 19 of the 24 rows get cut sheets.
  ExpectBossSheetsCut(kSlot, 20, 24);
  // The edge streams are drawn from row 15's sheet; the action is put back.
  EnterEnemyAction(Boss(), 16);
  Boss().E_TIME = 60;
  DrawEnemies();
  // After drawing, action holds 22 while drawnAction records that row 15's sheet was used.
  EXPECT_EQ(Boss().action, 22);
  EXPECT_EQ(Boss().drawnAction, 15);
}

// Row 0 starts at once; broken, the boss leaps toward the centre and opens
// row 1 with action 6.
TEST_F(Kind33Fight, TheFirstBreakOpensTheRingPhase) {
  ASSERT_TRUE(EnterBossArea(3));
  // One frame is enough for row 0 to start.
  StepBossFramesSafely(1);
  EXPECT_NE(BossPhase().active, 0);
  EXPECT_EQ(BossPhase().rowIndex, 0);
  ASSERT_TRUE(BreakBossPhase());
  EXPECT_EQ(Boss().phasesLeft, 4);
  // Break leap first (kind 3), then action 6, then row 1; each wait has its own bound.
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_AIRBORNE && Boss().pattern == 3; }, 1500));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Acts(6); }, 400));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 200));
  EXPECT_EQ(BossPhase().rowIndex, 1);
  // The first row-1 action seen running freely must be the ring, action 13.
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhaseRunsFreely() && Acts(13); }, 600)) << "the ring";
}

}  // namespace
