// The high effect layer: every effect of slots 511 to 767 by its kind's
// recipe. Drawn after the attack objects and before the foreground, over the
// actors.
#include <array>

#include "effects/high_recipes.h"
#include "effects/low_recipes.h"
#include "stage/camera.h"

namespace {

using HighRecipe = void (*)(const RecipeSlot&);

constexpr int kHighKindFirst = 12;
constexpr int kHighKindLast = 173;
constexpr int kHighRecipeCount = 81;

// The recipe of each kind 0..173; nullptr: the kind draws nothing here.
// The builder counts the kinds it fills (a kind filled twice spoils the count)
// instead of comparing the addresses afterwards, which GCC's sanitizer builds
// cannot do at compile time.
struct HighRecipeTable {
  std::array<HighRecipe, kHighKindLast + 1> recipes{};
  int count = 0;
};
constexpr HighRecipeTable kHighRecipeTable = [] {
  HighRecipeTable table;
  const auto set = [&table](std::initializer_list<int> kinds, HighRecipe recipe) {
    for (int kind : kinds) {
      table.count += table.recipes[kind] == nullptr ? 1 : -1000;
      table.recipes[kind] = recipe;
    }
  };
  set({12}, DrawHighKind12);
  set({15}, DrawLowKind15);  // as the low layer
  set({19}, DrawHighKind19);
  set({20}, DrawLowKind19);  // the low layer's dust
  set({22, 38}, DrawHighKind22);
  set({23}, DrawHighKind23);
  set({25, 162}, DrawHighKind25);
  set({26}, DrawHighKind26);
  set({27}, DrawHighKind27);
  set({28}, DrawHighKind28);
  set({29, 42}, DrawHighKind29);
  set({35}, DrawHighKind35);
  set({39}, DrawHighKind39);
  set({40}, DrawHighKind40);
  set({41}, DrawHighKind41);
  set({43}, DrawHighKind43);
  set({45}, DrawHighKind45);
  set({48}, DrawHighKind48);
  set({49}, DrawHighKind49);
  set({50}, DrawHighKind50);
  set({55}, DrawHighKind55);
  set({59}, DrawHighKind59);
  set({64}, DrawHighKind64);
  set({68}, DrawHighKind68);
  set({69}, DrawHighKind69);
  set({70}, DrawHighKind70);
  set({71}, DrawHighKind71);
  set({72}, DrawHighKind72);
  set({75, 96}, DrawLowKind75);  // the low layer's lightning ribbons
  set({76}, DrawLowKind76);      // as the low layer
  set({77}, DrawHighKind77);
  set({84}, DrawHighKind84);
  set({86, 124}, DrawHighKind86);
  set({87}, DrawHighKind87);
  set({89}, DrawHighKind89);
  set({93}, DrawHighKind93);
  set({94, 95}, DrawHighKind94);
  set({97}, DrawHighKind97);
  set({98}, DrawHighKind98);
  set({99, 138, 157}, DrawHighKind99);
  set({100, 139}, DrawHighKind100);
  set({101}, DrawHighKind101);
  set({103}, DrawHighKind103);
  set({107}, DrawHighKind107);
  set({108}, DrawHighKind108);
  set({110, 144}, DrawHighKind110);
  set({111}, DrawHighKind111);
  set({112}, DrawHighKind112);
  set({113}, DrawHighKind113);
  set({115}, DrawHighKind115);
  set({117, 118}, DrawHighKind117);
  set({119, 120}, DrawHighKind119);
  set({127}, DrawHighKind127);
  set({128}, DrawHighKind128);
  set({130}, DrawHighKind130);
  set({131}, DrawHighKind131);
  set({132}, DrawHighKind132);
  set({136}, DrawHighKind136);
  set({137}, DrawHighKind137);
  set({143}, DrawHighKind143);
  set({147}, DrawHighKind147);
  set({153}, DrawHighKind153);
  set({163}, DrawHighKind163);
  set({165}, DrawHighKind165);
  set({166}, DrawHighKind166);
  set({170}, DrawHighKind170);
  set({171, 173}, DrawHighKind171);
  set({172}, DrawHighKind172);
  return table;
}();
constexpr const std::array<HighRecipe, kHighKindLast + 1>& kHighRecipes = kHighRecipeTable.recipes;

static_assert(kHighRecipeTable.count == kHighRecipeCount);

}  // namespace

bool HasHighRecipe(int kind) {
  return kind >= kHighKindFirst && kind <= kHighKindLast && kHighRecipes[kind] != nullptr;
}

void DrawHighEffects() {
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  const int shake = GetShakeOffset();
  for (int slot = EFFECT_HIGH_FIRST; slot < EFFECT_COUNT; ++slot) {
    const EffectSlot& e = effects[slot];
    if (e.active != 1 || e.isTrailSegment != 0) continue;  // segments draw only in their chain's ribbon
    if (!HasHighRecipe(e.kind)) continue;
    kHighRecipes[e.kind](MakeRecipeSlot(e, slot, shake));
  }
}
