// Stand-ins for the character: its attacks, drawing and data fillers.
#include "player/player.h"

void UpdateSpecialTimers() {}
void StartBossPhase(EnemySlot&, int) {}
void DrawCutIn() {}
void UpdatePlayerAttackObject(AttackObject&) {}
void RunPlayerAttackBehaviour(PlayerRecord&) {}
