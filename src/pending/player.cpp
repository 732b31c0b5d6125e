// Stand-ins for the character: its update, attacks, drawing and data fillers.
#include "pending/calls.h"
#include "player/player.h"

void UpdatePlayer(PlayerRecord&) { NotePendingCall("UpdatePlayer"); }
void UpdateAttackObjects() { NotePendingCall("UpdateAttackObjects"); }
void UpdateSpecialTimers() { NotePendingCall("UpdateSpecialTimers"); }
void RecordDirectionInput(PlayerRecord&) { NotePendingCall("RecordDirectionInput"); }
void UpdateHitZoom(PlayerRecord&) { NotePendingCall("UpdateHitZoom"); }
void StartPlayerAttack(PlayerRecord&, int) { NotePendingCall("StartPlayerAttack"); }
void StartBossPhase(EnemySlot&, int) { NotePendingCall("StartBossPhase"); }
void DrawPlayerAttackObject(AttackObject&) { NotePendingCall("DrawPlayerAttackObject"); }
void DrawCutIn() { NotePendingCall("DrawCutIn"); }
void SpawnPlayerAttackObject(const PlayerRecord&, int) { NotePendingCall("SpawnPlayerAttackObject"); }
// Keeps the cell the record shows.
int SelectPlayerSpriteFrame(PlayerRecord& record) {
  NotePendingCall("SelectPlayerSpriteFrame");
  return record.frame;
}

void FillPlayerActionHeaders(PlayerRecord&) {}
void FillPlayerFrameTable(PlayerRecord&) {}
void FillPlayerSpecialRecords() {}
