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

// A span along a texture row (dv = 0) of a texture clamped across, as
// SampleBilinear's row loop draws it: the two rows mixed once into a line of
// the texels the span reads, then only across, eight texels and eight pixels
// at a time; n > 8. False (nothing drawn) when the line would be too long.
template <int WrapV>
AVX2_CODE bool SampleRowAvx2(const Texture& t, int32_t u, int32_t v, int32_t du, int n, uint32_t* out) {
  const int64_t uLast = static_cast<int64_t>(u) + static_cast<int64_t>(du) * (n - 1);
  const int xMin = static_cast<int>((u < uLast ? u : uLast) >> 16);
  const int xMax = static_cast<int>((u < uLast ? uLast : u) >> 16) + 1;
  constexpr int kLine = 1024;
  if (xMax - xMin >= kLine) return false;
  alignas(32) uint32_t line[kLine + 8];
  const int y0 = v >> 16;
  const uint32_t* ra = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0, t.height)) * t.pitch;
  const uint32_t* rb = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0 + 1, t.height)) * t.pitch;
  const __m256i fy2 = _mm256_set1_epi16(static_cast<int16_t>(((v >> 8) & 0xFF) * 2));
  const __m256i zero = _mm256_setzero_si256();
  // Texel x of the line: the two rows' texels (held at the texture's edges)
  // mixed by the fraction down.
  auto mixOne = [&](int x) AVX2_CODE {
    const int cx = WrapIndex<kClamp>(x, t.width);
    const __m128i a = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(static_cast<int>(ra[cx])));
    const __m128i b = _mm_cvtepu8_epi16(_mm_cvtsi32_si128(static_cast<int>(rb[cx])));
    const __m128i mixed =
        _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 7), _mm256_castsi256_si128(fy2)));
    line[x - xMin] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed)));
  };
  int x = xMin;
  for (; x <= xMax && x < 0; ++x) mixOne(x);  // left of the texture: its edge
  for (; x + 7 <= xMax && x + 8 <= t.width; x += 8) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ra + x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rb + x));
    const __m256i lo = Lerp16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), fy2);
    const __m256i hi = Lerp16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), fy2);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + (x - xMin)), _mm256_packus_epi16(lo, hi));
  }
  for (; x <= xMax; ++x) mixOne(x);
  // Across: the pair of line texels at each pixel mixed by its fraction.
  const __m256i fracMask = _mm256_set1_epi32(0x1FE);
  const __m256i fxA = _mm256_setr_epi32(0, 0, 2, 2, 1, 1, 3, 3), fxB = _mm256_setr_epi32(4, 4, 6, 6, 5, 5, 7, 7);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  auto pair = [&](int32_t c)
                  AVX2_CODE { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + ((c >> 16) - xMin))); };
  // Pixels at us[0..7] (uq the same in lanes).
  auto eight = [&](const int32_t* us, __m256i uq) AVX2_CODE {
    __m256i f = _mm256_and_si256(_mm256_srli_epi32(uq, 7), fracMask);
    f = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));  // 2 * fraction in both 16-bit lanes
    const __m256i p01 = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pair(us[0]), pair(us[1])));
    const __m256i p23 = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pair(us[2]), pair(us[3])));
    const __m256i p45 = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pair(us[4]), pair(us[5])));
    const __m256i p67 = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pair(us[6]), pair(us[7])));
    // Left texels of pixels 0, 2 | 1, 3 against their right ones, and so on.
    const __m256i hA =
        Lerp16(_mm256_unpacklo_epi64(p01, p23), _mm256_unpackhi_epi64(p01, p23), _mm256_permutevar8x32_epi32(f, fxA));
    const __m256i hB =
        Lerp16(_mm256_unpacklo_epi64(p45, p67), _mm256_unpackhi_epi64(p45, p67), _mm256_permutevar8x32_epi32(f, fxB));
    // 32-bit lanes: p0, p2, p4, p6 | p1, p3, p5, p7.
    return _mm256_permutevar8x32_epi32(_mm256_packus_epi16(hA, hB), order);
  };
  const __m256i step8 = _mm256_set1_epi32(StepBy(0, du, 8));
  __m256i uq = _mm256_add_epi32(_mm256_set1_epi32(u),
                                _mm256_setr_epi32(0, du, StepBy(0, du, 2), StepBy(0, du, 3), StepBy(0, du, 4),
                                                  StepBy(0, du, 5), StepBy(0, du, 6), StepBy(0, du, 7)));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const int32_t us[8] = {StepBy(u, du, i),     StepBy(u, du, i + 1), StepBy(u, du, i + 2), StepBy(u, du, i + 3),
                           StepBy(u, du, i + 4), StepBy(u, du, i + 5), StepBy(u, du, i + 6), StepBy(u, du, i + 7)};
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), eight(us, uq));
    uq = _mm256_add_epi32(uq, step8);
  }
  if (i < n) {
    // The last one to seven pixels: the last eight of the span once more
    // (n > 8), the pixels before them written again as they were.
    const int k0 = n - 8;
    const int32_t us[8] = {StepBy(u, du, k0),     StepBy(u, du, k0 + 1), StepBy(u, du, k0 + 2), StepBy(u, du, k0 + 3),
                           StepBy(u, du, k0 + 4), StepBy(u, du, k0 + 5), StepBy(u, du, k0 + 6), StepBy(u, du, k0 + 7)};
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k0),
                        eight(us, _mm256_sub_epi32(uq, _mm256_set1_epi32(StepBy(0, du, i - k0)))));
  }
  return true;
}

template <int WrapU, int WrapV>
AVX2_CODE void SampleBilinearAvx2(const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
                                  uint32_t* out) {
  if (dv == 0 && WrapU == kClamp) {
    // Along a texture row the two rows are mixed once per span.
    // (The scalar loop is quicker for fewer than sixteen pixels.)
    if (n < 16 || !SampleRowAvx2<WrapV>(t, u, v, du, n, out)) SampleBilinear<WrapU, WrapV>(t, u, v, du, dv, n, out);
    return;
  }
  const unsigned lastX = static_cast<unsigned>(t.width - 1), lastY = static_cast<unsigned>(t.height - 1);
  auto four = [&](const int32_t* us, const int32_t* vs, __m256i uv, uint32_t* dst)
                  AVX2_CODE { _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), BilinearFour(t, us, vs, uv)); };
  // u and v move linearly: the first and last of a run bound the ones between.
  auto inside = [&](int32_t ua, int32_t va, int32_t ub, int32_t vb) AVX2_CODE {
    return static_cast<unsigned>(ua >> 16) < lastX && static_cast<unsigned>(ub >> 16) < lastX &&
           static_cast<unsigned>(va >> 16) < lastY && static_cast<unsigned>(vb >> 16) < lastY;
  };
  const __m256i step1 = _mm256_setr_epi32(du, du, du, du, dv, dv, dv, dv);
  const __m256i step4 = _mm256_slli_epi32(step1, 2);
  __m256i uv =
      _mm256_add_epi32(_mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(u)), _mm_set1_epi32(v), 1),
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
