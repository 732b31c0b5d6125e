// Stand-ins for the character's routines that the stage frame calls.
#include "pending/stage_calls.h"
#include "player/player.h"

// Defines the recorder that stage_calls.h declares extern; it stays null until a test sets one, so
// calls report nothing.
PendingCallRecorder pendingCallRecorder = nullptr;

void UpdatePlayer(PlayerRecord&) { NotePendingCall("UpdatePlayer"); }
void UpdateAttackObjects() { NotePendingCall("UpdateAttackObjects"); }
void UpdateSpecialTimers() { NotePendingCall("UpdateSpecialTimers"); }
void RecordDirectionInput(PlayerRecord&) { NotePendingCall("RecordDirectionInput"); }
void UpdateHitZoom(PlayerRecord&) { NotePendingCall("UpdateHitZoom"); }
void StartPlayerAttack(PlayerRecord&, int) { NotePendingCall("StartPlayerAttack"); }
void StartBossPhase(EnemySlot&, int) { NotePendingCall("StartBossPhase"); }
void DrawPlayerAttackObject(AttackObject&) { NotePendingCall("DrawPlayerAttackObject"); }
void DrawCutIn() { NotePendingCall("DrawCutIn"); }
