// Stand-ins for the enemies: their state handlers, attack objects, drawing,
// the kinds' routines and the kinds' motion tables.
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"

void DrawEnemies() {}
void UpdateEnemyAttackObject(AttackObject&) {}
void DrawEnemyAttackObject(AttackObject&) {}
void SpawnEnemyAttackObject(const EnemySlot&, int, int) {}

// Think routines: until a kind lands, its body stands where it spawned.
void ThinkKind01(EnemySlot&) {}
void ThinkKind02(EnemySlot&) {}
void ThinkKind03(EnemySlot&) {}
void ThinkKind04(EnemySlot&) {}
void ThinkKind05(EnemySlot&) {}
void ThinkKind06(EnemySlot&) {}
void ThinkKind07(EnemySlot&) {}
void ThinkKind08(EnemySlot&) {}
void ThinkKind09(EnemySlot&) {}
void ThinkKind10(EnemySlot&) {}
void ThinkKind11(EnemySlot&) {}
void ThinkKind13(EnemySlot&) {}
void ThinkKind14(EnemySlot&) {}
void ThinkKind15(EnemySlot&) {}
void ThinkKind16(EnemySlot&) {}
void ThinkKind17(EnemySlot&) {}
void ThinkKind19(EnemySlot&) {}
void ThinkKind23(EnemySlot&) {}
void ThinkKind26(EnemySlot&) {}
void ThinkKind27(EnemySlot&) {}
void ThinkKind28(EnemySlot&) {}
void ThinkKind37(EnemySlot&) {}
void ThinkKind38(EnemySlot&) {}
void ThinkKind39(EnemySlot&) {}
void ThinkKind40(EnemySlot&) {}

// Act routines: until a kind lands, its actions only play their frames.
void ActKind01(EnemySlot&) {}
void ActKind02(EnemySlot&) {}
void ActKind03(EnemySlot&) {}
void ActKind04(EnemySlot&) {}
void ActKind05(EnemySlot&) {}
void ActKind06(EnemySlot&) {}
void ActKind07(EnemySlot&) {}
void ActKind08(EnemySlot&) {}
void ActKind09(EnemySlot&) {}
void ActKind10(EnemySlot&) {}
void ActKind11(EnemySlot&) {}
void ActKind13(EnemySlot&) {}
void ActKind14(EnemySlot&) {}
void ActKind23(EnemySlot&) {}
void ActKind37(EnemySlot&) {}
void ActKind38(EnemySlot&) {}
void ActKind39(EnemySlot&) {}
void ActKind40(EnemySlot&) {}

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
