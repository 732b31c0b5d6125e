// The game's one random number generator: a 32-bit Mersenne Twister.
#pragma once

#include <cstdint>

// Seeds the generator with the standard MT19937 initialisation.
void SeedRandom(int seed);

// An integer from 0 to n inclusive: the high 32 bits of (output x (n + 1)).
// Every call takes exactly one output; n <= 0 gives 0.
int RandomInt(int n);

// Tests may put another source of 32-bit outputs in place of the generator;
// nullptr brings the Mersenne Twister back (its state is kept meanwhile).
using RandomSource = uint32_t (*)(void* user);
void SetRandomSource(RandomSource source, void* user);
