// Enemies entering and leaving the table: spawning directly or from a spawn
// point, and clearing the table.
#include <cstdint>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/stage_state.h"

namespace {

constexpr int kFirstKind = KIND_FUZZBALL_WHITE;
constexpr int kLastKind = KIND_STORY_N_LEP;
// Spawn points that appear from this far or farther show no puff.
constexpr int kPuffDistance = 600;
// ClearEnemies bursts the enemies within 800 px of the character.
constexpr uint64_t kBurstRadiusSquared = 800 * 800;

EnemySlot* FirstFreeSlot() {
  const int count = enemySlotCount < ENEMY_SLOT_COUNT ? enemySlotCount : ENEMY_SLOT_COUNT;
  for (int i = 0; i < count; ++i)
    if (enemySlots[i].state == ENEMY_FREE) return &enemySlots[i];
  return nullptr;
}

// A kind's life at spawn on the current stage and difficulty.
int32_t SpawnLife(int kind, int pointIndex) {
  int32_t life = enemyKindStats[kind].life;
  if (difficulty == DIFFICULTY_HARD) {
    if (kind == KIND_UFO)
      life = static_cast<int32_t>(life * 1.3);
    else if (kind != KIND_CHAIN_SEGMENT)
      life *= 2;
  }
  // The rocks of these places are doubled again on either difficulty.
  const bool strongRock =
      stageNumber == 3 || (stageNumber == 2 && (areaNumber == 3 || (areaNumber == 2 && pointIndex == 5)));
  if (kind == KIND_BREAKABLE_ROCK && strongRock) life *= 2;
  return life;
}

}  // namespace

EnemyPlacement* SpawnPointOf(const EnemySlot& enemy) { return SpawnPointAt(enemy.placementIndex); }

void SpawnEnemy(int kind, int direct, float x, float y, int pointIndex, int variant, int trackIndex, int quiet) {
  const EnemyPlacement* point = nullptr;
  if (direct == 0) {
    point = SpawnPointAt(pointIndex);
    if (point == nullptr) return;  // no such point: nothing to spawn
    kind = point->kind;
  }
  if (kind < kFirstKind || kind > kLastKind) return;  // kind 0 (an empty point) or no kind at all
  EnemySlot* found = FirstFreeSlot();
  if (found == nullptr) return;
  EnemySlot& enemy = *found;
  enemy = EnemySlot{};
  const int slot = static_cast<int>(found - enemySlots);

  enemy.kind = static_cast<uint8_t>(kind);
  if (point == nullptr) {
    enemy.E_X = x;
    enemy.E_Y = y;
    enemy.pattern = static_cast<uint16_t>(variant);
    enemy.placementIndex = NO_SLOT;
    enemy.facing = x > player.x ? 1 : 0;
    if (trackIndex == 0 && kind != KIND_SHOT_RIDER && kind != KIND_CHAIN_SEGMENT) SpawnAppearPuff(enemy);
  } else {
    enemy.E_X = static_cast<float>(point->x) + 16;
    enemy.E_Y = static_cast<float>(point->y) + 16;
    enemy.pattern = point->trait;
    enemy.placementIndex = static_cast<uint16_t>(pointIndex);
    // Facing 1 turns toward the character, any other value away from it.
    const bool toward = point->facing == 1;
    enemy.facing = (toward ? enemy.E_X > player.x : enemy.E_X <= player.x) ? 1 : 0;
    if (point->appearDistance < kPuffDistance) SpawnAppearPuff(enemy);
  }

  enemy.action = 0;
  enemy.state = ENEMY_APPEARING;
  enemy.slot = static_cast<uint16_t>(slot);
  enemy.E_LIFE = static_cast<int16_t>(SpawnLife(kind, pointIndex));
  if (player.markedSlot == slot) {
    player.markTime = 0;
    player.markedSlot = NO_SLOT;
  }
  // Only the scripts' track ids 1 and 2 are recorded.
  if (trackIndex == 1 || trackIndex == 2) trackedEnemies[trackIndex] = slot;
  enemy.lifeMax = enemy.E_LIFE;
  enemy.noDamageTally = quiet != 0 ? 1 : 0;

  if (markedEnemyEvent.active != 0 && markedEnemyEvent.kind == 11) {
    // Born defeated while that event holds every enemy.
    enemy.state = ENEMY_DEFEATED;
    enemy.hitKind = 10;
    enemy.E_TIME = 0;
    enemy.E_DX = 0;
    enemy.E_DY = 0;
    enemy.airborne = 1;
    enemy.onGround = 0;
    SpawnHighEffect(120, 960, enemy.E_X, enemy.E_Y + static_cast<float>(enemyKindStats[kind].centerY), slot,
                    enemy.facing, 0);
  }
}

void ClearEnemies(int silent) {
  const int32_t px = TruncToInt32(player.x);
  const int32_t py = TruncToInt32(player.y);
  for (EnemySlot& enemy : enemySlots) {
    if (enemy.state == ENEMY_FREE) continue;
    if (silent == 0 && enemy.kind == KIND_BREAKABLE_ROCK) continue;
    enemy.state = ENEMY_FREE;
    if (silent == 0 &&
        SquaredDistanceWide(px, py, TruncToInt32(enemy.E_X), TruncToInt32(enemy.E_Y)) < kBurstRadiusSquared)
      SpawnDefeatBurst(enemy);
  }
  lastEnemyTarget = NO_SLOT;
}
