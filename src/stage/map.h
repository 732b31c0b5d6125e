// The stage's map files: each stage's world comes from three files in the
// "MapData" folder (the areas with their tile maps and terrain lines, the enemy
// spawn points and the gimmick placements). The tables below hold them exactly
// in the file layout; the readers fill them at every area start, and a warp
// reads the area file again, which also restores terrain lines that gimmicks
// and event lines rewrote during play.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MAX_AREAS = 8;              // areas per stage
constexpr int MAP_TILE_SIDE = 256;        // the tile grid is always 256 x 256
constexpr int MAP_TILE_SIZE = 32;         // pixels per tile side
constexpr int MAX_TERRAIN_LINES = 128;    // terrain line records per area
constexpr int MAX_PLACEMENTS = 64;        // spawn points / gimmick placements per area
constexpr uint16_t NO_GROUND_LINE = 999;  // an actor that stands on no line

// Sizes of the records in the files (and in memory).
constexpr int TERRAIN_LINE_BYTES = 28;
constexpr int AREA_MAP_BYTES = 69136;
constexpr int ENEMY_PLACEMENT_BYTES = 20;
constexpr int GIMMICK_PLACEMENT_BYTES = 16;

enum TerrainLineType : uint8_t {
  TERRAIN_NONE = 0,     // ignored; an event line turns into this once crossed
  TERRAIN_RIGHT = 1,    // wall met by an actor's left side while it moves left
  TERRAIN_TOP = 2,      // flat floor, landed on from above
  TERRAIN_LEFT = 3,     // wall met by an actor's right side while it moves right
  TERRAIN_BUTTOM = 4,   // ceiling, met from below
  TERRAIN_UP = 5,       // slope rising to the right, followed at the right foot
  TERRAIN_DOWN = 6,     // slope falling to the right, followed at the left foot
  TERRAIN_CIRCLE = 7,   // collides by the box corners; never followed
  TERRAIN_FLOAT = 8,    // floor of a moving or tilting platform, followed at the centre
  TERRAIN_EVENT = 9,    // invisible trigger line crossed by the player
  TERRAIN_SEESAW = 10,  // the plank of a seesaw
  TERRAIN_BRIDGE = 11,  // flat floor the player can drop through
  TERRAIN_TYPE_COUNT = 12
};

// One line an actor stands on or bumps into. End points are world pixels,
// y grows downward; floors and slopes keep x1 <= x2.
struct TerrainLine {
  uint8_t type;  // TerrainLineType
  uint8_t pad0[3];
  uint32_t x1;
  uint32_t y1;
  uint32_t x2;
  uint32_t y2;
  int32_t angle;     // direction in half-degrees; a floating island's tilt in 1/15 degree
  uint8_t group;     // gates move their group; 100 and above can be skipped; 128 = seesaw rule
  uint8_t prevLine;  // line past the (x1, y1) end; event number of an event line;
                     // half the plank length of a seesaw line
  uint8_t nextLine;  // line past the (x2, y2) end
  uint8_t pad1;
};
static_assert(sizeof(TerrainLine) == TERRAIN_LINE_BYTES);

// One area: its tile map and its terrain lines.
struct AreaMap {
  int32_t reserved;
  int32_t widthTiles;                            // 0..256
  int32_t heightTiles;                           // 0..256
  uint8_t tiles[MAP_TILE_SIDE * MAP_TILE_SIDE];  // column c, row r at c + 256 * r; 0 = empty
  TerrainLine lines[MAX_TERRAIN_LINES];
  int32_t lineCount;  // 0..128 lines in use
};
static_assert(sizeof(AreaMap) == AREA_MAP_BYTES);

// A spawn point: where an enemy appears once the character comes near.
struct EnemyPlacement {
  uint8_t spawned;  // set once the point has produced its enemy
  uint8_t kind;     // enemy kind; 0 = empty record
  uint8_t trait;    // per-kind variant, copied into the enemy's pattern
  uint8_t pad0;
  int32_t x;  // top-left of the point's 32-pixel cell
  int32_t y;
  int32_t appearDistance;  // 0 = never spawned by distance
  uint8_t facing;          // 1 = faces the character when it appears
  uint8_t pad1[3];
};
static_assert(sizeof(EnemyPlacement) == ENEMY_PLACEMENT_BYTES);

// A gimmick of the area: trap, seesaw, lift, gate and so on.
struct GimmickPlacement {
  uint8_t type;  // gimmick type; 0 = empty record
  uint8_t trait;
  uint8_t pad0[2];
  int32_t x;  // top-left of the gimmick's 32-pixel cell
  int32_t y;
  uint8_t facing;
  uint8_t pad1[3];
};
static_assert(sizeof(GimmickPlacement) == GIMMICK_PLACEMENT_BYTES);

extern AreaMap areaMaps[MAX_AREAS];
extern int32_t areaCount;
extern EnemyPlacement enemyPlacements[MAX_AREAS * MAX_PLACEMENTS];  // area a from 64 * a
extern int32_t enemyPlacementCounts[MAX_AREAS];
extern GimmickPlacement gimmickPlacements[MAX_AREAS * MAX_PLACEMENTS];
extern int32_t gimmickPlacementCounts[MAX_AREAS];

// The spawn point `point` of the current area (areaNumber); nullptr for 999
// (spawned directly) and anything outside the area's 64 points.
EnemyPlacement* SpawnPointAt(long long point);

// The current area's sizes and number of lines, set by ReadMapFile.
extern int32_t currentLineCount;
extern int32_t mapWidthPx;
extern int32_t mapHeightPx;
extern int32_t mapHalfWidthPx;

// "MapData\NN.lhm": clears every area, reads the areas of stageNumber and sets
// the current area's line count and sizes. Call first.
void ReadMapFile();
// "MapData\NNa.lhm": the spawn points of the areaCount areas.
void ReadEnemyPlacements();
// "MapData\NNb.lhm": the gimmick placements of the areaCount areas.
void ReadGimmickPlacements();

// The same three readers over the contents of a file already in memory, with
// the same checks and log lines (the path named in the log is still the file's).
// The game reads through the files above; these serve tools and tests.
void ReadMapFileFromMemory(const uint8_t* data, size_t size);
void ReadEnemyPlacementsFromMemory(const uint8_t* data, size_t size);
void ReadGimmickPlacementsFromMemory(const uint8_t* data, size_t size);
