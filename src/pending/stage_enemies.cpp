// Stand-ins for the enemy routines that the stage frame calls.
#include "enemies/enemy.h"
#include "pending/stage_calls.h"

void UpdateEnemies() { NotePendingCall("UpdateEnemies"); }
int SpawnEnemy(int, int, float, float, int, int, int, int) {
  NotePendingCall("SpawnEnemy");
  return -1;
}
void ClearEnemies(int) { NotePendingCall("ClearEnemies"); }
void DrawEnemies() { NotePendingCall("DrawEnemies"); }
void DrawEnemyAttackObject(AttackObject&) { NotePendingCall("DrawEnemyAttackObject"); }
