// The last boss's attack objects: their set-up by row and pattern, the
// waypoint that pulls the boss, the volley shots that slow and leap, the
// flying star's markers and the explosions, the swelling beam shots, the
// contacts, and the looks of the volley shots and the sparkle shards.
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
#include "frame/game_state.h"
#include "frame/main_loop.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/boss_fixture.h"
#include "support/effect_draw_fixture.h"
#include "support/spawn_queries.h"
#include "wrap/spawn_calls.h"

namespace {

// Loads the stage-6 boss's motion tables through the two kind-36 fill functions; both fixtures
// call it from SetUp.
void LoadKind36Tables() { LoadBossTables(KIND_BOSS_STAGE6, 0, FillMotionHeadersKind36, FillMotionFramesKind36); }

// The boss in slot 0 and its objects in the open 1,600 x 704 arena.
struct Kind36Objects : EnemyTest {
  // The boss sits at the arena's centre, 800 by 352 (half of 704), with two phase rows. The
  // character is placed to the left at (300, 400) with 500 life.
  void SetUp() override {
    EnemyTest::SetUp();
    LoadKind36Tables();
    EnemySlot& boss = Place(0, KIND_BOSS_STAGE6, 800, 352);
    boss.isBoss = 1;
    boss.airborne = 1;
    boss.phasesLeft = 2;
    stageNumber = 6;
    mapWidthPx = 1600;
    mapHalfWidthPx = 800;
    mapHeightPx = 704;
    player.x = 300;
    player.y = 400;
    player.LIFE = 500;
    player.muteki = 10000;  // the objects' own updates never touch it
    // Clearing the calls last keeps the set-up's own spawns out of every test's counts.
    ClearSpawnCalls();
  }
  // Objects are made from the boss in slot 0. Its angle, position, patternArg and the loop time at
  // the moment of this call feed the set-up checked below.
  static AttackObject& Spawn(int action, int pattern, int facing = 0) {
    return SpawnBossObject(action, pattern, facing);
  }
  static void Frames(int n) { StepEnemyObjects(n); }
  // Counts enemy objects, slots PLAYER_ATTACK_OBJECTS up to ATTACK_OBJECT_COUNT, that have the
  // given action and state.
  static int Live(int action, int state) {
    int n = 0;
    for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i)
      n += attackObjects[i].state == state && attackObjects[i].action == action ? 1 : 0;
    return n;
  }
  // Speed is taken from velX and velY rather than the speed field, so slowing and leaping applied
  // to the velocity are what get measured.
  static float Speed(const AttackObject& o) { return std::hypot(o.velX, o.velY); }
};

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

// The fans: boss angle + 30 + the pattern clock + 12 per shot + 60 per fan,
// the sum reduced into the table; the shot starts 8 steps ahead.
TEST_F(Kind36Objects, AVolleyShotTurnsWithTheBossAndTheClock) {
  struct Case {
    int bossAngle, loop, pattern, angle;
  };
  // First case: 700 + 30 + clock 121 = 851. Pattern 32 adds 12 × 32 + 60 × 3 = 564, and 1415 mod
  // 720 = 695. In all four cases the fan number is pattern / 10.
  for (const Case& c : {Case{700, 121, 32, 695}, Case{0, 0, 0, 30}, Case{360, 0, 11, 582}, Case{100, 719, 22, 513}}) {
    SCOPED_TRACE(c.pattern);
    enemySlots[0].angle = static_cast<uint16_t>(c.bossAngle);
    BossLoopTime() = static_cast<uint16_t>(c.loop);
    ClearSpawnCalls();
    const AttackObject& o = Spawn(6, c.pattern);
    EXPECT_EQ(o.angle, c.angle);
    EXPECT_FLOAT_EQ(o.speed, 3.5f);
    // Eight steps of 3.5 put the shot 28 px out from the boss along its angle.
    EXPECT_NEAR(o.posX, 800 + 8 * 3.5 * CosOf(c.angle), 1e-3);
    EXPECT_NEAR(o.posY, 352 + 8 * 3.5 * NegSinOf(c.angle), 1e-3);
    EXPECT_EQ(o.state, ATTACK_ACTIVE);
    // noOrbDrop equals the slot's parity, so it is set on every other slot.
    EXPECT_EQ(o.noOrbDrop, o.slot % 2);
    EXPECT_EQ(Sounds(), std::vector<double>{SE_ACT12});
  }
}

// Opposite the boss across the middle; above or below the middle by the
// boss's cycle (the boss's side on cycle 2).
TEST_F(Kind36Objects, TheWaypointLiesAcrossTheArena) {
  struct Case {
    float bx, by;
    int cycle;
    bool right, below;
  };
  // A boss right of centre (900) gets a waypoint at x 451 to 550, and one left of centre gets 1050
  // to 1149. On cycles 0 and 1 these cases put it on the other side of the middle from the boss;
  // on cycle 2, on the boss's side.
  for (const Case& c : {Case{900, 300, 0, false, true}, Case{700, 300, 0, true, true}, Case{700, 400, 1, true, false},
                        Case{900, 400, 2, false, true}, Case{900, 300, 2, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.bx << "," << c.by << " cycle " << c.cycle);
    // Each case is spawned eight times because the point varies within its range.
    for (int k = 0; k < 8; ++k) {
      EnemySlot& boss = enemySlots[0];
      boss.E_X = c.bx;
      boss.E_Y = c.by;
      boss.patternArg = static_cast<uint16_t>(c.cycle);
      AttackObject& o = Spawn(6, 100);
      EXPECT_EQ(o.state, ATTACK_VANISHING) << "harmless";
      if (c.right) {
        EXPECT_GE(o.posX, 1050);
        EXPECT_LE(o.posX, 1149);
      } else {
        EXPECT_GE(o.posX, 451);
        EXPECT_LE(o.posX, 550);
      }
      if (c.below) {
        EXPECT_GE(o.posY, 452);
        EXPECT_LE(o.posY, 501);
      } else {
        EXPECT_GE(o.posY, 203);
        EXPECT_LE(o.posY, 252);
      }
      // Freeing the waypoint lets the next spawn take its slot again.
      o.state = ATTACK_FREE;
    }
  }
}

TEST_F(Kind36Objects, TheExplosionsAre56To176Wide) {
  std::vector<int> widths;
  // 200 charge drops sample the widths. Each width is 176 minus a multiple of 12, and the ends
  // seen must be 56 and 176: ten steps apart, eleven widths in all.
  for (int k = 0; k < 200; ++k) {
    ClearSpawnCalls();
    AttackObject& drop = Spawn(8, 2);
    EXPECT_EQ(drop.state, ATTACK_ACTIVE) << "a charge drop explodes at once";
    EXPECT_EQ(drop.kindFlag, 1);
    EXPECT_EQ(drop.roundHitbox, 1);
    EXPECT_EQ((176 - drop.width) % 12, 0);
    widths.push_back(drop.width);
    EXPECT_EQ(EffectCalls("SpawnHighEffect", 69), 1);
    EXPECT_EQ(Sounds(), std::vector<double>({SE_SHOT07, SE_SHOT06}));
    drop.state = ATTACK_FREE;
  }
  EXPECT_EQ(*std::min_element(widths.begin(), widths.end()), 56);
  EXPECT_EQ(*std::max_element(widths.begin(), widths.end()), 176);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

TEST_F(Kind36Objects, TheWaypointPullsTheBossAndRemovedEarlyLeavesItsSpeeds) {
  EnemySlot& boss = enemySlots[0];
  AttackObject& w = Spawn(6, 100);
  Frames(1);
  // The waypoint sets the boss's velocity to a 240th of the gap to it; a gap of 300 px gives 1.25
  // px per frame.
  EXPECT_FLOAT_EQ(boss.E_DX, (w.posX - boss.E_X) / 240);
  EXPECT_FLOAT_EQ(boss.E_DY, (w.posY - boss.E_Y) / 240);
  // Moving the boss by 50 px shows that the pull is recomputed from the new gap each frame rather
  // than kept from the first one.
  boss.E_X += 50;
  // The waypoint is still there after 480 frames and is freed on the update after that. Its
  // removal zeroes the boss's E_DX and E_DY.
  Frames(479);
  EXPECT_EQ(w.state, ATTACK_VANISHING);
  EXPECT_FLOAT_EQ(boss.E_DX, (w.posX - boss.E_X) / 240) << "rewritten every frame";
  Frames(1);
  EXPECT_EQ(w.state, ATTACK_VANISHING) << "alive at age 480";
  Frames(1);
  EXPECT_EQ(w.state, ATTACK_FREE) << "gone past age 480";
  EXPECT_EQ(boss.E_DX, 0);
  EXPECT_EQ(boss.E_DY, 0);

  // A break turns the free-moving shots into orbs: the boss keeps what it was told last.
  Spawn(6, 100);
  Frames(3);
  const float dx = boss.E_DX;
  const float dy = boss.E_DY;
  ASSERT_NE(dx, 0);
  // Removing the waypoint through TurnEnemyShotsIntoOrbs leaves the pull of its last frame on the
  // boss. The speeds stay unchanged over the five frames that follow.
  TurnEnemyShotsIntoOrbs();
  Frames(5);
  EXPECT_EQ(boss.E_DX, dx);
  EXPECT_EQ(boss.E_DY, dy);
}

// Slower by 0.985 per quarter step for 16 ticks, 1.4 per quarter step at
// age 32 (once at normal speed, on four frames in slow motion), gone past 64.
TEST_F(Kind36Objects, AVolleyShotSlowsThenLeaps) {
  AttackObject& o = Spawn(6, 0);
  const double start = Speed(o);
  Frames(16);
  // Sixteen frames of four quarter steps give 64 factors of 0.985, about 0.38 of the start speed.
  EXPECT_NEAR(Speed(o), start * std::pow(0.985, 64), 1e-4);
  Frames(16);
  ASSERT_EQ(o.age, 32);
  const double before = Speed(o);
  // After 16 more frames the age reads 32, and the next frame multiplies the speed by 1.4 four
  // times, about 3.84.
  Frames(1);
  EXPECT_NEAR(Speed(o), before * std::pow(1.4, 4), 1e-4);
  // The frame after the leap leaves the speed alone.
  Frames(1);
  EXPECT_NEAR(Speed(o), before * std::pow(1.4, 4), 1e-4) << "once";
  Frames(31);
  EXPECT_EQ(o.state, ATTACK_ACTIVE) << "still there at age 64";
  Frames(1);
  EXPECT_EQ(o.state, ATTACK_FREE);

  AttackObject& slow = Spawn(6, 0);
  slow.age = 32;
  const double s0 = Speed(slow);
  // slowMotionFrames of 100 keeps slow motion on through the four calls. subStep picks which
  // quarter of the frame each call runs, and each of those frames applies the 1.4 once.
  slowMotionFrames = 100;
  for (const int quarter : {1, 2, 3, 0}) {  // age 32 from the tick that made it to the next
    subStep = quarter;
    Frames(1);
  }
  slowMotionFrames = 0;
  EXPECT_NEAR(Speed(slow), s0 * std::pow(1.4, 4), 1e-4) << "1.4 on each of the four frames";
}

TEST_F(Kind36Objects, AVolleyShotTrailsEffect11EveryTwelveTicks) {
  Spawn(6, 0);
  // The shot lives to age 64, so the trail spawns fall on the multiples of 12 up to 60.
  Frames(65);
  EXPECT_EQ(EffectCalls("SpawnMovingEffect", 11, 1), 6) << "ages 0, 12, ... 60";
}

// The star flies 8 px per quarter step and drops a marker every 4 ticks:
// eight in all, 128 px apart; each explodes once its age passes 48 and is
// gone 48 ticks later.
TEST_F(Kind36Objects, TheFlyingStarsMarkersExplode) {
  // At angle 0 the star flies right. At 8 px a quarter step it covers 32 px a frame, and a marker
  // every 4 ticks lands 128 px after the last.
  enemySlots[0].angle = 0;
  AttackObject& star = Spawn(8, 0);
  EXPECT_EQ(star.state, ATTACK_APPEARING) << "harmless";
  // The star starts about 650 px left of the boss, within 100 px, and within 51 px of its height.
  EXPECT_NEAR(star.posX, 800 - 50 - 600, 100);
  EXPECT_NEAR(star.posY, 352, 51);
  EXPECT_FLOAT_EQ(star.velX, 8);
  std::vector<float> xs;
  for (int k = 0; k < 40 && star.state != ATTACK_FREE; ++k) {
    const size_t before = ObjectsFrom(8).size();
    Frames(1);
    // Each new spawn call of action 8 records the marker's x in args[1].
    for (size_t i = before; i < ObjectsFrom(8).size(); ++i) xs.push_back(static_cast<float>(ObjectsFrom(8)[i].args[1]));
  }
  EXPECT_EQ(star.state, ATTACK_FREE);
  ASSERT_EQ(xs.size(), 8u);
  for (size_t k = 1; k < xs.size(); ++k) EXPECT_FLOAT_EQ(xs[k] - xs[k - 1], 128);
  // All eight markers are still live, harmless, after the star itself is freed.
  EXPECT_EQ(Live(8, ATTACK_VANISHING), 8) << "the markers, harmless";
  EXPECT_EQ(EffectCalls("SpawnEffect", 33), 0) << "SpawnEffect33 has its own entry";

  // One marker alone, from its drop.
  ResetGlobal(attackObjects);
  // Pattern 1 makes one marker directly.
  AttackObject& marker = Spawn(8, 1);
  EXPECT_EQ(marker.kindFlag, 1);
  int ticks = 0;
  while (marker.state == ATTACK_VANISHING && ticks < 100) {
    Frames(1);
    ++ticks;
  }
  // It then lasts 48 more updates and is freed on the next.
  EXPECT_EQ(ticks, 50) << "it explodes in the update its age reads 49";
  EXPECT_EQ(marker.state, ATTACK_ACTIVE);
  EXPECT_GE(marker.width, 56);
  EXPECT_LE(marker.width, 176);
  Frames(48);
  EXPECT_EQ(marker.state, ATTACK_ACTIVE);
  Frames(1);
  EXPECT_EQ(marker.state, ATTACK_FREE);
}

// Launched forward and down (mirrored for a boss facing left) at 6; 56 px
// wide, 4 more per frame; gone past age 36; shards from index mod 8 = 1.
TEST_F(Kind36Objects, ABeamShotSwellsAndShedsShards) {
  // Facing right gives 690; facing left gives 390, which is 360 minus 690 reduced mod 720, the
  // mirror about the vertical.
  for (const auto& [facing, angle] : {std::pair{0, 690}, std::pair{1, 390}}) {
    SCOPED_TRACE(facing);
    ResetGlobal(attackObjects);
    ClearSpawnCalls();
    AttackObject& o = Spawn(9, 0, facing);
    EXPECT_EQ(o.angle, angle);
    EXPECT_FLOAT_EQ(o.speed, 6);
    EXPECT_EQ(o.breaksGuard, 1);
    EXPECT_EQ(o.roundHitbox, 1);
    EXPECT_EQ(o.width, 56);
    EXPECT_EQ(Sounds(), std::vector<double>({SE_ACT00, SE_ACT03}));
    Frames(10);
    // The width grows 4 per frame: 56 + 10 × 4 = 96.
    EXPECT_EQ(o.width, 96);
    Frames(27);
    EXPECT_EQ(o.state, ATTACK_ACTIVE) << "age 36";
    Frames(1);
    EXPECT_EQ(o.state, ATTACK_FREE);
  }
  // Every lower enemy slot is marked taken, so the shot lands in the given slot. 257 and 265 have
  // index mod 8 = 1 and shed shards; 258 does not.
  for (const int slot : {257, 258, 265}) {
    SCOPED_TRACE(slot);
    ResetGlobal(attackObjects);
    for (int i = PLAYER_ATTACK_OBJECTS; i < slot; ++i) attackObjects[i].state = ATTACK_VANISHING;  // taken
    ClearSpawnCalls();
    AttackObject& o = Spawn(9, 0);
    ASSERT_EQ(o.slot, slot);
    // The fillers are freed again, so only the beam shot and what it spawns are stepped.
    for (int i = PLAYER_ATTACK_OBJECTS; i < slot; ++i) attackObjects[i].state = ATTACK_FREE;
    Frames(38);
    // Its last update (age 37) still sheds before it ends.
    EXPECT_EQ(static_cast<int>(ObjectsFrom(7).size()), slot % 8 == 1 ? 13 : 0) << "ages 1, 4, ... 37";
    // Odd slots spawn effect 74 on odd ages, 19 of them from 1 to 37.
    EXPECT_EQ(EffectCalls("SpawnEffect", 74), slot % 2 == 1 ? 19 : 0) << "odd ages";
  }
}

TEST_F(Kind36Objects, ASparkleShardFadesAfter300Ticks) {
  // Pattern 40 gives draw variant 1, a pattern of at most 4 and a speed from 0.2 to 1.2. The shard
  // stays active through 301 frames, turns vanishing with its age back at 1, and is freed 13
  // frames later.
  AttackObject& o = Spawn(7, 40);
  EXPECT_EQ(o.drawVariant, 1);
  EXPECT_LE(o.pattern, 4);
  EXPECT_GE(o.speed, 0.2f);
  EXPECT_LE(o.speed, 1.2f);
  Frames(301);
  EXPECT_EQ(o.state, ATTACK_ACTIVE);
  Frames(1);
  EXPECT_EQ(o.state, ATTACK_VANISHING) << "harmless, fading";
  EXPECT_EQ(o.age, 1);
  Frames(12);
  EXPECT_EQ(o.state, ATTACK_VANISHING);
  Frames(1);
  EXPECT_EQ(o.state, ATTACK_FREE);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

TEST_F(Kind36Objects, Contacts) {
  struct Case {
    const char* what;
    int action, pattern;
    uint8_t state;
    float dx, dy;
    int launched, shake;
    int sound;
  };
  // cos and negated sin at angle 30, the volley shot's heading with boss angle 0 and clock 0.
  const float c30 = CosOf(30), s30 = NegSinOf(30);
  // A down character hit by a volley shot is pushed at 2 along its heading and launched. Standing
  // characters keep dx 0.5 and dy 0. The charge drop throws the character to dx -3, away from the
  // drop at x 400. The beam on a down character shakes the screen for 42.
  const Case cases[] = {
      {"volley shot, down: pushed along it", 6, 0, PSTATE_DOWN, 2 * c30, 2 * s30, 1, 0, SE_DMG},
      {"volley shot, standing", 6, 0, 0, 0.5f, 0, 0, 0, SE_DMG},
      {"charge drop: thrown away from it", 8, 2, 0, -3, 0, 1, -1, SE_HIT01},
      {"beam shot, standing", 9, 0, 0, 0.5f, 0, 0, 0, SE_DMG},
      {"beam shot, down", 9, 0, PSTATE_DOWN, -9, -9, 1, 42, SE_HIT01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobal(attackObjects);
    enemySlots[0].angle = 0;
    BossLoopTime() = 0;
    AttackObject& o = Spawn(c.action, c.pattern);
    // The object is placed 100 px right of and 12 px above the character at (300, 400).
    o.posX = 400;
    o.posY = 388;
    PlayerRecord& r = player;
    r.x = 300;
    r.y = 400;
    r.state = c.state;
    r.dx = 0.5f;
    r.dy = 0;
    r.launched = 0;
    shakeFrames = 0;
    ClearSpawnCalls();
    ClearSoundsPlayedThisFrame();
    HitPlayerKind36(o, r);
    // A dx of -9 marks the case whose direction is checked only by its length of 3.
    if (c.dx != -9) {
      EXPECT_NEAR(r.dx, c.dx, 1e-5);
      EXPECT_NEAR(r.dy, c.dy, 1e-5);
    } else {
      EXPECT_NEAR(std::hypot(r.dx, r.dy), 3, 1e-4) << "thrown back along the beam, a little turned";
    }
    EXPECT_EQ(r.launched, c.launched);
    // A shake of -1 skips the shake check.
    if (c.shake >= 0) {
      EXPECT_EQ(shakeFrames, c.shake);
    }
    EXPECT_EQ(Sounds(), std::vector<double>{static_cast<double>(c.sound)});
  }
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

struct Kind36ObjectDrawing : effect_draw::EffectLayerTest {
  void SetUp() override {
    EffectLayerTest::SetUp();
    LoadKind36Tables();
  }
  // Builds an object through BossObjectToDraw and then sets its pattern, which that call does not
  // take.
  static AttackObject& Object(int action, uint8_t state, int32_t age, int angle = 0, int pattern = 0) {
    AttackObject& o = BossObjectToDraw(KIND_BOSS_STAGE6, action, state, age, angle);
    o.pattern = static_cast<uint16_t>(pattern);
    return o;
  }
  static std::vector<effect_draw::Drawn> Draw(AttackObject& o) {
    std::vector<effect_draw::Drawn> draws = TraceEnemyObject(o);
    return draws;
  }
};

TEST_F(Kind36ObjectDrawing, AVolleyShotIsAShadeAndAGlow) {
  // At age 0 the shade is drawn at 160 and the glow at 224; by age 2 they are 224 and 240.
  for (const auto& [age, mul, add] : {std::tuple{0, 160, 224}, std::tuple{2, 224, 240}, std::tuple{7, 224, 240}}) {
    SCOPED_TRACE(age);
    const std::vector<effect_draw::Drawn> d = Draw(Object(6, ATTACK_ACTIVE, age, 180, 1));
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].op, "DrawImageRotated");
    EXPECT_EQ(d[0].image, "p_ef_46#0");
    EXPECT_EQ(d[0].blend, BLEND_MUL_ALPHA);
    EXPECT_EQ(d[0].amount, mul);
    EXPECT_EQ(d[1].image, "p_ef_45#0");
    EXPECT_EQ(d[1].blend, BLEND_ADD);
    EXPECT_EQ(d[1].amount, add);
    for (const effect_draw::Drawn& k : d) {
      // The drawn turn is the object's angle plus 360 steps, with 720 a full turn: 180 gives 540
      // here, and 90 gives 630 for the shard.
      EXPECT_EQ(k.args[0], 400);
      EXPECT_EQ(k.args[1], 200);
      EXPECT_NEAR(k.args[2], 0.6, 1e-6);
      EXPECT_NEAR(k.args[3], 540 * M_PI / 360, 1e-5);
    }
  }
  // None of the other states and actions shown draws anything through this path.
  EXPECT_TRUE(Draw(Object(6, ATTACK_VANISHING, 4)).empty()) << "the waypoint is not drawn";
  EXPECT_TRUE(Draw(Object(9, ATTACK_ACTIVE, 4)).empty()) << "nor the beam shot";
  EXPECT_TRUE(Draw(Object(8, ATTACK_ACTIVE, 4)).empty()) << "nor an explosion";
}

// Hung from its image point (144, 48), twice; fading over 12 ticks in state 2.
TEST_F(Kind36ObjectDrawing, ASparkleShardHangsFromItsImagePoint) {
  struct Case {
    uint8_t state;
    int age, mul, add;
  };
  // Active, the glow is 255 at age 2 and 240 at age 4. Vanishing at age 6, half-way through its 12
  // ticks, the shade is 40 and the glow 127, half of 80 and 255.
  for (const Case& c :
       {Case{ATTACK_ACTIVE, 2, 80, 255}, Case{ATTACK_ACTIVE, 4, 80, 240}, Case{ATTACK_VANISHING, 6, 40, 127}}) {
    SCOPED_TRACE(c.age);
    const std::vector<effect_draw::Drawn> d = Draw(Object(7, c.state, c.age, 90, 2));
    ASSERT_EQ(d.size(), 2u);
    for (const effect_draw::Drawn& k : d) {
      EXPECT_EQ(k.op, "DrawImageRotatedAbout");
      EXPECT_EQ(k.image, "p_ef_49#0");
      EXPECT_EQ(std::vector<double>(k.args.begin(), k.args.begin() + 4), std::vector<double>({400, 200, 144, 48}));
      EXPECT_NEAR(k.args[4], 0.5, 1e-6);
      EXPECT_NEAR(k.args[5], 630 * M_PI / 360, 1e-5);
    }
    EXPECT_EQ(d[0].blend, BLEND_MUL_ALPHA);
    EXPECT_EQ(d[0].amount, c.mul);
    EXPECT_EQ(d[1].blend, BLEND_ADD);
    EXPECT_EQ(d[1].amount, c.add);
  }
}

// The body is no sheet: marue_ken turning 18 degrees per tick of G_TIME.
TEST_F(Kind36ObjectDrawing, TheBodyTurns18DegreesPerTick) {
  EnemySlot& boss = enemySlots[0];
  // Slot 0 is reset and filled by hand, and enemySlotCount is raised to ENEMY_SLOT_COUNT so that
  // DrawEnemies visits it.
  boss = EnemySlot{};
  boss.kind = KIND_BOSS_STAGE6;
  boss.state = ENEMY_NORMAL;
  boss.E_X = 500;
  boss.E_Y = 300;
  enemySlotCount = ENEMY_SLOT_COUNT;
  // The turn is 720 minus 36 steps per tick: tick 1 gives 684 and tick 10 gives 360. Tick 21 is
  // 756 steps along and wraps to 684 like tick 1, while tick 0 reads 720, not 0.
  for (const auto& [time, turn] : {std::pair{0, 720}, std::pair{1, 684}, std::pair{10, 360}, std::pair{21, 684}}) {
    SCOPED_TRACE(time);
    G_TIME = time;
    // Tracing is on only around DrawEnemies, so only the body's draw is captured.
    SetDrawTraceEnabled(true);
    DrawEnemies();
    const std::vector<effect_draw::Drawn> d = effect_draw::DrawsOf("DrawImageRotated");
    SetDrawTraceEnabled(false);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].image, "marue_ken#0");
    EXPECT_EQ(d[0].blend, BLEND_NONE);
    EXPECT_NEAR(d[0].args[3], turn * M_PI / 360, 1e-5);
  }
}

}  // namespace
