// Stand-ins for the enemies: their update, spawning, actions, attack objects,
// drawing and the kinds' motion tables.
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"

void UpdateEnemies() {}
void SpawnEnemy(int, int, float, float, int, int, int, int) {}
void ClearEnemies(int) {}
void DrawEnemies() {}
void DrawEnemyAttackObject(AttackObject&) {}
void EnterEnemyAction(EnemySlot&, int) {}
void SpawnEnemyAttackObject(const EnemySlot&, int, int) {}
void UpdateDefeatedEnemy(EnemySlot&, bool) {}

// Motion tables: until a kind's own tables land, its slot holds only the
// common body rows 0..5, so its body can be cut and drawn.
#define BODY_ROWS_ONLY(NN)                                                                  \
  void FillMotionHeadersKind##NN(int slot) { WriteMotionHeaders(slot, kBodyRowHeaders); } \
  void FillMotionFramesKind##NN(int slot) { WriteMotionFrames(slot, kBodyRowFrames); }

BODY_ROWS_ONLY(01)
BODY_ROWS_ONLY(02)
BODY_ROWS_ONLY(03)
BODY_ROWS_ONLY(04)
BODY_ROWS_ONLY(05)
BODY_ROWS_ONLY(06)
BODY_ROWS_ONLY(07)
BODY_ROWS_ONLY(08)
BODY_ROWS_ONLY(09)
BODY_ROWS_ONLY(10)
BODY_ROWS_ONLY(11)
BODY_ROWS_ONLY(13)
BODY_ROWS_ONLY(14)
BODY_ROWS_ONLY(15)
BODY_ROWS_ONLY(16)
BODY_ROWS_ONLY(17)
BODY_ROWS_ONLY(19)
BODY_ROWS_ONLY(23)
BODY_ROWS_ONLY(26)
BODY_ROWS_ONLY(27)
BODY_ROWS_ONLY(28)
BODY_ROWS_ONLY(37)
BODY_ROWS_ONLY(38)
BODY_ROWS_ONLY(39)
BODY_ROWS_ONLY(40)

#undef BODY_ROWS_ONLY
