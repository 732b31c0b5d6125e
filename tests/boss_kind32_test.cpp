// The stage-2 boss: its tables and sprite cells, its flights, the moves of
// its normal phases, its actions, the fourth phase's loop, the UFO waves and
// the last form's choices, and its fight through the stage frame.
#include <gtest/gtest.h>

#include <algorithm>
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

// Both test files name slot 8, and the fixture fills it with the kind-32 tables before each test,
// so every row and frame index below reads that slot.
constexpr int kSlot = 8;  // the stage-2 boss's motion slot

// ---------------------------------------------------------------------------
// A boss in a 1,600-px stage-2 arena with its floor at y 480, stepped by the
// enemy pass alone; the pattern clock counts only where a test says so
// ---------------------------------------------------------------------------

struct Kind32Unit : EnemyTest {
  // The base EnemyTest setup runs first. The arena call then fills slot kSlot from the two kind-32
  // table fillers, so each test starts from freshly written headers and frames.
  void SetUp() override {
    EnemyTest::SetUp();
    SetUpBossArena(2, 480, KIND_BOSS_STAGE2, kSlot, FillMotionHeadersKind32, FillMotionFramesKind32);
  }

  // Every helper and predicate in this fixture reads enemySlots[0], so the boss is always placed
  // at index 0. Placing it again resets the slot for each case. A life of 1000 out of 1000 is the
  // full-life baseline that the UFO-wave cases scale down from.
  static EnemySlot& Boss32(float x = 800, float y = 300, uint8_t state = ENEMY_NORMAL) {
    EnemySlot& b = Place(0, KIND_BOSS_STAGE2, x, y, state);
    b.isBoss = 1;
    b.airborne = 1;
    b.lifeMax = 1000;
    b.E_LIFE = 1000;
    return b;
  }

  // The boss is placed with Boss32 defaults (800, 300) and put straight into the given action, so
  // action tests skip the phase logic that would normally choose it.
  static EnemySlot& Acting(int action, float x = 800, float y = 300) {
    EnemySlot& b = Boss32(x, y);
    EnterEnemyAction(b, action);
    return b;
  }

  // A phase row runs (no cut-in) with `phasesLeft` left.
  static void Running(EnemySlot& b, int phasesLeft) {
    // Marking the phase slot active does two things: the boss logic sees a running phase row, and
    // Frames starts advancing BossLoopTime.
    b.phasesLeft = static_cast<uint8_t>(phasesLeft);
    BossPhaseSlot().active = 1;
  }

  // Frames; the pattern clock counts on with them while a phase runs.
  static void Frames(int n) {
    // The clock is bumped before UpdateEnemies. After BossLoopTime() = 0 and Frames(1), the enemy
    // pass therefore already sees loop time 1.
    for (int i = 0; i < n; ++i) {
      if (BossPhaseSlot().active != 0) BossLoopTime() += 1;
      UpdateEnemies();
    }
  }

  // The predicate is tested before each frame, so a condition already true costs zero frames. The
  // final call reports whether the last frame stepped reached it; after `limit` frames without
  // success it returns false.
  static bool FramesUntil(bool (*done)(), int limit) {
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    return done();
  }

  // This is true only while slot 0 is in ENEMY_ACTION with the given actionArg, so it turns false
  // as soon as the action hands over to another state.
  static bool Acts(int action) { return enemySlots[0].state == ENEMY_ACTION && enemySlots[0].actionArg == action; }
};

TEST_F(Kind32Unit, TheTablesFillSlotEight) {
  const MotionHeader(&h)[MOTION_ACTIONS] = enemyMotionHeaders[kSlot];
  const MotionFrame(&f)[MOTION_ACTIONS][MOTION_FRAMES] = enemyMotionFrames[kSlot];
  // The 30 frames of row 6 match the 30 durations checked in the loop below.
  EXPECT_EQ(h[6].frameCount, 30);
  EXPECT_EQ(h[7].launchSpeed, 1.0f);
  EXPECT_EQ(h[7].terrainHit, 1);
  EXPECT_EQ(h[9].hitKind, 6);
  EXPECT_EQ(h[16].folder, 3);
  EXPECT_EQ(h[15].folder, 0);
  EXPECT_EQ(h[20].damage, 499);
  EXPECT_EQ(h[21].launchSpeed, 6.0f);
  EXPECT_EQ(h[22].frameCount, 0);
  // Twenty-seven frames last 4 ticks and three differ: frame 12 lasts 16, frame 15 lasts 3 and
  // frame 17 lasts 8. The row therefore runs 27 × 4 + 16 + 3 + 8 = 135 ticks.
  const int phaseStart[30] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 16, 4, 4,
                              3, 4, 8, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,  4, 4};
  for (int k = 0; k < 30; ++k) EXPECT_EQ(f[6][k].duration, phaseStart[k]) << "frame " << k;
  EXPECT_EQ(f[8][3].pivotY, 109);
  EXPECT_EQ(f[8][4].pivotY, 89);
  EXPECT_EQ(f[8][9].pivotY, 84);
  EXPECT_EQ(f[8][15].pivotY, 109);
  // Row 14 opens with a 600-tick frame, row 15 frame 10 holds for 900, and row 16 frame 6 holds
  // for 9999.
  EXPECT_EQ(f[14][0].duration, 600);
  EXPECT_EQ(f[14][16].duration, 96);
  EXPECT_EQ(f[15][10].duration, 900);
  EXPECT_EQ(f[16][6].duration, 9999);
  EXPECT_EQ(f[17][0].cellWidth, 0);
  EXPECT_EQ(f[20][0].objOffsetX, 124);
  EXPECT_EQ(f[20][0].objOffsetY, -150);
  EXPECT_EQ(f[19][1].objWidth, 36);
  EXPECT_EQ(f[19][2].objOffsetX, 136);
  EXPECT_EQ(f[19][2].objHeight, 140);
  struct Spawn {
    int action, frame, time, life;
  };
  // Frames are scanned row by row, then frame by frame, so `spawns` comes out in (action, frame)
  // order and can be compared position by position with `want`.
  std::vector<Spawn> spawns;
  for (int a = 0; a < MOTION_ACTIONS; ++a)
    for (int k = 0; k < MOTION_FRAMES; ++k)
      if (f[a][k].spawnFlag != 0) spawns.push_back({a, k, f[a][k].spawnTime, f[a][k].lifetime});
  // Exactly three frames in the whole slot carry a spawn flag. Two spawn at time 0 with lifetime
  // 4; the one in row 19 frame 2 spawns at 42 and lives 25.
  ASSERT_EQ(spawns.size(), 3u);
  const std::vector<std::tuple<int, int, int, int>> want = {{8, 5, 0, 4}, {9, 6, 0, 4}, {19, 2, 42, 25}};
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(std::make_tuple(spawns[i].action, spawns[i].frame, spawns[i].time, spawns[i].life), want[i]);
}

// ---------------------------------------------------------------------------
// Sprite cells
// ---------------------------------------------------------------------------

struct CellCase {
  // This label is both the trace text and a switch: a case whose label begins with 'g' (the two
  // gather cases and getting up) is set grounded.
  const char* what;
  uint8_t state;
  // Written to E_TIME.
  int32_t time;
  // Written to E_DX. In the hover and flight cases its sign picks between row 1 and row 2.
  float dx;
  uint16_t pattern, patternArg;
  uint8_t actionArg;
  // Sets whether the boss phase slot is active while the cell is selected.
  bool running;
  int cell;
  int action;        // the row drawn
  // ExpectSpriteCell takes -1 to mean the selector must leave `frame` unchanged.
  int writtenFrame;  // -1: frame kept
};

// Each case gives one input state and its expected cell and row. For example, a hover at time 5
// drifting with dx 0.5 draws row 1 cell 9 and writes frame 9; with dx -0.5 it draws row 2 instead.
// With dx 0 at time 50 it draws row 0 cell 0 and writes frame 0.
constexpr CellCase kCells[] = {
    {"hover loop", ENEMY_NORMAL, 50, 0, 0, 0, 0, false, 0, 0, 0},
    {"hover, drifting forward", ENEMY_NORMAL, 5, 0.5f, 0, 0, 0, false, 9, 1, 9},
    {"hover, drifting backward", ENEMY_NORMAL, 5, -0.5f, 0, 0, 0, false, 9, 2, 9},
    {"flight, hover count 5", ENEMY_AIRBORNE, 40, -1, 0, 5, 0, false, 9, 2, -1},
    {"flight, hover count 9", ENEMY_AIRBORNE, 40, 1, 0, 9, 0, false, 6, 0, -1},
    {"flight forward", ENEMY_AIRBORNE, 40, 1, 0, 0, 0, false, 4, 1, -1},
    {"flight backward keeps row 2", ENEMY_AIRBORNE, 12, -1, 0, 0, 0, true, 3, 2, -1},
    {"phase glide standing still", ENEMY_AIRBORNE, 12, 0, 0, 3, 0, true, 2, 0, -1},
    {"charge wind-up", ENEMY_ACTION, 20, 0, 0, 0, 5, true, 6, 13, -1},
    {"reappear", ENEMY_ACTION, 8, 0, 0, 0, 6, true, 11, 8, -1},
    {"gather loop", ENEMY_ACTION, 60, 0, 0, 0, 8, true, 7, 14, -1},
    {"gather after the orbs", ENEMY_ACTION, 250, 0, 0, 0, 8, true, 15, 14, -1},
    {"final start, early", ENEMY_ACTION, 0, 0, 40, 0, 9, true, 2, 15, -1},
    {"final start, loop", ENEMY_ACTION, 0, 0, 130, 0, 9, true, 7, 15, -1},
    {"scene pose 0", ENEMY_ACTION, 1, 0, 0, 0, 10, false, 7, 4, -1},
    {"scene pose 1", ENEMY_ACTION, 1, 0, 1, 0, 10, false, 7, 4, -1},
    {"scene pose 2", ENEMY_ACTION, 1, 0, 2, 0, 10, false, 0, 16, -1},
    {"scene pose 8", ENEMY_ACTION, 1, 0, 8, 0, 10, false, 6, 16, -1},
    {"scene pose 40 holds the last frame", ENEMY_ACTION, 1, 0, 40, 0, 10, false, 6, 16, -1},
    {"stand", ENEMY_ACTION, 0, 0, 0, 0, 11, true, 5, 13, -1},
    {"stand late", ENEMY_ACTION, 126, 0, 0, 0, 11, true, 10, 13, -1},
    {"stand last", ENEMY_ACTION, 127, 0, 0, 0, 11, true, 11, 13, -1},
    {"knock-back", ENEMY_KNOCKBACK, 9, 0, 0, 0, 0, true, 1, 3, -1},
    {"defeated in the air", ENEMY_DEFEATED, 20, 0, 0, 0, 0, true, 2, 4, -1},
    {"getting up", ENEMY_DEFEATED, 560, 0, 0, 0, 0, false, 10, 4, -1},
};

TEST_F(Kind32Unit, SpriteCells) {
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.what);
    // Boss32 re-places slot 0 for every case, so fields left by one case never leak into the next.
    EnemySlot& b = Boss32();
    b.state = c.state;
    b.E_TIME = c.time;
    b.E_DX = c.dx;
    b.pattern = c.pattern;
    b.patternArg = c.patternArg;
    b.actionArg = c.actionArg;
    // Each case starts from frame 0, so a non-negative writtenFrame shows a write made by the
    // selector itself.
    b.frame = 0;
    b.airborne = c.what[0] == 'g' ? 0 : 1;
    BossPhaseSlot().active = c.running ? 1 : 0;
    b.action = BossRowForState(c.state, c.actionArg);  // the table has no ENEMY_MOVING case
    ExpectSpriteCell(SelectSpriteFrameKind32, b, c.cell, c.action, c.writtenFrame);
  }
}

// ---------------------------------------------------------------------------
// Flights
// ---------------------------------------------------------------------------

TEST_F(Kind32Unit, FlightsEndOnTheirTickIntoTheirAction) {
  // Each case gives a flight pattern, whether a phase runs, the game mode, the last tick the
  // flight survives, and the action it enters.
  struct Case {
    const char* what;
    uint16_t flight;
    bool running;
    int mode;
    int lastTick;  // the flight ends on the first tick above this
    int action;
  };
  // The centre flight (10) ends by tick 160 into action 8 while a phase runs. After a break it
  // lasts until 300 in story mode but only until 90 in exhibition and boss-rush modes, and then
  // enters action 0.
  const Case cases[] = {
      {"cross", 9, false, GAME_MODE_STORY, 128, 0},
      {"near end", 11, false, GAME_MODE_STORY, 128, 9},
      {"centre in a phase", 10, true, GAME_MODE_STORY, 160, 8},
      {"centre after a break, story", 10, false, GAME_MODE_STORY, 300, 0},
      {"centre after a break, exhibition", 10, false, GAME_MODE_ENBU, 90, 0},
      {"centre after a break, boss rush", 10, false, GAME_MODE_BOSS_RUSH, 90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gameMode = static_cast<uint8_t>(c.mode);
    EnemySlot& b = Boss32(400, 300, ENEMY_AIRBORNE);
    b.pattern = c.flight;
    b.phasesLeft = c.running ? 2 : 0;
    BossPhaseSlot().active = c.running ? 1 : 0;
    int32_t before = 0;
    // `before` keeps the E_TIME each update started from. Once the state leaves ENEMY_AIRBORNE it
    // holds the tick of the ending update, which the check expects to be lastTick + 1. The
    // 400-update cap stops a flight that never ends.
    for (int i = 0; i < 400 && b.state == ENEMY_AIRBORNE; ++i) {
      before = b.E_TIME;
      UpdateEnemies();
    }
    EXPECT_EQ(before, c.lastTick + 1);
    EXPECT_EQ(b.state, ENEMY_ACTION);
    EXPECT_EQ(b.actionArg, c.action);
    EXPECT_EQ(b.facing, 1) << "turned toward the character";
  }
}

TEST_F(Kind32Unit, TheFlightsHeadForTheirPointsAndCountTheHover) {
  // Flight 9 from (400, 300) heads for (1400, 250).
  EnemySlot& b = Boss32(400, 300, ENEMY_AIRBORNE);
  b.pattern = 9;
  b.facing = 1;  // facing left: the far end on the right
  UpdateEnemies();
  // The first update sets the velocity from the distance over a fixed tick count: 1000 / 60 ≈
  // 16.67 px per tick across and -50 / 40 = -1.25 px per tick up.
  EXPECT_FLOAT_EQ(b.E_DX, (1400 - 400) / 60.0f);
  EXPECT_FLOAT_EQ(b.E_DY, (250 - 300) / 40.0f);
  // After 120 more updates the boss sits within 1 px of the point, and patternArg has counted more
  // than 8 ticks of near-stillness.
  for (int i = 0; i < 120; ++i) UpdateEnemies();
  EXPECT_NEAR(b.E_X, 1400, 1);
  EXPECT_NEAR(b.E_Y, 250, 1);
  EXPECT_GT(b.patternArg, 8) << "ticks spent nearly still";
  EXPECT_EQ(b.E_DY, 0) << "snapped below 0.01";
}

// The centre flight turns to the character whenever E_DX is exactly 0.
TEST_F(Kind32Unit, TheCentreFlightTurnsWhileStill) {
  // At x 800 the centre flight does not move the boss, so E_DX stays exactly 0 and facing follows
  // the character. The character at 200 gives facing 1; at 1200 it gives facing 0.
  EnemySlot& b = Boss32(800, 446, ENEMY_AIRBORNE);
  b.pattern = 10;
  b.facing = 0;
  player.x = 200;
  UpdateEnemies();
  EXPECT_EQ(b.facing, 1);
  player.x = 1200;
  UpdateEnemies();
  EXPECT_EQ(b.facing, 0);
  // Moving the boss off x 800 makes E_DX non-zero on the next update, so the facing stays put even
  // though the character has crossed back.
  b.E_X = 700;
  player.x = 200;
  UpdateEnemies();
  EXPECT_EQ(b.facing, 0) << "not while moving";
}

TEST_F(Kind32Unit, LeavingTheGroundRaisesDustAndTheHoverBobs) {
  // A grounded boss starting the centre flight lifts off in one update. That one update makes two
  // SpawnMovingEffect calls matched by 20 and 1, one SpawnEffect 20 and the SE_JUMP sound.
  EnemySlot& b = Boss32(800, 448, ENEMY_AIRBORNE);
  b.airborne = 0;
  b.pattern = 10;
  UpdateEnemies();
  EXPECT_EQ(b.airborne, 1);
  EXPECT_EQ(EffectCalls("SpawnMovingEffect", 20, 1), 2);
  EXPECT_EQ(EffectCalls("SpawnEffect", 20), 1);
  EXPECT_EQ(EffectCalls("PlaySoundEffect", SE_JUMP), 1);

  // The hover at E_TIME 10 moves E_DY only in INPUT_GAME mode; under INPUT_MESSAGE, E_DY stays 0.
  for (const auto& [mode, bobs] : {std::pair{INPUT_GAME, true}, std::pair{INPUT_MESSAGE, false}}) {
    inputMode = mode;
    EnemySlot& h = Boss32(800, 300, ENEMY_NORMAL);
    h.E_TIME = 10;
    UpdateEnemies();
    EXPECT_EQ(h.E_DY != 0, bobs) << "input mode " << mode;
  }
}

// ---------------------------------------------------------------------------
// The normal phases
// ---------------------------------------------------------------------------

TEST_F(Kind32Unit, TheNormalPhasesChooseByTheSituationAndTheRiders) {
  // `riders` is written to pattern. `stored` is the choice left over from before: it sits in
  // kind32Phase1Choice when five phases remain, otherwise in kind32Phase3Choice. `chosen` is the
  // value that global must hold after one frame.
  struct Case {
    const char* what;
    int phasesLeft;
    float playerX, playerY;
    uint8_t attacking;
    uint16_t riders;
    int stored, chosen;
  };
  // Worked choices with the boss at (800, 300). With the character 600 px away and no riders it
  // summons (0); with riders it approaches (1). At 50 px it swaps (2 without riders, 3 with them).
  // It dives (4) if the character stands at y 448, and counters (5) if moveActive is set. A stored
  // 9 turns into 3 with no new choice. In the third phase a stored beam (6) stays only while
  // riders are counted.
  const Case cases[] = {
      {"far, no rider: summon", 5, 200, 300, 0, 0, 0, 0},
      {"far with riders: approach", 5, 200, 300, 0, 4, 0, 1},
      {"middle with riders: approach", 5, 1000, 300, 0, 2, 0, 1},
      {"near, no rider: empty swap", 5, 850, 300, 0, 0, 0, 2},
      {"near below: dive", 5, 850, 448, 0, 4, 0, 4},
      {"near, attacking: counter", 5, 850, 300, 1, 4, 0, 5},
      {"near, calm: swap", 5, 850, 300, 0, 4, 0, 3},
      {"after a counter: swap, no choice", 5, 200, 300, 0, 0, 9, 3},
      {"third, after a counter", 3, 200, 300, 0, 0, 9, 3},
      {"third, beam kept with riders", 3, 850, 448, 0, 4, 6, 6},
      {"third, beam without riders: a new choice", 3, 200, 300, 0, 0, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemySlot& b = Boss32(800, 300);
    Running(b, c.phasesLeft);
    b.pattern = c.riders;
    // patternArg 1 marks the approach station as 1.
    b.patternArg = 1;
    player.x = c.playerX;
    player.y = c.playerY;
    player.moveActive = c.attacking;
    int32_t& choice = c.phasesLeft == 5 ? kind32Phase1Choice : kind32Phase3Choice;
    choice = c.stored;
    // With the clock set to 0, the single Frames(1) shows the boss loop time 1 when the choice is
    // made.
    BossLoopTime() = 0;
    Frames(1);
    EXPECT_EQ(choice, c.chosen);
  }
}

TEST_F(Kind32Unit, TheApproachMovesOneStationAndBouncesAtTheEnds) {
  struct Case {
    int from;
    float playerX;
    int to;
  };
  // The stations lie at x = 500 + 200 × index, that is 500, 700, 900 and 1100. A character far to
  // the left sends station 0 to 1 and station 1 to 0; a character far to the right sends 2 to 3
  // and 3 to 2.
  for (const Case& c : {Case{0, 50, 1}, Case{1, 50, 0}, Case{2, 1550, 3}, Case{3, 1550, 2}}) {
    SCOPED_TRACE(c.from);
    const float x = 500 + 200 * static_cast<float>(c.from);
    EnemySlot& b = Boss32(x, 250);
    Running(b, 5);
    b.pattern = 4;
    b.patternArg = static_cast<uint16_t>(c.from);
    player.x = c.playerX;
    BossLoopTime() = 0;
    Frames(1);
    ASSERT_EQ(kind32Phase1Choice, 1);
    EXPECT_EQ(b.patternArg, c.to);
    EXPECT_EQ(b.state, ENEMY_AIRBORNE);
    // After 95 frames the boss is within 3 px of its new station. Stations 0 and 3 sit at y 230
    // and the middle two at y 300.
    Frames(95);
    EXPECT_NEAR(b.E_X, 500 + 200 * static_cast<float>(c.to), 3);
    EXPECT_NEAR(b.E_Y, c.to == 0 || c.to == 3 ? 230 : 300, 3);
    // The ring burst (action 4) starts at loop time 144, and the rider count in pattern survives
    // the move.
    FramesUntil([] { return enemySlots[0].state == ENEMY_ACTION; }, 100);
    EXPECT_EQ(b.actionArg, 4) << "the ring burst at 144";
    EXPECT_EQ(BossLoopTime(), 144);
    EXPECT_EQ(b.pattern, 4) << "riders still counted";
  }
}

TEST_F(Kind32Unit, TheSecondPhaseCyclesThroughStationsZeroOneTwo) {
  EnemySlot& b = Boss32(400, 300);
  Running(b, 4);
  BossLoopTime() = 0;
  std::vector<int> variants, loops;
  // The run of 4 × 480 + 10 frames is long enough to see four entries into the charge. An entry is
  // a frame where action 5 was not running before the step and is running after it.
  for (int i = 0; i < 4 * 480 + 10; ++i) {
    const bool was = Acts(5);
    Frames(1);
    if (!was && Acts(5)) {
      variants.push_back(b.patternArg);
      loops.push_back(BossLoopTime());
    }
  }
  // The variant cycles 0, 1, 2, 0, and each entry happens when the loop clock reads 64.
  EXPECT_EQ(variants, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(loops, (std::vector<int>{64, 64, 64, 64}));
}

// ---------------------------------------------------------------------------
// Actions of the first phases
// ---------------------------------------------------------------------------

TEST_F(Kind32Unit, TheRingBurstFiresSixBursts) {
  std::vector<int> lengths;
  // Normal difficulty fires 20 shots per burst and hard fires 40.
  for (const auto& [level, size] : {std::pair{DIFFICULTY_NORMAL, 20}, std::pair{DIFFICULTY_HARD, 40}}) {
    SCOPED_TRACE(int(level));
    difficulty = level;
    EnemySlot& b = Acting(4);
    ClearSpawnCalls();
    int frames = 0;
    // The 400-frame cap stops the loop if the action never ends; `frames` counts the updates the
    // action lasted.
    while (Acts(4) && frames < 400) {
      UpdateEnemies();
      ++frames;
    }
    const std::vector<SpawnCall> calls = SpawnCallsOf("SpawnEnemyAttackObject");
    ASSERT_EQ(calls.size(), 6u * size);
    // The six bursts come from frames 10, 11 and then 12 four times. Each burst's shots carry
    // patterns 0 through size - 1, so the first call of burst v sits at index v × size.
    const int bursts[6] = {10, 11, 12, 12, 12, 12};
    for (int v = 0; v < 6; ++v) {
      EXPECT_EQ(calls[v * size].args[kArgFrame], bursts[v]);
      EXPECT_EQ(calls[v * size].args[kArgPattern], 0);
      EXPECT_EQ(calls[v * size + size - 1].args[kArgPattern], size - 1);
    }
    lengths.push_back(frames);
    EXPECT_NE(b.state, ENEMY_ACTION);
  }
  // Hard ends the action 35 updates sooner than normal.
  EXPECT_EQ(lengths[0] - lengths[1], 35) << "hard cuts frame 5 short";
}

TEST_F(Kind32Unit, TheSummonLaunchesCarrierPairsAndRings) {
  struct Case {
    int phasesLeft, difficulty;
    int ring;  // shots per ring
  };
  // The three cases are: first phase on normal with no rings, third phase on normal with 20-shot
  // rings, and first phase on hard with 40-shot rings. The trace number packs phasesLeft and
  // difficulty together.
  for (const Case& c : {Case{5, DIFFICULTY_NORMAL, 0}, Case{3, DIFFICULTY_NORMAL, 20}, Case{5, DIFFICULTY_HARD, 40}}) {
    SCOPED_TRACE(c.phasesLeft * 10 + c.difficulty);
    difficulty = static_cast<uint8_t>(c.difficulty);
    EnemySlot& b = Acting(1);
    b.phasesLeft = static_cast<uint8_t>(c.phasesLeft);
    bossEffectFrames = 0;
    ClearSpawnCalls();
    while (Acts(1)) UpdateEnemies();
    // Each summon launches four kind-7 carriers with patterns 0 to 3, and pattern ends at 4, two
    // pairs counted. With rings, four of them come out, and the last shot's pattern is 99 + ring:
    // 119 for 20-shot rings, 139 for 40-shot rings.
    EXPECT_EQ(ObjectPatterns(7), (std::vector<int>{0, 1, 2, 3}));
    const std::vector<int> rings = ObjectPatterns(10);
    ASSERT_EQ(rings.size(), 4u * c.ring);
    if (c.ring > 0) {
      EXPECT_EQ(rings.back(), 99 + c.ring);
    }
    EXPECT_EQ(b.pattern, 4) << "two pairs counted";
    EXPECT_GT(bossEffectFrames, 0);
  }
}

TEST_F(Kind32Unit, TheDiveLandsAt390AndReDivesOnHardWhileTheClockIsEarly) {
  struct Case {
    int difficulty, loop;
    int dives;
  };
  for (const Case& c :
       {Case{DIFFICULTY_NORMAL, 144, 1}, Case{DIFFICULTY_HARD, 144, 3}, Case{DIFFICULTY_HARD, 300, 1}}) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " " << c.loop);
    difficulty = static_cast<uint8_t>(c.difficulty);
    player.x = 900;
    EnemySlot& b = Acting(2, 800, 230);
    b.E_DY = -0.75f;
    b.phasesLeft = 5;
    BossPhaseSlot().active = 1;
    BossLoopTime() = static_cast<uint16_t>(c.loop);
    shakeFrames = 0;
    int landings = 0;
    for (int i = 0; i < 600 && Acts(2); ++i) {
      const uint8_t frame = b.frame;
      Frames(1);
      // A landing is the step where frame moves from 3 or below to 4. At that moment y is clamped
      // to 390 and E_DX to 0.
      if (frame <= 3 && b.frame == 4) {
        ++landings;
        EXPECT_EQ(b.E_Y, 390);
        EXPECT_EQ(b.E_DX, 0);
      }
    }
    EXPECT_EQ(landings, c.dives);
    // The landings shake the screen for at least 16 frames, and the dives end within 40 px of the
    // character at x 900.
    EXPECT_GE(shakeFrames, 16);
    EXPECT_NEAR(b.E_X, 900, 40) << "steered to the character";
  }
}

TEST_F(Kind32Unit, TheCounterDashLeapsBackThenStrikes) {
  // Facing 0, the counter first leaps backward (E_DX below 0) with guard above 10 after two
  // updates. The update after frame 5 is reached sends it forward faster than 5 px per tick and
  // downward.
  EnemySlot& b = Acting(3, 800, 300);
  b.facing = 0;
  UpdateEnemies();
  UpdateEnemies();
  EXPECT_GT(b.guard, 10);
  EXPECT_LT(b.E_DX, 0) << "backward";
  ASSERT_TRUE(FramesUntil([] { return enemySlots[0].frame == 5; }, 100));
  UpdateEnemies();
  EXPECT_GT(b.E_DX, 5);
  EXPECT_GT(b.E_DY, 0) << "toward the character below";
}

// The sparkle of the charge: y offset, x offset, param, the flag's draw, then
// the direction.
TEST_F(Kind32Unit, TheChargeSparkleDrawsInItsOrder) {
  EnemySlot& b = Acting(5, 800, 300);
  b.patternArg = 3;
  b.E_TIME = 5;
  // `draws` counts random draws taken so far. The next five outputs are decoded in advance with
  // the ranges the sparkle uses, and the fourth (k + 3) is the flag draw, which is not checked.
  const int k = draws;
  const int dy = DrawFrom(Output(k), 16), dx = DrawFrom(Output(k + 1), 16), param = DrawFrom(Output(k + 2), 255);
  const int direction = DrawFrom(Output(k + 4), 719);
  UpdateEnemies();
  const std::vector<SpawnCall> calls = SpawnCallsOf("SpawnMovingEffect");
  ASSERT_EQ(calls.size(), 1u);
  const std::vector<double>& a = calls[0].args;
  // The effect's arguments are the direction, 60, x = 800 - 8 + dx and y = 300 - 12 + dy, with the
  // param in slot 7.
  EXPECT_EQ(a[0], direction);
  EXPECT_EQ(a[1], 60);
  EXPECT_EQ(a[2], 800 - 8 + dx);
  EXPECT_EQ(a[3], 300 - 4 - 8 + dy);
  EXPECT_EQ(a[7], param);
  EXPECT_EQ(draws, k + 5) << "five draws, no more";
}

TEST_F(Kind32Unit, TheChargeStartsByVariantAndSteersToItsHeight) {
  struct Case {
    int variant;
    uint8_t facing;
    int heading;
  };
  // With variant 0 the heading is 260 facing 0 and 100 facing 1. Variant 1 heads 450, and variant
  // 2 heads 320 or 40. Start points are x 200 or 1400, so the boss faces into the arena.
  for (const Case& c : {Case{0, 0, 260}, Case{0, 1, 100}, Case{1, 0, 450}, Case{2, 0, 320}, Case{2, 1, 40}}) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant << " facing " << int(c.facing));
    ClearSpawnCalls();
    EnemySlot& b = Acting(5, c.facing == 0 ? 200 : 1400, 300);
    b.patternArg = static_cast<uint16_t>(c.variant);
    b.facing = c.facing;
    // The charge hides the boss at E_TIME 43 with speed 2 and a single kind-11 body with pattern
    // 100.
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].hidden != 0; }, 60));
    EXPECT_EQ(b.E_TIME, 43);
    EXPECT_EQ(b.angle, c.heading);
    EXPECT_EQ(b.speed, 2);
    EXPECT_GT(b.aiTimer, 290) << "the terrain step is off";
    EXPECT_EQ(ObjectPatterns(11), std::vector<int>{100}) << "the charging body";
  }
  // By E_TIME 160 the heading points within 20 units of the direction to (1480, 380) for variant 0
  // and (1480, 250) for variant 2. Directions wrap at 720, so the gap is measured both ways round.
  for (const auto& [variant, height] : {std::pair{0, 380.0f}, std::pair{2, 250.0f}}) {
    EnemySlot& b = Acting(5, 200, 300);
    b.patternArg = static_cast<uint16_t>(variant);
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].E_TIME >= 160; }, 200));
    const int toward = DirectionBetween(int(b.E_X), int(b.E_Y), 1480, int(height));
    const int off = std::abs(toward - b.angle) % 720;
    EXPECT_LE(std::min(off, 720 - off), 20) << "variant " << variant << " heads for y " << height;
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].actionArg == 6; }, 200));
    EXPECT_EQ(b.patternArg, variant) << "put back after the charge";
  }
  // Quip 32 is spoken once, even though this test runs seven charges.
  EXPECT_EQ(QuipLines(), std::vector<double>{32}) << "once";
}

TEST_F(Kind32Unit, TheCounterChargeReachesThePointAboveTheCentre) {
  // Variant 3, the counter charge, starts from (300, 300) and ends in action 6 within 20 px of
  // (800, 200). It keeps patternArg 3, leaves kind-12 objects with patterns 2, 3 and 4, and makes
  // no SpawnHighEffect call.
  EnemySlot& b = Acting(5, 300, 300);
  b.patternArg = 3;
  ASSERT_TRUE(FramesUntil([] { return Acts(6); }, 400));
  EXPECT_NEAR(b.E_X, 800, 20);
  EXPECT_NEAR(b.E_Y, 200, 20);
  EXPECT_EQ(b.patternArg, 3);
  EXPECT_EQ(ObjectPatterns(12), (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(SpawnCallsOf("SpawnHighEffect").empty()) << "no volley in the counter";
}

TEST_F(Kind32Unit, TheBeamSummonSendsTwoPairsAndQuipsOnce) {
  // The beam summon runs twice without a reset in between, which shows quip 33 is not repeated.
  for (int round = 0; round < 2; ++round) {
    Acting(7);
    while (Acts(7)) UpdateEnemies();
  }
  const std::vector<SpawnCall> beams = SpawnCallsOf("SpawnMovingEffect");
  // The two rounds make eight beam effects. Beam 0 starts 80 px above the boss with slot 8 set to
  // 1, beam 1 has direction 360, and beam 2 starts 108 px up with slot 8 set to 0.
  ASSERT_EQ(beams.size(), 8u);
  EXPECT_EQ(beams[0].args[3], 300 - 80);
  EXPECT_EQ(beams[0].args[8], 1);
  EXPECT_EQ(beams[1].args[0], 360);
  EXPECT_EQ(beams[2].args[3], 300 - 108);
  EXPECT_EQ(beams[2].args[8], 0);
  EXPECT_EQ(QuipLines(), std::vector<double>{33});
}

// ---------------------------------------------------------------------------
// The fourth phase's loop
// ---------------------------------------------------------------------------

// The orb shot's swallow, as the shot does it.
void Swallow(EnemySlot& b) {
  // Each swallow counts one in pattern and sets hitStop to 60. Only the second swallow stops the
  // figure: it sets E_TIME 43 and variant 5 and zeroes the velocity.
  b.pattern += 1;
  b.hitStop = 60;
  if (b.pattern >= 2) {
    b.E_TIME = 43;
    b.patternArg = 5;
    b.E_DX = b.E_DY = 0;
  }
}

TEST_F(Kind32Unit, TheFourthPhaseLoopsGatherFigureSlamStandCentre) {
  // The mount tick is 60 on normal and 240 on hard.
  for (const auto& [level, mounts] : {std::pair{DIFFICULTY_NORMAL, 60}, std::pair{DIFFICULTY_HARD, 240}}) {
    SCOPED_TRACE(int(level));
    difficulty = level;
    EnemySlot& b = Acting(8, 800, 446);
    Running(b, 2);
    ClearSpawnCalls();
    // The gather (action 8) hands over to the figure (action 5, variant 4). The boss moves to
    // (800, -100) hidden with bossActionFlag set, two kind-14 orb shots and one stage effect 7.
    ASSERT_TRUE(FramesUntil([] { return Acts(5); }, 400));
    EXPECT_EQ(b.patternArg, 4);
    EXPECT_EQ(b.E_TIME, 44) << "entered at 43, one tick on";
    EXPECT_EQ(b.E_X, 800);
    EXPECT_EQ(b.E_Y, -100);
    EXPECT_EQ(b.hidden, 1);
    EXPECT_EQ(player.bossActionFlag, 1);
    EXPECT_EQ(ObjectPatterns(14), (std::vector<int>{0, 1})) << "the orb shots at 230";
    EXPECT_EQ(EffectCalls("SpawnStageEffect", 7), 1);

    ClearSpawnCalls();
    int mountTick = -1;
    // E_TIME is read before each frame, so mountTick is the tick of the frame in which the count
    // of SpawnHighEffect 78 first equals 2 since the clear.
    for (int i = 0; i < 400 && mountTick < 0; ++i) {
      const int32_t t = b.E_TIME;
      Frames(1);
      if (EffectCalls("SpawnHighEffect", 78) == 2) mountTick = t;
    }
    EXPECT_EQ(mountTick, mounts);
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].E_TIME > 400; }, 500));
    EXPECT_LT(b.E_Y, 220) << "flying the figure";
    Swallow(b);
    Frames(70);
    EXPECT_EQ(b.patternArg, 4) << "one swallow: the figure goes on";
    Swallow(b);
    ClearSpawnCalls();
    // After the second swallow the boss slams onto the floor near y 447 and stands (action 11).
    // The slam leaves a kind-13 ring of 36 shots (60 on hard) starting at pattern 100, one kind-18
    // shockwave and screen effect kind 2.
    ASSERT_TRUE(FramesUntil([] { return Acts(11); }, 400));
    EXPECT_NEAR(b.E_Y, 447, 1) << "landed on the floor";
    const std::vector<int> ring = ObjectPatterns(13);
    ASSERT_EQ(ring.size(), level == DIFFICULTY_HARD ? 60u : 36u);
    EXPECT_EQ(ring.front(), 100);
    EXPECT_EQ(ObjectPatterns(18), std::vector<int>{1}) << "the shockwave";
    EXPECT_EQ(screenEffectKind, 2);
    ASSERT_TRUE(FramesUntil([] { return !Acts(11); }, 200));
    // Within five frames of the stand ending, the boss is in the centre flight (10). It then
    // returns to the gather at x 800, which closes the loop.
    ASSERT_TRUE(FramesUntil([] { return enemySlots[0].state == ENEMY_AIRBORNE && enemySlots[0].pattern == 10; }, 5));
    ASSERT_TRUE(FramesUntil([] { return Acts(8); }, 300));
    EXPECT_NEAR(b.E_X, 800, 1);
  }
}

TEST_F(Kind32Unit, TheFigureQuipsOncePerScenarioPart) {
  // The figure (variant 4) at E_TIME 400 is updated at loop clocks 800 and 1800, twice over.
  EnemySlot& b = Acting(5, 800, 130);
  b.patternArg = 4;
  b.E_TIME = 400;
  for (int round = 0; round < 2; ++round) {
    for (const int clock : {800, 1800}) {
      BossPhaseSlot().loopTime2 = static_cast<uint16_t>(clock);
      UpdateEnemies();
    }
  }
  // Quip 43 comes at the first clock and quip 34 at the second, and neither repeats in the second
  // round.
  EXPECT_EQ(QuipLines(), (std::vector<double>{43, 34}));
}

// ---------------------------------------------------------------------------
// The fifth phase
// ---------------------------------------------------------------------------

TEST_F(Kind32Unit, UfoWavesShortenWithTheLife) {
  struct Case {
    int wave;
    int life;
    int end;
  };
  // A wave ends with E_TIME jumping to 899 or more, and `end` is the last tick before that jump.
  // Lower life ends wave 2 sooner: 550 at life 1000, 415 at 500 and 280 at 200. Every wave sets
  // E_AMOR to 9500.
  for (const Case& c :
       {Case{2, 1000, 550}, Case{2, 500, 415}, Case{2, 200, 280}, Case{0, 650, 610}, Case{1, 300, 235}}) {
    SCOPED_TRACE(testing::Message() << "wave " << c.wave << " life " << c.life);
    EnemySlot& b = Acting(12);
    b.patternArg = static_cast<uint16_t>(c.wave);
    b.E_LIFE = static_cast<int16_t>(c.life);
    int32_t before = 0;
    for (int i = 0; i < 700 && b.E_TIME < 899; ++i) {
      before = b.E_TIME;
      UpdateEnemies();
    }
    EXPECT_EQ(before, c.end);
    EXPECT_EQ(b.E_AMOR, 9500);
  }
  // The five cases together make nine SpawnEnemy calls.
  EXPECT_EQ(SpawnCallsOf("SpawnEnemy").size(), 2u + 2u + 2u + 2u + 1u);
}

TEST_F(Kind32Unit, BetweenWavesRidersComeBelowHalfLifeAndTheBossTeleports) {
  struct Case {
    int life;
    float bossX, playerX;
    std::vector<int> riders;
    float to;
  };
  // At E_TIME 1020 one update fires three kind-18 shots, sends kind-7 riders (none at life 600,
  // two at 400, three at 200) and moves the boss to 400, 800 or 1200. From 800, the character at
  // 900 sends the boss to 400 and the character at 700 sends it to 1200.
  const Case cases[] = {
      {600, 800, 900, {}, 400},       {600, 800, 700, {}, 1200},       {400, 1200, 1300, {0, 1}, 800},
      {400, 1200, 1000, {0, 1}, 400}, {200, 400, 300, {0, 1, 2}, 800}, {200, 400, 500, {0, 1, 2}, 1200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "life " << c.life << " from " << c.bossX << " character at " << c.playerX);
    EnemySlot& b = Acting(12, c.bossX, 250);
    b.E_LIFE = static_cast<int16_t>(c.life);
    b.E_TIME = 1020;
    player.x = c.playerX;
    ClearSpawnCalls();
    UpdateEnemies();
    EXPECT_EQ(ObjectPatterns(18), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ObjectPatterns(7), c.riders);
    // pattern records how many riders were sent, and the next wave starts at variant 1 with E_TIME
    // 11.
    EXPECT_EQ(b.pattern, c.riders.size());
    EXPECT_EQ(b.E_X, c.to);
    EXPECT_EQ(b.patternArg, 1);
    EXPECT_EQ(b.E_TIME, 11);
  }
}

// ---------------------------------------------------------------------------
// The last form
// ---------------------------------------------------------------------------

TEST_F(Kind32Unit, TheLastFormChoosesItsAttacks) {
  struct Case {
    int difficulty;
    uint16_t history;
    float dx, playerY;
    // -1 means the pick depends on a draw from range 8: above 2 gives breath (2), otherwise leap
    // (1).
    int attack;  // -1: breath or leap by the draw
  };
  // patternArg holds the history. On normal with history 1, an offset of 601 gives 3 and 550 gives
  // 1; on hard, 501 already gives 3. With history 9 the switch lies between 399 and 401 on normal
  // and between 349 and 351 on hard. A character at y 200 gives 3 at only 300 px.
  const Case cases[] = {
      {DIFFICULTY_NORMAL, 0, 700, 448, 1}, {DIFFICULTY_NORMAL, 1, 601, 448, 3}, {DIFFICULTY_HARD, 1, 501, 448, 3},
      {DIFFICULTY_NORMAL, 1, 550, 448, 1}, {DIFFICULTY_NORMAL, 1, 300, 200, 3}, {DIFFICULTY_NORMAL, 1, 100, 448, -1},
      {DIFFICULTY_HARD, 9, 349, 448, 2},   {DIFFICULTY_HARD, 9, 351, 448, 3},   {DIFFICULTY_NORMAL, 9, 399, 448, 2},
      {DIFFICULTY_NORMAL, 9, 401, 448, 3}, {DIFFICULTY_NORMAL, 4, 10, 448, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.difficulty << " history " << c.history << " dx " << c.dx);
    difficulty = static_cast<uint8_t>(c.difficulty);
    EnemySlot& b = Acting(13, 800, 446);
    b.patternArg = c.history;
    b.E_TIME = 32;
    player.x = 800 + c.dx;
    player.y = c.playerY;
    // The draw is decoded before the update so the expected pick can be worked out for the -1
    // cases.
    const int draw = DrawFrom(Output(draws), 8);
    UpdateEnemies();
    EXPECT_EQ(b.pattern, c.attack >= 0 ? c.attack : draw > 2 ? 2 : 1);
    // Whatever attack is picked, E_TIME restarts at 1.
    EXPECT_EQ(b.E_TIME, 1);
  }
}

TEST_F(Kind32Unit, TheLastFormEntersThenLeapsWithItsBox) {
  // The hidden entrance (pattern 9) sets 96 slow-motion frames within two updates and shows frame
  // 3 facing 1. The slow motion is cleared so the later updates run plainly.
  EnemySlot& b = Acting(13, 1200, 446);
  b.pattern = 9;
  b.hidden = 1;
  UpdateEnemies();
  UpdateEnemies();
  EXPECT_EQ(slowMotionFrames, 96);
  EXPECT_EQ(b.frame, 3);
  EXPECT_EQ(b.facing, 1);
  slowMotionFrames = 0;
  ASSERT_TRUE(FramesUntil([] { return enemySlots[0].pattern == 0; }, 200));
  ASSERT_TRUE(FramesUntil([] { return enemySlots[0].pattern == 1; }, 40)) << "the first leap";
  ASSERT_TRUE(FramesUntil([] { return enemySlots[0].frame == 2; }, 60));
  // On the update after the leap reaches frame 2, the stats read back centre x 60 and half-width
  // 128, and the boss moves left.
  UpdateEnemies();
  const EnemyKindStats& stats = enemyKindStats[KIND_BOSS_STAGE2];
  EXPECT_EQ(stats.centerX, 60);
  EXPECT_EQ(stats.halfWidth, 128);
  EXPECT_LT(b.E_DX, 0) << "leaping forward to the left";
  ASSERT_TRUE(FramesUntil([] { return enemySlots[0].pattern == 0; }, 200));
  // After the leap the boss is back at rest (pattern 0) with history 1 and y 446.
  EXPECT_EQ(b.patternArg, 1);
  EXPECT_EQ(b.E_Y, 446);
}

// ---------------------------------------------------------------------------
// The fight through the stage frame
// ---------------------------------------------------------------------------

bool InAction(int a) { return Boss().state == ENEMY_ACTION && Boss().actionArg == a; }

TEST(Kind32Fight, TheFirstBreakLeadsThroughTheCrossFlightIntoTheCharges) {
  // kind32Phase1Choice is a global that the unit tests also write, so it is reset before the stage
  // loads.
  ClearSpawnCalls();
  kind32Phase1Choice = 0;
  ASSERT_TRUE(EnterBossArea(2));
  StepBossFramesSafely(1);
  ASSERT_NE(BossPhase().active, 0);
  EXPECT_EQ(BossPhase().rowIndex, 0);
  // The first phase row summons (action 1). Breaking that phase leaves four phases.
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return InAction(1); }, 400)) << "the first move summons";
  ASSERT_TRUE(BreakBossPhase());
  EXPECT_EQ(Boss().phasesLeft, 4);
  // The break leads into the cross flight (9), then action 0. Once the second row (index 1) runs
  // freely, the first charge starts with variant 0 and hides the boss, leaving a kind-32 attack
  // object as the charging body.
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_AIRBORNE && Boss().pattern == 9; }, 800));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return InAction(0); }, 200));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhaseRunsFreely() && BossPhase().rowIndex == 1; }, 400));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return InAction(5); }, 400));
  EXPECT_EQ(Boss().patternArg, 0);
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().hidden != 0; }, 60));
  EXPECT_FALSE(EnemyAttackObjects(KIND_BOSS_STAGE2).empty()) << "the charging body";
}

}  // namespace
