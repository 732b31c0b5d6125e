// Stand-ins for the boss routines that the stage frame calls.
#include "bosses/boss.h"

void PlaceStageBoss(int) {}
void DrawBossIntro() {}
