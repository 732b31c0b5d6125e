/*
 * Tests the stage camera: the shake offset, the easing of the camera toward its targets, the snap
 * and clamps at area start, the target each camera mode sets, the follow variants, the look
 * offsets, pausing, the zoom focus, screen-effect requests and the on-screen test. Each test
 * drives the globals directly and then calls one of the camera routines. The fixture resets all
 * game state for every test and uses a 3,200 x 1,600 map. SettleOnPlayer places the camera on the
 * spot that mode 0 aims for, at x + 32 - 400 and y - 310, so that only the change under test moves
 * it.
 */
#include <gtest/gtest.h>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/stage_state.h"

namespace {

struct Camera : ::testing::Test {
  void SetUp() override {
    ResetGameState();
    gameState = STATE_STAGE;
    // G_TIME 100 keeps UpdateCamera out of the area-start snap, which tests reach with G_TIME 1 or
    // 0.
    G_TIME = 100;
    mapWidthPx = 3200;
    mapHeightPx = 1600;
  }
  // Puts the camera where mode 0 already aims, so only the change under test moves it.
  void SettleOnPlayer(float x, float y) {
    player.x = x;
    player.y = y;
    // 1000 + 32 - 400 gives the 632 that several tests below expect.
    cameraX = cameraTargetX = x + 32 - 400;
    cameraY = cameraTargetY = y - 310;
  }
};

TEST_F(Camera, ShakeOffsetAlternatesByParityAndTruncates) {
  struct Case {
    int frames, halfRate, want;
  };
  // At full rate the magnitude is frames / 2, truncated, and odd frame counts are negative: 5
  // gives -2, 4 gives 2, 1 gives 0. Zero and negative frame counts give 0. At half rate the sign
  // follows the parity of frames / 2: 6 / 2 = 3 is odd, so 6 gives -3.
  const Case cases[] = {
      {5, 0, -2},
      {4, 0, 2},
      {3, 0, -1},
      {1, 0, 0},
      {0, 0, 0},
      {-3, 0, 0},
      // half rate: the sign follows frames / 2, so each shown frame differs
      {5, 1, 2},
      {4, 1, 2},
      {3, 1, -1},
      {2, 1, -1},
      {6, 1, -3},
  };
  for (const Case& c : cases) {
    shakeFrames = c.frames;
    launchConfig.halfRate = c.halfRate;
    EXPECT_EQ(GetShakeOffset(), c.want) << c.frames << " half " << c.halfRate;
  }
}

TEST_F(Camera, EasingStepsAndSnap) {
  SettleOnPlayer(1000, 800);
  // A 10-px gap moves the camera 4 x 10/30 in one frame. For a 1-px gap, each frame instead steps
  // 4 x 0.125 = 0.5.
  player.x += 10;  // target 10 pixels right: 4 x 10/30
  UpdateCamera();
  EXPECT_NEAR(cameraX, 632 + 4 * (10.0f / 30.0f), 1e-4);

  SettleOnPlayer(1000, 800);
  player.x += 1;  // 1 pixel: two frames of 4 x 0.125
  UpdateCamera();
  EXPECT_FLOAT_EQ(cameraX, 632.5f);
  UpdateCamera();
  EXPECT_FLOAT_EQ(cameraX, 633.0f);

  SettleOnPlayer(1000, 800);
  player.x += 1;
  // Slow motion applies one quarter step per frame: 0.125.
  slowMotionFrames = 3;  // one quarter step per frame
  UpdateCamera();
  EXPECT_FLOAT_EQ(cameraX, 632.125f);

  SettleOnPlayer(1000, 800);
  player.x -= 0.4f;  // closer than half a pixel: taken at once
  cameraTargetX = cameraX;
  UpdateCamera();
  EXPECT_FLOAT_EQ(cameraX, cameraTargetX);
}

TEST_F(Camera, AreaStartSnapsWithClamps) {
  G_TIME = 1;
  player.x = 1000;
  player.y = 800;
  player.facing = 1;
  UpdateCamera();
  // At area start the camera snaps with no easing. Facing 1 gives 1000 + 24 - 48 - 400 = 576, and
  // y is 800 - 300.
  EXPECT_FLOAT_EQ(cameraX, 1000 + 24 - 48 - 400);
  EXPECT_FLOAT_EQ(cameraY, 500);
  player.x = 100;
  player.y = 100;
  UpdateCamera();
  // Near the top-left corner the clamps hold x at 0 and y at 32.
  EXPECT_FLOAT_EQ(cameraX, 0);
  EXPECT_FLOAT_EQ(cameraY, 32);
}

TEST_F(Camera, NarrowAreaHasNoRightBoundButKeepsXAtZero) {
  mapWidthPx = 640;   // narrower than the screen: maxX wraps to a huge unsigned bound
  mapHeightPx = 400;  // lower than 482: no bottom bound either
  G_TIME = 0;
  player.x = 300;
  player.y = 300;
  UpdateCamera();
  EXPECT_FLOAT_EQ(cameraX, 0);
  EXPECT_FLOAT_EQ(cameraY, 32);
  G_TIME = 50;
  player.x = 5000;  // far right: nothing holds the camera back
  for (int i = 0; i < 400; ++i) UpdateCamera();
  // After 400 eased frames the camera reaches mode 0's target, 5000 + 32 - 400.
  EXPECT_NEAR(cameraX, 5000 + 32 - 400, 0.01);
}

TEST_F(Camera, ModeTargets) {
  player.x = 1500;
  player.y = 900;
  enemySlots[0].E_X = 2000;
  enemySlots[0].E_Y = 1000;
  enemySlots[0].facing = 1;
  enemySlots[3].E_X = 1200;
  enemySlots[3].E_Y = 700;
  struct Case {
    uint16_t mode;
    uint16_t target;
    float tx, ty;
    uint16_t modeAfter;
  };
  // Worked targets: PLAYER_LOW is 1500 - 400, 900 - 240; ENEMY0 is 2000 - 400, 1000 - 240; LOCK_X
  // keeps x and sets y to 900 - 310; PLAYER_X sets only x; TARGET_ENEMY slot 3 is 1200 - 400, 700
  // - 240; ENEMY0_SIDE, with facing 1, is 1504, 1000 - 280.
  const Case cases[] = {
      {CAMERA_PLAYER_LOW, 999, 1100, 660, CAMERA_PLAYER_LOW},
      {CAMERA_ENEMY0, 999, 1600, 760, CAMERA_ENEMY0},
      {CAMERA_LOCK_X, 999, 555, 590, CAMERA_LOCK_X},
      {CAMERA_PLAYER_X, 999, 1100, 555, CAMERA_PLAYER_X},
      {CAMERA_TARGET_ENEMY, 3, 800, 460, CAMERA_TARGET_ENEMY},
      {CAMERA_TARGET_ENEMY, 999, 555, 555, CAMERA_FOLLOW_PLAYER},  // falls back, targets stay
      {CAMERA_HOLD, 999, 555, 555, CAMERA_HOLD},
      {CAMERA_ENEMY0_SIDE, 999, 2000 + 96 - 192 - 400, 720, CAMERA_ENEMY0_SIDE},
  };
  for (const Case& c : cases) {
    cameraMode = c.mode;
    lastEnemyTarget = c.target;
    // Targets are reset to 555 each case, so a mode that leaves a target alone shows 555.
    cameraTargetX = cameraTargetY = 555;
    UpdateCamera();
    EXPECT_FLOAT_EQ(cameraTargetX, c.tx) << "mode " << c.mode;
    EXPECT_FLOAT_EQ(cameraTargetY, c.ty) << "mode " << c.mode;
    EXPECT_EQ(cameraMode, c.modeAfter);
  }
}

TEST_F(Camera, FollowModeVariants) {
  player.x = 1500;
  player.y = 900;
  BOSS_BATTLETIME = 5;
  UpdateCamera();
  // During a boss battle the y target rises to 900 - 330.
  EXPECT_FLOAT_EQ(cameraTargetY, 900 - 330);
  endlessScroll = 1;
  UpdateCamera();
  // Endless scroll puts the character 300 px from the left edge instead of 400.
  EXPECT_FLOAT_EQ(cameraTargetX, 1500 + 32 - 300);
  activeSpecials[2].rowIndex = 4;
  bossPhaseRows[4].rowKind = ROW_KIND_LAST;
  UpdateCamera();
  // A row of the last kind in activeSpecials[2] fixes the x target at 1100 regardless of the
  // character.
  EXPECT_FLOAT_EQ(cameraTargetX, 1100);
  bossPhaseRows[4].rowKind = 0;
}

TEST_F(Camera, Stage1BossArenaKeeps120FromBothEnds) {
  stageNumber = 1;
  BOSS_BATTLETIME = 1;
  player.x = 100;
  player.y = 900;
  UpdateCamera();
  // In the stage 1 boss battle the x target stays between 120 and 3200 - 800 - 120 = 2280.
  EXPECT_FLOAT_EQ(cameraTargetX, 120);
  player.x = 3150;
  UpdateCamera();
  EXPECT_FLOAT_EQ(cameraTargetX, 3200 - 800 - 120);
}

TEST_F(Camera, LookOffsets) {
  struct Case {
    int state, time, down, up, want;
  };
  // Looking down gives 4 x (min(time, hold) - 48), capped at 170. Looking up gives -2 x the same
  // amount, capped at -95. The up value wins when both are held. State 0 looks only up, and state
  // 3 does not look at all.
  const Case cases[] = {
      {2, 100, 100, 0, 170},                                                 // 4 x 52 capped at 170
      {2, 60, 100, 0, 48},                                                   // min(time, hold) = 60
      {2, 48, 100, 0, 0},                                                    // time must pass 48
      {0, 100, 100, 0, 0},                                                   // standing does not look down
      {0, 100, 0, 60, -24},  {2, 200, 0, 200, -95}, {2, 100, 40, 100, -95},  // 2 x 52 capped at 95
      {3, 100, 0, 100, 0},                                                   // in the air
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CameraLookOffset(c.state, c.time, c.down, c.up), c.want)
        << c.state << " " << c.time << " " << c.down << " " << c.up;
  }
  SettleOnPlayer(1000, 800);
  player.state = 2;
  player.time = 100;
  gameHoldDown = 100;
  UpdateCamera();
  // The look offset adds to mode 0's y target: 490 + 170.
  EXPECT_FLOAT_EQ(cameraTargetY, 800 - 310 + 170);
  player.moveActive = 1;  // no look while a special move runs
  UpdateCamera();
  EXPECT_FLOAT_EQ(cameraTargetY, 800 - 310);
}

TEST_F(Camera, PausedCameraHolds) {
  SettleOnPlayer(1000, 800);
  player.x += 100;
  stagePaused = 1;
  UpdateCamera();
  // While paused, the camera stays at the settled 632 despite the 100-px move.
  EXPECT_FLOAT_EQ(cameraX, 632);
}

TEST_F(Camera, ZoomFocus) {
  zoom = 3.0;
  cameraX = 100;
  cameraY = 50;
  player.x = 300;
  player.y = 200;
  UpdateZoomFocus();
  // Here UpdateZoomFocus lowers zoom from 3.0 to 2.0. The focus is the character's screen
  // position: 300 - 100 and 200 - 50.
  EXPECT_EQ(zoom, 2.0);
  EXPECT_EQ(focusScreenX, 200);
  EXPECT_EQ(focusDrawY, 150);
  player.x = 5000;
  UpdateZoomFocus();
  EXPECT_EQ(focusScreenX, 800);  // clamped to the screen
  // Mode 4 centers the focus at 400, 225. Mode 5 leaves both the screen and draw values as they
  // are. Mode 6 copies the screen values into the draw values.
  focusMode = 4;
  UpdateZoomFocus();
  EXPECT_EQ(focusScreenX, 400);
  EXPECT_EQ(focusScreenY, 225);
  focusMode = 5;
  focusScreenX = 5000;
  UpdateZoomFocus();
  EXPECT_EQ(focusScreenX, 5000);
  EXPECT_EQ(focusDrawX, 400);  // copies untouched too
  focusMode = 6;
  focusScreenX = 700;
  focusScreenY = 100;
  UpdateZoomFocus();
  EXPECT_EQ(focusDrawX, 700);
  EXPECT_EQ(focusDrawY, 100);
}

TEST_F(Camera, ScreenEffectRequests) {
  cameraX = 1000;
  cameraY = 200;
  RequestScreenEffect(SCREEN_FX_POINT, 12, 0, 1000 - 100, 200 + 1000);
  // A point request stores kind 4, its frame count, and a point derived from the given world
  // position and the camera.
  EXPECT_EQ(screenEffectKind, 4);
  EXPECT_EQ(screenEffectFrames, 12);
  EXPECT_FLOAT_EQ(screenEffectX, 5);
  EXPECT_FLOAT_EQ(screenEffectY, 445);
  RequestScreenEffect(SCREEN_FX_FOCUS_TARGET, 32, 32, 0, 0);
  EXPECT_FLOAT_EQ(screenEffectX, 5);  // kinds below 4 leave the point
  focusEnemySlot = 7;
  // A target number of 999 leaves focusEnemySlot as it was; 12 is taken.
  lastEnemyTarget = 999;
  RequestScreenEffect(SCREEN_FX_FOCUS_TARGET, 32, 32, 0, 0);
  EXPECT_EQ(focusEnemySlot, 7);
  lastEnemyTarget = 12;
  RequestScreenEffect(SCREEN_FX_FOCUS_TARGET, 32, 32, 0, 0);
  EXPECT_EQ(focusEnemySlot, 12);
}

TEST_F(Camera, IsOnScreenCountsTouching) {
  cameraX = 100;
  cameraY = 100;
  struct Case {
    int x, y, r, want;
  };
  // With the camera at 100, 100 and a radius of 10, visible x runs from 90 to 910 and y from 90 to
  // 560, with both ends counted.
  const Case cases[] = {
      {90, 300, 10, 1}, {89, 300, 10, 0}, {910, 300, 10, 1}, {911, 300, 10, 0},
      {500, 90, 10, 1}, {500, 89, 10, 0}, {500, 560, 10, 1}, {500, 561, 10, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOnScreen(c.x, c.y, c.r), c.want) << c.x << "," << c.y;
}

}  // namespace
