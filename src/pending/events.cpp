// Stand-ins for the stage events, warps and marked-enemy events.
#include "stage/events.h"
#include "stage/marked_event.h"

void RunStageEvent() {}
void WarpPlayer(int, float, float) {}
void StartMarkedEnemyEvent(EnemySlot&, int) {}
void UpdateMarkedEnemyEvent() {}
