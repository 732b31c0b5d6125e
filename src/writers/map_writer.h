// Writes the three map files in the game's own format, for the test-data
// generator and the tests. Never called by the game while it runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stage/map.h"

// An area file: countField as the area count, then `records` areas.
std::vector<uint8_t> EncodeAreaMapFile(const AreaMap* areas, int records, int32_t countField);
inline std::vector<uint8_t> EncodeAreaMapFile(const AreaMap* areas, int count) {
  return EncodeAreaMapFile(areas, count, count);
}

// A placement file: for each area its count and records (any count, also more
// than an area holds, so tests can write faulty files).
std::vector<uint8_t> EncodeEnemyPlacementFile(const std::vector<std::vector<EnemyPlacement>>& areas);
std::vector<uint8_t> EncodeGimmickPlacementFile(const std::vector<std::vector<GimmickPlacement>>& areas);

// Appends a terrain line to an area and returns its index, or -1 when full.
int AddTerrainLine(AreaMap& area, uint8_t type, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2, int32_t angle = 0,
                   uint8_t group = 0, uint8_t prevLine = 255, uint8_t nextLine = 255);

// A gimmick placement: type, the cell's top-left corner, trait and facing.
GimmickPlacement MakeGimmickPlacement(int type, int x, int y, int trait = 0, int facing = 0);

// "MapData/NN.lhm", "MapData/NNa.lhm" or "MapData/NNb.lhm" under folder
// (suffix "", "a" or "b").
std::string MapFilePath(const std::string& folder, int stage, const char* suffix);

// Writes bytes to a plain file, creating its folder; false on failure.
bool WriteMapFile(const std::string& plainPath, const std::vector<uint8_t>& bytes);
