// Stand-ins for the boss routines that the stage frame calls.
#include "bosses/boss.h"

// Attack-object hooks: until a boss lands, its objects keep their spawn
// values, stand still, add nothing to a hit and are not drawn.
void SetUpAttackObjectKind32(AttackObject&, uint16_t) {}
void MoveAttackObjectKind32(AttackObject&) {}
void HitPlayerKind32(AttackObject&, PlayerRecord&) {}
void DrawAttackObjectKind32(AttackObject&) {}
