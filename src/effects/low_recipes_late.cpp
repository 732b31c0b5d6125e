// Low effect layer recipes of kinds 61 to 169: the later bosses' pieces,
// lightning ribbons, beams and bars, and the target markers.
#include <algorithm>
#include <cmath>

#include "effects/low_recipes.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/map.h"
#include "stage/stage_state.h"

namespace {

// ---- Tables ---------------------------------------------------------------------

// The target markers: shown from `showsBelow` on (before that the amount
// (full - p) x 255 is 0 or less unless slow motion brings p below `full`),
// their image at scale p x `scale`, shrinking from white-hot.
struct MarkerShape {
  // While life is below this, the marker draws at ADD 255 with green and blue falling by the rates
  // below. From this life on, the amount is (full - p) x 255 and the colour is fixed at (192, 6,
  // 0).
  int showsBelow;
  double full;  // the life at which the marker has shrunk away
  double scale;
  // Green and blue drop from 120 by these rates times p. For the quick row at p = 2, green is 120
  // - 114 = 6 and blue is 120 - 120 = 0. The slow row reaches the same 6 and 0 at p = 8.
  double greenRate, blueRate;
};

// Indexes kMarkerShapes; MARKER_ROWS is the row count the static_assert checks.
enum MarkerRow { MARKER_QUICK, MARKER_SLOW, MARKER_ROWS };

// Row order must follow MarkerRow, since rows are read as kMarkerShapes[MARKER_QUICK] and
// kMarkerShapes[MARKER_SLOW].
constexpr MarkerShape kMarkerShapes[] = {
    /* MARKER_QUICK (102, 104, 169) */ {3, 3, 1, 57, 60},
    /* MARKER_SLOW (105, 159)       */ {8, 16, 0.25, 14.25, 15},
};
// Fails the build if a row is added to the table or the enum without the other.
static_assert(sizeof kMarkerShapes / sizeof kMarkerShapes[0] == MARKER_ROWS);

// The character's aim point moved 16 pixels along its aim angle.
WorldPoint AheadOfAim() { return {player.aimX + 16 * CosOf(player.KRAD), player.aimY + 16 * NegSinOf(player.KRAD)}; }

// Drawn at a world point without the shake.
void DrawAtWorld(WorldPoint at, const ImageEntry& image, double scale, double turn, int mirror = 0) {
  // Coordinates are truncated and passed as is, so the caller's point must already be the final
  // position; the slot's shake is not added here.
  DrawSpriteRotated(Trunc(at.x), Trunc(at.y), image, 1, mirror, 1, scale, turn);
}

// Draws two layers. First the EEf(61) image at scale p x scale, red-tinted. Then the PEf(18) glow,
// whose green and blue fall with (p / full)^2 and whose scale is 1.6 x (1 - ((full - p) /
// full)^3). For the slow row at p = 8: scale 1.6 x (1 - 512/4096) = 1.4, green 160 - 37 = 123,
// blue 160 - 40 = 120.
void DrawMarker(const RecipeSlot& r, const MarkerShape& shape, WorldPoint at) {
  const double p = r.p;
  const double turn = TurnOfExact(r.e.angle);
  BlendAdd(r.life < shape.showsBelow ? 255 : (shape.full - p) * 255);
  if (r.life < shape.showsBelow)
    Colour(192, 120 - std::trunc(shape.greenRate * p), 120 - std::trunc(shape.blueRate * p));
  else
    Colour(192, 6, 0);
  DrawAtWorld(at, ImageOf(EEf(61)), p * shape.scale, turn);
  const double full2 = shape.full * shape.full;
  Colour(255, 160 - std::trunc(148 * p * p / full2), 160 - std::trunc(160 * p * p / full2));
  DrawAtWorld(at, ImageOf(PEf(18)), 1.6 * (1 - Cube(shape.full - p) / Cube(shape.full)), turn);
  // Restores white so the next recipe is not tinted by this marker's colours.
  ColourWhite();
}

}  // namespace

// Lets other recipe files draw the slow row without seeing the table.
void DrawSlowMarker(const RecipeSlot& r, WorldPoint at) { DrawMarker(r, kMarkerShapes[MARKER_SLOW], at); }

void DrawLowKind61(const RecipeSlot& r) {
  if (CulledWithin(r.e, 64)) return;
  // Kind 61 gets a bluer tint (235) and kind 122 a neutral one (204).
  Colour(245, 204, r.e.kind == 61 ? 235 : 204);
  // Below life 9 the amount is 16p, which meets the steady 128 at p = 8, so the switch has no
  // jump.
  BlendAdd(r.life < 9 ? 16 * r.p : 128);
  // With param 50 and p 24, the scale is (0.5 + 0.5) x 1 = 1.
  DrawAtScale(r, ImageOf(EEf(39)), (0.01 * r.e.param + 0.5) * r.p / 24, TurnOf(r.e.angle));
  ColourWhite();
}

void DrawLowKind62(const RecipeSlot& r) {
  // The alpha falls linearly with p, from 255 at p = 32.
  BlendAlpha(r.p * 255 / 32);
  // Integer division steps the frame every three ticks: life 32 gives frame 3, life 20 gives frame
  // 7, life 2 gives frame 13. Param 0 draws the frame as stored; any other param draws it
  // mirrored.
  DrawBossSheetFrame(r.X, r.Y, 18, (32 - r.life) / 3 + 3, r.e.param == 0);
}

void DrawLowKind66(const RecipeSlot& r) {
  BlendAdd(r.p * 80 / 12);
  // The scale grows as p falls, from 0.7 at p = 12 to 1.18 at p = 0. The turn advances 24
  // half-degrees per unit of p from param.
  DrawAtScale(r, ImageOf(EEf(40)), (12 - r.p) * 0.04 + 0.7, HalfDegrees(r.e.param + 24 * r.p));
}

void DrawLowKind74(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  Colour(255, 0, 0);
  BlendAdd(p / 24 * 255);
  // The same square is drawn twice, so the additive brightness stacks. The half-size 256 - 0.02p^3
  // is 236 at p = 10.
  for (int copy = 0; copy < 2; ++copy)
    DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(9)), 256 - 0.02 * Cube(p), e.angle, e.param,
                     719 - Mod720(Trunc(24 * p)));
  ColourWhite();
}

// Lightning: a flickering ribbon through its eight links.
void DrawLowKind75(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // Draws only below life 16, and hides on ticks where life mod 6 is 0 or 1. For example, life 12
  // is hidden and life 14 is shown.
  if (r.life >= 16 || Mod(r.life, 6) < 2) return;
  TrailPoints points;
  // Needs all eight links from the ribbon; otherwise nothing is drawn.
  if (!CollectRibbon(r, 8, points)) return;
  const double fade = p * 255 / 16;
  // Slot-index parity picks one of two images, so neighbouring bolts differ.
  const bool even = r.i % 2 == 0;
  int image;
  if (e.kind == 149) {
    Colour(fade, fade, 255);
    image = even ? EEf(98) : EEf(99);
  } else {
    if (e.kind == 75)
      Colour(255, 255, fade);
    else
      Colour(255, 10 * p, 10 * p);
    image = even ? PEf(56) : PEf(57);
  }
  BlendAdd(fade);
  // The half-width is 2p, capped at 16 once p reaches 8.
  DrawEffectRibbon(r, points, 8, 2 * std::min(p, 8.0), ImageOf(image));
  ColourWhite();
}

void DrawLowKind76(const RecipeSlot& r) {
  // Anything above life 959 draws nothing.
  if (r.life > 959) return;
  const AttackObject* object = AttackObjectAt(r.e.param);
  // The ribbon follows attack object `param`; if that object is absent, nothing is drawn.
  if (object == nullptr) return;
  TrailPoints points;
  if (!CollectRibbon(r, 16, points)) return;
  const double halfWidth = 1.5 * std::min(r.p, 8.0);
  // The head sprite sits on the ribbon's first collected point, with the slot's shake applied.
  const ScreenPoint head = ScreenPointOf(points.x[0], points.y[0], r.shake);
  const double turn = TurnOf(object->angle);
  // Each pass draws the ribbon and then its head, with the head turned by the attack object's
  // angle rather than the slot's.
  const auto ribbonAndHead = [&](int ribbon, int headImage) {
    DrawEffectRibbon(r, points, 16, halfWidth, ImageOf(ribbon));
    DrawAtScale(head, ImageOf(headImage), 1, turn);
  };
  // Red during the stage-2 boss's last phase row 5.
  const bool red = enemySlots[0].phasesLeft == 1 && activeSpecials[2].rowIndex == 5;
  if (red) Colour(255, 0, 0);
  // Three passes: a solid alpha pass, a flickering additive pass of the same images, then the
  // EEf(43)/EEf(41) pair in alpha on top.
  BlendAlpha(255);
  ribbonAndHead(EEf(44), EEf(42));
  BlendAdd(128 * FrameFlicker() + 127);
  ribbonAndHead(EEf(44), EEf(42));
  BlendAlpha(255);
  ribbonAndHead(EEf(43), EEf(41));
  // White is restored only when this recipe set the red tint.
  if (red) ColourWhite();
}

void DrawLowKind79(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  if (e.kind == 146) {
    // Kind 146 takes its green and blue straight from life, and param picks the cell directly.
    Colour(255, 16 * (r.life + 2), r.life * 128 / 12);
    // 9.6p at p = 10 equals the steady 96, so the fade joins without a jump.
    BlendAdd(r.life < 11 ? 9.6 * p : 96);
    DrawAtScale(r, CellOf(EEf(46), e.param), (12 - p) * 0.5 + 0.5, TurnOf(e.angle));
    ColourWhite();
    return;
  }
  const EnemySlot& boss = enemySlots[0];
  // Mended: "frameCounter mod (8 / pattern)" divides by zero for a pattern
  // above 8; there 8 / pattern is 0 and the effect is never red.
  const bool red = boss.pattern != 0 && activeSpecials[2].rowIndex == 3 &&
                   ModOr(frameCounter, 8 / static_cast<int>(boss.pattern), 0) == 1;
  if (red) Colour(255, 0, 0);
  // Below life 11 the amount is 16p, meeting 160 at p = 10.
  BlendAdd(r.life < 11 ? 16 * p : 160);
  // Only the last two digits of param choose the cell; param 105 uses cell 5.
  DrawAtScale(r, CellOf(EEf(46), e.param % 100), (12 - p) * 0.2 + 0.5, TurnOf(e.angle));
  if (red) ColourWhite();
}

// A long bar reaching out from the point along its angle, thin at first.
void DrawLowKind80(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const double p = r.p;
  // Kind 80 widens to full width 1 and kind 85 to 0.5, both thin from life 25.
  const double k = ReachingBarWidth(r, 25, e.kind == 80 ? 1 : 0.5);
  BlendAdd(FadeWhile(life < 13, 31 * FrameFlicker() + 224, p, 12));
  if (e.kind == 80)
    Colour(255, 0, 224);
  else if (life < 25)
    Colour(255, 0, 80);
  else
    Colour(192, 0, 108);
  DrawReachingBar(r, k);
  ColourWhite();
}

// Worked for thinFrom 25. Any life from 25 up gives 0.1. At life 17 with p = 17, the width is 7 x
// 0.9 / 8 + 0.1 ≈ 0.89. From life 16 down, the result is `full`.
double ReachingBarWidth(const RecipeSlot& r, int thinFrom, double full) {
  if (r.life >= thinFrom) return 0.1;
  if (r.life >= thinFrom - 8) return (thinFrom - 1 - r.p) * 0.9 / 8 + 0.1;
  return full;
}

void DrawReachingBar(const RecipeSlot& r, double k) {
  const EffectSlot& e = r.e;
  // The centre lies 800 pixels along the angle, so the 1,600-long bar starts at the slot's point.
  DrawSpriteRotatedRect(e.angle, ImageOf(EEf(27)), e.x + 800 * CosOf(e.angle), e.y + 800 * NegSinOf(e.angle), 1600,
                        static_cast<float>(56 * k), 0, 1);
}

void DrawLowKind83(const RecipeSlot& r) {
  // Anything above life 55 draws nothing.
  if (r.life > 55) return;
  TrailPoints points;
  if (!CollectRibbon(r, 16, points)) return;
  const double p = r.p;
  // q is 16 over the middle range. Above p = 48 it is 2(56 - p), so p = 52 gives 8. Below 16 it
  // follows p down to 0. The alpha is q/16 of 255.
  const double q = p > 48 ? 2 * (56 - p) : std::min(p, 16.0);
  Colour(36, 0, 42);
  BlendAlpha(q * 255 / 16);
  // The half-width grows with p up to 36, where it caps at 32.
  DrawEffectRibbon(r, points, 16, std::min(p, 36.0) * 32 / 36, ImageOf(EEf(51)));
  ColourWhite();
}

void DrawLowKind88(const RecipeSlot& r) {
  const EnemySlot& boss = enemySlots[0];
  const int64_t g = G_TIME;
  BlendAdd(6.75 * r.p);
  // Kept: C remainders, which take the sign of the dividend.
  const int64_t jx = (197 * g + 313 * static_cast<int64_t>(Trunc(g + player.x + boss.E_Y))) % 5;
  const int64_t jy = (323 * g + 113 * static_cast<int64_t>(Trunc(g + player.y + boss.E_X))) % 5;
  // Placed 2 pixels left of and 130 above the boss's point, mirrored unless the boss's facing is
  // 1.
  DrawAtWorld({static_cast<float>(boss.E_X - 2 + jx), static_cast<float>(boss.E_Y - 130 + jy)},
              CellOf(EEf(57), r.e.param), 1, 0, boss.facing == 1 ? 0 : 1);
}

void DrawLowKind90(const RecipeSlot& r) {
  Colour(255, 32, 0);
  // 28.8p at p = 5 reaches the steady 144.
  BlendAdd(r.life < 6 ? 28.8 * r.p : 144);
  // The scale grows as p falls, from 0.5 at p = 8.
  DrawAtWorld({r.e.x, r.e.y}, ImageOf(PEf(33)), (8 - r.p) * 0.2 + 0.5, TurnOfExact(r.e.angle));
  ColourWhite();
}

void DrawLowKind91(const RecipeSlot& r) {
  const double p = r.p;
  // From life 25 up, both layers fade in with (48 - p) / 24: p = 48 gives 0, p = 24 gives full.
  const bool early = r.life >= 25;
  const double turn = HalfDegreesExact(720 - Mod720(Trunc(24 * p)));
  const ImageEntry& image = CellOf(EEf(17), 1);
  BlendAdd(early ? (48 - p) * 224 / 24 : 224);
  DrawAtWorld({r.e.x, r.e.y}, image, 0.07 * p, turn);
  BlendAdd(early ? (48 - p) * 32 / 24 : 32);
  DrawAtWorld({r.e.x, r.e.y}, image, 0.12 * p, turn);
}

void DrawFlashSquare(const RecipeSlot& r) {
  // Below life 6 the amount ramps as p / 6, reaching 255 at p = 6.
  BlendAdd(r.life < 6 ? r.p / 6 * 255 : 255);
  // The half-size shrinks by 10 per unit of p: 160 at p = 0, 100 at p = 6.
  DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(13)), 160 - 10 * r.p, r.e.param, 140, r.e.angle);
}

void DrawLowKind100(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  if (e.kind == 100) {
    Colour(255, 128, 128);
    DrawFlashSquare(r);
  } else {
    // Kind 148: red follows p x 255 / 24, and green is 63 + trunc(8p), so both reach 255 at p =
    // 24.
    Colour(p * 255 / 24, 63 + std::trunc(8 * p), 255);
    BlendAdd(p / 24 * 64);
    DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(9)), 140 - 0.01 * Cube(p), e.angle, e.param,
                     719 - Mod720(Trunc(36 * p)));
  }
  ColourWhite();
}

// Target markers 12 pixels above the character (102), the boss (104) or the
// enemy last targeted (169).
void DrawLowKind102(const RecipeSlot& r) {
  WorldPoint target;
  if (r.e.kind == 102) {
    target = PointOf(player);
  } else if (r.e.kind == 104) {
    target = PointOf(enemySlots[0]);
  } else {
    const EnemySlot* enemy = EnemyAt(lastEnemyTarget);  // 999: no target, no marker
    if (enemy == nullptr) return;
    target = PointOf(*enemy);
  }
  // Every target here uses the quick row, placed 12 pixels above the chosen point.
  DrawMarker(r, kMarkerShapes[MARKER_QUICK], {target.x, target.y - 12});
}

void DrawLowKind105(const RecipeSlot& r) {
  // Kind 105 follows the boss's point raised by 12; kind 159 sits ahead of the character's aim.
  const WorldPoint at = r.e.kind == 105 ? WorldPoint{enemySlots[0].E_X, enemySlots[0].E_Y - 12} : AheadOfAim();
  DrawSlowMarker(r, at);
}

void DrawLowKind106(const RecipeSlot& r) {
  // Integer halving makes the level switch between 224 and 248 every two ticks.
  const double flicker = 24 * Mod(r.life / 2, 2) + 224;
  // From life 941 up, the level is scaled by (1000 - p) / 60, so it rises from 0 at p = 1000 to
  // full at p = 940.
  BlendMul(r.life >= 941 ? (1000 - r.p) * flicker / 60 : flicker);
  const ImageEntry& image = CellOf(EEf(63), r.e.param2);
  const int mirror = r.e.param == 1 ? 0 : 1;
  DrawAtScale(r, image, 2.5, 0, mirror);
  // The same cell is drawn twice with a multiply blend, so it darkens twice over.
  DrawAtScale(r, image, 2.5, 0, mirror);
}

// The wind-up marker `angle` pixels above the enemy in slot `param`.
void DrawLowKind116(const RecipeSlot& r) {
  const EnemySlot* enemy = EnemyAt(r.e.param);
  // If the enemy in slot `param` is absent, nothing is drawn.
  if (enemy == nullptr) return;
  const double p = r.p;
  const bool early = r.life >= 12;
  // The slot's angle is used as a vertical offset in pixels here, not as a direction.
  const ScreenPoint at = ScreenPointOf(enemy->E_X, enemy->E_Y - r.e.angle, r.shake);
  // The 233 x slot-index offset keeps neighbouring markers from spinning in step.
  const double turn = HalfDegreesExact(720 - Mod720(Trunc(233 * r.i + 48 * p)));
  Colour(192, 4 * p, 48);
  // From life 12 up, both layers fade in and meet their steady amounts at p = 12 (16 and 128).
  BlendAdd(early ? 4 * (16 - p) : 16);
  DrawAtScale(at, ImageOf(EEf(40)), p / 4, turn);
  BlendAdd(early ? 32 * (16 - p) : 128);
  DrawAtScale(at, ImageOf(EEf(40)), 0.15 * p, turn);
  ColourWhite();
}

void DrawLowKind123(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const double p = r.p;
  const ImageEntry& image = ImageOf(EEf(35));
  // All operands are integers, so these values truncate. Life 20 gives a = 51 and b = 48.
  const double a = (24 - life) * 204 / 16;
  const double b = (24 - life) * 192 / 16;
  switch (e.kind) {
    case 123:
      if (CulledWithin(e, 64)) return;
      Colour(255, a, b);
      // 32 - trunc((p - 24) x 223 / 16) is 32 at p = 24, 143 at p = 16, and 255 at p = 8, where it
      // meets the steady 255.
      BlendAdd(life < 9 ? 255 : 32 - std::trunc((p - 24) * 223 / 16));
      DrawAtScale(r, image, 0.2 * p + 0.2);
      break;
    case 125: {
      const EnemySlot* enemy = EnemyAt(e.param);
      // Kind 125 follows the enemy in slot `param` and is culled with a 48-pixel margin.
      if (enemy == nullptr || CulledWithin(e, 48)) return;
      Colour(b, 255, b);
      BlendAdd(life < 9 ? 255 : 32 - std::trunc((p - 24) * 223 / 16));
      DrawAtScale(ScreenPointOf(enemy->E_X, enemy->E_Y, r.shake), image, 0.1 * p + 0.15);
      break;
    }
    default: {  // 158
      const WorldPoint at = AheadOfAim();
      Colour(255, a, b);
      // Kind 158 is dimmer: its ramp tops out at 128 when p = 8.
      BlendAdd(life < 9 ? 128 : 32 - std::trunc((p - 24) * 96 / 16));
      DrawAtScale(ScreenPointOf(at.x, at.y, r.shake), image, 0.2 * p + 0.2);
      break;
    }
  }
  ColourWhite();
}

void DrawLowKind129(const RecipeSlot& r) {
  const double p = r.p;
  // At p = 32 the colour is (48, 0, 137); red and blue both shrink as p falls.
  Colour(1.5 * p, 0, 42 + 95 * p / 32);
  BlendMul(p * 255 / 16);
  DrawAboutPivot(r, CellOf(PEf(4), r.e.param), 0, 128, (16 - p) * 0.1 + 1, TurnOf(r.e.angle));
  ColourWhite();
}

// A flash across the middle of the map.
void DrawLowKind133(const RecipeSlot& r) {
  // One truncated level drives both the amount and the green/blue, so the flash whitens as it
  // brightens: p = 12 gives white at 255.
  const int a = Trunc(r.p * 255 / 12);
  BlendAdd(a);
  Colour(255, a, a);
  // Drawn at half the map's width and 280 plus shake, 1,200 long. The thickness is 128 at p = 12
  // and 288 at p = 0.
  DrawSpriteRotatedRect(180, ImageOf(PEf(74)), static_cast<float>(mapHalfWidthPx), static_cast<float>(280 + r.shake),
                        1200, static_cast<float>((12 - r.p) * 160 / 12 + 128), 0, 1);
  ColourWhite();
}

void DrawLowKind134(const RecipeSlot& r) {
  BlendAlpha(r.life < 8 ? r.p * 255 / 8 : 255);
  // Params 0 and 1 take cells 0 and 1 of EEf(75); params 2 and 3 take cells 0 and 1 of EEf(76).
  const int row = r.e.param > 1 ? EEf(76) : EEf(75);
  DrawAtScale(r, CellOf(row, r.e.param % 2), 1, TurnOf(r.e.angle));
}

void DrawLowKind135(const RecipeSlot& r) {
  BlendAdd(2 * r.p);
  DrawAtScale(r, CellOf(EEf(83), 1), (24 - r.p) * 0.02 + 1);
}

// Three upright bars at the point (140), or a glow and then three wider
// bars that grow longer (141).
void DrawLowKind140(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const double p = r.p;
  const int w = FrameFlicker();
  // m cycles 0 to 11 with life and drives the two outer pulsing bars.
  const int m = Mod(life, 12);
  const auto bar = [&](int row, double length, double thickness) {
    DrawSpriteRotatedRect(180, ImageOf(row), e.x, e.y, static_cast<float>(length), static_cast<float>(thickness), 0, 1);
  };
  if (e.kind == 140) {
    // k opens over the last 12 ticks above life 208 and closes over the final 12. For example, p =
    // 214 gives 0.5.
    const double k = life > 208 ? (220 - p) / 12 : life < 12 ? p / 12 : 1;
    Colour(255, 0, 128);
    BlendAdd((w + 12) * 16);
    bar(PEf(74), 1024, (24 * w + 256) * k);
    BlendAdd(m * 64 / 12);
    // Integer arithmetic. At m = 0 the bar is (170 + 256) x k thick at amount 0. At m = 11 it is
    // 309 x k at amount 58. Each cycle it narrows and brightens, then restarts.
    bar(PEf(74), 1024, ((16 - m) * 128 / 12 + 256) * k);
    BlendAdd(m * 32 / 12);
    bar(PEf(74), 1024, ((16 - m) * 320 / 12 + 280) * k);
    ColourWhite();
    return;
  }
  // Kind 141's glow shows from life 105. Its amount is 128 at p = 120, and it grows as p falls.
  if (life >= 105) {
    BlendAdd((p - 104) * 8);
    DrawAtScale(r, ImageOf(EEf(52)), (120 - p) * 0.2 + 0.2);
  }
  // The bars appear only from life 96 down.
  if (life > 96) return;
  const double k = life > 80 ? (96 - p) / 16 : life < 12 ? p / 12 : 1;
  // The length grows as p falls: 1,216 at p = 96.
  const double length = 8 * (120 - p) + 1024;
  BlendAdd(12 * w + 128);
  bar(PEf(75), length, (48 * w + 512) * k);
  BlendAdd(3 * m);
  bar(PEf(75), length, ((16 - m) * 256 / 12 + 512) * k);
  BlendAdd(m * 16 / 12);
  bar(PEf(75), length, ((16 - m) * 640 / 12 + 512) * k);
}

// A beam 1,280 pixels along the direction of the attack object `param`: three
// strips of one scrolling ribbon segment.
void DrawLowKind142(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const AttackObject* object = AttackObjectAt(e.param);
  if (object == nullptr) return;
  const double p = r.p;
  // In slow motion the sub-step adds quarter steps, so the scroll and pulse advance within a
  // frame.
  const double late = SlowMotion() ? subStep / 4.0 : 0.0;
  TrailPoints beam{};
  beam.x[0] = e.x;
  beam.y[0] = e.y;
  beam.x[1] = e.x + 1280 * CosOf(object->angle);
  beam.y[1] = e.y + 1280 * NegSinOf(object->angle);
  beam.angle[0] = beam.angle[1] = object->angle;
  const double g = G_TIME + late;
  // The modulus keeps the scroll within int range as the clock grows.
  const int scroll = static_cast<int>(Mod<long long>(static_cast<long long>(std::trunc(32 * g)), 100000000));
  double k;
  // The width factor is 0.1, then (92 - p) / 8 from life 92 down to 85 (0.875 at p = 85), full
  // from 84 to 25, and p / 24 below that.
  if (r.life > 92)
    k = 0.1;
  else if (r.life >= 85)
    k = (92 - p) / 8;
  else if (r.life >= 25)
    k = 1;
  else
    k = p / 24;
  // q runs 0 to 7 plus the fraction. The outer strip is (8 - q) x 6 + 40 wide at amount 4q: 88
  // wide and unseen at q = 0, 46 wide at amount 28 at q = 7.
  const double q = Mod(r.life, 8) + late;
  const ImageEntry& image = ImageOf(EEf(96));
  Colour(224, 192, 255);
  BlendMul(128);
  DrawTrailRibbon(beam, r.shake, Trunc(40 * k), 2, image, scroll);
  BlendAdd(255);
  DrawTrailRibbon(beam, r.shake, Trunc(40 * k), 2, image, scroll);
  BlendAdd(Trunc(4 * q));
  DrawTrailRibbon(beam, r.shake, Trunc(((8 - q) * 6 + 40) * k), 2, image, scroll);
  ColourWhite();
}

// A bobbing sprite that opens from and closes into a flat bar.
void DrawLowKind145(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const int64_t g = G_TIME;
  // The cell cycles through 0, 1 and 2, changing every four clock ticks.
  const ImageEntry& image = CellOf(PEf(22), Mod<int64_t>(g / 4, 3));
  // The sprite bobs 2 pixels, with its phase offset by slot index.
  const double y = e.y + 2 * NegSinOf(Mod720(24 * (g + 8 * r.i)));
  // Between these lives the sprite draws plainly. Outside them it is a stretched rectangle.
  if (life > 8 && life < 2993) {
    BlendNone(255);
    DrawAtScale(ScreenPointOf(e.x, y, r.shake), image, 1);
    return;
  }
  int w, h;
  // Life 2996 gives a 480 x 36 rectangle. On the low side, life 8 gives 80 x 72 and life 1 gives
  // 780 x 9, flattening into a wide bar.
  if (life >= 2993) {
    BlendAdd((3000 - r.p) * 255 / 8);
    w = life - 2992;
    h = 3000 - life;
  } else {
    BlendAdd(r.p * 255 / 8);
    w = 8 - life;
    h = life;
  }
  DrawSpriteRotatedRect(0, image, e.x, static_cast<float>(y + r.shake), static_cast<float>(100 * w + 80),
                        static_cast<float>(9 * h), 0, 1);
}

void DrawLowKind150(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const ImageEntry& image = ImageOf(EEf(103));
  const double turn = TurnOf(e.angle);
  if (e.kind == 151) {
    // Kind 151 stacks three images turned by the angle, the angle / 2 and the angle / 3, plus an
    // EEf(52) glow, all fading as p / 16.
    const int mirror = e.param != 0 ? 1 : 0;
    const double a = p / 16;
    Colour(p * 255 / 16, p * 255 / 16, 255);
    BlendAdd(255 * a);
    DrawAtScale(r, image, (16 - p) * 0.4 + 2, turn, mirror);
    BlendAdd(64 * a);
    DrawAtScale(r, image, (16 - p) * 0.8 + 2.25, HalfDegrees(720 - e.angle / 2), mirror);
    BlendAdd(32 * a);
    DrawAtScale(r, image, (16 - p) + 2.5, HalfDegrees(720 - e.angle / 3), mirror);
    BlendAdd(96 * a);
    DrawAtScale(r, ImageOf(EEf(52)), (16 - p) + 0.25, HalfDegrees(720 - e.angle / 3));
    ColourWhite();
    return;
  }
  // 150 and 152: a flare that turns blue and grows in its last ticks.
  if (e.kind == 150) {
    const int mirror = e.param != 0 ? 1 : 0;
    BlendAdd(p * 255 / 8);
    // Kind 150 holds scale 0.75 until life 5, then turns blue and grows to about 0.99 at p = 0.
    if (r.life > 5) {
      DrawAtScale(r, image, 0.75, turn, mirror);
      return;
    }
    Colour(0, 0, 255);
    DrawAtScale(r, image, (6 - p) * 0.04 + 0.75, 0, mirror);
  } else {
    // Kind 152 mirrors by the angle's parity and scales by param / 60: param 60 gives 1.2.
    const int mirror = Mod<int>(e.angle, 2);
    BlendAdd(28 * p);
    if (r.life > 5) {
      DrawAtScale(r, image, 1.2 * e.param / 60, turn, mirror);
      return;
    }
    Colour(0, 0, 255);
    DrawAtScale(r, image, ((6 - p) * 0.06 + 1.2) * e.param / 60, 0, mirror);
  }
  ColourWhite();
}

void DrawLowKind156(const RecipeSlot& r) {
  BlendAlpha(255);
  // Spins 36 half-degrees per clock tick and is always mirrored.
  DrawAtScale(r, ImageOf(IMG_MARUE_KEN), 1, HalfDegrees(720 - Mod720(36LL * G_TIME)), 1);
}

void DrawLowKind160(const RecipeSlot& r) {
  if (CulledWithin(r.e, 8)) return;
  // The scale grows by 1/32 for each unit p falls below 16.
  DrawSparkle(r, FadeWhile(r.life > 7, SparkleLevel(), 16 - r.p, 8), r.e.param / 2 + (16 - r.p) / 32);
}

void DrawLowKind164(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const int spin = 719 - Mod720(Trunc(48 * p));
  Colour(255, 0, 0);
  // The amount rises as p falls, from 0 at p = 24 to 255 at p = 0.
  BlendAdd(255 - p / 24 * 255);
  for (int copy = 0; copy < 2; ++copy)
    DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(9)), 16 * p, e.angle, e.param, spin);
  BlendAdd(64 - 64 * p / 24);
  // The last layer is slightly larger and fainter, giving the doubled square a soft rim.
  DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(9)), 16.2 * p, e.angle, e.param, spin);
  ColourWhite();
}

// Follows the character's tmp2 counter instead of its own life.
void DrawLowKind167(const RecipeSlot& r) {
  const int32_t t = player.tmp2;
  const ImageEntry& image = ImageOf(PEf(60));
  // From 96 to 131, three full-bright copies stack. Any tmp2 outside 96 to 147 draws nothing.
  if (t >= 96 && t < 132) {
    BlendAdd(255);
    for (int copy = 0; copy < 3; ++copy) DrawAtScale(r, image, 1, 0, 1);
  } else if (t >= 132 && t <= 147) {
    BlendAdd((148 - t) * 255 / 16);
    // Integer steps. At t = 140 these two are at scale 3 and the third at scale 5, with amount
    // (148 - 140) x 255 / 16 = 127.
    DrawAtScale(r, image, (t - 132) / 4 + 1, 0, 1);
    DrawAtScale(r, image, (t - 132) / 4 + 1, 0, 1);
    DrawAtScale(r, image, (t - 132) / 2 + 1, 0, 1);
  }
}
