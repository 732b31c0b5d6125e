// The stages' map files. Every stage the game enters (0 to 6 and the prologue
// 9) gets eight areas: walls at both ends, a floor at y 480 (the character,
// 64 pixels tall, stands there with its centre at y 448), a hill of two slopes,
// a bridge, a ceiling, and one line of every other terrain type.
#include <memory>
#include <string>
#include <vector>

#include "gendata.h"
#include "stage/map_writer.h"

namespace {

constexpr int kFloorY = 480;
constexpr int kHeightTiles = 20;
constexpr uint8_t kNone = 255;

// Boss areas by stage (0 to 6); their areas are a flat arena.
constexpr int kBossArea[7] = {4, 4, 6, 6, 6, 6, 0};

void FillTiles(AreaMap& a, int col0, int row0, int col1, int row1) {
  for (int r = row0; r < row1 && r < kHeightTiles; ++r)
    for (int c = col0; c < col1 && c < a.widthTiles; ++c)
      a.tiles[c + 256 * r] = static_cast<uint8_t>(r == row0 ? 1 + c % 8 : 17 + c % 8);
}

void Walls(AreaMap& a) {
  const uint32_t w = static_cast<uint32_t>(a.widthTiles * 32);
  AddTerrainLine(a, TERRAIN_RIGHT, 32, 0, 32, kFloorY, 180);
  AddTerrainLine(a, TERRAIN_LEFT, w - 32, 0, w - 32, kFloorY, 180);
  FillTiles(a, 0, 0, 1, kHeightTiles);
  FillTiles(a, a.widthTiles - 1, 0, a.widthTiles, kHeightTiles);
}

void Arena(AreaMap& a) {
  a.widthTiles = 50;
  a.heightTiles = kHeightTiles;
  Walls(a);
  AddTerrainLine(a, TERRAIN_TOP, 32, kFloorY, a.widthTiles * 32 - 32, kFloorY);
  FillTiles(a, 1, kFloorY / 32, a.widthTiles - 1, kHeightTiles);
}

// A walking area with a hill in the middle and one line of every type.
void Course(AreaMap& a, int eventNumber) {
  a.widthTiles = 75;
  a.heightTiles = kHeightTiles;
  Walls(a);
  const uint32_t right = static_cast<uint32_t>(a.widthTiles * 32 - 32);
  // Floor, up slope, plateau, down slope, floor: each hands over to the next.
  const int f0 = a.lineCount;
  AddTerrainLine(a, TERRAIN_TOP, 32, kFloorY, 800, kFloorY, 0, 0, kNone, static_cast<uint8_t>(f0 + 1));
  AddTerrainLine(a, TERRAIN_UP, 800, kFloorY, 960, 384, 61, 0, static_cast<uint8_t>(f0), static_cast<uint8_t>(f0 + 2));
  AddTerrainLine(a, TERRAIN_TOP, 960, 384, 1120, 384, 0, 0, static_cast<uint8_t>(f0 + 1), static_cast<uint8_t>(f0 + 3));
  AddTerrainLine(a, TERRAIN_DOWN, 1120, 384, 1280, kFloorY, 659, 0, static_cast<uint8_t>(f0 + 2), static_cast<uint8_t>(f0 + 4));
  AddTerrainLine(a, TERRAIN_TOP, 1280, kFloorY, right, kFloorY, 0, 0, static_cast<uint8_t>(f0 + 3), kNone);
  FillTiles(a, 1, kFloorY / 32, a.widthTiles - 1, kHeightTiles);
  FillTiles(a, 30, 12, 35, kFloorY / 32);
  AddTerrainLine(a, TERRAIN_BRIDGE, 400, 352, 560, 352);
  for (int c = 400 / 32; c < 560 / 32; ++c) a.tiles[c + 256 * (352 / 32)] = 9;
  AddTerrainLine(a, TERRAIN_BUTTOM, 1400, 256, 1600, 256, 360);
  FillTiles(a, 1400 / 32, 256 / 32 - 1, 1600 / 32, 256 / 32);
  AddTerrainLine(a, TERRAIN_CIRCLE, 2000, 200, 2060, 230, 30);
  AddTerrainLine(a, TERRAIN_FLOAT, 1650, 400, 1750, 400, 0, 0, kNone, kNone);
  AddTerrainLine(a, TERRAIN_SEESAW, 1900, 420, 2000, 420, 0, 128, 50, kNone);
  AddTerrainLine(a, TERRAIN_NONE, 100, 100, 200, 100);
  if (eventNumber > 0)
    AddTerrainLine(a, TERRAIN_EVENT, 1800, 0, 1800, kFloorY, 180, 0, static_cast<uint8_t>(eventNumber), kNone);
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
      if (stage != 9 && area == kBossArea[stage])
        Arena(a);
      else
        Course(a, 0);
    }
    bool ok = WriteMapFile(MapFilePath(root, stage, ""), EncodeAreaMapFile(areas.get(), 8));
    ok = ok && WriteMapFile(MapFilePath(root, stage, "a"), EncodeEnemyPlacementFile(enemies));
    ok = ok && WriteMapFile(MapFilePath(root, stage, "b"), EncodeGimmickPlacementFile(gimmicks));
    if (!ok) return false;
  }
  return true;
}
