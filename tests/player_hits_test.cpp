// Hits of the character's attack objects on enemies set up in memory: the
// object pass over the slots, terrain at the spawn, armor, damage, gains and
// tallies, the reaction and pause of both sides, drops and the end of a boss
// phase. Orbs, quips, sounds and the enemies' shots are watched through
// tests/wrap.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frontend/frontend_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"
#include "wrap/spawn_calls.h"
#include "writers/map_writer.h"

namespace {

// Each SpawnOrb call adds its kind here through the wrap at the end of the file. SetUp clears it,
// so a test, and each case that calls SetUp again, counts only its own drops.
std::vector<int> orbsDropped;  // kind of each SpawnOrb call
// The OpenTutorialPopup wrap adds the id of each popup here. SetUp clears it with the other
// records.
std::vector<int> popupsOpened;

// PX and PY are the character's place. Object and Enemy default to them, so an object and an enemy
// overlap unless a test moves one of them.
constexpr float PX = 1000;
constexpr float PY = 500;
constexpr int ACT = 90;  // a row of the character's tables that no rule names

// SetUp rebuilds the global game state. Tests that call SetUp again inside a case loop therefore
// start each case from the same state. The helpers return references into global tables, so they
// hand back shared slots, not new objects.
class HitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ResetGameState comes first because every later line writes into the state it clears.
    ResetGameState();
    BuildTrigTables();
    // A fixed seed makes the random draws of a hit, such as sparks and debris, the same on each
    // run.
    SeedRandom(31);
    // Tests write into enemyKindStats (the boss phase test sets centerY). Copying the defaults
    // back here keeps those writes from reaching the next test or case.
    std::memcpy(enemyKindStats, enemyKindStatsDefaults, sizeof enemyKindStats);
    FillPlayerActionHeaders(player);
    FillPlayerFrameTable(player);
    player.x = PX;
    player.y = PY;
    player.aimY = PY;
    player.LIFE = 500;
    player.state = PSTATE_ATTACK;
    player.markedSlot = NO_SLOT;
    // Row ACT is reset to damage 100 and a first frame with lifetime 50. The tests' common
    // expectation of 1000 life falling to 900 comes from this damage.
    player.motionHeaders[ACT] = MotionHeader{};
    player.motionHeaders[ACT].damage = 100;
    player.motionFrames[ACT][0] = MotionFrame{};
    player.motionFrames[ACT][0].lifetime = 50;
    // The slot count is set to the full table size. The tests place enemies in slots up to 24.
    enemySlotCount = ENEMY_SLOT_COUNT;
    // Stage 1 matches the first case of the armor break table, which expects 360 break frames.
    stageNumber = 1;
    orbsDropped.clear();
    popupsOpened.clear();
    ClearSpawnCalls();
  }

  // This returns a reference into player.motionHeaders. An edit therefore changes the row that
  // every object of action ACT reads during the pass.
  static MotionHeader& Header() { return player.motionHeaders[ACT]; }

  // An object of the test row at the character (glued unless told otherwise).
  static AttackObject& Object(bool freeMoving = false, uint16_t size = 40) {
    // Every call reuses attackObjects[0] and resets it. A second call replaces the first object,
    // and earlier references (o, kept, bomb) point at the same slot.
    AttackObject& o = attackObjects[0];
    o = AttackObject{};
    o.state = ATTACK_ACTIVE;
    o.side = SIDE_PLAYER;
    o.action = ACT;
    o.posX = PX;
    o.posY = PY;
    o.width = o.height = size;
    o.freeMoving = freeMoving ? 1 : 0;
    o.ownerSlot = NO_SLOT;
    // The trails are filled after the position is set. Tests that move posX afterwards call this
    // again (see the wall test), so the trails match the new start.
    FillAttackObjectTrails(o);
    return o;
  }

  static EnemySlot& Enemy(int slot, int kind, int16_t life, float x = PX, float y = PY) {
    // The slot is reset to defaults before the fields are set, so each case can reuse a slot
    // number without leftovers.
    EnemySlot& e = enemySlots[slot];
    e = EnemySlot{};
    e.kind = static_cast<uint8_t>(kind);
    e.state = ENEMY_NORMAL;
    e.slot = static_cast<uint16_t>(slot);
    e.E_X = x;
    e.E_Y = y;
    e.E_LIFE = life;
    e.placementIndex = NO_SLOT;
    return e;
  }

  static EnemySlot& Boss(int kind, int16_t life, int32_t bonus) {
    // The boss always takes slot 0 with two phases. It switches on the boss special slot, whose
    // bonus the phase-end test expects to be paid once the boss is beaten.
    EnemySlot& b = Enemy(0, kind, life);
    b.isBoss = 1;
    b.phasesLeft = 2;
    activeSpecials[BOSS_SPECIAL_SLOT].active = 1;
    activeSpecials[BOSS_SPECIAL_SLOT].currentBonus = bonus;
    return b;
  }

  static void Pass() {
    // The per-frame sound record is cleared first, so each Pass acts as one fresh frame of the
    // object update.
    ClearSoundsPlayedThisFrame();
    UpdateAttackObjects();
  }
  // This counts the wrapped calls recorded since the last ClearSpawnCalls, which SetUp runs.
  static int Calls(const char* name) { return SpawnCallCount(name); }
};

// ---------------------------------------------------------------------------
// The pass
// ---------------------------------------------------------------------------

TEST_F(HitsTest, AnObjectHitsEveryEnemyItTouchesOnceInSlotOrder) {
  // Slots 3 and 5 overlap the object and each take 100. Slot 7, 200 px away, is left alone. Five
  // more passes change no life, so each enemy is hit only once. The age of 6 matches one increment
  // per pass.
  Object();
  EnemySlot& a = Enemy(3, KIND_FAIRY, 1000);
  EnemySlot& b = Enemy(5, KIND_FAIRY, 1000);
  Enemy(7, KIND_FAIRY, 1000, PX + 200);  // out of reach
  Pass();
  EXPECT_EQ(a.E_LIFE, 900);
  EXPECT_EQ(b.E_LIFE, 900);
  EXPECT_EQ(enemySlots[7].E_LIFE, 1000);
  EXPECT_EQ(lastEnemyTarget, 5);  // slot 5 came last
  EXPECT_EQ(comboHits, 2);
  for (int frame = 0; frame < 5; ++frame) Pass();
  EXPECT_EQ(a.E_LIFE, 900);
  EXPECT_EQ(b.E_LIFE, 900);
  EXPECT_EQ(attackObjects[0].age, 6);
}

TEST_F(HitsTest, AGluedObjectFollowsTheCharacterAndEndsWithTheAttackOrItsLifetime) {
  player.motionFrames[ACT][0].objOffsetX = 30;
  player.motionFrames[ACT][0].objOffsetY = -8;
  // Facing 1 mirrors the x offset of 30, which puts the object at PX - 30. The y offset of -8
  // applies unmirrored.
  AttackObject& o = Object();
  o.facing = 1;
  player.state = PSTATE_AIR_ATTACK;
  player.jumpf = 1;
  Pass();
  EXPECT_EQ(o.state, ATTACK_ACTIVE);
  EXPECT_FLOAT_EQ(o.posX, PX - 30);
  EXPECT_FLOAT_EQ(o.posY, PY - 8);
  // The landing frame: still in the air attack, no longer in the air.
  player.jumpf = 0;
  // The enemy sits exactly on the object. Its untouched life shows the object ends before it can
  // hit anything on this frame.
  EnemySlot& e = Enemy(1, KIND_FAIRY, 1000, PX - 30, PY - 8);
  Pass();
  EXPECT_EQ(o.state, ATTACK_FREE);
  EXPECT_EQ(e.E_LIFE, 1000);

  // This is the same slot as o, reset and glued to a ground attack. The lifetime of 50 holds
  // through age 50 and ends the object on the 51st pass.
  AttackObject& kept = Object();
  player.state = PSTATE_ATTACK;
  for (int frame = 0; frame < 50; ++frame) Pass();
  EXPECT_EQ(kept.state, ATTACK_ACTIVE);  // age 50 does not pass its lifetime 50
  Pass();
  EXPECT_EQ(kept.state, ATTACK_FREE);
}

TEST_F(HitsTest, AShotAimedOverALowWallSurvivesItsStartAndAHighWallStopsIt) {
  Header().terrainHit = 1;
  player.aimY = PY - 50;
  // The wall at x 1030 runs from wallTop down to 700, and the shot is aimed 50 px above PY. A top
  // of 470 lets it pass; a top of 400 stops it on its first pass.
  for (const auto& [wallTop, lives] : {std::pair{uint32_t{470}, true}, std::pair{uint32_t{400}, false}}) {
    // The areas are reset each case, so the first wall is not left standing for the second.
    ResetGlobal(areaMaps);
    AddTerrainLine(areaMaps[0], TERRAIN_LEFT, 1030, wallTop, 1030, 700);
    currentLineCount = areaMaps[0].lineCount;
    AttackObject& o = Object(true);
    o.posX = PX + 50;
    o.velX = 4;
    FillAttackObjectTrails(o);
    Pass();
    EXPECT_EQ(o.state == ATTACK_ACTIVE, lives) << "wall top " << wallTop;
    if (lives) {
      // The shot starts at PX + 50 and, when it survives, ends its first pass at PX + 66.
      EXPECT_FLOAT_EQ(o.posX, PX + 66);
    }
  }
}

TEST_F(HitsTest, ObjectsThatMeetTerrainEndByTheirAction) {
  Header().terrainHit = 1;
  AddTerrainLine(areaMaps[0], TERRAIN_TOP, 0, 520, 3000, 520);
  currentLineCount = areaMaps[0].lineCount;
  // Carried down onto the floor by the character, past the start sweeps.
  player.y = 516;
  const auto fall = [](int action) -> AttackObject& {
    player.motionHeaders[action].terrainHit = 1;
    player.motionFrames[action][0] = player.motionFrames[ACT][0];
    AttackObject& o = Object();
    o.action = static_cast<uint8_t>(action);
    o.age = 5;
    FillAttackObjectTrails(o);
    UpdatePlayerAttackObject(o);
    return o;
  };
  // Each fall reuses attackObjects[0], so each result is checked before the next fall overwrites
  // it. Moving the bomb checks after fall(28) would read the wrong object.
  EXPECT_EQ(fall(ACT).state, ATTACK_FREE);
  AttackObject& bomb = fall(74);
  EXPECT_EQ(bomb.state, ATTACK_ACTIVE);
  EXPECT_EQ(bomb.width, 128);
  EXPECT_EQ(bomb.roundHitbox, 1);
  EXPECT_EQ(bomb.noTerrain, 1);
  // This count covers all the falls since SetUp, not only the bomb's.
  EXPECT_EQ(Calls("SpawnHighEffect"), 2);
  EXPECT_EQ(fall(28).state, ATTACK_BLOCKED);  // a floor's code lies below 7
  AttackObject& fading = fall(37);
  EXPECT_EQ(fading.state, ATTACK_VANISHING);
  EXPECT_EQ(fading.age, 6);
}

// ---------------------------------------------------------------------------
// Armor, damage and gains
// ---------------------------------------------------------------------------

TEST_F(HitsTest, AGuardBreakingObjectTakesTheArmorAwayOutsideBossFightsExceptFromARock) {
  // Outside a boss fight, a guard breaker zeroes the guard, leaves the armor at 500, and deals the
  // full 100 with knockback.
  AttackObject& o = Object();
  o.breaksGuard = 1;
  EnemySlot& e = Enemy(1, KIND_FAIRY, 1000);
  e.guard = -2;
  e.E_AMOR = 500;
  Pass();
  EXPECT_EQ(e.guard, 0);
  EXPECT_EQ(e.E_AMOR, 500);
  EXPECT_EQ(e.E_LIFE, 900);
  EXPECT_EQ(e.state, ENEMY_KNOCKBACK);

  // On a boss the guard is zeroed for both hit kinds. Hit kind 13 leaves the boss's life at 1000,
  // while kind 0 takes 100.
  for (const int kind : {0, 13}) {
    Header().hitKind = static_cast<uint8_t>(kind);
    Object().breaksGuard = 1;
    EnemySlot& boss = Boss(KIND_BOSS_STAGE1, 1000, 0);
    boss.guard = -2;
    boss.E_AMOR = 500;
    Pass();
    EXPECT_EQ(boss.guard, 0);
    EXPECT_EQ(boss.E_LIFE, kind == 13 ? 1000 : 900) << "hit kind " << kind;
  }

  Header().hitKind = 0;
  Object().breaksGuard = 1;
  // This reuses slot 1 and the reset object. The rock keeps its guard, its armor wears from 500 to
  // 400, and its life takes 50.
  EnemySlot& rock = Enemy(1, KIND_BREAKABLE_ROCK, 1000);
  rock.guard = -2;
  rock.E_AMOR = 500;
  Pass();
  EXPECT_EQ(rock.guard, -2);
  EXPECT_EQ(rock.E_AMOR, 400);
  EXPECT_EQ(rock.E_LIFE, 950);  // the chip only
}

TEST_F(HitsTest, ArmorWearsDownToABreakThatMarksTheEnemy) {
  struct Case {
    int stage, row, mode;
    int32_t before, expected;
  };
  const Case cases[] = {
      {1, 0, GAME_MODE_STORY, 0, 360}, {3, 4, GAME_MODE_STORY, 0, 180}, {3, 2, GAME_MODE_STORY, 0, 360},
      {5, 0, GAME_MODE_ENBU, 0, 900},  {5, 0, GAME_MODE_STORY, 0, 360}, {6, 0, GAME_MODE_STORY, 0, 0},
      {9, 0, GAME_MODE_STORY, 77, 77},
  };
  // The loop does not call SetUp. It resets only the effects and spawn calls by hand, so other
  // globals carry over from case to case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    ResetGlobal(effects);
    ClearSpawnCalls();
    stageNumber = c.stage;
    gameMode = static_cast<uint8_t>(c.mode);
    activeSpecials[BOSS_SPECIAL_SLOT].rowIndex = static_cast<uint8_t>(c.row);
    armorBreakFrames = c.before;
    Object();
    EnemySlot& e = Enemy(4, KIND_FAIRY, 1000);
    e.guard = -2;
    e.E_AMOR = 100;  // action 90 wears the plain damage: exactly enough
    Pass();
    EXPECT_EQ(e.guard, 0);
    EXPECT_EQ(e.E_AMOR, 0);
    // The expected break length depends on stage, boss special row and mode. The stage 9 case
    // starts at 77 and keeps it unchanged.
    EXPECT_EQ(armorBreakFrames, c.expected);
    EXPECT_EQ(player.markedSlot, 4);
    EXPECT_EQ(player.markTime, c.expected);
    EXPECT_EQ(freezeFrames, 24);
    EXPECT_EQ(shakeFrames, 56);
    // Broken in this hit: the full damage follows, doubled on the marked enemy.
    EXPECT_EQ(e.E_LIFE, c.expected > 0 ? 800 : 900);
    int sparks = 0;
    for (const EffectSlot& fx : effects) sparks += fx.active != 0 && fx.kind == 31 ? 1 : 0;
    EXPECT_EQ(sparks, 48);
    ASSERT_EQ(Calls("TriggerQuip"), 1);
    // Exactly one quip per break, with the same two arguments in every case.
    EXPECT_EQ(SpawnCallsOf("TriggerQuip")[0].args, (std::vector<double>{1, 0}));
  }
}

// Each spark draws its shape's angle first, then its turn, then its speed.
// The values follow from the generator's first outputs for seed 12345.
TEST_F(HitsTest, ArmorBreakSparksDrawAngleThenTurnThenSpeed) {
  struct Spark {
    int k, direction;
    float speed;
    int angle;
  };
  // As the table reads, speed is 1 + 0.04 times the third draw (5 gives 1.2, 9 gives 1.36), and
  // direction is the second draw plus 90 times the spark's index k.
  const Spark expected[] = {
      {0, 80, 1.2f, 669},    // draws 669, 80, 5
      {1, 106, 1.0f, 94},    // draws 94, 16, 0: turn 16 + 90
      {2, 254, 1.36f, 147},  // draws 147, 74, 9: turn 74 + 180
  };
  Object();
  EnemySlot& e = Enemy(4, KIND_FAIRY, 1000);
  e.guard = -2;
  e.E_AMOR = 100;
  // The reseed must come right before Pass, so that the sparks take the generator's first outputs.
  SeedRandom(12345);
  Pass();
  for (const Spark& s : expected) {
    SCOPED_TRACE(s.k);
    const EffectSlot* spark = nullptr;
    for (const EffectSlot& fx : effects) {
      // The spark's param holds its index k, which picks out the first three sparks.
      if (fx.active != 0 && fx.kind == 31 && fx.param == s.k) spark = &fx;
    }
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->angle, s.angle);
    EXPECT_FLOAT_EQ(spark->speed, s.speed);
    EXPECT_FLOAT_EQ(spark->velX, spark->speed * CosOf(s.direction));
    EXPECT_FLOAT_EQ(spark->velY, spark->speed * NegSinOf(s.direction));
  }
  // 144 spark draws, as before, and one more by the rest of the hit: the next
  // number is the generator's 146th output.
  EXPECT_EQ(RandomInt(999), 769);
}

TEST_F(HitsTest, AnArmoredEnemyTakesAChipAndNoReaction) {
  // The chip is 0.5 of the 100 on normal. On hard it is 0.4 of 100 = 40, then scaled by 0.8 to 32,
  // the same scale that turns 10 into 8 in DamageScales. The armor still loses the full 100.
  for (const auto& [level, chip] : {std::pair{DIFFICULTY_NORMAL, 50}, std::pair{DIFFICULTY_HARD, 32}}) {
    difficulty = level;
    // No SetUp between the two levels; Object and Enemy reset their own slots.
    Object();
    EnemySlot& e = Enemy(2, KIND_FAIRY, 1000);
    e.guard = -2;
    e.E_AMOR = 10000;
    Pass();
    EXPECT_EQ(e.E_AMOR, 9900);
    EXPECT_EQ(e.E_LIFE, 1000 - chip) << "hard: 0.4 of the damage, then the hard scale";
    EXPECT_EQ(e.state, ENEMY_NORMAL);
    EXPECT_EQ(e.guard, -2);
    EXPECT_EQ(phaseClockHold, 20);
  }
}

TEST_F(HitsTest, ASegmentHandsItsChipToTheBoss) {
  EnemySlot& boss = Boss(KIND_BOSS_STAGE4, 100, 0);
  // The boss is placed 500 px away, so only the segment is in the object's reach.
  boss.E_X = PX + 500;
  Object();
  EnemySlot& seg = Enemy(5, KIND_CHAIN_SEGMENT, 9000);
  seg.frame = 96;
  seg.guard = -2;
  Pass();
  // The segment's chip of 25 lands on the boss and falls from 100 to 75, while the segment keeps
  // its 9000.
  EXPECT_EQ(boss.E_LIFE, 75);
  EXPECT_EQ(seg.E_LIFE, 9000);
  EXPECT_EQ(Calls("TriggerQuip"), 0);
  boss.E_LIFE = 20;
  // A fresh object is needed, since the first has already hit this segment.
  Object();
  Pass();
  // From 20, the chip leaves the boss at 1 rather than 0, and the single quip comes with it.
  EXPECT_EQ(boss.E_LIFE, 1);
  EXPECT_EQ(Calls("TriggerQuip"), 1);
}

TEST_F(HitsTest, HeavyHitsLeaveNoSliverAndInvulnerableEnemiesStillCount) {
  Header().damage = 300;
  // With 300 damage, 340 life falls to 0 and the enemy is defeated instead of keeping 40. 380 life
  // keeps 80 with knockback. Both record the life before the hit and the damage dealt.
  for (const auto& [life, left, state] : {std::tuple{340, 0, ENEMY_DEFEATED}, std::tuple{380, 80, ENEMY_KNOCKBACK}}) {
    Object();
    EnemySlot& e = Enemy(1, KIND_FAIRY, static_cast<int16_t>(life));
    Pass();
    EXPECT_EQ(e.E_LIFE, left);
    EXPECT_EQ(e.state, state);
    EXPECT_EQ(e.lifeBeforeHit, life);
    EXPECT_EQ(e.damageReceived, 300);
  }

  enemiesInvulnerable = 1;
  gameMode = GAME_MODE_ENBU;
  // No SetUp here, so the tallies are zeroed by hand before the invulnerable hit is counted.
  EDAMAGE_SUM = comboDamage = comboHits = 0;
  Object();
  EnemySlot& e = Enemy(1, KIND_FAIRY, 500);
  Pass();
  EXPECT_EQ(e.E_LIFE, 500);
  EXPECT_EQ(EDAMAGE_SUM, 300);
  EXPECT_EQ(comboDamage, 300);
  EXPECT_EQ(comboHits, 1);
  EXPECT_EQ(enbuHitCount, 1u);
}

TEST_F(HitsTest, ScoreStopsGrowingWhenPowerIsFull) {
  // Impact 10 gives 20 score and lifts power from 4490 to its 4500 cap. The second hit, from a
  // fresh object, adds neither.
  Header().impact = 10;
  power = 4490;
  Object();
  Enemy(1, KIND_FAIRY, 1000);
  Pass();
  EXPECT_EQ(score, 20);
  EXPECT_EQ(power, 4500);
  Object();
  Pass();
  EXPECT_EQ(score, 20);
  EXPECT_EQ(power, 4500);
}

TEST_F(HitsTest, DamageScales) {
  struct Case {
    const char* name;
    int base;
    // Each case changes globals after SetUp, and the reset object reads header damage 100.
    void (*arrange)();
    int expected;
  };
  const Case cases[] = {
      {"a base of 0 still hurts", 0, [] {}, 1},
      {"the marked enemy takes double", 10, [] { player.markedSlot = 3, player.markTime = 1; }, 20},
      {"both buffs", 10, [] { player.attackBuffTime = player.styleBuffTime = 1; }, 15},
      {"event 14 on another action", 10, [] { markedEnemyEvent.active = 1, markedEnemyEvent.kind = 14; }, 15},
      {"event 0 leaves this action alone", 10, [] { markedEnemyEvent.active = 1; }, 10},
      {"hard", 10, [] { difficulty = DIFFICULTY_HARD; }, 8},
      {"hard keeps at least 1", 1, [] { difficulty = DIFFICULTY_HARD; }, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    c.arrange();
    // The 3 is the enemy slot, matching the marked slot of the second case.
    EXPECT_EQ(ComputeAttackDamage(Object(), c.base, 3), c.expected) << c.name;
  }
  // With header damage 0 and base 0 the result is 0, while the first case, with header damage 100,
  // gives 1.
  Header().damage = 0;
  EXPECT_EQ(ComputeAttackDamage(Object(), 0, 3), 0);
}

// ---------------------------------------------------------------------------
// Reaction and pause
// ---------------------------------------------------------------------------

TEST_F(HitsTest, TheReactionFollowsTheHitKind) {
  struct Case {
    int kind;
    uint8_t state, action;
    // The table is for facing 0. Facing 1 negates dx and leaves dy as it is.
    float dx, dy;  // for an object facing right
  };
  const Case cases[] = {
      {0, ENEMY_KNOCKBACK, 3, 1.5f, 0},       {1, ENEMY_KNOCKBACK, 3, 1.5f, 0},
      {2, ENEMY_KNOCKBACK, 3, 1.5f, 0},       {13, ENEMY_NORMAL, 0, 0, 0},
      {3, ENEMY_DEFEATED, 4, 4, -1.25f},      {4, ENEMY_DEFEATED, 4, 0, -2.875f},
      {14, ENEMY_DEFEATED, 4, 0, -2.875f},    {5, ENEMY_DEFEATED, 4, 0.05f, -1.5f},
      {6, ENEMY_DEFEATED, 4, 0.0125f, 4.5f},  {7, ENEMY_DEFEATED, 4, 2, -2},
      {8, ENEMY_DEFEATED, 4, 0.375f, -0.15f},
  };
  for (const Case& c : cases) {
    for (const uint8_t facing : {0, 1}) {
      SetUp();
      Header().hitKind = static_cast<uint8_t>(c.kind);
      Object().facing = facing;
      EnemySlot& e = Enemy(1, KIND_FAIRY, 1000);
      Pass();
      const float dir = facing == 0 ? 1.0f : -1.0f;
      SCOPED_TRACE(testing::Message() << "hit kind " << c.kind << " facing " << int(facing));
      EXPECT_EQ(e.state, c.state);
      EXPECT_EQ(e.action, c.action);
      EXPECT_FLOAT_EQ(e.E_DX, c.dx * dir);
      EXPECT_FLOAT_EQ(e.E_DY, c.dy);
      EXPECT_EQ(e.E_LIFE, 900);
      // Only hit kinds 4 and 14 set the launched flag, and only kind 7 starts 8 slow-motion
      // frames.
      EXPECT_EQ(player.launchedEnemy, c.kind == 4 || c.kind == 14 ? 1 : 0);
      EXPECT_EQ(slowMotionFrames, c.kind == 7 ? 8 : 0);
    }
  }
  // Kind 9 throws it almost straight up; kind 13 knocks back during an armor break.
  Header().hitKind = 9;
  Object();
  EnemySlot& thrown = Enemy(1, KIND_FAIRY, 1000);
  Pass();
  EXPECT_GE(thrown.angle, 170);
  EXPECT_LE(thrown.angle, 190);
  EXPECT_LT(thrown.E_DY, -11.5f);
  Header().hitKind = 13;
  armorBreakFrames = 100;
  Object();
  EnemySlot& soft = Enemy(2, KIND_FAIRY, 1000);
  Pass();
  EXPECT_EQ(soft.state, ENEMY_KNOCKBACK);
  // During an armor break, kind 13 gives knockback at 0.15 of the 1.5 push.
  EXPECT_FLOAT_EQ(soft.E_DX, 1.5f * 0.15f);
}

TEST_F(HitsTest, HitStopPausesBothSidesAndOnlyCloseHitsFreezeTheStage) {
  // A hit stop of 30 gives each side 15 and the stage a freeze of 10. The stun of 40 passes to the
  // enemy unchanged.
  Header().hitStop = 30;
  Header().stunTime = 40;
  Object();
  EnemySlot& e = Enemy(1, KIND_FAIRY, 1000);
  player.muteki = 90;
  Pass();
  EXPECT_EQ(freezeFrames, 10);
  EXPECT_EQ(e.hitStop, 15);
  EXPECT_EQ(e.stunTime, 40);
  EXPECT_EQ(player.hitStop, 15);
  EXPECT_EQ(player.muteki, 31);
  EXPECT_EQ(shakeFrames, 60);

  SetUp();
  Header().hitStop = 30;
  Header().noAttackerStop = 1;
  // A free-moving object whose header has noAttackerStop set freezes neither the stage nor the
  // character.
  Object(true);
  Enemy(1, KIND_FAIRY, 1000);
  Pass();
  EXPECT_EQ(freezeFrames, 0);
  EXPECT_EQ(player.hitStop, 0);
  EXPECT_EQ(player.muteki, 1);
}

TEST_F(HitsTest, AnAirHitOfAGluedObjectHalvesTheCharactersSpeeds) {
  struct Case {
    bool freeMoving;
    int kind;
    bool halved;
  };
  // The speeds are halved only for the glued object with hit kind 0. Kinds 12 and 15, or a
  // free-moving object, keep them.
  for (const Case& c : {Case{false, 0, true}, Case{false, 12, false}, Case{false, 15, false}, Case{true, 0, false}}) {
    SetUp();
    Header().hitKind = static_cast<uint8_t>(c.kind);
    player.state = PSTATE_AIR_ATTACK;
    player.jumpf = 1;
    player.dx = 2;
    player.dy = -1;
    Object(c.freeMoving);
    Enemy(1, KIND_FAIRY, 1000);
    Pass();
    EXPECT_FLOAT_EQ(player.dx, c.halved ? 1.0f : 2.0f) << c.kind << " free " << c.freeMoving;
    EXPECT_FLOAT_EQ(player.dy, c.halved ? -0.5f : -1.0f);
  }
}

// ---------------------------------------------------------------------------
// Drops and phase ends
// ---------------------------------------------------------------------------

TEST_F(HitsTest, ABeatenEnemyDropsOrbsByKind) {
  struct Case {
    int kind;
    bool event15;
    int orbs;
    int shots;
  };
  // Life 50 lets the 100 damage beat each enemy. The shots column counts SpawnEnemyAttackObject
  // calls, 16 for the red fuzzball and the first earth spirit.
  const Case cases[] = {
      {KIND_FUZZBALL_WHITE, false, 1, 0},  {KIND_FUZZBALL_RED, false, 1, 16}, {KIND_RABBIT, false, 12, 0},
      {KIND_FAIRY, false, 8, 0},           {KIND_OGRE, false, 16, 0},         {KIND_UFO, false, 3, 0},
      {KIND_EARTH_SPIRIT_1, false, 3, 16}, {KIND_FUZZBALL_WHITE, true, 2, 0}, {KIND_FAIRY, true, 12, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    markedEnemyEvent.active = c.event15 ? 1 : 0;
    markedEnemyEvent.kind = 15;
    Object(true);  // a shot: no orb of the event's own
    Enemy(1, c.kind, 50);
    Pass();
    EXPECT_EQ(orbsDropped.size(), static_cast<size_t>(c.orbs)) << "kind " << c.kind << " event " << c.event15;
    EXPECT_EQ(Calls("SpawnEnemyAttackObject"), c.shots);
  }
  // Already beaten: nothing more.
  SetUp();
  Object();
  // An enemy already at 0 life and defeated drops nothing when hit again.
  EnemySlot& e = Enemy(1, KIND_RABBIT, 0);
  e.state = ENEMY_DEFEATED;
  Pass();
  EXPECT_TRUE(orbsDropped.empty());
}

TEST_F(HitsTest, ARockOpensItsPassageAndARiderTakesItsShotWithIt) {
  // The last argument tags each line. The rock's pattern of 4 clears only the line tagged 4, and
  // the line tagged 5 stays a wall.
  const int opened = AddTerrainLine(areaMaps[0], TERRAIN_RIGHT, 1100, 300, 1100, 500, 0, 4);
  const int other = AddTerrainLine(areaMaps[0], TERRAIN_RIGHT, 1200, 300, 1200, 500, 0, 5);
  currentLineCount = areaMaps[0].lineCount;
  Object();
  EnemySlot& rock = Enemy(1, KIND_BREAKABLE_ROCK, 50);
  rock.pattern = 4;
  lastEnemyTarget = 1;
  Pass();
  // The beaten rock frees its slot, clears lastEnemyTarget (set to it above), and leaves 72 debris
  // effects and one orb.
  EXPECT_EQ(rock.state, ENEMY_FREE);
  EXPECT_EQ(lastEnemyTarget, NO_SLOT);
  EXPECT_EQ(areaMaps[0].lines[opened].type, TERRAIN_NONE);
  EXPECT_EQ(areaMaps[0].lines[other].type, TERRAIN_RIGHT);
  int debris = 0;
  for (const EffectSlot& fx : effects) debris += fx.active != 0 && fx.kind == 57 ? 1 : 0;
  EXPECT_EQ(debris, 72);
  EXPECT_EQ(orbsDropped.size(), 1u);

  // Riders: a ridden shot of the stage-2 boss goes with them; an index
  // outside the table (999 among them) frees nothing.
  enemySlots[0].pattern = 2;
  // A rider's pattern indexes attackObjects. Slot 300 belongs to the stage-2 boss and slot 301 to
  // a fairy.
  AttackObject& shot = attackObjects[300];
  shot.state = ATTACK_ACTIVE;
  shot.side = SIDE_ENEMY;
  shot.ownerKind = KIND_BOSS_STAGE2;
  AttackObject& stranger = attackObjects[301];
  stranger = shot;
  stranger.ownerKind = KIND_FAIRY;
  for (const uint16_t ridden : {uint16_t{300}, uint16_t{301}, uint16_t{999}, uint16_t{5000}}) {
    EnemySlot& rider = Enemy(2, KIND_SHOT_RIDER, 10);
    rider.pattern = ridden;
    // A fresh object per rider, updated directly, so the shot slots are changed only by the
    // rider's defeat.
    UpdatePlayerAttackObject(Object());  // the enemies' objects stay as they are
    EXPECT_EQ(rider.state, ENEMY_FREE);
  }
  EXPECT_EQ(shot.state, ATTACK_FREE);
  EXPECT_EQ(stranger.state, ATTACK_ACTIVE);
  // The boss slot's pattern, set to 2 above, is expected at 0. Over four riders the quip comes
  // once.
  EXPECT_EQ(enemySlots[0].pattern, 0);
  EXPECT_EQ(SpawnCallsOf("TriggerQuip").size(), 1u);  // quip 30 once
}

TEST_F(HitsTest, ABossPhaseEndsWithItsBonusAndOrbs) {
  struct Case {
    uint8_t mode;
    int32_t bonus;
    size_t phaseOrbs;
  };
  for (const Case& c :
       {Case{GAME_MODE_STORY, 12345, 32}, Case{GAME_MODE_BOSS_RUSH, 12345, 10}, Case{GAME_MODE_STORY, 0, 12}}) {
    SetUp();
    gameMode = c.mode;
    ResetGlobal(extraRunData);
    Object();
    EnemySlot& boss = Boss(KIND_BOSS_STAGE1, 50, c.bonus);
    // centerY is expected to end at -4. SetUp's copy of the defaults restores it for the next
    // case.
    enemyKindStats[KIND_BOSS_STAGE1].centerY = 40;
    Pass();
    EXPECT_EQ(orbsDropped.size(), 1 + c.phaseOrbs) << "one for the kill, then the phase's";
    EXPECT_EQ(boss.phasesLeft, 1);
    EXPECT_EQ(boss.E_LIFE, 0);
    EXPECT_EQ(activeSpecials[BOSS_SPECIAL_SLOT].active, 0);
    EXPECT_EQ(freezeFrames, 42);
    EXPECT_EQ(slowMotionFrames, 128);
    EXPECT_EQ(enemyKindStats[KIND_BOSS_STAGE1].centerY, -4);
    EXPECT_EQ(score, c.mode == GAME_MODE_STORY ? c.bonus : 0);
    EXPECT_EQ(bossRushBonus[0], c.mode == GAME_MODE_BOSS_RUSH ? static_cast<uint32_t>(c.bonus) : 0u);
    EXPECT_EQ(phaseResult, 2);  // a normal phase without a hit taken
  }

  // A boss that may not lose its phase keeps one life and opens an armor break.
  SetUp();
  Object();
  EnemySlot& tough = Boss(KIND_BOSS_STAGE1, 50, 0);
  // Hit kind 14 leaves the boss at 1 life and starts a 360-frame armor break. The special slot
  // stays on.
  Header().hitKind = 14;
  Pass();
  EXPECT_EQ(tough.E_LIFE, 1);
  EXPECT_EQ(armorBreakFrames, 360);
  EXPECT_EQ(activeSpecials[BOSS_SPECIAL_SLOT].active, 1);
}

TEST_F(HitsTest, TheStageFourBossTakesItsAttendantsAlong) {
  // A 400-wide object reaches the near slots; the segments, 2000 px away, are out of reach.
  Object(false, 400);
  EnemySlot& boss = Boss(KIND_BOSS_STAGE4, 50, 0);
  for (int s = 1; s <= 22; ++s) Enemy(s, KIND_CHAIN_SEGMENT, 9000, PX + 2000);
  EnemySlot& skipped = Enemy(23, KIND_FAIRY, 1000);
  EnemySlot& next = Enemy(24, KIND_FAIRY, 1000);
  Pass();
  EXPECT_EQ(boss.phasesLeft, 1);
  // The phase end frees all 22 segments. Slot 23, though in reach, is expected untouched, and slot
  // 24 takes the usual 100.
  for (int s = 1; s <= 22; ++s) EXPECT_EQ(enemySlots[s].state, ENEMY_FREE) << s;
  EXPECT_EQ(skipped.E_LIFE, 1000);
  EXPECT_EQ(next.E_LIFE, 900);
}

// ---------------------------------------------------------------------------
// Tallies
// ---------------------------------------------------------------------------

TEST_F(HitsTest, TalliesOfTheModes) {
  // Boss rush: gauge attacks count, stopping at the byte's top.
  gameMode = GAME_MODE_BOSS_RUSH;
  // Action 29 copies the test row, so it hits like ACT. Each loop gives a fresh object and enemy,
  // so both passes hit.
  player.motionHeaders[29] = Header();
  player.motionFrames[29][0] = player.motionFrames[ACT][0];
  PARAM2 = 254;
  for (int i = 0; i < 2; ++i) {
    Object().action = 29;
    Enemy(1, KIND_FAIRY, 1000);
    Pass();
  }
  // 254 plus two hits stops at 255 instead of wrapping.
  EXPECT_EQ(PARAM2, 255);

  // Practice: the running attack is marked used; each attack counts once.
  SetUp();
  gameMode = GAME_MODE_PRACTICE;
  player.attackNo = 3;
  Object();
  Enemy(1, KIND_FAIRY, 1000);
  Enemy(2, KIND_FAIRY, 1000);
  player.motionHeaders[11] = Header();
  player.motionFrames[11][0] = player.motionFrames[ACT][0];
  // Two enemies are hit in one pass, yet the use count rises by 1 and attack 3 is marked used
  // once.
  attackObjects[0].action = 11;
  const uint16_t usesBefore = attackUseCounts[3];
  Pass();
  EXPECT_EQ(extraData.practiceAttacksUsed[3], 1);
  EXPECT_EQ(attackUseCounts[3], usesBefore + 1);
  EXPECT_EQ(player.attackHitFlag, 1);
}

}  // namespace

extern "C" {
// Under the linker's --wrap option, SpawnOrb calls land here. The kind is recorded, then the call
// is passed to the real function so orbs still spawn.
void __real__Z8SpawnOrbiff(int, float, float);
void __wrap__Z8SpawnOrbiff(int kind, float x, float y) {
  orbsDropped.push_back(kind);
  __real__Z8SpawnOrbiff(kind, x, y);
}
void __real__Z17OpenTutorialPopupii(int, int);
// Records the popup id and passes the call on, so the popup still opens.
void __wrap__Z17OpenTutorialPopupii(int channel, int id) {
  popupsOpened.push_back(id);
  __real__Z17OpenTutorialPopupii(channel, id);
}
}
