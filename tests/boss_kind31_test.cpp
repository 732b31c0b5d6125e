// The stage-1 boss: its sprite cells, its jumps and leaps, its actions, and
// its fight through the stage frame: the wall leap and the dashes, the
// pillars, and the last phase's turrets or orb and cutting dashes.
#include <gtest/gtest.h>

#include <cmath>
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
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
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

constexpr int kSlot = 6;  // the stage-1 boss's motion slot

// The spawners the boss itself sends out (action 14, patterns 100 and up), not
// what they fire in turn.
std::vector<int> SpawnerPatterns() {
  // Keeps, in log order, only action-14 calls with a pattern of 100 or more; action-14 shots with
  // lower patterns are dropped.
  std::vector<int> out;
  for (const SpawnCall& c : SpawnCallsOf("SpawnEnemyAttackObject"))
    if (c.args[kArgAction] == 14 && c.args[kArgPattern] >= 100) out.push_back(static_cast<int>(c.args[kArgPattern]));
  return out;
}

// ---------------------------------------------------------------------------
// A boss on a flat floor at y 480 in a 1,600-px stage-1 arena, stepped by
// the enemy pass alone (no phase runs: phasesLeft 0)
// ---------------------------------------------------------------------------

struct Kind31Unit : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    // The arena is stage 1 with its floor at y 480, and the boss's tables go into kSlot.
    SetUpBossArena(1, 480, KIND_BOSS_STAGE1, kSlot, FillMotionHeadersKind31, FillMotionFramesKind31);
  }

  // y 448 is where the fight test finds the boss standing on this floor, so onGround is set along
  // with groundLine 0 and isBoss 1.
  static EnemySlot& Boss31(float x = 800, float y = 448) {
    EnemySlot& b = Place(0, KIND_BOSS_STAGE1, x, y);
    b.onGround = 1;
    b.groundLine = 0;
    b.isBoss = 1;
    return b;
  }

  // The boss in action a at (x, y), airborne when above the floor.
  static EnemySlot& Acting(int action, float x = 800, float y = 448) {
    EnemySlot& b = Boss31(x, y);
    EnterEnemyAction(b, action);
    if (y < 448) {
      b.airborne = 1;
      b.onGround = 0;
    }
    return b;
  }

  // Only the enemy pass runs, with no stage frame, so no phase script moves the boss on.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) UpdateEnemies();
  }

  // done is a plain function pointer, so callers pass captureless lambdas. It is tested before
  // each frame, and its final value is returned for the caller to ASSERT.
  static bool FramesUntil(bool (*done)(), int limit) {
    for (int i = 0; i < limit && !done(); ++i) UpdateEnemies();
    return done();
  }
};

// Spot values of slot 6's headers and frames: row 18 has a single frame and no sheet, row 20 has
// no frames at all, and row 13's last frame lasts 9999.
TEST_F(Kind31Unit, TheTablesFillSlotSixWithTheirRowsOnly) {
  const MotionHeader(&h)[MOTION_ACTIONS] = enemyMotionHeaders[kSlot];
  const MotionFrame(&f)[MOTION_ACTIONS][MOTION_FRAMES] = enemyMotionFrames[kSlot];
  EXPECT_EQ(h[2].frameCount, 16);
  EXPECT_EQ(h[8].damage, 180);
  EXPECT_EQ(h[8].hitKind, 5);
  EXPECT_EQ(h[8].launchSpeed, 3);
  EXPECT_EQ(h[11].sheetColumns, 6);
  EXPECT_EQ(h[16].damage, 510);
  EXPECT_EQ(h[17].sheetRows, 4);
  EXPECT_EQ(h[19].frameCount, 13);
  EXPECT_EQ(h[20].frameCount, 0);
  EXPECT_EQ(f[8][0].objWidth, 128);
  EXPECT_EQ(f[8][0].objOffsetY, -30);
  EXPECT_EQ(f[11][0].cellWidth, 112);
  const int pillars[16] = {76, 1, 1, 1, 1, 1, 1, 1, 6, 6, 4, 4, 4, 4, 4, 9999};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(f[13][k].duration, pillars[k]) << "frame " << k;
  EXPECT_EQ(f[14][2].duration, 9999);
  EXPECT_EQ(f[14][15].duration, 128);
  EXPECT_EQ(f[18][0].duration, 6);
  EXPECT_EQ(f[18][0].cellWidth, 0) << "no sheet";
  EXPECT_EQ(f[18][0].objWidth, 40);
  EXPECT_EQ(f[18][1].duration, 0) << "frame 0 only";
  for (int a = 0; a < 20; ++a)
    for (int k = 0; k < MOTION_FRAMES; ++k) EXPECT_EQ(f[a][k].spawnFlag + f[a][k].spawnTime2, 0);
}

// ---------------------------------------------------------------------------
// Sprite cells
// ---------------------------------------------------------------------------

struct CellCase {
  const char* what;
  uint8_t state;
  int32_t time;
  uint8_t landTimer;
  uint16_t pattern, patternArg;
  uint8_t airborne, actionArg, frame;
  // cell, action and writtenFrame are the expected outputs; the fields above them are inputs
  // written onto the boss.
  int cell;
  int action;        // the row drawn
  int writtenFrame;  // -1: frame kept
};

// Landing cells step down with the land timer: 11 to 9 give cell 12, 8 to 5 give cell 13, and 4 to
// 1 give cell 14, all on row 2 with the frame written back. When floored, the cell goes from 8 at
// tick 300 to 12 at 546 and 14 at 600.
constexpr CellCase kCells[] = {
    {"appearing", ENEMY_APPEARING, 47, 0, 0, 0, 0, 0, 0, 0, 0, -1},
    {"landing, timer 11", ENEMY_NORMAL, 3, 11, 0, 0, 0, 0, 0, 12, 2, 12},
    {"landing, timer 9", ENEMY_NORMAL, 3, 9, 0, 0, 0, 0, 0, 12, 2, 12},
    {"landing, timer 8", ENEMY_NORMAL, 3, 8, 0, 0, 0, 0, 0, 13, 2, 13},
    {"landing, timer 5", ENEMY_NORMAL, 3, 5, 0, 0, 0, 0, 0, 13, 2, 13},
    {"landing, timer 4", ENEMY_NORMAL, 3, 4, 0, 0, 0, 0, 0, 14, 2, 14},
    {"landing, timer 1", ENEMY_NORMAL, 3, 1, 0, 0, 0, 0, 0, 14, 2, 14},
    {"standing loop", ENEMY_NORMAL, 47, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"walking", ENEMY_MOVING, 12, 0, 0, 0, 0, 0, 0, 2, 0, 2},
    {"crouch", ENEMY_AIRBORNE, 7, 0, 1, 0, 0, 0, 0, 2, 2, -1},
    {"hop 1 rising", ENEMY_AIRBORNE, 7, 0, 1, 0, 1, 0, 0, 4, 2, -1},
    {"hop 1 turning", ENEMY_AIRBORNE, 36, 0, 1, 0, 1, 0, 0, 7, 2, -1},
    {"hop 1 falling loop", ENEMY_AIRBORNE, 44, 0, 1, 0, 1, 0, 0, 11, 2, -1},
    {"leap without a rise", ENEMY_AIRBORNE, 4, 0, 4, 0, 1, 0, 0, 6, 2, -1},
    {"approach with the bob's sheet", ENEMY_ACTION, 30, 0, 0, 3, 1, 3, 2, 0, 8, -1},
    {"dash pass, frame 0", ENEMY_ACTION, 9, 0, 0, 0, 1, 3, 0, 2, 9, -1},
    {"pillars, frame 15", ENEMY_ACTION, 9, 0, 0, 0, 1, 7, 15, 12, 13, -1},
    {"turrets, frame 0 from the jump sheet", ENEMY_ACTION, 5, 0, 0, 0, 1, 8, 0, 13, 2, -1},
    {"turrets, frame 1 rising", ENEMY_ACTION, 246, 0, 0, 0, 1, 8, 1, 9, 14, -1},
    {"orb, frame 0 first ticks", ENEMY_ACTION, 8, 0, 0, 1, 1, 9, 0, 14, 2, -1},
    {"orb, frame 0 later", ENEMY_ACTION, 30, 0, 0, 1, 1, 9, 0, 2, 15, -1},
    {"cutting dash, frame 7 late", ENEMY_ACTION, 142, 0, 0, 0, 1, 10, 7, 5, 16, -1},
    {"pose 2", ENEMY_ACTION, 30, 0, 2, 0, 0, 11, 2, 8, 17, -1},
    {"knock-back", ENEMY_KNOCKBACK, 8, 0, 1, 0, 0, 0, 0, 4, 3, -1},
    {"knock-back past the sheet", ENEMY_KNOCKBACK, 8, 0, 4, 0, 0, 0, 0, 5, 3, -1},
    {"floored", ENEMY_DEFEATED, 300, 0, 0, 0, 0, 0, 0, 8, 4, -1},
    {"floored, about to get up", ENEMY_DEFEATED, 546, 0, 0, 0, 0, 0, 0, 12, 4, -1},
    {"floored, getting up late", ENEMY_DEFEATED, 600, 0, 0, 0, 0, 0, 0, 14, 4, -1},
};

TEST_F(Kind31Unit, SpriteCells) {
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.what);
    EnemySlot& b = Boss31();
    b.state = c.state;
    b.E_TIME = c.time;
    b.landTimer = c.landTimer;
    b.pattern = c.pattern;
    b.patternArg = c.patternArg;
    b.airborne = c.airborne;
    b.actionArg = c.actionArg;
    b.frame = c.frame;
    // The row follows the state. An action row is actionArg + 6, so actionArg 7 plays row 13 and
    // actionArg 10 plays row 16. The approach case (actionArg 3, row 9) is expected to draw from
    // row 8.
    b.action = c.state == ENEMY_ACTION      ? static_cast<uint8_t>(c.actionArg + 6)
               : c.state == ENEMY_KNOCKBACK ? 3
               : c.state == ENEMY_DEFEATED  ? 4
               : c.state == ENEMY_AIRBORNE  ? 2
                                            : 0;
    ExpectSpriteCell(SelectSpriteFrameKind31, b, c.cell, c.action, c.writtenFrame);
  }
}

// ---------------------------------------------------------------------------
// Jumps
// ---------------------------------------------------------------------------

struct JumpCase {
  // kind goes into the boss's pattern; takeOff is the number of crouching frames before the jump.
  int kind;
  int takeOff;
  float dy, dx;  // dx for facing right
  float gravity;
  bool sound;
};

// Kind 9 is the only kind without a jump sound.
constexpr JumpCase kJumps[] = {
    {1, 16, -2.5f, 1.85f, 0.06f, true},
    {2, 12, -2.0f, -2.0f, 0.08f, true},
    {3, 12, -2.6f, 0.2f, 0.06f, true},
    {9, 2, -1.5f, 1.25f, 0.06f, false},
};

// E_DX starts at 1 to show that the crouch damps it. On the take-off frame gravity has already
// been added once, so kind 1's E_DY reads -2.5 + 0.06 = -2.44, and facing left negates dx.
TEST_F(Kind31Unit, HopsTakeOffAtTheirTickWithTheirSpeeds) {
  for (const JumpCase& c : kJumps) {
    for (uint8_t facing : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << " facing " << int(facing));
      EnemySlot& b = Boss31();
      b.state = ENEMY_AIRBORNE;
      b.pattern = static_cast<uint16_t>(c.kind);
      b.facing = facing;
      b.E_DX = 1;
      Frames(c.takeOff);
      EXPECT_EQ(b.airborne, 0) << "still crouching";
      EXPECT_LT(std::fabs(b.E_DX), 1) << "damped while crouching";
      ClearSpawnCalls();
      Frames(1);
      ASSERT_EQ(b.airborne, 1);
      EXPECT_EQ(b.onGround, 0);
      EXPECT_FLOAT_EQ(b.E_DX, facing == 0 ? c.dx : -c.dx);
      EXPECT_FLOAT_EQ(b.E_DY, c.dy + c.gravity);
      EXPECT_EQ(SoundCount(SE_JUMP), c.sound ? 1 : 0);
      EXPECT_EQ(SpawnCallCount("SpawnEffect"), 1) << "the resting puff of the dust";
      Frames(3);
      EXPECT_EQ(SpawnCallCount("SpawnEffect"), 2) << "rising dust on the even tick";
    }
  }
}

// The wall leap from x 400 (facing the centre, so backward to the left wall)
// and mirrored: 42 frames of glide toward 144 px from the wall, held by the
// stage-1 battle margin, then the fall that lands at y 370 into the bob.
TEST_F(Kind31Unit, TheWallLeapGlidesToTheWallAndLandsAtHeight370) {
  // target is where the glide aims and held is where the boss stops. From 400, the target 144 is
  // reached with battle 0 but held at 146 with battle 5; from 1200, the boss aims at 1456 and
  // stops at 1453.
  struct Case {
    float x;
    int battle;
    float target, held;
  };
  for (const Case& c : {Case{400, 0, 144, 144}, Case{400, 5, 144, 146}, Case{1200, 5, 1456, 1453}}) {
    SCOPED_TRACE(testing::Message() << "from " << c.x << " battle " << c.battle);
    BOSS_BATTLETIME = c.battle;
    EnemySlot& b = Boss31(c.x);
    b.facing = c.x >= 800 ? 1 : 0;
    b.state = ENEMY_AIRBORNE;
    b.pattern = 4;
    ClearSpawnCalls();
    Frames(25);
    ASSERT_EQ(b.airborne, 1);
    // E_DX × 4 × 42 must equal the distance to the target: from 400 toward 144, E_DX × 168 = -256,
    // so E_DX ≈ -1.52.
    EXPECT_NEAR(b.E_DX * 4 * 42, c.target - c.x, 1e-3);
    Frames(41);
    EXPECT_NEAR(b.E_X, c.held, 0.01) << "after 42 frames of glide";
    EXPECT_LT(b.E_Y, 300);
    // Exactly one SpawnEffect has first argument 44, and it carries 64, the target x and 400.
    std::vector<SpawnCall> markers;
    for (const SpawnCall& e : SpawnCallsOf("SpawnEffect"))
      if (e.args[0] == 44) markers.push_back(e);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].args[1], 64);
    EXPECT_EQ(markers[0].args[2], c.target);
    EXPECT_EQ(markers[0].args[3], 400);
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].state != ENEMY_AIRBORNE; }, 80));
    EXPECT_EQ(b.state, ENEMY_ACTION);
    EXPECT_EQ(b.action, 8);
    EXPECT_EQ(b.E_Y, 370);
    EXPECT_NEAR(b.E_X, c.held, 0.01);
    EXPECT_EQ(SoundCount(SE_ACT06), 1);
    // Slot 0 of the ambient particles gets kind 503 at the held x and y 400, with life 9000 and
    // the boss's facing. The slot is reset at the end of each case so the next case reads it
    // fresh.
    const EffectSlot& a = ambientParticles[0];
    EXPECT_EQ(a.kind, 503);
    EXPECT_EQ(a.active, 1);
    EXPECT_NEAR(a.x, c.held, 0.01);
    EXPECT_EQ(a.y, 400);
    EXPECT_EQ(a.life, 9000);
    EXPECT_EQ(a.param, b.facing);
    ResetGlobal(ambientParticles);
  }
}

// On hard, the wall-leap landing spawns 16 objects with patterns 200 to 215 from copies playing
// row 9, and sets at least 20 frames of shake.
TEST_F(Kind31Unit, OnTheHardDifficultyTheWallLeapLandsWithDebris) {
  difficulty = DIFFICULTY_HARD;
  EnemySlot& b = Boss31(400);
  b.state = ENEMY_AIRBORNE;
  b.pattern = 4;
  shakeFrames = 0;
  ASSERT_TRUE(FramesUntil([] { return enemySlots[0].state == ENEMY_ACTION; }, 200));
  const std::vector<SpawnCall> calls = SpawnCallsOf("SpawnEnemyAttackObject");
  ASSERT_EQ(calls.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(calls[i].args[kArgPattern], 200 + i);
    EXPECT_EQ(calls[i].args[kArgAction], 9) << "from a copy playing row 9";
  }
  EXPECT_GE(shakeFrames, 20);
}

// The centre leap of the last phase stops in mid-air at y 270; the boss stays
// airborne there, in the turrets' action or, after two clean declarations, the
// orb's.
TEST_F(Kind31Unit, TheCentreLeapStopsAt270InTheLastPhasesAction) {
  // perfectPhaseCount picks the action: 0 gives action 14 with patternArg 0, and 2 gives action 15
  // with patternArg 1. From x 1300 the leap ends over x 800 at y 270 and stays airborne, still
  // within 6 px of 270 after 60 more frames.
  for (const auto& [perfect, action, arg] : {std::tuple{0, 14, 0}, std::tuple{2, 15, 1}}) {
    SCOPED_TRACE(testing::Message() << "perfect " << perfect);
    perfectPhaseCount = perfect;
    EnemySlot& b = Boss31(1300);
    b.facing = 1;
    b.state = ENEMY_AIRBORNE;
    b.pattern = 6;
    ClearSpawnCalls();
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].state == ENEMY_ACTION; }, 200));
    EXPECT_EQ(b.action, action);
    EXPECT_EQ(b.patternArg, arg);
    EXPECT_EQ(b.E_Y, 270);
    EXPECT_EQ(b.airborne, 1);
    EXPECT_NEAR(b.E_X, 800, 0.01);
    EXPECT_EQ(SoundCount(SE_ACT06), 1);
    EXPECT_EQ(ambientParticles[0].kind, 504);
    EXPECT_EQ(ambientParticles[0].y, 300);
    ResetGlobal(ambientParticles);
    Frames(60);
    EXPECT_EQ(b.state, ENEMY_ACTION) << "held in the air";
    EXPECT_NEAR(b.E_Y, 270, 6);
  }
}

// ---------------------------------------------------------------------------
// Actions
// ---------------------------------------------------------------------------

// Volleys of 30 at tick 1 of frames 3 and 4 and every fourth tick of frame 5
// below 16 (hard 36); the high patterns while airborne.
TEST_F(Kind31Unit, TheRingBurstFiresItsVolleysAtTheListedTicks) {
  // Each volley is 30 spawn calls with patterns base to base + 29, stamped with the boss's frame
  // and tick. After 140 frames the boss has left the action.
  struct Case {
    int difficulty;
    float y;
    std::vector<std::pair<int, int>> volleys;  // frame, tick
    int base;
  };
  const Case cases[] = {
      {DIFFICULTY_NORMAL, 448, {{3, 1}, {4, 1}, {5, 1}, {5, 5}, {5, 9}, {5, 13}}, 0},
      {DIFFICULTY_NORMAL, 300, {{3, 1}, {4, 1}, {5, 1}, {5, 5}, {5, 9}, {5, 13}}, 100},
      {DIFFICULTY_HARD,
       448,
       {{3, 1}, {4, 1}, {5, 1}, {5, 5}, {5, 9}, {5, 13}, {5, 17}, {5, 21}, {5, 25}, {5, 29}, {5, 33}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " y " << c.y);
    difficulty = static_cast<uint8_t>(c.difficulty);
    EnemySlot& b = Acting(1, 800, c.y);
    ClearSpawnCalls();
    Frames(140);
    const std::vector<SpawnCall> calls = SpawnCallsOf("SpawnEnemyAttackObject");
    // Normal difficulty gives 6 volleys and 180 calls; hard adds five volleys in frame 5 (ticks 17
    // to 33), for 330 calls.
    ASSERT_EQ(calls.size(), 30 * c.volleys.size());
    for (size_t v = 0; v < c.volleys.size(); ++v) {
      for (int i = 0; i < 30; ++i) {
        const SpawnCall& call = calls[30 * v + i];
        EXPECT_EQ(call.args[kArgPattern], c.base + i);
        EXPECT_EQ(call.args[kArgFrame], c.volleys[v].first);
        EXPECT_EQ(call.args[kArgTime], c.volleys[v].second);
      }
    }
    EXPECT_NE(b.state, ENEMY_ACTION) << "over after its last frame";
  }
}

// Untouchable within 147 px of either wall, the terrain step off meanwhile.
TEST_F(Kind31Unit, TheDashCannotBeHitNearTheWalls) {
  // The cases straddle both limits: 146 is guarded and 147 is not, 1452 is not and 1453 is. So the
  // guard holds below 147 or from the 1,600-px arena's width less 147.
  for (const auto& [x, guarded] : {std::pair{146.0f, true}, std::pair{147.0f, false}, std::pair{800.0f, false},
                                   std::pair{1452.0f, false}, std::pair{1453.0f, true}}) {
    SCOPED_TRACE(x);
    EnemySlot& b = Acting(3, x, 370);
    b.E_TIME = 10;
    Frames(1);
    EXPECT_EQ(b.guard > 0, guarded);
    EXPECT_GT(b.aiTimer, 0);
  }
}

// Mended: a script's pose number past row 17 holds the row's last frame.
TEST_F(Kind31Unit, ThePoseHoldsAFrameOfItsRow) {
  // Patterns 5 and 11 hold those frames, 999 holds frame 11, and 256 holds frame 0. After 100
  // frames the boss is still in the action, with E_TIME no more than 65.
  for (const auto& [pose, frame] : {std::pair{5, 5}, std::pair{11, 11}, std::pair{999, 11}, std::pair{256, 0}}) {
    EnemySlot& b = Acting(11);
    b.pattern = static_cast<uint16_t>(pose);
    Frames(100);
    EXPECT_EQ(b.state, ENEMY_ACTION);
    EXPECT_EQ(b.frame, frame) << "pose " << pose;
    EXPECT_LE(b.E_TIME, 65);
  }
}

// Pillars at frame 15 tick 1 by the layout in pattern, rocks (copies playing
// row 11) on every fourth tick from 193, the next layout after 501 ticks; the
// hard difficulty cuts frame 0 at 30 and runs a cycle of 321 from 129.
TEST_F(Kind31Unit, ThePillarsAndRocksCycleThroughTheLayouts) {
  // frame0 is frame 0's measured length, rocksFrom is the tick of frame 15 on which the first
  // rocks fall, and cycle is the number of ticks until the next layout's pillars. These are 76,
  // 193 and 501 normally, and 31, 129 and 321 on hard.
  struct Case {
    int difficulty;
    int frame0, rocksFrom, cycle;
  };
  for (const Case& c : {Case{DIFFICULTY_NORMAL, 76, 193, 501}, Case{DIFFICULTY_HARD, 31, 129, 321}}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty);
    difficulty = static_cast<uint8_t>(c.difficulty);
    EnemySlot& b = Acting(7);
    int frames = 0;
    while (b.frame == 0 && frames < 200) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(frames, c.frame0) << "frame 0's length";
    // Frames 1 to 7 last one tick each in the table and are skipped straight to frame 8.
    EXPECT_EQ(b.frame, 8) << "frames 1 to 7 skipped";
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].frame == 15; }, 200));
    ClearSpawnCalls();
    Frames(1);
    // Layout 0 raises pillars 100 to 105 on the frame after frame 15 is reached, with one
    // SE_ACT07.
    EXPECT_EQ(ObjectPatterns(), (std::vector<int>{100, 101, 102, 103, 104, 105}));
    EXPECT_EQ(SoundCount(SE_ACT07), 1);
    ClearSpawnCalls();
    // After rocksFrom - 2 silent frames, four rocks with patterns 0 to 3 appear, stamped frame 0,
    // tick 0.
    Frames(c.rocksFrom - 2);
    EXPECT_TRUE(ObjectPatterns().empty());
    Frames(1);
    const std::vector<SpawnCall> rocks = SpawnCallsOf("SpawnEnemyAttackObject");
    ASSERT_EQ(rocks.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(rocks[i].args[kArgPattern], i);
      EXPECT_EQ(rocks[i].args[kArgAction], 11) << "from a copy playing row 11";
      EXPECT_EQ(rocks[i].args[kArgFrame], 0);
      EXPECT_EQ(rocks[i].args[kArgTime], 0);
    }
    // After the cycle, the layout (pattern) has moved to 1, whose pillars are 200 to 205.
    Frames(c.cycle - c.rocksFrom);
    EXPECT_EQ(b.pattern, 1) << "the next layout";
    ClearSpawnCalls();
    Frames(1);
    EXPECT_EQ(ObjectPatterns(), (std::vector<int>{200, 201, 202, 203, 204, 205})) << c.cycle << " ticks later";
    EXPECT_EQ(b.frame, 15);
  }
}

// loopTime2 is driven by hand from 0 to 799 as the quip clock. Frame 10 lasts four ticks in row
// 13's table, so four shakes of 36 are recorded, and quip 59 is heard once.
TEST_F(Kind31Unit, ThePillarsShakeInFrame10AndTheQuipComesOnceAt600) {
  EnemySlot& b = Acting(7);
  std::vector<double> shakes;
  for (int i = 0; i < 800; ++i) {
    BossPhaseSlot().loopTime2 = static_cast<uint16_t>(i);
    shakeFrames = 0;
    const uint8_t frame = b.frame;
    Frames(1);
    if (frame == 10) shakes.push_back(shakeFrames);
  }
  EXPECT_EQ(shakes, (std::vector<double>{36, 36, 36, 36}));
  EXPECT_EQ(QuipLines(), std::vector<double>{59});
}

// The plan of the normal phases, made on the tick the pattern clock reads 1,
// and the move it starts once the clock has counted on.
TEST_F(Kind31Unit, TheNormalPhasesPlanByDistanceAndMove) {
  // plan is the patternArg chosen at loop 1 from the distance to the character: 600 px gives 0,
  // 300 gives 1, and 80 gives 2, with the boss turning toward the character. -1 skips planning and
  // sets patternArg 3 directly.
  struct Case {
    const char* what;
    int phasesLeft, difficulty;
    float bossX, playerX;
    int plan;  // -1: patternArg 3 set directly (after a move)
    int loop;
    uint8_t state;
    int kindOrAction;  // jump kind in state 4, action in state 6
    int loopAfter;
  };
  // The move on the next frame depends on the clock and the phase. Plan 0 hops at 24 but bursts at
  // 129. Plan 1 bursts, or streams when phasesLeft is 3, and at 49 returns to standing with the
  // clock at 0. After a move, the clock jumps from 4 to 250.
  const Case cases[] = {
      {"far: a hop toward the character", 5, DIFFICULTY_NORMAL, 800, 200, 0, 24, ENEMY_AIRBORNE, 1, 24},
      {"far after 128: the ground burst", 5, DIFFICULTY_NORMAL, 800, 200, 0, 129, ENEMY_ACTION, 7, 129},
      {"middle: the ground burst", 5, DIFFICULTY_NORMAL, 800, 500, 1, 30, ENEMY_ACTION, 7, 30},
      {"middle, third phase: the stream", 3, DIFFICULTY_NORMAL, 800, 500, 1, 30, ENEMY_ACTION, 10, 30},
      {"middle after 48: the cycle restarts", 5, DIFFICULTY_NORMAL, 800, 500, 1, 49, ENEMY_NORMAL, 0, 0},
      {"near, right of the centre: forward to the left", 5, DIFFICULTY_NORMAL, 900, 820, 2, 24, ENEMY_AIRBORNE, 1, 24},
      {"near, left of the centre: backward to the right", 5, DIFFICULTY_NORMAL, 600, 520, 2, 24, ENEMY_AIRBORNE, 2, 24},
      {"after a move: the centre hop", 5, DIFFICULTY_NORMAL, 600, 200, -1, 4, ENEMY_AIRBORNE, 2, 250},
      {"after a move, hard: the small hop", 5, DIFFICULTY_HARD, 600, 200, -1, 4, ENEMY_AIRBORNE, 3, 250},
      {"after a move, hard, third phase", 3, DIFFICULTY_HARD, 600, 200, -1, 4, ENEMY_AIRBORNE, 2, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    difficulty = static_cast<uint8_t>(c.difficulty);
    player.x = c.playerX;
    EnemySlot& b = Boss31(c.bossX);
    b.phasesLeft = static_cast<uint8_t>(c.phasesLeft);
    b.facing = 1;
    BossPhaseSlot().active = 1;
    if (c.plan >= 0) {
      BossLoopTime() = 1;
      Frames(1);
      EXPECT_EQ(b.patternArg, c.plan);
      EXPECT_EQ(b.facing, c.playerX <= c.bossX ? 1 : 0);
    } else {
      b.patternArg = 3;
    }
    BossLoopTime() = static_cast<uint16_t>(c.loop);
    Frames(1);
    EXPECT_EQ(b.state, c.state);
    if (c.state == ENEMY_AIRBORNE) EXPECT_EQ(b.pattern, c.kindOrAction);
    if (c.state == ENEMY_ACTION) {
      EXPECT_EQ(b.action, c.kindOrAction);
      EXPECT_EQ(b.patternArg, 3) << "the follow-up comes next";
    }
    EXPECT_EQ(BossLoopTime(), c.loopAfter);
  }
}

// With landTimer 5 at the planning tick, the clock is set back to 0 and patternArg 7 is left
// unchanged.
TEST_F(Kind31Unit, ALandingPostponesThePlan) {
  EnemySlot& b = Boss31();
  b.phasesLeft = 5;
  b.landTimer = 5;
  b.patternArg = 7;
  BossPhaseSlot().active = 1;
  BossLoopTime() = 1;
  Frames(1);
  EXPECT_EQ(BossLoopTime(), 0);
  EXPECT_EQ(b.patternArg, 7);
}

// The aimed stream: four patterns (hard eight) on the odd ticks below 42 of
// frames 3 to 5, and the muzzle flash (hard two) on those with E_TIME mod 16 = 1.
TEST_F(Kind31Unit, TheStreamFiresOnOddTicksWithMuzzleFlashes) {
  // 25 firings of 4 calls (8 on hard) give 100 or 200 calls. On hard, the last pattern of a firing
  // is 13 rather than 3.
  for (const int level : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    SCOPED_TRACE(level);
    difficulty = static_cast<uint8_t>(level);
    Acting(4, 800);
    Frames(160);
    const std::vector<SpawnCall> calls = SpawnCallsOf("SpawnEnemyAttackObject");
    const size_t per = level == DIFFICULTY_HARD ? 8 : 4;
    // Frames 3 and 4: ticks 1 and 3; frame 5: 1, 3, ... 41.
    ASSERT_EQ(calls.size(), per * (2 + 2 + 21));
    EXPECT_EQ(calls[0].args[kArgPattern], 0);
    EXPECT_EQ(calls[per - 1].args[kArgPattern], level == DIFFICULTY_HARD ? 13 : 3);
    int muzzles = 0;
    // Muzzle flashes are counted as SpawnHighEffect calls with first argument 58.
    for (const SpawnCall& e : SpawnCallsOf("SpawnHighEffect")) muzzles += e.args[0] == 58 ? 1 : 0;
    // Ticks with E_TIME mod 16 = 1: tick 1 of frames 3 and 4, ticks 1, 17, 33 of frame 5.
    EXPECT_EQ(muzzles, (level == DIFFICULTY_HARD ? 2 : 1) * 5);
    // Cleared so the hard pass does not count the normal pass's calls.
    ClearSpawnCalls();
  }
}

// ---------------------------------------------------------------------------
// The fight through the stage frame
// ---------------------------------------------------------------------------

bool InAction(int a) { return Boss().state == ENEMY_ACTION && Boss().action == a; }

struct Kind31Fight : StageTest {
  void SetUp() override {
    StageTest::SetUp();
    ClearSpawnCalls();
  }
};

// Breaks the running phase and waits for the next row to run freely.
void BreakToNextRow(int row) {
  // A captureless predicate cannot capture row, so it reads a static copy. The wait ends once the
  // phase runs freely on that row, or fails after 1500 frames.
  ASSERT_TRUE(BreakBossPhase());
  static int wanted;
  wanted = row;
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhaseRunsFreely() && BossPhase().rowIndex == wanted; }, 1500));
}

// The boss enters in the air at y 200. One frame starts phase row 0, and the boss lands near y 448
// within 300 frames.
TEST_F(Kind31Fight, PlacedInTheAirItFallsAndStartsTheFirstRow) {
  ASSERT_TRUE(EnterBossArea(1));
  EXPECT_EQ(Boss().E_Y, 200);
  StepBossFramesSafely(1);
  EXPECT_NE(BossPhase().active, 0);
  EXPECT_EQ(BossPhase().rowIndex, 0);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().airborne == 0; }, 300));
  EXPECT_NEAR(Boss().E_Y, 448, 1) << "on the floor";
}

// Phase 2: the wall leap at 48, the landing bob, the dash at its tick 120,
// three passes and the jump out into the aerial burst.
TEST_F(Kind31Fight, TheWallLeapGoesOnIntoTheDashesAndTheAerialBurst) {
  // The test waits for the boss to stand on the floor before breaking phase 1, so the second row
  // starts from a grounded boss.
  ASSERT_TRUE(EnterBossArea(1));
  StepBossFramesSafely(1);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_NORMAL && Boss().airborne == 0; }, 600));
  BreakToNextRow(1);
  EXPECT_EQ(Boss().phasesLeft, 4);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_AIRBORNE; }, 200));
  EXPECT_EQ(Boss().pattern, 4);
  EXPECT_EQ(BossLoopTime(), 48);
  EXPECT_EQ(Boss().facing, Boss().E_X >= mapHalfWidthPx ? 1 : 0) << "facing the centre";
  // The expected landing x is 146 on the left or the map width less 147 on the right.
  const float wall = Boss().facing == 1 ? static_cast<float>(mapWidthPx - 147) : 146.0f;

  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return InAction(8); }, 200));
  EXPECT_EQ(Boss().E_Y, 370);
  EXPECT_NEAR(Boss().E_X, wall, 0.5);
  // Counts the frames spent in action 8; about 120 are expected before the dash (action 9) begins
  // with patternArg 0.
  int frames = 0;
  while (InAction(8) && frames < 200) {
    StepBossFramesSafely(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 120, 1);
  ASSERT_TRUE(InAction(9));
  EXPECT_EQ(Boss().patternArg, 0);

  // Three passes from wall to wall, turning at each end.
  for (int pass = 1; pass <= 2; ++pass) {
    static int wanted;
    wanted = pass;
    const uint8_t facing = Boss().facing;
    ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().patternArg == wanted || !InAction(9); }, 400));
    ASSERT_TRUE(InAction(9));
    EXPECT_NE(Boss().facing, facing) << "turned for pass " << pass;
  }
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_AIRBORNE; }, 400));
  EXPECT_EQ(Boss().pattern, 3);
  EXPECT_EQ(Boss().airborne, 1);
  // The second pass runs past the wall (kept); the third brings it back.
  EXPECT_GT(Boss().E_X, 146);
  EXPECT_LT(Boss().E_X, mapWidthPx - 147);
  ClearSpawnCalls();
  // The spawn log is cleared before the burst, so the first pattern seen is its air base of 100.
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return InAction(7); }, 100));
  StepBossFramesSafely(120);
  const std::vector<int> patterns = ObjectPatterns();
  ASSERT_FALSE(patterns.empty());
  EXPECT_EQ(patterns.front(), 100) << "the aerial burst's patterns";
}

// Phase 4: the centre leap 12 ticks after the boss stands again once the row
// runs, then action 13 at 240.
TEST_F(Kind31Fight, ThePillarPhaseLeapsToTheCentreAndRaisesPillars) {
  // Three breaks reach row 3 with phasesLeft 2. Leap kind 5 starts with the loop clock at 108,
  // about 12 frames after the boss stands. Action 13 follows at 240, where layout 5 raises pillars
  // 300 to 305.
  ASSERT_TRUE(EnterBossArea(1));
  StepBossFramesSafely(1);
  BreakToNextRow(1);
  BreakToNextRow(2);
  BreakToNextRow(3);
  EXPECT_EQ(Boss().phasesLeft, 2);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_NORMAL; }, 200)) << "the declaration ends";
  int frames = 0;
  while (!(Boss().state == ENEMY_AIRBORNE && Boss().pattern == 5) && frames < 100) {
    StepBossFramesSafely(1);
    ++frames;
  }
  EXPECT_EQ(BossLoopTime(), 108);
  EXPECT_NEAR(frames, 12, 1);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return InAction(13); }, 300));
  EXPECT_EQ(BossLoopTime(), 240);
  EXPECT_EQ(Boss().pattern, 5) << "the leap's kind carries over as the layout";
  ClearSpawnCalls();
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().frame == 15; }, 200));
  StepBossFramesSafely(1);
  EXPECT_EQ(ObjectPatterns(), (std::vector<int>{300, 301, 302, 303, 304, 305}));
}

// The last phase, fifth row: armor 9500 every frame, spawner volleys of 2, 3,
// 2 and 3 every 661 ticks, the quip once at the pattern clock's 64.
TEST_F(Kind31Fight, TheTurretRowHoldsItsArmorAndChangesVolleys) {
  // Forcing phasesLeft 1, E_LIFE 0 and an inactive phase sends the boss into the centre leap
  // (pattern 6) within 10 frames.
  ASSERT_TRUE(EnterBossArea(1));
  StepBossFramesSafely(1);
  EnemySlot& b = Boss();
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_NORMAL && Boss().airborne == 0; }, 600));
  b.phasesLeft = 1;
  b.E_LIFE = 0;
  BossPhase().active = 0;
  b.E_TIME = 0;
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_AIRBORNE && Boss().pattern == 6; }, 10));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return InAction(14); }, 200));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().frame == 2 && BossPhaseRunsFreely(); }, 800));
  EXPECT_EQ(BossPhase().rowIndex, 4);
  ClearSpawnCalls();
  std::vector<std::vector<int>> volleys;
  std::vector<int> gaps;
  std::vector<double> quips;
  int last = 0;
  // Armor is zeroed before each frame and must read 9500 after it. Spawner volleys must come 661
  // frames apart, and quip 38 only once. The loop stops at the first failure so a broken run is
  // reported once.
  for (int i = 0; i < 4 * 661 + 10; ++i) {
    b.E_AMOR = 0;
    StepBossFramesSafely(1);
    EXPECT_EQ(b.E_AMOR, 9500);
    const std::vector<int> patterns = SpawnerPatterns();
    if (!patterns.empty()) {
      volleys.push_back(patterns);
      if (volleys.size() > 1) gaps.push_back(i - last);
      last = i;
    }
    for (double line : QuipLines()) quips.push_back(line);
    ClearSpawnCalls();
    if (HasFailure()) break;
  }
  const std::vector<std::vector<int>> want = {{102, 103, 104}, {105, 106}, {107, 108, 109}, {100, 101}};
  EXPECT_EQ(volleys, want);
  EXPECT_EQ(gaps, (std::vector<int>{661, 661, 661}));
  EXPECT_EQ(quips, std::vector<double>{38});
}

// The last phase, sixth row: the orb, then the approach of 144 ticks (its
// tick 64 in frame 3) and the cutting dashes, round and round; quip 39 once.
TEST_F(Kind31Fight, TheOrbRowLoopsApproachAndCuttingDashes) {
  // perfectPhaseCount 2 makes the centre leap end in action 15 with patternArg 1. By the time
  // action 9 starts on row 5, the orb has been spawned from action 15 at frame 8 with pattern 0.
  ASSERT_TRUE(EnterBossArea(1));
  StepBossFramesSafely(1);
  EnemySlot& b = Boss();
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_NORMAL && Boss().airborne == 0; }, 600));
  b.phasesLeft = 1;
  b.E_LIFE = 0;
  BossPhase().active = 0;
  b.E_TIME = 0;
  perfectPhaseCount = 2;
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return InAction(15); }, 300));
  EXPECT_EQ(b.patternArg, 1);
  ClearSpawnCalls();
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return InAction(9); }, 1200));
  EXPECT_EQ(BossPhase().rowIndex, 5);
  EXPECT_EQ(b.patternArg, 3);
  bool orb = false;
  for (const SpawnCall& c : SpawnCallsOf("SpawnEnemyAttackObject"))
    orb = orb || (c.args[kArgAction] == 15 && c.args[kArgFrame] == 8 && c.args[kArgPattern] == 0);
  EXPECT_TRUE(orb) << "the hovering orb at frame 8";
  std::vector<double> quips = QuipLines();
  ClearSpawnCalls();

  // Each round is 144 frames of action 9 ending in its frame 3, then action 16 near height 350 at
  // 30% or 70% of the map width. Armor is held at 9500 throughout the approach.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    int frames = 0;
    uint8_t lastFrame = 0;
    while (InAction(9) && frames < 400) {
      lastFrame = b.frame;
      b.E_AMOR = 0;
      StepBossFramesSafely(1);
      EXPECT_EQ(b.E_AMOR, 9500);
      ++frames;
    }
    EXPECT_EQ(frames, 144);
    EXPECT_EQ(lastFrame, 3);
    ASSERT_TRUE(InAction(16));
    EXPECT_NEAR(b.E_Y, 350, 30) << "glided to height 350";
    const float side = b.E_X;
    EXPECT_TRUE(std::fabs(side - mapWidthPx * 0.3f) < 40 || std::fabs(side - mapWidthPx * 0.7f) < 40) << side;
    frames = 0;
    while (InAction(16) && frames < 600) {
      StepBossFramesSafely(1);
      ++frames;
    }
    // 377 ticks; each of the orb's two strikes slows 24 frames to a quarter pace.
    EXPECT_EQ(frames, 377 + 2 * 18);
    std::vector<int> blades, fans;
    for (const SpawnCall& c : SpawnCallsOf("SpawnEnemyAttackObject")) {
      if (c.args[kArgAction] == 16) blades.push_back(static_cast<int>(c.args[kArgPattern]));
      if (c.args[kArgAction] == 14) fans.push_back(static_cast<int>(c.args[kArgPattern]));
    }
    EXPECT_EQ(blades, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}))
        << "the orb's two cuts";
    // On normal difficulty there are 16 fans, 51 to 66, as in the orb's own object test.
    ASSERT_EQ(fans.size(), 16u);
    EXPECT_EQ(fans.front(), 51);
    EXPECT_EQ(fans.back(), 66);
    ASSERT_TRUE(InAction(9));
    EXPECT_EQ(b.patternArg, 3);
    for (double q : QuipLines()) quips.push_back(q);
    ClearSpawnCalls();
  }
  // Across the orb row and both rounds, quip 39 is heard only once.
  EXPECT_EQ(quips, std::vector<double>{39});
}

}  // namespace
