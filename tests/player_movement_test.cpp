// The character's update, movement, boosts and terrain, on small areas built
// in memory and scripted pad bits; frames are stepped as the main loop steps
// its clocks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frontend/frontend_state.h"
#include "platform/input.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"
#include "support/player_fixture.h"
#include "writers/map_writer.h"

namespace {

// ---------------------------------------------------------------------------
// Histories

TEST_F(PlayerTest, OneFrameLeavesFourCopiesAtNormalSpeedAndShiftsByOneInSlowMotion) {
  // The outer loop runs both cases in one test, so it calls SetUp again at the top of each pass.
  // That way the slow-motion pass does not start from the histories and globals left by the
  // normal-speed pass.
  for (const bool slow : {false, true}) {
    SetUp();
    FlyAt(500, 300, 12);  // a state with no routine: nothing but the histories and the move
    // Each history slot is seeded with its own index, so after the frame a slot's value shows
    // which old slot it came from. For example, a 3 found in slot 7 means that slot took what slot
    // 3 held.
    for (int i = 0; i < PLAYER_TRAIL; ++i) player.trailX[i] = static_cast<float>(i);
    player.action = PJMP;
    player.aimX = 10.7f;
    player.aimY = -3.7f;
    // With slowMotionFrames above zero, the frame shifts the histories once: slot 0 takes the
    // current x of 500 and slot i takes the old slot i-1. At normal speed the first four slots
    // take 500, and each later block of four repeats the old value just before that block. So
    // slots 4 to 7 all read 3, and slots 8 to 11 all read 7.
    slowMotionFrames = slow ? 10 : 0;
    Frame();
    if (slow) {
      EXPECT_EQ(player.trailX[0], 500);
      for (int i = 1; i < PLAYER_TRAIL; ++i) EXPECT_EQ(player.trailX[i], i - 1) << i;
    } else {
      for (int i = 0; i < 4; ++i) EXPECT_EQ(player.trailX[i], 500) << i;
      for (int k = 1; k < 8; ++k)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(player.trailX[4 * k + j], 4 * k - 1) << k;
      for (int i = 0; i < 4; ++i) EXPECT_EQ(player.trailAction[i], PJMP);
    }
    // Both aim histories are checked in both passes. The stored aim is truncated toward zero, so
    // 10.7 becomes 10 and -3.7 becomes -3, not -4.
    EXPECT_EQ(player.trailAimX[0], 10);
    EXPECT_EQ(player.trailAimY[0], -3);
  }
}

TEST_F(PlayerTest, FlightModeWritesTrailYLower) {
  FlyAt(500, 300, 12);
  player.flightMode = 1;
  // In flight mode every trail slot holds y plus 8, so a y of 300 is written as 308 throughout the
  // history.
  Frame();
  for (int i = 0; i < PLAYER_TRAIL; ++i) EXPECT_EQ(player.trailY[i], 308) << i;
}

// ---------------------------------------------------------------------------
// Walking, jumping, crouching, the bridge

TEST_F(PlayerTest, WalkingApproachesTheWalkSpeedWithWeight8OnTheGroundAnd48InTheAir) {
  struct Case {
    bool air;
    int weight;
  };
  // On the ground dx approaches the walk speed with weight 8, and in the air with weight 48.
  // ApproachValueSteps repeats that approach four times from 0 toward 1.2, matching the four ticks
  // of one normal-speed frame.
  for (const Case c : {Case{false, 8}, Case{true, 48}}) {
    SetUp();
    if (c.air) {
      FlyAt(500, 200);
    } else {
      // Floor() builds the flat line at FLOOR and returns its index, which StandAt takes as the
      // line to stand on.
      StandAt(500, Floor());
    }
    Frame(RIGHT);
    EXPECT_FLOAT_EQ(player.dx, ApproachValueSteps(c.weight, 0, 1.2f, 4)) << c.air;
    EXPECT_EQ(player.facing, 0);
    if (!c.air) EXPECT_EQ(player.state, PSTATE_MOVE);
    // 400 frames of LEFT are enough for either weight to reach within 0.01 of -1.2. Facing turns
    // to 1 when moving left and 0 when moving right.
    Frames(400, LEFT);
    EXPECT_NEAR(player.dx, -1.2f, 0.01f) << c.air;
    EXPECT_EQ(player.facing, 1);
  }
}

TEST_F(PlayerTest, AJumpTakesOffSixTicksAfterThePressAndHoversTwelveTicksWhileHeld) {
  StandAt(500, Floor());
  Frame(JUMP);
  EXPECT_EQ(player.muteki, 9);  // 10, less the press frame's tick
  // The press starts a 6-tick take-off count and enters the air state at once. jumpf stays 0 until
  // the count runs out, so the character is still on the ground for those ticks.
  EXPECT_EQ(player.takeoffTimer, 6);
  EXPECT_EQ(player.state, PSTATE_AIR);
  EXPECT_EQ(player.jumpf, 0);
  Frames(5, JUMP);
  EXPECT_EQ(player.jumpf, 0);
  Frame(JUMP);  // the sixth tick: take-off
  EXPECT_EQ(player.jumpf, 1);
  EXPECT_FLOAT_EQ(player.dy, -1.875f);
  // After take-off dy holds at -1.875 while the button stays held. The loop counts the frames it
  // stays there, with 100 as a stop in case it never changes.
  int hovering = 1;
  while (player.dy == -1.875f && hovering < 100) {
    Frame(JUMP);
    if (player.dy == -1.875f) ++hovering;
  }
  EXPECT_EQ(hovering, 12);
  // Once the 12 held frames end, exactly one 0.14 step has been added to dy, rather than a full
  // frame's worth of ticks.
  EXPECT_FLOAT_EQ(player.dy, -1.875f + 0.14f);
}

TEST_F(PlayerTest, TheDoubleJumpIsRefusedOnceUsed) {
  for (const uint8_t used : {0, 1}) {
    SetUp();
    FlyAt(500, 200);
    player.j_num = used;
    Frame(JUMP);
    // A double jump is granted only while j_num is 0. A granted one starts the 6-tick take-off; a
    // refused one leaves takeoffTimer at 0. Either way j_num ends at 1.
    EXPECT_EQ(player.takeoffTimer, used ? 0 : 6) << int{used};
    EXPECT_EQ(player.j_num, 1);
  }
}

TEST_F(PlayerTest, DownAndJumpDropsThroughABridgeAndDoesNothingOnAFloor) {
  for (const uint8_t type : {TERRAIN_BRIDGE, TERRAIN_TOP}) {
    SetUp();
    // Line builds a horizontal line of the given type from x 0 to 3000 at FLOOR and returns its
    // index for StandAt.
    const int line = Line(type, 0, static_cast<uint32_t>(FLOOR), 3000, static_cast<uint32_t>(FLOOR));
    StandAt(500, line);
    // Three held DOWN frames put the character into the crouch, and the drop-through needs that
    // crouch before DOWN and JUMP are pressed.
    Frames(3, DOWN);
    ASSERT_EQ(player.state, PSTATE_CROUCH);
    Frame(DOWN | JUMP);
    if (type == TERRAIN_BRIDGE) {
      EXPECT_EQ(player.state, PSTATE_AIR);
      EXPECT_EQ(player.jumpf, 1);
      EXPECT_EQ(dropThrough, 0);  // one frame only
      Frames(30);
      // Thirty frames later y is more than 20 below the standing height, so the bridge no longer
      // catches the character after the drop.
      EXPECT_GT(player.y, STAND_Y + 20);  // falling below the bridge
    } else {
      EXPECT_EQ(player.state, PSTATE_CROUCH);
      EXPECT_EQ(player.takeoffTimer, 0);
      EXPECT_EQ(player.jumpf, 0);
      // On a solid top line the same press changes nothing: there is no take-off, no air flag and
      // no change in height.
      EXPECT_EQ(player.y, STAND_Y);
    }
  }
}

// Flat lines give no slope to follow: the lower sweep keeps the character on them.
TEST_F(PlayerTest, ACharacterStaysStandingOnAFlatFloorOrBridge) {
  for (const uint8_t type : {TERRAIN_TOP, TERRAIN_BRIDGE}) {
    SetUp();
    const int line = Line(type, 0, static_cast<uint32_t>(FLOOR), 3000, static_cast<uint32_t>(FLOOR));
    StandAt(500, line);
    // Every one of the 120 idle frames is asserted, so a single frame that lifts the character off
    // the line fails with that frame's index.
    for (int i = 0; i < 120; ++i) {
      Frame();
      ASSERT_EQ(player.y, STAND_Y) << i;
      ASSERT_EQ(player.jumpf, 0) << i;
      ASSERT_EQ(player.state, PSTATE_STAND) << i;
    }
    // slopenum still names the line the character was placed on, so it was never lost and found
    // again.
    EXPECT_EQ(player.slopenum, line);
  }
}

TEST_F(PlayerTest, AFallingCharacterLandsAndStands) {
  Floor();
  FlyAt(500, 300);
  Frames(200);
  EXPECT_EQ(player.jumpf, 0);
  EXPECT_EQ(player.state, PSTATE_STAND);
  // In these tests the feet sit 32 below y, so landing puts y plus 32 within 1 px of FLOOR.
  EXPECT_NEAR(player.y + 32, FLOOR, 1.0f);
}

TEST_F(PlayerTest, WalkingOffALedgeGivesTheAirStateInTheSameFrame) {
  Line(TERRAIN_TOP, 0, static_cast<uint32_t>(FLOOR), 600, static_cast<uint32_t>(FLOOR));
  StandAt(560, 0);
  int frames = 0;
  // The loop walks right until jumpf is set, with 200 frames as a stop. The assertion on each
  // earlier frame shows the air state never comes before jumpf: both change in the same frame.
  while (player.jumpf == 0 && frames < 200) {
    ASSERT_NE(player.state, PSTATE_AIR);
    Frame(RIGHT);
    ++frames;
  }
  EXPECT_EQ(player.jumpf, 1);
  EXPECT_EQ(player.state, PSTATE_AIR);
  // x minus 12 lies past 600, so the character leaves the ground only once the whole body, 12 px
  // either side of x, is past the end of the line.
  EXPECT_GT(player.x - 12, 600.0f);
}

TEST_F(PlayerTest, WalkingFollowsASlopeUpAndAWallStops) {
  const uint32_t f = static_cast<uint32_t>(FLOOR);
  // The last two arguments chain the lines by index, with NO at either end: flat floor, a rise of
  // 96 px over 160 px, an upper flat, then a wall at x 900 reaching down to the upper flat.
  Line(TERRAIN_TOP, 0, f, 400, f, 0, NO, 1);
  Line(TERRAIN_UP, 400, f, 560, f - 96, 61, 0, 2);
  Line(TERRAIN_TOP, 560, f - 96, 900, f - 96, 0, 1, NO);
  Line(TERRAIN_LEFT, 900, 0, 900, f - 96, 180);
  StandAt(300, 0);
  float previousY = player.y;
  for (int i = 0; i < 300; ++i) {
    Frame(RIGHT);
    ASSERT_EQ(player.jumpf, 0) << i;
    // Screen y grows downward, so each frame may raise the character but never lower it by more
    // than 1 px while climbing.
    ASSERT_LE(player.y, previousY + 1) << i;  // never drops while climbing
    previousY = player.y;
  }
  EXPECT_NEAR(player.y + 32, FLOOR - 96, 1.0f);
  EXPECT_LE(player.x + 12, 900.0f);
  // The right edge, x plus 12, stops at the wall and ends within 10 px of it.
  EXPECT_GT(player.x + 12, 890.0f);
}

// ---------------------------------------------------------------------------
// Boosts

TEST_F(PlayerTest, BoostsLastTheirKindsDuration) {
  struct Case {
    uint8_t pose;
    int duration;
  };
  // Each pose is checked against the number of frames the boost stays in the recover state before
  // it falls back to the air: pose 0 lasts 16, pose 7 lasts 156.
  for (const Case c : {Case{0, 16}, Case{1, 28}, Case{2, 96}, Case{3, 38}, Case{7, 156}}) {
    SetUp();
    FlyAt(1000, 1000, PSTATE_RECOVER);  // no line to land on
    player.pose = c.pose;
    int frames = 0;
    // The count stops as soon as the state leaves PSTATE_RECOVER. The cap of 500 keeps a boost
    // that never ends from hanging the test.
    while (player.state == PSTATE_RECOVER && frames < 500) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.duration) << int{c.pose};
    EXPECT_EQ(player.state, PSTATE_AIR);
  }
}

TEST_F(PlayerTest, TheLaunchLeavesTheSecondGaugeRoundedDown) {
  struct Case {
    uint16_t before, after;
  };
  // The launch takes 100 from the gauge and rounds what is left down to a multiple of 100. 350
  // leaves 250, which becomes 200; 299 leaves 199, which becomes 100; 100 leaves 0. subGaugeMark
  // is set to the same value.
  for (const Case c : {Case{350, 200}, Case{300, 200}, Case{100, 0}, Case{299, 100}}) {
    SetUp();
    StandAt(500, Floor());
    subGauge = c.before;
    Frame(BOOST);
    EXPECT_EQ(player.state, PSTATE_RECOVER);
    EXPECT_EQ(player.pose, 0);
    // The gauge is charged only at the launch, four ticks into the boost, so the check waits until
    // time 5.
    Frames(5);
    EXPECT_EQ(player.time, 5);  // launched at 4
    EXPECT_EQ(subGauge, c.after) << c.before;
    EXPECT_EQ(subGaugeMark, c.after);
  }
}

TEST_F(PlayerTest, NoBoostWithoutAHundredInTheGauge) {
  StandAt(500, Floor());
  // 99 is one short of the 100 a boost costs, so the press is ignored and the character keeps
  // standing.
  subGauge = 99;
  Frame(BOOST);
  EXPECT_EQ(player.state, PSTATE_STAND);
}

TEST_F(PlayerTest, TheSideDashLaunchesAt4Point5AndSlowsFromTime11) {
  StandAt(500, Floor());
  // A side press together with the boost picks pose 1, the side dash.
  Frame(RIGHT | BOOST);
  ASSERT_EQ(player.pose, 1);
  float previous = 0;
  for (int i = 0; i < 26; ++i) {
    const int time = player.time;
    Frame();
    if (time == 6) EXPECT_FLOAT_EQ(player.dx, 4.5f);
    if (time > 6 && time < 11) EXPECT_FLOAT_EQ(player.dx, 4.5f);
    // From time 11 on, each frame multiplies dx by 0.98 four times, once per tick. So 4.5 becomes
    // about 4.15 after the first slowing frame.
    if (time >= 11) EXPECT_FLOAT_EQ(player.dx, previous * 0.98f * 0.98f * 0.98f * 0.98f) << time;
    previous = player.dx;
  }
}

TEST_F(PlayerTest, AChainedBoostRestartsAndOnlyLaunchedBoostsCount) {
  markedEnemyEvent.active = 1;
  markedEnemyEvent.kind = 2;  // two boosts in the air
  FlyAt(1000, 1000);
  Frame(BOOST);
  ASSERT_EQ(player.state, PSTATE_RECOVER);
  EXPECT_EQ(player.pose, 4);
  // airBoosts counts a boost only at its launch at time 4. Four frames after the press it is still
  // 0, and the fifth frame brings it to 1.
  Frames(4);
  EXPECT_EQ(player.airBoosts, 0);  // not launched yet
  Frame();
  EXPECT_EQ(player.airBoosts, 1);  // launched at time 4
  // Down with the boost during a running boost chains into pose 7. The boost restarts from time 0,
  // but the count does not rise until this boost launches too.
  Frame(DOWN | BOOST);
  EXPECT_EQ(player.pose, 7);
  EXPECT_EQ(player.time, 0);  // restarted; the chaining frame ends there
  EXPECT_EQ(player.airBoosts, 1);
  Frames(12, DOWN);
  EXPECT_EQ(player.airBoosts, 1);
  // The chained boost launches on the thirteenth frame after the restart, bringing the count to
  // the limit of 2 and setting dy to 5.
  Frame(DOWN);
  EXPECT_EQ(player.airBoosts, 2);
  EXPECT_FLOAT_EQ(player.dy, 5);
  Frame(BOOST);  // the limit is reached
  Frame(BOOST);
  EXPECT_EQ(player.pose, 7);
  // With the limit reached, neither press restarts the boost: pose 7 keeps running and its time
  // goes past 13.
  EXPECT_GT(player.time, 13);
}

// ---------------------------------------------------------------------------
// Water, falling out, life

TEST_F(PlayerTest, WaterDepthSlowsTheMove) {
  struct Case {
    float depth;
    float factor;
  };
  for (const Case c : {Case{20, 1.0f}, Case{30, 0.75f}, Case{41, 0.5f}}) {
    SetUp();
    FlyAt(1000, 1000, 12);
    player.inWater = 1;
    // The depth is measured from y plus 36 up to the water line, so waterLevel is placed that far
    // above it. Depths of 20, 30 and 41 give move factors of 1, 0.75 and 0.5.
    waterLevel = static_cast<int32_t>(1000 + 36 - c.depth);
    player.dx = 1.0f;
    Frame();
    // A dx of 1 over a frame's four ticks moves 4 px at full speed, so the factor 0.75 shows up as
    // 3 px.
    EXPECT_FLOAT_EQ(player.x - 1000, 4.0f * c.factor) << c.depth;
  }
}

TEST_F(PlayerTest, DeepWaterDrowns) {
  FlyAt(1000, 1000);
  player.inWater = 1;
  // At a depth of 95 the character drowns in a single frame. LIFE goes to 0, defeatCause is 1, and
  // the defeat and slow-motion clocks start.
  waterLevel = 1000 + 36 - 95;
  Frame();
  EXPECT_EQ(player.state, PSTATE_BOUNCE);
  EXPECT_EQ(player.LIFE, 0);
  EXPECT_EQ(player.defeatCause, 1);
  EXPECT_EQ(defeatFrames, 1);
  EXPECT_EQ(slowMotionFrames, 63);  // 64, less this frame
}

TEST_F(PlayerTest, FallingOutKnocksOutOrThrowsBack) {
  struct Case {
    int stage, area, mode;
    uint8_t state;  // state after the frame
    float dy;       // dy after the frame
  };
  // The character falls below the map's 500 px height. Stage 1 in story knocks out; stage 6 throws
  // back with dy -12; practice throws back with dy -6; stage 3 area 0 does nothing, so dy stays
  // 1.875; stage 3 area 2 knocks out.
  const Case cases[] = {
      {1, 0, GAME_MODE_STORY, PSTATE_BOUNCE, 0},  {6, 0, GAME_MODE_STORY, PSTATE_AIR, -12},
      {1, 0, GAME_MODE_PRACTICE, PSTATE_AIR, -6}, {3, 0, GAME_MODE_STORY, PSTATE_AIR, 1.875f},
      {3, 2, GAME_MODE_STORY, PSTATE_BOUNCE, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    stageNumber = c.stage;
    areaNumber = c.area;
    gameMode = static_cast<uint8_t>(c.mode);
    mapHeightPx = 500;
    FlyAt(100, 540);
    player.dy = 1.875f;
    Frame();
    EXPECT_EQ(player.state, c.state) << c.stage << "," << c.area << "," << c.mode;
    EXPECT_FLOAT_EQ(player.dy, c.dy) << c.stage << "," << c.area << "," << c.mode;
    // LIFE is taken only by a knock-out. A throw-back leaves the full 500.
    EXPECT_EQ(player.LIFE, c.state == PSTATE_BOUNCE ? 0 : 500);
  }
}

TEST_F(PlayerTest, ThePracticeThrowBackCountIsCapped) {
  gameMode = GAME_MODE_PRACTICE;
  mapHeightPx = 500;
  // PARAM1 starts at 254, so three throw-backs would go past 255. The check shows the count stops
  // at 255.
  PARAM1 = 254;
  for (int i = 0; i < 3; ++i) {
    FlyAt(100, 540);
    player.dy = 1.875f;
    Frame();
  }
  EXPECT_EQ(PARAM1, 255);
}

TEST_F(PlayerTest, LifeRegenerates) {
  FlyAt(1000, 1000);
  player.LIFE = 300;
  player.regenTime = 200;
  G_TIME = 0;
  Frames(12);
  EXPECT_EQ(player.LIFE, 302);  // at G_TIME 1 and 7
  // regenTime rises by one each frame, 200 to 212 over 12 frames, while life rises only on the
  // G_TIME ticks named above.
  EXPECT_EQ(player.regenTime, 212);
  player.regenTime = 600;
  // With regenTime at 600, five frames add 20 life, four per frame.
  Frames(5);
  EXPECT_EQ(player.LIFE, 322);
  player.LIFE = 500;
  player.regenTime = 130;
  Frame();
  EXPECT_EQ(player.regenTime, 600);  // the cap raises the clock
  EXPECT_EQ(player.LIFE, 500);
}

TEST_F(PlayerTest, TheSecondGaugeRefillsSlowlyInTheBandAfterASpend) {
  FlyAt(1000, 1000, 12);
  subGauge = 200;
  subGaugeMark = 200;
  Frames(10);
  // While the gauge equals its mark it refills 1 per frame.
  EXPECT_EQ(subGauge, 210);
  subGaugeMark = 0;
  Frames(10);
  // With the mark cleared, the rate is 4 per frame, so 10 frames take 210 to 250.
  EXPECT_EQ(subGauge, 250);
  subGauge = 398;
  Frame();
  EXPECT_EQ(subGauge, 400);  // clamped to the cap
  subGauge = 200;
  subGaugeMark = 200;
  player.bossEffectTime = 100;  // halved: odd ticks only
  G_TIME = 0;
  Frames(10);
  // With bossEffectTime set, the slow band adds only on odd G_TIME ticks: 10 frames from G_TIME 0
  // add 5.
  EXPECT_EQ(subGauge, 205);
}

TEST_F(PlayerTest, TheStyleChangesOnButtonFive) {
  struct Case {
    int stage;
    uint16_t charge;
    uint16_t buff;
  };
  // The buff of 191 is given only on a nonzero stage with the new style's charge at 0. A charge of
  // 5 or stage 0 gives none. The switch loads equippedMoves[1] into moveCode and sets that style's
  // charge to 960.
  for (const Case c : {Case{1, 0, 191}, Case{1, 5, 0}, Case{0, 0, 0}}) {
    SetUp();
    equippedMoves[1] = 57;
    stageNumber = c.stage;
    FlyAt(1000, 1000, 12);
    player.styleCharge[1] = c.charge;
    Frame(STYLE);
    EXPECT_EQ(player.style, 1);
    EXPECT_EQ(player.prevStyle, 0);
    EXPECT_EQ(player.moveCode, 57);
    // The switch timer reads 47 at the end of the frame that set it.
    EXPECT_EQ(player.styleSwitchTimer, 47);
    EXPECT_EQ(player.styleBuffTime, c.buff) << c.stage << " " << c.charge;
    EXPECT_EQ(player.styleCharge[1], 960);
  }
  player.style = 3;
  // An empty frame first releases the button, so the next STYLE is a fresh press. From style 3 it
  // wraps to style 0.
  Frame();
  Frame(STYLE);
  EXPECT_EQ(player.style, 0);
}

// ---------------------------------------------------------------------------
// Terrain collision by state

TEST_F(PlayerTest, LandingEndsWhatTheStateSays) {
  struct Case {
    uint8_t state;
    int attackNo;
    uint32_t held;
    uint8_t after;
    uint8_t land, standUp;
  };
  const Case cases[] = {
      {PSTATE_AIR, 0, 0, PSTATE_STAND, 12, 0},
      {PSTATE_AIR, 0, RIGHT, PSTATE_MOVE, 12, 0},
      {PSTATE_AIR_ATTACK, 5, 0, PSTATE_STAND, 12, 12},
      {PSTATE_AIR_ATTACK, 28, 0, PSTATE_STAND, 12, 12},
      {PSTATE_AIR_ATTACK, 10, 0, PSTATE_AIR_ATTACK, 12, 0},
      {PSTATE_AIR_ATTACK, 19, 0, PSTATE_AIR_ATTACK, 12, 0},
      {PSTATE_AIR_ATTACK, 27, 0, PSTATE_AIR_ATTACK, 12, 0},
      {PSTATE_AIR_ATTACK, 29, 0, PSTATE_AIR_ATTACK, 12, 0},
      {PSTATE_AIR_ATTACK, 44, 0, PSTATE_AIR_ATTACK, 12, 0},
      {PSTATE_RECOVER, 0, 0, PSTATE_RECOVER, 12, 0},
      {PSTATE_DOWN, 0, 0, PSTATE_DOWN, 12, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Floor();
    // y sits 3 px below the standing height while trailY[0] sits 5 above, so the move from the
    // last position to this one crosses the floor line.
    FlyAt(500, STAND_Y + 3, c.state);
    player.trailY[0] = STAND_Y - 5;
    player.attackNo = static_cast<uint8_t>(c.attackNo);
    player.time = 9;
    player.dy = 1.875f;
    player.j_num = 1;
    Press(c.held);
    // CollidePlayerWithTerrain is called directly, not through a frame, so only its landing rules
    // act. Every case lands: jumpf, j_num and dy are cleared and the feet are put on FLOOR.
    CollidePlayerWithTerrain(player);
    // Only attacks 5 and 28 end their air attack on landing, and they set standUpTime 12. The
    // other attack numbers keep the air-attack state, as do recover and down. A held RIGHT turns a
    // plain landing into the move state.
    EXPECT_EQ(player.state, c.after) << int{c.state} << " " << c.attackNo;
    EXPECT_EQ(player.land, c.land) << int{c.state} << " " << c.attackNo;
    EXPECT_EQ(player.standUpTime, c.standUp) << int{c.state} << " " << c.attackNo;
    EXPECT_EQ(player.jumpf, 0);
    EXPECT_EQ(player.j_num, 0);
    EXPECT_EQ(player.dy, 0.0f);
    EXPECT_NEAR(player.y + 32, FLOOR, 1.0f);
  }
}

TEST_F(PlayerTest, LosingTheGroundPutsOnlyGroundStatesInTheAir) {
  struct Case {
    uint8_t state;
    int attackNo;
    uint8_t after;
  };
  const Case cases[] = {
      {PSTATE_STAND, 0, PSTATE_AIR},      {PSTATE_MOVE, 0, PSTATE_AIR},       {PSTATE_ATTACK, 5, PSTATE_AIR},
      {PSTATE_ATTACK, 29, PSTATE_ATTACK}, {PSTATE_ATTACK, 10, PSTATE_ATTACK}, {PSTATE_CROUCH, 0, PSTATE_CROUCH},
  };
  for (const Case& c : cases) {
    SetUp();
    Line(TERRAIN_TOP, 0, static_cast<uint32_t>(FLOOR), 400, static_cast<uint32_t>(FLOOR));
    // The floor ends at 400, so the character is placed at 500 with no line under the feet.
    StandAt(500, 0);
    player.state = c.state;
    player.attackNo = static_cast<uint8_t>(c.attackNo);
    CollidePlayerWithTerrain(player);
    EXPECT_EQ(player.jumpf, 1) << int{c.state} << " " << c.attackNo;
    // Every case gets jumpf 1, but only stand, move and attack 5 change to the air state. Attacks
    // 29 and 10 and the crouch keep their state while airborne.
    EXPECT_EQ(player.state, c.after) << int{c.state} << " " << c.attackNo;
  }
}

TEST_F(PlayerTest, ARisingSeesawOrFloatingLineKeepsTheCharacterOnIt) {
  // The line rose 20 px under the feet this frame: the sweep 2 px lower from
  // the last position finds no contact; only seesaws and floating lines keep
  // the character on them.
  struct Case {
    uint8_t type;
    uint8_t slopef;
  };
  for (const Case c : {Case{TERRAIN_FLOAT, 1}, Case{TERRAIN_SEESAW, 1}, Case{TERRAIN_UP, 0}}) {
    SetUp();
    StandAt(500, Line(c.type, 300, static_cast<uint32_t>(FLOOR), 700, static_cast<uint32_t>(FLOOR)));
    // slopef is set beforehand, so a line that loses the character shows it cleared.
    player.slopef = 1;
    player.trailY[0] = STAND_Y + 20;
    CollidePlayerWithTerrain(player);
    // Floating lines and seesaws keep slopef at 1 and the standing state. The slope line clears
    // slopef, yet jumpf still stays 0.
    EXPECT_EQ(player.slopef, c.slopef) << int{c.type};
    EXPECT_EQ(player.jumpf, 0) << int{c.type};
    EXPECT_EQ(player.state, PSTATE_STAND) << int{c.type};
  }
}

TEST_F(PlayerTest, TheArenaOfEachEventBoundsTheCharacter) {
  struct Case {
    int event, stage, boss;
    float x, y;
    float afterX, afterY;
  };
  // With event 0 on stage 1, x is kept between 26 and 3173. A boss battle narrows that to between
  // 146 and 3053, but stage 2 keeps 26. Event 59 bounds neither side of x, event 78 leaves 3190
  // alone, and event 5 bounds only the left. y below 32 is raised to 32 except under event 5.
  const Case cases[] = {
      {0, 1, 0, 20, 10, 26, 32},        {0, 1, 0, 3190, 100, 3173, 100}, {0, 1, 1, 20, 100, 146, 100},
      {0, 1, 1, 3190, 100, 3053, 100},  {0, 2, 1, 20, 100, 26, 100},     {59, 1, 0, 5, 10, 5, 32},
      {78, 1, 0, 3190, 100, 3190, 100}, {5, 1, 0, 20, 10, 26, 10},       {5, 1, 0, 3190, 100, 3190, 100},
  };
  for (const Case& c : cases) {
    SetUp();
    stageEventId = c.event;
    stageNumber = c.stage;
    BOSS_BATTLETIME = c.boss;
    FlyAt(c.x, c.y, 12);
    player.dy = -2.0f;
    CollidePlayerWithTerrain(player);
    EXPECT_EQ(player.x, c.afterX) << c.event << " " << c.stage << " " << c.boss << " " << c.x;
    EXPECT_EQ(player.y, c.afterY) << c.event << " " << c.stage << " " << c.boss << " " << c.x;
    // dy is halved, from -2 to -1, only when the top bound moved y.
    EXPECT_EQ(player.dy, c.afterY == c.y ? -2.0f : -1.0f);
  }
}

// ---------------------------------------------------------------------------
// Water splashes

TEST_F(PlayerTest, EnteringTheWaterSplashesThreeDrops) {
  struct Case {
    int stage;
    int markedEvent;  // 0 none
    int drops;
    int kind;
    int yAboveLevel;
  };
  // Cases are stage, marked event, drop count, effect kind and offset. Marked events 10 and 11
  // suppress the splash, while event 5 does not. Stage 3 uses kind 103 at the water line; the
  // others use kind 111, 16 px below it.
  for (const Case c : {Case{1, 0, 3, 111, -16}, Case{3, 0, 3, 103, 0}, Case{1, 10, 0, 0, 0}, Case{1, 11, 0, 0, 0},
                       Case{1, 5, 3, 111, -16}}) {
    SetUp();
    stageNumber = c.stage;
    areaNumber = 2;
    markedEnemyEvent.active = c.markedEvent != 0;
    markedEnemyEvent.kind = static_cast<decltype(markedEnemyEvent.kind)>(c.markedEvent);
    FlyAt(500, 1000, 12);
    // The water line is 10 px above y plus 36, so the character is in the water after this frame.
    waterLevel = 1000 + 36 - 10;
    Frame();
    EXPECT_EQ(player.inWater, 1);
    int drops = 0;
    // Only the high effect range is counted, and drops are numbered in slot order.
    for (int i = EFFECT_HIGH_FIRST; i < EFFECT_COUNT; ++i) {
      const EffectSlot& e = effects[i];
      if (!e.active) continue;
      ++drops;
      const float side = e.x - e.velX - player.x;  // the spawner moves the drop one step ahead
      const int n = drops - 1;
      EXPECT_EQ(e.kind, c.kind);
      EXPECT_NEAR(e.y - e.velY, static_cast<float>(waterLevel - c.yAboveLevel), 1e-3f);
      EXPECT_EQ(e.life, 40);
      // The first drop lands 8 to 16 px left of x, the second at x, and the third 8 to 16 px
      // right.
      if (n == 0) EXPECT_TRUE(side >= -16 && side <= -8) << side;
      if (n == 1) EXPECT_NEAR(side, 0.0f, 1e-3f);
      if (n == 2) EXPECT_TRUE(side >= 8 && side <= 16) << side;
      // The middle drop's speed is 0.5 plus up to 0.32, and the side drops start at 0.7. param
      // ranges from 0 to 16 for the middle drop and 4 to 20 for the sides; angle stays within 0 to
      // 719.
      const float base = n == 1 ? 0.5f : 0.7f;
      EXPECT_TRUE(e.speed >= base - 1e-4f && e.speed <= base + 0.32f + 1e-4f) << e.speed;
      const int third = n == 1 ? 0 : 4;
      EXPECT_TRUE(e.param >= third && e.param <= third + 16) << e.param;
      EXPECT_TRUE(e.angle >= 0 && e.angle <= 719) << e.angle;
    }
    EXPECT_EQ(drops, c.drops) << c.stage << " " << c.markedEvent;
  }
}

TEST_F(PlayerTest, WadingSplashesEvery40PxAndAgainEvery80) {
  struct Case {
    float moved;
    int drops;
  };
  // Both splash marks are set the distance moved behind x. 30 px gives nothing, 50 px passes 40
  // and gives one splash of 3 drops, and 90 px also passes 80 and gives 6.
  for (const Case c : {Case{30, 0}, Case{50, 3}, Case{90, 6}}) {
    SetUp();
    FlyAt(500, 1000, 12);
    waterLevel = 1000 + 36 - 10;
    player.inWater = 1;
    player.splashX = player.splashSoundX = static_cast<int32_t>(500 - c.moved);
    Frame();
    int drops = 0;
    for (int i = EFFECT_HIGH_FIRST; i < EFFECT_COUNT; ++i) drops += effects[i].active != 0;
    EXPECT_EQ(drops, c.drops) << c.moved;
  }
}

// ---------------------------------------------------------------------------
// Arena bounds and event lines

TEST_F(PlayerTest, ACameraLockedEventKeepsTheCharacterInTheView) {
  stageEventId = 2;
  cameraTargetX = 1000;
  // With event 2 and the camera target at 1000, any start from 900 to 1900 ends inside 1026 up to,
  // but not including, 1774.
  for (const float start : {900.0f, 1010.0f, 1500.0f, 1790.0f, 1900.0f}) {
    FlyAt(start, 1000, 12);
    Frame();
    EXPECT_GE(player.x, 1026.0f) << start;
    EXPECT_LT(player.x, 1774.0f) << start;
  }
  FlyAt(900, 1000, 12);
  Frame();
  // A start left of the view is put at exactly 1026, and one right of it at 1773.
  EXPECT_EQ(player.x, 1026.0f);
  FlyAt(1900, 1000, 12);
  Frame();
  EXPECT_EQ(player.x, 1773.0f);
  FlyAt(1500, 20, 12);
  player.dy = -1.0f;
  Frame();
  // The top bound raises y to 32, and dy takes its four gravity ticks before being halved.
  EXPECT_EQ(player.y, 32.0f);
  EXPECT_FLOAT_EQ(player.dy, (-1.0f + 4 * gravity) * 0.5f);  // gravity first, then halved
}

TEST_F(PlayerTest, AnEventLineFiresOnce) {
  // A vertical event line at x 600 carrying event 4. A dx of 5 from x 580 crosses it within the
  // frame.
  Line(TERRAIN_EVENT, 600, 0, 600, 2000, 180, 4);
  FlyAt(580, 1000);
  EVENT_TIME = 77;
  player.dx = 5;
  Frame();
  EXPECT_EQ(stageEventId, 4);
  EXPECT_EQ(EVENT_TIME, 0);
  // Firing sets the event, clears EVENT_TIME and turns the line into TERRAIN_NONE. That is why the
  // second crossing, below, leaves stageEventId at 0.
  EXPECT_EQ(areaMaps[0].lines[0].type, TERRAIN_NONE);
  stageEventId = 0;
  FlyAt(580, 1000);
  player.dx = 5;
  Frame();
  EXPECT_EQ(stageEventId, 0);
}

// ---------------------------------------------------------------------------
// Command buffer and hit zoom

TEST_F(PlayerTest, AFreshPressOpensTheCommandWindow) {
  FlyAt(1000, 1000, 12);
  Frame(RIGHT);
  // A fresh RIGHT opens an 11-frame window and records key 3 at the head of the command list.
  EXPECT_EQ(player.commandWindow, 11);
  EXPECT_EQ(player.commandKeys[0], 3);
  Frame(RIGHT | DOWN);  // down is the one fresh press
  // The new key goes to the head and the older one moves to slot 1.
  EXPECT_EQ(player.commandKeys[0], 1);
  EXPECT_EQ(player.commandKeys[1], 3);
  Frame(0);
  // Two fresh presses in one frame record nothing, so the head still holds the DOWN from before.
  Frame(LEFT | UP);  // two fresh presses count as none
  EXPECT_EQ(player.commandKeys[0], 1);
  Frames(30, DOWN);
  EXPECT_EQ(player.commandWindow, 0);
  // Once the window closes, the held DOWN stays at the head while older keys are dropped.
  // Releasing it clears the head.
  EXPECT_EQ(player.commandKeys[0], 1);  // still held
  EXPECT_EQ(player.commandKeys[1], 0);
  Frame(0);
  EXPECT_EQ(player.commandKeys[0], 0);
}

TEST_F(PlayerTest, TheHitZoomGrowsSixtyFramesAndRelaxesTwentyFour) {
  player.zoomTimer = 1;
  int growing = 0, relaxing = 0;
  // UpdateHitZoom is called directly. A positive zoomTimer counts as growing and a negative one as
  // relaxing, and the loop stops when the timer reaches 0 or after 200 calls.
  for (int i = 0; i < 200 && player.zoomTimer != 0; ++i) {
    if (player.zoomTimer > 0) ++growing;
    if (player.zoomTimer < 0) ++relaxing;
    UpdateHitZoom(player);
    if (i == 2) {
      // The third call starts the 48-frame focus screen effect.
      EXPECT_EQ(screenEffectKind, SCREEN_FX_FOCUS);
      EXPECT_EQ(screenEffectFrames, 48);
    }
  }
  EXPECT_EQ(growing, 60);
  EXPECT_EQ(relaxing, 24);
  EXPECT_EQ(zoom, 1.0);  // 1.5 less 24 x 0.021, not below 1.0
  // While the super runs the clock goes on but the zoom waits.
  player.zoomTimer = 59;
  activeSpecials[0].active = 1;
  const double before = zoom;
  for (int i = 0; i < 5; ++i) UpdateHitZoom(player);
  EXPECT_EQ(player.zoomTimer, 64);
  EXPECT_EQ(zoom, before);
}

// ---------------------------------------------------------------------------
// The launcher jump's landing prediction

TEST_F(PlayerTest, TheLauncherJumpAimsAtACopyOfTheTarget) {
  struct Case {
    int target;
    uint8_t airborne;
    float dx;
  };
  // Target 5 is airborne at x 740 from x 220, so dx becomes 520 / 52, which is 10. A target on the
  // ground gives dx 0. Slot 70 lies past the table, so the 0.3 set before the frame is kept.
  for (const Case c : {Case{5, 1, (740.0f - 220.0f) / 52}, Case{5, 0, 0.0f}, Case{70, 1, 0.3f}}) {
    SetUp();
    StandAt(220, Floor());
    EnemySlot& e = enemySlots[5];
    e.state = ENEMY_DEFEATED;
    e.airborne = 1;
    e.E_X = 740;
    e.E_Y = 300;
    e.airborne = c.airborne;
    e.hitStop = 3;
    e.E_TIME = 10;
    e.guard = 5;
    lastEnemyTarget = static_cast<uint16_t>(c.target);
    player.state = PSTATE_AIR;
    player.takeoffTimer = 1;
    player.launcherJump = 1;
    player.dx = 0.3f;
    Frame();
    // The launcher jump always takes dy -15.8, followed by 16 gravity steps, whatever the target.
    EXPECT_FLOAT_EQ(player.dy, -15.8f + gravity * 16) << c.target;
    EXPECT_FLOAT_EQ(player.dx, c.dx) << c.target << " " << int{c.airborne};
    // The slot itself is untouched.
    EXPECT_EQ(e.E_X, 740);
    EXPECT_EQ(e.E_TIME, 10);
    EXPECT_EQ(e.hitStop, 3);
    EXPECT_EQ(e.guard, 5);
    EXPECT_EQ(e.state, ENEMY_DEFEATED);
    EXPECT_EQ(lastEnemyTarget, c.target);
  }
}

// ---------------------------------------------------------------------------
// Combo end and the idle quip

TEST_F(PlayerTest, ACombosEndNeedsATargetInTheTable) {
  // The combo ends only when lastEnemyTarget names a slot in the table. Slot 5 works; 70 lies past
  // it.
  for (const int target : {5, 70}) {
    SetUp();
    FlyAt(1000, 1000, 12);
    enemySlots[5].state = ENEMY_NORMAL;
    enemySlots[5].damageReceived = 40;
    comboDamage = 100;
    comboHits = 3;
    maxComboDamage = 50;
    lastEnemyTarget = static_cast<uint16_t>(target);
    Frame();
    if (target == 5) {
      EXPECT_EQ(comboDamage, 0);
      EXPECT_EQ(lastComboDamage, 100);
      // maxComboDamage rises from 50 to the finished combo's 100, and the combo's damage on the
      // target slot is cleared.
      EXPECT_EQ(maxComboDamage, 100);
      EXPECT_EQ(lastComboHits, 3);
      EXPECT_EQ(comboShowFrames, 128);
      EXPECT_EQ(enemySlots[5].damageReceived, 0);
    } else {
      EXPECT_EQ(comboDamage, 100);  // no slot: no combo-end work
    }
  }
}

TEST_F(PlayerTest, TheIdleQuipMarksThePartEvenWhenItsCategoryIsEmpty) {
  FlyAt(1000, 1000);
  quipCounts[3] = 0;
  // At G_TIME 2600 the idle quip fires. It marks scenarioPart even though category 3 has no quips
  // to choose from.
  G_TIME = 2400 + 200;
  Frame();
  EXPECT_EQ(scenarioPart, SCENARIO_QUIP);
}

// ---------------------------------------------------------------------------
// The debug key

TEST_F(PlayerTest, TheDebugKeyWorksOnlyInDebugBuilds) {
#ifdef NDEBUG
  // Release builds must not carry the debug keys, and this is checked at compile time.
  static_assert(!PLAYER_DEBUG_KEYS);
#endif
  FlyAt(1000, 1000, 12);
  SetScriptedKey(10, 1);
  Frame();
  // Scripted key 10 is held for exactly one frame. When debug keys are built in it sets LIFE 1 and
  // the critical flag; otherwise the character is unchanged.
  SetScriptedKey(10, 0);
  EXPECT_EQ(player.LIFE, PLAYER_DEBUG_KEYS ? 1 : 500);
  EXPECT_EQ(player.critical, PLAYER_DEBUG_KEYS ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Motion tables

TEST(PlayerMotionTables, SheetsAndPoseFrames) {
  // The record is allocated on the heap and deleted at the end. Only EXPECT checks come between,
  // and they do not return early, so the delete is reached.
  auto* record = new PlayerRecord{};
  FillPlayerActionHeaders(*record);
  FillPlayerFrameTable(*record);
  struct Sheet {
    int action, folder, frameCount, columns, rows, cellW, cellH, filled;
  };
  // filled counts the frames that carry cell sizes. It can be larger than frameCount, as PSTD has
  // 11 frames but 13 filled. Frames from filled onward have width and height 0.
  const Sheet sheets[] = {
      {PSTD, 3, 11, 11, 1, 96, 96, 13}, {PCHG, 0, 7, 4, 2, 64, 64, 4},    {PDWN, 2, 11, 5, 3, 96, 96, 11},
      {AF1C, 3, 15, 5, 3, 112, 96, 15}, {S6, 0, 1, 1, 1, 144, 96, 1},     {S10, 3, 10, 5, 2, 176, 144, 10},
      {EMO, 3, 10, 5, 2, 112, 96, 10},  {JBD1, 3, 10, 5, 2, 96, 128, 10},
  };
  for (const Sheet& s : sheets) {
    const MotionHeader& h = record->motionHeaders[s.action];
    EXPECT_EQ(h.folder, s.folder) << s.action;
    EXPECT_EQ(h.frameCount, s.frameCount) << s.action;
    EXPECT_EQ(h.sheetColumns, s.columns) << s.action;
    EXPECT_EQ(h.sheetRows, s.rows) << s.action;
    for (int f = 0; f < MOTION_FRAMES; ++f) {
      const MotionFrame& fr = record->motionFrames[s.action][f];
      EXPECT_EQ(fr.cellWidth, f < s.filled ? s.cellW : 0) << s.action << ":" << f;
      EXPECT_EQ(fr.cellHeight, f < s.filled ? s.cellH : 0) << s.action << ":" << f;
    }
  }
  // Per-frame pivots.
  const int a2[] = {64, 64, 64, 64, 56, 56, 56, 52, 50};
  const int a3[] = {52, 52, 52, 51, 50, 49, 48, 48, 48, 48, 48};
  const int s8[] = {96, 96, 88, 80, 72, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64};
  for (int f = 0; f < 9; ++f) EXPECT_EQ(record->motionFrames[A2C][f].pivotX, a2[f]) << f;
  for (int f = 0; f < 11; ++f) EXPECT_EQ(record->motionFrames[A3][f].pivotX, a3[f]) << f;
  for (int f = 0; f < 15; ++f) EXPECT_EQ(record->motionFrames[S8][f].pivotX, s8[f]) << f;
  EXPECT_EQ(record->motionFrames[AF1C][12].pivotX, 60);
  EXPECT_EQ(record->motionFrames[AF1C][14].pivotX, 52);
  EXPECT_EQ(record->motionFrames[S1][0].pivotY, 96);
  // Pose frames: the standard frame, PCHG and PDWN.
  const MotionFrame& standard = record->motionFrames[PSTD][12];
  EXPECT_EQ(standard.duration, 4);
  EXPECT_EQ(standard.pivotX, 48);
  EXPECT_EQ(standard.pivotY, 58);
  EXPECT_EQ(standard.objOffsetX, 32);
  EXPECT_EQ(standard.objWidth, 32);
  const int charge[] = {4, 8, 12, 24, 0, 0, 0};
  for (int f = 0; f < 7; ++f) EXPECT_EQ(record->motionFrames[PCHG][f].duration, charge[f]) << f;
  const int down[] = {4, 8, 2, 2, 2, 2, 2, 2, 30, 30, 30, 0};
  for (int f = 0; f < 12; ++f) EXPECT_EQ(record->motionFrames[PDWN][f].duration, down[f]) << f;
  EXPECT_EQ(record->motionFrames[PDWN][0].objOffsetY, -4);
  EXPECT_EQ(record->motionFrames[PDWN][0].objWidth, 64);
  EXPECT_EQ(record->motionHeaders[PSTD].hitStop, 2);
  EXPECT_EQ(record->motionHeaders[PSTD].knockType, 3);
  // Every action from 89 up to PLAYER_ACTION_COUNT is left empty.
  for (int a = 89; a < PLAYER_ACTION_COUNT; ++a) {
    EXPECT_EQ(record->motionHeaders[a].frameCount, 0);
    EXPECT_EQ(record->motionFrames[a][0].duration, 0);
  }
  delete record;
}

}  // namespace
