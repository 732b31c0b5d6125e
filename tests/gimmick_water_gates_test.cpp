// Water and magma, gates and their switches, whirlwind platforms and their
// switch, run through the gimmick driver on a small area in memory with the
// character placed where a test puts it.
#include <gtest/gtest.h>

#include <string>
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
#include "support/stage_harness.h"
#include "wrap/spawn_calls.h"
#include "writers/map_writer.h"

namespace {

using Args = std::vector<double>;

class WaterGates : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    stageNumber = 4;
    areaNumber = 1;
    player.x = 5000;
    player.y = 300;
    player.slopenum = 255;
    player.state = PSTATE_STAND;
    SeedRandom(0);
    ClearSpawnCalls();
  }

  static int AddLine(uint8_t type, int x1, int y1, int x2, int y2, uint8_t group = 0) {
    AreaMap& a = areaMaps[areaNumber];
    const int index = AddTerrainLine(a, type, static_cast<uint32_t>(x1), static_cast<uint32_t>(y1),
                                     static_cast<uint32_t>(x2), static_cast<uint32_t>(y2), 0, group);
    currentLineCount = a.lineCount;
    return index;
  }
  static TerrainLine& Line(int index) { return areaMaps[areaNumber].lines[index]; }

  static GimmickInstance& Put(int slot, int type, float x, float y, int trait = 0, int state = 1) {
    GimmickInstance& g = gimmicks[slot];
    g = GimmickInstance{};
    g.type = static_cast<int16_t>(type);
    g.selfIndex = static_cast<uint16_t>(slot);
    g.state = static_cast<int16_t>(state);
    g.x = x;
    g.y = y;
    g.trait = static_cast<uint16_t>(trait);
    return g;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      UpdateGimmicks();
      G_TIME += 1;
    }
  }
  static std::vector<Args> Calls(const std::string& name) {
    std::vector<Args> out;
    for (const SpawnCall& c : SpawnCallsOf(name)) out.push_back(c.args);
    return out;
  }
  // The character, on the ground, just starting the gauge attack.
  static void Tap() {
    player.state = PSTATE_ATTACK;
    player.attackNo = 21;
    player.frame = 0;
    player.time = 0;
  }
  static void StartWind(int kind = 6) {
    markedEnemyEvent.active = 1;
    markedEnemyEvent.kind = static_cast<uint8_t>(kind);
  }
};

// ---- Water and magma ------------------------------------------------------------

TEST_F(WaterGates, WaterSetsTheLevelAndTheStagesSplitLine) {
  struct Case {
    int stage;
    int32_t split;
  };
  for (const Case& c : {Case{2, 424}, Case{4, 600}, Case{1, -5}}) {
    SetUp();
    stageNumber = c.stage;
    waterSplitY = -5;
    GimmickInstance& water = Put(0, GIMMICK_WATER, 400, 400.75f);
    Frames(1);
    EXPECT_EQ(waterLevel, 400) << c.stage;
    EXPECT_EQ(waterSplitY, c.split) << c.stage;
    EXPECT_EQ(water.state, 2) << c.stage;
  }
  // On stage 4 the split line steps down as the camera moves right.
  stageNumber = 4;
  struct Step {
    float cameraX;
    int32_t split;
  };
  for (const Step& s :
       {Step{0, 600}, Step{3103.9f, 600}, Step{3104, 632}, Step{5183, 632}, Step{5184, 716}, Step{3000, 600}}) {
    cameraX = s.cameraX;
    Frames(1);
    EXPECT_EQ(waterSplitY, s.split) << s.cameraX;
  }
  // Elsewhere the split line stays where the water put it.
  stageNumber = 2;
  waterSplitY = 424;
  cameraX = 6000;
  Frames(1);
  EXPECT_EQ(waterSplitY, 424);
}

// The data set's stage-4 water lies in an area wide enough for all three steps.
TEST_F(WaterGates, TheGeneratedStage4WaterStepsItsSplitLine) {
  ASSERT_TRUE(StartStageHarness());
  stageNumber = 4;
  areaNumber = 7;
  ReadMapFile();
  ReadEnemyPlacements();
  ReadGimmickPlacements();
  SpawnAreaGimmicks();
  EXPECT_GT(areaMaps[7].widthTiles * 32, 5184 + 800);
  std::vector<int32_t> splits;
  for (float x : {0.0f, 0.0f, 3104.0f, 5184.0f}) {
    cameraX = x;
    UpdateGimmicks();
    splits.push_back(waterSplitY);
  }
  EXPECT_EQ(splits, (std::vector<int32_t>{600, 600, 632, 716}));
  EXPECT_GT(waterLevel, 480);  // under the floor
}

TEST_F(WaterGates, MagmaRaisesItsFlamesEverySixteenTicksExceptInItsFlood) {
  GimmickInstance& magma = Put(3, GIMMICK_MAGMA, 400, 700);
  Frames(40);
  // kind, x, y, actionArg, action, slot, frame, E_TIME, pattern, harmless, facing, angle
  const Args enemy{1, 400, 700, 7, 13, 999, 0, 0, 3, 0, 0, 0};
  // x, y, attackNo, action, frame, time, param
  const Args mine{400, 700, 76, 84, 0, 0, 0};
  EXPECT_EQ(Calls("SpawnEnemyAttackObject"), (std::vector<Args>{enemy, enemy, enemy}));  // ticks 1, 17, 33
  EXPECT_EQ(Calls("SpawnPlayerAttackObject"), (std::vector<Args>{mine, mine, mine}));
  EXPECT_EQ(waterLevel, 668);

  // Slow motion: only on ticks.
  ClearSpawnCalls();
  magma.timer = 1;
  slowMotionFrames = 10;
  for (int f = 1; f <= 3; ++f) {
    subStep = f;
    UpdateGimmicks();
  }
  EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), 0);
  slowMotionFrames = 0;
  subStep = 0;

  // The magma flood pauses them; another event does not.
  for (int kind : {11, 10}) {
    ClearSpawnCalls();
    waterLevel = 0;
    StartWind(kind);
    magma.timer = 1;
    Frames(1);
    EXPECT_EQ(SpawnCallCount("SpawnEnemyAttackObject"), kind == 11 ? 0 : 1) << kind;
    EXPECT_EQ(waterLevel, kind == 11 ? 0 : 668) << kind;
  }

  // Any other state rests until its timer reaches 24.
  magma.state = 5;
  magma.timer = 22;
  Frames(2);
  EXPECT_EQ(magma.state, 5);
  Frames(1);
  EXPECT_EQ(magma.state, 1);
  EXPECT_EQ(magma.timer, 1);
}

// ---- Gates ----------------------------------------------------------------------

TEST_F(WaterGates, ASwitchClosesItsGateAndOpensTheOneClosedBefore) {
  stageNumber = 2;
  // Three gates (traits 0, 1, 2) at y 320, each with its four lines, then a
  // trait-1 switch after them.
  std::vector<GimmickPlacement> placed;
  std::vector<int> wallOf;
  for (int trait = 0; trait < 3; ++trait) {
    const int x = 1000 + 200 * trait;
    wallOf.push_back(AddLine(TERRAIN_RIGHT, x, 0, x, 0, static_cast<uint8_t>(trait)));
    AddLine(TERRAIN_LEFT, x + 32, 0, x + 32, 0, static_cast<uint8_t>(trait));
    AddLine(TERRAIN_TOP, x, 0, x + 32, 0, static_cast<uint8_t>(trait));
    AddLine(TERRAIN_BUTTOM, x, 0, x + 32, 0, static_cast<uint8_t>(trait));
    placed.push_back(MakeGimmickPlacement(GIMMICK_GATE, x, 320, trait, 0));
  }
  placed.push_back(MakeGimmickPlacement(GIMMICK_GATE_SWITCH, 1600, 420, 1, 0));
  for (size_t i = 0; i < placed.size(); ++i) gimmickPlacements[areaNumber * MAX_PLACEMENTS + i] = placed[i];
  gimmickPlacementCounts[areaNumber] = static_cast<int32_t>(placed.size());
  SpawnAreaGimmicks();
  EXPECT_EQ(gimmicks[0].param, 0);  // only the first is closed
  EXPECT_EQ(gimmicks[1].param, 128);
  EXPECT_EQ(gimmicks[2].param, 128);
  // A closed gate at y 320: walls 328..448, top 328, bottom 448.
  const int w = wallOf[0];
  EXPECT_EQ(
      (std::vector<uint32_t>{Line(w).y1, Line(w).y2, Line(w + 1).y1, Line(w + 1).y2, Line(w + 2).y1, Line(w + 3).y1}),
      (std::vector<uint32_t>{328, 448, 328, 448, 328, 448}));
  EXPECT_EQ(Line(wallOf[1]).y1, 456u);

  GimmickInstance& lever = gimmicks[3];
  lever.state = 2;
  lever.timer = 1;
  player.x = 100;
  Frames(1);
  EXPECT_EQ(Calls("StartPlayerAttack"), (std::vector<Args>{{69}}));
  EXPECT_EQ(player.tmp1, 2);
  Frames(10);
  ASSERT_EQ(lever.timer, 12);
  Frames(1);
  // The dust rises at the switch, the character stays where it was.
  EXPECT_EQ(Calls("SpawnAmbientParticle"), (std::vector<Args>{{8, 436, 1616}}));
  EXPECT_EQ(player.x, 100);
  Frames(35);
  ASSERT_EQ(lever.timer, 48);
  ClearSpawnCalls();
  Frames(1);
  EXPECT_EQ(player.gimmickLink, 1);
  EXPECT_EQ(player.gimmickLinkB, 0);
  EXPECT_EQ(lever.state, 1);
  EXPECT_EQ(shakeFrames, 16);
  EXPECT_EQ(Calls("PlaySoundEffect"), (std::vector<Args>{{SE_SHOT04, 1}}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gimmicks[i].state, 2) << i;

  // Each frame the gate runs with t = its timer: the offsets at t 1, 8 and 16.
  std::vector<std::vector<int>> at;  // t -> params of the three gates
  for (int t = 0; t <= 16; ++t) {
    Frames(1);
    if (t == 1 || t == 8 || t == 16) at.push_back({gimmicks[0].param, gimmicks[1].param, gimmicks[2].param});
  }
  EXPECT_EQ(at, (std::vector<std::vector<int>>{{0, 127, 128}, {32, 96, 128}, {128, 0, 128}}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gimmicks[i].state, 1) << i;
  EXPECT_EQ(Line(wallOf[1]).y1, 328u);
  EXPECT_EQ(Line(wallOf[0]).y1, 456u);
}

TEST_F(WaterGates, AGateKeepsTheCharacterOnItsTop) {
  const int top = AddLine(TERRAIN_TOP, 1000, 448, 1032, 448, 1);
  AddLine(TERRAIN_BUTTOM, 1000, 568, 1032, 568, 1);
  GimmickInstance& gate = Put(0, GIMMICK_GATE, 1016, 320, 1, 2);
  player.gimmickLinkB = 1;  // rising
  player.gimmickLink = 0;
  gate.timer = 8;
  player.x = 1016;
  player.jumpf = 0;
  player.slopef = 1;
  player.slopenum = static_cast<uint16_t>(top);
  Frames(1);
  EXPECT_EQ(gate.param, 32);
  EXPECT_EQ(Line(top).y1, 360u);
  EXPECT_EQ(player.y, 360 - 32);
}

TEST_F(WaterGates, ASwitchPromptsWhenFacedWithinReach) {
  struct Case {
    const char* name;
    float x, y;
    int facing, jumpf, link;
    bool prompt;
  };
  // The switch stands at (1000, 400).
  const Case cases[] = {
      {"left of it, facing right", 850, 400, 0, 0, 0, true},
      {"right of it, facing left", 1100, 300, 1, 0, 0, true},
      {"just out of reach", 1000 - 192, 400, 0, 0, 0, false},
      {"diagonal within reach", 1000 - 135, 400 - 135, 0, 0, 0, true},
      {"turned away", 850, 400, 1, 0, 0, false},
      {"in the air", 850, 400, 0, 1, 0, false},
      {"its group is already closed", 850, 400, 0, 0, 2, false},
      {"a group equal mod 3 is not closed by it", 850, 400, 0, 0, 5, true},
  };
  for (const Case& c : cases) {
    SetUp();
    GimmickInstance& lever = Put(5, GIMMICK_GATE_SWITCH, 1000, 400, 2);
    player.x = c.x;
    player.y = c.y;
    player.facing = static_cast<uint8_t>(c.facing);
    player.jumpf = static_cast<uint8_t>(c.jumpf);
    player.gimmickLink = static_cast<uint8_t>(c.link);
    Frames(1);
    EXPECT_EQ(player.gimmickFlag, c.prompt ? 1 : 0) << c.name;
    EXPECT_EQ(lever.state, 1) << c.name;
    if (!c.prompt) continue;
    EXPECT_EQ(player.gimmickValue, 5) << c.name;
    EXPECT_EQ(player.gimmickTimer, 12) << c.name;
    // Turning away withdraws it.
    player.facing = static_cast<uint8_t>(1 - player.facing);
    Frames(1);
    EXPECT_EQ(player.gimmickFlag, 0) << c.name;
  }

  // Another gimmick's prompt is left alone; the tap starts the switch.
  GimmickInstance& lever = Put(5, GIMMICK_GATE_SWITCH, 1000, 400, 2);
  player.x = 900;
  player.y = 400;
  player.facing = 0;
  player.gimmickFlag = 1;
  player.gimmickValue = 9;
  Frames(1);
  EXPECT_EQ(player.gimmickValue, 9);
  player.facing = 1;
  Frames(1);
  EXPECT_EQ(player.gimmickFlag, 1);
  player.gimmickFlag = 0;
  player.facing = 0;
  Tap();
  Frames(1);
  EXPECT_EQ(lever.state, 2);
  EXPECT_EQ(player.gimmickFlag, 0);
  EXPECT_EQ(lever.timer, 1);
}

// ---- Whirlwinds ---------------------------------------------------------------------

class Whirlwinds : public WaterGates {
 protected:
  void SetUp() override {
    WaterGates::SetUp();
    // A switch in slot 0 and platforms in slots 1 and 2, each with a bridge
    // line of its own group parked off the stage.
    Put(0, GIMMICK_WHIRLWIND_SWITCH, 600, 400, 0, 2);
    Put(1, GIMMICK_WHIRLWIND, 800, 300.5f, 0, 2);
    Put(2, GIMMICK_WHIRLWIND, 1000, 200, 0, 2);
    AddLine(TERRAIN_TOP, 0, 0, 10, 0, 1);  // not a bridge: stays
    bridge1 = AddLine(TERRAIN_BRIDGE, 10784, 300, 10848, 300, 1);
    bridge2 = AddLine(TERRAIN_BRIDGE, 10984, 200, 11048, 200, 2);
    StartWind();
    player.x = 620;
    player.y = 420;
  }
  int bridge1 = 0, bridge2 = 0;
};

TEST_F(Whirlwinds, TheSwitchLaysThePlatformsLinesAndTheCalmSendsThemAway) {
  GimmickInstance& lever = gimmicks[0];
  // Within 64 pixels on the ground the switch prompts; out of reach it withdraws.
  // The platforms swirl every four ticks while they wait: direction 180, kind
  // 144, under the platform, speed 0.5, life 48, param 0, angle 0.
  Frames(1);
  EXPECT_EQ(player.gimmickFlag, 1);
  EXPECT_EQ(player.gimmickValue, 0);
  EXPECT_EQ(Calls("SpawnMovingHighEffect"),
            (std::vector<Args>{{180, 144, 800, 332.5, 0.5, 48, 0, 0}, {180, 144, 1000, 232, 0.5, 48, 0, 0}}));
  player.x = 600 - 64;
  player.y = 400;
  Frames(1);
  EXPECT_EQ(player.gimmickFlag, 0);
  player.x = 620;
  player.jumpf = 1;
  Frames(1);
  EXPECT_EQ(player.gimmickFlag, 0);
  player.jumpf = 0;
  Tap();
  ClearSpawnCalls();
  Frames(1);
  EXPECT_EQ(lever.state, 3);
  EXPECT_EQ(player.gimmickFlag, 0);
  EXPECT_EQ(lever.timer, 1);
  EXPECT_EQ(SpawnCallCount("SpawnMovingHighEffect"), 0);  // their tick 3

  Frames(15);  // the switch's ticks 1..15
  EXPECT_EQ(Calls("StartPlayerAttack"), (std::vector<Args>{{69}}));
  EXPECT_EQ(player.tmp1, 2);
  EXPECT_EQ(gimmicks[1].state, 2);
  ClearSpawnCalls();
  Frames(1);  // tick 16: the platforms after the switch start this frame
  EXPECT_EQ(gimmicks[1].state, 3);
  EXPECT_EQ(gimmicks[2].state, 3);
  EXPECT_EQ(gimmicks[1].timer, 1);
  EXPECT_EQ(shakeFrames, 16);
  EXPECT_EQ(Calls("PlaySoundEffect"), (std::vector<Args>{{SE_SHOT01, 1}}));
  EXPECT_EQ(Line(bridge1).x1, 10784u);  // not yet
  ClearSpawnCalls();
  Frames(1);  // their tick 1
  EXPECT_EQ((std::vector<uint32_t>{Line(bridge1).x1, Line(bridge1).x2, Line(bridge1).y1, Line(bridge1).y2}),
            (std::vector<uint32_t>{768, 832, 300, 300}));
  EXPECT_EQ((std::vector<uint32_t>{Line(bridge2).x1, Line(bridge2).x2, Line(bridge2).y1}),
            (std::vector<uint32_t>{968, 1032, 200}));
  EXPECT_EQ(Calls("SpawnEffect"),
            (std::vector<Args>{{145, 3000, 800, 324.5, 0, 0, 0}, {145, 3000, 1000, 224, 0, 0, 0}}));
  EXPECT_EQ(Line(0).x1, 0u);

  // The wind stops: the lines leave the stage and all three wait again.
  markedEnemyEvent.active = 0;
  Frames(1);
  EXPECT_EQ(Line(bridge1).x1, 10768u);
  EXPECT_EQ(Line(bridge1).x2, 10832u);
  EXPECT_EQ(Line(bridge2).x1, 10968u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gimmicks[i].state, 1) << i;
    EXPECT_EQ(gimmicks[i].timer, 1) << i;
  }
  Frames(1);
  EXPECT_EQ(Line(bridge1).x1, 10768u);  // once
}

TEST_F(Whirlwinds, APlatformStillWaitingMovesNoLineWhenTheWindStops) {
  gimmicks[1].timer = 7;
  StartWind(5);  // another event: no wind
  Frames(1);
  EXPECT_EQ(gimmicks[1].state, 1);
  EXPECT_EQ(gimmicks[1].timer, 1);
  EXPECT_EQ(gimmicks[0].state, 1);
  EXPECT_EQ(Line(bridge1).x1, 10784u);
  // Waiting in state 1, nothing wakes them again but the event's start.
  StartWind();
  Frames(4);
  EXPECT_EQ(gimmicks[1].state, 1);
  EXPECT_EQ(SpawnCallCount("SpawnMovingHighEffect"), 0);
}

}  // namespace
