// Fills a global of the game with one byte, padding too, to see which bytes a
// routine writes: whatever it leaves alone still holds the pattern afterwards.
// The one way tests write bytes over a global; its start value comes back
// with ResetGameState.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A global (a value, a record or a table of them).
template <typename T>
void FillWithPattern(T& global, uint8_t byte) {
  std::memset(static_cast<void*>(&global), byte, sizeof global);
}

// `size` bytes of a global from `at` (a field of a record, say).
inline void FillWithPattern(void* at, size_t size, uint8_t byte) { std::memset(at, byte, size); }
