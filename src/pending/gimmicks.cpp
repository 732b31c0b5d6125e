// Stand-ins for the gimmicks: the per-type behaviours and the drawing.
#include "stage/gimmicks.h"

void DrawGimmicksBack() {}
void DrawGimmicksFront() {}
// The behaviours: nothing moves, nothing leaves early.
bool UpdateWaterGateGimmick(GimmickInstance&) { return false; }
