// The stage renderer's passes around the actors: the glows behind them (the
// target ring, the super aura and the boss's auras), the character with its
// marks, afterimages, overlays, aura, recovery glow and shield rings, and the
// overlays drawn after the foreground (the target bar, the style wheel, the
// gimmick prompt and the white flash).
//
// Every world position here is drawn through the world-coordinate helpers
// (they subtract the camera) with the frame's shake offset added to its y,
// except the marks above the character (style wheel, prompt). Angles are
// half-degrees; the helpers that take radians get angle x pi / 360.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "bosses/boss.h"
#include "common/arith.h"
#include "common/slots.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/renderer.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// Catalogue rows drawn here.
enum ActorImageRow : int {
  ROW_P_EF_02 = 2,     // the aura and grab-prompt square
  ROW_P_EF_17 = 17,    // the target ring
  ROW_P_EF_18 = 18,    // the recovery glow
  ROW_P_EF_19 = 19,    // the aim reticle, 3 cells
  ROW_P_EF_22 = 22,    // the boost jet, 3 cells
  ROW_P_EF_47 = 47,    // the shield ring strip
  ROW_E_EF_08 = 85,    // the armor-break pulse
  ROW_E_EF_09 = 86,    // the super and phase auras
  ROW_EMO01 = 190,     // the mash button, 6 cells
  ROW_SPEF_00 = 206,   // the aim beam, 8 cells
  ROW_FONT_26 = 259,   // the gimmick prompt's mark
  ROW_STATUS04 = 284,  // the style marks, one cell per style
  ROW_STYLE00 = 305,   // the style wheel
  ROW_STYLE01 = 306,   // the style banner
  ROW_STYLE02 = 307,   // the gimmick prompt's caption
};

constexpr int kBoostAction = 4;  // the boost sheet, drawn rotated

// The afterimages: history entries, oldest first; copy k is drawn at 3 + 12k.
constexpr int kAfterimageEntries[] = {31, 27, 23, 19, 15, 11, 7, 3};
static_assert(std::size(kAfterimageEntries) == 8);

// The style-buff glow: from the widest copy in.
struct GlowRow {
  int k;
  int amount;
};
constexpr GlowRow kStyleGlow[] = {{4, 16}, {3, 32}, {2, 48}, {1, 64}};
static_assert(std::size(kStyleGlow) == 4);

// The recovery glow's colour by life.
struct LifeColour {
  int below;
  int r, g, b;
};
constexpr LifeColour kRecoveryColours[] = {{100, 255, 16, 16}, {250, 255, 118, 0}, {400, 224, 222, 0}};
static_assert(std::size(kRecoveryColours) == 3);

// The three shield rings.
struct ShieldRing {
  bool recolour;
  int r, g, b;
  int blend, amount;
  int turnPerTick;   // start angle G_TIME x this
  int widthPer32;    // q = r x this / 32
  double jitterDiv;  // jitter r / this
};
constexpr ShieldRing kShieldRings[] = {
    {true, 128, 192, 255, BLEND_MUL_ALPHA, 36, 171, 8, 1.25},
    {true, 96, 160, 255, BLEND_ADD, 56, 64, 12, 1.5},
    {false, 0, 0, 0, BLEND_ADD, 28, 37, 8, 1.0},
};
static_assert(std::size(kShieldRings) == 3);

// ---------------------------------------------------------------------------
// Shared pieces
// ---------------------------------------------------------------------------

double Radians(double halfDegrees) { return halfDegrees * M_PI / 360.0; }
// The sine of a half-degree angle, from the table.
double SinOf(long long angle) { return -NegSinOf(static_cast<int>(Mod(angle, 720LL))); }
int Wrap720(long long angle) { return static_cast<int>(Mod(angle, 720LL)); }
int TruncD(double v) { return TruncToInt32(static_cast<float>(v)); }

// The smooth clock held as a double: the character's marks truncate its
// multiples, which a float would round on a long stage.
double SmoothClock() { return G_TIME + static_cast<double>(SlowQuarter()); }

const ImageEntry& Cell(int row, long long cell) {
  return cell < 0 || cell >= CATALOGUE_CELLS_MAX ? NO_IMAGE_ENTRY : CatalogueImage(row, static_cast<int>(cell));
}

// An additive glow centred on a world point.
void Glow(int row, int cell, int x, int y, double scale, double angle) {
  DrawSpriteRotated(x, y, Cell(row, cell), 1, 0, 1, scale, Radians(angle));
}

// remaining / total; a total of 0 counts as the full share.
double ShareLeft(const ActiveSpecial& special) {
  return special.timeTotal == 0 ? 1.0 : static_cast<double>(special.timeLeft) / special.timeTotal;
}

// The aura of a running special about a point: collapsing onto it while the
// cut-in counter c (past `hold`) runs, then shrinking with the time left.
void SpecialAura(const ActiveSpecial& special, int hold, int x, int y) {
  const long long g = Mod<long long>(G_TIME, 720);
  SetBlendMode(BLEND_ADD, TruncD(48 + 16 * SinOf(g)));
  const double pulse = 2.5 - 0.05 * SinOf(4LL * G_TIME);
  const int turn = Wrap720(8LL * G_TIME);
  if (special.cutInTimer > hold) {
    const double c = special.cutInTimer - hold;
    Glow(ROW_E_EF_09, 0, x, y, pulse + 0.0001 * c * c * c, 255 - turn);
  } else {
    Glow(ROW_E_EF_09, 0, x, y, pulse * ShareLeft(special), 719 - turn);
  }
}

// An enemy's body centre with the shake, truncated.
void BodyCentreOnScreen(const EnemySlot& enemy, int* x, int* y) {
  const WorldPoint c = BodyCentreOf(enemy);
  *x = TruncToInt32(c.x);
  *y = TruncToInt32(c.y + static_cast<float>(shakeOffset));
}

// ---------------------------------------------------------------------------
// The character's sprite
// ---------------------------------------------------------------------------

// The frame record of (action, frame); nullptr past the character's 96 actions
// or 32 frames, which then draw nothing.
const MotionFrame* PlayerFrameOf(int action, int frame) {
  if (action < 0 || action >= PLAYER_ACTION_COUNT || frame < 0 || frame >= MOTION_FRAMES) return nullptr;
  return &player.motionFrames[action][frame];
}

int PlayerX() { return TruncToInt32(player.x); }
int PlayerY() { return TruncToInt32(player.y); }

// Rotated: centred on a world point, mirrored facing right, turned by the
// character's sprite angle.
void DrawRotatedSprite(const ImageEntry& image, int x, int y, double scale) {
  const bool right = player.facing == 0;
  const int angle = right ? 720 - player.spriteAngle : 360 - player.spriteAngle;
  DrawSpriteRotated(x, y + shakeOffset, image, 1, right ? 1 : 0, 1, scale, Radians(angle));
}

// Pivoted, at whole pixels: the frame's pivot on the world point; the sheets
// face left, so facing right draws them mirrored.
void DrawPivotedSprite(int action, int frame, int x, int y) {
  const MotionFrame* f = PlayerFrameOf(action, frame);
  if (f == nullptr) return;
  const ImageEntry& image = PlayerSheetCell(action, frame);
  if (player.facing == 1)
    DrawSpriteAt(x - f->pivotX, y - f->pivotY + shakeOffset, image, 1);
  else
    DrawSpriteMirrored(x - (f->cellWidth - f->pivotX), y - f->pivotY + shakeOffset, image, 1);
}

void DrawBoostJet() {
  if (!(player.state == PSTATE_RECOVER && player.pose == 7 && player.jumpf != 0)) return;
  if (player.time < 4)
    SetBlendMode(BLEND_ADD, player.time * 255 / 4);
  else
    SetBlendMode(BLEND_NONE, 255);
  DrawSpriteRotated(PlayerX(), PlayerY() + 58 + shakeOffset, Cell(ROW_P_EF_22, Mod(G_TIME / 4, 3)), 1, 0, 1, 1.0, 0.0);
}

void DrawAimMarks() {
  if (player.moveActive == 0 || player.moveCode == 61) return;
  if (player.moveCode == 64 || player.moveCode == 65) {  // the beam along the aim
    SetColorScale(255, 8, 0);
    SetBlendMode(BLEND_ADD, 64);
    const float cx = CosOf(player.KRAD) * 600 + player.aimX;
    const float cy = NegSinOf(player.KRAD) * 600 + player.aimY + static_cast<float>(shakeOffset);
    DrawSpriteRotatedRect(Wrap720(player.KRAD + 180), Cell(ROW_SPEF_00, Mod(G_TIME / 2, 8)), cx, cy, 4, 1200, 0, 1);
    SetColorScale(255, 255, 255);
  }
  SetBlendMode(BLEND_ALPHA, 255);
  DrawSpriteRotated(TruncToInt32(player.aimX), TruncToInt32(player.aimY) + shakeOffset,
                    Cell(ROW_P_EF_19, Mod(G_TIME / 4, 3)), 1, 0, 1, 1.0, Radians(720 - Wrap720(player.KRAD + 540)));
}

void DrawAfterimages() {
  const bool shown = (player.state >= PSTATE_ATTACK && player.state <= PSTATE_RECOVER) || player.launcherJump != 0 ||
                     (player.flightMode != 0 && player.state < PSTATE_DOWN);
  if (!shown) return;
  if (player.state == PSTATE_RECOVER)
    SetColorScale(255, 48, 48);
  else
    SetColorScale(160, 192, 255);
  for (int k = 0; k < 8; ++k) {
    const int i = kAfterimageEntries[k];
    SetBlendMode(BLEND_ALPHA, 3 + 12 * k);
    const int x = TruncToInt32(player.trailX[i]);
    const int y = TruncToInt32(player.trailY[i]);
    if (player.trailAction[i] == kBoostAction) {
      // Only the cell counts against the sheet: an entry past the frames draws nothing.
      if (player.trailCell[i] < MOTION_FRAMES)
        DrawRotatedSprite(PlayerSheetCell(kBoostAction, player.trailCell[i]), x, y - 12, 1.0);
    } else {
      DrawPivotedSprite(player.trailAction[i], player.trailCell[i], x, y);
    }
  }
  SetColorScale(255, 255, 255);
}

void DrawStyleBuffGlow(int a, int f) {
  if (player.styleBuffTime == 0) return;
  const MotionFrame* frame = PlayerFrameOf(a, f);
  if (frame == nullptr) return;
  SetColorScale(255, 48, 48);
  const double step = 0.1 + 0.05 * Mod(frameCounter / 2, 2);
  for (const GlowRow& row : kStyleGlow) {
    SetBlendMode(BLEND_ADD, row.amount);
    const double scale = 1 + row.k * step;
    if (a == kBoostAction) {
      DrawRotatedSprite(PlayerSheetCell(a, f), PlayerX(), PlayerY() - 12, scale);
    } else {
      const bool right = player.facing == 0;
      const int pivotX = right ? frame->cellWidth - frame->pivotX : frame->pivotX;
      DrawSpriteRotatedAbout(PlayerX(), PlayerY() + shakeOffset, pivotX, frame->pivotY, PlayerSheetCell(a, f),
                             right ? 1 : 0, scale, 0.0);
    }
  }
  SetColorScale(255, 255, 255);
}

// The red buff and the purple effect drawn over the sprite with its own draw.
template <typename Draw>
void DrawTintOverlays(Draw draw, bool redShown) {
  if (player.attackBuffTime != 0 && redShown) {
    SetColorScale(255, 0, 0);
    SetBlendMode(BLEND_ADD, 160 - TruncD(-80.0 * NegSinOf(Wrap720(player.attackBuffTime * 9LL))));
    draw();
    SetColorScale(255, 255, 255);
  }
  if (player.bossEffectTime != 0) {
    SetColorScale(144, 0, 128);
    SetBlendMode(BLEND_ALPHA, 96 - TruncD(-48.0 * NegSinOf(Wrap720(player.bossEffectTime * 6LL))));
    draw();
    SetColorScale(255, 255, 255);
  }
}

void DrawSprite(int a, int f) {
  if (f < 0 || f >= MOTION_FRAMES) return;
  if (a == kBoostAction) {
    const auto draw = [f] { DrawRotatedSprite(PlayerSheetCell(kBoostAction, f), PlayerX(), PlayerY() - 12, 1.0); };
    draw();
    DrawTintOverlays(draw, true);
    return;
  }
  const bool spinning = player.state >= PSTATE_DOWN && (player.hitKind == 4 || player.launched != 0) &&
                        player.jumpf != 0 && player.hitStop == 0;
  if (spinning) {
    const int r = Wrap720(player.time * 48LL);
    const bool right = player.facing == 0;
    const auto draw = [a, r, right] {
      DrawSpriteRotated(PlayerX(), PlayerY() + shakeOffset, PlayerSheetCell(a, 2), 1, right ? 1 : 0, 1, 1.0,
                        Radians(right ? 720 - r : r));
    };
    draw();
    DrawTintOverlays(draw, true);
    return;
  }
  const MotionFrame* frame = PlayerFrameOf(a, f);
  if (frame == nullptr) return;
  if (silhouetteMode != 0) SetColorScale(0, 0, 0);
  const auto draw = [a, f, frame] {
    const float y = static_cast<float>(PlayerY() - frame->pivotY + shakeOffset);
    if (player.facing == 1)
      DrawSpriteAtF(PlayerSheetCell(a, f), static_cast<float>(PlayerX() - frame->pivotX), y, 1);
    else
      DrawSpriteMirroredF(PlayerSheetCell(a, f), static_cast<float>(PlayerX() - (frame->cellWidth - frame->pivotX)), y);
  };
  draw();
  DrawTintOverlays(draw, player.LIFE >= 1);
}

// Two turning squares of p_ef_02 about the character's chest.
void DrawSquarePair(int halfInner, int halfOuter, int yAngle, int spin) {
  const float y = player.y - 12;
  DrawSquare3D(shakeOffset, halfInner, player.x, y, 90, yAngle, spin, Cell(ROW_P_EF_02, 0), 0, 1);
  DrawSquare3D(shakeOffset, halfOuter, player.x, y, 270, yAngle, spin, Cell(ROW_P_EF_02, 0), 0, 1);
}

void DrawGrabPromptOrAura() {
  const bool canEscape = player.grabbed != 0 && player.jumpf == 0 && player.state <= 5 && subGauge >= 100 &&
                         (player.captorIsGimmick == 1 || power >= 500);
  if (canEscape) {
    SetBlendMode(BLEND_ADD, 255);
    SetColorScale(255, 32, 0);
    const int t = Wrap720(static_cast<long long>(SmoothClock() * 20));
    const float y = player.y - 12;
    DrawSquare3D(shakeOffset, 172, player.x, y, 90, 90, t, Cell(ROW_P_EF_02, 0), 0, 1);
    DrawSquare3D(shakeOffset, 172, player.x, y, 270, 90, t, Cell(ROW_P_EF_02, 0), 0, 1);
    SetBlendMode(BLEND_ADD, 108);
    DrawSquare3D(shakeOffset, 258, player.x, y, 90, 90, t, Cell(ROW_P_EF_02, 0), 0, 1);
    DrawSquare3D(shakeOffset, 258, player.x, y, 270, 90, t, Cell(ROW_P_EF_02, 0), 0, 1);
    SetColorScale(255, 255, 255);
    SetBlendMode(BLEND_NONE, 255);
    DrawSpriteRotated(PlayerX(), PlayerY() - 68 + shakeOffset, Cell(ROW_EMO01, std::min(player.mashCount / 2, 5)), 1, 0,
                      1, 0.75, 0.0);
    return;
  }
  const float bars = static_cast<float>(cinemaBarFrames);
  const float g = stageClearFrames >= 1 ? bars / 24.0f : (24.0f - bars) / 24.0f;
  SetBlendMode(BLEND_ADD, TruncD(g * 12));
  const double t = SmoothClock();
  DrawSquarePair(168, 204, Wrap720(static_cast<long long>(t * 8)), Wrap720(static_cast<long long>(t * 16)));
}

void DrawRecoveryGlow() {
  const bool regenerating =
      scenarioPart != 3 && stageClearFrames == 0 && player.regenTime >= 1 && player.regenTime <= 659;
  if (player.critical == 0 && !regenerating) return;
  const double quarter = SlowQuarter();
  int amount = 48;
  if (player.critical == 0 && player.regenTime >= 630) amount = TruncD((660 - (player.regenTime - quarter)) * 48 / 30);
  SetBlendMode(BLEND_ADD, amount);
  LifeColour colour{0, 0, 255, 0};
  for (const LifeColour& c : kRecoveryColours) {
    if (player.LIFE < c.below) {
      colour = c;
      break;
    }
  }
  SetColorScale(colour.r, colour.g, colour.b);
  int half = 200;
  if (player.regenTime > 630) half = 200 + TruncD((player.regenTime - 630 + quarter) * 2.5);
  int zAngle, yAngle;
  if (player.bossEffectTime != 0) {  // a jitter
    zAngle = Wrap720(static_cast<long long>(G_TIME) * 737);
    yAngle = Wrap720(Mod(static_cast<long long>(G_TIME) * 1619, 80LL) + 680);
  } else {
    zAngle = Wrap720(static_cast<long long>(SmoothClock() * 6));
    yAngle = Wrap720(static_cast<long long>(SmoothClock() * 12));
  }
  DrawSquare3D(shakeOffset, half, player.x, player.y - 12, zAngle, yAngle, 0, Cell(ROW_P_EF_18, 0), 0, 1);
  SetColorScale(255, 255, 255);
}

void DrawShieldRings() {
  if (player.escape == 0 && recoverGuardFrames <= 0) return;
  const int r = player.escape < 32 && recoverGuardFrames < 32 ? std::max<int>(player.escape, recoverGuardFrames) : 32;
  for (const ShieldRing& ring : kShieldRings) {
    if (ring.recolour) SetColorScale(ring.r, ring.g, ring.b);
    SetBlendMode(ring.blend, ring.amount);
    const int q = r * ring.widthPer32 / 32;
    DrawRing(Wrap720(static_cast<long long>(G_TIME) * ring.turnPerTick), player.x,
             player.y - 12 + static_cast<float>(shakeOffset), static_cast<float>(120 - q), static_cast<float>(120 + q),
             1.0f, Cell(ROW_P_EF_47, 0), 1, TruncD(r / ring.jitterDiv));
  }
  SetColorScale(255, 255, 255);
}

// ---------------------------------------------------------------------------
// Above the character: the style wheel and the gimmick prompt
// ---------------------------------------------------------------------------

// Centred above the character (no shake), `dx` to the right, `dy` lower.
void DrawAbove(int row, int cell, double scale, double angle, int dx = 0, int dy = 0) {
  DrawSpriteRotated(PlayerX() + dx, TruncToInt32(player.y - 88 + static_cast<float>(dy)), Cell(row, cell), 1, 0, 1,
                    scale, Radians(angle));
}

void DrawStyleWheel(int v) {
  SetColorScale(255, 96, 64);
  const int b0 = player.style % 2 == 1 ? 0 : 90;
  if (v > 32) {
    const int k = (v - 32) * (v - 32) * (v - 32) / 8;
    SetBlendMode(BLEND_ALPHA, v > 40 ? (48 - v) * 96 / 8 : 96);
    DrawAbove(ROW_STYLE00, 0, 0.25, b0 + k);
    DrawAbove(ROW_STYLE00, 0, 0.3, Wrap720(810 - b0 - k));
  } else {
    SetBlendMode(BLEND_ALPHA, 3 * v);
    DrawAbove(ROW_STYLE00, 0, 0.25, b0);
    DrawAbove(ROW_STYLE00, 0, 0.3, b0 + 90);
  }
  SetColorScale(255, 255, 255);
  if (v > 8) {
    const int d = v >= 32 ? 12 * (v - 32) * (v - 32) / 256 : 0;
    SetBlendMode(BLEND_ALPHA, 192);
    DrawAbove(ROW_STATUS04, player.style, 1.0, 0, 1, d);
    SetBlendMode(BLEND_ADD, (v - 8) * 96 / 40);
    DrawAbove(ROW_STATUS04, player.style, 1.0, 0, 1, d);
  } else {
    SetBlendMode(BLEND_ADD, 12 * v);
    DrawAbove(ROW_STATUS04, player.style, 1.0, 0, 1);
    SetBlendMode(BLEND_ADD, 16 * v);
    DrawAbove(ROW_STATUS04, player.style, 1 + 0.1 * (8 - v), 0, 1);
  }
  if (v > 36)
    SetBlendMode(BLEND_ALPHA, (48 - v) * 224 / 12);
  else if (v >= 17)
    SetBlendMode(BLEND_ALPHA, 224);
  else
    SetBlendMode(BLEND_ADD, 14 * v);
  DrawAbove(ROW_STYLE01, 0, 1.05 - 0.002 * (48 - v), 0);
}

void DrawGimmickPrompt() {
  const int p = player.gimmickTimer;
  double f, c1, r, c2;
  if (player.gimmickFlag != 0) {  // appearing
    f = (12 - p) / 12.0;
    c1 = 1 + 0.1 * p;
    r = f * 720;
    c2 = 1 + 0.02 * p;
  } else if (p != 0) {  // going away
    f = p / 12.0;
    c1 = 1 + 0.1 * (12 - p);
    r = 720 - f * 720;
    c2 = 1 + 0.02 * (12 - p);
  } else {
    return;
  }
  SetBlendMode(BLEND_ALPHA, TruncD(f * 192));
  DrawAbove(ROW_FONT_26, 0, c1, r, 1);
  SetBlendMode(BLEND_ADD, TruncD((15 - Mod(frameCounter, 15)) * 48 / 15 * f));
  DrawAbove(ROW_FONT_26, 0, c1, r, 1);
  SetBlendMode(BLEND_ALPHA, TruncD((30 - Mod(frameCounter, 30)) * 224 / 30 * f));
  DrawAbove(ROW_STYLE02, 0, c2, 0);
}

void DrawTargetBar() {
  const EnemySlot* target = EnemyAt(lastEnemyTarget);
  if (target == nullptr || BOSS_BATTLETIME != 0) return;
  const int ex = TruncToInt32(target->E_X);
  const int ey = TruncToInt32(target->E_Y) + shakeOffset;
  SetBlendMode(BLEND_ALPHA, 160);
  DrawWorldBox(ex - 40, ey - 60, ex + 40, ey - 64, colorRed, 1);
  DrawWorldBox(ex - 40, ey - 60, ex + 40, ey - 61, MakeColor(160, 0, 0), 1);
  if (armorBreakFrames > 0) {
    SetBlendMode(BLEND_ALPHA, 64 + 160 * Mod(frameCounter / 2, 2));
    // A break without a length shows no bar.
    const long long grown = armorBreakDuration > 0 ? (static_cast<long long>(armorBreakDuration) - armorBreakFrames) *
                                                         80 / armorBreakDuration
                                                   : 0;
    DrawWorldBox(ex - 40, ey - 60, ex - 40 + static_cast<int>(grown), ey - 64, colorYellow, 1);
    return;
  }
  SetBlendMode(BLEND_ALPHA, 192 + 63 * (Mod(frameCounter, 30) / 28));
  // A target without a life maximum shows an empty bar.
  const int w = target->lifeMax > 0 ? std::max<int>(target->E_LIFE, 0) * 80 / target->lifeMax : 0;
  DrawWorldBox(ex - 40, ey - 60, ex - 40 + w, ey - 64, colorYellow, 1);
  DrawWorldBox(ex - 40, ey - 60, ex - 40 + w, ey - 61, MakeColor(192, 128, 0), 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// The passes
// ---------------------------------------------------------------------------

void DrawAurasBehindActors() {
  const long long g = Mod<long long>(G_TIME, 720);
  if (const EnemySlot* target = EnemyAt(lastEnemyTarget); target != nullptr && target->hidden == 0) {
    int x, y;
    BodyCentreOnScreen(*target, &x, &y);
    SetBlendMode(BLEND_ADD, TruncD(72 + 32 * SinOf(g)));
    Glow(ROW_P_EF_17, 0, x, y, 0.7 - 0.02 * SinOf(g), static_cast<double>(g));
  }
  if (activeSpecials[0].active != 0 && player.specialOverlayOff == 0)
    SpecialAura(activeSpecials[0], 0, PlayerX(), TruncToInt32(player.y - 12 + static_cast<float>(shakeOffset)));
  const EnemySlot& boss = enemySlots[0];
  if (silhouetteMode != 0 || BOSS_BATTLETIME <= 0 || boss.E_LIFE <= 0 || boss.hidden != 0) return;
  int x, y;
  BodyCentreOnScreen(boss, &x, &y);
  if (armorBreakFrames > 0) {
    SetColorScale(255, 0, 0);
    SetBlendMode(BLEND_ADD, TruncD(16 * (6 + Mod(frameCounter / 2, 2)) + 24 * SinOf(g)));
    Glow(ROW_E_EF_08, 0, x, y, 3.0 - 0.2 * SinOf(6LL * G_TIME), 0);
    SetColorScale(255, 255, 255);
  }
  if (activeSpecials[BOSS_SPECIAL_SLOT].active != 0) SpecialAura(activeSpecials[BOSS_SPECIAL_SLOT], 32, x, y);
}

void DrawPlayer() {
  DrawBoostJet();
  DrawAimMarks();
  if (player.specialOverlayOff != 0) return;
  const uint8_t remembered = player.frame;
  SelectPlayerSpriteFrame(player);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  const int a = player.action;
  const int f = player.frame;
  if (player.ignoreTerrain != 0) SetClipRect(0, 0, 800, TruncToInt32(480 - cameraY));
  DrawAfterimages();
  DrawStyleBuffGlow(a, f);
  SetBlendMode(BLEND_NONE, 255);
  if (recoverGuardFrames >= 1 && Mod(G_TIME, 4) == 0) SetBlendMode(BLEND_ALPHA, 192);  // the shield blink
  DrawSprite(a, f);
  DrawGrabPromptOrAura();
  if (player.ignoreTerrain != 0) SetClipRect(0, 0, 800, 450);
  player.frame = remembered;
  DrawRecoveryGlow();
  DrawShieldRings();
}

void DrawTargetBarAndFlash() {
  DrawTargetBar();
  if (player.styleSwitchTimer > 0)
    DrawStyleWheel(player.styleSwitchTimer);
  else
    DrawGimmickPrompt();
  if (whiteFlashFrames > 0) {
    const int amount = whiteFlashFrames > whiteFlashDuration ? 255 : whiteFlashFrames * 255 / whiteFlashDuration;
    SetBlendMode(BLEND_ADD, amount);
    DrawRectangle(0, 0, 800, 600, colorWhite, 1);
  }
}
