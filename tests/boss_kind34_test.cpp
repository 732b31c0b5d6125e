// The stage-4 boss: its tables and sprite cells, its jumps and the ways into
// its phases, the serpent ride and the ground actions, the body form and the
// perfect declaration, stepped by the enemy pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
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
#include "support/boss_fixture.h"
#include "support/enemy_fixture.h"
#include "support/spawn_queries.h"
#include "wrap/spawn_calls.h"

namespace {

// Passed to SetUpBossArena and used to index enemyMotionHeaders and enemyMotionFrames, so the
// table checks read the rows the fixture filled.
constexpr int kSlot = 13;  // the stage-4 boss's motion slot

// Field of a recorded SpawnEnemy call.
constexpr int kArgVariant = 5;

// Counts the recorded quip lines equal to `line`; QuipLines holds doubles, so the int is compared
// as a double. A quip that is said once gives 1, and one that is never said gives 0.
int QuipCount(int line) {
  const std::vector<double> lines = QuipLines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The value every RandomInt(1) gives while a test fixes it.
int fixedCoin = 0;

// ---------------------------------------------------------------------------
// A boss on a flat floor at y 544 in a 1,600-px arena 704 px high, the
// battle running, stepped by the enemy pass; the pattern clock counts each frame while a phase runs
// ---------------------------------------------------------------------------

struct Kind34Unit : EnemyTest {
  // The base fixture is set up first, then the boss arena with its floor at 544 and this kind's
  // two table fillers. The height and the battle flag are written after that, and
  // BuildBossPhaseTable runs last, after all of them.
  void SetUp() override {
    EnemyTest::SetUp();
    SetUpBossArena(4, 544, KIND_BOSS_STAGE4, kSlot, FillMotionHeadersKind34, FillMotionFramesKind34);
    mapHeightPx = 704;
    BOSS_BATTLETIME = 1;  // the battle runs: a body below the area is not beaten
    BuildBossPhaseTable();
  }

  // The lambda captures nothing, so the value reaches it through the file-scope fixedCoin. Each
  // draw then returns OutputFor(fixedCoin, 1), which makes every RandomInt(1) call read back
  // `value` until a test sets the sequence again.
  void FixCoin(int value) {
    fixedCoin = value;
    sequence = [](int) { return OutputFor(fixedCoin, 1); };
  }

  // Puts the boss in slot 0, grounded, with 1000 of 1000 life and four phases left. The default x
  // of 800 is the middle of the 1,600-px arena. The returned reference points into enemySlots, so
  // later writes through it change the live boss.
  static EnemySlot& Boss34(float x = 800, float y = 512) {
    EnemySlot& b = Place(0, KIND_BOSS_STAGE4, x, y);
    b.onGround = 1;
    b.groundLine = 0;
    b.isBoss = 1;
    b.lifeMax = 1000;
    b.E_LIFE = 1000;
    b.phasesLeft = 4;
    return b;
  }

  // The boss in action a with `phasesLeft`, its row running when `running`.
  static EnemySlot& Acting(int action, int phasesLeft, bool running, float x = 800, float y = 512) {
    // Four phases left maps to row 0 and one phase left maps to row 3, so `phasesLeft` picks the
    // row that Running starts. The row is started before the action is entered.
    EnemySlot& b = Boss34(x, y);
    b.phasesLeft = static_cast<uint8_t>(phasesLeft);
    if (running) Running(4 - phasesLeft);
    EnterEnemyAction(b, action);
    // Any y above 512 counts as off the floor. The airborne flags are written after
    // EnterEnemyAction, so they are the values the first frame sees.
    if (y < 512) {
      b.airborne = 1;
      b.onGround = 0;
    }
    return b;
  }

  static void Running(int row) {
    // Clears the cut-in timer and zeroes the pattern clock, so Frames starts counting from 0 on
    // the very next frame.
    BossPhaseSlot().active = 1;
    BossPhaseSlot().rowIndex = static_cast<uint8_t>(row);
    BossPhaseSlot().cutInTimer = 0;
    BossLoopTime() = 0;
  }

  // A stand-in attendant or segment in slot s that does nothing by itself.
  static EnemySlot& Still(int s, float x, float y = 300) {
    // With KIND_NONE and one point of life, the slot counts as occupied and alive, but it takes no
    // action of its own. The boss's code can then move it, pause it or read it.
    EnemySlot& e = Place(s, KIND_NONE, x, y);
    e.E_LIFE = 1;
    return e;
  }

  // Each frame runs the whole enemy pass first and then advances the pattern clock, but only while
  // a phase is active with no cut-in. For example, three frames of a running row move BossLoopTime
  // from 0 to 3, while an inactive row leaves it where it was.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      UpdateEnemies();
      if (BossPhaseSlot().active != 0 && BossPhaseSlot().cutInTimer == 0) ++BossLoopTime();
    }
  }
  // Checks `done` before every frame, so a condition that is already true runs no frames. It stops
  // after `limit` frames. The final check is returned so callers can ASSERT that the state was
  // reached.
  static bool FramesUntil(bool (*done)(), int limit) {
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    return done();
  }
};

// Free functions rather than members, so the captureless lambdas passed to FramesUntil can call
// them. Slot 0 is where Boss34 puts the boss.
EnemySlot& B() { return enemySlots[0]; }
bool Acts(int action) { return B().state == ENEMY_ACTION && B().action == action; }

TEST_F(Kind34Unit, TheTablesFillSlotThirteenRowByRow) {
  // References into slot 13's tables as filled by SetUp, read without copying.
  const MotionHeader(&h)[MOTION_ACTIONS] = enemyMotionHeaders[kSlot];
  const MotionFrame(&f)[MOTION_ACTIONS][MOTION_FRAMES] = enemyMotionFrames[kSlot];
  EXPECT_EQ(h[0].folder, 1);
  EXPECT_EQ(h[8].folder, 1);
  EXPECT_EQ(h[2].frameCount, 18);
  EXPECT_EQ(h[7].damage, 250);
  EXPECT_EQ(h[7].launchSpeed, 12);
  EXPECT_EQ(h[19].launchAngle, 180);
  EXPECT_EQ(h[19].launchSpeed, 8);
  EXPECT_EQ(h[18].hitKind, 1);
  EXPECT_EQ(h[23].damage, 300);
  EXPECT_EQ(h[6].terrainHit, 1);
  // Rows from 24 to the end of the table have no frames at all.
  for (int a = 24; a < MOTION_ACTIONS; ++a) EXPECT_EQ(h[a].frameCount, 0) << "row " << a;
  // The 9999-tick frames of the held actions.
  for (const auto& [a, k] :
       {std::pair{6, 0}, std::pair{6, 1}, std::pair{11, 1}, std::pair{14, 0}, std::pair{15, 1}, std::pair{17, 3}})
    EXPECT_EQ(f[a][k].duration, 9999) << "row " << a << " frame " << k;
  // The far strike's sprite slides forward over six frames; its box stays.
  const int pivots[9] = {64, 64, 60, 56, 52, 48, 48, 48, 48};
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(f[10][k].pivotX, pivots[k]) << "frame " << k;
    EXPECT_EQ(f[10][k].objOffsetX, 32);
    EXPECT_EQ(f[10][k].objWidth, 48);
  }
  EXPECT_EQ(h[12].frameCount, 8);
  // The header plays 8 frames, indices 0 to 7, so frame index 8 has data but lies past the played
  // range.
  EXPECT_EQ(f[12][8].duration, 160) << "kept: written, never played";
  EXPECT_EQ(f[11][0].objWidth, 1600);
  EXPECT_EQ(f[8][0].cellWidth, 256);
  EXPECT_EQ(f[8][0].pivotX, 144);
  struct Spawn {
    int action, frame, time, lifetime;
  };
  int spawns = 0;
  // Adds up every spawn flag in the slot, so the three rows checked below are the only spawning
  // frames in the whole table.
  for (int a = 0; a < MOTION_ACTIONS; ++a)
    for (int k = 0; k < MOTION_FRAMES; ++k) spawns += f[a][k].spawnFlag;
  EXPECT_EQ(spawns, 3);
  for (const Spawn& s : {Spawn{9, 8, 0, 4}, Spawn{10, 5, 0, 4}, Spawn{14, 0, 48, 16}}) {
    EXPECT_EQ(f[s.action][s.frame].spawnFlag, 1) << "row " << s.action;
    EXPECT_EQ(f[s.action][s.frame].spawnTime, s.time) << "row " << s.action;
    EXPECT_EQ(f[s.action][s.frame].lifetime, s.lifetime) << "row " << s.action;
  }
  // Rows 0 to 17 have sprite cells. Rows 18 to 23 have no cell and a single 32-tick first frame;
  // these are the rows of the hit and strike headers above, such as damage 300 on row 23.
  for (int a = 0; a < 18; ++a) EXPECT_GT(f[a][0].cellWidth, 0) << "row " << a;
  for (int a = 18; a < 24; ++a) {
    EXPECT_EQ(f[a][0].cellWidth, 0) << "row " << a;
    EXPECT_EQ(f[a][0].duration, 32) << "row " << a;
  }
  EXPECT_EQ(f[23][0].objHeight, 500);
}

// ---------------------------------------------------------------------------
// Sprite cells
// ---------------------------------------------------------------------------

struct CellCase {
  // Label shown by SCOPED_TRACE when a case fails.
  const char* what;
  uint8_t state;
  int32_t time;
  uint8_t landTimer;
  uint16_t pattern;
  uint8_t airborne, actionArg, frame, hitKind;
  // The sprite cell expected from SelectSpriteFrameKind34.
  int cell;
  int action;        // the row drawn
  int writtenFrame;  // -1: frame kept
};

// Each case builds a fresh boss from these fields and checks the cell and the row drawn. The four
// landing cases step the land timer through 12, 9, 4 and 1 and get cells 14 to 17 on row 2, with
// the frame written equal to the cell. The standing case with E_TIME 47 gives cell 5 on row 0, and
// its frame is written as 5.
constexpr CellCase kCells[] = {
    {"standing", ENEMY_NORMAL, 47, 0, 0, 0, 0, 0, 0, 5, 0, 5},
    {"landing, timer 12", ENEMY_NORMAL, 3, 12, 0, 0, 0, 0, 0, 14, 2, 14},
    {"landing, timer 9", ENEMY_NORMAL, 3, 9, 0, 0, 0, 0, 0, 15, 2, 15},
    {"landing, timer 4", ENEMY_NORMAL, 3, 4, 0, 0, 0, 0, 0, 16, 2, 16},
    {"landing, timer 1", ENEMY_NORMAL, 3, 1, 0, 0, 0, 0, 0, 17, 2, 17},
    {"moving", ENEMY_MOVING, 37, 0, 0, 0, 0, 0, 0, 1, 1, 1},
    {"hover", ENEMY_AIRBORNE, 7, 0, 6, 1, 0, 0, 0, 6, 16, -1},
    {"crouch", ENEMY_AIRBORNE, 7, 0, 1, 0, 0, 0, 0, 2, 2, -1},
    {"crouch long", ENEMY_AIRBORNE, 23, 0, 4, 0, 0, 0, 0, 3, 2, -1},
    {"hop rising", ENEMY_AIRBORNE, 3, 0, 1, 1, 0, 0, 0, 4, 2, -1},
    {"hop hovering loop", ENEMY_AIRBORNE, 30, 0, 1, 1, 0, 0, 0, 10, 2, -1},
    {"hop falling", ENEMY_AIRBORNE, 60, 0, 2, 1, 0, 0, 0, 13, 2, -1},
    {"slam before 96", ENEMY_AIRBORNE, 90, 0, 3, 1, 0, 0, 0, 9, 2, -1},
    {"slam from 96", ENEMY_AIRBORNE, 97, 0, 3, 1, 0, 0, 0, 11, 2, -1},
    {"leap from 0", ENEMY_AIRBORNE, 7, 0, 4, 1, 0, 0, 0, 12, 2, -1},
    {"ride", ENEMY_ACTION, 77, 0, 2, 0, 0, 0, 0, 1, 6, -1},
    {"close strike in the air", ENEMY_ACTION, 5, 0, 0, 1, 3, 8, 0, 8, 9, -1},
    {"close strike landed", ENEMY_ACTION, 30, 0, 0, 0, 3, 8, 0, 15, 2, -1},
    {"far strike at frame 8", ENEMY_ACTION, 9, 0, 0, 0, 4, 8, 0, 7, 10, -1},
    {"orb command, frame 3", ENEMY_ACTION, 9, 0, 0, 0, 7, 3, 0, 3, 13, -1},
    {"body form approach", ENEMY_ACTION, 17, 0, 0, 0, 5, 0, 0, 1, 11, -1},
    {"body form loop", ENEMY_ACTION, 9, 0, 1, 0, 5, 1, 0, 6, 11, -1},
    {"burst", ENEMY_ACTION, 9, 0, 0, 1, 8, 0, 0, 9, 2, -1},
    {"declaration falling", ENEMY_ACTION, 9, 0, 0, 1, 9, 2, 0, 0, 3, -1},
    {"declaration landed", ENEMY_ACTION, 92, 0, 0, 0, 9, 2, 0, 3, 16, -1},
    {"declaration floating", ENEMY_ACTION, 9, 0, 0, 1, 9, 1, 0, 2, 15, -1},
    {"pose 2", ENEMY_ACTION, 9, 0, 2, 0, 11, 2, 0, 2, 17, -1},
    {"pose past the row", ENEMY_ACTION, 9, 0, 27, 0, 11, 3, 0, 3, 17, -1},
    {"knock-back", ENEMY_KNOCKBACK, 21, 0, 0, 0, 0, 0, 0, 1, 3, -1},
    {"defeated in the air", ENEMY_DEFEATED, 30, 0, 0, 1, 0, 0, 0, 4, 4, -1},
    {"defeated in the air, hit kind 4", ENEMY_DEFEATED, 30, 0, 0, 1, 0, 0, 4, 3, 4, -1},
    {"down", ENEMY_DEFEATED, 499, 0, 0, 0, 0, 0, 0, 5, 4, -1},
    {"getting up", ENEMY_DEFEATED, 508, 0, 0, 0, 0, 0, 0, 6, 4, -1},
    {"getting up, hit kind 14", ENEMY_DEFEATED, 508, 0, 0, 0, 0, 0, 14, 5, 4, -1},
};

TEST_F(Kind34Unit, SpriteCells) {
  // Boss34 resets slot 0 on every case, so no field from an earlier case carries over except the
  // ones this loop writes.
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.what);
    EnemySlot& b = Boss34();
    b.state = c.state;
    b.E_TIME = c.time;
    b.landTimer = c.landTimer;
    b.pattern = c.pattern;
    b.airborne = c.airborne;
    b.actionArg = c.actionArg;
    b.frame = c.frame;
    b.hitKind = c.hitKind;
    // The row comes from BossRowForState with the case's state and action argument, so the row
    // checked against `c.action` is the one that helper gives.
    b.action = BossRowForState(c.state, c.actionArg);
    ExpectSpriteCell(SelectSpriteFrameKind34, b, c.cell, c.action, c.writtenFrame);
  }
}

// ---------------------------------------------------------------------------
// Jumps
// ---------------------------------------------------------------------------

TEST_F(Kind34Unit, JumpsTakeOffAtTheirTickWithTheirSpeeds) {
  // Fields of one jump: its pattern number, facing, phases left and start x; the clock tick it
  // takes off on; and the speeds expected at take-off.
  struct Case {
    uint16_t jump;
    uint8_t facing, phasesLeft;
    float x;
    int takeOff;
    float dx, dy;
  };
  // Jump 3 heads for a fixed x over 112 ticks. From x 530, dx is (250 − 530) / 112 = −2.5, and
  // from x 1000 it is (1350 − 1000) / 112 = 3.125. Jump 1 flips the sign of dx with facing, while
  // jump 2 gives −2 at facing 0.
  for (const Case& c :
       {Case{1, 0, 3, 800, 16, 1.8f, -3}, Case{1, 1, 3, 800, 16, -1.8f, -3}, Case{2, 0, 3, 800, 12, -2, -2},
        Case{3, 0, 4, 530, 12, (250 - 530) / 112.0f, -2.75f}, Case{3, 1, 4, 1000, 12, (1350 - 1000) / 112.0f, -2.75f},
        Case{4, 1, 2, 1040, 24, -2, -5}, Case{4, 0, 1, 560, 24, 2, -4}, Case{5, 0, 1, 440, 24, 2, -4}}) {
    SCOPED_TRACE(testing::Message() << "jump " << c.jump << " at " << c.x);
    ClearSpawnCalls();
    EnemySlot& b = Boss34(c.x);
    b.phasesLeft = c.phasesLeft;
    b.state = ENEMY_AIRBORNE;
    b.pattern = c.jump;
    b.facing = c.facing;
    int frames = 0;
    // Steps until the boss leaves the ground, with a cap of 40 frames so a jump that never starts
    // fails the count instead of hanging.
    while (b.airborne == 0 && frames < 40) {
      Frames(1);
      ++frames;
    }
    // The loop also counts the frame that shows the take-off. Jump 1, taking off when its clock
    // reads 16, is therefore first seen airborne after 17 frames.
    EXPECT_EQ(frames, c.takeOff + 1) << "the tick its clock reads the take-off";
    EXPECT_NEAR(b.E_DX, c.dx, 1e-4);
    EXPECT_EQ(b.E_TIME, 1) << "the clock starts afresh";
    EXPECT_EQ(SoundCount(SE_JUMP), 1);
    EXPECT_EQ(EffectCalls("SpawnMovingEffect", 20, 1), 2) << "take-off dust";
  }
}

// Gravity only outside the boss's own hit pause; the cap always.
TEST_F(Kind34Unit, TheFallOfAnUnknownJumpIsCappedAtTwo) {
  // Pattern 20 is not one of the jump numbers tested above. After one pass, 1.95 plus gravity is
  // held at the cap of 2.
  EnemySlot& b = Boss34(800, 300);
  b.state = ENEMY_AIRBORNE;
  b.airborne = 1;
  b.onGround = 0;
  b.pattern = 20;
  b.E_DY = 1.95f;
  Frames(1);
  EXPECT_FLOAT_EQ(b.E_DY, 2);
  b.hitStop = 4;
  b.E_DY = 2.5f;
  b.pattern = 1;
  // Calls this kind's step directly rather than the whole enemy pass, so only ThinkKind34 acts on
  // the paused boss.
  ThinkKind34(b);
  EXPECT_FLOAT_EQ(b.E_DY, 2.5f) << "cap 3, no gravity in hit pause";
  b.pattern = 20;
  ThinkKind34(b);
  EXPECT_FLOAT_EQ(b.E_DY, 2) << "the cap holds in hit pause";
}

// The leap to the centre stops on the centre and, 32 ticks after its
// take-off, halves its fall into the body form or the fourth row's start.
TEST_F(Kind34Unit, TheLeapToTheCentreEndsInTheNextAction) {
  // Two phases left ends the leap in action argument 5, the body form; one phase left ends it in
  // 6, the fourth row's start.
  for (const int phasesLeft : {2, 1}) {
    SCOPED_TRACE(phasesLeft);
    EnemySlot& b = Boss34(500);
    b.phasesLeft = static_cast<uint8_t>(phasesLeft);
    b.state = ENEMY_AIRBORNE;
    b.pattern = 4;
    // Starts 300 px left of the centre with jump 4. The leap counts as over on the first frame the
    // boss enters an action state, with a 100-frame limit.
    ASSERT_TRUE(FramesUntil([] { return B().state == ENEMY_ACTION; }, 100));
    EXPECT_EQ(B().actionArg, phasesLeft == 1 ? 6 : 5);
    EXPECT_NEAR(B().E_X, 800, 0.5) << "on the centre";
  }
}

// ---------------------------------------------------------------------------
// The opening slam and the serpent ride
// ---------------------------------------------------------------------------

TEST_F(Kind34Unit, TheRideGuardsTheBossBelowTheFloorAndBetweenPhases) {
  struct Case {
    float y;
    bool running;
    int guard;
  };
  // A guard of 2 means it is set to 2 and counted down to 1 by the same tick; −2 means it is set
  // to −2 and counted up to −1. For example, y 501 in a running row gives 2, y 500 gives −2, and y
  // 300 gives 2 only when no row runs.
  for (const Case& c : {Case{501, true, 2}, Case{500, true, -2}, Case{300, false, 2}, Case{300, true, -2}}) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << (c.running ? " running" : ""));
    EnemySlot& b = Acting(0, 4, c.running, 800, c.y);
    b.E_TIME = 30;
    // Written again for both cases, because Acting only starts the row when it is running and
    // never clears the active flag.
    BossPhaseSlot().active = c.running ? 1 : 0;
    Frames(1);
    EXPECT_EQ(b.guard, c.guard > 0 ? 1 : -1) << "set, then counted once by the tick";
  }
}

// The ride's choice table at the tick E_TIME reaches 2, with RandomInt(1)
// fixed: the next ride, its facing and where the head is put.
TEST_F(Kind34Unit, RidesFollowTheChoiceTable) {
  struct Case {
    uint16_t previous;
    int coin;
    float bossX, playerX;
    int ride, facing;
    float headX, headY, tailX;
  };
  // Previous ride 9 is the opening one. With the coin at 0 and the boss at x 500, it becomes ride
  // 0 facing 0 with the head at (250, 704); at x 900 it faces 1 with the head at 1350. After ride
  // 0, a player at 900 gives ride 1 with the head at (−100, 200), and a player at 800 puts the
  // head at 1700. Ride 2 puts the head at the player's x. Ride 3 also places the tail in slot 1,
  // at the same y of 804.
  const Case cases[] = {
      {9, 0, 500, 200, 0, 0, 250, 704, -1},  {9, 0, 900, 200, 0, 1, 1350, 704, -1},
      {0, 0, 800, 900, 1, 0, -100, 200, -1}, {0, 0, 800, 800, 1, 1, 1700, 200, -1},
      {1, 0, 800, 640, 2, 1, 640, 704, -1},  {1, 1, 800, 640, 3, 0, 30, 804, 1550},
      {2, 0, 800, 900, 3, 1, 1550, 804, 50}, {2, 1, 800, 900, 0, 0, 250, 704, -1},
      {3, 0, 800, 700, 0, 1, 1350, 704, -1}, {3, 1, 800, 700, 2, 1, 700, 704, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "after ride " << c.previous << " coin " << c.coin);
    FixCoin(c.coin);
    EnemySlot& b = Acting(0, 4, true, c.bossX, 300);
    b.pattern = c.previous;
    // Starts with the opposite facing, so the expected facing can only come from the ride's
    // choice. Ride 2 keeps the facing it has, so it starts with the expected one.
    b.facing = static_cast<uint8_t>(c.ride == 2 ? c.facing : 1 - c.facing);  // ride 2 keeps it
    b.E_TIME = 2;
    player.x = c.playerX;
    // Slots 16 and 1 are occupied at the origin, so any position read from them afterwards was
    // written by the ride.
    Place(16, KIND_NONE, 0, 0);
    Place(1, KIND_NONE, 0, 0);
    ClearSpawnCalls();
    Frames(1);
    EXPECT_EQ(b.pattern, c.ride);
    EXPECT_EQ(b.facing, c.facing);
    EXPECT_EQ(b.hidden, 1);
    EXPECT_FLOAT_EQ(enemySlots[16].E_X, c.headX);
    EXPECT_FLOAT_EQ(enemySlots[16].E_Y, c.headY);
    if (c.tailX >= 0) {
      EXPECT_FLOAT_EQ(enemySlots[1].E_X, c.tailX);
      EXPECT_FLOAT_EQ(enemySlots[1].E_Y, c.headY);
    }
    // Exactly one attack object of kind 20 is made, with pattern 1.
    EXPECT_EQ(ObjectPatterns(20), std::vector<int>{1}) << "the ride's guard";
  }
}

// Each ride ends by putting the clock back to 1; the next tick chooses.
TEST_F(Kind34Unit, RidesEndAtTheirTimes) {
  // The last tick each ride runs to: 540, 400, 588 and 450.
  for (const auto& [ride, end] : {std::pair{0, 540}, std::pair{1, 400}, std::pair{2, 588}, std::pair{3, 450}}) {
    SCOPED_TRACE(ride);
    EnemySlot& b = Acting(0, 4, true, 800, 300);
    b.pattern = static_cast<uint16_t>(ride);
    // Starts two ticks before the end. For ride 1 the clock reads 398, then 399, then 400, and on
    // the third frame it is put back to 1 and counted to 2.
    b.E_TIME = end - 2;
    Frames(1);
    EXPECT_EQ(b.E_TIME, end - 1);
    Frames(1);
    EXPECT_EQ(b.E_TIME, end);
    Frames(1);
    EXPECT_EQ(b.E_TIME, 2) << "set to 1, then counted";
    EXPECT_EQ(b.pattern, ride) << "chosen on the next tick";
    Frames(1);
    EXPECT_NE(b.pattern, ride);
    EXPECT_EQ(b.hidden, 1);
  }
}

// A segment in hit pause stands the ride's clock and the ride waits; in slow
// motion the clock never runs backwards.
TEST_F(Kind34Unit, ASegmentInHitPauseStandsTheRidesClock) {
  for (const bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "slow motion" : "normal speed");
    EnemySlot& b = Acting(0, 4, true, 800, 300);
    b.pattern = 1;
    b.E_TIME = 100;
    // Slot 7 holds a segment with six ticks of hit pause. The boss's clock must wait while that
    // pause counts down.
    EnemySlot& segment = Still(7, 500);
    segment.hitStop = 6;
    // At normal speed this takes 6 frames. In slow motion, with subStep cycling 0 to 3 over 24
    // frames, the check below also shows that the clock never goes back between frames.
    slowMotionFrames = slow ? 1000 : 0;
    ClearSpawnCalls();
    int32_t last = b.E_TIME;
    const int frames = slow ? 24 : 6;
    for (int i = 0; i < frames; ++i) {
      subStep = slow ? i % 4 : 0;
      Frames(1);
      EXPECT_GE(b.E_TIME, last) << "frame " << i;
      last = b.E_TIME;
    }
    EXPECT_EQ(b.E_TIME, 100) << "it stood";
    EXPECT_EQ(segment.hitStop, 0);
    EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), 0) << "the ride waited";
    // Back at normal speed with the pause used up, two frames carry the clock from 100 to 102.
    subStep = 0;
    Frames(2);
    EXPECT_EQ(b.E_TIME, 102);
    EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), 1) << "the sweep's shot on the odd tick";
    // Global slow motion is cleared here, so the next case and the next test do not start slowed.
    slowMotionFrames = 0;
  }
}

TEST_F(Kind34Unit, TheSweepsQuipComesOncePerScriptPart) {
  EnemySlot& b = Acting(0, 4, true, 800, 300);
  for (int round = 0; round < 3; ++round) {
    // Rounds 0 and 1 both pass E_TIME 210 with the once-flag already set by the first quip.
    // Clearing flag 0 before round 2 lets quip 31 be said a second time, which gives a total of 2.
    if (round == 2) quipOnceFlags[0] = 0;  // a new script part
    b.pattern = 1;
    b.E_TIME = 209;
    Frames(2);
  }
  EXPECT_EQ(QuipCount(31), 2);
}

// The rise's schedule on both difficulties: the fangs at 152 and 200 (hard:
// five from 200, 12 ticks apart).
TEST_F(Kind34Unit, TheRiseFiresItsFangs) {
  for (const int level : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    SCOPED_TRACE(level);
    difficulty = static_cast<uint8_t>(level);
    EnemySlot& b = Acting(0, 4, true, 800, 300);
    b.pattern = 0;
    b.E_TIME = 140;
    ClearSpawnCalls();
    // 120 frames run the clock from 140 to 260. That covers 152 and 200, and on hard the five
    // fangs at 200, 212, 224, 236 and 248.
    Frames(120);
    const std::vector<int> expected =
        level == DIFFICULTY_HARD ? std::vector<int>{1, 100, 101, 102, 103, 104} : std::vector<int>{1, 0};
    EXPECT_EQ(ObjectPatterns(7), expected);
    EXPECT_EQ(b.speed, 0) << "holding";
  }
}

// ---------------------------------------------------------------------------
// Phase 2: the hop volley and the strikes
// ---------------------------------------------------------------------------

TEST_F(Kind34Unit, TheHopVolleyFiresByTheLifeLeft) {
  struct Case {
    int level, life;
    std::vector<int> patterns;
  };
  // Pattern sets for three, four and five shots. The `times` lambda repeats a set n times for the
  // level-1 case, which fires three shots three times.
  const std::vector<int> three{0, 1, 2}, four{10, 11, 12, 13}, five{20, 21, 22, 23, 24};
  auto times = [](const std::vector<int>& v, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), v.begin(), v.end());
    return out;
  };
  // The life thresholds: 751 fires three shots, 750 down to 501 fires four, and 500 fires five. At
  // level 1 with 900 life, three shots are fired three times.
  for (const Case& c : {Case{0, 751, three}, Case{0, 750, four}, Case{0, 501, four}, Case{0, 500, five},
                        Case{1, 900, times(three, 3)}}) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.level << " life " << c.life);
    difficulty = static_cast<uint8_t>(c.level);
    // Action 2 with three phases left, in a running row 1. The volley is complete once the boss
    // leaves its action state, within 400 frames.
    EnemySlot& b = Acting(2, 3, true);
    b.E_LIFE = static_cast<int16_t>(c.life);
    ClearSpawnCalls();
    ASSERT_TRUE(FramesUntil([] { return B().state != ENEMY_ACTION; }, 400));
    EXPECT_EQ(ObjectPatterns(8), c.patterns);
    EXPECT_EQ(SoundCount(SE_ACT07), 1);
  }
}

TEST_F(Kind34Unit, TheHardCloseStrikeWindsUpTwiceAsFast) {
  for (const int level : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    SCOPED_TRACE(level);
    difficulty = static_cast<uint8_t>(level);
    Acting(3, 3, true);
    int frames = 0;
    while (B().frame < 8 && frames < 200) {
      Frames(1);
      ++frames;
    }
    // Frames 0 to 7 at 8 ticks each take 64 ticks, so frame 8 is first seen after 65 frames; at 4
    // ticks each it is seen after 33.
    EXPECT_EQ(frames, level == DIFFICULTY_HARD ? 33 : 65) << "frames 0 to 7 of 4 or 8 ticks";
    EXPECT_EQ(B().airborne, 1) << "the leap back";
  }
}

// The phase-2 steps: the volley repeats while the clock is at most 192; the
// strike is far from 128 px and decides the next step.
TEST_F(Kind34Unit, PhaseTwoSteps) {
  struct Case {
    uint16_t step;
    int clock;
    float playerX;
    uint16_t pattern;  // before
    int action;        // -1: none
    int jump;          // pattern in state 4, -1: none
    int stepAfter, clockAfter;
  };
  // Step 0 at clock 192 fires action 8 and sets the clock back to 64, while clock 193 moves on to
  // step 1 with the clock at 0. At step 2, a player at x 672 is exactly 128 px away and draws
  // action 10, the far strike; at 673, 127 px away, it draws action 9. At step 2 clock 129,
  // pattern 1 goes to step 3 and pattern 0 to step 0.
  for (const Case& c :
       {Case{0, 31, 200, 0, -1, -1, 0, 31}, Case{0, 192, 200, 0, 8, -1, 0, 64}, Case{0, 193, 200, 0, -1, -1, 1, 0},
        Case{1, 30, 200, 0, -1, 1, 1, 30}, Case{1, 49, 200, 0, -1, -1, 2, 0}, Case{2, 24, 672, 0, 10, -1, 2, 24},
        Case{2, 24, 673, 0, 9, -1, 2, 24}, Case{2, 129, 200, 1, -1, -1, 3, 0}, Case{2, 129, 200, 0, -1, -1, 0, 0},
        Case{3, 4, 200, 0, -1, 2, 3, 250}, Case{3, 256, 200, 0, -1, -1, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " clock " << c.clock);
    EnemySlot& b = Boss34(800);
    b.phasesLeft = 3;
    Running(1);
    b.patternArg = c.step;
    b.pattern = c.pattern;
    player.x = c.playerX;
    BossLoopTime() = static_cast<uint16_t>(c.clock);
    // A single enemy pass without the fixture's clock step, so the clock after it reflects only
    // what the boss itself wrote.
    UpdateEnemies();
    EXPECT_EQ(b.state == ENEMY_ACTION ? b.action : -1, c.action);
    EXPECT_EQ(b.state == ENEMY_AIRBORNE ? b.pattern : -1, c.jump);
    EXPECT_EQ(b.patternArg, c.stepAfter);
    EXPECT_EQ(BossLoopTime(), c.clockAfter);
  }
}

// ---------------------------------------------------------------------------
// Phase 4
// ---------------------------------------------------------------------------

TEST_F(Kind34Unit, PhaseFourRefillsItsArmorEveryFrame) {
  EnemySlot& b = Boss34(800);
  b.phasesLeft = 1;
  Running(3);
  // Step 9 is the wait that the orb's set-up hands the phase, as shown in the fourth-row test.
  b.patternArg = 9;
  for (int i = 0; i < 5; ++i) {
    // The armor is dropped to 10 before every frame, so a reading of 9500 after each pass shows
    // that the pass refilled it each time.
    b.E_AMOR = 10;
    Frames(1);
    EXPECT_EQ(b.E_AMOR, 9500);
    EXPECT_LT(b.guard, 0);
  }
}

TEST_F(Kind34Unit, PhaseFourSteps) {
  struct Case {
    uint16_t step;
    int clock;
    float distance;
    int coin;
    int stepAfter;
    int action;  // -1 none
    int jump;    // -1 none
  };
  // At clock 49, a distance of 400 or less picks step 3 on coin 0 and step 4 on coin 1; 401 or
  // more picks step 1 or 2. Step 0 at clock 30 jumps with pattern 1 and stays at step 0. At clock
  // 101, steps 1, 2, 3 and 4 lead to 12, 11, 14 and 13; steps 12 and 14 return to 0. Step 9 waits
  // until clock 240.
  for (const Case& c : {Case{0, 49, 400, 0, 3, -1, -1}, Case{0, 49, 400, 1, 4, -1, -1}, Case{0, 49, 401, 0, 1, -1, -1},
                        Case{0, 49, 401, 1, 2, -1, -1}, Case{0, 30, 401, 1, 0, -1, 1}, Case{1, 90, 0, 0, 1, 13, -1},
                        Case{1, 101, 0, 0, 12, -1, -1}, Case{2, 101, 0, 0, 11, -1, -1}, Case{3, 101, 0, 0, 14, -1, -1},
                        Case{12, 101, 0, 0, 0, -1, -1}, Case{4, 95, 0, 0, 4, -1, 5}, Case{4, 101, 0, 0, 13, -1, -1},
                        Case{14, 101, 0, 0, 0, -1, -1}, Case{9, 239, 0, 0, 9, -1, -1}, Case{9, 240, 0, 0, 0, -1, -1}}) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " clock " << c.clock << " distance " << c.distance);
    FixCoin(c.coin);
    EnemySlot& b = Boss34(800);
    b.phasesLeft = 1;
    Running(3);
    b.patternArg = c.step;
    // The player stands to the left of the boss at exactly the case's distance.
    player.x = 800 - c.distance;
    BossLoopTime() = static_cast<uint16_t>(c.clock);
    UpdateEnemies();
    EXPECT_EQ(b.patternArg, c.stepAfter);
    EXPECT_EQ(b.state == ENEMY_ACTION ? b.action : -1, c.action);
    EXPECT_EQ(b.state == ENEMY_AIRBORNE ? b.pattern : -1, c.jump);
  }
}

// The dive sinks the boss through the floor to 1200 and brings it back as
// the burst from below at 330, keeping the orb's step.
TEST_F(Kind34Unit, TheDiveSinksAndBurstsFromBelow) {
  EnemySlot& b = Boss34(600);
  b.phasesLeft = 1;
  b.state = ENEMY_AIRBORNE;
  b.pattern = 5;
  b.patternArg = 14;
  ASSERT_TRUE(FramesUntil([] { return B().state == ENEMY_ACTION; }, 500));
  EXPECT_EQ(b.action, 14);
  EXPECT_EQ(b.patternArg, 14);
  // The dive ends when the boss enters action 14, at a y between 1200 and 1220, deep below the
  // 704-px floor.
  EXPECT_GT(b.E_Y, 1200);
  EXPECT_LE(b.E_Y, 1220);
  // The burst's x is taken from the player after the player moves to 300; two frames later the
  // boss is under x 300 with two marks of effect kind 33.
  player.x = 300;
  ClearSpawnCalls();
  Frames(2);
  EXPECT_FLOAT_EQ(b.E_X, 300) << "under the character";
  EXPECT_EQ(EffectsOfKind(33), 2) << "the marks";
  // The frame after E_TIME 48, the boss is above the arena's bottom edge at 704.
  ASSERT_TRUE(FramesUntil([] { return B().E_TIME == 48; }, 100));
  Frames(1);
  EXPECT_LT(b.E_Y, 704) << "surfaced from the bottom";
  ASSERT_TRUE(FramesUntil([] { return B().state != ENEMY_ACTION; }, 100));
  EXPECT_EQ(b.state, ENEMY_AIRBORNE);
  // The burst ends in the airborne state with pattern 0.
  EXPECT_EQ(b.pattern, 0);
}

// ---------------------------------------------------------------------------
// The ways into the last phase
// ---------------------------------------------------------------------------

// With one clean phase the boss leaps at E_TIME 600, outside the story mode
// 40 ticks after it stands; the fourth row's start then opens row 3.
TEST_F(Kind34Unit, TheLeapIntoTheFourthRow) {
  // Each mode starts with one perfect phase and a boss with no life left on its last phase, so the
  // only way forward is the leap.
  for (const int mode : {GAME_MODE_STORY, GAME_MODE_BOSS_RUSH}) {
    SCOPED_TRACE(mode);
    ClearSpawnCalls();
    gameMode = static_cast<uint8_t>(mode);
    perfectPhaseCount = 1;
    EnemySlot& b = Boss34(500);
    b.phasesLeft = 1;
    b.E_LIFE = 0;
    int frames = 0;
    // Counts the frames spent standing, with a 700-frame limit. In story mode the leap comes on
    // the 601st frame, when E_TIME reads 600; in boss rush it comes after 41 frames.
    while (b.state == ENEMY_NORMAL && frames < 700) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(frames, mode == GAME_MODE_STORY ? 601 : 41) << "on the tick E_TIME reads 600";
    EXPECT_EQ(b.pattern, 4);
    // After the leap, the row starts on the first frame the phase slot is active, within 400
    // frames.
    ASSERT_TRUE(FramesUntil([] { return BossPhaseSlot().active != 0; }, 400));
    EXPECT_TRUE(Acts(12));
    EXPECT_EQ(b.frame, 1);
    EXPECT_EQ(BossPhaseSlot().rowIndex, 3);
    const std::vector<int> orb = ObjectPatterns(12);
    ASSERT_FALSE(orb.empty());
    EXPECT_EQ(orb.front(), 100) << "the orb, then what its set-up spawns";
    EXPECT_EQ(b.patternArg, 9) << "the orb's set-up hands the phase its first wait";
    // The active specials are cleared before the next mode, so a special left by this mode does
    // not carry into it.
    ResetGlobal(activeSpecials);
  }
}

// With two clean phases: the lead-in of 850 ticks (370 outside the story
// mode), its sparks from 490, then the declaration opens row 4.
TEST_F(Kind34Unit, TheLeadInToTheDeclaration) {
  for (const int mode : {GAME_MODE_STORY, GAME_MODE_BOSS_RUSH}) {
    SCOPED_TRACE(mode);
    gameMode = static_cast<uint8_t>(mode);
    perfectPhaseCount = 2;
    EnemySlot& b = Boss34(500);
    b.phasesLeft = 1;
    b.E_LIFE = 0;
    player.x = 900;
    ClearSpawnCalls();
    int frames = 0;
    int firstSpark = -1;
    while (b.state == ENEMY_NORMAL && frames < 900) {
      Frames(1);
      ++frames;
      // Records the first frame with any high moving effect of kind 128. In story mode that is
      // frame 498, seen when E_TIME reads 497, the first value from 490 with 497 mod 8 = 1. Boss
      // rush runs 480 ticks shorter (371 against 851 frames), so its first spark is at frame 18.
      if (firstSpark < 0 && EffectCalls("SpawnMovingHighEffect", 128, 1) > 0) firstSpark = frames;
    }
    const bool story = mode == GAME_MODE_STORY;
    EXPECT_EQ(frames, story ? 851 : 371) << "on the tick E_TIME reads 850";
    EXPECT_EQ(firstSpark, story ? 498 : 18) << "the first tick from 490 with E_TIME mod 8 = 1";
    if (story) {
      // Story mode alone takes away input and turns the player toward the boss, who stands to the
      // player's left.
      EXPECT_EQ(inputMode, INPUT_NONE);
      EXPECT_EQ(player.facing, 1) << "facing the boss";
    }
    EXPECT_EQ(EffectCalls("SpawnStageEffect", 15, 0), 1);
    EXPECT_EQ(EffectCalls("SpawnHighEffect", 29, 0), 1);
    EXPECT_TRUE(Acts(15));
    // One more frame opens row 4, with the player at x 408 and the boss on the centre at 800.
    Frames(1);
    EXPECT_EQ(BossPhaseSlot().active, 1);
    EXPECT_EQ(BossPhaseSlot().rowIndex, 4);
    EXPECT_FLOAT_EQ(player.x, 408);
    EXPECT_FLOAT_EQ(b.E_X, 800);
    ResetGlobal(activeSpecials);
    // Input is given back here, because the story case left it at INPUT_NONE.
    inputMode = INPUT_GAME;
  }
}

// ---------------------------------------------------------------------------
// The body form
// ---------------------------------------------------------------------------

TEST_F(Kind34Unit, TheBodyFormStartsTheThirdRowWithTwentyTwoSegments) {
  // Action 5 with two phases left and no row running. After 49 frames row 2 runs, and 22 segments
  // fill slots 1 to 22 with variants 0 to 21.
  EnemySlot& b = Acting(5, 2, false, 800, 300);
  Frames(49);
  EXPECT_EQ(BossPhaseSlot().active, 1);
  EXPECT_EQ(BossPhaseSlot().rowIndex, 2);
  const std::vector<SpawnCall> spawned = SpawnCallsOf("SpawnEnemy");
  ASSERT_EQ(spawned.size(), 22u);
  for (int s = 1; s <= 22; ++s) {
    EXPECT_EQ(spawned[s - 1].args[kArgVariant], s - 1);
    EXPECT_EQ(enemySlots[s].kind, KIND_CHAIN_SEGMENT) << "slot " << s;
  }
  EXPECT_EQ(b.frame, 0);
}

// The landing at y 222 after the approach: slow motion 36, both reaches 100.
TEST_F(Kind34Unit, TheBodyFormLandsAt222) {
  // Starts 22 px above the landing height, with the clock at 240 and the reach at 0. The loop
  // waits for y to be exactly 222.
  EnemySlot& b = Acting(5, 2, true, 800, 200);
  b.E_TIME = 240;
  b.patternArg = 0;
  ASSERT_TRUE(FramesUntil([] { return B().E_Y == 222.0f; }, 200));
  EXPECT_EQ(b.E_DY, 0);
  // Both reaches are 100: the boss's own and the segment's in slot 1.
  EXPECT_EQ(slowMotionFrames, 36);
  EXPECT_EQ(b.patternArg, 100);
  EXPECT_EQ(enemySlots[1].patternArg, 100);
  // Slow motion is cleared so the 36 frames set by the landing do not spill into later tests.
  slowMotionFrames = 0;
}

// The stance's rules on the tick E_TIME reaches 254 (the arms at slots 5 and
// 10, the hands at 16 and 22 stand far away unless a case moves them).
TEST_F(Kind34Unit, TheStanceTurnAt254) {
  struct Case {
    const char* what;
    float px, py;
    int life;
    float slot5x;
    int pose;
    int hand16, hand22;
  };
  // The pose depends on the player's place and the boss's life. For example, with the boss at y
  // 222 and life at 499, a player at y 318 (96 px below) draws pose 7, while y 317 (95 px below)
  // draws pose 5. A player at x 300 next to an arm at 330 draws pose 3, and the left edge at 250
  // draws pose 2. The hands get patternArg 200 in some poses.
  for (const Case& c :
       {Case{"high near the centre", 1100, 200, 1000, 100, 5, 0, 0}, Case{"near arm 5", 300, 500, 1000, 330, 3, 0, 200},
        Case{"left edge", 250, 500, 1000, 100, 2, 0, 200}, Case{"centre, level", 850, 300, 1000, 100, 5, 0, 0},
        Case{"centre, far below, healthy", 850, 500, 1000, 100, 2, 200, 0},
        Case{"centre, far below, hurt", 850, 500, 499, 100, 7, 0, 0},
        Case{"centre, 96 below, hurt", 850, 318, 499, 100, 7, 0, 0},
        Case{"centre, 95 below, hurt", 850, 317, 499, 100, 5, 0, 0}}) {
    SCOPED_TRACE(c.what);
    EnemySlot& b = Acting(5, 2, true, 800, 222);
    b.frame = 1;
    b.pattern = 1;
    b.E_TIME = 254;
    b.E_LIFE = static_cast<int16_t>(c.life);
    // Slot 5 is the arm that cases move, while slot 10 and hand 16 stand at x 1500 and hand 22
    // stands at x 60.
    Still(5, c.slot5x);
    Still(10, 1500);
    Still(16, 1500);
    Still(22, 60);
    player.x = c.px;
    player.y = c.py;
    Frames(1);
    EXPECT_EQ(b.pattern, c.pose);
    EXPECT_EQ(enemySlots[16].patternArg, c.hand16);
    EXPECT_EQ(enemySlots[22].patternArg, c.hand22);
    // Pose 2 restarts the clock at 15; every other pose restarts it at 1.
    EXPECT_EQ(b.E_TIME, c.pose == 2 ? 15 : 1);
  }
}

// The arm's reach is bent when the character stands 40 px or more from the
// slamming segment, and straightened again by the next stance frame.
TEST_F(Kind34Unit, TheArmSlamsReachForTheCharacter) {
  struct Case {
    uint16_t pose;
    float d;  // character x - the slamming segment's x
    int boss, slot1;
  };
  // Pose 3 slams with slot 5 at x 500 and bends the boss's reach; pose 4 slams with slot 10 at x
  // 1100 and bends slot 1's reach. In pose 3, d −40 gives 125, d −39 leaves 100, and d 40 gives
  // 75. In pose 4, d −40 gives 75, d 41 gives 125, and d 39 leaves 100.
  for (const Case& c : {Case{3, -40, 125, 100}, Case{3, -39, 100, 100}, Case{3, 40, 75, 100}, Case{4, -40, 100, 75},
                        Case{4, 41, 100, 125}, Case{4, 39, 100, 100}}) {
    SCOPED_TRACE(testing::Message() << "pose " << c.pose << " d " << c.d);
    EnemySlot& b = Acting(5, 2, true, 800, 222);
    b.frame = 1;
    b.pattern = c.pose;
    b.E_TIME = 1;
    b.patternArg = 100;
    enemySlots[1].patternArg = 100;
    Still(5, 500);
    Still(10, 1100);
    // The player stands at the slamming segment's x plus d.
    player.x = (c.pose == 3 ? 500 : 1100) + c.d;
    Frames(1);
    EXPECT_EQ(b.patternArg, c.boss);
    EXPECT_EQ(enemySlots[1].patternArg, c.slot1);
    ClearSpawnCalls();
    // Runs until the stance is back at pattern 1. The slam meanwhile makes one attack object of
    // kind 21 with the pose as its pattern, and 16 rock effects.
    ASSERT_TRUE(FramesUntil([] { return B().pattern == 1; }, 200));
    EXPECT_EQ(ObjectPatterns(21), std::vector<int>{c.pose});
    EXPECT_EQ(EffectCalls("SpawnMovingEffect", 15, 1), 16) << "rocks";
    Frames(1);
    EXPECT_EQ(b.patternArg, 100);
    EXPECT_EQ(enemySlots[1].patternArg, 100);
  }
}

// On the hard difficulty each body slam and drop adds 128 shots.
TEST_F(Kind34Unit, HardSlamsAndDropsAdd128Shots) {
  for (const int level : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    // Pose 6, the body slam, numbers its shots from 200, and pose 8, the drop, from 400. Each set
    // covers 128 consecutive patterns, such as 200 to 327.
    for (const auto& [pose, first] : {std::pair{6, 200}, std::pair{8, 400}}) {
      SCOPED_TRACE(testing::Message() << "difficulty " << level << " pose " << pose);
      difficulty = static_cast<uint8_t>(level);
      EnemySlot& b = Acting(5, 2, true, 800, 222);
      b.frame = 1;
      b.pattern = static_cast<uint16_t>(pose);
      // The clock starts at 9, so the single pass below makes the blow and, on hard, the 128
      // shots.
      b.E_TIME = 9;
      ClearSpawnCalls();
      Frames(1);
      const std::vector<int> shots = ObjectPatterns(6);
      ASSERT_EQ(shots.size(), level == DIFFICULTY_HARD ? 128u : 0u);
      if (!shots.empty()) {
        EXPECT_EQ(shots.front(), first);
        EXPECT_EQ(shots.back(), first + 127);
      }
      EXPECT_EQ(ObjectPatterns(pose == 6 ? 23 : 11).size(), 1u) << "the centre blow or the floor-wide strike";
      slowMotionFrames = 0;
    }
  }
}

// The body form's clock stands while any of its 22 segments is in hit pause.
TEST_F(Kind34Unit, TheBodyFormsClockStandsInASegmentsHitPause) {
  EnemySlot& b = Acting(5, 2, true, 800, 222);
  b.frame = 1;
  b.pattern = 1;
  b.E_TIME = 50;
  // Hand 22 gets three ticks of hit pause. Three frames leave the clock at 50, and two more bring
  // it to 52.
  Still(22, 100).hitStop = 3;
  Frames(3);
  EXPECT_EQ(b.E_TIME, 50);
  Frames(2);
  EXPECT_EQ(b.E_TIME, 52);
}

// ---------------------------------------------------------------------------
// The perfect final declaration
// ---------------------------------------------------------------------------

// Frame 0 sets the stage: the boss at the centre, the character at x 408
// facing right, row 4; at 32 the remark, the slow motion and the four
// attendants in their places; the camera pans down from 180.
TEST_F(Kind34Unit, TheDeclarationSetsTheStage) {
  // Action 9 with one phase left and no row running. The boss starts off the centre at x 500 and
  // the player starts at x 1200 facing 1, so both placements below must come from the declaration.
  EnemySlot& b = Acting(9, 1, false, 500, 400);
  player.x = 1200;
  player.facing = 1;
  player.y = 450;
  Frames(2);
  EXPECT_EQ(BossPhaseSlot().active, 1);
  EXPECT_EQ(BossPhaseSlot().rowIndex, 4);
  EXPECT_FLOAT_EQ(b.E_X, 800);
  EXPECT_FLOAT_EQ(player.x, 408);
  EXPECT_EQ(player.facing, 0);
  EXPECT_EQ(b.pattern, 4);
  ClearSpawnCalls();
  // One frame later the camera is held with its target at (400, 32).
  Frames(1);  // the row's own camera is taken back
  EXPECT_EQ(cameraMode, CAMERA_HOLD);
  EXPECT_FLOAT_EQ(cameraTargetX, 400);
  EXPECT_FLOAT_EQ(cameraTargetY, 32);
  Frames(30);
  const std::vector<SpawnCall> spawned = SpawnCallsOf("SpawnEnemy");
  ASSERT_EQ(spawned.size(), 4u);
  // The four attendants, with variants 1 to 4, at these x and y. These are the third and fourth
  // arguments of each recorded SpawnEnemy call.
  const float places[4][2] = {{1190, 234}, {950, 208}, {410, 242}, {650, 216}};
  for (int s = 1; s <= 4; ++s) {
    EXPECT_EQ(spawned[s - 1].args[kArgVariant], s);
    EXPECT_FLOAT_EQ(spawned[s - 1].args[2], places[s - 1][0]);
    EXPECT_FLOAT_EQ(spawned[s - 1].args[3], places[s - 1][1]);
  }
  EXPECT_EQ(QuipCount(36), 1);
  EXPECT_EQ(SoundCount(SE_ACT19), 1);
  EXPECT_GT(slowMotionFrames, 100);
  slowMotionFrames = 0;
  b.E_TIME = 240;
  Frames(1);
  // At E_TIME 240 the camera target's y is 60 × (450 − 330) / 120 + 16 = 60 + 16 = 76.
  EXPECT_FLOAT_EQ(cameraTargetY, 60 * (450 - 330) / 120.0f + 16) << "half way down to the character";
  slowMotionFrames = 0;
  inputMode = INPUT_GAME;
}

// One command seen: the boss's clock before the pass, the attendant's slot, and the attack pattern
// it was given.
struct Command {
  int time, slot, attack;
};

// After each pass, any live attendant in slots 1 to 4 whose pattern changed counts as a command,
// stamped with the boss's E_TIME from before that pass. The pattern is then zeroed, so the same
// attack given again later also shows up as a change. Index 0 of `before` is unused.
std::vector<Command> RunCommands(int frames) {
  std::vector<Command> out;
  uint16_t before[5] = {};
  for (int s = 1; s <= 4; ++s) before[s] = enemySlots[s].pattern;
  for (int i = 0; i < frames; ++i) {
    const int32_t t = enemySlots[0].E_TIME;
    UpdateEnemies();
    for (int s = 1; s <= 4; ++s) {
      if (enemySlots[s].state != ENEMY_FREE && enemySlots[s].pattern != before[s]) {
        out.push_back({t, s, enemySlots[s].pattern});
        before[s] = enemySlots[s].pattern;
        enemySlots[s].pattern = 0;  // ready for the next command
        before[s] = 0;
      }
    }
  }
  return out;
}

TEST_F(Kind34Unit, TheDeclarationCommandsItsAttendants) {
  struct Case {
    int level;
    uint16_t alive, order;
    std::vector<Command> commands;
  };
  // Normal difficulty with four alive and order 0 commands slots 1, 4, 2 and 3 at 120, 360, 600
  // and 840, then slot 1 again at 120; order 1 runs 3, 2, 4, 1. Level 1 commands every 120 ticks
  // from 60, alternating attacks 2 and 3. With three alive, the second command is attack 3. With
  // two alive, the attacks are 4 and 3.
  const Case cases[] = {
      {0, 4, 0, {{120, 1, 2}, {360, 4, 2}, {600, 2, 2}, {840, 3, 2}, {120, 1, 2}}},
      {0, 4, 1, {{120, 3, 2}, {360, 2, 2}, {600, 4, 2}, {840, 1, 2}, {120, 3, 2}}},
      {1, 4, 0, {{60, 1, 2}, {180, 4, 3}, {300, 2, 2}, {420, 3, 3}, {60, 1, 2}}},
      {0, 3, 1, {{120, 2, 2}, {360, 3, 3}, {600, 1, 2}, {120, 2, 2}}},
      {0, 2, 0, {{120, 1, 4}, {360, 2, 3}, {120, 1, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.level << " alive " << c.alive << " order " << c.order);
    difficulty = static_cast<uint8_t>(c.level);
    // The alive count goes in the boss's pattern and the command order in its pattern argument,
    // with the clock starting at 2.
    EnemySlot& b = Acting(9, 1, true, 800, 300);
    b.frame = 1;
    b.E_TIME = 2;
    b.pattern = c.alive;
    b.patternArg = c.order;
    for (int s = 1; s <= c.alive; ++s) Still(s, 200.0f * s);
    // A cycle is 240 ticks per attendant alive, or 480 at level 1. Running 150 frames past one
    // cycle catches the first command of the next cycle, which is why each list ends by repeating
    // its first entry.
    const int cycle = c.level == 1 ? 480 : c.alive * 240;
    const std::vector<Command> got = RunCommands(cycle + 150);
    ASSERT_EQ(got.size(), c.commands.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].time, c.commands[i].time) << "command " << i;
      EXPECT_EQ(got[i].slot, c.commands[i].slot) << "command " << i;
      EXPECT_EQ(got[i].attack, c.commands[i].attack) << "command " << i;
    }
    // Slots 1 to 4 are wiped, so the next case's alive count decides which attendants exist.
    for (int s = 1; s <= 4; ++s) enemySlots[s] = EnemySlot{};
  }
}

// One attendant left: its solo attack at 120, then the clock loops from 240
// back to 130; none left: the fall; a breaking one holds the schedule.
TEST_F(Kind34Unit, TheLastAttendantLoopsTheClock) {
  // One attendant alive, in slot 3. Within 400 frames it gets attack 5 once at 120, and the clock
  // ends between 130 and 240.
  EnemySlot& b = Acting(9, 1, true, 800, 300);
  b.frame = 1;
  b.E_TIME = 2;
  b.pattern = 1;
  Still(3, 600);
  const std::vector<Command> got = RunCommands(400);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].time, 120);
  EXPECT_EQ(got[0].slot, 3);
  EXPECT_EQ(got[0].attack, 5);
  EXPECT_GE(b.E_TIME, 130);
  EXPECT_LE(b.E_TIME, 240);
  // Pattern 9 in the attendant marks it breaking. From 239, three frames reach 242 without looping
  // back.
  enemySlots[3].pattern = 9;  // breaking
  b.E_TIME = 239;
  Frames(3);
  EXPECT_EQ(b.E_TIME, 242) << "no schedule while it breaks";
  enemySlots[3] = EnemySlot{};
  // With no attendant left and the alive count at 0, two frames move the declaration to frame 2,
  // the fall.
  b.pattern = 0;
  b.E_TIME = 0;
  Frames(2);
  EXPECT_EQ(b.frame, 2);
}

// Frame 2: the fall in slow motion, the landing, the drain, and the boss
// hittable from E_TIME 120.
TEST_F(Kind34Unit, TheDeclarationsFallEndsHittable) {
  EnemySlot& b = Acting(9, 1, true, 800, 400);
  b.frame = 2;
  b.E_LIFE = 1000;
  ClearSpawnCalls();
  int frames = 0;
  // Steps through slow motion, with subStep cycling 0 to 3, until the boss lands, within 2000
  // frames.
  while (b.airborne != 0 && frames < 2000) {
    subStep = frames % 4;
    Frames(1);
    ++frames;
  }
  subStep = 0;
  ASSERT_EQ(b.airborne, 0);
  EXPECT_EQ(inputMode, INPUT_NONE);
  Frames(1);  // the landing seen
  EXPECT_EQ(inputMode, INPUT_GAME);
  EXPECT_EQ(b.E_TIME, 61) << "60, then counted";
  EXPECT_EQ(SoundCount(SE_DOWN), 1);
  // The drain shows at least 64 high moving effects of kind 130, and leaves life between −80
  // (exclusive) and 1 (inclusive).
  EXPECT_GE(EffectCalls("SpawnMovingHighEffect", 130, 1), 64);
  EXPECT_LE(b.E_LIFE, 1);
  EXPECT_GT(b.E_LIFE, -80);
  slowMotionFrames = 0;
  // The guard stays positive on every frame until E_TIME reaches 120.
  while (b.E_TIME < 120) {
    EXPECT_GT(b.guard, 0);
    Frames(1);
  }
  Frames(3);
  EXPECT_EQ(b.E_TIME, 121) << "held at 120, then counted";
  EXPECT_EQ(b.guard, 0);
}

// ---------------------------------------------------------------------------
// The pose
// ---------------------------------------------------------------------------

// Mended: a script's pose number past row 17 holds its last frame.
TEST_F(Kind34Unit, ThePoseHoldsAFrameOfItsRow) {
  // Pose numbers 1 and 3 hold frames 1 and 3. The numbers 27 and 256, both past row 17, also hold
  // frame 3.
  for (const auto& [pose, frame] : {std::pair{1, 1}, std::pair{3, 3}, std::pair{27, 3}, std::pair{256, 3}}) {
    // Action 11 with no phases left and no row running. After 100 frames the boss is still in its
    // action state with E_TIME no more than 65.
    EnemySlot& b = Acting(11, 0, false);
    b.pattern = static_cast<uint16_t>(pose);
    Frames(100);
    EXPECT_EQ(b.state, ENEMY_ACTION);
    EXPECT_EQ(b.frame, frame) << "pose " << pose;
    EXPECT_LE(b.E_TIME, 65);
  }
}

}  // namespace
