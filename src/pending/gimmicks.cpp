// Stand-ins for the gimmicks: the drawing.
#include "stage/gimmicks.h"

void DrawGimmicksBack() {}
void DrawGimmicksFront() {}
