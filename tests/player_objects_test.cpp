// The character's attack objects after the spawner: their start values and
// birth sounds, their flight and children, on records set up in memory. The
// spawner, the sounds and the effect spawners are watched through tests/wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "wrap/spawn_calls.h"

namespace {

// The character's base position for every object test. Expected positions are written as offsets
// from it.
constexpr float PX = 1000;
constexpr float PY = 500;

// SetUp resets the game state, builds the trig tables, seeds the random source with 38, fills the
// character's motion tables and clears the recorded spawn calls. Each case can then call SetUp
// again and start from the same values.
class PlayerObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    SeedRandom(38);
    FillPlayerActionHeaders(player);
    FillPlayerFrameTable(player);
    player.x = PX;
    player.y = PY;
    player.aimX = PX + 20;
    player.aimY = PY - 10;
    player.moveActive = 1;
    // All enemy slots count as in use, so placed enemies at any index can be found.
    enemySlotCount = ENEMY_SLOT_COUNT;
    stageNumber = 1;
    cameraX = 600;
    cameraY = 200;
    ClearSpawnCalls();
  }

  // The object of action `action` spawned from the character with `param`
  // (the set-up runs inside the spawner); nullptr when none was placed.
  AttackObject* Spawn(int action, int param) {
    // The spawner works from a copy whose action, frame and time are set. The global player still
    // receives what the spawner writes to it, as the damping and tmp2 checks show.
    PlayerRecord copy = player;
    copy.action = static_cast<uint8_t>(action);
    copy.frame = 0;
    copy.time = 0;
    // The helper takes the first free slot as the one the spawner will fill. It returns nullptr if
    // that slot stays free.
    for (AttackObject& o : attackObjects) {
      if (o.state != ATTACK_FREE) continue;
      const int slot = static_cast<int>(&o - attackObjects);
      SpawnPlayerAttackObject(copy, param);
      return attackObjects[slot].state != ATTACK_FREE ? &attackObjects[slot] : nullptr;
    }
    return nullptr;
  }

  // One frame of every launched object of the character as the object pass
  // runs them: the flight, then a tick's ageing.
  static void StepObjects() {
    for (int i = 0; i < PLAYER_ATTACK_OBJECTS; ++i) {
      AttackObject& o = attackObjects[i];
      if (o.state == ATTACK_FREE) continue;
      MovePlayerAttackObject(o);
      // Age rises only on sub-step 0, so in slow motion an object ages once per four calls.
      if (subStep == 0) o.age += 1;
    }
  }

  static std::vector<double> SoundsPlayed() {
    std::vector<double> ids;
    // The first recorded argument of each PlaySoundEffect call is its sound id, kept in call
    // order.
    for (const SpawnCall& c : SpawnCallsOf("PlaySoundEffect")) ids.push_back(c.args[0]);
    return ids;
  }

  static EnemySlot& PlaceEnemy(int slot, float x, float y) {
    EnemySlot& e = enemySlots[slot];
    // Kind 1 with 100 life. The hit fixture gives kind 1 its 16 px half sizes.
    e.state = ENEMY_NORMAL;
    e.kind = 1;
    e.slot = static_cast<uint16_t>(slot);
    e.E_X = x;
    e.E_Y = y;
    e.E_LIFE = 100;
    return e;
  }
};

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

TEST_F(PlayerObjectsTest, StartValuesOfTheWorkedCases) {
  struct Case {
    const char* name;
    int action;
    int param;
    std::function<void()> arrange;
    std::function<void(const AttackObject&)> check;
  };
  const Case cases[] = {
      {"blade 10 facing right", 10, 0, [] {},
       [](const AttackObject& o) {
         EXPECT_EQ(o.pattern, 270);
         EXPECT_EQ(o.patternArg, 120);
       }},
      {"blade 10 facing left", 10, 0, [] { player.facing = 1; },
       [](const AttackObject& o) {
         EXPECT_EQ(o.pattern, 90);
         EXPECT_EQ(o.patternArg, 600);
       }},
      {"33: the parameter names the side", 33, 1, [] {},
       [](const AttackObject& o) {
         EXPECT_FLOAT_EQ(o.posX, PX - 58);
         EXPECT_EQ(o.angle, 360);
       }},
      {"67: the beam narrows late in the move", 67, 0, [] { player.moveTime = 100; },
       [](const AttackObject& o) { EXPECT_EQ(o.pattern, 5); }},
      {"57 P 112 flies in from beside the target", 57, 112,
       [] {
         PlaceEnemy(3, 2000, 600);
         lastEnemyTarget = 3;
       },
       [](const AttackObject& o) {
         EXPECT_EQ(o.state, ATTACK_VANISHING);
         EXPECT_EQ(o.pattern, 12);
         EXPECT_NEAR(o.posX, 2000 + 338.07, 0.1);
         EXPECT_NEAR(o.posY, 600 - 51.76, 0.1);
       }},
      {"85 P 2 strikes left of the character", 85, 2, [] {},
       [](const AttackObject& o) {
         EXPECT_FLOAT_EQ(o.posX, PX - 300);
         EXPECT_FLOAT_EQ(o.posY, 200 + 280);
         EXPECT_EQ(o.state, ATTACK_VANISHING);
       }},
      {"21 P 100 is the carrier", 21, 100, [] {},
       [](const AttackObject& o) {
         EXPECT_EQ(o.state, ATTACK_VANISHING);
         EXPECT_FLOAT_EQ(o.velX, 4);
         EXPECT_FLOAT_EQ(o.posX, PX - 8);
       }},
      {"37 P 101 carrier on the left", 37, 101, [] {},
       [](const AttackObject& o) {
         EXPECT_EQ(o.state, ATTACK_VANISHING);
         EXPECT_EQ(o.angle, 360);
         EXPECT_FLOAT_EQ(o.velX, -1);
         EXPECT_FLOAT_EQ(o.posX, PX - 8);
       }},
      {"37 P 4: the third size of blade", 37, 4, [] {},
       [](const AttackObject& o) {
         EXPECT_EQ(o.width, 168);
         EXPECT_EQ(o.height, 201);
         EXPECT_EQ(o.noTerrain, 1);
       }},
      {"46 row 7 mirrored facing left", 46, 7, [] { player.facing = 1; },
       [](const AttackObject& o) {
         EXPECT_FLOAT_EQ(o.posX, PX - 142);
         EXPECT_FLOAT_EQ(o.posY, PY - 24);
         EXPECT_EQ(o.width, 136);
       }},
      {"62 on the ground aiming level tilts up", 62, 0, [] { player.KRAD = 0; },
       [](const AttackObject& o) {
         // pattern 180: -sin 90 degrees is -1, so 80 above the tilted 60.
         EXPECT_EQ(o.pattern, 180);
         EXPECT_EQ(o.angle, 140);
       }},
      {"87 P 1 comes down again", 87, 1, [] {},
       [](const AttackObject& o) {
         EXPECT_EQ(o.state, ATTACK_APPEARING);
         EXPECT_FLOAT_EQ(o.posY, PY - 500);
         EXPECT_FLOAT_EQ(o.velY, 5);
       }},
      // Mended: no remembered enemy (or a reference past the table) keeps the spawner's place.
      {"57 P 0 without a target", 57, 0, [] { lastEnemyTarget = NO_SLOT; },
       [](const AttackObject& o) {
         EXPECT_FLOAT_EQ(o.posX, PX + player.motionFrames[57][0].objOffsetX);
         // After a shard is spawned without a target, player.tmp2 holds the slot of that shard.
         EXPECT_EQ(player.tmp2, o.slot);
       }},
      {"86 with a target past the table", 86, 0, [] { lastEnemyTarget = 70; },
       [](const AttackObject& o) { EXPECT_FLOAT_EQ(o.posX, PX + player.motionFrames[86][0].objOffsetX); }},
      {"57 P 3 with tmp2 naming no object of the character", 57, 3, [] { player.tmp2 = 300; },
       [](const AttackObject& o) {
         EXPECT_FLOAT_EQ(o.posX, PX + player.motionFrames[57][0].objOffsetX);
         EXPECT_EQ(o.width, 168);
       }},
  };
  // Each case gets a named trace and a fresh SetUp before its arrange step runs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.arrange();
    const AttackObject* o = Spawn(c.action, c.param);
    ASSERT_NE(o, nullptr);
    c.check(*o);
    // The history holds the place the set-up chose.
    EXPECT_EQ(o->trailX[15], TruncToInt32(o->posX));
  }
}

TEST_F(PlayerObjectsTest, ShardsGatherAroundTheFirstOne) {
  PlaceEnemy(2, 1500, 400);
  lastEnemyTarget = 2;
  const AttackObject* first = Spawn(57, 0);
  ASSERT_NE(first, nullptr);
  // The first shard is placed on the remembered enemy at x 1500.
  EXPECT_FLOAT_EQ(first->posX, 1500);
  EXPECT_EQ(player.tmp2, first->slot);
  // P 1: odd, so left of it by rand(24) + 28; P / 2 even, so below by 2 + (32..80).
  const AttackObject* shard = Spawn(57, 1);
  ASSERT_NE(shard, nullptr);
  // rand(24) plus 28 keeps the shard between 28 and 52 px left of the first one. The vertical
  // offset of 2 plus 32 to 80 keeps it 34 to 82 px below.
  EXPECT_LE(shard->posX, 1500 - 28);
  EXPECT_GE(shard->posX, 1500 - 52);
  EXPECT_GE(shard->posY, 400 + 34);
  EXPECT_LE(shard->posY, 400 + 82);
  EXPECT_EQ(shard->width, 192);
}

TEST_F(PlayerObjectsTest, BirthSounds) {
  struct Case {
    int action;
    int param;
    std::vector<double> sounds;
  };
  // Sounds are compared as whole vectors, so both which sounds play and their order must match.
  const Case cases[] = {
      {10, 0, {SE_ACT02}},
      {43, 0, {SE_ACT00, SE_SHOT02, SE_SHOT07}},
      {29, 0, {SE_ACT00, SE_ACT03}},
      {39, 0, {}},
      {5, 0, {SE_ACT00}},
      // Rows that end early play nothing from the table, only their own.
      {37, 100, {}},
      {81, 0, {}},
      {83, 0, {}},
      {84, 0, {}},
      {85, 5, {}},
      {76, 1, {SE_ACT03, SE_SHOT07}},
      {85, 0, {SE_SHOT03}},
      {57, 105, {SE_SHOT11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action << " P " << c.param);
    SetUp();
    ASSERT_NE(Spawn(c.action, c.param), nullptr);
    EXPECT_EQ(SoundsPlayed(), c.sounds);
  }
}

TEST_F(PlayerObjectsTest, DampingOfTheCharacterAndTheBirthBursts) {
  player.dx = 2;
  player.dy = -4;
  ASSERT_NE(Spawn(15, 0), nullptr);
  // Spawning action 15 scales dx by 0.8 (2 becomes 1.6), and action 27 scales dy by 0.4 (-4
  // becomes -1.6).
  EXPECT_FLOAT_EQ(player.dx, 1.6f);
  ASSERT_NE(Spawn(27, 0), nullptr);
  EXPECT_FLOAT_EQ(player.dy, -1.6f);

  // The wide ring: 32 sparks, two dust clouds, a stage effect, shake 24.
  ClearSpawnCalls();
  int lowBefore = 0;
  for (int i = 0; i <= EFFECT_LOW_LAST; ++i) lowBefore += effects[i].active != 0;
  ASSERT_NE(Spawn(23, 0), nullptr);
  int lowAfter = 0;
  for (int i = 0; i <= EFFECT_LOW_LAST; ++i) lowAfter += effects[i].active != 0;
  // Action 23 adds 34 active effects in the low range.
  EXPECT_EQ(lowAfter - lowBefore, 34);
  EXPECT_EQ(SpawnCallCount("SpawnEffect"), 2);
  ASSERT_EQ(SpawnCallCount("SpawnStageEffect"), 1);
  EXPECT_EQ(SpawnCallsOf("SpawnStageEffect")[0].args[0], STAGE_FX_SHOT_BURST);
  EXPECT_EQ(shakeFrames, 24);
}

// ---------------------------------------------------------------------------
// Motion
// ---------------------------------------------------------------------------

TEST_F(PlayerObjectsTest, EllipseBladeTurnsByTheRate) {
  AttackObject* o = Spawn(10, 0);
  ASSERT_NE(o, nullptr);
  MovePlayerAttackObject(*o);
  // One call at normal speed turns the pattern by 28, from 270 to 298.
  EXPECT_EQ(o->pattern, 298);
  // It follows the character along its ellipse.
  player.x += 100;
  slowMotionFrames = 10;
  // In slow motion, sub-step 1 turns it by only 7, a quarter of 28. The position still moves about
  // 100 px with the character.
  subStep = 1;
  const float before = o->posX;
  MovePlayerAttackObject(*o);
  EXPECT_EQ(o->pattern, 305);
  EXPECT_NEAR(o->posX - before, 100, 5);
}

TEST_F(PlayerObjectsTest, CarrierLeavesFiveBladesThatCircleIt) {
  AttackObject* carrier = Spawn(21, 100);
  ASSERT_NE(carrier, nullptr);
  ClearSpawnCalls();
  std::vector<int> ages;
  // The carrier is stepped until it is freed, at most 160 frames. The loop records its age on each
  // step that spawns a blade.
  for (int frame = 0; frame < 160 && carrier->state != ATTACK_FREE; ++frame) {
    const int32_t age = carrier->age;
    const size_t before = SpawnCallsOf("SpawnPlayerAttackObject").size();
    StepObjects();
    if (SpawnCallsOf("SpawnPlayerAttackObject").size() > before) ages.push_back(age);
  }
  // Blades come at ages 2, 6, 10, 14 and 18, and each spawn's seventh argument numbers it 0 to 4.
  EXPECT_EQ(ages, (std::vector<int>{2, 6, 10, 14, 18}));
  const auto spawns = SpawnCallsOf("SpawnPlayerAttackObject");
  for (size_t i = 0; i < spawns.size(); ++i) EXPECT_EQ(spawns[i].args[6], double(i)) << i;
  EXPECT_EQ(carrier->state, ATTACK_FREE);  // past age 143
  // The character's sprite angle was only borrowed for the calls.
  EXPECT_EQ(player.spriteAngle, 0);
}

TEST_F(PlayerObjectsTest, CarrierChildWithABrokenReferenceStaysPut) {
  AttackObject* blade = Spawn(21, 0);
  ASSERT_NE(blade, nullptr);
  blade->pattern = 900;  // mended: names no object
  blade->posX = 1234;
  blade->posY = 456;
  // Its pattern names no object, so the blade stays at 1234. It is still active after 119 steps
  // and freed by the 121st.
  for (int i = 0; i < 119; ++i) StepObjects();
  EXPECT_FLOAT_EQ(blade->posX, 1234);
  EXPECT_EQ(blade->state, ATTACK_ACTIVE);
  StepObjects();
  StepObjects();
  EXPECT_EQ(blade->state, ATTACK_FREE);
}

TEST_F(PlayerObjectsTest, HeldHomingVolleyDrainsPowerAndEnds) {
  struct Case {
    const char* name;
    bool release;
    int ticks;
  };
  for (const Case& c : {Case{"held", false, 33}, Case{"released", true, 1}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    // gameHoldButton1 set to 10 counts as holding, and power starts at 100.
    power = 100;
    gameHoldButton1 = 10;
    AttackObject* shots[] = {Spawn(64, 0), Spawn(64, 1), Spawn(64, 2)};
    for (AttackObject* s : shots) ASSERT_NE(s, nullptr);
    if (c.release) gameHoldButton1 = 0;
    int ticks = 0;
    while (shots[0]->state != ATTACK_FREE && ticks < 100) {
      StepObjects();
      ++ticks;
    }
    // Held, the three shots live 33 ticks and drain power to 1. Released, they end on the first
    // tick, and power is not checked.
    EXPECT_EQ(ticks, c.ticks);
    for (AttackObject* s : shots) EXPECT_EQ(s->state, ATTACK_FREE);
    if (!c.release) EXPECT_EQ(power, 1);
  }
}

TEST_F(PlayerObjectsTest, HomingVolleyFindsATargetThenTurns) {
  PlaceEnemy(4, PX + 150, PY - 200);
  enemyKindStats[1] = EnemyKindStats{};
  enemyKindStats[1].halfWidth = 16;
  enemyKindStats[1].halfHeight = 16;
  AttackObject* shot = Spawn(62, 0);
  ASSERT_NE(shot, nullptr);
  // The shot is reset to fly level and slow from the character's own position, so any later turn
  // comes from the steering alone.
  shot->angle = 0;
  shot->speed = 2;
  shot->posX = PX;
  shot->posY = PY;
  StepObjects();
  EXPECT_EQ(lastEnemyTarget, 4);
  for (int i = 0; i < 10; ++i) StepObjects();
  // Bent up toward the enemy above and to the right.
  EXPECT_GT(shot->angle, 20);
  EXPECT_LT(shot->angle, 180);
}

TEST_F(PlayerObjectsTest, ExplosionLeavesFourExplosionsThatLeaveNone) {
  AttackObject* bomb = Spawn(76, 0);
  ASSERT_NE(bomb, nullptr);
  // The terrain turns the lob into an explosion.
  bomb->pattern = 1;
  bomb->velX = bomb->velY = 0;
  ClearSpawnCalls();
  for (int i = 0; i < 50; ++i) StepObjects();
  const auto spawns = SpawnCallsOf("SpawnPlayerAttackObject");
  ASSERT_EQ(spawns.size(), 4u);
  // The blast spawns four children with parameters 1 to 4. None of them spawns again, and every
  // slot is free after 50 steps.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(spawns[i].args[6], i + 1);
  for (int i = 0; i < PLAYER_ATTACK_OBJECTS; ++i) EXPECT_EQ(attackObjects[i].state, ATTACK_FREE) << i;
}

TEST_F(PlayerObjectsTest, LightningLeavesAWaveOnlyOverWater) {
  for (const int water : {0, 700}) {
    SCOPED_TRACE(water);
    SetUp();
    waterLevel = water;
    AttackObject* strike = Spawn(85, 0);
    ASSERT_NE(strike, nullptr);
    ClearSpawnCalls();
    // Over water the strike spawns one wave, with action 85 and parameter 9, into the slot it
    // freed. Without water it spawns nothing.
    for (int i = 0; i < 16; ++i) StepObjects();  // the strike, then its wave in the slot it freed
    for (int i = 0; i < PLAYER_ATTACK_OBJECTS; ++i) EXPECT_EQ(attackObjects[i].state, ATTACK_FREE) << i;
    const auto spawns = SpawnCallsOf("SpawnPlayerAttackObject");
    if (water == 0) {
      EXPECT_TRUE(spawns.empty());
    } else {
      ASSERT_EQ(spawns.size(), 1u);
      EXPECT_EQ(spawns[0].args[3], 85);
      EXPECT_EQ(spawns[0].args[6], 9);
    }
  }
}

TEST_F(PlayerObjectsTest, CaughtShotEndsWithoutItsEnemyObject) {
  struct Case {
    int pattern;
    bool thrown;
    bool lives;
  };
  // The shot's pattern names the enemy object it holds. Only slot 300, on the enemy side and with
  // action 11, keeps it alive and moves it to that object's x of 777.
  for (const Case& c :
       {Case{300, true, true}, Case{300, false, false}, Case{12, true, false}, Case{999, true, false}}) {
    SCOPED_TRACE(c.pattern);
    SetUp();
    AttackObject& held = attackObjects[300];
    held.state = ATTACK_ACTIVE;
    held.side = SIDE_ENEMY;
    held.ownerKind = 1;
    held.action = c.thrown ? 11 : 3;
    held.posX = 777;
    // Slot 12 is a character slot with the same values. Pattern 12 still ends the shot, as does
    // 999.
    attackObjects[12] = held;  // a character slot holding the same values is no enemy object
    AttackObject* o = Spawn(83, c.pattern);
    ASSERT_NE(o, nullptr);
    MovePlayerAttackObject(*o);
    EXPECT_EQ(o->state != ATTACK_FREE, c.lives);
    if (c.lives) EXPECT_FLOAT_EQ(o->posX, 777);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Hit effects
// ---------------------------------------------------------------------------

namespace {

// These vectors are filled by the linker-wrapped functions below and cleared by the fixtures.
std::vector<std::vector<double>> orbsDropped;
std::vector<int> popupsOpened;
std::vector<int> ribbonHalfWidths;

}  // namespace

extern "C" {
// Each function is linked through the linker's wrap option under its mangled name. The wrapper
// records its arguments and then calls the real function, so behaviour is unchanged.
void __real__Z8SpawnOrbiff(int, float, float);
void __wrap__Z8SpawnOrbiff(int kind, float x, float y) {
  orbsDropped.push_back({double(kind), x, y});
  __real__Z8SpawnOrbiff(kind, x, y);
}
void __real__Z17OpenTutorialPopupii(int, int);
void __wrap__Z17OpenTutorialPopupii(int channel, int id) {
  popupsOpened.push_back(id);
  __real__Z17OpenTutorialPopupii(channel, id);
}
void __real__Z21DrawRibbonFromHistoryRK12AttackObjectiiRK10ImageEntry(const AttackObject&, int, int, const ImageEntry&);
void __wrap__Z21DrawRibbonFromHistoryRK12AttackObjectiiRK10ImageEntry(const AttackObject& o, int yOffset, int halfWidth,
                                                                      const ImageEntry& image) {
  ribbonHalfWidths.push_back(halfWidth);
  __real__Z21DrawRibbonFromHistoryRK12AttackObjectiiRK10ImageEntry(o, yOffset, halfWidth, image);
}
}

namespace {

class PlayerObjectHitsTest : public PlayerObjectsTest {
 protected:
  void SetUp() override {
    PlayerObjectsTest::SetUp();
    orbsDropped.clear();
    popupsOpened.clear();
    // Kind 1 gets 16 px half sizes so hits and target searches have a box to test against.
    enemyKindStats[1] = EnemyKindStats{};
    enemyKindStats[1].halfWidth = 16;
    enemyKindStats[1].halfHeight = 16;
  }
};

TEST_F(PlayerObjectHitsTest, ShotsVanishAndCutTheDefeatShort) {
  struct Case {
    int action;
    bool boss;
    bool freed;
    int32_t time;
  };
  // Action 59 is freed on hitting either enemy. 65 and 81 stay. E_TIME is set to 48 in every case
  // except 59 against the boss, which keeps its 5.
  const Case cases[] = {{59, false, true, 48}, {59, true, true, 5}, {65, false, false, 48}, {81, true, false, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action << (c.boss ? " boss" : ""));
    SetUp();
    EnemySlot& e = PlaceEnemy(c.boss ? 0 : 5, PX + 100, PY);
    e.isBoss = c.boss ? 1 : 0;
    e.state = ENEMY_DEFEATED;  // the generic reaction of a finishing hit
    e.E_LIFE = 0;
    e.E_TIME = 5;
    AttackObject* o = Spawn(c.action, 0);
    ASSERT_NE(o, nullptr);
    HitEnemyWithPlayerObject(*o, e);
    EXPECT_EQ(o->state == ATTACK_FREE, c.freed);
    EXPECT_EQ(e.E_TIME, c.time);
  }
}

TEST_F(PlayerObjectHitsTest, PalmHitsOnEveryBeatAndDropsOrbsFromItsFourthTick) {
  EnemySlot& e = PlaceEnemy(7, PX + 40, PY);
  player.state = PSTATE_ATTACK;
  player.attackNo = 12;
  AttackObject* o = Spawn(20, 0);
  ASSERT_NE(o, nullptr);
  std::vector<int> hitAges;
  for (int frame = 0; frame < 12; ++frame) {
    MovePlayerAttackObject(*o);
    // The loop copies the hit pass's test: an active object with this slot unmarked marks it and
    // hits.
    if (o->state == ATTACK_ACTIVE && o->hitSlots[e.slot] == 0) {  // the hit pass's test
      o->hitSlots[e.slot] = 1;
      hitAges.push_back(o->age);
      HitEnemyWithPlayerObject(*o, e);
      // The palm clears the mark after its hit, so the same enemy can be hit on its next beat.
      EXPECT_EQ(o->hitSlots[e.slot], 0);
    }
    o->age += 1;
  }
  // Hits fall every four ages, at 1, 5 and 9. Orbs drop from the hits at 5 and 9, with kind 0.
  EXPECT_EQ(hitAges, (std::vector<int>{1, 5, 9}));
  ASSERT_EQ(orbsDropped.size(), 2u);  // not at age 1
  EXPECT_EQ(orbsDropped[0][0], 0);
}

TEST_F(PlayerObjectHitsTest, EnemyReactions) {
  struct Case {
    const char* name;
    int action;
    int pattern;
    std::function<void(EnemySlot&)> check;
  };
  const Case cases[] = {
      {"S10 leaves the enemy unhittable", 46, 0,
       [](EnemySlot& e) {
         EXPECT_EQ(e.guard, 64);
         EXPECT_EQ(e.hitStop, 8);
       }},
      // BD1 at 100 px: (32 + 50) x -1 + 180 = 98, or 262 for the other side.
      {"BD1 pattern 0", 33, 0,
       [](EnemySlot& e) {
         // A cosine and negative sine of angle 98 at speed 2.5 give the launch, which comes from
         // the 100 px distance.
         EXPECT_NEAR(e.E_DX, CosOf(98) * 2.5f, 1e-5);
         EXPECT_NEAR(e.E_DY, NegSinOf(98) * 2.5f, 1e-5);
         EXPECT_EQ(e.launched, 1);
       }},
      {"BD1 pattern 1", 33, 1, [](EnemySlot& e) { EXPECT_NEAR(e.E_DX, CosOf(262) * 2.5f, 1e-5); }},
      {"S6 blows a beaten enemy away without slow motion", 42, 0,
       [](EnemySlot& e) {
         EXPECT_EQ(e.hitKind, 7);
         EXPECT_FLOAT_EQ(e.E_DY, -2.0f);
         EXPECT_EQ(slowMotionFrames, 0);
         EXPECT_EQ(e.hitStop, 16);
       }},
      {"B1 blows it away in slow motion", 29, 0,
       [](EnemySlot& e) {
         EXPECT_EQ(e.state, ENEMY_DEFEATED);
         EXPECT_EQ(slowMotionFrames, 8);
       }},
      // Mended: a pattern past the gimmick table names no gimmick.
      {"84 with a pattern past the gimmicks", 84, 70,
       [](EnemySlot& e) {
         EXPECT_FLOAT_EQ(e.E_DY, -2.5f);
         for (const GimmickInstance& g : gimmicks) EXPECT_EQ(g.state, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ResetGlobal(gimmicks);
    EnemySlot& e = PlaceEnemy(6, PX + 100, PY);
    // Actions 42 and 29 hit an enemy with no life left. Action 84 hits a defeated one, and the
    // rest hit one in knockback.
    e.E_LIFE = c.action == 42 || c.action == 29 ? 0 : 50;
    e.state = c.action == 84 ? ENEMY_DEFEATED : ENEMY_KNOCKBACK;
    AttackObject* o = Spawn(c.action, 0);
    ASSERT_NE(o, nullptr);
    // The pattern is overwritten after the spawn, so the hit reads the case's value.
    o->pattern = static_cast<uint16_t>(c.pattern);
    HitEnemyWithPlayerObject(*o, e);
    c.check(e);
  }
}

TEST_F(PlayerObjectHitsTest, StyleBuffCountsOnlyItsFirstHit) {
  EnemySlot& e = PlaceEnemy(3, PX + 30, PY);
  player.styleBuffTime = 100;
  AttackObject* o = Spawn(8, 0);
  ASSERT_NE(o, nullptr);
  HitEnemyWithPlayerObject(*o, e);
  HitEnemyWithPlayerObject(*o, e);
  // Two hits during the buff count once in resultCountC and styleBuffUsed. Each hit still spawns
  // one effect 126.
  EXPECT_EQ(resultCountC, 1);
  EXPECT_EQ(player.styleBuffUsed, 1);
  int sparkles = 0;
  for (const SpawnCall& c : SpawnCallsOf("SpawnEffect")) sparkles += c.args[0] == 126;
  EXPECT_EQ(sparkles, 2);
}

TEST_F(PlayerObjectHitsTest, FirstHitTutorialsOpenOncePerArea) {
  stageNumber = 0;
  areaNumber = 0;
  EnemySlot& e = PlaceEnemy(3, PX + 30, PY);
  struct Step {
    float x;
    int action;
  };
  // A special-move shot left of x 3000, another one, then a plain hit right of it, twice.
  for (const Step& s : {Step{1000, 59}, Step{1200, 60}, Step{3500, 8}, Step{3600, 9}, Step{3700, 60}}) {
    player.x = s.x;
    AttackObject* o = Spawn(s.action, 0);
    ASSERT_NE(o, nullptr);
    HitEnemyWithPlayerObject(*o, e);
    // The object is freed after each hit so the next Spawn can use the same slot.
    o->state = ATTACK_FREE;
  }
  // Five hits open only two popups, 11 and then 12, once for each side of x 3000 in this area.
  EXPECT_EQ(popupsOpened, (std::vector<int>{11, 12}));
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing, read through the draw-call trace
// ---------------------------------------------------------------------------

namespace {

// One recorded draw: its operation with the blend mode and amount in force.
struct Drawn {
  std::string op;
  int blend;
  int amount;
};

std::vector<Drawn> Draws() {
  std::vector<Drawn> out;
  for (const DrawTraceEntry& t : GetDrawTrace()) {
    const std::string op = t.op;
    // A prefix test, rfind at position 0, keeps only image and textured draws together with the
    // blend mode and amount in force.
    if (op.rfind("DrawImage", 0) == 0 || op.rfind("DrawTextured", 0) == 0) out.push_back({op, t.blendMode, t.amount});
  }
  return out;
}

class PlayerObjectDrawTest : public PlayerObjectsTest {
 protected:
  void SetUp() override {
    PlayerObjectsTest::SetUp();
    ribbonHalfWidths.clear();
    // Made-up handles: the trace records draws of any handle.
    for (auto& row : catalogueImages)
      for (ImageEntry& cell : row) cell = {1000, 64, 64};
    // Every catalogue cell and every PJMP cell gets a made-up handle and size, so each draw
    // reaches the trace.
    for (ImageEntry& cell : playerSheetImages[PJMP]) cell = {2000, 64, 64};
    SetColorScale(255, 255, 255);
    SetDrawTraceEnabled(true);
  }
  // Recording is switched off after each test so later tests do not fill the trace.
  void TearDown() override { SetDrawTraceEnabled(false); }

  std::vector<Drawn> DrawAt(AttackObject& o, int32_t age) {
    o.age = age;
    // The trace is cleared after age is set, so the result holds only this object's draws.
    ClearDrawTrace();
    DrawPlayerAttackObject(o);
    return Draws();
  }
};

TEST_F(PlayerObjectDrawTest, AfterimagesFollowTheAge) {
  struct Case {
    int action;
    int32_t age;
    std::vector<int> addAmountsBeforeTheObject;  // the afterimages, newest first
    size_t draws;
  };
  // Afterimages are add-blended, newest first, before the object. 59 gains them from age 2, with
  // amounts falling by 4. Blades show none at age 1 but two at age 3.
  const Case cases[] = {
      {59, 0, {}, 2},  // only the pulse pair
      {59, 2, {16, 12}, 4},  {59, 6, {16, 12, 8, 4}, 6},
      {61, 2, {64, 48}, 4},  {10, 1, {}, 1},         // the blades wait one frame longer
      {10, 3, {128, 64}, 3}, {87, 2, {128, 96}, 4},  // the pose, two afterimages, the pillar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.action << " at age " << c.age);
    SetUp();
    AttackObject* o = Spawn(c.action, 0);
    ASSERT_NE(o, nullptr);
    const std::vector<Drawn> draws = DrawAt(*o, c.age);
    ASSERT_EQ(draws.size(), c.draws);
    // Action 87 draws its pose first, so its afterimages start at index 1.
    const size_t first = c.action == 87 ? 1 : 0;
    for (size_t i = 0; i < c.addAmountsBeforeTheObject.size(); ++i) {
      EXPECT_EQ(draws[first + i].blend, BLEND_ADD) << i;
      EXPECT_EQ(draws[first + i].amount, c.addAmountsBeforeTheObject[i]) << i;
    }
  }
  // Drawing leaves the texture filter set to bilinear.
  EXPECT_EQ(GetTextureFilter(), TEXTURE_FILTER_BILINEAR);
}

TEST_F(PlayerObjectDrawTest, ShardRibbonNarrowsOverItsAges) {
  AttackObject* o = Spawn(57, 0);
  ASSERT_NE(o, nullptr);
  // Ages 2 to 13 are drawn, but only ages 4 to 11 add a ribbon: 38, 33.25, 28.5 and so on are
  // truncated to 38, 33, 28 and so on.
  for (int32_t age = 2; age <= 13; ++age) DrawAt(*o, age);
  // Ages 4..11 only: 38 narrowing by 4.75 per age, truncated.
  EXPECT_EQ(ribbonHalfWidths, (std::vector<int>{38, 33, 28, 23, 19, 14, 9, 4}));
}

TEST_F(PlayerObjectDrawTest, PulseFollowsTheQuarterStepsInSlowMotion) {
  AttackObject* o = Spawn(59, 0);
  ASSERT_NE(o, nullptr);
  slowMotionFrames = 20;
  std::vector<int> bodies;
  for (subStep = 0; subStep < 4; ++subStep) {
    const std::vector<Drawn> draws = DrawAt(*o, 8);
    ASSERT_FALSE(draws.empty());
    // The pulse pair is drawn last. Its body, the second-to-last draw, reads 160 on sub-steps 0
    // and 1 and 224 on 2 and 3.
    bodies.push_back(draws[draws.size() - 2].amount);  // the pulse pair's body
  }
  EXPECT_EQ(bodies, (std::vector<int>{160, 160, 224, 224}));
}

TEST_F(PlayerObjectDrawTest, InvisibleObjectsAndExplodedBombsDrawNothing) {
  // The two no-param actions 11 and 84, 46 with parameter 3, and the exploded bomb 76 with
  // parameter 1 each draw nothing at age 3.
  for (const auto& [action, param] : {std::pair{11, 0}, std::pair{46, 3}, std::pair{76, 1}, std::pair{84, 0}}) {
    SCOPED_TRACE(action);
    SetUp();
    AttackObject* o = Spawn(action, param);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(DrawAt(*o, 3).empty());
  }
}

}  // namespace
