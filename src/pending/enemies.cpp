// Stand-ins for the enemies: their update, spawning, actions, attack objects,
// drawing and the stage loader.
#include "enemies/enemy.h"

void UpdateEnemies() {}
void SpawnEnemy(int, int, float, float, int, int, int, int) {}
void ClearEnemies(int) {}
void DrawEnemies() {}
void DrawEnemyAttackObject(AttackObject&) {}
void EnterEnemyAction(EnemySlot&, int) {}
void SpawnEnemyAttackObject(const EnemySlot&, int, int) {}
void UpdateDefeatedEnemy(EnemySlot&, bool) {}

void LoadStageEnemies() {}
