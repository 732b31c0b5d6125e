// Gimmick instances: the area's placements turned into instances, sub-spawns,
// the per-frame driver around the behaviours, the stand-in owners of the
// attack objects they raise, and the generated areas that show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/gimmicks.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"
#include "wrap/spawn_calls.h"
#include "writers/map_writer.h"

namespace {

// Each test starts from ResetGameState with trig tables built, stage 1, area 2, leaveEarlyType at
// -1 and an empty spawn-call log. Tests also call SetUp mid-test to start a fresh sub-case.
class Gimmicks : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    BuildTrigTables();
    stageNumber = 1;
    areaNumber = 2;
    leaveEarlyType = -1;
    ClearSpawnCalls();
  }

  // Places gimmicks in the current area and spawns them.
  static void Place(const std::vector<GimmickPlacement>& placements) {
    // Placements sit in one flat table of MAX_PLACEMENTS per area, so area 2's i-th entry is at 2
    // * MAX_PLACEMENTS + i. Only entries 0 to size-1 are written and the count is set to size, so
    // a shorter list leaves older entries past the count.
    for (size_t i = 0; i < placements.size(); ++i) gimmickPlacements[areaNumber * MAX_PLACEMENTS + i] = placements[i];
    gimmickPlacementCounts[areaNumber] = static_cast<int32_t>(placements.size());
    SpawnAreaGimmicks();
  }

  // Appends a zero-length line of the given type and group to the current area, mirrors its line
  // count into currentLineCount and returns the new index, which tests pass as a gimmick's trait.
  static int AddLine(uint8_t type, uint8_t group, uint8_t prevLine = 255) {
    AreaMap& a = areaMaps[areaNumber];
    const int index = AddTerrainLine(a, type, 0, 0, 0, 0, 0, group, prevLine);
    currentLineCount = a.lineCount;
    return index;
  }
};

GimmickPlacement P(int type, int x, int y, int trait = 0, int facing = 0) {
  return MakeGimmickPlacement(type, x, y, trait, facing);
}

// All eight gimmicks sit on (100, 200), and the table shows each type's start. Slot 0 moves to
// (116, 232), while the floating island in slot 2 stays at (100, 200) with state 4 and param 4.
// Type 44 still gets a slot.
TEST_F(Gimmicks, PlacedGimmicksStartByType) {
  stageNumber = 0;
  Place({P(GIMMICK_CHIMYAKU, 100, 200, 3), P(GIMMICK_SPEAR_TRAP, 100, 200), P(GIMMICK_FLOATING_ISLAND, 100, 200, 5),
         P(GIMMICK_PENDULUM, 100, 200, 6), P(GIMMICK_FALLING_BLOCK, 100, 200, 7), P(GIMMICK_BEAR_TRAP, 100, 200, 1, 1),
         P(GIMMICK_SEESAW, 100, 200, 9, 1), P(44, 100, 200)});
  struct Want {
    float x, y;
    int16_t state;
    uint16_t param;
  };
  const Want want[] = {{116, 232, 1, 0}, {116, 216, 1, 0}, {100, 200, 4, 4}, {100, 176, 1, 4},
                       {116, 200, 1, 0}, {116, 216, 1, 0}, {100, 176, 1, 4}, {116, 216, 1, 0}};
  for (int i = 0; i < 8; ++i) {
    const GimmickInstance& g = gimmicks[i];
    EXPECT_EQ(g.selfIndex, i);
    EXPECT_EQ(g.x, want[i].x) << i;
    EXPECT_EQ(g.y, want[i].y) << i;
    EXPECT_EQ(g.state, want[i].state) << i;
    EXPECT_EQ(g.param, want[i].param) << i;
    EXPECT_EQ(g.timer, 0) << i;
    // All 16 history entries start at the spawn position, cut to int16.
    for (int h = 0; h < 16; ++h) {
      EXPECT_EQ(g.historyX[h], static_cast<int16_t>(want[i].x)) << i;
      EXPECT_EQ(g.historyY[h], static_cast<int16_t>(want[i].y)) << i;
    }
  }
  EXPECT_EQ(gimmicks[0].trait, 3);
  EXPECT_EQ(gimmicks[5].facing, 1);
  EXPECT_EQ(gimmicks[8].state, 0);
  // Spears fire on their own from stage 1 on.
  stageNumber = 1;
  // Re-placing overwrites slot 0: under stage 1 the same spear trap starts with param 1, not 0.
  Place({P(GIMMICK_SPEAR_TRAP, 100, 200)});
  EXPECT_EQ(gimmicks[0].param, 1);
}

TEST_F(Gimmicks, LauncherSeesawTiltsItsPlank) {
  // Both planks are seesaw lines with prevLine 64. The first belongs to a launcher (facing 0) and
  // the second to a balance seesaw (facing 1), whose x1 of 5 marks it as untouched.
  const int plank = AddLine(TERRAIN_SEESAW, 0, 64);
  const int balancePlank = AddLine(TERRAIN_SEESAW, 0, 64);
  areaMaps[2].lines[balancePlank].x1 = 5;
  Place({P(GIMMICK_SEESAW, 1000, 500, plank, 0), P(GIMMICK_SEESAW, 300, 500, balancePlank, 1)});
  const TerrainLine& l = areaMaps[2].lines[plank];
  EXPECT_EQ(l.angle, 60);
  // For x 1000 and y 500 the plank ends at (944, 532) and (1055, 468), 56 left and 55 right of the
  // gimmick and 32 on either side of its y. The gimmick itself rises to 476.
  EXPECT_EQ(l.x1, 944u);
  EXPECT_EQ(l.y1, 532u);
  EXPECT_EQ(l.x2, 1055u);
  EXPECT_EQ(l.y2, 468u);
  EXPECT_EQ(areaMaps[2].lines[balancePlank].x1, 5u);  // a balance seesaw leaves its line alone
  EXPECT_EQ(gimmicks[0].x, 1000);
  EXPECT_EQ(gimmicks[0].y, 476);

  // Near the left edge the lower end lies left of 0: stored through a signed
  // integer, it wraps as that integer would.
  SetUp();
  const int edge = AddLine(TERRAIN_SEESAW, 0, 64);
  Place({P(GIMMICK_SEESAW, 10, 500, edge, 0)});
  EXPECT_EQ(areaMaps[2].lines[edge].x1, static_cast<uint32_t>(-45));
  EXPECT_EQ(areaMaps[2].lines[edge].x2, 65u);

  // An owned line index of 128 or more writes no line.
  SetUp();
  Place({P(GIMMICK_SEESAW, 1000, 500, 200, 0)});
  EXPECT_EQ(gimmicks[0].state, 1);
  for (const TerrainLine& line : areaMaps[2].lines) EXPECT_EQ(line.angle, 0);
}

TEST_F(Gimmicks, GatesStartOpenOrClosedWithTheirGroupsLines) {
  // With link 1 the gate of trait 4 stands closed and the gate of trait 2 opens. Each gate moves
  // only the lines whose group equals its trait.
  player.gimmickLink = 1;
  const int wall = AddLine(TERRAIN_RIGHT, 4);
  const int top = AddLine(TERRAIN_TOP, 4);
  const int bottom = AddLine(TERRAIN_BUTTOM, 4);
  const int other = AddLine(TERRAIN_TOP, 5);
  const int openWall = AddLine(TERRAIN_LEFT, 2);
  Place({P(GIMMICK_GATE, 320, 400, 4), P(GIMMICK_GATE, 640, 400, 2)});
  const TerrainLine* lines = areaMaps[2].lines;
  EXPECT_EQ(gimmicks[0].param, 0);  // 4 mod 3 = 1 mod 3: closed
  EXPECT_EQ(gimmicks[0].y, 400);
  // For a closed gate at y 400, its group spans 408 to 528, that is 8 below its y to 128 past
  // that. Tops take the upper end, bottoms the lower, and walls both.
  EXPECT_EQ(lines[wall].y1, 408u);
  EXPECT_EQ(lines[wall].y2, 528u);
  EXPECT_EQ(lines[top].y1, 408u);
  EXPECT_EQ(lines[top].y2, 408u);
  EXPECT_EQ(lines[bottom].y1, 528u);
  EXPECT_EQ(lines[bottom].y2, 528u);
  EXPECT_EQ(lines[other].y1, 0u);
  EXPECT_EQ(gimmicks[1].param, 128);  // open: sunk by 128
  // The open gate's wall takes the same span pushed down 128: 408 + 128 = 536 and 528 + 128 = 656.
  EXPECT_EQ(lines[openWall].y1, 536u);
  EXPECT_EQ(lines[openWall].y2, 656u);
}

TEST_F(Gimmicks, SubSpawnsTakeTheFirstFreeSlotAndTheirParentsValues) {
  Place({P(GIMMICK_CAGE_SWITCH, 300, 400, 0, 1)});
  // Slot 1 is marked taken, so the cage skips it and lands in slot 2.
  gimmicks[1].state = 2;  // taken
  SpawnGimmick(GIMMICK_CAGE, 0, 0);
  const GimmickInstance& cage = gimmicks[2];
  EXPECT_EQ(cage.state, 1);
  EXPECT_EQ(cage.selfIndex, 2);
  // With parent 0 the cage copies the switch's trait and facing. It starts 16 right and 16 down of
  // the switch's (300, 400), then 500 higher when the argument is 0.
  EXPECT_EQ(cage.trait, 0);
  EXPECT_EQ(cage.facing, 1);
  EXPECT_EQ(cage.x, 316);
  EXPECT_EQ(cage.y, 416 - 500);
  EXPECT_EQ(cage.historyY[15], -84);
  SpawnGimmick(GIMMICK_CAGE, 0, 1);
  // An argument of 1 starts it falling instead: state 3, velocity (1, -2), at the switch's own
  // height of 416.
  EXPECT_EQ(gimmicks[3].state, 3);
  EXPECT_EQ(gimmicks[3].velX, 1);
  EXPECT_EQ(gimmicks[3].velY, -2);
  EXPECT_EQ(gimmicks[3].y, 416);
  SpawnGimmick(GIMMICK_ROCK_SWITCH, 0, 1234);
  EXPECT_EQ(gimmicks[4].x, 1234);
  EXPECT_EQ(gimmicks[4].y, -100);

  // Water and magma appear in the view; water asks for its surface effect.
  cameraX = 2500;
  SpawnGimmick(GIMMICK_WATER, 0, 600);
  // Water lands at cameraX + 400 = 2900 and 8 below the argument, at 608. Magma takes the
  // argument's y unchanged.
  EXPECT_EQ(gimmicks[5].x, 2900);
  EXPECT_EQ(gimmicks[5].y, 608);
  ASSERT_EQ(SpawnCallCount("SpawnStageEffect"), 1);
  EXPECT_EQ(SpawnCalls()[0].args, (std::vector<double>{STAGE_FX_WATER_SURFACE, 100, 0, 0}));
  SpawnGimmick(GIMMICK_MAGMA, 0, 600);
  EXPECT_EQ(gimmicks[6].y, 600);

  // A wildfire rises from the attack object it names.
  attackObjects[700].posX = 800;
  attackObjects[700].posY = 450;
  SpawnGimmick(GIMMICK_WILDFIRE, 700, 9);
  // The wildfire stands at attack object 700's x and 2 above its y (450 - 2 = 448). It keeps the
  // object's index as its trait and the argument as its param.
  EXPECT_EQ(gimmicks[7].x, 800);
  EXPECT_EQ(gimmicks[7].y, 448);
  EXPECT_EQ(gimmicks[7].facing, 0);
  EXPECT_EQ(gimmicks[7].trait, 700);
  EXPECT_EQ(gimmicks[7].param, 9);

  // Parents that name nothing: no wildfire at all, no parent values otherwise.
  SpawnGimmick(GIMMICK_WILDFIRE, 768, 9);
  // 768 makes no wildfire, so slot 8 is still the first free slot for the cage below.
  EXPECT_EQ(gimmicks[8].state, 0);
  SpawnGimmick(GIMMICK_CAGE, 999, 1);
  EXPECT_EQ(gimmicks[8].state, 3);
  // Parent 999 supplies no parent values: the cage starts at x 0 but still stores 999 as its
  // trait.
  EXPECT_EQ(gimmicks[8].x, 0);
  EXPECT_EQ(gimmicks[8].trait, 999);

  // A full table takes nothing more.
  for (GimmickInstance& g : gimmicks) g.state = g.state != 0 ? g.state : 1;
  GimmickInstance before[GIMMICK_COUNT];
  std::memcpy(before, gimmicks, sizeof gimmicks);
  SpawnGimmick(GIMMICK_CAGE, 0, 0);
  // A byte-wise compare of the whole table shows that the call wrote nothing.
  EXPECT_EQ(std::memcmp(before, gimmicks, sizeof gimmicks), 0);
}

// One UpdateGimmicks call runs over types 1 to 20, placed at x 32 * type and y 64. The spawn log
// shows the behaviour each type reached, while positions, timers and histories show the driver's
// own work.
TEST_F(Gimmicks, DriverKeepsHistoriesCountsTicksAndSendsEachTypeToItsFamily) {
  std::vector<GimmickPlacement> all;
  for (int type = 1; type <= 20; ++type) all.push_back(P(type, 32 * type, 64));
  Place(all);
  for (GimmickInstance& g : gimmicks) g.state = g.state == 4 ? 1 : g.state;  // the island too
  gimmicks[6].velX = 1.5f;                                                   // the rolling rock
  gimmicks[6].velY = -0.25f;
  // The timer check below expects only the instance at index 15 to keep timer 0.
  gimmicks[19].velX = 2;  // a type no behaviour knows
  leaveEarlyType = GIMMICK_GATE;
  UpdateGimmicks();

  const char* family[20];
  for (int type : {1, 2, 3, 4, 5, 6, 8}) family[type - 1] = "UpdateTrapGimmick";
  for (int type : {9, 10, 11, 12, 15}) family[type - 1] = "UpdatePlatformGimmick";
  for (int type : {13, 14, 16, 17, 18, 19}) family[type - 1] = "UpdateWaterGateGimmick";
  std::vector<std::pair<std::string, int>> got, want;
  for (const SpawnCall& c : SpawnCalls()) got.push_back({c.name, static_cast<int>(c.args[0])});
  // Type 7 (the rolling rock) and type 20 are expected to reach no behaviour.
  for (int type = 1; type <= 19; ++type)
    if (type != 7) want.push_back({family[type - 1], type});
  EXPECT_EQ(got, want);

  const GimmickInstance& rock = gimmicks[6];
  // At normal speed one update moves four times the velocity: 1.5 * 4 = 6 right and -0.25 * 4 = -1
  // up, from (7 * 32 + 16, 64 + 16).
  EXPECT_EQ(rock.x, 7 * 32 + 16 + 6);
  EXPECT_EQ(rock.y, 64 + 16 - 1);
  // Type 20 reaches no behaviour yet still moves 2 * 4 = 8.
  EXPECT_EQ(gimmicks[19].x, 20 * 32 + 16 + 8);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(gimmicks[i].timer, i == 15 ? 0 : 1) << "type " << i + 1;

  // Normal speed: the newest four entries are this frame's, the rest moved back by four.
  EXPECT_EQ(rock.historyX[0], 7 * 32 + 16);
  EXPECT_EQ(rock.historyX[3], 7 * 32 + 16);
  UpdateGimmicks();
  for (int h = 0; h < 4; ++h) EXPECT_EQ(rock.historyX[h], 7 * 32 + 16 + 6) << h;
  for (int h = 4; h < 16; ++h) EXPECT_EQ(rock.historyX[h], 7 * 32 + 16) << h;
  UpdateGimmicks();
  EXPECT_EQ(rock.historyX[4], 7 * 32 + 16 + 6);
  EXPECT_EQ(rock.historyX[8], 7 * 32 + 16);

  // Slow motion: one entry, a quarter of the move, the timer on ticks only.
  slowMotionFrames = 50;
  const float x0 = rock.x;
  const int32_t timer0 = rock.timer;
  for (int f = 0; f < 8; ++f) {
    subStep = f % 4;
    UpdateGimmicks();
    // Each sub-step shifts the history by one and records the position before its own 1.5 move, so
    // entry 1 lies 3 behind x.
    EXPECT_EQ(rock.historyX[0], static_cast<int16_t>(rock.x - 1.5f)) << f;
    if (f > 0) EXPECT_EQ(rock.historyX[1], static_cast<int16_t>(rock.x - 3.0f)) << f;
  }
  // Eight quarter-moves total 8 * 1.5 = 12, the same as two normal frames. The timer ticks once
  // per cycle of four sub-steps.
  EXPECT_EQ(rock.x, x0 + 8 * 1.5f);
  EXPECT_EQ(rock.timer, timer0 + 2);
}

TEST_F(Gimmicks, AttackObjectsRiseThroughStandInOwners) {
  Place({P(GIMMICK_SPEAR_TRAP, 400, 300), P(GIMMICK_ROCK_SWITCH, 0, 0)});
  // The player's fields get distinct values so that any of them leaking into a logged attack would
  // show.
  player.x = 50;
  player.action = 2;
  player.attackNo = 5;
  player.frame = 3;
  player.time = 17;
  player.LIFE = 321;
  RaiseEnemyAttack(gimmicks[0], 4);
  RaisePlayerAttack(gimmicks[1], 75, 83, 300);
  // The enemy attack starts 16 right and down of the trap at (416, 316), with action 10 and slot
  // 999. The player attack starts at (16, 16) with frame and time 0, not the player's 3 and 17.
  ASSERT_EQ(SpawnCalls().size(), 2u);
  // kind, x, y, actionArg, action, slot, frame, E_TIME, pattern, harmless, facing, angle
  EXPECT_EQ(SpawnCalls()[0].args, (std::vector<double>{1, 416, 316, 4, 10, 999, 0, 0, 0, 0, 0, 0}));
  // x, y, attackNo, action, frame, time, param
  EXPECT_EQ(SpawnCalls()[1].args, (std::vector<double>{16, 16, 75, 83, 0, 0, 300}));
  const EnemySlot owner = GimmickEnemyOwner(gimmicks[1], 5);
  EXPECT_EQ(owner.E_LIFE + owner.state + owner.hitStop, 0);
  // The owner copy keeps the character's LIFE of 321.
  EXPECT_EQ(PlayerOwnerCopy(1, 2, 85).LIFE, 321);
  EXPECT_EQ(player.x, 50);  // the character itself stays where it is
  EXPECT_EQ(player.action, 2);
}

// The generated data set: one area of every type, one area of water.
class GeneratedGimmicks : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // If the harness fails to start, the test stops before its body runs.
    ASSERT_TRUE(StartStageHarness());
  }
};

TEST_F(GeneratedGimmicks, TheShowcaseAreaHoldsEveryTypeWithTheLinesItReads) {
  stageNumber = 4;
  areaNumber = 7;
  ReadMapFile();
  ReadEnemyPlacements();
  ReadGimmickPlacements();
  player.gimmickLink = 0;
  SpawnAreaGimmicks();
  bool seen[20] = {};
  for (const GimmickInstance& g : gimmicks) {
    if (g.state == 0) continue;
    ASSERT_GE(g.type, 1);
    ASSERT_LE(g.type, 19);
    seen[g.type] = true;
    const TerrainLine& line = areaMaps[7].lines[g.trait < 128 ? g.trait : 0];
    switch (g.type) {
      case GIMMICK_SEESAW:
        EXPECT_EQ(line.type, TERRAIN_SEESAW);
        EXPECT_GT(line.prevLine, 0);
        if (g.facing == 0) EXPECT_EQ(line.angle, 60);
        break;
      case GIMMICK_FLOATING_ISLAND:
      case GIMMICK_PENDULUM:
      case GIMMICK_LIFT:
      case GIMMICK_FALLING_BLOCK: EXPECT_EQ(line.type, TERRAIN_FLOAT) << "type " << g.type; break;
      case GIMMICK_GATE: {
        EXPECT_GE(g.trait, 1);
        int lines = 0;
        for (int i = 0; i < currentLineCount; ++i) lines += areaMaps[7].lines[i].group == g.trait;
        EXPECT_GT(lines, 0);
        break;
      }
      case GIMMICK_WHIRLWIND: {
        int bridges = 0;
        for (int i = 0; i < currentLineCount; ++i) {
          const TerrainLine& l = areaMaps[7].lines[i];
          // A whirlwind owns exactly one bridge line grouped under its own slot index, then gets
          // its switch's spawn-point check.
          if (l.group == g.selfIndex && l.type == TERRAIN_BRIDGE) bridges += 1;
        }
        EXPECT_EQ(bridges, 1);
        [[fallthrough]];
      }
      case GIMMICK_WHIRLWIND_SWITCH: {
        // Woken by the marked-enemy event (kind 6) of the enemy at spawn point `trait`.
        const EnemyPlacement* point = SpawnPointAt(g.trait);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(enemyKindStatsDefaults[point->kind].markEvent, 6);
        break;
      }
      default: break;
    }
  }
  for (int type = 1; type <= 19; ++type) EXPECT_TRUE(seen[type]) << "type " << type;
  // A few hundred frames of the driver, normal and slow, on the real area.
  for (int f = 0; f < 300; ++f) {
    slowMotionFrames = f < 150 ? 0 : 1;
    subStep = f < 150 ? 0 : f % 4;
    UpdateGimmicks();
  }
  slowMotionFrames = 0;
  subStep = 0;
}

TEST_F(GeneratedGimmicks, EveryStageHasItsLeyLinesAndStageZeroItsTraps) {
  const int leyLines[7] = {4, 8, 8, 8, 7, 4, 1};
  for (int stage = 0; stage <= 6; ++stage) {
    stageNumber = stage;
    ReadMapFile();  // the placement file holds as many areas as the map file
    ReadGimmickPlacements();
    std::vector<int> traits;
    for (int area = 0; area < 8; ++area) {
      if (area == 7 && stage == 4) continue;  // the showcase has one of its own
      for (int i = 0; i < gimmickPlacementCounts[area]; ++i) {
        const GimmickPlacement& p = gimmickPlacements[area * MAX_PLACEMENTS + i];
        if (p.type == GIMMICK_CHIMYAKU) traits.push_back(p.trait);
      }
    }
    // Sorted traits equal to 0..n-1 means each ley-line number appears once with no gap. Stage 1,
    // for example, holds 0 to 7.
    std::sort(traits.begin(), traits.end());
    std::vector<int> want(leyLines[stage]);
    for (int k = 0; k < leyLines[stage]; ++k) want[k] = k;
    EXPECT_EQ(traits, want) << "stage " << stage;
  }
  stageNumber = 0;
  ReadMapFile();
  ReadGimmickPlacements();
  std::vector<std::pair<int, int>> traps;  // type, trait
  // Area 1's placements start at MAX_PLACEMENTS, and the traps are compared in file order.
  for (int i = 0; i < gimmickPlacementCounts[1]; ++i) {
    const GimmickPlacement& p = gimmickPlacements[MAX_PLACEMENTS + i];
    if (p.type != GIMMICK_CHIMYAKU) traps.push_back({p.type, p.trait});
  }
  EXPECT_EQ(traps, (std::vector<std::pair<int, int>>{{GIMMICK_BEAR_TRAP, 0},
                                                     {GIMMICK_CAGE_SWITCH, 0},
                                                     {GIMMICK_SPEAR_TRAP, 1},
                                                     {GIMMICK_SPEAR_TRAP, 1},
                                                     {GIMMICK_SPEAR_TRAP, 2},
                                                     {GIMMICK_WILDFIRE, 0},
                                                     {GIMMICK_ROCK_SWITCH, 0}}));
}

TEST_F(GeneratedGimmicks, TheGateAreaStandsTheThirdGateAndSinksTheOtherTwo) {
  stageNumber = 3;
  areaNumber = 2;
  ReadMapFile();
  ReadGimmickPlacements();
  player.gimmickLink = 0;
  // With link 0 only the gate of trait 3 stands closed and the others sink by 128. Each gate has a
  // switch of the same trait.
  SpawnAreaGimmicks();
  std::vector<std::pair<int, int>> gates, switches;  // trait, param
  for (const GimmickInstance& g : gimmicks) {
    if (g.state == 0) continue;
    if (g.type == GIMMICK_GATE) gates.push_back({g.trait, g.param});
    if (g.type == GIMMICK_GATE_SWITCH) switches.push_back({g.trait, 0});
  }
  EXPECT_EQ(gates, (std::vector<std::pair<int, int>>{{1, 128}, {2, 128}, {3, 0}}));
  EXPECT_EQ(switches, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 0}}));
  // Each gate owns four lines; the standing one rises from the floor.
  int grouped[4] = {};
  // Groups 0 to 3 are tallied and only 1 to 3 are checked, at four lines each. The standing gate's
  // bottom line lies at 480.
  for (int i = 0; i < currentLineCount; ++i) {
    const TerrainLine& l = areaMaps[2].lines[i];
    if (l.group < 4) grouped[l.group] += 1;
    if (l.group == 3 && l.type == TERRAIN_BUTTOM) EXPECT_EQ(l.y1, 480u);
  }
  EXPECT_EQ(grouped[1], 4);
  EXPECT_EQ(grouped[2], 4);
  EXPECT_EQ(grouped[3], 4);
}

TEST_F(GeneratedGimmicks, TheWaterAreaIsReadyForIce) {
  stageNumber = 2;
  areaNumber = 1;
  ReadMapFile();
  ReadGimmickPlacements();
  SpawnAreaGimmicks();
  int water = 0;
  for (const GimmickInstance& g : gimmicks) water += g.state != 0 && g.type == GIMMICK_WATER;
  EXPECT_EQ(water, 1);
  ASSERT_GT(currentLineCount, 70);
  for (int index : {54, 64, 70}) {
    const TerrainLine& l = areaMaps[1].lines[index];
    EXPECT_EQ(l.type, TERRAIN_TOP) << index;
    EXPECT_EQ(l.y1, l.y2) << index;
    EXPECT_EQ(l.x2, 16u) << index;
  }
  for (int i = 0; i < currentLineCount; ++i)
    if (i != 54 && i != 64 && i != 70 && i > 40) EXPECT_EQ(areaMaps[1].lines[i].type, TERRAIN_NONE) << i;
}

}  // namespace
