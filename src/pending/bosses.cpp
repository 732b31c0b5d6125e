// Stand-ins for the boss routines that the stage frame calls and the bosses'
// motion tables.
#include "bosses/boss.h"
#include "enemies/motion_tables.h"

void ThinkKind36(EnemySlot&) {}

void ActKind36(EnemySlot&) {}

// Attack-object hooks: until a boss lands, its objects keep their spawn
// values, stand still, add nothing to a hit and are not drawn.
void SetUpAttackObjectKind32(AttackObject&, uint16_t) {}
void SetUpAttackObjectKind36(AttackObject&, uint16_t) {}

void MoveAttackObjectKind32(AttackObject&) {}
void MoveAttackObjectKind36(AttackObject&) {}

void HitPlayerKind32(AttackObject&, PlayerRecord&) {}
void HitPlayerKind36(AttackObject&, PlayerRecord&) {}

void DrawAttackObjectKind32(AttackObject&) {}
void DrawAttackObjectKind36(AttackObject&) {}

// Motion tables: until a boss's own tables land, its slot is all zero (no
// sheet is cut for it).
#define EMPTY_TABLES(NN)                                                             \
  void FillMotionHeadersKind##NN(int slot) { WriteMotionHeaders(slot, nullptr, 0); } \
  void FillMotionFramesKind##NN(int slot) { WriteMotionFrames(slot, nullptr, 0); }

EMPTY_TABLES(36)

#undef EMPTY_TABLES
