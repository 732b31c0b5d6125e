// What the drawing recipes of both effect layers share: the phase of a slot,
// its screen point with the shake, the turn of its angle, the image draws at a
// scale, the bounded cell lookup, the blend and colour shorthands, culling,
// the trail ribbons and the turning 3-D squares.
//
// Arithmetic in the recipes reads as written in C: the phase p and anything
// computed from it is real; integer fields and constants divide as integers
// ("(life / 2) mod 2", "(G mod 4) / 2 * 48", "param / 2"). A blend amount,
// colour channel or half-size computed as a real is truncated toward zero.
#pragma once

#include <cstdint>

#include "common/arith.h"
#include "effects/effects.h"
#include "platform/render.h"
#include "stage/resources.h"

// ---- Catalogue rows the effects draw ----------------------------------------

// "p_ef_nn" is catalogue row nn (0..76), "e_ef_nn" row 77 + nn (0..110).
constexpr int PEf(int n) { return n; }
constexpr int EEf(int n) { return 77 + n; }

enum EffectImageRow : int {
  IMG_MARUE_KEN = 189,
  IMG_EMO01 = 190,  // emo01..emo08 follow in order
  IMG_FONT_32 = 265,
  IMG_STATUS09 = 289,
  IMG_STYLE00 = 305,
  IMG_WHEATHER_00 = 315,
  IMG_TENKEI01 = 321,
  IMG_TENKEI02 = 322,
  IMG_TENKEI03 = 323,
  IMG_TENKEI04 = 324,
  IMG_TENKEI05 = 325,
};

// Cell n of a catalogue row (cell 0 for a row of one picture). A cell from a
// field (subtype, param, param2, possibly left by an earlier occupant) that
// lies outside the row, or is negative, has no image and draws nothing.
inline const ImageEntry& CellOf(int row, long long n) {
  return n < 0 || n >= CATALOGUE_CELLS_MAX ? NO_IMAGE_ENTRY : CatalogueImage(row, static_cast<int>(n));
}
inline const ImageEntry& ImageOf(int row) { return CatalogueImage(row, 0); }

// The 11-cell puff of p_ef_30 by (24 - life) / 2 (smoke and dust of both
// layers). Kept as the game has it: at life 1 and 2 that is cell 11, which
// holds no image, so nothing shows.
inline const ImageEntry& PuffCell(int life) { return CellOf(PEf(30), (24 - life) / 2); }

// ---- One slot as its recipe sees it -------------------------------------------

struct ScreenPoint {
  int x;
  int y;
};

struct RecipeSlot {
  const EffectSlot& e;
  int i;      // the slot index
  int life;   // the integer life, for thresholds
  double p;   // the phase, for smooth values
  int shake;  // the frame's shake offset s (added to y only)
  int X, Y;   // the screen point
};

// A real truncated toward zero, kept within +-1e9 (a stale record far off any
// map stays far off the screen; NaN gives 0).
int Trunc(double v);
// "a mod 720" of an angle computed from fields: 0..719 for any value.
inline int Mod720(long long a) { return static_cast<int>(Mod<long long>(a, 720)); }

inline double Cube(double v) { return v * v * v; }
// "v, times p / d while the condition holds".
inline double FadeWhile(bool fading, double v, double p, double d) { return fading ? v * p / d : v; }

// 1 while slow motion runs.
bool SlowMotion();
// life - subStep / 4 in slow motion, else life.
double EffectPhase(const EffectSlot& e);
// (trunc(x) - trunc(cameraX), trunc(y) + shake - trunc(cameraY)).
ScreenPoint ScreenPointOf(double x, double y, int shake);
RecipeSlot MakeRecipeSlot(const EffectSlot& e, int slot, int shake);

// The effect clock of the flickering kinds: G_TIME, or 4 * G_TIME + subStep
// in slow motion.
int64_t EffectClock();
// (frameCounter / 2) mod 2: 0 and 1 in turn every two frames.
int FrameFlicker();

// ---- Turns ------------------------------------------------------------------------

// pi / 360 as the recipes take it, and the exact value of the recipes marked
// exact pi.
constexpr double kPiOver360 = 0.008726644444444445;
constexpr double kPiOver360Exact = 0.008726646259971648;

// "Turned": (720 - angle) * pi / 360 radians.
constexpr double TurnOf(int angle) { return (720 - angle) * kPiOver360; }
constexpr double TurnOfExact(int angle) { return (720 - angle) * kPiOver360Exact; }
// "Turned by a half-degrees": a * pi / 360 radians.
constexpr double HalfDegrees(double a) { return a * kPiOver360; }
constexpr double HalfDegreesExact(double a) { return a * kPiOver360Exact; }

// ---- Draws ----------------------------------------------------------------------------

// "img at scale k": DrawImageRotated at the screen point, transparent.
// The whole 800 x 450 screen in one colour (both effect layers fill it so).
inline void FillScreen(ScreenColor colour) { DrawRectangle(0, 0, 800, 450, colour, 1); }

void DrawAtScale(ScreenPoint at, const ImageEntry& image, double scale, double turn = 0.0, int mirror = 0);
inline void DrawAtScale(const RecipeSlot& r, const ImageEntry& image, double scale, double turn = 0.0, int mirror = 0) {
  DrawAtScale(ScreenPoint{r.X, r.Y}, image, scale, turn, mirror);
}

// The image turned about its point (pivotX, pivotY), which lands on the
// slot's screen point (DrawImageRotatedAbout, transparent, not mirrored).
void DrawAboutPivot(const RecipeSlot& r, const ImageEntry& image, int pivotX, int pivotY, double scale, double turn);

// A turning 3-D square of the image centred on the slot's point, with the
// shake as its y shift.
enum class SquareView : uint8_t {
  FACING_EYE,    // face flag 1, the current perspective camera
  ORTHOGRAPHIC,  // face flag 0, the orthographic camera
  PLAIN,         // both flags 0
};
void DrawEffectSquare(const RecipeSlot& r, SquareView view, const ImageEntry& image, double halfSize, int zAngle,
                      int yAngle, int spinAngle);
// The same square centred on the world point (x, y) instead.
void DrawEffectSquareAt(const RecipeSlot& r, SquareView view, const ImageEntry& image, double halfSize, float x,
                        float y, int zAngle, int yAngle, int spinAngle);

// Collects n links of the slot's trail chain into `points`; false (and
// nothing to draw, neither the ribbon nor anything at its head) when the
// chain is broken.
bool CollectRibbon(const RecipeSlot& r, int links, TrailPoints& points);
// The ribbon through the collected points (triangle count 2n, scroll 0,
// the shake as its y offset).
void DrawEffectRibbon(const RecipeSlot& r, const TrailPoints& points, int links, double halfWidth,
                      const ImageEntry& image);

// A ring of the image about the slot's point with the shake (world
// coordinates, vertical scale 1, no jitter).
void DrawEffectRing(const RecipeSlot& r, int startAngle, double inner, double outer, const ImageEntry& image);

// ---- Blend and colour ---------------------------------------------------------------

// Amounts are truncated toward zero (the kit clamps them to 0..255; a
// negative amount draws nothing).
inline void BlendAdd(double amount) { SetBlendMode(BLEND_ADD, Trunc(amount)); }
inline void BlendAlpha(double amount) { SetBlendMode(BLEND_ALPHA, Trunc(amount)); }
inline void BlendSub(double amount) { SetBlendMode(BLEND_SUB, Trunc(amount)); }
inline void BlendMul(double amount) { SetBlendMode(BLEND_MUL_ALPHA, Trunc(amount)); }
inline void BlendNone(double amount) { SetBlendMode(BLEND_NONE, Trunc(amount)); }

// "Colour (r, g, b)": each channel truncated toward zero.
inline void Colour(double r, double g, double b) { SetColorScale(Trunc(r), Trunc(g), Trunc(b)); }
inline void ColourWhite() { SetColorScale(255, 255, 255); }

// ---- Culling ------------------------------------------------------------------------------

// "Culled within m": true when the square of half-side m around the slot's
// (x, y) misses the view. Asked before any blend or draw call.
bool CulledWithin(const EffectSlot& e, int m);
