// A cleared stage for the enemy pass, on top of the effect pool's fixture (the
// game reset, a random source that counts its draws): the enemy table walked
// over its 64 slots, the kinds' stats filled, stage 0 area 0 of 2400 x 640
// pixels with no lines, no water and no event, the sound level at 10. Areas
// are built in memory with Line().
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/stage_state.h"
#include "support/effect_fixture.h"
#include "writers/map_writer.h"

// A kind's motion tables written into motion slot `slot`, the kind pointed at
// that slot.
struct KindTables {
  int kind;
  int slot;
  MotionFiller headers, frames;
};

inline void LoadKindTables(std::initializer_list<KindTables> rows) {
  for (const KindTables& r : rows) {
    kindMotionSlot[r.kind] = r.slot;
    r.headers(r.slot);
    r.frames(r.slot);
  }
}

struct EnemyTest : EffectPoolTest {
  void SetUp() override {
    EffectPoolTest::SetUp();
    player.markedSlot = NO_SLOT;
    std::memcpy(enemyKindStats, enemyKindStatsDefaults, sizeof enemyKindStats);
    enemySlotCount = ENEMY_SLOT_COUNT;
    mapWidthPx = 2400;
    mapHeightPx = 640;
    configData.seLevel = 10;
  }

  // Adds a line to the current area and returns its index.
  static int Line(uint8_t type, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2, uint8_t prev = 255,
                  uint8_t next = 255) {
    const int index = AddTerrainLine(areaMaps[areaNumber], type, x1, y1, x2, y2, 0, 0, prev, next);
    currentLineCount = areaMaps[areaNumber].lineCount;
    return index;
  }

  // A live enemy of `kind` in `slot` standing at (x, y).
  static EnemySlot& Place(int slot, int kind, float x, float y, uint8_t state = ENEMY_NORMAL) {
    EnemySlot& e = enemySlots[slot];
    e = EnemySlot{};
    e.kind = static_cast<uint8_t>(kind);
    e.state = state;
    e.slot = static_cast<uint16_t>(slot);
    e.E_X = x;
    e.E_Y = y;
    e.E_LIFE = 100;
    e.placementIndex = NO_SLOT;
    for (int k = 0; k < 16; ++k) {
      e.trailX[k] = x;
      e.trailY[k] = y;
    }
    return e;
  }

  // Spawn point `index` of the current area.
  static EnemyPlacement& Point(int index, int kind, int x, int y, int distance, int facing = 1, int trait = 0) {
    EnemyPlacement& p = enemyPlacements[areaNumber * MAX_PLACEMENTS + index];
    p = EnemyPlacement{};
    p.kind = static_cast<uint8_t>(kind);
    p.x = x;
    p.y = y;
    p.appearDistance = distance;
    p.facing = static_cast<uint8_t>(facing);
    p.trait = static_cast<uint8_t>(trait);
    return p;
  }

  // The enemies' attack objects in use.
  static std::vector<AttackObject*> Objects() {
    std::vector<AttackObject*> out;
    for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i)
      if (attackObjects[i].state != ATTACK_FREE) out.push_back(&attackObjects[i]);
    return out;
  }

  static int LiveEnemies() {
    int n = 0;
    for (const EnemySlot& e : enemySlots) n += e.state != ENEMY_FREE ? 1 : 0;
    return n;
  }
  // Active records of effect `kind` in the whole pool.
  static int EffectsOfKind(int kind) {
    int n = 0;
    for (const EffectSlot& e : effects) n += e.active != 0 && e.kind == kind ? 1 : 0;
    return n;
  }
};
