// Pieces the boss kinds' unit tests share, on top of the enemy fixture
// (support/enemy_fixture.h): a flat arena for a boss stepped by the enemy
// pass alone, and the boss in slot 0 sending out its attack objects through
// the enemies' own spawner.
#pragma once

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/main_loop.h"
#include "player/player.h"
#include "stage/stage_state.h"
#include "support/enemy_fixture.h"
#include "wrap/spawn_calls.h"

// The boss kind's motion tables written into motion slot `slot`.
inline void LoadBossTables(int kind, int slot, void (*headers)(int), void (*frames)(int)) {
  kindMotionSlot[kind] = slot;
  headers(slot);
  frames(slot);
}

// A 1,600-px arena of stage `stage` with its floor line at `floorY` (on top
// of the enemy fixture, which already stopped the battle clock and cleared the
// specials), the boss's tables in `slot`, the character at (200, floorY - 32)
// with 500 life, the recorded calls cleared.
inline void SetUpBossArena(int stage, uint32_t floorY, int kind, int slot, void (*headers)(int), void (*frames)(int)) {
  EnemyTest::Line(TERRAIN_TOP, 0, floorY, 1600, floorY);
  stageNumber = stage;
  mapWidthPx = 1600;
  mapHalfWidthPx = 800;
  LoadBossTables(kind, slot, headers, frames);
  player.x = 200;
  player.y = static_cast<float>(floorY) - 32;
  player.LIFE = 500;
  ClearSpawnCalls();
}

// The newest live attack object of the enemies' side (the highest slot), or
// nullptr.
inline AttackObject* NewestEnemyObject() {
  for (int i = ATTACK_OBJECT_COUNT - 1; i >= PLAYER_ATTACK_OBJECTS; --i)
    if (attackObjects[i].state != ATTACK_FREE) return &attackObjects[i];
  return nullptr;
}

// How many live attack objects of the enemies' side are of row `action`.
inline int LiveEnemyObjects(int action) {
  int n = 0;
  for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i)
    n += attackObjects[i].state != ATTACK_FREE && attackObjects[i].action == action ? 1 : 0;
  return n;
}

// The boss in enemy slot 0 sends out the object of its row `action` (frame 0)
// with `pattern`, facing `facing`; gives the object.
inline AttackObject& SpawnBossObject(int action, int pattern, int facing) {
  EnemySlot& boss = enemySlots[0];
  boss.action = static_cast<uint8_t>(action);
  boss.frame = 0;
  boss.facing = static_cast<uint8_t>(facing);
  SpawnEnemyAttackObject(boss, pattern, 0);
  return *NewestEnemyObject();
}

// n frames of every live enemy object's own update (each frame's sounds
// played afresh).
inline void StepEnemyObjects(int n) {
  for (int k = 0; k < n; ++k) {
    ClearSoundsPlayedThisFrame();
    for (int i = PLAYER_ATTACK_OBJECTS; i < ATTACK_OBJECT_COUNT; ++i)
      if (attackObjects[i].state != ATTACK_FREE) UpdateEnemyAttackObject(attackObjects[i]);
  }
}

// A boss's sprite-cell rule on the boss as a table row set it up: the cell it
// gives, the row it leaves in `action` (the row drawn) and the frame it
// writes (writtenFrame -1: the frame is kept).
inline void ExpectSpriteCell(uint8_t (*rule)(EnemySlot&), EnemySlot& boss, int cell, int action, int writtenFrame) {
  const uint8_t frameBefore = boss.frame;
  EXPECT_EQ(rule(boss), cell);
  EXPECT_EQ(boss.action, action);
  EXPECT_EQ(boss.frame, writtenFrame < 0 ? frameBefore : writtenFrame);
}

// The row a boss in `state` stands in when its sprite is chosen: an action's
// row (actionArg + 6), knock-back 3, defeated 4, airborne 2, moving 1, else 0.
inline uint8_t BossRowForState(uint8_t state, uint8_t actionArg) {
  return state == ENEMY_ACTION      ? static_cast<uint8_t>(actionArg + 6)
         : state == ENEMY_KNOCKBACK ? 3
         : state == ENEMY_DEFEATED  ? 4
         : state == ENEMY_AIRBORNE  ? 2
         : state == ENEMY_MOVING    ? 1
                                    : 0;
}

// An enemy object of boss `kind` in slot 300 at (400, 200), only for drawing:
// row `action`, `state`, `age` and `angle` (half-degrees), the rest cleared.
inline AttackObject& BossObjectToDraw(int kind, int action, uint8_t state, int32_t age, int angle) {
  AttackObject& o = attackObjects[300];
  o = AttackObject{};
  o.side = SIDE_ENEMY;
  o.ownerKind = static_cast<uint8_t>(kind);
  o.action = static_cast<uint8_t>(action);
  o.slot = 300;
  o.state = state;
  o.age = age;
  o.angle = static_cast<uint16_t>(angle);
  o.posX = 400;
  o.posY = 200;
  return o;
}
