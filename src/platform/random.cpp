/*
 * Every random number comes from one Mersenne Twister, or from a test's replacement source while
 * one is set, and each output is scaled into 0..n by a multiply and shift.
 */
#include "platform/random.h"

#include <random>

namespace {

std::mt19937 generator(5489u);
RandomSource replacement = nullptr;
void* replacementUser = nullptr;

uint32_t NextOutput() {
  if (replacement) return replacement(replacementUser);
  return static_cast<uint32_t>(generator());
}

}  // namespace

void SeedRandom(int seed) { generator.seed(static_cast<uint32_t>(seed)); }

int RandomInt(int n) {
  // The draw comes before the n check, so every call uses exactly one output, even for n <= 0.
  const uint32_t output = NextOutput();
  if (n <= 0) return 0;
  // This is done in 64 bits so n + 1 cannot overflow; for example, output 0x80000000 with n = 9
  // gives (10 << 31) >> 32 = 5.
  const uint64_t product = static_cast<uint64_t>(output) * (static_cast<uint64_t>(n) + 1u);
  return static_cast<int>(product >> 32);
}

void SetRandomSource(RandomSource source, void* user) {
  replacement = source;
  replacementUser = user;
}
