// How the character's shots, blades and bombs look: tinted sprites with
// afterimages from the position history, pulsing body-and-glow pairs of the
// special-move shots, the beam, the ribbon of the shards and the copies of
// the character's own pose. Every other object is an invisible hit box.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "effects/effect_recipe.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/resources.h"

namespace {

// Afterimages read history entries 0, 4, 8 and 12, one every fourth stored position.
constexpr int AFTERIMAGES = 4;

// One object as its drawing sees it.
struct Look {
  const AttackObject& o;
  int shake;
  double T;  // the smooth age
  int p;     // the pulse bit
  double w;  // the wobble of the shot's size
  int s;     // +1 facing right, -1 left

  // The lengths grow with age. At T 0, L, M and H are 64, 51.2 and 32; at T 2 they are 96, 102.4
  // and 64.
  double L() const { return 16 * T + 64; }
  double M() const { return 0.8 * (32 * T + 64); }
  double H() const { return 0.5 * (32 * T + 64); }

  ScreenPoint Here(float raise = 0) const { return ScreenPointOf(o.posX, o.posY - raise, shake); }
  ScreenPoint Past(int i, float raise = 0) const {
    return ScreenPointOf(o.trailX[4 * i], static_cast<double>(o.trailY[4 * i]) - raise, shake);
  }
  int PastAngle(int i) const { return o.trailAngle[4 * i]; }
  // Afterimage i shows once the object is old enough to have moved.
  bool Shows(int i, int delay = 1) const { return o.age >= i + delay; }

  // A stretched image centred on a world point, turned by a half-degree angle.
  void Rect(const ImageEntry& image, int angle, double x, double y, double width, double height, int mirror = 0) const {
    // Positions are truncated before drawing, and the shake is added to y after truncation.
    DrawSpriteRotatedRect(angle, image, static_cast<float>(Trunc(x)), static_cast<float>(Trunc(y) + shake),
                          static_cast<float>(width), static_cast<float>(height), mirror, 1);
  }
  void RectHere(const ImageEntry& image, double width, double height, int mirror = 0) const {
    Rect(image, o.angle, o.posX, o.posY, width, height, mirror);
  }
  void RectPast(int i, const ImageEntry& image, double width, double height) const {
    Rect(image, PastAngle(i), o.trailX[4 * i], o.trailY[4 * i], width, height);
  }
};

Look LookOf(const AttackObject& o) {
  const bool slow = slowMotionFrames > 0;
  // Normally the pulse bit runs 0, 0, 1, 1 by age. In slow motion, 4 × age drops out of the
  // modulo, so the bit follows subStep alone: 0 and 1 give 0, 2 and 3 give 1. T then adds a
  // quarter per subStep.
  const int p = slow ? Mod(4 * o.age + subStep, 4) / 2 : Mod(o.age, 4) / 2;
  const int s = 1 - 2 * o.facing;
  return Look{
      o, GetShakeOffset(), static_cast<double>(o.age) + (slow ? subStep / 4.0 : 0.0), p, 1 + 0.1 * s * CosOf(o.pattern),
      s};
}

// rot(a): the turn of a half-degree angle as the rotated draws take it.
double Rot(int angle) { return TurnOfExact(angle); }

// The pulse of the shots: the body darkens, the glow adds over it.
template <typename Draw>
void PulsePair(const Look& v, const ImageEntry& body, const ImageEntry& glow, Draw draw) {
  // Pulse bit 0 multiplies by 160 and adds 224. Bit 1 multiplies by 224 and adds 240.
  BlendMul(160 + 64 * v.p);
  draw(body);
  BlendAdd(16 * (14 + v.p));
  draw(glow);
}

// ---- Blades and bombs -------------------------------------------------------------

void DrawEllipseBlade(const Look& v) {
  const AttackObject& o = v.o;
  if (o.state == ATTACK_VANISHING) return;  // the carrier
  const ImageEntry& image = CellOf(PEf(19), Mod(o.age / 4, 3));
  constexpr int amounts[] = {128, 64};
  Colour(255, 24, 0);
  for (int i = 0; i < 2; ++i) {
    // Only two afterimages are drawn, each needing one more frame of age than the other blades.
    if (!v.Shows(i, 2)) continue;
    BlendAdd(amounts[i]);
    DrawAtScale(v.Past(i), image, 1);
  }
  ColourWhite();
  BlendNone(255);
  DrawAtScale(v.Here(), image, 1);
}

void DrawSweepBlade(const Look& v) {
  const AttackObject& o = v.o;
  const ImageEntry& image = CellOf(PEf(21), Mod(o.age / 4, 3));
  // The base turn is 360, 0 or −360 for pattern mod 3 of 0, 1 or 2. Patterns 2 and 5 facing left
  // mirror instead with turn 0. Pattern 5 is half again larger, and patterns 3 and 4 get a red
  // additive copy.
  const int kind = Mod<int>(o.pattern, 3);
  int a = 360 - 360 * kind;
  int mirror = 0;
  double scale = 1;
  if (o.pattern == 5 || o.pattern == 2) {
    if (o.facing == 1) {
      mirror = 1;
      a = 0;
    }
    if (o.pattern == 5) scale = 1.5;
  }
  constexpr int amounts[] = {128, 96, 64, 32};
  Colour(255, 24, 0);
  for (int i = 0; i < AFTERIMAGES; ++i) {
    if (!v.Shows(i)) continue;
    BlendAdd(amounts[i]);
    DrawAtScale(v.Past(i), image, scale, Rot(WrapAngle(a + v.PastAngle(i))), mirror);
  }
  ColourWhite();
  BlendNone(255);
  const double turn = Rot(WrapAngle(a + o.angle));
  DrawAtScale(v.Here(), image, scale, turn, mirror);
  if (o.pattern == 3 || o.pattern == 4) {
    Colour(255, 0, 0);
    BlendAdd(224);
    DrawAtScale(v.Here(), image, scale, turn, mirror);
    ColourWhite();
  }
}

void DrawDivingBlade(const Look& v) {
  const AttackObject& o = v.o;
  const ImageEntry& image = CellOf(PEf(21), Mod(o.age / 4, 3));
  constexpr int amounts[] = {128, 96, 64, 32};
  Colour(255, 24, 0);
  for (int i = 0; i < AFTERIMAGES; ++i) {
    if (!v.Shows(i)) continue;
    BlendAdd(amounts[i]);
    // The diving blade and its afterimages are drawn 32 units above the object, turned 540 beyond
    // its angle.
    DrawAtScale(v.Past(i, 32), image, 1.5, Rot(WrapAngle(v.PastAngle(i) + 540)));
  }
  ColourWhite();
  BlendNone(255);
  DrawAtScale(v.Here(32), image, 1.5, Rot(WrapAngle(o.angle + 540)));
}

void DrawCharge(const Look& v) {
  const AttackObject& o = v.o;
  if (o.state == ATTACK_VANISHING) {
    const ImageEntry& image = CellOf(PEf(21), Mod(o.age / 4, 3));
    const int turn = WrapAngle(o.angle + 540);
    // Over ages 0 to 7, alpha rises from 0 by 255 / 8 per step. The width shrinks from 624 to 176
    // and the height grows from 0 to 91. Later ages draw the plain image.
    if (o.age <= 7) {  // a flat, long image that shortens and thickens
      BlendAlpha(v.T * 255 / 8);
      v.Rect(image, turn, o.posX, o.posY, (8 - v.T) * 64 + 112, 13 * v.T);
    } else {
      BlendNone(255);
      DrawAtScale(v.Here(), image, 1, Rot(turn));
    }
    return;
  }
  // The strike: a band from its end to near the midpoint with the character.
  const int e = TruncToInt32(o.posX) - 128 * o.facing + 64;
  const int m = 128 * o.facing + TruncToInt32(o.posX + player.x) / 2 - 64;
  BlendAlpha(255);
  DrawSpriteRotatedRect(360 * o.facing, ImageOf(PEf(50)), static_cast<float>((e + m) / 2),
                        static_cast<float>(Trunc(o.posY) + v.shake), static_cast<float>(std::abs(e - m)), 160, 0, 1);
}

// A copy of the character's pose from its jump sheet, placed by the frame's
// pivot and turned the way the character faces.
void DrawPose(const Look& v, int cell, float raise) {
  const AttackObject& o = v.o;
  const MotionFrame& frame = player.motionFrames[PJMP][cell];
  const ImageEntry& image = PlayerSheetCell(PJMP, cell);
  const float top = o.posY - raise - static_cast<float>(frame.pivotY);
  // Facing 1 mirrors the sprite and shifts it by cellWidth − pivotX, so the pivot stays on the
  // object's position either way.
  if (player.facing == 1) {
    const ScreenPoint at = ScreenPointOf(o.posX - static_cast<float>(frame.pivotX), top, v.shake);
    DrawSpriteAt(at.x, at.y, image, 0);
  } else {
    const ScreenPoint at =
        ScreenPointOf(o.posX + static_cast<float>(frame.pivotX) - static_cast<float>(frame.cellWidth), top, v.shake);
    DrawSpriteMirrored(at.x, at.y, image, 0);
  }
}

void DrawShadowCopy(const Look& v) {
  // Cells 3, 4 and 5 cycle every three ages. The red additive pass repeats the same pose over the
  // plain one.
  const int cell = 3 + Mod(v.o.age / 3, 3);
  BlendNone(255);
  DrawPose(v, cell, 0);
  Colour(255, 0, 0);
  BlendAdd(128);
  DrawPose(v, cell, 0);
  ColourWhite();
}

void DrawPillar(const Look& v) {
  const AttackObject& o = v.o;
  const int cell = 8 + Mod(o.age / 3, 3);
  BlendNone(255);
  // While appearing, the pillar shows only the pose at ground level. Later the pose is raised 48
  // and the glow with its afterimages is drawn at the object. That glow blends with alpha when
  // active and additively otherwise.
  if (o.state == ATTACK_APPEARING) {
    DrawPose(v, cell, 0);
    return;
  }
  DrawPose(v, cell, 48);
  constexpr int amounts[] = {128, 96, 64, 32};
  Colour(255, 0, 0);
  for (int i = 0; i < AFTERIMAGES; ++i) {
    if (!v.Shows(i)) continue;
    BlendAdd(amounts[i]);
    DrawAtScale(v.Past(i), CellOf(PEf(62), Mod((o.age - i - 1) / 4, 3)), 1.5);
  }
  ColourWhite();
  if (o.state == ATTACK_ACTIVE)
    BlendAlpha(255);
  else
    BlendAdd(255);
  DrawAtScale(v.Here(), CellOf(PEf(62), Mod(o.age / 4, 3)), 1.5);
}

void DrawBomb(const Look& v) {
  const AttackObject& o = v.o;
  if (o.pattern == 1) return;  // exploded: the effects show it
  const ImageEntry& body = CellOf(PEf(7), 0);
  constexpr int amounts[] = {64, 48, 32, 16};
  Colour(255, 48, 0);
  for (int i = 0; i < AFTERIMAGES; ++i) {
    if (!v.Shows(i)) continue;
    BlendAdd(amounts[i]);
    // The spin turns 24 per age. Each afterimage uses the spin of its own earlier age, so trail
    // and body stay in step.
    DrawAtScale(v.Past(i), body, 0.5, HalfDegreesExact(Mod(24 * (o.age - i - 1), 720)));
  }
  const double spin = HalfDegreesExact(Mod(24 * o.age, 720));
  BlendMul(160 + 64 * v.p);
  DrawAtScale(v.Here(), body, 0.5, spin);
  // The slow bomb flickers before it explodes.
  if (o.action == 75 && subStep == 0 && o.age > 96 && Mod(o.age / 2, 3) == 1) Colour(255, 224, 224);
  BlendAdd(16 * (12 + v.p));
  DrawAtScale(v.Here(), body, 0.5, spin);
  ColourWhite();
  DrawAtScale(v.Here(), CellOf(PEf(7), 1), 0.1, Rot(o.angle));
}

// ---- Shots ------------------------------------------------------------------------

// The two looks of a shot: stretched rects while young (`rects`), plain
// scaled images once it flies.
struct ShotLook {
  // Only the fields of the chosen look are read. The others are passed as 0.
  bool rects;
  int trail;                       // afterimage image row
  int amounts[AFTERIMAGES];        // their additive amounts, newest first
  double trailWidth, trailHeight;  // rects
  double trailScale;               // images
  int body, glow;
  double bodyWidth, bodyHeight;  // rects
  double bodyScale;              // images
};

void DrawShotLook(const Look& v, const ShotLook& k) {
  const AttackObject& o = v.o;
  const ImageEntry& trail = ImageOf(k.trail);
  for (int i = 0; i < AFTERIMAGES; ++i) {
    if (!v.Shows(i)) continue;
    BlendAdd(k.amounts[i]);
    if (k.rects)
      v.RectPast(i, trail, k.trailWidth, k.trailHeight);
    else
      DrawAtScale(v.Past(i), trail, k.trailScale, Rot(v.PastAngle(i)));
  }
  if (k.rects) {
    PulsePair(v, ImageOf(k.body), ImageOf(k.glow),
              [&](const ImageEntry& image) { v.RectHere(image, k.bodyWidth, k.bodyHeight); });
  } else {
    const double turn = Rot(o.angle);
    PulsePair(v, ImageOf(k.body), ImageOf(k.glow),
              [&](const ImageEntry& image) { DrawAtScale(v.Here(), image, k.bodyScale, turn); });
  }
}

// 59, 60, 61, 62, 68, 69, 70: the needle shots.
void DrawNeedle(const Look& v, int amountStep, int body, int glow) {
  const double w = v.w;
  const int a = amountStep;
  // Needles use stretched rects up to age 4. After that the trail scale is 0.5 × w and the body
  // scale is w − 0.2. Amount step 4 gives trail amounts 16, 12, 8, 4, and step 16 gives 64, 48,
  // 32, 16.
  if (v.o.age <= 4) {
    DrawShotLook(v, {true,
                     PEf(14),
                     {4 * a, 3 * a, 2 * a, a},
                     0.5 * v.L() * w,
                     16 * w,
                     0,
                     body,
                     glow,
                     0.8 * v.L() * w,
                     25.6 * w,
                     0});
  } else {
    DrawShotLook(v, {false,
                     PEf(14),
                     {4 * a, 3 * a, 2 * a, a},
                     0,
                     0,
                     0.5 * w,
                     body,
                     glow,
                     0,
                     0,
                     0.8 + 0.1 * v.s * CosOf(v.o.pattern)});
  }
}

// The long shot of 65, also 71 and 72 once they fly.
void DrawLance(const Look& v) {
  const double w = v.w;
  if (v.o.age <= 2) {
    // The lance's rects last only up to age 2, while L-based shots keep them up to age 4.
    DrawShotLook(v, {true, PEf(43), {16, 12, 8, 4}, v.H() * w, 48 * w, 0, PEf(44), PEf(43), v.M() * w, 64 * w, 0});
  } else {
    DrawShotLook(v, {false, PEf(43), {16, 12, 8, 4}, 0, 0, 0.75 * w, PEf(44), PEf(43), 0, 0, w});
  }
}

void DrawWave(const Look& v) {  // 66
  const double w = v.w;
  // Each pattern step grows the wave by 5%. Its height uses that growth instead of w.
  const double g = 1 + 0.05 * v.o.pattern;
  if (v.o.age <= 2) {
    DrawShotLook(v, {true, PEf(45), {32, 24, 16, 8}, v.H() * w, 64 * g, 0, PEf(46), PEf(45), v.M() * w, 64 * g, 0});
  } else {
    DrawShotLook(v, {false, PEf(45), {32, 24, 16, 8}, 0, 0, g - 0.25, PEf(46), PEf(45), 0, 0, g});
  }
}

void DrawBeamShot(const Look& v) {  // 67
  // The beam always uses rects. Its old lengths, 96 and 153.6, equal the young formulas at T 2, so
  // the shape does not jump when it ages.
  const double thickness = 9.6 * v.o.pattern;
  const bool young = v.o.age <= 2;
  DrawShotLook(v, {true,
                   PEf(43),
                   {64, 48, 32, 16},
                   young ? 32 * v.T + 32 : 96,
                   thickness,
                   0,
                   PEf(44),
                   PEf(43),
                   young ? 0.8 * (64 * v.T + 64) : 153.6,
                   thickness,
                   0});
}

void DrawHeavyShot(const Look& v) {  // 71, 72
  const double w = v.w;
  if (v.o.age <= 4) {
    DrawShotLook(
        v, {true, PEf(43), {16, 12, 8, 4}, 0.5 * v.L() * w, 24 * w, 0, PEf(44), PEf(43), 0.8 * v.L() * w, 32 * w, 0});
  } else {
    // After age 4, the lance draws the image look, because its own switch happens at age 2.
    DrawLance(v);
  }
}

void DrawCannon(const Look& v) {  // 73
  const double w = v.w;
  if (v.o.age <= 4) {
    DrawShotLook(v,
                 {true, PEf(43), {96, 72, 48, 24}, v.L() * w, 24 * w, 0, PEf(44), PEf(43), 1.5 * v.L() * w, 48 * w, 0});
  } else {
    DrawShotLook(v, {false, PEf(43), {96, 72, 48, 24}, 0, 0, w, PEf(44), PEf(43), 0, 0, w + 0.5});
  }
}

void DrawBurstingShot(const Look& v) {  // 74
  if (v.o.pattern == 1) return;
  const double w = v.w;
  // K is 32 at birth and 128 at age 4.
  const double K = 24 * v.T + 32;
  if (v.o.age <= 4) {
    DrawShotLook(v, {true, PEf(45), {16, 12, 8, 4}, 0.75 * K * w, 48 * w, 0, PEf(46), PEf(45), K * w, 64 * w, 0});
  } else {
    DrawShotLook(v, {false, PEf(45), {16, 12, 8, 4}, 0, 0, 0.75 * w, PEf(46), PEf(45), 0, 0, w});
  }
}

void DrawSpreadShot(const Look& v) {  // 63: both halves mirrored, the glow fading to red
  const double w = v.w;
  // Age 3 gives 255 for green and blue, so the glow stays white. At age 4 they are 0 and only red
  // remains.
  const double g = 255.0 * (4 - v.o.age);
  BlendMul(160 + 64 * v.p);
  v.RectHere(ImageOf(PEf(46)), v.L() * w, 64 * w, 1);
  BlendAdd(16 * (14 + v.p));
  Colour(255, g, g);
  v.RectHere(ImageOf(PEf(45)), v.L() * w, 64 * w, 1);
  ColourWhite();
}

void DrawHomingOrb(const Look& v) {  // 64
  const AttackObject& o = v.o;
  // The scale alternates between 0.3 and 0.35 every two ages, and the orb turns by patternArg
  // rather than by its angle.
  const double scale = 0.3 + 0.05 * Mod(o.age / 2, 2);
  const double turn = Rot(o.patternArg);
  BlendMul(128 + 48 * v.p);
  DrawAtScale(v.Here(), ImageOf(PEf(1)), scale, turn);
  BlendAdd(16 * (14 + v.p));
  DrawAtScale(v.Here(), ImageOf(PEf(13)), scale, turn);
}

void DrawShards(const Look& v) {  // 57
  // Only ages 4 to 11 show. The ribbon's width falls from 38 at T 4 to 4.75 at T 11, truncated to
  // 4.
  if (v.o.age < 4 || v.o.age > 11) return;
  BlendAlpha(255);
  DrawRibbonFromHistory(v.o, v.shake, Trunc(std::max(0.0, 38 - 4.75 * (v.T - 4))), ImageOf(PEf(50)));
}

}  // namespace

void DrawPlayerAttackObject(AttackObject& o) {
  // Bilinear filtering is set once for every object, including the invisible ones.
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  const Look v = LookOf(o);
  switch (o.action) {
    case 10:
    case 21: DrawEllipseBlade(v); break;
    case 19:
    case 54: DrawSweepBlade(v); break;
    case 20:
    case 22: {
      BlendNone(255);
      // Actions 20 and 22 draw two units above the object, mirrored when facing left, with three
      // cells cycling every two ages.
      DrawAtScale(ScreenPointOf(o.posX, o.posY - 2, v.shake), CellOf(PEf(54), Mod(o.age / 2, 3)), 1, 0,
                  o.facing == 1 ? 1 : 0);
      break;
    }
    case 28: DrawDivingBlade(v); break;
    case 38:
    case 48: {
      // The scale grows 0.05 per pattern step, from 0.7. A dark multiply pass is drawn under a
      // full additive one.
      const double scale = 0.7 + 0.05 * o.pattern;
      BlendMul(80);
      DrawAtScale(v.Here(), ImageOf(PEf(49)), scale, Rot(o.angle));
      BlendAdd(255);
      DrawAtScale(v.Here(), ImageOf(PEf(49)), scale, Rot(o.angle));
      break;
    }
    case 39: DrawCharge(v); break;
    case 43:
      // Action 43's band shows only while active, as a fixed 256 by 96 rect.
      if (o.state != ATTACK_ACTIVE) break;
      BlendMul(80);
      v.RectHere(ImageOf(PEf(44)), 256, 96);
      BlendAdd(255);
      v.RectHere(ImageOf(PEf(43)), 256, 96);
      break;
    case 47: DrawShadowCopy(v); break;
    case 57: DrawShards(v); break;
    case 59:
    case 60:
    case 68:
    case 69:
    case 70: DrawNeedle(v, 4, PEf(15), PEf(14)); break;
    case 61:
    case 62: DrawNeedle(v, 16, PEf(46), PEf(45)); break;
    case 63: DrawSpreadShot(v); break;
    case 64: DrawHomingOrb(v); break;
    case 65: DrawLance(v); break;
    case 66: DrawWave(v); break;
    case 67: DrawBeamShot(v); break;
    case 71:
    case 72: DrawHeavyShot(v); break;
    case 73: DrawCannon(v); break;
    case 74: DrawBurstingShot(v); break;
    case 75:
    case 76: DrawBomb(v); break;
    case 87: DrawPillar(v); break;
    default: break;  // invisible hit boxes: their look is the character's or the effects'
  }
}
