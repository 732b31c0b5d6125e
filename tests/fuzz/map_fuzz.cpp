// Fuzzes the three map readers, then runs the terrain routines, the tile
// drawing, a few enemy frames (the area's spawn points fired one by one, each
// live enemy stepped against the terrain) and the gimmicks (spawned from the
// placements, a few sub-spawns, a few hundred frames at normal speed and in
// slow motion) over whatever they loaded.
//
// Input: byte 0 picks the mode (low two bits), the current area (next three),
// stage 4 for the terrain pass (bit 5) and a falling character (bit 6). The
// enemy frames take slow motion, the hard difficulty, an arena event and water
// from bits 2, 3, 4 and 7 of the last byte.
//   mode 0, 1, 2: the rest is the area, enemy or gimmick file; the other two
//                 files are well-formed sample files;
//   mode 3:       the rest is a list of 5-byte patches on the three sample files:
//                 file (low bits mod 3; bit 7 = cut the file there), a 24-bit
//                 offset and a value.
#include <cstdint>
#include <vector>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/log.h"
#include "platform/random.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/gimmicks.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"
#include "stage/tilemap.h"
#include "writers/map_writer.h"

namespace {

std::vector<uint8_t> sampleFiles[3];

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void BuildSamples() {
  std::vector<AreaMap> areas(3);
  for (int i = 0; i < 3; ++i) {
    AreaMap& a = areas[i];
    a.widthTiles = 40;
    a.heightTiles = 20;
    for (int c = 0; c < 40; ++c) a.tiles[c + 256 * 14] = static_cast<uint8_t>(c % 3 ? 2 : 143);
    AddTerrainLine(a, TERRAIN_TOP, 0, 448, 400, 448, 0, 0, 255, 1);
    AddTerrainLine(a, TERRAIN_UP, 400, 448, 600, 348, 0, 0, 0, 2);
    AddTerrainLine(a, TERRAIN_DOWN, 600, 348, 800, 448, 0, 0, 1, 3);
    AddTerrainLine(a, TERRAIN_BRIDGE, 800, 448, 1000, 448, 0, 100, 2, 4);
    AddTerrainLine(a, TERRAIN_FLOAT, 1000, 448, 1200, 440, 300, 0, 3, 255);
    AddTerrainLine(a, TERRAIN_SEESAW, 600, 300, 900, 280, 60, 128, 100, 9);
    AddTerrainLine(a, TERRAIN_RIGHT, 0, 0, 0, 448);
    AddTerrainLine(a, TERRAIN_LEFT, 1280, 0, 1280, 448);
    AddTerrainLine(a, TERRAIN_BUTTOM, 0, 64, 1280, 64);
    AddTerrainLine(a, TERRAIN_EVENT, 700, 0, 700, 448, 0, 0, 7);
    AddTerrainLine(a, TERRAIN_CIRCLE, 300, 300, 340, 340);
  }
  sampleFiles[0] = EncodeAreaMapFile(areas.data(), 3);
  EnemyPlacement e{};
  e.kind = 5;
  e.x = 320;
  e.y = 400;
  e.appearDistance = 600;
  sampleFiles[1] = EncodeEnemyPlacementFile({{e, e}, {}, {e}});
  // Gimmicks that own lines (the seesaw line 5, a gate's group 0, a line
  // index past the table), a type no behaviour knows, and a water surface.
  const auto G = MakeGimmickPlacement;
  const GimmickPlacement seesaw = G(9, 640, 300, 5, 0);
  sampleFiles[2] = EncodeGimmickPlacementFile(
      {{seesaw, G(16, 200, 320, 0, 0), G(9, 900, 300, 200, 1), G(7, 100, 100, 0, 0), G(13, 64, 500, 0, 0)},
       {seesaw, G(15, 1000, 448, 4, 0), G(40, 10, 10, 130, 0)},
       {}});
}

void ExerciseTerrain() {
  const float xs[] = {-50, 10, 300, 500, 700, 900, 1100, 1270, 5000};
  for (float x : xs) {
    for (float dy : {-12.0f, 0.0f, 9.0f}) {
      TerrainContact c{};
      SweepBoxAgainstTerrain(24, 64, x + 3, 420 + dy, x, 420, &c, SWEEP_ALL_LINES, 0);
      SweepBoxAgainstTerrain(32, 32, x - 3, 420 + dy, x, 420, &c, SWEEP_ALL_LINES, 1);
      float px = x + 2, py = 420 + dy;
      uint8_t onGround = 0;
      uint16_t ground = static_cast<int>(x) % 4 == 0 ? NO_GROUND_LINE : 1;
      int32_t wall = 0;
      CollideWithTerrainLines(px, py, x, 420, 24, 64, 1, 0, onGround, ground, wall, 0);
      Check(wall == NO_GROUND_LINE || (wall >= 0 && wall < currentLineCount));
    }
  }
  for (int line = 0; line < MAX_TERRAIN_LINES + 2; ++line) {
    for (float x : xs) {
      float y = 0;
      uint16_t ground = static_cast<uint16_t>(line);
      FollowGroundLine(y, 24, x, 64, 1, ground);
    }
  }
}

// Walks the character to each spawn point of the area in turn (the point then
// lies at distance 0 from it), with the enemies falling and walking through the
// terrain step, then clears them both ways.
void ExerciseEnemies(uint8_t flags) {
  enemySlotCount = ENEMY_SLOT_COUNT;
  SeedRandom(1);
  waterLevel = (flags & 0x80) ? 300 : 0;
  stageEventId = (flags & 0x10) ? 13 : 0;
  EVENT_TIME = 5;
  cameraTargetX = 200;
  difficulty = (flags & 0x08) ? DIFFICULTY_HARD : DIFFICULTY_NORMAL;
  for (int frame = 0; frame < 80; ++frame) {
    const EnemyPlacement* p = SpawnPointAt(frame % MAX_PLACEMENTS);
    player.x = static_cast<float>(p->x);
    cameraY = static_cast<float>(p->y) - 225.0f;
    subStep = frame % 4;
    slowMotionFrames = (flags & 0x04) ? 10 : 0;
    UpdateEnemies();
    for (EnemySlot& e : enemySlots) {
      if (e.state == ENEMY_FREE) continue;
      Check(e.kind >= 1 && e.kind <= 40);
      ShiftEnemyHistories(e);
      e.airborne = e.onGround ? 0 : 1;
      e.E_DX = (e.slot % 3) - 1.0f;
      e.E_DY = e.airborne ? 1.5f : 0.0f;
      e.E_X += e.E_DX * 4;
      e.E_Y += e.E_DY * 4;
      CollideEnemyWithTerrain(e);
      ClassifyPlayerSituation(e, 1);
      Check(e.situation >= 1 && e.situation <= 13);
    }
  }
  ClearEnemies(0);
  ClearEnemies(1);
  for (const EnemySlot& e : enemySlots) Check(e.state == ENEMY_FREE);
}

// The area's gimmicks, sub-spawns with parents and parameters from the input
// bytes, then the driver for 150 frames at normal speed and 150 in slow motion.
void ExerciseGimmicks(const uint8_t* data, size_t size) {
  player.gimmickLink = static_cast<uint8_t>(data[0] >> 5);
  SpawnAreaGimmicks();
  for (size_t i = 1; i + 5 <= size && i < 1 + 5 * 8; i += 5) {
    const uint16_t parent = static_cast<uint16_t>(data[i + 1] | (data[i + 2] << 8));
    const uint16_t param = static_cast<uint16_t>(data[i + 3] | (data[i + 4] << 8));
    SpawnGimmick(data[i] % 24 - 2, parent, param);
  }
  for (int f = 0; f < 300; ++f) {
    slowMotionFrames = f < 150 ? 0 : 300 - f;
    subStep = f < 150 ? 0 : f % 4;
    UpdateGimmicks();
  }
  for (const GimmickInstance& g : gimmicks) Check(g.state == 0 || g.selfIndex == &g - gimmicks);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetLogToStderr(0);
  BuildTrigTables();
  BuildSamples();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ResetGameState();
  const int mode = data[0] & 3;
  // The readers take the files' contents from memory, through the same parsing
  // the file readers use; untouched sample files are not copied.
  const uint8_t* bytes[3];
  size_t sizes[3];
  for (int k = 0; k < 3; ++k) {
    bytes[k] = sampleFiles[k].data();
    sizes[k] = sampleFiles[k].size();
  }
  static std::vector<uint8_t> files[3];
  if (mode < 3) {
    bytes[mode] = data + 1;
    sizes[mode] = size - 1;
  } else {
    for (int k = 0; k < 3; ++k) files[k] = sampleFiles[k];
    for (size_t i = 1; i + 5 <= size; i += 5) {
      std::vector<uint8_t>& f = files[(data[i] & 0x7f) % 3];
      size_t offset = (data[i + 1] | (data[i + 2] << 8) | (data[i + 3] << 16)) % (f.size() + 1);
      if (data[i] & 0x80)
        f.resize(offset);
      else if (offset < f.size())
        f[offset] = data[i + 4];
    }
    for (int k = 0; k < 3; ++k) {
      bytes[k] = files[k].data();
      sizes[k] = files[k].size();
    }
  }

  areaNumber = (data[0] >> 2) & 7;
  ReadMapFileFromMemory(bytes[0], sizes[0]);
  ReadEnemyPlacementsFromMemory(bytes[1], sizes[1]);
  ReadGimmickPlacementsFromMemory(bytes[2], sizes[2]);

  Check(areaCount >= 1 && areaCount <= MAX_AREAS);
  for (int a = 0; a < MAX_AREAS; ++a) {
    const AreaMap& m = areaMaps[a];
    Check(m.widthTiles >= 0 && m.widthTiles <= MAP_TILE_SIDE);
    Check(m.heightTiles >= 0 && m.heightTiles <= MAP_TILE_SIDE);
    Check(m.lineCount >= 0 && m.lineCount <= MAX_TERRAIN_LINES);
    Check(enemyPlacementCounts[a] >= 0 && enemyPlacementCounts[a] <= MAX_PLACEMENTS);
    Check(gimmickPlacementCounts[a] >= 0 && gimmickPlacementCounts[a] <= MAX_PLACEMENTS);
    for (int i = 0; i < MAX_PLACEMENTS; ++i) {
      const EnemyPlacement& p = enemyPlacements[a * MAX_PLACEMENTS + i];
      Check(p.kind <= 40 && (p.kind != 0 || p.appearDistance == 0));
    }
  }
  Check(currentLineCount == areaMaps[areaNumber].lineCount);
  Check(mapWidthPx == areaMaps[areaNumber].widthTiles * 32);

  stageNumber = (data[0] & 0x20) ? 4 : 0;  // stage 4 has its own seesaw rules
  // A falling character, which the plank of stage 4, area 4 catches below it.
  player.jumpf = static_cast<uint8_t>((data[0] >> 6) & 1);
  player.dy = player.jumpf ? 1.0f : 0.0f;
  ExerciseTerrain();
  ExerciseEnemies(data[size - 1]);
  for (int cam : {-100, 0, 1000, 8000}) {
    DrawTileMap(cam, cam / 2, 1, 0);
    DrawTileMap(cam, cam / 2, 0, 1);
  }
  ExerciseGimmicks(data, size);
  return 0;
}
