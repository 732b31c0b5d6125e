// Low effect layer recipes of kinds 0 to 60: sparks, streaks, flashes, the
// burst pieces, smoke and dust, and the first two bosses' pieces.
#include <algorithm>
#include <cmath>

#include "effects/low_recipes.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "player/player.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/stage_state.h"

namespace {

// ---- Tables ---------------------------------------------------------------------

// The spark's sizes: scales (8 - p) a + b and (8 - p) c + d while it burns,
// then p e, (4 - p) f + g and (4 - p) h + j as it dies; the two cell-1 layers
// fade in at `glowA` p and `glowB` p.
struct SparkShape {
  // Only DrawSparkShape reads these rows. a and b size the PEf(1) halo in both phases, c and d
  // size the cell-0 core only while life is above 3, and e through j are read only at life 3 or
  // below.
  double a, b, c, d, e, f, g, h, j;
  // Multiplied by p to give the two cell-1 BlendAdd amounts. For SPARK_SUBTYPE_0 at p = 2 they
  // come to 170 and 16.
  double glowA, glowB;
};

// Row names for kSparkShapes. SPARK_SHAPE_ROWS is last so that it counts the rows for the
// static_assert below.
enum SparkShapeRow { SPARK_SUBTYPE_0, SPARK_SUBTYPE_1, SPARK_KIND_4, SPARK_SHAPE_ROWS };

// The row order must match SparkShapeRow, because DrawLowKind0 indexes this table by those names.
constexpr SparkShape kSparkShapes[] = {
    /* SPARK_SUBTYPE_0 */ {0.015, 1, 0.03, 0.8, 0.2, 0.3, 1, 0.75, 0.5, 85, 8},
    /* SPARK_SUBTYPE_1 */ {0.01, 0.75, 0.02, 0.6, 0.15, 0.2, 0.75, 0.6, 0.4, 63.75, 12},
    /* SPARK_KIND_4    */ {0.005, 0.5, 0.01, 0.4, 0.1, 0.1, 0.5, 0.4, 0.2, 63.75, 12},
};
// Fails to compile when the enum and the table differ in their number of rows.
static_assert(sizeof kSparkShapes / sizeof kSparkShapes[0] == SPARK_SHAPE_ROWS);

// Red stays at 255 while green and blue rise with p. At p = 8 green is 160 + 95 = 255 and blue is
// 255, so the spark is white. At p = 4 the colour is (255, 207, 127.5), because only green is
// truncated.
void SparkColour(double p) { Colour(255, 160 + std::trunc(11.875 * p), 31.875 * p); }

// ---- Kinds 0 and 4 -------------------------------------------------------------------

void DrawSparkShape(const RecipeSlot& r, const SparkShape& k) {
  const double p = r.p;
  const double turn = TurnOf(r.e.angle);
  const ImageEntry& halo = ImageOf(PEf(1));
  SparkColour(p);
  // Above life 3 the spark burns at full strength. From life 3 down it fades, the core shrinks and
  // the two cell-1 glows grow.
  if (r.life > 3) {
    BlendAlpha(192);
    // For SPARK_SUBTYPE_0 at p = 8 the halo scale is 0 * 0.015 + 1 = 1, and the core below it is
    // 0.8.
    DrawAtScale(r, halo, (8 - p) * k.a + k.b, turn);
    BlendAdd(255);
    DrawAtScale(r, CellOf(PEf(0), 0), (8 - p) * k.c + k.d, turn);
  } else {
    // The halo keeps its burning-phase size but drops from alpha 192 to 48 p, which is 144 at p =
    // 3.
    BlendAlpha(48 * p);
    DrawAtScale(r, halo, (8 - p) * k.a + k.b, turn);
    BlendAdd(255);
    // The core shrinks linearly with p. For SPARK_SUBTYPE_0 at p = 3 its scale is 0.6, and it
    // reaches 0 at p = 0.
    DrawAtScale(r, CellOf(PEf(0), 0), p * k.e, turn);
    BlendAdd(k.glowA * p);
    // (4 - p) grows as p falls, so the glow widens while it fades. For SPARK_SUBTYPE_0 at p = 3
    // its scale is 0.3 + 1 = 1.3.
    DrawAtScale(r, CellOf(PEf(0), 1), (4 - p) * k.f + k.g, turn);
    BlendAdd(k.glowB * p);
    DrawAtScale(r, CellOf(PEf(0), 1), (4 - p) * k.h + k.j, turn);
  }
  // Clears the SparkColour tint before returning, matching the reset at the end of the other
  // tinted recipes.
  ColourWhite();
}

void DrawSparkSubtype2(const RecipeSlot& r) {
  const double p = r.p;
  const double turn = TurnOf(r.e.angle);
  // Green and blue fall together below life 7, which turns the spark red as it dies. At p = 3.5, v
  // = trunc(127.5) = 127.
  const double v = r.life < 7 ? std::trunc(p * 255 / 7) : 255;
  Colour(255, v, v);
  // Below life 4 only the PEf(13) flash remains. Its scale is (6 - p) * 0.2 + 0.4, which is 1.0 at
  // p = 3.
  if (r.life < 4) {
    BlendAdd(8 * p);
    DrawAtScale(r, ImageOf(PEf(13)), (6 - p) * 0.2 + 0.4, turn);
  } else {
    BlendAlpha(128);
    DrawAtScale(r, ImageOf(PEf(1)), (8 - p) * 0.015 + 0.33, turn);
    BlendAdd(224);
    DrawAtScale(r, ImageOf(PEf(13)), (8 - p) * 0.03 + 0.2, turn);
    // q runs from 4 at p = 8 down to 0 at p = 4. The PEf(12) ring therefore grows from scale 2 -
    // 1.8 = 0.2 to 2, while its ADD amount falls from 72 to 0.
    const double q = p - 4;
    BlendAdd(18 * q);
    DrawAtScale(r, ImageOf(PEf(12)), 2 - 1.8 * q * q / 16, turn);
  }
  ColourWhite();
}

// The slash: a long bar, the spark's head while it is young, and a turning
// flare last.
void DrawSlash(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const double turn = TurnOf(e.angle);
  // The rect calls take the slot's own x and y rather than the RecipeSlot, so the shake is added
  // to y here by hand.
  const float y = e.y + static_cast<float>(r.shake);
  // The dark bar fades with p squared: 160 at p = 16 and 40 at p = 8.
  BlendMul(160 * p * p / 256);
  // A 2400-long bar along the slash angle. Its thickness is Trunc(8 p), so 128 at p = 16.
  DrawSpriteRotatedRect(e.angle, ImageOf(PEf(29)), e.x, y, 2400, static_cast<float>(Trunc(8 * p)), 0, 1);
  // Above life 11 the spark head and a bright core bar are drawn. The core bar's thickness (p -
  // 12) * 24 falls from 96 at p = 16 to 0 at p = 12.
  if (r.life > 11) {
    SparkColour(p);
    BlendAlpha(192);
    DrawAtScale(r, ImageOf(PEf(1)), (16 - p) * 0.01 + 0.75, turn);
    BlendAdd(255);
    DrawAtScale(r, CellOf(PEf(0), 0), (16 - p) * 0.02 + 0.6, turn);
    ColourWhite();
    BlendAdd(255);
    DrawSpriteRotatedRect(e.angle, ImageOf(PEf(27)), e.x, y, 2400, static_cast<float>(Trunc((p - 12) * 24)), 0, 1);
  } else if (r.life >= 8) {
    SparkColour(p);
    BlendAdd(255);
    DrawAtScale(r, CellOf(PEf(0), 0), (p - 8) * 0.15, turn);
    ColourWhite();
  }
  // The flare is at full 255 at p = 8. Above that it is driven past 255, and below that it fades
  // to 0.
  BlendAdd(p * 255 / 8);
  // Integer arithmetic. At p = 16 the second term is 256 * 960 / 256 = 960, and Mod720 then folds
  // the sum of e.angle * r.i and 960 into 0..719.
  const long long flare = static_cast<long long>(e.angle) * r.i + static_cast<long long>(Trunc(p * p)) * 960 / 256;
  // 8192 is half of 16 cubed, so the flare's scale shrinks from 1.2 at p = 0 to 0.7 at p = 16.
  DrawAtScale(r, ImageOf(PEf(28)), 1.2 - Cube(p) / 8192, HalfDegrees(Mod720(flare)));
}

// The bright rim colour of the stage-1 boss's blast and beams.
void BlastColour() {
  // The phase turns four steps per G_TIME tick. At c = 1 the colour is (96, 192, 255), at c = 0 it
  // is (48, 160, 255), and at c = -1 it is (0, 128, 255).
  const double c = NegSinOf(Mod720(4LL * G_TIME));
  Colour(48 * c + 48, 32 * c + 160, 255);
}

// SUB while the boss's patternArg is 0, else ADD.
void BossBlend(double amount) {
  // The stage-1 boss pieces (kinds 52, 53 and 54) all read enemySlots[0] here, so they switch
  // between SUB and ADD together.
  if (enemySlots[0].patternArg == 0)
    BlendSub(amount);
  else
    BlendAdd(amount);
}

// One of the stage-0 boss's frames: the motion slot of its kind, bounded.
const MotionFrame* BossSheetFrame(int action, int frame) {
  // Each step of the lookup can fail. The first missing motion slot, action or frame returns
  // nullptr, and DrawBossSheetFrame then draws nothing.
  const int32_t* slot = SlotAt(kindMotionSlot, KIND_BOSS_STAGE0);
  if (slot == nullptr) return nullptr;
  auto* actions = SlotAt(enemyMotionFrames, *slot);
  if (actions == nullptr) return nullptr;
  auto* frames = SlotAt(*actions, action);
  return frames == nullptr ? nullptr : SlotAt(*frames, frame);
}

}  // namespace

const ImageEntry& BossSheetImage(int action, int frame) {
  // Without a motion slot for the kind, the result is NO_IMAGE_ENTRY rather than a lookup.
  const int32_t* slot = SlotAt(kindMotionSlot, KIND_BOSS_STAGE0);
  return slot == nullptr ? NO_IMAGE_ENTRY : EnemySheetCell(*slot, action, frame);
}

// With asStored the cell's pivot lands on (x, y). Mirrored, the pivot sits cellWidth - pivotX from
// the left edge. For example, cellWidth 100, pivotX 30 and x 200 put the left edge at 170 as
// stored and at 130 mirrored.
void DrawBossSheetFrame(int x, int y, int action, int frame, bool asStored) {
  const MotionFrame* f = BossSheetFrame(action, frame);
  // The image handle is fetched only after the frame's pivot data has been found.
  if (f == nullptr) return;
  const Handle image = BossSheetImage(action, frame).handle;
  if (asStored)
    DrawImage(x - f->pivotX, y - f->pivotY, image, 1);
  else
    DrawImageMirrored(x - (f->cellWidth - f->pivotX), y - f->pivotY, image, 1);
}

void DrawLowKind0(const RecipeSlot& r) {
  // Kind 4 shares this recipe but ignores its subtype and always uses the smallest shape row.
  if (r.e.kind == 4) {
    DrawSparkShape(r, kSparkShapes[SPARK_KIND_4]);
    return;
  }
  switch (r.e.subtype) {
    case 0: DrawSparkShape(r, kSparkShapes[SPARK_SUBTYPE_0]); break;
    case 1: DrawSparkShape(r, kSparkShapes[SPARK_SUBTYPE_1]); break;
    case 2: DrawSparkSubtype2(r); break;
    case 3: DrawSlash(r); break;
    default: break;  // no other subtype draws
  }
}

// ---- Kinds 1, 2, 3 --------------------------------------------------------------------

void DrawLowKind1(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // With param 0 the effect is a ribbon along its trail. Any other param draws a shrinking square
  // instead.
  if (e.param == 0) {
    TrailPoints points;
    // Nothing is drawn when no ribbon points can be collected.
    if (!CollectRibbon(r, 1, points)) return;
    // The ribbon width is capped at 16, so the head's scale size / 32 never exceeds 0.5.
    const double size = std::min(p, 16.0);
    BlendAdd(64);
    DrawEffectRibbon(r, points, 1, size, ImageOf(PEf(3)));
    BlendAdd(224);
    // The head sits on the first trail point and takes that point's angle.
    DrawAtScale(ScreenPointOf(points.x[0], points.y[0], r.shake), ImageOf(PEf(5)), size / 32,
                TurnOf(static_cast<int16_t>(points.angle[0])));
    return;
  }
  // At p = 24 the tint is (255, 255, 255). At p = 12 it is (127.5, 159, 255).
  Colour(p * 255 / 24, 63 + std::trunc(8 * p), 255);
  BlendAdd(p / 24 * 128);
  // The last argument counts backwards as p rises. At p = 10 it is 719 - 240 = 479.
  DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(9)), 256 - 0.02 * Cube(p), e.angle, e.param2,
                   719 - Mod720(Trunc(24 * p)));
  ColourWhite();
}

void DrawLowKind2(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // Both squares hold their full ADD amount until life 11, then fade linearly with p.
  const bool fading = r.life < 12;
  // The turn grows with p cubed and is offset by 4 * r.i, so that slots drawn together do not turn
  // in step.
  const int spin = Mod720(static_cast<long long>(Trunc(0.06 * Cube(p))) + 4 * r.i);
  Colour(p * 255 / 32, 160 + std::trunc(p * 95 / 32), 255);
  BlendAdd(fading ? p / 12 * 192 : 192);
  DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(2)), 424 - 0.01 * Cube(p), e.angle, e.param, spin);
  BlendAdd(fading ? p / 12 * 48 : 48);
  // The outer copy starts larger (520 against 424), shrinks faster and is drawn at a quarter of
  // the inner amount.
  DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(2)), 520 - 0.015 * Cube(p), e.angle, e.param, spin);
  ColourWhite();
}

void DrawLowKind3(const RecipeSlot& r) {
  Colour(255, 180, 96);
  // Uses the integer life for its scale, so the image grows in whole steps: 1.2 at life 8 and 2.0
  // at life 0.
  BlendAdd(r.life < 4 ? r.p / 3 * 224 : 224);
  DrawAtScale(r, CellOf(PEf(5), 1), (8 - r.life) * 0.1 + 1.2, TurnOf(r.e.angle));
  ColourWhite();
}

// ---- Kinds 8 to 21 ------------------------------------------------------------------------

void DrawLowKind8(const RecipeSlot& r) {
  const double amount = r.p * 255 / 16;
  // A nonzero param lightens with ADD, and zero darkens with MUL. Both use p * 255 / 16, which is
  // 255 at p = 16.
  if (r.e.param != 0)
    BlendAdd(amount);
  else
    BlendMul(amount);
  // The scale grows as p falls: 1 at p = 16 and 2.6 at p = 0.
  DrawAboutPivot(r, CellOf(PEf(4), r.e.subtype), 0, 128, (16 - r.p) * 0.1 + 1, TurnOf(r.e.angle));
}

void DrawLowKind9(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const bool fading = r.life < 13;
  const ImageEntry& square = ImageOf(PEf(25));
  // The square at phase t: the later phases trail behind the current one.
  const auto squareAt = [&](double t) {
    DrawEffectSquare(r, SquareView::PLAIN, square, 200 - 0.006 * Cube(t), e.angle,
                     Mod720(static_cast<long long>(Trunc(16 * t)) + e.param), Mod720(Trunc(8 * t)));
  };
  // Eight trailing copies at phases p + 1 to p + 8. Their amounts step down from 48 to 6, and each
  // goes through FadeWhile with the same life-below-13 flag and 12 as the lines below.
  for (int k = 1; k <= 8; ++k) {
    BlendAdd(FadeWhile(fading, 48 - 6 * (k - 1), p, 12));
    squareAt(p + k);
  }
  BlendAdd(fading ? p * 128 / 12 : 128);
  squareAt(p);
  BlendAdd(fading ? p * 255 / 12 : 255);
  // At p = 10 this is (200 - 4) / 140 = 1.4.
  DrawAtScale(r, ImageOf(PEf(26)), (200 - 0.004 * Cube(p)) / 140);
  BlendAdd(6.75 * p);
  DrawAtScale(r, ImageOf(PEf(26)), 2 - 0.0014 * p * p);
}

void DrawLowKind10(const RecipeSlot& r) {
  BlendAdd(224);
  // The cell is picked from subtype plus 4 per param2. Subtype 1 with param2 2 gives cell 9.
  DrawAtScale(r, CellOf(PEf(8), r.e.subtype + 4LL * r.e.param2), 0.75 * r.p / 16, TurnOf(r.e.angle));
}

void DrawSparkle(const RecipeSlot& r, double amount, double scale) {
  BlendAdd(amount);
  // The cell alternates between 0 and 1 with the parity of r.i.
  DrawAtScale(r, CellOf(PEf(11), r.i % 2), scale, TurnOf(r.e.angle));
}

// The integer halving turns the four clock phases into two levels: 128 for 0 and 1, and 176 for 2
// and 3.
double SparkleLevel() { return static_cast<double>(Mod<int64_t>(EffectClock(), 4) / 2 * 48 + 128); }

void DrawLowKind11(const RecipeSlot& r) {
  if (CulledWithin(r.e, 8)) return;
  DrawSparkle(r, FadeWhile(r.life < 9, SparkleLevel(), r.p, 8), r.e.param / 2 + r.p / 32);
}

void DrawLowKind13(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // A nonzero subtype also picks the EEf(0) cell. 110592 is 48 cubed, so at p = 48 the scale is
  // 0.5 - Mod(23 * r.i, 16) * 0.1.
  if (e.subtype != 0) {
    BlendAdd(2 * p / 3);
    DrawAtScale(r, CellOf(EEf(0), e.subtype), 3.5 - Mod(23 * r.i, 16) * 0.1 - 3 * Cube(p) / 110592, TurnOf(e.angle));
    return;
  }
  // Subtype 0 draws only from life 48 down to 25. Over that span its amount falls from 160 at p =
  // 48 and its scale from 1.5.
  if (r.life < 25 || CulledWithin(e, 48)) return;
  BlendAdd((p - 24) * 160 / 24);
  DrawAtScale(r, CellOf(EEf(0), 0), 1.5 - (48 - p) * 0.03, TurnOf(e.angle));
}

void DrawLowKind14(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const ImageEntry& image = ImageOf(EEf(1));
  // Over the first ticks a subtracted flash shrinks from its largest size toward scale 0.5 at p =
  // 24, while its SUB amount rises to 18.
  if (r.life > 16) {
    BlendSub((p - 16) * 18 / 8);
    DrawAtScale(r, image, (24 - p) * 0.4 + 0.5);
  }
  const bool fading = r.life < 12;
  BlendAdd(fading ? p / 12 * 160 : 160);
  DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, image, 250 - 0.01 * Cube(p), e.angle, e.param2, 0);
  BlendAdd(fading ? p / 12 * 42 : 42);
  DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, image, 350 - 0.015 * Cube(p), e.angle, e.param2, 0);
}

void DrawLowKind15(const RecipeSlot& r) {
  BlendAlpha(r.life < 8 ? r.p * 255 / 8 : 255);
  DrawAtScale(r, CellOf(PEf(23), r.e.param), 1, TurnOf(r.e.angle));
}

void DrawLowKind16(const RecipeSlot& r) {
  const double p = r.p;
  const ImageEntry& cell = CellOf(EEf(1), r.e.subtype);
  BlendAdd(p / 2);
  // 32768 is 32 cubed. At p = 32 the two layers are at scales 0.1 and 0.2, with ADD amounts 16 and
  // 160.
  DrawAtScale(r, cell, 0.8 - 0.7 * Cube(p) / 32768, TurnOf(r.e.angle));
  BlendAdd(5 * p);
  DrawAtScale(r, cell, 1 - 0.8 * Cube(p) / 32768, TurnOf(r.e.angle));
}

void DrawLowKind17(const RecipeSlot& r) {
  BlendAlpha(r.life < 16 ? r.p / 16 * 245 : 245);
  // The cell advances every two ticks and then holds. Lives 48 to 43 give cells 0, 0, 1, 1, 2, 2,
  // and every later tick stays at 2.
  const int cell = 48 - r.life < 6 ? (48 - r.life) / 2 : 2;
  DrawAtScale(r, CellOf(PEf(20), cell), 1);
}

void DrawLowKind18(const RecipeSlot& r) {
  if (CulledWithin(r.e, 12)) return;
  DrawSparkle(r, r.life < 9 ? 12 * r.p : 96, 0.75 * r.p / 16);
}

void DrawLowKind19(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  // Kind 77 is never culled. Kinds 19 and 20 skip the draw within a margin of 64.
  if (e.kind != 77 && CulledWithin(e, 64)) return;
  double alpha;
  if (e.kind == 19) {
    Colour(255, 32, 0);
    alpha = 64;
  } else if (e.kind == 20) {
    Colour(224, 224, 192);
    // Kind 20's alpha grows with param and stops at 192. Param 3 gives 80, and param 8 would give
    // 200, which is held at 192.
    alpha = static_cast<double>(std::min<long long>(24LL * e.param + 8, 192));
  } else {
    // Kind 77's tint darkens with the integer life: (42, 0, 48) at life 24.
    Colour(42 * life / 24, 0, 2 * life);
    alpha = 224;
  }
  BlendAlpha(FadeWhile(life <= 8, alpha, r.p, 8));
  const double scale = 0.01 * e.param + 0.2 + (24 - r.p) * 0.02;
  DrawAtScale(r, PuffCell(life), scale, TurnOf(e.angle));
  // Kind 77 draws the same puff a second time, which strengthens its cover.
  if (e.kind == 77) DrawAtScale(r, PuffCell(life), scale, TurnOf(e.angle));
  ColourWhite();
}

void DrawLowKind21(const RecipeSlot& r) {
  // The slot's param counts its own phase.
  const double q = r.e.param + (SlowMotion() ? subStep / 4.0 : 0.0);
  Colour(255, 12, 0);
  // Saturates while q is 13 or below and reaches 0 at q = 16. Over the same span the scale 0.3 q +
  // 0.5 grows to 5.3.
  BlendAdd((16 - q) * 255 / 3);
  DrawAtScale(r, ImageOf(PEf(33)), 0.3 * q + 0.5);
  BlendAdd((16 - q) * 48 / 3);
  DrawAtScale(r, ImageOf(PEf(33)), 0.15 * q + 0.5);
  ColourWhite();
}

// ---- Kind 24: the stage-0 boss's launcher ------------------------------------------------

void DrawLowKind24(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const double p = r.p;
  // While the marked-enemy event is active the whole launcher is dimmed to 96.
  const double full = markedEnemyEvent.active != 0 ? 96 : 255;
  // Over the last 24 ticks the sprite shakes one pixel left and right, switching every two ticks:
  // +1 at life 24 and -1 at life 22.
  const int jitter = life <= 24 ? 1 - 2 * Mod(life / 2, 2) : 0;
  if (life <= 12) {
    // Gone into a bar that stretches sideways and thins out.
    BlendAlpha(full * p / 12);
    // The bar stretches from 112 wide at p = 12 to 880 at p = 0, while its height falls from 112
    // to 0.
    DrawSpriteRotatedRect(0, BossSheetImage(4, 1), e.x + static_cast<float>(jitter), e.y - 16,
                          static_cast<float>((12 - p) * 768 / 12 + 112), static_cast<float>(p / 12 * 112),
                          e.mirrored == 0 ? 1 : 0, 1);
    return;
  }
  int action, frame;
  double alpha = full;
  if (life > 450) {
    action = 2;
    // From life 500 down to 477, late is below 7, so the frame loops through 4 to 6. From life 476
    // down, late climbs from 7 to 15 at life 451.
    const int late = (500 - life) / 3 - 1;
    frame = late >= 7 ? late : Mod(life / 3, 3) + 4;
  } else if (e.param == 0) {
    action = 16;
    if (life > 420) {
      // Lives 450 to 421 step through frames 0 to 3, then hold at 3.
      frame = std::min((450 - life) / 4, 3);
    } else if (life > 240) {
      const int t = (400 - life) / 4;
      // A negative t above life 400 still lands in the loop. Life 420 gives t = -5, so t % 4 = -1
      // and the cycle is 3. The loop runs 4, 5, 6, 3 because 7 is replaced.
      const int cycle = t % 4 + 4;  // C remainder: the sign of t
      frame = cycle == 7 ? 3 : cycle;
    } else {
      // At life 240 the frame is 7, and from life 234 it stays at 8.
      frame = std::min((240 - life) / 6 + 7, 8);
    }
    // Fades from full at p = 240 toward 0 at p = 228.
    if (life < 240) alpha = (p - 228) * full / 12;
  } else {
    action = 14;
    if (life > 370)
      frame = std::min((450 - life) / 6, 3);
    else if (life > 320)
      frame = 3;
    else
      frame = std::min((320 - life) / 5 + 4, 8);
    if (life < 260) alpha = (p - 248) * full / 12;
  }
  BlendAlpha(alpha);
  DrawBossSheetFrame(r.X + jitter, r.Y, action, frame, e.mirrored != 0);
}

// ---- Kinds 31 to 58 ---------------------------------------------------------------------------

void DrawLowKind31(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  Colour(255, 64, 32);
  BlendAdd(FadeWhile(r.life < 17, 255 - 48 * FrameFlicker(), p, 16));
  // The spread is scaled by p - 48, so each copy's size differs from 24 by an amount set by its
  // trailLeft and param.
  const double spread = (Mod<int>(e.trailLeft, 4) - 6 * (e.param / 8) + 36) * (p - 48) * 0.01;
  DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, ImageOf(PEf(36)), 24 - std::trunc(spread), e.param2,
                   Mod720(247LL * e.trailLeft + Trunc(8 * p)), e.angle);
  ColourWhite();
}

void DrawLowKind32(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const double p = r.p;
  // Cell 0 for lives 9511 and up, cell 1 from 9510 to 9451, and cell 2 below.
  const ImageEntry& cell = CellOf(EEf(38), life >= 9511 ? 0 : life >= 9451 ? 1 : 2);
  // A red-to-pink pulse advancing 12 steps per tick. Green and blue are equal and run from 63 to
  // 191 as the sine spans -1 to 1.
  const double c = std::trunc(127 + 64 * NegSinOf(Mod720(12LL * life)));
  Colour(255, c, c);
  const double f = markedEnemyEvent.active != 0 ? 0.25 : 1;
  // For the first 12 ticks the cell opens from a 64 by 64 rect at p = 9988. Going back toward p =
  // 10000, the width reaches 364 and the height 0.
  if (life >= 9988) {
    BlendAlpha(255);
    DrawSpriteRotatedRect(0, cell, std::trunc(e.x), std::trunc(e.y) + static_cast<float>(r.shake),
                          static_cast<float>((p - 9988) * 300 / 12 + 64), static_cast<float>((10000 - p) * 64 / 12), 0,
                          1);
  } else if (life <= 9629 && life >= 9570) {
    // Eight copies spread sideways and closing in again.
    double d;
    // From life 9629 to 9600 the copies spread out to d = 30 while fading. From 9599 to 9570 they
    // close in again while returning.
    if (life >= 9600) {
      BlendAlpha(f * 24 * (p - 9600) / 30);
      d = 9630 - p;
    } else {
      BlendAlpha(f * 24 * (9600 - p) / 30);
      d = p - 9570;
    }
    for (int k = 0; k < 8; ++k) {
      // Copies 0 to 3 go right and 4 to 7 go left, at 0.25, 0.75, 1.25 and 1.75 of d. At d = 30
      // that is ±7.5, ±22.5, ±37.5 and ±52.5.
      const double x = e.x + (1 - 2 * (k / 4)) * d * ((k % 4) * 0.5 + 0.25);
      DrawAtScale(ScreenPointOf(x, e.y, r.shake), cell, 1);
    }
  } else {
    BlendAlpha(FadeWhile(life <= 8, f * 240, p, 8));
    DrawAtScale(r, cell, 1);
  }
  ColourWhite();
}

void DrawLowKind33(const RecipeSlot& r) {
  const int life = r.life;
  const int start = r.e.param2;
  // Nothing is drawn until life falls to param2, the effect's start.
  if (life > start) return;
  int growth;
  if (life > start - 8) {
    BlendAdd((8 - r.p + start) * 16);
    // The integer division makes growth 1 only on the start tick. From then on it is 0, so the
    // enlarged rings show for a single tick.
    growth = (life - start + 8) / 8;
  } else {
    BlendAdd(life < 13 ? r.p * 128 / 12 : 128);
    growth = 0;
  }
  const int turn = Mod720(12LL * frameCounter);
  Colour(255, 160, 0);
  DrawAtScale(r, ImageOf(IMG_STYLE00), 0.25 * growth + 0.35, HalfDegrees(turn));
  // The second ring turns the other way, using 719 - turn.
  DrawAtScale(r, ImageOf(IMG_STYLE00), 0.225 * growth + 0.275, HalfDegrees(719 - turn));
  ColourWhite();
  // Cell 1 shows only when Mod(frameCounter / 2, 4) is 3, which is two frames in every eight.
  DrawAtScale(r, CellOf(EEf(13), Mod(frameCounter / 2, 4) / 3), 1);
}

void DrawLowKind34(const RecipeSlot& r) {
  const AttackObject* object = AttackObjectAt(r.e.param);
  // The effect follows the attack object in param and draws nothing once that object is gone.
  if (object == nullptr) return;
  const double age = object->age + (SlowMotion() ? subStep / 4.0 : 0.0);
  const double size = object->pattern + 6.0;
  // The size grows with age squared. With pattern 2 (size 8) and age 128, growth is 16384 / (64 *
  // 256) = 1, so the core scale is 1.05 and the red glow 1.86.
  const double growth = age * age / (size * size * 256);
  const double turn = HalfDegrees(Mod720(Trunc(60 * age)));
  const ImageEntry& image = ImageOf(EEf(12));
  BlendAdd(72);
  Colour(255, 0, 8);
  DrawAtScale(r, image, (1.5 * growth + 0.05) * 1.2, turn);
  ColourWhite();
  BlendAlpha(224);
  DrawAtScale(r, image, growth + 0.05, turn);
}

void DrawLowKind36(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const bool fading = r.life < 12;
  Colour(4 * p, 8 * p, 255);
  BlendAdd(fading ? p / 12 * 224 : 224);
  DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, ImageOf(EEf(1)), 350 - 0.01 * Cube(p), e.angle, e.param, 0);
  BlendAdd(fading ? p / 12 * 42 : 42);
  DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, ImageOf(EEf(1)), 420 - 0.015 * Cube(p), e.angle, e.param, 0);
  ColourWhite();
}

void DrawLowKind37(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // Read only by kinds 73 and 81. It counts backwards 24 steps per unit of p.
  const int dying = 719 - Mod720(Trunc(24 * p));
  switch (e.kind) {
    case 37:
      BlendAdd(r.life < 12 ? 160 : (p - 12) / 12 * 160);
      DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, ImageOf(EEf(6)), 350 * p / 24, e.angle, e.param,
                       Mod720(433LL * r.i + 48LL * r.life));
      break;
    case 67:
      BlendAdd(p * 224 / 12);
      // At p = 12 the half size is 0.7 * 96 = 67.2, and at p = 0 it is 113.28.
      DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, ImageOf(EEf(40)), ((12 - p) * 0.04 + 0.7) * 96, 120 * e.angle + 120,
                       130, Mod720(Trunc(e.param + 24 * p)));
      break;
    case 73:
      BlendAdd(p / 24 * 128);
      DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(9)), 256 - 0.02 * Cube(p), e.angle, e.param, dying);
      break;
    case 81:
      BlendSub(p / 24 * 255);
      DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(9)), 210 - 0.015 * Cube(p), e.angle, e.param, dying);
      break;
    case 126:
      BlendAdd(12 * p);
      DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, ImageOf(PEf(12)), 200 - 1.2 * p * p, e.angle, e.param,
                       Mod720(Trunc(8 * p)));
      break;
    // Only kind 168 reaches this branch, because the table sends no other kind here.
    default:  // 168
      BlendAlpha(p * 255 / 16);
      DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(EEf(52)), 300 - 0.05 * Cube(p), e.angle, e.param, 0);
      break;
  }
}

void DrawLowKind43(const RecipeSlot& r) {
  if (CulledWithin(r.e, 64)) return;
  BlendAdd(96);
  // The cell advances every two ticks: cell 0 at life 40 and cell 5 at life 30.
  DrawAtScale(r, CellOf(EEf(18), (40 - r.life) / 2), 0.02 * r.e.param + (40 - r.p) * 0.01 + 1, TurnOf(r.e.angle));
}

void DrawLowKind44(const RecipeSlot& r) {
  const int life = r.life;
  const double p = r.p;
  const ImageEntry& ring = ImageOf(EEf(23));
  const ImageEntry& glow = ImageOf(EEf(24));
  // Below life 25 the ring spreads and spins as u = 24 - p grows. At p = 0 its scale is 0.004 *
  // 576 + 1.2 = 3.504.
  if (life < 25) {
    const double u = 24 - p;
    BlendAlpha(p * 255 / 16);
    DrawAtScale(r, ring, 0.004 * u * u + 1.2, HalfDegrees(720 - Mod720(Trunc(0.07 * Cube(u)))));
  } else {
    BlendAlpha(255);
    // Above life 56 the ring closes in from 4.4 at p = 64 down to 1.2, then holds at 1.2.
    DrawAtScale(r, ring, life <= 56 ? 1.2 : (p - 56) * 0.4 + 1.2);
  }
  if (life > 32) {
    // The glow fades in over the first 12 ticks, from 0 at p = 64 to 192 at p = 52. Its scale
    // shrinks from 1.6 at p = 64 to 1.1 at p = 32.
    BlendAlpha(life >= 53 ? (64 - p) * 192 / 12 : 192);
    DrawAtScale(r, glow, 1.6 - (64 - p) / 64, HalfDegrees(720 - Mod720(Trunc(0.03 * Cube(p - 32)))));
    return;
  }
  if (life < 17) {
    BlendAlpha(14 * p);
    DrawAtScale(r, glow, (16 - p) * 0.2 + 1.1);
  } else {
    BlendAlpha(6 * p);
    DrawAtScale(r, glow, 1.1);
  }
  // From life 32 down this widest, faint layer is drawn under both of the branches above.
  BlendAlpha(2 * p);
  DrawAtScale(r, glow, (32 - p) * 0.02 + 1.1);
}

// Ten copies on an ellipse around the point, each appearing 16 ticks after
// the one before, pulsing, and at the end closing in on the centre.
void DrawLowKind46(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const double p = r.p;
  const double late = SlowMotion() ? subStep / 4.0 : 0.0;
  for (int k = 0; k < 10; ++k) {
    // Copy k appears once life is at or below its start: 270 for k = 0 down to 126 for k = 9.
    const int start = 270 - 16 * k;
    if (life > start) continue;
    const ImageEntry& image = CellOf(EEf(22), k);
    const int64_t g = static_cast<int64_t>(G_TIME) + 133 * k + 1;
    // Kept: C remainders, which take the sign of the product.
    const int jx = static_cast<int>(e.angle * g % 4);
    const int jy = static_cast<int>(e.param * g % 4);
    // The copies sit 72 apart, so the ten fill the 720 steps. theta advances by one per tick as
    // life falls.
    long long theta = 72 * k - life + 300;
    double radius = 1;
    // In the last 64 ticks the ring spins faster with v squared, and its radius shrinks to 0 at p
    // = 0.
    if (life <= 64) {
      const double v = 64 - p;
      theta += Mod720(Trunc(0.1 * v * v));
      radius = 1 - v * v / 4096;
    }
    const int turn = Mod720(theta);
    const ScreenPoint at =
        ScreenPointOf(e.x + 240 * radius * CosOf(turn) + jx - 2, e.y + 150 * radius * NegSinOf(turn) + jy - 2, r.shake);
    // Two pulses on a 32-tick cycle, 16 ticks apart, each read as its own offset from the start.
    const double m = Mod(start - 12 - life, 32) - late;
    const double n = Mod(start + 4 - life, 32) - late;
    if (life > start - 12) {
      const double u = start - p;
      // During a copy's first 12 ticks it shrinks from scale 2.8 at p = start to 1 at p = start -
      // 12, while u brings it in from 0.
      const double scale = (p - 258 + 16 * k) * 0.15 + 1;
      BlendMul(u * 255 / 12);
      DrawAtScale(at, image, scale);
      BlendAlpha(u * 128 / 12);
      DrawAtScale(at, image, scale);
    } else if (life >= 65) {
      BlendMul(255);
      DrawAtScale(at, image, 1);
      BlendAlpha((32 - m) * 4);
      DrawAtScale(at, image, 1 + 0.01 * m);
      BlendAlpha((32 - n) * 4);
      DrawAtScale(at, image, 1 + 0.01 * n);
    } else {
      // Over the last 64 ticks f = p / 64 fades every layer, and the pulses switch from alpha to
      // ADD.
      const double f = p / 64;
      const double m16 = Mod(start - 12 - life, 16) - late;
      BlendMul(f * 255 * (16 - m16) / 16);
      DrawAtScale(at, image, 1);
      BlendAdd((32 - m) * 160 * f / 32);
      DrawAtScale(at, image, 1 + 0.01 * m);
      BlendAdd((32 - n) * 160 * f / 32);
      DrawAtScale(at, image, 1 + 0.01 * n);
    }
  }
}

void DrawLowKind47(const RecipeSlot& r) {
  const ImageEntry& image = ImageOf(EEf(23));
  if (r.life > 9000) {
    BlendAlpha(160);
    DrawAtScale(r, image, (r.p - 56) * 0.8 + 2.5);
    return;
  }
  // With the beat at 0 the alpha is 160, and with the beat at 59 it is 253.4.
  const double beat = Mod(r.life, 60) - (SlowMotion() ? subStep / 4.0 : 0.0);
  BlendAlpha(beat * 95 / 60 + 160);
  // Turned in quarter-degrees.
  const long long quarter = 1440 - Mod<long long>(Trunc(9000 - r.p), 1440);
  DrawAtScale(r, image, 2.5, HalfDegrees(quarter / 2.0));
}

void DrawLowKind51(const RecipeSlot& r) {
  const AttackObject* object = AttackObjectAt(r.e.param);
  if (object == nullptr) return;
  BlendAlpha(7 * r.p);
  // Drawn at the attack object's position rather than the slot's. At p = 32 the alpha is 224 and
  // the scale 1.9.
  DrawAtScale(ScreenPointOf(object->posX, object->posY, r.shake), ImageOf(EEf(24)), 1.5 * r.p / 32 + 0.4,
              HalfDegrees(720 - 24 * r.p));
}

void DrawLowKind52(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const double p = r.p;
  // Draws only over the last 300 ticks. t counts up from 0 at p = 300, and the ring's radius
  // shrinks by half of t from 200.
  if (life > 300) return;
  const double t = 300 - p;
  const double radius = 200 - t / 2;
  const ImageEntry& ringImage = ImageOf(EEf(33));
  const ImageEntry& glow = ImageOf(EEf(8));
  const ImageEntry& core = ImageOf(EEf(35));
  const double pulse = (Mod(life / 2, 2) + 4) * 32;
  const auto ring = [&](double inner, double outer, int start, double verticalScale) {
    DrawRing(start, e.x, e.y + static_cast<float>(r.shake), static_cast<float>(inner), static_cast<float>(outer),
             static_cast<float>(verticalScale), ringImage, 1, 0);
  };
  // Lives 300 to 261 open the blast: the ring's MUL and alpha grow over 40 ticks, and so does the
  // glow's scale, which reaches 1.2.
  if (life >= 261) {
    const int start = Mod720(Trunc(12 * t));
    BlendMul(t * 128 / 40);
    ring(radius, radius + 96, start, 1);
    BlendAlpha(t * 224 / 40);
    ring(radius, radius + 96, start, 1);
    BlastColour();
    BlendAdd(pulse);
    DrawAtScale(r, glow, 1.2 * t / 40);
    ColourWhite();
  } else if (life >= 151) {
    const int start = Mod720(Trunc(12 * t));
    BlendMul(128);
    ring(radius, radius + 96, start, 1);
    BlendAlpha(Mod(life, 16) / 14 * 24 + 224);
    ring(radius, radius + 96, start, 1);
    BlastColour();
    BlendAdd(pulse);
    DrawAtScale(r, glow, 1.5);
    ColourWhite();
    BlendAdd(255);
    // The core grows from 0 at p = 260 to 0.8 at p = 150, where the next phase continues from 0.8.
    DrawAtScale(r, core, (260 - p) * 0.8 / 110);
  } else if (life >= 61) {
    // Lives 150 to 61: w falls from 90 to 0, so the ring shrinks into the centre, and its vertical
    // scale flattens to 0.1 at p = 60.
    const double w = p - 60;
    const double v = 150 - p;
    const double g = 0.01 * v;
    const int start = Mod720(Trunc(0.25 * v * v + 12 * t));
    const double inner = radius * w / 90;
    const double outer = (radius + 96 + v) * w / 90;
    BlendMul(w * 224 / 90);
    ring(inner, outer, start, 1 - g);
    BlendAdd((Mod(life, 16) / 14 * 24 + 192) * w / 90);
    ring(inner, outer, start, 1 - g);
    BlastColour();
    BlendAdd(pulse);
    DrawAtScale(r, glow, 1.5 + g);
    ColourWhite();
    BlendAdd(255);
    DrawAtScale(r, core, 0.005 * v + 0.8);
  } else {
    // The last 60 ticks are a horizontal beam. Its width grows from 1000 to 4000 as q reaches 60,
    // while the narrowing thins its height to 0.
    const double q = 60 - p;
    const double narrowing = 1 - q * q / 3600;
    const int flicker = FrameFlicker();
    const float width = static_cast<float>(50 * q + 1000);
    BlastColour();
    BossBlend((Mod(life / 2, 2) + 5) * 32);
    DrawSpriteRotatedRect(0, glow, e.x, e.y, width, static_cast<float>((16 * flicker + 218) * narrowing), 0, 1);
    ColourWhite();
    BossBlend(255);
    DrawSpriteRotatedRect(0, core, e.x, e.y, width, static_cast<float>(16 * (flicker + 13) * narrowing), 0, 1);
    // Lives 60 to 31 add a flash. 27000 is 30 cubed, so its scale runs from 0 at pp = 30 to 2 at
    // pp = 0.
    if (life >= 31) {
      const double pp = p - 30;
      BossBlend(pp * 255 / 30);
      DrawAtScale(r, ImageOf(PEf(18)), 2 - 2 * Cube(pp) / 27000);
      BossBlend(pp * 128 / 30);
      DrawAtScale(r, ImageOf(PEf(18)), 3 - 3 * Cube(pp) / 27000);
    }
  }
}

void DrawLowKind53(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // The beam grows from length 0 at p = 24 to 384 at p = 0 and thins as it grows, with a thickness
  // of 2 p.
  const double length = (24 - p) * 16;
  const float x2 = static_cast<float>(e.x + length * CosOf(e.angle));
  const float y2 = static_cast<float>(e.y + length * NegSinOf(e.angle));
  const float thickness = static_cast<float>(2 * p);
  BlastColour();
  BossBlend((Mod(r.life / 2, 2) + 4) * 32);
  DrawBeam(e.angle, ImageOf(EEf(8)), e.x, e.y, x2, y2, thickness, 0);
  ColourWhite();
  BossBlend(r.life < 5 ? 56 * p : 224);
  DrawBeam(e.angle, ImageOf(EEf(35)), e.x, e.y, x2, y2, thickness, 0);
}

void DrawLowKind54(const RecipeSlot& r) {
  const double amount = 8 * r.p;
  // During the third special the SUB choice made by BossBlend is overridden by ADD.
  if (activeSpecials[2].active != 0)
    BlendAdd(amount);
  else
    BossBlend(amount);
  DrawAtScale(r, ImageOf(EEf(29)), 0.05 * r.e.param + 0.9 + (24 - r.p) * 0.02, TurnOf(r.e.angle));
}

void DrawLowKind56(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const double p = r.p;
  // Kind 56 is culled within a margin of 96, and the other kinds within 64.
  if (CulledWithin(e, e.kind == 56 ? 96 : 64)) return;
  double growth;
  switch (e.kind) {
    case 56:
      Colour(24, 8, 4);
      // Kind 56's alpha rises over the first ticks, from 0 at p = 24 to 192 at p = 16. It holds at
      // 192 until life 9, then falls as 24 p.
      BlendAlpha(life < 9 ? 24 * p : life <= 16 ? 192 : (24 - p) * 24);
      growth = 0.02;
      break;
    case 65:
      Colour(255, 32, 0);
      BlendAdd(life < 9 ? 13.5 * p : 108);
      growth = 0.02;
      break;
    default:  // 60, 121
      if (e.kind == 60)
        Colour(64, 8, 48);
      else
        Colour(64, 12, 0);
      BlendAlpha(life < 9 ? 8 * p : 64);
      growth = 0.005;
      break;
  }
  DrawAtScale(r, PuffCell(life), 0.01 * e.param + 0.2 + (24 - p) * growth, TurnOf(e.angle));
  ColourWhite();
}

void DrawLowKind57(const RecipeSlot& r) {
  BlendAlpha(r.life < 8 ? r.p * 255 / 8 : 255);
  DrawAtScale(r, CellOf(PEf(41), r.e.param), 1, TurnOf(r.e.angle));
}

// Both passes draw with identical arguments, so the ADD amount lands twice on the same square.
void DrawSpinningPair(const RecipeSlot& r, const ImageEntry& image, double halfSize) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  BlendAdd(r.life < 12 ? p / 12 * 255 : 255);
  const int spin = Mod720(Trunc(e.angle + 2 * p * p));
  for (int copy = 0; copy < 2; ++copy)
    DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, image, halfSize, e.param, 130, spin);
}

// The half size shrinks with p squared: 177.6 at p = 12.
void DrawLowKind58(const RecipeSlot& r) { DrawSpinningPair(r, ImageOf(EEf(24)), 192 - 0.1 * r.p * r.p); }

// Kinds 161 and 63: a ring drawn outward from `param` + 16 - 24 p^2 / 256.
void DrawLowKind161(const RecipeSlot& r) {
  // Kind 161 is red and kind 63 blue. Everything else is shared.
  const EffectSlot& e = r.e;
  const double p = r.p;
  if (e.kind == 161)
    Colour(255, 32, 8);
  else
    Colour(64, 192, 255);
  BlendAdd(6 * p);
  // The outer edge stays at param + 16, while the inner edge moves in with p squared. At p = 16
  // the inner edge is param - 8, and at p = 0 the ring has no width.
  DrawEffectRing(r, Mod720(Trunc(16 * p)), e.param + 16 - 24 * p * p / 256, e.param + 16.0, ImageOf(PEf(48)));
  ColourWhite();
}
