// Box sweeps, line collision and ground following against hand-built areas.
// The character's box is 24 x 64: half sizes 12 and 32.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "frame/game_state.h"
#include "player/player.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"
#include "writers/map_writer.h"

namespace {

// Also the value FollowGroundLine writes as the ground line when a walk runs off a line that has
// no neighbour there.
constexpr uint8_t NO = 255;  // no neighbouring line

// The arguments of AddTerrainLine in order. prev and next are indices of lines in the same area.
struct LineSpec {
  uint8_t type;
  uint32_t x1, y1, x2, y2;
  int32_t angle = 0;
  uint8_t group = 0;
  uint8_t prev = NO;
  uint8_t next = NO;
};

class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGameState(); }
  // Each call appends, so indices continue from earlier calls; currentLineCount is copied so that
  // sweeps and follows see exactly the lines added so far.
  void Lines(const std::vector<LineSpec>& specs) {
    AreaMap& a = areaMaps[areaNumber];
    for (const LineSpec& s : specs) AddTerrainLine(a, s.type, s.x1, s.y1, s.x2, s.y2, s.angle, s.group, s.prev, s.next);
    currentLineCount = a.lineCount;
  }
  // Fills lines up to index n - 1 with NONE lines.
  void Padding(int n) {
    // Appends n NONE lines, so "up to n - 1" holds only on an empty area. After one line,
    // Padding(6) fills indices 1 to 6 and the next line lands at 7.
    std::vector<LineSpec> none(n, LineSpec{TERRAIN_NONE, 0, 0, 0, 0});
    Lines(none);
  }
};

// ---------------------------------------------------------------------------
// One line at a time: direction filter, corners, push-back and hit kind.

struct SweepCase {
  const char* name;
  LineSpec line;
  // The old and new box centres; the call takes the new centre first.
  float ox, oy, nx, ny;
  uint8_t eventOnly;
  // 0 means no hit. On a hit, the push undoes the part of the move past the crossing: in
  // FallsOntoFloor the bottom goes from 132 to 142 across 140, so 0.2 of the 10 px move is undone,
  // giving (0, -2).
  int kind;
  float pushX, pushY;
};

// Edges are 12 and 32 from the centre. In UpSlopeLongestPush the bottom corners at x 88 and 112
// end 4 and 16 px below y = 200 - x/2, and the 16 wins. In SeesawRisingFlatterThanPlank the bottom
// centre goes from (790, 352), 3 px above the plank, to (810, 348), 3 px below it, so half the
// move, (-10, 2), is undone.
const SweepCase kSweepCases[] = {
    {"FallsOntoFloor", {TERRAIN_TOP, 0, 140, 200, 140}, 100, 100, 100, 110, 0, 1, 0, -2},
    {"RisesThroughFloor", {TERRAIN_TOP, 0, 140, 200, 140}, 100, 110, 100, 100, 0, 0, 0, 0},
    {"FallsOntoBridge", {TERRAIN_BRIDGE, 0, 140, 200, 140}, 100, 100, 100, 110, 0, 1, 0, -2},
    {"RightWallMovingLeft", {TERRAIN_RIGHT, 200, 0, 200, 400}, 215, 100, 205, 100, 0, 9, 7, 0},
    {"RightWallMovingRight", {TERRAIN_RIGHT, 200, 0, 200, 400}, 185, 100, 195, 100, 0, 0, 0, 0},
    {"LeftWallMovingRight", {TERRAIN_LEFT, 300, 0, 300, 400}, 280, 100, 290, 100, 0, 8, -2, 0},
    {"LeftWallMovingLeft", {TERRAIN_LEFT, 300, 0, 300, 400}, 320, 100, 310, 100, 0, 0, 0, 0},
    {"CeilingMovingUp", {TERRAIN_BUTTOM, 0, 50, 200, 50}, 100, 90, 100, 80, 0, 7, 0, 2},
    {"CeilingMovingDown", {TERRAIN_BUTTOM, 0, 50, 200, 50}, 100, 80, 100, 90, 0, 0, 0, 0},
    {"CeilingStandingStill", {TERRAIN_BUTTOM, 0, 50, 200, 50}, 100, 80, 100, 80, 0, 0, 0, 0},
    // Only the top-left corner reaches this short line; it is not tested while
    // the box moves right and down.
    {"CircleByTopLeftMovingUpRight", {TERRAIN_CIRCLE, 92, 60, 92, 80}, 100, 100, 110, 90, 0, 1, -6, 6},
    {"CircleTopLeftExcludedMovingDownRight", {TERRAIN_CIRCLE, 92, 60, 92, 80}, 100, 100, 110, 110, 0, 0, 0, 0},
    // Both bottom corners cross a slope; the corner that crossed earlier (the
    // longer push-back) wins whichever comes first in the test order.
    {"UpSlopeLongestPushFirstCorner", {TERRAIN_UP, 0, 200, 200, 100}, 100, 98, 100, 128, 0, 2, 0, -16},
    {"DownSlopeLongestPushLaterCorner", {TERRAIN_DOWN, 0, 100, 200, 200}, 100, 98, 100, 128, 0, 2, 0, -16},
    // Floating lines are found by a probe from 32 px above the new bottom.
    {"FloatFoundBelowFeet", {TERRAIN_FLOAT, 0, 140, 200, 140}, 100, 109, 100, 109, 0, 3, 0, -1},
    {"FloatLevelSkippedMovingUp", {TERRAIN_FLOAT, 0, 140, 200, 140, 0}, 100, 112, 100, 109, 0, 0, 0, 0},
    {"FloatTiltedTestedMovingUp", {TERRAIN_FLOAT, 0, 140, 200, 140, 300}, 100, 112, 100, 109, 0, 3, 0, -1},
    {"EventSkippedInNormalMode", {TERRAIN_EVENT, 0, 140, 200, 140, 0, 0, 7}, 100, 100, 100, 110, 0, 0, 0, 0},
    {"EventCrossedInEventMode", {TERRAIN_EVENT, 0, 140, 200, 140, 0, 0, 7}, 100, 100, 100, 110, 1, 57, 0, -2},
    {"FloorSkippedInEventMode", {TERRAIN_TOP, 0, 140, 200, 140}, 100, 100, 100, 110, 1, 0, 0, 0},
    {"NoneNeverHit", {TERRAIN_NONE, 0, 140, 200, 140}, 100, 100, 100, 110, 0, 0, 0, 0},
    {"UnknownTypeNeverHit", {12, 0, 140, 200, 140}, 100, 100, 100, 110, 0, 0, 0, 0},
    // Seesaw planks are met by the bottom centre.
    {"SeesawFromAbove", {TERRAIN_SEESAW, 700, 290, 900, 290}, 800, 250, 800, 260, 0, 3, 0, -2},
    {"SeesawGroup128LeftOf768", {TERRAIN_SEESAW, 600, 290, 900, 290, 0, 128}, 700, 250, 700, 260, 0, 0, 0, 0},
    {"SeesawGroup128RightOf768", {TERRAIN_SEESAW, 600, 290, 900, 290, 0, 128}, 800, 250, 800, 260, 0, 3, 0, -2},
    // Rising to the right at 22 half-degrees, flatter than a plank of angle 60:
    // tested, and the bottom centre passes under the plank.
    {"SeesawRisingFlatterThanPlank", {TERRAIN_SEESAW, 700, 400, 900, 300, 60}, 790, 320, 810, 316, 0, 3, -10, 2},
    {"SeesawRisingSteeperThanPlank", {TERRAIN_SEESAW, 700, 400, 900, 300, 10}, 790, 320, 810, 316, 0, 0, 0, 0},
};

class SweepOneLine : public TerrainTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SweepOneLine, HitsAsExpected) {
  const SweepCase& c = GetParam();
  Lines({c.line});
  // Marker values show which fields the sweep left unwritten.
  TerrainContact contact = {123, 456, 789};
  // The second-to-last argument is the index of the one line to test, here the only line, 0.
  int kind = SweepBoxAgainstTerrain(24, 64, c.nx, c.ny, c.ox, c.oy, &contact, 0, c.eventOnly);
  EXPECT_EQ(kind, c.kind);
  if (c.kind == 0) {
    EXPECT_EQ(contact.pushX, 123);  // written only on a hit
    EXPECT_EQ(contact.pushY, 456);
  } else {
    EXPECT_NEAR(contact.pushX, c.pushX, 1e-3);
    EXPECT_NEAR(contact.pushY, c.pushY, 1e-3);
    // Every hit in this table clears pushZ.
    EXPECT_EQ(contact.pushZ, 0);
  }
}

// Each case's test takes its name from the table.
INSTANTIATE_TEST_SUITE_P(Cases, SweepOneLine, ::testing::ValuesIn(kSweepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerrainTest, EventLineFiresOnceUntilTheAreaIsReadAgain) {
  Lines({{TERRAIN_TOP, 0, 400, 400, 400}, {TERRAIN_EVENT, 0, 140, 200, 140, 0, 0, 12}});
  TerrainContact c{};
  // The expected kinds, 62 here and 57 in the table where the prev byte is 7, are 50 plus the
  // event line's prev byte.
  EXPECT_EQ(SweepBoxAgainstTerrain(24, 64, 100, 110, 100, 100, &c, SWEEP_ALL_LINES, 1), 62);
  // The crossed event line is turned into a NONE line, which is why the same sweep then finds
  // nothing. The floor at 400 is out of reach.
  EXPECT_EQ(areaMaps[0].lines[1].type, TERRAIN_NONE);
  EXPECT_EQ(SweepBoxAgainstTerrain(24, 64, 100, 110, 100, 100, &c, SWEEP_ALL_LINES, 1), 0);
}

TEST_F(TerrainTest, AllLinesModeStopsAtTheFirstFloorAfterAnEarlierWall) {
  Lines({{TERRAIN_RIGHT, 200, 0, 200, 400}});
  Padding(6);
  Lines({{TERRAIN_TOP, 0, 140, 400, 140}});
  TerrainContact c{};
  // The floor sits at index 7, and 107 matches 100 plus that index. The move is diagonal: the
  // bottom goes from 132 to 142 across 140 at 0.8 of the move, so 0.2 of (-10, 10) is undone,
  // giving (2, -2).
  EXPECT_EQ(SweepBoxAgainstTerrain(24, 64, 205, 110, 215, 100, &c, SWEEP_ALL_LINES, 0), 107);
  EXPECT_NEAR(c.pushX, 2, 1e-3);
  EXPECT_NEAR(c.pushY, -2, 1e-3);

  // Without the floor the wall's hit is the last one and is returned.
  currentLineCount = 1;
  // The left edge goes from 203 to 193 across 200 at 0.3 of the move, so 0.7 is undone, giving (7,
  // -7).
  EXPECT_EQ(SweepBoxAgainstTerrain(24, 64, 205, 110, 215, 100, &c, SWEEP_ALL_LINES, 0), 9);
  EXPECT_NEAR(c.pushX, 7, 1e-3);
  EXPECT_NEAR(c.pushY, -7, 1e-3);
}

TEST_F(TerrainTest, AllLinesModeNamesFloatLines) {
  Padding(3);
  Lines({{TERRAIN_FLOAT, 0, 140, 200, 140, 300}});
  TerrainContact c{};
  // 103 matches 100 plus the float line's index, 3.
  EXPECT_EQ(SweepBoxAgainstTerrain(24, 64, 100, 109, 100, 109, &c, SWEEP_ALL_LINES, 0), 103);
}

TEST_F(TerrainTest, LineIndexOutsideTheLinesInUseIsNoLine) {
  Lines({{TERRAIN_TOP, 0, 140, 200, 140}, {TERRAIN_TOP, 0, 140, 200, 140}});
  currentLineCount = 1;
  TerrainContact c{};
  for (int start : {1, 127, 128, 500, -1})
    EXPECT_EQ(SweepBoxAgainstTerrain(24, 64, 100, 110, 100, 100, &c, start, 0), 0) << start;
  EXPECT_EQ(SweepBoxAgainstTerrain(24, 64, 100, 110, 100, 100, &c, 0, 0), 1);
}

// Stage 4 tests a plank on an upward motion only when its next-line byte is 9.
TEST_F(TerrainTest, SeesawOnStage4RisingUsesTheNextLineByte) {
  stageNumber = 4;
  Lines({{TERRAIN_SEESAW, 700, 400, 900, 300, 10, 0, 0, 9}, {TERRAIN_SEESAW, 700, 400, 900, 300, 60, 0, 0, 0}});
  TerrainContact c{};
  EXPECT_EQ(SweepBoxAgainstTerrain(24, 64, 810, 316, 790, 320, &c, 0, 0), 3);
  EXPECT_EQ(SweepBoxAgainstTerrain(24, 64, 810, 316, 790, 320, &c, 1, 0), 0);
}

// On stage 4, area 4, line 2 catches a falling character whose feet are just
// below it, whatever box is swept.
TEST_F(TerrainTest, SeesawFallbackOfStage4Area4Line2) {
  stageNumber = 4;
  areaNumber = 4;
  Padding(2);
  Lines({{TERRAIN_SEESAW, 700, 300, 900, 300}});
  player.jumpf = 1;
  player.slopef = 0;
  player.dy = 1.0f;
  TerrainContact c{};
  // The old bottom, 302, and the new bottom, 312, both lie below the plank at 300, so nothing is
  // crossed. The push of (0, -12) brings the new bottom back up to 300.
  EXPECT_EQ(SweepBoxAgainstTerrain(24, 64, 800, 280, 800, 270, &c, 2, 0), 3);
  EXPECT_NEAR(c.pushX, 0, 1e-6);
  EXPECT_NEAR(c.pushY, -12, 1e-6);
  // An 8 x 8 box, bottom at 308, is caught the same way.
  EXPECT_EQ(SweepBoxAgainstTerrain(8, 8, 800, 304, 800, 302, &c, 2, 0), 3);

  struct Variant {
    const char* name;
    int stage, area;
    uint8_t jumpf, slopef;
    float dy, ny;
  } variants[] = {
      {"grounded", 4, 4, 0, 0, 1, 280}, {"on a line", 4, 4, 1, 1, 1, 280},  {"rising", 4, 4, 1, 0, -1, 280},
      {"too deep", 4, 4, 1, 0, 1, 294}, {"other area", 4, 3, 1, 0, 1, 280}, {"other stage", 3, 4, 1, 0, 1, 280},
  };
  for (const Variant& v : variants) {
    stageNumber = v.stage;
    areaNumber = v.area;
    if (v.area != 4) {
      // Copies area 4's lines, so the variant differs only in the area number. currentLineCount
      // stays at 3.
      std::memcpy(&areaMaps[v.area], &areaMaps[4], sizeof(AreaMap));
    }
    player.jumpf = v.jumpf;
    player.slopef = v.slopef;
    player.dy = v.dy;
    // Each variant breaks one condition of the hit above. In "too deep" the bottom is at 326, 26
    // below the plank, against 12 in the hit.
    EXPECT_EQ(SweepBoxAgainstTerrain(24, 64, 800, v.ny, 800, 270, &c, 2, 0), 0) << v.name;
  }
}

// ---------------------------------------------------------------------------
// CollideWithTerrainLines

struct Actor {
  float x, y;
  uint8_t onGround = 0;
  uint16_t groundLine = NO_GROUND_LINE;
  // The -5 marker shows the call always writes wallLine: 999 when no wall was met, the wall's
  // index when one was.
  int32_t wallLine = -5;
  int Collide(float ox, float oy, int32_t bridge = 0, uint8_t keepWalls = 0, uint8_t skipHigh = 0) {
    // x and y are taken by reference and moved by the call; the old position comes next.
    return CollideWithTerrainLines(x, y, ox, oy, 24, 64, bridge, keepWalls, onGround, groundLine, wallLine, skipHigh);
  }
};

TEST_F(TerrainTest, CollideLandsOneAboveTheFloor) {
  Lines({{TERRAIN_TOP, 0, 140, 200, 140}});
  Actor a{100, 110};
  EXPECT_EQ(a.Collide(100, 100), 1);
  // The sweep alone would push the bottom back to 140; landing puts it one pixel higher.
  EXPECT_FLOAT_EQ(a.y, 107);  // bottom at 139
  EXPECT_EQ(a.onGround, 1);
  EXPECT_EQ(a.groundLine, 0);
  EXPECT_EQ(a.wallLine, 999);
}

TEST_F(TerrainTest, CollideBridgeFlagDropsThroughBridgesOnly) {
  Lines({{TERRAIN_BRIDGE, 0, 140, 200, 140}});
  Actor a{100, 110};
  // With the bridge flag, the bridge is passed through and the position and ground state are left
  // as they were.
  EXPECT_EQ(a.Collide(100, 100, 1), 0);
  EXPECT_FLOAT_EQ(a.y, 110);
  EXPECT_EQ(a.onGround, 0);
  EXPECT_EQ(a.groundLine, NO_GROUND_LINE);

  // The same flag still lands on a TOP line.
  areaMaps[0].lines[0].type = TERRAIN_TOP;
  EXPECT_EQ(a.Collide(100, 100, 1), 1);
  EXPECT_FLOAT_EQ(a.y, 107);
}

TEST_F(TerrainTest, CollideStopsAtWallsAndCeilings) {
  Lines({{TERRAIN_RIGHT, 200, 0, 200, 400}, {TERRAIN_BUTTOM, 0, 50, 400, 50}});
  Actor wall{205, 100};
  EXPECT_EQ(wall.Collide(215, 100), 9);
  // The left edge ends exactly at the wall, 200, with no extra pixel.
  EXPECT_FLOAT_EQ(wall.x, 212);
  EXPECT_EQ(wall.wallLine, 0);

  Actor head{300, 80};
  EXPECT_EQ(head.Collide(300, 90), 7);
  EXPECT_FLOAT_EQ(head.y, 82);  // no extra pixel for ceilings
  EXPECT_EQ(head.onGround, 0);
  EXPECT_EQ(head.wallLine, 999);
}

TEST_F(TerrainTest, CollideLandsOnSlopesMovingBothWays) {
  Lines({{TERRAIN_UP, 0, 200, 200, 100}});
  Actor a{100, 128};
  EXPECT_EQ(a.Collide(100, 98), 2);
  // The 16 px push from the slope plus the extra landing pixel.
  EXPECT_NEAR(a.y, 128 - 16 - 1, 1e-3);
  EXPECT_EQ(a.groundLine, 0);
}

TEST_F(TerrainTest, CollideFloorResultWinsOverALaterWall) {
  Lines({{TERRAIN_TOP, 0, 140, 300, 140}, {TERRAIN_RIGHT, 200, 0, 200, 130}});
  Actor a{205, 110};
  EXPECT_EQ(a.Collide(215, 100), 1);
  EXPECT_FLOAT_EQ(a.y, 107);
  // The wall pushes x and the floor pushes y in the same call; the floor's kind is returned.
  EXPECT_FLOAT_EQ(a.x, 212);
  EXPECT_EQ(a.groundLine, 0);
  EXPECT_EQ(a.wallLine, 1);
}

TEST_F(TerrainTest, CollideSkipsWallsJoiningTheGroundLine) {
  Lines({{TERRAIN_TOP, 200, 400, 600, 400, 0, 0, NO, 1}, {TERRAIN_RIGHT, 200, 0, 200, 400}});
  Actor a{205, 300};
  a.groundLine = 0;
  EXPECT_EQ(a.Collide(215, 300), 0);
  EXPECT_FLOAT_EQ(a.x, 205);

  Actor kept{205, 300};
  kept.groundLine = 0;
  EXPECT_EQ(kept.Collide(215, 300, 0, 1), 9);
  EXPECT_FLOAT_EQ(kept.x, 212);

  Actor airborne{205, 300};  // no ground line: the wall counts
  EXPECT_EQ(airborne.Collide(215, 300), 9);
}

TEST_F(TerrainTest, CollideSkipsHighGroupsOnRequest) {
  Lines({{TERRAIN_TOP, 0, 140, 200, 140, 0, 100}});
  Actor skip{100, 110};
  // Group 100 is skipped and group 99 lands, so the skipped groups start between them.
  EXPECT_EQ(skip.Collide(100, 100, 0, 0, 1), 0);
  Actor land{100, 110};
  EXPECT_EQ(land.Collide(100, 100, 0, 0, 0), 1);
  areaMaps[0].lines[0].group = 99;
  Actor low{100, 110};
  EXPECT_EQ(low.Collide(100, 100, 0, 0, 1), 1);
}

TEST_F(TerrainTest, CollideIgnoresATouchWithoutPushBack) {
  Lines({{TERRAIN_TOP, 0, 140, 200, 140}});
  Actor a{100, 108};  // the bottom ends exactly on the line
  // The new bottom, 140, meets the line with a push of 0, and this counts as no contact.
  EXPECT_EQ(a.Collide(100, 98), 0);
  EXPECT_EQ(a.onGround, 0);
  EXPECT_FLOAT_EQ(a.y, 108);
}

TEST_F(TerrainTest, CollideWithoutLines) {
  Actor a{100, 110};
  EXPECT_EQ(a.Collide(100, 100), 0);
  // 999 is written even when there are no lines to test.
  EXPECT_EQ(a.wallLine, 999);
}

// ---------------------------------------------------------------------------
// FollowGroundLine

// A walk from a flat floor up two slopes, across a plateau and down again, then
// floating lines, a seesaw and a bridge with a neighbour past the lines in use.
const std::vector<LineSpec> kWalk = {
    {TERRAIN_TOP, 0, 400, 200, 400, 0, 0, NO, 1},          // 0
    {TERRAIN_UP, 200, 400, 400, 300, 0, 0, 0, 2},          // 1: slope -0.5
    {TERRAIN_UP, 400, 300, 600, 200, 0, 0, 1, 3},          // 2
    {TERRAIN_TOP, 600, 200, 800, 200, 0, 0, 2, 4},         // 3
    {TERRAIN_DOWN, 800, 200, 1000, 300, 0, 0, 3, NO},      // 4: slope 0.5
    {TERRAIN_FLOAT, 1000, 300, 1200, 300, 300},            // 5
    {TERRAIN_FLOAT, 1200, 300, 1400, 280, 1000},           // 6: tilted too far
    {TERRAIN_FLOAT, 1400, 300, 1600, 280, 5000},           // 7
    {TERRAIN_BRIDGE, 2000, 500, 2200, 500, 0, 0, NO, 20},  // 8
    {TERRAIN_SEESAW, 600, 300, 900, 300, 0, 128, 4, 4},    // 9
    {TERRAIN_RIGHT, 0, 0, 0, 400},                         // 10
};

// standing must be exactly 1: 0 and 2 both leave y unwritten.
struct FollowCase {
  const char* name;
  float x;
  uint8_t standing;
  uint16_t lineIn;
  uint8_t result;
  float y;  // NAN: yOut untouched
  uint16_t lineOut;
};

const FollowCase kFollowCases[] = {
    {"FlatFloorSetsYReturnsZero", 100, 1, 0, 0, 368, 0},
    {"NotStanding", 100, 0, 0, 0, NAN, 0},
    {"StandingFlagMustBeOne", 100, 2, 0, 0, NAN, 0},
    {"NoGroundLine", 100, 1, NO_GROUND_LINE, 0, NAN, NO_GROUND_LINE},
    {"GroundLinePastLinesInUse", 100, 1, 11, 0, NAN, 11},
    {"UpAtRightFootOnePixelHigh", 288, 1, 1, TERRAIN_UP, 317, 1},
    {"UpHandsOverToNextUpWithoutThePixel", 398, 1, 1, TERRAIN_UP, 263, 2},
    {"SameSpotOnTheNextUpLine", 398, 1, 2, TERRAIN_UP, 262, 2},
    {"FloorHandsOverToSlope", 220, 1, 0, TERRAIN_UP, 352, 1},
    {"SlopeHandsBackToFloor", 180, 1, 1, 0, 368, 0},
    {"DownAtLeftFoot", 900, 1, 4, TERRAIN_DOWN, 212, 4},
    {"DownHandsBackByLeftFoot", 808, 1, 4, 0, 168, 3},
    {"DownWalksOffIntoNothing", 1020, 1, 4, 0, NAN, NO},
    {"FloatAtCentre", 1100, 1, 5, TERRAIN_FLOAT, 268, 5},
    {"FloatTiltedTooFarIsLeft", 1300, 1, 6, 0, NAN, NO},
    {"FloatRisingRightIsOneHigher", 1500, 1, 7, TERRAIN_FLOAT, 257, 7},
    {"SeesawGroup128LeftOf768", 700, 1, 9, 0, NAN, 9},
    {"SeesawGroup128RightOf768", 800, 1, 9, TERRAIN_SEESAW, 268, 9},
    {"SeesawNeverHandsOver", 1000, 1, 9, 0, NAN, 9},
    {"NeighbourPastLinesInUseIsNone", 2220, 1, 8, 0, NAN, 20},
    {"WallIsNotFollowed", 0, 1, 10, 0, NAN, 10},
};

class FollowGround : public TerrainTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowGround, PlacesTheFeet) {
  const FollowCase& c = GetParam();
  Lines(kWalk);
  // Marker value that shows whether y was written.
  float y = -12345;
  uint16_t line = c.lineIn;
  // The second argument is the box width and the fourth its height.
  EXPECT_EQ(FollowGroundLine(y, 24, c.x, 64, c.standing, line), c.result);
  if (std::isnan(c.y))
    EXPECT_EQ(y, -12345);
  else
    EXPECT_NEAR(y, c.y, 1e-3);
  EXPECT_EQ(line, c.lineOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowGround, ::testing::ValuesIn(kFollowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerrainTest, FollowTruncatesTheCentre) {
  Lines(kWalk);
  float a = 0, b = 0;
  uint16_t la = 1, lb = 1;
  FollowGroundLine(a, 24, 288.0f, 64, 1, la);
  FollowGroundLine(b, 24, 288.9f, 64, 1, lb);
  // The centre is truncated to a whole pixel before the height is read, so 288.0 and 288.9 give
  // the same y.
  EXPECT_EQ(a, b);
}

// A vertical line used as a slope yields a finite height.
TEST_F(TerrainTest, FollowOnAVerticalSlopeStaysFinite) {
  // A float line with x1 equal to x2, so its slope has no horizontal run.
  Lines({{TERRAIN_FLOAT, 500, 300, 500, 200, 0}});
  float y = 0;
  uint16_t line = 0;
  EXPECT_EQ(FollowGroundLine(y, 24, 500, 64, 1, line), TERRAIN_FLOAT);
  EXPECT_TRUE(std::isfinite(y));
}

}  // namespace
