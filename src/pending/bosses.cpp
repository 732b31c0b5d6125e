// Stand-ins for the boss routines that the stage frame calls and the bosses'
// motion tables.
#include "bosses/boss.h"
#include "enemies/motion_tables.h"

void PlaceStageBoss(int) {}
void DrawBossIntro() {}

void ThinkKind30(EnemySlot&) {}
void ThinkKind31(EnemySlot&) {}
void ThinkKind32(EnemySlot&) {}
void ThinkKind33(EnemySlot&) {}
void ThinkKind34(EnemySlot&) {}
void ThinkKind35(EnemySlot&) {}
void ThinkKind36(EnemySlot&) {}

void ActKind30(EnemySlot&) {}
void ActKind31(EnemySlot&) {}
void ActKind32(EnemySlot&) {}
void ActKind33(EnemySlot&) {}
void ActKind34(EnemySlot&) {}
void ActKind35(EnemySlot&) {}
void ActKind36(EnemySlot&) {}

// Motion tables: until a boss's own tables land, its slot is all zero (no
// sheet is cut for it).
#define EMPTY_TABLES(NN)                                                             \
  void FillMotionHeadersKind##NN(int slot) { WriteMotionHeaders(slot, nullptr, 0); } \
  void FillMotionFramesKind##NN(int slot) { WriteMotionFrames(slot, nullptr, 0); }

EMPTY_TABLES(30)
EMPTY_TABLES(31)
EMPTY_TABLES(32)
EMPTY_TABLES(33)
EMPTY_TABLES(34)
EMPTY_TABLES(35)
EMPTY_TABLES(36)

#undef EMPTY_TABLES
