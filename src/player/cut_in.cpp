// The full-screen cut-in that announces a special: the character's super
// (slot 0) or a boss declaration (slot 2), a fixed timeline of layers driven
// by the slot's cut-in countdown g, with e = S - g frames gone.
#include "bosses/boss.h"
#include "common/arith.h"
#include "common/slots.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

constexpr int kRowOverlay = 206;     // spef_00: 8 animated cells
constexpr int kRowTitle = 207;       // spef_01: 10 title characters
constexpr int kRowBarEdge = 208;     // spef_02
constexpr int kRowBossNames = 211;   // spn: the declarations' names, translated
constexpr int kRowSuperNames = 212;  // spnp: the supers' names, translated

constexpr int SUPER_FRAMES = 92;
constexpr int DECLARATION_FRAMES = 142;
constexpr int LANGUAGE_JAPANESE = 0;

// The character's pictures in cutInImages; the names follow from entry 3.
constexpr int CUT_A = 0, CUT_B = 1, CUT_C = 2, CUT_SUPER_NAMES = 3;
// The stage's pictures in stageCutImages; the names follow from entry 2.
constexpr int STAGE_CUT_A = 0, STAGE_CUT_B = 1, STAGE_CUT_NAMES = 2, STAGE_CUT_C = 7;

// The title characters of a declaration: c, d, b, and a fourth cell a when a is 0.
struct TitleCells {
  int c, d, b, a;
};
constexpr TitleCells kTitleDefault{0, 0, 0, 9};
constexpr TitleCells kTitleFirst{0, 1, 2, 9};
constexpr TitleCells kTitleSecond{0, 1, 3, 9};
constexpr TitleCells kTitleThird{0, 1, 4, 9};
constexpr TitleCells kTitleLast{7, 8, 0, 9};
constexpr TitleCells kTitleFinal{9, 7, 8, 0};

// Stages 0..5 by k (the row less one on stages 0..3, the row itself on 4 and 5).
constexpr int TITLE_STEPS = 5;
constexpr TitleCells kStageTitles[][TITLE_STEPS] = {
    {kTitleFirst, kTitleDefault, kTitleSecond, kTitleLast, kTitleFinal},  // stage 0
    {kTitleFirst, kTitleDefault, kTitleSecond, kTitleLast, kTitleFinal},  // stage 1
    {kTitleFirst, kTitleDefault, kTitleSecond, kTitleLast, kTitleFinal},  // stage 2
    {kTitleFirst, kTitleSecond, kTitleDefault, kTitleLast, kTitleFinal},  // stage 3
    {kTitleFirst, kTitleDefault, kTitleSecond, kTitleLast, kTitleFinal},  // stage 4
    {kTitleFirst, kTitleSecond, kTitleThird, kTitleLast, kTitleFinal},    // stage 5
};
static_assert(sizeof kStageTitles / sizeof kStageTitles[0] == 6);
// Stage 6 by row.
constexpr TitleCells kLastStageTitles[] = {kTitleFirst, kTitleLast};
static_assert(sizeof kLastStageTitles / sizeof kLastStageTitles[0] == 2);

TitleCells TitleFor(int stage, int row) {
  if (stage == 6) return row >= 0 && row < 2 ? kLastStageTitles[row] : kTitleDefault;
  if (stage < 0 || stage > 5) return kTitleDefault;
  const int k = stage <= 3 ? row - 1 : row;
  return k >= 0 && k < TITLE_STEPS ? kStageTitles[stage][k] : kTitleDefault;
}

// ---- Layer helpers ----------------------------------------------------------

void Fill(int y1, int y2, ScreenColor color) { DrawRectangle(0, y1, 800, y2, color, 1); }

void FullScreen(const ImageEntry& image) { DrawImageStretched(0, 0, 800, 450, image.handle, 1); }

void Centred(const ImageEntry& image, double scale, int x = 400, int y = 225) {
  DrawImageRotated(x, y, scale, 0.0, image.handle, 1, 0);
}

void BarEdge(int y) {
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImageStretched(0, y - 13, 800, y + 13, CatalogueImage(kRowBarEdge, 0).handle, 1);
}

// A band of the screen turned upside down in colour, with its bar edges.
void InvertBand(int y1, int y2, bool edges) {
  SetBlendMode(BLEND_INV_DEST, 255);
  Fill(y1, y2, colorWhite);
  if (!edges) return;
  BarEdge(y1);
  BarEdge(y2);
}

// The super's darkening: a black veil, then the screen inverted.
void Darken(int y1, int y2) {
  SetBlendMode(BLEND_ALPHA, 96);
  Fill(y1, y2, colorBlack);
  SetBlendMode(BLEND_INV_DEST, 255);
  Fill(y1, y2, colorWhite);
}

void Overlay(int g, int amount) {
  SetBlendMode(BLEND_MUL_ALPHA, amount);
  FullScreen(CatalogueImage(kRowOverlay, Mod(g / 2, 8)));
}

// The name at full strength with its three glows while g is above `glowEnd`;
// the glows grow by e - e0.
void NameWithGlows(const ImageEntry& name, int g, int glowEnd, int e0, int e) {
  SetBlendMode(BLEND_ALPHA, 255);
  Centred(name, 1.0);
  if (g <= glowEnd) return;
  const int over = g - glowEnd;
  SetBlendMode(BLEND_ADD, over * 96 / 16);
  Centred(name, (e - e0) * 0.01 + 1.0);
  SetBlendMode(BLEND_ADD, over * 72 / 16);
  Centred(name, (e - e0) * 0.02 + 1.0);
  SetBlendMode(BLEND_ADD, over * 48 / 16);
  Centred(name, (e - e0) * 0.03 + 1.0);
}

// The last portrait fading away and a brightening copy of it growing, over
// the last 16 frames; `scale` is the portrait's own.
void PortraitFadeOut(const ImageEntry& last, int g, double scale) {
  Centred(last, scale);
  SetBlendMode(BLEND_ADD, g * 4);
  Centred(last, (16 - g) * 0.02 + scale);
}

// The translated name: over the 16 frames above `rest` it zooms in about its
// pivot at (pivotX, 80); from `rest` down it sits centred at (restX, y) until
// the slot's second clock reaches 24, rising to 20 over the last 16 frames.
void TranslatedName(const ImageEntry& name, int g, int rest, int pivotX, int placeX, int restX,
                    const ActiveSpecial& slot) {
  if (language == LANGUAGE_JAPANESE) return;
  if (g > rest && g <= rest + 16) {
    SetBlendMode(BLEND_ALPHA, (rest + 16 - g) * 255 / 16);
    DrawImageRotatedAbout(placeX, 80, pivotX, 12, (g - rest) * 0.25 + 1.0, 0.0, name.handle, 1, 0);
  } else if (g <= rest && slot.loopTime2 < 24) {
    SetBlendMode(BLEND_NONE, 255);
    Centred(name, 1.0, restX, g > 16 ? 80 : g * g * 60 / 256 + 20);
  }
}

// ---- The super's cut-in (S = 92) ---------------------------------------------

void DrawSuperCutIn(const ActiveSpecial& slot) {
  const int g = slot.cutInTimer;
  const int e = SUPER_FRAMES - g;
  const ImageEntry& a = ImageAt(cutInImages, CUT_A);
  const ImageEntry& b = ImageAt(cutInImages, CUT_B);
  const ImageEntry& c = ImageAt(cutInImages, CUT_C);
  const ImageEntry& name = ImageAt(cutInImages, CUT_SUPER_NAMES + slot.rowIndex);
  const double still = (e - 32) * 0.0005 + 1.0;  // the portrait's slow drift

  if (g >= 13 && g <= 60) Darken(0, 450);
  if (g >= 5 && g <= 12) {
    const int h = (g - 4) * (g - 4) * 225 / 64;
    Darken(0, h);
    Darken(450 - h, 450);
    BarEdge(h);
    BarEdge(450 - h);
  }
  if (g >= 9) Overlay(g, g > 44 ? e * 32 / 48 : 32);

  if (g >= 61 && g <= 72) {
    SetBlendMode(BLEND_ALPHA, (e - 20) * (e - 20) * 255 / 144);
    Centred(a, (g - 60) * 0.25 + 1.0);
    SetBlendMode(BLEND_MUL_ALPHA, (e - 20) * 255 / 12);
    Centred(b, (g - 60) * 0.5 + 2.0);
    Centred(b, (g - 60) * 0.5 + 2.0);
  } else if (g >= 45 && g <= 60) {
    SetBlendMode(BLEND_ALPHA, 255);
    Centred(a, still);
    SetBlendMode(BLEND_MUL_ALPHA, (g - 44) * 255 / 16);
    Centred(b, (e - 32) * 0.001 + 2.0);
    Centred(b, (e - 32) * 0.001 + 2.0);
  } else if (g >= 17 && g <= 44) {
    SetBlendMode(BLEND_ALPHA, 255);
    Centred(c, still);
    SetBlendMode(BLEND_ALPHA, (g - 16) * 255 / 28);
    Centred(a, still);
  } else if (g >= 1 && g <= 16) {
    SetBlendMode(BLEND_ALPHA, g * 255 / 16);
    PortraitFadeOut(c, g, still);
  }

  if (g >= 17 && g <= 60) NameWithGlows(name, g, 44, 32, e);
  if (g >= 1 && g <= 16) {
    SetBlendMode(BLEND_ALPHA, g * 128 / 16);
    Centred(name, 1.0);
  }
  // The name stays faintly until the super's action ends.
  if (g < 16) {
    SetBlendMode(BLEND_ALPHA, 12);
    Centred(name, 1.0);
  }
  TranslatedName(CatalogueImage(kRowSuperNames, slot.rowIndex), g, 60, 0, 27, 155, slot);
}

// ---- A declaration's cut-in (S = 142) ------------------------------------------

void DrawTitle(int g, int e, const ActiveSpecial& slot) {
  const TitleCells t = TitleFor(stageNumber, slot.rowIndex);
  const int cells[4] = {t.c, t.d, t.b, t.a};
  const int count = t.a == 0 ? 4 : 3;
  const int left = t.a == 0 ? 280 : 320;
  double scale;
  if (g > 134) {
    SetBlendMode(BLEND_ALPHA, e * 255 / 8);
    scale = (g - 134) * 0.2 + 1.0;
  } else {
    SetBlendMode(BLEND_ALPHA, g >= 111 ? 255 : (g - 102) * 255 / 8);
    scale = (e - 8) * 0.01 + 1.0;
  }
  for (int i = 0; i < count; ++i) Centred(CatalogueImage(kRowTitle, cells[i]), scale, left + 80 * i);
}

void DrawStagePortraits(int g, int e) {
  const ImageEntry& a = ImageAt(stageCutImages, STAGE_CUT_A);
  const ImageEntry& b = ImageAt(stageCutImages, STAGE_CUT_B);
  const ImageEntry& c = ImageAt(stageCutImages, STAGE_CUT_C);
  const double still = (e - 48) * 0.0005 + 1.0;
  if (g >= 95 && g <= 106) {
    SetBlendMode(BLEND_ALPHA, (e - 36) * 255 / 12);
    Centred(a, (g - 94) * 0.25 + 1.0);
    SetBlendMode(BLEND_MUL_ALPHA, (e - 36) * 255 / 12);
    Centred(b, (g - 94) * 0.5 + 2.0);
  } else if (g >= 17 && g <= 94) {
    SetBlendMode(BLEND_ALPHA, 255);
    Centred(a, still);
    if (g < 78) {
      SetBlendMode(BLEND_ALPHA, g > 32 ? (e - 64) * 255 / 46 : 255);
      Centred(c, still);
    }
    if (g > 62) {
      SetBlendMode(BLEND_MUL_ALPHA, (g - 62) * 255 / 32);
      Centred(b, (e - 48) * 0.001 + 2.0);
    }
  } else if (g >= 1 && g <= 16) {
    SetBlendMode(BLEND_ALPHA, g * 255 / 16);
    Centred(a, still);
    PortraitFadeOut(c, g, still);
  }
}

void DrawDeclarationCutIn(const ActiveSpecial& slot, const SpecialAttackRow& row) {
  const int g = slot.cutInTimer;
  const int e = DECLARATION_FRAMES - g;
  const ImageEntry& name = ImageAt(stageCutImages, STAGE_CUT_NAMES + row.bannerIndex);

  if (g >= 35 && g <= 94) {
    SetBlendMode(BLEND_MUL_ALPHA, 255);
    Fill(0, 450, colorBlack);
  } else if (g >= 9 && g <= 34) {
    SetBlendMode(BLEND_MUL_ALPHA, (g - 8) * 255 / 12);
    Fill(0, 450, colorBlack);
  }

  if (g >= 135) {
    const int u = (g - 134) * (g - 134) * 25 / 64;  // opens from the middle
    InvertBand(200 + u, 250 - u, true);
  } else if (g >= 111) {
    InvertBand(200, 250, true);
  } else if (g >= 103) {
    const int u = (g - 102) * (g - 102) * 200 / 64;  // opens to the whole screen
    InvertBand(u, 450 - u, true);
  } else if (g >= 9) {
    InvertBand(0, 450, false);
  } else if (g >= 1) {
    const int u = g * g * 225 / 64;  // closes to the middle
    InvertBand(225 - u, 225 + u, true);
  }

  if (g >= 103) DrawTitle(g, e, slot);
  if (g >= 9 && g <= 94) Overlay(g, g > 62 ? (e - 48) * 16 / 32 : 16);
  if (stageNumber >= 0 && stageNumber <= 5) DrawStagePortraits(g, e);

  if (g >= 17 && g <= 94) NameWithGlows(name, g, 78, 48, e);
  if (g >= 1 && g <= 16) {
    SetBlendMode(BLEND_ALPHA, g * 128 / 16);
    Centred(name, 1.0);
  }
  TranslatedName(CatalogueImage(kRowBossNames, row.bannerIndex), g, 78, 256, 773, 645, slot);
}

}  // namespace

void DrawCutIn() {
  const ActiveSpecial& super = activeSpecials[0];
  if (super.active != 0) {
    DrawSuperCutIn(super);
    return;
  }
  const ActiveSpecial& phase = activeSpecials[BOSS_SPECIAL_SLOT];
  if (phase.active == 0) return;
  const SpecialAttackRow* row = SlotAt(bossPhaseRows, phase.rowIndex);
  if (row != nullptr && (row->rowKind == ROW_KIND_SPECIAL || row->rowKind == ROW_KIND_LAST))
    DrawDeclarationCutIn(phase, *row);
}
