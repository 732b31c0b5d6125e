/*
 * Tests RandomInt, which takes one 32-bit output from the random source per call and scales it
 * into 0..n by multiplying it by n+1 and keeping the high 32 bits. An n of 0 or below gives 0 but
 * still uses up an output. SeedRandom must give the same stream as std::mt19937 seeded with the
 * same value.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/random.h"

namespace {

uint32_t fixedOutput = 0;
int outputsTaken = 0;
uint32_t FixedSource(void*) {
  ++outputsTaken;
  return fixedOutput;
}

struct ScaleCase {
  uint32_t output;
  int n;
  int expected;
};

// For example, 0x80000000 with n 99 gives 0x80000000 * 100 >> 32 = 50, and 0xFFFFFFFF with n 10
// gives 10, so n itself can come out.
TEST(FrameRandom, HighBitsOfOutputTimesRange) {
  const ScaleCase cases[] = {
      {0u, 10, 0},          {0xFFFFFFFFu, 10, 10}, {0x80000000u, 1, 1},
      {0x7FFFFFFFu, 1, 0},  {0x80000000u, 99, 50}, {0xFFFFFFFFu, 0, 0},
      {0xFFFFFFFFu, -1, 0}, {0x12345678u, -5, 0},  {0xFFFFFFFFu, 0x7FFFFFFF, 0x7FFFFFFF},
  };
  SetRandomSource(FixedSource, nullptr);
  for (const ScaleCase& c : cases) {
    fixedOutput = c.output;
    outputsTaken = 0;
    EXPECT_EQ(RandomInt(c.n), c.expected) << "output " << c.output << " n " << c.n;
    EXPECT_EQ(outputsTaken, 1) << "every call takes one output, n " << c.n;
  }
  // nullptr puts back the seeded built-in generator for later tests.
  SetRandomSource(nullptr, nullptr);
}

TEST(FrameRandom, SeedGivesTheStandardSequence) {
  SeedRandom(0);
  std::mt19937 reference(0);
  for (int i = 0; i < 1000; ++i) {
    const int n = i % 7 - 1;  // includes -1 and 0, which still take an output
    const uint32_t out = reference();
    const int expected = n <= 0 ? 0 : static_cast<int>((static_cast<uint64_t>(out) * (n + 1)) >> 32);
    ASSERT_EQ(RandomInt(n), expected) << "call " << i;
  }
}

}  // namespace
