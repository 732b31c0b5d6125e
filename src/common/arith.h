// Arithmetic that holds everywhere in the game code.
//
// The game computes table indexes, divisors and remainders from data and from
// formulas. These helpers give the one answer every caller uses when the
// plain C operator would index before a table or divide by zero:
//
//   Mod(a, m)              mathematical remainder, always 0..m-1 (a plain `%`
//                          keeps the sign of a). Every "x mod 720" on an angle,
//                          "mod 5400" on the island tilt, "(style - 1) mod 4".
//                          Keep a plain `%` only where the sign is meant to
//                          stay (rotations such as RotatePoint, the tiled
//                          background offset, per-effect values said to keep it).
//   DivOr(a, b, fallback)  a / b, or the fallback when b is 0 (a duration, a
//   ModOr(a, b, fallback)  total time, `8 / pattern`, a map size). Use the limit
//                          value the caller's rule names, else the value that
//                          draws or moves nothing.
//
// The other shared rules and where their helpers live are listed in
// DEVELOPERS.md, "Rules that hold everywhere".
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

// a mod m with the result in 0..m-1 for any a (m > 0); 0 when m <= 0.
template <typename T>
constexpr T Mod(T a, T m) {
  static_assert(std::is_integral_v<T>);
  if (m <= 0) return 0;
  const T r = a % m;
  return r < 0 ? static_cast<T>(r + m) : r;
}

// a / b; the fallback when b is 0 (and, for integers, when the quotient does
// not fit: the smallest value divided by -1).
template <typename T>
constexpr T DivOr(T a, T b, T fallback) {
  if (b == 0) return fallback;
  if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    if (b == -1 && a == std::numeric_limits<T>::min()) return fallback;
  }
  return a / b;
}

// a % b (C remainder, sign of a); the fallback when b is 0.
template <typename T>
constexpr T ModOr(T a, T b, T fallback) {
  static_assert(std::is_integral_v<T>);
  if (b == 0) return fallback;
  if constexpr (std::is_signed_v<T>) {
    if (b == -1) return 0;
  }
  return a % b;
}

// A float truncated toward zero into a signed 32-bit integer, as the game
// stores positions in integer fields ("truncated"); values past the range stop
// at its ends and NaN gives 0, where a plain cast would be undefined. Store an
// unsigned field (a terrain line's end points) through this too: a negative
// value then wraps as the signed integer would instead of being undefined.
constexpr int32_t TruncToInt32(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}
