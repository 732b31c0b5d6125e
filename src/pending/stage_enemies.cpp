// Stand-ins for the enemy routines that the stage frame calls.
#include "enemies/enemy.h"
#include "pending/stage_calls.h"

void UpdateEnemies() { NotePendingCall("UpdateEnemies"); }
void SpawnEnemy(int, int, float, float, int, int, int, int) { NotePendingCall("SpawnEnemy"); }
void ClearEnemies(int) { NotePendingCall("ClearEnemies"); }
void DrawEnemies() { NotePendingCall("DrawEnemies"); }
void DrawEnemyAttackObject(AttackObject&) { NotePendingCall("DrawEnemyAttackObject"); }
