// The fairies: the skeleton's hover window, roll, patrol and drift, the
// look-around, the sprite cells, and each kind's attacks and shots (plain
// shot, green beam, blue bomb and fan, white wave and spiral).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/game_state.h"
#include "stage/scenario.h"
#include "stage/sound.h"
#include "support/effect_draw_fixture.h"
#include "support/enemy_fixture.h"
#include "wrap/spawn_calls.h"

namespace {

// Every fairy here goes into slot 2 at (kX, kY), so each Fairy() call reuses the same slot and the
// tests measure positions from these two values.
constexpr int kSlot = 2;
constexpr float kX = 1000;
constexpr float kY = 400;

// Outputs handed out by the random source, then zeros (RandomInt gives 0).
std::vector<uint32_t> script;

// Loads the motion headers and frames of the four fairy kinds, which EnterEnemyAction and the
// think functions read; SetUp calls it before every test.
void LoadFairyTables() {
  LoadKindTables({{KIND_FAIRY, 1, FillMotionHeadersKind08, FillMotionFramesKind08},
                  {KIND_FAIRY_GREEN, 2, FillMotionHeadersKind09, FillMotionFramesKind09},
                  {KIND_FAIRY_BLUE, 3, FillMotionHeadersKind10, FillMotionFramesKind10},
                  {KIND_FAIRY_WHITE, 5, FillMotionHeadersKind11, FillMotionFramesKind11}});
}

// SetUp empties the script and routes the random sequence to it, so a test that sets no script
// gets only zeros; it then puts a character with 1000 life 200 px to the right of the fairy, at
// its height.
struct Fairies : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    script.clear();
    sequence = [](int k) { return k < static_cast<int>(script.size()) ? script[k] : 0u; };
    LoadFairyTables();
    player.x = kX + 200;
    player.y = kY;
    player.LIFE = 1000;
    player.critical = 1;
    // A 2000 px map, so the green case at mapHeightPx - 100 sits near its bottom.
    mapHeightPx = 2000;
    ClearSpawnCalls();
  }

  // Places a fairy of the given kind and state with E_TIME and facing as given, and lifeMax equal
  // to its starting E_LIFE; facing 1 faces left, as the negative velX of the shot tests shows.
  static EnemySlot& Fairy(int kind, uint8_t state, int32_t time, uint8_t facing = 0) {
    EnemySlot& e = Place(kSlot, kind, kX, kY, state);
    e.E_TIME = time;
    e.facing = facing;
    e.lifeMax = e.E_LIFE;
    return e;
  }
  // Enters the action for actionArg, then overwrites frame and E_TIME, so the action code sees the
  // test's values rather than whatever entering the action stored.
  static EnemySlot& Acting(int kind, int actionArg, int frame, int32_t time, uint8_t facing = 0) {
    EnemySlot& e = Fairy(kind, ENEMY_NORMAL, 0, facing);
    EnterEnemyAction(e, actionArg);
    e.frame = static_cast<uint8_t>(frame);
    e.E_TIME = time;
    return e;
  }
  // Runs one update on each attack object that Objects() lists at the time of the call.
  static void Tick() {
    for (AttackObject* o : Objects()) UpdateEnemyAttackObject(*o);
  }
};

// ---------------------------------------------------------------------------
// The skeleton
// ---------------------------------------------------------------------------

TEST_F(Fairies, PlainFairyAttacksOnlyInsideItsWindow) {
  struct Case {
    float dx, above;
    int32_t time;
    uint8_t facing;
    bool attacks;
  };
  // The window, traced from these cases: E_TIME from 2 to 24, the character less than 300 px ahead
  // in the facing direction (dx 0 counts as ahead only when facing 0), and up to 95 px above or
  // below the bobbed height.
  const Case cases[] = {
      {299, 95, 2, 0, true},   {299, 96, 2, 0, false}, {300, 95, 2, 0, false}, {-299, 95, 2, 1, true},
      {-299, 95, 2, 0, false}, {299, 95, 1, 0, false}, {299, 95, 24, 0, true}, {299, 95, 25, 0, false},
      {299, -95, 2, 0, true},  {0, 0, 2, 0, true},     {-1, 0, 2, 1, true},    {0, 0, 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " above " << c.above << " time " << c.time);
    EnemySlot& e = Fairy(KIND_FAIRY, ENEMY_NORMAL, c.time, c.facing);
    // Measured from where the bob leaves the fairy when the window is tested.
    const float yThen = kY + NegSinOf(12 * c.time) * 0.05f * 4;
    player.x = kX + c.dx;
    player.y = yThen - c.above;
    draws = 0;
    ThinkKind08(e);
    EXPECT_EQ(e.state == ENEMY_ACTION && e.actionArg == 0, c.attacks);
    EXPECT_EQ(draws, c.time >= 24 && !c.attacks ? 1 : 0);  // no roll in the frame the window attacked
  }
}

TEST_F(Fairies, HoverRollLooksAroundBehindAndPatrolsInFront) {
  // Facing 1 looks left, so kX + 50 is behind and kX - 500 is in front: at time 30 the same
  // scripted roll then gives look-around action 7 behind, and a patrol at 0.4 px to the left in
  // front.
  for (const bool behind : {true, false}) {
    EnemySlot& e = Fairy(KIND_FAIRY, ENEMY_NORMAL, 30, 1);
    player.x = behind ? kX + 50 : kX - 500;
    script = {OutputFor(1, 32)};
    draws = 0;
    ThinkKind08(e);
    if (behind) {
      EXPECT_EQ(e.state, ENEMY_ACTION);
      EXPECT_EQ(e.action, 7);
    } else {
      EXPECT_EQ(e.state, ENEMY_MOVING);
      EXPECT_FLOAT_EQ(e.E_DX, -0.4f);
    }
  }
  // Not on a sub-step of slow motion: no draw at all.
  EnemySlot& e = Fairy(KIND_FAIRY, ENEMY_NORMAL, 30, 1);
  slowMotionFrames = 5;
  subStep = 2;
  draws = 0;
  ThinkKind08(e);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(e.state, ENEMY_NORMAL);
}

TEST_F(Fairies, LookAroundTurnsIntoTheAttackOnceTheCharacterIsInFront) {
  struct Case {
    int kind;
    bool inFront;
    int32_t time;
    uint8_t state, action;
  };
  // Traced: an attack (action 6, or 8 for the white fairy) starts as soon as the character is in
  // front, at either time; behind, the look-around goes on at time 50, but at 120 it ends in a
  // patrol that keeps action 7.
  const Case cases[] = {
      {KIND_FAIRY, true, 50, ENEMY_ACTION, 6},        {KIND_FAIRY, false, 50, ENEMY_ACTION, 7},
      {KIND_FAIRY, true, 120, ENEMY_ACTION, 6},       {KIND_FAIRY, false, 120, ENEMY_MOVING, 7},
      {KIND_FAIRY_WHITE, true, 120, ENEMY_ACTION, 8}, {KIND_FAIRY_GREEN, true, 10, ENEMY_ACTION, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " front " << c.inFront << " time " << c.time);
    EnemySlot& e = Acting(c.kind, 1, 0, c.time);
    player.x = c.inFront ? kX + 3000 : kX - 3000;  // at any distance
    ActEnemy(e);
    EXPECT_EQ(e.state, c.state);
    EXPECT_EQ(e.action, c.action);
    // The patrol speed of 0.4 is damped by 0.98 four times in the same call, leaving about 0.369.
    if (c.state == ENEMY_MOVING) {
      EXPECT_FLOAT_EQ(e.E_DX, 0.4f * 0.98f * 0.98f * 0.98f * 0.98f);  // damped at once
    }
  }
}

TEST_F(Fairies, PatrolHeldBySpawnPointOrTurnsTowardTheCharacterWithout) {
  // With a spawn point far above: it climbs back; at its bounds it turns.
  Point(3, KIND_FAIRY, static_cast<int>(kX) - 300, static_cast<int>(kY) - 100, 500);
  EnemySlot& e = Fairy(KIND_FAIRY, ENEMY_MOVING, 5, 0);
  e.placementIndex = 3;
  e.E_DX = 0.4f;
  ThinkKind08(e);
  EXPECT_FLOAT_EQ(e.E_DY, -0.2f);
  EXPECT_EQ(e.facing, 1);
  EXPECT_FLOAT_EQ(e.E_DX, -0.4f);

  // Without one it never steers to a height and turns toward the character
  // when its patrol times out.
  EnemySlot& lone = Fairy(KIND_FAIRY, ENEMY_MOVING, 5, 0);
  lone.E_DX = 0.4f;
  ThinkKind08(lone);
  EXPECT_FLOAT_EQ(lone.E_DY, 0);
  EXPECT_EQ(lone.facing, 0);
  // Moving the character left makes the turn at the timeout face it, so facing goes from 0 to 1.
  player.x = kX - 500;
  lone.E_TIME = 100;  // RandomInt(120) gives 0: the timeout is 100
  ThinkKind08(lone);
  EXPECT_EQ(lone.state, ENEMY_NORMAL);
  EXPECT_EQ(lone.facing, 1);
  EXPECT_FLOAT_EQ(lone.E_DX, 0);

  // Green, no spawn point, near the bottom: its vertical speed is only damped.
  EnemySlot& green = Fairy(KIND_FAIRY_GREEN, ENEMY_MOVING, 5, 0);
  green.E_Y = static_cast<float>(mapHeightPx - 100);
  // From E_DY 1, one think leaves 0.98^4, about 0.922, with no steering toward a height.
  green.E_DY = 1;
  ThinkKind09(green);
  EXPECT_NEAR(green.E_DY, std::pow(0.98f, 4.0f), 1e-6);
}

TEST_F(Fairies, DriftUsesTheSpeedsOncePerFrameInSlowMotion) {
  struct Case {
    int kind;
    bool slowed, marked;
    float dx;  // E_X covered from E_DX = 1
  };
  const float d4 = 0.98f * 0.98f * 0.98f * 0.98f;
  // From E_DX 1 a plain fairy covers 4 * 0.98^4, about 3.689 px; in slow motion one damped step of
  // 0.98 px; with the slowing mark half of the full distance, about 1.845. The blue fairy, marked,
  // still covers the full 3.689, and the white one is undamped: 8 px, 2 slowed, 6 marked.
  const Case cases[] = {
      {KIND_FAIRY, false, false, d4 * 4},     {KIND_FAIRY, true, false, 0.98f},    {KIND_FAIRY, false, true, d4 * 2},
      {KIND_FAIRY_BLUE, false, true, d4 * 4}, {KIND_FAIRY_WHITE, false, false, 8}, {KIND_FAIRY_WHITE, true, false, 2},
      {KIND_FAIRY_WHITE, false, true, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " slowed " << c.slowed << " marked " << c.marked);
    EnemySlot& e = Fairy(c.kind, ENEMY_AIRBORNE, 0);
    e.E_DX = 1;
    slowMotionFrames = c.slowed ? 5 : 0;
    markedEnemyEvent.active = c.marked ? 1 : 0;
    markedEnemyEvent.slowsEnemies = c.marked ? 1 : 0;
    ThinkFairy(e);
    EXPECT_NEAR(e.E_X - kX, c.dx, 1e-4);
    EXPECT_EQ(e.action, 2);
  }
}

TEST_F(Fairies, SpriteCells) {
  struct Case {
    int kind;
    uint8_t state, actionArg, frame, airborne, hitKind;
    int32_t time;
    uint16_t pattern;
    int cell;
  };
  // Knockback rows take their cell from pattern, and pattern 2 and 200 both run past the row and
  // give its last cell, 5; look-around rows step through cells by E_TIME, as 12, 45, 100 and 119
  // give 2, 4, 2 and 0.
  const Case cases[] = {
      {KIND_FAIRY, ENEMY_NORMAL, 0, 0, 1, 0, 77, 0, 0},  // (77 / 6) mod 12
      {KIND_FAIRY, ENEMY_MOVING, 0, 0, 1, 0, 27, 0, 1},
      {KIND_FAIRY, ENEMY_ACTION, 0, 5, 1, 0, 3, 0, 5},
      {KIND_FAIRY, ENEMY_ACTION, 1, 0, 1, 0, 12, 0, 2},
      {KIND_FAIRY, ENEMY_ACTION, 1, 0, 1, 0, 45, 0, 4},
      {KIND_FAIRY, ENEMY_ACTION, 1, 0, 1, 0, 100, 0, 2},
      {KIND_FAIRY, ENEMY_ACTION, 1, 0, 1, 0, 119, 0, 0},
      {KIND_FAIRY, ENEMY_ACTION, 2, 4, 1, 0, 0, 0, 0},
      {KIND_FAIRY_BLUE, ENEMY_ACTION, 2, 4, 1, 0, 0, 0, 4},
      {KIND_FAIRY, ENEMY_KNOCKBACK, 0, 0, 1, 0, 9, 1, 5},
      {KIND_FAIRY, ENEMY_KNOCKBACK, 0, 0, 1, 0, 0, 2, 5},  // past the row: its last cell
      {KIND_FAIRY, ENEMY_KNOCKBACK, 0, 0, 1, 0, 9, 200, 5},
      {KIND_FAIRY, ENEMY_DEFEATED, 0, 0, 0, 1, 100, 0, 13},
      {KIND_FAIRY, ENEMY_DEFEATED, 0, 0, 0, 1, 520, 0, 16},
      {KIND_FAIRY, ENEMY_DEFEATED, 0, 0, 1, 4, 0, 0, 18},
      {KIND_FAIRY, ENEMY_DEFEATED, 0, 0, 1, 7, 9, 0, 0},  // u 4 -> -4 -> 0
      {KIND_FAIRY, ENEMY_DEFEATED, 0, 0, 1, 7, 40, 0, 12},
      {KIND_FAIRY, ENEMY_DEFEATED, 0, 0, 1, 2, 10, 0, 20},
      {KIND_FAIRY, ENEMY_DEFEATED, 0, 0, 0, 2, 548, 0, 25},  // getting up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " time " << c.time << " pattern " << c.pattern);
    EnemySlot& e = Fairy(c.kind, c.state, c.time);
    e.actionArg = c.actionArg;
    // Outside knockback, action is set to actionArg + 6, pairing actionArg 0, 1 and 2 with actions
    // 6, 7 and 8; knockback rows use action 3.
    e.action = c.state == ENEMY_KNOCKBACK ? 3 : static_cast<uint8_t>(c.actionArg + 6);
    e.frame = c.frame;
    e.airborne = c.airborne;
    e.hitKind = c.hitKind;
    e.pattern = c.pattern;
    // The blue fairy has its own picker: its one row, actionArg 2 at frame 4, gives cell 4 where
    // the plain picker gives 0 for the same fields.
    const int cell = c.kind == KIND_FAIRY_BLUE ? SelectSpriteFrameKind10(e) : SelectSpriteFrameKind08(e);
    EXPECT_EQ(cell, c.cell);
  }
}

// ---------------------------------------------------------------------------
// Plain fairy's shot
// ---------------------------------------------------------------------------

TEST_F(Fairies, PlainShotFliesForwardAndFadesWhenItsOwnerIsKnockedBack) {
  EnemySlot& e = Acting(KIND_FAIRY, 0, 3, 1, 1);
  SpawnEnemyAttackObject(e, 0, 0);
  ASSERT_EQ(Objects().size(), 1u);
  AttackObject& shot = *Objects()[0];
  EXPECT_FLOAT_EQ(shot.velX, -1.5f);
  EXPECT_EQ(SpawnCallsOf("PlaySoundEffect").back().args[0], SE_SHOT00);
  Tick();
  EXPECT_FLOAT_EQ(shot.posX, kX - 16 - 6);

  // Knocked back: it fades at once, half as fast, and hurts nothing.
  e.state = ENEMY_KNOCKBACK;
  // The character is 3 px from the shot, so its life staying at 1000 shows that the fading shot
  // hurts nothing.
  player.x = shot.posX - 3;
  player.y = shot.posY;
  Tick();
  EXPECT_EQ(shot.state, ATTACK_VANISHING);
  EXPECT_FLOAT_EQ(shot.velX, -0.75f);
  EXPECT_EQ(player.LIFE, 1000);
  int frames = 1;
  // Counting starts at 1 for the tick that began the fade; the cap of 20 stops the loop if the
  // shot is never freed.
  while (shot.state != ATTACK_FREE && frames < 20) {
    Tick();
    ++frames;
  }
  EXPECT_EQ(frames, 9);  // freed 8 ticks after it began to fade
}

TEST_F(Fairies, PlainShotHitsWithTheSharedSpark) {
  EnemySlot& e = Acting(KIND_FAIRY, 0, 3, 1, 0);
  SpawnEnemyAttackObject(e, 0, 0);
  AttackObject& shot = *Objects()[0];
  // 6 px right of and below the shot's position puts the character on the shot.
  player.x = shot.posX + 6;
  player.y = shot.posY + 6;
  // Cleared so the last sound checked is the one played by this hit.
  ClearSpawnCalls();
  Tick();
  EXPECT_LT(player.LIFE, 1000);
  EXPECT_EQ(shot.state, ATTACK_FREE);
  EXPECT_EQ(SpawnCallsOf("PlaySoundEffect").back().args[0], SE_DMG);
}

// ---------------------------------------------------------------------------
// Green fairy
// ---------------------------------------------------------------------------

TEST_F(Fairies, GreenBeamAimsWithin45DegreesAndMarksItsLine) {
  for (const uint8_t facing : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "facing " << int{facing});
    // Effects and attack objects are reset for each facing, so the marker count and Objects()[0]
    // see only this pass.
    ResetGlobal(effects);
    ResetGlobal(attackObjects);
    EnemySlot& e = Acting(KIND_FAIRY_GREEN, 0, 1, 1, facing);
    player.x = kX;
    player.y = kY - 300;  // straight above
    ActEnemy(e);
    // Angles count 720 to the turn, as the fan and spiral tests show: with the character straight
    // above, the aim is held to 45 degrees from the facing, 90 to the right and 270 to the left.
    const int expected = facing == 0 ? 90 : 270;
    EXPECT_EQ(e.angle, expected);
    std::vector<float> distances;
    for (const EffectSlot& m : effects)
      if (m.active != 0 && m.kind == 33) distances.push_back(std::hypot(m.x - kX, m.y + 12 - kY));
    ASSERT_EQ(distances.size(), 4u);
    const float expectedDistances[] = {64, 192, 320, 448};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(distances[k], expectedDistances[k], 0.01);

    e.frame = 3;
    SpawnEnemyAttackObject(e, 0, 0);
    const AttackObject& beam = *Objects()[0];
    EXPECT_EQ(beam.angle, expected);
    EXPECT_NEAR(beam.velY, -6 * std::sin(M_PI / 4), 1e-4);
    EXPECT_NEAR(beam.velX, (facing == 0 ? 6 : -6) * std::cos(M_PI / 4), 1e-4);
  }
}

TEST_F(Fairies, GreenBeamPushesADownedCharacter) {
  EnemySlot& e = Acting(KIND_FAIRY_GREEN, 0, 3, 1, 0);
  // Angle 0 aims the beam straight right, so a character 24 px to its right is on its path.
  e.angle = 0;
  SpawnEnemyAttackObject(e, 0, 0);
  AttackObject& beam = *Objects()[0];
  player.x = beam.posX + 24;
  player.y = beam.posY;
  player.LIFE = 20;
  player.critical = 1;
  Tick();
  EXPECT_EQ(player.state, PSTATE_BOUNCE);
  EXPECT_EQ(player.hitKind, 4);
  EXPECT_FLOAT_EQ(player.dx, 1.5f);  // it faces the beam's owner
  EXPECT_FLOAT_EQ(player.dy, -2);
  EXPECT_EQ(beam.state, ATTACK_FREE);
  // Its owner knocked back: the next beam is freed on its first update.
  SpawnEnemyAttackObject(e, 0, 0);
  e.state = ENEMY_KNOCKBACK;
  player.x = kX + 3000;
  Tick();
  EXPECT_TRUE(Objects().empty());
}

// ---------------------------------------------------------------------------
// Blue fairy
// ---------------------------------------------------------------------------

TEST_F(Fairies, BlueFairyChoosesFanOrBombByDistanceAndWaitsOffScreen) {
  struct Case {
    float dx, dy;
    int action;  // -1: none
  };
  // Traced: under 64 px on both axes picks action 8, the fan; 64 on either axis picks the bomb's
  // action 6, still chosen at 349 by 299; 350 across, or a character 150 px above, starts nothing.
  const Case cases[] = {{63, 63, 8}, {64, 63, 6}, {63, 64, 6}, {349, 299, 6}, {350, 0, -1}, {100, -150, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    EnemySlot& e = Fairy(KIND_FAIRY_BLUE, ENEMY_NORMAL, 24, 0);
    // The camera puts the fairy 400 px right of the view's left edge and 200 px below its top.
    cameraX = kX - 400;
    cameraY = kY - 200;
    e.E_DY = 0.1f;  // no bob: the distances hold as set
    player.x = kX + c.dx;
    player.y = kY + 0.4f + c.dy;
    ThinkKind10(e);
    EXPECT_EQ(e.state == ENEMY_ACTION ? e.action : -1, c.action);
  }
  // More than 60 px outside the view it does nothing while hovering...
  cameraX = kX + 61;
  EnemySlot& idle = Fairy(KIND_FAIRY_BLUE, ENEMY_NORMAL, 30, 0);
  idle.E_DY = 0.5f;
  player.x = kX + 10;
  // A scripted roll is offered, so draws staying 0 shows that none was taken, and E_Y staying at
  // kY shows that E_DY 0.5 was not applied.
  script = {OutputFor(1, 64)};
  draws = 0;
  ThinkKind10(idle);
  EXPECT_EQ(idle.state, ENEMY_NORMAL);
  EXPECT_FLOAT_EQ(idle.E_Y, kY);
  EXPECT_EQ(draws, 0);
  // ...while its appearing and its drift still run.
  EnemySlot& appearing = Fairy(KIND_FAIRY_BLUE, ENEMY_APPEARING, 24, 0);
  ThinkKind10(appearing);
  EXPECT_EQ(appearing.state, ENEMY_NORMAL);
  EnemySlot& drifting = Fairy(KIND_FAIRY_BLUE, ENEMY_AIRBORNE, 0, 0);
  drifting.E_DX = 1;
  ThinkKind10(drifting);
  EXPECT_GT(drifting.E_X, kX);
}

// A bomb of a fairy in the bomb action, `age` ticks into its charge.
AttackObject& ChargingBomb(EnemySlot& e, int32_t age) {
  EnterEnemyAction(e, 0);
  e.frame = 2;
  SpawnEnemyAttackObject(e, 0, 0);
  for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i)
    if (attackObjects[i].state != ATTACK_FREE) {
      attackObjects[i].age = age;
      return attackObjects[i];
    }
  return attackObjects[PLAYER_ATTACK_OBJECTS];
}

TEST_F(Fairies, BombChargesHarmlesslyThenFliesAndBurstsWhenItsFairyIsBeaten) {
  EnemySlot& e = Fairy(KIND_FAIRY_BLUE, ENEMY_NORMAL, 0, 0);
  AttackObject& bomb = ChargingBomb(e, 10);
  EXPECT_EQ(bomb.state, ATTACK_VANISHING);
  EXPECT_EQ(bomb.posY, kY - 96);
  player.x = bomb.posX;
  player.y = bomb.posY;
  e.state = ENEMY_KNOCKBACK;  // a charging bomb does not look at its fairy
  Tick();
  EXPECT_EQ(player.LIFE, 1000);
  EXPECT_EQ(bomb.state, ATTACK_VANISHING);

  // Age 60 launches it on the next tick; with the character 240 px right and 300 px below, the
  // launch sets velocity (2, -3).
  bomb.age = 60;
  player.x = bomb.posX + 240;
  player.y = kY + 300;
  Tick();  // launched, and reacting to its fairy from then on
  EXPECT_EQ(bomb.state, ATTACK_ACTIVE);
  EXPECT_FLOAT_EQ(bomb.velX, 2);
  EXPECT_FLOAT_EQ(bomb.velY, -3);
  // Its fairy is still knocked back, so the first tick in flight blocks the bomb, and the one
  // after frees it with 32 effects whose second argument is 115, a shake of at least 24 frames and
  // SE_SHOT04.
  Tick();
  EXPECT_EQ(bomb.state, ATTACK_BLOCKED);
  ClearSpawnCalls();
  Tick();
  EXPECT_EQ(bomb.state, ATTACK_FREE);
  int bursts = 0;
  for (const SpawnCall& c : SpawnCallsOf("SpawnMovingHighEffect")) bursts += c.args[1] == 115 ? 1 : 0;
  EXPECT_EQ(bursts, 32);
  EXPECT_GE(shakeFrames, 24);
  EXPECT_EQ(SpawnCallsOf("PlaySoundEffect").back().args[0], SE_SHOT04);
}

TEST_F(Fairies, BombOfAFreedFairyBurstsAndAnUnspentBombVanishesSilently) {
  EnemySlot& e = Fairy(KIND_FAIRY_BLUE, ENEMY_NORMAL, 0, 0);
  AttackObject& bomb = ChargingBomb(e, 60);
  player.x = kX + 3000;
  Tick();
  e.state = ENEMY_FREE;
  Tick();
  EXPECT_EQ(bomb.state, ATTACK_BLOCKED);

  ResetGlobal(attackObjects);
  EnemySlot& other = Fairy(KIND_FAIRY_BLUE, ENEMY_NORMAL, 0, 0);
  AttackObject& spent = ChargingBomb(other, 60);
  Tick();
  // Its fairy stays normal, and at age 72 the next tick frees the bomb with no sound at all.
  spent.age = 72;
  ClearSpawnCalls();
  Tick();
  EXPECT_EQ(spent.state, ATTACK_FREE);
  EXPECT_EQ(SpawnCallCount("PlaySoundEffect"), 0);
}

TEST_F(Fairies, BlueFairyLineStartsOnceInStoryAndPracticeOnly) {
  struct Case {
    uint8_t mode;
    bool starts;
  };
  for (const Case c : {Case{GAME_MODE_STORY, true}, Case{GAME_MODE_PRACTICE, true}, Case{GAME_MODE_ENBU, false}}) {
    SCOPED_TRACE(testing::Message() << "mode " << int{c.mode});
    ResetGlobal(quipOnceFlags);
    stageNumber = 2;
    areaNumber = 0;
    gameMode = c.mode;
    for (int bomb = 0; bomb < 2; ++bomb) {
      // Reset before each bomb, so its checks see only what that bomb started.
      scenarioPart = 0;
      messageLineIndex = -1;
      EnemySlot& e = Acting(KIND_FAIRY_BLUE, 0, 2, 38, 0);
      ActEnemy(e);
      EXPECT_EQ(quipOnceFlags[5], 1);
      const bool started = bomb == 0 && c.starts;
      EXPECT_EQ(scenarioPart == SCENARIO_QUIP, started);
      EXPECT_EQ(messageLineIndex == 17, started);
    }
  }
}

TEST_F(Fairies, FanLeavesAt15And35DegreesAroundTheFacing) {
  for (const uint8_t facing : {0, 1}) {
    ResetGlobal(attackObjects);
    EnemySlot& e = Acting(KIND_FAIRY_BLUE, 2, 3, 1, facing);
    ActEnemy(e);
    const std::vector<AttackObject*> shots = Objects();
    ASSERT_EQ(shots.size(), 4u);
    // Facing right gives +15, -15, +35 and -35 degrees at 720 to the turn; facing left mirrors
    // them around 360.
    const int right[] = {30, 690, 70, 650};
    const int left[] = {390, 330, 430, 290};
    for (int p = 0; p < 4; ++p) EXPECT_EQ(shots[p]->angle, facing == 0 ? right[p] : left[p]);
  }
}

// ---------------------------------------------------------------------------
// White fairy
// ---------------------------------------------------------------------------

TEST_F(Fairies, WaveFollowsTheHeadingAndSpiralRingsTurnBy6Degrees) {
  EnemySlot& e = Acting(KIND_FAIRY_WHITE, 0, 3, 1, 1);
  SpawnEnemyAttackObject(e, 0, 0);
  EXPECT_FLOAT_EQ(Objects()[0]->velX, 6);  // to the right, though the fairy faces left
  EXPECT_EQ(Objects()[0]->kindFlag, 1);

  ResetGlobal(attackObjects);
  EnemySlot& w = Acting(KIND_FAIRY_WHITE, 2, 5, 1, 0);
  // The ring is fired at G_TIME 100, then again at 106 with E_TIME 7, giving two rings of 16.
  G_TIME = 100;
  ActEnemy(w);
  w.E_TIME = 7;
  G_TIME = 106;
  ActEnemy(w);
  const std::vector<AttackObject*> shots = Objects();
  ASSERT_EQ(shots.size(), 32u);
  // Each shot of the second ring is turned 12 units, 6 degrees, from its match in the first, in
  // alternating directions, and noOrbDrop alternates 0 and 1 along the ring.
  for (int p = 0; p < 16; ++p) {
    const int turn = p % 2 == 0 ? 12 : -12;
    EXPECT_EQ(shots[16 + p]->angle, WrapAngle(shots[p]->angle + turn));
    EXPECT_EQ(shots[p]->noOrbDrop, p % 2);
  }
}

// ---------------------------------------------------------------------------
// Drawing, through the draw-call trace
// ---------------------------------------------------------------------------

struct FairyShotDrawing : effect_draw::EffectLayerTest {
  // Resets attack slot 300 to a blank enemy-side object of the owner's kind at (400, 200), with
  // its trails filled before drawing.
  static AttackObject& Shot(int kind, uint8_t action, uint8_t state, int32_t age) {
    AttackObject& o = attackObjects[300];
    o = AttackObject{};
    o.side = SIDE_ENEMY;
    o.ownerKind = static_cast<uint8_t>(kind);
    o.action = action;
    o.state = state;
    o.age = age;
    o.posX = 400;
    o.posY = 200;
    FillAttackObjectTrails(o);
    return o;
  }
};

TEST_F(FairyShotDrawing, PlainShotDrawsAfterimagesAndAThreeLayerCore) {
  struct Case {
    uint8_t state;
    int32_t age;
    std::vector<int> amounts;  // afterimages, then the core's three layers
  };
  // Age 5 gives four afterimages and age 2 only two; a vanishing shot keeps the layers at about a
  // quarter of the amounts, with 128, 224 and 72 becoming 32, 56 and 18.
  const Case cases[] = {
      {ATTACK_ACTIVE, 5, {42, 31, 21, 10, 128, 224, 72}},
      {ATTACK_ACTIVE, 2, {42, 31, 128, 224, 72}},
      {ATTACK_VANISHING, 4, {10, 7, 5, 2, 32, 56, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "age " << c.age);
    const std::vector<effect_draw::Drawn> draws = Draw(Shot(KIND_FAIRY, 6, c.state, c.age));
    ASSERT_EQ(draws.size(), c.amounts.size());
    const size_t after = c.amounts.size() - 3;
    for (size_t k = 0; k < draws.size(); ++k) {
      EXPECT_EQ(draws[k].amount, c.amounts[k]);
      EXPECT_EQ(draws[k].args[6], 1);  // mirrored
    }
    EXPECT_EQ(draws[0].image, "e_ef_02#0");
    EXPECT_EQ(draws[0].blend, BLEND_ADD);
    // The last afterimage's args[2] grows by 0.04 per afterimage from 0.25: 0.37 for the fourth at
    // age 5, and 0.29 for the second at age 2.
    EXPECT_DOUBLE_EQ(draws[after - 1].args[2], 0.25 + 4 * (after - 1) * 0.01);
    EXPECT_EQ(draws[after].blend, BLEND_MUL_ALPHA);
    EXPECT_EQ(draws[after].image, "e_ef_03#0");
    EXPECT_DOUBLE_EQ(draws[after].args[2], 0.5);
    EXPECT_EQ(draws[after + 1].blend, BLEND_ALPHA);
    EXPECT_DOUBLE_EQ(draws[after + 1].args[2], 0.45);
    EXPECT_EQ(draws[after + 2].blend, BLEND_ADD);
    EXPECT_EQ(draws[after + 2].image, "e_ef_02#0");
    EXPECT_DOUBLE_EQ(draws[after + 2].args[2], 0.23);
  }
}

TEST_F(FairyShotDrawing, ChargingBombShowsItsGrowingCellWithAPulse) {
  struct Case {
    int32_t age;
    const char* image;
    int pulse;
  };
  // The charge cell grows with age, #0 at 0, #1 at 13 and #2 at 40; each is drawn at amount 192
  // with alpha blending, then added with a pulse of 32, 12 or 20.
  for (const Case& c : {Case{0, "e_ef_72#0", 32}, Case{13, "e_ef_72#1", 12}, Case{40, "e_ef_72#2", 20}}) {
    SCOPED_TRACE(testing::Message() << "age " << c.age);
    const std::vector<effect_draw::Drawn> draws = Draw(Shot(KIND_FAIRY_BLUE, 6, ATTACK_VANISHING, c.age));
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].image, c.image);
    EXPECT_EQ(draws[0].blend, BLEND_ALPHA);
    EXPECT_EQ(draws[0].amount, 192);
    EXPECT_EQ(draws[1].image, c.image);
    EXPECT_EQ(draws[1].blend, BLEND_ADD);
    EXPECT_EQ(draws[1].amount, c.pulse);
  }
  // In flight: four afterimages, the body and its pulse, all of cell 2.
  const std::vector<effect_draw::Drawn> flying = Draw(Shot(KIND_FAIRY_BLUE, 6, ATTACK_ACTIVE, 9));
  ASSERT_EQ(flying.size(), 6u);
  for (const effect_draw::Drawn& d : flying) EXPECT_EQ(d.image, "e_ef_72#2");
}

}  // namespace
