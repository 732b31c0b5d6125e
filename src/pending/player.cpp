// Stand-ins for the character: its update, attacks, drawing and data fillers.
#include "player/player.h"

void UpdatePlayer(PlayerRecord&) {}
void UpdateAttackObjects() {}
void UpdateSpecialTimers() {}
void RecordDirectionInput(PlayerRecord&) {}
void UpdateHitZoom(PlayerRecord&) {}
void StartPlayerAttack(PlayerRecord&, int) {}
void StartBossPhase(EnemySlot&, int) {}
void DrawPlayerAttackObject(AttackObject&) {}
void DrawCutIn() {}
void SpawnPlayerAttackObject(const PlayerRecord&, int) {}
// Keeps the cell the record shows.
int SelectPlayerSpriteFrame(PlayerRecord& record) {
  return record.frame;
}

void FillPlayerActionHeaders(PlayerRecord&) {}
void FillPlayerFrameTable(PlayerRecord&) {}
void FillPlayerSpecialRecords() {}
