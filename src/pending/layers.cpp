// Stand-ins for the stage renderer's layer passes.
#include "frame/frame_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/draw.h"
#include "stage/message.h"
#include "stage/renderer.h"
#include "stage/scenario.h"
#include "stage/stage_state.h"

void DrawRadialScreenEffects() {}
void DrawScreenFilters() {}
// Of the overlays only the message window, with the glyph size of the quips
// outside the menus, and the cut-in.
void DrawStageOverlays() {
  DrawMessageWindow(speaker, scenarioPart == SCENARIO_QUIP && inputMode != INPUT_MENU ? 18 : 22);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawCutIn();
}
