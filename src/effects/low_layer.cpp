// The low effect layer: the hit-zoom overlay, then every effect of slots 0 to
// 511 by its kind's recipe. Drawn after the enemies and before the character.
#include <array>

#include "effects/low_recipes.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/camera.h"

namespace {

// ---- The recipe table ------------------------------------------------------------

using LowRecipe = void (*)(const RecipeSlot&);

constexpr int kLowKindLast = 169;
constexpr int kLowRecipeCount = 91;

// The recipe of each kind 0..169; nullptr: the kind draws nothing here.
// The builder counts the kinds it fills (a kind filled twice spoils the count)
// instead of comparing the addresses afterwards, which GCC's sanitizer builds
// cannot do at compile time.
struct LowRecipeTable {
  std::array<LowRecipe, kLowKindLast + 1> recipes{};
  int count = 0;
};
constexpr LowRecipeTable kLowRecipeTable = [] {
  LowRecipeTable table;
  const auto set = [&table](std::initializer_list<int> kinds, LowRecipe recipe) {
    for (int kind : kinds) {
      table.count += table.recipes[kind] == nullptr ? 1 : -1000;
      table.recipes[kind] = recipe;
    }
  };
  set({0, 4}, DrawLowKind0);
  set({1}, DrawLowKind1);
  set({2}, DrawLowKind2);
  set({3}, DrawLowKind3);
  set({8}, DrawLowKind8);
  set({9}, DrawLowKind9);
  set({10}, DrawLowKind10);
  set({11}, DrawLowKind11);
  set({13}, DrawLowKind13);
  set({14}, DrawLowKind14);
  set({15}, DrawLowKind15);
  set({16}, DrawLowKind16);
  set({17}, DrawLowKind17);
  set({18}, DrawLowKind18);
  set({19, 20, 77}, DrawLowKind19);
  set({21}, DrawLowKind21);
  set({24}, DrawLowKind24);
  set({31}, DrawLowKind31);
  set({32}, DrawLowKind32);
  set({33}, DrawLowKind33);
  set({34}, DrawLowKind34);
  set({36}, DrawLowKind36);
  set({37, 67, 73, 81, 126, 168}, DrawLowKind37);
  set({43}, DrawLowKind43);
  set({44}, DrawLowKind44);
  set({46}, DrawLowKind46);
  set({47}, DrawLowKind47);
  set({51}, DrawLowKind51);
  set({52}, DrawLowKind52);
  set({53}, DrawLowKind53);
  set({54}, DrawLowKind54);
  set({56, 60, 65, 121}, DrawLowKind56);
  set({57}, DrawLowKind57);
  set({58}, DrawLowKind58);
  set({61, 122}, DrawLowKind61);
  set({62}, DrawLowKind62);
  set({63, 161}, DrawLowKind161);
  set({66}, DrawLowKind66);
  set({74}, DrawLowKind74);
  set({75, 96, 149}, DrawLowKind75);
  set({76}, DrawLowKind76);
  set({79, 146}, DrawLowKind79);
  set({80, 85}, DrawLowKind80);
  set({83}, DrawLowKind83);
  set({88}, DrawLowKind88);
  set({90}, DrawLowKind90);
  set({91}, DrawLowKind91);
  set({100, 148}, DrawLowKind100);
  set({102, 104, 169}, DrawLowKind102);
  set({105, 159}, DrawLowKind105);
  set({106}, DrawLowKind106);
  set({116}, DrawLowKind116);
  set({123, 125, 158}, DrawLowKind123);
  set({129}, DrawLowKind129);
  set({133}, DrawLowKind133);
  set({134}, DrawLowKind134);
  set({135}, DrawLowKind135);
  set({140, 141}, DrawLowKind140);
  set({142}, DrawLowKind142);
  set({145}, DrawLowKind145);
  set({150, 151, 152}, DrawLowKind150);
  set({156}, DrawLowKind156);
  set({160}, DrawLowKind160);
  set({164}, DrawLowKind164);
  set({167}, DrawLowKind167);
  return table;
}();
constexpr const std::array<LowRecipe, kLowKindLast + 1>& kLowRecipes = kLowRecipeTable.recipes;

static_assert(kLowRecipeTable.count == kLowRecipeCount);

// ---- The hit-zoom overlay ------------------------------------------------------------

// The character's screen point, without the shake.
ScreenPoint CharacterOnScreen() { return {Trunc(player.x - cameraX), Trunc(player.y - cameraY)}; }

// What the overlay draws at zoom counter z, super or not.
void DrawZoomSequence(int z) {
  const ScreenPoint c = CharacterOnScreen();
  const ScreenPoint band{400, c.y - 40};
  const ScreenPoint centre{400, 225};
  const ScreenColor yellow = MakeColor(255, 224, 32);
  // The tag beside the character, on its facing side, with the blend as set.
  const auto tag = [&] {
    DrawAtScale(ScreenPoint{c.x + 64 - 128 * player.facing, c.y - 40}, ImageOf(IMG_TENKEI02), 1, 0,
                player.facing == 1 ? 1 : 0);
  };
  switch ((z + 1) / 2) {  // the table changes every two counts
    case 1:
      BlendAdd(64);
      DrawAtScale(band, ImageOf(IMG_TENKEI01), 1);
      break;
    case 2:
    case 3:
      BlendAdd(255);
      DrawAtScale(band, ImageOf(IMG_TENKEI01), 1);
      tag();
      break;
    case 4:
      BlendAdd(128);
      FillScreen(yellow);
      tag();
      break;
    case 5:
      BlendAdd(255);
      DrawAtScale(band, ImageOf(IMG_TENKEI03), 1);
      BlendAdd(32);
      DrawAtScale(band, ImageOf(IMG_TENKEI01), 1);
      BlendAdd(48);
      tag();
      break;
    case 6:
      BlendAdd(64);
      FillScreen(yellow);
      break;
    case 7:
      BlendAdd(192);
      DrawAtScale(band, ImageOf(IMG_TENKEI03), 1);
      break;
    case 8:
      BlendAdd(255);
      DrawAtScale(centre, ImageOf(IMG_TENKEI04), 1);
      break;
    case 10:
      BlendAdd(64);
      DrawAtScale(band, ImageOf(IMG_TENKEI03), 1);
      break;
    case 11:
      BlendAdd(32);
      DrawAtScale(centre, ImageOf(IMG_TENKEI04), 1.2);
      break;
    default:  // 17, 18 and from 23 on
      break;
  }
}

// The full-screen sequence of a finishing hit: darkening and rings at the
// character while no super runs, the flashes of the sequence, and the fade
// back when the counter runs from -24 to 0. No shake.
void DrawHitZoomOverlay() {
  const int z = player.zoomTimer;
  if (z < 0) {
    BlendAlpha(-8 * z);
    FillScreen(colorBlack);
    return;
  }
  if (z == 0) return;
  if (activeSpecials[0].active == 0) {
    BlendAlpha(192);
    FillScreen(colorBlack);
    if (z >= 7 && z <= 22) {
      const int k = z - 7;
      const ScreenPoint c = CharacterOnScreen();
      const ScreenPoint at{c.x, c.y - 128};
      const ImageEntry& ring = ImageOf(IMG_TENKEI05);
      BlendAdd((23 - z) * 255 / 16);
      DrawAtScale(at, ring, 1 + 0.002 * k);
      BlendAdd((23 - z) * 32 / 16);
      for (double step : {0.02, 0.04, 0.06, 0.08, 0.1}) DrawAtScale(at, ring, 1 + step * k);
    }
  }
  DrawZoomSequence(z);
}

}  // namespace

bool HasLowRecipe(int kind) { return kind >= 0 && kind <= kLowKindLast && kLowRecipes[kind] != nullptr; }

void DrawLowEffects() {
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawHitZoomOverlay();
  const int shake = GetShakeOffset();
  for (int slot = 0; slot <= EFFECT_LOW_LAST; ++slot) {
    const EffectSlot& e = effects[slot];
    if (e.active != 1 || e.isTrailSegment != 0) continue;  // segments draw only in their chain's ribbon
    if (!HasLowRecipe(e.kind)) continue;
    kLowRecipes[e.kind](MakeRecipeSlot(e, slot, shake));
  }
}
