// The running attacks' own scripts: homing, landing in a dive, the chain of
// B3 into B3_2, the supers' timelines and their refused starts, the quiet
// gauge attacks of the first area, the draw order of the dust burst and the
// scripted actions, on small areas in memory.
#include <gtest/gtest.h>

#include <vector>

#include "frame/save.h"
#include "platform/random.h"
#include "player/behaviour_common.h"
#include "stage/scenario.h"
#include "support/player_fixture.h"
#include "wrap/spawn_calls.h"

namespace {

struct SuperCall {
  int id;
  int32_t time;
  uint8_t frame;
};
std::vector<SuperCall> superCalls;
int movingEffects = 0;

}  // namespace

// The supers are only counted here: every start is refused.
extern "C" void __wrap__Z16StartPlayerSuperR12PlayerRecordi(PlayerRecord& r, int id) {
  superCalls.push_back({id, r.time, r.frame});
}

extern "C" void __real__Z17SpawnMovingEffectiifffihii(int, int, float, float, float, int, uint8_t, int, int);
extern "C" void __wrap__Z17SpawnMovingEffectiifffihii(int direction, int kind, float x, float y, float speed, int life,
                                                      uint8_t ahead, int param, int angle) {
  ++movingEffects;
  __real__Z17SpawnMovingEffectiifffihii(direction, kind, x, y, speed, life, ahead, param, angle);
}

namespace {

class BehaviourTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    LoadAttackTables();
    player.markedSlot = NO_SLOT;
    superCalls.clear();
    movingEffects = 0;
    ClearSpawnCalls();
    SeedRandom(7);
  }

  // Attack n running at the given frame and time, as its start leaves it.
  static void Running(int n, int frame = 0, int32_t time = 0) {
    player.attackNo = static_cast<uint8_t>(n);
    player.action = static_cast<uint8_t>(n + 8);
    player.state = player.jumpf ? PSTATE_AIR_ATTACK : PSTATE_ATTACK;
    player.frame = static_cast<uint8_t>(frame);
    player.time = time;
  }

  // The objects spawned so far from the given action.
  static int ObjectsFrom(int action) {
    int n = 0;
    for (const SpawnCall& c : SpawnCallsOf("SpawnPlayerAttackObject"))
      if (c.args[3] == action) ++n;
    return n;
  }

  static int EffectsOfKind(int kind) {
    int n = 0;
    for (const SpawnCall& c : SpawnCalls())
      if ((c.name == "SpawnEffect" || c.name == "SpawnHighEffect") && c.args[0] == kind) ++n;
    return n;
  }

  // Frames until the attack ends (at most `limit`).
  int FramesUntilAttackEnds(int limit, uint32_t bits = 0) {
    for (int i = 0; i < limit; ++i) {
      if (player.state != PSTATE_ATTACK && player.state != PSTATE_AIR_ATTACK) return i;
      Frame(bits);
    }
    return limit;
  }
};

// ---------------------------------------------------------------------------
// Close attacks

TEST_F(BehaviourTest, A1HomesOnlyOnTheRememberedTarget) {
  struct Case {
    const char* name;
    bool nearerOther;
    long long target;  // lastEnemyTarget
    bool homes;
  };
  const Case cases[] = {
      {"the target is the nearest: eased toward it", false, 5, true},
      {"another enemy nearer: the plain step", true, 5, false},
      {"no target remembered: the plain step", false, NO_SLOT, false},
      {"a target outside the slot table: the plain step", false, 4000, false},
  };
  for (const Case& c : cases) {
    SetUp();
    StandAt(500, Floor());
    Enemy(5, 640, STAND_Y);
    if (c.nearerOther) Enemy(3, 560, STAND_Y);
    lastEnemyTarget = static_cast<uint16_t>(c.target);
    Running(0, 0, 1);
    RunPlayerAttackBehaviour(player);
    if (c.homes) {
      EXPECT_NEAR(player.dx, ApproachValue(4, 0, (640 - 24 - 500) / 14.0f), 1e-4) << c.name;
    } else {
      EXPECT_FLOAT_EQ(player.dx, 2.0f) << c.name;
    }
  }
}

TEST_F(BehaviourTest, JAD1LandingEarlyStillPlaysTheLandingFramesAndTheirObject) {
  StandAt(500, Floor());
  player.y = STAND_Y - 40;  // just above the floor
  player.jumpf = 1;
  Running(AttackNo(JAD1C));
  // Frames 0..2 hang; the dive lands within frame 3.
  int landedAt = -1;
  for (int i = 0; i < 40 && landedAt < 0; ++i) {
    Frame();
    if (player.frame == 7) landedAt = i;
  }
  ASSERT_GE(landedAt, 0);
  EXPECT_LE(player.time, 1);
  EXPECT_EQ(player.jumpf, 0);
  FramesUntilAttackEnds(200);
  EXPECT_EQ(ObjectsFrom(55), 1);
  EXPECT_EQ(EffectsOfKind(71), 1);  // the landing flash of frame 7, on the high layer
  EXPECT_EQ(SpawnCallsOf("SpawnHighEffect").front().args[0], 71);
}

TEST_F(BehaviourTest, B3ContinuesIntoB3_2AtTime48OfFrame2) {
  StandAt(500, Floor());
  Running(AttackNo(B3), 2, 47);
  RunPlayerAttackBehaviour(player);
  EXPECT_EQ(player.attackNo, AttackNo(B3));
  player.time = 48;
  RunPlayerAttackBehaviour(player);
  EXPECT_EQ(player.attackNo, AttackNo(B3_2));
  EXPECT_EQ(player.action, B3_2);
  EXPECT_EQ(player.frame, 0);
  EXPECT_EQ(player.time, 0);
}

// ---------------------------------------------------------------------------
// Gauge attacks

TEST_F(BehaviourTest, GaugeAttacksLeaveNoTrailInTheFirstAreaButMoveAndSpawnAlike) {
  for (const int n : {AttackNo(B1), AttackNo(B2), AttackNo(B3), AttackNo(JB1)}) {
    float dx[2];
    int objects[2], trails[2];
    for (const int firstArea : {0, 1}) {
      SetUp();
      stageNumber = firstArea ? 0 : 2;
      areaNumber = 0;
      if (n == AttackNo(JB1)) {
        FlyAt(500, 200);
      } else {
        StandAt(500, Floor());
      }
      Running(n);
      FramesUntilAttackEnds(60);
      dx[firstArea] = player.dx;
      objects[firstArea] = SpawnCallCount("SpawnPlayerAttackObject");
      trails[firstArea] = EffectsOfKind(19);
      for (const SpawnCall& c : SpawnCallsOf("SpawnMovingHighEffect"))
        if (c.args[1] == 19) ++trails[firstArea];
    }
    EXPECT_GT(trails[0], 0) << n;
    EXPECT_EQ(trails[1], 0) << n;
    EXPECT_EQ(objects[0], objects[1]) << n;
    EXPECT_FLOAT_EQ(dx[0], dx[1]) << n;
  }
}

// Outputs k / 16 of the range in turn: the k-th draw of RandomInt(n) is
// (k * (n + 1)) / 16, so each argument shows which draw it took.
uint32_t Sixteenths(void* user) {
  auto& k = *static_cast<uint32_t*>(user);
  k += 1;
  return k << 28;
}

TEST_F(BehaviourTest, DustBurstDrawsEachParticlesFourthValueThenSpeedThenDirection) {
  StandAt(500, Floor());
  uint32_t k = 0;
  SetRandomSource(Sixteenths, &k);
  Running(AttackNo(AF1), 3, 1);
  RunPlayerAttackBehaviour(player);
  SetRandomSource(nullptr, nullptr);
  // The first particle is the first kind-15 record of the low layer.
  const EffectSlot* particle = nullptr;
  for (int i = 0; i <= EFFECT_LOW_LAST && particle == nullptr; ++i)
    if (effects[i].active && effects[i].kind == 15) particle = &effects[i];
  ASSERT_NE(particle, nullptr);
  EXPECT_EQ(particle->angle, 1 * 720 / 16);                         // draw 1: the fourth value
  EXPECT_FLOAT_EQ(particle->speed, (2 * 49 / 16) * 0.025f + 1.0f);  // draw 2: the speed
  const int direction = 3 * 180 / 16;                               // draw 3: the direction
  EXPECT_NEAR(particle->velX, CosOf(direction) * particle->speed, 1e-5);
  EXPECT_NEAR(particle->velY, NegSinOf(direction) * particle->speed, 1e-5);
  EXPECT_EQ(shakeFrames, 16);
  EXPECT_EQ(movingEffects, 16 + 4);
}

// ---------------------------------------------------------------------------
// Supers

TEST_F(BehaviourTest, EverySuperStartsOnItsTickAndPlaysOnWhenRefused) {
  struct Case {
    PlayerAction action;
    int id;
    int frame;
    int32_t time;
    bool air;
  };
  const Case cases[] = {
      {S1, 0, 0, 12, false}, {S2, 1, 0, 16, false},  {S3, 2, 0, 32, false},   {S4, 3, 0, 6, false},
      {S5, 4, 0, 20, true},  {S6, 5, 0, 14, false},  {S7, 6, 0, 24, false},   {S8, 7, 1, 20, false},
      {S9, 8, 0, 40, false}, {S10, 9, 2, 12, false}, {S11, 10, 0, 16, false}, {S12, 11, 0, 48, false},
  };
  for (const Case& c : cases) {
    SetUp();
    if (c.air)
      FlyAt(500, 200);
    else
      StandAt(500, Floor());
    Running(AttackNo(c.action));
    FramesUntilAttackEnds(400);
    ASSERT_EQ(superCalls.size(), 1u) << c.id;
    EXPECT_EQ(superCalls[0].id, c.id);
    EXPECT_EQ(superCalls[0].frame, c.frame) << c.id;
    EXPECT_EQ(superCalls[0].time, c.time) << c.id;
  }
  // Refused, S1 still spawns its two objects and S10 its ten.
  SetUp();
  StandAt(500, Floor());
  Running(AttackNo(S1));
  FramesUntilAttackEnds(400);
  EXPECT_EQ(SpawnCallCount("SpawnPlayerAttackObject"), 2);
  SetUp();
  StandAt(500, Floor());
  Running(AttackNo(S10));
  FramesUntilAttackEnds(400);
  EXPECT_EQ(SpawnCallCount("SpawnPlayerAttackObject"), 10);
}

TEST_F(BehaviourTest, S4EndsWithoutASeizeAndSkipsTo44WithOne) {
  StandAt(500, Floor());
  Running(AttackNo(S4));
  const int frames = FramesUntilAttackEnds(400);
  EXPECT_EQ(frames, 45);  // ticks 0..44
  EXPECT_EQ(player.state, PSTATE_STAND);
  EXPECT_EQ(ObjectsFrom(57), 0);

  SetUp();
  StandAt(500, Floor());
  Enemy(4, 560, STAND_Y);
  lastEnemyTarget = 4;
  Running(AttackNo(S4));
  Frames(20);
  player.tmp1 = 4;  // seized by the hit reaction
  while (player.time < 36) Frame();
  EXPECT_EQ(player.time, 36);
  Frame();
  EXPECT_EQ(player.time, 45);  // 44 at the tick of 36, then counted on
  FramesUntilAttackEnds(2000);
  EXPECT_EQ(ObjectsFrom(57), 16 + 1 + 8);
  EXPECT_EQ(focusEnemySlot, 4);
  EXPECT_EQ(EffectsOfKind(70), 8 * 4);

  // A target outside the slot table: the grab plays on without focus or the target's effects.
  SetUp();
  StandAt(500, Floor());
  lastEnemyTarget = 4000;
  focusMode = focusEnemySlot = 0;
  Running(AttackNo(S4));
  Frames(20);
  player.tmp1 = 4;
  FramesUntilAttackEnds(2000);
  EXPECT_EQ(ObjectsFrom(57), 16 + 1 + 8);
  EXPECT_EQ(focusMode, 0);
  EXPECT_EQ(EffectsOfKind(70), 0);
}

// ---------------------------------------------------------------------------
// Scripted actions

TEST_F(BehaviourTest, EmoHoldsItsPose) {
  StandAt(500, Floor());
  StartPlayerAttack(player, AttackNo(EMO));
  player.tmp1 = 0x103;
  Frames(800);
  EXPECT_EQ(player.state, PSTATE_ATTACK);
  EXPECT_EQ(player.frame, 3);
  EXPECT_GE(player.time, 1);
  EXPECT_LT(player.time, 361);
}

TEST_F(BehaviourTest, ThrownActionEndsStandingInvincibleWithItsQuipOnce) {
  for (const int32_t variant : {1, 1, 0, 2}) {
    StandAt(500, Floor());
    StartPlayerAttack(player, 69);
    player.tmp1 = variant;
    player.muteki = 0;
    const int frames = FramesUntilAttackEnds(400);
    EXPECT_LT(frames, 400) << variant;
    EXPECT_EQ(player.state, PSTATE_STAND) << variant;
    EXPECT_GE(player.muteki, 7) << variant;  // raised to 8, counted down once since
  }
  EXPECT_EQ(SpawnCallCount("TriggerQuip"), 1);
  EXPECT_EQ(quipOnceFlags[1], 1);
}

TEST_F(BehaviourTest, RiseWithVariant1SwitchesTerrainOffAndHoldsTheCamera) {
  StandAt(500, Floor());
  StartPlayerAttack(player, 71);
  player.tmp1 = 1;
  Frames(60);
  EXPECT_EQ(player.ignoreTerrain, 1);
  EXPECT_EQ(cameraMode, CAMERA_HOLD);
  EXPECT_EQ(player.dy, 0);

  SetUp();
  StandAt(500, Floor());
  StartPlayerAttack(player, 71);
  Frames(100);
  EXPECT_EQ(player.time, 64 + 1);  // held at 64, counted once after the hold
  EXPECT_EQ(player.ignoreTerrain, 0);
}

}  // namespace
