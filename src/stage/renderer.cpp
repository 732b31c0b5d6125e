// The stage renderer's frame: early outs, the chain of five draw targets and
// the order of the layers, with the drawing state put back at the step
// boundaries.
#include "stage/renderer.h"

#include "bosses/boss.h"
#include "common/frame_steps.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/gimmicks.h"
#include "stage/hud.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "stage/tilemap.h"

// Cleared at the top of each DrawStage before DrawFarBackground runs, so a backdrop drawn there
// can set it and DrawTileMapPass, later in the same frame, sees it.
bool skipTileMap = false;

void ResetRendererState() { skipTileMap = false; }

namespace {

// Puts back no blending, full colour scale and bilinear filtering, which the layer passes expect
// to start from.
void RestoreDrawState() {
  SetBlendMode(BLEND_NONE, 255);
  SetColorScale(255, 255, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
}

// One step of the chain: select the next target and start it as a full copy
// of the one before.
void CopyTargetInto(Handle source, Handle target) {
  // The copy is opaque at the screen centre, so each target begins as an exact copy of the last;
  // the new target stays selected for the passes that follow.
  SetDrawTarget(target);
  SetBlendMode(BLEND_NONE, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawImageRotated(400, 225, 1.0, 0.0, source, 0, 0);
}

bool PauseHidesStage() {
  // While paused, the stage is still drawn on pages 20 to 29 and on page 0's first frame; any
  // other pause page hides it.
  if (!stagePaused) return false;
  if (pausePage / 10 == 2) return false;
  if (pausePage == 0 && pausePageFrames == 0) return false;
  return true;
}

void DrawTileMapPass() {
  const int x = static_cast<int>(cameraX);
  // The shake offset moves the map up; camera coordinates are truncated to whole pixels.
  const int y = static_cast<int>(cameraY) - shakeOffset;
  if (endlessScroll != 0) {
    DrawTileMap(x, y, 1, 0);
  } else if (tileMapDrop != 0) {
    // Once EVENT_TIME passes 60 the map is drawn lower by the excess: EVENT_TIME 100 puts it 40 px
    // down.
    DrawTileMap(x, y + (EVENT_TIME - 60 > 0 ? EVENT_TIME - 60 : 0), 1, 0);
  } else if (!skipTileMap) {
    DrawTileMap(x, y, 0, 0);
  }
}

void DrawAttackObjects() {
  for (AttackObject& o : attackObjects) {
    // Objects with state below 1 are inactive and skipped; side decides whether the player's or
    // the enemy's drawing is used.
    if (o.state < 1) continue;
    if (o.side == SIDE_PLAYER)
      FRAME_STEP(DrawPlayerAttackObject)(o);
    else
      FRAME_STEP(DrawEnemyAttackObject)(o);
  }
}

// screenFxB onto screenMain, scaled about the focus point while zoomed.
void DrawZoomedStage() {
  SetDrawTarget(screenMain);
  SetBlendMode(BLEND_NONE, 255);
  // Unzoomed, screenFxB is copied unchanged.
  if (zoom == 1.0) {
    DrawImageRotated(400, 225, 1.0, 0.0, screenFxB, 0, 0);
    return;
  }
  const float fx = static_cast<float>(focusScreenX);
  const float fy = static_cast<float>(focusScreenY);
  // Zoomed, the stage is drawn twice about the focus point: once opaque with nearest filtering,
  // then bilinear at alpha 180 on top, blending the two samplings.
  SetTextureFilter(TEXTURE_FILTER_NEAREST);
  DrawImageRotatedAboutFloat(fx, fy, fx, fy, zoom, 0.0, screenFxB, 0, 0);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  SetBlendMode(BLEND_ALPHA, 180);
  DrawImageRotatedAboutFloat(fx, fy, fx, fy, zoom, 0.0, screenFxB, 1, 0);
  SetBlendMode(BLEND_NONE, 255);
}

}  // namespace

void LeaveStage() {
  StopSoundPlayback(bgmHandle);
  inputMode = INPUT_GAME;
  freezeFrames = 0;
  G_TIME = 0;
  BOSS_BATTLETIME = 0;
  bossIntroFrames = 0;
  // Story mode goes back to the title; every other mode goes to the mode menu.
  gameState = gameMode != GAME_MODE_STORY ? STATE_MODE_MENU : STATE_TITLE;
  // These two are reset so the next DrawStage does not take this leave path again.
  stageActive = 1;
  leaveStageRequested = 0;
  FRAME_STEP(SetPauseMenu)(1);
  // Blacks out the screen before the menu resources load and the menu music starts.
  DrawRectangle(0, 0, 800, 600, colorBlack, 1);
  LoadResources(RESOURCE_MODE_MENUS);
  PlayBgm(MUSIC_MENUS, 1);
}

void DrawStage() {
  // The shake counter runs down only while unpaused and on sub-step 0, so at most once per frame.
  if (!stagePaused && shakeFrames > 0 && subStep == 0) shakeFrames -= 1;
  shakeOffset = GetShakeOffset();
  UpdateCamera();
  UpdateZoomFocus();

  // Leaving takes precedence over every kind of drawing, including the pause and results early
  // outs.
  if (leaveStageRequested != 0 || stageActive == 0) {
    LeaveStage();
    return;
  }
  if (PauseHidesStage()) return;
  if (gameState == STATE_STAGE_RESULTS) return;
  // A running boss intro replaces the whole stage picture for this frame.
  if (bossIntroFrames > 1) {
    FRAME_STEP(DrawBossIntro)();
    return;
  }

  SetBlendMode(BLEND_NONE, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  silhouetteMode = player.state >= 9 && player.hitKind == 16 && player.hitStop > 0;
  skipTileMap = false;

  // screenStage: far background, first ambient pass, tile map, event tint.
  FRAME_STEP(DrawFarBackground)();
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  FRAME_STEP_AS("DrawAmbientParticles1", DrawAmbientParticles)(1);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  SetBlendMode(BLEND_NONE, 255);
  // Stage 5 area 0 tints only the tile map; the scale is put back right after the pass.
  if (stageNumber == 5 && areaNumber == 0) SetColorScale(144, 160, 192);
  DrawTileMapPass();
  SetColorScale(255, 255, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  FRAME_STEP(DrawMarkedEventTint)();

  // screenFxA: the world layers up to the foreground.
  CopyTargetInto(screenStage, screenFxA);
  FRAME_STEP_AS("DrawStageEffects0", DrawStageEffects)(0);
  FRAME_STEP(DrawSpecialBackdrops)();
  FRAME_STEP(DrawMiddleLayers)();
  FRAME_STEP(DrawGimmicksBack)();
  FRAME_STEP_AS("DrawAmbientParticles2", DrawAmbientParticles)(2);
  FRAME_STEP(DrawAurasBehindActors)();
  FRAME_STEP(DrawPowerOrbs)();
  SetBlendMode(BLEND_NONE, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  FRAME_STEP(DrawEnemies)();
  SetColorScale(255, 255, 255);
  FRAME_STEP(DrawLowEffects)();
  FRAME_STEP(DrawPlayer)();
  FRAME_STEP(DrawGimmicksFront)();
  DrawAttackObjects();
  FRAME_STEP(DrawHighEffects)();
  FRAME_STEP(DrawForegroundLayers)();
  FRAME_STEP(DrawTargetBarAndFlash)();

  // screenCopy: the second stage-effect layer.
  CopyTargetInto(screenFxA, screenCopy);
  FRAME_STEP_AS("DrawStageEffects1", DrawStageEffects)(1);

  // screenFxB: the radial screen effects.
  CopyTargetInto(screenCopy, screenFxB);
  FRAME_STEP(DrawRadialScreenEffects)();

  // screenMain: the zoom, the filters, the HUD and the overlays.
  DrawZoomedStage();
  FRAME_STEP(DrawScreenFilters)();
  RestoreDrawState();
  // Stage 9 gets this colour filter and no HUD.
  if (stageNumber == 9) FilterImage(screenMain, FILTER_HSB, 1, 25, -160, 32);
  // silhouetteMode, set from the player's state and hit above, hides the HUD.
  if (!silhouetteMode && stageNumber != 9) FRAME_STEP(DrawHud)();
  SetBlendMode(BLEND_NONE, 255);
  FRAME_STEP(DrawStageOverlays)();
  RestoreDrawState();
}
