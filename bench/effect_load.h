// A full effect pool for the benchmarks: every one of the 768 records busy,
// the freed ones refilled before each frame with hit bursts (streaks with
// trails), lightning bolts (eight-link chains), sparks, trails and long-lived
// drifting and spinning kinds, and in the high layer smoke, glows and dust,
// around a point of the stage.
#pragma once

#include <algorithm>

#include "effects/effects.h"
#include "enemies/enemy.h"

namespace effect_load {

inline int FreeRecords(int first, int last) {
  int free = 0;
  for (int slot = first; slot <= last; ++slot) free += effects[slot].active == 0 ? 1 : 0;
  return free;
}

inline int FreeLow() { return FreeRecords(0, EFFECT_LOW_LAST); }
inline int FreeHigh() { return FreeRecords(EFFECT_HIGH_FIRST, EFFECT_COUNT - 1); }

// Refills the pool around (x, y). A lightning bolt grows its links on its
// first step, so each bolt leaves eight low-layer records free for them.
// Without `hitBursts` the low layer is refilled with the other kinds only
// (the hits of a fight come from Fight, at a player's pace).
inline void Refill(float x, float y, int frame, bool hitBursts = true) {
  const int bolts = std::min(4, FreeLow() / 12);
  const int reserve = 9 * bolts;
  for (int k = 0; FreeLow() > reserve; ++k) {
    const int turn = (frame * 37 + k * 53) % 720;
    switch (hitBursts ? k % 5 : 1 + k % 4) {
      case 0: SpawnHitBurstBetween({x, y}, {x + 50, y - 20}, turn); break;
      case 1: SpawnSparkAt({x + 10, y}, 1, turn); break;
      case 2: SpawnMovingEffect(turn, 11, x, y, 0.25f, 16, 1, 0, 0); break;
      case 3: SpawnEffect(5, 120, x, y, 0, static_cast<uint16_t>(turn), 4); break;
      case 4: SpawnMovingEffect(turn, 13, x, y, 0.5f, 48, 1, 0, turn); break;
    }
  }
  for (int b = 0; b < bolts; ++b) SpawnEffect(75, 40, x, y - 40, 16090, 180, 0);
  // The high layer: dark smoke, glows and dust that the high layer draws, and
  // long-lived records of a kind it does not draw.
  for (int k = 0; FreeHigh() > 0; ++k) {
    const int turn = (frame * 29 + k * 71) % 720;
    switch (k % 4) {
      case 0: SpawnMovingHighEffect(turn, 128, x, y, 0.3f, 24, 0, 10, 0); break;
      case 1: SpawnMovingHighEffect(turn, 12, x, y, 0.5f, 16, 0, 0, turn); break;
      case 2: SpawnMovingHighEffect(turn, 20, x, y, 0.4f, 24, 0, 3, turn); break;
      case 3: SpawnHighEffect(31, 10000, x, y, 0, static_cast<uint16_t>(turn), 0); break;
    }
  }
}

// A moment of a busy fight around (x, y): two hit bursts and a defeat burst.
inline void Fight(float x, float y, int frame) {
  const int turn = (frame * 37) % 720;
  SpawnHitBurstBetween({x, y}, {x + 50, y - 20}, turn);
  SpawnHitBurstBetween({x + 30, y + 10}, {x - 50, y - 20}, turn + 300);
  EnemySlot foe{};
  foe.E_X = x - 40;
  foe.E_Y = y;
  SpawnDefeatBurst(foe);
}

}  // namespace effect_load
