// Stand-ins for the gimmicks.
#include "pending/calls.h"
#include "stage/gimmicks.h"

void SpawnAreaGimmicks() { NotePendingCall("SpawnAreaGimmicks"); }
void UpdateGimmicks() { NotePendingCall("UpdateGimmicks"); }
void DrawGimmicksBack() { NotePendingCall("DrawGimmicksBack"); }
void DrawGimmicksFront() { NotePendingCall("DrawGimmicksFront"); }
void SpawnGimmick(int, uint16_t, uint16_t) { NotePendingCall("SpawnGimmick"); }
