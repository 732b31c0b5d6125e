// Bilinear sampling with AVX2: four pixels per step for spans that cross the
// texture at any angle (turned and scaled sprites). The arithmetic is that of
// SampleBilinear, bit for bit:
//   col = [(top * (256 - fy) + bottom * fy) / 256]      (per texel column)
//   out = [(left * (256 - fx) + right * fx) / 256]
// written as (a << 8) + (b - a) * f, which is the same integer and fits
// 16-bit lanes (0..65280) even though the product alone does not.
// Every routine here carries AVX2_CODE (see render_pixel.h).
#include <immintrin.h>

#include <cstdint>

#include "platform/render_pixel.h"

namespace render::avx2 {
namespace {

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

// A repeating coordinate (16.16) moved by whole turns of the texture into
// 0 .. size << 16: the same texels and fractions, and a run of pixels that
// does not cross the texture's seam then lies inside it.
template <int Wrap>
inline int32_t IntoFirstTurn(int32_t c, int size) {
  if constexpr (Wrap == kRepeat) {
    const int32_t turn = size << 16;  // sizes are at most 8192
    if (static_cast<uint32_t>(c) >= static_cast<uint32_t>(turn)) {
      c %= turn;
      if (c < 0) c += turn;
    }
  }
  return c;
}

template <int WrapU, int WrapV>
AVX2_CODE void SampleBilinearAvx2(const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
                                  uint32_t* out) {
  if (dv == 0 && WrapU == kClamp) {
    // Along a texture row the two rows are mixed once per span: that loop
    // is faster still.
    SampleBilinear<WrapU, WrapV>(t, u, v, du, dv, n, out);
    return;
  }
  const unsigned lastX = static_cast<unsigned>(t.width - 1), lastY = static_cast<unsigned>(t.height - 1);
  auto four = [&](const int32_t* us, const int32_t* vs, __m256i uv, uint32_t* dst) AVX2_CODE {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), BilinearFour(t, us, vs, uv));
  };
  // u and v move linearly: the first and last of a run bound the ones between.
  auto inside = [&](int32_t ua, int32_t va, int32_t ub, int32_t vb) AVX2_CODE {
    return static_cast<unsigned>(ua >> 16) < lastX && static_cast<unsigned>(ub >> 16) < lastX &&
           static_cast<unsigned>(va >> 16) < lastY && static_cast<unsigned>(vb >> 16) < lastY;
  };
  const __m256i step1 = _mm256_setr_epi32(du, du, du, du, dv, dv, dv, dv);
  const __m256i step4 = _mm256_slli_epi32(step1, 2);
  __m256i uv = _mm256_add_epi32(
      _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(u)), _mm_set1_epi32(v), 1),
      _mm256_setr_epi32(0, du, 2 * du, 3 * du, 0, dv, 2 * dv, 3 * dv));
  int i = 0;
  // The fractions come from uv (whole turns do not change them); the texel
  // addresses from us and vs.
  while (n - i >= 4) {
    const int32_t ut = IntoFirstTurn<WrapU>(u, t.width), vt = IntoFirstTurn<WrapV>(v, t.height);
    const int32_t us[4] = {ut, ut + du, ut + 2 * du, ut + 3 * du};
    const int32_t vs[4] = {vt, vt + dv, vt + 2 * dv, vt + 3 * dv};
    if (inside(us[0], vs[0], us[3], vs[3])) {
      four(us, vs, uv, out + i);
      i += 4;
      u += 4 * du;
      v += 4 * dv;
      uv = _mm256_add_epi32(uv, step4);
    } else {
      out[i++] = BilinearPixel<WrapU, WrapV>(t, u, v);
      u += du;
      v += dv;
      uv = _mm256_add_epi32(uv, step1);
    }
  }
  const int rest = n - i;
  if (rest > 1) {
    // The last two or three pixels: the unused lanes repeat the last one.
    const int k2 = rest - 1 < 2 ? rest - 1 : 2;
    const int32_t ut = IntoFirstTurn<WrapU>(u, t.width), vt = IntoFirstTurn<WrapV>(v, t.height);
    const int32_t us[4] = {ut, ut + du, ut + k2 * du, ut + (rest - 1) * du};
    const int32_t vs[4] = {vt, vt + dv, vt + k2 * dv, vt + (rest - 1) * dv};
    if (inside(us[0], vs[0], us[3], vs[3])) {
      alignas(16) uint32_t last[4];
      four(us, vs, _mm256_setr_epi32(us[0], us[1], us[2], us[3], vs[0], vs[1], vs[2], vs[3]), last);
      const __m128i keep = _mm_cmpgt_epi32(_mm_set1_epi32(rest), _mm_setr_epi32(0, 1, 2, 3));
      _mm_maskstore_epi32(reinterpret_cast<int*>(out + i), keep,
                          _mm_load_si128(reinterpret_cast<const __m128i*>(last)));
      return;
    }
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
