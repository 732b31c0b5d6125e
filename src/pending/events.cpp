// Stand-ins for the stage events and warps.
#include "stage/events.h"

void RunStageEvent() {}
void WarpPlayer(int, float, float) {}
