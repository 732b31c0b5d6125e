// The stages' map files. Every stage the game enters (0 to 6 and the prologue
// 9) gets eight areas: walls at both ends, a floor below where the character
// starts (at y 480 for most areas; the character, 64 pixels tall, stands there
// with its centre at y 448), a hill of two slopes, a bridge, a ceiling, and one
// line of every other terrain type; stage 1, area 0 also has a pit to fall
// through. Boss areas are flat arenas. Every other area holds a spawn point
// for each ordinary kind its stage loads. Two areas show the gimmicks: stage 4,
// area 7 holds one of every type, each with the lines it reads (and only the
// spawn point its whirlwinds wait for), and stage 2, area 1 is a course under
// water with the lines that the ice of the marked-enemy events lays on it.
// Stage 3, area 2 is a flat row of gates and their switches.
// Every stage's course areas share out its ley lines; stage 0, area 1 holds
// the traps and stage 1, area 1 a pair of spear traps that fire on their own.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "gendata.h"
#include "stage/stage_state.h"
#include "writers/map_writer.h"

namespace {

constexpr int kMinFloorY = 480;
constexpr uint8_t kNone = 255;

// Boss areas by stage (0 to 6); their areas are a flat arena.
constexpr int kBossArea[7] = {4, 4, 6, 6, 6, 6, 0};

// Where the stage entry places the character in some areas (centre of its
// 24 x 64 box); every other area starts at (128, 250). Each area is laid out
// so that the character lands on a floor below its start.
struct StartPoint {
  int stage, area, x, y;
};
constexpr StartPoint kStarts[] = {
    {0, 0, 128, 544},  {1, 3, 128, 820},   {3, 1, 820, 120}, {3, 2, 350, 60}, {3, 3, 128, 820}, {4, 0, 128, 500},
    {4, 1, 128, 3050}, {4, 2, 6600, 1200}, {4, 3, 112, 416}, {5, 0, 32, 416}, {6, 6, 300, 512},
};

StartPoint StartOf(int stage, int area) {
  for (const StartPoint& s : kStarts)
    if (s.stage == stage && s.area == area) return s;
  return {stage, area, 128, 250};
}

// The stage events placed on EVENT lines: stage, area, event id and the line's
// x (the line runs from the top of the area to its floor), with the width the
// event's area needs for its spawns and camera locks. Stage 5 shows them:
// area 0 a remark, an arena and a walk-out that starts a script, area 1 a
// wave gate, area 2 a keeper, area 3 a scene and area 5 a plain walk-out.
// The fall through a gap in the floor is on stage 3, area 0, where a fall out
// of the area does not knock the character out.
struct EventLine {
  int stage, area, id, x, areaWidth;
};
constexpr EventLine kEventLines[] = {
    {5, 0, 5, 400, 4800},   {5, 0, 2, 1500, 4800},  {5, 0, 1, 4000, 4800},  {5, 1, 8, 3900, 4800},
    {5, 2, 77, 2000, 4000}, {5, 3, 13, 3500, 4800}, {5, 5, 14, 2200, 2400}, {3, 0, 52, 2176, 2400},
};

// Events that leave their area by the right edge: that area has no right wall
// and its floor runs on past the edge.
bool WalksOut(int id) { return id == 1 || id == 14; }
// The gap of the fall-through areas (on tile edges; the line stands in it).
bool FallsThrough(int id) { return id == 52 || id == 53; }
constexpr uint32_t kGapLeft = 2144, kGapRight = 2240;

// Where the events warp the character (the placed ones, and those the lifts
// raise: 59 on stage 2, 83 and 84 on stage 4): each gets a floor below its
// feet at least 480 px long, in an area wide and tall enough.
struct WarpDestination {
  int stage, area, x, y;
};
constexpr WarpDestination kWarpDestinations[] = {
    {5, 1, 32, 640},     // 1
    {5, 1, 32, 384},     // 14
    {3, 1, 816, 0},      // 52
    {2, 3, 64, 992},     // 59
    {4, 2, 6612, 1408},  // 83
    {4, 3, 112, 416},    // 84
};

// The first tile edge below feet at y + 32, and the same never above the usual floor.
int EdgeBelow(int y) { return ((y + 32) / 32 + 1) * 32; }
int FloorBelow(int y) { return std::max(kMinFloorY, EdgeBelow(y)); }

// A destination whose floor lies this far above the area's floor stands on a
// platform of its own; a lower one lowers the area's floor.
constexpr int kPlatformRise = 96;

struct Layout {
  int widthTiles, heightTiles, floorY;
};

// The floor lies on a tile edge at least 32 pixels below the start's feet;
// the area reaches 800 pixels past the start and 160 below the floor.
Layout LayoutFor(int stage, int area, int minWidth) {
  const StartPoint s = StartOf(stage, area);
  int floorY = FloorBelow(s.y);
  int widthPx = std::max(minWidth, s.x + 800);
  for (const WarpDestination& d : kWarpDestinations) {
    if (d.stage != stage || d.area != area) continue;
    widthPx = std::max(widthPx, d.x + 800);
    if (FloorBelow(d.y) > floorY) floorY = FloorBelow(d.y);
  }
  for (const EventLine& e : kEventLines)
    if (e.stage == stage && e.area == area) widthPx = std::max(widthPx, e.areaWidth);
  return {std::min(256, (widthPx + 31) / 32), std::min(256, (floorY + 160) / 32), floorY};
}

void FillTiles(AreaMap& a, int col0, int row0, int col1, int row1) {
  for (int r = row0; r < row1 && r < a.heightTiles; ++r)
    for (int c = col0; c < col1 && c < a.widthTiles; ++c)
      a.tiles[c + 256 * r] = static_cast<uint8_t>(r == row0 ? 1 + c % 8 : 17 + c % 8);
}

// Walls 16 pixels inside both ends, from the top of the area to the floor
// (with `openRight`, none at the right end).
void Walls(AreaMap& a, uint32_t floorY, bool openRight = false) {
  const uint32_t w = static_cast<uint32_t>(a.widthTiles * 32);
  AddTerrainLine(a, TERRAIN_RIGHT, 16, 0, 16, floorY, 180);
  FillTiles(a, 0, 0, 1, a.heightTiles);
  if (openRight) return;
  AddTerrainLine(a, TERRAIN_LEFT, w - 16, 0, w - 16, floorY, 180);
  FillTiles(a, a.widthTiles - 1, 0, a.widthTiles, a.heightTiles);
}

// The event lines of an area, and whether one walks out or falls through.
struct AreaEvents {
  bool walksOut = false, fallsThrough = false;
};
AreaEvents EventsOf(int stage, int area) {
  AreaEvents e;
  for (const EventLine& l : kEventLines) {
    if (l.stage != stage || l.area != area) continue;
    e.walksOut = e.walksOut || WalksOut(l.id);
    e.fallsThrough = e.fallsThrough || FallsThrough(l.id);
  }
  return e;
}

void AddEventLines(AreaMap& a, int stage, int area, uint32_t floorY) {
  for (const EventLine& l : kEventLines)
    if (l.stage == stage && l.area == area)
      AddTerrainLine(a, TERRAIN_EVENT, static_cast<uint32_t>(l.x), 0, static_cast<uint32_t>(l.x), floorY, 180, 0,
                     static_cast<uint8_t>(l.id), kNone);
}

// The platforms of warp destinations high above the area's floor.
void AddDestinationPlatforms(AreaMap& a, int stage, int area, int floorY) {
  for (const WarpDestination& d : kWarpDestinations) {
    if (d.stage != stage || d.area != area || EdgeBelow(d.y) > floorY - kPlatformRise) continue;
    const int y = EdgeBelow(d.y);
    const int x0 = std::max(32, (d.x - 160) / 32 * 32);
    AddTerrainLine(a, TERRAIN_TOP, static_cast<uint32_t>(x0), static_cast<uint32_t>(y), static_cast<uint32_t>(x0 + 480),
                   static_cast<uint32_t>(y));
    FillTiles(a, x0 / 32, y / 32, (x0 + 480) / 32, y / 32 + 1);
  }
}

// A boss arena: one flat floor. Practice mode places the character at y 448
// and the exhibition at y 512, so the floor is at 544.
void Arena(AreaMap& a, int stage, int area) {
  Layout l = LayoutFor(stage, area, 1600);
  l.floorY = std::max(l.floorY, 544);
  l.heightTiles = (l.floorY + 160) / 32;
  a.widthTiles = l.widthTiles;
  a.heightTiles = l.heightTiles;
  const uint32_t floorY = static_cast<uint32_t>(l.floorY);
  Walls(a, floorY);
  AddTerrainLine(a, TERRAIN_TOP, 16, floorY, a.widthTiles * 32 - 16, floorY);
  FillTiles(a, 1, l.floorY / 32, a.widthTiles - 1, a.heightTiles);
}

// The last arena (stage 6, area 6): 1,600 px (centre 800), its floor line 0
// at y 544 under the character's start, which the fight's flight takes away;
// 704 px high, so that the boss's lowest waypoint keeps it above the floor.
constexpr int kFinalArenaStage = 6;
constexpr int kFinalArenaArea = 6;
constexpr int kFinalArenaWidth = 1600;
constexpr int kFinalArenaFloor = 544;

bool IsFinalArena(int stage, int area) { return stage == kFinalArenaStage && area == kFinalArenaArea; }

void FinalArena(AreaMap& a) {
  a.widthTiles = kFinalArenaWidth / 32;
  a.heightTiles = (kFinalArenaFloor + 160) / 32;
  const uint32_t floorY = kFinalArenaFloor;
  AddTerrainLine(a, TERRAIN_TOP, 16, floorY, kFinalArenaWidth - 16, floorY);
  Walls(a, floorY);
  FillTiles(a, 1, kFinalArenaFloor / 32, a.widthTiles - 1, a.heightTiles);
}

// The boss arenas of stages 0 to 2: 1,600 px (centre 800), the floor at
// y 480 as line 0 across the whole width, where a character or a boss with
// its box centre at y 448 stands. The stage-0 arena has a wall at its left end
// only: the boss's last phase makes line 0 endless and runs right; until then
// the edge clamps hold the actors. The stage-1 and stage-2 arenas have walls
// at both ends; the stage-1 boss dashes from wall to wall.
constexpr int kEndlessArenaStage = 0;
constexpr int kLowArenaWidth = 1600;
constexpr int kLowArenaFloor = 480;

bool HasLowArena(int stage) { return stage >= 0 && stage <= 2; }

void LowArena(AreaMap& a, bool openRight) {
  a.widthTiles = kLowArenaWidth / 32;
  a.heightTiles = (kLowArenaFloor + 160) / 32;
  const uint32_t floorY = kLowArenaFloor;
  AddTerrainLine(a, TERRAIN_TOP, 0, floorY, kLowArenaWidth, floorY);
  AddTerrainLine(a, TERRAIN_RIGHT, 16, 0, 16, floorY, 180);
  FillTiles(a, 0, 0, 1, kLowArenaFloor / 32);
  if (!openRight) {
    AddTerrainLine(a, TERRAIN_LEFT, kLowArenaWidth - 16, 0, kLowArenaWidth - 16, floorY, 180);
    FillTiles(a, a.widthTiles - 1, 0, a.widthTiles, kLowArenaFloor / 32);
  }
  FillTiles(a, 0, kLowArenaFloor / 32, a.widthTiles, a.heightTiles);
}

// The area with a pit in its floor: falling into it leaves the map.
constexpr int kPitStage = 1, kPitArea = 0;
constexpr uint32_t kPitLeft = 2144, kPitRight = 2240;  // on tile edges

// A walking area with a hill in the middle and one line of every type (with
// `pit`, a gap in the floor past the seesaw); returns the y of its floor.
int Course(AreaMap& a, int stage, int area, bool pit) {
  const Layout l = LayoutFor(stage, area, 2400);
  a.widthTiles = l.widthTiles;
  a.heightTiles = l.heightTiles;
  const uint32_t f = static_cast<uint32_t>(l.floorY);
  const AreaEvents events = EventsOf(stage, area);
  Walls(a, f, events.walksOut);
  // A walk-out's floor runs 400 px past the edge the character leaves by.
  const uint32_t right = static_cast<uint32_t>(a.widthTiles * 32) + (events.walksOut ? 400 : 0) - 16;
  const uint32_t gapLeft = events.fallsThrough ? kGapLeft : kPitLeft;
  const uint32_t gapRight = events.fallsThrough ? kGapRight : kPitRight;
  pit = pit || events.fallsThrough;
  const int lastColumn = events.walksOut ? a.widthTiles : a.widthTiles - 1;
  // Floor, up slope, plateau, down slope, floor: each hands over to the next.
  const int f0 = a.lineCount;
  AddTerrainLine(a, TERRAIN_TOP, 16, f, 800, f, 0, 0, kNone, static_cast<uint8_t>(f0 + 1));
  AddTerrainLine(a, TERRAIN_UP, 800, f, 960, f - 96, 61, 0, static_cast<uint8_t>(f0), static_cast<uint8_t>(f0 + 2));
  AddTerrainLine(a, TERRAIN_TOP, 960, f - 96, 1120, f - 96, 0, 0, static_cast<uint8_t>(f0 + 1),
                 static_cast<uint8_t>(f0 + 3));
  AddTerrainLine(a, TERRAIN_DOWN, 1120, f - 96, 1280, f, 659, 0, static_cast<uint8_t>(f0 + 2),
                 static_cast<uint8_t>(f0 + 4));
  if (pit) {
    AddTerrainLine(a, TERRAIN_TOP, 1280, f, gapLeft, f, 0, 0, static_cast<uint8_t>(f0 + 3), kNone);
    AddTerrainLine(a, TERRAIN_TOP, gapRight, f, right, f);
    FillTiles(a, 1, l.floorY / 32, gapLeft / 32, a.heightTiles);
    FillTiles(a, gapRight / 32, l.floorY / 32, lastColumn, a.heightTiles);
  } else {
    AddTerrainLine(a, TERRAIN_TOP, 1280, f, right, f, 0, 0, static_cast<uint8_t>(f0 + 3), kNone);
    FillTiles(a, 1, l.floorY / 32, lastColumn, a.heightTiles);
  }
  FillTiles(a, 30, (l.floorY - 96) / 32, 35, l.floorY / 32);
  AddTerrainLine(a, TERRAIN_BRIDGE, 400, f - 128, 560, f - 128);
  for (int c = 400 / 32; c < 560 / 32; ++c) a.tiles[c + 256 * ((l.floorY - 128) / 32)] = 9;
  AddTerrainLine(a, TERRAIN_BUTTOM, 1400, f - 224, 1600, f - 224, 360);
  FillTiles(a, 1400 / 32, (l.floorY - 224) / 32 - 1, 1600 / 32, (l.floorY - 224) / 32);
  AddTerrainLine(a, TERRAIN_CIRCLE, 2000, f - 280, 2060, f - 250, 30);
  AddTerrainLine(a, TERRAIN_FLOAT, 1650, f - 80, 1750, f - 80, 0, 0, kNone, kNone);
  AddTerrainLine(a, TERRAIN_SEESAW, 1900, f - 60, 2000, f - 60, 0, 128, 50, kNone);
  AddTerrainLine(a, TERRAIN_NONE, 100, 100, 200, 100);
  return l.floorY;
}

// ---- Spawn points --------------------------------------------------------
//
// A first set for every kind the stage loads, spread along the course; a
// kind's own placements, once its behaviour lands, go into kOwnSpawnPoints and
// replace the spread for that kind on that stage.

// A spawn point a kind asks for: where its body stands (its position: the
// centre of its 24 x 64 terrain box for walkers), measured up from the ground
// under x, in one course area of the stage or (area -1) in each.
struct OwnSpawnPoint {
  int kind, stage, area, x, heightAboveGround, appearDistance, facing, trait;
};
//
// The fairies hover 140 to 200 px up and appear from 500 px: plain ones on
// stages 0 (one turned away with spawn trait 1, one 100 px from the right
// wall), 1 and 2; green ones on 1 to 3; blue ones on 2 (two in area 0, where
// the first bomb starts its line) to 4; white ones on 4.
const std::vector<OwnSpawnPoint> kOwnSpawnPoints = {
    {8, 0, -1, 700, 160, 500, 1, 0},
    {8, 0, -1, 1500, 180, 500, 0, 1},
    {8, 0, -1, 2284, 140, 500, 1, 0},
    {8, 1, -1, 900, 170, 500, 1, 0},
    {8, 2, -1, 600, 150, 500, 1, 0},
    {9, 1, -1, 1700, 190, 500, 1, 0},
    {9, 2, -1, 1700, 160, 500, 1, 0},
    {9, 3, -1, 900, 180, 500, 1, 0},
    {10, 2, 0, 1100, 170, 500, 1, 0},
    {10, 2, 0, 2100, 200, 500, 1, 0},
    {10, 2, 1, 1500, 180, 500, 1, 0},
    {10, 2, 2, 1500, 180, 500, 1, 0},
    {10, 2, 3, 1500, 180, 500, 1, 0},
    {10, 2, 4, 1500, 180, 500, 1, 0},
    {10, 2, 5, 1500, 180, 500, 1, 0},
    {10, 2, 7, 1500, 180, 500, 1, 0},
    {10, 3, -1, 1500, 180, 500, 1, 0},
    {10, 4, -1, 1200, 170, 500, 1, 0},
    {11, 4, -1, 700, 160, 500, 1, 0},
    {11, 4, -1, 1900, 190, 500, 1, 0},
    // The fuzzballs float 100 to 160 px up and appear from 500 px: white ones
    // in area 0 of stages 0 to 4, red ones on 1 and 3, green ones (patrolling
    // 64 px each way) and yellow ones on 2 and 4, blue ones on 3 and 4 (one
    // turned away), black ones on 4.
    {1, 0, 0, 500, 120, 500, 1, 0},
    {1, 0, 0, 1400, 150, 500, 0, 0},
    {1, 1, 0, 500, 120, 500, 1, 0},
    {1, 2, 0, 500, 120, 500, 1, 0},
    {1, 3, 0, 500, 120, 500, 1, 0},
    {1, 4, 0, 450, 120, 500, 1, 0},
    {2, 1, -1, 1300, 130, 500, 1, 0},
    {2, 3, -1, 1300, 130, 500, 1, 0},
    {3, 2, -1, 1000, 140, 500, 1, 64},
    {3, 4, -1, 1000, 140, 500, 1, 64},
    {5, 2, -1, 1500, 150, 500, 1, 0},
    {5, 4, -1, 1550, 150, 500, 1, 0},
    {4, 3, -1, 800, 110, 500, 1, 0},
    {4, 3, -1, 1800, 110, 500, 0, 0},
    {4, 4, -1, 750, 110, 500, 1, 0},
    {4, 4, -1, 1850, 110, 500, 0, 0},
    {6, 4, -1, 1300, 100, 500, 1, 0},
    // The veterans in areas 0 and 1 only: the first on stages 1 and 4, the
    // second on 3 and 4.
    {13, 1, 0, 1500, 160, 500, 1, 0},
    {13, 1, 1, 1500, 160, 500, 1, 0},
    {13, 4, 0, 1500, 160, 500, 1, 0},
    {13, 4, 1, 1500, 160, 500, 1, 0},
    {14, 3, 0, 2100, 160, 500, 1, 0},
    {14, 3, 1, 2100, 160, 500, 1, 0},
    {14, 4, 0, 2200, 160, 500, 1, 0},
    {14, 4, 1, 2200, 160, 500, 1, 0},
    // The walkers stand on the ground and appear from 500 px. Rabbits on
    // stage 0: one turned away and one that leaps in (area 0), one on the
    // bridge whose ends turn it (area 1). Ogres on stages 3 and 4: one before
    // the hill it jumps up to a character there, one that leaps in.
    {7, 0, 0, 700, 32, 500, 0, 0},
    {7, 0, 0, 1500, 32, 500, 1, 1},
    {7, 0, 1, 480, 160, 500, 1, 0},
    {23, 3, -1, 640, 32, 500, 1, 0},
    {23, 3, -1, 1700, 32, 500, 1, 1},
    {23, 4, -1, 640, 32, 500, 1, 0},
    {23, 4, -1, 1700, 32, 500, 1, 1},
    // The turrets hang 200 px up and appear from 600 px (without the puff):
    // white ghosts volleying (trait 0) and ringing (1) on stages 1, 2 and 4;
    // red ghosts streaming one way (0), the other (1) and rising (2) on
    // stages 3 and 4; earth spirits fanning (0) and rising (2) on stage 3.
    {15, 1, -1, 1100, 200, 600, 1, 0},
    {15, 1, -1, 2000, 200, 600, 1, 1},
    {15, 2, -1, 800, 200, 600, 1, 0},
    {15, 2, -1, 1900, 200, 600, 1, 1},
    {15, 4, -1, 1050, 200, 600, 1, 0},
    {15, 4, -1, 2050, 200, 600, 1, 1},
    {16, 3, -1, 1100, 200, 600, 1, 0},
    {16, 3, -1, 1600, 200, 600, 1, 1},
    {16, 3, -1, 2000, 200, 600, 1, 2},
    {16, 4, -1, 600, 200, 600, 1, 0},
    {16, 4, -1, 1400, 200, 600, 1, 1},
    {16, 4, -1, 2150, 200, 600, 1, 2},
    {17, 3, -1, 700, 200, 600, 1, 0},
    {17, 3, -1, 1400, 200, 600, 1, 2},
    // The UFOs fly 200 px up and appear from 500 px, on stage 2: the hover
    // shooter, the dasher and the bomber that lines up in area 0; the bomber
    // that fires at once and one of a mode that only drifts in area 1.
    {19, 2, 0, 900, 200, 500, 1, 0},
    {19, 2, 0, 1400, 200, 500, 1, 1},
    {19, 2, 0, 2000, 200, 500, 1, 2},
    {19, 2, 1, 1000, 200, 500, 1, 3},
    {19, 2, 1, 1800, 200, 500, 1, 4},
};

// Kinds that walk on the ground (and the yin-yang orb, which nothing lifts);
// every other kind floats or flies.
bool Walks(int kind) { return kind == 7 || kind == 20 || kind == 23 || kind == 26; }

// Kinds that get no generated spawn points: the bosses and story characters
// (placed by the stage and its scripts), the rider and the chain segment
// (spawned by their bosses).
bool PlacedByOthers(int kind) { return kind >= 30 || kind == 27 || kind == 28; }

// Height of the course's ground at x: the hill of Course (slopes and plateau),
// flat elsewhere.
int GroundY(int x, int floorY) {
  if (x < 800 || x >= 1280) return floorY;
  if (x < 960) return floorY - (x - 800) * 96 / 160;
  if (x < 1120) return floorY - 96;
  return floorY - 96 + (x - 1120) * 96 / 160;
}

// The point whose spawn puts the body's position at (x, y): a spawned enemy
// stands 16 right of and below its point, and the rock moves 16 more on its
// first tick.
EnemyPlacement PointFor(int kind, int x, int y, int appearDistance, int facing, int trait) {
  const int shift = kind == 26 ? 32 : 16;
  EnemyPlacement p{};
  p.kind = static_cast<uint8_t>(kind);
  p.trait = static_cast<uint8_t>(trait);
  p.x = x - shift;
  p.y = y - shift;
  p.appearDistance = appearDistance;
  p.facing = static_cast<uint8_t>(facing);
  return p;
}

std::vector<EnemyPlacement> SpawnPoints(int stage, int area, int floorY) {
  std::vector<int> spread;
  std::vector<EnemyPlacement> points;
  if (const uint8_t* kinds = StageMotionSlotKinds(stage)) {
    for (int slot = 0; slot < MOTION_SLOT_COUNT; ++slot) {
      const int kind = kinds[slot];
      if (kind == 0 || PlacedByOthers(kind)) continue;
      bool own = false;
      for (const OwnSpawnPoint& o : kOwnSpawnPoints) {
        if (o.kind != kind || o.stage != stage) continue;
        own = true;
        if (o.area != -1 && o.area != area) continue;
        points.push_back(
            PointFor(kind, o.x, GroundY(o.x, floorY) - o.heightAboveGround, o.appearDistance, o.facing, o.trait));
      }
      if (!own) spread.push_back(kind);
    }
  }
  // From x 400 to 2200; walkers keep off the seesaw (1900..2000). Per area, one
  // point appears from farther away (600, without the puff), one only by script
  // (0) and one turns away from the character; which ones rotates with the area.
  const int n = static_cast<int>(spread.size());
  for (int i = 0; i < n; ++i) {
    const int kind = spread[i];
    int x = n > 1 ? 400 + 1800 * i / (n - 1) : 1300;
    int y;
    if (Walks(kind)) {
      if (x > 1870 && x < 2030) x = 1860;
      y = GroundY(x, floorY) - 32;
    } else {
      y = GroundY(x, floorY) - (64 + 32 * (i % 4));
    }
    int distance = 400;
    if (n > 1 && i == area % n) distance = 600;
    if (n > 2 && i == (area + 1) % n) distance = 0;
    const int facing = n > 3 && i == (area + 2) % n ? 0 : 1;
    points.push_back(PointFor(kind, x, y, distance, facing, 0));
  }
  return points;
}

// ---------------------------------------------------------------------------
// Gimmick areas
// ---------------------------------------------------------------------------

// The lines a placed gimmick reads, laid down with it.
enum class Owns : uint8_t {
  NOTHING,
  PLANK,          // a seesaw line, half length 64; the trait is its index
  ISLAND,         // a floating line, half length 2 x 32 + 4
  RAFT,           // a floating line 268 long
  LIFT,           // a floating line on the lift's top, lock 0 (ready), travel 10 x 8 ticks
  STAGE4_LIFT,    // a seesaw line on the lift's top, 160 long, lock = the row's trait, travel 10 x 8 ticks
  EVENT_LIFT,     // a floating line 600 long on the lift's top (the lift of an area-2 stage event)
  PENDULUM,       // a floating plank of half length 64, swinging from phase 0
  ARENA_ISLAND,   // a floating line, half length 9 x 32 + 4
  BLOCK,          // a floating line on the block's top
  GATE,           // walls, top and bottom of group `trait` around the gate
  BRIDGE,         // a bridge line of the platform's own slot, away off the stage
  PREVIOUS_SLOT,  // no line; the trait is the slot of the gimmick placed before it
};

// One placed gimmick: its type, the cell's left edge, how far the cell's top
// lies above the floor, its trait (unless its lines give one) and facing.
struct ShowcaseGimmick {
  uint8_t type;
  int x, rise;
  uint8_t trait, facing;
  Owns owns;
};

struct GimmickArea {
  int stage, area;
  int widthTiles;  // 0: on the area's usual course (or arena)
  const ShowcaseGimmick* gimmicks;
  int count;
  int floorY = 0;  // a flat area's floor, when not the usual one
};

// One of every type, left to right. The water and the magma lie below the
// floor (the raft floats there out of sight); the whirlwinds wait for the
// marked-enemy event of the green fuzzball at spawn point 0.
constexpr ShowcaseGimmick kEveryType[] = {
    {GIMMICK_CHIMYAKU, 320, 32, 0, 0, Owns::NOTHING},
    {GIMMICK_BEAR_TRAP, 640, 32, 0, 0, Owns::NOTHING},
    {GIMMICK_CAGE_SWITCH, 960, 32, 0, 0, Owns::NOTHING},
    {GIMMICK_CAGE, 960, 232, 0, 0, Owns::PREVIOUS_SLOT},
    {GIMMICK_SPEAR_TRAP, 1280, 32, 1, 0, Owns::NOTHING},
    {GIMMICK_ROCK_SWITCH, 1600, 32, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 1920, 32, 0, 0, Owns::NOTHING},
    {GIMMICK_WILDFIRE, 2240, 32, 0, 0, Owns::NOTHING},
    {GIMMICK_SEESAW, 2560, 40, 0, 0, Owns::PLANK},  // launcher
    {GIMMICK_SEESAW, 2880, 40, 0, 1, Owns::PLANK},  // balance
    {GIMMICK_FLOATING_ISLAND, 3200, 96, 0, 0, Owns::ISLAND},
    {GIMMICK_PENDULUM, 3520, 96, 0, 0, Owns::RAFT},
    {GIMMICK_LIFT, 3840, 32, 0, 0, Owns::LIFT},
    {GIMMICK_WATER, 4160, -64, 0, 0, Owns::NOTHING},
    {GIMMICK_MAGMA, 4480, -96, 0, 0, Owns::NOTHING},
    {GIMMICK_FALLING_BLOCK, 4800, 64, 0, 0, Owns::BLOCK},
    {GIMMICK_GATE, 5120, 128, 1, 0, Owns::GATE},
    {GIMMICK_GATE_SWITCH, 5440, 32, 1, 0, Owns::NOTHING},
    {GIMMICK_WHIRLWIND, 5760, 160, 0, 0, Owns::BRIDGE},
    {GIMMICK_WHIRLWIND_SWITCH, 6080, 32, 0, 0, Owns::NOTHING},
    {GIMMICK_WHIRLWIND, 5920, 224, 0, 0, Owns::BRIDGE},  // a step above the first
};

// The water surface of the water course, 48 pixels above its floor.
constexpr int kWaterDepth = 48;
constexpr ShowcaseGimmick kWaterCourse[] = {
    {GIMMICK_WATER, 64, kWaterDepth + 16, 0, 0, Owns::NOTHING},
    {GIMMICK_PENDULUM, 1376, kWaterDepth + 24, 0, 0, Owns::RAFT},  // a raft past the hill
};
// The wall that stops the raft: a LEFT line from 30 to 6 above the water.
constexpr int kRaftStopX = 1600;

// The traps of stage 0, area 1, on the flat floor past the hill: a bear trap,
// a cage trigger, two spear traps that fire together and one of another group,
// a wildfire and a rock release.
constexpr ShowcaseGimmick kStage0Traps[] = {
    {GIMMICK_BEAR_TRAP, 1344, 32, 0, 0, Owns::NOTHING},   {GIMMICK_CAGE_SWITCH, 1536, 32, 0, 0, Owns::NOTHING},
    {GIMMICK_SPEAR_TRAP, 1696, 32, 1, 0, Owns::NOTHING},  {GIMMICK_SPEAR_TRAP, 1760, 32, 1, 0, Owns::NOTHING},
    {GIMMICK_SPEAR_TRAP, 1888, 32, 2, 0, Owns::NOTHING},  {GIMMICK_WILDFIRE, 1984, 32, 0, 0, Owns::NOTHING},
    {GIMMICK_ROCK_SWITCH, 2048, 32, 0, 0, Owns::NOTHING},
};

// From stage 1 on spear traps fire on their own whenever they are in view.
constexpr ShowcaseGimmick kContinuousSpears[] = {
    {GIMMICK_SPEAR_TRAP, 1472, 32, 0, 0, Owns::NOTHING},
    {GIMMICK_SPEAR_TRAP, 1536, 32, 0, 0, Owns::NOTHING},
};

// Stage 4, area 4, on a floor at y 768: a rock release over the launcher
// seesaw (whose picture stands at (704, 735)), two balance seesaws, and four
// lifts, one of each lock (ready, locked until an event opens it, locked
// until the second kind of event, disabled). Their lines are seesaw lines:
// the terrain lets a rising lift (nextLine 9) catch the character on those.
constexpr int kSeesawFloor = 768;
constexpr ShowcaseGimmick kSeesawsAndLifts[] = {
    {GIMMICK_ROCK_SWITCH, 672, 192, 0, 0, Owns::NOTHING}, {GIMMICK_SEESAW, 704, 8, 0, 0, Owns::PLANK},  // launcher
    {GIMMICK_SEESAW, 1408, 8, 0, 1, Owns::PLANK},         {GIMMICK_SEESAW, 1920, 8, 0, 1, Owns::PLANK},
    {GIMMICK_LIFT, 2496, 16, 0, 0, Owns::STAGE4_LIFT},    {GIMMICK_LIFT, 2880, 16, 1, 0, Owns::STAGE4_LIFT},
    {GIMMICK_LIFT, 3264, 16, 2, 0, Owns::STAGE4_LIFT},    {GIMMICK_LIFT, 3648, 16, 3, 0, Owns::STAGE4_LIFT},
};

// Stage 4, area 2: the lift that starts the area's own event sits in slot 24,
// behind 24 resting rocks (gimmicks that draw nothing and stand still).
constexpr ShowcaseGimmick kSlot24Lift[] = {
    {GIMMICK_ROLLING_ROCK, 3000, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3032, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 3064, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3096, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 3128, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3160, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 3192, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3224, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 3256, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3288, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 3320, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3352, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 3384, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3416, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 3448, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3480, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 3512, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3544, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 3576, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3608, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 3640, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3672, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_ROLLING_ROCK, 3704, 64, 0, 0, Owns::NOTHING}, {GIMMICK_ROLLING_ROCK, 3736, 64, 0, 0, Owns::NOTHING},
    {GIMMICK_LIFT, 6880, 16, 0, 0, Owns::STAGE4_LIFT},
};

// The pendulum of stage 3, area 1: its plank swings 64 above the floor.
constexpr ShowcaseGimmick kPendulum[] = {
    {GIMMICK_PENDULUM, 2144, 302, 0, 0, Owns::PENDULUM},
};

// The floating island of the stage-3 boss arena (its own layout below).
constexpr int kIslandArenaFloor = 1248;
constexpr int kIslandWater = 560;
constexpr ShowcaseGimmick kIsland[] = {
    {GIMMICK_WATER, 64, kIslandArenaFloor - kIslandWater + 16, 0, 0, Owns::NOTHING},
    {GIMMICK_FLOATING_ISLAND, 400, kIslandArenaFloor - 544, 0, 0, Owns::ARENA_ISLAND},
};

// Stage 3, area 2, flat: three switches, then three gates of traits 1 to 3
// standing on the floor. With no switch worked yet (gate group 0) the third
// stands and the other two are sunk; each switch closes the gate of its trait
// and opens the one closed before.
constexpr ShowcaseGimmick kGates[] = {
    {GIMMICK_GATE_SWITCH, 480, 32, 1, 0, Owns::NOTHING}, {GIMMICK_GATE_SWITCH, 704, 32, 2, 0, Owns::NOTHING},
    {GIMMICK_GATE_SWITCH, 928, 32, 3, 0, Owns::NOTHING}, {GIMMICK_GATE, 1312, 128, 1, 0, Owns::GATE},
    {GIMMICK_GATE, 1632, 128, 2, 0, Owns::GATE},         {GIMMICK_GATE, 1952, 128, 3, 0, Owns::GATE},
};

// Shallow water over the course of stage 2, area 4 (16 pixels above the
// floor), and magma under the floor of stage 3, area 3, where the renderer
// draws them.
constexpr ShowcaseGimmick kShallowWater[] = {
    {GIMMICK_WATER, 64, 32, 0, 0, Owns::NOTHING},
};
constexpr ShowcaseGimmick kMagma[] = {
    {GIMMICK_MAGMA, 64, -96, 0, 0, Owns::NOTHING},
};

// Stage 2: a falling block in area 0 and the lift of the area-2 stage event;
// stage 3: a falling block in area 4, where blocks come to rest.
constexpr ShowcaseGimmick kFallingBlock[] = {
    {GIMMICK_FALLING_BLOCK, 1504, 96, 0, 0, Owns::BLOCK},
};
constexpr ShowcaseGimmick kEventLift[] = {
    {GIMMICK_LIFT, 1664, 16, 0, 0, Owns::EVENT_LIFT},
};

constexpr GimmickArea kGimmickAreas[] = {
    {4, 7, 210, kEveryType, static_cast<int>(std::size(kEveryType))},
    {2, 1, 0, kWaterCourse, static_cast<int>(std::size(kWaterCourse))},
    {0, 1, 0, kStage0Traps, static_cast<int>(std::size(kStage0Traps))},
    {1, 1, 0, kContinuousSpears, static_cast<int>(std::size(kContinuousSpears))},
    {4, 4, 140, kSeesawsAndLifts, static_cast<int>(std::size(kSeesawsAndLifts)), kSeesawFloor},
    {4, 2, 0, kSlot24Lift, static_cast<int>(std::size(kSlot24Lift))},
    {3, 1, 0, kPendulum, static_cast<int>(std::size(kPendulum))},
    {3, 6, 0, kIsland, static_cast<int>(std::size(kIsland)), kIslandArenaFloor},
    {2, 0, 0, kFallingBlock, static_cast<int>(std::size(kFallingBlock))},
    {3, 4, 0, kFallingBlock, static_cast<int>(std::size(kFallingBlock))},
    {2, 2, 0, kEventLift, static_cast<int>(std::size(kEventLift))},
    {3, 2, 100, kGates, static_cast<int>(std::size(kGates))},
    {2, 4, 0, kShallowWater, static_cast<int>(std::size(kShallowWater))},
    {3, 3, 0, kMagma, static_cast<int>(std::size(kMagma))},
};

// Ley lines per stage (0 to 6), traits 0 to the count - 1: dealt out over
// the stage's course areas, two at most in each, at x 2208 and 2304 (past
// the traps, and out of the views the picture tests look at: their motes rise).
constexpr int kLeyLines[7] = {4, 8, 8, 8, 7, 4, 1};

// The spawn points of the flat gimmick areas: where the body floats, and how
// high above the floor.
struct ShowcaseEnemy {
  int stage, area;
  uint8_t kind;
  int x, rise;
};
constexpr ShowcaseEnemy kGimmickAreaEnemies[] = {
    {4, 7, KIND_FUZZBALL_GREEN, 6400, 96},  // its marked-enemy event wakes the whirlwinds
};

uint32_t U(int v) { return static_cast<uint32_t>(v); }

// Breakable rocks that hold a wall: a rock on the floor and, 48 px right of
// it, a wall of its trait's group from the top of the area to the floor;
// breaking the rock switches the wall off and opens the way. One on each of
// stages 1 (area 1, clear of the walk to area 0's pit) to 4 (area 0); the
// stage-3 rock has doubled life and the tinted look. The course's other
// rocks keep trait 0.
struct WalledRock {
  int stage, area, x;
  uint8_t trait;
};
constexpr WalledRock kWalledRocks[] = {{1, 1, 680, 21}, {2, 0, 680, 22}, {3, 0, 680, 23}, {4, 0, 680, 24}};
constexpr int kRockWallGap = 48;

void PlaceWalledRock(int stage, int area, AreaMap& a, std::vector<EnemyPlacement>& points) {
  for (const WalledRock& r : kWalledRocks) {
    if (r.stage != stage || r.area != area) continue;
    const int floorY = LayoutFor(stage, area, 0).floorY;
    points.push_back(PointFor(KIND_BREAKABLE_ROCK, r.x, floorY - 32, 500, 1, r.trait));
    const uint32_t wallX = U(r.x + kRockWallGap);
    AddTerrainLine(a, TERRAIN_LEFT, wallX, 0, wallX, U(floorY), 180, r.trait);
  }
}

// Lays down the lines gimmick `index` reads; returns its trait.
uint8_t LayOwnedLines(AreaMap& a, const ShowcaseGimmick& s, int index, int y) {
  const int x = s.x;
  int line = -1;
  switch (s.owns) {
    case Owns::NOTHING: return s.trait;
    case Owns::PREVIOUS_SLOT: return static_cast<uint8_t>(index - 1);
    case Owns::PLANK:
      line = AddTerrainLine(a, TERRAIN_SEESAW, U(x - 64), U(y), U(x + 64), U(y), 0, 0, 64, kNone);
      break;
    case Owns::ISLAND: line = AddTerrainLine(a, TERRAIN_FLOAT, U(x - 68), U(y), U(x + 68), U(y), 0, 0, 2, kNone); break;
    case Owns::RAFT:
      line = AddTerrainLine(a, TERRAIN_FLOAT, U(x - 134), U(y), U(x + 134), U(y), 0, 0, kNone, kNone);
      break;
    case Owns::LIFT: line = AddTerrainLine(a, TERRAIN_FLOAT, U(x - 48), U(y), U(x + 80), U(y), 0, 0, 10, 0); break;
    case Owns::STAGE4_LIFT:
      line = AddTerrainLine(a, TERRAIN_SEESAW, U(x - 64), U(y), U(x + 96), U(y), 0, 0, 10, s.trait);
      break;
    case Owns::EVENT_LIFT:
      line = AddTerrainLine(a, TERRAIN_FLOAT, U(x - 284), U(y), U(x + 316), U(y), 0, 0, kNone, kNone);
      break;
    case Owns::PENDULUM: line = AddTerrainLine(a, TERRAIN_FLOAT, U(x - 64), U(y), U(x + 64), U(y), 0, 0, 64, 0); break;
    case Owns::ARENA_ISLAND:
      line = AddTerrainLine(a, TERRAIN_FLOAT, U(x - 292), U(y), U(x + 292), U(y), 0, 0, 9, kNone);
      break;
    case Owns::BLOCK:
      line = AddTerrainLine(a, TERRAIN_FLOAT, U(x - 16), U(y), U(x + 48), U(y), 0, 0, kNone, kNone);
      break;
    case Owns::GATE:
      // A closed gate is a block 120 high on the gate's cell; the lines are
      // put in place by the gate itself when the area starts.
      // Its sides face out: a LEFT wall on its left edge stops the character
      // walking right into it, a RIGHT wall on its right edge one walking left.
      AddTerrainLine(a, TERRAIN_LEFT, U(x), U(y + 8), U(x), U(y + 128), 180, s.trait);
      AddTerrainLine(a, TERRAIN_RIGHT, U(x + 32), U(y + 8), U(x + 32), U(y + 128), 180, s.trait);
      AddTerrainLine(a, TERRAIN_TOP, U(x), U(y + 8), U(x + 32), U(y + 8), 0, s.trait);
      AddTerrainLine(a, TERRAIN_BUTTOM, U(x), U(y + 128), U(x + 32), U(y + 128), 360, s.trait);
      return s.trait;
    case Owns::BRIDGE:
      AddTerrainLine(a, TERRAIN_BRIDGE, U(x - 16 + 10000), U(y), U(x + 48 + 10000), U(y), 0,
                     static_cast<uint8_t>(index));
      return s.trait;
  }
  return static_cast<uint8_t>(line < 0 ? 255 : line);
}

// A flat area of the given width for the gimmick rows (floorY 0: the usual floor).
void FlatCourse(AreaMap& a, int stage, int area, int widthTiles, int floorY) {
  Layout l = LayoutFor(stage, area, widthTiles * 32);
  if (floorY > 0) {
    l.floorY = floorY;
    l.heightTiles = (floorY + 160) / 32;
  }
  a.widthTiles = l.widthTiles;
  a.heightTiles = l.heightTiles;
  const uint32_t f = static_cast<uint32_t>(l.floorY);
  Walls(a, f);
  AddTerrainLine(a, TERRAIN_TOP, 16, f, U(a.widthTiles * 32 - 16), f);
  FillTiles(a, 1, l.floorY / 32, a.widthTiles - 1, a.heightTiles);
}

// The water course: the lines past the course's own are padded with NONE up to
// index 70; 54, 64 and 70 lie flat on the water, 16 pixels long, for the ice.
void PadIceLines(AreaMap& a, int waterY) {
  while (a.lineCount <= 70) {
    const int index = a.lineCount;
    if (index == 54 || index == 64 || index == 70)
      AddTerrainLine(a, TERRAIN_TOP, 0, U(waterY), 16, U(waterY));
    else
      AddTerrainLine(a, TERRAIN_NONE, 0, 0, 0, 0);
  }
}

// The stage-3 boss arena: deep water over a floor at kIslandArenaFloor, two
// ledges at the island's height by the walls (lines 1 and 2, which the sinking
// island takes away), then the walls; the island's own line comes after.
void IslandArena(AreaMap& a) {
  a.widthTiles = 50;
  a.heightTiles = (kIslandArenaFloor + 160) / 32;
  const uint32_t w = U(a.widthTiles * 32);
  const uint32_t f = U(kIslandArenaFloor), ledge = 544;
  AddTerrainLine(a, TERRAIN_TOP, 16, f, w - 16, f);
  AddTerrainLine(a, TERRAIN_TOP, 16, ledge, 112, ledge);
  AddTerrainLine(a, TERRAIN_TOP, w - 112, ledge, w - 16, ledge);
  AddTerrainLine(a, TERRAIN_RIGHT, 16, 0, 16, f, 180);
  AddTerrainLine(a, TERRAIN_LEFT, w - 16, 0, w - 16, f, 180);
  FillTiles(a, 0, 0, 1, a.heightTiles);
  FillTiles(a, a.widthTiles - 1, 0, a.widthTiles, a.heightTiles);
  FillTiles(a, 1, kIslandArenaFloor / 32, a.widthTiles - 1, a.heightTiles);
  FillTiles(a, 1, 544 / 32, 112 / 32, 544 / 32 + 1);
  FillTiles(a, a.widthTiles - 112 / 32, 544 / 32, a.widthTiles - 1, 544 / 32 + 1);
}

// An area laid out flat for its gimmick row instead of as the usual course.
bool IsFlatGimmickArea(int stage, int area) {
  for (const GimmickArea& g : kGimmickAreas)
    if (g.stage == stage && g.area == area && g.widthTiles > 0) return true;
  return false;
}

void LayGimmickArea(const GimmickArea& g, AreaMap& a, std::vector<GimmickPlacement>& placements) {
  if (g.widthTiles > 0) FlatCourse(a, g.stage, g.area, g.widthTiles, g.floorY);
  const int floorY = g.floorY > 0 ? g.floorY : LayoutFor(g.stage, g.area, 0).floorY;
  for (int i = 0; i < g.count; ++i) {
    const ShowcaseGimmick& s = g.gimmicks[i];
    const int y = floorY - s.rise;
    const uint8_t trait = LayOwnedLines(a, s, static_cast<int>(placements.size()), y);
    placements.push_back(MakeGimmickPlacement(s.type, s.x, y, trait, s.facing));
  }
  if (g.stage == 2 && g.area == 1) {
    const int water = floorY - kWaterDepth;
    AddTerrainLine(a, TERRAIN_LEFT, kRaftStopX, U(water - 30), kRaftStopX, U(water - 6), 180);
    PadIceLines(a, water);
  }
}

void PlaceLeyLines(int stage, std::vector<std::vector<GimmickPlacement>>& gimmicks) {
  std::vector<int> courses;
  for (int area = 0; area < 8; ++area)
    if (area != kBossArea[stage] && !IsFinalArena(stage, area) && !IsFlatGimmickArea(stage, area))
      courses.push_back(area);
  const int n = static_cast<int>(courses.size());
  for (int k = 0; k < kLeyLines[stage]; ++k) {
    const int area = courses[k % n];
    const int x = k < n ? 2208 : 2304;
    const int y = LayoutFor(stage, area, 0).floorY - 32;
    gimmicks[area].push_back(MakeGimmickPlacement(GIMMICK_CHIMYAKU, x, y, k, 0));
  }
}

}  // namespace

bool WriteMaps(const std::string& root) {
  for (int stage : {0, 1, 2, 3, 4, 5, 6, 9}) {
    auto areas = std::make_unique<AreaMap[]>(8);
    std::vector<std::vector<EnemyPlacement>> enemies(8);
    std::vector<std::vector<GimmickPlacement>> gimmicks(8);
    for (int area = 0; area < 8; ++area) {
      AreaMap& a = areas[area];
      a = AreaMap{};
      if (stage == 3 && area == kBossArea[3]) {
        IslandArena(a);
      } else if (IsFinalArena(stage, area)) {
        FinalArena(a);
      } else if (HasLowArena(stage) && area == kBossArea[stage]) {
        LowArena(a, stage == kEndlessArenaStage);
      } else if (stage != 9 && area == kBossArea[stage]) {
        Arena(a, stage, area);
      } else if (!IsFlatGimmickArea(stage, area)) {
        const int floorY = Course(a, stage, area, stage == kPitStage && area == kPitArea);
        enemies[area] = SpawnPoints(stage, area, floorY);
      }
      for (const GimmickArea& g : kGimmickAreas)
        if (g.stage == stage && g.area == area) LayGimmickArea(g, a, gimmicks[area]);
      for (const ShowcaseEnemy& e : kGimmickAreaEnemies) {
        if (e.stage != stage || e.area != area) continue;
        const int floorY = LayoutFor(stage, area, 0).floorY;
        enemies[area].push_back(PointFor(e.kind, e.x, floorY - e.rise, 600, 1, 0));
      }
      // Last, so that no line the tests or the gimmicks read moves.
      const int floorY = LayoutFor(stage, area, 0).floorY;
      AddEventLines(a, stage, area, static_cast<uint32_t>(floorY));
      AddDestinationPlatforms(a, stage, area, floorY);
      PlaceWalledRock(stage, area, a, enemies[area]);
    }
    if (stage <= 6) PlaceLeyLines(stage, gimmicks);
    bool ok = WriteMapFile(MapFilePath(root, stage, ""), EncodeAreaMapFile(areas.get(), 8));
    ok = ok && WriteMapFile(MapFilePath(root, stage, "a"), EncodeEnemyPlacementFile(enemies));
    ok = ok && WriteMapFile(MapFilePath(root, stage, "b"), EncodeGimmickPlacementFile(gimmicks));
    if (!ok) return false;
  }
  return true;
}
