// The two gimmick passes of the stage renderer: the back pass behind the
// actors (traps, platforms, gates and switches) and the front pass over the
// character (the ley lines' glow, the cage's front bars, the fired spears and
// the lifts' front halves and emotes). Neither pass changes a gimmick.
//
// Positions are the instance's world position plus an offset, truncated,
// less the truncated camera, with the frame's shake on every y; images are centred,
// at scale 1 and angle 0, drawn with BLEND_NONE 255 unless a recipe says
// otherwise. Angles are half-degrees.
#include <algorithm>
#include <cstdint>
#include <numbers>

#include "common/arith.h"
#include "effects/effect_recipe.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/gimmick_common.h"
#include "stage/gimmicks.h"
#include "stage/resources.h"
#include "stage/scenery.h"
#include "stage/stage_state.h"

namespace {

// Catalogue rows the gimmicks draw.
enum GimmickImageRow : int {
  GIMMICK_ROW_P_EF_39 = 39,
  GIMMICK_ROW_P_EF_40 = 40,
  GIMMICK_ROW_EMO08 = 197,
  GIMMICK_ROW_FONT_26 = 259,
  GIMMICK_ROW_STYLE00 = 305,
  GIMMICK_ROW_TRAP00 = 327,
  GIMMICK_ROW_TRAP01 = 328,
  GIMMICK_ROW_TRAP03 = 330,
  GIMMICK_ROW_TRAP04 = 331,
  GIMMICK_ROW_TRAP05 = 332,
};

// Background layers of the stage that picture the platforms, gates and switches.
enum GimmickLayer : int {
  LAYER_STAGE4_LIFT = 6,  // also the launcher seesaw's stand
  LAYER_SEESAW_PLANK = 7,
  LAYER_SEESAW_BASE = 8,
  LAYER_ISLAND = 9,
  LAYER_PENDULUM = 10,
  LAYER_RAFT = 11,
  LAYER_GATE = 11,
  LAYER_GATE_SWITCH = 12,
  LAYER_LIFT = 13,
};

// The falling block: three rows of three map chips, 32 apart, centred at
// x -32, 0, 32 and y -16, 16, 48.
constexpr int kBlockChips[3][3] = {{154, 224, 155}, {170, 240, 171}, {218, 219, 221}};

// A gimmick with no line of its own draws with its line's values taken as 0.
const TerrainLine& DrawnLineOf(const GimmickInstance& g) {
  static const TerrainLine none{};
  const TerrainLine* line = OwnedLine(g);
  return line != nullptr ? *line : none;
}

// The screen of the pass: the truncated camera and the frame's shake.
struct PassView {
  int camX, camY;
  int shake;
};
PassView TakePassView() { return {TruncToInt32(cameraX), TruncToInt32(cameraY), GetShakeOffset()}; }

// One instance as its recipe sees it.
struct GimmickSprite {
  const GimmickInstance& g;
  PassView view;

  int X(float a) const { return TruncToInt32(g.x + a) - view.camX; }
  int Y(float b) const { return TruncToInt32(g.y + b) - view.camY + view.shake; }

  // Centred at (a, b), scaled and turned by a half-degree angle.
  void Image(const ImageEntry& image, float a, float b, double halfDegrees = 0, double scale = 1) const {
    DrawImageRotated(X(a), Y(b), scale, HalfDegreesExact(halfDegrees), image.handle, 1, 0);
  }
  // A source rectangle with its top-left at (a, b).
  void Part(const ImageEntry& image, float a, float b, int srcX, int srcY, int w, int h) const {
    DrawImagePart(X(a), Y(b), srcX, srcY, w, h, image.handle, 1, 0);
  }
  // Stretched over (a1, b1)-(a2, b2).
  void Stretched(const ImageEntry& image, float a1, float b1, float a2, float b2) const {
    DrawImageStretched(X(a1), Y(b1), X(a2), Y(b2), image.handle, 1);
  }
};

const ImageEntry& LayerImage(int k) { return ImageAt(bgLayerImages, k); }

// BLEND_ALPHA 255 until timer a, then falling to 0 at timer b.
void FadeOver(const GimmickInstance& g, int a, int b) {
  SetBlendMode(BLEND_ALPHA, g.timer < a ? 255 : (b - g.timer) * 255 / (b - a));
}

// The super or a declared boss phase dims every gimmick to half.
bool GimmicksDimmed() { return scenery::SuperRuns() || scenery::DeclaredPhaseRuns(); }

// ---- The action prompt -----------------------------------------------------------

void DrawActionPrompt(const GimmickSprite& d, float a, float b) {
  const long long f = frameCounter;
  const int f15 = static_cast<int>(Mod(f, 15LL));
  const int f30 = static_cast<int>(Mod(f, 30LL));
  const double turn = static_cast<double>(Mod(12 * f, 720LL));
  const ImageEntry& ring = CellOf(GIMMICK_ROW_STYLE00, 0);
  SetColorScale(255, 128, 0);
  SetBlendMode(BLEND_ADD, (15 - f15) * 64 / 15);
  d.Image(ring, a, b, turn, 0.2 + 0.01 * f15);
  SetBlendMode(BLEND_ALPHA, 144);
  d.Image(ring, a, b, turn, 0.2);
  SetColorScale(255, 255, 255);
  const ImageEntry& mark = CellOf(GIMMICK_ROW_FONT_26, 1);
  SetBlendMode(BLEND_ALPHA, 160 + (30 - f30) * 64 / 30);
  d.Image(mark, a, b);
  SetBlendMode(BLEND_ADD, (30 - f30) * 64 / 30);
  d.Image(mark, a, b, 0, 1 + 0.05 * f30);
}

// ---- Back pass -----------------------------------------------------------------------

void BackBearTrap(const GimmickSprite& d) {
  const GimmickInstance& g = d.g;
  const int t = g.timer;
  if (g.state == 1) {
    d.Image(CellOf(GIMMICK_ROW_TRAP00, 0), 0, -12);
  } else if (g.state == 2) {
    const int cell = t < 22 ? 1 : t <= 25 ? 2 : 3;
    const bool shaken = (t < 8 || (26 <= t && t <= 37)) && (t / 2) % 2 == 0;
    FadeOver(g, 80, 96);
    d.Image(CellOf(GIMMICK_ROW_TRAP00, cell), 0, shaken ? -11 : -12);
  } else if (g.state == 3) {
    const int cell = t < 40 ? 0 : std::min(5, (t - 40) / 5 + 1);
    FadeOver(g, 80, 96);
    d.Image(CellOf(GIMMICK_ROW_TRAP01, cell), 0, -12);
  }
}

// The cage's bars: the back and the front cells of each look.
struct CageCells {
  int whole, halfA, halfB;
};
constexpr CageCells kCageBack{1, 5, 3};
constexpr CageCells kCageFront{0, 4, 2};

void Cage(const GimmickSprite& d, const CageCells& cells) {
  const GimmickInstance& g = d.g;
  const int t = g.timer;
  if (g.state == 1 || g.state == 2) {
    d.Image(CellOf(GIMMICK_ROW_TRAP03, cells.whole), 0, -12);
  } else if (g.state == 3) {  // a broken half
    FadeOver(g, 16, 32);
    if (g.param == 0)
      d.Image(CellOf(GIMMICK_ROW_TRAP03, cells.halfA), 0, -12, t / 2);
    else
      d.Image(CellOf(GIMMICK_ROW_TRAP03, cells.halfB), 0, -12, t);
  } else if (g.state == 4) {
    SetBlendMode(BLEND_ALPHA, (32 - t) * 255 / 32);
    d.Image(CellOf(GIMMICK_ROW_TRAP03, cells.whole), 0, -12, t);
  }
}

void BackSpearTrap(const GimmickSprite& d) {
  const GimmickInstance& g = d.g;
  const int t = g.timer;
  if (g.param == 1) return;
  int cell = -1;
  if (g.state == 1) cell = 0;
  if (g.state == 2) cell = t < 28 ? 0 : t < 30 ? 1 : -1;
  if (g.state == 3) cell = t < 2 ? -1 : t < 6 ? 1 : 0;
  if (cell >= 0) d.Image(CellOf(GIMMICK_ROW_TRAP04, cell), 0, -12);
}

void BackSeesaw(const GimmickSprite& d) {
  const GimmickInstance& g = d.g;
  d.Image(LayerImage(LAYER_SEESAW_BASE), 0, 40);
  d.Image(LayerImage(LAYER_SEESAW_PLANK), 0, 8, 720 - DrawnLineOf(g).angle);
  if (g.facing == 0) {  // the launcher's stand, at a fixed place in the world
    DrawImageRotated(704 - d.view.camX, 735 - d.view.camY + d.view.shake, 1, 0, LayerImage(LAYER_STAGE4_LIFT).handle, 1,
                     0);
  }
  if (g.state == 1 && GimmickPromptShownFor(g)) DrawActionPrompt(d, 88, -78);
}

void BackIsland(const GimmickSprite& d) {
  const bool playerFlashes = player.state >= 9 && player.hitKind == 16 && player.hitStop > 0;
  if (BOSS_BATTLETIME > 0 && playerFlashes) return;
  const double tilt = static_cast<double>(DrawnLineOf(d.g).angle);
  DrawImageRotated(d.X(0), d.Y(48), 1, (5400 - tilt) * std::numbers::pi / 2700, LayerImage(LAYER_ISLAND).handle, 1, 0);
}

void BackPendulum(const GimmickSprite& d) {
  const int layer = stageNumber == 3 ? LAYER_PENDULUM : LAYER_RAFT;
  DrawImageRotatedAbout(d.X(0), d.Y(8), 128, 32, 1, HalfDegreesExact(720 - DrawnLineOf(d.g).angle),
                        LayerImage(layer).handle, 1, 0);
}

// The stage-4 lift blinks orange while it waits for the second kind of event.
void Stage4LiftBlink(const GimmickSprite& d) {
  if (DrawnLineOf(d.g).nextLine == 2 && d.g.timer % 24 < 2) SetColorScale(255, 128, 0);
}
bool PlayerBelowLiftTop(const GimmickInstance& g) { return player.y >= g.y - 16; }

void BackLift(const GimmickSprite& d) {
  if (stageNumber == 4) {
    Stage4LiftBlink(d);
    d.Part(LayerImage(LAYER_STAGE4_LIFT), -80, -96, 0, 0, 160, 96);
    if (PlayerBelowLiftTop(d.g)) d.Part(LayerImage(LAYER_STAGE4_LIFT), -80, -96, 0, 96, 160, 96);
    return;
  }
  d.Part(LayerImage(LAYER_LIFT), -320, -80, 0, 0, 640, 96);
  d.Part(LayerImage(LAYER_LIFT), -942, -48, 0, 0, 640, 96);
}

void BackFallingBlock(const GimmickSprite& d) {
  if (stageNumber != 2 && stageNumber != 3) return;
  SetColorScale(240, 210, 240);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      d.Image(ImageAt(chipImages, kBlockChips[row][col]), static_cast<float>(32 * col - 32),
              static_cast<float>(32 * row - 16));
}

void BackGateSwitch(const GimmickSprite& d) {
  const GimmickInstance& g = d.g;
  const ImageEntry& sheet = LayerImage(LAYER_GATE_SWITCH);
  // The lever of trait 0 comes from above the sheet: the platform clips the
  // source rectangle, so only its part inside the picture shows.
  const bool thrown = g.trait == player.gimmickLink;
  d.Part(sheet, -32, thrown ? -12 : -21, 0, 32 * g.trait - 32, 64, 32);
  d.Part(sheet, -32, -16, 0, 96, 64, 32);
  if (g.state == 1 && GimmickPromptShownFor(g)) DrawActionPrompt(d, 0, -32);
}

void DrawBack(const GimmickSprite& d) {
  const GimmickInstance& g = d.g;
  switch (static_cast<GimmickType>(g.type)) {
    case GIMMICK_BEAR_TRAP: BackBearTrap(d); break;
    case GIMMICK_CAGE: Cage(d, kCageBack); break;
    case GIMMICK_SPEAR_TRAP: BackSpearTrap(d); break;
    case GIMMICK_SEESAW: BackSeesaw(d); break;
    case GIMMICK_FLOATING_ISLAND: BackIsland(d); break;
    case GIMMICK_PENDULUM: BackPendulum(d); break;
    case GIMMICK_LIFT: BackLift(d); break;
    case GIMMICK_FALLING_BLOCK: BackFallingBlock(d); break;
    case GIMMICK_GATE: d.Image(LayerImage(LAYER_GATE), -8, static_cast<float>(g.param) + 80); break;
    case GIMMICK_GATE_SWITCH: BackGateSwitch(d); break;
    case GIMMICK_WHIRLWIND_SWITCH:
      if (g.state == 2) DrawActionPrompt(d, 0, -32);
      break;
    // Shown by the front pass, by their attack objects and effects, or by the
    // renderer's water layers.
    case GIMMICK_CHIMYAKU:
    case GIMMICK_CAGE_SWITCH:
    case GIMMICK_ROCK_SWITCH:
    case GIMMICK_ROLLING_ROCK:
    case GIMMICK_WILDFIRE:
    case GIMMICK_WATER:
    case GIMMICK_MAGMA:
    case GIMMICK_WHIRLWIND: break;
  }
}

// ---- Front pass ----------------------------------------------------------------------

void LeyLineGlow(const GimmickSprite& d, float a1, float b1, float a2, int mulAmount, int addAmount, int addCount) {
  SetBlendMode(BLEND_MUL_ALPHA, mulAmount);
  d.Stretched(CellOf(GIMMICK_ROW_P_EF_40, 0), a1, b1, a2, 12);
  SetBlendMode(BLEND_ADD, addAmount);
  for (int i = 0; i < addCount; ++i) d.Stretched(CellOf(GIMMICK_ROW_P_EF_39, 0), a1, b1, a2, 12);
}

void FrontLeyLine(const GimmickSprite& d) {
  const GimmickInstance& g = d.g;
  const int flicker = static_cast<int>(Mod(static_cast<long long>(frameCounter) / 2, 2LL));
  if (g.state != 3 || g.timer < 32) {
    LeyLineGlow(d, -80, -128, 80, 160, 128 + 24 * flicker, 1);
    return;
  }
  // The pillar: it widens and rises until timer 48, fades from 84.
  const float t = static_cast<float>(g.timer) + (InSlowMotion() ? static_cast<float>(subStep) / 4 : 0.0f);
  const float k = g.timer < 48 ? 1 - (48 - t) * (48 - t) / 256 : 1;
  int mul = 160, add = 224 + 31 * flicker;
  if (g.timer >= 84) {
    mul = TruncToInt32((108 - t) * 96 / 24);
    add = TruncToInt32(static_cast<float>(add) * (108 - t) / 24);
  }
  LeyLineGlow(d, -80 - 20 * k, -128 - 160 * k, 80 + 20 * k, mul, add, 2);
}

void FrontSpearTrap(const GimmickSprite& d) {
  const GimmickInstance& g = d.g;
  const int t = g.timer;
  if (g.param == 1) d.Image(CellOf(GIMMICK_ROW_TRAP05, 0), 0, -12);
  int cell = -1;
  if (g.state == 2) cell = t < 30 ? -1 : t < 32 ? 2 : 3;
  if (g.state == 3 && t < 2) cell = 2;
  if (cell >= 0) d.Image(CellOf(GIMMICK_ROW_TRAP04, cell), 0, -12);
}

void FrontLift(const GimmickSprite& d) {
  const GimmickInstance& g = d.g;
  if (stageNumber != 4) {
    d.Part(LayerImage(LAYER_LIFT), -320, -80, 0, 96, 640, 96);
    d.Part(LayerImage(LAYER_LIFT), -942, -48, 0, 96, 640, 96);
    return;
  }
  Stage4LiftBlink(d);
  if (!PlayerBelowLiftTop(g)) d.Part(LayerImage(LAYER_STAGE4_LIFT), -80, -96, 0, 96, 160, 96);
  const int lock = DrawnLineOf(g).nextLine;
  if (lock == 1) {
    d.Image(CellOf(GIMMICK_ROW_EMO08, (g.timer / 30) % 2 == 0 ? 3 : 5), 0, -96, 0, 0.75);
  } else if (lock == 0 && g.timer < 180) {
    FadeOver(g, 156, 180);
    d.Image(CellOf(GIMMICK_ROW_EMO08, 4), 0, -96, 0, 0.75);
  }
}

void DrawFront(const GimmickSprite& d) {
  switch (static_cast<GimmickType>(d.g.type)) {
    case GIMMICK_CHIMYAKU: FrontLeyLine(d); break;
    case GIMMICK_CAGE: Cage(d, kCageFront); break;
    case GIMMICK_SPEAR_TRAP: FrontSpearTrap(d); break;
    case GIMMICK_LIFT: FrontLift(d); break;
    // GimmickSprite whole by the back pass, or shown by other layers.
    case GIMMICK_BEAR_TRAP:
    case GIMMICK_CAGE_SWITCH:
    case GIMMICK_ROCK_SWITCH:
    case GIMMICK_ROLLING_ROCK:
    case GIMMICK_WILDFIRE:
    case GIMMICK_SEESAW:
    case GIMMICK_FLOATING_ISLAND:
    case GIMMICK_PENDULUM:
    case GIMMICK_WATER:
    case GIMMICK_MAGMA:
    case GIMMICK_FALLING_BLOCK:
    case GIMMICK_GATE:
    case GIMMICK_GATE_SWITCH:
    case GIMMICK_WHIRLWIND:
    case GIMMICK_WHIRLWIND_SWITCH: break;
  }
}

// Every instance in slot order. A tint one recipe sets stays for the next
// instance unless the dimming replaces it; the pass ends white.
template <typename Recipe>
void GimmickPass(Recipe&& recipe) {
  const PassView view = TakePassView();
  const bool dimmed = GimmicksDimmed();
  for (const GimmickInstance& g : gimmicks) {
    if (g.state == 0) continue;
    if (dimmed) SetColorScale(128, 128, 128);
    SetBlendMode(BLEND_NONE, 255);
    recipe(GimmickSprite{g, view});
  }
  SetColorScale(255, 255, 255);
}

}  // namespace

void DrawGimmicksBack() { GimmickPass(DrawBack); }

void DrawGimmicksFront() { GimmickPass(DrawFront); }
