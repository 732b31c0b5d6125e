// The last passes over the world picture: the radial screen effect (fading,
// zoomed copies of the picture about the centre, the zoom focus or a point of
// impact, onto screenFxB) and, after the zoom, the screen filters on
// screenMain: each stage's bloom and tint, the filters of the marked-enemy
// events, of three boss fights and of three supers, the hit-zoom contrast and
// the stage-2 boss's mosaic lens.
#include <algorithm>
#include <cstdint>

#include "bosses/boss.h"
#include "common/arith.h"
#include "effects/effect_recipe.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/renderer.h"
#include "stage/resources.h"
#include "stage/scenery.h"
#include "stage/stage_state.h"

namespace screen_fx {

// Catalogue rows.
constexpr int kRowHeatGlow = 109;  // e_ef_32
constexpr int kRowLensMask = 112;  // e_ef_35
constexpr int kRowVignette = 142;  // e_ef_65
constexpr int kRowStrips = 215;    // t_ef_02, cells 0..3

const EnemySlot& Boss() { return enemySlots[0]; }

// ---- Radial effect ------------------------------------------------------------------

// Copy c (1..8) of screenCopy about (x, y): the point is both place and pivot.
void RadialCopyAbout(float x, float y, int amount, double scale) {
  SetBlendMode(BLEND_ALPHA, amount);
  DrawImageRotatedAboutFloat(x, y, x, y, scale, 0.0, screenCopy, 0, 0);
}

// Eight copies about a point whose strength m fades over `span` frames.
void RadialCopiesAbout(float x, float y, int m, int span, bool widening) {
  for (int c = 1; c <= 8; ++c) {
    const double scale = widening ? 1 + c * 0.035 * (16 - m) / 12 : 1 + 0.035 * c;
    RadialCopyAbout(x, y, 8 * m * (9 - c) / span, scale);
  }
}

void DrawRadial() {
  const int f = screenEffectFrames;
  const int p = screenEffectParam;
  if (f <= 0) return;
  const float fx = static_cast<float>(focusScreenX), fy = static_cast<float>(focusScreenY);
  switch (screenEffectKind) {
    case SCREEN_FX_CENTER_BURST:
      for (int c = 1; c <= 8; ++c) {
        SetBlendMode(BLEND_ALPHA, f * 8 * (9 - c) / 12);
        DrawImageRotated(400, 225, 1 + c * 0.035 * (16 - f) / 12, 0.0, screenCopy, 0, 0);
      }
      break;
    case SCREEN_FX_FOCUS:
    case SCREEN_FX_FOCUS_TARGET:
      // Mended: a parameter of 0 or less would divide by it; no copies then.
      if (p > 0) RadialCopiesAbout(fx, fy, std::min(f, p), p, false);
      break;
    case SCREEN_FX_POINT: RadialCopiesAbout(screenEffectX, screenEffectY, std::min(f, 12), 12, true); break;
    case SCREEN_FX_POINT_BRIGHT:
      if (p > 0) RadialCopiesAbout(screenEffectX, screenEffectY, std::min(f, p), p, false);
      break;
    default:  // kind 3 and anything else draw no copies
      break;
  }
}

// ---- Filters on screenMain -----------------------------------------------------------

void Level(int inMin, int inMax, int gamma, int outMin, int outMax) {
  FilterImage(screenMain, FILTER_LEVEL, inMin, inMax, gamma, outMin, outMax);
}
void Mono(int blueDiff, int redDiff) { FilterImage(screenMain, FILTER_MONO, blueDiff, redDiff); }
void Invert() { FilterImage(screenMain, FILTER_INVERT); }
void Desaturate(int saturation) { FilterImage(screenMain, FILTER_HSB, 0, 0, saturation, 0); }
void FullScreen(Handle image) { DrawImageStretched(0, 0, 800, 450, image, 0); }

// ---- Bloom ---------------------------------------------------------------------------

struct BloomRow {
  uint8_t r, g, b;
  int threshold;
  int strength;
};

enum BloomKind : int {
  BLOOM_STAGE_0,
  BLOOM_STAGE_1,
  BLOOM_STAGE_2,
  BLOOM_STAGE_3,
  BLOOM_STAGE_4_ROW_4,
  BLOOM_STAGE_4,
  BLOOM_STAGE_5_AREA_0,
  BLOOM_STAGE_5,
  BLOOM_STAGE_6_BEFORE_BOSS,
  BLOOM_STAGE_6_BOSS,
  BLOOM_NONE,  // the prologue: the colour stays, no bloom
  BLOOM_KIND_COUNT,
};

constexpr BloomRow kBlooms[BLOOM_KIND_COUNT] = {
    {192, 255, 245, 235, 192},  // stage 0
    {224, 255, 255, 245, 64},   // stage 1
    {255, 96, 0, 245, 160},     // stage 2
    {255, 160, 16, 180, 200},   // stage 3
    {224, 160, 255, 30, 128},   // stage 4 while boss row 4 runs
    {208, 224, 255, 72, 96},    // stage 4
    {208, 224, 255, 72, 192},   // stage 5, area 0
    {224, 224, 255, 190, 210},  // stage 5, other areas
    {224, 224, 255, 190, 210},  // stage 6 before the boss fight
    {255, 204, 255, 235, 108},  // stage 6, boss intro and fight
    {255, 255, 255, 255, 255},  // any other stage
};
static_assert(sizeof kBlooms / sizeof kBlooms[0] == BLOOM_KIND_COUNT);

BloomKind BloomOfStage() {
  switch (stageNumber) {
    case 0: return BLOOM_STAGE_0;
    case 1: return BLOOM_STAGE_1;
    case 2: return BLOOM_STAGE_2;
    case 3: return BLOOM_STAGE_3;
    case 4: return scenery::BossRowRuns(4) ? BLOOM_STAGE_4_ROW_4 : BLOOM_STAGE_4;
    case 5: return areaNumber == 0 ? BLOOM_STAGE_5_AREA_0 : BLOOM_STAGE_5;
    case 6: return BOSS_BATTLETIME == 0 && bossIntroFrames == 0 ? BLOOM_STAGE_6_BEFORE_BOSS : BLOOM_STAGE_6_BOSS;
    default: return BLOOM_NONE;
  }
}

// The event's ramp over its first and last 32 ticks, peaking at 60.
float RampedBoost(int t, int d, float s) {
  if (t < 32) return (t + s) * 60 / 32;
  if (t > d - 32) return (d - t + s) * 60 / 32;
  return 60;
}

// The boost a running marked-enemy event gives the bloom; false for the kinds
// without one.
bool MarkedEventBoost(float* boost) {
  const MarkedEnemyEvent& ev = markedEnemyEvent;
  *boost = 0;
  if (ev.active == 0) return false;
  const int t = ev.time, d = ev.duration;
  const float s = SlowQuarter();
  switch (ev.kind) {
    case 1:
    case 2:
    case 3:
    case 17:
    case 21: *boost = RampedBoost(t, d, s); return true;
    case 12:
      if (t >= 58 && t <= 89) *boost = (90 - t + s) * 60 / 32;
      return true;
    case 13: {
      // Four pulses, each falling from its peak.
      int c = 0;
      if (t >= 58 && t <= 69)
        c = 90;
      else if (t >= 70 && t <= 81)
        c = 102;
      else if (t >= 82 && t <= 93)
        c = 114;
      else if (t >= 94 && t <= 125)
        c = 126;
      if (c != 0) *boost = (c - t + s) * 60 / 32;
      return true;
    }
    default: return false;
  }
}

// Stage 2's boss on its last phase drives the bloom itself.
int Stage2LastPhaseStrength(int a) {
  const EnemySlot& boss = Boss();
  if (stageNumber != 2 || BOSS_BATTLETIME <= 0 || boss.phasesLeft != 1) return a;
  if (boss.state == ENEMY_ACTION && boss.actionArg == 9 && perfectPhaseCount < 2 && boss.pattern >= 90)
    return boss.pattern >= 150 ? 255 : (boss.pattern - 90) * 159 / 60 + 96;
  if (scenery::BossRowRuns(4) || scenery::BossRowRuns(5)) return 255;
  return a;
}

void DrawBloom() {
  const BloomKind kind = BloomOfStage();
  const BloomRow& row = kBlooms[kind];
  if (kind != BLOOM_NONE) SetColorScale(row.r, row.g, row.b);
  if (silhouetteMode == 0 && row.threshold != 255) {
    FilterImageInto(screenMain, screenBlur, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, row.threshold, 1, 0);
    FilterImageInto(screenBlur, screenSmallA, FILTER_DOWN_SCALE, 8);
    FilterImageInto(screenSmallA, screenSmallB, FILTER_GAUSS, 16, 200);
    float b;
    const bool boosted = MarkedEventBoost(&b);
    int a = std::min(255, row.strength + static_cast<int>(b));
    a = Stage2LastPhaseStrength(a);
    SetBlendMode(BLEND_ADD, a);
    FullScreen(screenSmallB);
    if (boosted) {
      SetBlendMode(BLEND_ADD, static_cast<int>(a * b / 70));
      FullScreen(screenSmallB);
      if (markedEnemyEvent.kind == 2 || markedEnemyEvent.kind == 3) {
        SetBlendMode(BLEND_ADD, static_cast<int>(b * 24 / 70));
        DrawSpriteStretched(0, 0, 800, 450, scenery::GradientStrip(), 0, 0);
      }
    }
    if (defeatFrames > 0 && player.hitKind != 16) {
      SetBlendMode(BLEND_ADD, player.time * 255 / 100);
      FullScreen(screenSmallB);
      FullScreen(screenSmallB);
    }
  }
  SetColorScale(255, 255, 255);
}

// ---- Stage tint ----------------------------------------------------------------------

struct TintRow {
  int amount;
  uint8_t r, g, b;
  int16_t level[5];  // inMin, inMax, gamma, outMin, outMax; inMax 0 for none
};

enum TintKind : int {
  TINT_STAGE_0,
  TINT_STAGE_1,
  TINT_STAGE_2,
  TINT_STAGE_3,
  TINT_STAGE_4,  // also stage 5 outside area 0
  TINT_STAGE_5_AREA_0,
  TINT_STAGE_6,
  TINT_KIND_COUNT,
};

constexpr TintRow kTints[TINT_KIND_COUNT] = {
    {16, 0, 128, 0, {0, 0, 0, 0, 0}},          {16, 0, 128, 64, {0, 0, 0, 0, 0}},
    {24, 255, 160, 0, {16, 255, 100, 0, 248}}, {12, 224, 128, 32, {0, 0, 0, 0, 0}},
    {20, 16, 49, 138, {32, 248, 100, 0, 246}}, {12, 16, 49, 64, {12, 248, 100, 0, 224}},
    {12, 16, 49, 138, {16, 248, 100, 0, 250}},
};
static_assert(sizeof kTints / sizeof kTints[0] == TINT_KIND_COUNT);

void DrawStageTint() {
  if (scenery::SuperRuns() || scenery::DeclaredPhaseRuns()) return;
  TintKind kind;
  switch (stageNumber) {
    case 0: kind = TINT_STAGE_0; break;
    case 1: kind = TINT_STAGE_1; break;
    case 2: kind = TINT_STAGE_2; break;
    case 3: kind = TINT_STAGE_3; break;
    case 4: kind = TINT_STAGE_4; break;
    case 5: kind = areaNumber == 0 ? TINT_STAGE_5_AREA_0 : TINT_STAGE_4; break;
    case 6: kind = TINT_STAGE_6; break;
    default: return;
  }
  const TintRow& row = kTints[kind];
  SetBlendMode(BLEND_ALPHA, row.amount);
  FillScreen(MakeColor(row.r, row.g, row.b));
  if (row.level[1] != 0) Level(row.level[0], row.level[1], row.level[2], row.level[3], row.level[4]);
}

// ---- Marked-event filters --------------------------------------------------------------

// The darkening between the flashes of the thunder events, w from 0 to 1.
void ThunderGap(float w) {
  Level(64 - static_cast<int>(w * 40), 144 - static_cast<int>(w * -111), 100, 32 - static_cast<int>(w * 32),
        255 - static_cast<int>(w * 48));
}

// Kinds 12 (one strike) and 13 (four): darkening, white flashes, fading out.
void DrawThunder(int kind, int t, int d, float s) {
  if (t < 58) {
    const float w = (t + s) / 58;
    Level(static_cast<int>(w * 24), 255, 100, 0, 255 - static_cast<int>(w * 64));
    return;
  }
  const bool flash = kind == 12 ? t <= 59 : (t <= 95 && (t - 58) % 12 < 2);
  if (flash) {
    Mono(-192, 128);
    Level(64, 64, 100, 64, 255);
    return;
  }
  if (t >= d - 32) {
    const float w = (d - t + s) / 32;
    Level(static_cast<int>(w * 24), 255, 100, 0, 255 - static_cast<int>(w * 48));
    return;
  }
  if (kind == 12 || t < 96) {
    ThunderGap((t - (kind == 12 ? 60 : 60 + (t - 60) / 12 * 12) + s) / 28);
    return;
  }
  ThunderGap((t - 96 + s) / 22);
}

void DrawMarkedEventFilters() {
  const MarkedEnemyEvent& ev = markedEnemyEvent;
  if (ev.active == 0) return;
  const float u = scenery::MarkedEventFade();
  switch (ev.kind) {
    case 2:
    case 3:
      SetBlendMode(BLEND_ADD, static_cast<int>(u * 96));
      DrawSpriteStretched(0, shakeOffset - 40, 800, 150, scenery::GradientStrip(), 1, 0);
      Level(static_cast<int>(u * 16), 255, 100, 0, 255);
      break;
    case 4:
    case 10:
    case 11: Desaturate(static_cast<int>(-32 * u)); break;
    case 18:
      Level(static_cast<int>(u * 24), 255 - static_cast<int>(u * 48), 100, 0, 255);
      Desaturate(static_cast<int>(-u * (16 + 24 * NegSinOf(Mod(G_TIME, 90) * 8))));
      break;
    case 12:
    case 13: DrawThunder(ev.kind, ev.time, ev.duration, SlowQuarter()); break;
    default: break;
  }
}

// ---- Boss-fight filters ---------------------------------------------------------------

// t_ef_02's strips taken away from the picture, turning every two frames.
void SubtractStrips(int amount) {
  SetBlendMode(BLEND_SUB, amount);
  DrawSpriteStretched(0, shakeOffset - 30, 800, shakeOffset + 480,
                      CatalogueImage(kRowStrips, 3 - Mod(frameCounter / 2, 4)), 1, 0);
}

void DrawStage1BossFilters() {
  const EnemySlot& boss = Boss();
  const int p = boss.pattern;
  if (!scenery::BossRowRuns(5) || boss.state != ENEMY_ACTION || p < 31 || p > 60) return;
  if (player.state >= 9 && freezeFrames > 0) {
    Mono(-64, 80);
    Level(64, 192, 100, 0, 255);
    return;
  }
  Level((p - 30) * 64 / 30, (30 - p) * 8 / 30 + 255, 100, 0, 255);
  if (p == 55 && subStep == 0) Invert();
}

void DrawStage2BossFilters() {
  if (!scenery::BossRowRuns(5)) return;
  Level(0, 200, 60 - static_cast<int>(-15 * NegSinOf(Mod(G_TIME, 360) * 2)), 0, 255);
  // Drawn even on a frame whose bloom was skipped: screenSmallB keeps the last one.
  SetBlendMode(BLEND_ADD, 255);
  FullScreen(screenSmallB);
}

void DrawStage3Silhouette(const EnemySlot& boss) {
  const int h = player.hitStop;
  if (h >= 180) {
    Invert();
    Mono(-28, 160);
    Level(80, 200, 100, 0, 255);
  } else if (h >= 120) {
    Mono(-64, 80);
    Level(64, 200, 100, 0, 255);
  } else {
    const bool facesLeft = boss.facing != 0;
    SetBlendMode(BLEND_MUL_ALPHA, 64);
    DrawSpriteRotated(facesLeft ? 300 : 500, shakeOffset + 350, CatalogueImage(kRowHeatGlow, 0), 1, facesLeft ? 0 : 1,
                      0, (180 - h) * 0.0008 + 1.7, 0.0);
    Mono(-64, 80);
    Level(64 - (120 - h) / 4, 180, 100, 0, 255);
  }
  if (h <= 120) {
    SetBlendMode(BLEND_MUL_ALPHA, 255);
    DrawImageRotated(400, 224 + 2 * Mod(frameCounter, 2), 1.1 - (120 - h) * 0.09 / 120, 0.0,
                     CatalogueImage(kRowVignette, 0).handle, 1, 0);
  }
}

void DrawStage3BossFilters() {
  const EnemySlot& boss = Boss();
  if (!scenery::BossRowRuns(5) || boss.state != ENEMY_ACTION || boss.actionArg != 12) return;
  const int p = boss.pattern;
  if (p < 300) {
    SetColorScale(0, 255, 255);
    SubtractStrips(std::min(p * 48 / 90, 48));
    SetColorScale(255, 255, 255);
  } else if (silhouetteMode == 0) {
    if (p < 330) {
      SubtractStrips((330 - p) * 48 / 30);
      Level((330 - p) * 64 / 30, 255 + (p - 330) * 128 / 30, 100, (330 - p) * 3, 255);
    }
  } else {
    DrawStage3Silhouette(boss);
  }
}

// ---- Super filters ----------------------------------------------------------------------

bool BossBeingDefeated() {
  return BOSS_BATTLETIME > 0 && Boss().state == ENEMY_DEFEATED && phaseBreakFrames > 0 && freezeFrames > 0;
}

void DrawSuperFilters() {
  if (!scenery::SuperRuns() || BossBeingDefeated()) return;
  switch (activeSpecials[0].rowIndex) {
    case 5:
      if (player.tmp1 == 1 && armorBreakBannerFrames < 40) {
        Invert();
        Mono(-36, 80);
        Level(72, 192, 100, 0, 255);
      }
      break;
    case 7: {
      const int v = player.tmp2;
      if (v <= 0 || armorBreakBannerFrames >= 40) break;
      if (v >= 88 && v <= 91) {
        Level(16, 64, 100, 0, 255);
      } else if (v >= 92 && v <= 95) {
        SetBlendMode(BLEND_MUL_ALPHA, 244);
        FillScreen(colorBlack);
      } else if (v >= 96 && v <= 191) {
        Invert();
        Mono(-36, 80);
        Level(44, 196, 100, 0, 255);
      }
      break;
    }
    case 8:
      if (player.time == 73) {
        Invert();
        Mono(-48, 118);
        Level(72, 200, 100, 0, 255);
      }
      break;
    default: break;
  }
}

// ---- Hit-zoom contrast and mosaic lens ---------------------------------------------------

void DrawHitZoomContrast() {
  const int v = static_cast<int16_t>(player.zoomTimer);
  if (v >= 1 && v <= 31) Level((32 - v) * 36 / 32, 255 + (v - 32) * 48 / 32, 100, 0, 255);
}

// The lens's cell size: 20, ramping over 36 ticks while it switches on or off.
int MosaicCellSize() {
  int64_t n = 20;
  const int64_t k = bossEffectFrames;
  if (k > 0) n = mosaicLens != 0 ? 20 - k * 19 / 36 : k * 19 / 36 + 1;
  // Mended: a long switching-on count would give a cell of 0 or less (a division by it).
  return static_cast<int>(std::clamp<int64_t>(n, 1, 20));
}

void DrawMosaicLens() {
  if (mosaicLens == 0 && bossEffectFrames <= 0) return;
  const int n = MosaicCellSize();
  const EnemySlot& boss = Boss();
  int cx = static_cast<int>(boss.E_X), cy = static_cast<int>(boss.E_Y);
  if (stageNumber == 2 && scenery::BossRowRuns(5)) {
    cx += 144 * boss.facing - 72;
    cy -= 246;
  }
  SetDrawTarget(screenCopy);
  SetBlendMode(BLEND_NONE, 255);
  DrawImageStretched(0, 0, 800 / n, 450 / n, screenMain, 0);
  SetDrawTarget(screenSquareB);
  DrawSpriteStretched(0, 0, 512, 512, CatalogueImage(kRowLensMask, 0), 0, 0);
  SetDrawTarget(screenSquareA);
  SetTextureFilter(TEXTURE_FILTER_NEAREST);
  SetBlendMode(BLEND_NONE, 255);
  const int ox = static_cast<int>(cx - cameraX - 256), oy = static_cast<int>(cy - cameraY - 256);
  DrawImagePartStretched(-ox, -oy, 800 - ox, 450 - oy, 0, 0, 800 / n, 450 / n, screenCopy, 0);
  // Colour from the lens picture, alpha from the mask's red channel.
  BlendImages(screenSquareA, screenSquareB, 255, IMAGE_BLEND_SELECT, 0, 1, 2, 4);
  SetDrawTarget(screenMain);
  DrawImage(ox, oy, screenSquareA, 1);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
}

void DrawFilters() {
  DrawBloom();
  DrawStageTint();
  DrawMarkedEventFilters();
  switch (stageNumber) {
    case 1: DrawStage1BossFilters(); break;
    case 2: DrawStage2BossFilters(); break;
    case 3: DrawStage3BossFilters(); break;
    default: break;
  }
  DrawSuperFilters();
  DrawHitZoomContrast();
  DrawMosaicLens();
  SetColorScale(255, 255, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
}

}  // namespace screen_fx

void DrawRadialScreenEffects() { screen_fx::DrawRadial(); }

void DrawScreenFilters() { screen_fx::DrawFilters(); }
