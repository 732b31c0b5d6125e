// The shared pieces of the effect layers' recipes.
#include "effects/effect_recipe.h"

#include <algorithm>
#include <cmath>

#include "frame/frame_state.h"
#include "stage/camera.h"
#include "stage/draw.h"

bool SlowMotion() { return slowMotionFrames > 0; }

// In slow motion the phase drops a quarter per sub-step, so life 10 at subStep 2 gives 9.5 and
// smooth values move between whole lives.
double EffectPhase(const EffectSlot& e) { return SlowMotion() ? e.life - subStep / 4.0 : static_cast<double>(e.life); }

int Trunc(double v) {
  // Only NaN compares unequal to itself; clamping before the cast keeps an out-of-range real from
  // an undefined conversion to int.
  if (!(v == v)) return 0;  // NaN
  return static_cast<int>(std::clamp(std::trunc(v), -1.0e9, 1.0e9));
}

// Each coordinate is truncated before subtracting, so x 10.7 with cameraX 3.9 gives 10 - 3 = 7,
// not trunc(6.8) = 6.
ScreenPoint ScreenPointOf(double x, double y, int shake) {
  return {Trunc(x) - Trunc(cameraX), Trunc(y) + shake - Trunc(cameraY)};
}

RecipeSlot MakeRecipeSlot(const EffectSlot& e, int slot, int shake) {
  const ScreenPoint at = ScreenPointOf(e.x, e.y, shake);
  return RecipeSlot{e, slot, e.life, EffectPhase(e), shake, at.x, at.y};
}

// In slow motion four ticks pass per G_TIME, so G_TIME 5 at subStep 3 gives 23.
int64_t EffectClock() { return SlowMotion() ? 4 * static_cast<int64_t>(G_TIME) + subStep : G_TIME; }

int FrameFlicker() { return Mod(frameCounter / 2, 2); }

void DrawAtScale(ScreenPoint at, const ImageEntry& image, double scale, double turn, int mirror) {
  DrawImageRotated(at.x, at.y, scale, turn, image.handle, 1, mirror);
}

void DrawAboutPivot(const RecipeSlot& r, const ImageEntry& image, int pivotX, int pivotY, double scale, double turn) {
  DrawImageRotatedAbout(r.X, r.Y, pivotX, pivotY, scale, turn, image.handle, 1, 0);
}

void DrawEffectSquare(const RecipeSlot& r, SquareView view, const ImageEntry& image, double halfSize, int zAngle,
                      int yAngle, int spinAngle) {
  DrawEffectSquareAt(r, view, image, halfSize, r.e.x, r.e.y, zAngle, yAngle, spinAngle);
}

void DrawEffectSquareAt(const RecipeSlot& r, SquareView view, const ImageEntry& image, double halfSize, float x,
                        float y, int zAngle, int yAngle, int spinAngle) {
  // PLAIN matches neither test and passes both flags as 0.
  const int face = view == SquareView::FACING_EYE ? 1 : 0;
  const int ortho = view == SquareView::ORTHOGRAPHIC ? 1 : 0;
  DrawSquare3D(r.shake, Trunc(halfSize), x, y, zAngle, yAngle, spinAngle, image, face, ortho);
}

bool CollectRibbon(const RecipeSlot& r, int links, TrailPoints& points) {
  // The collection is broken when links lies outside 0..63 or an inactive record is met along the
  // chain.
  return CollectTrailPoints(r.e, links, points).broken == 0;
}

void DrawEffectRibbon(const RecipeSlot& r, const TrailPoints& points, int links, double halfWidth,
                      const ImageEntry& image) {
  // Two triangles are drawn per collected link.
  DrawTrailRibbon(points, r.shake, Trunc(halfWidth), 2 * links, image, 0);
}

void DrawEffectRing(const RecipeSlot& r, int startAngle, double inner, double outer, const ImageEntry& image) {
  // Unlike the other draws, the ring takes the world point rather than the screen point, with the
  // shake added to y.
  DrawRing(startAngle, r.e.x, r.e.y + static_cast<float>(r.shake), static_cast<float>(inner), static_cast<float>(outer),
           1, image, 1, 0);
}

// IsOnScreen gives 0 for a point outside the margin, so true means skip the draw.
bool CulledWithin(const EffectSlot& e, int m) { return IsOnScreen(Trunc(e.x), Trunc(e.y), m) == 0; }
