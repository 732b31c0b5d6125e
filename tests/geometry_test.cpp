/*
 * Checks the half-degree trig and atan tables, angle wrapping, screen-space direction and
 * rotation, squared distances in 32 and 64 bits, saturating truncation, a weighted approach toward
 * a target, and strict box overlap. The tables hold 720 entries per turn, so index i stands for i
 * half-degrees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "stage/geometry.h"

namespace {

// Rebuilds the global tables before each table test, since CosOf, NegSinOf and the raw arrays read
// them.
struct Tables : ::testing::Test {
  void SetUp() override { BuildTrigTables(); }
};

TEST_F(Tables, QuarterTurnsAreExactAndTheRestFollowTheDoubleValues) {
  // Indices 180, 360 and 540 are 90, 180 and 270 degrees, and they must come out exact rather than
  // as the tiny remainders the double functions give.
  EXPECT_EQ(cosTable[0], 1.0f);
  EXPECT_EQ(cosTable[180], 0.0f);
  EXPECT_EQ(cosTable[360], -1.0f);
  EXPECT_EQ(cosTable[540], 0.0f);
  EXPECT_EQ(negSinTable[0], 0.0f);
  EXPECT_EQ(negSinTable[180], -1.0f);
  EXPECT_EQ(negSinTable[360], 0.0f);
  EXPECT_EQ(negSinTable[540], 1.0f);
  // Every other entry must equal the float cast of the double result, bit for bit.
  for (int i : {1, 60, 90, 179, 181, 359, 361, 719}) {
    EXPECT_EQ(cosTable[i], static_cast<float>(std::cos(i * M_PI / 360.0))) << i;
    EXPECT_EQ(negSinTable[i], -static_cast<float>(std::sin(i * M_PI / 360.0))) << i;
  }
  // atanTable runs from -90 degrees at index 0, through 0 at 720, to 90 at 1440.
  EXPECT_NEAR(atanTable[0], -90.0f, 1e-4);
  EXPECT_EQ(atanTable[720], 0.0f);
  EXPECT_NEAR(atanTable[1440], 90.0f, 1e-4);
}

TEST_F(Tables, AnyIntegerAngleWrapsIntoTheTable) {
  // Wrapping works past one turn: -1441 + 3 × 720 = 719.
  EXPECT_EQ(WrapAngle(-1), 719);
  EXPECT_EQ(WrapAngle(-720), 0);
  EXPECT_EQ(WrapAngle(-1441), 719);
  EXPECT_EQ(WrapAngle(1440 + 5), 5);
  EXPECT_EQ(CosOf(-360), -1.0f);
  EXPECT_EQ(NegSinOf(-180), 1.0f);
}

TEST(DirectionBetween, ScreenConventionAndTruncation) {
  struct Case {
    int x1, y1, x2, y2, want;
  };
  // Each expected value is the signed half-degree angle with y taken downward, truncated toward
  // zero, then wrapped. For example, (10, 1) measures 11.4, truncates to 11 and becomes 720 − 11 =
  // 709.
  const Case cases[] = {
      {0, 0, 10, 0, 0},
      {0, 0, 0, 10, 540},
      {0, 0, 0, -10, 180},
      {0, 0, -10, 0, 360},
      {5, 5, 5, 5, 0},       // equal points
      {0, 0, -10, -1, 348},  // -348.56 truncates to -348 (floor would give 349)
      {0, 0, 10, 1, 709},    // 11.4 truncates to 11
      {0, 0, 10, -1, 11},
      {100, 200, 110, 190, 90},
      {-2147483647, 0, 2147483647, 0, 0},  // no overflow on far-apart points
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectionBetween(c.x1, c.y1, c.x2, c.y2), c.want) << c.x2 << "," << c.y2;
  }
}

TEST(RotatePoint, TurnsInTheSenseOfGrowingAnglesThenOffsets) {
  float x = 1, y = 0;
  // 180 half-degrees turns (1, 0) into (0, -1), the screen's up, which matches negSinTable.
  RotatePoint(x, y, 180, 0, 0);
  EXPECT_NEAR(x, 0.0f, 1e-6);
  EXPECT_NEAR(y, -1.0f, 1e-6);  // straight up
  x = 3, y = -4;
  // The offset is added after turning, so angle 0 only moves (3, -4) to (13, 16).
  RotatePoint(x, y, 0, 10, 20);
  EXPECT_EQ(x, 13.0f);
  EXPECT_EQ(y, 16.0f);
  x = 2, y = 0;
  RotatePoint(x, y, 360, 0, 0);
  EXPECT_NEAR(x, -2.0f, 1e-5);
  EXPECT_NEAR(y, 0.0f, 1e-5);
  x = 1, y = 0;
  RotatePoint(x, y, -180, 0, 0);  // a negative angle wraps to 540: down
  EXPECT_NEAR(x, 0.0f, 1e-6);
  EXPECT_NEAR(y, 1.0f, 1e-6);
}

TEST(SquaredDistance, SumsSquaresIn32Bits) {
  EXPECT_EQ(SquaredDistance(0, 0, 3, 4), 25);
  EXPECT_EQ(SquaredDistance(-3, -4, 0, 0), 25);
  // 46340² = 2147395600 still fits in an int32. 65536² is 2³², whose low 32 bits are 0.
  EXPECT_EQ(SquaredDistance(0, 0, 46340, 0), 46340 * 46340);
  EXPECT_EQ(SquaredDistance(0, 0, 65536, 0), 0);  // wraps as a 32-bit product would
}

TEST(SquaredDistance, WideFormIsExactForAnyPointsAndTruncationSaturates) {
  EXPECT_EQ(SquaredDistanceWide(0, 0, 65536, 0), 65536ull * 65536ull);
  // Each axis spans 0xFFFFFFFF, and two such squares exceed UINT64_MAX, so the wide form clamps.
  EXPECT_EQ(SquaredDistanceWide(INT32_MIN, 0, INT32_MAX, 0), 0xFFFFFFFFull * 0xFFFFFFFFull);
  EXPECT_EQ(SquaredDistanceWide(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), UINT64_MAX);  // past the range
  EXPECT_EQ(TruncToInt32(-2.9f), -2);
  EXPECT_EQ(TruncToInt32(2.9f), 2);
  EXPECT_EQ(TruncToInt32(3e9f), INT32_MAX);
  EXPECT_EQ(TruncToInt32(-3e9f), INT32_MIN);
  EXPECT_EQ(TruncToInt32(NAN), 0);
}

TEST(ApproachValue, QuarterStepsOfTheWeightedMean) {
  ResetGameState();
  // With weight 3, each step computes (3 × current + target) / 4. Going from 0 toward 1 this gives
  // 0.25, 0.4375, 0.578125 and then 0.68359375 after four steps. Weight 0 jumps straight to the
  // target.
  EXPECT_FLOAT_EQ(ApproachValueSteps(3, 0, 1, 4), 0.68359375f);
  EXPECT_FLOAT_EQ(ApproachValueSteps(3, 0, 1, 1), 0.25f);
  EXPECT_EQ(ApproachValueSteps(0, 5, 9, 4), 9.0f);
  EXPECT_EQ(ApproachValueSteps(7, 2, 2, 4), 2.0f);
  // ApproachValue takes four steps normally and only one while slowMotionFrames is nonzero.
  EXPECT_FLOAT_EQ(ApproachValue(3, 0, 1), 0.68359375f);
  slowMotionFrames = 5;
  EXPECT_FLOAT_EQ(ApproachValue(3, 0, 1), 0.25f);
}

TEST(BoxesOverlap, StrictOnEveryEdge) {
  struct Case {
    int w1, h1;
    float x1, y1, x2, y2;
    int w2, h2;
    int want;
  };
  // Expected values follow |dx| < w1 + w2 and |dy| < h1 + h2, with strict comparisons. A gap of 14
  // against 10 + 5 overlaps, 15 does not, and 19.5 against 20 still does.
  const Case cases[] = {
      {10, 10, 0, 0, 14, 0, 5, 5, 1},       {10, 10, 0, 0, 15, 0, 5, 5, 0},
      {10, 10, 0, 0, 20, 0, 10, 10, 0},   // right edge touching
      {10, 10, 0, 0, -20, 0, 10, 10, 0},  // left edge touching
      {10, 10, 0, 0, 0, 20, 10, 10, 0},   // bottom touching
      {10, 10, 0, 0, 0, -19.5f, 10, 10, 1}, {1, 1, 0, 0, 0, 0, 1, 1, 1},
      {5, 5, 0, 0, 0, 40, 5, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxesOverlap(c.w1, c.h1, c.x1, c.y1, c.x2, c.y2, c.w2, c.h2), c.want) << c.x2 << "," << c.y2;
  }
}

}  // namespace
