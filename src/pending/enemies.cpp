// Stand-ins for the enemies: their update, spawning, actions, attack objects,
// drawing and the stage loader.
#include "enemies/enemy.h"
#include "pending/calls.h"

void UpdateEnemies() { NotePendingCall("UpdateEnemies"); }
void SpawnEnemy(int, int, float, float, int, int, int, int) { NotePendingCall("SpawnEnemy"); }
void ClearEnemies(int) { NotePendingCall("ClearEnemies"); }
void DrawEnemies() { NotePendingCall("DrawEnemies"); }
void DrawEnemyAttackObject(AttackObject&) { NotePendingCall("DrawEnemyAttackObject"); }
void EnterEnemyAction(EnemySlot&, int) { NotePendingCall("EnterEnemyAction"); }
void SpawnEnemyAttackObject(const EnemySlot&, int, int) { NotePendingCall("SpawnEnemyAttackObject"); }
void UpdateDefeatedEnemy(EnemySlot&, bool) { NotePendingCall("UpdateDefeatedEnemy"); }

void LoadStageEnemies() {}
