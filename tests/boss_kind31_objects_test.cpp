// The stage-1 boss's attack objects: their set-up by spawning action, the
// spawners' timelines, the orb and its two cuts, the ring of 48, their
// lifetimes, their contact with the character and their look, spawned
// through the enemies' own spawner from the boss's slot or its copies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/main_loop.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/boss_fixture.h"
#include "support/effect_draw_fixture.h"
#include "support/enemy_fixture.h"
#include "support/spawn_queries.h"
#include "wrap/spawn_calls.h"

namespace {

// SetUp and the drawing fixture both load the boss's motion tables into this slot before anything
// is spawned.
constexpr int kSlot = 6;  // the stage-1 boss's motion slot

// The boss in slot 0 at (800, 300) and its objects in an open area (no terrain).
struct Kind31Objects : EnemyTest {
  // The boss's tables are loaded before it is placed, because its objects are spawned through the
  // boss's slot or copies that play its rows. phasesLeft 5 is the ordinary setting that the set-up
  // cases compare with the last phase (1). The character at (200, 100) is what the air ring turns
  // toward.
  void SetUp() override {
    EnemyTest::SetUp();
    LoadBossTables(KIND_BOSS_STAGE1, kSlot, FillMotionHeadersKind31, FillMotionFramesKind31);
    EnemySlot& boss = Place(0, KIND_BOSS_STAGE1, 800, 300, ENEMY_ACTION);
    boss.isBoss = 1;
    boss.phasesLeft = 5;
    player.x = 200;
    player.y = 100;
    player.LIFE = 500;
    // Placement's own calls are dropped, so each test counts only the spawns it causes.
    ClearSpawnCalls();
  }

  // The object the boss spawns from `action` (frame 0) with pattern c.
  static AttackObject& Spawn(int action, int c, int facing = 0) { return SpawnBossObject(action, c, facing); }
  static AttackObject* Newest() { return NewestEnemyObject(); }
  // n frames of the attack-object pass.
  static void Frames(int n) {
    // Sounds are cleared at the start of each frame, so Sounds() afterwards holds only what the
    // last frame played.
    for (int k = 0; k < n; ++k) {
      ClearSoundsPlayedThisFrame();
      UpdateAttackObjects();
    }
  }
  // Frames until the object is freed (at most `limit`); the frames run.
  static int FramesToFree(const AttackObject& o, int limit) {
    // The state is checked before every frame, so an object that is already free gives 0. A result
    // equal to limit cannot be told apart from freeing on the last allowed frame, so callers pass
    // limits well above the counts they expect.
    int n = 0;
    while (o.state != ATTACK_FREE && n < limit) {
      Frames(1);
      ++n;
    }
    return n;
  }
};

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

struct SetUpCase {
  const char* what;
  // hard selects DIFFICULTY_HARD. loop is written to the boss's loop clock, and phasesLeft,
  // patternArg and bossAngle go onto the boss slot, all before the spawn.
  int action, c, facing, hard, loop, phasesLeft, patternArg, bossAngle;
  int angle;    // -1: not checked
  float speed;  // -1: not checked
  int state;
  int sound;  // -1: none
};

// An angle or speed of -1 skips that check, and a sound of -1 expects no spawn sound. Only the
// boss's fields change the outcome: the ring shot's speed falls from 6 to 2.4 when phasesLeft is
// 1, and the hard ring's heading is 152 with c 3 and patternArg 10 but 16 with c 4 and patternArg
// 11.
constexpr SetUpCase kSetUps[] = {
    {"ring shot", 7, 5, 0, 0, 40, 5, 0, 0, 160, 6, ATTACK_ACTIVE, SE_SHOT05},
    {"ring shot, last phase", 7, 5, 0, 0, 40, 1, 0, 0, 160, 2.4f, ATTACK_ACTIVE, SE_SHOT05},
    {"hard ring, odd", 7, 3, 0, 1, 40, 5, 10, 0, 152, 0.5f, ATTACK_ACTIVE, SE_SHOT05},
    {"hard ring, even", 7, 4, 0, 1, 40, 5, 11, 0, 16, 0.5f, ATTACK_ACTIVE, SE_SHOT05},
    {"hard air ring, last phase", 7, 104, 0, 1, 40, 1, 0, 0, 16, 5, ATTACK_ACTIVE, SE_SHOT05},
    {"hard ground ring, last phase", 7, 4, 0, 1, 500, 1, 0, 0, 536, 2, ATTACK_ACTIVE, SE_SHOT05},
    {"contact box", 8, 0, 1, 0, 0, 5, 0, 0, -1, -1, ATTACK_VANISHING, -1},
    {"hopping debris", 9, 101, 1, 0, 0, 5, 0, 0, 440, 1, ATTACK_ACTIVE, SE_SHOT06},
    {"rock", 11, 201, 0, 0, 0, 5, 0, 0, -1, -1, ATTACK_ACTIVE, -1},
    {"pillar", 13, 102, 0, 0, 0, 5, 0, 0, -1, -1, ATTACK_VANISHING, SE_SHOT06},
    {"column shot", 13, 5, 0, 0, 0, 5, 0, 0, -1, -1, ATTACK_ACTIVE, -1},
    {"spawner", 14, 107, 0, 0, 0, 5, 0, 0, 0, -1, ATTACK_VANISHING, SE_SHOT06},
    {"turret shot out", 14, 0, 0, 0, 0, 5, 0, 100, 100, 6, ATTACK_ACTIVE, SE_SHOT06},
    {"turret shot in", 14, 1, 0, 0, 0, 5, 0, 700, 340, 6, ATTACK_ACTIVE, SE_SHOT06},
    {"orb", 15, 0, 0, 0, 0, 5, 0, 0, -1, -1, ATTACK_VANISHING, SE_SHOT06},
    {"blade", 16, 3, 0, 0, 0, 5, 0, 0, -1, -1, ATTACK_ACTIVE, SE_ACT09},
    {"hard beam 0", 18, 0, 0, 1, 0, 5, 0, 0, 552, -1, ATTACK_VANISHING, SE_SHOT06},
    {"hard beam 1", 18, 1, 0, 1, 0, 5, 0, 0, 528, -1, ATTACK_VANISHING, SE_SHOT06},
    {"hard beam 80", 18, 80, 0, 1, 0, 5, 0, 0, 312, -1, ATTACK_VANISHING, SE_SHOT06},
    {"hard beam 81", 18, 81, 0, 1, 0, 5, 0, 0, 48, -1, ATTACK_VANISHING, SE_SHOT06},
    {"beam 3", 18, 3, 0, 0, 0, 5, 0, 0, 440, -1, ATTACK_VANISHING, SE_SHOT06},
    {"beam 4", 18, 4, 0, 0, 0, 5, 0, 0, 690, -1, ATTACK_VANISHING, SE_SHOT06},
    {"plain action", 3, 0, 0, 0, 0, 5, 0, 0, -1, -1, ATTACK_ACTIVE, SE_SHOT06},
};

TEST_F(Kind31Objects, SetUpGivesHeadingSpeedStateAndSpawnSound) {
  for (const SetUpCase& c : kSetUps) {
    SCOPED_TRACE(c.what);
    // The object pool and spawn log are emptied for each case, so no earlier row's object or call
    // is counted.
    ResetGlobal(attackObjects);
    ClearSpawnCalls();
    difficulty = c.hard != 0 ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    BossLoopTime() = static_cast<uint16_t>(c.loop);
    EnemySlot& boss = enemySlots[0];
    boss.phasesLeft = static_cast<uint8_t>(c.phasesLeft);
    boss.patternArg = static_cast<uint16_t>(c.patternArg);
    boss.angle = static_cast<uint16_t>(c.bossAngle);
    const AttackObject& o = Spawn(c.action, c.c, c.facing);
    EXPECT_EQ(o.state, c.state);
    if (c.angle >= 0) {
      EXPECT_EQ(o.angle, c.angle);
    }
    if (c.speed >= 0) {
      EXPECT_FLOAT_EQ(o.speed, c.speed);
      // Velocity must be speed along the heading, computed with the same CosOf and NegSinOf
      // helpers, so the check holds for whatever angle the row expects.
      EXPECT_FLOAT_EQ(o.velX, CosOf(o.angle) * o.speed);
      EXPECT_FLOAT_EQ(o.velY, NegSinOf(o.angle) * o.speed);
    }
    EXPECT_EQ(Sounds(), c.sound < 0 ? std::vector<double>{} : std::vector<double>{double(c.sound)});
    if (c.action == 18) {  // moved 800 px back from where it was cast, its warning there
      EXPECT_NEAR(o.posX, 800 - 800 * CosOf(c.angle), 1e-3);
      EXPECT_NEAR(o.posY, 300 - 800 * NegSinOf(c.angle), 1e-3);
      // ASSERT ends the case when the warning was not spawned exactly once, so args[0] is never
      // read from an empty list.
      ASSERT_EQ(SpawnCallCount("SpawnHighEffect"), 1);
      EXPECT_EQ(SpawnCallsOf("SpawnHighEffect")[0].args[0], 49);
    }
  }
}

// Patterns 200 to 205 give the second layout: pattern c - 200, kindFlag 1, and pairs mirrored
// about the boss's x 800 at ±30, ±330 and ±390 px. The outer pair stands lower, at y 452 against
// 420.
TEST_F(Kind31Objects, PillarsOfTheSecondLayoutStandAroundTheBoss) {
  std::vector<std::pair<float, float>> at;
  for (int c = 200; c <= 205; ++c) {
    const AttackObject& o = Spawn(13, c);
    EXPECT_EQ(o.pattern, c - 200);
    EXPECT_EQ(o.kindFlag, 1);
    at.push_back({o.posX - 800, o.posY});
  }
  const std::vector<std::pair<float, float>> want = {{30, 420},   {-30, 420}, {330, 420},
                                                     {-330, 420}, {390, 452}, {-390, 452}};
  EXPECT_EQ(at, want);
}

// Facing mirrors the table offset about the boss's x 800. c 0 sits 140 px to one side (660 or 940)
// and c 19 sits 67 px to one side (867 or 733), while y, width and pattern stay the same. Each
// blade copies the boss's E_DX and E_DY as its velocity.
TEST_F(Kind31Objects, BladesArePlacedFromTheTableMirroredByTheBoss) {
  struct Case {
    int c, facing;
    float x, y;
    int width, pattern;
  };
  const Case cases[] = {
      {0, 0, 660, 340, 48, 0}, {0, 1, 940, 340, 48, 0}, {19, 0, 867, 356, 113, 1}, {19, 1, 733, 356, 113, 1}};
  enemySlots[0].E_DX = 1.5f;
  enemySlots[0].E_DY = -0.5f;
  for (const Case& c : cases) {
    const AttackObject& o = Spawn(16, c.c, c.facing);
    EXPECT_EQ(o.posX, c.x) << c.c << " facing " << c.facing;
    EXPECT_EQ(o.posY, c.y);
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.pattern, c.pattern);
    EXPECT_EQ(o.velX, 1.5f) << "moves with the boss";
    EXPECT_EQ(o.velY, -0.5f);
  }
}

// The check allows ±60 px about each layout centre, so the exact x may vary within that band. For
// c 101, shift +180 and centre -300 put posX between 620 and 740. Every rock starts at y -64 with
// velX 0 and velY between 1 and 1.16.
TEST_F(Kind31Objects, RocksFallFromAboveInTheirLayouts) {
  // c 100..103: +-300 and +-420 shifted right; c 400: the same shifted left.
  for (const auto& [c, centre] :
       {std::pair{100, 300}, std::pair{101, -300}, std::pair{102, 420}, std::pair{400, 300}, std::pair{401, -300}}) {
    const AttackObject& o = Spawn(11, c);
    const float shift = c >= 300 ? -180.0f : 180.0f;
    EXPECT_GE(o.posX - 800 - shift, centre - 60) << c;
    EXPECT_LE(o.posX - 800 - shift, centre + 60) << c;
    EXPECT_EQ(o.posY, -64);
    EXPECT_EQ(o.velX, 0);
    EXPECT_GE(o.velY, 1);
    EXPECT_LE(o.velY, 1.16f);
  }
}

// ---------------------------------------------------------------------------
// Motion and lifetimes
// ---------------------------------------------------------------------------

struct LifeCase {
  const char* what;
  int action, c, hard;
  // Counts the frames FramesToFree runs, including the frame on which the object is freed.
  int frames;  // until freed
};

// Only the fan shot is given both difficulties: 302 frames normally and 602 on hard.
constexpr LifeCase kLives[] = {
    {"ring shot", 7, 0, 0, 162},
    {"stream", 10, 1, 0, 162},
    {"ground debris: 121 ticks, then freed", 9, 0, 0, 123},
    {"column shot", 13, 3, 0, 26},
    {"turret shot", 14, 0, 0, 98},
    {"fan shot", 14, 60, 0, 302},
    {"hard fan shot", 14, 60, 1, 602},
    {"blade", 16, 0, 0, 5},
    {"beam: 60 ticks of warning, then 37", 18, 0, 0, 61 + 37},
    {"ring of 48", 19, 0, 0, 302},
};

// The 1000-frame limit is above the longest expected life (602), so an object that never frees
// shows up as 1000.
TEST_F(Kind31Objects, Lifetimes) {
  for (const LifeCase& c : kLives) {
    SCOPED_TRACE(c.what);
    ResetGlobal(attackObjects);
    difficulty = c.hard != 0 ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    const AttackObject& o = Spawn(c.action, c.c);
    EXPECT_EQ(FramesToFree(o, 1000), c.frames);
  }
}

// The expected velX after 56 frames equals v0 multiplied by 0.97 four times per frame (56 × 4 =
// 224).
TEST_F(Kind31Objects, ShotsPaceAndTurnAtAge56) {
  // Air ring: slows, then turns toward the character at 0.22.
  AttackObject& air = Spawn(7, 100);
  const float v0 = air.velX;
  Frames(56);
  EXPECT_NEAR(air.velX, v0 * std::pow(0.97f, 224), 1e-4);
  // The position is truncated to whole pixels before the turning frame, because the heading
  // expected on the next frame is DirectionBetween from these integers to the character at (200,
  // 100).
  const int x = TruncToInt32(air.posX), y = TruncToInt32(air.posY);
  Frames(1);
  EXPECT_EQ(air.angle, DirectionBetween(x, y, 200, 100));
  EXPECT_NEAR(std::hypot(air.velX, air.velY), 0.22f, 1e-5);
  // The stream levels out: along its flag plus the boss's facing.
  enemySlots[0].facing = 1;
  AttackObject& stream = Spawn(10, 2, 1);
  Frames(57);
  EXPECT_EQ(stream.angle, 360);
  EXPECT_NEAR(stream.velX, -0.22f, 1e-5);
}

// Spawned with facing 1, the box sits at (770, 335): 30 px left of and 35 px below the boss at
// (800, 300).
TEST_F(Kind31Objects, TheContactBoxHurtsOnlyWhileTheBossDashes) {
  EnemySlot& boss = enemySlots[0];
  AttackObject& o = Spawn(8, 0, 1);
  EXPECT_EQ(o.posX, 770);
  EXPECT_EQ(o.posY, 335);
  // With the boss facing left, E_DX 1.9 leaves the box harmless (ATTACK_VANISHING) and -2.0 arms
  // it. Either way, on the same frame the box follows the boss's x, staying 42 px to its left.
  for (const auto& [dx, state] : {std::pair{1.9f, ATTACK_VANISHING}, std::pair{-2.0f, ATTACK_ACTIVE}}) {
    boss.E_DX = dx;
    boss.E_X += 10;
    Frames(1);
    EXPECT_EQ(o.state, state) << dx;
    EXPECT_FLOAT_EQ(o.posX, boss.E_X - 30 - 12) << "on the boss, plus its launch speed";
  }
  // Once the boss leaves ENEMY_ACTION, the box is freed on the next frame.
  boss.state = ENEMY_NORMAL;
  Frames(1);
  EXPECT_EQ(o.state, ATTACK_FREE);
}

// A blocked debris object is freed on its next frame, together with one moving high effect whose
// second argument is 43.
TEST_F(Kind31Objects, BlockedDebrisIsFreedWithAPuffAndRocksFadeBelow400) {
  AttackObject& debris = Spawn(9, 1);
  debris.state = ATTACK_BLOCKED;
  Frames(1);
  EXPECT_EQ(debris.state, ATTACK_FREE);
  ASSERT_EQ(SpawnCallCount("SpawnMovingHighEffect"), 1);
  EXPECT_EQ(SpawnCallsOf("SpawnMovingHighEffect")[0].args[1], 43);

  AttackObject& rock = Spawn(11, 0);
  // Falling from y 390 at velY 3, the rock is still active after one frame and vanishing after the
  // second. It then takes 16 more frames to be freed.
  rock.posY = 390;
  rock.velY = 3;
  Frames(1);
  EXPECT_EQ(rock.state, ATTACK_ACTIVE);
  Frames(1);
  EXPECT_EQ(rock.state, ATTACK_VANISHING) << "past y 400";
  EXPECT_EQ(FramesToFree(rock, 100), 16);
}

// A spawner of kind p from the boss, and the ages of its firing ticks with
// what each spawned from `action`.
struct Firing {
  int age;
  // age is the spawner's age at the start of the firing frame, and patterns holds what that frame
  // spawned from the given action.
  std::vector<int> patterns;
};

// Spawn calls are cleared before every frame, so ObjectPatterns sees only that frame's spawns. The
// loop stops early once the spawner is freed.
std::vector<Firing> RunSpawner(AttackObject& o, int action, int frames) {
  std::vector<Firing> out;
  for (int k = 0; k < frames && o.state != ATTACK_FREE; ++k) {
    const int age = o.age;
    ClearSpawnCalls();
    Kind31Objects::Frames(1);
    std::vector<int> patterns = ObjectPatterns(action);
    if (!patterns.empty()) out.push_back({age, patterns});
  }
  return out;
}

// Firings start at age 140 and come in bursts every 60 ticks: normally on the first 30 ticks of
// each burst where age mod 3 = 1, and on hard on all of the first 40. Each firing spawns three air
// rings: 100 plus (age / 3) mod 30, then two more 10 and 20 further round mod 30. At age 142, 47
// mod 30 = 17 gives 117, 127 and 107.
TEST_F(Kind31Objects, AnOrbitingTurretFiresTripleAirRingsInBursts) {
  for (const int hard : {0, 1}) {
    SCOPED_TRACE(hard);
    ResetGlobal(attackObjects);
    difficulty = hard != 0 ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    AttackObject& turret = Spawn(14, 100);
    const std::vector<Firing> firings = RunSpawner(turret, 7, 262);
    std::vector<int> ages;
    for (const Firing& f : firings) {
      ages.push_back(f.age);
      const int first = (f.age / 3) % 30;
      EXPECT_EQ(f.patterns, (std::vector<int>{100 + first, 100 + (first + 10) % 30, 100 + (first + 20) % 30}));
    }
    std::vector<int> want;
    for (int a = 140; a < 262; ++a)
      if ((a - 140) % 60 < (hard != 0 ? 40 : 30) && (hard != 0 || a % 3 == 1)) want.push_back(a);
    EXPECT_EQ(ages, want);
  }
  // The shots are air rings at the turret.
  const AttackObject* shot = Newest();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->action, 7);
  EXPECT_EQ(shot->pattern, 1);
}

// The boss's pattern is set to 7 to show that the maker restores it after each ring. Each ring is
// 48 objects with patterns 0 to 47, each holding the maker's slot in its pattern field.
// Subtracting speed along the heading from each position must give the maker's position, so at age
// 1 every object stands speed px out from the maker.
TEST_F(Kind31Objects, ARingMakerMakesRingsOf48CentredOnItself) {
  for (const int hard : {0, 1}) {
    SCOPED_TRACE(hard);
    ResetGlobal(attackObjects);
    difficulty = hard != 0 ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    enemySlots[0].pattern = 7;
    AttackObject& maker = Spawn(14, 105);
    std::vector<int> ages;
    // 440 frames reach past the hard run's last ring, which comes at age 410.
    for (int k = 0; k < 440; ++k) {
      const int age = maker.age;
      ClearSpawnCalls();
      Frames(1);
      const std::vector<int> rings = ObjectPatterns(19);
      if (rings.empty()) continue;
      ages.push_back(age);
      ASSERT_EQ(rings.size(), 48u);
      EXPECT_EQ(rings.front(), 0);
      EXPECT_EQ(rings.back(), 47);
      EXPECT_EQ(enemySlots[0].pattern, 7) << "put back";
      int centred = 0;
      for (const AttackObject& o : attackObjects) {
        if (o.state == ATTACK_FREE || o.action != 19 || o.age != 1) continue;
        EXPECT_EQ(o.pattern, maker.slot);
        const float cx = o.posX - o.speed * CosOf(o.angle), cy = o.posY - o.speed * NegSinOf(o.angle);
        centred += std::fabs(cx - maker.posX) < 1e-3 && std::fabs(cy - maker.posY) < 1e-3 ? 1 : 0;
      }
      EXPECT_EQ(centred, 48);
    }
    // Rings come every 220 ticks from age 80, or every 110 ticks on hard.
    EXPECT_EQ(ages, hard != 0 ? (std::vector<int>{80, 190, 300, 410}) : (std::vector<int>{80, 300}));
    // The expected x is 450 + 350 × 0.96^n, a gap to 450 that shrinks by 4% each frame; after 80
    // frames that is about 463.
    EXPECT_NEAR(maker.posX, 450 + 350 * std::pow(0.96, 80), 0.5) << "out to its side";
  }
}

// The first pair is cast at age 97, then every 70 ticks (10 on hard), so 500 frames give ceil(403
// / 70) = 6 pairs, or 41 on hard. Pair k has patterns 2b and 2b + 1, where b is k mod 3 normally
// and k itself on hard, reaching 80 and 81.
TEST_F(Kind31Objects, ABeamCasterCastsPairs) {
  for (const auto& [hard, every] : {std::pair{0, 70}, std::pair{1, 10}}) {
    SCOPED_TRACE(hard);
    ResetGlobal(attackObjects);
    difficulty = hard != 0 ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    AttackObject& caster = Spawn(14, 107);
    const std::vector<Firing> firings = RunSpawner(caster, 18, 500);
    ASSERT_EQ(firings.size(), static_cast<size_t>((500 - 97 + every - 1) / every));
    for (size_t k = 0; k < firings.size(); ++k) {
      EXPECT_EQ(firings[k].age, 97 + every * static_cast<int>(k));
      const int b = hard != 0 ? static_cast<int>(k) : static_cast<int>(k % 3);
      EXPECT_EQ(firings[k].patterns, (std::vector<int>{2 * b, 2 * b + 1}));
    }
  }
}

// Each spawner does its work in ATTACK_VANISHING. The loop counts 561 frames in that state; after
// them the spawner is in ATTACK_APPEARING with its age restarted at 1, and it is freed 13 frames
// later.
TEST_F(Kind31Objects, EverySpawnerFadesAt560AndEnds12TicksLater) {
  for (int p = 0; p <= 9; ++p) {
    SCOPED_TRACE(p);
    ResetGlobal(attackObjects);
    AttackObject& o = Spawn(14, 100 + p);
    int frames = 0;
    while (o.state == ATTACK_VANISHING && frames < 600) {
      Frames(1);
      ++frames;
    }
    EXPECT_EQ(frames, 561);
    EXPECT_EQ(o.state, ATTACK_APPEARING);
    EXPECT_EQ(o.age, 1);
    EXPECT_EQ(FramesToFree(o, 100), 13);
  }
}

// The gun spawns only at ages where age mod 8 = 1: twin pattern-0 shots from 65 to 257, then
// single inward shots (pattern 1) from 369. Any other set of patterns fails the test.
TEST_F(Kind31Objects, NormalCirclingGunsFireTwinShotsThenInward) {
  AttackObject& gun = Spawn(14, 102);
  const std::vector<Firing> firings = RunSpawner(gun, 14, 560);
  std::vector<int> twins, inward;
  for (const Firing& f : firings) {
    ASSERT_EQ(f.age % 8, 1);
    if (f.patterns == std::vector<int>{0, 0})
      twins.push_back(f.age);
    else if (f.patterns == std::vector<int>{1})
      inward.push_back(f.age);
    else
      ADD_FAILURE() << "age " << f.age;
  }
  ASSERT_FALSE(twins.empty());
  EXPECT_EQ(twins.front(), 65);
  EXPECT_EQ(twins.back(), 257);
  ASSERT_FALSE(inward.empty());
  EXPECT_EQ(inward.front(), 369);
}

// ---------------------------------------------------------------------------
// The orb
// ---------------------------------------------------------------------------

// Frames until the orb's age reads `age` at the start of a frame.
void OrbTo(const AttackObject& orb, int age) {
  // Gives up without failing after 400 frames; a missed age is caught by the checks that follow.
  for (int k = 0; k < 400 && orb.age != age; ++k) Kind31Objects::Frames(1);
}

// The boss's actionArg and pattern gate the orb. It shows pattern 9 for its first 150 ticks, then
// 0, and actionArg 10 moves it into the first cut (pattern 1).
TEST_F(Kind31Objects, TheOrbCutsTwiceWithBladesAndFans) {
  for (const int hard : {0, 1}) {
    SCOPED_TRACE(hard);
    ResetGlobal(attackObjects);
    difficulty = hard != 0 ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    EnemySlot& boss = enemySlots[0];
    boss.actionArg = 3;
    boss.pattern = 0;
    AttackObject& orb = Spawn(15, 0);
    EXPECT_EQ(orb.posY, 210);
    Frames(150);
    EXPECT_EQ(orb.pattern, 9) << "appearing for 150 ticks";
    Frames(1);
    EXPECT_EQ(orb.pattern, 0);
    // The cutting dash begins.
    boss.actionArg = 10;
    Frames(1);
    ASSERT_EQ(orb.pattern, 1);
    boss.frame = 3;
    ClearSpawnCalls();
    Frames(200);
    // While the boss's pattern is 0, the orb's age stops at 90; a nonzero pattern lets it go on.
    EXPECT_EQ(orb.age, 90) << "waits while the boss's pattern is 0";
    EXPECT_TRUE(ObjectPatterns(16).empty());
    boss.pattern = 99;
    Frames(2);
    // In the first cut, blades 0 and 1 come first and blades 2 to 9 within the next two frames.
    // The cut also brings one stage effect with argument 7, moves the orb to (1000, -100) and sets
    // 24 slow-motion frames.
    EXPECT_EQ(ObjectPatterns(16), (std::vector<int>{0, 1})) << "at tick 91";
    EXPECT_EQ(SpawnCallCount("SpawnStageEffect"), 0);
    Frames(2);
    EXPECT_EQ(ObjectPatterns(16), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_EQ(SpawnCallCount("SpawnStageEffect"), 1);
    EXPECT_EQ(SpawnCallsOf("SpawnStageEffect")[0].args[0], 7);
    EXPECT_EQ(orb.posX, 1000);
    EXPECT_EQ(orb.posY, -100);
    EXPECT_EQ(slowMotionFrames, 24);
    // Slow motion is cleared so it does not stretch the frame counts that follow.
    slowMotionFrames = 0;
    // The second cut.
    boss.pattern = 0;
    // The orb is run to age 150; the second cut (pattern 2) begins on the next frame, and the orb
    // waits at age 89 until the boss's pattern is nonzero.
    OrbTo(orb, 150);
    Frames(1);
    ASSERT_EQ(orb.pattern, 2);
    ClearSpawnCalls();
    Frames(200);
    EXPECT_EQ(orb.age, 89);
    boss.pattern = 60;
    Frames(4);
    EXPECT_EQ(ObjectPatterns(16), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    std::vector<int> fans;
    // The fans are patterns 51 to 66 (16 of them), or 51 to 82 (32) on hard, spawned from action
    // 14 alongside blades 10 to 19.
    for (int c = 51; c <= (hard != 0 ? 82 : 66); ++c) fans.push_back(c);
    EXPECT_EQ(ObjectPatterns(14), fans);
    // The spawn log was cleared when the second cut began, so this single stage effect belongs to
    // the second cut.
    EXPECT_EQ(SpawnCallCount("SpawnStageEffect"), 1);
    EXPECT_EQ(orb.posX, 960);
    EXPECT_EQ(orb.posY, 400);
    slowMotionFrames = 0;
  }
}

// While the boss has hitStop 5, five frames leave the orb's age, patternArg and x where they were
// after its first 10 frames.
TEST_F(Kind31Objects, TheOrbHoldsItsAgeThroughTheBossHitPause) {
  AttackObject& orb = Spawn(15, 0);
  Frames(10);
  enemySlots[0].hitStop = 5;
  const float x = orb.posX;
  Frames(5);
  EXPECT_EQ(orb.age, 10);
  EXPECT_EQ(orb.patternArg, 10);
  EXPECT_EQ(orb.posX, x);
}

// The maker at (500, 200) with age 80 fires on the next frame. It is then freed and its slot is
// taken by a turret shot, yet 40 frames later every ring object is still speed px from (500, 200).
// The ring turns about the point fixed when it was made, not about whatever sits in the maker's
// slot.
TEST_F(Kind31Objects, TheRingOf48KeepsTurningRoundItsMakersOldPlace) {
  AttackObject& maker = Spawn(14, 106);
  maker.age = 80;
  maker.posX = 500;
  maker.posY = 200;
  Frames(1);
  ASSERT_EQ(ObjectPatterns(19).size(), 48u);
  const int makerSlot = maker.slot;
  maker.state = ATTACK_FREE;
  // Another object takes the maker's slot and flies off.
  Spawn(14, 0);
  // These asserts confirm that the turret shot really reused the freed slot; without that, the
  // later checks would not show the ring ignoring the slot.
  const AttackObject& other = attackObjects[makerSlot];
  ASSERT_EQ(other.state, ATTACK_ACTIVE);
  ASSERT_EQ(other.action, 14);
  Frames(40);
  int rings = 0;
  for (const AttackObject& o : attackObjects) {
    if (o.state == ATTACK_FREE || o.action != 19) continue;
    ++rings;
    EXPECT_NEAR(std::hypot(o.posX - 500, o.posY - 200), o.speed, 1e-2);
  }
  EXPECT_EQ(rings, 48);
  const AttackObject* ring = nullptr;
  for (const AttackObject& o : attackObjects)
    if (o.state != ATTACK_FREE && o.action == 19) ring = &o;
  ASSERT_NE(ring, nullptr);
  // 41 moves: about 260 px in the first 36, then 0.8 a frame.
  EXPECT_NEAR(ring->speed, 4 + 0.36f * (703 - 1) + 36 * 0.11f + 5 * 0.8f, 1e-2);
}

// ---------------------------------------------------------------------------
// Contact
// ---------------------------------------------------------------------------

struct ContactCase {
  const char* what;
  int action, c, facing;
  int state;  // the character's state after the common reaction
  float dx, dy;
  int facingAfter;  // -1: unchanged
  int muteki, hitStop, hitKind, freeze;
  bool point;
  int sound;
};

// The object sits at (800, 300) and the character 20 px to its right, facing it and moving at dx
// 0.5; each row sets the character's state first. For example, debris knocks a hurt character back
// at dx 2 with hitStop 8 and SE_HIT03, and a downed one at 2.5 with hitStop 16 and SE_HIT01.
constexpr ContactCase kContacts[] = {
    {"ring shot", 7, 0, 0, PSTATE_HURT, 0.5f, 0, -1, 0, 0, 0, 0, false, SE_DMG},
    {"contact box", 8, 0, 1, PSTATE_HURT, -0.25f, -3, 0, 0, 0, 0, 0, true, SE_HIT03},
    {"debris", 9, 0, 0, PSTATE_HURT, 2, 0, -1, 4, 8, 0, 0, false, SE_HIT03},
    {"debris, down", 9, 0, 0, PSTATE_DOWN, 2.5f, 0, -1, 4, 16, 0, 0, false, SE_HIT01},
    {"rock, down", 11, 0, 0, PSTATE_DOWN, 0.5f, 0, -1, 0, 8, 0, 0, false, SE_HIT01},
    {"column shot, down", 13, 0, 0, PSTATE_DOWN, 1, -3, 1, 0, 12, 4, 0, true, SE_HIT01},
    {"column shot, hurt", 13, 0, 0, PSTATE_HURT, 0, -3, 1, 3, 0, 0, 0, true, SE_DMG},
    {"column shot, standing", 13, 0, 0, PSTATE_STAND, 0.5f, 0, -1, 3, 0, 0, 0, true, SE_DMG},
    {"turret shot, down", 14, 0, 0, PSTATE_DOWN, 0.5f, 0, -1, 8, 16, 0, 0, false, SE_HIT01},
    {"blade", 16, 0, 0, PSTATE_HURT, 1.5f, 0, 1, 0, 2, 0, 36, true, SE_DMG},
    {"second cut's blade, boss facing left", 16, 10, 1, PSTATE_HURT, -1.5f, 5, 0, 0, 2, 6, 36, true, SE_DMG},
    {"beam", 18, 0, 0, PSTATE_HURT, 0.5f, 0, -1, 0, 0, 0, 16, true, SE_DMG},
    {"ring of 48", 19, 0, 0, PSTATE_HURT, 0.5f, 0, -1, 2, 0, 0, 0, false, SE_DMG},
};

TEST_F(Kind31Objects, ContactTable) {
  for (const ContactCase& c : kContacts) {
    SCOPED_TRACE(c.what);
    // Objects and effects are reset for each row, and the character's and screen's fields are set
    // to the same start, so no row inherits the previous row's reaction.
    ResetGlobal(attackObjects);
    ResetGlobal(effects);
    AttackObject& o = Spawn(c.action, c.c, c.facing);
    o.posX = 800;
    o.posY = 300;
    PlayerRecord& r = player;
    r.x = 820;
    r.y = 300;
    r.state = static_cast<uint8_t>(c.state);
    r.facing = 1;  // facing the object
    r.dx = 0.5f;
    r.dy = 0;
    r.muteki = 0;
    r.hitStop = 0;
    r.hitKind = 0;
    r.jumpf = 0;
    screenEffectKind = 0;
    freezeFrames = 0;
    slowMotionFrames = 0;
    ClearSpawnCalls();
    HitPlayerKind31(o, r);
    EXPECT_FLOAT_EQ(r.dx, c.dx);
    EXPECT_FLOAT_EQ(r.dy, c.dy);
    if (c.facingAfter >= 0) {
      EXPECT_EQ(r.facing, c.facingAfter);
    }
    EXPECT_EQ(r.muteki, c.muteki);
    EXPECT_EQ(r.hitStop, c.hitStop);
    EXPECT_EQ(r.hitKind, c.hitKind);
    EXPECT_EQ(freezeFrames, c.freeze);
    EXPECT_EQ(screenEffectKind == SCREEN_FX_POINT, c.point);
    EXPECT_EQ(Sounds(), std::vector<double>{double(c.sound)});
    // Only the column shot against a hurt character is expected to set jumpf to 1.
    if (c.state == PSTATE_HURT && c.action == 13) {
      EXPECT_EQ(r.jumpf, 1);
    }
  }
  // Left at 0 for whatever runs next.
  slowMotionFrames = 0;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

struct Kind31ObjectDrawing : effect_draw::EffectLayerTest {
  // The boss at (400, 300) in ENEMY_ACTION is what objects are placed against when drawn, such as
  // the slash 160 px ahead of it.
  void SetUp() override {
    EffectLayerTest::SetUp();
    LoadBossTables(KIND_BOSS_STAGE1, kSlot, FillMotionHeadersKind31, FillMotionFramesKind31);
    EnemySlot& boss = enemySlots[0];
    boss.kind = KIND_BOSS_STAGE1;
    boss.state = ENEMY_ACTION;
    boss.E_X = 400;
    boss.E_Y = 300;
    ClearSpawnCalls();
  }
  // Every call rebuilds slot 300 from a blank AttackObject, with heading 100 at (400, 200), so
  // nothing carries over between draws.
  static AttackObject& Object(int action, uint8_t state, int32_t age, int pattern = 0, int patternArg = 0) {
    AttackObject& o = attackObjects[300];
    o = AttackObject{};
    o.side = SIDE_ENEMY;
    o.ownerKind = KIND_BOSS_STAGE1;
    o.action = static_cast<uint8_t>(action);
    o.state = state;
    o.age = age;
    o.pattern = static_cast<uint16_t>(pattern);
    o.patternArg = static_cast<uint16_t>(patternArg);
    o.angle = 100;
    o.posX = 400;
    o.posY = 200;
    FillAttackObjectTrails(o);
    return o;
  }
  // Tracing is on only around this one draw, so the returned list holds that object's
  // DrawImageRotated calls alone.
  static std::vector<effect_draw::Drawn> Draw(AttackObject& o) {
    SetDrawTraceEnabled(true);
    DrawEnemyAttackObject(o);
    std::vector<effect_draw::Drawn> draws = effect_draw::DrawsOf("DrawImageRotated");
    SetDrawTraceEnabled(false);
    effect_draw::ExpectWhite();
    return draws;
  }
};

// Pattern 0 changes from cell 3 to cell 4 at age 56, and pattern 1 from 11 to 12, both drawn with
// BLEND_NONE at scale 1.2.
TEST_F(Kind31ObjectDrawing, RingShotsChangeFramesAtAge56) {
  for (const auto& [pattern, age, frame] :
       {std::tuple{0, 55, 3}, std::tuple{0, 56, 4}, std::tuple{1, 55, 11}, std::tuple{1, 56, 12}}) {
    const std::vector<effect_draw::Drawn> draws = Draw(Object(7, ATTACK_ACTIVE, age, pattern));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].image, "e_ef_15#" + std::to_string(frame)) << pattern << " at " << age;
    EXPECT_EQ(draws[0].blend, BLEND_NONE);
    EXPECT_NEAR(draws[0].args[2], 1.2, 1e-6);
  }
  AttackObject& far = Object(10, ATTACK_ACTIVE, 4, 1);
  // x 849 lies 49 px past the view's right edge at 800, one pixel beyond the margin.
  far.posX = 800 + 49;
  EXPECT_TRUE(Draw(far).empty()) << "culled 48 px outside the view";
}

// The sheet cell follows pattern 7, and all three draws sit at (400, 201). The body's amount is
// 255 × f, where f is 1 for ATTACK_VANISHING and 0.5 for ATTACK_APPEARING. The two pulses fade
// over 32 ticks, the second one 16 ticks ahead. At age 5 with f 1, the pulses are 96 × 27 / 32 =
// 81 and 96 × 11 / 32 = 33, at scales 1.05 and 1.315.
TEST_F(Kind31ObjectDrawing, ASpawnerDrawsItsBodyAndTwoPulses) {
  for (const auto& [state, age, f] : {std::tuple{ATTACK_VANISHING, 5, 1.0}, std::tuple{ATTACK_APPEARING, 6, 0.5}}) {
    const std::vector<effect_draw::Drawn> draws = Draw(Object(14, state, age, 7, 23));
    ASSERT_EQ(draws.size(), 3u);
    const int body = static_cast<int>(255 * f);
    for (const effect_draw::Drawn& d : draws) {
      EXPECT_EQ(d.image, "e_ef_22#7");
      EXPECT_EQ(d.args[0], 400 - 2 + 2);
      EXPECT_EQ(d.args[1], 200 - 2 + 3);
    }
    EXPECT_EQ(draws[0].blend, BLEND_MUL_ALPHA);
    EXPECT_EQ(draws[0].amount, body);
    EXPECT_EQ(draws[1].blend, BLEND_ADD);
    EXPECT_EQ(draws[1].amount, static_cast<int>(96 * f * (32 - age) / 32));
    EXPECT_NEAR(draws[1].args[2], 1 + 0.01 * age, 1e-6);
    EXPECT_EQ(draws[2].blend, BLEND_ADD);
    EXPECT_EQ(draws[2].amount, static_cast<int>(96 * f * (32 - (age + 16)) / 32));
    EXPECT_NEAR(draws[2].args[2], 1 + 0.015 * (age + 16), 1e-6);
  }
}

// The glow is e_ef_08 and the core e_ef_17 at amount 195. Early in the cut, each circle's args[4]
// is halfway between its own value and 630, and args[5] is halfway between 600 and 120. At age 20
// they read 630 and 120, and only the larger circle's x moves off 400.
TEST_F(Kind31ObjectDrawing, TheOrbTurnsItsCirclesTowardTheCut) {
  G_TIME = 10;
  ClearSpawnCalls();
  // Age 6 of the first cut, the boss facing right: u = 0.5, P = 630.
  const std::vector<effect_draw::Drawn> draws = Draw(Object(15, ATTACK_VANISHING, 6, 1, 100));
  ASSERT_EQ(draws.size(), 2u) << "glow and core";
  EXPECT_EQ(draws[0].image, "e_ef_08#0");
  EXPECT_EQ(draws[1].image, "e_ef_17#0");
  EXPECT_EQ(draws[1].amount, 195);
  const std::vector<SpawnCall> quads = SpawnCallsOf("DrawSquare3D");
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].args[1], 180);
  EXPECT_EQ(quads[0].args[4], 410);  // (190 + 630) / 2
  EXPECT_EQ(quads[1].args[1], 150);
  EXPECT_EQ(quads[1].args[4], 500);  // (370 + 630) / 2
  for (const SpawnCall& q : quads) {
    EXPECT_EQ(q.args[5], 360);  // (600 + 120) / 2
    EXPECT_EQ(q.args[6], 180);  // 18 G
    EXPECT_EQ(q.args[2], 400);
  }
  // From age 12 the larger circle stands 36 px up and ahead.
  ClearSpawnCalls();
  Draw(Object(15, ATTACK_VANISHING, 20, 1, 100));
  const std::vector<SpawnCall> later = SpawnCallsOf("DrawSquare3D");
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[0].args[4], 630);
  EXPECT_EQ(later[0].args[5], 120);
  EXPECT_NEAR(later[0].args[2], 400 - 36 * CosOf(450), 1e-3);
  EXPECT_NEAR(later[0].args[3], 200 - 36 * NegSinOf(450), 1e-3);
  EXPECT_EQ(later[1].args[2], 400);
}

// Ages 92, 96 and 99 of the first cut draw one, three and two frames of e_ef_30, each with the
// blend and amount its row lists. All are drawn at (560, 225), mirrored, with green 255.
TEST_F(Kind31ObjectDrawing, TheFirstCutsSlashFrames) {
  struct Want {
    int frame, blend, amount;
  };
  const std::pair<int, std::vector<Want>> ages[] = {
      {92, {{0, BLEND_ALPHA, 255}}},
      {96, {{0, BLEND_MUL_ALPHA, 127}, {1, BLEND_ALPHA, 255}, {2, BLEND_ALPHA, 255}}},
      {99, {{1, BLEND_ALPHA, 63}, {2, BLEND_MUL_ALPHA, 255}}},
  };
  for (const auto& [age, want] : ages) {
    SCOPED_TRACE(age);
    const std::vector<effect_draw::Drawn> draws = Draw(Object(15, ATTACK_VANISHING, age, 1));
    ASSERT_EQ(draws.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(draws[k].image, "e_ef_30#" + std::to_string(want[k].frame));
      EXPECT_EQ(draws[k].blend, want[k].blend);
      EXPECT_EQ(draws[k].amount, want[k].amount);
      EXPECT_EQ(draws[k].args[0], 560) << "160 px ahead of the boss";
      EXPECT_EQ(draws[k].args[1], 225);
      EXPECT_EQ(draws[k].args[6], 1) << "mirrored for a boss facing right";
      EXPECT_EQ(draws[k].g, 255);
    }
  }
  // Dark red while the character lies down in the freeze.
  player.state = PSTATE_DOWN;
  freezeFrames = 3;
  const std::vector<effect_draw::Drawn> red = Draw(Object(15, ATTACK_VANISHING, 92, 1));
  ASSERT_EQ(red.size(), 1u);
  EXPECT_EQ(red[0].r, 8);
  EXPECT_EQ(red[0].g, 0);
  freezeFrames = 0;
}

// Actions 8, 12, 16, 17 and 19 draw nothing, and action 13 draws nothing while in
// ATTACK_VANISHING. Once active, its column draws e_ef_19#2 mirrored.
TEST_F(Kind31ObjectDrawing, InvisibleObjectsDrawNothing) {
  for (const int action : {8, 12, 16, 17, 19}) EXPECT_TRUE(Draw(Object(action, ATTACK_ACTIVE, 5)).empty()) << action;
  EXPECT_TRUE(Draw(Object(13, ATTACK_VANISHING, 5)).empty()) << "pillars";
  const std::vector<effect_draw::Drawn> column = Draw(Object(13, ATTACK_ACTIVE, 27, 1, 4));
  ASSERT_EQ(column.size(), 1u);
  EXPECT_EQ(column[0].image, "e_ef_19#2");
  EXPECT_EQ(column[0].args[6], 1);
}

}  // namespace
