// The running specials: the character's super and the boss's phases, their
// start and their clocks.
#include <gtest/gtest.h>

#include <vector>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frontend/frontend_state.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/stage_state.h"

namespace {

// Each test starts from ResetGameState with a living, attacking player, 4500 power on stage 1, and
// boss slot 0 normal with 3 phases left; phaseResult and phaseHitsTaken are set to 7 so a test can
// see whether starting a phase sets them back to 0.
class SpecialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    FillPlayerSpecialRecords();
    player.LIFE = 500;
    player.state = PSTATE_ATTACK;
    power = 4500;
    stageNumber = 1;
    phaseResult = phaseHitsTaken = 7;
    boss().state = ENEMY_NORMAL;
    boss().phasesLeft = 3;
  }
  static EnemySlot& boss() { return enemySlots[0]; }
  // The row is value-initialized before the five fields are written, so fields from an earlier
  // case, such as poolCost, never carry over; the reference is returned so a caller can set more
  // fields.
  static SpecialAttackRow& Row(int n, uint8_t kind, int16_t life, uint16_t armor, uint16_t time, int32_t bonus) {
    SpecialAttackRow& r = bossPhaseRows[n];
    r = SpecialAttackRow{};
    r.rowKind = kind;
    r.life = life;
    r.armor = armor;
    r.timeLimit = time;
    r.bonus = bonus;
    return r;
  }
  // One call of UpdateSpecialTimers stands for one frame's tick.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) UpdateSpecialTimers();
  }
};

TEST_F(SpecialsTest, StartPlayerSuperRefusesHurtOrPoorAndOtherwisePaysDownToZero) {
  struct Case {
    uint8_t state;
    uint16_t power;
    bool starts;
    uint16_t powerAfter;
  };
  // A hurt state or 499 power refuses and leaves power unchanged; 600 power starts and ends at 0;
  // an air attack at 4500 starts and ends at 2500.
  for (const Case c : {Case{PSTATE_HURT, 4500, false, 4500}, Case{PSTATE_ATTACK, 499, false, 499},
                       Case{PSTATE_ATTACK, 600, true, 0}, Case{PSTATE_AIR_ATTACK, 4500, true, 2500}}) {
    // The cases share one test, so SetUp runs again to restore the globals before each one.
    SetUp();
    player.state = c.state;
    power = c.power;
    StartPlayerSuper(player, 4);  // gauge level 4
    EXPECT_EQ(activeSpecials[0].active, c.starts ? 1 : 0) << c.power;
    EXPECT_EQ(power, c.powerAfter) << c.power;
    // The 92-frame freeze is set only when the super starts.
    EXPECT_EQ(freezeFrames, c.starts ? 92 : 0);
  }
}

TEST_F(SpecialsTest, TheSuperCutInLasts92TicksAndTheSuperEndsWithTheAttack) {
  StartPlayerSuper(player, 0);
  const ActiveSpecial& s = activeSpecials[0];
  EXPECT_EQ(s.timeTotal, 128);
  // While subStep is nonzero the timers do not count: 5 such ticks leave the cut-in at 92, and
  // then 92 ordinary ticks take it to 0.
  subStep = 1;
  Ticks(5);  // slowed sub-steps count nothing
  EXPECT_EQ(s.cutInTimer, 92);
  subStep = 0;
  Ticks(91);
  EXPECT_EQ(s.cutInTimer, 1);
  Ticks(1);
  EXPECT_EQ(s.cutInTimer, 0);
  // loopTime starts counting only after the cut-in has run out, reaching 3 after 3 more ticks.
  EXPECT_EQ(s.loopTime, 0);
  Ticks(3);
  EXPECT_EQ(s.loopTime, 3);
  EXPECT_EQ(player.muteki, 2);
  // With the player hurt, the next tick ends the super and raises recoverGuardFrames from 10 to
  // 48.
  player.state = PSTATE_HURT;  // a hit cuts the super short
  recoverGuardFrames = 10;
  Ticks(1);
  EXPECT_EQ(s.active, 0);
  EXPECT_EQ(recoverGuardFrames, 48);
}

TEST_F(SpecialsTest, StartBossPhaseArmorBonusAndRefusals) {
  struct Case {
    const char* name;
    uint8_t mode;
    uint8_t diff;
    int stage;
    uint16_t armor;
    int32_t bonus;
    int16_t expectArmor;
    int32_t expectBonus;
  };
  // Expected armor per case: hard stage 0 gives 1500 to 2500, hard stage 6 gives 9500 to 9900, and
  // hard boss rush gives 100 to 1000. Boss rush hard turns a 30000 bonus into 600000, and in boss
  // rush normal a 5000000 bonus is held at 9999999.
  const Case cases[] = {
      {"hard, stage 0", GAME_MODE_STORY, DIFFICULTY_HARD, 0, 1500, 30000, 2500, 30000},
      {"hard, stage 6", GAME_MODE_STORY, DIFFICULTY_HARD, 6, 9500, 30000, 9900, 30000},
      {"boss rush hard", GAME_MODE_BOSS_RUSH_HARD, DIFFICULTY_HARD, 1, 100, 30000, 1000, 600000},
      {"boss rush normal, capped", GAME_MODE_BOSS_RUSH, DIFFICULTY_NORMAL, 1, 100, 5000000, 100, 9999999},
  };
  for (const Case& c : cases) {
    SetUp();
    gameMode = c.mode;
    difficulty = c.diff;
    stageNumber = c.stage;
    // A pool of 2 against a cost of 3 is expected to end at 0.
    Row(2, ROW_KIND_LAST, 1200, c.armor, 600, c.bonus).poolCost = 3;
    activeSpecials[2].pool = 2;
    StartBossPhase(boss(), 2);
    EXPECT_EQ(boss().E_LIFE, 1200) << c.name;
    EXPECT_EQ(boss().E_AMOR, c.expectArmor) << c.name;
    EXPECT_EQ(boss().armorMax, c.expectArmor) << c.name;
    const ActiveSpecial& s = activeSpecials[2];
    EXPECT_EQ(s.fullBonus, c.expectBonus) << c.name;
    EXPECT_EQ(s.pool, 0);
    EXPECT_EQ(s.cutInTimer, 142);
    EXPECT_EQ(freezeFrames, 130);
    EXPECT_EQ(cameraMode, CAMERA_ENEMY0);
    EXPECT_EQ(phaseResult, 0);
    EXPECT_EQ(rushLastPhases, c.mode >= GAME_MODE_BOSS_RUSH ? 1 : 0);
  }
  // Refusals: knocked back, no phases left, the character beaten.
  for (int refusal = 0; refusal < 3; ++refusal) {
    // All three refusals leave slot 2 inactive and the boss's life at the reset value of 0.
    SetUp();
    Row(0, ROW_KIND_NORMAL, 1200, 0, 0, 0);
    if (refusal == 0) boss().state = ENEMY_KNOCKBACK;
    if (refusal == 1) boss().phasesLeft = 0;
    if (refusal == 2) player.LIFE = 0;
    StartBossPhase(boss(), 0);
    EXPECT_EQ(activeSpecials[2].active, 0) << refusal;
    EXPECT_EQ(boss().E_LIFE, 0) << refusal;
  }
}

// In the exhibition the phase gets its life, armor, clock and bonus, and ENBU is set to 900. It
// does not become active, gets no cut-in or freeze, and leaves phaseResult and phaseHitsTaken at
// 7.
TEST_F(SpecialsTest, TheExhibitionOnlyStartsItsCountdown) {
  gameMode = GAME_MODE_ENBU;
  Row(0, ROW_KIND_SPECIAL, 1200, 300, 600, 1000);
  StartBossPhase(boss(), 0);
  EXPECT_EQ(boss().E_LIFE, 1200);
  EXPECT_EQ(boss().E_AMOR, 300);
  EXPECT_EQ(activeSpecials[2].timeTotal, 600);
  EXPECT_EQ(activeSpecials[2].fullBonus, 1000);
  EXPECT_EQ(activeSpecials[2].poolMax, 8);
  EXPECT_EQ(ENBU, 900);
  EXPECT_EQ(inputMode, INPUT_NONE);
  EXPECT_EQ(activeSpecials[2].active, 0);
  EXPECT_EQ(activeSpecials[2].cutInTimer, 0);
  EXPECT_EQ(freezeFrames, 0);
  EXPECT_EQ(phaseResult, 7);
  EXPECT_EQ(phaseHitsTaken, 7);
}

// currentBonus follows fullBonus * timeLeft / timeTotal, for example 20000 * 100 / 200 = 10000 and
// 20000 * 50 / 200 = 5000.
TEST_F(SpecialsTest, TheDeclarationClocksAndBonus) {
  Row(1, ROW_KIND_SPECIAL, 1000, 0, 200, 20000);
  StartBossPhase(boss(), 1);
  const ActiveSpecial& s = activeSpecials[2];
  // Its own freeze: the cut-in counts down, the clocks wait.
  freezeFrames = 130;
  Ticks(100);
  EXPECT_EQ(s.cutInTimer, 42);
  EXPECT_EQ(s.loopTime, 0);
  EXPECT_EQ(s.loopTime2, 0);
  EXPECT_EQ(s.timeLeft, 100);
  EXPECT_EQ(s.currentBonus, 10000);
  Ticks(42);
  EXPECT_EQ(cameraMode, CAMERA_FOLLOW_PLAYER);
  // A hit-stop after the cut-in, or the boss's own hit pause: everything stands.
  const auto clocks = [&] {
    return std::vector<int>{s.cutInTimer, s.loopTime, s.loopTime2, s.timeLeft, s.currentBonus};
  };
  const std::vector<int> before = clocks();
  Ticks(5);
  boss().hitStop = 3;
  freezeFrames = 0;
  Ticks(5);
  EXPECT_EQ(clocks(), before);
  boss().hitStop = 0;
  Ticks(8);
  EXPECT_EQ(s.loopTime, 8);
  EXPECT_EQ(s.timeLeft, 50);
  EXPECT_EQ(s.currentBonus, 5000);
  // While phaseClockHold is set, timeLeft and the bonus stay put, but loopTime keeps counting from
  // 8 to 18.
  phaseClockHold = 4;  // held by hits
  Ticks(10);
  EXPECT_EQ(s.timeLeft, 50);
  EXPECT_EQ(s.currentBonus, 5000);
  EXPECT_EQ(s.loopTime, 18);
  phaseClockHold = 0;
  Ticks(60);
  EXPECT_EQ(s.timeLeft, 0);
  EXPECT_EQ(s.currentBonus, 0);
  EXPECT_EQ(s.active, 1);  // time never ends a phase
}

// With a time limit of 0 the full bonus is kept at 20000, yet a single tick makes the current
// bonus 0.
TEST_F(SpecialsTest, ADeclarationWithNoTimeIsWorthNothing) {
  Row(0, ROW_KIND_SPECIAL, 1000, 0, 0, 20000);
  StartBossPhase(boss(), 0);
  EXPECT_EQ(activeSpecials[2].fullBonus, 20000);
  Ticks(1);
  EXPECT_EQ(activeSpecials[2].currentBonus, 0);
}

}  // namespace
