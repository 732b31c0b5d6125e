// Between the far background and the actors: the full-screen tint of a
// running marked-enemy event (over the tile map, on screenStage) and the
// middle layers of the water, magma and arena areas (on screenFxA), which lay
// the water or magma behind the ground and draw the tile map again in front
// of it.
#include <array>

#include "common/arith.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/map.h"
#include "stage/renderer.h"
#include "stage/scenery.h"
#include "stage/stage_state.h"
#include "stage/tilemap.h"

namespace scenery::middle {

// ---- Marked-event tint ------------------------------------------------------------

struct TintRow {
  uint8_t kind;
  int blend;
  int peak;  // the amount at full fade
  uint8_t r, g, b;
};

constexpr std::array<TintRow, 12> kTints = {{
    {0, BLEND_ALPHA, 96, 0, 0, 16},
    {1, BLEND_ALPHA, 96, 0, 0, 16},
    {21, BLEND_ALPHA, 96, 0, 0, 16},
    {4, BLEND_ALPHA, 32, 0, 0, 0},
    {6, BLEND_ALPHA, 96, 0, 16, 0},
    {10, BLEND_ALPHA, 96, 0, 32, 160},
    {11, BLEND_ALPHA, 96, 0, 32, 160},
    {13, BLEND_MUL_ALPHA, 96, 0, 0, 0},
    {15, BLEND_ALPHA, 64, 32, 0, 32},
    {16, BLEND_ALPHA, 96, 32, 0, 16},
    {17, BLEND_ALPHA, 140, 32, 0, 0},
    {18, BLEND_ALPHA, 64, 0, 0, 0},
}};
static_assert(kTints.size() == 12);

constexpr int kWeatherRow = 316;  // wheather_01

// Event 15: the weather picture added twice, the second turned, pulsing in
// turn.
void WeatherGlow(float f) {
  const ImageEntry& weather = CatalogueImage(kWeatherRow, 0);
  const int y = shakeOffset + 70;
  SetBlendMode(BLEND_ADD, static_cast<int>((30 - 30 * SinOf(Mod(4 * G_TIME, 720))) * f));
  DrawSpriteRotated(400, y, weather, 1, 0, 0, 2.0, 0.0);
  SetBlendMode(BLEND_ADD, static_cast<int>((30 - 30 * SinOf(Mod(4 * G_TIME + 360, 720))) * f));
  DrawSpriteRotated(400, y, weather, 1, 1, 0, 2.0, 0.0);
}

// Event 18: two gradients taken away from the picture, the second upside down.
void DarkGradients(float f) {
  const Handle strip = GradientStrip().handle;
  SetBlendMode(BLEND_SUB, static_cast<int>(f * 160));
  DrawImageStretched(0, static_cast<int>(shakeOffset - cameraY * 0.5), 800, static_cast<int>(300 - cameraY * 0.5),
                     strip, 1);
  DrawImageStretched(0, shakeOffset + 550, 800, 350, strip, 1);
}

// ---- Middle layers ----------------------------------------------------------------

// The tile map again, from the frame's camera.
void TileMapAgain(uint8_t sheetMode) {
  SetBlendMode(BLEND_NONE, 255);
  DrawTileMap(static_cast<int>(cameraX), static_cast<int>(cameraY) - shakeOffset, 0, sheetMode);
}

// The ground is darkened while a super or a declared boss phase runs.
bool GroundDarkened() { return SuperRuns() || DeclaredPhaseRuns(); }

void GroundTint() {
  if (GroundDarkened()) {
    SetColorScale(80, 80, 128);
  } else {
    SetColorScale(160, 160, 255);
  }
}

void DimGround(bool dim) {
  if (dim) SetColorScale(128, 128, 128);
}

// The blue gradient rising from the bottom of the map during a flood.
void EventGlow() {
  SetColorScale(24, 48 - static_cast<int>(24 * SinOf(Mod(4 * G_TIME, 720))), 255);
  SetBlendMode(BLEND_ADD, 255);
  const float bottom = static_cast<float>(mapHeightPx) - cameraY;
  // The upper edge carries no shake offset.
  DrawSpriteStretched(0, static_cast<int>(bottom + static_cast<float>(shakeOffset)), 800,
                      static_cast<int>(bottom - 198), GradientStrip(), 1, 0);
}

struct WaterArea {
  int surfaceLayer;
  int rowLayer;
  int bandBase;
};

void WaterMiddle(const WaterArea& w) {
  if (MarkedEventRuns(10)) {  // the flood, whatever the level
    EventGlow();
    SetBlendMode(BLEND_ALPHA, 160);
    DrawTiledWater(waterLevel - 16, w.surfaceLayer, 0);
    for (int j = 0; j < 8; ++j) DrawTiledWater(waterLevel + 8 + 16 * j, w.rowLayer, 0);
    GroundTint();
    TileMapAgain(0);
    SetSurfaceTint();
    DrawSurfaceBand(w.bandBase, static_cast<float>(waterLevel - 36), static_cast<float>(waterLevel - 4));
    GroundTint();
    TileMapAgain(1);
    SetColorScale(255, 255, 255);
  } else if (waterLevel <= waterSplitY) {
    DrawWaterSurface(w.surfaceLayer);
    DimGround(SuperRuns() || BossPhaseRuns());  // whatever the boss's row
    TileMapAgain(1);
    SetColorScale(255, 255, 255);
  }
}

void MagmaMiddle() {
  const int mh = mapHeightPx;
  if (MarkedEventRuns(11)) {  // the magma floods
    EventGlow();
    SetBlendMode(BLEND_NONE, 255);
    DrawTiledWater(mh - 120, 5, 0);
    DrawTiledWater(mh - 88, 7, 0);
    DrawTiledWater(mh - 56, 7, 0);
    SetBlendMode(BLEND_ALPHA, 160);
    DrawTiledWater(mh - 120, 6, 0);
    DrawTiledWater(mh - 88, 8, 0);
    DrawTiledWater(mh - 56, 8, 0);
    SetColorScale(255, 255, 255);
    DimGround(GroundDarkened());
    TileMapAgain(0);
    SetSurfaceTint();
    DrawSurfaceBand(128, static_cast<float>(waterLevel - 36), static_cast<float>(waterLevel - 9));
    SetColorScale(255, 255, 255);
  } else {
    const float bottom = static_cast<float>(mh) - cameraY;
    SetBlendMode(BLEND_ADD, 255);
    // The glow band carries no shake offset.
    DrawSpriteStretched(0, static_cast<int>(bottom - 198), 800, static_cast<int>(bottom), Layer(4), 1, 0);
    SetBlendMode(BLEND_NONE, 255);
    DrawTiledWater(mh - 120, 5, Mod(G_TIME, 1000));
    SetBlendMode(BLEND_ALPHA, 160);
    DrawTiledWater(mh - 120, 6, Mod(static_cast<int>(1.5 * SmoothTime()), 1000));
  }
  DimGround(GroundDarkened());
  TileMapAgain(0);
  SetColorScale(255, 255, 255);
}

// Twelve copies of layer 4 along the bottom of the stage-4 boss arena.
void ArenaBottom() {
  SetBlendMode(BLEND_NONE, 255);
  const int c = GroundDarkened() ? 96 : 176;
  SetColorScale(c, c, c);
  for (int x = 0; x <= 880; x += 80) DrawSpriteAt(x, mapHeightPx - 192 + shakeOffset, Layer(4), 1);
  TileMapAgain(0);
  SetColorScale(255, 255, 255);
}

void DrawTint() {
  if (markedEnemyEvent.active == 0) return;
  const float f = MarkedEventFade();
  for (const TintRow& row : kTints) {
    if (row.kind != markedEnemyEvent.kind) continue;
    SetBlendMode(row.blend, static_cast<int>(f * static_cast<float>(row.peak)));
    DrawRectangle(0, 0, 800, 450, MakeColor(row.r, row.g, row.b), 1);
    if (row.kind == 15) WeatherGlow(f);
    if (row.kind == 18) DarkGradients(f);
    return;
  }
}

void DrawForStage() {
  const int area = areaNumber;
  switch (stageNumber) {
    case 2:
      if (area == 4) WaterMiddle({11, 12, 192});
      break;
    case 3:
      if ((area == 3 || area == 4 || area == 6) && !silhouetteMode) MagmaMiddle();
      break;
    case 4:
      if (area == 4) WaterMiddle({8, 9, 128});
      if (area == 6 && !BossRowRuns(4)) ArenaBottom();
      break;
    default: break;
  }
}

}  // namespace scenery::middle

void DrawMarkedEventTint() { scenery::middle::DrawTint(); }

void DrawMiddleLayers() { scenery::middle::DrawForStage(); }
