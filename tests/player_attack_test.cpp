// The character's attacks and special moves: the buttons, the start of an
// attack, the follow-up table, charging, cancels and the special moves' aim,
// volleys and release, on small areas in memory with scripted pad bits.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/save.h"
#include "support/player_fixture.h"

namespace {

// No pad bits, for frames with nothing pressed.
constexpr uint32_t NONE = 0;

class AttackTest : public PlayerTest {
 protected:
  // Every test loads the attack tables and starts with move code 51 and no marked enemy slot.
  // Cases that call SetUp again get these back.
  void SetUp() override {
    PlayerTest::SetUp();
    LoadAttackTables();
    player.moveCode = 51;
    player.markedSlot = NO_SLOT;
  }

  // Counts attack objects in use whose action matches; the special-move tests pass the move code
  // plus 8.
  static int Objects(int action) {
    int n = 0;
    for (const AttackObject& o : attackObjects)
      if (o.state != ATTACK_FREE && o.action == action) ++n;
    return n;
  }

  // Returns the first active effect of that kind, or null when none is active.
  static const EffectSlot* Effect(int kind) {
    for (const EffectSlot& e : effects)
      if (e.active != 0 && e.kind == kind) return &e;
    return nullptr;
  }

  // At x 500, standing on the floor or in the air in `airState`.
  void Place(bool air, uint8_t airState = PSTATE_AIR) {
    // x is 500 either way; airborne places use y 200.
    if (air)
      FlyAt(500, 200, airState);
    else
      StandAt(500, Floor());
  }

  // The button handler alone, on this frame's pad bits (and the super button).
  void Buttons(uint32_t bits, bool superButton = false) {
    // Runs only the button handler, not a whole frame, so each case sees the effect of one press.
    // The super button is the separate counter gameHoldButton6.
    Press(bits);
    gameHoldButton6 = superButton ? 1 : 0;
    HandlePlayerAttackButtons(player);
  }
};

// ---------------------------------------------------------------------------
// The buttons

TEST_F(AttackTest, ButtonsStartTheMoveTheCloseAttackOrTheSuperByPlaceAndPower) {
  // With nobody near, a tap starts the special move instead of A1, and in reach it starts A1. Down
  // plus attack in the air starts attack 10.
  struct Case {
    const char* name;
    bool air;
    bool enemyNear;
    uint32_t bits;
    bool superButton;
    int superId;
    uint16_t power;
    uint8_t state;
    int attackNo;  // -1: no attack started
    uint8_t moveActive;
    uint16_t subGauge;
  };
  // Air super 4 on the ground does nothing even with 2000 power. With 1999, the gauge button still
  // starts gauge attack 21 at a cost of 100 sub-gauge (400 to 300), and in the air with 2000 power
  // it starts attack 33, super 4 counted from 29.
  const Case cases[] = {
      {"tap, nobody near: the special move", false, false, ATTACK, false, 0, 500, PSTATE_STAND, -1, 1, 400},
      {"tap, enemy in reach: A1", false, true, ATTACK, false, 0, 500, PSTATE_ATTACK, 0, 0, 400},
      {"down + attack in the air: JAD1 with nobody near", true, false, ATTACK | DOWN, false, 0, 500, PSTATE_AIR_ATTACK,
       10, 0, 400},
      {"air super on the ground with its power: nothing", false, true, ATTACK | GAUGE, true, 4, 2000, PSTATE_STAND, -1,
       0, 400},
      {"air super short of power: the gauge button", false, true, ATTACK | GAUGE, true, 4, 1999, PSTATE_ATTACK, 21, 0,
       300},
      {"air super in the air", true, false, ATTACK, true, 4, 2000, PSTATE_AIR_ATTACK, 29 + 4, 0, 400},
  };
  for (const Case& c : cases) {
    SetUp();
    Place(c.air);
    // Slot 3 stands 60 to the right, in reach of the close attack.
    if (c.enemyNear) Enemy(3, 560, player.y);
    equippedSupers[0] = static_cast<uint8_t>(c.superId);
    power = c.power;
    Buttons(c.bits, c.superButton);
    EXPECT_EQ(player.state, c.state) << c.name;
    if (c.attackNo >= 0) EXPECT_EQ(player.attackNo, c.attackNo) << c.name;
    EXPECT_EQ(player.moveActive, c.moveActive) << c.name;
    EXPECT_EQ(subGauge, c.subGauge) << c.name;
    const EffectSlot* ring = Effect(63);
    // The ring appears only when A1 starts beside an enemy. It then carries parameter 108 and
    // remembers slot 3 as the last target.
    EXPECT_EQ(ring != nullptr, c.enemyNear && c.attackNo == 0) << c.name;
    if (ring != nullptr) {
      EXPECT_EQ(ring->param, 108);
      EXPECT_EQ(lastEnemyTarget, 3);
    }
  }
}

TEST_F(AttackTest, AHeldButtonStartsTheMoveOnTheFrameAfterA1EndsButNotDuringABoost) {
  StandAt(500, Floor());
  Enemy(3, 560, STAND_Y);
  Frame(ATTACK);
  ASSERT_EQ(player.state, PSTATE_ATTACK);
  int frames = 0;
  // A1 runs to its end with the button held. The move must start neither during it nor on the
  // first standing frame, only on the frame after; the 200-frame cap stops the loop if A1 never
  // ends.
  while (player.state == PSTATE_ATTACK && frames++ < 200) {
    EXPECT_EQ(player.moveActive, 0);
    Frame(ATTACK);
  }
  ASSERT_EQ(player.state, PSTATE_STAND);
  EXPECT_EQ(player.moveActive, 0);
  Frame(ATTACK);
  EXPECT_EQ(player.moveActive, 1);

  player.moveActive = 0;
  // In the recover state the held button starts nothing.
  player.state = PSTATE_RECOVER;
  Buttons(ATTACK);
  EXPECT_EQ(player.moveActive, 0);
}

// One press of the super button reaches the button handler and then the
// action driver's own super test, which starts it once more.
TEST_F(AttackTest, OneSuperPressStartsTheSuperTwiceQuarteringTheSpeed) {
  StandAt(500, Floor());
  // Only the super button is held, with 1500 power, so no other attack path can start. The
  // starting speed of 2 shows the slowdown.
  power = 1500;
  player.dx = 2;
  Press(NONE);
  gameHoldButton6 = 1;
  DrivePlayerActions(player);
  EXPECT_EQ(player.state, PSTATE_ATTACK);
  EXPECT_EQ(player.attackNo, 29);
  EXPECT_EQ(player.time, 0);
  EXPECT_FLOAT_EQ(player.dx, ApproachValueSteps(8, 2, 0, 4) / 4);
}

TEST_F(AttackTest, DashInTurnsTheCharacterAndPicksTheDashForm) {
  struct Case {
    uint32_t bits;
    int32_t rightHeld, leftHeld;
    bool air;
    int attackNo;
    uint8_t facing;
    bool dashIn;
  };
  const Case cases[] = {
      {LEFT, 0, 3, false, 0, 1, true},     // tapped left on the ground: A1 facing left
      {UP, 0, 0, false, 4, 0, true},       // up alone: AF1
      {DOWN, 0, 0, true, 7, 0, false},     // down is no dash-in
      {RIGHT, 12, 0, false, 0, 0, false},  // held too long
  };
  for (const Case& c : cases) {
    SetUp();
    Place(c.air);
    // The enemy is placed on the side the character faces: 440 when facing left, 560 when facing
    // right.
    Enemy(3, c.facing ? 440 : 560, player.y);
    player.facing = c.facing;
    // A pending command with key 2 and a take-off timer of 4. A dash-in clears both and gives 16
    // frames of muteki, while a refused start leaves the timer at 4.
    player.commandWindow = 10;
    player.commandKeys[0] = 2;
    player.takeoffTimer = 4;
    Press(c.bits);
    // Only the pressed direction's hold counter is set: 3 counts as a tap, 12 as held too long.
    gameHoldRight = c.bits & RIGHT ? c.rightHeld : 0;
    gameHoldLeft = c.bits & LEFT ? c.leftHeld : 0;
    StartPlayerAttack(player, ATTACK_CONTEXT);
    if (!c.dashIn) {
      // No dash-in: the take-off refuses the start.
      EXPECT_EQ(player.state, c.air ? PSTATE_AIR : PSTATE_STAND) << c.bits;
      EXPECT_EQ(player.takeoffTimer, 4);
      continue;
    }
    EXPECT_EQ(player.attackNo, c.attackNo) << c.bits;
    EXPECT_EQ(player.facing, c.facing) << c.bits;
    EXPECT_EQ(player.muteki, 16);
    EXPECT_EQ(player.commandWindow, 0);
    EXPECT_EQ(player.takeoffTimer, 0);
  }
}

// ---------------------------------------------------------------------------
// Follow-ups

TEST_F(AttackTest, FollowUpTable) {
  // NextAttackCode returns the follow-up number, or 999 for none; kind 0 is the attack button and
  // kind 1 the gauge button. A gauge follow-up costs 100 sub-gauge when chosen (400 to 300), and
  // 12 to 14 with skill 4 costs 250 power (500 to 250). Flight mode turns 8 with Down into 9
  // instead of 11 and refuses 7's gauge follow-up, and a taken queue refuses everything and pays
  // nothing.
  struct Case {
    int running;
    bool air;
    uint32_t bits;
    int kind;
    int skill;  // learned, -1 none
    int expect;
    uint16_t subGaugeAfter;
    uint16_t powerAfter;
    uint8_t flight = 0;
    uint8_t queued = 0;
  };
  const Case cases[] = {
      {0, false, NONE, 0, -1, 1, 400, 500},
      {0, false, DOWN, 0, -1, 5, 400, 500},
      {1, false, UP | DOWN, 0, -1, 4, 400, 500},
      {1, false, DOWN, 0, -1, 5, 400, 500},
      {2, false, DOWN, 0, -1, 6, 400, 500},
      {3, false, NONE, 0, -1, 999, 400, 500},
      {0, true, NONE, 0, -1, 999, 400, 500},  // ground attacks never go on in the air
      {5, true, NONE, 1, -1, 999, 400, 500},
      {7, true, NONE, 0, -1, 8, 400, 500},
      {8, true, DOWN, 0, -1, 11, 400, 500},
      {8, true, DOWN, 0, -1, 9, 400, 500, 1},
      {10, true, NONE, 0, -1, 1, 400, 500},
      {12, false, NONE, 0, 4, 14, 400, 250},
      {12, false, UP, 0, 4, 999, 400, 500},
      {12, false, NONE, 0, -1, 999, 400, 500},
      {13, false, NONE, 0, -1, 999, 400, 500},
      {26, true, DOWN, 0, -1, 11, 400, 500},
      {26, true, NONE, 1, -1, 999, 400, 500},
      // The gauge button: paid when chosen.
      {0, false, NONE, 1, -1, 21, 300, 500},
      {0, false, DOWN, 1, 0, 25, 300, 500},
      {21, false, NONE, 1, -1, 22, 300, 500},
      {22, false, NONE, 1, -1, 999, 400, 500},
      {22, false, NONE, 1, 2, 23, 300, 500},
      {7, true, NONE, 1, -1, 26, 300, 500},
      {7, true, DOWN, 1, 1, 27, 300, 500},
      {7, true, NONE, 1, -1, 999, 400, 500, 1},
      {0, false, NONE, 1, -1, 999, 400, 500, 0, 1},  // the queue is taken
  };
  for (const Case& c : cases) {
    SetUp();
    // Airborne cases use the air attack state, since the running attack is being asked for its
    // follow-up.
    Place(c.air, PSTATE_AIR_ATTACK);
    player.attackNo = static_cast<uint8_t>(c.running);
    player.flightMode = c.flight;
    player.nextAttackQueued = c.queued;
    // The skill is marked learned after SetUp, so only this case's skill counts.
    if (c.skill >= 0) playData.skills.skLearned[c.skill] = 1;
    Press(c.bits);
    EXPECT_EQ(NextAttackCode(player, c.kind), c.expect) << c.running << " kind " << c.kind << " bits " << c.bits;
    EXPECT_EQ(subGauge, c.subGaugeAfter) << c.running << " kind " << c.kind;
    EXPECT_EQ(power, c.powerAfter) << c.running << " kind " << c.kind;
  }
}

TEST_F(AttackTest, QueuingB2AfterB1SpendsAtThePressAndChainsAtItsChainTime) {
  StandAt(500, Floor());
  // The gauge press starts B1 (attack 21) and moves the mark to 300.
  Frame(GAUGE);
  ASSERT_EQ(player.attackNo, 21);
  EXPECT_EQ(subGaugeMark, 300);
  while (player.frame < 4) Frame();
  // Once B1 reaches frame 4, a second gauge press queues 22 and lowers the mark to 200 at once,
  // well before the chain.
  Frame(GAUGE);
  EXPECT_EQ(player.nextAttackQueued, 1);
  EXPECT_EQ(player.nextAttack, 22);
  EXPECT_EQ(subGaugeMark, 200);
  // The chain happens by itself within 100 frames and starts 22 from frame 0.
  for (int i = 0; i < 100 && player.attackNo == 21; ++i) Frame();
  EXPECT_EQ(player.attackNo, 22);
  EXPECT_EQ(player.frame, 0);
}

TEST_F(AttackTest, MarkedEvents1And14LendTheGaugeAndMakeGaugeAttacksFree) {
  // Events 1 and 14 let attack 21 start with an empty sub-gauge and leave the mark at 77. Event 2
  // spends the 100 held as usual, taking the gauge and the mark to 0.
  for (const int kind : {1, 14, 2}) {
    SetUp();
    StandAt(500, Floor());
    markedEnemyEvent.active = 1;
    markedEnemyEvent.kind = static_cast<uint8_t>(kind);
    subGauge = kind == 2 ? 100 : 0;
    subGaugeMark = 77;
    Buttons(GAUGE);
    EXPECT_EQ(player.attackNo, 21) << kind;
    EXPECT_EQ(subGauge, 0) << kind;
    EXPECT_EQ(subGaugeMark, kind == 2 ? 0 : 77) << kind;
  }
}

// ---------------------------------------------------------------------------
// The running attack

TEST_F(AttackTest, A2HeldWithTheSkillTurnsIntoA2CAtTheEndOfFrame2) {
  // With skill 3 learned, A2 (attack 1) turns into attack 12, action A2C, at frame 2, and
  // hitRepeat rising above 0 marks that switch. Without the skill A2 runs on to frame 3 unchanged.
  for (const bool learned : {true, false}) {
    SetUp();
    StandAt(500, Floor());
    if (learned) playData.skills.skLearned[3] = 1;
    StartPlayerAttack(player, 1);
    gameHoldButton1 = 20;
    bool charged = false;
    for (int i = 0; i < 40 && player.frame <= 2 && !charged; ++i) {
      Press(ATTACK);
      UpdatePlayer(player);
      charged = player.hitRepeat > 0;
      // The switch sets 24 slow-motion frames, spends 250 of the 500 power and starts effect 102.
      if (charged) {
        EXPECT_EQ(player.attackNo, 12);
        EXPECT_EQ(player.action, A2C);
        EXPECT_EQ(player.frame, 2);
        EXPECT_EQ(slowMotionFrames, 24);
        EXPECT_EQ(power, 250);
        EXPECT_NE(Effect(102), nullptr);
      }
      Clocks();
    }
    EXPECT_EQ(charged, learned);
    if (!learned) {
      EXPECT_EQ(player.attackNo, 1);
      EXPECT_EQ(player.frame, 3);
      EXPECT_EQ(power, 500);
    }
  }
}

// Attack 69 plays a one-frame scripted action held for 9999 ticks: its script
// ends it, not the frame walk.
TEST_F(AttackTest, TheScriptedAttack69OutlivesItsFirstUpdate) {
  // After one advance, the state, frame 0 and attack number all remain, on the ground and in the
  // air.
  for (const bool air : {false, true}) {
    SCOPED_TRACE(air ? "air" : "ground");
    SetUp();
    Place(air);
    StartPlayerAttack(player, 69);
    ASSERT_EQ(player.attackNo, 69);
    const uint8_t state = player.state;
    EXPECT_EQ(state, air ? PSTATE_AIR_ATTACK : PSTATE_ATTACK);
    AdvancePlayerAttack(player);
    EXPECT_EQ(player.state, state);
    EXPECT_EQ(player.frame, 0);
    EXPECT_EQ(player.attackNo, 69);
  }
}

TEST_F(AttackTest, AnAttackDuringTheLauncherJumpsSlowMotionEndsItAtTheNextTick) {
  struct Case {
    uint8_t mode;
    uint8_t practiceCount;
    uint8_t firstCancelSlot;
  };
  for (const Case c : {Case{GAME_MODE_STORY, 0, 255}, Case{GAME_MODE_PRACTICE, 1, 255}, Case{GAME_MODE_ENBU, 0, 7}}) {
    // Story counts nothing, practice counts the attack in extraData, and ENBU records attack 7 as
    // the first cancel-list entry, with 255 meaning empty.
    SetUp();
    FlyAt(500, 200);
    gameMode = c.mode;
    player.launcherJump = 1;
    slowMotionFrames = 42;
    player.dx = 2;
    player.dy = -4;
    StartPlayerAttack(player, 7);
    EXPECT_EQ(player.state, PSTATE_AIR_ATTACK);
    // Starting the attack cuts slow motion from 42 to 2 frames and scales the speed by 0.5 × 0.8 =
    // 0.4: dx 2 becomes 0.8 and dy -4 becomes -1.6.
    EXPECT_EQ(slowMotionFrames, 2);
    EXPECT_FLOAT_EQ(player.dx, 2 * 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(player.dy, -4 * 0.5f * 0.8f);
    EXPECT_EQ(extraData.practiceAttackCount, c.practiceCount);
    EXPECT_EQ(cancelSlowAttacks[0], c.firstCancelSlot);
    StartPlayerAttack(player, 7);  // an attack already listed is not listed twice
    EXPECT_EQ(cancelSlowAttacks[1], 255);
  }
}

TEST_F(AttackTest, AGroundAttackMovingTowardALedgeStopsAtIt) {
  for (const float x : {300.0f, 590.0f}) {
    SetUp();
    // The floor line ends at x 600. From 300 the speed eases as usual by ApproachValueSteps, while
    // at 590 the ledge is close enough that dx drops to 0.
    Line(TERRAIN_TOP, 0, static_cast<uint32_t>(FLOOR), 600, static_cast<uint32_t>(FLOOR));
    StandAt(x, 0);
    StartPlayerAttack(player, 1);
    player.dx = 3;
    AdvancePlayerAttack(player);
    EXPECT_FLOAT_EQ(player.dx, x < 500 ? ApproachValueSteps(8, 3, 0, 4) : 0.0f) << x;
  }
}

TEST_F(AttackTest, TheLauncherCancelNeedsUpAloneALaunchedEnemyAndNoLauncherJumpYet) {
  struct Case {
    uint32_t bits;
    uint8_t launched;
    uint8_t launcherJump;
    bool cancels;
  };
  for (const Case c : {Case{UP, 1, 0, true}, Case{UP | RIGHT, 1, 0, false}, Case{UP, 0, 0, false},
                       Case{UP, 1, 1, false}, Case{UP | ATTACK, 1, 0, false}}) {
    // Only Up alone, with a launched enemy and no earlier launcher jump, cancels; Up with Right or
    // Attack, no launched enemy, or a jump already made all fail. A cancel leaves the air state
    // with take-off timer 6 and the jump flag set.
    SetUp();
    StandAt(500, Floor());
    StartPlayerAttack(player, 4);  // AF1 launches
    player.frame = 8;
    player.time = 1;
    player.launchedEnemy = c.launched;
    player.launcherJump = c.launcherJump;
    Press(c.bits);
    AdvancePlayerAttack(player);
    EXPECT_EQ(player.state == PSTATE_AIR && player.takeoffTimer == 6 && player.launcherJump == 1, c.cancels)
        << c.bits << " " << int(c.launched) << int(c.launcherJump);
  }
}

// ---------------------------------------------------------------------------
// Special moves

TEST_F(AttackTest, Code57FiresThreeObjectsAndThreePowerATickAndAimsWithoutPower) {
  // Held three frames with 9 power, code 57 fires 9 objects, three a frame at 3 power each. With 2
  // power and the character moved to x 700, it fires nothing and keeps its power, but stays active
  // and still aims 48 out from the new x.
  StandAt(500, Floor());
  player.moveCode = 57;
  player.moveActive = 1;
  player.moveTime = 4;
  power = 9;
  gameHoldButton1 = 20;
  Frames(3, ATTACK);
  EXPECT_EQ(Objects(57 + 8), 9);
  EXPECT_EQ(power, 0);
  power = 2;
  StandAt(700, 0);
  Frame(ATTACK);
  EXPECT_EQ(Objects(57 + 8), 9);
  EXPECT_EQ(power, 2);
  EXPECT_EQ(player.moveActive, 1);
  EXPECT_FLOAT_EQ(player.aimX, 700 + 48 * CosOf(player.KRAD));
}

TEST_F(AttackTest, Code64HeldStaysAt64FiresOnceOnReleaseAndEnds32TicksLater) {
  // Held, the move's time stops at 64 with nothing fired. The release frame jumps it to 96, fires
  // one object and spends 100 power, and the move stays active 31 frames more, ending on the 32nd
  // with its object still alive.
  StandAt(500, Floor());
  player.moveCode = 64;
  player.moveActive = 1;
  power = 500;
  gameHoldButton1 = 20;
  Frames(100, ATTACK);
  EXPECT_EQ(player.moveTime, 64);
  EXPECT_EQ(Objects(64 + 8), 0);
  Frame();
  EXPECT_EQ(player.moveTime, 96);
  EXPECT_EQ(Objects(64 + 8), 1);
  EXPECT_EQ(power, 400);
  Frames(31);
  EXPECT_EQ(player.moveActive, 1);
  Frame();
  EXPECT_EQ(player.moveActive, 0);
  EXPECT_EQ(Objects(64 + 8), 1);
}

TEST_F(AttackTest, FlightModeShootsCode53ForFree) {
  // In flight mode move 60 is switched to 53, whose shots cost nothing here even with 0 power.
  FlyAt(500, 200);
  player.flightMode = 1;
  player.moveCode = 60;
  player.moveActive = 1;
  power = 0;
  gameHoldButton1 = 20;
  Frames(9, ATTACK);
  EXPECT_EQ(player.moveCode, 53);
  EXPECT_EQ(Objects(53 + 8), 4);  // two volleys of two (moveTime 5 and 9)
  EXPECT_EQ(power, 0);
}

TEST_F(AttackTest, TheAimTargets) {
  struct Case {
    const char* name;
    int stage;
    uint16_t markTime;
    int code;
    uint16_t remembered;
    int expectToward;  // enemy slot, or -1 for straight ahead (facing left)
    uint16_t rememberedAfter;
  };
  // Stage 6 with mark time 30 aims at slot 0 whatever the code, though code 55 still stores the
  // slot 3 it finds. With nobody in reach the aim is straight ahead and a remembered slot past the
  // table is kept, and code 64 with its only nearby enemy dead stores NO_SLOT.
  const Case cases[] = {
      {"stage 6, marked: slot 0 for an ordinary code", 6, 30, 51, NO_SLOT, 0, NO_SLOT},
      {"stage 6, marked: slot 0 over code 55's find", 6, 30, 55, NO_SLOT, 0, 3},
      {"code 55 finds the nearest", 1, 0, 55, NO_SLOT, 3, 3},
      {"code 55 with nobody near and a slot past the table", 1, 30, 55, 70, -1, 70},
      {"code 64 stores none when nobody lives near", 1, 0, 64, 3, -1, NO_SLOT},
  };
  for (const Case& c : cases) {
    SetUp();
    StandAt(500, Floor());
    player.facing = 1;
    stageNumber = c.stage;
    player.markTime = c.markTime;
    player.moveCode = static_cast<uint8_t>(c.code);
    lastEnemyTarget = c.remembered;
    Enemy(0, 200, 100);
    // Slot 3 at (420, 380) is placed only when a case expects it to be found or remembered; code
    // 64's copy is placed dead.
    if (c.rememberedAfter == 3 || c.expectToward == 3) Enemy(3, 420, 380);
    if (c.code == 64) Enemy(3, 420, 380).E_LIFE = 0;
    Press(NONE);
    AimPlayerSpecialMove(player, 1);
    // 360 is straight ahead while facing left, the result when no enemy is aimed at.
    int expect = 360;
    if (c.expectToward >= 0) {
      const EnemySlot& e = enemySlots[c.expectToward];
      // Slot 0 is aimed at by its raw y, other slots add their kind's centre offset, and the aim
      // starts 20 above the standing height.
      const float centre = c.expectToward == 0 ? e.E_Y : e.E_Y + enemyKindStats[e.kind].centerY;
      expect = DirectionBetween(500, static_cast<int32_t>(STAND_Y - 20), static_cast<int32_t>(e.E_X),
                                static_cast<int32_t>(centre));
    }
    EXPECT_EQ(player.KRAD, expect) << c.name;
    EXPECT_EQ(lastEnemyTarget, c.rememberedAfter) << c.name;
  }
}

TEST_F(AttackTest, TheHeldDirectionAimsAndTheGradualTurn) {
  struct Case {
    int code;
    bool air;
    uint32_t bits;
    int expect;
  };
  // For code 51, down in the air aims at 540 and down-right at 630, while code 57 gives 540 for
  // down-right. On the ground, down gives 0 and up-right 90, and code 59 with Up, like nothing
  // held, gives 0.
  const Case cases[] = {
      {51, true, DOWN, 540},       {51, true, DOWN | RIGHT, 630}, {51, false, DOWN, 0},
      {51, false, UP | RIGHT, 90}, {57, true, DOWN | RIGHT, 540}, {59, true, UP, 0},
      {51, true, NONE, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Place(c.air);
    player.moveCode = static_cast<uint8_t>(c.code);
    Press(c.bits);
    AimPlayerSpecialMove(player, 1);
    EXPECT_EQ(player.KRAD, c.expect) << c.code << " " << c.bits;
  }
  // Mode 0 turns a fifth of the way; from straight down to straight up,
  // facing right, it turns through the right.
  SetUp();
  FlyAt(500, 200);
  player.moveCode = 51;
  // From 0 toward up, a fifth of the 180 gap moves it 36. From 540 the turn goes the long way
  // through 720, a fifth of 360 being 72, giving 612, and from 178 the small gap closes at once at
  // 180.
  player.KRAD = 0;
  Press(UP);
  AimPlayerSpecialMove(player, 0);
  EXPECT_EQ(player.KRAD, 36);
  player.KRAD = 540;
  AimPlayerSpecialMove(player, 0);
  EXPECT_EQ(player.KRAD, 612);
  player.KRAD = 178;
  AimPlayerSpecialMove(player, 0);
  EXPECT_EQ(player.KRAD, 180);
  // The aim point sits 48 out along the angle from a point 20 above the character.
  EXPECT_FLOAT_EQ(player.aimX, 500 + 48 * CosOf(180));
  EXPECT_FLOAT_EQ(player.aimY, 200 + 48 * NegSinOf(180) - 20);
}

TEST_F(AttackTest, ReleasingAnOrdinaryMoveAfterItsMaxTimeEndsItAndLowersHoldCounters) {
  // Releasing at move time 9 while standing ends the move; time 8 or the recover state keeps it.
  struct Case {
    int32_t moveTime;
    uint8_t state;
    bool ends;
  };
  for (const Case c : {Case{9, PSTATE_STAND, true}, Case{8, PSTATE_STAND, false}, Case{9, PSTATE_RECOVER, false}}) {
    SetUp();
    StandAt(500, Floor());
    player.state = c.state;
    player.moveActive = 1;
    player.moveTime = c.moveTime;
    Press(NONE);
    // On the release, up counters of 5 and 7 drop to 2, while down counters already at 1 and 2
    // stay as they are.
    gameHoldUp = 5;
    gameHoldDown = 1;
    holdUp = 7;
    holdDown = 2;
    HandlePlayerAttackButtons(player);
    EXPECT_EQ(player.moveActive, c.ends ? 0 : 1) << c.moveTime;
    EXPECT_EQ(gameHoldUp, c.ends ? 2 : 5);
    EXPECT_EQ(gameHoldDown, 1);
    EXPECT_EQ(holdUp, c.ends ? 2 : 7);
    EXPECT_EQ(holdDown, 2);
  }
}

TEST_F(AttackTest, GroundBoundMovesEndInTheAirUnlessInTheAirCrouch) {
  // Move 58 active in the air ends there unless the in-air crouch flag k_landf is set, in which
  // case it stays active.
  for (const uint8_t crouch : {0, 1}) {
    SetUp();
    FlyAt(500, 200);
    player.k_landf = crouch;
    player.moveCode = 58;
    player.moveActive = 1;
    player.moveTime = 40;
    RunPlayerSpecialMove(player);
    EXPECT_EQ(player.moveActive, crouch) << int(crouch);
  }
}

}  // namespace
