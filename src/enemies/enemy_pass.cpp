// The enemies' step of the stage frame: spawning from the area's spawn
// points, each live slot's state handler, and the rules every enemy shares
// (water splashes, falling out of the area, the boss's guard-return flash,
// the slot's tick timers).
#include <cstdint>

#include "common/arith.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/stage_state.h"

namespace {

// The spawn distance is measured from the middle of the view, not from the character.
constexpr float kViewMiddle = 225.0f;
// A body that moves this far through the water from its last splash splashes again.
constexpr int64_t kSplashStride = 40;
// A body is in the water once its position is this far above the surface.
constexpr float kWaterDepth = 36.0f;

void SpawnFromPoints() {
  if (cameraMode == CAMERA_LOCK_X) return;
  const int32_t x = TruncToInt32(player.x);
  const int32_t y = TruncToInt32(cameraY + kViewMiddle);
  for (int i = 0; i < MAX_PLACEMENTS; ++i) {
    EnemyPlacement* point = SpawnPointAt(i);
    if (point == nullptr || point->spawned != 0 || point->appearDistance == 0) continue;
    const int64_t r = point->appearDistance;
    if (SquaredDistanceWide(x, y, point->x, point->y) > static_cast<uint64_t>(r * r)) continue;
    SpawnEnemy(point->kind, 0, static_cast<float>(point->x), static_cast<float>(point->y), i, 0, 0, 0);
    point->spawned = 1;  // also when no slot was free
  }
}

void RunStateHandler(EnemySlot& enemy) {
  switch (enemy.state) {
    case ENEMY_ACTION: UpdateActingEnemy(enemy); return;
    case ENEMY_KNOCKBACK: UpdateKnockedBackEnemy(enemy); return;
    case ENEMY_DEFEATED: UpdateDefeatedEnemy(enemy, false); return;
    default: ThinkEnemy(enemy); return;
  }
}

void UpdateWater(EnemySlot& enemy) {
  if (waterLevel <= 0) {
    enemy.inWater = 0;
    return;
  }
  const float surface = static_cast<float>(waterLevel);
  const int32_t x = TruncToInt32(enemy.E_X);
  if (enemy.inWater == 0 && enemy.E_Y + kWaterDepth > surface) {
    enemy.inWater = 1;
    enemy.waterEntryX = x;
    SpawnWaterSplash(enemy.E_X);
  } else if (enemy.inWater != 0 && surface > enemy.E_Y + kWaterDepth) {
    enemy.inWater = 0;
    SpawnWaterSplash(enemy.E_X);
  } else if (enemy.inWater != 0) {
    const int64_t moved = int64_t{x} - enemy.waterEntryX;
    if (moved > kSplashStride || moved < -kSplashStride) {
      enemy.waterEntryX = x;
      SpawnWaterSplash(enemy.E_X);
    }
  }
}

// A living body that fell below the area is beaten at once (the defeated
// state finishes it on its next frame), whatever its handler did this frame.
void FallOut(EnemySlot& enemy) {
  if (stageNumber == 3 && areaNumber != 2) return;
  if (enemy.E_LIFE <= 0 || BOSS_BATTLETIME != 0) return;
  if (!(enemy.E_Y - 32 > static_cast<float>(mapHeightPx))) return;
  if (stageNumber == 6) {
    // Thrown back up. Kept as the game has it: the terrain step has
    // usually freed the slot already, so this edits a free slot.
    if (enemy.E_DY > 0) enemy.E_DY = -12;
    return;
  }
  enemy.E_TIME = 48;
  enemy.E_LIFE = 0;
  enemy.airborne = 1;
  enemy.state = ENEMY_DEFEATED;
  enemy.action = 4;
}

// The boss's guard has just returned to 0: a flash on it.
void FlashGuardReturn(const EnemySlot& enemy) {
  if (enemy.isBoss == 0 || enemy.guard == enemy.guardPrev || enemy.guard != 0) return;
  for (int i = 0; i <= EFFECT_LOW_LAST; ++i) {
    EffectSlot& effect = effects[i];
    if (effect.active != 0) continue;
    effect.kind = 43;
    effect.x = enemy.E_X;
    effect.y = enemy.E_Y;
    effect.velX = 0;
    effect.velY = 0;
    effect.speed = 0;
    effect.life = 12;
    effect.param = enemy.slot;
    effect.subtype = 1;
    effect.active = 1;
    return;
  }
}

void TickTimers(EnemySlot& enemy) {
  if (subStep != 0) return;
  if (enemy.hitStop != 0) {
    enemy.hitStop -= 1;
  } else {
    enemy.E_TIME += 1;
    if (enemy.guard > 0) enemy.guard -= 1;
    if (enemy.guard < 0) enemy.guard += 1;
    if (enemy.aiTimer != 0) enemy.aiTimer -= 1;
  }
  if (enemy.hitTimer > 0) enemy.hitTimer -= 1;
  if (enemy.landTimer != 0) enemy.landTimer -= 1;
}

void MarkMarkedEnemy() {
  if (player.markTime == 0 || player.markedSlot >= ENEMY_SLOT_COUNT) return;
  const EnemySlot* marked = EnemyAt(player.markedSlot);
  if (marked == nullptr || marked->state == ENEMY_FREE) return;
  if (subStep == 0 && Mod(G_TIME, 4) == 1) SpawnAmbientParticle(2, player.markedSlot);
}

}  // namespace

void UpdateEnemies() {
  SpawnFromPoints();
  ENEMY = 0;
  const int count = enemySlotCount < ENEMY_SLOT_COUNT ? enemySlotCount : ENEMY_SLOT_COUNT;
  for (int i = 0; i < count; ++i) {
    EnemySlot& enemy = enemySlots[i];
    if (enemy.state == ENEMY_FREE) continue;
    RunStateHandler(enemy);
    if (enemy.kind != KIND_BREAKABLE_ROCK) ENEMY += 1;
    UpdateWater(enemy);
    FallOut(enemy);
    FlashGuardReturn(enemy);
    enemy.guardPrev = enemy.guard;
    TickTimers(enemy);
  }
  MarkMarkedEnemy();
}
