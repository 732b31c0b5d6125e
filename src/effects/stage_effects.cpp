// Stage effects: the sixteen screen-wide records that bend, tint or flash the
// picture composed so far (lens rings, quakes, red and black fills, the water
// surface, the side shade), their spawner, their per-frame rules and their two
// draw layers.
//
// A record counts its timer down once per tick and is freed when it reaches
// 0. To end one is timer := 1 (freed in this update, or at the next tick in
// slow motion); to hold one is timer := 100, which keeps it at 99..100.
//
// Drawing redraws a copy of the picture through the distortion grids: layer 0
// samples screenStage (before the actors), layer 1 samples screenFxA (the
// whole scene); both draw into the current target. Blend modes are left as
// the last draw set them; the colour scale is always put back to white.
#include <cmath>

#include "common/arith.h"
#include "effects/effect_recipe.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/random.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// Catalogue rows: "p_ef_nn" is row nn, "e_ef_nn" row 77 + nn.
constexpr int kGlow = 18;            // p_ef_18
constexpr int kFlareShot = 28;       // p_ef_28
constexpr int kRingShot = 33;        // p_ef_33
constexpr int kRingStrip = 47;       // p_ef_47
constexpr int kFlareA = 77 + 6;      // e_ef_06
constexpr int kFlareB = 77 + 7;      // e_ef_07
constexpr int kAuraGlow = 77 + 8;    // e_ef_08
constexpr int kShade = 77 + 25;      // e_ef_25
constexpr int kBossFlash = 77 + 47;  // e_ef_47
constexpr int kFill = 358;           // fill

// Half-degrees to radians: the red spheres use this rounded constant, the
// other types pi / 360 itself.
constexpr double kSphereRadiansPerStep = 0.008726644444444445;
constexpr double kRadiansPerStep = 0.008726646259971648;

constexpr int kHold = 100;
constexpr int kEnd = 1;

// The boss lives in enemy slot 0; the boss phase is running special 2.
EnemySlot& Boss() { return enemySlots[0]; }
bool BossPhaseRuns() { return activeSpecials[2].active != 0; }

// A real truncated toward zero, kept within +-1e9 so that a record far off any
// map stays far off the screen (NaN gives 0).
int Trunc(double v) {
  if (!(v == v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int>(v);
}

// ---- Update ---------------------------------------------------------------------

// The rule a record's type applies before its countdown.
void ApplyTypeRule(StageEffect& fx, bool tick) {
  EnemySlot& boss = Boss();
  switch (static_cast<StageEffectType>(fx.type)) {
    case STAGE_FX_RED_SPHERE:
    case STAGE_FX_RED_SPHERE_LARGE:
      if (!BossPhaseRuns()) fx.timer = kEnd;
      break;
    case STAGE_FX_SCREEN_WAVE:
    case STAGE_FX_SCREEN_STRETCH: fx.timer = BossPhaseRuns() ? kHold : kEnd; break;
    case STAGE_FX_BOSS_SHIMMER:
      if (!BossPhaseRuns()) {
        fx.timer = kEnd;
        break;
      }
      fx.timer = kHold;
      // The boss's body centre, with offsets not mirrored by its facing: kept as the game has it.
      if (const EnemyKindStats* stats = SlotAt(enemyKindStats, boss.kind)) {
        fx.x = boss.E_X + static_cast<float>(stats->centerX);
        fx.y = boss.E_Y + static_cast<float>(stats->centerY);
      }
      break;
    case STAGE_FX_RED_BUILDUP:
      if (boss.state < ENEMY_ACTION) fx.timer = kEnd;
      break;
    case STAGE_FX_SHOT_BURST:
      if (tick && fx.timer == 24) {
        const int first = RandomInt(719);
        fx.paramA = static_cast<float>(first);
        const int second = RandomInt(719);
        fx.paramB = static_cast<float>(second);
      }
      break;
    case STAGE_FX_BOSS_AURA:
      if (!BossPhaseRuns()) {
        fx.timer = kEnd;
      } else if (boss.actionArg == 12 && boss.frame == 4 && boss.E_TIME == 1) {
        fx.timer = 16;  // the boss's trigger frame: the last 16 ticks begin
      } else {
        fx.x = boss.E_X;
        fx.y = boss.E_Y + 12;
        if (fx.timer > 16) fx.timer = kHold;
      }
      break;
    case STAGE_FX_WATER_SURFACE: fx.timer = waterLevel != 0 ? kHold : kEnd; break;
    case STAGE_FX_BAND_JITTER:
      if (boss.state >= ENEMY_KNOCKBACK)
        fx.timer = kEnd;
      else if (fx.timer < 5000)
        fx.timer = 8000;
      break;
    case STAGE_FX_SIDE_SHADE:
      if (BOSS_BATTLETIME > 0)
        fx.timer = kEnd;
      else if (fx.timer < 5000)
        fx.timer = 8000;
      break;
    case STAGE_FX_RED_WIPE:
    case STAGE_FX_QUAKE_FADE:
    case STAGE_FX_QUAKE_GROW:
    case STAGE_FX_QUAKE_FLASH:
    case STAGE_FX_QUAKE_SHORT:
    case STAGE_FX_BLACKOUT:
    case STAGE_FX_SHOT_BURST_LARGE: break;  // they run their timer out
  }
}

// ---- Drawing --------------------------------------------------------------------

// What the drawing of one record sees.
struct Look {
  const StageEffect& fx;
  int index;
  int timer;
  float p;        // phase: timer - subStep / 4 in slow motion
  int w;          // wobble 0 or 1, changing every two ticks
  float c;        // clock: G_TIME + subStep / 4 in slow motion
  int s;          // the shake offset
  int X, Y;       // screen point for images and shapes
  int GX, GY;     // screen point for grids
  Handle source;  // the picture the grids redraw
};

Look LookAt(const StageEffect& fx, int index, int shake, Handle source) {
  const bool slow = slowMotionFrames > 0;
  const float quarter = slow ? static_cast<float>(subStep) / 4.0f : 0.0f;
  return Look{
      fx,
      index,
      fx.timer,
      static_cast<float>(fx.timer) - quarter,
      Mod(fx.timer / 2, 2),
      static_cast<float>(G_TIME) + quarter,
      shake,
      Trunc(fx.x) - Trunc(cameraX),
      Trunc(fx.y + static_cast<float>(shake)) - Trunc(cameraY),
      Trunc(fx.x - cameraX),
      Trunc(fx.y - cameraY + static_cast<float>(shake)),
      source,
  };
}

const ImageEntry& Image(int row) { return CatalogueImage(row, 0); }

// A catalogue image centred on (x, y), transparent, not mirrored.
void DrawImageAt(int x, int y, int row, double scale, double radians) {
  DrawImageRotated(x, y, scale, radians, Image(row).handle, 1, 0);
}

// The fine grid over the whole screen, drawn with BLEND_ALPHA at `alpha`.
void FullScreenGrid(const Look& l, int alpha, int pattern, int amplitude) {
  SetBlendMode(BLEND_ALPHA, alpha);
  DrawDistortionGridFine(400, 225, 800, 450, pattern, amplitude, l.source);
}

// S(h): the negated sine at half-degree h.
float S(int h) { return NegSinOf(h); }

// ---- Types 0 and 1, the red spheres ---------------------------------------------

struct SphereScheme {
  int core;        // core radius without the wobble
  int coreWobble;  // added per wobble step
  int ringBase;    // r0
  double glow;     // glow scale without the wobble
  double glowWobble;
  double flareRate;  // flare scale: (76 - p) * rate + base
  double flareBase;
};

constexpr SphereScheme kSphere{72, 2, 74, 0.645, 0.02, 0.05, 0.65};
constexpr SphereScheme kSphereLarge{108, 3, 111, 0.9675, 0.03, 0.075, 0.975};

// Layer 0 of type 0: the lens and the red outline, both left out while the
// boss is in its last phase.
void DrawRedSphereLens(const Look& l) {
  if (Boss().phasesLeft == 1) return;
  SetBlendMode(BLEND_ALPHA, 255);
  if (l.timer > 60)
    DrawDistortionGrid(l.GX, l.GY, static_cast<float>(72 + 2 * l.w), 160, (l.p - 60) / 16 * 42, l.source, 0);
  if (l.timer > 12) {
    SetBlendMode(BLEND_ADD, Trunc((l.p - 12) * 255 / 64));
    DrawCircleShape(l.X, l.Y, 68 - (76 - l.timer) / 3, colorRed, 0, 1);
  }
}

// Layer 1 of type 1 before the common scheme: the wide lens, the large
// flares and the outer outline.
void DrawLargeSphereExtras(const Look& l) {
  SetBlendMode(BLEND_ALPHA, 255);
  if (l.timer > 60)
    DrawDistortionGrid(l.GX, l.GY, static_cast<float>(108 + 3 * l.w), 192, (l.p - 60) / 16 * 72, l.source, 0);
  if (l.timer > 52) {
    SetBlendMode(BLEND_ADD, Trunc((l.p - 52) * 128 / 24));
    const int q = Mod(Trunc(221 * l.index + 48 * l.p), 720);
    const double scale = (76 - l.p) * 0.2 + 1.2;
    DrawImageAt(l.X, l.Y, kFlareA, scale, q * kSphereRadiansPerStep);
    DrawImageAt(l.X, l.Y, kFlareB, scale, (720 - q) * kSphereRadiansPerStep);
  }
  if (l.timer > 12) {
    SetBlendMode(BLEND_ADD, Trunc((l.p - 12) * 255 / 64));
    DrawCircleShape(l.X, l.Y, 102 - (76 - l.timer) / 2, colorRed, 0, 1);
  }
}

void DrawSphere(const Look& l, const SphereScheme& k) {
  const bool fading = l.timer < 12;
  SetBlendMode(BLEND_ALPHA, fading ? Trunc(l.p / 12 * 255) : 255);
  const int jitter = fading ? Trunc(l.p / 12 * 7) + 1 : 8;
  const bool last = l.timer <= 12;
  const int radius = last ? Trunc(l.p * static_cast<float>(k.core) / 12) : k.core + k.coreWobble * l.w;
  DrawDistortionGrid(l.GX, l.GY, static_cast<float>(radius), 0, 0, l.source, jitter);
  SetBlendMode(BLEND_MUL_ALPHA, 255);
  DrawCircleShape(l.X, l.Y, radius, colorRed, 1, 1);
  if (l.timer > 60) {
    constexpr int kRingAmounts[4] = {255, 223, 191, 159};
    for (int ring = 0; ring < 4; ++ring) {
      SetBlendMode(BLEND_ADD, Trunc(kRingAmounts[ring] * (l.p - 60) / 16));
      DrawCircleShape(l.X, l.Y, Trunc(ring * (76 - l.p) + static_cast<float>(k.ringBase)), colorRed, 0, 1);
    }
  }
  SetBlendMode(BLEND_ADD, 255);
  SetColorScale(255, 64, 64);
  const double glow = last ? l.p * k.glow / 12 : k.glow + k.glowWobble * l.w;
  DrawImageAt(l.X, l.Y, kGlow, glow, 0.0);
  DrawImageAt(l.X, l.Y, kGlow, glow, 0.0);
  if (l.timer > 52) {
    SetBlendMode(BLEND_ADD, Trunc((l.p - 52) * 224 / 24));
    const int q = Mod(Trunc(96 * l.index + 48 * l.p), 720);
    const double scale = (76 - l.p) * k.flareRate + k.flareBase;
    DrawImageAt(l.X, l.Y, kFlareA, scale, (720 - q) * kSphereRadiansPerStep);
    DrawImageAt(l.X, l.Y, kFlareB, scale, q * kSphereRadiansPerStep);
  }
  SetColorScale(255, 255, 255);
}

// ---- Types 10 and 18, the character's shot bursts ------------------------------

void DrawShotLens(const Look& l, int radiusB) {
  if (l.timer <= 12 || l.timer >= 24) return;
  SetBlendMode(BLEND_ALPHA, 255);
  DrawDistortionGrid(l.GX, l.GY, 118, static_cast<float>(radiusB), (l.p - 12) / 12 * 72, l.source, 0);
}

// Type 18 draws with whatever angles its record holds (0 after an area start,
// or a former type-10 occupant's): kept as the game has it.
void DrawShotFlares(const Look& l) {
  if (l.timer >= 24) return;
  const bool last = l.timer <= 12;
  const double k = std::pow(static_cast<double>(l.p) / 24, 3);
  SetBlendMode(BLEND_ADD, last ? Trunc(l.p * 255 / 12) : 255);
  SetColorScale(255, 32, 0);
  DrawImageAt(l.X, l.Y, kFlareShot, 1.4 - 0.5 * k, Mod(Trunc(640 * k + l.fx.paramA), 720) * kRadiansPerStep);
  SetBlendMode(BLEND_ADD, last ? Trunc(l.p * 128 / 12) : 128);
  SetColorScale(255, 0, 0);
  DrawImageAt(l.X, l.Y, kFlareShot, 1.6 - 0.65 * k, Mod(Trunc(480 * k + l.fx.paramB), 720) * kRadiansPerStep);
  if (l.timer > 12) {
    const int v = l.timer > 18 ? Trunc((l.p - 18) * 255 / 6) : 0;
    SetColorScale(255, v, v);
    SetBlendMode(BLEND_ADD, Trunc((l.p - 12) * 96 / 12));
    DrawImageAt(l.X, l.Y, kRingShot, (24 - l.p) * 0.3 + 0.6, Trunc(l.fx.paramB) * kRadiansPerStep);
  }
  SetBlendMode(BLEND_ADD, Trunc(l.p * 160 / 24));
  const int g = 255 + ((l.timer - 24) * 128) / 24;
  SetColorScale(255, g, g);
  DrawImageAt(l.X, l.Y, kGlow, (24 - l.p) * 0.001 + 1, 0.0);
  SetColorScale(255, 255, 255);
}

// ---- Other types ----------------------------------------------------------------------

void DrawBossAuraLens(const Look& l) {
  float amount = 18.5f + 3.5f * S(Trunc(12 * l.c));
  if (l.timer <= 16) amount = amount * l.p / 16;
  SetBlendMode(BLEND_ALPHA, 255);
  DrawDistortionGrid(l.GX, l.GY, 128, 0, 0, l.source, Trunc(amount) + 1);
}

// The glow, pulse and rings follow the integer G_TIME, also in slow motion.
void DrawBossAuraGlow(const Look& l) {
  const int beat = Mod(G_TIME, 12);
  SetColorScale(255, 16, 0);
  SetBlendMode(BLEND_ADD, l.timer > 16 ? 64 : Trunc(l.p * 4));
  DrawImageAt(l.X, l.Y, kAuraGlow, 4, 0.0);
  SetBlendMode(BLEND_ADD, (12 - beat) * 8);
  DrawImageAt(l.X, l.Y, kRingShot, beat * 0.05 + 1.1, 0.0);
  const int start = static_cast<int>(Mod(64LL * G_TIME, 720LL));
  const float y = l.fx.y + static_cast<float>(l.s);
  const ImageEntry& strip = Image(kRingStrip);
  SetBlendMode(BLEND_ADD, 128);
  DrawRing(start, l.fx.x, y, 120, 144, 1, strip, 1, 4 + Mod(G_TIME, 30) * 16 / 30);
  SetBlendMode(BLEND_ADD, 36);
  DrawRing(start, l.fx.x, y, 120, 144, 1, strip, 1, 32);
  SetBlendMode(BLEND_ADD, 20);
  DrawRing(start, l.fx.x, y, 130, 154, 1, strip, 1, 24);
  SetColorScale(255, 255, 255);
}

void DrawWaterSurface(const Look& l) {
  if (markedEnemyEvent.active != 0 && markedEnemyEvent.kind == 10) return;
  const auto line = [&](int k) {
    return Trunc(static_cast<float>(waterLevel + k) - cameraY + static_cast<float>(l.s));
  };
  if (line(16) < 450) {
    SetClipRect(0, line(16), 800, 450);
    SetBlendMode(BLEND_ALPHA, 192);
    DrawDistortionGridFine(400, 370, 800, 160, 5, 2, l.source);
    SetClipRect(0, 0, 800, 450);
  }
  // Stages with fewer than 11 layers have no layer 10: the strip draws nothing there.
  const ImageEntry& strip = ImageAt(bgLayerImages, stageNumber == 4 ? 7 : 10);
  SetBlendMode(BLEND_ALPHA, 128);
  DrawImageStretched(0, line(2), 800, line(30), strip.handle, 1);
}

void DrawBlackout(const Look& l) {
  if (l.timer > 180) {
    FullScreenGrid(l, 255, 3, Trunc((420 - l.p) * 12 / 240 + 1));
    if (l.timer < 270) {
      SetBlendMode(BLEND_MUL_ALPHA, Trunc((270 - l.p) * 255 / 90));
      FillScreen(colorBlack);
    }
  } else if (l.timer >= 37) {
    SetBlendMode(BLEND_MUL_ALPHA, 255);
    FillScreen(colorBlack);
    if (l.timer <= 44) {
      const EnemySlot& boss = Boss();
      SetBlendMode(BLEND_ADD, 255);
      DrawImageAt(Trunc(boss.E_X) - Trunc(cameraX), Trunc(boss.E_Y - 12 + static_cast<float>(l.s)) - Trunc(cameraY),
                  kBossFlash, 44 - l.p, 0.0);
    }
  } else if (l.timer >= 33) {
    SetBlendMode(BLEND_ADD, 255);
    FillScreen(colorWhite);
  } else {
    SetBlendMode(BLEND_ADD, Trunc(l.p * 255 / 32));
    FillScreen(colorWhite);
  }
}

void DrawSideShade(const Look& l) {
  SetBlendMode(BLEND_ALPHA, 192);
  DrawDistortionGridFine(140, 225, 280, 450, 3, 8, l.source);
  DrawDistortionGridFine(660, 225, 280, 450, 3, 8, l.source);
  const ImageEntry& shade = Image(kShade);
  SetBlendMode(BLEND_MUL_ALPHA, 160);
  DrawSpriteRotatedRect(540, shade, 200, 225, 450, 400, 0, 0);
  DrawSpriteRotatedRect(180, shade, 600, 225, 450, 400, 0, 0);
  SetBlendMode(BLEND_ADD, 96);
  SetColorScale(224, 0, 96);
  DrawSpriteRotatedRect(180, shade, 200, 225, 450, 400, 0, 0);
  DrawSpriteRotatedRect(540, shade, 600, 225, 450, 400, 0, 0);
  SetColorScale(255, 255, 255);
}

void DrawLayer0(const Look& l) {
  switch (static_cast<StageEffectType>(l.fx.type)) {
    case STAGE_FX_RED_SPHERE: DrawRedSphereLens(l); break;
    case STAGE_FX_SCREEN_WAVE: FullScreenGrid(l, 192, 4, 24); break;
    case STAGE_FX_SCREEN_STRETCH: FullScreenGrid(l, 224, 7, 4); break;
    case STAGE_FX_QUAKE_FADE: FullScreenGrid(l, 224, 3, Trunc(l.p * 12 / 60 + 1)); break;
    case STAGE_FX_QUAKE_GROW: FullScreenGrid(l, 255, 3, Trunc((60 - l.p) * 12 / 60 + 1)); break;
    case STAGE_FX_SHOT_BURST: DrawShotLens(l, 160); break;
    case STAGE_FX_SHOT_BURST_LARGE: DrawShotLens(l, 190); break;
    case STAGE_FX_BOSS_AURA: DrawBossAuraLens(l); break;
    case STAGE_FX_QUAKE_FLASH:
      FullScreenGrid(l, 224, 3, Trunc(l.p * 12 / 60 + 1));
      if (l.timer > 20) {
        SetBlendMode(BLEND_ADD, Trunc((l.p - 20) * 255 / 40));
        FillScreen(colorWhite);
      }
      break;
    case STAGE_FX_BAND_JITTER:
      SetBlendMode(BLEND_ALPHA, 160);
      DrawDistortionGridFine(Trunc(l.fx.x - cameraX), 225, 220, 450, 3, 8, l.source);
      break;
    case STAGE_FX_RED_SPHERE_LARGE:
    case STAGE_FX_BOSS_SHIMMER:
    case STAGE_FX_RED_BUILDUP:
    case STAGE_FX_RED_WIPE:
    case STAGE_FX_WATER_SURFACE:
    case STAGE_FX_QUAKE_SHORT:
    case STAGE_FX_BLACKOUT:
    case STAGE_FX_SIDE_SHADE: break;  // nothing in this layer
  }
}

void DrawLayer1(const Look& l) {
  switch (static_cast<StageEffectType>(l.fx.type)) {
    case STAGE_FX_RED_SPHERE: DrawSphere(l, kSphere); break;
    case STAGE_FX_RED_SPHERE_LARGE:
      DrawLargeSphereExtras(l);
      DrawSphere(l, kSphereLarge);
      break;
    case STAGE_FX_BOSS_SHIMMER: {
      const float amount = 4.5f + 1.5f * S(Trunc(6 * l.c));
      SetBlendMode(BLEND_ALPHA, 255);
      DrawDistortionGrid(l.GX, l.GY, 64, 0, 0, l.source, Trunc(amount) + 1);
      break;
    }
    case STAGE_FX_RED_BUILDUP:
      FullScreenGrid(l, 224, 3, Trunc((160 - l.p) * 12 / 130 + 1));
      if (l.timer < 120) {
        SetBlendMode(BLEND_ALPHA, Trunc((120 - l.p) * 255 / 120));
        FillScreen(colorRed);
      }
      break;
    case STAGE_FX_RED_WIPE:
      // The red picture is whole at the start and wiped away as the border rises.
      FullScreenGrid(l, 224, 3, Trunc(l.p * 16 / 30 + 1));
      SetBlendMode(BLEND_NONE, 255);
      SetColorScale(255, 0, 0);
      DrawImageWithTransitionMask(0, 0, Image(kFill).handle, 1, blendImages[2], Trunc((30 - l.p) * 255 / 30), 255);
      SetColorScale(255, 255, 255);
      break;
    case STAGE_FX_SHOT_BURST:
    case STAGE_FX_SHOT_BURST_LARGE: DrawShotFlares(l); break;
    case STAGE_FX_BOSS_AURA: DrawBossAuraGlow(l); break;
    case STAGE_FX_WATER_SURFACE: DrawWaterSurface(l); break;
    case STAGE_FX_QUAKE_SHORT: FullScreenGrid(l, 224, 3, Trunc(l.p * 12 / 30 + 1)); break;
    case STAGE_FX_BLACKOUT: DrawBlackout(l); break;
    case STAGE_FX_SIDE_SHADE: DrawSideShade(l); break;
    case STAGE_FX_SCREEN_WAVE:
    case STAGE_FX_SCREEN_STRETCH:
    case STAGE_FX_QUAKE_FADE:
    case STAGE_FX_QUAKE_GROW:
    case STAGE_FX_QUAKE_FLASH:
    case STAGE_FX_BAND_JITTER: break;  // nothing in this layer
  }
}

}  // namespace

void SpawnStageEffect(uint8_t type, int32_t timer, float x, float y) {
  for (StageEffect& fx : stageEffects) {
    if (fx.active != 0) continue;
    // Only these fields: paramA and paramB keep what the last occupant left.
    fx.active = 1;
    fx.type = type;
    fx.timer = timer;
    fx.x = x;
    fx.y = y;
    return;
  }
}

void UpdateStageEffects() {
  const bool tick = subStep == 0;
  for (StageEffect& fx : stageEffects) {
    if (fx.active == 0) continue;
    ApplyTypeRule(fx, tick);
    if (!tick) continue;
    fx.timer -= 1;
    if (fx.timer == 0) fx.active = 0;
  }
}

void DrawStageEffects(int layer) {
  if (layer != 0 && layer != 1) return;
  const Handle source = layer == 0 ? screenStage : screenFxA;
  const int shake = GetShakeOffset();
  for (int i = 0; i < STAGE_EFFECT_COUNT; ++i) {
    const StageEffect& fx = stageEffects[i];
    if (fx.active == 0) continue;
    const Look look = LookAt(fx, i, shake, source);
    if (layer == 0)
      DrawLayer0(look);
    else
      DrawLayer1(look);
  }
}
