// The stage-5 boss: its tables and sprite cells, its phase routines and
// actions stepped by the enemy pass, its breaks, its last phase, and its
// appearances without phases (the story scenes and the exhibition).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "support/enemy_fixture.h"
#include "support/spawn_queries.h"
#include "wrap/spawn_calls.h"

namespace {

// Passed to SetUpBossArena and read back through enemyMotionHeaders[kSlot] and
// enemyMotionFrames[kSlot] in the table test, so the fill functions must write to this index.
constexpr int kSlot = 1;  // the stage-5 boss's motion slot on stages 5 and 6

// ---------------------------------------------------------------------------
// A boss on a flat floor at y 544 in a 1,600-px arena, stepped by the enemy
// pass alone (the pattern clock is set by hand)
// ---------------------------------------------------------------------------

struct Kind35Unit : EnemyTest {
  // The base set-up runs first, then SetUpBossArena loads the kind-35 header and frame tables into
  // slot kSlot. Every test therefore starts with the stage-5 sheets in place before a boss is
  // placed.
  void SetUp() override {
    EnemyTest::SetUp();
    SetUpBossArena(5, 544, KIND_BOSS_STAGE5, kSlot, FillMotionHeadersKind35, FillMotionFramesKind35);
  }

  // Places the boss in enemy slot 0, which ToFrame and the tests read, grounded and flagged as a
  // boss. Life starts equal to lifeMax at 1000, so any choice made by life left sees a full bar.
  static EnemySlot& Boss35(float x = 800, float y = 512) {
    EnemySlot& b = Place(0, KIND_BOSS_STAGE5, x, y);
    b.onGround = 1;
    b.groundLine = 0;
    b.isBoss = 1;
    b.lifeMax = 1000;
    b.E_LIFE = 1000;
    return b;
  }

  // The boss in action a, its phase row `phasesLeft` running.
  static EnemySlot& Acting(int action, int phasesLeft = 4, float x = 800, float y = 512) {
    // phasesLeft is written before EnterEnemyAction, so the action starts under the intended phase
    // row. A y above 512 also marks the boss airborne and off the ground, as the last-action tests
    // at y 300 and 360 need.
    EnemySlot& b = Boss35(x, y);
    b.phasesLeft = static_cast<uint8_t>(phasesLeft);
    EnterEnemyAction(b, action);
    if (y < 512) {
      b.airborne = 1;
      b.onGround = 0;
    }
    return b;
  }

  // Each UpdateEnemies call is one frame of the enemy pass.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) UpdateEnemies();
  }

  // Steps frames to motion frame f of the running action (at most limit).
  static bool ToFrame(int f, int limit = 400) {
    // The loop gives up after limit frames and returns false. Callers wrap it in ASSERT_TRUE, so
    // an action that never reaches frame f ends the test instead of stepping forever.
    for (int i = 0; i < limit && enemySlots[0].frame != f; ++i) UpdateEnemies();
    return enemySlots[0].frame == f;
  }

  // A running phase of `phasesLeft` at pattern clock t.
  static EnemySlot& InPhase(int phasesLeft, int t, int patternArg = 0) {
    // The phase slot is marked active and the loop time written directly, so the very next frame
    // runs the phase routine of phasesLeft at clock t. patternArg selects the phase's variant or
    // spot.
    EnemySlot& b = Boss35();
    b.phasesLeft = static_cast<uint8_t>(phasesLeft);
    b.patternArg = static_cast<uint16_t>(patternArg);
    BossPhaseSlot().active = 1;
    BossLoopTime() = static_cast<uint16_t>(t);
    return b;
  }
};

// Samples header and frame fields of slot kSlot and checks that rows 0 to 17 have a sprite cell
// width and rows 18 to 24 none. It then fills slot 0 as well, to show that the fill functions
// honour their slot argument.
TEST_F(Kind35Unit, TheTablesFillTheGivenSlotWithSheetsForRows0To17) {
  const MotionHeader(&h)[MOTION_ACTIONS] = enemyMotionHeaders[kSlot];
  const MotionFrame(&f)[MOTION_ACTIONS][MOTION_FRAMES] = enemyMotionFrames[kSlot];
  EXPECT_EQ(h[0].folder, 1);
  EXPECT_EQ(h[2].frameCount, 17);
  EXPECT_EQ(h[2].folder, 2);
  EXPECT_EQ(h[10].folder, 0);
  EXPECT_EQ(h[10].hitKind, 5);
  EXPECT_EQ(h[12].launchSpeed, 6);
  EXPECT_EQ(h[15].damage, 300);
  EXPECT_EQ(h[24].launchSpeed, 6);
  EXPECT_EQ(h[25].frameCount, 0);
  // The eleven durations of row 7, the dash. Frame 1's 54 is the wind-up length the hard-dash test
  // measures on normal, and frame 9's 128 is the pose that only the raised variant cuts short.
  const int dash[11] = {6, 54, 4, 4, 4, 4, 4, 4, 24, 128, 6};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(f[7][k].duration, dash[k]) << "frame " << k;
  EXPECT_EQ(f[7][0].objOffsetY, -24);
  EXPECT_EQ(f[8][0].objHeight, 160);
  EXPECT_EQ(f[10][0].duration, 300);
  EXPECT_EQ(f[10][1].duration, 0) << "kept: frames 1 to 7 end at once";
  EXPECT_EQ(f[11][15].duration, 108);
  EXPECT_EQ(f[13][1].duration, 9999);
  EXPECT_EQ(f[13][0].objOffsetY, -128);
  EXPECT_EQ(f[20][2].spawnFlag, 1);
  EXPECT_EQ(f[20][2].spawnTime, 42);
  EXPECT_EQ(f[20][2].lifetime, 25);
  EXPECT_EQ(f[20][2].objWidth, 256);
  EXPECT_EQ(f[20][1].objWidth, 36);
  for (int a = 0; a < 18; ++a) EXPECT_GT(f[a][0].cellWidth, 0) << "row " << a;
  for (int a = 18; a < 25; ++a) EXPECT_EQ(f[a][0].cellWidth, 0) << "row " << a;
  // Filling slot 0 here must leave kSlot as it was; the 16-frame row 11 is read back from slot 0.
  FillMotionHeadersKind35(0);
  FillMotionFramesKind35(0);
  EXPECT_EQ(enemyMotionHeaders[0][11].frameCount, 16) << "the prologue's slot";
}

// ---------------------------------------------------------------------------
// Sprite cells
// ---------------------------------------------------------------------------

struct CellCase {
  // One lookup: the fields written into the boss, then the cell SelectSpriteFrameKind35 should
  // pick, the row BossRowForState should give and the frame written back.
  const char* what;
  uint8_t state;
  int32_t time;
  uint16_t pattern;
  uint8_t airborne, actionArg, frame, hitKind;
  float dx;  // E_DX, facing right
  // Sets BossPhaseSlot().active for the lookup.
  bool phaseRuns;
  int cell;
  int action;        // the row drawn
  int writtenFrame;  // -1: frame kept
};

// The cases sit on either side of time and pattern edges. The hop of pattern 9 gives cell 9 at
// time 30 but 11 at 40. The defeated boss on the ground gives 5 at 499 and 8 at 512. Getting up
// gives 10 at 545 and 11 at 551.
constexpr CellCase kCells[] = {
    {"standing", ENEMY_NORMAL, 47, 0, 0, 0, 0, 0, 0, false, 7, 0, 7},
    {"walking", ENEMY_MOVING, 13, 0, 0, 0, 0, 0, 0, false, 3, 1, 3},
    {"crouching", ENEMY_AIRBORNE, 13, 9, 0, 0, 0, 0, 0, false, 2, 2, -1},
    {"hop 9 rising", ENEMY_AIRBORNE, 7, 9, 1, 0, 0, 0, 0, false, 4, 2, -1},
    {"hop 9 before 32", ENEMY_AIRBORNE, 30, 9, 1, 0, 0, 0, 0, false, 9, 2, -1},
    {"hop 9 turning", ENEMY_AIRBORNE, 40, 9, 1, 0, 0, 0, 0, false, 11, 2, -1},
    {"hop 31 falling", ENEMY_AIRBORNE, 60, 31, 1, 0, 0, 0, 0, false, 15, 2, -1},
    {"flight forward", ENEMY_AIRBORNE, 20, 32, 1, 0, 0, 0, 1, false, 3, 11, -1},
    {"flight backward", ENEMY_AIRBORNE, 4, 1, 1, 0, 0, 0, -1, false, 9, 11, -1},
    {"dash, frame 5", ENEMY_ACTION, 5, 0, 0, 1, 5, 0, 0, false, 6, 7, -1},
    {"dash, frame 9", ENEMY_ACTION, 100, 0, 0, 1, 9, 0, 0, false, 9, 7, -1},
    {"fan from the power-up sheet", ENEMY_ACTION, 100, 0, 0, 4, 0, 0, 0, false, 5, 9, -1},
    {"fan at its end", ENEMY_ACTION, 294, 0, 0, 4, 0, 0, 0, false, 10, 9, -1},
    {"wall dash, frame 1", ENEMY_ACTION, 7, 0, 0, 5, 1, 0, 0, false, 3, 11, -1},
    {"wall dash landed", ENEMY_ACTION, 13, 0, 0, 5, 2, 0, 0, false, 2, 0, -1},
    {"last action, frame 0 early", ENEMY_ACTION, 20, 0, 1, 7, 0, 0, 0, false, 3, 9, -1},
    {"last action, frame 1", ENEMY_ACTION, 20, 0, 1, 7, 1, 0, 0, false, 9, 9, -1},
    {"pose 1", ENEMY_ACTION, 30, 1, 0, 11, 1, 0, 0, false, 1, 17, -1},
    {"pose past the row", ENEMY_ACTION, 30, 300, 0, 11, 2, 0, 0, false, 2, 17, -1},
    {"knock-back", ENEMY_KNOCKBACK, 9, 0, 0, 0, 0, 0, 0, false, 1, 3, -1},
    {"defeated in the air", ENEMY_DEFEATED, 30, 0, 1, 0, 0, 0, 0, false, 4, 4, -1},
    {"defeated in the air, hit kind 4", ENEMY_DEFEATED, 30, 0, 1, 0, 0, 4, 0, true, 1, 4, -1},
    {"on the ground", ENEMY_DEFEATED, 499, 0, 0, 0, 0, 0, 0, true, 5, 4, -1},
    {"on the ground after 500", ENEMY_DEFEATED, 512, 0, 0, 0, 0, 0, 0, true, 8, 4, -1},
    {"on the ground late, a phase runs", ENEMY_DEFEATED, 600, 0, 0, 0, 0, 0, 0, true, 9, 4, -1},
    {"getting up", ENEMY_DEFEATED, 551, 0, 0, 0, 0, 0, 0, false, 11, 4, -1},
    {"getting up, just after 544", ENEMY_DEFEATED, 545, 0, 0, 0, 0, 0, 0, false, 10, 4, -1},
};

// Each case places the boss afresh through Boss35 and then writes only the fields the case lists.
TEST_F(Kind35Unit, SpriteCells) {
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.what);
    EnemySlot& b = Boss35();
    b.state = c.state;
    b.E_TIME = c.time;
    b.pattern = c.pattern;
    b.airborne = c.airborne;
    b.actionArg = c.actionArg;
    b.frame = c.frame;
    b.hitKind = c.hitKind;
    b.E_DX = c.dx;
    BossPhaseSlot().active = c.phaseRuns ? 1 : 0;
    // The row comes from BossRowForState(state, actionArg), so the action column also checks that
    // mapping. ExpectSpriteCell compares it together with the cell and the written frame.
    b.action = BossRowForState(c.state, c.actionArg);
    ExpectSpriteCell(SelectSpriteFrameKind35, b, c.cell, c.action, c.writtenFrame);
  }
}

// ---------------------------------------------------------------------------
// Phase 1
// ---------------------------------------------------------------------------

// At t 80 each variant attacks from its spot: the dash (row 7) or, from the
// far spot, the pillar (row 8); pattern and patternArg carry over.
TEST_F(Kind35Unit, PhaseOneAttacksByVariant) {
  struct Case {
    int difficulty, variant, action;
  };
  // On hard (difficulty 1) the variants shift by one. Variants 0 to 2 all dash and variant 3 takes
  // the pillar, where normal sends variant 2 to the pillar.
  for (const Case& c :
       {Case{0, 0, 7}, Case{0, 1, 7}, Case{0, 2, 8}, Case{1, 0, 7}, Case{1, 1, 7}, Case{1, 2, 7}, Case{1, 3, 8}}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " variant " << c.variant);
    difficulty = static_cast<uint8_t>(c.difficulty);
    EnemySlot& b = InPhase(4, 80, c.variant);
    // pattern is set to 1 beforehand, so the check below shows that the attack leaves it
    // unchanged.
    b.pattern = 1;
    Frames(1);
    EXPECT_EQ(b.state, ENEMY_ACTION);
    EXPECT_EQ(b.action, c.action);
    EXPECT_EQ(b.patternArg, c.variant);
    EXPECT_EQ(b.pattern, 1);
  }
}

// The glide targets: 90 px from the near edge, 180 for the pillar, y 400 for
// the raised variant.
TEST_F(Kind35Unit, PhaseOneGlidesToItsSpots) {
  struct Case {
    int difficulty, variant;
    float x, tx, ty;
  };
  // From x 700 the near edge is the left one, so the target is 90. From 900 the pillar target is
  // 1,600 minus 180, 1420. On hard, variant 2 glides to the raised spot like variant 1 does on
  // normal.
  for (const Case& c :
       {Case{0, 0, 700, 90, 512}, Case{0, 1, 700, 90, 400}, Case{0, 2, 900, 1420, 512}, Case{1, 2, 700, 90, 400}}) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant << " from " << c.x);
    difficulty = static_cast<uint8_t>(c.difficulty);
    EnemySlot& b = InPhase(4, 1, c.variant);
    b.E_X = c.x;
    // The first trail entry is set with E_X, so the position history agrees with the moved boss.
    b.trailX[0] = c.x;
    Frames(1);
    EXPECT_EQ(b.state, ENEMY_AIRBORNE);
    EXPECT_EQ(b.facing, c.x >= 800 ? 1 : 0) << "facing the centre";
    // The first frame, at clock 1, is checked only for the airborne state and the facing. The
    // glide step is then measured on clock 2.
    BossLoopTime() = 2;
    const float x = b.E_X;
    const float y = b.E_Y;
    Frames(1);
    // The frame's x move divided by 4 is the distance to the target over 60, damped by 0.95 four
    // times. From 700 to 90 that is -610 / 60 ≈ -10.17, times 0.8145 ≈ -8.28. The y move has no
    // damping and uses 40.
    EXPECT_NEAR((b.E_X - x) / 4, (c.tx - x) / 60 * std::pow(0.95, 4), 1e-3);
    EXPECT_NEAR((b.E_Y - y) / 4, (c.ty - y) / 40, 1e-3);
  }
}

// The cycle's end: the raised variant jumps from 121 to 300, the hard
// variant 0 restarts at 79 facing the centre, the counter runs mod d + 3.
TEST_F(Kind35Unit, PhaseOneCycleEnds) {
  struct Case {
    int difficulty, variant, t;
    int loopAfter, variantAfter;
  };
  // On normal, variant 1 keeps the clock at 120 but jumps from 121 to 300. At 240 the clock wraps
  // to 0 and the variant advances mod 3 (0 to 1, 2 to 0). On hard it advances mod 4 (3 to 0),
  // except variant 0, which goes back to 79 and keeps its variant.
  for (const Case& c : {Case{0, 1, 120, 120, 1}, Case{0, 1, 121, 300, 1}, Case{0, 0, 240, 0, 1}, Case{0, 2, 240, 0, 0},
                        Case{1, 0, 240, 79, 1}, Case{1, 2, 121, 300, 2}, Case{1, 3, 240, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " variant " << c.variant << " t " << c.t);
    difficulty = static_cast<uint8_t>(c.difficulty);
    EnemySlot& b = InPhase(4, c.t, c.variant);
    b.E_X = 300;
    b.facing = 0;
    Frames(1);
    EXPECT_EQ(BossLoopTime(), c.loopAfter);
    EXPECT_EQ(b.patternArg, c.variantAfter);
    // Between the attack at 80 and the wrap at 240 the boss is expected to stand in ENEMY_NORMAL.
    if (c.t > 80 && c.t < 240) {
      EXPECT_EQ(b.state, ENEMY_NORMAL);
    }
  }
}

// Counts the frames the dash spends on frame 1: 54 on normal, the table's duration, and 31 on
// hard. Once frame 3 is reached, one update spawns the body object of pattern 0 with E_DX at 4.
TEST_F(Kind35Unit, TheHardDashWindUpJumpsTo24) {
  for (const int level : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    SCOPED_TRACE(level);
    difficulty = static_cast<uint8_t>(level);
    EnemySlot& b = Acting(1);
    ASSERT_TRUE(ToFrame(1));
    int frames = 0;
    while (b.frame == 1 && frames < 100) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(frames, level == DIFFICULTY_HARD ? 31 : 54);
    EXPECT_EQ(EffectCalls("SpawnEffect", 105), 1) << "the wind-up";
    // Clearing the calls here leaves only the spawns of frame 3's first update in the pattern list
    // below.
    ClearSpawnCalls();
    ASSERT_TRUE(ToFrame(3));
    Frames(1);
    EXPECT_EQ(ObjectPatterns(), std::vector<int>{0}) << "the dash body";
    EXPECT_FLOAT_EQ(b.E_DX, 4);
  }
}

// Variant 1 leaves frame 9 after 49 frames; variant 0 holds it for the table's full 128.
TEST_F(Kind35Unit, TheDashAfterPoseIsCutOnlyForTheRaisedVariant) {
  for (const int variant : {0, 1}) {
    EnemySlot& b = Acting(1);
    b.patternArg = static_cast<uint16_t>(variant);
    ASSERT_TRUE(ToFrame(9));
    int frames = 0;
    while (b.frame == 9 && frames < 200) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(frames, variant == 1 ? 49 : 128) << "variant " << variant;
  }
}

// ---------------------------------------------------------------------------
// Phase 2
// ---------------------------------------------------------------------------

TEST_F(Kind35Unit, ABoostBehindTheWalkingBossMakesItEvade) {
  struct Case {
    uint8_t facing;
    float playerX;
    uint8_t playerState;
    bool evades;
  };
  // The boss evades only in the first two cases: facing 1 with the character at 900, or facing 0
  // with the character at 700, in both while recovering. With the character at 700 while facing 1,
  // or not recovering, it keeps walking.
  for (const Case& c : {Case{1, 900, PSTATE_RECOVER, true}, Case{0, 700, PSTATE_RECOVER, true},
                        Case{1, 700, PSTATE_RECOVER, false}, Case{1, 900, 0, false}}) {
    SCOPED_TRACE(testing::Message() << "facing " << int(c.facing) << " character at " << c.playerX);
    ClearSpawnCalls();
    EnemySlot& b = InPhase(3, 100, 0);
    b.state = ENEMY_MOVING;
    // Pattern 30 is the walk, the one phase-two move that leaves the boss in ENEMY_MOVING.
    b.pattern = 30;
    b.facing = c.facing;
    player.x = c.playerX;
    player.state = c.playerState;
    Frames(1);
    EXPECT_EQ(b.state, c.evades ? ENEMY_AIRBORNE : ENEMY_MOVING);
    if (!c.evades) continue;
    EXPECT_EQ(b.airborne, 1);
    EXPECT_EQ(b.speed, 0);
    // The recover state is cleared and the clock moved on, so the eight frames that follow see no
    // new boost. Exactly one SE_BURST is then expected.
    player.state = 0;
    BossLoopTime() = 101;
    Frames(8);
    // 4 backwards, then the evade's air damping of the frame.
    EXPECT_NEAR(b.E_DX, (c.facing == 1 ? 4 : -4) * std::pow(0.987, 4), 1e-5) << "backwards";
    int bursts = 0;
    // Only SE_BURST plays are counted; other sounds of the evade are ignored.
    for (const SpawnCall& s : SpawnCallsOf("PlaySoundEffect"))
      bursts += s.args[0] == static_cast<int>(SE_BURST) ? 1 : 0;
    EXPECT_EQ(bursts, 1);
  }
}

TEST_F(Kind35Unit, TheDashCycleHoldsIn72WhileAirborne) {
  // Variant 4 of phase 3 at clock 70 with the boss in the air at y 300. The clock is pinned at 72
  // every frame while airborne. Once airborne is cleared and the clock set to 92, the next frame
  // enters row 11 with patternArg still 4.
  EnemySlot& b = InPhase(3, 70, 4);
  b.state = ENEMY_AIRBORNE;
  b.airborne = 1;
  b.onGround = 0;
  b.E_Y = 300;
  // The trail is filled at y 300 so the history matches the raised boss.
  for (float& y : b.trailY) y = 300;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    EXPECT_EQ(BossLoopTime(), 72);
  }
  EXPECT_GT(b.E_DY, 0) << "falling";
  b.airborne = 0;
  BossLoopTime() = 92;
  Frames(1);
  EXPECT_EQ(b.state, ENEMY_ACTION);
  EXPECT_EQ(b.action, 11) << "the wall dash";
  EXPECT_EQ(b.patternArg, 4);
}

// The moves at 61: after a walk, a hop or a falling flight the first three;
// after a rising or level flight the other two.
TEST_F(Kind35Unit, PhaseTwoChoosesItsMoves) {
  struct Case {
    uint16_t previous;
    int first, count;
  };
  // Forty draws per case make it all but certain that each allowed move turns up at least once.
  for (const Case& c : {Case{0, 30, 3}, Case{31, 30, 3}, Case{34, 30, 3}, Case{32, 33, 2}, Case{33, 33, 2}}) {
    SCOPED_TRACE(c.previous);
    std::vector<int> seen;
    for (int i = 0; i < 40; ++i) {
      EnemySlot& b = InPhase(3, 61, 1);
      b.pattern = c.previous;
      Frames(1);
      seen.push_back(b.pattern);
      // Only the walk, pattern 30, moves on foot; every other pick leaves the boss airborne.
      EXPECT_EQ(b.state, b.pattern == 30 ? ENEMY_MOVING : ENEMY_AIRBORNE);
    }
    // The first check needs each move of the range to be drawn; the second forbids any pick
    // outside it.
    for (int p = c.first; p < c.first + c.count; ++p) EXPECT_NE(std::count(seen.begin(), seen.end(), p), 0) << p;
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [&](int p) { return p < c.first || p >= c.first + c.count; }), 0);
  }
}

// ---------------------------------------------------------------------------
// Phase 3: the star burst's rings
// ---------------------------------------------------------------------------

TEST_F(Kind35Unit, TheStarBurstFiresRingsFromTheHighSpotOnNormal) {
  struct Case {
    int difficulty, spot, rings;
  };
  // Normal fires rings only from spot 2, four of them. Hard fires eleven from spot 0. Each ring is
  // 16 objects of patterns 20 to 35 after the centre of pattern 99, so four rings give 1 + 64 = 65
  // spawns.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 0}, Case{0, 2, 4}, Case{1, 0, 11}}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " spot " << c.spot);
    difficulty = static_cast<uint8_t>(c.difficulty);
    EnemySlot& b = Acting(6, 2);
    b.patternArg = static_cast<uint16_t>(c.spot);
    ClearSpawnCalls();
    // 400 frames are stepped so the whole action, and every ring it fires, is over before
    // counting.
    Frames(400);
    const std::vector<int> patterns = ObjectPatterns();
    ASSERT_EQ(patterns.size(), 1u + 16u * c.rings);
    EXPECT_EQ(patterns[0], 99) << "the star centre";
    for (size_t i = 1; i < patterns.size(); ++i) EXPECT_EQ(patterns[i], 20 + static_cast<int>((i - 1) % 16));
  }
}

// ---------------------------------------------------------------------------
// Breaks, the last phase, the story and the exhibition
// ---------------------------------------------------------------------------

TEST_F(Kind35Unit, TheBreakStartsOnlyWhenNoOtherEventRuns) {
  struct Case {
    int phasesLeft;
    uint8_t state;
    int eventBefore, eventAfter;
  };
  // Life 0 starts event 85 and resets EVENT_TIME. It does not when another event is already
  // running (12 stays), when no phases are left, or on the last phase while airborne. In every
  // case the phase slot ends inactive.
  for (const Case& c : {Case{3, ENEMY_NORMAL, 0, 85}, Case{2, ENEMY_AIRBORNE, 0, 85}, Case{1, ENEMY_NORMAL, 0, 85},
                        Case{1, ENEMY_AIRBORNE, 0, 0}, Case{3, ENEMY_NORMAL, 12, 12}, Case{0, ENEMY_NORMAL, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "phasesLeft " << c.phasesLeft << " state " << int(c.state));
    EnemySlot& b = Boss35();
    b.phasesLeft = static_cast<uint8_t>(c.phasesLeft);
    b.state = c.state;
    b.E_LIFE = 0;
    // The battle clock is set positive, so only the phase count, the state and the running event
    // decide.
    BOSS_BATTLETIME = 100;
    stageEventId = c.eventBefore;
    EVENT_TIME = 7;
    Frames(1);
    EXPECT_EQ(stageEventId, c.eventAfter);
    EXPECT_EQ(EVENT_TIME, c.eventAfter == 85 ? 0 : 7);
    EXPECT_EQ(BossPhaseSlot().active, 0);
  }
}

TEST_F(Kind35Unit, TheLastActionHoldsItsArmorAndStartsRowThreeAt150) {
  // The last action on the last phase row, entered off centre at (400, 300) with the armor
  // cleared. After 60 frames the armor is back at 9500, guard is positive and the boss has moved
  // toward x 800.
  EnemySlot& b = Acting(7, 1, 400, 300);
  b.E_AMOR = 0;
  Frames(60);
  EXPECT_EQ(b.E_AMOR, 9500);
  EXPECT_GT(b.guard, 0) << "untouchable before its row";
  EXPECT_LT(std::fabs(b.E_X - 800), 400) << "floating to the centre";
  ClearSpawnCalls();
  // Steps until the phase slot turns active, at most 200 frames.
  ASSERT_TRUE([&] {
    for (int i = 0; i < 200 && BossPhaseSlot().active == 0; ++i) Frames(1);
    return BossPhaseSlot().active != 0;
  }());
  EXPECT_EQ(b.E_TIME, 151) << "started on tick 150";
  EXPECT_EQ(BossPhaseSlot().rowIndex, 3);
  const std::vector<SpawnCall> orb = SpawnCallsOf("SpawnEnemyAttackObject");
  ASSERT_EQ(orb.size(), 1u);
  EXPECT_EQ(orb[0].args[kArgAction], 9) << "the great orb from a copy playing row 9";
  Frames(1);
  // Guard turns negative on the frame after the row starts.
  EXPECT_LT(b.guard, 0);
}

// The salvo plan by the life left against lifeMax / (d + 2): the first
// plan's spirals are d + 4 shots, the second's four with turret salvos from
// tick 330.
TEST_F(Kind35Unit, TheLastActionChoosesItsPlanByLife) {
  struct Case {
    int difficulty, life, spirals, turretsAt330;
  };
  // lifeMax is 1000, so the bound is 500 on normal and 333 on hard (1000 / 3 in integers). Life
  // 501 or 334 takes the first plan, with d + 4 spirals and no salvo at 330. Life 500 or 333 takes
  // the second, with four spirals and a salvo of row-21 shots: three on normal, five on hard.
  for (const Case& c : {Case{0, 501, 4, 0}, Case{0, 500, 4, 3}, Case{1, 334, 5, 0}, Case{1, 333, 4, 5}}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " life " << c.life);
    difficulty = static_cast<uint8_t>(c.difficulty);
    EnemySlot& b = Acting(7, 1, 800, 360);
    // Frame 1 with E_TIME 32 is where the spirals fire; E_TIME 330 then gives the turret salvo.
    b.frame = 1;
    b.E_LIFE = static_cast<int16_t>(c.life);
    b.E_TIME = 32;
    ClearSpawnCalls();
    Frames(1);
    EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), c.spirals);
    b.E_TIME = 330;
    ClearSpawnCalls();
    Frames(1);
    const std::vector<SpawnCall> salvo = SpawnCallsOf("SpawnEnemyAttackObject");
    ASSERT_EQ(static_cast<int>(salvo.size()), c.turretsAt330);
    for (const SpawnCall& s : salvo) EXPECT_EQ(s.args[kArgAction], 21);
  }
}

// Mended: the bob's angle is reduced into the table for any clock.
TEST_F(Kind35Unit, TheLastActionBobsForAnyPhaseClock) {
  for (const int clock : {5, 61, 1000, 65535}) {
    EnemySlot& b = Acting(7, 1, 800, 360);
    b.frame = 1;
    // The bob reads the phase slot's loopTime2. 65535 × 12 is far past the 720-step angle table,
    // so the reduction is exercised.
    BossPhaseSlot().loopTime2 = static_cast<uint16_t>(clock);
    Frames(1);
    EXPECT_FLOAT_EQ(b.E_DY, NegSinOf(clock * 12) * 0.05f) << clock;
    // Both forms must agree: the table lookup of clock × 12, and the sine of that angle reduced
    // mod 720, where 720 steps make a full turn.
    EXPECT_FLOAT_EQ(b.E_DY, static_cast<float>(-std::sin(Mod(clock * 12, 720) * M_PI / 360) * 0.05)) << clock;
  }
}

TEST_F(Kind35Unit, WithoutPhasesNothingStartsARowOrTheBreak) {
  BOSS_BATTLETIME = 100;
  // At life 0 with no phases left, a boss in any of these four states starts no event, no phase
  // row and no action over three frames.
  for (const uint8_t state : {ENEMY_NORMAL, ENEMY_MOVING, ENEMY_AIRBORNE, ENEMY_STATE_5}) {
    EnemySlot& b = Boss35();
    b.phasesLeft = 0;
    b.state = state;
    b.E_LIFE = 0;
    Frames(3);
    EXPECT_EQ(stageEventId, 0);
    EXPECT_EQ(BossPhaseSlot().active, 0);
    EXPECT_NE(b.state, ENEMY_ACTION);
  }
  // The opening action with no phase rows: after 40 frames the boss is still guarded and the phase
  // slot still inactive.
  EnemySlot& b = Acting(0, 0);
  Frames(40);
  EXPECT_GT(b.guard, 0) << "the opening plays untouchable";
  EXPECT_EQ(BossPhaseSlot().active, 0) << "and starts no row";
}

TEST_F(Kind35Unit, TheExhibitionOnlyKeepsTheBossArmored) {
  // In GAME_MODE_ENBU with enemies invulnerable, a boss with phases is kept in ENEMY_NORMAL with
  // negative guard and spawns no aura effects over 30 frames.
  gameMode = GAME_MODE_ENBU;
  enemiesInvulnerable = 1;
  BOSS_BATTLETIME = 100;
  EnemySlot& b = Boss35();
  b.phasesLeft = 4;
  b.guard = 0;
  for (int i = 0; i < 30; ++i) {
    // The test advances G_TIME alongside each frame; the aura counts below rely on it moving.
    ++G_TIME;
    Frames(1);
  }
  EXPECT_LT(b.guard, 0);
  EXPECT_EQ(b.state, ENEMY_NORMAL);
  EXPECT_EQ(EffectCalls("SpawnEffect", 148) + EffectCalls("SpawnEffect", 149), 0) << "no aura";
  // Back in story mode with damage allowed, the next frame enters the opening action.
  gameMode = GAME_MODE_STORY;
  enemiesInvulnerable = 0;
  Frames(1);
  EXPECT_EQ(b.state, ENEMY_ACTION) << "the opening, outside the exhibition";
  ClearSpawnCalls();
  for (int i = 0; i < 6; ++i) {
    ++G_TIME;
    Frames(1);
  }
  // Over six frames the aura gives three spawns of effect 148 and two of 149.
  EXPECT_EQ(EffectCalls("SpawnEffect", 148), 3);
  EXPECT_EQ(EffectCalls("SpawnEffect", 149), 2);
}

// Mended: a script's pose number past row 17 holds its last frame; pose 2
// adds the aura every tick.
TEST_F(Kind35Unit, ThePoseHoldsAFrameOfItsRow) {
  // Poses 1 and 2 hold frames 1 and 2. Pose 27 holds frame 2, and pose 256 holds frame 0. Through
  // the 100 frames E_TIME stays at 65 or less.
  for (const auto& [pose, frame] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{27, 2}, std::pair{256, 0}}) {
    EnemySlot& b = Acting(11, 0);
    b.pattern = static_cast<uint16_t>(pose);
    ClearSpawnCalls();
    for (int i = 0; i < 100; ++i) {
      ++G_TIME;
      Frames(1);
    }
    EXPECT_EQ(b.state, ENEMY_ACTION);
    EXPECT_EQ(b.frame, frame) << "pose " << pose;
    EXPECT_LE(b.E_TIME, 65);
    // Only pose 2 spawns effect 148, 50 times in the 100 frames.
    EXPECT_EQ(EffectCalls("SpawnEffect", 148), pose == 2 ? 50 : 0);
  }
}

}  // namespace
