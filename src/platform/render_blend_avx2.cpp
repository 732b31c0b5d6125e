// The blend loops for AVX2: four pixels per 16-bit vector. Chosen at run time
// when the processor has AVX2.
// Every routine here carries AVX2_CODE (see render_pixel.h).
#include <immintrin.h>

#include <cstdint>

#include "platform/render_pixel.h"

namespace render::avx2 {
namespace {

using V = __m256i;
constexpr int kPixels = 8;

AVX2_CODE inline V Zero() { return _mm256_setzero_si256(); }
AVX2_CODE inline V Set16(int v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
AVX2_CODE inline V Set32(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
AVX2_CODE inline V Set64(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
  const int64_t q = static_cast<int64_t>(b) | (static_cast<int64_t>(g) << 16) | (static_cast<int64_t>(r) << 32) |
                    (static_cast<int64_t>(a) << 48);
  return _mm256_set1_epi64x(q);
}
AVX2_CODE inline V Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
AVX2_CODE inline void Store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
AVX2_CODE inline V And(V a, V b) { return _mm256_and_si256(a, b); }
AVX2_CODE inline V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
AVX2_CODE inline V Or(V a, V b) { return _mm256_or_si256(a, b); }
AVX2_CODE inline V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
AVX2_CODE inline V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
AVX2_CODE inline V Mul16(V a, V b) { return _mm256_mullo_epi16(a, b); }
AVX2_CODE inline V Min16(V a, V b) { return _mm256_min_epi16(a, b); }
AVX2_CODE inline V SubSat16(V a, V b) { return _mm256_subs_epu16(a, b); }
AVX2_CODE inline V Shr8(V a) { return _mm256_srli_epi16(a, 8); }
AVX2_CODE inline V BroadcastAlpha(V p) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(p, 0xFF), 0xFF); }
// Unpacking and packing work within each 128-bit half, so the pixel order
// survives the round trip.
AVX2_CODE inline V WidenLo(V p) { return _mm256_unpacklo_epi8(p, _mm256_setzero_si256()); }
AVX2_CODE inline V WidenHi(V p) { return _mm256_unpackhi_epi8(p, _mm256_setzero_si256()); }
AVX2_CODE inline V Narrow(V lo, V hi) { return _mm256_packus_epi16(lo, hi); }
AVX2_CODE inline bool AllEqual32(V a, V b) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1; }
// The first n pixels (n < 8) by plain loads and stores of 1, 2 or 4 pixels:
// masked moves would stall the next load of the same pixels.
AVX2_CODE inline __m128i LoadFew(const uint32_t* p, int n) {  // n = 0..3
  switch (n) {
    case 1: return _mm_cvtsi32_si128(static_cast<int>(p[0]));
    case 2: return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    case 3:
      return _mm_insert_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), static_cast<int>(p[2]), 2);
    default: return _mm_setzero_si128();
  }
}
AVX2_CODE inline void StoreFew(uint32_t* p, int n, __m128i v) {  // n = 0..3
  if (n & 2) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    if (n & 1) p[2] = static_cast<uint32_t>(_mm_extract_epi32(v, 2));
  } else if (n & 1) {
    p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
  }
}
AVX2_CODE inline V LoadFirst(const uint32_t* p, int n) {
  if (n < 4) return _mm256_castsi128_si256(LoadFew(p, n));
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                 LoadFew(p + 4, n - 4), 1);
}
AVX2_CODE inline void StoreFirst(uint32_t* p, int n, V v) {
  if (n < 4) {
    StoreFew(p, n, _mm256_castsi256_si128(v));
    return;
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
  StoreFew(p + 4, n - 4, _mm256_extracti128_si256(v, 1));
}

#define BLEND_CODE AVX2_CODE
#include "platform/render_blend.inc"
#undef BLEND_CODE

}  // namespace

BlendSpanFn PickBlendAvx2(int mode, int flags) { return PickBlendLoop(mode, flags); }

}  // namespace render::avx2
