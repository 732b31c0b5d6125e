// Stand-ins for the enemies: the UFO's body drawing, the kinds' routines
// (their attack objects' hooks among them) and the kinds' motion tables.
#include "enemies/enemy.h"
#include "enemies/kinds/kinds.h"
#include "enemies/motion_tables.h"

// Think routines: until a kind lands, its body stands where it spawned.
void ThinkKind15(EnemySlot&) {}
void ThinkKind16(EnemySlot&) {}
void ThinkKind17(EnemySlot&) {}
void ThinkKind19(EnemySlot&) {}

// Attack-object hooks: until a kind lands, its objects keep their spawn
// values, stand still, add nothing to a hit and are not drawn; a blocked
// object of the rolling rock, the pinning shot or the UFO stays blocked.
void SetUpAttackObjectKind15(AttackObject&, uint16_t) {}
void SetUpAttackObjectKind16(AttackObject&, uint16_t) {}
void SetUpAttackObjectKind17(AttackObject&, uint16_t) {}
void SetUpAttackObjectKind19(AttackObject&, uint16_t) {}

void MoveAttackObjectKind15(AttackObject&) {}
void MoveAttackObjectKind16(AttackObject&) {}
void MoveAttackObjectKind17(AttackObject&) {}
void MoveAttackObjectKind19(AttackObject&) {}

void BlockedAttackObjectKind19(AttackObject&, float, float) {}

void HitPlayerKind19(AttackObject&, PlayerRecord&) {}

void DrawAttackObjectKind15(AttackObject&) {}
void DrawAttackObjectKind16(AttackObject&) {}
void DrawAttackObjectKind17(AttackObject&) {}
void DrawAttackObjectKind19(AttackObject&) {}

// Bodies drawn by a rule of their own: until the kind lands, nothing.
void DrawBodyKind19(const EnemySlot&, int) {}

// Motion tables: until a kind's own tables land, its slot holds only the
// common body rows 0..5, so its body can be cut and drawn.
#define BODY_ROWS_ONLY(NN)                                                                  \
  void FillMotionHeadersKind##NN(int slot) { WriteMotionHeaders(slot, kBodyRowHeaders); } \
  void FillMotionFramesKind##NN(int slot) { WriteMotionFrames(slot, kBodyRowFrames); }

BODY_ROWS_ONLY(15)
BODY_ROWS_ONLY(16)
BODY_ROWS_ONLY(17)
BODY_ROWS_ONLY(19)

#undef BODY_ROWS_ONLY
