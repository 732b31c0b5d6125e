// The enemy terrain step on small areas built in memory: landing and
// standing, slopes, walls, ledges, the aiTimer pass-through, the arena clamp
// and freeing a body below the area.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/main_loop.h"
#include "stage/sound.h"
#include "stage/terrain.h"
#include "support/enemy_fixture.h"

namespace {

// Drives CollideEnemyWithTerrain on one walker slot over lines added with Line, either through
// Step, which plays a walker's frame, or by one direct call when only the step's own rules matter.
// Tests then read position, velocity, state, timers and played sounds. Table tests reuse slot 1
// for every case, so the shared globals (BOSS_BATTLETIME, stageEventId, stageNumber, EVENT_TIME,
// cameraTargetX) are set before each body is placed, and a value left from one case carries into
// the next.
constexpr float kGravity = 0.14f;  // per frame, as the kinds' walkers fall
constexpr int kFloorY = 480;

struct EnemyTerrain : EnemyTest {
  // One frame of a simple walker: the histories, gravity while in the air,
  // the move at four quarter steps, then the terrain step.
  static void Step(EnemySlot& e) {
    ShiftEnemyHistories(e);
    // Gravity applies only in the air and is capped at 1.75. With the fourfold move below, a fall
    // gains 0.56 px a frame each frame and tops out at 7 px a frame.
    if (e.airborne != 0) e.E_DY = std::fmin(e.E_DY + kGravity, 1.75f);
    e.E_X += e.E_DX * 4;
    e.E_Y += e.E_DY * 4;
    CollideEnemyWithTerrain(e);
  }
  static void Steps(EnemySlot& e, int n) {
    for (int i = 0; i < n; ++i) Step(e);
  }
  // A walker body (its position is the centre of its 24 x 64 box).
  static EnemySlot& Walker(float x, float y, uint8_t state = ENEMY_NORMAL) {
    EnemySlot& e = Place(1, KIND_RABBIT, x, y, state);
    // The body starts unattached, so the terrain step has to find the floor itself. The first test
    // checks that it then records that line's index.
    e.groundLine = NO_GROUND_LINE;
    return e;
  }
  // Half of the 64 px box height below the centre.
  static float Feet(const EnemySlot& e) { return e.E_Y + 32; }
};

TEST_F(EnemyTerrain, AFallingBodyLandsAndThenStandsStillOnAFlatFloor) {
  const int floor = Line(TERRAIN_TOP, 0, kFloorY, 2400, kFloorY);
  EnemySlot& e = Walker(300, 300, ENEMY_AIRBORNE);
  e.airborne = 1;
  e.action = 2;
  int frames = 0;
  while (e.airborne != 0 && frames < 200) {
    Step(e);
    ++frames;
  }
  ASSERT_LT(frames, 200);
  EXPECT_EQ(e.state, ENEMY_NORMAL);
  EXPECT_EQ(e.action, 0);
  EXPECT_EQ(e.landTimer, 12);
  EXPECT_EQ(e.E_DY, 0.0f);
  // This is near rather than equal because the landing frame can leave the feet up to a pixel off
  // the line. The next step puts them exactly on it.
  EXPECT_NEAR(Feet(e), kFloorY, 1.0f);
  Step(e);
  const float y = e.E_Y;
  EXPECT_EQ(Feet(e), static_cast<float>(kFloorY));
  for (int i = 0; i < 60; ++i) {
    Step(e);
    ASSERT_EQ(e.E_Y, y) << "frame " << i;
    ASSERT_EQ(e.airborne, 0);
    ASSERT_EQ(e.state, ENEMY_NORMAL);
  }
  EXPECT_EQ(e.groundLine, floor);
}

TEST_F(EnemyTerrain, LandingAppearingBodiesRestartTheirTimer) {
  Line(TERRAIN_TOP, 0, kFloorY, 2400, kFloorY);
  // The feet start at 472, 8 px above the floor. Unlike a normal landing, landTimer stays 0 and
  // E_TIME goes from 30 back to 0.
  EnemySlot& e = Walker(300, 440, ENEMY_APPEARING);
  e.airborne = 1;
  e.E_TIME = 30;
  Steps(e, 20);
  EXPECT_EQ(e.state, ENEMY_APPEARING);
  EXPECT_EQ(e.E_TIME, 0);
  EXPECT_EQ(e.landTimer, 0);
}

TEST_F(EnemyTerrain, FollowsTheHillUpAndDown) {
  // Floor, up slope, plateau, down slope, floor, each handing over to the next.
  Line(TERRAIN_TOP, 16, kFloorY, 800, kFloorY, 255, 1);
  Line(TERRAIN_UP, 800, kFloorY, 960, kFloorY - 96, 0, 2);
  Line(TERRAIN_TOP, 960, kFloorY - 96, 1120, kFloorY - 96, 1, 3);
  Line(TERRAIN_DOWN, 1120, kFloorY - 96, 1280, kFloorY, 2, 4);
  Line(TERRAIN_TOP, 1280, kFloorY, 2384, kFloorY, 3, 255);
  // This is the expected floor under the centre. The slopes change 96 px over 160, which is 0.6 px
  // per px, so at x 880 the ground is 480 - 80 * 0.6 = 432.
  auto ground = [](float x) {
    if (x < 800 || x >= 1280) return static_cast<float>(kFloorY);
    if (x < 960) return kFloorY - (x - 800) * 96 / 160;
    if (x < 1120) return static_cast<float>(kFloorY - 96);
    return kFloorY - 96 + (x - 1120) * 96 / 160;
  };
  EnemySlot& e = Walker(600, kFloorY - 32);
  e.E_DX = 1;  // 4 px a frame
  float worst = 0;
  float highest = kFloorY;
  while (e.E_X < 1500) {
    Step(e);
    worst = std::fmax(worst, std::fabs(Feet(e) - ground(e.E_X)));
    highest = std::fmin(highest, Feet(e));
    ASSERT_EQ(e.E_DX, 1.0f) << "stopped at " << e.E_X;
  }
  // Slopes are followed at the foot 12 px ahead of the centre (7.2 px of height
  // on these), plus the pixel a landing leaves.
  EXPECT_LT(worst, 9.0f);
  // The feet must come within a pixel of the plateau at 384, which shows the body climbed all the
  // way up.
  EXPECT_LE(highest, kFloorY - 95.0f);
  Steps(e, 5);
  EXPECT_EQ(Feet(e), static_cast<float>(kFloorY));
  EXPECT_EQ(e.airborne, 0);
}

TEST_F(EnemyTerrain, StopsAtAWall) {
  Line(TERRAIN_TOP, 0, kFloorY, 2400, kFloorY);
  Line(TERRAIN_LEFT, 1000, 0, 1000, kFloorY);
  EnemySlot& e = Walker(900, kFloorY - 32);
  e.E_DX = 1;
  Steps(e, 60);
  EXPECT_EQ(e.E_DX, 0.0f);
  // The box's right edge (centre plus 12) ends at most 10 px short of the wall line and never past
  // it.
  EXPECT_LE(e.E_X + 12, 1000.0f);
  EXPECT_GT(e.E_X + 12, 990.0f);
  EXPECT_EQ(Feet(e), static_cast<float>(kFloorY));
}

TEST_F(EnemyTerrain, WalksOffALedgeAndFalls) {
  Line(TERRAIN_TOP, 0, kFloorY, 600, kFloorY);
  Line(TERRAIN_TOP, 0, kFloorY + 128, 2400, kFloorY + 128);
  EnemySlot& e = Walker(500, kFloorY - 32);
  e.E_DX = 1;
  while (e.airborne == 0 && e.E_X < 800) Step(e);
  EXPECT_EQ(e.airborne, 1);
  // The fall comes only once the box's back edge is beyond 592, 8 px short of the ledge's end.
  EXPECT_GT(e.E_X - 12, 600.0f - 8);
  EXPECT_EQ(e.state, ENEMY_NORMAL);  // walkers fall in their own state
  e.E_DX = 0;
  Steps(e, 60);
  EXPECT_EQ(e.airborne, 0);
  EXPECT_EQ(Feet(e), static_cast<float>(kFloorY + 128));
}

TEST_F(EnemyTerrain, PassesThroughEverythingWhileItsAiTimerRuns) {
  Line(TERRAIN_TOP, 0, kFloorY, 2400, kFloorY);
  Line(TERRAIN_LEFT, 1000, 0, 1000, kFloorY + 200);
  EnemySlot& e = Walker(960, 400, ENEMY_AIRBORNE);
  e.airborne = 1;
  // While aiTimer runs, the body sinks through the floor at 480 and crosses the wall at 1000, and
  // it keeps ENEMY_AIRBORNE.
  e.aiTimer = 40;
  e.E_DX = 1;
  e.flying = 1;
  Steps(e, 30);
  EXPECT_GT(Feet(e), kFloorY + 10.0f);
  EXPECT_GT(e.E_X, 1000.0f);
  EXPECT_EQ(e.state, ENEMY_AIRBORNE);
  EXPECT_EQ(e.flying, 1);  // not even the one-step flag is cleared
  e.aiTimer = 0;
  // hitStop alone, with aiTimer at 0, still makes the direct call change nothing.
  e.hitStop = 3;  // a hit pause holds the step too
  const float y = e.E_Y;
  CollideEnemyWithTerrain(e);
  EXPECT_EQ(e.E_Y, y);
  EXPECT_EQ(e.flying, 1);
}

TEST_F(EnemyTerrain, FlyingLastsOneStepAndLandsNothing) {
  Line(TERRAIN_TOP, 0, kFloorY, 2400, kFloorY);
  // The feet start at 478. Gravity makes E_DY 1.14, so the move is 4.56 px and the feet end at
  // 482.56, past the floor.
  EnemySlot& e = Walker(300, kFloorY - 34, ENEMY_AIRBORNE);
  e.airborne = 1;
  e.E_DY = 1;
  e.flying = 1;
  Step(e);  // crosses the floor: placed on it, but no landing
  EXPECT_EQ(e.flying, 0);
  EXPECT_EQ(e.state, ENEMY_AIRBORNE);
  EXPECT_EQ(e.airborne, 1);
  EXPECT_EQ(e.landTimer, 0);
}

TEST_F(EnemyTerrain, ADefeatedBodyLandsWithTheDownSoundUnlessItDiedOrWasThrownStraight) {
  struct Case {
    int hitKind, life, bossTime;
    bool sound;
  };
  // A hit with life left sounds. A kill outside a boss fight is silent, but the same kill during a
  // boss fight sounds. hitKind 6 is silent even with life left.
  const Case cases[] = {{0, 10, 0, true}, {0, 0, 0, false}, {0, 0, 30, true}, {6, 10, 0, false}};
  Line(TERRAIN_TOP, 0, kFloorY, 2400, kFloorY);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hitKind " << c.hitKind << " life " << c.life << " boss " << c.bossTime);
    ClearSoundsPlayedThisFrame();
    BOSS_BATTLETIME = c.bossTime;
    EnemySlot& e = Walker(300, kFloorY - 34, ENEMY_DEFEATED);
    e.airborne = 1;
    e.hitKind = static_cast<uint8_t>(c.hitKind);
    e.E_LIFE = static_cast<int16_t>(c.life);
    e.E_DY = 1;
    Step(e);
    EXPECT_EQ(e.airborne, 0);
    EXPECT_EQ(e.state, ENEMY_DEFEATED);
    EXPECT_EQ(sePlayedThisFrame[SE_DOWN], c.sound ? 1 : 0);
  }
}

TEST_F(EnemyTerrain, ClampsToTheAreaOrTheArenaOfTheRunningEvent) {
  struct Case {
    int event, stage, bossTime, eventTime, life;
    float x, xAfter;
  };
  cameraTargetX = 1000;
  // mapWidthPx 2400.
  const Case cases[] = {
      {0, 0, 0, 0, 100, 37, 37},      {0, 0, 0, 0, 100, 25.9f, 26},   {0, 0, 0, 0, 100, 2373, 2373},
      {0, 0, 0, 0, 100, 2374, 2373},  {0, 0, 0, 0, 0, 10, 26},        {0, 1, 0, 0, 100, 140, 140},
      {0, 1, 5, 0, 100, 145.9f, 146}, {0, 1, 5, 0, 100, 2253, 2253},  {0, 1, 5, 0, 100, 2254, 2253},
      {0, 2, 5, 0, 100, 140, 140},    {13, 0, 0, 9, 100, 1037, 1037}, {13, 0, 0, 9, 100, 1025.9f, 1026},
      {13, 0, 0, 9, 100, 1774, 1773}, {13, 0, 0, 9, 100, 1773, 1773}, {79, 0, 0, 9, 100, 500, 1026},
      {13, 0, 0, 0, 100, 500, 500},   {13, 0, 0, 9, 0, 500, 500},     {13, 0, 0, 0, 100, 10, 10},
      {5, 0, 0, 9, 100, 10, 26},      {5, 0, 0, 9, 100, 3000, 3000},  {5, 0, 0, 9, 100, 500, 500},
  };
  // With no event the centre is held to 26..2373 of the 2400 px area, and dead bodies are held
  // too, so 25.9 becomes 26. Stage 1 in a boss fight narrows this to 146..2253, but stage 2 does
  // not. Events 13 and 79 at EVENT_TIME 9 hold to cameraTargetX + 26 .. + 773. Event 13 at time 0,
  // or a body with life 0, is left where it is. Event 5 raises 10 to 26 but leaves 3000.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "event " << c.event << " stage " << c.stage << " boss " << c.bossTime
                                      << " time " << c.eventTime << " life " << c.life << " x " << c.x);
    stageEventId = c.event;
    stageNumber = c.stage;
    BOSS_BATTLETIME = c.bossTime;
    EVENT_TIME = c.eventTime;
    EnemySlot& e = Walker(c.x, 300);
    e.E_LIFE = static_cast<int16_t>(c.life);
    CollideEnemyWithTerrain(e);
    EXPECT_EQ(e.E_X, c.xAfter);
  }
}

TEST_F(EnemyTerrain, HoldsBodiesUnderTheTopOfTheArea) {
  struct Case {
    int event;
    float dyAfter;
  };
  EVENT_TIME = 9;
  cameraTargetX = 0;
  // The body top is at -12 with E_DY -1. With no event it is put back to y 32 (top at 0) and E_DY
  // becomes -0.9. Event 13 does the same with -0.5, and event 5 leaves both unchanged.
  for (const Case& c : {Case{0, -0.9f}, Case{13, -0.5f}, Case{5, -1.0f}}) {
    SCOPED_TRACE(c.event);
    stageEventId = c.event;
    EnemySlot& e = Walker(300, 20);
    e.E_DY = -1;
    CollideEnemyWithTerrain(e);
    EXPECT_EQ(e.E_Y, c.event == 5 ? 20.0f : 32.0f);
    EXPECT_FLOAT_EQ(e.E_DY, c.dyAfter);
  }
}

TEST_F(EnemyTerrain, FreesABodyBelowTheAreaOnlyOutsideBossFightsAndHeldArenas) {
  struct Case {
    int event, bossTime, eventTime, life;
    bool freed;
  };
  // A body is freed outside boss fights even at life 0. Under event 13 it is freed only with
  // EVENT_TIME 9 and life left. It is never freed during a boss fight or under event 5.
  const Case cases[] = {
      {0, 0, 0, 100, true}, {0, 0, 0, 0, true},     {0, 20, 0, 100, false},  {13, 0, 9, 100, true},
      {13, 0, 9, 0, false}, {13, 0, 0, 100, false}, {13, 20, 9, 100, false}, {5, 0, 9, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "event " << c.event << " boss " << c.bossTime << " time " << c.eventTime
                                      << " life " << c.life);
    stageEventId = c.event;
    BOSS_BATTLETIME = c.bossTime;
    EVENT_TIME = c.eventTime;
    cameraTargetX = 0;
    // A centre of 672.5 puts the box top half a pixel below 640.
    EnemySlot& e = Walker(300, 640 + 32.5f);
    e.E_LIFE = static_cast<int16_t>(c.life);
    CollideEnemyWithTerrain(e);
    EXPECT_EQ(e.state, c.freed ? ENEMY_FREE : ENEMY_NORMAL);
  }
}

}  // namespace
