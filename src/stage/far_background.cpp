// The far background: the first thing a stage frame draws, onto the freshly
// cleared screenStage. Each stage and area has its own set of background
// layers, scrolled against the camera at their own rates so that they read as
// distant; a few pulse with the clocks, and the last stage's boss arena shows a
// turning sky dome. Areas without a recipe draw nothing.
#include <cmath>
#include <numbers>

#include "bosses/boss.h"
#include "common/frame_steps.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/renderer.h"
#include "stage/scenery.h"
#include "stage/stage_state.h"

// The recipes live in their own namespace: the release build compiles several
// files as one, and the other scenery passes have stages of their own.
namespace scenery::far {

// The background helpers as the recipes use them: every y base is the shake
// offset, and layer k is the stage's layer image k.
void MSB(int a, int b, int k) { DrawMapScaledBackground(a, b, shakeOffset, Layer(k)); }
void TB(int x, int y, float fx, float fy, int k, int n, uint8_t wrap = 0) {
  DrawTiledBackground(x, y, fx, fy, Layer(k), n, wrap);
}
void CIB(int a, int b, int k, double scale) { DrawCameraInterpolatedBackground(a, b, shakeOffset, Layer(k), scale); }

int CamXOver(double d) { return static_cast<int>(-cameraX / d); }
int CamYBelow(double base, double d) { return static_cast<int>(base - cameraY / d); }

// A full-screen sky that flickers to pure white on two frames of every eight.
void FlickeringSky() {
  const ScreenColor c = Mod(frameCounter, 8) < 2 ? colorWhite : MakeColor(240, 240, 240);
  DrawRectangle(0, 0, 800, 450, c, 1);
}

void Stage0(int area) {
  const int s = shakeOffset;
  switch (area) {
    case 0:
      MSB(0, 0, 0);
      TB(0, s, 0.65f, 0.2f, 3, 1);
      TB(800, s, 0.65f, 0.2f, 1, 6);
      TB(400, s, 0.5f, 0.2f, 4, 5);
      TB(550, s, 0.4f, 0.2f, 5, 6);
      TB(-189, s, 0.4f, 0.2f, 9, 1);
      break;
    case 1:
      MSB(0, 0, 0);
      TB(-180, s, 0.8f, 0.2f, 2, 1);
      TB(680, s, 0.8f, 0.2f, 3, 1);
      TB(1480, s, 0.8f, 0.2f, 1, 1);
      TB(0, s, 0.7f, 0.2f, 4, 4);
      TB(-727, s, 0.4f, 0.2f, 5, 2);
      TB(751, s, 0.4f, 0.2f, 9, 1);
      TB(1490, s, 0.4f, 0.2f, 5, 3);
      break;
    case 2:
      FlickeringSky();
      TB(0, s, 0.8f, 0.2f, 1, 5);
      TB(0, s, 0.7f, 0.2f, 4, 4);
      TB(0, s, 0.4f, 0.2f, 5, 6);
      break;
    case 4:  // the boss's final chase repeats these rows endlessly
      FlickeringSky();
      TB(0, s - 190, 0.8f, 0.2f, 1, 4, endlessScroll);
      TB(0, s - 190, 0.7f, 0.2f, 4, 3, endlessScroll);
      TB(0, s - 190, 0.4f, 0.2f, 5, 3, endlessScroll);
      break;
    default:  // area 3 has no far background
      break;
  }
}

// Layer 4 multiplied in a band over the lower part of the picture.
void MultipliedBand(int y1, int y2) {
  SetBlendMode(BLEND_MUL_ALPHA, 108);
  DrawImageStretched(0, shakeOffset + y1, 800, shakeOffset + y2, Layer(4).handle, 1);
}

void Stage1(int area) {
  const int s = shakeOffset;
  switch (area) {
    case 0:
    case 1:
      MSB(0, CamYBelow(500, 1.35), 0);
      TB(300, s + 440, 0.75f, 0.87f, 3, 1);
      TB(1100, s + 440, 0.75f, 0.87f, 3, 1);
      TB(-100, s + 420, 0.6f, 0.86f, 1, 1);
      TB(1100, s + 420, 0.6f, 0.86f, 1, 2);
      MultipliedBand(area == 0 ? 360 : 380, 480);
      break;
    case 2:
      MSB(0, 0, 0);
      TB(300, s + 480, 0.65f, 0.8f, 3, 1);
      TB(-100, s + 500, 0.5f, 0.75f, 1, 1);
      TB(1100, s + 500, 0.5f, 0.75f, 1, 2);
      MultipliedBand(380, 480);
      break;
    case 3:
      MSB(0, 0, 0);
      TB(250, s + 510, 0.6f, 0.8f, 3, 1);
      TB(800, s + 520, 0.6f, 0.8f, 3, 1);
      TB(-100, s + 560, 0.5f, 0.75f, 2, 1);
      TB(400, s + 600, 0.45f, 0.75f, 2, 1);
      MultipliedBand(380, 480);
      break;
    case 4:
    case 5: {
      const int rise = area == 4 ? 0 : -40;
      MSB(static_cast<int>(200 - cameraX / 1.1), 210, 0);
      TB(50, s + 320 + rise, 0.65f, 0.4f, 3, 1);
      TB(-400, s + 300 + rise, 0.5f, 0.3f, 1, 1);
      TB(500, s + 300 + rise, 0.5f, 0.3f, 1, 1);
      MultipliedBand(350, 450);
      break;
    }
    default:  // areas 6 and 7 have no far background
      break;
  }
}

// The slow pulse added over stage 2's base layer: 6 up to 22 and back over
// 360 ticks (the index covers only the positive half of the sine).
void Stage2Glow() { SetBlendMode(BLEND_ADD, static_cast<int>(6 + 16 * SinOf(Mod(G_TIME, 360)))); }

void Stage2(int area) {
  const int s = shakeOffset;
  switch (area) {
    case 0:
    case 1:
    case 2:
    case 3:
      MSB(0, -400, 0);
      Stage2Glow();
      MSB(0, -400, 0);
      SetBlendMode(BLEND_NONE, 255);
      if (area == 0) TB(0, s - 50, 0.5f, 0.55f, 1, 3);
      if (area == 1 || area == 2) TB(0, s, 0.5f, 0.55f, 1, 4);
      if (area == 3) TB(0, s, 0.5f, 0.7f, 1, 3);
      break;
    case 4: {
      const int b = CamYBelow(-300, 2.5);
      MSB(0, b, 0);
      Stage2Glow();
      MSB(0, b, 0);
      SetBlendMode(BLEND_NONE, 255);
      TB(0, s - 40, 0.5f, 0.4f, 1, 3);
      DrawFarWaterSurface(11);
      break;
    }
    case 5:
    case 6: {
      if (BossPhaseRuns() && enemySlots[0].phasesLeft == 1) break;  // the last phase: no background at all
      const int a = CamXOver(1.35), b = CamYBelow(0, 1.35);
      if (DeclaredPhaseRuns()) {
        SetBlendMode(BLEND_INV_SRC, 255);  // the base layer colour-inverted
        MSB(a, b, 0);
      } else {
        MSB(a, b, 0);
        Stage2Glow();
        MSB(a, b, 0);
      }
      SetBlendMode(BLEND_NONE, 255);
      TB(0, s - 120, 0.4f, 0.5f, 1, 3);
      break;
    }
    default: break;
  }
}

// Stage 3's base layer under a glow that follows a slow wave with a two-frame
// flicker on top, and the glow layer scaled four times over it.
void GlowingCave(int a, int b, int baseLayer, int glow, int flicker) {
  MSB(a, b, baseLayer);
  const int f = Mod(frameCounter / 2, 2);
  const float wave = SinOf(Mod(2 * G_TIME, 720));
  SetBlendMode(BLEND_ADD, static_cast<int>(glow - (glow / 2) * wave) + flicker * f);
  CIB(a, b, 2, 4.0);
}

void Stage3(int area) {
  switch (area) {
    case 0:
    case 1:
    case 5: GlowingCave(0, 0, 1, 48, 3); break;
    case 2: {
      // The lift event lowers the picture with the tile map.
      const int e = stageEventId == 59 && EVENT_TIME > 60 ? EVENT_TIME - 60 : 0;
      GlowingCave(static_cast<int>(-cameraX / 1.5), e, 1, 48, 3);
      break;
    }
    case 3:
    case 6: GlowingCave(0, 0, 0, 96, 8); break;
    case 4: GlowingCave(0, CamYBelow(350, 1.5), 0, 96, 8); break;
    default: break;
  }
}

// The two tiled layers of stage 4 area 5 and of the stage-5 and stage-6 boss
// arenas, the near one at `nearFx`.
void TwoLayerArena(int farY, int nearY, float nearFx) {
  const int s = shakeOffset;
  TB(-100, s + farY, 0.85f, 0.7f, 0, 1);
  TB(-100, s + nearY, nearFx, 0.4f, 1, 1);
}

void Stage4(int area) {
  switch (area) {
    case 0:
    case 2: MSB(0, CamYBelow(300, 1.75), 0); break;
    case 1: MSB(0, CamYBelow(1100, 1.7), 0); break;
    case 3: MSB(0, CamYBelow(160, 1.8), 0); break;
    case 4:
      MSB(0, CamYBelow(250, 1.5), 0);
      DrawFarWaterSurface(8);
      break;
    case 5: TwoLayerArena(-400, -60, 0.65f); break;
    case 6:
      if (BossRowRuns(4)) {
        FRAME_STEP(DrawStage4Row4Backdrop)();
      } else {
        TwoLayerArena(-200, 60, 0.65f);
      }
      break;
    default: break;
  }
}

// The sky dome over the last boss fight: tilted 6 degrees about x, one turn
// about y every 1,600 ticks, bobbing and rolling with one slow wave.
void SkyDome() {
  constexpr double kPi = std::numbers::pi;
  const int w = Mod(G_TIME / 2, 720);
  const float wave = SinOf(w);
  SetModelPosition(skyDomeModel, Vector3{400.0f, -500.0f + 50.0f * wave, -200.0f});
  SetModelRotation(skyDomeModel, Vector3{-0.10471976f, static_cast<float>(Mod(G_TIME, 1600) * kPi / 800),
                                         static_cast<float>(-wave * 15 * kPi / 180)});
  SetModelScale(skyDomeModel, Vector3{12.0f, 12.0f, 12.0f});
  DrawModel(skyDomeModel);
}

void DrawForStage() {
  SetBlendMode(BLEND_NONE, 255);
  const int area = areaNumber;
  switch (stageNumber) {
    case 0: Stage0(area); break;
    case 1: Stage1(area); break;
    case 2: Stage2(area); break;
    case 3: Stage3(area); break;
    case 4: Stage4(area); break;
    case 5:
      if (area == 0) MSB(0, 0, 2);
      if (area == 6) TwoLayerArena(-320, 60, 0.75f);
      break;
    case 6:
      if (area == 0 || area == 5) MSB(0, 0, 0);
      if (area == 6) {
        if (BOSS_BATTLETIME == 0 && bossIntroFrames == 0) {
          TwoLayerArena(-320, 60, 0.75f);
        } else {
          SkyDome();
        }
      }
      break;
    case 9:
      DrawSpriteAt(300, shakeOffset + 32, Layer(0), 1);  // one picture fixed in the world
      break;
    default: break;
  }
}

}  // namespace scenery::far

void scenery::DrawFarWaterSurface(int layer) {
  if (MarkedEventRuns(10)) return;
  // A level exactly on the split line is drawn with the middle layers.
  if (waterLevel > waterSplitY) DrawWaterSurface(layer);
}

void DrawFarBackground() { scenery::far::DrawForStage(); }
