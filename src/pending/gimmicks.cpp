// Stand-ins for the gimmicks.
#include "stage/gimmicks.h"

void SpawnAreaGimmicks() {}
void UpdateGimmicks() {}
void DrawGimmicksBack() {}
void DrawGimmicksFront() {}
void SpawnGimmick(int, uint16_t, uint16_t) {}
