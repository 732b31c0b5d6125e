// The low effect layer's recipes, one routine per row of its table (a row
// that groups several kinds is one routine under its first kind, which tells
// the kinds apart by the slot's kind). The slot loop is in low_layer.cpp.
#pragma once

#include "effects/effect_recipe.h"

// Sparks, streaks, flashes, bursts and the first boss's pieces (kinds 0..60).
void DrawLowKind0(const RecipeSlot& r);  // 0 and 4: the spark
void DrawLowKind1(const RecipeSlot& r);  // the streak and its twinkle
void DrawLowKind2(const RecipeSlot& r);  // the flash
void DrawLowKind3(const RecipeSlot& r);
void DrawLowKind8(const RecipeSlot& r);
void DrawLowKind9(const RecipeSlot& r);
void DrawLowKind10(const RecipeSlot& r);
void DrawLowKind11(const RecipeSlot& r);
void DrawLowKind13(const RecipeSlot& r);
void DrawLowKind14(const RecipeSlot& r);
void DrawLowKind15(const RecipeSlot& r);
void DrawLowKind16(const RecipeSlot& r);
void DrawLowKind17(const RecipeSlot& r);
void DrawLowKind18(const RecipeSlot& r);
void DrawLowKind19(const RecipeSlot& r);  // 19, 20, 77: smoke and dust
void DrawLowKind21(const RecipeSlot& r);
void DrawLowKind24(const RecipeSlot& r);  // the stage-0 boss's launcher
void DrawLowKind31(const RecipeSlot& r);
void DrawLowKind32(const RecipeSlot& r);
void DrawLowKind33(const RecipeSlot& r);
void DrawLowKind34(const RecipeSlot& r);
void DrawLowKind36(const RecipeSlot& r);
void DrawLowKind37(const RecipeSlot& r);  // 37, 67, 73, 81, 126, 168: one square each
void DrawLowKind43(const RecipeSlot& r);
void DrawLowKind44(const RecipeSlot& r);
void DrawLowKind46(const RecipeSlot& r);  // the stage-1 boss burst
void DrawLowKind47(const RecipeSlot& r);
void DrawLowKind51(const RecipeSlot& r);
void DrawLowKind52(const RecipeSlot& r);  // the stage-1 boss blast
void DrawLowKind53(const RecipeSlot& r);
void DrawLowKind54(const RecipeSlot& r);
void DrawLowKind56(const RecipeSlot& r);  // 56, 60, 65, 121: smoke
void DrawLowKind57(const RecipeSlot& r);
void DrawLowKind58(const RecipeSlot& r);
void DrawLowKind161(const RecipeSlot& r);  // 161 and 63: the ring

// Kinds 61..169 (low_recipes_late.cpp).
void DrawLowKind61(const RecipeSlot& r);  // 61, 122
void DrawLowKind62(const RecipeSlot& r);
void DrawLowKind66(const RecipeSlot& r);
void DrawLowKind74(const RecipeSlot& r);
void DrawLowKind75(const RecipeSlot& r);  // 75, 96, 149: lightning ribbons
void DrawLowKind76(const RecipeSlot& r);
void DrawLowKind79(const RecipeSlot& r);  // 79, 146
void DrawLowKind80(const RecipeSlot& r);  // 80, 85
void DrawLowKind83(const RecipeSlot& r);
void DrawLowKind88(const RecipeSlot& r);
void DrawLowKind90(const RecipeSlot& r);
void DrawLowKind91(const RecipeSlot& r);
void DrawLowKind100(const RecipeSlot& r);  // 100, 148
void DrawLowKind102(const RecipeSlot& r);  // 102, 104, 169: target markers
void DrawLowKind105(const RecipeSlot& r);  // 105, 159: slow target markers
void DrawLowKind106(const RecipeSlot& r);
void DrawLowKind116(const RecipeSlot& r);
void DrawLowKind123(const RecipeSlot& r);  // 123, 125, 158
void DrawLowKind129(const RecipeSlot& r);
void DrawLowKind133(const RecipeSlot& r);
void DrawLowKind134(const RecipeSlot& r);
void DrawLowKind135(const RecipeSlot& r);
void DrawLowKind140(const RecipeSlot& r);  // 140, 141: three bars each
void DrawLowKind142(const RecipeSlot& r);
void DrawLowKind145(const RecipeSlot& r);
void DrawLowKind150(const RecipeSlot& r);  // 150, 151, 152
void DrawLowKind156(const RecipeSlot& r);
void DrawLowKind160(const RecipeSlot& r);
void DrawLowKind164(const RecipeSlot& r);
void DrawLowKind167(const RecipeSlot& r);

// Kinds 11 and 160: a twinkling sparkle, its cell by the slot's parity, at
// the blend ADD `amount`, turned.
void DrawSparkle(const RecipeSlot& r, double amount, double scale);
// Their flicker (G mod 4) / 2 * 48 + 128: two levels in turn, G the effect clock.
double SparkleLevel();

// The square flash of kinds 100 and 139 in the colour set: ADD 255 (fading
// over the last 6 ticks), p_ef_13 facing the eye, half-size 160 - 10p, turns
// (param, 140, angle).
void DrawFlashSquare(const RecipeSlot& r);

// The e_ef_27 bar of kinds 49, 80 and 85: turned by the slot's angle,
// centred 800 pixels out from its point along it (world coordinates, no
// shake), 1,600 long and 56k thick.
void DrawReachingBar(const RecipeSlot& r, double k);
// Its width factor k: 0.1 from life `thinFrom` up, widening to 1 over the
// next 8 ticks, then `full`.
double ReachingBarWidth(const RecipeSlot& r, int thinFrom, double full);
// ADD 255 (fading over the last 12 ticks) and two orthographic squares of the
// image, turns (param, 130, trunc(angle + 2p^2) mod 720): kinds 27 and 58.
void DrawSpinningPair(const RecipeSlot& r, const ImageEntry& image, double halfSize);

// The slow target marker of kinds 105 and 159 (shown below life 8, shrinking
// away by life 16) at a world point, drawn without adding the shake.
void DrawSlowMarker(const RecipeSlot& r, WorldPoint at);

// Frame `frame` of action `action` of the stage-0 boss's sheet (its motion
// slot), unscaled at the screen point: as stored with its top-left at
// (X - pivotX, Y - pivotY), or mirrored with its top-left at
// (X - (cellWidth - pivotX), Y - pivotY). Nothing for a slot, action or frame
// outside the tables.
void DrawBossSheetFrame(int x, int y, int action, int frame, bool asStored);
// The same frame's image and record (nullptr outside the tables).
const ImageEntry& BossSheetImage(int action, int frame);
