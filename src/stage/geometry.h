// Angles and the small geometry routines every mover shares.
//
// An angle is an integer in half-degrees, 720 steps per turn. On the screen
// (y grows downward) 0 points right, 180 up, 360 left and 540 down: moving
// along angle a by speed s changes x by cosTable[a] * s and y by
// negSinTable[a] * s.
#pragma once

#include <cstdint>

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
inline int WrapAngle(int angle) {
  int r = angle % ANGLE_STEPS;
  return r < 0 ? r + ANGLE_STEPS : r;
}
inline float CosOf(int angle) { return cosTable[WrapAngle(angle)]; }
inline float NegSinOf(int angle) { return negSinTable[WrapAngle(angle)]; }

// The angle from point 1 toward point 2, 0..719 (truncated, not floored).
int DirectionBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Rotates (x, y) about the origin by the angle in the sense in which angles
// grow (a point at (1, 0) turned by 180 ends at (0, -1)), then adds the offset.
void RotatePoint(float& x, float& y, int angle, float offsetX, float offsetY);

// (x1 - x2)^2 + (y1 - y2)^2 as a 32-bit integer.
int32_t SquaredDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// One frame of easing of v toward t with weight k: the quarter step
// v = (v * k + t) / (k + 1) taken four times, once in slow motion.
float ApproachValue(int k, float v, float t);
// The same with an explicit number of quarter steps.
float ApproachValueSteps(int k, float v, float t, int steps);

// 1 when the two boxes (half sizes about their centres) overlap; touching
// edges do not overlap.
int BoxesOverlap(int w1, int h1, float x1, float y1, float x2, float y2, int w2, int h2);
