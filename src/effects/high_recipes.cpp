// High effect layer recipes of kinds 12 to 77: glows, the marked-enemy
// event's rain, the laser, flashing squares, emotion icons, rings and bars.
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

// The three-step opening of kinds 71 and 72: cells 0, 1, 2 over the first
// six ticks of a life of 48, then cell 2.
int OpeningCell(int life) { return 48 - life < 6 ? (48 - life) / 2 : 2; }

// ALPHA 245, fading over the last 16 ticks.
void OpeningAlpha(const RecipeSlot& r) { BlendAlpha(r.life < 16 ? r.p * 245 / 16 : 245); }

}  // namespace

// Returns 1 unless fading is asked for, the marked-enemy event is active and fewer than 32 ticks
// of its duration are left; then it returns the ticks left over 32. For example, 16 left gives
// 0.5, and in slow motion subStep / 4 is added to the count first.
double MarkedEventFade(bool fades) {
  const MarkedEnemyEvent& event = markedEnemyEvent;
  const int left = static_cast<int>(event.duration) - static_cast<int>(event.time);
  if (!fades || event.active == 0 || left >= 32) return 1;
  return (left + (SlowMotion() ? subStep / 4.0 : 0.0)) / 32;
}

// Alternates between two ribbon images by the parity of r.i.
const ImageEntry& ParityRibbonImage(const RecipeSlot& r) { return ImageOf(r.i % 2 == 0 ? PEf(56) : PEf(57)); }

void DrawHighKind12(const RecipeSlot& r) {
  if (CulledWithin(r.e, 16)) return;
  // The brightness steps through 160, 184, 208 and 232 with the effect clock, scaled by p / 16;
  // clock 3 and p 8 give 116.
  BlendAdd(static_cast<double>(Mod<int64_t>(EffectClock(), 4) * 24 + 160) * r.p / 16);
  DrawAboutPivot(r, CellOf(PEf(11), 1), 16, 16, 0.8, TurnOf(r.e.angle));
}

void DrawHighKind19(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  if (CulledWithin(e, 64)) return;
  // In the last 8 ticks the alpha pass is 8p and the additive pass is 6p, which at p 8 equal the
  // steady 64 and 48. The red puff is drawn once in each blend.
  const bool fading = r.life < 9;
  // The scale grows as p runs down. With param 10 it is 0.3 at p 24 and 0.78 at p 0.
  const double scale = 0.01 * e.param + 0.2 + (24 - r.p) * 0.02;
  Colour(255, 24, 0);
  BlendAlpha(fading ? 8 * r.p : 64);
  DrawAtScale(r, PuffCell(r.life), scale, TurnOf(e.angle));
  BlendAdd(fading ? 6 * r.p : 48);
  DrawAtScale(r, PuffCell(r.life), scale, TurnOf(e.angle));
  ColourWhite();
}

// Rain (22) and falling streaks (38) of the marked-enemy event; 38 also
// falls without one on stages 6 and 9, and there it does not fade out.
void DrawHighKind22(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const bool event = markedEnemyEvent.active != 0;
  const bool rain = e.kind == 22;
  // Without an event, only kind 38 on stages 6 and 9 draws.
  if (!event && (rain || (stageNumber != 6 && stageNumber != 9))) return;
  // Rain always fades with the event; kind 38 fades only on stages 0 to 5.
  const double a = MarkedEventFade(rain || (stageNumber >= 0 && stageNumber <= 5));
  BlendAdd((rain ? 96 : 48) * a);
  // Each odd value of param / 2 turns the streak by 360 half-degrees. The parity of param picks
  // the weather cell, and the draw uses the angle mirrored as 720 - turn.
  const int turn = Mod720(e.angle + static_cast<long long>(e.param / 2) * 360);
  DrawAtScale(r, CellOf(IMG_WHEATHER_00, Mod(e.param, 2)), 2, HalfDegrees(720 - turn));
}

// Three 512-pixel sections of a scrolling strip from the point, to the
// right (param 0) or mirrored to the left; wider on hard.
void DrawHighKind23(const RecipeSlot& r) {
  const int life = r.life;
  const double p = r.p;
  const bool hard = difficulty == DIFFICULTY_HARD;
  const int direction = r.e.param == 0 ? 1 : -1;
  // The source window scrolls 48 px per unit of p through the 512-px strip.
  const int sourceX = Mod(Trunc(48 * p), 512);
  // In the last 12 ticks the core band narrows in step with p / 12.
  const double e = life < 12 ? p / 12 : 1;
  const int pulse = Mod(life, 4);
  const Handle image = ImageOf(EEf(10)).handle;
  // With direction -1 the section runs from X leftward, so k 0 to 2 covers 1536 px on either side.
  const auto section = [&](int k, double halfHeight) {
    const int h = Trunc(halfHeight);
    DrawImagePartStretched(r.X + direction * 512 * k, r.Y - h, r.X + direction * 512 * (k + 1), r.Y + h, sourceX, 0,
                           512, 48, image, 1);
  };
  for (int k = 0; k < 3; ++k) {
    BlendAlpha(224);
    section(k, (hard ? 52 : 24) * e);
    if (life > 11) {
      BlendAdd(pulse * 48 + 24);
      // While life > 11, a pulsing additive band is drawn. At pulse 2 it has blend 120 and
      // half-height 32 (64 on hard).
      section(k, hard ? 76 - 6 * pulse : 4 * (10 - pulse));
    }
  }
}

void DrawHighKind25(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  // The square size falls with p squared: 256 at p 0, 25.6 at p 24.
  const double h = 256 - 0.4 * p * p;
  if (e.kind == 162) Colour(255, 255, 0);
  BlendAdd(r.life < 12 ? p / 12 * 255 : 255);
  // Each square is drawn twice to double the additive light. The 4 * r.i term offsets the turn of
  // each record.
  for (int copy = 0; copy < 2; ++copy) {
    DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, ImageOf(EEf(7)), 0.8 * h, e.param, 150,
                     Mod720(Trunc(2.5 * p * p + 4 * r.i)));
    DrawEffectSquare(r, SquareView::ORTHOGRAPHIC, ImageOf(EEf(6)), h, e.param, 150, Mod720(Trunc(2 * p * p + 4 * r.i)));
  }
  ColourWhite();
}

void DrawHighKind26(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  // Here 63.75 is 255 / 4, so the fade takes the last 4 ticks.
  BlendAdd(r.life < 4 ? std::trunc(63.75 * r.p) : 255);
  for (int copy = 0; copy < 2; ++copy)
    DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(13)), 96 - 6 * r.p, e.param, 130, e.angle);
}

// The pair's size is 64 - 0.075 p squared.
void DrawHighKind27(const RecipeSlot& r) { DrawSpinningPair(r, ImageOf(EEf(11)), 64 - 0.075 * r.p * r.p); }

// A pulsing red dot under a turning glow; even slots turn one way, odd ones
// the other.
void DrawHighKind28(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const double pulse =
      FadeWhile(r.life < 12, (4 * NegSinOf(Mod720(static_cast<long long>(e.param) + 180)) + 16) / 16, p, 12);
  BlendAdd(192 * pulse);
  DrawCircleShape(r.X, r.Y, Trunc(16 * pulse), colorRed, 1);
  BlendAdd(224 * pulse);
  const long long side = r.i % 2 == 0 ? 1 : -1;
  // Kept: a C remainder, which takes the sign of the product.
  const long long turn = 601LL * r.i - ((e.angle + 4LL * r.life) * side) % 720 + 720;
  DrawAtScale(r, ImageOf(EEf(11)), (24 - p) * 0.01 + 0.75, HalfDegrees(static_cast<double>(turn)));
}

// An emotion icon 68 pixels above the character (29) or the enemy in slot
// `angle` (42).
void DrawHighKind29(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  WorldPoint over;
  if (e.kind == 29) {
    over = PointOf(player);
  } else {
    const EnemySlot* enemy = EnemyAt(e.angle);
    if (enemy == nullptr) return;
    over = PointOf(*enemy);
  }
  // Mended: only the eight icons emo01..emo08 exist, and above life 64 the
  // cell comes out negative; both draw nothing.
  if (e.param < 0 || e.param > 7) return;
  // The cell advances every 4 units of p: p 64 gives cell 0, p 44 gives cell 5.
  double c = (64 - r.p) / 4;
  // Icon 1 loops cells 3 to 7 by life once past cell 2. Icon 4 stops at cell 3, and the others
  // stop at 5.
  if (e.param == 1 && c > 2)
    c = Mod(r.life / 4, 5) + 3;
  else
    c = std::min(c, e.param == 4 ? 3.0 : 5.0);
  const int cell = Trunc(c);
  if (cell < 0) return;
  // The icon fades out over the last 8 ticks.
  if (r.life < 9)
    BlendAlpha(r.p * 255 / 8);
  else
    BlendNone(255);
  DrawAtScale(ScreenPointOf(over.x, over.y - 68, r.shake), CellOf(IMG_EMO01 + e.param, cell), 0.75);
}

void DrawHighKind35(const RecipeSlot& r) {
  Colour(255, 0, 64);
  BlendNone(255);
  // The mark grows as life runs out: scale 0.1 at p 16, 3.3 at p 0.
  DrawAtScale(r, ImageOf(PEf(33)), (16 - r.p) * 0.2 + 0.1);
  ColourWhite();
}

void DrawHighKind39(const RecipeSlot& r) {
  if (markedEnemyEvent.active == 0) return;
  const EffectSlot& e = r.e;
  const double p = r.p;
  const double a = MarkedEventFade(true);
  Colour(255, 0, 0);
  // The brightness peaks at 96 when p is 24. It rises linearly from p 32 and falls to 0 at p 0,
  // all times the event fade.
  BlendAdd(p > 24 ? (32 - p) / 8 * 96 * a : p / 24 * 96 * a);
  // The size shrinks with p cubed: 256 at p 0, about 158 at p 32.
  DrawEffectSquare(r, SquareView::FACING_EYE, ImageOf(PEf(9)), 256 - 0.003 * Cube(p), e.angle, e.param,
                   719 - Mod720(Trunc(18 * p)));
  ColourWhite();
}

void DrawHighKind40(const RecipeSlot& r) {
  const double p = r.p;
  const bool late = r.life < 8;
  const double size = FadeWhile(r.life < 12, 0.25 + 0.25 * FrameFlicker(), p, 12);
  // In the last 7 ticks the brightness is 24p, which meets the steady 192 at p 8. The outer glow
  // is 2.5 times the size at a quarter of the brightness.
  BlendAdd(late ? 24 * p : 192);
  DrawAtScale(r, ImageOf(PEf(13)), size, TurnOf(r.e.angle));
  BlendAdd(late ? 6 * p : 48);
  DrawAtScale(r, ImageOf(PEf(13)), 2.5 * size, TurnOf(r.e.angle));
}

// The status mark 72 pixels above the character: it pops in large, blinks,
// and shrinks away in its last 16 ticks.
void DrawHighKind41(const RecipeSlot& r) {
  const int life = r.life;
  const double p = r.p;
  const ScreenPoint at = ScreenPointOf(player.x, player.y - 72, r.shake);
  const ImageEntry& image = ImageOf(IMG_STATUS09);
  // In the last 16 ticks the mark fades by 4p while its scale rises from 1 to 1.8.
  if (life < 17) {
    BlendAdd(4 * p);
    DrawAtScale(at, image, (16 - life) * 0.05 + 1);
  } else {
    BlendNone(255);
    DrawAtScale(at, image, 1);
    // An additive copy flashes at 32 on alternate pairs of ticks.
    BlendAdd(32 * Mod(life / 2, 2));
    DrawAtScale(at, image, 1);
  }
  // For lives 109 to 116 an overlay grows from scale 1 to 3.8 as its alpha falls from 80 to 10.
  if (life >= 109) {
    BlendAlpha(10 * (p - 108));
    DrawAtScale(at, image, (116 - life) * 0.4 + 1);
  }
}

void DrawHighKind43(const RecipeSlot& r) {
  if (CulledWithin(r.e, 120)) return;
  BlendAdd(96);
  // The cell advances every two ticks of a 40-tick life.
  DrawAtScale(r, CellOf(EEf(18), (40 - r.life) / 2), (40 - r.p) * 0.01 + 1 + 0.02 * r.e.param, TurnOf(r.e.angle));
}

void DrawHighKind45(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  if (CulledWithin(e, 64)) return;
  BlendAdd(r.life < 13 ? 16 * r.p : 192);
  // The cell index runs 0 to 24 over the life. Param parity is the last argument of the draw.
  DrawAtScale(r, CellOf(EEf(19), Mod(25 - r.life, 25)), (25 - r.p) * 0.01 + 0.5 + 0.02 * e.param, TurnOf(e.angle),
              Mod(e.param, 2));
}

// A ring whose radii follow the slot's speed (the effect update drives it).
void DrawHighKind48(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const double p = r.p;
  const bool fading = r.life < 12;
  BlendAdd(fading ? p * 224 / 12 : 224);
  // With speed 100 the ring spans 56 to 136. While fading, the inner radius gains up to 80 (40 at
  // p 6).
  double inner = std::max(e.speed - 44.0, 0.0);
  if (fading) inner += (12 - p) * 80 / 12;
  DrawEffectRing(r, Mod720(Trunc(16 * p)), inner, e.speed + 36.0, ImageOf(EEf(26)));
}

void DrawHighKind49(const RecipeSlot& r) {
  BlendAdd(FadeWhile(r.life < 13, 224, r.p, 12));
  DrawReachingBar(r, ReachingBarWidth(r, 41, 1));
}

void DrawHighKind50(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  if (CulledWithin(e, 48)) return;
  BlendAdd(r.life < 17 ? std::trunc(r.p * 255 / 16) : 255);
  DrawAtScale(r, ImageOf(EEf(29)), (32 - r.p) * 0.01 + 0.6 + 0.02 * e.param, TurnOf(e.angle), Mod(e.param, 2));
}

void DrawHighKind55(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  if (CulledWithin(e, 32)) return;
  // The base brightness is 160 to 191 by param, ramped in over lives 180 to 160 and out over the
  // last 36.
  double amount = Mod(e.param, 32) + 160;
  if (r.life > 160)
    amount *= (180 - r.p) / 20;
  else if (r.life <= 36)
    amount *= r.p / 36;
  BlendAdd(amount);
  DrawAtScale(r, ImageOf(EEf(21)), Mod(e.param, 64) * 0.002 + 0.4, HalfDegrees(20 - e.angle - Mod(e.param, 40)),
              Mod(e.param, 2));
}

void DrawHighKind59(const RecipeSlot& r) {
  Colour(128, 235, 255);
  BlendAdd(20 * FrameFlicker() + 56);
  DrawAtScale(r, ImageOf(EEf(8)), 0.75);
  DrawAtScale(r, ImageOf(EEf(8)), 0.1);
  ColourWhite();
}

void DrawHighKind64(const RecipeSlot& r) {
  const double p = r.p;
  const int start = Mod720(Trunc(16 * p));
  const double outer = r.e.param;
  // The inner radius closes on the outer one (param) by p squared / 4, which is 64 px at p 16. A
  // second, dimmer ring is 1.3 times wider.
  const double inner = outer - 64 * p * p / 256;
  Colour(255, 16, 12);
  BlendAdd(10 * p);
  DrawEffectRing(r, start, inner, outer, ImageOf(PEf(48)));
  BlendAdd(2 * p);
  DrawEffectRing(r, start, 1.3 * inner, 1.3 * outer, ImageOf(PEf(48)));
  ColourWhite();
}

void DrawHighKind68(const RecipeSlot& r) {
  const double p = r.p;
  const double turn = TurnOf(r.e.angle);
  const ImageEntry& image = ImageOf(PEf(51));
  // Over a 4-tick life, an alpha copy fades out as an additive copy fades in. A third copy grows
  // from scale 1 to 2.
  BlendAlpha((4 - p) * 255 / 4);
  DrawAtScale(r, image, 1, turn);
  BlendAdd(p * 255 / 4);
  DrawAtScale(r, image, 1, turn);
  DrawAtScale(r, image, (4 - p) / 4 + 1, turn);
}

// A full-width glow (param 100 only), then turning flares sized by param / 100.
void DrawHighKind69(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int life = r.life;
  const double p = r.p;
  if (e.param == 100) {
    const double spread = 64 - p;
    // The glow rectangle is 1600 px wide and 320 + 2(64 - p) px tall, placed with no shake.
    const ScreenPoint from = ScreenPointOf(e.x - 800.0, e.y - 160 - spread, 0);
    const ScreenPoint to = ScreenPointOf(e.x + 800.0, e.y + 160 + spread, 0);
    Colour(255, 64, 0);
    // The brightness alternates between 192 and 208 every two ticks.
    BlendAdd(FadeWhile(life <= 24, (Mod(life / 2, 2) + 12) * 16, p, 24));
    DrawImageStretched(from.x, from.y, to.x, to.y, ImageOf(PEf(32)).handle, 1);
    ColourWhite();
  }
  // The param in hundreds scales every flare: param 250 gives c 2.
  const int c = e.param / 100;
  const int w = Mod(life / 2, 2);
  const ImageEntry& image = ImageOf(PEf(52));
  const double scale = ((60 - p) * 0.005 + 1 + 0.05 * w) * c;
  const double turn = HalfDegrees(Mod720(Trunc(18 * p)));
  BlendAlpha(life < 25 ? p * 160 / 24 : 160);
  DrawAtScale(r, image, 1.1 * scale, HalfDegrees(720 - Mod720(Trunc(24 * p))));
  BlendAdd(life < 25 ? p * 224 / 24 : 224);
  // In the last 24 ticks the core shrinks from 1.18c at p 24 to 0.2c at p 0.
  DrawAtScale(r, image, life < 24 ? (0.98 * p * p / 576 + 0.2) * c : scale, turn);
  // During the first 8 ticks of a 60-tick life, a flash shrinks from about 2c to 1c (1728 is 12
  // cubed) as its blend rises.
  if (life >= 53) {
    const double q = p - 52;
    BlendAdd(q * 64 / 12);
    DrawAtScale(r, image, (2 - Cube(q) / 1728) * c, turn);
  }
}

void DrawHighKind70(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  BlendAdd(204);
  // The rectangle is param + 128 long and 16p thick.
  DrawSpriteRotatedRect(e.angle, ImageOf(PEf(43)), e.x, e.y, static_cast<float>(e.param + 128.0),
                        static_cast<float>(16 * r.p), 1, 1);
}

void DrawHighKind71(const RecipeSlot& r) {
  OpeningAlpha(r);
  // A non-zero param sets the last draw argument.
  DrawAtScale(r, CellOf(PEf(53), OpeningCell(r.life)), 1, 0, r.e.param != 0 ? 1 : 0);
}

void DrawHighKind72(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const int half = e.param / 2;
  OpeningAlpha(r);
  // For example, param 5 gives half 2: the sprite sits 76 px up at scale 1.0, and the last
  // argument is 0 because param is odd.
  DrawAtScale(ScreenPointOf(e.x, e.y - (50 + 13.0 * half), r.shake), CellOf(PEf(55), OpeningCell(r.life)),
              0.15 * half + 0.7, 0, Mod(e.param, 2) == 0 ? 1 : 0);
}

// Dust, darkening toward purple; in the last boss phase's long action (action
// 9 past pattern 120) it fades to black as the pattern nears 150.
void DrawHighKind77(const RecipeSlot& r) {
  const EffectSlot& e = r.e;
  const long long life = r.life;
  const EnemySlot& boss = enemySlots[0];
  if (boss.phasesLeft == 1 && boss.state == ENEMY_ACTION && boss.actionArg == 9 && boss.pattern > 120) {
    // h falls from 29/30 at pattern 121 to 0 at pattern 150. At pattern 135 and life 24, red is 21
    // and blue is 24.
    const double h = boss.pattern >= 151 ? 0 : (150 - boss.pattern) / 30.0;
    Colour(static_cast<double>(life * Trunc(42 * h) / 24), 0, static_cast<double>(life * Trunc(48 * h) / 24));
  } else {
    // At life 24 the colour is red 42 and blue 48, darkening linearly to black at life 0.
    Colour(static_cast<double>(42 * life / 24), 0, static_cast<double>(2 * life));
  }
  // In the last 8 ticks the alpha is 28p, meeting the steady 224 at p 8. The puff is drawn twice
  // to deepen it.
  BlendAlpha(r.life < 9 ? 28 * r.p : 224);
  const double scale = 0.01 * e.param + 0.2 + (24 - r.p) * 0.02;
  DrawAtScale(r, PuffCell(r.life), scale, TurnOf(e.angle));
  DrawAtScale(r, PuffCell(r.life), scale, TurnOf(e.angle));
  ColourWhite();
}
