// The blend loops for SSE2: two pixels per 16-bit vector; and the one-pass
// sample-and-blend loops (render_sample_sse2.inc).
#include <emmintrin.h>

#include <cstdint>

#include "platform/render_pixel.h"

namespace render::sse2 {
namespace {

using V = __m128i;
// Four 32-bit pixels fill one 128-bit vector. WidenLo and WidenHi give two pixels each, with one
// 16-bit lane per channel.
constexpr int kPixels = 4;

inline V Zero() { return _mm_setzero_si128(); }
inline V Set16(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
inline V Set32(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
// _mm_set_epi16 takes its lanes highest first, so b lands in the lowest lane of each widened
// pixel, then g, r and a. This matches the byte order WidenLo and WidenHi produce, and the pattern
// is repeated for both pixels of a half.
inline V Set64(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
  return _mm_set_epi16(static_cast<int16_t>(a), static_cast<int16_t>(r), static_cast<int16_t>(g),
                       static_cast<int16_t>(b), static_cast<int16_t>(a), static_cast<int16_t>(r),
                       static_cast<int16_t>(g), static_cast<int16_t>(b));
}
inline V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline V And(V a, V b) { return _mm_and_si128(a, b); }
inline V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }
inline V Or(V a, V b) { return _mm_or_si128(a, b); }
inline V Add16(V a, V b) { return _mm_add_epi16(a, b); }
inline V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
inline V Mul16(V a, V b) { return _mm_mullo_epi16(a, b); }
inline V Min16(V a, V b) { return _mm_min_epi16(a, b); }
inline V SubSat16(V a, V b) { return _mm_subs_epu16(a, b); }
inline V MulHiU16(V a, V b) { return _mm_mulhi_epu16(a, b); }
// Shuffle 0xFF copies lane 3 of each group of four 16-bit lanes, the alpha of a widened pixel,
// into all four of that pixel's lanes.
inline V BroadcastAlpha(V p) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xFF), 0xFF); }
inline V WidenLo(V p) { return _mm_unpacklo_epi8(p, _mm_setzero_si128()); }
inline V WidenHi(V p) { return _mm_unpackhi_epi8(p, _mm_setzero_si128()); }
inline V Narrow(V lo, V hi) { return _mm_packus_epi16(lo, hi); }
// All 16 byte-mask bits are set only when each of the four dword pairs compares equal.
inline bool AllEqual32(V a, V b) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xFFFF; }
// The first n pixels (n < 4) by plain loads and stores of 1 or 2 pixels:
// pixels stored one by one and read back as a vector would stall the load.
inline V LoadFirst(const uint32_t* p, int n) {
  // p[n - 1] is read first. For n = 1 it is the whole result. For n = 3 it is p[2], which
  // _mm_unpacklo_epi64 moves to dword 2 after the 8-byte load of p[0] and p[1]. For n = 2 the
  // 8-byte load is used alone. Unloaded dwords are zero.
  const V one = _mm_cvtsi32_si128(static_cast<int>(p[n - 1]));
  if (n == 1) return one;
  const V two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  return n == 2 ? two : _mm_unpacklo_epi64(two, one);
}
// The bits of n pick the stores. For n = 3, dwords 0 and 1 go out as 8 bytes, then dword 2 is
// shifted down 8 bytes into p[2]. For n = 1 only dword 0 is stored, and n = 0 stores nothing.
inline void StoreFirst(uint32_t* p, int n, V v) {
  if (n & 2) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n & 1) p[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
  } else if (n & 1) {
    p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
  }
}

#define BLEND_CODE
#include "platform/render_blend.inc"
#undef BLEND_CODE

}  // namespace

#include "platform/render_sample_sse2.inc"

// Hands back the loop that render_blend.inc's PickBlendLoop picks for mode and flags, built here
// from the SSE2 helpers above.
BlendSpanFn PickBlendSse2(int mode, int flags) { return PickBlendLoop(mode, flags); }

}  // namespace render::sse2
