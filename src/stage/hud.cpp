// The in-stage HUD: the letterbox of story scenes that pushes the HUD off
// screen, the low-life and super flashes, the power gauge and sub-gauge orbs,
// the boss's gauges, the name plates of supers and declarations, the score or
// mode panel and the screen wipe.
#include "stage/hud.h"

#include <algorithm>
#include <cstdint>
#include <numbers>

#include "bosses/boss.h"
#include "common/arith.h"
#include "common/slots.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/startup.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// Catalogue rows.
constexpr int kRowVignette = 10;     // p_ef_10
constexpr int kRowOrb = 16;          // p_ef_16: two orb layers and a burst
constexpr int kRowPlateSpinner = 209;  // spef_03
constexpr int kRowPlateEmblem = 210;   // spef_04
constexpr int kRowBossNames = 211;     // spn
constexpr int kRowSuperNames = 212;    // spnp
constexpr int kRowModeLabels = 272;  // font_39
constexpr int kRowCaption = 279;     // tit01
constexpr int kRowFrame = 280;       // status00: top and bottom frame
constexpr int kRowGaugeBack = 281;   // status01
constexpr int kRowLevel = 282;       // status02: level digits
constexpr int kRowLevelGlow = 283;   // status03
constexpr int kRowGaugeFlash = 285;  // status05
constexpr int kRowPlate = 286;       // status06
constexpr int kRowPip = 287;         // status07
constexpr int kRowSideFrame = 290;   // status10
constexpr int kRowLevelMax = 293;    // status13
constexpr int kRowFade = 308;        // fade00
constexpr int kRowSuperFlash = 320;  // tenkei00
constexpr int kRowBossGauge = 342;   // bossgauge00: life, background and armor rows
constexpr int kRowBossFrame = 343;   // bossgauge01
constexpr int kRowBossEnds = 344;    // bossgauge02

constexpr int POWER_LEVEL_COST = 500;
constexpr int POWER_LEVEL_MAX = 9;
constexpr int BOSS_BAR_WIDTH = 296;
constexpr int BOSS_PIPS = 5;
constexpr int SEPARATOR_GLYPH = 66;
// Rows of bossgauge00 (15 pixels each): the life bar, the ground, the armor bar.
constexpr int BOSS_LIFE_ROW = 0, BOSS_BACK_ROW = 15, BOSS_ARMOR_ROW = 30;
constexpr int BOSS_LIFE_HEIGHT = 9, BOSS_BACK_HEIGHT = 15, BOSS_ARMOR_HEIGHT = 6;

// How far the HUD is pushed off screen: s sideways, t down.
struct HudOffsets {
  int s, t;
};

const ImageEntry& Cell(int row, int cell = 0) { return CatalogueImage(row, cell); }

void Centred(const ImageEntry& image, int x, int y, double scale = 1.0, double angle = 0.0, int mirror = 0) {
  DrawImageRotated(x, y, scale, angle, image.handle, 1, mirror);
}

// (frameCounter / 2) mod 2.
int Flicker() { return Mod(frameCounter / 2, 2); }

// The breathing wave at n times the HUD's phase, -1..1.
float Breathing(int n) {
  const int phase = slowMotionFrames > 0 ? Mod(subStep + 4 * G_TIME, 180) : Mod(G_TIME, 180);
  return NegSinOf(n * phase);
}
// The gauges breathe once per 180 frames.
constexpr int GAUGE_BREATH = 4;

// A bar `full` pixels long filled value / max; empty for a max of 0 or less or
// a negative value, never reversed, never past its length.
int BarLength(int value, int max, int full) {
  if (max <= 0 || value <= 0) return 0;
  return static_cast<int>(std::min<int64_t>(full, static_cast<int64_t>(value) * full / max));
}

// ---- 1. Slide and letterbox -----------------------------------------------------

HudOffsets SlideAndLetterbox() {
  const int b = cinemaBarFrames;
  if (b > 0 && ENBU < 720) {
    HudOffsets o{static_cast<int>(0.2 * b * b), static_cast<int>(0.25 * b * b)};
    if (stageClearFrames > 0) o = {115, 144};
    const ImageEntry& fade = Cell(kRowFade);
    SetBlendMode(BLEND_ALPHA, b * 224 / 24);
    DrawImagePart(0, 0, 0, 0, 800, 50, fade.handle, 1, 0);
    DrawImagePart(0, 400, 0, 400, 800, 50, fade.handle, 1, 0);
    SetBlendMode(BLEND_ALPHA, b * 255 / 24);
    Centred(Cell(kRowCaption), 690, 410);
    return o;
  }
  if (stageClearFrames == 0 && ENBU <= 720) {
    if (ENBU < 697) return {0, 0};
    const int d = ENBU - 696;
    return {static_cast<int>(0.2 * d * d), static_cast<int>(0.25 * d * d)};
  }
  return {115, 144};
}

// ---- 4. and 5. Flashes -------------------------------------------------------------

void LowLifeVignette() {
  const int life = player.LIFE;
  if (life >= 130) return;
  SetBlendMode(BLEND_ALPHA, life < 100 ? 160 - Mod(G_TIME, 56) * 48 / 56 : (11700 - 90 * life) / 30);
  Centred(Cell(kRowVignette), 400, 225, 2.0);
}

void SuperFlash() {
  float strength;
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
    if (level == POWER_LEVEL_MAX)
      SetBlendMode(BLEND_ADD, 207 + 48 * Flicker());
    else
      SetBlendMode(BLEND_ALPHA, 96);
    DrawRectangle(310, 423 + t, 490, 450, red, 1);
  }
  // The progress toward the next level shows at every level, level 0 too.
  SetBlendMode(BLEND_ADD, 255);
  DrawRectangle(310, 423 + t, 310 + static_cast<int>((power % POWER_LEVEL_COST) * 0.36), 450, red, 1);
  if (powerFlashFrames != 0) {
    SetBlendMode(BLEND_ADD, 136 * powerFlashFrames / 32);
    Centred(Cell(kRowGaugeFlash, 1), 400, 386 + t);
    Centred(Cell(kRowGaugeFlash, 1), 400, 386 + t);
  }
  const float wave = Breathing(GAUGE_BREATH);
  if (markedEnemyEvent.active != 0) {
    SetBlendMode(BLEND_ADD, 191 + static_cast<int>(64 * wave));
    Centred(Cell(kRowGaugeFlash, 0), 400, 64 - t);
  }
  SetBlendMode(BLEND_ALPHA, 255);
  Centred(Cell(kRowFrame, 0), 400, 35 - t);
  Centred(Cell(kRowFrame, 1), 400, 415 + t);
  Centred(Cell(kRowSideFrame), 24 - o.s, 225, 1.0, 0.0, 1);
  Centred(Cell(kRowSideFrame), 776 + o.s, 225);
  SetBlendMode(BLEND_ALPHA, 64);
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
    const int side = k / 2 * 48 + 69;
    const int x = k % 2 == 0 ? 400 - side : 400 + side;
    const int y = 32 - k / 2 * 11 - o.t;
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
    const int c = m * m * m;
    SetBlendMode(BLEND_ADD, m * 255 / 12);
    Centred(Cell(kRowOrb, 2), x, y, 2.0 - 1.5 * c / 1728.0);
    Centred(Cell(kRowOrb, 2), x, y, 3.0 - 2.5 * c / 1728.0);
  }
}

// ---- 8. Boss gauges -------------------------------------------------------------------

void BossGauges(HudOffsets o) {
  if (BOSS_BATTLETIME <= 0 || (gameMode != GAME_MODE_STORY && gameMode <= GAME_MODE_ENBU)) return;
  const int t = o.t;
  const EnemySlot& boss = enemySlots[0];
  const Handle bars = Cell(kRowBossGauge).handle;
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImagePart(252, 66 - t, 0, BOSS_BACK_ROW, BOSS_BAR_WIDTH, BOSS_BACK_HEIGHT, bars, 1, 0);
  const int life = BarLength(boss.E_LIFE, boss.lifeMax, BOSS_BAR_WIDTH);
  DrawImagePart(252, 66 - t, 0, BOSS_LIFE_ROW, life, BOSS_LIFE_HEIGHT, bars, 1, 0);
  SetBlendMode(BLEND_ADD, Mod(frameCounter, 30) * 128 / 30);
  DrawImagePart(252, 66 - t, 0, BOSS_LIFE_ROW, life, BOSS_LIFE_HEIGHT, bars, 1, 0);
  if (armorBreakFrames > 0) {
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
    SetBlendMode(BLEND_MUL_ALPHA, 255);
    Centred(Cell(f.row, f.cell), 400, f.y - t);
    SetBlendMode(BLEND_ALPHA, 255);
    Centred(Cell(f.row, f.cell), 400, f.y - t);
  }
  for (int i = 0; i < BOSS_PIPS; ++i) Centred(Cell(kRowPip, i < boss.phasesLeft ? 2 : 0), 258 + 12 * i, 60 - t);
}

// ---- 9. Name plates ---------------------------------------------------------------------------

constexpr int LANGUAGE_JAPANESE = 0;

// The running declaration's row, or none.
const SpecialAttackRow* RunningDeclaration() {
  const ActiveSpecial& slot = activeSpecials[BOSS_SPECIAL_SLOT];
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
  const int mid = 400 + side * 300;
  if (timer >= 12) {
    SetBlendMode(BLEND_ALPHA, 255);
    Centred(Cell(kRowPlateEmblem), mid, 43);
    Centred(Cell(kRowPlateSpinner), 400 + side * 360, 24, 1.0, Mod(G_TIME * 4, 720) * std::numbers::pi / 360.0);
  }
  if (!PlateShown(slot)) return;
  const int slide = timer < 24 ? side * 128 * (24 - timer) * (24 - timer) / 576 : 0;
  SetBlendMode(BLEND_ALPHA, 128);
  DrawImageStretched(400 + side * 97 + slide, 30, 400 + side * 420 + slide, 32, Cell(kRowPlate).handle, 1);
  SetBlendMode(BLEND_ALPHA, 255);
  Centred(name, 400 + side * 245 + slide, 20);
}

void NamePlates() {
  const ActiveSpecial& super = activeSpecials[0];
  if (super.active != 0) NamePlate(super, -1, Cell(kRowSuperNames, super.rowIndex));
  const ActiveSpecial& phase = activeSpecials[BOSS_SPECIAL_SLOT];
  const SpecialAttackRow* row = RunningDeclaration();
  if (row == nullptr) return;
  NamePlate(phase, 1, Cell(kRowBossNames, row->bannerIndex));
  if (!PlateShown(phase)) return;
  DrawNumber(782, 40, static_cast<uint64_t>(std::max<int64_t>(0, int64_t{phase.currentBonus} * 10)), 7, 0, 0);
}

// ---- 10. Score or mode panel --------------------------------------------------------------

bool DeclarationRuns() { return RunningDeclaration() != nullptr && PlateShown(activeSpecials[BOSS_SPECIAL_SLOT]); }

// A dark plate behind a panel line.
void PanelPlate(int c, int y1, int y2) {
  SetColorScale(0, 0, 0);
  SetBlendMode(BLEND_ALPHA, 96);
  DrawImageStretched(640 + c, y1, 850, y2, Cell(kRowPlate).handle, 1);
  SetColorScale(255, 255, 255);
}

void ScorePanel(HudOffsets o) {
  if (DeclarationRuns()) return;
  const int s = o.s, c = 2 * o.s;
  switch (gameMode) {
    case GAME_MODE_STORY:
      PanelPlate(c, 9, 26);
      SetBlendMode(BLEND_ALPHA, 255);
      DrawNumber(787 + s, 16, static_cast<uint64_t>(std::max<int64_t>(0, int64_t{score} * 10)), 7, 3, 0);
      return;
    case GAME_MODE_PRACTICE:
    case GAME_MODE_ENBU: {
      struct Line {
        int y1, y2, y, value, font;
      };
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
      const uint32_t* time = SlotAt(bossRushSpellTime, difficulty);
      DrawTime(787 + s, 16, time != nullptr ? *time : 0, 4, 1);
      const ImageEntry& separator = ImageAt(numberGlyphs, SEPARATOR_GLYPH);
      Centred(separator, 766 + s, 15, 0.75);
      Centred(separator, 733 + s, 15, 0.75);
      return;
    }
    default:
      return;
  }
}

// ---- 14. Screen wipe ------------------------------------------------------------------------

void ScreenWipe() {
  const int w = wipeFrames;
  if (w <= 0 || w >= 180) return;
  int mask = 1, border = 0;
  if (w >= 150)
    border = (w - 150) * 255 / 30;
  else if (w <= 60 && w >= 30)
    border = (w - 30) * 255 / 30;
  else if (w < 30)
    mask = 0, border = (30 - w) * 255 / 30;
  SetBlendMode(BLEND_NONE, 255);
  DrawImageWithTransitionMask(0, 0, Cell(kRowFade).handle, 1, blendImages[mask], border, 128);
}

}  // namespace

void DrawHud() {
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  // While the boss is down only the wipe remains.
  if (bossDownFrames == 0) {
    const HudOffsets o = SlideAndLetterbox();
    LowLifeVignette();
    SuperFlash();
    PowerGauge(o);
    SubGaugeOrbs(o);
    BossGauges(o);
    NamePlates();
    ScorePanel(o);
    SetBlendMode(BLEND_ALPHA, 255);
    DrawTutorialPopup();
  }
  ScreenWipe();
}
