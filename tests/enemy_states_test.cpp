// The common enemy states: the action state (frames, spawns, end), the
// knock-back and the defeated body (flights, bounces, getting up, dying, the
// boss's end) and the defeated state stepped on a private copy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "common/frame_steps.h"
#include "frame/game_state.h"
#include "frame/main_loop.h"
#include "stage/sound.h"
#include "support/enemy_fixture.h"

namespace {

constexpr int kFloorY = 600;
constexpr int kMotionSlot = 5;
constexpr int kSlot = 3;
// The action-state tests use a kind whose actions only play their frames (no
// act routine moves it).
constexpr int kPlainActor = KIND_FAIRY_BLACK;

// The attack-object spawns of the action and defeated states, by name, with
// the frame they came in.
std::vector<std::pair<std::string, int>> spawnLog;
int frameNumber = 0;
void RecordSpawn(const char* name) {
  const std::string n = name;
  if (n.rfind("SpawnEnemyAttackObject", 0) == 0) spawnLog.emplace_back(n, frameNumber);
}

struct EnemyStates : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    spawnLog.clear();
    frameNumber = 0;
    frameStepRecorder = &RecordSpawn;
    kindMotionSlot[KIND_FAIRY] = kMotionSlot;
    kindMotionSlot[kPlainActor] = kMotionSlot;
    // Action 6: three frames of 2, 3 and 1 ticks; a warning on frame 0 at
    // tick 1, a strike on frame 1 at tick 2, and a strike on frame 2 due on
    // the tick the action ends.
    enemyMotionHeaders[kMotionSlot][6].frameCount = 3;
    MotionFrame* f = enemyMotionFrames[kMotionSlot][6];
    f[0].duration = 2;
    f[0].spawnTime2 = 1;
    f[1].duration = 3;
    f[1].spawnFlag = 1;
    f[1].spawnTime = 2;
    f[2].duration = 1;
    f[2].spawnFlag = 1;
    f[2].spawnTime = 1;
    player.LIFE = 100;
    player.x = 100;
    mapHeightPx = 100000;
  }
  void TearDown() override {
    frameStepRecorder = nullptr;
    EnemyTest::TearDown();
  }

  // One frame of the enemy pass, then the frame clock (4 sub-steps a tick
  // while slowed).
  static void Frame() {
    ClearSoundsPlayedThisFrame();
    UpdateEnemies();
    if (slowMotionFrames > 0)
      subStep = (subStep + 1) % 4;
    else
      subStep = 0;
    ++frameNumber;
  }

  static int Floor() { return Line(TERRAIN_TOP, 0, kFloorY, 2400, kFloorY); }
  // A body standing on the floor (its position is the middle of a 64-px box).
  static EnemySlot& Standing(int slot, int kind, uint8_t state, int floorLine) {
    EnemySlot& e = Place(slot, kind, 600, kFloorY - 32, state);
    e.onGround = 1;
    e.groundLine = static_cast<uint16_t>(floorLine);
    return e;
  }
  static EnemySlot& Flying(int slot, int kind, uint8_t state) {
    EnemySlot& e = Place(slot, kind, 600, 5000, state);
    e.airborne = 1;
    e.groundLine = NO_GROUND_LINE;
    return e;
  }
  static int ActiveEffects() {
    int n = 0;
    for (const EffectSlot& e : effects) n += e.active != 0 ? 1 : 0;
    return n;
  }
};

// ---- Action state -------------------------------------------------------------

TEST_F(EnemyStates, ActionSpawnsOnItsTicksAndEndsByWhereTheBodyIs) {
  for (const bool inAir : {false, true}) {
    SCOPED_TRACE(inAir ? "in the air" : "on the ground");
    ResetGlobal(enemySlots);
    ResetGlobal(areaMaps);
    currentLineCount = 0;
    spawnLog.clear();
    frameNumber = 0;
    EnemySlot& e =
        inAir ? Flying(kSlot, kPlainActor, ENEMY_NORMAL) : Standing(kSlot, kPlainActor, ENEMY_NORMAL, Floor());
    EnterEnemyAction(e, 0);
    int frames = 0;
    while (e.state == ENEMY_ACTION && frames < 50) {
      Frame();
      ++frames;
    }
    // Six frames in the action (2 + 3 + 1 ticks), ended on the seventh.
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(e.state, inAir ? ENEMY_AIRBORNE : ENEMY_NORMAL);
    EXPECT_EQ(e.action, inAir ? 2 : 0);
    EXPECT_EQ(e.frame, 0);
    // Warning with the timer at 1 on frame 0, strike at 2 on frame 1; the
    // strike due on the ending tick never comes.
    const std::vector<std::pair<std::string, int>> expected = {{"SpawnEnemyAttackObject harmless", 1},
                                                               {"SpawnEnemyAttackObject", 4}};
    EXPECT_EQ(spawnLog, expected);
  }
}

TEST_F(EnemyStates, SlowedActionLastsFourTimesItsTicksLessTheEntryPhase) {
  slowMotionFrames = 100000;
  for (const int entry : {1, 2, 3, 0}) {
    SCOPED_TRACE(entry);
    EnemySlot& e = Standing(kSlot, kPlainActor, ENEMY_NORMAL, Floor());
    EnterEnemyAction(e, 0);
    subStep = entry;
    int frames = 0;
    while (frames < 100) {
      Frame();
      if (e.state != ENEMY_ACTION) break;
      ++frames;
    }
    // From sub-step 1 a whole 4 x 6 frames; entered later, 1 to 3 fewer.
    EXPECT_EQ(frames, entry == 0 ? 21 : 24 - (entry - 1));
  }
}

TEST_F(EnemyStates, ActionMovesByItsSpeedsStopsInHitPauseAndEndsOutsideTheTables) {
  struct Case {
    bool slowed, slowingEvent;
    float moved;
  };
  for (const Case& c : {Case{false, false, 4.0f}, Case{true, false, 1.0f}, Case{false, true, 2.0f}}) {
    EnemySlot& e = Flying(kSlot, kPlainActor, ENEMY_NORMAL);
    EnterEnemyAction(e, 0);
    slowMotionFrames = c.slowed ? 10 : 0;
    markedEnemyEvent.active = c.slowingEvent ? 1 : 0;
    markedEnemyEvent.slowsEnemies = 1;
    e.E_DX = 1.0f;
    UpdateActingEnemy(e);
    EXPECT_FLOAT_EQ(e.E_X, 600.0f + c.moved);
  }
  markedEnemyEvent = MarkedEnemyEvent{};
  slowMotionFrames = 0;

  EnemySlot& paused = Flying(kSlot, kPlainActor, ENEMY_NORMAL);
  EnterEnemyAction(paused, 0);
  paused.E_DX = 1.0f;
  paused.E_TIME = 2;
  paused.hitStop = 3;
  UpdateActingEnemy(paused);
  EXPECT_EQ(paused.E_X, 600.0f);
  EXPECT_EQ(paused.frame, 0);
  EXPECT_EQ(paused.E_TIME, 2);

  EnemySlot& stray = Flying(kSlot, kPlainActor, ENEMY_NORMAL);
  EnterEnemyAction(stray, 30);  // action 36: past the 32 actions
  UpdateActingEnemy(stray);
  EXPECT_EQ(stray.state, ENEMY_AIRBORNE);
  EXPECT_TRUE(spawnLog.empty());
}

// The kind's act routine runs before the move: a fairy's attack starts with a
// hop backward that already carries it on the first frame, and not at all in
// the hit pause.
TEST_F(EnemyStates, TheKindsActRoutineRunsBeforeTheMove) {
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "hit pause" : "running");
    EnemySlot& e = Flying(kSlot, KIND_FAIRY, ENEMY_NORMAL);
    e.facing = 0;
    EnterEnemyAction(e, 0);  // the plain attack
    e.hitStop = paused ? 3 : 0;
    UpdateActingEnemy(e);
    float dx = -1.75f;
    for (int k = 0; k < 4; ++k) dx *= 0.98f;
    EXPECT_FLOAT_EQ(e.E_DX, paused ? 0.0f : dx);
    EXPECT_FLOAT_EQ(e.E_X, paused ? 600.0f : 600.0f + dx * 4.0f);
  }
}

// ---- Knock-back ---------------------------------------------------------------

TEST_F(EnemyStates, KnockedUpBodyHangsEightTicksThenFalls) {
  EnemySlot& e = Flying(kSlot, KIND_FAIRY, ENEMY_KNOCKBACK);
  e.hitKind = 1;
  e.E_DY = 1.0f;
  e.E_DX = 1.0f;
  e.stunTime = 100;
  for (int t = 0; t < 8; ++t) Frame();
  EXPECT_EQ(e.E_Y, 5000.0f);
  EXPECT_EQ(e.E_DY, 1.0f);
  EXPECT_EQ(e.E_DX, 1.0f);  // no friction either
  EXPECT_EQ(e.E_X, 632.0f);
  Frame();
  EXPECT_FLOAT_EQ(e.E_DY, 1.14f);
  EXPECT_GT(e.E_Y, 5000.0f);
  EXPECT_EQ(e.action, 3);
}

TEST_F(EnemyStates, KnockBackFrictionOnTheGroundPerQuarterStep) {
  for (const bool slowed : {false, true}) {
    const int floor = Floor();
    EnemySlot& e = Standing(kSlot, KIND_FAIRY, ENEMY_KNOCKBACK, floor);
    e.stunTime = 100;
    e.hitKind = 5;
    e.E_DX = 2.0f;
    slowMotionFrames = slowed ? 10 : 0;
    UpdateKnockedBackEnemy(e);
    const double f = 16.0 / 17.0;
    EXPECT_NEAR(e.E_DX, slowed ? 2 * f : 2 * f * f * f * f, 1e-5) << slowed;
  }
}

TEST_F(EnemyStates, KnockBackEndsAtItsStunTimeFacingTheCharacter) {
  EnemySlot& e = Standing(kSlot, KIND_FAIRY, ENEMY_KNOCKBACK, Floor());
  e.stunTime = 10;
  e.facing = 0;
  e.damageReceived = 30;
  player.x = 100;  // to its left
  int frames = 0;
  while (e.state == ENEMY_KNOCKBACK && frames < 50) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 11);  // the handler sees the timer reach 10 on the 11th frame
  EXPECT_EQ(e.state, ENEMY_NORMAL);
  EXPECT_EQ(e.action, 0);
  EXPECT_EQ(e.facing, 1);
  EXPECT_EQ(e.damageReceived, 0);
  EXPECT_EQ(e.E_TIME, 1);  // reset, then ticked by the pass
}

TEST_F(EnemyStates, BossKnockBackEndsOnTheFirstFrameTheArmorBreakIsOver) {
  EnemySlot& boss = Standing(0, KIND_BOSS_STAGE2, ENEMY_KNOCKBACK, Floor());
  boss.isBoss = 1;
  boss.stunTime = 0;
  activeSpecials[BOSS_SPECIAL_SLOT].loopTime = 77;
  armorBreakFrames = 2;
  Frame();
  EXPECT_EQ(boss.state, ENEMY_KNOCKBACK);
  armorBreakFrames = 0;
  boss.pattern = 9;
  draws = 0;
  UpdateKnockedBackEnemy(boss);
  EXPECT_EQ(boss.state, ENEMY_NORMAL);
  EXPECT_EQ(boss.pattern, 0);  // kinds 32 and 35 restart their pattern
  EXPECT_EQ(activeSpecials[BOSS_SPECIAL_SLOT].loopTime, 0);
  EXPECT_EQ(EffectsOfKind(36), 2);
  EXPECT_EQ(draws, 5);  // the base angle, then angle and value of each spark
}

// ---- Defeated: flights --------------------------------------------------------

TEST_F(EnemyStates, DefeatFlightByHitKindAndSpeed) {
  struct Case {
    int hitKind;
    int launched;
    bool slowed;
    float dy;  // at the start
    int frames;
    float expected;
  };
  const Case cases[] = {
      {0, 0, false, 0.0f, 3, 0.42f},   {0, 0, true, 0.0f, 3, 0.105f},     {0, 0, false, 1.7f, 1, 1.75f},
      {2, 0, false, 1.7f, 1, 1.75f},   {3, 0, false, 0.0f, 2, 0.24f},     {3, 0, true, 0.0f, 2, 0.06f},
      {3, 0, false, 2.95f, 1, 3.0f},   {3, 1, false, 0.0f, 2, 0.28f},     {3, 1, false, 1.95f, 1, 2.0f},
      {4, 0, false, -1.0f, 1, -0.92f}, {5, 0, true, -1.0f, 1, -0.98f},    {5, 0, false, 0.0f, 1, 0.14f},
      {4, 0, false, 1.95f, 1, 2.0f},   {7, 0, false, 2.45f, 1, 2.5f},     {6, 0, false, 0.5f, 3, 0.5f},
      {8, 0, false, 1.0f, 1, -0.15f},  {9, 0, false, 0.0f, 2, 0.16f},     {9, 0, true, 0.0f, 2, 0.04f},
      {9, 0, false, 1.95f, 1, 2.0f},   {14, 0, false, -1.0f, 1, -0.912f}, {14, 0, true, 0.0f, 1, 0.002f},
      {14, 0, false, 2.5f, 1, 2.0f},   {14, 0, false, 1.0f, 1, 1.0f},     {12, 0, false, 0.0f, 1, 0.14f},
  };
  activeSpecials[0].active = 1;  // the character's super holds hit kind 14
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hit kind " << c.hitKind << " launched " << c.launched << " slowed "
                                      << c.slowed);
    EnemySlot& e = Flying(kSlot, KIND_FAIRY, ENEMY_DEFEATED);
    e.hitKind = static_cast<uint8_t>(c.hitKind);
    e.launched = static_cast<uint8_t>(c.launched);
    e.E_DY = c.dy;
    e.E_DX = 0.5f;
    e.E_TIME = 2;
    slowMotionFrames = c.slowed ? 100 : 0;
    for (int k = 0; k < c.frames; ++k) UpdateDefeatedEnemy(e, false);
    EXPECT_NEAR(e.E_DY, c.expected, 1e-5);
    EXPECT_EQ(e.action, 4);
  }
}

TEST_F(EnemyStates, TimedHitKindsTurnIntoTheArc) {
  EnemySlot& e = Flying(kSlot, KIND_FAIRY, ENEMY_DEFEATED);
  e.hitKind = 8;
  e.E_DX = 1.0f;
  e.E_TIME = 9;
  UpdateDefeatedEnemy(e, false);
  EXPECT_NEAR(e.E_DX, std::pow(0.95, 4), 1e-6);
  EXPECT_EQ(e.hitKind, 5);
  EXPECT_EQ(e.E_TIME, 0);

  e.hitKind = 10;
  e.E_TIME = 40;
  markedEnemyEvent.active = 1;
  markedEnemyEvent.kind = 11;  // holds the bodies it brought in
  UpdateDefeatedEnemy(e, false);
  EXPECT_EQ(e.hitKind, 10);
  EXPECT_EQ(e.E_TIME, 0);
  EXPECT_EQ(e.E_DX, 0.0f);
  markedEnemyEvent.active = 0;
  UpdateDefeatedEnemy(e, false);
  EXPECT_EQ(e.hitKind, 5);

  e.hitKind = 14;
  activeSpecials[0].active = 0;
  UpdateDefeatedEnemy(e, false);
  EXPECT_EQ(e.hitKind, 5);
}

// ---- Defeated: bounces --------------------------------------------------------

TEST_F(EnemyStates, WallBounceOfHitKind3HappensOnce) {
  Floor();
  Line(TERRAIN_LEFT, 1000, 0, 1000, kFloorY);
  Line(TERRAIN_RIGHT, 200, 0, 200, kFloorY);
  EnemySlot& e = Place(kSlot, KIND_FAIRY, 900, 300, ENEMY_DEFEATED);
  e.airborne = 1;
  e.groundLine = NO_GROUND_LINE;
  e.hitKind = 3;
  e.E_DX = 3.0f;
  e.E_DY = -1.0f;
  e.facing = 1;
  e.E_LIFE = 50;
  int bounces = 0;
  for (int k = 0; k < 300 && e.state == ENEMY_DEFEATED; ++k) {
    shakeFrames = 0;
    Frame();
    if (shakeFrames == 24) {
      ++bounces;
      EXPECT_EQ(e.facing, 0);
      EXPECT_EQ(e.E_DX, -0.25f);
      EXPECT_EQ(e.E_DY, -2.25f);
      EXPECT_EQ(e.launched, 1);
      EXPECT_EQ(sePlayedThisFrame[SE_DOWN], 1);
    }
  }
  EXPECT_EQ(bounces, 1);
}

TEST_F(EnemyStates, FloorBounceOfHitKind6HappensOnceThenTheDefaultFlight) {
  Floor();
  EnemySlot& e = Place(kSlot, KIND_FAIRY, 600, 300, ENEMY_DEFEATED);
  e.airborne = 1;
  e.groundLine = NO_GROUND_LINE;
  e.hitKind = 6;
  e.E_DY = 3.0f;
  e.E_LIFE = 50;
  e.knockValue = 50;  // still counting down when it bounces
  int bounces = 0;
  for (int k = 0; k < 400 && e.state == ENEMY_DEFEATED; ++k) {
    shakeFrames = 0;
    Frame();
    if (shakeFrames == 24) {
      ++bounces;
      EXPECT_EQ(e.hitKind, 0);
      EXPECT_EQ(e.E_DY, -2.5f);
      EXPECT_EQ(e.airborne, 1);
      EXPECT_EQ(e.knockValue, 64);  // raised, and not counted down in the bounce's own pause
      EXPECT_EQ(e.hitStop, 7);      // 8, one spent by the pass
    }
  }
  EXPECT_EQ(bounces, 1);
  EXPECT_EQ(e.state, ENEMY_NORMAL);  // then it got up
}

// ---- Defeated: getting up and dying ------------------------------------------

TEST_F(EnemyStates, SurvivorGetsUp56TicksAfterComingToRest) {
  Floor();
  EnemySlot& e = Place(kSlot, KIND_FAIRY, 600, 500, ENEMY_DEFEATED);
  e.airborne = 1;
  e.groundLine = NO_GROUND_LINE;
  e.E_LIFE = 10;
  e.E_DY = 1.0f;
  int landed = -1;
  int frames = 0;
  while (e.state == ENEMY_DEFEATED && frames < 1000) {
    Frame();
    if (landed < 0 && e.airborne == 0) landed = frames;
    ++frames;
  }
  ASSERT_GE(landed, 0);
  // At rest from the frame after the landing (the timer lifted to 500), up
  // on the frame the timer reaches 556.
  EXPECT_EQ(frames - 1 - (landed + 1), 56);
  EXPECT_EQ(e.state, ENEMY_NORMAL);
  EXPECT_EQ(e.action, 0);
  EXPECT_EQ(e.E_DX, 0.0f);
}

TEST_F(EnemyStates, DeadBodyDiesTheFrameAfterLandingWithBurstSoundAndScore) {
  for (const int mode : {GAME_MODE_STORY, GAME_MODE_ENBU}) {
    Floor();
    gameMode = static_cast<uint8_t>(mode);
    score = 0;
    ResetGlobal(effects);
    EnemySlot& e = Place(kSlot, KIND_FAIRY, 600, 500, ENEMY_DEFEATED);
    e.airborne = 1;
    e.groundLine = NO_GROUND_LINE;
    e.E_LIFE = 0;
    e.E_DY = 1.0f;
    e.E_TIME = 200;
    lastEnemyTarget = kSlot;
    int landed = -1;
    int frames = 0;
    while (e.state == ENEMY_DEFEATED && frames < 1000) {
      Frame();
      if (landed < 0 && e.airborne == 0) landed = frames;
      ++frames;
    }
    EXPECT_EQ(frames - 1, landed + 1);
    EXPECT_EQ(e.state, ENEMY_FREE);
    EXPECT_EQ(score, enemyKindStats[KIND_FAIRY].defeatScore);
    EXPECT_EQ(lastEnemyTarget, 999);
    EXPECT_EQ(shakeFrames, 16);
    EXPECT_EQ(sePlayedThisFrame[SE_EDEAD], 1);
    EXPECT_GT(ActiveEffects(), 0);
  }
}

TEST_F(EnemyStates, BodyStillInTheAirAt300TicksDies) {
  EnemySlot& e = Flying(kSlot, KIND_FAIRY, ENEMY_DEFEATED);
  e.E_LIFE = 20;
  e.E_TIME = 299;
  UpdateDefeatedEnemy(e, false);
  EXPECT_EQ(e.E_LIFE, 20);
  e.E_TIME = 300;
  UpdateDefeatedEnemy(e, false);
  EXPECT_EQ(e.E_LIFE, 0);
  UpdateDefeatedEnemy(e, false);
  EXPECT_EQ(e.state, ENEMY_FREE);
}

TEST_F(EnemyStates, RedFuzzballFiresSixteenPartingObjectsFromAction7) {
  EnemySlot& e = Standing(kSlot, KIND_FUZZBALL_RED, ENEMY_DEFEATED, Floor());
  e.E_LIFE = 0;
  e.E_TIME = 600;
  e.frame = 2;
  UpdateDefeatedEnemy(e, false);
  EXPECT_EQ(e.state, ENEMY_FREE);
  EXPECT_EQ(e.action, 7);
  EXPECT_EQ(e.frame, 2);  // the stale frame stays
  EXPECT_EQ(spawnLog.size(), 16u);
}

// ---- Defeated: the boss -------------------------------------------------------

TEST_F(EnemyStates, BossFinalDefeatWaitsForItsPartnerAndPaysOnlyInTheStory) {
  struct Case {
    uint8_t mode;
    int stageClear;
    bool pays;
  };
  for (const Case& c :
       {Case{GAME_MODE_STORY, 0, true}, Case{GAME_MODE_BOSS_RUSH, 0, false}, Case{GAME_MODE_STORY, 100, true}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << int{c.mode} << " clear " << c.stageClear);
    ResetGlobal(areaMaps);
    currentLineCount = 0;
    const int floor = Floor();
    gameMode = c.mode;
    stageClearFrames = c.stageClear;
    score = 0;
    bossDownFrames = 0;
    EnemySlot& boss = Standing(0, KIND_BOSS_STAGE0, ENEMY_DEFEATED, floor);
    boss.isBoss = 1;
    boss.E_LIFE = 0;
    boss.phasesLeft = 0;
    boss.E_TIME = 600;
    EnemySlot& partner = Standing(1, KIND_BOSS_STAGE0, ENEMY_KNOCKBACK, floor);
    partner.E_TIME = 530;
    partner.stunTime = 1000;
    slowMotionFrames = 0;
    UpdateDefeatedEnemy(boss, false);
    EXPECT_EQ(boss.state, ENEMY_DEFEATED);
    EXPECT_EQ(slowMotionFrames, 2);
    slowMotionFrames = 0;
    partner.E_TIME = 532;
    UpdateDefeatedEnemy(boss, false);
    EXPECT_EQ(boss.state, ENEMY_FREE);
    EXPECT_EQ(score, c.pays ? enemyKindStats[KIND_BOSS_STAGE0].defeatScore : 0);
    EXPECT_EQ(slowMotionFrames, c.stageClear == 0 ? 48 : 2);
    EXPECT_EQ(bossDownFrames, c.stageClear == 0 ? 1 : 0);
    EXPECT_EQ(whiteFlashFrames, 16);
  }
}

TEST_F(EnemyStates, BossWithPhasesLeftGetsUpAtOnceInTheAirWithAJump) {
  EnemySlot& boss = Flying(0, KIND_BOSS_STAGE0, ENEMY_DEFEATED);
  boss.isBoss = 1;
  boss.E_LIFE = 300;
  boss.phasesLeft = 2;
  boss.facing = 1;
  activeSpecials[BOSS_SPECIAL_SLOT].loopTime = 50;
  armorBreakFrames = 3;
  UpdateDefeatedEnemy(boss, false);
  EXPECT_EQ(boss.state, ENEMY_DEFEATED);  // down while the armor is broken
  EXPECT_EQ(boss.guard, 0);
  armorBreakFrames = 0;
  UpdateDefeatedEnemy(boss, false);
  EXPECT_EQ(boss.state, ENEMY_AIRBORNE);
  EXPECT_EQ(boss.action, 2);
  EXPECT_EQ(boss.guard, 64);
  EXPECT_EQ(boss.E_DY, -2.0f);
  EXPECT_EQ(boss.E_DX, 1.5f);
  EXPECT_EQ(boss.pattern, 2);
  EXPECT_EQ(boss.E_TIME, 0);
  EXPECT_EQ(sePlayedThisFrame[SE_JUMP], 1);
  EXPECT_EQ(EffectsOfKind(36), 2);
  EXPECT_EQ(activeSpecials[BOSS_SPECIAL_SLOT].loopTime, 0);
}

// A boss knocked down during an armor break lies until the break is over,
// long past the 56 ticks after which it would get up without one; the frame
// clock counts the break down as the stage does, once a frame.
TEST_F(EnemyStates, BossWithPhasesLeftLiesForTheWholeArmorBreak) {
  struct Case {
    int breakFrames;  // 360 on most stages, 180 for the stage-3 boss's fourth row
    bool thrown;      // knocked into the air rather than down where it stands
  };
  for (const Case& c : {Case{360, false}, Case{180, false}, Case{360, true}}) {
    SCOPED_TRACE(::testing::Message() << c.breakFrames << (c.thrown ? " thrown" : " on the ground"));
    ResetGlobal(enemySlots);
    ResetGlobal(effects);
    ResetGlobal(areaMaps);
    currentLineCount = 0;
    const int floor = Floor();
    EnemySlot& boss = c.thrown ? Place(0, KIND_BOSS_STAGE0, 600, 300, ENEMY_DEFEATED)
                               : Standing(0, KIND_BOSS_STAGE0, ENEMY_DEFEATED, floor);
    if (c.thrown) {
      boss.airborne = 1;
      boss.groundLine = NO_GROUND_LINE;
      boss.E_DY = -1.0f;
    }
    boss.isBoss = 1;
    boss.E_LIFE = 300;
    boss.phasesLeft = 2;
    armorBreakFrames = c.breakFrames;
    int frames = 0;
    bool landed = !c.thrown;
    while (armorBreakFrames > 0) {
      Frame();
      landed = landed || boss.airborne == 0;
      ASSERT_EQ(boss.state, ENEMY_DEFEATED) << "frame " << frames;
      ASSERT_EQ(boss.guard, 0);
      --armorBreakFrames;
      ++frames;
    }
    EXPECT_EQ(frames, c.breakFrames);
    EXPECT_TRUE(landed);
    EXPECT_EQ(EffectsOfKind(36), 0);
    Frame();  // the first frame without the break
    EXPECT_EQ(boss.state, ENEMY_NORMAL);
    EXPECT_EQ(boss.action, 0);
    EXPECT_EQ(boss.guard, 63);  // 64, less the pass's count-down of the frame
    EXPECT_EQ(EffectsOfKind(36), 2);
  }
}

// Without a break running, a boss that still has phases gets up at once.
TEST_F(EnemyStates, BossKnockedDownWithoutABreakGetsUpAtOnce) {
  EnemySlot& boss = Standing(0, KIND_BOSS_STAGE0, ENEMY_DEFEATED, Floor());
  boss.isBoss = 1;
  boss.E_LIFE = 300;
  boss.phasesLeft = 2;
  Frame();
  EXPECT_EQ(boss.state, ENEMY_NORMAL);
  EXPECT_EQ(boss.guard, 63);
  EXPECT_EQ(EffectsOfKind(36), 2);
}

TEST_F(EnemyStates, FinalFlightRuleIsTheBossSlotsAlone) {
  player.flightMode = 1;
  EnemySlot& boss = Flying(0, KIND_BOSS_STAGE6, ENEMY_DEFEATED);
  boss.isBoss = 1;
  boss.E_LIFE = 100;
  boss.phasesLeft = 1;
  // Another beaten body in state 8 dies by the ordinary rule.
  EnemySlot& e = Standing(kSlot, KIND_FAIRY, ENEMY_DEFEATED, Floor());
  e.E_LIFE = 0;
  e.E_TIME = 100;
  UpdateDefeatedEnemy(e, false);
  EXPECT_EQ(e.state, ENEMY_FREE);
  EXPECT_EQ(boss.state, ENEMY_DEFEATED);
  EXPECT_EQ(score, enemyKindStats[KIND_FAIRY].defeatScore);
  // The boss drifts; after 60 ticks with phases left it recovers.
  boss.E_TIME = 61;
  boss.E_DX = 1.0f;
  UpdateDefeatedEnemy(boss, false);
  EXPECT_EQ(boss.state, ENEMY_NORMAL);
  EXPECT_EQ(boss.E_DX, 0.0f);
}

// ---- Simulated on a copy ------------------------------------------------------

TEST_F(EnemyStates, SimulatedCopyChangesNothingButItself) {
  struct Case {
    const char* name;
    int kind;
    int hitKind;
    bool onGround, isBoss, flight;
    int life, time;
  };
  const Case cases[] = {
      {"dying red fuzzball", KIND_FUZZBALL_RED, 0, true, false, false, 0, 60},
      {"trail of hit kind 2", KIND_FAIRY, 2, false, false, false, 10, 1},
      {"launched trail", KIND_FAIRY, 0, false, false, false, 10, 1},
      {"floor bounce", KIND_FAIRY, 6, true, false, false, 10, 1},
      {"boss end", KIND_BOSS_STAGE0, 0, true, true, false, 0, 600},
      {"boss gets up", KIND_BOSS_STAGE0, 0, false, true, false, 50, 0},
      {"flight end", KIND_BOSS_STAGE6, 0, false, true, true, 0, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGlobal(enemySlots);
    ResetGlobal(areaMaps);
    currentLineCount = 0;
    const int floor = Floor();
    player.flightMode = c.flight ? 1 : 0;
    const int slot = c.isBoss ? 0 : kSlot;
    EnemySlot& real =
        c.onGround ? Standing(slot, c.kind, ENEMY_DEFEATED, floor) : Place(slot, c.kind, 600, 300, ENEMY_DEFEATED);
    if (!c.onGround) {
      real.airborne = 1;
      real.groundLine = NO_GROUND_LINE;
      real.launched = c.hitKind == 0 ? 1 : 0;
      real.E_DY = 2.0f;
    }
    real.isBoss = c.isBoss ? 1 : 0;
    real.hitKind = static_cast<uint8_t>(c.hitKind);
    real.E_LIFE = static_cast<int16_t>(c.life);
    real.phasesLeft = c.life > 0 && c.isBoss ? 1 : 0;
    real.E_TIME = c.time;
    lastEnemyTarget = static_cast<uint16_t>(slot);
    score = 0;
    shakeFrames = slowMotionFrames = bossDownFrames = whiteFlashFrames = 0;
    activeSpecials[BOSS_SPECIAL_SLOT].loopTime = 9;
    ResetGlobal(effects);
    ClearSoundsPlayedThisFrame();
    spawnLog.clear();
    draws = 0;
    EnemySlot before[2];
    std::memcpy(before, enemySlots, sizeof before);

    EnemySlot copy = real;
    for (int k = 0; k < 11; ++k) {
      UpdateDefeatedEnemy(copy, true);
      copy.E_TIME += 1;
    }
    EXPECT_EQ(score, 0);
    EXPECT_EQ(shakeFrames, 0);
    EXPECT_EQ(slowMotionFrames, 0);
    EXPECT_EQ(bossDownFrames, 0);
    EXPECT_EQ(whiteFlashFrames, 0);
    EXPECT_EQ(lastEnemyTarget, slot);
    EXPECT_EQ(activeSpecials[BOSS_SPECIAL_SLOT].loopTime, 9);
    EXPECT_EQ(ActiveEffects(), 0);
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(spawnLog.empty());
    for (int s = 0; s < 128; ++s) EXPECT_EQ(sePlayedThisFrame[s], 0) << s;
    EXPECT_EQ(std::memcmp(before, enemySlots, sizeof before), 0);
    // The same steps on the real slot do change the game.
    for (int k = 0; k < 11; ++k) {
      UpdateDefeatedEnemy(real, false);
      real.E_TIME += 1;
    }
    EXPECT_TRUE(score != 0 || shakeFrames != 0 || ActiveEffects() != 0 || slowMotionFrames != 0);
  }
}

}  // namespace
