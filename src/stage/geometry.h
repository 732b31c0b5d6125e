// Angles and the small geometry routines every mover shares.
//
// An angle is an integer in half-degrees, 720 steps per turn. On the screen
// (y grows downward) 0 points right, 180 up, 360 left and 540 down: moving
// along angle a by speed s changes x by cosTable[a] * s and y by
// negSinTable[a] * s.
//
// Angle rules that hold everywhere:
// - Read the tables only through CosOf / NegSinOf: any integer angle (negative,
//   719, 720, 1439...) is first brought into 0..719 by WrapAngle.
// - "a mod 720" on an angle is WrapAngle(a) (or Mod from common/arith.h for
//   other cycles): the result is never negative, so a seesaw tilting below 0
//   reaches 660 and "base - 120" of base 90 is 690.
// - A plain `%` keeps the sign of its dividend; use it only where that sign is
//   meant to stay (RotatePoint below, the tiled background offset, rotations
//   and values the drawing code says keep it).
#pragma once

#include <cstdint>

#include "common/arith.h"

constexpr int ANGLE_STEPS = 720;

// cos(i * pi / 360) and -sin(i * pi / 360), computed in double and stored as
// float; the eight quarter-turn entries are exact.
extern float cosTable[ANGLE_STEPS];
extern float negSinTable[ANGLE_STEPS];

// The arctangent in half-degrees of the ratio (i - 720) / 720 for i = 0..1440,
// so ratios -1..1 in steps of 1/720 (-90..90 at the ends).
constexpr int ATAN_TABLE_SIZE = 1441;
extern float atanTable[ATAN_TABLE_SIZE];

// Fills the tables; idempotent.
void BuildTrigTables();

// Any integer angle brought into 0..719 (a mathematical modulo, so negative
// angles wrap instead of indexing before the table).
constexpr int WrapAngle(int angle) { return Mod(angle, ANGLE_STEPS); }
inline float CosOf(int angle) { return cosTable[WrapAngle(angle)]; }
inline float NegSinOf(int angle) { return negSinTable[WrapAngle(angle)]; }

// A world position, for routines that need only a record's x and y (the
// character, an attack object, an enemy's foot point: see PointOf in their
// headers).
struct WorldPoint {
  float x;
  float y;
};

// The angle from point 1 toward point 2, 0..719 (truncated, not floored).
int DirectionBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Rotates (x, y) about the origin by the angle in the sense in which angles
// grow (a point at (1, 0) turned by 180 ends at (0, -1)), then adds the offset.
void RotatePoint(float& x, float& y, int angle, float offsetX, float offsetY);

// (x1 - x2)^2 + (y1 - y2)^2 as a 32-bit integer.
int32_t SquaredDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The same in 64-bit arithmetic: exact for any 32-bit points (the sum of two
// squares past the 64-bit range reads as the largest value), so a distance
// read from a file compares with its squared radius without overflow.
uint64_t SquaredDistanceWide(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A float position truncated toward zero to a whole pixel; beyond the 32-bit
// range it stops at the nearest end, and a value that is not a number reads 0.
int32_t TruncToInt32(float v);

// One frame of easing of v toward t with weight k: the quarter step
// v = (v * k + t) / (k + 1) taken four times, once in slow motion.
float ApproachValue(int k, float v, float t);
// The same with an explicit number of quarter steps.
float ApproachValueSteps(int k, float v, float t, int steps);

// 1 when the two boxes (half sizes about their centres) overlap; touching
// edges do not overlap.
int BoxesOverlap(int w1, int h1, float x1, float y1, float x2, float y2, int w2, int h2);
