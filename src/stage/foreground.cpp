// The foreground: what stands in front of the actors, drawn right after the
// high effect layer. Foliage and rocks that pass faster than the ground, the
// tile map again in front of the actors, the fronts of water and magma with
// their glowing surfaces, the tile rows in front of the boss arenas and dark
// gradients at the top and bottom of the screen. Each stage has its own set;
// the pass always ends under BLEND_NONE 255.
#include <initializer_list>

#include "bosses/boss.h"
#include "common/arith.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/map.h"
#include "stage/renderer.h"
#include "stage/scenery.h"
#include "stage/stage_state.h"
#include "stage/tilemap.h"

namespace scenery::front {

void White() { SetColorScale(255, 255, 255); }

// Layer k in the world at (x, y), scaled: a term -0.2 * cameraX in x makes
// it pass 1.2 times as fast as the ground.
void LayerSprite(int k, double x, double y, double scale) {
  DrawSpriteRotatedF(Layer(k), static_cast<float>(x), static_cast<float>(y), 0, 1, scale, 0.0);
}

// The gradient strip multiplied onto (0, y1)-(800, y2), upside down when y2 < y1.
void Gradient(int amount, int y1, int y2) {
  SetBlendMode(BLEND_MUL_ALPHA, amount);
  DrawImageStretched(0, y1, 800, y2, GradientStrip().handle, 1);
}

// The gradient stretched up from y0 to a top edge that rises above h and sinks
// back over 360 ticks (no shake offset on either edge).
void WavyRise(float y0, float h) {
  White();
  SetBlendMode(BLEND_ADD, 255);
  SetColorScale(192, 192, 255);
  const float top = 24 * NegSinOf(Mod(G_TIME, 360)) + h - cameraY;
  DrawSpriteStretched(0, static_cast<int>(y0 - cameraY), 800, static_cast<int>(top), GradientStrip(), 1, 0);
}

int MapBottomOnScreen() { return static_cast<int>(static_cast<float>(mapHeightPx) - cameraY); }

void Stage0() {
  if (SuperRuns()) SetColorScale(24, 24, 24);
  SetBlendMode(BLEND_ALPHA, 204);
  const double x = -0.2 * cameraX, y = 450 - 0.1 * cameraY + shakeOffset;
  switch (areaNumber) {
    case 0:
      LayerSprite(6, 2955 + x, y, 2.0);
      LayerSprite(7, 6805 + x, y, 2.0);
      break;
    case 1:
      LayerSprite(6, 6205 + x, y, 2.0);
      LayerSprite(7, 405 + x, y, 2.0);
      break;
    case 2: LayerSprite(7, 4205 + x, y, 2.0); break;
    default: break;
  }
  White();
  Gradient(32, shakeOffset + 350, 450);
}

// The tile map in front of the actors; it fades out as the boss's last slash
// (row 5, state 6) runs its pattern from 31 to 60.
int Stage1FrontAmount() {
  const EnemySlot& boss = enemySlots[0];
  const int p = boss.pattern;
  if (BossRowRuns(5) && boss.state == 6 && p >= 31 && p <= 60)
    return static_cast<int>((60 - (p - SlowQuarter())) * 224 / 30);
  return 224;
}

void Stage1() {
  const int amount = Stage1FrontAmount();
  if (SuperRuns()) {
    SetColorScale(36, 24, 24);
  } else if (DeclaredPhaseRuns()) {
    SetColorScale(24, 24, 48);
  }
  SetBlendMode(BLEND_ALPHA, amount);
  DrawTileMap(static_cast<int>(cameraX), static_cast<int>(cameraY) - shakeOffset, 0, 1);
  White();
  Gradient(32, shakeOffset + 350, 450);
  if (BOSS_BATTLETIME > 0 && markedEnemyEvent.active != 0) {
    const float u = MarkedEventFade();
    SetColorScale(255, 32, 0);
    SetBlendMode(BLEND_ADD, static_cast<int>(u * 190));
    DrawImageStretched(0, shakeOffset + 490, 800, shakeOffset + 240, GradientStrip().handle, 1);
    White();
  }
}

struct WaterFront {
  int layer;
  int surfaceBase;
  int riseAbove;  // the wavy rise tops out this far above the surface
  int depthAmount;
};

void DrawWaterFront(const WaterFront& w) {
  const float wl = static_cast<float>(waterLevel);
  const Handle strip = GradientStrip().handle;
  if (MarkedEventRuns(10)) {  // the flood
    SetSurfaceTint();
    DrawSurfaceBand(w.surfaceBase, wl - 4, wl + 8);
    SetBlendMode(BLEND_ADD, 48);
    DrawImageStretched(0, ScreenY(wl + 8), 800, ScreenY(wl - 56), strip, 1);
    DrawImageStretched(0, ScreenY(wl + 8), 800, ScreenY(wl + 128), strip, 1);
    DrawRectangle(0, ScreenY(wl + 8), 800, MapBottomOnScreen(), colorWhite, 1);
    WavyRise(static_cast<float>(mapHeightPx), wl - static_cast<float>(w.riseAbove));
  } else {
    SetBlendMode(BLEND_ALPHA, 72);
    DrawTiledWater(waterLevel + 8, w.layer, Mod(G_TIME, 1000));
    SetBlendMode(BLEND_ALPHA, 64);
    DrawTiledWater(waterLevel + 8, w.layer, Mod(static_cast<int>(2 * SmoothTime()), 1000));
    SetColorScale(0, 144, 192);
    SetBlendMode(BLEND_ALPHA, w.depthAmount);
    DrawRectangle(0, ScreenY(wl + 16), 800, ScreenY(static_cast<float>(mapHeightPx)), colorWhite, 1);
  }
  White();
}

void Stage2() {
  SetBlendMode(BLEND_ALPHA, 244);
  const double x = -0.2 * cameraX;
  const double s = shakeOffset, cy = cameraY;
  switch (areaNumber) {
    case 0:
      LayerSprite(3, 800 + x, 452 - 0.01 * cy + s, 1.75);
      LayerSprite(3, 6200 + x, 400 - 0.01 * cy + s, 1.75);
      break;
    case 1:
      for (const int at : {1200, 3200, 6800}) LayerSprite(3, at + x, 480 - 0.005 * cy + s, 1.76);
      LayerSprite(3, 7850 + x, 320 - 0.005 * cy + s, 1.76);
      break;
    case 2:
      LayerSprite(3, -230 + x, 480 - 0.0045 * cy + s, 1.75);
      LayerSprite(3, 2400 + x, 480 - 0.002 * cy + s, 1.75);
      break;
    case 4: DrawWaterFront({12, 192, 64, 96}); break;
    default: break;
  }
  White();
  Gradient(32, shakeOffset + 100, 0);
  Gradient(32, shakeOffset + 350, 450);
}

// The magma along the bottom of the map (its band carries no shake offset).
void MagmaFront() {
  const int mh = mapHeightPx;
  SetBlendMode(BLEND_NONE, 255);
  DrawTiledWater(mh - 88, 7, Mod(G_TIME, 1000));
  SetBlendMode(BLEND_ALPHA, 160);
  DrawTiledWater(mh - 88, 8, Mod(static_cast<int>(1.5 * SmoothTime()), 1000));
  SetColorScale(255, 240, 180);
  SetBlendMode(BLEND_ADD, 255);
  const float top = static_cast<float>(mh - 50) - cameraY;
  DrawRectangle(0, static_cast<int>(top), 800, MapBottomOnScreen(), colorWhite, 1);
  const float rise = 24 * NegSinOf(Mod(G_TIME, 360)) + static_cast<float>(mh - 124) - cameraY;
  DrawSpriteStretched(0, static_cast<int>(top), 800, static_cast<int>(rise), GradientStrip(), 1, 0);
  White();
}

void MagmaFlood() {
  const float wl = static_cast<float>(waterLevel);
  SetSurfaceTint();
  DrawSurfaceBand(128, wl - 9, wl);
  SetBlendMode(BLEND_ADD, 48);
  DrawImageStretched(0, ScreenY(wl), 800, ScreenY(wl - 56), GradientStrip().handle, 1);
  DrawRectangle(0, ScreenY(wl), 800, MapBottomOnScreen(), colorWhite, 1);
  WavyRise(static_cast<float>(mapHeightPx), wl - 24);
  White();
}

void Stage3() {
  const int s = shakeOffset;
  switch (areaNumber) {
    case 0:
    case 1:
    case 2:
    case 5:
      Gradient(136, s + 350, s + 480);
      Gradient(160, s + 200, s - 40);
      break;
    case 3:
    case 4:
    case 6:
      Gradient(160, s + 150, s - 40);
      if (BossPhaseRuns() && activeSpecials[2].rowIndex >= 4) {
        SetColorScale(224, 24, 0);
        SetBlendMode(BLEND_ADD, 128);
        DrawImageStretched(0, s + 460, 800, s + 200, GradientStrip().handle, 1);
        White();
      }
      if (silhouetteMode) break;
      if (MarkedEventRuns(11)) {
        MagmaFlood();
      } else {
        MagmaFront();
      }
      break;
    default: break;
  }
}

// Twelve copies of layer 4 along the bottom of a boss arena, then its gradient.
void TileRow() {
  SetBlendMode(BLEND_ALPHA, 255);
  for (int x = 0; x <= 880; x += 80) DrawSpriteAt(x, mapHeightPx - 112 + shakeOffset, Layer(4), 1);
  White();
  Gradient(32, shakeOffset + 380, 450);
}

// The arena row of stages 5 and 6: grey during a super, purple during a
// declared boss phase.
void ArenaTileRow() {
  if (SuperRuns()) {
    SetColorScale(128, 128, 128);
  } else if (DeclaredPhaseRuns()) {
    SetColorScale(144, 96, 144);
  }
  TileRow();
}

void Stage4() {
  switch (areaNumber) {
    case 0: Gradient(32, shakeOffset + 350, 450); break;
    case 4: DrawWaterFront({9, 128, 24, 160}); break;
    case 6:
      if (BossRowRuns(4)) break;
      if (SuperRuns() || DeclaredPhaseRuns()) SetColorScale(128, 128, 128);
      TileRow();
      break;
    default: break;
  }
}

void DrawForStage() {
  if (foregroundLayersOn) {
    switch (stageNumber) {
      case 0: Stage0(); break;
      case 1: Stage1(); break;
      case 2: Stage2(); break;
      case 3: Stage3(); break;
      case 4: Stage4(); break;
      case 5:
        if (areaNumber == 0) {
          Gradient(128, shakeOffset + 300, 0);
          Gradient(96, shakeOffset + 380, 450);
        }
        if (areaNumber == 6) ArenaTileRow();
        break;
      case 6:
        if (areaNumber == 6 && BOSS_BATTLETIME == 0 && bossIntroFrames == 0) ArenaTileRow();
        break;
      default: break;
    }
  }
  SetBlendMode(BLEND_NONE, 255);
}

}  // namespace scenery::front

void DrawForegroundLayers() { scenery::front::DrawForStage(); }
