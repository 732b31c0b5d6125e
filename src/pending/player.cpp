// Stand-ins for the character: its attacks, drawing and data fillers.
#include "player/player.h"

void UpdateAttackObjects() {}
void UpdateSpecialTimers() {}
void StartPlayerAttack(PlayerRecord&, int) {}
void StartBossPhase(EnemySlot&, int) {}
void DrawPlayerAttackObject(AttackObject&) {}
void DrawCutIn() {}
void SpawnPlayerAttackObject(const PlayerRecord&, int) {}

void HandlePlayerAttackButtons(PlayerRecord&) {}
void AdvancePlayerAttack(PlayerRecord&) {}
void RunPlayerSpecialMove(PlayerRecord&) {}

void FillPlayerSpecialRecords() {}
