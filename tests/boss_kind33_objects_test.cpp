// The stage-3 boss's attack objects, spawned through its own actions on a flat
// arena: the sounds of their spawns, the eruptions' run, the ring and its
// orbiters, the stones, the pillars bursting into spirals, the edge streams,
// the barrage set off by the last combo, their contacts and their looks.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bosses/boss.h"
#include "bosses/boss_common.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/main_loop.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"
#include "support/boss_fixture.h"
#include "support/effect_draw_fixture.h"
#include "support/enemy_fixture.h"
#include "support/spawn_queries.h"
#include "wrap/spawn_calls.h"

namespace {

constexpr int kSlot = 11;  // the stage-3 boss's motion slot
constexpr int kArgX = 1, kArgY = 2;

void LoadKind33Tables() { LoadBossTables(KIND_BOSS_STAGE3, kSlot, FillMotionHeadersKind33, FillMotionFramesKind33); }

std::vector<AttackObject*> Live(int action) {
  std::vector<AttackObject*> out;
  for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i)
    if (attackObjects[i].state != ATTACK_FREE && attackObjects[i].action == action) out.push_back(&attackObjects[i]);
  return out;
}

int Marks(float y) {
  int n = 0;
  for (const EffectSlot& e : effects) n += e.active != 0 && e.kind == 33 && e.y == y ? 1 : 0;
  return n;
}

// The boss on a flat floor at y 480 of a 1,600-px stage-3 arena; the
// character far to its left, out of reach unless a test brings it close.
struct Kind33Objects : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    SetUpBossArena(3, 480, KIND_BOSS_STAGE3, kSlot, FillMotionHeadersKind33, FillMotionFramesKind33);
    waterLevel = 560;
    BuildBossPhaseTable();
    EnemySlot& b = Place(0, KIND_BOSS_STAGE3, 800, 448);
    b.onGround = 1;
    b.groundLine = 0;
    b.isBoss = 1;
    b.lifeMax = 1000;
    b.E_LIFE = 1000;
    player.x = 100;
    player.muteki = 10000;
  }

  static EnemySlot& Boss() { return enemySlots[0]; }

  // Row `row` runs for a boss with `phasesLeft`.
  static void Running(int row, int phasesLeft) {
    Boss().phasesLeft = static_cast<uint8_t>(phasesLeft);
    BossPhaseSlot().active = 1;
    BossPhaseSlot().rowIndex = static_cast<uint8_t>(row);
    BossPhaseSlot().cutInTimer = 0;
  }

  // Objects from a copy of the boss set to `action`, standing at (x, y).
  static AttackObject& Spawn(int action, int pattern, float x = 800, float y = 448, int facing = 0) {
    EnemySlot copy = Boss();
    copy.action = static_cast<uint8_t>(action);
    copy.frame = 0;
    copy.E_TIME = 0;
    copy.E_X = x;
    copy.E_Y = y;
    copy.facing = static_cast<uint8_t>(facing);
    SpawnEnemyAttackObject(copy, pattern, 0);
    return *NewestEnemyObject();
  }

  // One stage frame as the game orders it: the attack objects, then the
  // enemy pass; the pattern clock counts while a phase runs.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      ClearSoundsPlayedThisFrame();
      UpdateAttackObjects();
      UpdateEnemies();
      if (BossPhaseSlot().active != 0) ++BossLoopTime();
      ++frameCounter;
    }
  }
};

// ---------------------------------------------------------------------------
// Spawn sounds
// ---------------------------------------------------------------------------

struct SoundCase {
  const char* what;
  int action, pattern;
  bool lastRow;
  std::vector<double> sounds;
  int shake;
};

TEST_F(Kind33Objects, EachActionsSpawnSound) {
  const SoundCase cases[] = {
      {"slash", 7, 0, false, {SE_ACT00}, 0},
      {"slash in the last row: the curtain rises", 7, 0, true, {SE_ACT00, SE_ACT10, SE_SHOT04}, 32},
      {"follow-up slash", 8, 0, true, {SE_ACT00, SE_ACT10, SE_SHOT04}, 0},
      {"ring", 13, 100, false, {}, 0},
      {"pillar", 15, 1, false, {SE_SHOT06}, 0},
      {"second slash", 17, 0, false, {SE_ACT01, SE_ACT10, SE_SHOT04}, 32},
      {"final strike", 18, 0, false, {SE_ACT01, SE_ACT10, SE_SHOT04}, 42},
      {"shockwave", 20, 0, false, {SE_ACT18}, 0},
      {"barrage bullet", 23, 5, false, {}, 0},
      {"stone", 14, 0, false, {SE_SHOT00}, 0},
      {"an action of no object", 11, 0, false, {SE_SHOT00}, 0},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobal(attackObjects);
    ResetGlobal(effects);
    BossPhaseSlot().active = c.lastRow ? 1 : 0;
    BossPhaseSlot().rowIndex = 5;
    shakeFrames = 0;
    ClearSpawnCalls();
    Spawn(c.action, c.pattern);
    EXPECT_EQ(Sounds(), c.sounds);
    EXPECT_EQ(shakeFrames, c.shake);
    int curtain = 0;
    for (const SpawnCall& m : SpawnCallsOf("SpawnMovingHighEffect")) curtain += m.args[1] == 103 ? 1 : 0;
    EXPECT_EQ(curtain, c.shake > 0 ? 20 : 0) << "the water curtain";
  }
}

// ---------------------------------------------------------------------------
// Eruptions
// ---------------------------------------------------------------------------

// The rising strike starts a row of eruptions running forward 32 px apart,
// each harmful for 5 ticks after 3 waiting ones; the hard difficulty's row is
// twice as long and each one twice the size.
TEST_F(Kind33Objects, TheRisingStrikesEruptionsRunForward) {
  for (const auto& [level, count, width, height] :
       {std::tuple{DIFFICULTY_NORMAL, 4, 48, 108}, std::tuple{DIFFICULTY_HARD, 8, 96, 216}}) {
    SCOPED_TRACE(level);
    difficulty = static_cast<uint8_t>(level);
    ResetGlobal(attackObjects);
    EnemySlot& b = Place(0, KIND_BOSS_STAGE3, 800, 448);
    b.isBoss = 1;
    EnterEnemyAction(b, 4);
    std::map<int, float> x;
    std::map<int, int> harmful;
    for (int f = 0; f < 200; ++f) {
      Frames(1);
      for (AttackObject* o : Live(10)) {
        x[o->pattern] = o->posX;
        EXPECT_EQ(o->width, width);
        EXPECT_EQ(o->height, height);
        if (o->state == ATTACK_ACTIVE) ++harmful[o->pattern];
      }
    }
    ASSERT_EQ(static_cast<int>(x.size()), count);
    for (int n = 0; n < count; ++n) {
      EXPECT_EQ(harmful[n], 5) << "eruption " << n;
      if (n > 0) EXPECT_FLOAT_EQ(x[n] - x[n - 1], 32) << "eruption " << n;
    }
    EXPECT_FLOAT_EQ(x[0], 800 + 28 + 4 + 32) << "32 px ahead of the boss after its step-in";
    EXPECT_TRUE(Live(10).empty());
  }
}

// ---------------------------------------------------------------------------
// Ring and orbiters
// ---------------------------------------------------------------------------

TEST_F(Kind33Objects, TheRingThrowsTwentyFourOrbiters) {
  EnemySlot& b = Boss();
  EnterBossAction(b, 7, false);
  b.patternArg = 4;
  AttackObject* ring = nullptr;
  for (int f = 0; f < 100 && ring == nullptr; ++f) {
    Frames(1);
    for (AttackObject* o : Live(13)) ring = o;
  }
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->pattern, 101);
  EXPECT_EQ(ring->width, 120);
  EXPECT_EQ(ring->state, ATTACK_VANISHING) << "harmless for its whole life";
  EXPECT_EQ(ring->noOrbDrop, 1);
  EXPECT_EQ(ObjectsFrom(20).size(), 1u) << "the shockwave";
  Frames(2);
  std::vector<AttackObject*> orbiters;
  for (AttackObject* o : Live(13))
    if (o != ring) orbiters.push_back(o);
  ASSERT_EQ(orbiters.size(), 24u);
  EXPECT_EQ(b.patternArg, 4) << "slot 0's patternArg put back";
  for (const AttackObject* o : orbiters) {
    SCOPED_TRACE(o->pattern);
    EXPECT_EQ(o->patternArg, ring->slot);
    EXPECT_EQ(o->noOrbDrop, o->pattern % 3 == 1 ? 0 : 1);
    EXPECT_EQ(o->angle, (30 * o->pattern + 8 * o->age) % 720);
  }
  Frames(40);
  for (const AttackObject* o : orbiters)
    EXPECT_NEAR(std::hypot(o->posX - ring->posX, o->posY - ring->posY), ring->width / 2, 0.01);
  // Its slot taken by another kind's object: the orbiters vanish.
  ring->ownerKind = KIND_BOSS_STAGE1;
  ring->action = 0;
  Frames(1);
  EXPECT_TRUE(Live(13).empty());
}

// An orbiter stands at the ring's whole width when it is set up and circles
// at half of it from its first update; a ring index outside the table counts
// as a ring gone.
TEST_F(Kind33Objects, AnOrbiterCirclesAtHalfItsRingsWidth) {
  AttackObject& ring = Spawn(13, 102);
  EXPECT_EQ(ring.width, 160);
  Boss().patternArg = ring.slot;
  AttackObject& orbiter = Spawn(13, 6);
  Boss().patternArg = 0;
  EXPECT_EQ(orbiter.angle, 180);
  EXPECT_NEAR(orbiter.posY, ring.posY - 160, 0.01);
  EXPECT_EQ(orbiter.state, ATTACK_ACTIVE);
  UpdateEnemyAttackObject(orbiter);
  EXPECT_EQ(orbiter.angle, 188);
  EXPECT_NEAR(std::hypot(orbiter.posX - ring.posX, orbiter.posY - ring.posY), 80, 0.01);
  for (const int index : {ATTACK_OBJECT_COUNT, NO_SLOT}) {
    orbiter.state = ATTACK_ACTIVE;
    orbiter.patternArg = static_cast<uint16_t>(index);
    UpdateEnemyAttackObject(orbiter);
    EXPECT_EQ(orbiter.state, ATTACK_FREE) << index;
  }
}

// The orbiters' sparks ask for the hit zoom only on the first four frames of
// every eight.
TEST_F(Kind33Objects, TheOrbitersZoomOnFourFramesOfEight) {
  AttackObject& ring = Spawn(13, 100);
  Boss().patternArg = ring.slot;
  AttackObject& orbiter = Spawn(13, 0);
  for (int f = 0; f < 16; ++f) {
    frameCounter = f;
    screenEffectKind = 0;
    player.state = 0;
    HitPlayerKind33(orbiter, player);
    EXPECT_EQ(screenEffectKind, f % 8 < 4 ? SCREEN_FX_POINT : 0) << f;
  }
}

// ---------------------------------------------------------------------------
// Stones
// ---------------------------------------------------------------------------

// Stone 2 lands 480 to 600 px in front of the boss, both ends included.
TEST_F(Kind33Objects, StoneTwoLandsFourHundredEightyToSixHundredAhead) {
  // The set-up draws the angle, the delay, the cell, then the spread.
  sequence = [](int) { return 0u; };
  draws = 0;
  EXPECT_EQ(Spawn(14, 2).posX, 800 + 480);
  sequence = [](int k) { return k == 3 ? 0xFFFFFFFFu : 0u; };
  draws = 0;
  EXPECT_EQ(Spawn(14, 2).posX, 800 + 600) << "the spread's top value is drawn too";
  SetRandomSource(nullptr, nullptr);
  for (const int facing : {0, 1}) {
    Boss().facing = static_cast<uint8_t>(facing);
    for (int seed = 1; seed <= 200; ++seed) {
      SeedRandom(seed);
      ResetGlobal(attackObjects);
      const AttackObject& o = Spawn(14, 2);
      const float ahead = facing == 0 ? o.posX - 800 : 800 - o.posX;
      EXPECT_GE(ahead, 480);
      EXPECT_LE(ahead, 600);
      EXPECT_EQ(o.posY, 100);
      EXPECT_GE(o.pattern, 48);
      EXPECT_LE(o.pattern, 80);
      EXPECT_EQ(o.width, o.patternArg == 1 ? 40 : 60);
    }
  }
}

// The stone call drops three stones, each marked at 460, 610 and 760; one
// falls on the floor and bursts there.
TEST_F(Kind33Objects, TheStoneCallDropsMarkedStones) {
  Running(3, 2);
  EnemySlot& b = Boss();
  EnterEnemyAction(b, 8);
  Frames(80);
  BossPhaseSlot().active = 0;
  ASSERT_EQ(ObjectsFrom(14).size(), 3u);
  for (const float y : {460.0f, 610.0f, 760.0f}) EXPECT_EQ(Marks(y), 3) << y;
  EXPECT_EQ(Live(14).size(), 3u);
  ClearSpawnCalls();
  Frames(150);
  EXPECT_TRUE(Live(14).empty());
  int bursts = 0;
  for (const double s : Sounds()) bursts += s == double(SE_SHOT04) ? 1 : 0;
  EXPECT_GE(bursts, 1) << "on the floor";
}

// A stone that touches the character bursts before it reaches the floor.
TEST_F(Kind33Objects, AStoneThatTouchesTheCharacterBurstsInTheAir) {
  AttackObject& stone = Spawn(14, 0);
  player.x = stone.posX;
  player.y = 300;
  player.muteki = 0;
  player.state = 0;
  float lowest = 0;
  for (int f = 0; f < 200 && stone.state != ATTACK_FREE; ++f) {
    lowest = stone.posY;
    Frames(1);
  }
  EXPECT_EQ(stone.state, ATTACK_FREE);
  EXPECT_LT(lowest, 400);
  EXPECT_LT(player.LIFE, 500);
  EXPECT_EQ(SpawnCallCount("SpawnMovingHighEffect"), 8) << "the fragments";
}

// ---------------------------------------------------------------------------
// Pillars and spirals
// ---------------------------------------------------------------------------

// On the normal difficulty only the pillar of the spot the dash chose bursts,
// into five spiral heads; the others fade after 300 ticks.
TEST_F(Kind33Objects, OnlyTheChosenSpotsPillarBursts) {
  EnemySlot& b = Boss();
  EnterEnemyAction(b, 9);
  Frames(100);
  std::vector<AttackObject*> pillars = Live(15);
  ASSERT_EQ(pillars.size(), 3u);
  Frames(200);
  for (const AttackObject* p : pillars)
    EXPECT_NEAR(p->posX, 500 + 300 * p->pattern, 0.6) << "on its spot " << p->pattern;
  Running(2, 3);
  EnterBossAction(b, 2, true);
  b.patternArg = 2;
  ClearSpawnCalls();
  for (int f = 0; f < 60 && b.state == ENEMY_ACTION && b.frame <= 5; ++f) Frames(1);
  std::set<int> standing;
  for (const AttackObject* p : Live(15)) standing.insert(p->pattern);
  EXPECT_EQ(standing, (std::set<int>{0, 1}));
  std::vector<SpawnCall> heads;
  for (const SpawnCall& c : ObjectsFrom(21))
    if (c.args[kArgPattern] >= 100) heads.push_back(c);
  ASSERT_EQ(heads.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(heads[k].args[kArgPattern], 100 + k);
    EXPECT_NEAR(heads[k].args[kArgX], 1100, 0.6);
  }
  EXPECT_GE(b.hitStop, 1);
  BossPhaseSlot().active = 0;
  Frames(400);
  EXPECT_TRUE(Live(15).empty()) << "faded";
}

// A head lives 64 ticks and sheds 32 trail objects, trail n 4n + 32 wide.
TEST_F(Kind33Objects, ASpiralHeadShedsThirtyTwoTrails) {
  AttackObject& head = Spawn(21, 102, 800, 300);
  EXPECT_EQ(head.state, ATTACK_STATE_4);
  ClearSpawnCalls();
  int lived = 0;
  while (head.state != ATTACK_FREE && lived < 100) {
    Frames(1);
    ++lived;
  }
  EXPECT_EQ(lived, 65) << "ages 0 to 64";
  const std::vector<SpawnCall> trails = ObjectsFrom(21);
  ASSERT_EQ(trails.size(), 32u);
  std::multiset<int> widths, expected;
  for (const SpawnCall& c : trails) expected.insert(4 * static_cast<int>(c.args[kArgPattern]) + 32);
  for (const AttackObject* t : Live(21)) widths.insert(t->width);
  EXPECT_EQ(*expected.begin(), 32) << "pattern 0";
  EXPECT_EQ(*expected.rbegin(), 4 * 21 + 32) << "pattern 21";
  EXPECT_EQ(widths, expected);
  EXPECT_EQ(Boss().angle, 0) << "slot 0's angle put back";
  EXPECT_EQ(Boss().pattern, 0);
}

// ---------------------------------------------------------------------------
// Edge streams
// ---------------------------------------------------------------------------

// The edge-streams action sets three emitters outside the arena behind the
// boss; their rows fire 3 ticks apart, each every 9 ticks from age 97.
TEST_F(Kind33Objects, TheEmitterRowsFireThreeTicksApart) {
  EnemySlot& b = Boss();
  b.facing = 1;
  EnterEnemyAction(b, 16);
  Frames(60);
  std::vector<AttackObject*> emitters = Live(22);
  ASSERT_EQ(emitters.size(), 3u);
  for (const AttackObject* e : emitters) {
    EXPECT_EQ(e->posX, 1600 + 64);
    EXPECT_EQ(e->posY, 700 + 100 * e->pattern);
  }
  std::map<int, std::vector<int>> firedAt;  // row -> the emitter's age at each shot
  for (int f = 0; f < 140; ++f) {
    ClearSpawnCalls();
    Frames(1);
    for (const SpawnCall& c : ObjectsFrom(22)) {
      const int row = (static_cast<int>(c.args[kArgY]) - 700) / 100;
      firedAt[row].push_back(emitters[0]->age - 1);
    }
  }
  EXPECT_EQ(firedAt[0].front(), 100);
  EXPECT_EQ(firedAt[1].front(), 103);
  EXPECT_EQ(firedAt[2].front(), 97);
  for (const auto& [row, ages] : firedAt)
    for (std::size_t k = 1; k < ages.size(); ++k) EXPECT_EQ(ages[k] - ages[k - 1], 9) << row;
  for (const AttackObject* s : Live(22))
    if (s->state == ATTACK_ACTIVE) EXPECT_LT(s->velX, 0) << "forward, to the left";
}

// ---------------------------------------------------------------------------
// Barrage
// ---------------------------------------------------------------------------

// The last row's slash sets off rings 15 to 40, the later ones first; its
// second slash sets off rings 0 to 14.
TEST_F(Kind33Objects, TheLastCombosFramesSetTheBarrageOff) {
  for (const int n : {0, 8 * 14, 8 * 15, 8 * 40}) Spawn(23, n, 800, 200);
  std::map<int, AttackObject*> ring;
  for (AttackObject* o : Live(23)) ring[o->pattern] = o;
  ASSERT_EQ(ring.size(), 4u);
  Running(5, 1);
  EnemySlot& b = Boss();
  EnterEnemyAction(b, 1);
  std::map<int, int> activeAt;
  int slashFrame5 = -1, secondFrame5 = -1;
  for (int f = 0; f < 400; ++f) {
    Frames(1);
    if (b.state == ENEMY_ACTION && b.frame == 5) {
      if (b.actionArg == 1 && slashFrame5 < 0) slashFrame5 = f;
      if (b.actionArg == 11 && secondFrame5 < 0) secondFrame5 = f;
    }
    for (const auto& [k, o] : ring)
      if (o->state == ATTACK_ACTIVE && activeAt.count(k) == 0) activeAt[k] = f;
  }
  ASSERT_GE(slashFrame5, 0);
  ASSERT_GE(secondFrame5, 0);
  EXPECT_EQ(activeAt[40] - slashFrame5, 4);
  EXPECT_EQ(activeAt[15] - slashFrame5, 54);
  EXPECT_EQ(activeAt[14] - secondFrame5, 4);
  EXPECT_EQ(activeAt[0] - secondFrame5, 32);
}

// Each ring fans out over its own arc: the direction drawn within r of its
// base, the speed growing with the ring.
TEST_F(Kind33Objects, ABarrageBulletsSetUp) {
  struct Case {
    uint8_t level;
    int n, ring, noOrb, lowest, spread;
  };
  for (const Case& c : {Case{DIFFICULTY_NORMAL, 9, 1, 0, 83, 4}, Case{DIFFICULTY_NORMAL, 12, 1, 1, 22, 4},
                        Case{DIFFICULTY_HARD, 25, 2, 0, 706, 6}}) {
    SCOPED_TRACE(c.n);
    difficulty = c.level;
    const AttackObject& o = Spawn(23, c.n, 800, 200);
    EXPECT_EQ(o.state, ATTACK_VANISHING);
    EXPECT_EQ(o.pattern, c.ring);
    EXPECT_EQ(o.angle, 0);
    EXPECT_EQ(o.noOrbDrop, c.noOrb);
    const double s = (2 * c.ring + 34) * 0.07;
    EXPECT_NEAR(std::hypot(o.velX / 1.2, o.velY), s, 1e-4);
    double a = std::atan2(-o.velY, o.velX / 1.2) * 360 / M_PI;
    if (a < 0) a += 720;
    EXPECT_GE(a, c.lowest - 0.5);
    EXPECT_LE(a, c.lowest + c.spread + 0.5);
  }
}

// A bullet throws the character toward the arena's middle over the boss; the
// aura's mark makes it a fifth of the push and a long stun.
TEST_F(Kind33Objects, ABulletWithTheAurasMarkStunsTheCharacter) {
  AttackObject& o = Spawn(23, 0, 800, 200);
  o.state = ATTACK_ACTIVE;
  player.x = 400;
  player.y = 448;
  for (const int mark : {0, 4}) {
    player.state = PSTATE_HURT;
    player.tmp2 = mark;
    player.stunTime = 64;
    player.jumpf = 0;
    HitPlayerKind33(o, player);
    const int d = DirectionBetween(400, 448, 800, 448 - 32);
    EXPECT_EQ(player.spriteAngle, d);
    EXPECT_NEAR(player.dx, CosOf(d) * 6 * (mark == 4 ? 0.2 : 1.0), 1e-5);
    EXPECT_NEAR(player.dy, NegSinOf(d) * 6, 1e-5);
    EXPECT_EQ(player.stunTime, mark == 4 ? 300 : 64);
    EXPECT_EQ(player.jumpf, 1);
    EXPECT_EQ(player.facing, 1);
  }
}

// ---------------------------------------------------------------------------
// Contacts
// ---------------------------------------------------------------------------

TEST_F(Kind33Objects, TheFinalStrikeHoldsTheCharacterAndTheBoss) {
  AttackObject& o = Spawn(18, 0);
  slowMotionFrames = 20;
  lastEnemyTarget = 3;
  ClearSpawnCalls();
  HitPlayerKind33(o, player);
  EXPECT_EQ(player.hitStop, 180);
  EXPECT_EQ(Boss().hitStop, 180);
  EXPECT_EQ(freezeFrames, 8);
  EXPECT_EQ(slowMotionFrames, 0);
  EXPECT_EQ(focusMode, 1);
  EXPECT_EQ(focusEnemySlot, 3);
  EXPECT_EQ(screenEffectKind, SCREEN_FX_FOCUS_TARGET);
  EXPECT_EQ(screenEffectFrames, 200);
  EXPECT_EQ(screenEffectParam, 16);
  EXPECT_EQ(Sounds(), std::vector<double>{SE_HIT06});
}

struct ContactCase {
  const char* what;
  int action, pattern;
  uint8_t state;
  float dx;  // the character stands left of the object, facing right, dx 0.5
  int muteki, hitStop;
  std::vector<double> sounds;
};

TEST_F(Kind33Objects, ContactTable) {
  const ContactCase cases[] = {
      {"eruption, down: launched along the object", 10, 0, PSTATE_DOWN, 2, 4, 0, {SE_HIT01}},
      {"eruption, hurt", 10, 0, PSTATE_HURT, 3, 4, 0, {SE_HIT00}},
      {"eruption, standing", 10, 0, 0, 0.5f, 4, 0, {SE_HIT00}},
      {"shockwave, hurt: pushed away", 20, 0, PSTATE_HURT, -6, 8, 0, {SE_HIT03}},
      {"pillar, hurt: away from the boss", 15, 0, PSTATE_HURT, -3, 0, 28, {SE_HIT00}},
      {"pillar, standing", 15, 0, 0, 0.5f, 16, 0, {SE_HIT00}},
      {"trail, down", 21, 3, PSTATE_DOWN, -4, 6, 0, {SE_HIT01}},
      {"stream, hurt", 22, 3, PSTATE_HURT, 0.5f, 4, 4, {SE_HIT00}},
      {"stream, down", 22, 3, PSTATE_DOWN, -1, 0, 12, {SE_HIT01}},
      {"follow-up slash, down", 8, 0, PSTATE_DOWN, 3, 0, 0, {SE_HIT01}},
      {"stone, down: it stops the push", 14, 0, PSTATE_DOWN, 0, 0, 0, {SE_HIT01}},
      {"stone, hurt", 14, 0, PSTATE_HURT, -4, 0, 0, {SE_HIT00}},
      {"no object of its own", 11, 0, PSTATE_HURT, 0.5f, 0, 0, {SE_HIT00}},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobal(attackObjects);
    AttackObject& o = Spawn(c.action, c.pattern);
    o.posX = 800;
    o.posY = 448;
    PlayerRecord& r = player;
    r.x = 700;
    r.facing = 0;
    r.state = c.state;
    r.dx = 0.5f;
    r.muteki = 0;
    r.hitStop = 0;
    ClearSpawnCalls();
    HitPlayerKind33(o, r);
    EXPECT_FLOAT_EQ(r.dx, c.dx);
    EXPECT_EQ(r.muteki, c.muteki);
    EXPECT_EQ(r.hitStop, c.hitStop);
    EXPECT_EQ(Sounds(), c.sounds);
  }
}

// The follow-up slash says its line once per script part, and only in the
// story and practice modes; the flag is set in every mode.
TEST_F(Kind33Objects, TheFollowUpSlashSaysItsLineOnce) {
  for (const auto& [mode, says] : {std::pair{GAME_MODE_STORY, true}, std::pair{GAME_MODE_ENBU, false}}) {
    SCOPED_TRACE(mode);
    gameMode = static_cast<uint8_t>(mode);
    quipOnceFlags[2] = 0;
    scenarioPart = 0;
    AttackObject& o = Spawn(8, 0);
    HitPlayerKind33(o, player);
    EXPECT_EQ(quipOnceFlags[2], 1);
    EXPECT_EQ(scenarioPart, says ? SCENARIO_QUIP : 0);
    scenarioPart = 0;
    HitPlayerKind33(o, player);
    EXPECT_EQ(scenarioPart, 0) << "once";
  }
}

// The flicker turns the drawn rotations on every tick: the angle first,
// then patternArg.
TEST_F(Kind33Objects, TheFlickerDrawsTheAngleThenThePatternArg) {
  AttackObject& pillar = Spawn(15, 1);
  sequence = [](int k) { return OutputFor(100 + k, 719); };
  draws = 0;
  UpdateEnemyAttackObject(pillar);
  EXPECT_EQ(pillar.angle, 100);
  EXPECT_EQ(pillar.patternArg, 101);
  subStep = 1;
  slowMotionFrames = 8;
  UpdateEnemyAttackObject(pillar);
  EXPECT_EQ(draws, 2) << "not between ticks";
}

// The aura marks a hurt character (read by the last combo and the bullets),
// gives its one point of life back and says its line once.
TEST_F(Kind33Objects, TheAuraMarksTheCharacterOnce) {
  AttackObject& aura = Spawn(16, 0);
  EXPECT_EQ(SpawnCallCount("SpawnStageEffect"), 1);
  EXPECT_EQ(aura.posY, 448 + 12);
  player.state = PSTATE_HURT;
  player.LIFE = 300;
  player.x = 900;
  HitPlayerKind33(aura, player);
  EXPECT_EQ(player.LIFE, 301);
  EXPECT_EQ(player.tmp2, 4);
  EXPECT_EQ(whiteFlashFrames, 8);
  EXPECT_EQ(player.facing, 1) << "facing the aura";
  EXPECT_EQ(quipOnceFlags[4], 1);
  // The aura goes with the final strike's frame 4.
  EnemySlot& b = Boss();
  EnterEnemyAction(b, 12);
  b.frame = 4;
  b.E_TIME = 1;
  UpdateEnemyAttackObject(aura);
  EXPECT_EQ(aura.state, ATTACK_FREE);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

struct Kind33ObjectDrawing : effect_draw::EffectLayerTest {
  void SetUp() override {
    EffectLayerTest::SetUp();
    LoadKind33Tables();
  }
  static AttackObject& Object(int action, uint8_t state, int32_t age, int angle = 0) {
    AttackObject& o = BossObjectToDraw(KIND_BOSS_STAGE3, action, state, age, angle);
    o.width = 64;
    FillAttackObjectTrails(o);
    return o;
  }
  // The trace's blend, image and draw entries (SetClipRect and Draw*).
  static std::vector<std::string> Ops() {
    std::vector<std::string> out;
    for (const DrawTraceEntry& t : GetDrawTrace()) {
      const std::string op = t.op;
      if (op == "SetClipRect" || op.rfind("Draw", 0) == 0) out.push_back(op);
    }
    return out;
  }
  static std::vector<effect_draw::Drawn> Draw(AttackObject& o) {
    SetDrawTraceEnabled(true);
    DrawEnemyAttackObject(o);
    std::vector<effect_draw::Drawn> draws = effect_draw::Draws();
    effect_draw::ExpectWhite();
    return draws;
  }
};

// Four red additive ghosts of the slash, then the slash itself.
TEST_F(Kind33ObjectDrawing, ASlashDrawsItsGhostsThenItself) {
  const std::vector<effect_draw::Drawn> draws = Draw(Object(7, ATTACK_ACTIVE, 4, 90));
  ASSERT_EQ(draws.size(), 5u);
  const int amounts[] = {64, 48, 32, 16};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(draws[j].image, "e_ef_14#0");
    EXPECT_EQ(draws[j].blend, BLEND_ADD);
    EXPECT_EQ(draws[j].amount, amounts[j]);
    EXPECT_EQ(draws[j].g, 0) << "red";
  }
  EXPECT_EQ(draws[4].blend, BLEND_NONE);
  EXPECT_EQ(draws[4].g, 255);
  EXPECT_EQ(Draw(Object(8, ATTACK_ACTIVE, 1)).size(), 2u) << "one ghost after one tick";
  AttackObject& far = Object(7, ATTACK_ACTIVE, 4);
  far.posX = 800 + 19;
  EXPECT_TRUE(Draw(far).empty()) << "more than 18 px off the view";
}

// The ring: its early flash, then two rings clipped above world y 478.
TEST_F(Kind33ObjectDrawing, TheRingIsClippedAboveTheWater) {
  cameraY = 100;
  AttackObject& ring = Object(13, ATTACK_VANISHING, 4);
  ring.pattern = 100;
  ring.width = 200;
  Draw(ring);
  EXPECT_EQ(Ops(), (std::vector<std::string>{"DrawImageRotated", "SetClipRect", "DrawRing", "DrawTexturedTriangles2D",
                                             "DrawRing", "DrawTexturedTriangles2D", "SetClipRect"}));
  std::vector<const DrawTraceEntry*> rings;
  for (const DrawTraceEntry& t : GetDrawTrace())
    if (std::string(t.op) == "DrawRing") rings.push_back(&t);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0]->clipY2, 378);
  EXPECT_EQ(rings[0]->scaleG, 128);
  EXPECT_EQ(rings[1]->scaleG, 255);
  EXPECT_EQ(rings[0]->amount, 224);
  int x1, y1, x2, y2;
  GetClipRect(&x1, &y1, &x2, &y2);
  EXPECT_EQ(y2, 450) << "the clip put back";
  AttackObject& orbiter = Object(13, ATTACK_ACTIVE, 4);
  EXPECT_TRUE(Draw(orbiter).empty()) << "orbiters are not drawn";
}

// How many draws each object makes, and the first one's picture and blend.
TEST_F(Kind33ObjectDrawing, DrawsByObject) {
  struct Case {
    const char* what;
    int action;
    uint8_t state;
    int pattern;
    std::size_t draws;
    const char* first;
    int blend, amount;
  };
  const Case cases[] = {
      {"stone: four red ghosts, then the stone", 14, ATTACK_ACTIVE, 60, 5, "e_ef_75#0", BLEND_ALPHA, 96},
      {"stream shot: four ghosts, then five layers", 22, ATTACK_ACTIVE, 3, 9, "e_ef_49#3", BLEND_ADD, 64},
      {"emitter", 22, ATTACK_VANISHING, 1, 0, "", 0, 0},
      {"hanging bullet of ring 15", 23, ATTACK_VANISHING, 15, 1, "e_ef_50#1", BLEND_ADD, 224},
      {"bullet of ring 14 going off", 23, ATTACK_ACTIVE, 14, 4, "e_ef_49#0", BLEND_ALPHA, 160},
      {"waiting trail", 21, ATTACK_VANISHING, 0, 1, "e_ef_50#1", BLEND_ADD, 224},
      {"spiral head", 21, ATTACK_STATE_4, 0, 0, "", 0, 0},
      {"eruption", 10, ATTACK_ACTIVE, 0, 0, "", 0, 0},
      {"final strike", 18, ATTACK_ACTIVE, 0, 0, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttackObject& o = Object(c.action, c.state, 4);
    o.pattern = static_cast<uint16_t>(c.pattern);
    const std::vector<effect_draw::Drawn> draws = Draw(o);
    ASSERT_EQ(draws.size(), c.draws);
    if (c.draws == 0) continue;
    EXPECT_EQ(draws[0].image, c.first);
    EXPECT_EQ(draws[0].blend, c.blend);
    EXPECT_EQ(draws[0].amount, c.amount);
  }
  frameCounter = 2;  // p = 1: the stone pulses pink
  const std::vector<effect_draw::Drawn> stone = Draw(Object(14, ATTACK_ACTIVE, 4));
  EXPECT_EQ(stone[0].g, 0);
  EXPECT_EQ(stone[4].g, 128);
  EXPECT_EQ(stone[4].blend, BLEND_NONE);
}

// The glow stack of a pillar: four draws, the last one beating with the age.
TEST_F(Kind33ObjectDrawing, APillarGlows) {
  frameCounter = 2;  // p = 1
  AttackObject& pillar = Object(15, ATTACK_ACTIVE, 5, 100);
  pillar.patternArg = 200;
  const std::vector<effect_draw::Drawn> draws = Draw(pillar);
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0].image, "e_ef_49#1");
  EXPECT_EQ(draws[0].blend, BLEND_ALPHA);
  EXPECT_EQ(draws[0].amount, 160);
  EXPECT_EQ(draws[1].image, "e_ef_49#0");
  EXPECT_EQ(draws[2].image, "e_ef_50#1");
  EXPECT_EQ(draws[2].amount, 224);
  EXPECT_EQ(draws[3].image, "e_ef_49#0");
  EXPECT_EQ(draws[3].amount, (4 - 1) * 16);
  EXPECT_NEAR(draws[3].args[2], 0.85 + 0.05 + 0.1, 1e-6) << "scale";
  EXPECT_NEAR(draws[2].args[2], 1.15, 1e-6);
  AttackObject& fading = Object(15, ATTACK_VANISHING, 4);
  EXPECT_NEAR(Draw(fading)[0].args[2], (0.85 + 0.05) * 4 / 8, 1e-6);
}

}  // namespace
