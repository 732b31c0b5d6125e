// The high effect layer's recipes, one routine per row of its table (a row
// that groups several kinds is one routine under its first kind, which tells
// the kinds apart by the slot's kind). Kinds whose high recipe is the low
// one (15, 20, 75, 76, 96) run the low layer's routine. The slot loop is in
// high_layer.cpp.
#pragma once

#include "effects/effect_recipe.h"

// Kinds 12 to 77 (high_recipes.cpp).
void DrawHighKind12(const RecipeSlot& r);
void DrawHighKind19(const RecipeSlot& r);
void DrawHighKind22(const RecipeSlot& r);  // 22, 38: rain and streaks of the marked-enemy event
void DrawHighKind23(const RecipeSlot& r);  // the laser
void DrawHighKind25(const RecipeSlot& r);  // 25, 162
void DrawHighKind26(const RecipeSlot& r);
void DrawHighKind27(const RecipeSlot& r);
void DrawHighKind28(const RecipeSlot& r);
void DrawHighKind29(const RecipeSlot& r);  // 29, 42: emotion icons
void DrawHighKind35(const RecipeSlot& r);
void DrawHighKind39(const RecipeSlot& r);
void DrawHighKind40(const RecipeSlot& r);
void DrawHighKind41(const RecipeSlot& r);
void DrawHighKind43(const RecipeSlot& r);
void DrawHighKind45(const RecipeSlot& r);
void DrawHighKind48(const RecipeSlot& r);
void DrawHighKind49(const RecipeSlot& r);
void DrawHighKind50(const RecipeSlot& r);
void DrawHighKind55(const RecipeSlot& r);
void DrawHighKind59(const RecipeSlot& r);
void DrawHighKind64(const RecipeSlot& r);
void DrawHighKind68(const RecipeSlot& r);
void DrawHighKind69(const RecipeSlot& r);
void DrawHighKind70(const RecipeSlot& r);
void DrawHighKind71(const RecipeSlot& r);
void DrawHighKind72(const RecipeSlot& r);
void DrawHighKind77(const RecipeSlot& r);

// Kinds 84 to 173 (high_recipes_late.cpp).
void DrawHighKind84(const RecipeSlot& r);
void DrawHighKind86(const RecipeSlot& r);  // 86, 124
void DrawHighKind87(const RecipeSlot& r);
void DrawHighKind89(const RecipeSlot& r);
void DrawHighKind93(const RecipeSlot& r);
void DrawHighKind94(const RecipeSlot& r);  // 94, 95
void DrawHighKind97(const RecipeSlot& r);
void DrawHighKind98(const RecipeSlot& r);
void DrawHighKind99(const RecipeSlot& r);   // 99, 138, 157
void DrawHighKind100(const RecipeSlot& r);  // 100, 139
void DrawHighKind101(const RecipeSlot& r);
void DrawHighKind103(const RecipeSlot& r);
void DrawHighKind107(const RecipeSlot& r);
void DrawHighKind108(const RecipeSlot& r);
void DrawHighKind110(const RecipeSlot& r);  // 110, 144
void DrawHighKind111(const RecipeSlot& r);
void DrawHighKind112(const RecipeSlot& r);
void DrawHighKind113(const RecipeSlot& r);
void DrawHighKind115(const RecipeSlot& r);
void DrawHighKind117(const RecipeSlot& r);  // 117, 118
void DrawHighKind119(const RecipeSlot& r);  // 119, 120
void DrawHighKind127(const RecipeSlot& r);
void DrawHighKind128(const RecipeSlot& r);
void DrawHighKind130(const RecipeSlot& r);
void DrawHighKind131(const RecipeSlot& r);
void DrawHighKind132(const RecipeSlot& r);
void DrawHighKind136(const RecipeSlot& r);
void DrawHighKind137(const RecipeSlot& r);
void DrawHighKind143(const RecipeSlot& r);
void DrawHighKind147(const RecipeSlot& r);
void DrawHighKind153(const RecipeSlot& r);
void DrawHighKind163(const RecipeSlot& r);
void DrawHighKind165(const RecipeSlot& r);
void DrawHighKind166(const RecipeSlot& r);
void DrawHighKind170(const RecipeSlot& r);
void DrawHighKind171(const RecipeSlot& r);  // 171, 173
void DrawHighKind172(const RecipeSlot& r);

// The amount factor of the marked-enemy event's effects: over the event's
// last 32 ticks (duration - time + subStep / 4 in slow motion) / 32, else 1;
// 1 as well when `fades` is false.
double MarkedEventFade(bool fades);

// The ribbon image chosen by the slot's parity: p_ef_56 for even slots,
// p_ef_57 for odd ones.
const ImageEntry& ParityRibbonImage(const RecipeSlot& r);
