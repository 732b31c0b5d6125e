// The pieces the scenery passes share: layer lookups, what the running
// specials and the marked-enemy event say, and the water rows and surface
// lines of the water and magma areas.
#include "stage/scenery.h"

#include <algorithm>

#include "bosses/boss.h"
#include "common/arith.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/catalogue.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/stage_state.h"

namespace scenery {

namespace {

// Catalogue row of the gradient strip; GradientStrip reads cell 0 of it.
constexpr int kGradientRow = 77 + 25;  // e_ef_25

// Slot 2 of activeSpecials holds the boss phase, which BossPhaseRuns, BossRowRuns and
// DeclaredPhaseRuns all read.
const ActiveSpecial& BossSlot() { return activeSpecials[2]; }

}  // namespace

const ImageEntry& Layer(int k) { return ImageAt(bgLayerImages, k); }

const ImageEntry& GradientStrip() { return CatalogueImage(kGradientRow, 0); }

float SinOf(int angle) { return -NegSinOf(angle); }

bool SuperRuns() { return activeSpecials[0].active != 0; }

bool BossPhaseRuns() { return BossSlot().active != 0; }

bool BossRowRuns(int row) { return BossPhaseRuns() && BossSlot().rowIndex == row; }

bool DeclaredPhaseRuns() {
  if (!BossPhaseRuns()) return false;
  const int row = BossSlot().rowIndex;
  // The row is checked against BOSS_PHASE_ROWS before indexing bossPhaseRows, so an out-of-range
  // row counts as ordinary.
  return row < BOSS_PHASE_ROWS && bossPhaseRows[row].rowKind != ROW_KIND_NORMAL;
}

bool MarkedEventRuns(int kind) { return markedEnemyEvent.active != 0 && markedEnemyEvent.kind == kind; }

// Truncates toward zero: worldY 300.7, cameraY 100 and shake 2 give 202.
int ScreenY(float worldY) { return static_cast<int>(worldY - cameraY + static_cast<float>(shakeOffset)); }

void DrawTiledWater(int y, int layer, int u) {
  DrawTiledBackground3D(512, y, 0.0f, shakeOffset, 0.0f, Layer(layer), u);
}

void DrawWaterSurface(int layer) {
  SetBlendMode(BLEND_ALPHA, 72);
  // The two copies shift at different speeds, G_TIME and twice SmoothTime, each wrapped to 0..999,
  // so they drift apart.
  DrawTiledWater(waterLevel - 16, layer, Mod(G_TIME, 1000));
  SetBlendMode(BLEND_ALPHA, 64);
  DrawTiledWater(waterLevel - 16, layer, Mod(static_cast<int>(2 * SmoothTime()), 1000));
}

// Green swings 192±24 (168..216); 4*G_TIME over 720 half-degrees gives one cycle per 180 ticks.
void SetSurfaceTint() { SetColorScale(128, 192 + static_cast<int>(24 * SinOf(Mod(4 * G_TIME, 720))), 255); }

void DrawSurfaceBand(int base, float top, float bottom) {
  // Mod(G_TIME, 60) is 0 at each second's start, so alpha is base+16 there and falls by 1 per tick
  // to base at tick 16.
  SetBlendMode(BLEND_ADD, base + std::max(0, 16 - Mod(G_TIME, 60)));
  DrawRectangle(0, ScreenY(top), 800, ScreenY(bottom), colorWhite, 1);
}

float MarkedEventFade() {
  const float t = markedEnemyEvent.time, d = markedEnemyEvent.duration;
  const float q = SlowQuarter();
  // At t=16 with q=0 the fade is 0.5. The first-32 branch is tested first, so it wins when the two
  // ranges overlap.
  if (t < 32) return (t + q) / 32;
  if (t > d - 32) return (d - t + q) / 32;
  return 1.0f;
}

}  // namespace scenery
