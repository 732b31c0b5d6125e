// Stand-ins for the stage events, warps and marked-enemy events.
#include "pending/calls.h"
#include "stage/events.h"
#include "stage/marked_event.h"

void RunStageEvent() { NotePendingCall("RunStageEvent"); }
void WarpPlayer(int, float, float) { NotePendingCall("WarpPlayer"); }
void StartMarkedEnemyEvent(EnemySlot&, int) { NotePendingCall("StartMarkedEnemyEvent"); }
void UpdateMarkedEnemyEvent() { NotePendingCall("UpdateMarkedEnemyEvent"); }
