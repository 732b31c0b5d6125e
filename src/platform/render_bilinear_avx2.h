// The four-pixel step of the AVX2 bilinear sampler (render_sample_avx2.cpp),
// for any AVX2 loop that samples. Included only by files whose routines carry
// AVX2_CODE; the arithmetic is described in render_sample_avx2.cpp.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "platform/render_pixel.h"

namespace render::avx2 {

// a + [(b - a) * f / 256] in 16-bit lanes, given d7 = (b - a) << 7 and
// f2 = 2f: the high half of d7 * f2 is exactly that floor.
AVX2_CODE inline __m256i Lerp16(__m256i a, __m256i b, __m256i f2) {
  return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), f2));
}

// The texel pair at p and the pair below it for two pixels (one per 128-bit
// half), widened to 16-bit lanes: left texel in lanes 0..3, right in 4..7.
AVX2_CODE inline void LoadPairs(const uint32_t* pa, const uint32_t* pb, intptr_t pitch, __m256i* top, __m256i* bot) {
  *top = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb))));
  *bot = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa + pitch)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb + pitch))));
}

// Four pixels at the texel positions us[k], vs[k] (16.16, half texel
// already subtracted; also in uv: u in lanes 0..3, v in 4..7, for the
// fractions), all inside the texture with their right and lower neighbours.
// The addresses come from scalar arithmetic: the vector unit has enough to do.
AVX2_CODE inline __m128i BilinearFour(const Texture& t, const int32_t* us, const int32_t* vs, __m256i uv) {
  const intptr_t pitch = t.pitch;
  const __m256i fracMask = _mm256_set1_epi32(0x1FE);
  // The doubled fractions spread over 16-bit lanes: fy of pixels 0, 1 (one
  // per half) and of 2, 3; fx of pixels 0, 2 | 1, 3 (their columns side by
  // side, see below).
  const __m256i fy01 = _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5);
  const __m256i fy23 = _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7);
  const __m256i fx = _mm256_setr_epi32(0, 0, 2, 2, 1, 1, 3, 3);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5);
  const uint32_t* p0 = t.pixels + static_cast<intptr_t>(vs[0] >> 16) * pitch + (us[0] >> 16);
  const uint32_t* p1 = t.pixels + static_cast<intptr_t>(vs[1] >> 16) * pitch + (us[1] >> 16);
  const uint32_t* p2 = t.pixels + static_cast<intptr_t>(vs[2] >> 16) * pitch + (us[2] >> 16);
  const uint32_t* p3 = t.pixels + static_cast<intptr_t>(vs[3] >> 16) * pitch + (us[3] >> 16);
  __m256i f = _mm256_and_si256(_mm256_srli_epi32(uv, 7), fracMask);
  f = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));  // 2 * fraction in both 16-bit lanes
  __m256i top01, bot01, top23, bot23;
  LoadPairs(p0, p1, pitch, &top01, &bot01);
  LoadPairs(p2, p3, pitch, &top23, &bot23);
  const __m256i col01 = Lerp16(top01, bot01, _mm256_permutevar8x32_epi32(f, fy01));
  const __m256i col23 = Lerp16(top23, bot23, _mm256_permutevar8x32_epi32(f, fy23));
  // Left columns of pixels 0, 2 | 1, 3 and their right columns.
  const __m256i h = Lerp16(_mm256_unpacklo_epi64(col01, col23), _mm256_unpackhi_epi64(col01, col23),
                           _mm256_permutevar8x32_epi32(f, fx));
  // 32-bit lanes: p0, p2, p0, p2 | p1, p3, p1, p3.
  const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(h, h), order);
  return _mm256_castsi256_si128(packed);
}

}  // namespace render::avx2
