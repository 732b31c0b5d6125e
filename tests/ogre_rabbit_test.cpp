// The ground walkers: the ogre's sight, choices, take-off, back hop, dive
// and chains of strikes and their hits; the rabbit's leap-in, leash, air
// swing, landing pose and taunt; and the cells both show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "platform/trace.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "support/enemy_fixture.h"
#include "wrap/spawn_calls.h"

namespace {

// This is the slot every walker here is placed in, and it reappears as an argument of the alert
// mark's spawn call.
constexpr int kSlot = 3;
constexpr float kX = 1000;
constexpr float kFloorY = 480;
constexpr float kY = kFloorY - 32;  // a walker's centre standing on the floor
// The ogre and rabbit motion tables are filled into these two slots, and kindMotionSlot points
// each kind at its slot.
constexpr int kOgreMotionSlot = 8;
constexpr int kRabbitMotionSlot = 2;
// Walker gives the ogre this life and every other kind 800.
constexpr int kOgreLife = 2400;

// Outputs handed out by the random source, then zeros (RandomInt gives 0).
std::vector<uint32_t> script;

// SetUp fills both kinds' motion headers and frames and puts the character 300 px to the right at
// the walker's height. It installs a random source that returns script[k] for the k-th draw.
// Looping tests call SetUp again for each case, so script, the spawn log and the globals start
// fresh every time.
struct Walkers : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    script.clear();
    sequence = [](int k) { return k < static_cast<int>(script.size()) ? script[k] : 0u; };
    FillMotionHeadersKind23(kOgreMotionSlot);
    FillMotionFramesKind23(kOgreMotionSlot);
    FillMotionHeadersKind07(kRabbitMotionSlot);
    FillMotionFramesKind07(kRabbitMotionSlot);
    kindMotionSlot[KIND_OGRE] = kOgreMotionSlot;
    kindMotionSlot[KIND_RABBIT] = kRabbitMotionSlot;
    player.x = kX + 300;
    player.y = kY;
    player.LIFE = 1000;
    player.critical = 1;
    shakeFrames = 0;
    ClearSpawnCalls();
  }

  // With the default arguments the floor runs from 0 to 2400 at y = 480, under kX on both sides.
  static void Floor(float x1 = 0, float x2 = 2400) {
    Line(TERRAIN_TOP, static_cast<uint32_t>(x1), static_cast<uint32_t>(kFloorY), static_cast<uint32_t>(x2),
         static_cast<uint32_t>(kFloorY));
  }
  // The walker is placed with its timer and facing, and lifeMax is set to the same life, so the
  // enemy starts at full life.
  static EnemySlot& Walker(int kind, uint8_t state, int32_t time, uint8_t facing = 0) {
    EnemySlot& e = Place(kSlot, kind, kX, kY, state);
    e.E_TIME = time;
    e.facing = facing;
    e.E_LIFE = static_cast<int16_t>(kind == KIND_OGRE ? kOgreLife : 800);
    e.lifeMax = e.E_LIFE;
    return e;
  }
  // The entry call runs first, and then frame, timer and pattern are overwritten, so the walker
  // starts part-way through the action instead of at its first frame.
  static EnemySlot& Acting(int kind, int actionArg, int frame, int32_t time, uint8_t facing = 0, uint16_t pattern = 0) {
    EnemySlot& e = Walker(kind, ENEMY_NORMAL, 0, facing);
    EnterEnemyAction(e, actionArg);
    e.frame = static_cast<uint8_t>(frame);
    e.E_TIME = time;
    e.pattern = pattern;
    e.patternArg = 1;
    return e;
  }
  // This counts PlaySoundEffect calls whose first argument is the given sound id.
  static int Sounds(int id) {
    int n = 0;
    for (const SpawnCall& c : SpawnCallsOf("PlaySoundEffect")) n += c.args.at(0) == id ? 1 : 0;
    return n;
  }
};

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

TEST_F(Walkers, TablesCutTheSheetsAndGlueTheStrikesToTheirFrames) {
  struct Case {
    int kind, action, frames, columns, rows, width, pivotY;
    std::vector<int> durations;
    int spawnFrame, lifetime, boxWidth, offsetX, offsetY, hitKind;
  };
  // Each row lists a header's frame, column and row counts, the cell width and frame 1's pivotY.
  // It also gives the per-frame durations, the frame that spawns the strike box (-1 for none) with
  // that box's lifetime, width and offsets, and the header's hitKind.
  const Case cases[] = {
      {KIND_OGRE, 2, 14, 9, 2, 96, 64, {1}, -1, 0, 0, 0, 0, 0},
      {KIND_OGRE, 6, 8, 8, 1, 96, 64, {5, 6, 8, 6, 6, 2, 2, 40}, 5, 6, 78, 32, -4, 0},
      {KIND_OGRE, 8, 8, 8, 1, 64, 48, {4}, -1, 0, 0, 0, 0, 6},
      {KIND_OGRE, 9, 7, 7, 1, 96, 64, {36, 3, 2, 2, 5, 6, 56}, 2, 4, 56, 44, -32, 5},
      {KIND_OGRE, 10, 5, 5, 1, 96, 64, {6, 18, 3, 64, 24}, 2, 6, 64, 36, -4, 0},
      {KIND_RABBIT, 4, 17, 6, 3, 96, 64, {1}, -1, 0, 0, 0, 0, 0},
      {KIND_RABBIT,
       6,
       19,
       7,
       3,
       160,
       113,
       {4, 4, 4, 16, 3, 2, 2, 2, 32, 4, 4, 4, 4, 4, 6, 3, 3, 4, 200},
       5,
       6,
       88,
       8,
       -56,
       6},
      {KIND_RABBIT, 9, 5, 5, 1, 96, 58, {12, 6, 6, 6, 56}, -1, 0, 0, 0, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " action " << c.action);
    const MotionHeader& h = KindMotionHeader(c.kind, c.action);
    EXPECT_EQ(h.frameCount, c.frames);
    EXPECT_EQ(h.sheetColumns, c.columns);
    EXPECT_EQ(h.sheetRows, c.rows);
    EXPECT_EQ(h.hitKind, c.hitKind);
    EXPECT_EQ(h.freeMoving, 0);
    EXPECT_EQ(h.terrainHit, 0);
    for (int f = 0; f < h.frameCount; ++f) {
      const MotionFrame& frame = KindMotionFrame(c.kind, c.action, f);
      // A short duration list repeats its last value, so the ogre's action 2 with {1} expects 1 on
      // all 14 frames.
      EXPECT_EQ(frame.duration, c.durations[std::min<size_t>(f, c.durations.size() - 1)]) << f;
      EXPECT_EQ(frame.cellWidth, c.width);
      EXPECT_EQ(frame.spawnFlag, f == c.spawnFrame ? 1 : 0) << f;
      // Only the spawning frame's object fields are checked, since other frames have a spawnFlag
      // of 0.
      if (f != c.spawnFrame) continue;
      EXPECT_EQ(frame.spawnTime, 0);
      EXPECT_EQ(frame.lifetime, c.lifetime);
      EXPECT_EQ(frame.objWidth, c.boxWidth);
      EXPECT_EQ(frame.objOffsetX, c.offsetX);
      EXPECT_EQ(frame.objOffsetY, c.offsetY);
    }
    // Frame 1 stands for the row's pivot, because some later cells are lowered; those cells are
    // checked below.
    EXPECT_EQ(KindMotionFrame(c.kind, c.action, 1).pivotY, c.pivotY);
  }
  // The lowered cells: the ogre's last defeat cell, the rabbit's defeat 7..11 and jump from 2.
  EXPECT_EQ(KindMotionFrame(KIND_OGRE, 4, 7).pivotY, 56);
  EXPECT_EQ(KindMotionFrame(KIND_OGRE, 4, 6).pivotY, 64);
  EXPECT_EQ(KindMotionFrame(KIND_RABBIT, 4, 11).pivotY, 56);
  EXPECT_EQ(KindMotionFrame(KIND_RABBIT, 4, 12).pivotY, 64);
  EXPECT_EQ(KindMotionFrame(KIND_RABBIT, 2, 2).pivotY, 72);
  // The swing's object follows its frames down after the air swing's jump to 15.
  EXPECT_EQ(KindMotionFrame(KIND_RABBIT, 6, 16).objOffsetX, 12);
  EXPECT_EQ(KindMotionFrame(KIND_RABBIT, 6, 17).objOffsetY, 40);
  EXPECT_EQ(KindMotionFrame(KIND_RABBIT, 6, 0).objOffsetX, 48);
}

// ---------------------------------------------------------------------------
// The ogre's think
// ---------------------------------------------------------------------------

TEST_F(Walkers, OgreAtTheCharactersOwnXFacesLeftStandingButKeepsItsFacingWalking) {
  struct Case {
    uint8_t state, facing, expected;
  };
  // A standing ogre is expected to end with facing 1 in both rows, while a moving one keeps
  // whichever facing it had. Every row expects a guard of -2.
  const Case cases[] = {{ENEMY_NORMAL, 0, 1}, {ENEMY_NORMAL, 1, 1}, {ENEMY_MOVING, 0, 0}, {ENEMY_MOVING, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " facing " << int(c.facing));
    // The cases run in one test body, so SetUp is called again to reset script, spawn calls and
    // the character.
    SetUp();
    Floor();
    player.x = kX;
    player.y = kY - 10;
    EnemySlot& e = Walker(KIND_OGRE, c.state, 2, c.facing);
    e.patternArg = 1;
    ThinkKind23(e);
    EXPECT_EQ(e.facing, c.expected);
    EXPECT_EQ(e.guard, -2);
  }
}

// Close to the character on the walk's roll, with its draws in order.
TEST_F(Walkers, OgreCloseToTheCharacterChoosesByItsLifeAndTheCharactersAttack) {
  struct Case {
    const char* what;
    int life;
    bool attacking;
    std::vector<uint32_t> outputs;
    uint8_t state, actionArg, facing;
    int draws;
  };
  const uint32_t roll = OutputFor(1, 4);
  // Every case starts with the same first output, roll. The draws field is how many outputs
  // ThinkKind23 consumed; for example, a wounded, calm ogre whose coin says stand stops after two.
  const Case cases[] = {
      // Below 100 life every RandomInt(life / 100) is RandomInt(0) = 0.
      {"wounded, calm, coin 1: hops away", 99, false, {roll, OutputFor(1, 2), 0xFFFFFFFFu}, ENEMY_ACTION, 1, 0, 3},
      {"wounded, calm, coin 0: stands", 99, false, {roll, OutputFor(0, 2)}, ENEMY_NORMAL, 0, 0, 2},
      {"wounded, attacked: lunges", 99, true, {roll, 0xFFFFFFFFu, 0xFFFFFFFFu}, ENEMY_ACTION, 0, 0, 3},
      {"calm, r 12: turns away first",
       kOgreLife,
       false,
       {roll, OutputFor(1, 2), OutputFor(12, 24)},
       ENEMY_ACTION,
       1,
       1,
       3},
      {"attacked, above 18: hops", kOgreLife, true, {roll, OutputFor(19, 24)}, ENEMY_ACTION, 1, 0, 2},
      {"attacked, r 11: hops turned away",
       kOgreLife,
       true,
       {roll, OutputFor(18, 24), OutputFor(11, 24)},
       ENEMY_ACTION,
       1,
       1,
       3},
      {"attacked, r 10: lunges", kOgreLife, true, {roll, OutputFor(18, 24), OutputFor(10, 24)}, ENEMY_ACTION, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Floor();
    player.x = kX + 30;
    // The character is 30 px to the right, and facing 1 is turned toward the ogre.
    player.facing = 1;  // facing the ogre
    player.state = c.attacking ? PSTATE_ATTACK : PSTATE_STAND;
    EnemySlot& e = Walker(KIND_OGRE, ENEMY_MOVING, 5, 0);
    e.patternArg = 1;
    e.E_LIFE = static_cast<int16_t>(c.life);
    script = c.outputs;
    // The draw counter is zeroed so it counts only this think call.
    draws = 0;
    ThinkKind23(e);
    EXPECT_EQ(e.state, c.state);
    if (c.state == ENEMY_ACTION) {
      EXPECT_EQ(e.actionArg, c.actionArg);
      EXPECT_EQ(e.patternArg, 1);
    }
    EXPECT_EQ(e.facing, c.facing);
    EXPECT_EQ(draws, c.draws);
  }
}

TEST_F(Walkers, OgreStandingCloseTakesItsExtraRollOnlyAgainstACalmCharacter) {
  struct Case {
    bool attacking;
    std::vector<uint32_t> outputs;
    uint8_t state, actionArg;
    int draws;
  };
  const uint32_t roll = OutputFor(1, 8);
  // Against a calm character the 14-range draw decides: 2 keeps the ogre standing, and 1 spends a
  // third draw and hops (action 1). Against an attacking one that draw is skipped, and the second
  // draw alone picks lunge or hop, so only two draws are used.
  const Case cases[] = {
      {false, {roll, OutputFor(2, 14)}, ENEMY_NORMAL, 0, 2},
      {false, {roll, OutputFor(1, 14), OutputFor(0, 1)}, ENEMY_ACTION, 1, 3},
      {true, {roll, OutputFor(1, 1)}, ENEMY_ACTION, 0, 2},
      {true, {roll, OutputFor(0, 1)}, ENEMY_ACTION, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attacking " << c.attacking << " draws " << c.draws);
    SetUp();
    Floor();
    player.x = kX + 59;
    player.facing = 1;
    player.state = c.attacking ? PSTATE_ATTACK : PSTATE_STAND;
    EnemySlot& e = Walker(KIND_OGRE, ENEMY_NORMAL, 24, 0);
    e.patternArg = 1;
    script = c.outputs;
    draws = 0;
    ThinkKind23(e);
    EXPECT_EQ(e.state, c.state);
    if (c.state == ENEMY_ACTION) {
      EXPECT_EQ(e.actionArg, c.actionArg);
    }
    EXPECT_EQ(draws, c.draws);
  }
}

// While landTimer runs, the ogre skips noticing: patternArg stays 0 even with the character 100 px
// in front. The landing shakes the screen for 18 frames and plays SE_DOWN once.
TEST_F(Walkers, OgreLandingThudKeepsItFromNoticingOrAttacking) {
  Floor();
  player.x = kX + 100;  // in front, well inside its sight
  EnemySlot& e = Walker(KIND_OGRE, ENEMY_NORMAL, 30, 0);
  e.landTimer = 11;
  e.E_DX = 1.0f;
  ThinkKind23(e);
  EXPECT_EQ(e.patternArg, 0);
  EXPECT_EQ(shakeFrames, 18);
  EXPECT_EQ(Sounds(SE_DOWN), 1);
  // Four steps of multiplying by 0.95 and by 0.5 take 1.0 to about 0.8145 * 0.0625 ≈ 0.0509.
  EXPECT_NEAR(e.E_DX, std::pow(0.95f, 4.0f) * std::pow(0.5f, 4.0f), 1e-6);
  EXPECT_EQ(SpawnCallCount("SpawnHighEffect"), 0);  // no alert mark

  // Aware and close with its roll due: still nothing, and no draw.
  e.landTimer = 5;
  e.patternArg = 1;
  player.x = kX + 20;
  // A due roll is scripted, and zero draws afterwards shows the landing timer stops the think
  // before any random draw. The single SE_DOWN shows the thud sound is not replayed.
  script = {OutputFor(1, 8)};
  draws = 0;
  ThinkKind23(e);
  EXPECT_EQ(e.state, ENEMY_NORMAL);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(Sounds(SE_DOWN), 1);

  // Once it has settled it notices the character in front, with the mark.
  e.landTimer = 0;
  e.patternArg = 0;
  ThinkKind23(e);
  EXPECT_EQ(e.patternArg, 1);
  ASSERT_EQ(SpawnCallCount("SpawnHighEffect"), 1);
  // The alert mark's arguments carry the walker's slot (kSlot) in the sixth place.
  EXPECT_EQ(SpawnCallsOf("SpawnHighEffect")[0].args, (std::vector<double>{42, 64, 0, 0, 4, kSlot, 0}));
}

// At timer 16 in the airborne state both kinds launch, with a rise and a divisor that go together.
// An ogre in water gets -3.5 and 224; a character more than 100 px higher or 220 px away gets
// -2.75 and 184; otherwise -2.0 and 168. E_DX is the distance divided by that value, limited to
// 1.5, with its sign taken from facing. For example, 400 / 184 ≈ 2.17 becomes 1.5, and facing 0
// makes the rabbit's -400 case +1.5.
TEST_F(Walkers, TakeOffSpeedsByWaterHeightAndDistance) {
  struct Case {
    const char* what;
    int kind;
    float dx, above;
    bool water;
    uint8_t facing;
    float dy, edx;
    uint16_t pattern;
  };
  const Case cases[] = {
      {"ogre in water", KIND_OGRE, 100, 0, true, 0, -3.5f, 100.0f / 224, 1},
      {"rabbit ignores water", KIND_RABBIT, 100, 0, true, 0, -2.0f, 100.0f / 168, 2},
      {"character higher", KIND_OGRE, 100, 101, false, 0, -2.75f, 100.0f / 184, 1},
      {"character far", KIND_RABBIT, -221, 0, false, 1, -2.75f, -221.0f / 184, 1},
      {"near and level", KIND_OGRE, -100, 100, false, 1, -2.0f, -100.0f / 168, 2},
      {"clamped by facing", KIND_OGRE, 400, 0, false, 0, -2.75f, 1.5f, 1},
      {"clamped by facing, not by the side", KIND_RABBIT, -400, 0, false, 0, -2.75f, 1.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Floor();
    waterLevel = c.water ? static_cast<int32_t>(kY) : 0;
    player.x = kX + c.dx;
    player.y = kY - c.above;
    EnemySlot& e = Walker(c.kind, ENEMY_AIRBORNE, 16, c.facing);
    e.pattern = 1;
    c.kind == KIND_OGRE ? ThinkKind23(e) : ThinkKind07(e);
    EXPECT_EQ(e.airborne, 1);
    EXPECT_EQ(e.pattern, c.pattern);
    // The jump's first gravity step is already added when the values are read, so the expected
    // rise is offset by 0.1 for pattern 1 and 0.072 for pattern 2.
    const float gravity = c.pattern == 1 ? 0.1f : 0.072f;  // the jump's first frame of gravity
    EXPECT_FLOAT_EQ(e.E_DY, c.dy + gravity);
    EXPECT_FLOAT_EQ(e.E_DX, c.edx);
    EXPECT_EQ(Sounds(SE_JUMP), 1);
    ASSERT_EQ(SpawnCallCount("SpawnEffect"), 1);  // the resting dust
    EXPECT_EQ(SpawnCallsOf("SpawnEffect")[0].args.at(0), 20);
  }
}

TEST_F(Walkers, OgreJumpsAGapAheadAndFromWater) {
  struct Case {
    const char* what;
    float floorEnd;
    bool water;
    bool jumps;
  };
  // A floor ending 10 px past the ogre makes a gap ahead. A water level one pixel above its centre
  // counts as being in water.
  const Case cases[] = {
      {"floor ahead", 2400, false, false},
      {"gap ahead", kX + 10, false, true},
      {"in water", 2400, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Floor(0, c.floorEnd);
    waterLevel = c.water ? static_cast<int32_t>(kY) - 1 : 0;
    player.x = kX + 150;
    EnemySlot& e = Walker(KIND_OGRE, ENEMY_MOVING, 5, 0);
    e.patternArg = 1;
    ThinkKind23(e);
    // A jump is recognised as airborne with pattern 1 and no horizontal speed, which is a straight
    // hop and not the chase take-off.
    EXPECT_EQ(e.state == ENEMY_AIRBORNE && e.pattern == 1 && e.E_DX == 0, c.jumps);
  }
}

// ---------------------------------------------------------------------------
// The ogre's actions
// ---------------------------------------------------------------------------

TEST_F(Walkers, OgreChainsItsStrikesByTheCharactersDistance) {
  struct Case {
    const char* what;
    int actionArg, frame;
    int32_t time;
    float dx;
    bool chains;
    int next;
  };
  // The ranges chain as follows. A lunge at frame 7 chains into the uppercut only at timer 16 with
  // the character less than 128 px ahead. An uppercut at frame 6 chains into the back hop when the
  // character is under 64 px behind. A landed dive at frame 4, timer 12, chains into a lunge when
  // the character is under 128 px behind. A non-chaining lunge or uppercut keeps its action, and a
  // landed dive outside its range stays as it is.
  const Case cases[] = {
      {"lunge into uppercut", 0, 7, 16, 127, true, 3},    {"lunge, too far", 0, 7, 16, 128, false, 0},
      {"lunge, too soon", 0, 7, 15, 10, false, 0},        {"uppercut into back hop", 3, 6, 16, -63, true, 1},
      {"uppercut, too far", 3, 6, 16, -64, false, 3},     {"dive landed into lunge", 4, 4, 12, -127, true, 0},
      {"dive landed, too far", 4, 4, 12, -128, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Floor();
    player.x = kX + c.dx;
    // Only the dive is entered with pattern 1, as in the other dive tests here.
    EnemySlot& e = Acting(KIND_OGRE, c.actionArg, c.frame, c.time, 0, c.actionArg == 4 ? 1 : 0);
    ActKind23(e);
    EXPECT_EQ(e.actionArg, c.next);
    EXPECT_EQ(e.guard, -2);
    if (!c.chains) continue;
    EXPECT_EQ(e.frame, 0);
    EXPECT_EQ(e.E_TIME, 0);
    EXPECT_EQ(e.patternArg, 1);
    EXPECT_EQ(e.pattern, 0);
    if (c.actionArg != 0) {
      // In both chains from the uppercut and the dive the character is behind, at negative dx, so
      // facing flips to 1.
      EXPECT_EQ(e.facing, 1) << "it turns to the character";
    }
  }
}

TEST_F(Walkers, OgreBackHopWithNothingBehindDropsStraightDown) {
  struct Case {
    float floorStart;
    float dx;
  };
  // With a floor under the whole path E_DX stays -2.75. With the floor starting 10 px left of the
  // ogre there is nothing behind it, and E_DX drops to 0.
  const Case cases[] = {{0, -2.75f}, {kX - 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "floor from " << c.floorStart);
    SetUp();
    Floor(c.floorStart, 2400);
    EnemySlot& e = Acting(KIND_OGRE, 1, 2, 3, 0);
    e.airborne = 1;
    e.E_DX = -2.75f;
    e.E_DY = -0.5f;
    ActKind23(e);
    EXPECT_FLOAT_EQ(e.E_DX, c.dx);
    // The rise of -0.5 gains 0.12 of gravity in this step either way.
    EXPECT_FLOAT_EQ(e.E_DY, -0.38f);
  }
}

TEST_F(Walkers, OgreBackHopLeavesTheGroundAndCutsItsHangShortOnLanding) {
  Floor();
  EnemySlot& e = Acting(KIND_OGRE, 1, 1, 1, 1);
  ActKind23(e);
  EXPECT_EQ(e.airborne, 1);
  // Facing 1 is left, so the back hop pushes toward +x.
  EXPECT_FLOAT_EQ(e.E_DX, 2.75f);  // backward, facing left
  EXPECT_FLOAT_EQ(e.E_DY, -1.0f);
  EXPECT_EQ(Sounds(SE_JUMP), 1);

  e.airborne = 0;
  // Touching the ground on frame 3 moves straight to frame 4 with the timer reset, whatever the
  // remaining hold.
  e.frame = 3;
  e.E_TIME = 20;
  ActKind23(e);
  EXPECT_EQ(e.frame, 4);
  EXPECT_EQ(e.E_TIME, 0);
}

TEST_F(Walkers, OgreDiveThatNeverLandsFallsFourPerQuarterStepThroughFrameThree) {
  // Facing 1 and pattern 1 make this a leftward dive, and without a floor it never lands.
  EnemySlot& e = Acting(KIND_OGRE, 4, 2, 1, 1, 1);  // no floor anywhere
  e.airborne = 1;
  e.E_DX = 0.5f;
  e.E_DY = -0.5f;
  ActKind23(e);
  EXPECT_FLOAT_EQ(e.E_DX, -4.0f);
  EXPECT_FLOAT_EQ(e.E_DY, 4.0f);

  e.frame = 3;
  e.E_TIME = 10;
  // Each pass moves 4 px per axis per step: four steps in normal time, one while slowMotionFrames
  // is set. For example, 16 px becomes 4 px. Frame and state stay put because no landing happens.
  for (int slow : {0, 1}) {
    slowMotionFrames = slow != 0 ? 5 : 0;
    const float x = e.E_X, y = e.E_Y;
    UpdateActingEnemy(e);
    const float steps = slow != 0 ? 1.0f : 4.0f;
    EXPECT_FLOAT_EQ(e.E_X, x - 4 * steps);
    EXPECT_FLOAT_EQ(e.E_Y, y + 4 * steps);
    EXPECT_EQ(e.frame, 3);
    EXPECT_EQ(e.state, ENEMY_ACTION);
  }
}

// The lunge object is drawn with variant 1, and the uppercut spawns with SE_ACT01 while the others
// use SE_ACT00. The lunge and the dive push a hurt or downed character to dx -3 and set its facing
// to 1. The uppercut launches a hurt one to (-1, -3) with facing 0, and on a standing one only
// plays SE_HIT01, leaving dx and facing unchanged.
TEST_F(Walkers, OgreStrikesPushLaunchOrOnlySpark) {
  struct Case {
    const char* what;
    int actionArg, frame;
    uint8_t playerState;
    float dx, dy;
    uint8_t facing, launched;
    int sound;
  };
  const Case cases[] = {
      {"lunge on a hurt character", 0, 5, PSTATE_HURT, -3.0f, 0, 1, 0, SE_DMG},
      {"dive on a downed character", 4, 2, PSTATE_DOWN, -3.0f, 0, 1, 0, SE_DMG},
      {"uppercut on a hurt character", 3, 2, PSTATE_HURT, -1.0f, -3.0f, 0, 1, SE_HIT01},
      {"uppercut on a standing one", 3, 2, PSTATE_STAND, 0.5f, 0, 1, 0, SE_HIT01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // The ogre faces 1 here, and the dive again needs pattern 1.
    EnemySlot& e = Acting(KIND_OGRE, c.actionArg, c.frame, 0, 1, c.actionArg == 4 ? 1 : 0);
    SpawnEnemyAttackObject(e, 0, 0);
    ASSERT_EQ(Objects().size(), 1u);
    AttackObject& o = *Objects()[0];
    EXPECT_EQ(o.drawVariant, c.actionArg == 0 ? 1 : 0);
    EXPECT_EQ(Sounds(c.actionArg == 3 ? SE_ACT01 : SE_ACT00), 1);
    player.state = c.playerState;
    player.facing = 1;
    player.dx = 0.5f;
    player.dy = 0;
    player.launched = 0;
    HitPlayerKind23(o, player);
    EXPECT_FLOAT_EQ(player.dx, c.dx);
    EXPECT_FLOAT_EQ(player.dy, c.dy);
    EXPECT_EQ(player.facing, c.facing);
    EXPECT_EQ(player.launched, c.launched);
    EXPECT_EQ(Sounds(c.sound), 1);
    EXPECT_EQ(o.kindFlag, 0);  // the object ends on the character
  }
}

// ---------------------------------------------------------------------------
// The rabbit
// ---------------------------------------------------------------------------

TEST_F(Walkers, RabbitLeapInFallsWithTheHeavyGravityAndNeverSwings) {
  // The rabbit starts as spawned: appearing, pattern 1 and airborne, with the character 2000 px
  // away.
  player.x = kX + 2000;
  mapHeightPx = 100000;  // no floor: it falls all the way
  EnemySlot& e = Walker(KIND_RABBIT, ENEMY_APPEARING, 0, 1);
  e.pattern = 1;
  e.airborne = 1;  // as spawned
  ThinkKind07(e);
  EXPECT_EQ(e.state, ENEMY_AIRBORNE);
  EXPECT_EQ(e.pattern, 0);
  EXPECT_FLOAT_EQ(e.E_DX, -1.25f);
  // The first think sets the rise to -0.75 and adds one gravity step of 0.14, giving -0.61.
  EXPECT_FLOAT_EQ(e.E_DY, -0.75f + 0.14f);
  // After that each think adds 0.14 up to 2.0, first reached on tick 19, since -0.61 + 0.14 * 19 ≥
  // 2. Pattern 0 means no air swing starts, so the state stays airborne through all 40 ticks.
  for (int t = 1; t <= 40; ++t) {
    e.E_TIME = t;
    const float dy = e.E_DY;
    ThinkKind07(e);
    EXPECT_NEAR(e.E_DY, std::min(dy + 0.14f, 2.0f), 1e-5) << t;
    ASSERT_EQ(e.state, ENEMY_AIRBORNE) << t;
  }
}

TEST_F(Walkers, RabbitAirSwingStartsAtItsTickWhereverTheCharacterIs) {
  struct Case {
    uint16_t pattern;
    int32_t time;
    bool swings;
  };
  // An air swing starts at timer 16 with pattern 1 and at timer 12 with pattern 2. Pattern 0 never
  // swings, and the character 3000 px away shows distance plays no part.
  const Case cases[] = {{1, 16, true}, {1, 15, false}, {2, 12, true}, {2, 16, false}, {0, 16, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " time " << c.time);
    SetUp();
    player.x = kX + 3000;
    EnemySlot& e = Walker(KIND_RABBIT, ENEMY_AIRBORNE, c.time, 0);
    e.airborne = 1;
    e.pattern = c.pattern;
    ThinkKind07(e);
    EXPECT_EQ(e.state == ENEMY_ACTION && e.actionArg == 0 && e.pattern == 1 && e.patternArg == 1, c.swings);
  }
}

TEST_F(Walkers, RabbitWanderTurnsAtItsLeashOnlyWithASpawnPoint) {
  struct Case {
    float offset;
    uint8_t facing;
    bool placed, turns;
  };
  // With the spawn point at x 1500, a rabbit turns only when more than 1200 px past it and still
  // facing away. Exactly 1200, facing back, or a NO_SLOT placement index keeps its facing.
  const Case cases[] = {
      {1201, 0, true, true},  {1200, 0, true, false},  {1201, 1, true, false},
      {-1201, 1, true, true}, {-1201, 0, true, false}, {1201, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " facing " << int(c.facing) << " placed " << c.placed);
    SetUp();
    mapWidthPx = 4000;
    Floor(0, 4000);
    Point(0, KIND_RABBIT, 1500, static_cast<int>(kY), 500);
    player.x = 100;  // far behind, out of sight
    EnemySlot& e = Walker(KIND_RABBIT, ENEMY_MOVING, 5, c.facing);
    e.E_X = 1500 + c.offset;
    e.placementIndex = c.placed ? 0 : NO_SLOT;
    // The speed matches the facing: 0 walks toward +x and 1 toward -x.
    e.E_DX = c.facing == 0 ? 0.75f : -0.75f;
    ThinkKind07(e);
    EXPECT_EQ(e.facing != c.facing, c.turns);
    EXPECT_EQ(e.state, ENEMY_MOVING);
  }
}

TEST_F(Walkers, RabbitGroundSwingTauntsADownedCharacter) {
  struct Case {
    uint8_t playerState;
    uint8_t state, action;
  };
  // At frame 14, timer 4, of the swing, a downed character gets the taunt (action 9, actionArg 3).
  // Any other state returns the rabbit to standing with its speed zeroed.
  const Case cases[] = {{PSTATE_DOWN, ENEMY_ACTION, 9}, {PSTATE_HURT, ENEMY_NORMAL, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.playerState));
    SetUp();
    Floor();
    player.state = c.playerState;
    EnemySlot& e = Acting(KIND_RABBIT, 0, 14, 4, 0, 0);
    e.E_DX = 1.0f;
    ActKind07(e);
    EXPECT_EQ(e.state, c.state);
    EXPECT_EQ(e.action, c.action);
    EXPECT_EQ(e.E_TIME, 0);
    if (c.state == ENEMY_ACTION) {
      EXPECT_EQ(e.actionArg, 3);
      EXPECT_EQ(e.patternArg, 1);
    } else {
      EXPECT_EQ(e.E_DX, 0);
    }
  }
  // The wind-up is armored, the follow-through not.
  EnemySlot& windUp = Acting(KIND_RABBIT, 0, 7, 1, 0, 0);
  ActKind07(windUp);
  EXPECT_EQ(windUp.guard, -2);
  EnemySlot& blow = Acting(KIND_RABBIT, 0, 8, 1, 0, 0);
  ActKind07(blow);
  EXPECT_EQ(blow.guard, 0);
}

TEST_F(Walkers, RabbitAirSwingLandingPoseHoldsAtMostThirtyTicks) {
  struct Case {
    int frame;
    int32_t time, expected;
  };
  // Landing moves the swing to frame 18, whose hold is 200 ticks. Frame 16 at timer 3 jumps to
  // 170, leaving 30 ticks, while a timer already past 170 (185) is kept.
  const Case cases[] = {{16, 3, 170}, {18, 185, 185}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EnemySlot& e = Acting(KIND_RABBIT, 0, c.frame, c.time, 0, 1);
    e.airborne = 0;
    ActKind07(e);
    EXPECT_EQ(e.frame, 18);
    EXPECT_EQ(e.E_TIME, c.expected);
  }
  // In the air the hang is cut short and frame 6 jumps to the follow-through.
  EnemySlot& e = Acting(KIND_RABBIT, 0, 3, 5, 0, 1);
  e.airborne = 1;
  ActKind07(e);
  EXPECT_EQ(e.frame, 4);
  e.frame = 6;
  e.E_TIME = 1;
  ActKind07(e);
  EXPECT_EQ(e.frame, 15);
  EXPECT_EQ(e.E_TIME, 0);
}

TEST_F(Walkers, RabbitSwingHitThrowsTheBurstDownAndFlashes) {
  EnemySlot& e = Acting(KIND_RABBIT, 0, 5, 0, 0, 0);
  SpawnEnemyAttackObject(e, 0, 0);
  ASSERT_EQ(Objects().size(), 1u);
  AttackObject& o = *Objects()[0];
  // The swing spawned at frame 5, its spawn frame in the table, has a round hitbox.
  EXPECT_EQ(o.roundHitbox, 1);
  player.state = PSTATE_HURT;
  player.dx = 0;
  HitPlayerKind07(o, player);
  // The rabbit faces 0, so a hurt character is pushed to dx +2.
  EXPECT_FLOAT_EQ(player.dx, 2.0f);
  EXPECT_EQ(Sounds(SE_HIT01), 1);
  EXPECT_EQ(Sounds(SE_ACT00), 1);
}

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

TEST_F(Walkers, SpriteCellsByStateAndTheRowsTheyBorrow) {
  struct Case {
    const char* what;
    int kind;
    uint8_t state;
    int32_t time;
    bool air;
    uint16_t pattern;
    int frame, hitKind, landTimer;
    int cell, drawnAction;
  };
  // Each row gives the inputs to the cell choice, the expected cell and the action row left in
  // e.action afterwards. For example, a landing ogre with landTimer 4 is drawn from cell 13 of row
  // 2, and a falling dive from cell 4 of row 10.
  const Case cases[] = {
      {"ogre landing", KIND_OGRE, ENEMY_NORMAL, 3, false, 0, 0, 0, 4, 13, 2},
      {"ogre walking", KIND_OGRE, ENEMY_MOVING, 70, false, 0, 0, 0, 0, 0, 1},
      {"ogre rising", KIND_OGRE, ENEMY_AIRBORNE, 2, true, 1, 0, 0, 0, 3, 2},
      {"ogre dive landed", KIND_OGRE, ENEMY_ACTION, 4, false, 1, 4, 0, 0, 13, 2},
      {"ogre dive falling", KIND_OGRE, ENEMY_ACTION, 7, true, 1, 3, 0, 0, 4, 10},
      {"ogre thrown far", KIND_OGRE, ENEMY_DEFEATED, 30, true, 0, 0, 4, 0, 2, 4},
      {"ogre lying up", KIND_OGRE, ENEMY_DEFEATED, 520, false, 0, 0, 0, 0, 7, 4},
      {"rabbit long fall", KIND_RABBIT, ENEMY_AIRBORNE, 900, true, 1, 0, 0, 0, 10, 2},
      {"rabbit crouch", KIND_RABBIT, ENEMY_AIRBORNE, 4, false, 1, 0, 0, 0, 1, 2},
      {"rabbit after the air swing", KIND_RABBIT, ENEMY_ACTION, 7, true, 1, 18, 0, 0, 10, 2},
      {"rabbit landed from it", KIND_RABBIT, ENEMY_ACTION, 190, false, 1, 18, 0, 0, 13, 6},
      {"rabbit spin", KIND_RABBIT, ENEMY_DEFEATED, 10, true, 0, 0, 7, 0, 5, 8},
      {"rabbit getting up", KIND_RABBIT, ENEMY_DEFEATED, 540, false, 0, 0, 0, 0, 11, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemySlot& e = Walker(c.kind, c.state, c.time);
    // The starting action is set from the state, so any change in e.action after the call comes
    // from the cell choice.
    e.action = c.state == ENEMY_ACTION     ? (c.kind == KIND_OGRE ? 10 : 6)
               : c.state == ENEMY_DEFEATED ? 4
               : c.state == ENEMY_MOVING   ? 1
               : c.state == ENEMY_AIRBORNE ? 2
                                           : 0;
    e.airborne = c.air ? 1 : 0;
    e.pattern = c.pattern;
    e.frame = static_cast<uint8_t>(c.frame);
    e.hitKind = static_cast<uint8_t>(c.hitKind);
    e.landTimer = static_cast<uint8_t>(c.landTimer);
    EXPECT_EQ(SelectEnemySpriteFrame(e), c.cell);
    EXPECT_EQ(e.action, c.drawnAction);
  }
}

// The ogre's landing is drawn from the jump row while its action stays.
TEST_F(Walkers, OgreLandingCellIsDrawnFromTheJumpRowAndTheActionKept) {
  // A distinct fake handle is placed in row 2, cell 13 of the ogre's sheet, so the trace shows
  // whether that cell was drawn.
  constexpr Handle kLanding = 777013;
  enemySheetImages[kOgreMotionSlot][2][13] = {kLanding, 96, 96};
  EnemySlot& e = Walker(KIND_OGRE, ENEMY_NORMAL, 3);
  e.landTimer = 4;
  // The camera is placed so the ogre sits 400 px right of and 225 px below the view's corner.
  cameraX = kX - 400;
  cameraY = kY - 225;
  SetDrawTraceEnabled(true);
  DrawEnemies();
  int found = 0;
  for (const DrawTraceEntry& t : GetDrawTrace())
    found += std::string(t.args).find(std::to_string(kLanding)) != std::string::npos ? 1 : 0;
  SetDrawTraceEnabled(false);
  // The sheet entry is restored before the checks, so a failing expectation cannot leave the fake
  // image behind.
  enemySheetImages[kOgreMotionSlot][2][13] = NO_IMAGE_ENTRY;
  EXPECT_EQ(found, 1);
  // The drawn row is kept in drawnAction, while action stays 0.
  EXPECT_EQ(e.action, 0);
  EXPECT_EQ(e.drawnAction, 2);
  EXPECT_EQ(e.spriteFrame, 13);
}

}  // namespace
