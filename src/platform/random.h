// The game's one random number generator: a 32-bit Mersenne Twister.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Seeds the generator with the standard MT19937 initialisation.
void SeedRandom(int seed);

// An integer from 0 to n inclusive: the high 32 bits of (output x (n + 1)).
// Every call takes exactly one output; n <= 0 gives 0.
int RandomInt(int n);

// Order of draws, everywhere in the game code: draws written as separate
// steps, fields or statements happen in the written order, each into its own
// local before it is used (never two draws in one expression, whose order C++
// leaves open). Several draws in the argument list of one call, where the rule
// states no order, are drawn last argument first; RandomArgs does that:
//
//   const auto [dx, dy, angle] = RandomArgs({140, 70, 255});  // angle, dy, dx
//   SpawnHighEffect(172, 32, x + dx, y + dy, 0, angle, 0);
//
// Where a rule states the order ("r150 drawn first"), follow the rule with
// one local per draw.

// One RandomInt(limits[i]) per entry, drawn from the last entry to the first;
// the results in the entries' order.
template <std::size_t N>
std::array<int, N> RandomArgs(const int (&limits)[N]) {
  std::array<int, N> drawn{};
  for (std::size_t i = N; i-- > 0;) drawn[i] = RandomInt(limits[i]);
  return drawn;
}

// A random entry of a list of `count` entries held in a table of `capacity`:
// always one draw, RandomInt(count - 1), as the game makes it; -1 when the list
// is empty or the drawn index lies outside the table, so the caller skips the
// read but the random sequence goes on unchanged.
inline int RandomIndex(int count, int capacity) {
  const int index = RandomInt(count - 1);
  return count > 0 && index < capacity ? index : -1;
}

// Tests may put another source of 32-bit outputs in place of the generator;
// nullptr brings the Mersenne Twister back (its state is kept meanwhile).
using RandomSource = uint32_t (*)(void* user);
void SetRandomSource(RandomSource source, void* user);
