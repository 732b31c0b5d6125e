// High effect layer recipes of kinds 84 to 173: the later bosses' squares,
// glows and beams, the lightning and beam ribbons, the character's cut-in and
// markers, and the screen-space fireworks.
#include <algorithm>
#include <cmath>

#include "effects/high_recipes.h"
#include "effects/low_recipes.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/stage_state.h"

namespace {

// An image stretched over the box (x1, y1)-(x2, y2) given in world
// coordinates, drawn camera-relative with the shake.
void DrawStretchedBox(const RecipeSlot& r, const ImageEntry& image, double x1, double y1, double x2, double y2) {
  const ScreenPoint a = ScreenPointOf(x1, y1, r.shake);
  const ScreenPoint b = ScreenPointOf(x2, y2, r.shake);
  DrawImageStretched(a.x, a.y, b.x, b.y, image.handle, 1);
}

// A ribbon through `links` links of the slot's chain with an image at its
// head, turned by `headTurn`.
void DrawRibbonWithHead(const RecipeSlot& r, const TrailPoints& points, int links, double halfWidth, int ribbon,
                        int head, double headTurn) {
  DrawEffectRibbon(r, points, links, halfWidth, ImageOf(ribbon));
  DrawAtScale(ScreenPointOf(points.x[0], points.y[0], r.shake), ImageOf(head), 0.8, headTurn);
}

}  // namespace

// Red is computed in integer arithmetic before the conversion, so life 10 gives 420 / 24 = 17,
// while blue is 2 × life = 20. The three squares stack 40 units apart upward, each smaller and
// fainter (alpha 32p, 12p, 8p) than the one below.
void DrawHighKind84(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const ImageEntry& image = ImageOf(EEf(52));
  Colour(static_cast<double>(42LL * r.life / 24), 0, 2.0 * r.life);
  BlendAlpha(32 * p);
  DrawEffectSquareAt(r, SquareView::FACING_EYE, image, 500 - 0.02 * Cube(p), e.x, e.y, e.angle, 170, e.param);
  BlendAlpha(12 * p);
  DrawEffectSquareAt(r, SquareView::FACING_EYE, image, 300 - 0.015 * Cube(p), e.x, e.y - 40, e.angle, 170, e.param);
  BlendAlpha(8 * p);
  DrawEffectSquareAt(r, SquareView::FACING_EYE, image, 200 - 0.01 * Cube(p), e.x, e.y - 80, e.angle, 170, e.param);
  // Colour is shared drawing state, so every recipe that tints sets it back to white before
  // returning; a missing reset would tint whatever is drawn next.
  ColourWhite();
}

// A burst square (angle not 0) or the same picture flat and turned.
void DrawHighKind86(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // One routine serves kinds 86 and 124; `first` picks kind 86's image, blend amount and size
  // formulas.
  const bool first = e.kind == 86;
  // For life 1 to 4 the blend switches from additive to alpha scaled by p, e.g. p = 4 gives 128.
  if (r.life < 5)
    BlendAlpha(32 * p);
  else
    BlendAdd(first ? 224 : 214);
  const ImageEntry& image = ImageOf(first ? EEf(56) : EEf(77));
  // The angle only chooses the branch; the square itself is given the fixed value 540, and the
  // flat picture is turned by param instead.
  if (e.angle != 0)
    DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, image, first ? (8 - p) * 5 + 38 : (8 - p) * 7 + 50, 540,
                     first ? 120 : 140, e.param);
  else
    DrawAtScale(r, image, first ? (8 - p) * 0.06 + 0.3 : (8 - p) * 0.8 + 0.4,
                HalfDegrees(720 - static_cast<double>(e.param)));
}

// Two squares in the colour of the boss's pattern.
void DrawHighKind87(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const bool fading = r.life < 17;
  // The tint follows boss slot 0's patternArg: 0 is red, 2 is green, and any other value, 1
  // included, is blue.
  switch (enemySlots[0].patternArg) {
    case 0: Colour(255, 32, 0); break;
    case 2: Colour(0, 255, 0); break;
    default: Colour(0, 32, 255); break;
  }
  // The fading amounts meet the steady ones at p = 16: 224 × 16 / 16 = 224 for the first square
  // and 4 × 16 = 64 for the second, so nothing jumps at life 17.
  BlendAlpha(fading ? 224 * p / 16 : 224);
  DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, ImageOf(EEf(52)), 500 - 0.03 * Cube(p), e.angle, 100, e.param);
  BlendAlpha(fading ? 4 * p : 64);
  DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, ImageOf(EEf(52)), 600 - 0.05 * Cube(p), e.angle, 100, e.param);
  ColourWhite();
}

void DrawHighKind89(const RecipeSlot& r) {
  const double p = r.p;
  double amount = 24 * FrameFlicker() + 96;
  // From life 141 up the amount is scaled by (160 - p) / 20, which is 0 at p = 160 and 1 at p =
  // 140. Below life 21 it is scaled by p / 20. In between it is the full flickering 96 to 120.
  if (r.life >= 141)
    amount *= (160 - p) / 20;
  else if (r.life < 21)
    amount *= p / 20;
  Colour(255, 0, 0);
  BlendAdd(amount);
  DrawAtScale(r, ImageOf(EEf(47)), 2.5);
  ColourWhite();
}

// A red flash at the character in its last six ticks; the white glow
// closing in on it all along (its amount reaches nothing from life 12 up).
void DrawHighKind93(const RecipeSlot& r) {
  const double p = r.p;
  const double turn = r.e.param;  // radians, as stored
  const ScreenPoint at = ScreenPointOf(player.x + 12 - 24 * player.facing, player.y - 8, r.shake);
  const ImageEntry& image = ImageOf(EEf(61));
  // The red flash is drawn first and 5% larger than the white glow, so it shows as a rim around
  // it.
  if (r.life <= 6) {
    BlendAdd(255);
    Colour(255, 0, 0);
    DrawAtScale(at, image, 1.05 * p, turn);
  }
  // At p = 0 the amount is 128 + 127 = 255, and at p = 6 it is 128.
  BlendAdd(128 - (p - 6) * 127 / 6);
  ColourWhite();
  DrawAtScale(at, image, p, turn);
}

// Lightning of eight links, flickering out over its last 15 ticks.
void DrawHighKind94(const RecipeSlot& r) {
  const double p = r.p;
  // Only lives 15 and below draw, and ticks where Mod(life, 6) is 0 or 1 are skipped, which gives
  // the flicker.
  if (Mod(r.life, 6) <= 1 || r.life > 15) return;
  TrailPoints points;
  // If the chain cannot supply eight links, nothing is drawn and no blend or colour state has been
  // changed yet.
  if (!CollectRibbon(r, 8, points)) return;
  // Kind 94 reaches 255 at p = 16; kind 95 uses 4p, which is only 60 at p = 15.
  BlendAdd(r.e.kind == 94 ? p * 255 / 16 : 4 * p);
  Colour(255, 3 * p, 0);
  // The half width stays 32 until p falls below 8, then narrows by 4 per unit of p.
  DrawEffectRibbon(r, points, 8, 4 * std::min(p, 8.0), ParityRibbonImage(r));
  ColourWhite();
}

void DrawHighKind97(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // Nothing is drawn for lives 17 to 28. In the last 16 ticks green and blue are 10p (160 at p =
  // 16), so the tint turns pure red as p falls, while the second image grows from 0.6 at p = 16 to
  // 8.1 at p = 1.
  if (r.life <= 16) {
    BlendAdd(p * 255 / 16);
    Colour(255, 10 * p, 10 * p);
    DrawAtScale(r, ImageOf(EEf(47)), p / 16);
    DrawAtScale(r, ImageOf(EEf(52)), (17 - p) * 0.5 + 0.1, HalfDegreesExact(720 - static_cast<double>(e.param)));
  } else if (r.life >= 29) {
    BlendAdd(192);
    Colour(255, 16, 8);
    // The scale starts at 1.1 for p = 29 and grows by 0.9 per unit of p above that.
    DrawAtScale(r, ImageOf(EEf(61)), (p - 28) * 0.9 + 0.2, e.param);  // radians, as stored
  }
  ColourWhite();
}

// A pillar of light rising from the point: wide and low at first, then
// reaching up; a second, narrow box climbs inside it.
void DrawHighKind98(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const double p = r.p;
  // Both boxes share one flicker value, so they pulse together.
  const double c = 24 * FrameFlicker();
  const ImageEntry& image = ImageOf(PEf(39));
  const double x = e.x, y = e.y;
  Colour(255, 0, 0);
  if (life >= 115) {
    // The box widens as p falls: half width 80 at p = 126 and 124 at p = 115.
    const double half = (126 - p) * 4 + 80;
    BlendAdd(c + 192);
    DrawStretchedBox(r, image, x - half, y - 96, x + half, y + 12);
  } else {
    const double a = life >= 107 ? 114 - p : 8;  // below 107 the boxes stay as they are at a = 8
    const double fade = life < 17 ? p / 16 : 1;
    // The outer box is 128 wide on each side at a = 0 and 140 at a = 8, and its top rises 8 units
    // per step of a.
    const double half = 1.5 * a + 128;
    // At a = 8, 13.5 × 8 = 108, which equals the constant used below life 107, so the inner box
    // does not jump.
    const double inner = life >= 107 ? 13.5 * a : 108;
    BlendAdd((c + 192) * fade);
    DrawStretchedBox(r, image, x - half, y - (8 * a + 96), x + half, y + 12);
    BlendAdd((c + 108) * fade);
    DrawStretchedBox(r, image, x - inner, y - 256, x + inner, y + 12);
  }
  ColourWhite();
}

void DrawHighKind99(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // Kind 138 is tinted violet; kinds 99 and 157 share the pink tint.
  if (e.kind == 138)
    Colour(128, 96, 255);
  else
    Colour(255, 128, 128);
  // From life 21 up the amount rises with p (228 at p = 24); below that it holds at 180.
  BlendAdd(r.life < 21 ? 180 : (p - 20) * 12 + 180);
  // Mended: the table is read through the reducing lookup.
  const double h = e.kind == 157 ? 1.25 + 0.35 * NegSinOf(e.param) : 1.1 + 0.5 * NegSinOf(e.angle);
  const double turn = e.kind == 157 ? TurnOf(e.angle) : HalfDegrees(540);
  // The scale is h at p = 24 and doubles by p = 12, because (24 - p) × 4 + 48 over 48 grows by one
  // twelfth per unit.
  DrawAtScale(r, CellOf(PEf(5), 2), h * ((24 - p) * 4 + 48) / 48, turn);
  ColourWhite();
}

void DrawHighKind100(const RecipeSlot& r) {
  // The tints pair with DrawHighKind99's: kind 100 uses 99's pink and kind 139 uses 138's violet.
  if (r.e.kind == 100)
    Colour(255, 128, 128);
  else
    Colour(128, 96, 255);
  DrawFlashSquare(r);
  ColourWhite();
}

void DrawHighKind101(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // The size grows by 8 for each unit p falls below 24, starting from param.
  const double size = e.param + 8 * (24 - p);
  // Facing 0 gives 140 and facing 1 gives 220.
  const int z = 80 * player.facing + 140;
  // The spin is 28p truncated and wrapped into 0 to 719; p = 24 gives 672.
  const int spin = Mod720(Trunc(28 * p));
  Colour(255, 128, 128);
  BlendAdd(96);
  // The fainter copy is 1.2 times larger and 8 units lower, under the full-strength square at the
  // slot's own point.
  DrawEffectSquareAt(r, SquareView::FACING_EYE, ImageOf(EEf(7)), 1.2 * size, e.x, e.y + 8, z, 150, spin);
  BlendAdd(255);
  DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(EEf(7)), size, z, 150, spin);
  ColourWhite();
}

void DrawHighKind103(const RecipeSlot& r) {
  if (CulledWithin(r.e, 120)) return;
  const double p = r.p;
  Colour(255, 127 + std::trunc(3.2 * p), p * 255 / 40);
  BlendAdd(144);
  // The cell index (40 - life) / 2 uses integer division, so each cell shows for two ticks: lives
  // 40 and 39 give cell 0, and 38 gives cell 1.
  DrawAtScale(r, CellOf(EEf(62), (40 - r.life) / 2), 0.02 * r.e.param + (40 - p) * 0.01 + 1, TurnOf(r.e.angle));
  ColourWhite();
}

// A bar reaching out along the angle, longer on hard; nothing on other
// difficulties.
void DrawHighKind107(const RecipeSlot& r) {
  if (difficulty != DIFFICULTY_NORMAL && difficulty != DIFFICULTY_HARD) return;
  const EffectSlot& e = r.e;
  const double p = r.p;
  const bool hard = difficulty == DIFFICULTY_HARD;
  const double behind = hard ? 48 : 24;
  // At p = 12 the bar reaches 64 ahead on hard and 32 on normal, then grows by 72 or 36 per unit
  // as p falls.
  const double ahead = hard ? (12 - p) * 72 + 64 : (12 - p) * 36 + 32;
  const double cx = CosOf(e.angle), cy = NegSinOf(e.angle);
  // Both ends are truncated to integers first, so the midpoint and length follow the truncated
  // points.
  const int x1 = Trunc(e.x - behind * cx), y1 = Trunc(e.y - behind * cy);
  const int x2 = Trunc(e.x + ahead * cx), y2 = Trunc(e.y + ahead * cy);
  // Without truncation the length is behind + ahead, e.g. 48 + 64 = 112 on hard at p = 12.
  const double length = std::hypot(static_cast<double>(x2 - x1), static_cast<double>(y2 - y1));
  Colour(255, p * 255 / 12, p * 255 / 12);
  BlendAdd(p * 224 / 12);
  DrawSpriteRotatedRect(e.angle, ImageOf(EEf(64)), static_cast<float>((x1 + x2) / 2.0),
                        static_cast<float>((y1 + y2) / 2.0), static_cast<float>(length), static_cast<float>(14 * p), 1,
                        1);
  ColourWhite();
}

void DrawHighKind108(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // Above life 55 the amount is (64 - p) × 28: 0 at p = 64 and 224 at p = 56, which meets the
  // steady middle value.
  BlendAdd(r.life <= 23 ? p * 224 / 24 : r.life <= 55 ? 224 : (64 - p) * 28);
  DrawEffectSquareAt(r, SquareView::FACING_EYE, ImageOf(EEf(67)), 32 * p, e.x, e.y + 8, e.angle, e.param,
                     Mod720(72LL * r.i));
}

void DrawHighKind110(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const bool first = e.kind == 110;
  // Param scales by 90/100 with 64-bit integer division, e.g. param 55 gives 4950 / 100 = 49, then
  // 48 - p is added.
  const double d = static_cast<long long>(e.param) * 90 / 100 + (48 - p);
  const int spin = Mod720(Trunc(48 * p));
  const ImageEntry& image = ImageOf(EEf(70));
  if (first)
    Colour(224, 255, 224);
  else
    Colour(204, 245, 204);
  BlendAdd(first ? 64 : 56);
  // Kind 110 draws a large pair (1.3d and d) near the point; kind 144 draws a small pair (0.4d and
  // 0.3d) 16 and 24 units lower.
  DrawEffectSquareAt(r, SquareView::FACING_EYE, image, first ? 1.3 * d : 0.4 * d, e.x, e.y + (first ? 8 : 16), 150, 150,
                     spin);
  BlendAdd(144);
  DrawEffectSquareAt(r, SquareView::FACING_EYE, image, first ? d : 0.3 * d, e.x, e.y + (first ? 0 : 24), 150, 150,
                     spin);
  ColourWhite();
}

void DrawHighKind111(const RecipeSlot& r) {
  if (CulledWithin(r.e, 120)) return;
  const double p = r.p;
  // Green climbs to 255 at p = 40 (192 + 63).
  Colour(192, 192 + std::trunc(63 * p / 40), 224);
  BlendAdd(56);
  DrawAtScale(r, CellOf(EEf(18), (40 - r.life) / 2), 0.02 * r.e.param + (40 - p) * 0.01 + 1, TurnOf(r.e.angle));
  ColourWhite();
}

void DrawHighKind112(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  if (CulledWithin(e, 64)) return;
  // The peak amount is 16 × param + 8, capped at 96: param 5 gives 88, and param 6 would give 104
  // and is held at 96.
  BlendAdd(FadeWhile(r.life <= 8, static_cast<double>(std::min<long long>(16LL * e.param + 8, 96)), r.p, 8));
  DrawAtScale(r, PuffCell(r.life), 0.01 * e.param + 0.5 + (24 - r.p) * 0.02, TurnOf(e.angle));
}

void DrawHighKind113(const RecipeSlot& r) {
  const double p = r.p;
  // Like DrawHighKind94 this skips the ticks where Mod(life, 6) is 0 or 1, and nothing shows from
  // life 24 up.
  if (Mod(r.life, 6) < 2 || r.life >= 24) return;
  TrailPoints points;
  if (!CollectRibbon(r, 8, points)) return;
  BlendAdd(FadeWhile(r.life < 17, 255, p, 16));
  Colour(255, 255, p * 255 / 24);
  // The half width is at most 24 (2 × 12).
  DrawEffectRibbon(r, points, 8, 2 * std::min(p, 12.0), ParityRibbonImage(r));
  ColourWhite();
}

void DrawHighKind115(const RecipeSlot& r) {
  // Over its last 8 ticks the image fades out linearly, e.g. p = 4 gives 127.5.
  BlendAlpha(r.life < 8 ? r.p * 255 / 8 : 255);
  DrawAtScale(r, CellOf(EEf(71), r.e.param), 1, TurnOf(r.e.angle));
}

// Four squares tied to the enemy in slot `param`, swelling at both ends of
// their life, the second pair to the side the enemy faces away from.
void DrawHighKind117(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  // If no enemy occupies slot param, nothing is drawn.
  const EnemySlot* enemy = EnemyAt(e.param);
  if (enemy == nullptr) return;
  const int life = r.life;
  const double p = r.p;
  const double l = life;
  // The squared distances are divided as reals: the squares grow smoothly.
  const double k = life > 152 ? (l - 152) * (l - 152) / 576 : life <= 15 ? (l - 16) * (l - 16) / 256 : 0;
  // m is 0 at life 176 and about 0.73 at life 153, so the side square slides out from the enemy's
  // x to its full offset of ±32.
  const double m = life > 152 ? 1 - (l - 128) * (l - 128) / 2304 : 1;
  const int f = enemy->facing;
  const ImageEntry& image = ImageOf(EEf(24));
  // Facing 0 gives z 360 and facing 1 gives z 0.
  const int z = 360 - 360 * f;
  const auto pair = [&] {
    DrawEffectSquare(r, SquareView::FACING_EYE, image, 192 * k + 128, z, 150, Mod720(Trunc(12 * p)));
    DrawEffectSquareAt(r, SquareView::FACING_EYE, image, 128 * k + 80, static_cast<float>(e.x + (32 - 64 * f) * m), e.y,
                       z, 150, Mod720(Trunc(16 * p)));
  };
  // The pair is drawn twice, opaque and then additive, so the same squares get a bright overlay.
  Colour(224, 224, 255);
  BlendAlpha(255);
  pair();
  BlendAdd(255);
  pair();
  ColourWhite();
}

void DrawHighKind119(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  // Kind 119 mirrors by param and kind 120 by angle; any nonzero value mirrors.
  const int mirror = (e.kind == 119 ? e.param : e.angle) != 0 ? 1 : 0;
  const ImageEntry& image = CellOf(EEf(72), 2);
  BlendAlpha(160);
  DrawAtScale(r, image, 1, 0, mirror);
  // The added glow pulses from 8 up to about 30 and repeats every 16 ticks.
  BlendAdd(Mod(r.life, 16) * 24 / 16 + 8);
  DrawAtScale(r, image, 1, 0, mirror);
}

void DrawHighKind127(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // At life 16 the tint is (48, 0, 42); blue uses integer division. The multiply amount is p × 255
  // / 16.
  Colour(3.0 * r.life, 0, static_cast<double>(42LL * r.life / 16));
  BlendMul(p * 255 / 16);
  DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(EEf(52)), 500 - 0.08 * Cube(p), e.angle, 160, e.param);
  ColourWhite();
}

// Dark smoke: two puffs in the slot's colour, two more nearly black.
void DrawHighKind128(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const double p = r.p;
  const int v = Mod(e.param, 100);
  const double scale = 1.02 * (0.015 * v + 0.2 + (24 - p) * 0.02);
  const double turn = TurnOf(e.angle);
  // At p = 19, (24 - 19) × 192 / 5 = 192, which meets the middle value, and it reaches 0 at p =
  // 24.
  const double late = (24 - p) * 192 / 5;
  Colour(static_cast<double>(224LL * life / 24), 0, 8.0 * life);
  // The coloured pair fades over the last 12 ticks (16p, 192 at p = 12); the dark pair fades over
  // the last 8 (24p, 192 at p = 8).
  BlendAlpha(life < 13 ? 16 * p : life <= 18 ? 192 : late);
  DrawAtScale(r, PuffCell(life), scale, turn);
  DrawAtScale(r, PuffCell(life), scale, turn);
  Colour(12, 0, 8);
  BlendAlpha(life < 9 ? 24 * p : life <= 18 ? 192 : late);
  DrawAtScale(r, PuffCell(life), scale, turn);
  DrawAtScale(r, PuffCell(life), scale, turn);
  ColourWhite();
}

void DrawHighKind130(const RecipeSlot& r) {
  const int life = r.life;
  const double p = r.p;
  // The grey value is computed with integer division, e.g. life 12 gives 127.
  const double a = static_cast<double>(255LL * life / 24);
  Colour(a, a, a);
  // After life 24 the alpha is (32 - p) × 20, which is 160 at p = 24 and 0 at p = 32.
  BlendAlpha(life < 13 ? p * 160 / 12 : life <= 24 ? 160 : (32 - p) * 20);
  DrawAtScale(r, CellOf(EEf(82), r.e.param), (32 - p) * 0.02 + 1, TurnOf(r.e.angle));
  ColourWhite();
}

// The slow target marker at the effect's own point, with the shake.
void DrawHighKind131(const RecipeSlot& r) { DrawSlowMarker(r, {r.e.x, r.e.y + static_cast<float>(r.shake)}); }

void DrawHighKind132(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const double q = 8 - p;
  const ImageEntry& image = ImageOf(EEf(77));
  const auto rect = [&](double halfWidth, double halfHeight, int zAngle, int yAngle) {
    // Half width and half height are truncated to integers before drawing.
    DrawRect3D(r.shake, Trunc(halfWidth), e.x, e.y, Trunc(halfHeight), zAngle, yAngle, image, 1, 1, 0, 0);
  };
  // Each size is drawn at z angles 0 and 360 with the same y angle. q = 8 - p grows as p falls, so
  // the rectangles swell as they fade.
  BlendAdd(255 * p / 8);
  rect(60 * q + 80, 120 * q + 150, 0, 160);
  rect(60 * q + 80, 120 * q + 150, 360, 160);
  BlendAdd(28 * p);
  rect(80 * q + 100, 150 * q + 160, 0, 150);
  rect(80 * q + 100, 150 * q + 160, 360, 150);
}

// The boss's shadowy copies trailing behind the turning image.
void DrawHighKind136(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const EnemySlot& boss = enemySlots[0];
  const int mirror = boss.facing != 0 ? 1 : 0;
  const ImageEntry& image = ImageOf(EEf(93));
  // The afterimages show only while param is 1 or in the first ticks above life 20.
  if (e.param == 1 || r.life > 20) {
    // d is -16 for facing 0 and +16 for facing 1. Copy k sits k × d from the angle, and its alpha
    // is 96, 72, 48 or 24.
    const int d = 32 * boss.facing - 16;
    Colour(128, 0, 128);
    for (int k = 1; k <= 4; ++k) {
      BlendAlpha(120 - 24 * k);
      // Adding 720 before wrapping keeps the sum non-negative, e.g. angle 0 with d = -16 gives
      // 704.
      DrawAtScale(r, image, 1, HalfDegreesExact(720 - Mod720(e.angle + k * d + 720)), mirror);
    }
    ColourWhite();
  }
  // The main image goes last and opaque, so it covers its copies.
  BlendNone(255);
  DrawAtScale(r, image, 1, TurnOfExact(e.angle), mirror);
}

// Two ribbons of sixteen links on the attack object `param`, shown in turn
// every few frames.
void DrawHighKind137(const RecipeSlot& r) {
  if (r.life >= 960) return;
  const AttackObject* object = AttackObjectAt(r.e.param);
  if (object == nullptr) return;
  TrailPoints points;
  if (!CollectRibbon(r, 16, points)) return;
  const double halfWidth = 1.25 * std::min(r.p, 8.0);
  const double turn = TurnOf(object->angle);
  // Over frameCounter / 2 values 0, 1, 2, 3 the first ribbon draws on 0 and 2 and the second on 1,
  // 2 and 3. The two overlap only on 2.
  if (Mod(frameCounter / 2, 2) == 0) {
    const double c = NegSinOf(Mod720(32LL * r.i + 6LL * G_TIME));
    Colour(192 - std::trunc(63 * c), 63 + std::trunc(192 * c), 63 + std::trunc(192 * c));
    // The alpha toggles between 192 and 255 every four frames.
    BlendAlpha(63 * Mod(frameCounter / 4, 2) + 192);
    DrawRibbonWithHead(r, points, 16, halfWidth, EEf(88), EEf(86), turn);
    ColourWhite();
  }
  if (Mod(frameCounter / 2, 4) != 0) {
    BlendAlpha(255);
    DrawRibbonWithHead(r, points, 16, halfWidth, EEf(87), EEf(85), turn);
  }
}

void DrawHighKind143(const RecipeSlot& r) {
  const double p = r.p;
  const double scale = (8 - p) * 0.05 + 0.25;
  const double turn = HalfDegreesExact(720 - static_cast<double>(r.e.param));
  Colour(224, 192, 255);
  // A multiply pass darkens first, then the additive pass brightens on top of it.
  BlendMul(20 * p);
  DrawAtScale(r, ImageOf(PEf(1)), scale, turn);
  BlendAdd(p * 255 / 8);
  DrawAtScale(r, ImageOf(PEf(13)), scale, turn);
  ColourWhite();
}

void DrawHighKind147(const RecipeSlot& r) {
  const long long life = r.life;
  // Two of every eight ticks are skipped, with each slot offset by 7 × its index.
  if (Mod<long long>(life + 7LL * r.i, 8) <= 1) return;
  BlendAdd(FadeWhile(r.life < 9, 255, r.p, 8));
  // Since 119 ≡ 7 mod 8, the cell follows the same phase as the skip test: drawn phases 2 to 7
  // give cells 5 down to 0.
  DrawAtScale(r, CellOf(EEf(102), 7 - Mod<long long>(life + 119LL * r.i, 8)), (16 - r.p) * 0.1 + 0.1,
              TurnOfExact(r.e.angle), r.e.param != 0 ? 1 : 0);
}

void DrawHighKind153(const RecipeSlot& r) {
  if (r.life >= 960) return;
  TrailPoints points;
  if (!CollectRibbon(r, 16, points)) return;
  BlendAdd(FrameFlicker() * 64 + 180);
  // The image steps through four consecutive entries from EEf(104), changing every 2 ticks.
  DrawEffectRibbon(r, points, 16, 6 * std::min(r.p, 8.0), ImageOf(EEf(104) + Mod(r.life / 2, 4)));
}

void DrawHighKind163(const RecipeSlot& r) {
  if (r.life >= 360) return;
  TrailPoints points;
  if (!CollectRibbon(r, 16, points)) return;
  // Lives 353 to 359 use 24 × (360 - p), e.g. 168 at p = 353; otherwise the amount is 12p capped
  // at 192.
  BlendAdd(r.life > 352 ? 24 * (360 - r.p) : 12 * std::min(r.p, 16.0));
  DrawEffectRibbon(r, points, 16, 24, ImageOf(PEf(58)));
}

// The four-step cut-in beside the character: each cell in turn flashes in
// additively, then stands opaque.
void DrawHighKind165(const RecipeSlot& r) {
  struct Step {
    int from, to;       // drawn while from >= life >= to
    int opaqueFrom;     // ALPHA 255 from this life up, else ADD
    double base, span;  // the ADD amount (p - base) x 255 / span
  };
  // The sentinel bounds 1 << 30 and -(1 << 30) leave the first step open upward and the last open
  // downward. Steps overlap: at life 25, cell 0 adds (25 - 24) × 255 / 6 ≈ 42, cell 1 adds 191,
  // cell 2 is opaque, and cell 3 is not yet drawn.
  static constexpr Step kSteps[] = {
      {1 << 30, 25, 31, 24, 6},
      {30, 20, 28, 19, 8},
      {27, 17, 25, 16, 8},
      {24, -(1 << 30), 22, 0, 21},
  };
  static_assert(sizeof kSteps / sizeof kSteps[0] == 4);
  // The cut-in sits 100 units to the side given by facing and 92 above the player.
  const ScreenPoint at = ScreenPointOf(player.x + 100 - 200 * player.facing, player.y - 92, r.shake);
  const int mirror = player.facing == 0 ? 1 : 0;
  for (int cell = 0; cell < 4; ++cell) {
    const Step& s = kSteps[cell];
    if (r.life > s.from || r.life < s.to) continue;
    if (r.life >= s.opaqueFrom)
      BlendAlpha(255);
    else
      BlendAdd((r.p - s.base) * 255 / s.span);
    DrawAtScale(at, CellOf(PEf(59), cell), 1.25, 0, mirror);
  }
}

void DrawHighKind166(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // At p = 12 the half width is 64; at p = 6 it is 16. The half height starts at 32 and grows by
  // 64 per unit as p falls.
  double w = 64 * p * p / 144;
  if (e.param == 1) w = -w;  // mirrored
  const double h = 64 * (12 - p) + 32;
  BlendAdd(p * 255 / 12);
  DrawSpriteStretched(Trunc(e.x - w), Trunc(e.y - h), Trunc(e.x + w), Trunc(e.y + h), ImageOf(PEf(61)), 1, 1);
}

// A red glow growing on the enemy last targeted.
void DrawHighKind170(const RecipeSlot& r) {
  // Nothing is drawn above life 96.
  if (r.life > 96) return;
  // Mended: only an enemy slot is a target (999 and past the table: none).
  const EnemySlot* enemy = EnemyAt(lastEnemyTarget);
  if (enemy == nullptr) return;
  Colour(255, 0, 0);
  BlendAdd(32 * FrameFlicker() + 108);
  // The scale grows from 0.1 at p = 96 to 9.6 at p = 1.
  DrawAtScale(ScreenPointOf(enemy->E_X, enemy->E_Y - 12, r.shake), ImageOf(EEf(8)), (96 - r.p) * 0.1 + 0.1);
  ColourWhite();
}

void DrawHighKind171(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // Kind 173 shows only in its last 16 ticks; kind 171 shows throughout.
  if (e.kind == 173 && r.life > 16) return;
  if (e.kind == 171)
    Colour(255, 32, 4);
  else
    Colour(255, 16, 32);
  BlendAlpha(p * 255 / 16);
  DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(EEf(52)), 450 - 0.075 * Cube(p), e.angle, e.param, 0);
  ColourWhite();
}

// A firework symbol in screen coordinates: no camera and no shake.
void DrawHighKind172(const RecipeSlot& r) {
  const int life = r.life;
  const double p = r.p;
  // From life 29 the alpha is (32 - life) × 32: 96 at life 29 and 0 at life 32.
  BlendAlpha(life < 13 ? p * 128 / 12 : life >= 29 ? (32 - life) * 32 : 128);
  // Mended: the sine is read through the reducing lookup (4 life passes the
  // table's end from life 180 on).
  const double scale = -NegSinOf(Mod720(4LL * life));
  // The cell is 1 on stage 5 and 0 otherwise.
  DrawAtScale(ScreenPoint{Trunc(r.e.x), Trunc(r.e.y)}, CellOf(IMG_FONT_32, stageNumber == 5 ? 1 : 0), scale,
              HalfDegrees(160));
}
