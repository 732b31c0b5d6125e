// The breakable rock (kind 26) and the shot rider (kind 27): two bodies
// without images or actions, whose whole behaviour is a few rules of their
// think. The rock stands where its spawn point put it and holds the terrain
// lines of its trait's group in place until it breaks (the character's hits
// open them). The rider is an invisible body on one shot of the stage-2 boss:
// it follows its carrier and, shot down, takes it along. Both load only the
// six common body rows.
#include <cstdint>

#include "effects/effects.h"
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "player/player.h"

namespace {

constexpr int16_t ROCK_RIDER_ARMOUR = -2;  // guard every frame
constexpr float ROCK_SETTLE_SHIFT = 16;    // right and down, on its appearing tick

// A rider's end: the boss counts one carrier fewer, never below none.
void EndShotRider(EnemySlot& rider) {
  rider.state = ENEMY_FREE;
  EnemySlot& boss = enemySlots[0];
  if (boss.pattern > 0) boss.pattern -= 1;
}

}  // namespace

// ---- Think ----------------------------------------------------------------

bool StandUpOnAppearingTick(EnemySlot& enemy) {
  if (enemy.state != ENEMY_APPEARING || !OnTick() || enemy.E_TIME != 1) return false;
  enemy.state = ENEMY_NORMAL;
  enemy.E_TIME = 0;
  return true;
}

void ThinkKind26(EnemySlot& enemy) {
  enemy.guard = ROCK_RIDER_ARMOUR;
  if (StandUpOnAppearingTick(enemy)) {
    enemy.E_X += ROCK_SETTLE_SHIFT;
    enemy.E_Y += ROCK_SETTLE_SHIFT;
  }
}

void ThinkKind27(EnemySlot& enemy) {
  enemy.state = ENEMY_NORMAL;
  enemy.guard = ROCK_RIDER_ARMOUR;
  // Mended: an index outside the object table counts as none, like 999.
  const AttackObject* carrier = AttackObjectAt(enemy.pattern);
  if (carrier == nullptr || carrier->ownerKind != KIND_BOSS_STAGE2) {
    EndShotRider(enemy);
    return;
  }
  if (carrier->state == ATTACK_FREE) {
    if (lastEnemyTarget == enemy.slot) lastEnemyTarget = NO_SLOT;
    SpawnDefeatBurst(enemy);
    EndShotRider(enemy);
    return;
  }
  enemy.E_X = carrier->posX;
  enemy.E_Y = carrier->posY;
}

// ---- Motion tables: the common body rows only -------------------------------

void FillMotionHeadersKind26(int slot) { WriteMotionHeaders(slot, kBodyRowHeaders); }
void FillMotionFramesKind26(int slot) { WriteMotionFrames(slot, kBodyRowFrames); }
void FillMotionHeadersKind27(int slot) { WriteMotionHeaders(slot, kBodyRowHeaders); }
void FillMotionFramesKind27(int slot) { WriteMotionFrames(slot, kBodyRowFrames); }
