// The in-stage HUD: the letterbox of story scenes that pushes the HUD off
// screen, the marked enemy's marker, the phase-break and armor-break banners,
// the low-life and super flashes, the power gauge and sub-gauge orbs, the
// boss's gauges, the name plates of supers and declarations, the score or mode
// panel, the style indicator, the marked-event banner, the boss-rush banner of
// a beaten boss and the screen wipe.
#include "stage/hud.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numbers>

#include "bosses/boss.h"
#include "common/arith.h"
#include "common/slots.h"
#include "effects/effects.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/startup.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/scenery.h"
#include "stage/stage_state.h"

namespace {

// Catalogue rows.
constexpr int kRowEventRing = 7;       // p_ef_07: the turning ring and its ground
constexpr int kRowEventName = 8;       // p_ef_08: an event's name in four pieces
constexpr int kRowVignette = 10;       // p_ef_10
constexpr int kRowEventClock = 12;     // p_ef_12
constexpr int kRowMarkRing = 18;       // p_ef_18
constexpr int kRowEventTitle = 31;     // p_ef_31
constexpr int kRowSweep = 32;          // p_ef_32
constexpr int kRowMarkOpen = 34;       // p_ef_34
constexpr int kRowMarker = 35;         // p_ef_35
constexpr int kRowBreakText = 37;      // p_ef_37
constexpr int kRowBreakHalves = 38;    // p_ef_38
constexpr int kRowEventItems = 42;     // p_ef_42
constexpr int kRowEventNameEn = 76;    // p_ef_76
constexpr int kRowBand = 102;          // e_ef_25
constexpr int kRowPhaseHalves = 234;   // font_01
constexpr int kRowMoveIcons = 245;     // font_12
constexpr int kRowSuperIcons = 246;    // font_13
constexpr int kRowRushLetters = 263;   // font_30
constexpr int kRowRushCaption = 264;   // font_31
constexpr int kRowFirework = 265;      // font_32
constexpr int kRowPhaseResult = 275;   // font_42
constexpr int kRowStyleIcons = 284;    // status04
constexpr int kRowStyleLabels = 291;   // status11
constexpr int kRowStylePie = 294;      // status14
constexpr int kRowStyleFrame = 295;    // status15
constexpr int kRowMarkCaption = 306;   // style01
constexpr int kRowOrb = 16;            // p_ef_16: two orb layers and a burst
constexpr int kRowPlateSpinner = 209;  // spef_03
constexpr int kRowPlateEmblem = 210;   // spef_04
constexpr int kRowBossNames = 211;     // spn
constexpr int kRowSuperNames = 212;    // spnp
constexpr int kRowModeLabels = 272;    // font_39
constexpr int kRowCaption = 279;       // tit01
constexpr int kRowFrame = 280;         // status00: top and bottom frame
constexpr int kRowGaugeBack = 281;     // status01
constexpr int kRowLevel = 282;         // status02: level digits
constexpr int kRowLevelGlow = 283;     // status03
constexpr int kRowGaugeFlash = 285;    // status05
constexpr int kRowPlate = 286;         // status06
constexpr int kRowPip = 287;           // status07
constexpr int kRowSideFrame = 290;     // status10
constexpr int kRowLevelMax = 293;      // status13
constexpr int kRowFade = 308;          // fade00
constexpr int kRowSuperFlash = 320;    // tenkei00
constexpr int kRowBossGauge = 342;     // bossgauge00: life, background and armor rows
constexpr int kRowBossFrame = 343;     // bossgauge01
constexpr int kRowBossEnds = 344;      // bossgauge02

// Power splits into levels of 500, capped at 9: power 2350 gives level 4 and a progress of 350,
// drawn 126 pixels long (350 * 0.36). The longest progress, 499, gives 179 pixels, filling 310 to
// 489 of the 310 to 490 bar.
constexpr int POWER_LEVEL_COST = 500;
constexpr int POWER_LEVEL_MAX = 9;
// The boss bars start at x 252, so a full bar ends at 548, centred on 400 like the frame pieces.
constexpr int BOSS_BAR_WIDTH = 296;
// One pip per remaining phase; a boss with more than five phases left lights all five.
constexpr int BOSS_PIPS = 5;
// Index into numberGlyphs of the mark drawn twice between the fields of the boss-rush time.
constexpr int SEPARATOR_GLYPH = 66;
// Rows of bossgauge00 (15 pixels each): the life bar, the ground, the armor bar.
constexpr int BOSS_LIFE_ROW = 0, BOSS_BACK_ROW = 15, BOSS_ARMOR_ROW = 30;
// Heights taken from each 15-pixel row: life uses the top 9, the ground the full 15, armor the top
// 6.
constexpr int BOSS_LIFE_HEIGHT = 9, BOSS_BACK_HEIGHT = 15, BOSS_ARMOR_HEIGHT = 6;

// How far the HUD is pushed off screen: s sideways, t down.
struct HudOffsets {
  // s moves the side frames and the right-hand panels outward; t moves every top element up (y -
  // t) and every bottom element down (y + t).
  int s, t;
};

// Cell 0 unless given; the row and cell go straight to CatalogueImage.
const ImageEntry& Cell(int row, int cell = 0) { return CatalogueImage(row, cell); }

// Every HUD sprite goes through here at (x, y); mirror 1 is used only for the left side frame,
// which reuses the right one's image.
void Centred(const ImageEntry& image, int x, int y, double scale = 1.0, double angle = 0.0, int mirror = 0) {
  DrawImageRotated(x, y, scale, angle, image.handle, 1, mirror);
}

// (frameCounter / 2) mod 2.
int Flicker() { return Mod(frameCounter / 2, 2); }

// The breathing wave at n times the HUD's phase, -1..1.
float Breathing(int n) {
  // In slow motion the phase counts sub-steps as well as four per G_TIME, so the wave keeps moving
  // between ticks; otherwise it steps once per G_TIME and repeats every 180.
  const int phase = slowMotionFrames > 0 ? Mod(subStep + 4 * G_TIME, 180) : Mod(G_TIME, 180);
  return NegSinOf(n * phase);
}
// The gauges breathe once per 180 frames.
constexpr int GAUGE_BREATH = 4;

// A bar `full` pixels long filled value / max; empty for a max of 0 or less or
// a negative value, never reversed, never past its length.
int BarLength(int value, int max, int full) {
  if (max <= 0 || value <= 0) return 0;
  // The product is widened to 64 bits so a large value times the length cannot overflow; a value
  // past max is clamped. Example: 1500 of 3000 over 296 pixels gives 148, and 4000 of 3000 gives
  // 296.
  return static_cast<int>(std::min<int64_t>(full, static_cast<int64_t>(value) * full / max));
}

// ---- 1. Slide and letterbox -----------------------------------------------------

HudOffsets SlideAndLetterbox() {
  const int b = cinemaBarFrames;
  // The letterbox path: both offsets grow with the square of the bar count, so b = 10 pushes the
  // HUD 20 sideways and 25 down.
  if (b > 0 && ENBU < 720) {
    HudOffsets o{static_cast<int>(0.2 * b * b), static_cast<int>(0.25 * b * b)};
    // A stage clear during the letterbox holds the HUD fully off screen, whatever b is.
    if (stageClearFrames > 0) o = {115, 144};
    const ImageEntry& fade = Cell(kRowFade);
    // Both strips and the caption scale with b: at b = 24 the strips reach alpha 224 and the
    // caption 255. The strips cover the top and bottom 50 rows of the 800 by 450 screen.
    SetBlendMode(BLEND_ALPHA, b * 224 / 24);
    DrawImagePart(0, 0, 0, 0, 800, 50, fade.handle, 1, 0);
    DrawImagePart(0, 400, 0, 400, 800, 50, fade.handle, 1, 0);
    SetBlendMode(BLEND_ALPHA, b * 255 / 24);
    Centred(Cell(kRowCaption), 690, 410);
    return o;
  }
  // Without letterbox, an ENBU count from 697 to 720 slides the HUD out over 24 frames; before 697
  // it stays in place.
  if (stageClearFrames == 0 && ENBU <= 720) {
    if (ENBU < 697) return {0, 0};
    const int d = ENBU - 696;
    // At ENBU 720, d = 24 gives 115 and 144, the same pair as the fixed fully-off offsets, so the
    // slide ends where the later frames hold.
    return {static_cast<int>(0.2 * d * d), static_cast<int>(0.25 * d * d)};
  }
  return {115, 144};
}

// ---- 2. Marked-enemy marker -------------------------------------------------------

constexpr int LANGUAGE_ENGLISH = 1;

void MarkedEnemyMarker() {
  const int m = player.markAnim;
  // The slot index is range-checked before the lookup, so an unset mark above 63 draws nothing.
  const EnemySlot* enemy = player.markedSlot < 64 ? SlotAt(enemySlots, player.markedSlot) : nullptr;
  if (m <= 0 || enemy == nullptr) return;
  const WorldPoint c = BodyCentreOf(*enemy);
  const int x = static_cast<int>(c.x - cameraX);
  const int y = static_cast<int>(c.y - cameraY);
  // The sight grows as m falls: scale 0.985 at m 53, 1.25 at m 0.
  const double base = 1.25 - 0.005 * m;
  // The sight closes in from 53 to 41, holds with an opening flash down to
  // 14, then winds down.
  SetBlendMode(BLEND_ALPHA, 128);
  if (m >= 41) {
    // m 41 to 53 picks cells 1 to 13 of the marker row.
    Centred(Cell(kRowMarker, m - 40), x, y, base);
  } else if (m >= 14) {
    Centred(Cell(kRowMarker, 0), x, y, base);
    // Additive flash alpha is 12m - 156: 12 at m 14, growing 12 per step as m rises.
    SetBlendMode(BLEND_ADD, (96 * m - 1248) / 8);
    Centred(Cell(kRowMarker, 0), x, y, base);
    if (m >= 33) {
      // Opening burst for m 33 to 40: alpha 20m - 640 (20 at m 33, 160 at m 40), cells 0 to 7,
      // scale from base + 0.7 at m 33 down to base at m 40.
      SetBlendMode(BLEND_ADD, (160 * m - 5120) / 8);
      Centred(Cell(kRowMarkOpen, m - 33), x, y, base + (40 - m) * 0.1);
    }
  } else {
    // Below 14 the cells run 1 to 13 as m falls from 13 to 1 (m 0 returned above).
    Centred(Cell(kRowMarker, 14 - m), x, y, base);
  }
  SetColorScale(255, 160, 128);
  // The ring tint is added at 8m, full 128 from m 16 up.
  SetBlendMode(BLEND_ADD, std::min(8 * m, 128));
  Centred(Cell(kRowMarkRing), x, y, 0.5 - 0.001 * m);
  // The outer ring also shrinks while m is 41 or more: at m 53 the extra term is 0.15 * 169 / 169,
  // so the scale is 0.65 - 0.053 - 0.15 = 0.447.
  const double outer = 0.65 - 0.001 * m - (m >= 41 ? 0.15 * (m - 40) * (m - 40) / 169.0 : 0.0);
  Centred(Cell(kRowMarkRing), x, y, outer);
  SetColorScale(255, 255, 255);
  if (language != LANGUAGE_ENGLISH) return;
  // Caption alpha: 0 at m 53 rising to 255 at m 42, held from 41 down to 17, then added at 255m/16
  // so it dims toward m 1.
  if (m >= 42)
    SetBlendMode(BLEND_ALPHA, (53 - m) * 255 / 11);
  else if (m >= 17)
    SetBlendMode(BLEND_ALPHA, 255);
  else
    SetBlendMode(BLEND_ADD, 255 * m / 16);
  Centred(Cell(kRowMarkCaption, 1), x, y - 60, 1.05 - (53 - m) * 0.002);
}

// ---- 3. Banners -------------------------------------------------------------------------

void PhaseBreakBanner(int f) {
  // From 54 on the screen is inverted and re-tinted under a fixed level; below 54 only the level
  // filter runs, its last argument falling from 255 at f 0 to 98 at f 53.
  if (f >= 54) {
    FilterImage(screenMain, FILTER_INVERT);
    FilterImage(screenMain, FILTER_HSB, 1, 0, 64, 0);
    FilterImage(screenMain, FILTER_LEVEL, 0, 255, 100, 0, 230);
  } else {
    FilterImage(screenMain, FILTER_LEVEL, 0, 255, 100, 0, 255 - f * 160 / 54);
  }
  // The result's two halves fly apart from the centre.
  const int apart = (96 - f) / 4;
  const ImageEntry& left = Cell(kRowPhaseHalves, 2 * phaseResult);
  const ImageEntry& right = Cell(kRowPhaseHalves, 2 * phaseResult + 1);
  if (f > 23) {
    SetBlendMode(BLEND_MUL_ALPHA, 96);
    // Above 92 the halves are enlarged: f 96 gives 1 + 0.75 * 4 = 4.0.
    const double scale = f > 92 ? 1 + 3 * 0.25 * (f - 92) : 1.0;
    Centred(left, 300 - apart, 225, scale);
    Centred(right, 500 + apart, 225, scale);
  } else {
    // For f 23 and below, three additive copies at alpha 2f, each grown by its step times (24 -
    // f), so the glow spreads as f falls.
    SetBlendMode(BLEND_ADD, f * 2);
    for (double grow : {0.0, 0.01, 0.02}) {
      Centred(left, 300 - apart, 225, 1 + grow * (24 - f));
      Centred(right, 500 + apart, 225, 1 + grow * (24 - f));
    }
  }
  // The result text shrinks toward 1.0 as f rises to 96.
  Centred(Cell(kRowPhaseResult, phaseResult), 400, 225, 1 + 0.001 * (96 - f));
}

void ArmorBreakBanner(int a) {
  // A white screen flash only at 37 to 39: alpha 63, 127 and 191.
  if (a >= 37 && a <= 39) {
    SetBlendMode(BLEND_ADD, (a * 255 - 9180) / 4);
    DrawRectangle(0, 0, 800, 450, colorWhite, 1);
  }
  // The two halves start at the centre and part.
  const int k = std::max(0, a - 52);
  // At a 64, k is 12 and q is 120, so the left half sits at 280 + 120 = 400 and the right at 520 -
  // 120 = 400: both start stacked at the centre. By a 52, q is 0 and they stand at 274 and 526.
  const int q = 120 * k * k / 144;
  // The inverting blend ramps in over the last frames: a * 64 / 12 below 13, otherwise 64.
  SetBlendMode(BLEND_INV_SRC, a < 13 ? a * 64 / 12 : 64);
  Centred(Cell(kRowBreakHalves, 0), 280 - (64 - a) / 2 + q, 225);
  Centred(Cell(kRowBreakHalves, 1), 520 + (64 - a) / 2 - q, 225);
  SetBlendMode(BLEND_INV_DEST, 255);
  if (a < 9) {
    // Below 9 one white slab opens about the centre: a 8 gives h 45, so rows 180 to 270.
    const int h = a * a * 45 / 64;
    DrawRectangle(0, 225 - h, 800, 225 + h, colorWhite, 1);
  } else {
    // m is 0 below 40, 1 to 12 from 41 to 52, and 12 above; band = m² * 180 / 144 reaches 180 at m
    // 12, pushing the slab to cover the whole screen with the thin lines off its edges.
    const int m = a < 40 ? 0 : a <= 52 ? a - 40 : 12;
    const int band = m * m * 180 / 144;
    DrawRectangle(0, 177 - band, 800, 178 - band, colorWhite, 1);
    DrawRectangle(0, 180 - band, 800, 270 + band, colorWhite, 1);
    DrawRectangle(0, 272 + band, 800, 273 + band, colorWhite, 1);
  }
  const ImageEntry& text = Cell(kRowBreakText);
  SetBlendMode(BLEND_ALPHA, 255);
  if (a < 9) {
    // Below 9 the text is squeezed to a rectangle 452 - 36a wide: 452 at a 0, 164 at a 8.
    DrawSpriteRotatedRect(0, text, 400, 225, static_cast<float>(452 - 36 * a), static_cast<float>(text.height), 0, 0);
  } else {
    // Otherwise the text grows with k: 1.0 through a 52, 3.4 at a 64.
    Centred(text, 400, 225, 1 + 0.2 * k);
    Centred(text, 400, 225, 1 + 0.2 * k);
  }
}

void Banners() {
  const int f = phaseBreakFrames;
  // The phase-break banner needs a boss battle with the boss slot defeated and a running count; it
  // takes precedence, so the armor banner waits while it shows.
  if (BOSS_BATTLETIME > 0 && enemySlots[0].state == ENEMY_DEFEATED && f > 0) {
    PhaseBreakBanner(f);
  } else if (armorBreakBannerFrames > 0) {
    ArmorBreakBanner(armorBreakBannerFrames);
  }
}

// ---- 4. and 5. Flashes -------------------------------------------------------------

void LowLifeVignette() {
  const int life = player.LIFE;
  if (life >= 130) return;
  // Below 100 life the alpha pulses from 160 down to about 113 over each 56 frames; from 100 to
  // 129 it is 390 - 3 * life, 90 at 100 and 3 at 129.
  SetBlendMode(BLEND_ALPHA, life < 100 ? 160 - Mod(G_TIME, 56) * 48 / 56 : (11700 - 90 * life) / 30);
  Centred(Cell(kRowVignette), 400, 225, 2.0);
}

void SuperFlash() {
  float strength;
  // A running super sets the strength from its remaining time: 12 frames left gives 0.5, alpha
  // 127. Otherwise a zoom timer of 1 to 47 does, 36 giving (48 - 36) / 24 = 0.5.
  if (activeSpecials[0].active != 0)
    strength = std::min(1.0f, static_cast<float>(activeSpecials[0].timeLeft) / 24.0f);
  else if (player.zoomTimer >= 1 && player.zoomTimer <= 47)
    strength = std::min(1.0f, static_cast<float>(48 - player.zoomTimer) / 24.0f);
  else
    return;
  const int amount = static_cast<int>(strength * 255.0f);
  const ImageEntry& flash = Cell(kRowSuperFlash);
  SetBlendMode(BLEND_ADD, amount);
  Centred(flash, 400, 225, 2.0);
  // The second copy is added only on flicker frames, two frames on and two off.
  SetBlendMode(BLEND_ADD, amount * Flicker());
  Centred(flash, 400, 225, 2.0);
}

// ---- 6. Power gauge ----------------------------------------------------------------

void PowerGauge(HudOffsets o) {
  const int t = o.t;
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImage(240, 410 + t, Cell(kRowGaugeBack).handle, 1);
  const int level = std::min(power / POWER_LEVEL_COST, POWER_LEVEL_MAX);
  const ScreenColor red = MakeColor(255, 0, 0);
  if (level > 0) {
    // At the top level the red ground flickers between additive 207 and 255; below it is a steady
    // 96 alpha.
    if (level == POWER_LEVEL_MAX)
      SetBlendMode(BLEND_ADD, 207 + 48 * Flicker());
    else
      SetBlendMode(BLEND_ALPHA, 96);
    DrawRectangle(310, 423 + t, 490, 450, red, 1);
  }
  // The progress toward the next level shows at every level, level 0 too.
  SetBlendMode(BLEND_ADD, 255);
  // The progress bar is drawn even at level 9, over the full ground.
  DrawRectangle(310, 423 + t, 310 + static_cast<int>((power % POWER_LEVEL_COST) * 0.36), 450, red, 1);
  if (powerFlashFrames != 0) {
    SetBlendMode(BLEND_ADD, 136 * powerFlashFrames / 32);
    Centred(Cell(kRowGaugeFlash, 1), 400, 386 + t);
    Centred(Cell(kRowGaugeFlash, 1), 400, 386 + t);
  }
  const float wave = Breathing(GAUGE_BREATH);
  // The top flash marks a running marked-enemy event, breathing between 127 and 255.
  if (markedEnemyEvent.active != 0) {
    SetBlendMode(BLEND_ADD, 191 + static_cast<int>(64 * wave));
    Centred(Cell(kRowGaugeFlash, 0), 400, 64 - t);
  }
  SetBlendMode(BLEND_ALPHA, 255);
  Centred(Cell(kRowFrame, 0), 400, 35 - t);
  Centred(Cell(kRowFrame, 1), 400, 415 + t);
  // The side frames move out by s and the top and bottom frames by t, so all leave with the HUD.
  Centred(Cell(kRowSideFrame), 24 - o.s, 225, 1.0, 0.0, 1);
  Centred(Cell(kRowSideFrame), 776 + o.s, 225);
  SetBlendMode(BLEND_ALPHA, 64);
  // The glow breathes between 0.85 and 0.95 scale under the 0.9 digit.
  Centred(Cell(kRowLevelGlow, level), 400, 425 + t, 0.9 + 0.05 * wave);
  SetBlendMode(BLEND_ALPHA, 224);
  Centred(Cell(kRowLevel, level), 400, 425 + t, 0.9);
  if (level == POWER_LEVEL_MAX) {
    SetBlendMode(BLEND_ALPHA, 96 + static_cast<int>(96 * wave));
    Centred(Cell(kRowLevelMax), 400, 430 + t);
  }
}

// ---- 7. Sub-gauge orbs ---------------------------------------------------------------

void SubGaugeOrbs(HudOffsets o) {
  // Two layers turning opposite ways, 20 half-degrees a tick over 36 ticks.
  const double turn = Mod(G_TIME, 36) * 20 * std::numbers::pi / 360.0;
  for (int k = 0; k < subGaugeCap; ++k) {
    // Orbs alternate left and right in pairs moving out and up: k 0 and 1 sit at x 331 and 469, y
    // 32; k 2 and 3 at 283 and 517, y 21.
    const int side = k / 2 * 48 + 69;
    const int x = k % 2 == 0 ? 400 - side : 400 + side;
    const int y = 32 - k / 2 * 11 - o.t;
    // Each orb holds 100 of subGauge: 250 fills orbs 0 and 1 and draws orb 2 at half size (scale
    // 0.25); orb 3 is skipped.
    const int fill = subGauge - k * 100;
    if (fill <= 0) continue;
    if (fill >= 100) {
      SetBlendMode(BLEND_ADD, 192);
      Centred(Cell(kRowOrb, 0), x, y, 0.5, turn);
      Centred(Cell(kRowOrb, 1), x, y, 0.5, -turn);
      continue;
    }
    SetBlendMode(BLEND_ADD, 64);
    const double scale = fill / 100.0 * 0.5;
    Centred(Cell(kRowOrb, 0), x, y, scale, turn);
    Centred(Cell(kRowOrb, 1), x, y, scale, -turn);
    if (subGaugeFlashFrames == 0) continue;
    // The burst closes in and fades as the flash counts down.
    const int m = subGaugeFlashFrames % 12;
    // c = m³ over 1728 (12³): at m 0 the burst layers are at scale 2.0 and 3.0 with alpha 0; at m
    // 11, c/1728 is about 0.77, giving about 0.85 and 1.07 at alpha 233.
    const int c = m * m * m;
    SetBlendMode(BLEND_ADD, m * 255 / 12);
    Centred(Cell(kRowOrb, 2), x, y, 2.0 - 1.5 * c / 1728.0);
    Centred(Cell(kRowOrb, 2), x, y, 3.0 - 2.5 * c / 1728.0);
  }
}

// ---- 8. Boss gauges -------------------------------------------------------------------

void BossGauges(HudOffsets o) {
  // Drawn only during a boss battle, and only in story mode or any mode numbered above ENBU.
  if (BOSS_BATTLETIME <= 0 || (gameMode != GAME_MODE_STORY && gameMode <= GAME_MODE_ENBU)) return;
  const int t = o.t;
  const EnemySlot& boss = enemySlots[0];
  const Handle bars = Cell(kRowBossGauge).handle;
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImagePart(252, 66 - t, 0, BOSS_BACK_ROW, BOSS_BAR_WIDTH, BOSS_BACK_HEIGHT, bars, 1, 0);
  const int life = BarLength(boss.E_LIFE, boss.lifeMax, BOSS_BAR_WIDTH);
  DrawImagePart(252, 66 - t, 0, BOSS_LIFE_ROW, life, BOSS_LIFE_HEIGHT, bars, 1, 0);
  // A pulse added over the life bar, alpha rising from 0 to 123 over each 30 frames.
  SetBlendMode(BLEND_ADD, Mod(frameCounter, 30) * 128 / 30);
  DrawImagePart(252, 66 - t, 0, BOSS_LIFE_ROW, life, BOSS_LIFE_HEIGHT, bars, 1, 0);
  if (armorBreakFrames > 0) {
    // While the armor is broken the bar refills with elapsed time: duration 300 with 200 frames
    // left draws 100/300 of 296, 98 pixels.
    const int armor = BarLength(armorBreakDuration - armorBreakFrames, armorBreakDuration, BOSS_BAR_WIDTH);
    SetBlendMode(BLEND_ADD, Flicker() * 96 + 32);
    DrawImagePart(252, 75 - t, 0, BOSS_ARMOR_ROW, armor, BOSS_ARMOR_HEIGHT, bars, 1, 0);
  } else {
    const int armor = BarLength(boss.E_AMOR, boss.armorMax, BOSS_BAR_WIDTH);
    SetBlendMode(BLEND_ALPHA, 208);
    DrawImagePart(252, 75 - t, 0, BOSS_ARMOR_ROW, armor, BOSS_ARMOR_HEIGHT, bars, 1, 0);
    SetBlendMode(BLEND_ADD, Flicker() * 56);
    DrawImagePart(252, 75 - t, 0, BOSS_ARMOR_ROW, armor, BOSS_ARMOR_HEIGHT, bars, 1, 0);
  }
  struct FramePiece {
    int row, cell, y;
  };
  static constexpr FramePiece kFrames[] = {{kRowBossEnds, 0, 67}, {kRowBossFrame, 0, 78}, {kRowBossEnds, 1, 84}};
  for (const FramePiece& f : kFrames) {
    // Each frame piece is drawn twice: once multiplied to darken behind it, once plainly on top.
    SetBlendMode(BLEND_MUL_ALPHA, 255);
    Centred(Cell(f.row, f.cell), 400, f.y - t);
    SetBlendMode(BLEND_ALPHA, 255);
    Centred(Cell(f.row, f.cell), 400, f.y - t);
  }
  // Pips stand at x 258 to 306; cell 2 for each of the first phasesLeft, cell 0 for the rest.
  for (int i = 0; i < BOSS_PIPS; ++i) Centred(Cell(kRowPip, i < boss.phasesLeft ? 2 : 0), 258 + 12 * i, 60 - t);
}

// ---- 9. Name plates ---------------------------------------------------------------------------

constexpr int LANGUAGE_JAPANESE = 0;

// The running declaration's row, or none.
const SpecialAttackRow* RunningDeclaration() {
  const ActiveSpecial& slot = activeSpecials[BOSS_SPECIAL_SLOT];
  // SlotAt gives nullptr for a row index outside the table, which counts as no declaration.
  const SpecialAttackRow* row = SlotAt(bossPhaseRows, slot.rowIndex);
  if (slot.active == 0 || row == nullptr) return nullptr;
  return row->rowKind == ROW_KIND_SPECIAL || row->rowKind == ROW_KIND_LAST ? row : nullptr;
}

// The plate's timer is the slot's second clock, which starts when the cut-in
// ends. Other languages show the plate from 24 frames on, when the cut-in's
// own translated name leaves; Japanese, which has none, slides it in over the
// first 24.
bool PlateShown(const ActiveSpecial& slot) { return language == LANGUAGE_JAPANESE || slot.loopTime2 >= 24; }

// One side's plate: side -1 left (the super), +1 right (the declaration).
void NamePlate(const ActiveSpecial& slot, int side, const ImageEntry& name) {
  const int timer = slot.loopTime2;
  // The left plate centres on x 100, the right on 700.
  const int mid = 400 + side * 300;
  if (timer >= 12) {
    SetBlendMode(BLEND_ALPHA, 255);
    Centred(Cell(kRowPlateEmblem), mid, 43);
    // The spinner turns 2 degrees per G_TIME, one turn per 180.
    Centred(Cell(kRowPlateSpinner), 400 + side * 360, 24, 1.0, Mod(G_TIME * 4, 720) * std::numbers::pi / 360.0);
  }
  if (!PlateShown(slot)) return;
  // The slide is 128 pixels at timer 0, 32 at 12 and 0 from 24; other languages only show the
  // plate from 24, so only Japanese sees it move.
  const int slide = timer < 24 ? side * 128 * (24 - timer) * (24 - timer) / 576 : 0;
  SetBlendMode(BLEND_ALPHA, 128);
  // The plate stretches from 303 to -20 on the left and from 497 to 820 on the right, both moved
  // by the slide.
  DrawImageStretched(400 + side * 97 + slide, 30, 400 + side * 420 + slide, 32, Cell(kRowPlate).handle, 1);
  SetBlendMode(BLEND_ALPHA, 255);
  Centred(name, 400 + side * 245 + slide, 20);
}

void NamePlates() {
  const ActiveSpecial& super = activeSpecials[0];
  // The super's plate uses its row index directly as the name cell.
  if (super.active != 0) NamePlate(super, -1, Cell(kRowSuperNames, super.rowIndex));
  const ActiveSpecial& phase = activeSpecials[BOSS_SPECIAL_SLOT];
  const SpecialAttackRow* row = RunningDeclaration();
  if (row == nullptr) return;
  NamePlate(phase, 1, Cell(kRowBossNames, row->bannerIndex));
  if (!PlateShown(phase)) return;
  // The bonus shows times 10 beside the right plate once it is visible; a negative bonus shows 0.
  DrawNumber(782, 40, static_cast<uint64_t>(std::max<int64_t>(0, int64_t{phase.currentBonus} * 10)), 7, 0, 0);
}

// ---- 10. Score or mode panel --------------------------------------------------------------

bool DeclarationRuns() { return RunningDeclaration() != nullptr && PlateShown(activeSpecials[BOSS_SPECIAL_SLOT]); }

// A dark plate behind a panel line.
void PanelPlate(int c, int y1, int y2) {
  SetColorScale(0, 0, 0);
  SetBlendMode(BLEND_ALPHA, 96);
  // The plate runs from 640 + c to past the right edge, so it leaves with the sliding HUD.
  DrawImageStretched(640 + c, y1, 850, y2, Cell(kRowPlate).handle, 1);
  SetColorScale(255, 255, 255);
}

void ScorePanel(HudOffsets o) {
  if (DeclarationRuns()) return;
  // s moves the numbers and c, twice as far, moves the plates and labels.
  const int s = o.s, c = 2 * o.s;
  switch (gameMode) {
    case GAME_MODE_STORY:
      PanelPlate(c, 9, 26);
      SetBlendMode(BLEND_ALPHA, 255);
      // Story mode shows the score times 10, clamped at 0.
      DrawNumber(787 + s, 16, static_cast<uint64_t>(std::max<int64_t>(0, int64_t{score} * 10)), 7, 3, 0);
      return;
    case GAME_MODE_PRACTICE:
    case GAME_MODE_ENBU: {
      struct Line {
        int y1, y2, y, value, font;
      };
      // Combo damage and hits fall back to the last combo's values while no combo runs, so the
      // panel keeps the last result.
      const Line lines[] = {
          {9, 26, 16, lastHitDamage, 2},
          {33, 50, 40, comboDamage != 0 ? comboDamage : lastComboDamage, 0},
          {57, 74, 64, comboHits != 0 ? comboHits : lastComboHits, 3},
      };
      for (int i = 0; i < 3; ++i) {
        const Line& l = lines[i];
        PanelPlate(c, l.y1, l.y2);
        SetBlendMode(BLEND_ALPHA, 255);
        Centred(Cell(kRowModeLabels, i), 685 + c, l.y, 0.75);
        DrawNumber(787 + c, l.y, static_cast<uint64_t>(l.value), 0, l.font, 0);
      }
      return;
    }
    case GAME_MODE_BOSS_RUSH:
    case GAME_MODE_BOSS_RUSH_HARD: {
      PanelPlate(c, 9, 26);
      SetBlendMode(BLEND_ALPHA, 255);
      // The time is read per difficulty; a difficulty outside the table shows 0.
      const uint32_t* time = SlotAt(bossRushSpellTime, difficulty);
      DrawTime(787 + s, 16, time != nullptr ? *time : 0, 4, 1);
      const ImageEntry& separator = ImageAt(numberGlyphs, SEPARATOR_GLYPH);
      Centred(separator, 766 + s, 15, 0.75);
      Centred(separator, 733 + s, 15, 0.75);
      return;
    }
    default: return;
  }
}

// ---- 11. Style indicator ---------------------------------------------------------------------

// Neighbours one up and one down the four styles; style 0's lower neighbour
// is 3 (mended: the plain style - 1 read cell -1 and styleCharge[-1]).
int NextStyle(int style) { return Mod(style + 1, STYLE_COUNT); }
// Mod keeps the result in 0 to 3, so (style + 3) mod 4 is style - 1 with style 0 giving 3.
int PrevStyle(int style) { return Mod(style + 3, STYLE_COUNT); }

const ImageEntry& StyleIcon(int style) { return Cell(kRowStyleIcons, style); }

uint16_t ChargeOf(int style) {
  // A style outside the charge table reads as charge 0.
  const uint16_t* charge = SlotAt(player.styleCharge, style);
  return charge != nullptr ? *charge : 0;
}

// The two neighbours' recharge pies, drawn at the given alpha.
void StylePies(int alpha, int t) {
  // No pies before stage 1.
  if (stageNumber <= 0) return;
  const int style = player.style;
  const int pies[2][2] = {{NextStyle(style), 353}, {PrevStyle(style), 445}};
  SetBlendMode(BLEND_ALPHA, alpha);
  for (const auto& pie : pies) {
    // Red while a neighbour's charge is nonzero, orange at zero.
    const int charge = ChargeOf(pie[0]);
    if (charge != 0)
      SetColorScale(255, 0, 0);
    else
      SetColorScale(255, 96, 32);
    // The filled share is (960 - charge) / 960: charge 960 gives 0 percent, charge 0 gives 100.
    DrawImagePieGauge(pie[1], 9 - t, (960 - charge) * 100.0 / 960.0, Cell(kRowStylePie).handle);
  }
  SetColorScale(255, 255, 255);
}

void MoveAndSuperIcons(int x, int t) {
  if (scenery::SuperRuns()) return;
  const int style = player.style;
  const uint8_t* move = SlotAt(equippedMoves, style);
  const uint8_t* super = SlotAt(equippedSupers, style);
  // Stage 6 forces cells 2 and 11; otherwise the move cell is the equipped value minus 51, and a
  // style outside the table gives cell -1.
  const int moveCell = stageNumber == 6 ? 2 : move != nullptr ? *move - 51 : -1;
  const int superCell = stageNumber == 6 ? 11 : super != nullptr ? *super : -1;
  Centred(Cell(kRowMoveIcons, moveCell), x, 16 - t, 0.65);
  Centred(Cell(kRowSuperIcons, superCell), x, 32 - t, 0.65);
}

void StyleIndicator(HudOffsets o) {
  const int t = o.t, c = 2 * o.s;
  if (!scenery::SuperRuns()) {
    SetColorScale(0, 0, 0);
    SetBlendMode(BLEND_ALPHA, 96);
    // Passing -50 as the right edge stretches the plate off the left border, behind the two
    // labels.
    DrawImageStretched(160 - c, 9, -50, 44, Cell(kRowPlate).handle, 1);
    SetColorScale(255, 255, 255);
    SetBlendMode(BLEND_ALPHA, 224);
    Centred(Cell(kRowStyleLabels, 0), 16, 15 - t, 0.65);
    Centred(Cell(kRowStyleLabels, 1), 17, 32 - t, 0.65);
  }
  const int style = player.style, before = player.prevStyle;
  const int T = player.styleSwitchTimer;
  const float w2 = Breathing(2), w4 = Breathing(4);
  const double neighbourScale = 0.6 + 0.01 * w4;
  const double currentScale = 0.95 + 0.01 * w4;

  // T up to 36 is the settled view; 37 to 48 is the switch animation below.
  if (T <= 36) {
    StylePies(144, t);
    SetBlendMode(BLEND_ALPHA, 192 - static_cast<int>(16 * w2));
    Centred(StyleIcon(NextStyle(style)), 354, 11 - t, neighbourScale);
    Centred(StyleIcon(PrevStyle(style)), 447, 11 - t, neighbourScale);
    if (stageNumber > 0) {
      SetColorScale(255, 0, 0);
      SetBlendMode(BLEND_ADD, 36 * Flicker());
      // A neighbour with zero charge gets a red flicker over its icon.
      if (ChargeOf(NextStyle(style)) == 0) Centred(StyleIcon(NextStyle(style)), 354, 11 - t, neighbourScale);
      if (ChargeOf(PrevStyle(style)) == 0) Centred(StyleIcon(PrevStyle(style)), 447, 11 - t, neighbourScale);
      SetColorScale(255, 255, 255);
    }
    SetBlendMode(BLEND_NONE, 255);
    Centred(Cell(kRowStyleFrame), 400, 35 - t);
    MoveAndSuperIcons(158, t);
    const ImageEntry& current = StyleIcon(style);
    // The current icon breathes between 192 and 224 alpha through T 24, 32 lower above it.
    SetBlendMode(BLEND_ALPHA, (T <= 24 ? 224 : 192) - static_cast<int>(32 * w2));
    Centred(current, 400, 28 - t, currentScale);
    if (T >= 25) {
      // The new style's icon zooms in with an echo.
      const int e = T - 24;
      SetBlendMode(BLEND_ADD, e * 128 / 12);
      Centred(current, 400, 28 - t, currentScale);
      SetBlendMode(BLEND_ADD, e * 64 / 12);
      // With e from 1 to 12, the echo's scale is about 2.0 at e 1 and exactly 1.0 at e 12, fading
      // as it grows.
      Centred(current, 400, 28 - t, 2 - e * e * e / 1728.0);
    }
    if (player.styleBuffTime > 0) {
      SetColorScale(255, 0, 0);
      SetBlendMode(BLEND_ADD, 64 * Flicker());
      Centred(current, 400, 28 - t, currentScale);
      SetColorScale(255, 255, 255);
    }
    return;
  }

  // The first frames of a switch: the new icons slide in from the left while
  // the old ones slide right and fade.
  const int v = (T - 36) * (T - 36) * 16 / 144;
  const int h = (16 - v) / 2;
  StylePies((48 - T) * 12, t);
  // The new icons fade in as T falls: alpha 0 at T 48, 88 at T 37; the old ones go from 80 to 6.
  SetBlendMode(BLEND_ALPHA, (48 - T) * 8);
  MoveAndSuperIcons(158 + 2 * v, t);
  Centred(StyleIcon(NextStyle(style)), 346 + h, 11 - t, neighbourScale);
  Centred(StyleIcon(PrevStyle(style)), 439 + h, 11 - t, neighbourScale);
  SetBlendMode(BLEND_ALPHA, (T - 36) * 80 / 12);
  Centred(StyleIcon(NextStyle(before)), 362 - v / 2, 11 - t, neighbourScale);
  Centred(StyleIcon(PrevStyle(before)), 455 - v / 2, 11 - t, neighbourScale);
  SetBlendMode(BLEND_NONE, 255);
  Centred(Cell(kRowStyleFrame), 400, 35 - t);
  // The current icon goes from alpha 0 at 400 - 16 (T 48) to 176 at 400 (T 37); the previous one
  // fades from 160 while sliding from 400 to 416.
  SetBlendMode(BLEND_ALPHA, (48 - T) * 16);
  Centred(StyleIcon(style), 400 - v, 28 - t, currentScale);
  SetBlendMode(BLEND_ALPHA, (T - 36) * 160 / 12);
  Centred(StyleIcon(before), 416 - v, 28 - t, currentScale);
}

// ---- 12. Marked-enemy event banner -------------------------------------------------------------

// Our choices where only the look is ours: each event kind's ring colour
// (kind 16's is the given one) and the item icons (p_ef_42 cells) a kind
// lists, -1 ending a list.
struct EventBannerRow {
  uint8_t r, g, b;
  int8_t items[3];
};
// Rows are indexed by the event kind; items lists stop at the first -1.
constexpr EventBannerRow kEventBanner[] = {
    {255, 255, 255, {-1, -1, -1}}, {255, 255, 255, {-1, -1, -1}},  // 0, 1: no banner of their own
    {96, 160, 255, {0, -1, -1}},   {64, 224, 255, {1, -1, -1}},    // 2, 3
    {255, 160, 32, {2, -1, -1}},   {255, 96, 32, {3, 4, -1}},      // 4, 5
    {160, 255, 96, {5, -1, -1}},   {96, 255, 160, {6, -1, -1}},    // 6, 7
    {255, 224, 64, {7, 8, -1}},    {192, 96, 255, {9, -1, -1}},    // 8, 9
    {64, 128, 255, {10, -1, -1}},  {128, 224, 255, {11, 12, -1}},  // 10, 11
    {255, 64, 160, {13, -1, -1}},  {255, 128, 96, {14, -1, -1}},   // 12, 13
    {224, 255, 64, {15, -1, -1}},  {64, 255, 224, {16, 17, -1}},   // 14, 15
    {255, 24, 64, {18, -1, -1}},   {160, 64, 255, {19, -1, -1}},   // 16, 17
    {255, 192, 128, {20, -1, -1}}, {128, 255, 128, {21, 22, -1}},  // 18, 19
    {255, 255, 128, {23, -1, -1}}, {96, 96, 255, {24, -1, -1}},    // 20, 21
    {255, 96, 96, {25, -1, -1}},   {192, 192, 255, {26, 27, -1}},  // 22, 23
};
// Ties the table to 24 kinds, matching the rows listed.
static_assert(std::size(kEventBanner) == 24);

void MarkedEventBanner(HudOffsets o) {
  const MarkedEnemyEvent& ev = markedEnemyEvent;
  // A kind outside the 24 rows draws no banner.
  const EventBannerRow* row = SlotAt(kEventBanner, ev.kind);
  if (ev.active == 0 || row == nullptr) return;
  const int t = o.t;
  const int f = ev.frames;
  SetColorScale(row->r, row->g, row->b);
  SetBlendMode(BLEND_ALPHA, 128);
  Centred(Cell(kRowEventRing, 1), 400, 28 - t, 0.9);
  SetColorScale(255, 255, 255);
  SetBlendMode(BLEND_ADD, 192);
  // The turning ring steps 14 degrees per frame, a full turn every 720/28, about 26 frames.
  Centred(Cell(kRowEventRing, 0), 400, 28 - t, 1.0, Mod(28 * f, 720) * std::numbers::pi / 360.0);
  if (f > 27 && ev.duration > 0) {
    SetBlendMode(BLEND_ALPHA, 160);
    // The clock shows the share of time left: duration 600 with time 150 gives 75 percent; a time
    // past the duration gives 0.
    const double left = std::max(0, ev.duration - ev.time) * 100.0 / ev.duration;
    DrawImagePieGauge(400, 28 - t, left, Cell(kRowEventClock).handle);
  }

  // The title zooms in, rests and bounces once.
  const ImageEntry& title = Cell(kRowEventTitle, ev.kind);
  if (f >= 4) {
    double scale = 1.0;
    if (f <= 27) {
      const double rest = (27 - f) / 24.0;
      // f 4 gives about 2.84 (1 + 2 * (23/24)²), shrinking to 1.0 at f 27 while the alpha climbs
      // from 0 to 244.
      scale = 1 + 2 * rest * rest;
      SetBlendMode(BLEND_ALPHA, (f - 4) * 255 / 24);
    } else {
      SetBlendMode(BLEND_ALPHA, 255);
      if (f >= 96 && f <= 107) scale = 1 + 0.2 * -NegSinOf((f - 96) * 60);
    }
    Centred(title, 400, 64 - t, scale);
  }

  // The name in its first 72 frames, with a sweep over the first 16.
  if (f < 72) {
    // The name holds full alpha to f 55, then fades out by 72: f 64 gives 127.
    SetBlendMode(BLEND_ALPHA, f < 56 ? 255 : (72 - f) * 255 / 16);
    if (language == LANGUAGE_ENGLISH) {
      Centred(Cell(kRowEventNameEn), 400, 100);
    } else {
      // u is 12 at f 0, putting the four pieces at 364, 388, 412 and 436; by f 71 it is about
      // 21.2, spreading them to about 336 to 464.
      const double u = f / (0.08 * f + 2) + 12;
      const double at[4] = {400 - 3 * u, 400 - u, 400 + u, 400 + 3 * u};
      for (int i = 0; i < 4; ++i) Centred(Cell(kRowEventName, i), static_cast<int>(at[i]), 100);
    }
    if (f < 16) {
      SetBlendMode(BLEND_ADD, 255 - 16 * f);
      // The sweep crosses from x 250 to 550 over f 0 to 15 while fading from 255 to 15.
      DrawSpriteRotatedRect(0, Cell(kRowSweep), static_cast<float>(250 + 20 * f), 100, 8, 64, 0, 0);
    }
  }

  // The kind's items slide in after 83 frames and fade over the last 16 ticks.
  if (f <= 83) return;
  const int left = ev.duration - ev.time;
  const int alpha = left < 16 ? std::max(0, left) * 255 / 16 : 255;
  // Items start 112 pixels further left at f 84 and reach their place at f 99.
  const int slide = f < 99 ? (99 - f) * (99 - f) / 2 : 0;
  SetBlendMode(BLEND_ALPHA, alpha);
  for (int i = 0; i < 3 && row->items[i] >= 0; ++i)
    Centred(Cell(kRowEventItems, row->items[i]), 56 - o.s - slide, 100 + 16 * i);
}

// ---- 13. Boss-rush banner of a beaten boss ------------------------------------------------------

void BossRushBanner() {
  const int g = bossDownFrames;
  const bool lastStage = stageNumber == 5;
  if (g >= 30) {
    // The band fades in from g 30 to full at 54.
    SetBlendMode(BLEND_MUL_ALPHA, g < 54 ? (g - 30) * 255 / 24 : 255);
    DrawImageStretched(0, 145, 800, 45, Cell(kRowBand).handle, 1);
    DrawImageStretched(0, 145, 800, 245, Cell(kRowBand).handle, 1);
  }
  // Stage 5 uses letter cells 7, 8 and 9; other stages use the stage number, 5 and 6.
  const int letters[3] = {lastStage ? 7 : stageNumber, lastStage ? 8 : 5, lastStage ? 9 : 6};
  const int xs[3] = {245, 400, 555};
  for (int i = 0; i < 3; ++i) {
    // Letters start at g 60, 84 and 108; each fades in over 36 frames while shrinking from 1 +
    // 0.002 * 36² = 3.592 to 1.0.
    const int start = 60 + 24 * i;
    if (g < start) continue;
    const ImageEntry& letter = Cell(kRowRushLetters, letters[i]);
    const int remaining = std::max(0, start + 36 - g);
    SetBlendMode(BLEND_ALPHA, std::min(255, (g - start) * 255 / 36));
    Centred(letter, xs[i], 145, 1 + 0.002 * remaining * remaining);
    const int echo = g - start - 36;
    // After landing each letter echoes for 24 frames with four additive copies, fading from 255.
    if (echo < 0 || echo >= 24) continue;
    SetBlendMode(BLEND_ADD, (24 - echo) * 255 / 24);
    for (double grow : {0.005, 0.01, 0.015, 0.02}) Centred(letter, xs[i], 145, 1 + grow * echo);
  }
  if (g >= 120) {
    // The caption slides in from x 240 at g 120 to 400 at g 160, reaching full alpha at the same
    // frame.
    const int x = g < 160 ? static_cast<int>(400 - 0.1 * (160 - g) * (160 - g)) : 400;
    SetBlendMode(BLEND_ALPHA, std::min(255, (g - 120) * 255 / 40));
    Centred(Cell(kRowRushCaption, lastStage ? 1 : 0), x, 228);
  }
  // Over every firework: rising over 12 frames, full to 28, gone at 32.
  const ImageEntry& firework = Cell(kRowFirework, lastStage ? 1 : 0);
  for (const EffectSlot& e : effects) {
    if (e.active == 0 || e.kind != 172) continue;
    // age 0 at life 32: alpha rises to 255 by age 12, holds to 28, then falls, age 30 giving 127.
    const int age = 32 - e.life;
    SetBlendMode(BLEND_ADD, age < 12 ? age * 255 / 12 : age <= 28 ? 255 : std::max(0, 32 - age) * 255 / 4);
    Centred(firework, static_cast<int>(e.x), static_cast<int>(e.y));
  }
}

// ---- 14. Screen wipe ------------------------------------------------------------------------

void ScreenWipe() {
  const int w = wipeFrames;
  if (w <= 0 || w >= 180) return;
  int mask = 1, border = 0;
  // From 150 to 179 the border grows from 0 to 246; 61 to 149 keep border 0; 30 to 60 grow it from
  // 0 to 255; below 30 the second mask is used with the border rising from 8 at 29 to 246 at 1.
  if (w >= 150)
    border = (w - 150) * 255 / 30;
  else if (w <= 60 && w >= 30)
    border = (w - 30) * 255 / 30;
  else if (w < 30)
    mask = 0, border = (30 - w) * 255 / 30;
  SetBlendMode(BLEND_NONE, 255);
  // The mask image is picked from blendImages by index 0 or 1.
  DrawImageWithTransitionMask(0, 0, Cell(kRowFade).handle, 1, blendImages[mask], border, 128);
}

}  // namespace

void DrawHud() {
  // Bilinear filtering is set first so every scaled or turned HUD sprite below is smoothed.
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  if (bossDownFrames == 0) {
    // The offsets are taken first because the letterbox is drawn with them; every later piece that
    // slides reads the same pair. Pieces drawn later cover earlier ones.
    const HudOffsets o = SlideAndLetterbox();
    MarkedEnemyMarker();
    Banners();
    LowLifeVignette();
    SuperFlash();
    PowerGauge(o);
    SubGaugeOrbs(o);
    BossGauges(o);
    NamePlates();
    ScorePanel(o);
    StyleIndicator(o);
    // The tutorial popup gets full alpha, since the style indicator leaves its last blend mode
    // set.
    SetBlendMode(BLEND_ALPHA, 255);
    DrawTutorialPopup();
    MarkedEventBanner(o);
  } else if (gameMode > GAME_MODE_ENBU) {
    BossRushBanner();
  }
  // While the boss is down outside the boss-rush modes only the wipe remains.
  ScreenWipe();
}
