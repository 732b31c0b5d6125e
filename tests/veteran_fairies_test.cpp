// The veteran fairies: their tables and choices, the first one's dash,
// streams and fire seed, the second one's dash, pinning shots and falling
// bombs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/game_state.h"
#include "stage/gimmicks.h"
#include "stage/sound.h"
#include "support/enemy_fixture.h"
#include "wrap/spawn_calls.h"

namespace {

// Tests for the two veteran fairy kinds, 13 and 14, built on a fixture that places one enemy in a
// fixed slot, loads both kinds' motion tables, fixes the random generator and puts the player near
// the enemy. Each test drives the code one step at a time. It sets E_TIME and frame by hand, then
// calls ThinkEnemy or ActEnemy for the enemy, UpdateEffects for emitters, or Tick for attack
// objects. It then checks slot fields, attack objects and the spawn and sound calls recorded since
// the last ClearSpawnCalls. Tests share the global player, sequence, draws, gimmicks, effects,
// attackObjects, waterLevel and camera state, so each one resets what it relies on.
constexpr int kSlot = 3;
constexpr float kX = 1000;
constexpr float kY = 300;
constexpr int kLife = 2000;

// The generator output for which RandomInt(n) gives `value`.
uint32_t OutputFor(int value, int n) {
  // The shift is done in 64 bits so it cannot overflow. For value 1 and n 24 this gives
  // (4294967296 + 24) / 25 = 171798692, and for value 0 it gives n / (n + 1) = 0.
  return static_cast<uint32_t>(((static_cast<uint64_t>(value) << 32) + static_cast<uint64_t>(n)) /
                               static_cast<uint64_t>(n + 1));
}

struct Veterans : EnemyTest {
  // The base SetUp runs first so the settings below override its defaults. The player is placed
  // 300 px along x and 150 along y from the enemy. cameraX anchors the view-relative dash
  // positions, and mapHeightPx is the bottom edge crossed in the leaving-area test.
  void SetUp() override {
    EnemyTest::SetUp();
    sequence = [](int) { return 0u; };  // every RandomInt gives 0
    // Registers both kinds' header and frame tables, which KindMotionHeader and KindMotionFrame
    // read back in the first test.
    LoadKindTables({{KIND_FAIRY_VETERAN_1, 6, FillMotionHeadersKind13, FillMotionFramesKind13},
                    {KIND_FAIRY_VETERAN_2, 7, FillMotionHeadersKind14, FillMotionFramesKind14}});
    player.x = kX + 300;
    player.y = kY + 150;
    player.LIFE = 1000;
    player.critical = 1;
    mapHeightPx = 1000;
    cameraX = 600;
    ClearSpawnCalls();
  }

  // lifeMax is always kLife, so the `life` argument alone decides whether the enemy counts as
  // wounded (at or below kLife / 2 in the cases below).
  static EnemySlot& Veteran(int kind, uint8_t state, int32_t time, uint8_t facing = 0, int life = kLife) {
    EnemySlot& e = Place(kSlot, kind, kX, kY, state);
    e.E_TIME = time;
    e.facing = facing;
    e.lifeMax = kLife;
    e.E_LIFE = static_cast<int16_t>(life);
    return e;
  }
  // frame and E_TIME are written after EnterEnemyAction, so ActEnemy sees the test's values and
  // not whatever entering the action left there.
  static EnemySlot& Acting(int kind, int actionArg, int frame, int32_t time, uint8_t facing = 0, int life = kLife) {
    EnemySlot& e = Veteran(kind, ENEMY_NORMAL, 0, facing, life);
    EnterEnemyAction(e, actionArg);
    e.frame = static_cast<uint8_t>(frame);
    e.E_TIME = time;
    return e;
  }
  static void Tick() {
    // Objects() is read once before the loop, so objects spawned during this pass are not updated
    // until the next Tick.
    for (AttackObject* o : Objects()) UpdateEnemyAttackObject(*o);
  }
  static AttackObject& Only() {
    const std::vector<AttackObject*> objects = Objects();
    // at(0) throws when the list is empty, so a missing object fails the test instead of reading
    // past the end.
    EXPECT_EQ(objects.size(), 1u);
    return *objects.at(0);
  }
};

// ---------------------------------------------------------------------------
// Tables, think and sprite cells
// ---------------------------------------------------------------------------

TEST_F(Veterans, TablesCutTheWideRowsAndTimeTheAttacks) {
  // Per row: kind, action, frame count, sheet columns, cell width, pivot x, and the per-frame
  // durations, whose last entry repeats for the remaining frames.
  struct Case {
    int kind, action, frames, columns, width, pivotX;
    std::vector<int> durations;
  };
  const Case cases[] = {
      {13, 0, 10, 5, 112, 56, {1}},
      {13, 1, 12, 3, 96, 48, {1}},
      {14, 2, 10, 5, 112, 48, {1}},
      {14, 4, 28, 4, 128, 64, {1}},
      {13, 7, 5, 3, 96, 48, {122, 6, 6, 6, 6}},
      {13, 6, 8, 4, 128, 64, {8, 8, 64, 4, 4, 4, 4, 128}},
      {13, 8, 8, 4, 128, 56, {8, 8, 48, 3, 3, 36, 5, 6}},
      {14, 8, 8, 4, 128, 64, {8, 8, 16, 3, 3, 180, 6, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " action " << c.action);
    const MotionHeader& h = KindMotionHeader(c.kind, c.action);
    EXPECT_EQ(h.frameCount, c.frames);
    EXPECT_EQ(h.sheetColumns, c.columns);
    for (int f = 0; f < h.frameCount; ++f) {
      const MotionFrame& frame = KindMotionFrame(c.kind, c.action, f);
      // For example, action 0 of kind 13 has ten frames and one duration, so every frame expects
      // 1, while action 7 lists all five of its frames.
      EXPECT_EQ(frame.duration, c.durations[std::min<size_t>(f, c.durations.size() - 1)]);
      EXPECT_EQ(frame.cellWidth, c.width);
      EXPECT_EQ(frame.pivotX, c.pivotX);
      EXPECT_EQ(frame.spawnFlag, 0);  // the acts and the emitters spawn
    }
  }
  EXPECT_EQ(KindMotionHeader(14, 6).hitKind, 10);
  EXPECT_EQ(KindMotionHeader(14, 8).hitKind, 5);
  EXPECT_EQ(KindMotionHeader(13, 7).damage, 72);
}

TEST_F(Veterans, ArmoredOnEveryThinkAndTheSecondChoosesByLife) {
  struct Case {
    int kind, life;
    float dx;
    int action;
  };
  const Case cases[] = {
      {13, kLife, 500, 8},          // the first: the fire seed
      {14, kLife / 2 + 1, 500, 6},  // more than half: attack A
      {14, kLife / 2, 799, 8},      // exactly half counts as wounded
      {14, kLife / 2, 800, 7},      // ...and far off it looks around
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " life " << c.life << " dx " << c.dx);
    EnemySlot& e = Veteran(c.kind, ENEMY_NORMAL, 40, 0, c.life);
    player.x = kX + c.dx;
    // Every draw returns the output that RandomInt(24) maps to 1, so the random part of the choice
    // is the same in every case.
    sequence = [](int) { return OutputFor(1, 24); };
    ThinkEnemy(e);
    // guard is expected to be -2 after each think, whatever action it picks.
    EXPECT_EQ(e.guard, -2);
    EXPECT_EQ(e.state, ENEMY_ACTION);
    EXPECT_EQ(e.action, c.action);
  }
  // The window opens at 100 px of height and 160 of distance.
  for (const float above : {99.0f, 101.0f}) {
    EnemySlot& e = Veteran(KIND_FAIRY_VETERAN_1, ENEMY_NORMAL, 2);
    e.E_DY = 0.1f;
    player.x = kX + 159;
    // With above 99, player.y is 201.4, which is 98.6 less than the enemy's 300. With 101 the gap
    // is 100.6. dx stays 159, under the 160 limit, so only the height decides.
    player.y = kY + 0.4f - above;
    ThinkEnemy(e);
    EXPECT_EQ(e.state == ENEMY_ACTION, above < 100) << above;
  }
}

TEST_F(Veterans, SpriteCellsOfTheHoverAndTheHealthyDash) {
  // 65 / 6 = 10, and 10 mod 10 = 0.
  EnemySlot& e = Veteran(KIND_FAIRY_VETERAN_2, ENEMY_NORMAL, 65);
  EXPECT_EQ(SelectEnemySpriteFrame(e), 0);  // (65 / 6) mod 10
  EnemySlot& dash = Acting(KIND_FAIRY_VETERAN_1, 0, 2, 13);
  dash.pattern = 1;
  // 13 / 4 = 3, 3 mod 6 = 3, plus 6 gives 9. Entered with argument 0, the slot reports action 1.
  EXPECT_EQ(SelectEnemySpriteFrame(dash), 9);  // (13 / 4) mod 6 + 6 of the patrol row
  EXPECT_EQ(dash.action, 1);
  EnemySlot& seed = Acting(KIND_FAIRY_VETERAN_1, 2, 5, 3);
  EXPECT_EQ(SelectEnemySpriteFrame(seed), 5);
}

// ---------------------------------------------------------------------------
// Veteran fairy 1
// ---------------------------------------------------------------------------

TEST_F(Veterans, DashTowardTheMiddleOfTheViewNearItsSidesElseBackward) {
  // The expected E_DX is the fresh dash speed times 0.99 raised to the fourth power, applied
  // within the single ActEnemy call.
  const float d = 0.99f * 0.99f * 0.99f * 0.99f;
  struct Case {
    float fromViewLeft;
    uint8_t facing;
    int life;
    uint8_t facingAfter;
    float dx;
    uint16_t pattern;
  };
  // Near the view's left (150) it turns to facing 1 at +4. Near the right (650) it turns to facing
  // 0 at -4. At 400 it keeps its facing at 2.5. pattern is 1 at kLife / 2 or more and 0 just
  // below.
  const Case cases[] = {
      {150, 0, kLife, 1, 4, 1},
      {650, 1, kLife / 2, 0, -4, 1},
      {400, 0, kLife / 2 - 1, 0, -2.5f, 0},
      {400, 1, kLife, 1, 2.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.fromViewLeft << " life " << c.life);
    EnemySlot& e = Acting(KIND_FAIRY_VETERAN_1, 0, 0, 1, c.facing, c.life);
    e.E_X = cameraX + c.fromViewLeft;
    ActEnemy(e);
    EXPECT_EQ(e.facing, c.facingAfter);
    EXPECT_NEAR(e.E_DX, c.dx * d, 1e-5);
    EXPECT_EQ(e.pattern, c.pattern);
    EXPECT_EQ(e.guard, -2);
  }
}

TEST_F(Veterans, HealthyDashHoversAgainOnTick48WithoutFiring) {
  EnemySlot& e = Acting(KIND_FAIRY_VETERAN_1, 0, 2, 1);
  e.pattern = 1;
  // Ticks 1 to 47 keep the action running; the switch back to hovering is checked on tick 48
  // alone.
  for (int32_t t = 1; t < 48; ++t) {
    e.E_TIME = t;
    ActEnemy(e);
  }
  EXPECT_EQ(e.state, ENEMY_ACTION);
  e.E_TIME = 48;
  ActEnemy(e);
  EXPECT_EQ(e.state, ENEMY_NORMAL);
  EXPECT_EQ(e.E_TIME, 0);
  EXPECT_EQ(SpawnCallCount("SpawnHighEffect"), 0);
  EXPECT_EQ(SpawnCallCount("SpawnEffect"), 0);
}

TEST_F(Veterans, WoundedEmitterFiresFortyPairsAndStopsOnAKnockBack) {
  EnemySlot& e = Acting(KIND_FAIRY_VETERAN_1, 0, 2, 1, 0, kLife / 2 - 1);
  // The first act of a wounded dash attaches emitter effect 117 to this enemy's slot (args[4]).
  ActEnemy(e);
  const std::vector<SpawnCall> emitters = SpawnCallsOf("SpawnHighEffect");
  ASSERT_EQ(emitters.size(), 1u);
  EXPECT_EQ(emitters[0].args[0], 117);
  EXPECT_EQ(emitters[0].args[1], 176);
  EXPECT_EQ(emitters[0].args[4], kSlot);
  e.E_TIME = 32;
  ActEnemy(e);
  EXPECT_EQ(SpawnCallsOf("SpawnEffect").back().args[0], 116);  // the glow

  e.frame = 7;
  e.E_TIME = 5;
  ClearSpawnCalls();
  for (int frame = 0; frame < 180; ++frame) {
    UpdateEffects();
    // The objects are cleared every frame, so the spawn count depends only on the emitter's calls
    // and not on room in the pool. 80 calls are 40 pairs of 2.
    ResetGlobal(attackObjects);
  }
  EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), 80);
  EXPECT_EQ(e.E_TIME, 5);  // lent to each pair and given back

  // Again, knocked back after some pairs: it stops within a tick, the shots fly on.
  ResetGlobal(effects);
  // The dash is started again from frame 2 and time 1 so that a new emitter is attached.
  e.frame = 2;
  e.E_TIME = 1;
  ActEnemy(e);
  // 85 frames is long enough for some pairs to be out before the knock-back.
  for (int frame = 0; frame < 85; ++frame) UpdateEffects();
  const std::vector<AttackObject*> out = Objects();
  ASSERT_GT(out.size(), 0u);
  e.state = ENEMY_KNOCKBACK;
  ClearSpawnCalls();
  UpdateEffects();
  // One UpdateEffects after the state change is enough for the emitter to be gone.
  EXPECT_EQ(EffectsOfKind(117), 0);
  for (int frame = 0; frame < 40; ++frame) UpdateEffects();
  EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), 0);
  EXPECT_EQ(Objects().size(), out.size());
  const float x = out.back()->posX;
  // Shots already fired keep moving and stay live after their owner is knocked back.
  UpdateEnemyAttackObject(*out.back());
  EXPECT_NE(out.back()->posX, x);
  EXPECT_NE(out.back()->state, ATTACK_FREE);
}

TEST_F(Veterans, StreamPairMirrorsAboutTheFacingAndDiffersInSize) {
  for (const uint8_t facing : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "facing " << int{facing});
    ResetGlobal(attackObjects);
    EnemySlot& e = Acting(KIND_FAIRY_VETERAN_1, 0, 7, 111, facing);
    SpawnEnemyAttackObject(e, 0, 0);
    SpawnEnemyAttackObject(e, 1, 0);
    const std::vector<AttackObject*> pair = Objects();
    ASSERT_EQ(pair.size(), 2u);
    // 16 x 111 = 1776 half-degrees: cos -0.978, sin 0.208 (80 sin gives 16).
    const int a0 = facing == 0 ? 704 : 344;
    const int a1 = facing == 0 ? 16 : 376;
    EXPECT_EQ(pair[0]->angle, WrapAngle(a0 + 540));
    EXPECT_EQ(pair[1]->angle, WrapAngle(a1 + 540));
    EXPECT_FLOAT_EQ(pair[0]->velX, pair[1]->velX);
    EXPECT_FLOAT_EQ(pair[0]->velY, -pair[1]->velY);
    // Speed 3 along 16 half-degrees (8 degrees), signed by facing: +3 for facing 0 and -3 for
    // facing 1.
    EXPECT_NEAR(pair[0]->velX, (facing == 0 ? 3 : -3) * std::cos(16 * M_PI / 360), 1e-4);
    EXPECT_EQ(pair[0]->pattern, 8);
    EXPECT_EQ(pair[1]->pattern, 55);
    EXPECT_EQ(pair[0]->kindFlag, 1);
  }
}

TEST_F(Veterans, StreamShotFadesAt22AndKeepsHittingACharacterInIt) {
  EnemySlot& e = Acting(KIND_FAIRY_VETERAN_1, 0, 7, 111, 0);
  SpawnEnemyAttackObject(e, 0, 0);
  AttackObject& shot = Only();
  // Four steps along the shot's path and 6 px lower puts the player inside its hitbox on the first
  // update.
  player.x = shot.posX + shot.velX * 4;
  player.y = shot.posY + shot.velY * 4 + 6;
  Tick();
  EXPECT_LT(player.LIFE, 1000);
  EXPECT_EQ(player.muteki, 1);
  // The shot deals damage and stays active, so it can hit again while the player remains in it.
  EXPECT_EQ(shot.state, ATTACK_ACTIVE);
  EXPECT_EQ(SpawnCallsOf("PlaySoundEffect").back().args[0], SE_DMG);

  // The player is moved away so that the later ticks test only the shot's age.
  player.x = 0;
  // Age 21 stays active for one more Tick; the next one starts the fade.
  shot.age = 21;
  Tick();
  EXPECT_EQ(shot.state, ATTACK_ACTIVE);
  Tick();
  EXPECT_EQ(shot.state, ATTACK_VANISHING);
  // From age 25 one Tick frees the vanishing shot.
  shot.age = 25;
  Tick();
  EXPECT_EQ(shot.state, ATTACK_FREE);
}

TEST_F(Veterans, FireSeedStartsAWildfireWhereItLandsAndFallsThroughTheCharacter) {
  // A slope under the seed's arc.
  Line(TERRAIN_UP, 900, 560, 1300, 360);
  EnemySlot& e = Acting(KIND_FAIRY_VETERAN_1, 2, 4, 1, 0);
  ActEnemy(e);
  AttackObject& seed = Only();
  EXPECT_EQ(seed.angle, 90);
  // Angle 90 in half-degrees is 45 degrees, so velX is 2 cos(pi / 4), about 1.414.
  EXPECT_FLOAT_EQ(seed.velX, 2 * std::cos(M_PI / 4));
  EXPECT_LT(e.E_DX, 0);  // the recoil
  // Through the character: it stays and falls on.
  player.x = seed.posX;
  player.y = seed.posY;
  // The seed hurts the player and still stays active, so it passes through the character.
  Tick();
  EXPECT_LT(player.LIFE, 1000);
  EXPECT_EQ(seed.state, ATTACK_ACTIVE);
  player.x = 0;
  float lastX = seed.posX;
  int frames = 0;
  // The 200-frame cap keeps a seed that never lands from looping forever; the assert below then
  // fails.
  while (seed.state == ATTACK_ACTIVE && frames < 200) {
    lastX = seed.posX;
    Tick();
    ++frames;
  }
  ASSERT_EQ(seed.state, ATTACK_BLOCKED);
  const float landedX = seed.posX, landedY = seed.posY;
  // A blocked seed is freed on the following Tick, and the wildfire is checked only after that.
  Tick();
  EXPECT_EQ(seed.state, ATTACK_FREE);
  EXPECT_GT(lastX, 1008);  // on the slope, past where it was thrown
  int fires = 0;
  for (const GimmickInstance& g : gimmicks) {
    if (g.state == 0 || g.type != GIMMICK_WILDFIRE) continue;
    ++fires;
    EXPECT_FLOAT_EQ(g.x, landedX);
    // The fire sits at the landing x and 2 px less than the landing y.
    EXPECT_FLOAT_EQ(g.y, landedY - 2);
  }
  EXPECT_EQ(fires, 1);
  EXPECT_GT(EffectsOfKind(45), 0);  // its flames
}

TEST_F(Veterans, FireSeedLeavingTheAreaIsFreed) {
  struct Case {
    float x, y;
  };
  // The cases are near the left edge, near the right edge, and 5 px above the map bottom
  // (mapHeightPx 1000).
  for (const Case c : {Case{10, 300}, Case{2390, 300}, Case{500, 995}}) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    ResetGlobal(attackObjects);
    // At the left edge the enemy faces 1, and velX is set negative below, so one Tick carries the
    // seed out of the area on each side.
    EnemySlot& e = Acting(KIND_FAIRY_VETERAN_1, 2, 4, 1, c.x < 100 ? 1 : 0);
    e.E_X = c.x;
    e.E_Y = c.y + 32;
    SpawnEnemyAttackObject(e, 0, 0);
    AttackObject& seed = Only();
    seed.velY = 6;
    seed.velX = c.x < 100 ? -2.0f : 2.0f;
    Tick();
    EXPECT_EQ(seed.state, ATTACK_FREE);
  }
}

// ---------------------------------------------------------------------------
// Veteran fairy 2
// ---------------------------------------------------------------------------

TEST_F(Veterans, SecondDashReturnsTowardItsSpawnPoint) {
  const float d = 0.99f * 0.99f * 0.99f * 0.99f;
  struct Case {
    int pointX;  // -1: spawned directly
    uint8_t facingAfter;
    float dx;
  };
  // Spawn points 300 px right and left of the enemy turn it that way at speed 4. A point 100 px
  // right, and no point at all, both give facing 0 at -2.5.
  for (const Case c : {Case{1300, 1, 4}, Case{700, 0, -4}, Case{1100, 0, -2.5f}, Case{-1, 0, -2.5f}}) {
    SCOPED_TRACE(c.pointX);
    EnemySlot& e = Acting(KIND_FAIRY_VETERAN_2, 0, 0, 0, 0);
    if (c.pointX >= 0) {
      // The point is given at pointX - 16; placementIndex links the enemy to placement 5.
      Point(5, KIND_FAIRY_VETERAN_2, c.pointX - 16, 200, 500);
      e.placementIndex = 5;
    }
    ActEnemy(e);
    EXPECT_EQ(e.facing, c.facingAfter);
    EXPECT_NEAR(e.E_DX, c.dx * d, 1e-5);
    EXPECT_EQ(e.guard, -2);
  }
}

TEST_F(Veterans, SecondEmitterFiresFivePairsOfIdenticalPinningShots) {
  // The enemy faces 1, and the emitter for this kind is effect 118 rather than the first kind's
  // 117.
  EnemySlot& e = Acting(KIND_FAIRY_VETERAN_2, 0, 2, 1, 1);
  ActEnemy(e);
  ASSERT_EQ(SpawnCallsOf("SpawnHighEffect").at(0).args[0], 118);
  e.frame = 7;
  for (int frame = 0; frame < 180; ++frame) UpdateEffects();
  const std::vector<AttackObject*> shots = Objects();
  ASSERT_EQ(shots.size(), 10u);
  // 250 half-degrees is 125 degrees. velX uses speed 3 and velY uses 1.5 with a negated sine.
  EXPECT_EQ(shots[0]->angle, 250);  // 55 degrees up and forward, to the left
  EXPECT_NEAR(shots[0]->velX, 3 * std::cos(250 * M_PI / 360), 1e-4);
  EXPECT_NEAR(shots[0]->velY, -1.5 * std::sin(250 * M_PI / 360), 1e-4);
  EXPECT_FLOAT_EQ(shots[1]->velY, shots[0]->velY);
}

TEST_F(Veterans, PinningShotsBounceOffFloorsAndVanishAtWallsAndInWater) {
  // A floor at y 480 across the area, and a wall at x 1200 from the top down to the floor.
  Line(TERRAIN_TOP, 0, 480, 2400, 480);
  Line(TERRAIN_LEFT, 1200, 0, 1200, 480);
  player.x = 0;
  EnemySlot& e = Acting(KIND_FAIRY_VETERAN_2, 0, 7, 1, 0);
  e.E_Y = 440;
  SpawnEnemyAttackObject(e, 0, 0);
  AttackObject& shot = Only();
  const float vx = shot.velX;
  // It rises first, then falls to the floor and bounces.
  int frames = 0;
  float lastVy = shot.velY;
  while (++frames < 100) {
    Tick();
    // A fall that drops by more than 1 in one tick marks the bounce; lastVy holds the downward
    // speed just before it.
    if (shot.velY < lastVy - 1) break;
    lastVy = shot.velY;
  }
  EXPECT_GT(lastVy, 0);
  EXPECT_EQ(shot.state, ATTACK_ACTIVE);
  EXPECT_FLOAT_EQ(shot.velX, vx);
  // The bounce keeps velX and leaves the shot rising at about 4.096.
  EXPECT_NEAR(shot.velY, -4.096, 0.01);
  // On to the wall: blocked there, freed on the next update.
  while (shot.state == ATTACK_ACTIVE && ++frames < 400) Tick();
  EXPECT_GT(shot.posX, 1100);
  // The shot may already be free, so the extra Tick runs only while it is blocked.
  if (shot.state == ATTACK_BLOCKED) Tick();
  EXPECT_EQ(shot.state, ATTACK_FREE);

  // Under water it is gone at once.
  waterLevel = 300;
  e.E_Y = 290;
  SpawnEnemyAttackObject(e, 0, 0);
  AttackObject& wet = Only();
  // With waterLevel 300 and the enemy at 290, a fall speed of 8 puts the shot below the surface
  // within one Tick, and the shot is freed.
  wet.velY = 8;
  Tick();
  EXPECT_EQ(wet.state, ATTACK_FREE);
}

TEST_F(Veterans, PinningGlitterDrawsItsArgumentsLastFirst) {
  EnemySlot& e = Acting(KIND_FAIRY_VETERAN_2, 0, 7, 1, 0);
  player.x = 0;
  SpawnEnemyAttackObject(e, 0, 0);
  AttackObject& shot = Only();
  // Age 5 is the second glitter tick after tick 1.
  shot.age = 5;  // a glitter every 4 ticks from 1
  // Drawn in this order: angle 100, value 3, y 5, x 20.
  sequence = [](int k) {
    const uint32_t outputs[] = {OutputFor(100, 255), OutputFor(3, 4), OutputFor(5, 32), OutputFor(20, 32)};
    return k < 4 ? outputs[k] : 0u;
  };
  // Resetting draws lines this tick's random draws up with the outputs table; any later draw gets
  // 0.
  draws = 0;
  ClearSpawnCalls();
  Tick();
  const std::vector<SpawnCall> glitter = SpawnCallsOf("SpawnHighEffect");
  ASSERT_EQ(glitter.size(), 1u);
  EXPECT_EQ(glitter[0].args[0], 112);
  // The x offset 20 and the y offset 5 are added to the shot position less 16, and args[5] carries
  // the drawn angle of 100.
  EXPECT_FLOAT_EQ(glitter[0].args[2], shot.posX - 16 + 20);
  EXPECT_FLOAT_EQ(glitter[0].args[3], shot.posY - 16 + 5);
  EXPECT_EQ(glitter[0].args[4], 35);
  EXPECT_EQ(glitter[0].args[5], 100);
}

TEST_F(Veterans, PinningShotBindsAHurtCharacter) {
  for (const bool flinches : {true, false}) {
    SCOPED_TRACE(flinches);
    ResetGlobal(attackObjects);
    player.state = 0;
    player.muteki = 0;
    // With attackBuffTime at 100 the hit still lands but does not bind the player.
    player.attackBuffTime = flinches ? 0 : 100;  // a buffed character does not flinch
    ClearSpawnCalls();
    EnemySlot& e = Acting(KIND_FAIRY_VETERAN_2, 0, 7, 1, 0);
    SpawnEnemyAttackObject(e, 0, 0);
    AttackObject& shot = Only();
    player.x = shot.posX + shot.velX * 4;
    player.y = shot.posY + shot.velY * 4 + 6;
    player.facing = 1;
    Tick();
    // In both branches the shot is freed on contact.
    EXPECT_EQ(shot.state, ATTACK_FREE);
    if (flinches) {
      EXPECT_EQ(player.state, PSTATE_HURT);
      EXPECT_EQ(player.muteki, 36);
      EXPECT_EQ(player.stunTime, 300);
      const std::vector<SpawnCall> marks = SpawnCallsOf("SpawnHighEffect");
      ASSERT_EQ(marks.size(), 1u);
      EXPECT_EQ(marks[0].args[0], 119);
      // The mark's args[1] matches the 300-tick stunTime, and the mark is placed 16 px above the
      // player's y.
      EXPECT_EQ(marks[0].args[1], 300);
      EXPECT_FLOAT_EQ(marks[0].args[3], player.y - 16);
      EXPECT_EQ(marks[0].args[4], player.facing);
    } else {
      // A buffed player gets 24 ticks of muteki and no bind mark.
      EXPECT_EQ(player.muteki, 24);
      for (const SpawnCall& c : SpawnCallsOf("SpawnHighEffect")) EXPECT_NE(c.args[0], 119);
    }
  }
}

TEST_F(Veterans, FourBombsAboveTheCharacterThenAttackAWhenWoundedOrTheCharacterIsHurt) {
  EnemySlot& e = Acting(KIND_FAIRY_VETERAN_2, 2, 5, 0, 0);
  for (int32_t t = 1; t <= 180; ++t) {
    // The player moves 1 px each tick, so each bomb's x records the tick it was made.
    player.x = 900 + static_cast<float>(t);
    e.E_TIME = t;
    ActEnemy(e);
  }
  const std::vector<AttackObject*> bombs = Objects();
  ASSERT_EQ(bombs.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    // Bombs at 901, 931, 961 and 991 show one bomb every 30 ticks from tick 1, each 256 px above
    // the player.
    EXPECT_FLOAT_EQ(bombs[k]->posX, 900 + 1 + 30 * k);
    EXPECT_FLOAT_EQ(bombs[k]->posY, player.y - 256);
    EXPECT_EQ(bombs[k]->state, ATTACK_VANISHING);  // charging
    EXPECT_EQ(bombs[k]->roundHitbox, 1);
  }
  struct Case {
    int life;
    uint8_t playerState;
    bool chains;
  };
  for (const Case c :
       {Case{kLife / 2, 0, true}, Case{kLife / 2 + 1, PSTATE_HURT, true}, Case{kLife / 2 + 1, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.life << " " << int{c.playerState});
    EnemySlot& f = Acting(KIND_FAIRY_VETERAN_2, 2, 7, 5, 0, c.life);
    player.state = c.playerState;
    ActEnemy(f);
    EXPECT_EQ(f.action, c.chains ? 6 : 8);
  }
}

TEST_F(Veterans, FallingBombDropsFromRestAndBurstsWithItsOwnSound) {
  EnemySlot& e = Acting(KIND_FAIRY_VETERAN_2, 2, 5, 1, 0);
  ActEnemy(e);
  AttackObject& bomb = Only();
  // The player is moved out of the bomb's path so contact cannot change its state.
  player.x = kX + 3000;  // out of its way
  // From age 60 one Tick makes the bomb active with zero velocity, and no throw sound plays.
  bomb.age = 60;
  ClearSpawnCalls();
  Tick();
  EXPECT_EQ(bomb.state, ATTACK_ACTIVE);
  EXPECT_EQ(bomb.velX, 0);
  EXPECT_EQ(bomb.velY, 0);
  EXPECT_EQ(SpawnCallCount("PlaySoundEffect"), 0);  // dropped, not thrown
  Tick();
  EXPECT_FLOAT_EQ(bomb.velY, 0.16f);
  for (int k = 0; k < 60; ++k) Tick();
  // After 60 more ticks the fall is expected to have settled at 6.
  EXPECT_FLOAT_EQ(bomb.velY, 6);
  // Forcing BLOCKED stands in for a landing, so the next Tick runs the burst: the bomb is freed
  // and plays SE_ACT01.
  bomb.state = ATTACK_BLOCKED;
  ClearSpawnCalls();
  Tick();
  EXPECT_EQ(bomb.state, ATTACK_FREE);
  EXPECT_EQ(SpawnCallsOf("PlaySoundEffect").back().args[0], SE_ACT01);
}

}  // namespace
