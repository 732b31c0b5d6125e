// The stage renderer's frame: early outs, the chain of five draw targets and
// the order of the layers, with the drawing state put back at the step
// boundaries.
#include "stage/renderer.h"

#include "bosses/boss.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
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

bool skipTileMap = false;

namespace {

void RestoreDrawState() {
  SetBlendMode(BLEND_NONE, 255);
  SetColorScale(255, 255, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
}

// One step of the chain: select the next target and start it as a full copy
// of the one before.
void CopyTargetInto(Handle source, Handle target) {
  SetDrawTarget(target);
  SetBlendMode(BLEND_NONE, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawImageRotated(400, 225, 1.0, 0.0, source, 0, 0);
}

bool PauseHidesStage() {
  if (!stagePaused) return false;
  if (pausePage / 10 == 2) return false;
  if (pausePage == 0 && pausePageFrames == 0) return false;
  return true;
}

void DrawTileMapPass() {
  const int x = static_cast<int>(cameraX);
  const int y = static_cast<int>(cameraY) - shakeOffset;
  if (endlessScroll != 0) {
    DrawTileMap(x, y, 1, 0);
  } else if (tileMapDrop != 0) {
    DrawTileMap(x, y + (EVENT_TIME - 60 > 0 ? EVENT_TIME - 60 : 0), 1, 0);
  } else if (!skipTileMap) {
    DrawTileMap(x, y, 0, 0);
  }
}

void DrawAttackObjects() {
  for (AttackObject& o : attackObjects) {
    if (o.state < 1) continue;
    if (o.side == SIDE_PLAYER)
      DrawPlayerAttackObject(o);
    else
      DrawEnemyAttackObject(o);
  }
}

// screenFxB onto screenMain, scaled about the focus point while zoomed.
void DrawZoomedStage() {
  SetDrawTarget(screenMain);
  SetBlendMode(BLEND_NONE, 255);
  if (zoom == 1.0) {
    DrawImageRotated(400, 225, 1.0, 0.0, screenFxB, 0, 0);
    return;
  }
  const float fx = static_cast<float>(focusScreenX);
  const float fy = static_cast<float>(focusScreenY);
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
  gameState = gameMode != GAME_MODE_STORY ? STATE_MODE_MENU : STATE_TITLE;
  stageActive = 1;
  leaveStageRequested = 0;
  SetPauseMenu(1);
  DrawRectangle(0, 0, 800, 600, colorBlack, 1);
  LoadResources(RESOURCE_MODE_MENUS);
  PlayBgm(MUSIC_MENUS, 1);
}

void DrawStage() {
  if (!stagePaused && shakeFrames > 0 && subStep == 0) shakeFrames -= 1;
  shakeOffset = GetShakeOffset();
  UpdateCamera();
  UpdateZoomFocus();

  if (leaveStageRequested != 0 || stageActive == 0) {
    LeaveStage();
    return;
  }
  if (PauseHidesStage()) return;
  if (gameState == STATE_STAGE_RESULTS) return;
  if (bossIntroFrames > 1) {
    DrawBossIntro();
    return;
  }

  SetBlendMode(BLEND_NONE, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  silhouetteMode = player.state >= 9 && player.hitKind == 16 && player.hitStop > 0;
  skipTileMap = false;

  // screenStage: far background, first ambient pass, tile map, event tint.
  DrawFarBackground();
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawAmbientParticles(1);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  SetBlendMode(BLEND_NONE, 255);
  if (stageNumber == 5 && areaNumber == 0) SetColorScale(144, 160, 192);
  DrawTileMapPass();
  SetColorScale(255, 255, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawMarkedEventTint();

  // screenFxA: the world layers up to the foreground.
  CopyTargetInto(screenStage, screenFxA);
  DrawStageEffects(0);
  DrawSpecialBackdrops();
  DrawMiddleLayers();
  DrawGimmicksBack();
  DrawAmbientParticles(2);
  DrawAurasBehindActors();
  DrawPowerOrbs();
  SetBlendMode(BLEND_NONE, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawEnemies();
  SetColorScale(255, 255, 255);
  DrawLowEffects();
  DrawPlayer();
  DrawGimmicksFront();
  DrawAttackObjects();
  DrawHighEffects();
  DrawForegroundLayers();
  DrawTargetBarAndFlash();

  // screenCopy: the second stage-effect layer.
  CopyTargetInto(screenFxA, screenCopy);
  DrawStageEffects(1);

  // screenFxB: the radial screen effects.
  CopyTargetInto(screenCopy, screenFxB);
  DrawRadialScreenEffects();

  // screenMain: the zoom, the filters, the HUD and the overlays.
  DrawZoomedStage();
  DrawScreenFilters();
  RestoreDrawState();
  if (stageNumber == 9) FilterImage(screenMain, FILTER_HSB, 1, 25, -160, 32);
  if (!silhouetteMode && stageNumber != 9) DrawHud();
  SetBlendMode(BLEND_NONE, 255);
  DrawStageOverlays();
  RestoreDrawState();
}
