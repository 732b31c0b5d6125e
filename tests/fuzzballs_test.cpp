// The fuzzballs: the wanderers' alert, wander and chase, the green patrol,
// the blue hover, the yellow wait, the attacks and their objects, and the
// stage hazards raised from a blank kind-1 record as a gimmick raises them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/game_state.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "support/effect_draw_fixture.h"
#include "support/enemy_fixture.h"
#include "wrap/spawn_calls.h"

namespace {

// Every fuzzball in these tests stands in enemy slot 2 at (1000, 300). SetUp puts the character
// 200 px to its right and the camera 400 px left of and 225 px above it.
constexpr int kSlot = 2;
constexpr float kX = 1000;
constexpr float kY = 300;

// Read through the sequence hook SetUp installs: draw k gets script[k], and any draw past its end
// gets 0, so an empty script makes every draw 0.
std::vector<uint32_t> script;

// Each kind in the motion slot of its own number.
void LoadFuzzballTables() {
  const MotionFiller headers[] = {FillMotionHeadersKind01, FillMotionHeadersKind02, FillMotionHeadersKind03,
                                  FillMotionHeadersKind04, FillMotionHeadersKind05, FillMotionHeadersKind06};
  const MotionFiller frames[] = {FillMotionFramesKind01, FillMotionFramesKind02, FillMotionFramesKind03,
                                 FillMotionFramesKind04, FillMotionFramesKind05, FillMotionFramesKind06};
  // Entry k of both arrays belongs to kind k + 1, so the two lists must keep the same order for
  // each kind's headers and frames to share one slot.
  for (int k = 0; k < 6; ++k) {
    headers[k](k + 1);
    frames[k](k + 1);
    kindMotionSlot[k + 1] = k + 1;
  }
}

// One attack-object pass, as the stage frame runs it.
void Tick() { UpdateAttackObjects(); }

// SetUp runs the base fixture first and empties the script before installing the hook, so no draws
// left by an earlier test carry over. It clears the spawn-call record last, so the counts a test
// reads begin with its own calls.
struct Fuzzballs : EnemyTest {
  void SetUp() override {
    EnemyTest::SetUp();
    script.clear();
    sequence = [](int k) { return k < static_cast<int>(script.size()) ? script[k] : 0u; };
    LoadFuzzballTables();
    player.x = kX + 200;
    player.y = kY;
    player.LIFE = 1000;
    player.critical = 1;
    mapHeightPx = 2000;
    cameraX = kX - 400;
    cameraY = kY - 225;
    ClearSpawnCalls();
  }

  // Returns a reference into the slot table, so later edits act on the live enemy. A second call
  // replaces the first fuzzball in slot 2.
  static EnemySlot& Fuzzball(int kind, uint8_t state, int32_t time, uint8_t facing = 0) {
    EnemySlot& e = Place(kSlot, kind, kX, kY, state);
    e.E_TIME = time;
    e.facing = facing;
    return e;
  }
  // At spawn point 3, whose point lies at (x, y) (the body spawns 16 px right of and below it).
  static EnemySlot& AtPoint(int kind, uint8_t state, int32_t time, int pointX, int pointY, int trait = 0) {
    // Tests pass the point (984, 284), which puts the body's spawn spot exactly at (kX, kY). The
    // slot is tied to placement 3, and the trait doubles as its starting pattern.
    Point(3, kind, pointX, pointY, 500, 1, trait);
    EnemySlot& e = Fuzzball(kind, state, time);
    e.placementIndex = 3;
    e.pattern = static_cast<uint16_t>(trait);
    return e;
  }
  static EnemySlot& Acting(int kind, int frame, int32_t time, uint8_t facing = 0) {
    EnemySlot& e = Fuzzball(kind, ENEMY_NORMAL, 0, facing);
    // Frame and timer are written after EnterEnemyAction, so the act routine sees the values the
    // test asks for.
    EnterEnemyAction(e, 0);
    e.frame = static_cast<uint8_t>(frame);
    e.E_TIME = time;
    return e;
  }
  // A hazard raised as a gimmick raises it: a blank kind-1 record with the
  // row as its action, no owner, the gimmick's index as the pattern.
  static AttackObject* Raise(int row, int gimmick, float x, float y) {
    EnemySlot blank{};
    blank.kind = KIND_FUZZBALL_WHITE;
    blank.E_X = x;
    blank.E_Y = y;
    // The action argument is the row less 6, so row 8 gives 2 and row 11 gives 5.
    blank.actionArg = static_cast<uint8_t>(row - 6);
    blank.action = static_cast<uint8_t>(row);
    blank.slot = NO_SLOT;
    SpawnEnemyAttackObject(blank, gimmick, 0);
    const std::vector<AttackObject*> all = Objects();
    // The newest object is taken to be the last in Objects(), so tests that raise more than one
    // reset attackObjects between raises.
    return all.empty() ? nullptr : all.back();
  }
  // Passes until the object is freed; returns how many it lived through.
  static int Lifetime(const AttackObject& o, int limit = 400) {
    int frames = 0;
    while (o.state != ATTACK_FREE && frames < limit) {
      Tick();
      ++frames;
    }
    // The pass that frees it is not counted, so an object freed on its 49th pass reports 48. One
    // still alive after limit passes gives -1.
    return o.state == ATTACK_FREE ? frames - 1 : -1;
  }
};

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

TEST_F(Fuzzballs, AttackRowsPlayTenFramesAndSpawnWhereTheTablesSay) {
  // Row 6 has ten frames (0 to 9), so frame 10 lies past its end. Kinds 3, 4 and 5 have no spawn
  // on frame 6, so their flag is 0 along with the zero lifetime.
  struct Case {
    int kind;
    uint16_t frame6;    // duration of frame 6
    uint16_t lifetime;  // of frame 6's spawn (0: none)
  };
  for (const Case& c :
       {Case{1, 48, 42}, Case{2, 160, 156}, Case{3, 160, 0}, Case{4, 180, 0}, Case{5, 180, 0}, Case{6, 128, 32}}) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(KindMotionHeader(c.kind, 6).frameCount, 10);
    EXPECT_EQ(KindMotionFrame(c.kind, 6, 10).duration, 36);  // never played
    EXPECT_EQ(KindMotionFrame(c.kind, 6, 6).duration, c.frame6);
    EXPECT_EQ(KindMotionFrame(c.kind, 6, 6).spawnFlag, c.lifetime > 0 ? 1 : 0);
    EXPECT_EQ(KindMotionFrame(c.kind, 6, 6).lifetime, c.lifetime);
    // Only kind 1's row 6 opens with a second spawn time, of 4.
    EXPECT_EQ(KindMotionFrame(c.kind, 6, 0).spawnTime2, c.kind == 1 ? 4 : 0);
    EXPECT_EQ(KindMotionFrame(c.kind, 0, 5).cellWidth, 48);
    EXPECT_EQ(KindMotionFrame(c.kind, 7, 0).cellWidth, 80);
  }
  // Kind 1's hazard rows: row 10 has a 60 px tall object offset -8 in y, row 11 hits terrain, row
  // 13 moves freely, and row 14 has no frames at all.
  EXPECT_EQ(KindMotionFrame(1, 10, 0).objHeight, 60);
  EXPECT_EQ(KindMotionFrame(1, 10, 0).objOffsetY, -8);
  EXPECT_EQ(KindMotionHeader(1, 11).terrainHit, 1);
  EXPECT_EQ(KindMotionHeader(1, 13).freeMoving, 1);
  EXPECT_EQ(KindMotionHeader(1, 14).frameCount, 0);
}

// ---------------------------------------------------------------------------
// The wanderers (white, red, black)
// ---------------------------------------------------------------------------

TEST_F(Fuzzballs, DirectlySpawnedWanderersAreAlertedFromTheirFirstFrame) {
  for (const bool direct : {true, false}) {
    SCOPED_TRACE(direct);
    // Both start appearing with timer 8 and become normal with timer 24. Only the direct one,
    // which has no placement, sets pattern 1, the alerted mark the wander below reads.
    EnemySlot& e = direct ? Fuzzball(KIND_FUZZBALL_WHITE, ENEMY_APPEARING, 8)
                          : AtPoint(KIND_FUZZBALL_WHITE, ENEMY_APPEARING, 8, 984, 284);
    ThinkKind01(e);
    EXPECT_EQ(e.state, ENEMY_NORMAL);
    EXPECT_EQ(e.E_TIME, 24);
    EXPECT_EQ(e.pattern, direct ? 1 : 0);
  }
  // Wandering, the alerted one steers toward the character at full speed.
  EnemySlot& e = Fuzzball(KIND_FUZZBALL_WHITE, ENEMY_MOVING, 5);
  e.pattern = 1;
  e.speed = 0.3f;
  player.x = kX - 300;  // straight left: heading 360, turned by 710 + 0
  ThinkKind01(e);
  // Angles run on a 720 circle: 360 + 710 = 1070, which wraps to 350.
  EXPECT_EQ(e.angle, 350);
  EXPECT_EQ(e.facing, 1);
  // The expected speed is one weight-24 step of ApproachValue from 0 toward the heading's cosine
  // times 0.3.
  const float expected = ApproachValue(24, 0, CosOf(350) * 0.3f);
  EXPECT_FLOAT_EQ(e.E_DX, expected);
}

TEST_F(Fuzzballs, UnawareBlackStopsWanderingFarOutButIsAlertedOnlyClose) {
  struct Case {
    float dx, dy;
    bool stops;
  };
  // The look (RandomInt(12) = 1) after the steering draw.
  for (const Case& c :
       {Case{250, 0, true}, Case{279, 239, true}, Case{281, 0, false}, Case{279, 241, false}, Case{-100, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    // The cases bracket a box on the black's right, under 280 px across and 240 px down; a
    // character 100 px to its left never stops it.
    EnemySlot& e = AtPoint(KIND_FUZZBALL_BLACK, ENEMY_MOVING, 30, 984, 284);
    e.speed = 0.25f;
    player.x = kX + c.dx;
    player.y = kY + c.dy;
    script = {0, OutputFor(1, 12)};
    // Reset for each case, so the count below belongs to this think alone.
    draws = 0;
    ThinkKind06(e);
    EXPECT_EQ(e.state == ENEMY_NORMAL, c.stops);
    EXPECT_EQ(draws, c.stops ? 2 : 3);  // the timeout is drawn only when the look did not end it
  }
  struct Alert {
    float dx, dy;
    bool alerted;
  };
  // Alerting needs the character on its right, within 160 px across and 200 px down: 159 and 199
  // alert, while 161 and 201 do not.
  for (const Alert& c : {Alert{159, 0, true}, Alert{161, 0, false}, Alert{100, 199, true}, Alert{100, 201, false},
                         Alert{-100, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    EnemySlot& e = AtPoint(KIND_FUZZBALL_BLACK, ENEMY_NORMAL, 10, 984, 284);
    e.pattern = 0;
    player.x = kX + c.dx;
    player.y = kY + c.dy;
    ThinkKind06(e);
    // Alerted within reach of its attack, it strikes at once (its pattern 1).
    EXPECT_EQ(e.pattern == 1, c.alerted);
    EXPECT_EQ(e.state == ENEMY_ACTION, c.alerted);
  }
}

TEST_F(Fuzzballs, BetweenSlowMotionTicksOnlyTheWhiteKeepsSteering) {
  struct Case {
    int kind;
    float speed, dx;
  };
  for (const Case& c : {Case{KIND_FUZZBALL_WHITE, 0.3f, 0.0f}, Case{KIND_FUZZBALL_RED, 0.5f, 0.5f},
                        Case{KIND_FUZZBALL_BLACK, 0.25f, 0.25f}}) {
    SCOPED_TRACE(c.kind);
    EnemySlot& e = AtPoint(c.kind, ENEMY_MOVING, 30, 984, 284);
    e.speed = c.speed;
    e.angle = 0;
    e.E_DX = c.dx;
    // Five slow-motion frames with subStep 2 make this call fall between ticks.
    slowMotionFrames = 5;
    subStep = 2;
    draws = 0;
    ThinkEnemy(e);
    const float target = c.kind == KIND_FUZZBALL_WHITE ? c.speed : 0.0f;
    // Easing is (old × 24 + target) / 25. The red keeps 0.5 × 24 / 25 = 0.48 and the black 0.24,
    // while the white, heading along angle 0, moves to 0.3 / 25 = 0.012.
    EXPECT_FLOAT_EQ(e.E_DX, (c.dx * 24 + target) / 25);
    EXPECT_EQ(draws, 0);  // neither steering nor its end is drawn between ticks
    EXPECT_EQ(e.state, ENEMY_MOVING);
  }
}

TEST_F(Fuzzballs, WanderTurnsHomeBeyond96PxAndDriftsWithin) {
  struct Case {
    float offset;  // from the spawn point, along x
    int angle;
  };
  // RandomInt gives 0: drift by 704, or the heading home + 710.
  for (const Case& c : {Case{96, 704}, Case{97, 360 + 710 - 720}}) {
    SCOPED_TRACE(c.offset);
    // The spawn point sits offset px left of the body, so home lies straight left. At 96 px it
    // still drifts by 704; at 97 it turns to the heading home, 360 plus 710, wrapped to 350.
    EnemySlot& e = AtPoint(KIND_FUZZBALL_RED, ENEMY_MOVING, 5, static_cast<int>(kX - c.offset), static_cast<int>(kY));
    e.speed = 0.5f;
    ThinkKind02(e);
    EXPECT_EQ(e.angle, c.angle);
  }
}

// ---------------------------------------------------------------------------
// Green, blue and yellow
// ---------------------------------------------------------------------------

TEST_F(Fuzzballs, GreenPatrolReversesAcrossItsPointsHeight) {
  struct Case {
    int trait;
    float below;  // E_Y - point y
    uint16_t from, to;
  };
  for (const Case& c : {Case{0, 1, 0, 1}, Case{0, -1, 1, 0}, Case{0, 0, 1, 1}, Case{0, 0, 0, 0}, Case{20, 19, 0, 0},
                        Case{20, 21, 0, 1}, Case{20, -21, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.trait << " " << c.below);
    // pointY = kY - below makes below the body's height under its point. With trait 0 any offset
    // past 0 reverses it; with trait 20 only an offset past 20 does. patternArg 1 is the rising
    // direction, with E_DY < 0.
    EnemySlot& e = AtPoint(KIND_FUZZBALL_GREEN, ENEMY_MOVING, 2, 984, static_cast<int>(kY - c.below), c.trait);
    e.patternArg = c.from;
    // Far off, so no attack interrupts the patrol.
    player.x = kX + 3000;
    ThinkKind03(e);
    EXPECT_EQ(e.patternArg, c.to);
    EXPECT_EQ(e.E_DY < 0, c.to == 1);
  }
  // Spawned directly (mended): no point is read, the direction stays.
  EnemySlot& lone = Fuzzball(KIND_FUZZBALL_GREEN, ENEMY_MOVING, 2);
  lone.pattern = 0;
  lone.patternArg = 0;
  lone.E_Y = 5;
  ThinkKind03(lone);
  EXPECT_EQ(lone.patternArg, 0);
  // Close after 60 ticks it blasts, keeping its patrol.
  EnemySlot& near = AtPoint(KIND_FUZZBALL_GREEN, ENEMY_MOVING, 61, 984, 284, 40);
  near.patternArg = 1;
  player.x = kX + 100;
  ThinkKind03(near);
  EXPECT_EQ(near.state, ENEMY_ACTION);
  // The pattern still holds the trait 40 that AtPoint copied in.
  EXPECT_EQ(near.pattern, 40);
  EXPECT_EQ(near.patternArg, 1);
}

TEST_F(Fuzzballs, BlueActsOnlyInsideTheWidenedView) {
  struct Case {
    float cameraLeft;  // camera x relative to the fuzzball
    float characterDx;
    bool attacks, sprays;
  };
  // With cameraX = kX + cameraLeft, the fuzzball still acts 60 px left of the view's left edge but
  // not at 61, and not at 861 px right of it. Inside that band, a character on its left draws the
  // attack, and one on its right draws only a spray object.
  for (const Case& c : {Case{-400, -100, true, false}, Case{-400, 100, false, true}, Case{60, -100, true, false},
                        Case{61, -100, false, false}, Case{61, 100, false, false}, Case{-861, 100, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.cameraLeft << " " << c.characterDx);
    ResetGlobal(attackObjects);
    EnemySlot& e = Fuzzball(KIND_FUZZBALL_BLUE, ENEMY_MOVING, 1, 0);
    cameraX = kX + c.cameraLeft;
    player.x = kX + c.characterDx;
    ThinkKind04(e);
    EXPECT_EQ(e.state == ENEMY_ACTION, c.attacks);
    EXPECT_EQ(Objects().size(), c.sprays ? 1u : 0u);
  }
}

TEST_F(Fuzzballs, YellowDropsOnACharacterBelowAtHomeEvenWithoutAPoint) {
  struct Case {
    bool direct;
    float homeOffset, dy;
    bool attacks;
  };
  // The point lies 16 px up and left of home, so homeOffset 0 puts the fuzzball on its home and 13
  // is away from it. A direct spawn still drops at dy 100 but not at 240, and a character 70 px
  // above is ignored.
  for (const Case& c : {Case{false, 0, 100, true}, Case{false, 0, -70, false}, Case{false, 13, 100, false},
                        Case{true, 0, 100, true}, Case{true, 0, 240, false}}) {
    SCOPED_TRACE(testing::Message() << c.direct << " " << c.homeOffset << " " << c.dy);
    EnemySlot& e = c.direct ? Fuzzball(KIND_FUZZBALL_YELLOW, ENEMY_MOVING, 5)
                            : AtPoint(KIND_FUZZBALL_YELLOW, ENEMY_MOVING, 5, static_cast<int>(kX - 16 - c.homeOffset),
                                      static_cast<int>(kY - 16));
    player.x = kX;
    player.y = kY + c.dy;
    ThinkKind05(e);
    EXPECT_EQ(e.state == ENEMY_ACTION, c.attacks);
  }
}

// ---------------------------------------------------------------------------
// Attacks
// ---------------------------------------------------------------------------

TEST_F(Fuzzballs, RedLungeIsHardOnlyTowardACharacterOnItsRight) {
  for (const float dx : {200.0f, 0.0f, -200.0f}) {
    SCOPED_TRACE(dx);
    EnemySlot& e = Acting(KIND_FUZZBALL_RED, 2, 1);
    player.x = kX + dx;
    // The speed magnitude is 2 toward a character on its right, with dx 0 counted as the right,
    // and 0.25 toward one on its left. The pattern is 1 either way.
    player.y = kY + 12;
    ActKind02(e);
    EXPECT_NEAR(std::hypot(e.E_DX, e.E_DY), dx >= 0 ? 2.0f : 0.25f, 1e-5);
    EXPECT_EQ(e.pattern, 1);
  }
}

TEST_F(Fuzzballs, RedVolleysAreCrossesTurning16EachTime) {
  EnemySlot& e = Acting(KIND_FUZZBALL_RED, 6, 1);
  player.x = kX + 3000;
  ActKind02(e);
  e.E_TIME = 5;
  // Timer 1 fires four shots and timer 5 four more. On the 720 circle, 94 + 180k gives 94, 274,
  // 454 and 634, and the second volley adds 16 to each.
  ActKind02(e);
  e.E_TIME = 6;  // between volleys: none
  ActKind02(e);
  const std::vector<AttackObject*> shots = Objects();
  ASSERT_EQ(shots.size(), 8u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(shots[k]->angle, WrapAngle(94 + 180 * k));
    EXPECT_EQ(shots[4 + k]->angle, WrapAngle(shots[k]->angle + 16));
    EXPECT_EQ(shots[k]->action, 7);
  }
  // Each starts two quarter steps ahead, at speed 1.
  EXPECT_FLOAT_EQ(shots[0]->posX, kX + 2 * CosOf(94));
  EXPECT_FLOAT_EQ(shots[0]->speed, 1);
}

TEST_F(Fuzzballs, WhiteWarningStopsItsOwnerSilentlyAndGoesWhenTheStrikeComes) {
  EnemySlot& e = Acting(KIND_FUZZBALL_WHITE, 0, 4);
  e.E_DX = 1;
  player.x = kX + 3000;
  UpdateActingEnemy(e);
  std::vector<AttackObject*> objects = Objects();
  ASSERT_EQ(objects.size(), 1u);
  AttackObject& warning = *objects[0];
  EXPECT_EQ(warning.harmless, 1);
  EXPECT_FLOAT_EQ(e.E_DX, 0);
  EXPECT_EQ(SpawnCallCount("PlaySoundEffect"), 0);
  player.x = warning.posX;  // right on it: no harm
  player.y = warning.posY;
  Tick();
  EXPECT_EQ(player.LIFE, 1000);
  EXPECT_EQ(warning.state, ATTACK_ACTIVE);
  // The strike at frame 6, tick 1: the warning is gone in the same tick.
  player.x = kX + 3000;
  e.frame = 6;
  e.E_TIME = 1;
  // Frame 6 at timer 1 plays SE_ACT12 and spawns the harmful strike. The next tick frees the
  // warning, leaving only the strike.
  UpdateActingEnemy(e);
  EXPECT_EQ(SpawnCallsOf("PlaySoundEffect").back().args[0], SE_ACT12);
  Tick();
  EXPECT_EQ(warning.state, ATTACK_FREE);
  objects = Objects();
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]->harmless, 0);
}

TEST_F(Fuzzballs, BlackDashesTwiceAtFourExceptOnTheTickOfTimer38) {
  struct Case {
    int32_t time;
    bool tick, dashes;
  };
  // E_DX reaches 4 at angle 0 for timers 0 to 3 and 38 to 41. At 38 it does so only between
  // slow-motion ticks (subStep 1), not on a full tick, and 4, 37 and 42 do not dash.
  for (const Case& c : {Case{0, true, true}, Case{3, true, true}, Case{4, true, false}, Case{37, true, false},
                        Case{38, true, false}, Case{38, false, true}, Case{41, true, true}, Case{42, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.time << " " << c.tick);
    EnemySlot& e = Acting(KIND_FUZZBALL_BLACK, 6, c.time);
    e.angle = 0;
    slowMotionFrames = c.tick ? 0 : 5;
    subStep = c.tick ? 0 : 1;
    ActKind06(e);
    EXPECT_EQ(e.E_DX == 4.0f, c.dashes);
  }
}

TEST_F(Fuzzballs, YellowHopsAwayAndLandsInAFanOfSixShockwaves) {
  EnemySlot& e = Acting(KIND_FUZZBALL_YELLOW, 0, 1);
  e.airborne = 1;
  player.x = kX - 240;
  ActKind05(e);
  EXPECT_FLOAT_EQ(e.E_DX, 0.5f);  // away from the character
  EXPECT_FLOAT_EQ(e.E_DY, -1.25f + 0.1f);
  e.E_TIME = 2;
  // Sixty more airborne steps let the fall grow until it stops at 4, and nothing spawns in the
  // air.
  for (int k = 0; k < 60; ++k) ActKind05(e);
  EXPECT_FLOAT_EQ(e.E_DY, 4.0f);  // the fall is capped
  EXPECT_TRUE(Objects().empty());
  e.frame = 3;
  e.airborne = 0;  // it landed
  // Landing on frame 3 jumps to frame 6 with timer 0, stops the fall and fans six waves at 30, 90,
  // ..., 330, each at speed 4.
  ActKind05(e);
  EXPECT_EQ(e.frame, 6);
  EXPECT_EQ(e.E_TIME, 0);
  EXPECT_FLOAT_EQ(e.E_DY, 0);
  const std::vector<AttackObject*> waves = Objects();
  ASSERT_EQ(waves.size(), 6u);
  for (int p = 0; p < 6; ++p) {
    EXPECT_EQ(waves[p]->angle, 60 * p + 30);
    EXPECT_EQ(waves[p]->kindFlag, 1);
    EXPECT_NEAR(std::hypot(waves[p]->velX, waves[p]->velY), 4, 1e-5);
  }
}

// ---------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------

TEST_F(Fuzzballs, AurasEndWithTheirOwners) {
  // Appearing at timer 8, the green raises one aura. The aura follows its E_X on the next tick and
  // is freed on the tick after the green is knocked back.
  EnemySlot& green = AtPoint(KIND_FUZZBALL_GREEN, ENEMY_APPEARING, 8, 984, 284);
  ThinkKind03(green);
  ASSERT_EQ(Objects().size(), 1u);
  AttackObject& aura = *Objects()[0];
  EXPECT_EQ(aura.kindFlag, 1);
  green.E_X += 10;
  Tick();
  EXPECT_FLOAT_EQ(aura.posX, green.E_X);
  green.state = ENEMY_KNOCKBACK;
  Tick();
  EXPECT_EQ(aura.state, ATTACK_FREE);

  // The yellow's glow outlives one tick and is freed on the tick after airborne drops to 0.
  EnemySlot& yellow = AtPoint(KIND_FUZZBALL_YELLOW, ENEMY_NORMAL, 25, 984, 284);
  ThinkKind05(yellow);
  ASSERT_EQ(Objects().size(), 1u);
  AttackObject& glow = *Objects()[0];
  Tick();
  EXPECT_EQ(glow.state, ATTACK_ACTIVE);
  yellow.airborne = 0;  // it landed
  Tick();
  EXPECT_EQ(glow.state, ATTACK_FREE);
}

TEST_F(Fuzzballs, BlueAimedShotSplashesOnTerrainAtOnceAndAMissGoesAt48) {
  // Aimed straight down through a floor 40 px below.
  Line(TERRAIN_TOP, 0, static_cast<uint32_t>(kY + 40), 2400, static_cast<uint32_t>(kY + 40));
  EnemySlot& e = Acting(KIND_FUZZBALL_BLUE, 6, 1);
  player.x = kX;
  player.y = kY + 300;
  ActKind04(e);
  ASSERT_EQ(Objects().size(), 1u);
  AttackObject& shot = *Objects()[0];
  EXPECT_EQ(shot.angle, 540);
  ClearSpawnCalls();
  int frames = 0;
  // The shot gets up to ten ticks to meet the floor 40 px down and turn blocked. On the tick
  // after, it is freed with one more SpawnMovingHighEffect splash.
  while (shot.state == ATTACK_ACTIVE && frames < 10) {
    Tick();
    ++frames;
  }
  ASSERT_EQ(shot.state, ATTACK_BLOCKED);
  const int splashes = SpawnCallCount("SpawnMovingHighEffect");
  Tick();
  EXPECT_EQ(shot.state, ATTACK_FREE);
  EXPECT_EQ(SpawnCallCount("SpawnMovingHighEffect"), splashes + 1);

  // Aimed away from every line: gone at age 48.
  areaMaps[0].lineCount = currentLineCount = 0;
  // With both line counts at 0, the shot aimed up and to the left meets nothing and ends only by
  // age.
  player.x = kX - 3000;
  player.y = kY - 300;
  ActKind04(e);
  AttackObject& miss = *Objects()[0];
  EXPECT_EQ(Lifetime(miss), 48);
}

TEST_F(Fuzzballs, GreenBlastThrowsADownedCharacterAlongItsHeading) {
  EnemySlot& e = Acting(KIND_FUZZBALL_GREEN, 6, 1);
  player.x = kX + 3000;
  ActKind03(e);
  AttackObject& blast = *Objects()[0];
  EXPECT_EQ(blast.roundHitbox, 1);
  EXPECT_GE(shakeFrames, 16);
  player.x = kX + 100;
  player.y = kY;
  player.LIFE = 50;  // critical: the hit puts it down
  Tick();
  // The character 100 px right, at the blast's height, is put down, thrown at dx 2 with launched
  // 1, and screen effect 4 starts.
  EXPECT_GE(player.state, PSTATE_DOWN);
  EXPECT_FLOAT_EQ(player.dx, 2);
  EXPECT_EQ(player.launched, 1);
  EXPECT_EQ(blast.state, ATTACK_ACTIVE);  // it survives the touch
  EXPECT_EQ(screenEffectKind, 4);
}

// ---------------------------------------------------------------------------
// Hazards
// ---------------------------------------------------------------------------

TEST_F(Fuzzballs, BiteAndSpearsLiveTheirTicks) {
  struct Case {
    int row, stage, frames;
  };
  // The bite, row 8, lasts 3 passes on stages 0 and 2. The spear, row 10, lasts 121 on stage 0 but
  // 3 on stage 1. Gimmick 5 becomes the spawnFrame.
  for (const Case& c : {Case{8, 0, 3}, Case{8, 2, 3}, Case{10, 0, 121}, Case{10, 1, 3}}) {
    SCOPED_TRACE(testing::Message() << c.row << " stage " << c.stage);
    ResetGlobal(attackObjects);
    stageNumber = c.stage;
    AttackObject* o = Raise(c.row, 5, kX, kY);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->spawnFrame, 5);
    EXPECT_EQ(o->ownerSlot, NO_SLOT);
    EXPECT_EQ(Lifetime(*o), c.frames);
  }
}

TEST_F(Fuzzballs, RollingRockRampsDownSlopesByAge) {
  const int down = Line(TERRAIN_DOWN, 0, 400, 2400, 800);
  const int up = Line(TERRAIN_UP, 0, 800, 2400, 400);
  struct Case {
    int line;
    int32_t age;
    float velX;
  };
  // On a down line, velX steps by 0.25 every 8 ages, starting from 0.25 at age 16 and capped at 2:
  // age 71 gives 0.25 + 6 × 0.25 = 1.75. Below 16 the 0.1 stays, and an up line at age 40 gives
  // the same ramp negated, -1.0.
  for (const Case& c : {Case{down, 15, 0.1f}, Case{down, 16, 0.25f}, Case{down, 23, 0.25f}, Case{down, 24, 0.5f},
                        Case{down, 71, 1.75f}, Case{down, 72, 2.0f}, Case{down, 500, 2.0f}, Case{up, 40, -1.0f}}) {
    SCOPED_TRACE(testing::Message() << c.line << " age " << c.age);
    // Built directly, so no spawn or gimmick touches the rock before the move.
    AttackObject rock{};
    rock.ownerKind = KIND_FUZZBALL_WHITE;
    rock.action = 11;
    rock.state = ATTACK_ACTIVE;
    rock.groundLine = static_cast<uint16_t>(c.line);
    rock.age = c.age;
    rock.velX = 0.1f;
    MoveAttackObjectKind01(rock);
    EXPECT_FLOAT_EQ(rock.velX, c.velX);
  }
}

TEST_F(Fuzzballs, RollingRockLandingRestartsItsRampAndShakes) {
  Line(TERRAIN_TOP, 0, 600, 2400, 600);
  gimmicks[4].type = GIMMICK_ROCK_SWITCH;
  AttackObject* rock = Raise(11, 4, kX, kY);
  ASSERT_NE(rock, nullptr);
  // Raising it under a rock switch writes the rock's slot into the gimmick's param.
  EXPECT_EQ(gimmicks[4].param, rock->slot);
  EXPECT_EQ(rock->airborne, 1);
  rock->velX = 1;
  player.x = kX + 300;  // within 400 px of its landing, out of its way
  player.y = 552;
  int frames = 0;
  // Ticks, at most 200, until it lands on the floor at y 600. Landing sets pattern 1, restarts the
  // ramp at velX 0.5 and shakes for 20 frames.
  while (rock->pattern == 0 && frames < 200) {
    Tick();
    ++frames;
  }
  ASSERT_EQ(rock->pattern, 1);
  EXPECT_EQ(rock->age, 1);  // restarted, then aged on its landing tick
  EXPECT_FLOAT_EQ(rock->velX, 0.5f);
  EXPECT_EQ(rock->state, ATTACK_ACTIVE);
  EXPECT_EQ(shakeFrames, 20);
  // Landing again once it has landed changes nothing more.
  BlockedAttackObjectKind01(*rock, 1, 1);
  EXPECT_EQ(rock->age, 1);
}

TEST_F(Fuzzballs, RockUnderAStillGimmickNeverRollsAndABadIndexNamesNoGimmick) {
  gimmicks[6].trait = 9;
  AttackObject* still = Raise(11, 6, kX, kY);
  ASSERT_NE(still, nullptr);
  // Under gimmick 6 with trait 9 it starts vanishing and stays at kY through 30 ticks.
  EXPECT_EQ(still->state, ATTACK_VANISHING);
  for (int k = 0; k < 30; ++k) Tick();
  EXPECT_FLOAT_EQ(still->posY, kY);

  ResetGlobal(attackObjects);
  AttackObject* stray = Raise(11, 999, kX, kY);
  ASSERT_NE(stray, nullptr);
  // Index 999 still raises an active rock, with 255 in spawnFrame in place of the index.
  EXPECT_EQ(stray->state, ATTACK_ACTIVE);
  EXPECT_EQ(stray->spawnFrame, 255);
}

TEST_F(Fuzzballs, MagmaSurgeKeepsToTheViewsCentre) {
  AttackObject* surge = Raise(13, 2, kX, kY);
  ASSERT_NE(surge, nullptr);
  EXPECT_EQ(surge->width, 800);
  player.y = kY + 1000;  // out of its reach
  // Each tick re-reads cameraX, so cameras at 100, 700 and 1300 give x 500, 1100 and 1700.
  for (const float camera : {100.0f, 700.0f, 1300.0f}) {
    cameraX = camera;
    Tick();
    EXPECT_FLOAT_EQ(surge->posX, camera + 400);
  }
  EXPECT_EQ(Lifetime(*surge), 5);  // gone at age 8
}

TEST_F(Fuzzballs, EmberRisesFasterInTheWind) {
  for (const bool wind : {false, true}) {
    SCOPED_TRACE(wind);
    ResetGlobal(attackObjects);
    // Both event fields are set together. Wind raises velY from -0.5 to -1.25 and doubles the
    // leftward drift from -0.08 to -0.16; the ember starts 8 px left of x either way.
    markedEnemyEvent.active = wind ? 1 : 0;
    markedEnemyEvent.windBlowing = wind ? 1 : 0;
    AttackObject* ember = Raise(12, 1, kX, kY);
    ASSERT_NE(ember, nullptr);
    EXPECT_FLOAT_EQ(ember->velY, wind ? -1.25f : -0.5f);
    EXPECT_FLOAT_EQ(ember->velX, wind ? -0.16f : -0.08f);
    EXPECT_FLOAT_EQ(ember->posX, kX - 8);
    EXPECT_EQ(ember->kindFlag, 1);
  }
}

// ---------------------------------------------------------------------------
// Drawing, through the draw-call trace
// ---------------------------------------------------------------------------

struct FuzzballDrawing : effect_draw::EffectLayerTest {
  // Rebuilds attackObjects[300] in place and returns it, so each call overwrites the last. Trails
  // are filled after the position is set, at (400, 200).
  static AttackObject& Object(int kind, uint8_t action, int32_t age) {
    AttackObject& o = attackObjects[300];
    o = AttackObject{};
    o.side = SIDE_ENEMY;
    o.slot = 300;
    o.ownerKind = static_cast<uint8_t>(kind);
    o.action = action;
    o.state = ATTACK_ACTIVE;
    o.age = age;
    o.posX = 400;
    o.posY = 200;
    FillAttackObjectTrails(o);
    return o;
  }
  // The draws, without the triangles a ring hands on to the platform.
  static std::vector<effect_draw::Drawn> Draw(AttackObject& o) {
    // Turns the trace on before drawing. The ring's DrawTexturedTriangles2D entries are dropped,
    // so indices count only the other calls.
    SetDrawTraceEnabled(true);
    DrawEnemyAttackObject(o);
    std::vector<effect_draw::Drawn> out;
    for (const effect_draw::Drawn& d : effect_draw::Draws())
      if (d.op != "DrawTexturedTriangles2D") out.push_back(d);
    return out;
  }
  // Catalogue handles run 64 per row, so row 137, cell 0 is kCatalogueBase + 8768.
  static double Handle(int row, int cell) { return effect_draw::kCatalogueBase + 64 * row + cell; }
};

TEST_F(FuzzballDrawing, GreenBlastIsATintedRingWithTwoCores) {
  const std::vector<effect_draw::Drawn> early = Draw(Object(KIND_FUZZBALL_GREEN, 6, 2));
  ASSERT_EQ(early.size(), 3u);
  EXPECT_EQ(early[0].op, "DrawRing");
  EXPECT_EQ(early[0].args[0], 32);  // start angle 16 t
  EXPECT_EQ(early[0].args[3], 0);   // no inner radius before age 4
  // 13824 is 24³, so at age 2 the outer radius is 128 − 32 × (22/24)³ ≈ 103.35.
  EXPECT_NEAR(early[0].args[4], 128 - 32.0 * 22 * 22 * 22 / 13824, 1e-3);
  EXPECT_EQ(early[0].args[6], Handle(77 + 60, 0));
  EXPECT_EQ(early[0].g, 224);
  EXPECT_EQ(early[0].r, 0);
  EXPECT_EQ(early[1].image, "p_ef_33#0");
  EXPECT_DOUBLE_EQ(early[1].args[2], 0.6);
  EXPECT_EQ(early[2].amount, 160);  // (12 - 2) * 192 / 12
  EXPECT_DOUBLE_EQ(early[2].args[2], 0.6);
  effect_draw::ExpectWhite();
  // Late: fading, a full ring and one core.
  const std::vector<effect_draw::Drawn> late = Draw(Object(KIND_FUZZBALL_GREEN, 6, 20));
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[0].amount, 56);  // (24 - 20) * 224 / 16
  // At age 20 the inner radius is 128 − 5.12 = 122.88.
  EXPECT_NEAR(late[0].args[3], 128 - 128.0 * 16 / 400, 1e-3);
}

TEST_F(FuzzballDrawing, BlueAimedShotDrawsAfterimagesThenItsCore) {
  const std::vector<effect_draw::Drawn> draws = Draw(Object(KIND_FUZZBALL_BLUE, 6, 2));
  ASSERT_EQ(draws.size(), 4u);  // two afterimages at age 2, then the core's two layers
  EXPECT_EQ(draws[0].image, "e_ef_17#1");
  EXPECT_EQ(draws[0].amount, 96);
  EXPECT_DOUBLE_EQ(draws[0].args[2], 0.85);
  EXPECT_EQ(draws[1].amount, 72);
  // Angles on the 720 circle become radians through π/360, and a turn of −28 wraps to 692.
  EXPECT_NEAR(draws[1].args[3], (720 - 28) * M_PI / 360, 1e-4);  // (t - 1) * 28
  EXPECT_EQ(draws[2].image, "e_ef_17#2");
  EXPECT_EQ(draws[2].blend, BLEND_ALPHA);
  EXPECT_EQ(draws[2].amount, 128);
  EXPECT_EQ(draws[3].image, "e_ef_17#0");
  EXPECT_EQ(draws[3].blend, BLEND_ADD);
  EXPECT_EQ(draws[3].amount, 192);
  // The core's turn keeps the remainder's sign: (0 - 12) * 2 = -24 gives 744.
  EXPECT_NEAR(draws[3].args[3], 744 * M_PI / 360, 1e-4);
}

TEST_F(FuzzballDrawing, RollingRockTurnsOnceEvery400Px) {
  bgLayerImages[6] = {777, 128, 128};
  struct Case {
    float x;
    double turn;
  };
  // 0.01570796 is π/200, so 400 px is one full turn. The turn follows the remainder of x − 200 by
  // 400 with its sign kept: 400 gives 200, 200 gives 0, and −1100 gives −1300, hence −100.
  for (const Case& c : {Case{400, 200 * 0.01570796}, Case{200, 0}, Case{-1100, -100 * 0.01570796}}) {
    SCOPED_TRACE(c.x);
    // The camera keeps the rock 400 px in from the view's left edge.
    cameraX = c.x - 400;
    AttackObject& rock = Object(KIND_FUZZBALL_WHITE, 11, 3);
    rock.posX = c.x;
    const std::vector<effect_draw::Drawn> draws = Draw(rock);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[4], 777);
    EXPECT_EQ(draws[0].blend, BLEND_NONE);
    EXPECT_NEAR(draws[0].args[3], c.turn, 1e-5);  // the trace keeps six digits
  }
  // Restored so later tests see no image in layer 6.
  bgLayerImages[6] = NO_IMAGE_ENTRY;
}

}  // namespace
