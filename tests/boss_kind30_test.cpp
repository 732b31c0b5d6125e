// The stage-0 boss: its tables and sheets, its sprite cells, its jumps, its
// actions, and its fight through the stage frame from the battle start to
// the endless run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"
#include "support/boss_fixture.h"
#include "support/boss_harness.h"
#include "support/enemy_fixture.h"
#include "support/stage_harness.h"
#include "wrap/spawn_calls.h"

namespace {

constexpr int kSlot = 3;  // the stage-0 boss's motion slot

// ---------------------------------------------------------------------------
// A boss on a flat floor at y 480, stepped by the enemy pass alone
// ---------------------------------------------------------------------------

struct Kind30Unit : EnemyTest {
  // One top line spans x 0 to 2400 at y 480, and the half width of 1200 is its middle. The slot's
  // tables are filled here, so no stage load is needed. The spawn log is cleared last, so each
  // test counts only its own calls.
  void SetUp() override {
    EnemyTest::SetUp();
    Line(TERRAIN_TOP, 0, 480, 2400, 480);
    mapHalfWidthPx = 1200;
    kindMotionSlot[KIND_BOSS_STAGE0] = kSlot;
    FillMotionHeadersKind30(kSlot);
    FillMotionFramesKind30(kSlot);
    player.x = 200;
    player.y = 448;
    player.LIFE = 500;
    ClearSpawnCalls();
  }

  // The boss standing on the floor, outside any fight (no phase is started).
  static EnemySlot& Boss30(float x = 800, float y = 448) {
    EnemySlot& b = Place(0, KIND_BOSS_STAGE0, x, y);
    b.onGround = 1;
    b.groundLine = 0;
    b.isBoss = 1;
    return b;
  }

  // n frames of the enemy pass; slowed: the four sub-steps of slow motion.
  static void Frames(int n, bool slowed = false) {
    for (int i = 0; i < n; ++i) {
      if (slowed) subStep = (subStep + 1) % 4;
      UpdateEnemies();
    }
  }
};

// kind is the jump pattern. takeOff is the number of crouching frames. dy and dx are the take-off
// speeds. gravity and slowGravity are added per frame, and cap is the highest fall speed.
struct JumpCase {
  int kind;
  int takeOff;
  float dy, dx;  // dx for facing right
  float gravity, slowGravity, cap;
};

// In every row slowGravity is a quarter of gravity (0.1 to 0.025, 0.154 to 0.0385). Kinds 2 and 5
// have a negative dx, so facing right they jump backward.
constexpr JumpCase kJumps[] = {
    {1, 16, -3.0f, 1.8f, 0.1f, 0.025f, 3.0f},       {2, 12, -2.0f, -2.25f, 0.154f, 0.0385f, 3.5f},
    {3, 12, -2.75f, 2.25f, 0.14f, 0.035f, 2.0f},    {4, 24, -3.0f, 2.25f, 0.1f, 0.025f, 3.0f},
    {5, 12, -2.0f, -3.375f, 0.154f, 0.0385f, 3.5f},
};

// For kind 1 facing right: after 16 frames it still crouches. Frame 17 takes off with E_DY -3.0 +
// 0.1 = -2.9, and ten more frames give -3.0 + 11 * 0.1 = -1.9.
TEST_F(Kind30Unit, JumpsTakeOffAtTheirTickWithMirroredSpeedsAndFallByTheirGravity) {
  for (const JumpCase& c : kJumps) {
    for (uint8_t facing : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << " facing " << int(facing));
      EnemySlot& b = Boss30();
      b.state = ENEMY_AIRBORNE;
      b.pattern = static_cast<uint16_t>(c.kind);
      b.facing = facing;
      Frames(c.takeOff);
      EXPECT_EQ(b.airborne, 0) << "still crouching";
      Frames(1);
      ASSERT_EQ(b.airborne, 1);
      EXPECT_FLOAT_EQ(b.E_DX, facing == 0 ? c.dx : -c.dx);
      EXPECT_FLOAT_EQ(b.E_DY, c.dy + c.gravity) << "gravity from the take-off frame on";
      EXPECT_LT(b.E_Y, 448) << "it leaves the floor";
      Frames(10);
      EXPECT_NEAR(b.E_DY, c.dy + 11 * c.gravity, 1e-4);
    }
    // High in the air: ten frames from rest, normal and slowed; then the cap.
    for (bool slowed : {false, true}) {
      EnemySlot& b = Boss30(800, 40);
      b.state = ENEMY_AIRBORNE;
      b.airborne = 1;
      b.onGround = 0;
      b.pattern = static_cast<uint16_t>(c.kind);
      // The large count keeps slow motion on for all ten frames. Both globals are reset afterwards
      // so the next case starts unslowed.
      slowMotionFrames = slowed ? 1000 : 0;
      Frames(10, slowed);
      EXPECT_NEAR(b.E_DY, 10 * (slowed ? c.slowGravity : c.gravity), 1e-4) << "slowed " << slowed;
      slowMotionFrames = 0;
      subStep = 0;
      // The cap is checked only on the normal run. After 35 frames kind 1 would reach 3.5, so E_DY
      // must have stopped at 3.0.
      if (slowed) continue;
      Frames(25);
      ASSERT_EQ(b.airborne, 1);
      EXPECT_FLOAT_EQ(b.E_DY, c.cap);
    }
  }
}

// One boss makes three pattern-4 jumps in a row. Each effect with first argument 24 is a mark: six
// marks with parameter 0, then four with parameter 1, then six again, and their angles count 0
// upward.
TEST_F(Kind30Unit, TheJumpWithTheMarksAlternatesSixAndFour) {
  EnemySlot& b = Boss30();
  for (const auto& [marks, param] : {std::pair{6, 0}, std::pair{4, 1}, std::pair{6, 0}}) {
    // airborne and E_TIME are reset so each jump crouches again. The 24-frame take-off of kind 4
    // then falls inside the 25 frames run.
    b.state = ENEMY_AIRBORNE;
    b.airborne = 0;
    b.E_TIME = 0;
    b.pattern = 4;
    ClearSpawnCalls();
    Frames(25);
    std::vector<double> angles;
    for (const SpawnCall& call : SpawnCallsOf("SpawnEffect")) {
      if (call.args[0] != 24) continue;
      EXPECT_EQ(call.args[1], 500);
      EXPECT_EQ(call.args[4], param);
      angles.push_back(call.args[5]);
    }
    ASSERT_EQ(static_cast<int>(angles.size()), marks);
    for (int i = 0; i < marks; ++i) EXPECT_EQ(angles[i], i);
    EXPECT_EQ(SpawnCallCount("PlaySoundEffect"), 1) << "the jump sound";
    // The 300 frames let the boss land, so each jump is checked to end standing.
    Frames(300);  // back on the floor
    ASSERT_EQ(b.state, ENEMY_NORMAL);
  }
}

// The shot fans: three patterns on the normal difficulty, ten on the hard one.
TEST_F(Kind30Unit, FanShotsByDifficulty) {
  struct Case {
    int difficulty;
    std::vector<double> patterns;
  };
  const Case cases[] = {{DIFFICULTY_NORMAL, {0, 1, 2}}, {DIFFICULTY_HARD, {0, 1, 2, 3, 4, 0, 1, 2, 3, 4}}};
  for (const Case& c : cases) {
    difficulty = static_cast<uint8_t>(c.difficulty);
    EnemySlot& b = Boss30();
    // Action 1 is started at frame 4, so the fan is fired from that frame on.
    EnterBossAction(b, 1, false);
    b.frame = 4;
    ClearSpawnCalls();
    Frames(22);
    std::vector<double> patterns;
    for (const SpawnCall& call : SpawnCallsOf("SpawnEnemyAttackObject")) patterns.push_back(call.args[8]);
    EXPECT_EQ(patterns, c.patterns) << "difficulty " << c.difficulty;
  }
}

// Mended: a script's pose number past the pose row holds the row's last frame.
TEST_F(Kind30Unit, ThePoseHoldsItsFrameWithinTheRow) {
  struct Case {
    uint16_t pattern;
    int frame;
  };
  // Poses 2 and 3 are kept as they are. Pose 999 holds the row's last frame, 3, and pose 256 is
  // expected at frame 0.
  for (const Case& c : {Case{2, 2}, Case{3, 3}, Case{999, 3}, Case{256, 0}}) {
    EnemySlot& b = Boss30();
    EnterBossAction(b, 15, false);
    b.pattern = c.pattern;
    // Thirty frames are enough for the pose to settle, and the boss is expected to stay in the
    // action state the whole time.
    Frames(30);
    EXPECT_EQ(b.state, ENEMY_ACTION);
    EXPECT_EQ(b.frame, c.frame) << "pose " << c.pattern;
    EXPECT_EQ(b.E_TIME, 2) << "held at 1, then the tick";
  }
}

// ---------------------------------------------------------------------------
// Sprite cells
// ---------------------------------------------------------------------------

struct CellCase {
  const char* what;
  uint8_t state;
  int battle;
  int32_t time;
  uint8_t landTimer;
  float dx;
  uint8_t facing;
  uint16_t pattern;
  uint8_t airborne;
  uint8_t actionArg, frame;
  int cell;
  int action;        // the row drawn
  int writtenFrame;  // -1: frame kept
};

// Backward landing: landTimer 10, moving right while facing left, draws row 18 and writes frame
// 18. Late with landTimer 1, moving left while facing right, it draws cell 22 in the same row.
constexpr CellCase kCells[] = {
    {"idle loop before the battle", ENEMY_APPEARING, 0, 21, 0, 0, 0, 0, 0, 0, 0, 5, 0, 5},
    {"battle stance", ENEMY_APPEARING, 5, 21, 0, 0, 0, 0, 0, 0, 0, 12, 0, -1},
    {"battle stance, standing", ENEMY_NORMAL, 5, 60, 0, 0, 0, 0, 0, 0, 0, 12, 0, -1},
    {"forward landing", ENEMY_NORMAL, 5, 0, 6, 1, 0, 0, 0, 0, 0, 21, 2, 21},
    {"backward landing", ENEMY_NORMAL, 5, 0, 10, 1, 1, 0, 0, 0, 0, 18, 18, 18},
    {"backward landing, late", ENEMY_NORMAL, 5, 0, 1, -1, 0, 0, 0, 0, 0, 22, 18, 22},
    {"walk", ENEMY_MOVING, 5, 37, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1},
    {"crouch", ENEMY_AIRBORNE, 5, 4, 0, 0, 0, 1, 0, 0, 0, 1, 2, -1},
    {"kind 1 rising, first ticks", ENEMY_AIRBORNE, 5, 2, 0, 1, 0, 1, 1, 0, 0, 3, 2, -1},
    {"kind 1 rising loop", ENEMY_AIRBORNE, 5, 9, 0, 1, 0, 1, 1, 0, 0, 4, 2, -1},
    {"kind 1 turning to fall", ENEMY_AIRBORNE, 5, 21, 0, 1, 0, 1, 1, 0, 0, 7, 2, -1},
    {"kind 1 falling loop", ENEMY_AIRBORNE, 5, 48, 0, 1, 0, 1, 1, 0, 0, 17, 2, -1},
    {"backward jump", ENEMY_AIRBORNE, 5, 48, 0, 1, 1, 2, 1, 0, 0, 17, 18, -1},
    {"endless run", ENEMY_AIRBORNE, 5, 7, 0, 0, 0, 6, 1, 0, 0, 6, 18, -1},
    {"fan firing loop", ENEMY_ACTION, 5, 7, 0, 0, 0, 0, 0, 1, 4, 0, 7, -1},
    {"spin 13", ENEMY_ACTION, 5, 1, 0, 0, 0, 0, 1, 14, 1, 13, 2, -1},
    {"spin 10", ENEMY_ACTION, 5, 5, 0, 0, 0, 0, 1, 14, 1, 10, 2, -1},
    {"spin 11", ENEMY_ACTION, 5, 9, 0, 0, 0, 0, 1, 14, 1, 11, 2, -1},
    {"spin 12", ENEMY_ACTION, 5, 13, 0, 0, 0, 0, 1, 14, 1, 12, 2, -1},
    {"after the spin", ENEMY_ACTION, 5, 32, 0, 0, 0, 0, 1, 14, 1, 1, 20, -1},
    {"final break held at 9", ENEMY_ACTION, 5, 3, 0, 0, 0, 0, 0, 11, 12, 9, 17, -1},
    {"knock-back, pattern 1", ENEMY_KNOCKBACK, 5, 40, 0, 0, 0, 1, 0, 0, 0, 7, 3, -1},
    {"knock-back past the sheet", ENEMY_KNOCKBACK, 5, 40, 0, 0, 0, 3, 0, 0, 0, 7, 3, -1},
    {"defeated, lying", ENEMY_DEFEATED, 5, 499, 0, 0, 0, 0, 0, 0, 0, 4, 4, -1},
    {"defeated, getting up", ENEMY_DEFEATED, 5, 508, 0, 0, 0, 0, 0, 0, 0, 6, 4, -1},
};

TEST_F(Kind30Unit, SpriteCells) {
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.what);
    EnemySlot& b = Boss30();
    b.state = c.state;
    BOSS_BATTLETIME = c.battle;
    b.E_TIME = c.time;
    b.landTimer = c.landTimer;
    b.E_DX = c.dx;
    b.facing = c.facing;
    b.pattern = c.pattern;
    b.airborne = c.airborne;
    b.actionArg = c.actionArg;
    b.frame = c.frame;
    // The action stored is the one the state machine would hold. Action states use actionArg + 6,
    // so actionArg 14 stores 20, the row drawn after the spin, while the spin itself draws row 2.
    b.action = c.state == ENEMY_ACTION      ? static_cast<uint8_t>(c.actionArg + 6)
               : c.state == ENEMY_KNOCKBACK ? 3
               : c.state == ENEMY_DEFEATED  ? 4
               : c.state == ENEMY_AIRBORNE  ? 2
                                            : 0;
    ExpectSpriteCell(SelectSpriteFrameKind30, b, c.cell, c.action, c.writtenFrame);
  }
}

// ---------------------------------------------------------------------------
// The fight through the stage frame
// ---------------------------------------------------------------------------

struct Kind30Fight : StageTest {
  // The fight tests run whole stage frames, so only the spawn log needs clearing here.
  void SetUp() override {
    StageTest::SetUp();
    ClearSpawnCalls();
  }
};

// The boss rush places the boss high; it still hangs there when the battle
// starts (scripted scenes keep the written motion), then falls, lands and
// makes its first choice once the landing has settled.
TEST_F(Kind30Fight, ABossPlacedInTheAirFallsAtTheBattleStart) {
  // In the boss rush the boss starts high above the floor.
  ASSERT_TRUE(EnterBossArea(0, GAME_MODE_BOSS_RUSH));
  SkipToBattle();
  ASSERT_GT(BOSS_BATTLETIME, 0);
  EXPECT_EQ(Boss().state, ENEMY_AIRBORNE);
  EXPECT_EQ(Boss().airborne, 1);
  EXPECT_LT(Boss().E_Y, 300);
  // situation is cleared so that a later choice can be seen as it turns non-zero.
  Boss().situation = 0;
  float lastY = Boss().E_Y;
  int frames = 0;
  // The fall is capped at 300 frames, so a boss that never lands fails the assert below instead of
  // hanging the test.
  while (Boss().airborne != 0 && frames++ < 300) {
    StepBossFramesSafely(1);
    EXPECT_GE(Boss().E_Y, lastY) << "falls every frame";
    lastY = Boss().E_Y;
  }
  ASSERT_EQ(Boss().airborne, 0);
  EXPECT_EQ(Boss().state, ENEMY_NORMAL);
  EXPECT_NEAR(Boss().E_Y, 448, 1) << "on the floor";
  EXPECT_GT(Boss().landTimer, 0);
  Boss().situation = 0;
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().situation != 0; }, 400)) << "a choice after the landing";
  EXPECT_EQ(Boss().landTimer, 0) << "once the landing has settled";
  EXPECT_EQ(Boss().airborne, 0);
  EXPECT_EQ(BossPhase().rowIndex, 0);
}

// With ten landing frames left and the loop time at 0, one frame keeps both the loop time and
// situation at zero. Twelve frames later the landing has run out and a choice is made.
TEST_F(Kind30Fight, ALandingPostponesTheChoiceOfPhaseOne) {
  ASSERT_TRUE(EnterBossArea(0));
  StepBossFramesSafely(1);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_NORMAL && Boss().airborne == 0; }, 400));
  StepBossFramesSafely(40);
  EnemySlot& b = Boss();
  b.state = ENEMY_NORMAL;
  b.landTimer = 10;
  b.situation = 0;
  BossLoopTime() = 0;
  StepBossFramesSafely(1);
  EXPECT_EQ(BossLoopTime(), 0) << "the cycle starts again";
  EXPECT_EQ(b.situation, 0);
  StepBossFramesSafely(12);
  EXPECT_NE(b.situation, 0) << "the choice once the landing has settled";
}

// These predicates are the wait conditions passed to StepBossFramesSafelyUntil in the tests below.
bool BossStands() { return Boss().state == ENEMY_NORMAL && Boss().airborne == 0; }
bool BossHops() { return Boss().state == ENEMY_AIRBORNE && Boss().pattern == 3; }
bool BossBreaks() { return Boss().state == ENEMY_ACTION && Boss().actionArg == 0; }
bool SecondRowRuns() { return BossPhase().active != 0 && BossPhase().rowIndex == 1; }

// Each wait is bounded, so a stage that stalls fails the assert at that step instead of running
// on.
TEST_F(Kind30Fight, FromTheBattleStartThroughTheBreaksToTheThirdRow) {
  ASSERT_TRUE(EnterBossArea(0));
  StepBossFramesSafely(1);
  ASSERT_NE(BossPhase().active, 0) << "row 0 on the first think";
  EXPECT_EQ(BossPhase().rowIndex, 0);

  // The break: down, up, a hop to the centre, then action 0 starts row 1.
  ASSERT_TRUE(StepBossFramesSafelyUntil(BossStands, 600));
  // After the first break, 4 phases are left.
  ASSERT_TRUE(BreakBossPhase());
  EXPECT_EQ(Boss().phasesLeft, 4);
  ASSERT_TRUE(StepBossFramesSafelyUntil(BossHops, 1200));
  // The hop faces the centre: facing 1 at or right of mapHalfWidthPx, 0 to its left.
  EXPECT_EQ(Boss().facing, Boss().E_X >= mapHalfWidthPx ? 1 : 0);
  ASSERT_TRUE(StepBossFramesSafelyUntil(BossBreaks, 600));
  StepBossFramesSafely(1);
  EXPECT_GT(Boss().guard, 0) << "untouchable until the next row";
  ASSERT_TRUE(StepBossFramesSafelyUntil(SecondRowRuns, 600));
  // Row 1 is expected to begin with the boss at frame 7.
  EXPECT_EQ(Boss().frame, 7);

  // Row 1 crosses the arena while the character keeps to the left third.
  ASSERT_TRUE(StepBossFramesSafelyUntil(BossPhaseRunsFreely, 600));
  float lo = Boss().E_X, hi = Boss().E_X;
  // The character is put back at x 200 before every frame, so the spread of over 400 px comes from
  // the boss's own run.
  for (int i = 0; i < 700; ++i) {
    player.x = 200;
    StepBossFramesSafely(1);
    lo = std::min(lo, Boss().E_X);
    hi = std::max(hi, Boss().E_X);
  }
  EXPECT_GT(hi - lo, 400);

  // Row 2 starts on the boss's first think after it gets up.
  ASSERT_TRUE(BreakBossPhase());
  EXPECT_EQ(Boss().phasesLeft, 3);
  // The row is not chosen on the frame the boss gets up; the next frame starts row 2.
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state != ENEMY_DEFEATED; }, 1200));
  EXPECT_EQ(BossPhase().active, 0) << "the frame it gets up";
  StepBossFramesSafely(1);
  EXPECT_NE(BossPhase().active, 0);
  EXPECT_EQ(BossPhase().rowIndex, 2);
}

// The last break action, set up directly: frame 6 picks the last row by the
// clean declarations, frame 12 turns the arena into the endless run.
struct FinalCase {
  int perfect;
  int row;
  float playerX;
  int hidden;
};

TEST_F(Kind30Fight, TheFinalBreakPicksTheLastRowAndOpensTheEndlessRun) {
  // One clean declaration picks row 4 and leaves the character at 800 with the boss shown. Two
  // pick row 5, with the character at 1000000 and the boss hidden.
  for (const FinalCase& c : {FinalCase{1, 4, 800, 0}, FinalCase{2, 5, 1000000, 1}}) {
    SCOPED_TRACE(testing::Message() << "perfect " << c.perfect);
    ASSERT_TRUE(EnterBossArea(0));
    StepBossFramesSafely(2);
    ASSERT_TRUE(StepBossFramesSafelyUntil(BossStands, 600));
    EnemySlot& b = Boss();
    // With one phase left, no life and no active row, frame 6 of action 11 is the first point that
    // can choose a row. The action is started at frame 5 so it is reached quickly.
    b.phasesLeft = 1;
    b.E_LIFE = 0;
    BossPhase().active = 0;
    perfectPhaseCount = c.perfect;
    EnterBossAction(b, 11, false);
    b.frame = 5;
    ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().frame == 6; }, 200));
    StepBossFramesSafely(1);
    EXPECT_NE(BossPhase().active, 0);
    EXPECT_EQ(BossPhase().rowIndex, c.row);
    perfectPhaseCount = 2;  // a later clean declaration changes nothing

    ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state != ENEMY_ACTION; }, 1200));
    EXPECT_EQ(Boss().state, ENEMY_AIRBORNE);
    EXPECT_EQ(Boss().pattern, 6);
    EXPECT_EQ(Boss().hidden, c.hidden);
    // The width of 9999999 tiles gives a half width of 4999999 in integers, and the first line
    // ends at 9999999 * 32 = 319999968.
    EXPECT_EQ(mapWidthPx, 9999999);
    EXPECT_EQ(mapHalfWidthPx, 4999999);
    EXPECT_EQ(areaMaps[areaNumber].widthTiles, 9999999);
    EXPECT_EQ(areaMaps[areaNumber].lines[0].x2, 319999968u);
    EXPECT_EQ(endlessScroll, 1);
    EXPECT_FLOAT_EQ(player.x, c.playerX);
    EXPECT_NEAR(slowMotionFrames, 120, 1) << "set in the frame just run";
    EXPECT_TRUE(EnemyAttackObjects().empty());
    EXPECT_EQ(BossPhase().rowIndex, c.row);

    // The run: nothing read outside the area's tables (the sanitizer build
    // watches), and in the chase the boss never moves back.
    float lastX = Boss().E_X;
    // The 600 run frames keep the phase count at 1, and the boss is still in use at the end.
    for (int i = 0; i < 600; ++i) {
      StepBossFramesSafely(1);
      if (c.row == 4) {
        EXPECT_GE(Boss().E_X, lastX) << "frame " << i;
        EXPECT_GT(Boss().E_X, player.x) << "ahead of the character";
      }
      lastX = Boss().E_X;
    }
    EXPECT_EQ(Boss().phasesLeft, 1);
    EXPECT_NE(Boss().state, ENEMY_FREE);
  }
}

}  // namespace
