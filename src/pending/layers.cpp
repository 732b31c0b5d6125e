// Stand-ins for the stage renderer's layer passes.
#include <cmath>

#include "frame/frame_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/draw.h"
#include "stage/message.h"
#include "stage/renderer.h"
#include "stage/scenario.h"
#include "stage/stage_state.h"

void DrawStage4Row4Backdrop() {}
void DrawSpecialBackdrops() {}
void DrawAurasBehindActors() {}
// Only the plain sprite: the current action's cell that SelectPlayerSpriteFrame
// gives, its pivot on the character's position; the sheets face left, so
// facing right draws them mirrored. The record's frame is put back afterwards.
void DrawPlayer() {
  PlayerRecord& p = player;
  const uint8_t remembered = p.frame;
  const int cell = SelectPlayerSpriteFrame(p);
  if (p.action < PLAYER_ACTION_COUNT && cell >= 0 && cell < MOTION_FRAMES) {
    const MotionFrame& f = p.motionFrames[p.action][cell];
    const ImageEntry& image = PlayerSheetCell(p.action, cell);
    const float x = std::trunc(p.x);
    const float y = std::trunc(p.y) + static_cast<float>(shakeOffset) - static_cast<float>(f.pivotY);
    SetBlendMode(BLEND_NONE, 255);
    if (p.facing == 1)
      DrawSpriteAtF(image, x - static_cast<float>(f.pivotX), y, 1);
    else
      DrawSpriteMirroredF(image, x - static_cast<float>(f.cellWidth - f.pivotX), y);
  }
  p.frame = remembered;
}
void DrawTargetBarAndFlash() {}
void DrawRadialScreenEffects() {}
void DrawScreenFilters() {}
// Of the overlays only the message window, with the glyph size of the quips
// outside the menus, and the cut-in.
void DrawStageOverlays() {
  DrawMessageWindow(speaker, scenarioPart == SCENARIO_QUIP && inputMode != INPUT_MENU ? 18 : 22);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawCutIn();
}
