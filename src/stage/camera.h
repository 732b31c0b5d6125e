// The stage camera: where the 800x450 view lies in the world, the screen
// shake, the zoom focus and the screen-effect requests.
//
// A world position is drawn at (x - cameraX, y - cameraY + shake offset).
// Each drawn stage frame the stage renderer counts the shake down, then calls
// GetShakeOffset, UpdateCamera and UpdateZoomFocus.
#pragma once

#include <cstdint>

enum CameraMode : uint16_t {
  CAMERA_FOLLOW_PLAYER = 0,
  CAMERA_PLAYER_LOW = 1,
  CAMERA_ENEMY0 = 2,
  CAMERA_LOCK_X = 3,
  CAMERA_PLAYER_X = 4,
  CAMERA_TARGET_ENEMY = 5,
  CAMERA_HOLD = 6,
  CAMERA_ENEMY0_SIDE = 7,
};

enum ScreenEffectKind : int32_t {
  SCREEN_FX_CENTER_BURST = 0,
  SCREEN_FX_FOCUS = 1,
  SCREEN_FX_FOCUS_TARGET = 2,
  SCREEN_FX_NONE_3 = 3,  // nothing is drawn
  SCREEN_FX_POINT = 4,
  SCREEN_FX_POINT_BRIGHT = 5,
};

extern float cameraX, cameraY;              // top-left of the view in the world
extern float cameraTargetX, cameraTargetY;  // where the camera is heading
extern uint16_t cameraMode;                 // CameraMode
extern int32_t shakeFrames;                 // shake amount, -1 per tick by the stage renderer
// "Shake n": the shake raised to n when lower.
inline void RaiseShake(int n) {
  if (shakeFrames < n) shakeFrames = n;
}
extern double zoom;        // 1.0 = none, at most 2.0
extern int32_t focusMode;  // 0 player, 1 focusEnemySlot, 2 slot 0, 3 slot 1,
                           // 4 (400, 225), 5 untouched, else keep the point
extern int32_t focusEnemySlot;
extern double focusScreenX, focusScreenY;  // zoom focus on the screen
extern double focusDrawX, focusDrawY;      // the renderer's copy of the focus point
extern int32_t screenEffectKind, screenEffectFrames, screenEffectParam;
// Set by the stage-0 boss's final chase: the follow camera leads further and
// the far layers and the tile map wrap. Cleared at every area start.
extern uint8_t endlessScroll;
extern float screenEffectX, screenEffectY;  // screen point of point effects (kinds 4, 5)

// The integer shake offset added to y by every stage draw.
int GetShakeOffset();

// Moves the camera one frame (nothing while the pause menu is open).
void UpdateCamera();

// Limits the zoom and places the focus point (nothing while paused).
void UpdateZoomFocus();

// Sets the screen effect; a new request replaces the running one.
void RequestScreenEffect(int kind, int frames, int param, float x, float y);

// 1 when the square [x - r, x + r] x [y - r, y + r] meets the view (touching counts).
int IsOnScreen(int x, int y, int r);

// Look offset of the follow modes: how far the player looks down (positive)
// or up (negative), from its state, state time and the held directions.
int CameraLookOffset(int playerState, int playerTime, int holdDown, int holdUp);
