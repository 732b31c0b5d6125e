// Stand-ins for the gimmicks.
#include "pending/calls.h"
#include "stage/gimmicks.h"

void SpawnAreaGimmicks() { NotePendingCall("SpawnAreaGimmicks"); }
void UpdateGimmicks() { NotePendingCall("UpdateGimmicks"); }
void DrawGimmicksBack() { NotePendingCall("DrawGimmicksBack"); }
void DrawGimmicksFront() { NotePendingCall("DrawGimmicksFront"); }
