// Bilinear sampling with AVX2: four pixels per step for spans that cross the
// texture at any angle (turned and scaled sprites). The arithmetic is that of
// SampleBilinear, bit for bit:
//   col = [(top * (256 - fy) + bottom * fy) / 256]      (per texel column)
//   out = [(left * (256 - fx) + right * fx) / 256]
// written as (a << 8) + (b - a) * f, which is the same integer and fits
// 16-bit lanes (0..65280) even though the product alone does not.
#include <immintrin.h>

#include <cstdint>

#include "platform/render_pixel.h"

#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)

namespace render::avx2 {
namespace {

// Mixes two texels per lane-half by the weight in every 16-bit lane of w.
inline __m256i Lerp16(__m256i a, __m256i b, __m256i w) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_slli_epi16(a, 8), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), w)),
                           8);
}

// The texel pair at p and the pair below it for two pixels (one per 128-bit
// half), widened to 16-bit lanes: left texel in lanes 0..3, right in 4..7.
inline void LoadPairs(const uint32_t* pa, const uint32_t* pb, intptr_t pitch, __m256i* top, __m256i* bot) {
  *top = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb))));
  *bot = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa + pitch)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb + pitch))));
}

template <int WrapU, int WrapV>
void SampleBilinearAvx2(const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n, uint32_t* out) {
  if (dv == 0 && WrapU == kClamp) {
    // Along a texture row the two rows are mixed once per span: that loop
    // is faster still.
    SampleBilinear<WrapU, WrapV>(t, u, v, du, dv, n, out);
    return;
  }
  const intptr_t pitch = t.pitch;
  // u, u + du, u + 2du, u + 3du | v, ...
  const __m256i steps = _mm256_setr_epi32(0, du, 2 * du, 3 * du, 0, dv, 2 * dv, 3 * dv);
  // x may be 0..width-2 and y 0..height-2 for all four texels to lie inside.
  const __m256i limit = _mm256_setr_epi32(t.width - 1, t.width - 1, t.width - 1, t.width - 1, t.height - 1,
                                          t.height - 1, t.height - 1, t.height - 1);
  const __m256i minusOne = _mm256_set1_epi32(-1);
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  const __m256i pitchV = _mm256_set1_epi32(t.pitch);
  // Fractions of pixels 0, 1 (fx) and 2, 3 and their fy, each spread over a half.
  const __m256i fx01 = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
  const __m256i fx23 = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
  const __m256i fy01 = _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5);
  const __m256i fy23 = _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7);
  const __m256i order = _mm256_setr_epi32(0, 4, 2, 6, 0, 4, 2, 6);
  int i = 0;
  while (i + 4 <= n) {
    const __m256i uv = _mm256_add_epi32(
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(u)), _mm_set1_epi32(v), 1), steps);
    const __m256i xy = _mm256_srai_epi32(uv, 16);
    const __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi32(limit, xy), _mm256_cmpgt_epi32(xy, minusOne));
    if (_mm256_movemask_epi8(inside) != -1) {
      out[i++] = BilinearPixel<WrapU, WrapV>(t, u, v);
      u += du;
      v += dv;
      continue;
    }
    // Texel offsets y * pitch + x of the four pixels.
    const __m128i offs = _mm_add_epi32(_mm256_castsi256_si128(xy),
                                       _mm_mullo_epi32(_mm256_extracti128_si256(xy, 1), _mm256_castsi256_si128(pitchV)));
    const uint32_t* p0 = t.pixels + _mm_cvtsi128_si32(offs);
    const uint32_t* p1 = t.pixels + _mm_extract_epi32(offs, 1);
    const uint32_t* p2 = t.pixels + _mm_extract_epi32(offs, 2);
    const uint32_t* p3 = t.pixels + _mm_extract_epi32(offs, 3);
    __m256i f = _mm256_and_si256(_mm256_srli_epi32(uv, 8), byteMask);
    f = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));  // the fraction in both 16-bit lanes
    __m256i top01, bot01, top23, bot23;
    LoadPairs(p0, p1, pitch, &top01, &bot01);
    LoadPairs(p2, p3, pitch, &top23, &bot23);
    const __m256i col01 = Lerp16(top01, bot01, _mm256_permutevar8x32_epi32(f, fy01));
    const __m256i col23 = Lerp16(top23, bot23, _mm256_permutevar8x32_epi32(f, fy23));
    const __m256i h01 = Lerp16(col01, _mm256_bsrli_epi128(col01, 8), _mm256_permutevar8x32_epi32(f, fx01));
    const __m256i h23 = Lerp16(col23, _mm256_bsrli_epi128(col23, 8), _mm256_permutevar8x32_epi32(f, fx23));
    // Pixels land in 32-bit lanes 0 (p0), 2 (p2), 4 (p1), 6 (p3).
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(h01, h23), order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
    i += 4;
    u += 4 * du;
    v += 4 * dv;
  }
  for (; i < n; ++i, u += du, v += dv) out[i] = BilinearPixel<WrapU, WrapV>(t, u, v);
}

}  // namespace

SampleFn PickBilinearAvx2(int wrapU, int wrapV) {
  const bool ru = wrapU == TEXTURE_WRAP_REPEAT, rv = wrapV == TEXTURE_WRAP_REPEAT;
  if (ru) return rv ? SampleBilinearAvx2<kRepeat, kRepeat> : SampleBilinearAvx2<kRepeat, kClamp>;
  return rv ? SampleBilinearAvx2<kClamp, kRepeat> : SampleBilinearAvx2<kClamp, kClamp>;
}

}  // namespace render::avx2

#pragma clang attribute pop
