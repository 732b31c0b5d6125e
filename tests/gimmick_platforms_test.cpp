// The platforms: seesaws, the floating island, the pendulum and the raft,
// lifts and falling blocks, each on a line of a small area in memory, run
// through the gimmick driver with the character standing where a test puts it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/gimmicks.h"
#include "stage/map.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "wrap/spawn_calls.h"
#include "writers/map_writer.h"

namespace {

using Args = std::vector<double>;

// Each test gets a fresh game with a 1000 px high map and water at 600. The character stands at x
// 5000, away from every platform built here, with no line under it (slopenum 255). EVENT_TIME
// starts at 5 so a test can see an event reset it to 0. The random seed and spawn-call record are
// reset so runs repeat.
class Platforms : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    stageNumber = 1;
    areaNumber = 1;
    EVENT_TIME = 5;
    mapHeightPx = 1000;
    mapHalfWidthPx = 800;
    waterLevel = 600;
    player.x = 5000;
    player.y = 300;
    player.slopenum = 255;
    player.state = PSTATE_STAND;
    player.facing = 1;
    SeedRandom(0);
    ClearSpawnCalls();
  }

  // Coordinates go in as uint32_t, so tests compare line ends against unsigned literals. The value
  // passed as prevLine sets the pendulum plank's reach of 64 either side of x 1000.
  // currentLineCount is updated so the driver sees the new line.
  static int AddLine(uint8_t type, int x1, int y1, int x2, int y2, uint8_t prevLine = 255, uint8_t nextLine = 255) {
    AreaMap& a = areaMaps[areaNumber];
    const int index = AddTerrainLine(a, type, static_cast<uint32_t>(x1), static_cast<uint32_t>(y1),
                                     static_cast<uint32_t>(x2), static_cast<uint32_t>(y2), 0, 0, prevLine, nextLine);
    currentLineCount = a.lineCount;
    return index;
  }
  static TerrainLine& Line(int index) { return areaMaps[areaNumber].lines[index]; }

  // trait is the index of the line the gimmick moves. state defaults to 1 and param to 4.
  static GimmickInstance& Put(int slot, int type, float x, float y, int trait, int state = 1, int param = 4) {
    GimmickInstance& g = gimmicks[slot];
    g = GimmickInstance{};
    g.type = static_cast<int16_t>(type);
    g.selfIndex = static_cast<uint16_t>(slot);
    g.state = static_cast<int16_t>(state);
    g.x = x;
    g.y = y;
    g.trait = static_cast<uint16_t>(trait);
    g.param = static_cast<uint16_t>(param);
    return g;
  }

  // The character standing on line `index` at x.
  static void StandOn(int index, float x) {
    player.x = x;
    player.jumpf = 0;
    // These three fields are what the rider tests set to put the character on a platform's line.
    player.slopef = 1;
    player.slopenum = static_cast<uint16_t>(index);
  }

  // The driver runs before G_TIME advances, so each G_TIME value is seen by exactly one update.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      UpdateGimmicks();
      G_TIME += 1;
    }
  }
  // Returns the arguments of each recorded call with that name, in call order.
  static std::vector<Args> Calls(const std::string& name) {
    std::vector<Args> out;
    for (const SpawnCall& c : SpawnCallsOf(name)) out.push_back(c.args);
    return out;
  }
};

// ---- Seesaws ------------------------------------------------------------------

TEST_F(Platforms, BalanceSeesawTiltsUnderItsRiderAndLevelsWhenLeft) {
  // A level plank 128 px long, centred on the seesaw at (1000, 476).
  const int plank = AddLine(TERRAIN_SEESAW, 936, 476, 1064, 476, 64);
  GimmickInstance& seesaw = Put(0, GIMMICK_SEESAW, 1000, 476, plank);
  seesaw.facing = 1;
  StandOn(plank, 1040);  // 40 right of the centre
  std::vector<int> angles;
  for (int f = 0; f < 40; ++f) {
    Frames(1);
    angles.push_back(Line(plank).angle);
  }
  EXPECT_EQ(seesaw.param, 2);
  // The plank turns 2 half-degrees a frame from level, with 0 wrapping to 718. It stops at 660 (60
  // half-degrees, or 30 degrees) by frame 30.
  EXPECT_EQ(std::vector<int>(angles.begin(), angles.begin() + 3), (std::vector<int>{718, 716, 714}));
  EXPECT_EQ(angles[29], 660);
  EXPECT_EQ(angles[39], 660);  // thirty degrees at most
  // The rider is kept on the tilted plank: its feet on the line under it.
  const TerrainLine& l = Line(plank);
  // This is the height of the line under x 1040, interpolated between its ends. The rider's feet
  // are at player.y + 32.
  const float lineY = static_cast<float>(l.y1) + (static_cast<float>(l.y2) - static_cast<float>(l.y1)) *
                                                     (1040.0f - static_cast<float>(l.x1)) /
                                                     (static_cast<float>(l.x2) - static_cast<float>(l.x1));
  EXPECT_NEAR(player.y + 32, lineY, 1.5f);

  // Within 18 of the centre, or with nobody on it, it steps back toward level
  // on every sixteenth frame.
  struct Case {
    const char* name;
    bool standing;
    float x;
    int subStepOnTheStep;
  };
  for (const Case& c :
       {Case{"near the centre", true, 1010, 0}, Case{"empty", false, 0, 0}, Case{"empty, slowed", false, 0, 1}}) {
    seesaw.param = 2;
    if (c.standing)
      StandOn(plank, c.x);
    else
      player.slopef = 0;
    // Each case runs one update with G_TIME 1 and param 2, so only that update decides whether
    // param steps to 3.
    G_TIME = 1;
    subStep = c.subStepOnTheStep;
    UpdateGimmicks();
    subStep = 0;
    // A rider near the centre always steps. An empty seesaw steps only when subStep is 0, so in a
    // slowed sub-tick it holds.
    const bool steps = c.standing || c.subStepOnTheStep == 0;
    EXPECT_EQ(seesaw.param, steps ? 3 : 2) << c.name;
  }
}

// The seesaw is built from a placement through SpawnAreaGimmicks, so it starts as a launcher
// (facing 0). The rock case adds an active enemy attack object in slot 300, resting on the ground,
// for the throw to pick up.
TEST_F(Platforms, LauncherSeesawThrowsTheRockAndBecomesABalanceSeesaw) {
  for (bool withRock : {false, true}) {
    SetUp();
    const int plank = AddLine(TERRAIN_SEESAW, 0, 0, 0, 0, 64);
    GimmickPlacement p = MakeGimmickPlacement(GIMMICK_SEESAW, 1000, 500, plank, 0);
    gimmickPlacements[areaNumber * MAX_PLACEMENTS] = p;
    gimmickPlacementCounts[areaNumber] = 1;
    SpawnAreaGimmicks();
    GimmickInstance& seesaw = gimmicks[0];
    AttackObject& rock = attackObjects[300];
    if (withRock) {
      rock.state = ATTACK_ACTIVE;
      rock.side = SIDE_ENEMY;
      rock.ownerKind = 1;
      rock.action = 11;
      rock.posY = 400;
      rock.age = 70;
      rock.onGround = 1;
    }
    // The launch spot: from 96 past the lower end to 16 past the upper one.
    player.x = 1000 - 55 + 96;
    player.facing = 1;
    Frames(1);
    // Standing on the spot sets line group 128 and offers the prompt: gimmickFlag 1, gimmickValue
    // 0.
    EXPECT_EQ(Line(plank).group, 128);
    EXPECT_EQ(player.gimmickFlag, 1);
    EXPECT_EQ(player.gimmickValue, 0);
    // Attack 21 from the spot starts the launch: state 2, prompt withdrawn, gimmickTimer 12.
    player.state = PSTATE_ATTACK;
    player.attackNo = 21;
    Frames(1);
    EXPECT_EQ(seesaw.state, 2);
    EXPECT_EQ(player.gimmickFlag, 0);
    EXPECT_EQ(player.gimmickTimer, 12);

    // Tick by tick: the pose at 1, the dust at 12, the throw at 48, free at 64.
    std::vector<int32_t> tmp1;
    // Every tick until state 2 ends at timer 65, the character is held in the pose (tmp1 1) and
    // turned to face 0.
    while (seesaw.state == 2) {
      Frames(1);
      tmp1.push_back(player.tmp1);
      EXPECT_EQ(player.facing, 0);
    }
    EXPECT_EQ(seesaw.timer, 65);
    for (size_t i = 0; i < tmp1.size(); ++i) EXPECT_EQ(tmp1[i], 1) << "tick " << i + 1;
    // The launch makes one StartPlayerAttack call with 69 and one dust particle of kind 8.
    // Afterwards the plank stays at 660 with group 0.
    EXPECT_EQ(Calls("StartPlayerAttack"), (std::vector<Args>{{69}}));
    const TerrainLine& l = Line(plank);
    ASSERT_EQ(SpawnCallCount("SpawnAmbientParticle"), 1);
    EXPECT_EQ(Calls("SpawnAmbientParticle")[0][0], 8);
    EXPECT_EQ(seesaw.facing, 1);  // a balance seesaw from now on
    EXPECT_EQ(l.group, 0);
    EXPECT_EQ(l.angle, 660);
    EXPECT_EQ(player.x, 1000 - 55 + 96);  // the character only lent its x to the dust
    if (withRock) {
      EXPECT_EQ(rock.age, 0);
      EXPECT_EQ(rock.noTerrain, 1);
      EXPECT_EQ(rock.airborne, 1);
      EXPECT_EQ(rock.onGround, 0);
      EXPECT_EQ(rock.posY, 260);
      // The rock leaves at 70 half-degrees (35 degrees) from y 260, with 7.25 along x and 6.75
      // along y, and the camera holds on (1200, 200). Without a rock the camera keeps following
      // the character.
      EXPECT_EQ(rock.velX, CosOf(70) * 7.25f);
      EXPECT_EQ(rock.velY, NegSinOf(70) * 6.75f);
      EXPECT_EQ(cameraMode, CAMERA_HOLD);
      EXPECT_EQ(cameraTargetX, 1200);
      EXPECT_EQ(cameraTargetY, 200);
    } else {
      EXPECT_EQ(cameraMode, CAMERA_FOLLOW_PLAYER);
    }
  }
}

TEST_F(Platforms, BalanceSeesawThrowsItsRider) {
  const int plank = AddLine(TERRAIN_SEESAW, 0, 0, 0, 0, 64);
  Line(plank).angle = 60;
  GimmickInstance& seesaw = Put(0, GIMMICK_SEESAW, 1000, 476, plank, 2);
  seesaw.facing = 1;
  seesaw.timer = 48;
  StandOn(plank, 980);
  Frames(1);
  const float x1 = static_cast<float>(Line(plank).x1);
  const float v = 5.8f - (player.x - x1) * 0.02f;
  EXPECT_EQ(player.jumpf, 1);
  EXPECT_EQ(player.slopef, 0);
  EXPECT_EQ(player.state, PSTATE_AIR_ATTACK);
  EXPECT_FLOAT_EQ(player.dx, CosOf(70) * v);
  EXPECT_FLOAT_EQ(player.dy, NegSinOf(70) * v - 1.5f);
  EXPECT_EQ(player.tmp1, 0);
}

// ---- Floating island ----------------------------------------------------------

class Island : public Platforms {
 protected:
  void SetUp() override {
    Platforms::SetUp();
    stageNumber = 3;
    areaNumber = 6;
    AddLine(TERRAIN_TOP, 0, 1200, 1600, 1200);
    AddLine(TERRAIN_TOP, 0, 1200, 100, 1200);
    AddLine(TERRAIN_TOP, 1500, 1200, 1600, 1200);
    line = AddLine(TERRAIN_FLOAT, 0, 0, 0, 0, 8);
  }
  int line = 0;
};

TEST_F(Island, SinksWhenTheBossCallsItThenWeighsWithinItsLimits) {
  // In state 4 the island waits, with its line starting at x 540 (800 − 260) and reaching y 544.
  GimmickInstance& island = Put(0, GIMMICK_FLOATING_ISLAND, 800, 544, line, 4);
  Frames(3);
  EXPECT_EQ(island.state, 4);
  EXPECT_EQ(Line(line).x1, 800u - 260);
  EXPECT_EQ(Line(line).y2, 544u);
  // A slot-0 enemy with phasesLeft 2 and pattern 255 starts the sink (state 3). Its pattern resets
  // to 0, both ledges are removed, and the screen shakes for at least 24 frames.
  enemySlots[0].phasesLeft = 2;
  enemySlots[0].pattern = 255;
  Frames(1);
  EXPECT_EQ(island.state, 3);
  EXPECT_EQ(enemySlots[0].pattern, 0);
  EXPECT_EQ(Line(1).type, TERRAIN_NONE);
  EXPECT_EQ(Line(2).type, TERRAIN_NONE);
  EXPECT_GE(shakeFrames, 24);
  int frames = 0;
  while (island.y < 1150 && frames++ < 500) Frames(1);
  // The loop is capped at 500 frames. Landing at y 1150 starts 48 frames of slow motion, and the
  // line follows the island down.
  EXPECT_EQ(island.y, 1150);
  EXPECT_EQ(slowMotionFrames, 48);
  EXPECT_EQ(Line(line).y1, 1150u);
  slowMotionFrames = 0;
  Frames(200);
  // 200 frames later one quip (0, 35) has played and the island is back in state 1.
  EXPECT_EQ(Calls("TriggerQuip"), (std::vector<Args>{{0, 35}}));
  EXPECT_EQ(island.state, 1);

  // Weighing: a rider far out tilts it to 200 units and no further.
  for (float side : {1.0f, -1.0f}) {
    Line(line).angle = 0;
    island.param = 4;
    StandOn(line, 800 + side * 250);
    int most = 0;
    for (int f = 0; f < 400; ++f) {
      Frames(1);
      const int t = Line(line).angle;
      const int tilt = t > 2700 ? 5400 - t : t;
      most = std::max(most, tilt);
      player.x = 800 + side * 250;
      player.slopef = 1;
      player.slopenum = static_cast<uint16_t>(line);
    }
    EXPECT_EQ(most, 200) << side;
    EXPECT_EQ(Line(line).angle, side > 0 ? 5200 : 200);
  }
  // A hit-stop holds it.
  player.hitStop = 3;
  island.param = 0;
  // With hitStop set, the angle stays where it was for 20 frames.
  const int held = Line(line).angle;
  Frames(20);
  EXPECT_EQ(Line(line).angle, held);
}

TEST_F(Island, TippedByTheBossThenLevelled) {
  // Whichever side the boss stands on, the tip peaks at 300 units. At timer 31 it throws the rider
  // into the air with dy −3, and quip (0, 30) plays.
  for (float bossX : {1200.0f, 400.0f}) {
    SetUp();
    GimmickInstance& island = Put(0, GIMMICK_FLOATING_ISLAND, 800, 544, line, 2);
    enemySlots[0].E_X = bossX;
    StandOn(line, 800);
    player.y = 512;
    int most = 0;
    while (island.state == 2) {
      Frames(1);
      const int t = Line(line).angle;
      most = std::max(most, t > 2700 ? 5400 - t : t);
      if (island.timer == 31) {
        EXPECT_EQ(player.state, PSTATE_AIR);
        EXPECT_EQ(player.dy, -3);
      }
    }
    EXPECT_EQ(most, 300) << bossX;
    EXPECT_EQ(Calls("TriggerQuip"), (std::vector<Args>{{0, 30}}));
  }
  // Levelling from 200 ends level and stays level.
  GimmickInstance& island = Put(0, GIMMICK_FLOATING_ISLAND, 800, 544, line, 5);
  // State 5 brings 200 back to 0 within 60 frames and stays in state 5. On the next frame it moves
  // to state 4, still level.
  Line(line).angle = 200;
  player.slopef = 0;
  Frames(60);
  EXPECT_EQ(Line(line).angle, 0);
  EXPECT_EQ(island.state, 5);
  Frames(1);
  EXPECT_EQ(island.state, 4);
  EXPECT_EQ(Line(line).angle, 0);
}

// ---- Pendulum and raft --------------------------------------------------------

TEST_F(Platforms, PendulumHangsItsPlankBelowThePivotAndCarriesItsRider) {
  stageNumber = 3;
  // With the pivot at (1000, 200), after one frame the plank hangs level at y 462, 262 below,
  // spanning 936 to 1064.
  const int plank = AddLine(TERRAIN_FLOAT, 0, 0, 0, 0, 64, 0);
  GimmickInstance& pendulum = Put(0, GIMMICK_PENDULUM, 1000, 200, plank);
  Frames(1);
  EXPECT_EQ(Line(plank).angle, 0);
  EXPECT_EQ(Line(plank).x1, 936u);
  EXPECT_EQ(Line(plank).x2, 1064u);
  EXPECT_EQ(Line(plank).y1, 462u);
  EXPECT_EQ(Line(plank).y2, 462u);
  // A rider moves with the swing (the bob heads left first).
  StandOn(plank, 1010);
  player.y = 430;
  const float x0 = player.x;
  Frames(20);
  // Twenty frames carry the rider more than 40 px left while it stays on the plank.
  EXPECT_LT(player.x, x0 - 40);
  EXPECT_EQ(player.slopenum, plank);
  EXPECT_GT(pendulum.state, 0);
}

TEST_F(Platforms, RaftCarriesItsRiderUntilAWallStopsIt) {
  // On stage 2 the pendulum type runs as a raft. The wall line at x 2000 blocks its way.
  stageNumber = 2;
  AddLine(TERRAIN_LEFT, 2000, 570, 2000, 594);  // waterLevel - 30 to - 6
  const int deck = AddLine(TERRAIN_FLOAT, 0, 0, 0, 0);
  GimmickInstance& raft = Put(0, GIMMICK_PENDULUM, 1000, 582, deck);
  // Without a rider the raft stays in state 1 at x 1000.
  Frames(1);
  EXPECT_EQ(raft.state, 1);
  EXPECT_EQ(raft.x, 1000);
  StandOn(deck, 1000);
  player.y = 550;
  int frames = 0;
  // The loop stops once the raft is in state 2 and did not move this frame, capped at 2000 frames.
  // It ends between 1800 and 1873 (2000 − 127) with the rider aboard, its deck's x1 134 behind its
  // x, after one quip (0, 7).
  while (frames++ < 2000) {
    const float before = raft.x;
    Frames(1);
    if (raft.x == before && raft.state == 2) break;
  }
  EXPECT_EQ(raft.state, 2);
  EXPECT_GT(raft.x, 1800);
  EXPECT_LT(raft.x, 2000 - 127);
  EXPECT_NEAR(player.x, raft.x, 1.0f);
  EXPECT_EQ(Calls("TriggerQuip"), (std::vector<Args>{{0, 7}}));
  EXPECT_EQ(static_cast<int>(Line(deck).x1), static_cast<int>(raft.x) - 134);
}

// ---- Lifts and falling blocks -------------------------------------------------

TEST_F(Platforms, StageFourLiftsByTheirLocks) {
  // nextLine acts as the lift's lock. Lock 0 rises, and lock 1 rises only when markedEnemyEvent's
  // opensLift flags are set. Locks 3 and 7 stay shut either way.
  stageNumber = 4;
  areaNumber = 4;
  struct Case {
    uint8_t lock;
    bool opensWith;  // the event's opensLift
    bool rises;
  };
  for (const Case& c :
       {Case{0, false, true}, Case{1, false, false}, Case{1, true, true}, Case{3, true, false}, Case{7, true, false}}) {
    SetUp();
    stageNumber = 4;
    areaNumber = 4;
    const int deck = AddLine(TERRAIN_SEESAW, 936, 484, 1064, 484, 10, c.lock);
    GimmickInstance& lift = Put(0, GIMMICK_LIFT, 1000, 500, deck);
    markedEnemyEvent.active = c.opensWith ? 1 : 0;
    markedEnemyEvent.opensLift = c.opensWith ? 1 : 0;
    markedEnemyEvent.opensLift2 = c.opensWith ? 1 : 0;
    // Two frames pass before the rider boards at y 452.
    Frames(2);
    StandOn(deck, 1000);
    player.y = 452;
    std::vector<float> ys;
    for (int f = 0; f < 150; ++f) {
      Frames(1);
      ys.push_back(lift.y);
    }
    if (!c.rises) {
      // A lift that does not rise also starts no stage event.
      EXPECT_EQ(lift.y, 500) << int(c.lock);
      EXPECT_EQ(stageEventId, 0) << int(c.lock);
      continue;
    }
    // Lock 1 also plays quip (0, 9). A rising lift starts event 83 and resets EVENT_TIME to 0.
    if (c.lock == 1) EXPECT_EQ(Calls("TriggerQuip"), (std::vector<Args>{{0, 9}}));
    EXPECT_EQ(stageEventId, 83);
    EXPECT_EQ(EVENT_TIME, 0);
    // Still for 31 ticks, then 4 px a frame for 80 ticks.
    int first = -1, last = -1;
    for (int f = 1; f < 150; ++f) {
      if (ys[f] != ys[f - 1]) {
        EXPECT_EQ(ys[f], ys[f - 1] - 4) << f;
        if (first < 0) first = f;
        last = f;
      }
    }
    // The moving frames run 80 in a row at −4 px each, 320 px in all. The deck line ends 16 above
    // the lift, the rider rises with it, and the lift finishes in state 3.
    EXPECT_EQ(last - first + 1, 80);
    EXPECT_EQ(lift.y, 500 - 320);
    EXPECT_EQ(Line(deck).y1, 500u - 320 - 16);
    EXPECT_EQ(player.y, 452 - 320);
    EXPECT_EQ(lift.state, 3);
  }
  // Area 2: only the lift in slot 24 starts its event.
  for (int slot : {24, 23}) {
    SetUp();
    stageNumber = 4;
    areaNumber = 2;
    const int deck = AddLine(TERRAIN_SEESAW, 936, 484, 1064, 484, 10, 0);
    Put(slot, GIMMICK_LIFT, 1000, 500, deck);
    StandOn(deck, 1000);
    Frames(1);
    EXPECT_EQ(stageEventId, slot == 24 ? 84 : 0);
  }
}

// In stage 2, area 2, the lift drops the tile map on its first frame, setting mapHeightPx to 756
// before anyone boards. Boarding then starts state 2 and event 59, and quip (0, 6) follows within
// 60 frames.
TEST_F(Platforms, EventLiftLowersTheMapInAreaTwo) {
  stageNumber = 2;
  areaNumber = 2;
  const int deck = AddLine(TERRAIN_FLOAT, 936, 484, 1064, 484);
  GimmickInstance& lift = Put(0, GIMMICK_LIFT, 1000, 500, deck);
  Frames(1);
  EXPECT_EQ(tileMapDrop, 1);
  EXPECT_EQ(mapHeightPx, 756);
  StandOn(deck, 1000);
  Frames(1);
  EXPECT_EQ(lift.state, 2);
  EXPECT_EQ(stageEventId, 59);
  EXPECT_EQ(EVENT_TIME, 0);
  Frames(60);
  EXPECT_EQ(Calls("TriggerQuip"), (std::vector<Args>{{0, 6}}));
  // Elsewhere nothing.
  SetUp();
  // In area 3 the same lift neither drops the map nor starts an event.
  stageNumber = 2;
  areaNumber = 3;
  const int other = AddLine(TERRAIN_FLOAT, 936, 484, 1064, 484);
  Put(0, GIMMICK_LIFT, 1000, 500, other);
  StandOn(other, 1000);
  Frames(3);
  EXPECT_EQ(tileMapDrop, 0);
  EXPECT_EQ(stageEventId, 0);
}

TEST_F(Platforms, FallingBlockShakesFallsAndRestsOrGoes) {
  struct Case {
    int stage, area;
    bool rests;
  };
  for (const Case& c : {Case{3, 4, true}, Case{3, 2, false}, Case{2, 0, false}}) {
    SetUp();
    stageNumber = c.stage;
    areaNumber = c.area;
    const int top = AddLine(TERRAIN_FLOAT, 984, 400, 1048, 400);
    GimmickInstance& block = Put(0, GIMMICK_FALLING_BLOCK, 1016, 400, top);
    StandOn(top, 1016);
    player.y = 368;
    Frames(1);
    EXPECT_EQ(block.state, 2);
    std::vector<float> ys;
    for (int f = 0; f < 24; ++f) {
      Frames(1);
      ys.push_back(block.y);
    }
    // The block dips to 398 on tick 1 and is back at 400 by tick 3. It holds there through tick 23
    // before falling.
    EXPECT_EQ(ys[0], 398);  // tick 1
    EXPECT_EQ(ys[2], 400);  // tick 3
    EXPECT_EQ(ys[22], 400);
    int frames = 0;
    while (block.state == 2 && frames++ < 1000) Frames(1);
    EXPECT_EQ(block.state, 0);
    // In stage 3, area 4, the block settles at 936, 64 above the map's 1000 px bottom. Elsewhere
    // it falls past 1100. Either way it ends in state 0 with its line's y1 at its y.
    if (c.rests)
      EXPECT_EQ(block.y, 1000 - 64);
    else
      EXPECT_GT(block.y, 1100);
    EXPECT_EQ(Line(top).y1, static_cast<uint32_t>(block.y));
    // Only stage 2, area 0 plays a quip when the block goes.
    const int quips = c.stage == 2 && c.area == 0 ? 1 : 0;
    EXPECT_EQ(SpawnCallCount("TriggerQuip"), quips);
  }
}

TEST_F(Platforms, NoLinePastTheTableIsWritten) {
  AreaMap before;
  for (int type : {GIMMICK_SEESAW, GIMMICK_FLOATING_ISLAND, GIMMICK_PENDULUM, GIMMICK_LIFT, GIMMICK_FALLING_BLOCK}) {
    SetUp();
    AddLine(TERRAIN_TOP, 0, 480, 2000, 480);
    player.slopenum = 200;
    player.slopef = 1;
    Put(0, type, 1000, 476, 200);
    std::memcpy(&before, &areaMaps[areaNumber], sizeof before);
    Frames(100);
    EXPECT_EQ(std::memcmp(&before, &areaMaps[areaNumber], sizeof before), 0) << type;
    EXPECT_EQ(player.x, 5000) << type;
  }
}

}  // namespace
