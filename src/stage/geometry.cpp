/*
 * Builds the half-degree trig and arctangent tables and supplies the geometry helpers shared by
 * movers: direction between points, rotation, squared distances, float-to-pixel truncation, easing
 * and box overlap. The tables are zero until BuildTrigTables fills them, so it has to run before
 * any CosOf, NegSinOf or atanTable read.
 */
#include "stage/geometry.h"

#include <cmath>
#include <cstdint>

#include "frame/frame_state.h"

float cosTable[ANGLE_STEPS];
float negSinTable[ANGLE_STEPS];
float atanTable[ATAN_TABLE_SIZE];

void BuildTrigTables() {
  for (int i = 0; i < ANGLE_STEPS; ++i) {
    // Half-degrees to radians: entry 180 gives pi/2.
    double rad = i * M_PI / 360.0;
    cosTable[i] = static_cast<float>(std::cos(rad));
    negSinTable[i] = -static_cast<float>(std::sin(rad));
  }
  // Computed cos(pi/2) is not exactly 0 in double, so the quarter turns are overwritten with exact
  // values.
  cosTable[0] = 1.0f;
  cosTable[180] = 0.0f;
  cosTable[360] = -1.0f;
  cosTable[540] = 0.0f;
  negSinTable[0] = 0.0f;
  negSinTable[180] = -1.0f;
  negSinTable[360] = 0.0f;
  negSinTable[540] = 1.0f;
  for (int i = 0; i < ATAN_TABLE_SIZE; ++i) {
    // Entry i holds atan((i - 720) / 720) in half-degrees: entry 1440 gives pi/4, which is 90.
    atanTable[i] = static_cast<float>(std::atan((i - 720) / 720.0) * 360.0 / M_PI);
  }
}

int DirectionBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  double dy = static_cast<double>(y2) - static_cast<double>(y1);
  double dx = static_cast<double>(x2) - static_cast<double>(x1);
  // Screen y grows downward, so the atan2 result is negated. A point straight above gives d =
  // -180, and 720 + 180 wraps to 180, which is up.
  int d = static_cast<int>(std::trunc(std::atan2(dy, dx) * 360.0 / M_PI));
  return WrapAngle(ANGLE_STEPS - d);
}

void RotatePoint(float& x, float& y, int angle, float offsetX, float offsetY) {
  // The remainder keeps its sign here (a rotation, not a table read): 1000
  // turns by -280, not by 440. Taken in 64 bits so no angle overflows.
  const int r = static_cast<int>((int64_t{ANGLE_STEPS} - angle) % ANGLE_STEPS);
  float theta = static_cast<float>(r) * 3.14159265f / 360.0f;
  float c = std::cos(theta);
  float s = std::sin(theta);
  float nx = x * c - y * s;
  float ny = x * s + y * c;
  x = nx + offsetX;
  y = ny + offsetY;
}

int32_t SquaredDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Squared in unsigned 64-bit arithmetic: the low 32 bits are what a 32-bit
  // product would give, without overflow on far-apart points.
  uint64_t dx = static_cast<uint64_t>(static_cast<int64_t>(x1) - x2);
  uint64_t dy = static_cast<uint64_t>(static_cast<int64_t>(y1) - y2);
  uint64_t sum = dx * dx + dy * dy;
  return static_cast<int32_t>(static_cast<uint32_t>(sum));
}

uint64_t SquaredDistanceWide(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Each difference is below 2^32, so each square fits in 64 unsigned bits.
  const int64_t sx = static_cast<int64_t>(x1) - x2;
  const int64_t sy = static_cast<int64_t>(y1) - y2;
  const uint64_t dx = static_cast<uint64_t>(sx < 0 ? -sx : sx);
  const uint64_t dy = static_cast<uint64_t>(sy < 0 ? -sy : sy);
  const uint64_t a = dx * dx;
  const uint64_t b = dy * dy;
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

int32_t TruncToInt32(float v) {
  if (std::isnan(v)) return 0;
  // 2147483647 is not representable as a float, so the bounds are compared against 2^31.
  if (v <= -2147483648.0f) return INT32_MIN;
  if (v >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}

float ApproachValueSteps(int k, float v, float t, int steps) {
  float fk = static_cast<float>(k);
  float div = static_cast<float>(k + 1);
  // Each step closes 1/(k+1) of the gap. With k = 3, v = 0 and t = 4, v becomes 1, then 1.75.
  for (int i = 0; i < steps; ++i) v = (v * fk + t) / div;
  return v;
}

float ApproachValue(int k, float v, float t) { return ApproachValueSteps(k, v, t, slowMotionFrames > 0 ? 1 : 4); }

int BoxesOverlap(int w1, int h1, float x1, float y1, float x2, float y2, int w2, int h2) {
  float fw1 = static_cast<float>(w1), fh1 = static_cast<float>(h1);
  float fw2 = static_cast<float>(w2), fh2 = static_cast<float>(h2);
  // The comparisons are strict, so boxes whose edges only touch give 0.
  return (fw1 + x1 > x2 - fw2 && fw2 + x2 > x1 - fw1 && fh1 + y1 > y2 - fh2 && fh2 + y2 > y1 - fh1) ? 1 : 0;
}
