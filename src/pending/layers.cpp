// Stand-ins for the stage renderer's layer passes, the HUD and the number drawing.
#include "pending/calls.h"
#include "stage/hud.h"
#include "stage/numbers.h"
#include "stage/renderer.h"

void DrawFarBackground() { NotePendingCall("DrawFarBackground"); }
void DrawMarkedEventTint() { NotePendingCall("DrawMarkedEventTint"); }
void DrawSpecialBackdrops() { NotePendingCall("DrawSpecialBackdrops"); }
void DrawMiddleLayers() { NotePendingCall("DrawMiddleLayers"); }
void DrawAurasBehindActors() { NotePendingCall("DrawAurasBehindActors"); }
void DrawPlayer() { NotePendingCall("DrawPlayer"); }
void DrawForegroundLayers() { NotePendingCall("DrawForegroundLayers"); }
void DrawTargetBarAndFlash() { NotePendingCall("DrawTargetBarAndFlash"); }
void DrawRadialScreenEffects() { NotePendingCall("DrawRadialScreenEffects"); }
void DrawScreenFilters() { NotePendingCall("DrawScreenFilters"); }
void DrawStageOverlays() { NotePendingCall("DrawStageOverlays"); }
void DrawHud() { NotePendingCall("DrawHud"); }
void DrawNumber(int32_t, int32_t, uint64_t, int32_t, int32_t, int32_t) { NotePendingCall("DrawNumber"); }
void DrawTime(int32_t, int32_t, uint64_t, int32_t, int32_t) { NotePendingCall("DrawTime"); }
