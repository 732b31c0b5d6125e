/*
 * Holds the camera's global state and the per-tick work on it. UpdateCamera picks a target point
 * by cameraMode, clamps it to the area, and eases cameraX and cameraY toward it. GetShakeOffset
 * turns the remaining shake frames into an offset whose sign alternates. UpdateZoomFocus and
 * RequestScreenEffect turn world points into screen points using the current camera position, so
 * their results depend on whether UpdateCamera has already run that tick. IsOnScreen tests a box
 * against the 800 x 450 view. Both update functions do nothing while stagePaused is set.
 */
#include "stage/camera.h"

#include <algorithm>
#include <cmath>

#include "bosses/boss.h"
#include "common/slots.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "player/player.h"
#include "stage/map.h"
#include "stage/stage_state.h"

float cameraX, cameraY;
float cameraTargetX, cameraTargetY;
uint16_t cameraMode;
int32_t shakeFrames;
double zoom = 1.0;
int32_t focusMode;
int32_t focusEnemySlot;
double focusScreenX, focusScreenY;
double focusDrawX, focusDrawY;
int32_t screenEffectKind, screenEffectFrames, screenEffectParam;
float screenEffectX, screenEffectY;
uint8_t endlessScroll;

// Everything goes back to zero, except zoom, which returns to 1.0.
void ResetCameraState() {
  cameraX = 0;
  cameraY = 0;
  cameraTargetX = 0;
  cameraTargetY = 0;
  cameraMode = 0;
  shakeFrames = 0;
  zoom = 1.0;
  focusMode = 0;
  focusEnemySlot = 0;
  focusScreenX = 0;
  focusScreenY = 0;
  focusDrawX = 0;
  focusDrawY = 0;
  screenEffectKind = 0;
  screenEffectFrames = 0;
  screenEffectParam = 0;
  screenEffectX = 0;
  screenEffectY = 0;
  endlessScroll = 0;
}

namespace {

// The boss runs its last phase: the row running in the boss's special slot is
// a last-phase row.
bool BossInLastPhase() {
  // The row is checked against BOSS_PHASE_ROWS before bossPhaseRows is read.
  int row = activeSpecials[2].rowIndex;
  return row < BOSS_PHASE_ROWS && bossPhaseRows[row].rowKind == ROW_KIND_LAST;
}

float EaseAxis(float camera, float target, float divisor, float steps) {
  if (camera != target) {
    float step = (target - camera) / divisor;
    if (step > 0.0f && step < 0.125f) step = 0.125f;
    if (step < 0.0f && step > -0.125f) step = -0.125f;
    camera += steps * step;
  }
  if (std::fabs(target - camera) < 0.5f) camera = target;
  return camera;
}

}  // namespace

// The size is half the frames left and the sign flips every frame, or every two under half rate.
// For example, 9 frames give -4 (the -4.5 is truncated), or +4 under half rate.
int GetShakeOffset() {
  if (shakeFrames <= 0) return 0;
  int parityOf = launchConfig.halfRate != 0 ? shakeFrames / 2 : shakeFrames;
  float sign = (parityOf % 2 == 0) ? 1.0f : -1.0f;
  return static_cast<int>(sign * static_cast<float>(shakeFrames) * 0.5f);
}

// Holding down in state 2 past 48 ticks lowers the view 4 pixels a tick, up to 170. Holding up
// raises it 2 a tick, up to 95. Down wins when both apply.
int CameraLookOffset(int playerState, int playerTime, int holdDown, int holdUp) {
  if (playerState == 2 && playerTime > 48 && holdDown > 48) {
    return std::min(4 * (std::min(playerTime, holdDown) - 48), 170);
  }
  if ((playerState == 0 || playerState == 2) && playerTime > 48 && holdUp > 48) {
    return -std::min(2 * (std::min(playerTime, holdUp) - 48), 95);
  }
  return 0;
}

void UpdateCamera() {
  if (stagePaused) return;

  // Unsigned bounds: an area narrower than 800 or lower than 482 pixels has
  // no right or bottom bound.
  const uint32_t maxXu = static_cast<uint32_t>(mapWidthPx) - 800u;
  const uint32_t maxYu = static_cast<uint32_t>(mapHeightPx) - 482u;
  const float maxX = static_cast<float>(maxXu);
  const float maxY = static_cast<float>(maxYu);

  const float px = player.x, py = player.y;
  const float facing = static_cast<float>(player.facing);
  int look = 0;
  if (!player.moveActive) look = CameraLookOffset(player.state, player.time, gameHoldDown, gameHoldUp);

  float divisor = 36.0f;
  // Boss battles keep the player 330 pixels below the top rather than 310.
  auto followY = [&]() { return py - (BOSS_BATTLETIME > 0 ? 330.0f : 310.0f) + static_cast<float>(look); };

  const EnemySlot* target = EnemyAt(lastEnemyTarget);
  // When the remembered enemy is gone, the camera falls back to following the player; the targets
  // are left as they are.
  if (cameraMode == CAMERA_TARGET_ENEMY && target == nullptr) {
    // No remembered enemy: back to following the player; the targets stay.
    cameraMode = CAMERA_FOLLOW_PLAYER;
    divisor = 30.0f;
  } else {
    switch (cameraMode) {
      case CAMERA_FOLLOW_PLAYER:
        divisor = 30.0f;
        if (gameState == STATE_STAGE && G_TIME <= 1) {
          // Area start: the camera snaps onto the player.
          float tx = px + 24.0f - 48.0f * facing - 400.0f;
          float ty = py - 300.0f;
          if (tx < 0.0f) tx = 0.0f;
          if (ty < 32.0f) ty = 32.0f;
          if (tx > maxX) tx = maxX;
          if (ty > maxY) ty = maxY;
          cameraTargetX = cameraX = tx;
          cameraTargetY = cameraY = ty;
        } else {
          if (endlessScroll) {
            // In the boss's last phase the player is centred. Otherwise the player is kept near
            // 300 instead of 400, leading the view further ahead.
            cameraTargetX = BossInLastPhase() ? px - 400.0f : px + 32.0f - 64.0f * facing - 300.0f;
          } else {
            cameraTargetX = px + 32.0f - 64.0f * facing - 400.0f;
          }
          cameraTargetY = followY();
        }
        break;
      case CAMERA_PLAYER_LOW:
        divisor = 28.0f;
        cameraTargetX = px - 400.0f;
        cameraTargetY = py - 240.0f;
        break;
      case CAMERA_ENEMY0:
        divisor = 28.0f;
        cameraTargetX = enemySlots[0].E_X - 400.0f;
        cameraTargetY = enemySlots[0].E_Y - 240.0f;
        break;
      case CAMERA_LOCK_X: cameraTargetY = followY(); break;
      case CAMERA_PLAYER_X: cameraTargetX = px - 400.0f; break;
      case CAMERA_TARGET_ENEMY:
        divisor = 28.0f;
        cameraTargetX = target->E_X - 400.0f;
        cameraTargetY = target->E_Y - 240.0f;
        break;
      case CAMERA_ENEMY0_SIDE:
        divisor = 28.0f;
        cameraTargetX = enemySlots[0].E_X + 96.0f - 192.0f * static_cast<float>(enemySlots[0].facing) - 400.0f;
        cameraTargetY = enemySlots[0].E_Y - 280.0f;
        break;
      default:  // CAMERA_HOLD and anything unknown keep the targets
        break;
    }
  }

  // Target limits; on stage 1 the boss arena keeps 120 pixels from both ends.
  const uint32_t minXu = (stageNumber == 1 && BOSS_BATTLETIME > 0) ? 120u : 0u;
  const float minX = static_cast<float>(minXu);
  const float maxTargetX = static_cast<float>(maxXu - minXu);
  if (cameraTargetX < minX) cameraTargetX = minX;
  if (cameraTargetX > maxTargetX) cameraTargetX = maxTargetX;
  if (cameraTargetY < 32.0f) cameraTargetY = 32.0f;
  if (cameraTargetY > maxY) cameraTargetY = maxY;

  // Slow motion moves the camera a quarter as far per tick.
  const float steps = slowMotionFrames > 0 ? 1.0f : 4.0f;
  cameraX = EaseAxis(cameraX, cameraTargetX, divisor, steps);
  cameraY = EaseAxis(cameraY, cameraTargetY, divisor, steps);

  // Easing only moves the camera toward the clamped target, so this keeps a camera that started
  // outside the bounds inside them.
  if (cameraX < 0.0f) cameraX = 0.0f;
  if (cameraY < 32.0f) cameraY = 32.0f;
  if (cameraX > maxX) cameraX = maxX;
  if (cameraY > maxY) cameraY = maxY;
}

void UpdateZoomFocus() {
  if (stagePaused) return;
  // Only the upper limit is enforced here.
  if (zoom > 2.0) zoom = 2.0;
  switch (focusMode) {
    case 0:
      focusScreenX = player.x - cameraX;
      focusScreenY = player.y - cameraY;
      break;
    case 1:
    case 2:
    case 3: {
      // Mode 1 follows the remembered slot; modes 2 and 3 follow slots 0 and 1. A missing enemy
      // leaves the point where it was.
      if (const EnemySlot* e = EnemyAt(focusMode == 1 ? focusEnemySlot : focusMode - 2)) {
        focusScreenX = e->E_X - cameraX;
        focusScreenY = e->E_Y - cameraY;
      }
      break;
    }
    case 4:
      focusScreenX = 400.0;
      focusScreenY = 225.0;
      break;
    case 5: return;  // nothing is touched, the renderer's copies included
    default: break;  // the point is kept
  }
  // Every mode but the centre is kept on screen before being copied for drawing.
  if (focusMode != 4) {
    focusScreenX = std::clamp(focusScreenX, 0.0, 800.0);
    focusScreenY = std::clamp(focusScreenY, 0.0, 450.0);
  }
  focusDrawX = focusScreenX;
  focusDrawY = focusScreenY;
}

void RequestScreenEffect(int kind, int frames, int param, float x, float y) {
  screenEffectKind = kind;
  screenEffectFrames = frames;
  screenEffectParam = param;
  // Only point kinds store a point. It is converted to screen space and kept 5 pixels inside the
  // edges; other kinds leave the last point.
  if (kind >= SCREEN_FX_POINT) {
    screenEffectX = std::clamp(x - cameraX, 5.0f, 795.0f);
    screenEffectY = std::clamp(y - cameraY, 5.0f, 445.0f);
  }
  // Gives focus mode 1 the enemy to follow.
  if (kind == SCREEN_FX_FOCUS_TARGET && lastEnemyTarget != NO_SLOT) {
    focusEnemySlot = lastEnemyTarget;
  }
}

int IsOnScreen(int x, int y, int r) {
  // Widening to 64 bits keeps x ± r from overflowing int. The box counts as on screen even when it
  // only touches the view's edge.
  const float left = static_cast<float>(static_cast<int64_t>(x) - r);
  const float right = static_cast<float>(static_cast<int64_t>(x) + r);
  const float top = static_cast<float>(static_cast<int64_t>(y) - r);
  const float bottom = static_cast<float>(static_cast<int64_t>(y) + r);
  return (right >= cameraX && cameraX + 800.0f >= left && bottom >= cameraY && cameraY + 450.0f >= top) ? 1 : 0;
}
