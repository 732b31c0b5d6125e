// Stand-ins for the stage renderer's layer passes, the HUD and the number drawing.
#include "stage/hud.h"
#include "stage/numbers.h"
#include "stage/renderer.h"

void DrawFarBackground() {}
void DrawMarkedEventTint() {}
void DrawSpecialBackdrops() {}
void DrawMiddleLayers() {}
void DrawAurasBehindActors() {}
void DrawPlayer() {}
void DrawForegroundLayers() {}
void DrawTargetBarAndFlash() {}
void DrawRadialScreenEffects() {}
void DrawScreenFilters() {}
void DrawStageOverlays() {}
void DrawHud() {}
void DrawNumber(int32_t, int32_t, uint64_t, int32_t, int32_t, int32_t) {}
void DrawTime(int32_t, int32_t, uint64_t, int32_t, int32_t) {}
