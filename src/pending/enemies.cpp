// Stand-ins for the enemies: their update, spawning, drawing and the stage loader.
#include "enemies/enemy.h"
#include "pending/calls.h"

void UpdateEnemies() { NotePendingCall("UpdateEnemies"); }
void SpawnEnemy(int, int, float, float, int, int, int, int) { NotePendingCall("SpawnEnemy"); }
void ClearEnemies(int) { NotePendingCall("ClearEnemies"); }
void DrawEnemies() { NotePendingCall("DrawEnemies"); }
void DrawEnemyAttackObject(AttackObject&) { NotePendingCall("DrawEnemyAttackObject"); }

void LoadStageEnemies() {}
