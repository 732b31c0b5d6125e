// Stand-ins for the character: its attacks, hurt states, drawing and data fillers.
#include "player/player.h"

void UpdateAttackObjects() {}
void UpdateSpecialTimers() {}
void StartPlayerAttack(PlayerRecord&, int) {}
void StartBossPhase(EnemySlot&, int) {}
void DrawPlayerAttackObject(AttackObject&) {}
void DrawCutIn() {}
void SpawnPlayerAttackObject(const PlayerRecord&, int) {}
// Keeps the cell the record shows.
int SelectPlayerSpriteFrame(PlayerRecord& record) {
  return record.frame;
}

void HandlePlayerAttackButtons(PlayerRecord&) {}
void AdvancePlayerAttack(PlayerRecord&) {}
void RunPlayerSpecialMove(PlayerRecord&) {}
void UpdatePlayerHurt(PlayerRecord&) {}
void UpdatePlayerDown(PlayerRecord&) {}
void UpdatePlayerKnockOut(PlayerRecord&) {}

void FillPlayerSpecialRecords() {}
