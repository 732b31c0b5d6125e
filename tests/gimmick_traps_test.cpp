// The traps: ley lines, bear traps, the falling cage, spears, the rock release
// and wildfires, run through the gimmick driver with the character placed on
// them; what they raise, play and say is seen through the recorders.
#include <gtest/gtest.h>

#include <vector>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/gimmicks.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "wrap/spawn_calls.h"

namespace {

using Args = std::vector<double>;

class Traps : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    areaNumber = 1;
    player.x = 2000;  // far from everything
    player.y = 300;
    player.state = PSTATE_STAND;
    SeedRandom(0);
    ClearSpawnCalls();
  }

  static GimmickInstance& Put(int slot, int type, float x, float y, int trait = 0, int param = 0) {
    GimmickInstance& g = gimmicks[slot];
    g = GimmickInstance{};
    g.type = static_cast<int16_t>(type);
    g.selfIndex = static_cast<uint16_t>(slot);
    g.state = 1;
    g.x = x;
    g.y = y;
    g.trait = static_cast<uint16_t>(trait);
    g.param = static_cast<uint16_t>(param);
    return g;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) UpdateGimmicks();
  }

  // The calls of one routine, as argument lists.
  static std::vector<Args> Calls(const std::string& name) {
    std::vector<Args> out;
    for (const SpawnCall& c : SpawnCallsOf(name)) out.push_back(c.args);
    return out;
  }
  static bool Played(int id) {
    for (const Args& a : Calls("PlaySoundEffect"))
      if (a[0] == id && a[1] == 1) return true;
    return false;
  }
};

// The tap of the button-2 gauge attack on a ley line.
void Tap() {
  player.state = PSTATE_ATTACK;
  player.attackNo = 21;
  gameHoldButton2 = 1;
}

TEST_F(Traps, LeyLineTappedPaysOutAndCloses) {
  GimmickInstance& line = Put(0, GIMMICK_CHIMYAKU, 400, 300, 3);
  player.x = 430;  // inside 42 x 36
  player.y = 300;
  Frames(1);
  EXPECT_EQ(line.state, 2);
  Tap();
  Frames(1);
  EXPECT_EQ(line.state, 3);
  EXPECT_EQ(chimyakuTapped[3], 1);
  EXPECT_EQ(player.tmp1, 999);
  EXPECT_EQ(Calls("StartPlayerAttack"), (std::vector<Args>{{25}}));
  // A second press finds it tapped and changes nothing.
  ClearSpawnCalls();
  player.tmp1 = 0;
  Frames(1);
  EXPECT_EQ(SpawnCallCount("StartPlayerAttack"), 0);
  EXPECT_EQ(player.tmp1, 0);
  gameHoldButton2 = 2;

  // Its timer is 2 now; run it to the end, one frame per tick.
  std::vector<int> orbTicks;
  int scoreTick = -1, fanTick = -1;
  while (line.state == 3) {
    const int tick = line.timer;
    const int orbs = SpawnCallCount("SpawnOrb");
    const int32_t before = score;
    Frames(1);
    if (SpawnCallCount("SpawnOrb") > orbs) orbTicks.push_back(tick);
    if (score != before) scoreTick = tick;
    if (Played(SE_CHIMYAKU) && fanTick < 0) fanTick = tick;
  }
  EXPECT_EQ(score, 700);
  EXPECT_EQ(scoreTick, 64);
  EXPECT_EQ(fanTick, 32);
  ASSERT_EQ(orbTicks.size(), 32u);
  EXPECT_EQ(orbTicks.front(), 64);
  EXPECT_EQ(orbTicks.back(), 95);
  EXPECT_EQ(Calls("SpawnOrb")[0], (Args{1, 400, 300}));
  EXPECT_EQ(Calls("TriggerQuip"), (std::vector<Args>{{0, 11}}));
  EXPECT_EQ(Calls("OpenTutorialPopup"), (std::vector<Args>{{0, 26}}));
  // The fan: eleven high motes 30 half-degrees apart.
  int fan = 0;
  for (const Args& a : Calls("SpawnMovingHighEffect")) {
    if (a[4] < 1.75) continue;  // the rising motes are slower
    EXPECT_GE(a[0], 25 + 30 * fan);
    EXPECT_LE(a[0], 35 + 30 * fan);
    fan += 1;
  }
  EXPECT_EQ(fan, 11);
}

TEST_F(Traps, LeyLineOutsideTheTableOrTheViewOrTheArea) {
  // A trait past the tally still taps, scores and pays out, but writes nothing.
  stageNumber = 2;
  GimmickInstance& line = Put(0, GIMMICK_CHIMYAKU, 400, 300, 20);
  player.x = 400;
  player.y = 300;
  Tap();
  Frames(120);
  EXPECT_EQ(line.state, 0);
  EXPECT_EQ(score, 700);
  EXPECT_EQ(SpawnCallCount("SpawnOrb"), 32);
  for (uint8_t t : chimyakuTapped) EXPECT_EQ(t, 0);
  EXPECT_EQ(SpawnCallCount("TriggerQuip"), 0);  // only on stage 0, area 1

  // Far outside the view an untapped line stands still, timer and all.
  SetUp();
  GimmickInstance& far = Put(0, GIMMICK_CHIMYAKU, 1000, 300);
  Frames(10);
  EXPECT_EQ(far.timer, 0);
  EXPECT_EQ(SpawnCalls().size(), 0u);
  far.x = 899;  // 100 past the right edge
  Frames(4);
  EXPECT_EQ(far.timer, 4);
  EXPECT_EQ(SpawnCallCount("SpawnMovingHighEffect"), 1);  // at timer 1
  EXPECT_EQ(SpawnCallCount("SpawnMovingEffect"), 1);      // at timer 3
}

TEST_F(Traps, BearTrapSpringsBitesAndClampsOnlyWhatItCanHold) {
  struct Case {
    const char* name;
    int16_t muteki;
    uint8_t state;
    float wantX;  // after walking right for 30 frames
  };
  const Case cases[] = {
      {"held", 0, PSTATE_STAND, 513},  // held at 508 up to tick 24
      {"invincible", 5, PSTATE_STAND, 535},
      {"boosting", 0, PSTATE_RECOVER, 535},
  };
  for (const Case& c : cases) {
    SetUp();
    GimmickInstance& trap = Put(0, GIMMICK_BEAR_TRAP, 500, 300);
    player.x = 505;
    player.y = 300;
    player.muteki = c.muteki;
    player.state = c.state;
    std::vector<int> biteTicks;
    for (int f = 0; f < 30; ++f) {
      player.x += 1;
      const int tick = trap.timer;
      const int bites = SpawnCallCount("SpawnEnemyAttackObject");
      Frames(1);
      if (SpawnCallCount("SpawnEnemyAttackObject") > bites) biteTicks.push_back(tick);
    }
    EXPECT_EQ(trap.state, 2) << c.name;
    EXPECT_EQ(player.x, c.wantX) << c.name;
    EXPECT_TRUE(Played(SE_STYLE_SEL)) << c.name;
    EXPECT_EQ(biteTicks, (std::vector<int>{24})) << c.name;
    // kind 1, actionArg 2, action 8, no slot, pattern = the trap's slot
    const Args bite = Calls("SpawnEnemyAttackObject")[0];
    EXPECT_EQ(bite[0], 1);
    EXPECT_EQ(bite[3], 2);
    EXPECT_EQ(bite[4], 8);
    EXPECT_EQ(bite[8], 0);
    Frames(66);
    EXPECT_EQ(trap.state, 2) << c.name;
    Frames(1);
    EXPECT_EQ(trap.state, 0) << c.name;
  }
  // In the air the trap does not spring.
  SetUp();
  GimmickInstance& trap = Put(0, GIMMICK_BEAR_TRAP, 500, 300);
  player.x = 500;
  player.y = 300;
  player.jumpf = 1;
  Frames(3);
  EXPECT_EQ(trap.state, 1);
}

TEST_F(Traps, SpearTrapsOfOneTraitFireTogether) {
  GimmickInstance& a = Put(0, GIMMICK_SPEAR_TRAP, 300, 300, 5);
  GimmickInstance& b = Put(1, GIMMICK_SPEAR_TRAP, 600, 300, 5);
  GimmickInstance& c = Put(2, GIMMICK_SPEAR_TRAP, 900, 300, 6);
  player.x = 619;  // inside b's 20 x 36
  player.y = 300;
  Frames(1);
  EXPECT_EQ(a.state, 2);
  EXPECT_EQ(b.state, 2);
  EXPECT_EQ(c.state, 1);
  player.x = 2000;
  Frames(40);
  // Each raises both sides once, at its own tick 36.
  const std::vector<Args> enemy = Calls("SpawnEnemyAttackObject");
  const std::vector<Args> own = Calls("SpawnPlayerAttackObject");
  ASSERT_EQ(enemy.size(), 2u);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(enemy[0][3], 4);
  EXPECT_EQ(enemy[0][4], 10);
  EXPECT_EQ(own[0][2], 73);
  EXPECT_EQ(own[0][3], 81);
  // The touched trap counted its first tick in the touching frame, the one
  // before it in the table only from the next.
  EXPECT_EQ(enemy[0][1], 600);
  EXPECT_EQ(enemy[1][1], 300);
  Frames(200);
  EXPECT_EQ(a.state, 1);
  EXPECT_EQ(b.state, 1);
  EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), 2);

  // Continuous spears fire every 4 ticks while in the view, and only then.
  SetUp();
  GimmickInstance& on = Put(0, GIMMICK_SPEAR_TRAP, 815, 300, 0, 1);
  Put(1, GIMMICK_SPEAR_TRAP, 816, 300, 0, 1);
  Frames(10);
  EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), 3);  // timers 1, 5, 9
  EXPECT_EQ(SpawnCallCount("SpawnPlayerAttackObject"), 3);
  EXPECT_EQ(on.state, 1);
}

TEST_F(Traps, RockReleaseRaisesBothRocksThenFrees) {
  ResetGlobal(attackObjects);
  GimmickInstance& release = Put(0, GIMMICK_ROCK_SWITCH, 700, -100, 0, 31);
  Frames(1);
  EXPECT_EQ(release.state, 0);
  ASSERT_EQ(SpawnCalls().size(), 3u);
  EXPECT_EQ(SpawnCalls()[0].name, "SpawnEnemyAttackObject");
  EXPECT_EQ(SpawnCalls()[0].args[3], 5);
  EXPECT_EQ(SpawnCalls()[1].name, "PlaySoundEffect");  // the rolling rock's set-up
  EXPECT_EQ(SpawnCalls()[1].args[0], SE_ACT01);
  EXPECT_EQ(SpawnCalls()[2].name, "SpawnPlayerAttackObject");
  // The character's rock is raised with the index of the enemies' rock (the first of their slots).
  EXPECT_EQ(SpawnCalls()[2].args, (Args{700, -100, 75, 83, 0, 0, 256}));
}

TEST_F(Traps, CageFallsCatchesAndBreaksOnlyOnTheBlow) {
  struct Blow {
    uint8_t state, attackNo, frame;
    int32_t time;
    bool breaks;
  };
  const Blow blows[] = {
      {PSTATE_ATTACK, 21, 4, 1, true},  {PSTATE_AIR_ATTACK, 26, 4, 1, true}, {PSTATE_ATTACK, 21, 3, 1, false},
      {PSTATE_ATTACK, 21, 4, 2, false}, {PSTATE_ATTACK, 20, 4, 1, false},    {PSTATE_STAND, 21, 4, 1, false},
  };
  for (const Blow& blow : blows) {
    SetUp();
    GimmickInstance& trigger = Put(0, GIMMICK_CAGE_SWITCH, 500, 448);
    player.x = 500;
    player.y = 448;
    player.dx = 1.5f;
    Frames(1);
    EXPECT_EQ(trigger.state, 2);
    EXPECT_EQ(player.dx, 0);
    GimmickInstance& cage = gimmicks[1];
    ASSERT_EQ(cage.type, GIMMICK_CAGE);
    EXPECT_LT(cage.y, 448 - 490);  // 500 above, and already falling
    // It falls onto the character, holds it and settles 30 above the trigger.
    int frames = 0;
    while (cage.state == 1 && frames++ < 200) Frames(1);
    ASSERT_EQ(cage.state, 2);
    EXPECT_TRUE(Played(SE_SHOT04));
    EXPECT_GE(shakeFrames, 24);
    while (cage.y < 418 && frames++ < 400) Frames(1);
    EXPECT_EQ(cage.y, 418);
    EXPECT_EQ(player.x, 500);
    ClearSpawnCalls();
    player.state = blow.state;
    player.attackNo = blow.attackNo;
    player.frame = blow.frame;
    player.time = blow.time;
    player.facing = 1;
    Frames(1);
    EXPECT_EQ(cage.state, blow.breaks ? 3 : 2) << int(blow.state) << " " << int(blow.frame);
    if (!blow.breaks) continue;
    EXPECT_EQ(freezeFrames, 8);
    EXPECT_GE(shakeFrames, 48);
    EXPECT_EQ(gimmicks[2].type, GIMMICK_CAGE);  // the other half
    EXPECT_EQ(gimmicks[2].state, 3);
    EXPECT_EQ(Calls("SpawnHitBurstAtAngle"), (std::vector<Args>{{484, 436, 340}}));
    EXPECT_EQ(Calls("SpawnSparkAt"), (std::vector<Args>{{484, 436, 3, 340}}));
    EXPECT_TRUE(Played(SE_HIT03));
    Frames(40);
    EXPECT_EQ(cage.state, 0);
    EXPECT_EQ(gimmicks[2].state, 0);
  }

  // Nobody under it: it lands, bounces as a miss and goes.
  SetUp();
  Put(0, GIMMICK_CAGE_SWITCH, 500, 448).state = 2;
  SpawnGimmick(GIMMICK_CAGE, 0, 0);
  int frames = 0;
  while (gimmicks[1].state == 1 && frames++ < 200) Frames(1);
  EXPECT_EQ(gimmicks[1].state, 4);
  EXPECT_EQ(gimmicks[1].y, 418);
  EXPECT_EQ(gimmicks[1].velY, -0.9f);
  EXPECT_TRUE(Played(SE_ACT01));

  // A cage whose trigger is no slot is freed at once.
  SetUp();
  GimmickInstance& stray = Put(0, GIMMICK_CAGE, 500, 100, 70);
  Frames(1);
  EXPECT_EQ(stray.state, 0);
}

TEST_F(Traps, EnemysWildfireBurnsThenSmokesThenGoes) {
  GimmickInstance& fire = Put(0, GIMMICK_WILDFIRE, 400, 300, 700, 9);
  Frames(1);  // timer 0 -> 1
  SeedRandom(0);
  const int r = RandomInt(16);
  SeedRandom(0);
  Frames(1);  // tick 1: timer += r
  int frames = 0;
  while (fire.state == 1 && frames < 2000) {
    Frames(1);
    frames += 1;
  }
  EXPECT_EQ(frames, 960 - r);
  EXPECT_EQ(fire.timer, 1);  // reset when it turned to smoke, then counted
  EXPECT_GT(SpawnCallCount("SpawnEnemyAttackObject"), 100);
  const Args flame = Calls("SpawnEnemyAttackObject")[0];
  EXPECT_EQ(flame[3], 6);
  EXPECT_EQ(flame[4], 12);
  ClearSpawnCalls();
  Frames(600);
  EXPECT_EQ(fire.state, 2);
  Frames(1);
  EXPECT_EQ(fire.state, 0);
  EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), 0);
  EXPECT_EQ(SpawnCallCount("SpawnMovingEffect"), 50);  // smoke every 12 ticks
}

TEST_F(Traps, WildfireFlamePaceDousingAndView) {
  struct Case {
    const char* name;
    uint8_t wind, douses;
    uint16_t time;
    int wantFlames;  // in 48 frames after tick 1
    int16_t wantState;
  };
  const Case cases[] = {
      {"calm", 0, 0, 0, 6, 1},
      {"windy", 1, 0, 0, 8, 1},
      {"doused", 0, 1, 41, 0, 2},
      {"dousing soon", 0, 1, 40, 6, 1},
  };
  for (const Case& c : cases) {
    SetUp();
    GimmickInstance& fire = Put(0, GIMMICK_WILDFIRE, 400, 300);
    Frames(2);
    fire.timer = 2;  // no random head start
    ClearSpawnCalls();
    markedEnemyEvent.active = 1;
    markedEnemyEvent.windBlowing = c.wind;
    markedEnemyEvent.dousesFires = c.douses;
    markedEnemyEvent.time = c.time;
    Frames(48);
    EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), c.wantFlames) << c.name;
    EXPECT_EQ(fire.state, c.wantState) << c.name;
  }
  // Beyond 150 px of the view it waits, timer and all.
  SetUp();
  GimmickInstance& far = Put(0, GIMMICK_WILDFIRE, 951, 300);
  Frames(5);
  EXPECT_EQ(far.timer, 0);
  EXPECT_EQ(SpawnCalls().size(), 0u);
}

}  // namespace
