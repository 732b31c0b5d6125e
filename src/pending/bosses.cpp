// Stand-ins for the boss routines that the stage frame calls.
#include "bosses/boss.h"
#include "pending/calls.h"

void PlaceStageBoss(int) { NotePendingCall("PlaceStageBoss"); }
void DrawBossIntro() { NotePendingCall("DrawBossIntro"); }
