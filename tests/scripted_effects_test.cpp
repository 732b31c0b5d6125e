// The scripted effect kinds, run through the real effect pass: those that
// drive sound, the camera and the screen, the launchers, the beams and
// absorbers, the marks and trails. Their sounds, spawns, launches and quips
// are seen through the recorders.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/effect_fixture.h"
#include "wrap/spawn_calls.h"

namespace {

struct ScriptedEffects : EffectPoolTest {
  void SetUp() override {
    EffectPoolTest::SetUp();
    ClearSpawnCalls();
  }

  // One pass with the record of `kind` at life L in slot 0.
  static EffectSlot& RunAt(int kind, int32_t L) {
    EffectSlot& e = effects[0];
    e.active = 1;
    e.kind = static_cast<uint16_t>(kind);
    e.life = L;
    e.x = 300;
    e.y = 200;
    UpdateEffects();
    return e;
  }
  static int Sounds(int id) {
    int n = 0;
    for (const SpawnCall& c : SpawnCallsOf("PlaySoundEffect")) {
      n += c.args[0] == id ? 1 : 0;
      EXPECT_EQ(c.args[1], PLAY_BACKGROUND);
    }
    return n;
  }
};

TEST_F(ScriptedEffects, QuakesShakeByTheirLifeAndSoundAtTheStart) {
  struct Case {
    int kind, L, shake;  // -1: shake left alone
    bool sound;
  };
  const Case cases[] = {
      {154, 150, -1, true}, {154, 149, 0, false},  {154, 125, 4, false}, {154, 109, 6, false},
      {154, 105, 7, false}, {154, 104, -1, false}, {154, 1, 7, false},   {155, 1000, -1, true},
      {155, 997, 0, false}, {155, 957, 7, false},  {155, 501, 7, false},
  };
  for (const Case& c : cases) {
    shakeFrames = -1;
    ClearSpawnCalls();
    RunAt(c.kind, c.L);
    EXPECT_EQ(shakeFrames, c.shake) << c.kind << " " << c.L;
    EXPECT_EQ(Sounds(SE_QUAKE), c.sound ? 1 : 0) << c.kind << " " << c.L;
  }
}

TEST_F(ScriptedEffects, LongQuakeLoopsUntilTheBossFightBegins) {
  EXPECT_EQ(RunAt(155, 100).life, 899);  // back to 900, then one tick
  EXPECT_EQ(RunAt(155, 101).life, 100);
  BOSS_BATTLETIME = 1;
  EXPECT_EQ(RunAt(155, 500).active, 0);  // ended: freed on this tick
}

// In slow motion the per-frame rules hold on every frame of the tick.
TEST_F(ScriptedEffects, SlowMotionQuakeSoundsOnEveryFrameOfItsTick) {
  for (int phase : {0, 1, 2, 3}) {
    SlowFrame(phase);
    ClearSpawnCalls();
    EffectSlot& e = RunAt(154, 150);
    EXPECT_EQ(Sounds(SE_QUAKE), 1) << phase;
    EXPECT_EQ(e.life, phase == 0 ? 149 : 150) << phase;
  }
}

TEST_F(ScriptedEffects, BossBlastTimeline) {
  EnemySlot& boss = enemySlots[0];
  boss.patternArg = 7;
  struct Case {
    int L;
    int shake, camera, flash, patternArg, slow, beams;
  };
  const Case cases[] = {
      {161, 0, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 0}, {160, 32, CAMERA_ENEMY0, 0, 7, 0, 0},
      {157, 0, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 2},  // the shake floor is (160 - 157) / 8 = 0
      {117, 5, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 2}, {61, 12, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 2},
      {60, 48, CAMERA_FOLLOW_PLAYER, 2, 0, 0, 0}, {52, 0, CAMERA_FOLLOW_PLAYER, 16, 3000, 48, 0},
      {33, 0, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 2},  {29, 0, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 0},
  };
  for (const Case& c : cases) {
    ResetGlobal(effects);
    shakeFrames = 0;
    cameraMode = CAMERA_FOLLOW_PLAYER;
    whiteFlashFrames = whiteFlashDuration = 0;
    boss.patternArg = 7;
    slowMotionFrames = 0;
    ClearSpawnCalls();
    RunAt(52, c.L);
    EXPECT_EQ(shakeFrames, c.shake) << c.L;
    EXPECT_EQ(cameraMode, c.camera) << c.L;
    EXPECT_EQ(whiteFlashFrames, c.flash) << c.L;
    EXPECT_EQ(whiteFlashDuration, c.flash) << c.L;
    EXPECT_EQ(boss.patternArg, c.patternArg) << c.L;
    EXPECT_EQ(slowMotionFrames, c.slow) << c.L;
    const std::vector<SpawnCall> beams = SpawnCallsOf("SpawnEffect");
    ASSERT_EQ(beams.size(), static_cast<size_t>(c.beams)) << c.L;
    if (c.beams == 0) continue;
    // Kind 53, life 24, at the point, param 0, no trail; the angles are two
    // draws, the second half a turn on, both on the side (L / 4) mod 2 picks.
    const int side = 360 * ((c.L / 4) % 2);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(beams[k].args[0], 53);
      EXPECT_EQ(beams[k].args[1], 24);
      EXPECT_EQ(beams[k].args[2], 300);
      EXPECT_EQ(beams[k].args[3], 200);
      EXPECT_EQ(beams[k].args[4], 0);
      EXPECT_EQ(beams[k].args[6], 0);
    }
    EXPECT_EQ(beams[0].args[5], DrawFrom(Output(draws - 2), 179) + side) << c.L;
    EXPECT_EQ(beams[1].args[5], DrawFrom(Output(draws - 1), 179) + side + 180) << c.L;
  }
}

TEST_F(ScriptedEffects, BurstPulseSoundsEverySixteenTicksAndJittersEveryFrame) {
  struct Case {
    int L;
    bool sound;
  };
  const Case cases[] = {{286, false}, {270, true}, {269, false}, {254, true}, {126, true}, {110, false}};
  for (const Case& c : cases) {
    ClearSpawnCalls();
    const int first = draws;
    const EffectSlot& e = RunAt(46, c.L);
    EXPECT_EQ(Sounds(SE_ACT05), c.sound ? 1 : 0) << c.L;
    EXPECT_EQ(e.param, DrawFrom(Output(first), 64)) << c.L;
    EXPECT_EQ(e.angle, DrawFrom(Output(first + 1), 64)) << c.L;
  }
  SlowFrame(2);  // not a tick: no sound, still a new jitter
  ClearSpawnCalls();
  const int first = draws;
  RunAt(46, 270);
  EXPECT_EQ(Sounds(SE_ACT05), 0);
  EXPECT_EQ(draws, first + 2);
}

TEST_F(ScriptedEffects, SmallLightningDrawsItsArgumentsLastFirstAndSaysItsLineOnce) {
  stageNumber = 2;
  effects[0].angle = 0;
  const int first = draws;
  RunAt(114, 5);
  const std::vector<SpawnCall> bolts = SpawnCallsOf("SpawnHighEffect");
  ASSERT_EQ(bolts.size(), 1u);
  const auto drawn = [&](int k, int n) { return DrawFrom(Output(first + k), n); };
  EXPECT_EQ(bolts[0].args[0], 75);
  EXPECT_EQ(bolts[0].args[1], 16);
  EXPECT_EQ(bolts[0].args[2], 300 - 8 + drawn(4, 16));
  EXPECT_EQ(bolts[0].args[3], 200 - 64 + drawn(3, 64));
  EXPECT_EQ(bolts[0].args[4], 6060 + 1000 * drawn(2, 4) + drawn(1, 24));
  EXPECT_EQ(bolts[0].args[5], (720 - 30 + drawn(0, 60)) % 720);
  EXPECT_EQ(SpawnCallCount("TriggerQuip"), 0);

  // The last tick says line 15 once; a second record does not.
  for (int round = 0; round < 2; ++round) {
    ClearSpawnCalls();
    effects[0].angle = 0;
    RunAt(114, 1);
    EXPECT_EQ(SpawnCallCount("TriggerQuip"), round == 0 ? 1 : 0) << round;
  }
  EXPECT_EQ(SpawnCallsOf("SpawnHighEffect").size(), 1u);
  EXPECT_EQ(quipOnceFlags[4], 1);
  SlowFrame(1);
  ClearSpawnCalls();
  RunAt(114, 3);
  EXPECT_TRUE(SpawnCalls().empty());  // ticks only
}

TEST_F(ScriptedEffects, ShakeKeeperTopsUpALowShake) {
  struct Case {
    int before, after;
  };
  for (const Case& c : {Case{0, 8}, Case{3, 8}, Case{4, 4}, Case{20, 20}}) {
    shakeFrames = c.before;
    RunAt(140, 100);
    EXPECT_EQ(shakeFrames, c.after) << c.before;
  }
}

// ---- Kinds that stand and fall with the boss or the character's move ------------------

TEST_F(ScriptedEffects, TiedKindsEndOrHoldByWhatTheyFollow) {
  struct Case {
    const char* name;
    int kind, L, bossState;
    int life;  // after the pass (a tick); 0: ended and freed
  };
  const Case cases[] = {
      {"23 boss up", 23, 100, 0, 99},     {"23 boss down", 23, 100, 7, 11},  {"23 boss down, short", 23, 10, 7, 9},
      {"47 renews", 47, 999, 0, 8999},    {"47 boss down", 47, 5000, 7, 0},  {"59 renews", 59, 999, 0, 8999},
      {"89 boss up", 89, 50, 0, 49},      {"89 boss down", 89, 50, 9, 0},    {"106 renews", 106, 499, 0, 899},
      {"106 boss down", 106, 700, 8, 0},  {"136 boss down", 136, 700, 7, 0}, {"40 boss down", 40, 700, 7, 0},
      {"145 no updraft", 145, 100, 0, 7}, {"145 short", 145, 6, 0, 5},
  };
  for (const Case& c : cases) {
    ResetGlobal(effects);
    enemySlots[0].state = static_cast<uint8_t>(c.bossState);
    const EffectSlot& e = RunAt(c.kind, c.L);
    if (c.life == 0)
      EXPECT_EQ(e.active, 0) << c.name;
    else
      EXPECT_EQ(e.life, c.life) << c.name;
  }
  enemySlots[0].state = 0;
  markedEnemyEvent.active = 1;
  markedEnemyEvent.kind = 6;
  EXPECT_EQ(RunAt(145, 100).life, 99);
  markedEnemyEvent.active = 0;
  enemySlots[0].E_Y = 340;
  EXPECT_EQ(RunAt(59, 5000).y, 332);
}

TEST_F(ScriptedEffects, LifePausesWhileTheBossIsInHitPause) {
  enemySlots[0].hitStop = 3;
  EXPECT_EQ(RunAt(147, 100).life, 100);
  SlowFrame(2);  // a tick only when the sub-step is 0
  EXPECT_EQ(RunAt(147, 100).life, 100);
  slowMotionFrames = subStep = 0;
  enemySlots[0].hitStop = 0;
  EXPECT_EQ(RunAt(147, 100).life, 99);
}

TEST_F(ScriptedEffects, SuperTargetMarkEndsWithTheSuperOrANewTarget) {
  struct Case {
    const char* name;
    int superActive, tmp2, target;
    bool stays;
  };
  const Case cases[] = {{"running", 1, 96, 5, true},
                        {"super over", 0, 50, 5, false},
                        {"late in the move", 1, 97, 5, false},
                        {"another target", 1, 50, 6, false},
                        {"no target", 1, 50, NO_SLOT, false}};
  for (const Case& c : cases) {
    ResetGlobal(effects);
    activeSpecials[0].active = static_cast<uint8_t>(c.superActive);
    player.tmp2 = c.tmp2;
    lastEnemyTarget = static_cast<uint16_t>(c.target);
    effects[0].param = 5;
    EXPECT_EQ(RunAt(170, 50).active != 0, c.stays) << c.name;
  }
}

TEST_F(ScriptedEffects, CirclingAndTurningWithTheBossFacing) {
  EnemySlot& boss = enemySlots[0];
  boss.E_X = 500;
  boss.E_Y = 300;
  struct Case {
    int facing, slow, param;  // param after one frame
  };
  for (const Case& c : {Case{0, 0, 24}, Case{1, 0, 696}, Case{1, 1, 714}}) {
    ResetGlobal(effects);
    boss.facing = static_cast<uint8_t>(c.facing);
    if (c.slow != 0) SlowFrame(1);
    const EffectSlot& e = RunAt(40, 100);
    EXPECT_EQ(e.param, c.param) << c.facing << " " << c.slow;
    EXPECT_FLOAT_EQ(e.x, 500 + 64 * CosOf(c.param));
    EXPECT_FLOAT_EQ(e.y, 288 + 64 * NegSinOf(c.param));
    slowMotionFrames = subStep = 0;
  }
  // The shadow image's angle stays within 0..719 however long it turns.
  boss.facing = 1;
  ResetGlobal(effects);
  effects[0].angle = 10;
  EXPECT_EQ(RunAt(136, 100).angle, 682);
  effects[0].angle = 10;
  EXPECT_EQ(RunAt(136, 20).angle, 355);
  EXPECT_EQ(effects[0].velY, 0);
  boss.facing = 0;
  effects[0].param = 1;
  effects[0].angle = 700;
  EXPECT_EQ(RunAt(136, 95).angle, 28);
  EXPECT_FLOAT_EQ(effects[0].velY, 2 * CosOf(360));
}

// ---- Kinds that launch attack objects ----------------------------------------

// Drives one record from its life for `frames` frames at normal speed and
// returns the life at the start of each frame that launched enemy attack
// objects, with the calls it made.
struct Launches {
  std::vector<int> lives;
  std::vector<SpawnCall> calls;
};

struct ScriptedLaunchers : ScriptedEffects {
  void SetUp() override {
    ScriptedEffects::SetUp();
    EnemySlot& boss = enemySlots[0];
    boss.kind = KIND_BOSS_STAGE2;
    boss.state = ENEMY_NORMAL;
    boss.facing = 1;
    boss.phasesLeft = 2;
    boss.E_TIME = 55;
    boss.frame = 3;
    boss.action = 9;
    boss.angle = 123;
    boss.E_X = 640;
    boss.E_Y = 300;
    boss.E_LIFE = 100;
    boss.slot = 0;
    activeSpecials[2].active = 1;
    player.x = 500;
    player.y = 200;
  }
  static EffectSlot& Place(int kind, int32_t life, int param, int angle) {
    EffectSlot& e = effects[0];
    e = EffectSlot{};
    e.active = 1;
    e.kind = static_cast<uint16_t>(kind);
    e.life = life;
    e.param = param;
    e.angle = static_cast<int16_t>(angle);
    e.x = 300;
    e.y = 200;
    return e;
  }
  // Frames until the record is freed or `frames` have run. checkPlace: the
  // template must stand where the record stood when its step began.
  static Launches Drive(int frames, bool checkPlace = true) {
    Launches out;
    EffectSlot& e = effects[0];
    for (int f = 0; f < frames && e.active != 0; ++f) {
      ClearSpawnCalls();
      const int L = e.life;
      const float x = e.x, y = e.y;
      UpdateEffects();
      for (SpawnCall c : SpawnCallsOf("SpawnEnemyAttackObject")) {
        if (checkPlace) {
          EXPECT_FLOAT_EQ(c.args[1], x) << L;
          EXPECT_FLOAT_EQ(c.args[2], y) << L;
        }
        out.calls.push_back(c);
        if (out.lives.empty() || out.lives.back() != L) out.lives.push_back(L);
      }
    }
    return out;
  }
};

// Recorded fields of a launch: kind 0, x 1, y 2, actionArg 3, action 4,
// slot 5, frame 6, E_TIME 7, pattern 8, harmless 9, facing 10, angle 11.
TEST_F(ScriptedLaunchers, BossLauncherFiresOnItsTicksFromTheBossTemplate) {
  struct Case {
    const char* name;
    int param, angle;
    bool hard, marked;
    std::vector<int> lives;
    int action, facing;
  };
  const std::vector<int> every16 = {416, 400, 384, 368, 352, 336, 320, 304, 288, 272, 256};
  const Case cases[] = {
      {"rise and rain", 0, 0, false, false, every16, 16, 1},
      {"rise and rain, hard", 0, 0, true, false, every16, 16, 1},
      {"rain held by the marked event", 0, 0, false, true, {}, 16, 1},
      {"one shot, same side", 1, 0, false, false, {320}, 14, 1},
      {"one shot, turned", 1, 1, true, false, {320}, 14, 0},
      {"one shot after the jump", 1, 2, false, false, {320}, 14, 1},
      {"one shot held by the marked event", 1, 0, false, true, {}, 14, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    difficulty = c.hard ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    markedEnemyEvent.active = c.marked ? 1 : 0;
    Place(24, 500, c.param, c.angle);
    const Launches got = Drive(600);
    EXPECT_EQ(got.lives, c.lives) << c.name;
    const size_t perVolley = c.hard ? 2 : 1;
    ASSERT_EQ(got.calls.size(), c.lives.size() * perVolley) << c.name;
    for (size_t k = 0; k < got.calls.size(); ++k) {
      const SpawnCall& call = got.calls[k];
      EXPECT_EQ(call.args[0], KIND_BOSS_STAGE2) << c.name;
      EXPECT_EQ(call.args[4], c.action) << c.name;
      EXPECT_EQ(call.args[6], 0) << c.name;              // frame
      EXPECT_EQ(call.args[7], 0) << c.name;              // E_TIME
      EXPECT_EQ(call.args[8], k % perVolley) << c.name;  // pattern 0, then 1 on hard
      EXPECT_EQ(call.args[10], c.facing) << c.name;
    }
    EXPECT_EQ(enemySlots[0].E_TIME, 55) << c.name;  // the boss itself untouched
    EXPECT_EQ(effects[0].active, 0) << c.name;      // ended (at 228 or 248)
  }
}

TEST_F(ScriptedLaunchers, BossLauncherEndsWhenTheBossFalls) {
  EffectSlot& e = Place(24, 300, 0, 0);
  enemySlots[0].state = ENEMY_KNOCKBACK;
  const Launches got = Drive(1);
  EXPECT_EQ(e.life, 23);  // cut to 24, then one tick
  EXPECT_TRUE(got.calls.empty());
  EXPECT_TRUE(Drive(100).calls.empty());
  EXPECT_EQ(e.active, 0);
}

// Tick-only launches wait for the tick in slow motion.
TEST_F(ScriptedLaunchers, SlowMotionLaunchesOnlyOnTheTick) {
  for (int phase : {1, 2, 3, 0}) {
    SlowFrame(phase);
    Place(24, 416, 0, 0);
    ClearSpawnCalls();
    UpdateEffects();
    EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), phase == 0 ? 1 : 0) << phase;
  }
}

// Kinds 80 and 85 lend the boss their angle for the launch; 117 and 118 lend
// their enemy the life as its timer. Each gets its value back.
TEST_F(ScriptedLaunchers, BorrowedFieldsAreGivenBack) {
  Place(80, 16, 0, 300);
  Drive(1);
  auto calls = SpawnCallsOf("SpawnEnemyAttackObject");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[4], 11);
  EXPECT_EQ(calls[0].args[11], 300);
  EXPECT_EQ(enemySlots[0].angle, 123);

  Place(85, 16, 2, 250);
  Drive(1);
  calls = SpawnCallsOf("SpawnEnemyAttackObject");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[8], 102);
  EXPECT_EQ(calls[0].args[11], 250);
  EXPECT_EQ(enemySlots[0].angle, 123);
  EXPECT_GE(shakeFrames, 12);

  EnemySlot& enemy = enemySlots[5];
  enemy.kind = KIND_FAIRY;
  enemy.state = ENEMY_NORMAL;
  enemy.E_TIME = 77;
  enemy.E_X = 100;
  enemy.E_Y = 150;
  enemy.facing = 1;
  enemy.slot = 5;
  struct Case {
    int kind, L, launches;
  };
  for (const Case& c :
       {Case{117, 35, 2}, Case{117, 34, 0}, Case{117, 113, 0}, Case{118, 33, 2}, Case{118, 35, 0}, Case{118, 129, 0}}) {
    EffectSlot& e = Place(c.kind, c.L, 5, 0);
    Drive(1, false);  // the enemy itself launches
    calls = SpawnCallsOf("SpawnEnemyAttackObject");
    ASSERT_EQ(calls.size(), static_cast<size_t>(c.launches)) << c.kind << " " << c.L;
    for (size_t k = 0; k < calls.size(); ++k) {
      EXPECT_EQ(calls[k].args[5], 5);
      EXPECT_EQ(calls[k].args[7], c.L);  // the timer read the life
      EXPECT_EQ(calls[k].args[8], k);
    }
    EXPECT_EQ(enemy.E_TIME, 77);
    EXPECT_FLOAT_EQ(e.x, 100 + 32 - 64);
    EXPECT_FLOAT_EQ(e.y, 150 - 16);
  }
  // Gone: the enemy down, or a slot outside the table.
  for (int param : {5, 64}) {
    enemy.state = param == 5 ? ENEMY_KNOCKBACK : ENEMY_NORMAL;
    EffectSlot& e = Place(117, 35, param, 0);
    EXPECT_TRUE(Drive(1, false).calls.empty()) << param;
    EXPECT_EQ(e.active, 0) << param;
  }
}

TEST_F(ScriptedLaunchers, HardDifficultyLaunchesMore) {
  struct Case {
    const char* name;
    int kind, L, param;
    bool hard;
    int lifeAfter;  // after the frame (a tick)
    std::vector<int> patterns;
  };
  const Case cases[] = {
      {"32 volley", 32, 9450, 3, false, 9449, {0, 1, 2}},
      {"32 volley, hard", 32, 9450, 3, true, 9449, {0, 1, 2, 3}},
      {"32 normal loops at 9300", 32, 9300, 3, false, 9649, {}},
      {"32 hard loops at 9360", 32, 9360, 3, true, 9649, {}},
      {"32 normal passes 9360", 32, 9360, 3, false, 9359, {}},
      {"32 hard skips ahead at 9569", 32, 9569, 3, true, 9479, {}},
      {"85 fires at 16", 85, 16, 0, false, 15, {100}},
      {"85 fires at 16, hard", 85, 16, 0, true, 15, {100}},
      {"85 normal holds at 4", 85, 4, 0, false, 3, {}},
      {"85 hard fires at 4", 85, 4, 0, true, 3, {100}},
      {"173 sixteen at once", 173, 16, 0, false, 15, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
  };
  for (const Case& c : cases) {
    SetUp();
    difficulty = c.hard ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    EffectSlot& e = Place(c.kind, c.L, c.param, 0);
    const Launches got = Drive(1);
    EXPECT_EQ(e.life, c.lifeAfter) << c.name;
    std::vector<int> patterns;
    for (const SpawnCall& call : got.calls) patterns.push_back(static_cast<int>(call.args[8]));
    EXPECT_EQ(patterns, c.patterns) << c.name;
    if (c.kind == 32 && !got.calls.empty()) {
      EXPECT_EQ(got.calls[0].args[10], 1) << c.name;  // facing param mod 2
    }
  }
  // The spawner counts its rounds at each loop.
  Place(32, 9300, 3, 0);
  Drive(1);
  EXPECT_EQ(effects[0].param, 4);
}

TEST_F(ScriptedLaunchers, SweeperEndsAtTheEdgeOrBouncesOnHard) {
  for (bool hard : {false, true}) {
    SetUp();
    mapWidthPx = 1000;
    difficulty = hard ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    EffectSlot& e = Place(82, 101, 0, 0);
    e.x = 1003;
    e.velX = 2;
    const Launches got = Drive(1, false);
    EXPECT_EQ(e.active != 0, hard);
    if (!hard) continue;
    EXPECT_EQ(e.velX, -2);
    EXPECT_FLOAT_EQ(e.x, 1000 - 8);   // clamped, then one frame's move
    ASSERT_EQ(got.calls.size(), 2u);  // L odd: patterns 0 and 1 at the edge
    EXPECT_EQ(got.calls[0].args[1], 1000);
  }
  // Angle 1 drops warning markers instead.
  EffectSlot& e = Place(82, 81, 0, 1);
  e.x = 500;
  EXPECT_TRUE(Drive(1).calls.empty());
  int markers = 0;
  for (const EffectSlot& m : effects) markers += m.active != 0 && m.kind == 33 ? 1 : 0;
  EXPECT_EQ(markers, 1);
}

TEST_F(ScriptedLaunchers, ChaserKeepsAboveTheCharacterAndRainsFromAlternateHeights) {
  EffectSlot& e = Place(30, 9980, 0, 0);
  e.velX = 3;
  e.velY = 3;
  Drive(1);
  EXPECT_EQ(e.velX, 0);
  EXPECT_EQ(e.velY, 0);
  playerFlightSpeed = 1;
  activeSpecials[2].loopTime = 400;
  player.x = 1000;
  player.y = 400;
  e.x = 300;
  e.life = 9953;  // L mod 8 = 1
  const int first = draws;
  const Launches got = Drive(1, false);
  ASSERT_EQ(got.calls.size(), 1u);
  EXPECT_EQ(got.calls[0].args[8], 1);
  EXPECT_EQ(got.calls[0].args[4], 12);
  // x first, then y: the leash has pulled it to 700 and it sits 150 px up.
  EXPECT_EQ(got.calls[0].args[1], 700 - 24 + DrawFrom(Output(first), 48));
  EXPECT_EQ(got.calls[0].args[2], 250 - 200 + 200 * ((9953 / 8) % 2) + DrawFrom(Output(first + 1), 199));
  // The speed cap while the boss sweeps (state 6, action 13, past frame 4).
  EnemySlot& boss = enemySlots[0];
  boss.state = ENEMY_ACTION;
  boss.actionArg = 13;
  boss.frame = 5;
  e.velX = 0.19f;
  e.life = 9950;
  Drive(1);
  EXPECT_FLOAT_EQ(e.velX, 0.2f);
  activeSpecials[2].active = 0;
  Drive(1);
  EXPECT_EQ(e.active, 0);
}

// The stage-2 boss's volley aims at where the character stands on its tick.
TEST_F(ScriptedLaunchers, VolleyShotsByDifficultyAndPattern) {
  struct Shot {
    int j, d;
    double v;
    int a;
  };
  struct Case {
    const char* name;
    bool hard;
    int patternArg;
    float x;
    size_t shots;
    std::vector<Shot> sample;
  };
  const Case cases[] = {
      {"normal, spread", false, 0, 300, 16, {{0, 0, 0.85, 360}, {1, 45, 1.25, 360}, {15, 675, 1.25, 360}}},
      {"hard, spread", true, 0, 300, 32, {{1, 20, 1.6, 360}, {31, 620, 1.6, 360}}},
      {"normal, fan right half", false, 1, 300, 16, {{0, 95, 0.7, 95}, {6, 125, 0.7, 125}, {2, 185, 1.5, 185}}},
      {"normal, fan left half", false, 1, 100, 16, {{0, 25, 0.7, 25}}},
      {"hard, fan right half", true, 1, 300, 32, {{12, 117, 0.7, 117}, {31, 276, 1.3, 276}}},
      {"hard, fan left half", true, 1, 100, 32, {{1, 36, 1.3, 36}}},
  };
  for (const Case& c : cases) {
    SetUp();
    mapHalfWidthPx = 200;
    difficulty = c.hard ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    enemySlots[0].patternArg = static_cast<uint16_t>(c.patternArg);
    EffectSlot& e = Place(78, 30, 0, 0);
    e.x = c.x;
    player.x = c.x + 100;  // straight to the right: D = 0
    player.y = e.y;
    Drive(1);
    std::vector<SpawnCall> shots;
    for (const SpawnCall& call : SpawnCallsOf("SpawnMovingHighEffect"))
      if (call.args[1] == 78) shots.push_back(call);
    ASSERT_EQ(shots.size(), c.shots) << c.name;
    for (const Shot& s : c.sample) {
      const SpawnCall& call = shots[s.j];
      EXPECT_EQ(call.args[0], s.d) << c.name << " " << s.j;
      EXPECT_NEAR(call.args[4], s.v, 1e-6) << c.name << " " << s.j;
      EXPECT_EQ(call.args[5], 180) << c.name;
      EXPECT_EQ(call.args[6], s.j + 1) << c.name;
      EXPECT_EQ(call.args[7], s.a) << c.name << " " << s.j;
    }
  }
}

TEST_F(ScriptedLaunchers, VolleyShotDropsItsCannonAtItsTurn) {
  struct Case {
    bool hard;
    int param, L;
    bool drops;
  };
  // q = 4 ((param - 1) mod 4) - (param - 1) div 4: shot 2 has q 4, shot 5 has q -1.
  const Case cases[] = {{false, 2, 68, true}, {false, 2, 67, false}, {false, 5, 58, true},
                        {true, 2, 108, true}, {true, 2, 60, true},   {true, 2, 68, false}};
  for (const Case& c : cases) {
    SetUp();
    difficulty = c.hard ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
    enemySlots[0].patternArg = 4;
    Place(78, c.L, c.param, 77);
    Drive(1);
    const auto cannons = SpawnCallsOf("SpawnEffect");
    ASSERT_EQ(cannons.size(), c.drops ? 1u : 0u) << c.param << " " << c.L;
    EXPECT_EQ(Sounds(SE_ACT05), c.drops ? 1 : 0);
    if (!c.drops) continue;
    EXPECT_EQ(cannons[0].args[0], 80);
    EXPECT_EQ(cannons[0].args[4], 4);   // the boss's patternArg
    EXPECT_EQ(cannons[0].args[5], 77);  // its own angle
  }
}

TEST_F(ScriptedLaunchers, CharacterObjectDroppedAtTheEffect) {
  player.x = 10;
  player.y = 20;
  Place(72, 45, 6, 0);
  Drive(1);
  auto calls = SpawnCallsOf("SpawnPlayerAttackObject");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0], 300);
  EXPECT_EQ(calls[0].args[1], 200);
  EXPECT_EQ(calls[0].args[6], 6);
  EXPECT_EQ(player.x, 10);
  Place(72, 45, 6, 1);  // angle not 0: nothing
  Drive(1);
  EXPECT_EQ(SpawnCallCount("SpawnPlayerAttackObject"), 0);
}

// ---- Beams and absorbers -------------------------------------------------------

struct ScriptedBeams : ScriptedEffects {
  static AttackObject& Object(int slot, int owner, int action) {
    AttackObject& o = attackObjects[slot];
    o = AttackObject{};
    o.state = ATTACK_ACTIVE;
    o.side = owner == 0 ? SIDE_PLAYER : SIDE_ENEMY;
    o.ownerKind = static_cast<uint8_t>(owner);
    o.action = static_cast<uint8_t>(action);
    o.posX = 500;
    o.posY = 300;
    o.angle = 0;
    return o;
  }
  // The beam's records: the spawned one and its links up to the head.
  static std::vector<int> Chain(int first) {
    std::vector<int> slots{first};
    while (effects[slots.back()].trailLeft > 0) slots.push_back(effects[slots.back()].trailNext);
    return slots;
  }
};

TEST_F(ScriptedBeams, HeadRidesItsObjectAndTheBeamEndsWholeWhenTheObjectChanges) {
  struct Case {
    int kind, owner, action, life;
    int headAngle;  // the object's angle 0 swung by trunc(48 cos(w L))
  };
  const Case cases[] = {
      {76, KIND_BOSS_STAGE2, 21, 900, 48},   // 48 * 900 = 60 turns: full swing
      {137, KIND_BOSS_STAGE4, 12, 905, 48},  // 96 * 905 = 120 turns and 480: cos = -1/2
      {153, KIND_BOSS_STAGE5, 13, 300, 0},   // no swing
      {163, 0, 64, 300, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    // Slot 0 holds an unrelated record that looks like a link: the end walk
    // must not reach it.
    Occupy(0, 0);
    effects[0].trailLeft = 3;
    Object(300, c.owner, c.action);
    SpawnEffect(c.kind, c.life, 400, 300, 300, 0, 4);
    const std::vector<int> chain = Chain(1);
    ASSERT_EQ(chain.size(), 5u) << c.kind;
    UpdateEffects();
    const EffectSlot& head = effects[chain.back()];
    EXPECT_EQ(head.x, 500) << c.kind;
    EXPECT_EQ(head.y, 300) << c.kind;
    if (c.kind == 137)
      EXPECT_EQ(head.angle, WrapAngle(static_cast<int>(std::trunc(48 * CosOf(480))))) << c.kind;
    else
      EXPECT_EQ(head.angle, c.headAngle) << c.kind;
    for (int slot : chain) EXPECT_EQ(effects[slot].active, 1) << c.kind << " " << slot;

    attackObjects[300].action = 3;  // the object changes action
    UpdateEffects();
    for (int slot : chain) EXPECT_EQ(effects[slot].active, 0) << c.kind << " " << slot;
    EXPECT_EQ(effects[0].active, 1) << c.kind;
    EXPECT_EQ(effects[0].life, 998) << c.kind;
  }
}

TEST_F(ScriptedBeams, LinksStringOutBehindTheirSuccessor) {
  Object(300, KIND_BOSS_STAGE2, 7);
  // A chain whose successors sit in lower slots, so that each link is placed
  // after its successor has moved: 5 -> 3 -> 1 (the head).
  const auto link = [](int slot, int next, int left) {
    EffectSlot& e = effects[slot];
    e.active = 1;
    e.kind = 76;
    e.life = 900;  // spacing min(6, 0.1875 * 60) = 6
    e.param = 300;
    e.trailNext = next;
    e.trailLeft = static_cast<uint16_t>(left);
    e.followsChain = 1;
    e.x = 400;
    e.y = 300;
    e.velX = left > 0 ? 1.0f : 0.0f;  // links are stopped
  };
  link(5, 3, 2);
  link(3, 1, 1);
  link(1, 0, 0);
  const int chain[] = {5, 3, 1};
  UpdateEffects();
  for (int k = 0; k < 2; ++k) {
    const EffectSlot& l = effects[chain[k]];
    const EffectSlot& next = effects[chain[k + 1]];
    EXPECT_EQ(l.angle, 48) << k;  // the head's swung angle, passed down
    EXPECT_FLOAT_EQ(l.x, next.x - 6 * CosOf(l.angle)) << k;
    EXPECT_FLOAT_EQ(l.y, next.y - 6 * NegSinOf(l.angle)) << k;
    EXPECT_EQ(l.velX, 0) << k;
  }
  EXPECT_EQ(effects[1].x, 500);
  // Beams that last as long as their object renew their life at 16.
  for (int slot : chain) {
    effects[slot].life = 16;
    effects[slot].kind = 137;
  }
  attackObjects[300].ownerKind = KIND_BOSS_STAGE4;
  attackObjects[300].action = 12;
  UpdateEffects();
  for (int slot : chain) EXPECT_EQ(effects[slot].life, 495) << slot;
}

TEST_F(ScriptedBeams, ObjectSlotOutsideTheTableCountsAsGone) {
  for (int kind : {76, 137, 153, 163, 34}) {
    SetUp();
    SpawnEffect(kind, 300, 400, 300, 768, 0, 0);
    UpdateEffects();
    EXPECT_EQ(effects[0].active, 0) << kind;
  }
  SetUp();
  SpawnEffect(142, 300, 400, 300, -1, 1, 0);
  UpdateEffects();
  EXPECT_EQ(effects[0].life, 23);
  EXPECT_EQ(effects[0].angle, 0);
}

TEST_F(ScriptedBeams, AbsorberIsDrawnInAndEndsWhenItArrives) {
  struct Case {
    int age;
    bool ends;
    float velX;  // after one frame, from rest 128 px left of the object
  };
  // pattern 0: t = 1 - age / 96; velocity = (4 dx / (128 t) + trunc(96 t) v) / (4 + trunc(96 t)).
  const Case cases[] = {
      {48, false, 4 * 128 / 64.0f / 52},
      {90, false, static_cast<float>(4 * 128 / (128 * 0.0625) / 10)},
      {96, true, 0},
      {200, true, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    AttackObject& o = Object(400, KIND_BOSS_STAGE2, 3);
    o.state = ATTACK_VANISHING;
    o.age = c.age;
    SpawnEffect(34, 100, 372, 300, 400, 0, 0);
    UpdateEffects();
    const EffectSlot& e = effects[0];
    EXPECT_EQ(e.active == 0, c.ends) << c.age;
    for (float v : {e.x, e.y, e.velX, e.velY}) EXPECT_TRUE(std::isfinite(v)) << c.age;
    if (!c.ends) {
      EXPECT_NEAR(e.velX, c.velX, 1e-5) << c.age;
    }
  }
  // While young it only slows; once the object leaves the vanishing state it ends.
  AttackObject& o = Object(400, KIND_BOSS_STAGE2, 3);
  o.state = ATTACK_VANISHING;
  o.age = 2;
  SpawnEffect(34, 100, 372, 300, 400, 0, 0);
  effects[0].velX = 1;
  UpdateEffects();
  EXPECT_FLOAT_EQ(effects[0].velX, std::pow(0.985f, 4.0f));
  o.state = ATTACK_ACTIVE;
  UpdateEffects();
  EXPECT_EQ(effects[0].active, 0);
}

// ---- Marks and trails ----------------------------------------------------------

TEST_F(ScriptedEffects, WarningMarkerFollowsItsEnemyDown) {
  struct Case {
    const char* name;
    int param, enemyState, enemyLife, L;
    bool slow;
    int lifeAfter;  // 0: ended
    bool sound;
  };
  const Case cases[] = {
      {"sounds at param2", 3, ENEMY_NORMAL, 10, 40, false, 39, true},
      {"waits", 3, ENEMY_NORMAL, 10, 41, false, 40, false},
      {"down before the sound", 3, ENEMY_KNOCKBACK, 10, 41, false, 0, false},
      {"down at the sound", 3, ENEMY_DEFEATED, 10, 40, false, 0, false},
      {"down after the sound", 3, ENEMY_KNOCKBACK, 10, 30, false, 11, false},
      {"down near its end", 3, ENEMY_KNOCKBACK, 10, 8, false, 7, false},
      {"down, between ticks", 3, ENEMY_KNOCKBACK, 10, 41, true, 41, false},
      {"no life left", 3, ENEMY_NORMAL, 0, 50, false, 0, false},
      {"slot outside the table", 64, ENEMY_NORMAL, 10, 50, false, 0, false},
  };
  for (const Case& c : cases) {
    ResetGlobal(effects);
    slowMotionFrames = subStep = 0;
    if (c.slow) SlowFrame(2);
    EnemySlot& enemy = enemySlots[3];
    enemy.state = static_cast<uint8_t>(c.enemyState);
    enemy.E_LIFE = static_cast<int16_t>(c.enemyLife);
    effects[0].param = c.param;
    effects[0].param2 = 40;
    ClearSpawnCalls();
    const EffectSlot& e = RunAt(33, c.L);
    if (c.lifeAfter == 0)
      EXPECT_EQ(e.active, 0) << c.name;
    else
      EXPECT_EQ(e.life, c.lifeAfter) << c.name;
    EXPECT_EQ(Sounds(SE_ACT05), c.sound ? 1 : 0) << c.name;
  }
  // The boss battle running without a phase ends it too.
  slowMotionFrames = subStep = 0;
  ResetGlobal(effects);
  enemySlots[3].state = ENEMY_NORMAL;
  BOSS_BATTLETIME = 5;
  activeSpecials[2].active = 0;
  effects[0].param = 3;
  EXPECT_EQ(RunAt(33, 50).active, 0);
}

TEST_F(ScriptedEffects, StatusMarksPuffWhileTheReelLastsAndBurstAfter) {
  player.x = 1000;
  player.y = 400;
  player.state = PSTATE_HURT;
  player.hitKind = 10;
  RunAt(119, 9);
  EXPECT_EQ(effects[0].x, 1000);
  EXPECT_EQ(effects[0].y, 384);
  EXPECT_EQ(SpawnCallCount("SpawnHighEffect"), 1);
  ClearSpawnCalls();
  player.state = PSTATE_STAND;
  const int first = draws;
  EXPECT_EQ(RunAt(119, 8).active, 0);
  const auto burst = SpawnCallsOf("SpawnMovingHighEffect");
  ASSERT_EQ(burst.size(), 32u);
  // Two draws per particle, the speed's first.
  EXPECT_EQ(burst[1].args[0], (180 + DrawFrom(Output(first + 3), 179)) % 720);
  EXPECT_NEAR(burst[1].args[4], 0.7 + 0.02 * DrawFrom(Output(first + 2), 48), 1e-5);
  EXPECT_EQ(burst[11].args[6], 1);

  // On an enemy: the burst only near the view.
  EnemySlot& enemy = enemySlots[4];
  enemy.kind = KIND_FAIRY;
  enemy.state = ENEMY_NORMAL;
  cameraX = cameraY = 0;
  struct Case {
    float x;
    int particles;
  };
  for (const Case& c : {Case{400, 16}, Case{863, 16}, Case{865, 0}}) {
    ResetGlobal(effects);
    ClearSpawnCalls();
    enemy.E_X = c.x;
    enemy.E_Y = 200 - static_cast<float>(enemyKindStats[KIND_FAIRY].centerY);
    effects[0].param = 4;
    EXPECT_EQ(RunAt(120, 50).active, 0) << c.x;
    EXPECT_EQ(SpawnCallCount("SpawnMovingHighEffect"), c.particles) << c.x;
  }
}

TEST_F(ScriptedEffects, UpdraftKeepsAHoldingCharacterRising) {
  markedEnemyEvent.active = 1;
  markedEnemyEvent.kind = 6;
  player.x = 350;
  player.y = 100;
  player.state = PSTATE_AIR;
  player.hoverTime = 0;
  gameHoldButton3 = 1;
  RunAt(109, 101);
  EXPECT_EQ(player.hoverTime, 12);
  const auto wisps = SpawnCallsOf("SpawnMovingHighEffect");
  ASSERT_EQ(wisps.size(), 1u);
  EXPECT_EQ(wisps[0].args[1], 110);
  EXPECT_EQ(wisps[0].args[3], 400);
  player.hoverTime = 0;
  player.x = 396;  // 96 px away: outside
  RunAt(109, 100);
  EXPECT_EQ(player.hoverTime, 0);
  markedEnemyEvent.kind = 5;
  EXPECT_EQ(RunAt(109, 100).active, 0);
  markedEnemyEvent.active = 0;
  gameHoldButton3 = 0;
}

TEST_F(ScriptedEffects, HomingTrailSteersToTheBoss) {
  EnemySlot& boss = enemySlots[0];
  boss.E_X = 300;
  boss.E_Y = 456;  // the point (300, 400) lies straight below
  effects[0].angle = 0;
  effects[0].speed = 6;
  const int first = draws;
  EffectSlot& e = RunAt(83, 72);
  const float speed = static_cast<float>(6 + 0.1 * DrawFrom(Output(first), 10));
  EXPECT_FLOAT_EQ(e.speed, speed);
  // Launched along angle 0, then blended toward 540 with k = 108, m = 4.
  const float velX = 108 * speed / 112;
  const float velY = 4 * speed / 112;
  EXPECT_FLOAT_EQ(e.velX, velX);
  EXPECT_FLOAT_EQ(e.velY, velY);
  EXPECT_EQ(e.angle, DirectionBetween(0, 0, TruncToInt32(10000.0 * velX), TruncToInt32(10000.0 * velY)));
  // Near the point it brakes; below 16 it only brakes.
  boss.E_Y = 261;  // the point (300, 205) lies within 16 px
  e.velX = e.velY = 0;
  RunAt(83, 40);
  EXPECT_FLOAT_EQ(e.speed, speed * std::pow(0.9f, 4.0f));
}

}  // namespace
