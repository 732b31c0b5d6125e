// The scripted effect kinds that drive sound, the camera and the screen, run
// through the real effect pass; their sounds, spawns and quips are seen
// through the recorders.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/camera.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/effect_fixture.h"
#include "wrap/spawn_calls.h"

namespace {

struct ScriptedEffects : EffectPoolTest {
  void SetUp() override {
    EffectPoolTest::SetUp();
    shakeFrames = 0;
    cameraMode = CAMERA_FOLLOW_PLAYER;
    whiteFlashFrames = whiteFlashDuration = 0;
    stageNumber = 0;
    for (uint8_t& flag : quipOnceFlags) flag = 0;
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
      {154, 150, -1, true}, {154, 149, 0, false}, {154, 125, 4, false}, {154, 109, 6, false},
      {154, 105, 7, false}, {154, 104, -1, false}, {154, 1, 7, false},
      {155, 1000, -1, true}, {155, 997, 0, false}, {155, 957, 7, false}, {155, 501, 7, false},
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
      {161, 0, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 0},
      {160, 32, CAMERA_ENEMY0, 0, 7, 0, 0},
      {157, 0, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 2},   // the shake floor is (160 - 157) / 8 = 0
      {117, 5, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 2},
      {61, 12, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 2},
      {60, 48, CAMERA_FOLLOW_PLAYER, 2, 0, 0, 0},
      {52, 0, CAMERA_FOLLOW_PLAYER, 16, 3000, 48, 0},
      {33, 0, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 2},
      {29, 0, CAMERA_FOLLOW_PLAYER, 0, 7, 0, 0},
  };
  for (const Case& c : cases) {
    std::memset(effects, 0, sizeof effects);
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
      {"23 boss up", 23, 100, 0, 99},          {"23 boss down", 23, 100, 7, 11},
      {"23 boss down, short", 23, 10, 7, 9},   {"47 renews", 47, 999, 0, 8999},
      {"47 boss down", 47, 5000, 7, 0},        {"59 renews", 59, 999, 0, 8999},
      {"89 boss up", 89, 50, 0, 49},           {"89 boss down", 89, 50, 9, 0},
      {"106 renews", 106, 499, 0, 899},        {"106 boss down", 106, 700, 8, 0},
      {"136 boss down", 136, 700, 7, 0},       {"40 boss down", 40, 700, 7, 0},
      {"145 no updraft", 145, 100, 0, 7},      {"145 short", 145, 6, 0, 5},
  };
  for (const Case& c : cases) {
    std::memset(effects, 0, sizeof effects);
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
    std::memset(effects, 0, sizeof effects);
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
    std::memset(effects, 0, sizeof effects);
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
  std::memset(effects, 0, sizeof effects);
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

}  // namespace
