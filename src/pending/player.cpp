// Stand-ins for the character: its attacks, drawing and data fillers.
#include "player/player.h"

void UpdateSpecialTimers() {}
void StartPlayerAttack(PlayerRecord&, int) {}
void StartBossPhase(EnemySlot&, int) {}
void DrawCutIn() {}
void UpdatePlayerAttackObject(AttackObject&) {}

void HandlePlayerAttackButtons(PlayerRecord&) {}
void AdvancePlayerAttack(PlayerRecord&) {}
void RunPlayerSpecialMove(PlayerRecord&) {}
