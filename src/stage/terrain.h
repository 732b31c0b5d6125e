// Collision against the terrain lines of the current area: the only collision
// world of the game. The character, the enemies, their attack objects and the
// platform gimmicks all move against these lines; tiles never collide.
//
// Positions are float world pixels, y grows downward, and an actor's position is
// the centre of its box. Half sizes are w / 2 and h / 2 by integer division.
#pragma once

#include <cstdint>

#include "stage/map.h"

// Tolerance of the segment tests.
constexpr float SWEEP_EPSILON = 1e-5f;

// What a sweep met.
enum TerrainHitKind : int {
  TERRAIN_HIT_NONE = 0,
  TERRAIN_HIT_FLOOR = 1,     // TOP or BRIDGE (one line), or a CIRCLE line
  TERRAIN_HIT_SLOPE = 2,     // UP or DOWN
  TERRAIN_HIT_PLATFORM = 3,  // FLOAT (one line) or SEESAW
  TERRAIN_HIT_CEILING = 7,   // BUTTOM
  TERRAIN_HIT_LEFT_WALL = 8,
  TERRAIN_HIT_RIGHT_WALL = 9,
  TERRAIN_HIT_EVENT = 50,  // + the event number of the crossed event line
  TERRAIN_HIT_LINE = 100,  // + the line index (all-lines mode, TOP/BRIDGE/FLOAT)
};

// The sweep's answer on a hit: adding push x and y to the new position moves the
// box back to where it touched the line.
struct TerrainContact {
  float pushX;
  float pushY;
  float pushZ;  // always 0
};

constexpr int SWEEP_ALL_LINES = 999;

// Tests a box of w x h moving from (ox, oy) to (nx, ny) against line startLine
// alone, or against every line in index order when startLine is 999. With
// eventOnly 1 only event lines are tested (a crossed one turns into NONE), with
// 0 every line but event lines. Returns a TerrainHitKind value; contact is
// written only on a hit.
int SweepBoxAgainstTerrain(int w, int h, float nx, float ny, float ox, float oy, TerrainContact* contact, int startLine,
                           uint8_t eventOnly);

// Runs the sweep line by line and applies the push-backs to (x, y): floors and
// slopes set onGround and groundLine, walls set wallLine (999 when none was
// met), ceilings push down. bridgeFlag 1 drops through BRIDGE lines;
// keepAdjacentWalls 0 skips the walls that join the current ground line;
// skipHighGroups 1 skips lines of group 100 and above. Returns 1 when any line
// gave a floor, else the kind of the last line applied (0 when none).
int CollideWithTerrainLines(float& x, float& y, float ox, float oy, int w, int h, int32_t bridgeFlag,
                            uint8_t keepAdjacentWalls, uint8_t& onGround, uint16_t& groundLine, int32_t& wallLine,
                            uint8_t skipHighGroups);

// Keeps a standing box (standing == 1) on its ground line: sets yOut to the
// centre y that puts the box's bottom on the line and walks groundLine over to
// the neighbouring line past an end. Returns the line type for slopes (5, 6),
// floating lines (8) and seesaws (10); 0 otherwise, also on a flat TOP or
// BRIDGE line, where yOut is still set.
uint8_t FollowGroundLine(float& yOut, int w, float x, int h, uint8_t standing, uint16_t& groundLine);

// Line `index` of the current area, or nullptr for 255, 999 and any index at
// or past currentLineCount (no line).
TerrainLine* TerrainLineAt(long long index);
