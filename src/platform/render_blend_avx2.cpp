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
AVX2_CODE inline V MulHiU16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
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
    case 3: return _mm_insert_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), static_cast<int>(p[2]), 2);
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

// Whether the first n (1..8) destination pixels of d are ones that no source
// pixel changes under the blend Mode, so that sampling for them can be
// skipped: white under BLEND_ADD (see the AVX-512 loops' Settled).
template <int Mode>
AVX2_CODE inline bool Settled(V d, int n) {
  if constexpr (Mode == BLEND_ADD) {
    const unsigned white = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(d, Set32(0xFFFFFFFFu))));
    const unsigned lanes = n >= kPixels ? 0xFFFFFFFFu : (1u << (4 * n)) - 1;
    return (white & lanes) == lanes;
  } else {
    return false;
  }
}

// ---------------------------------------------------------------------------
// One pass: eight pixels are sampled and blended in registers, with no span
// buffer between. The texels are those SampleNearest and BilinearPixel pick,
// and the bilinear arithmetic is theirs, bit for bit:
//   col = [(top * (256 - fy) + bottom * fy) / 256]      (per texel column)
//   out = [(left * (256 - fx) + right * fx) / 256]
// done here on the channels split into two vectors (blue and red, green and
// alpha, each in a 16-bit half of a pixel's lane) as a + [(b - a) * f / 256].
// The blend is BlendBlock's, so the pixels are those of sampling into a
// buffer and blending it.

// a + [(b - a) * f / 256] in 16-bit lanes holding 0..255, given f2 = 2f:
// (b - a) << 7 fits the lane, and the high half of its product with f2 is
// exactly that floor.
AVX2_CODE inline V LerpHalves(V a, V b, V f2) {
  return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), f2));
}

// Twice the 8-bit fraction of 16.16 coordinates, in both 16-bit halves.
AVX2_CODE inline V DoubledFraction(V c) {
  const V f = And(_mm256_srli_epi32(c, 7), Set32(0x1FE));
  return Or(f, _mm256_slli_epi32(f, 16));
}

AVX2_CODE inline V ClampLanes(V x, V last) { return _mm256_min_epi32(_mm256_max_epi32(x, Zero()), last); }

AVX2_CODE inline V GatherTexels(const uint32_t* p, V index) {
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(p), index, 4);
}

AVX2_CODE inline V JoinHalves(__m128i lo, __m128i hi) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// Dwords of a and b within each 128-bit half, as _mm256_shuffle_ps picks them.
template <int Pick>
AVX2_CODE inline V PickDwords(V a, V b) {
  return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), Pick));
}

// Eight bilinear pixels at u, v (16.16, half texel already subtracted).
// inside: every pixel's 2x2 texels lie inside the texture. Otherwise each
// texel is clamped to the texture: the pair of columns (and of rows) read is
// moved inside, and where the clamped pixel wants one column twice, the
// other texel of the pair is replaced. A texture one texel wide or high is
// gathered texel by texel.
AVX2_CODE inline V BilinearEight(const Texture& t, V u, V v, bool inside) {
  const V x0 = _mm256_srai_epi32(u, 16), y0 = _mm256_srai_epi32(v, 16);
  const V pitch = Set32(static_cast<uint32_t>(t.pitch));
  V tl, tr, bl, br;
  if (inside || (t.width > 1 && t.height > 1)) {
    const V pairX = Set32(static_cast<uint32_t>(t.width - 2)), pairY = Set32(static_cast<uint32_t>(t.height - 2));
    const V xs = inside ? x0 : ClampLanes(x0, pairX), ys = inside ? y0 : ClampLanes(y0, pairY);
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), _mm256_add_epi32(_mm256_mullo_epi32(ys, pitch), xs));
    const uint32_t* p = t.pixels;
    const intptr_t below = t.pitch;
    auto pairs = [&](int a, int b, intptr_t row) AVX2_CODE {
      return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at[a] + row)),
                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at[b] + row)));
    };
    // The texel pairs of pixels 0, 1 | 4, 5 and of 2, 3 | 6, 7: dwords 0, 2
    // of each (the left texels) and 1, 3 (the right ones) are then in pixel
    // order.
    const V top0 = JoinHalves(pairs(0, 1, 0), pairs(4, 5, 0)), top1 = JoinHalves(pairs(2, 3, 0), pairs(6, 7, 0));
    const V bot0 = JoinHalves(pairs(0, 1, below), pairs(4, 5, below));
    const V bot1 = JoinHalves(pairs(2, 3, below), pairs(6, 7, below));
    tl = PickDwords<0x88>(top0, top1);
    tr = PickDwords<0xDD>(top0, top1);
    bl = PickDwords<0x88>(bot0, bot1);
    br = PickDwords<0xDD>(bot0, bot1);
    if (!inside) {
      // Left of the texture both columns are its first (the left texel read);
      // at or past its last column both are the last (the right one). Rows
      // likewise.
      const V left = _mm256_cmpgt_epi32(Zero(), x0), right = _mm256_cmpgt_epi32(x0, pairX);
      const V top = _mm256_cmpgt_epi32(Zero(), y0), bottom = _mm256_cmpgt_epi32(y0, pairY);
      const V tl1 = _mm256_blendv_epi8(tl, tr, right), tr1 = _mm256_blendv_epi8(tr, tl, left);
      const V bl1 = _mm256_blendv_epi8(bl, br, right), br1 = _mm256_blendv_epi8(br, bl, left);
      tl = _mm256_blendv_epi8(tl1, bl1, bottom);
      tr = _mm256_blendv_epi8(tr1, br1, bottom);
      bl = _mm256_blendv_epi8(bl1, tl1, top);
      br = _mm256_blendv_epi8(br1, tr1, top);
    }
  } else {
    const V lastX = Set32(static_cast<uint32_t>(t.width - 1)), lastY = Set32(static_cast<uint32_t>(t.height - 1));
    const V one = Set32(1);
    const V xa = ClampLanes(x0, lastX), xb = ClampLanes(_mm256_add_epi32(x0, one), lastX);
    const V ra = _mm256_mullo_epi32(ClampLanes(y0, lastY), pitch);
    const V rb = _mm256_mullo_epi32(ClampLanes(_mm256_add_epi32(y0, one), lastY), pitch);
    tl = GatherTexels(t.pixels, _mm256_add_epi32(ra, xa));
    tr = GatherTexels(t.pixels, _mm256_add_epi32(ra, xb));
    bl = GatherTexels(t.pixels, _mm256_add_epi32(rb, xa));
    br = GatherTexels(t.pixels, _mm256_add_epi32(rb, xb));
  }
  const V fy = DoubledFraction(v), fx = DoubledFraction(u);
  const V low = Set32(0x00FF00FFu);
  const V leftRb = LerpHalves(And(tl, low), And(bl, low), fy);
  const V leftAg = LerpHalves(_mm256_srli_epi16(tl, 8), _mm256_srli_epi16(bl, 8), fy);
  const V rightRb = LerpHalves(And(tr, low), And(br, low), fy);
  const V rightAg = LerpHalves(_mm256_srli_epi16(tr, 8), _mm256_srli_epi16(br, 8), fy);
  return Or(LerpHalves(leftRb, rightRb, fx), _mm256_slli_epi16(LerpHalves(leftAg, rightAg, fx), 8));
}

// Eight nearest pixels at u, v (16.16), clamped to the texture.
AVX2_CODE inline V NearestEight(const Texture& t, V u, V v) {
  const V x = ClampLanes(_mm256_srai_epi32(u, 16), Set32(static_cast<uint32_t>(t.width - 1)));
  const V y = ClampLanes(_mm256_srai_epi32(v, 16), Set32(static_cast<uint32_t>(t.height - 1)));
  return GatherTexels(t.pixels, _mm256_add_epi32(_mm256_mullo_epi32(y, Set32(static_cast<uint32_t>(t.pitch))), x));
}

AVX2_CODE inline V Srl16(V a, int n) { return _mm256_srli_epi16(a, n); }
AVX2_CODE inline V Sll16(V a, int n) { return _mm256_slli_epi16(a, n); }
AVX2_CODE inline V AlphaInBothHalves(V ag) {
  return _mm256_shuffle_epi8(ag, _mm256_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15, 2, 3, 2, 3, 6,
                                                  7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15));
}
AVX2_CODE inline V HighHalvesFrom(V a, V b) { return _mm256_blend_epi16(a, b, 0xAA); }
AVX2_CODE inline V AddSatU8(V a, V b) { return _mm256_adds_epu8(a, b); }
AVX2_CODE inline V SubSatU8(V a, V b) { return _mm256_subs_epu8(a, b); }

#define BLEND_CODE AVX2_CODE
#include "platform/render_split.inc"
#undef BLEND_CODE

// Twice the 8-bit fraction of 16.16 coordinates (their second byte), in both
// 16-bit halves.
AVX2_CODE inline V DoubledFractionBytes(V c) {
  const V pick = _mm256_setr_epi8(1, -128, 1, -128, 5, -128, 5, -128, 9, -128, 9, -128, 13, -128, 13, -128, 1, -128, 1,
                                  -128, 5, -128, 5, -128, 9, -128, 9, -128, 13, -128, 13, -128);
  return _mm256_add_epi16(_mm256_shuffle_epi8(c, pick), _mm256_shuffle_epi8(c, pick));
}

// The two texels of each pixel's row pair, read whole (texels at index and
// index + 1, and a row below).
struct Quad {
  V tl, tr, bl, br;
};

AVX2_CODE inline Quad ReadPairs(const uint32_t* p, intptr_t below, V index) {
  // The indices go through memory: eight plain loads are cheaper than
  // taking them out of the vector one by one.
  alignas(32) int32_t at[8];  // a framed texture's pairs may start at -1 - pitch
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
  __asm__("" : "+m"(at));
  auto pairs = [&](int a, int b, intptr_t row) AVX2_CODE {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at[a] + row)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at[b] + row)));
  };
  const V top0 = JoinHalves(pairs(0, 1, 0), pairs(4, 5, 0)), top1 = JoinHalves(pairs(2, 3, 0), pairs(6, 7, 0));
  const V bot0 = JoinHalves(pairs(0, 1, below), pairs(4, 5, below));
  const V bot1 = JoinHalves(pairs(2, 3, below), pairs(6, 7, below));
  return Quad{PickDwords<0x88>(top0, top1), PickDwords<0xDD>(top0, top1), PickDwords<0x88>(bot0, bot1),
              PickDwords<0xDD>(bot0, bot1)};
}

// BilinearEight for pixels whose 2x2 texels all lie inside the texture or
// its frame, split.
// pitchPair: 1 and the pitch in the two halves of every lane.
AVX2_CODE inline Split BilinearInsideSplit(const uint32_t* p, intptr_t below, V pitchPair, V u, V v) {
  // Column and row (-1 up to 2^15 inside the texture and its frame) as
  // signed 16-bit pairs, row * pitch + column by one multiply-add.
  const V xy = _mm256_blend_epi16(_mm256_srli_epi32(u, 16), v, 0xAA);
  const Quad q = ReadPairs(p, below, _mm256_madd_epi16(xy, pitchPair));
  const V fy = DoubledFractionBytes(v), fx = DoubledFractionBytes(u);
  return MixQuad(q, fx, fy);
}

// Twice the 8-bit fraction of held positions c (0..256) past their pair's
// first texel c0, in both 16-bit halves.
AVX2_CODE inline V HeldFraction(V c, V c0) {
  const V f = And(_mm256_srli_epi32(_mm256_sub_epi32(c, _mm256_slli_epi32(c0, 16)), 7), Set32(0x3FE));
  return Or(f, _mm256_slli_epi32(f, 16));
}

// Bilinear pixels anywhere on a texture of at least 2 x 2 texels, split. The
// positions are first held to the texture's texel centres, 0..w-1 and 0..h-1
// in 16.16: there the pixel reads the columns x0 = min(X, w - 2) and x0 + 1
// with a fraction up to 256 (all of the second column), and likewise for rows,
// which is what clamping each texel gives (past an edge both texels read are
// the edge's, and the mix of a texel with itself is that texel).
AVX2_CODE inline Split BilinearHeldSplit(const uint32_t* p, intptr_t below, V pitchPair, V maxU, V maxV, V pairX,
                                         V pairY, V u, V v) {
  const V uc = _mm256_min_epi32(_mm256_max_epi32(u, Zero()), maxU);
  const V vc = _mm256_min_epi32(_mm256_max_epi32(v, Zero()), maxV);
  const V x0 = _mm256_min_epi32(_mm256_srli_epi32(uc, 16), pairX);
  const V y0 = _mm256_min_epi32(_mm256_srli_epi32(vc, 16), pairY);
  const Quad q = ReadPairs(p, below, _mm256_madd_epi16(Or(x0, _mm256_slli_epi32(y0, 16)), pitchPair));
  const V fy = HeldFraction(vc, y0), fx = HeldFraction(uc, x0);
  return MixQuad(q, fx, fy);
}

// A run of pixels (n >= 1) of a one-pass loop.
template <int Mode, int Flags, bool Bilinear>
AVX2_CODE inline void SampleBlendRun(uint32_t* dst, const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv,
                                     int n, const BlendConsts& k) {
  const V alphaOr = Set32(k.ignoreAlpha ? 0xFF000000u : 0u);
  const V alphaOrAg = Set32(k.ignoreAlpha ? 0x00FF0000u : 0u);
  const V scaleRb = Set32(static_cast<uint32_t>(k.scaleB) | (static_cast<uint32_t>(k.scaleR) << 16));
  const V scaleAg = Set32(static_cast<uint32_t>(k.scaleG) | (255u << 16));
  const V amount = Set16(k.amount);
  const V lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // Lanes past the end of the span may wrap: they are never stored, and the
  // clamped reads keep them inside the texture.
  V us = _mm256_add_epi32(Set32(static_cast<uint32_t>(u)), _mm256_mullo_epi32(Set32(static_cast<uint32_t>(du)), lane));
  V vs = _mm256_add_epi32(Set32(static_cast<uint32_t>(v)), _mm256_mullo_epi32(Set32(static_cast<uint32_t>(dv)), lane));
  const V stepU = _mm256_slli_epi32(Set32(static_cast<uint32_t>(du)), 3);
  const V stepV = _mm256_slli_epi32(Set32(static_cast<uint32_t>(dv)), 3);
  const unsigned lastX = static_cast<unsigned>(t.width - 1), lastY = static_cast<unsigned>(t.height - 1);
  const V pitchPair = Set32(1u | (static_cast<uint32_t>(t.pitch) << 16));
  const intptr_t below = t.pitch;
  const bool pairs = t.width > 1 && t.height > 1;
  const V maxU = Set32(lastX << 16), maxV = Set32(lastY << 16);
  const V pairX = Set32(lastX - 1), pairY = Set32(lastY - 1);
  // A span of 8 pixels or more that does not end on a whole block ends with
  // the block of its last 8 pixels, blended onto the destination as it was
  // before the block ahead of it was stored: the pixels they share come out
  // the same, and no partial loads and stores are needed.
  const int whole = n & ~7;
  const bool overlap = n > 8 && whole != n;
  V dLast = Zero();
  int i = 0;
  for (; i < n; i += 8) {
    V d;
    bool full = true;
    if (i + 8 > n) {
      if (overlap) {
        const V back = Set32(static_cast<uint32_t>(i - (n - 8)));
        us = _mm256_sub_epi32(us, _mm256_mullo_epi32(back, Set32(static_cast<uint32_t>(du))));
        vs = _mm256_sub_epi32(vs, _mm256_mullo_epi32(back, Set32(static_cast<uint32_t>(dv))));
        i = n - 8;
        d = dLast;
      } else {
        full = false;
        d = LoadFirst(dst + i, n - i);
      }
    } else {
      if (overlap && i + 8 == whole) dLast = Load(dst + n - 8);
      d = Load(dst + i);
    }
    if (Settled<Mode>(d, full ? 8 : n - i)) {
      us = _mm256_add_epi32(us, stepU);
      vs = _mm256_add_epi32(vs, stepV);
      continue;
    }
    Split s;
    if constexpr (Bilinear) {
      // u and v move linearly: the first and last pixel bound the others.
      // (Wrapping, not overflowing, for a short span's far steps: its
      // eighth pixel, never drawn, may lie past 32 bits.)
      const int32_t ua = StepBy(u, du, i), va = StepBy(v, dv, i), ub = StepBy(ua, du, 7), vb = StepBy(va, dv, 7);
      const bool inside =
          full && PairsInside(ua >> 16, ub >> 16, lastX, t.frame) && PairsInside(va >> 16, vb >> 16, lastY, t.frame);
      if (inside) {
        s = BilinearInsideSplit(t.pixels, below, pitchPair, us, vs);
        s.ag = Or(s.ag, alphaOrAg);
      } else if (pairs) {
        s = BilinearHeldSplit(t.pixels, below, pitchPair, maxU, maxV, pairX, pairY, us, vs);
        s.ag = Or(s.ag, alphaOrAg);
      } else {
        s = SplitPixels(Or(BilinearEight(t, us, vs, false), alphaOr));
      }
    } else {
      s = SplitPixels(Or(NearestEight(t, us, vs), alphaOr));
    }
    // Any block not settled is blended whatever its source: testing here
    // for a clear or opaque block mispredicts on sprites more than it saves
    // (a long span's blocks that read only clear texels are left out
    // before, by SampleBlendSpan).
    const V r = BlendSplit<Mode, Flags>(s, d, scaleRb, scaleAg, amount);
    if (full) {
      Store(dst + i, r);
    } else {
      StoreFirst(dst + i, n - i, r);
    }
    us = _mm256_add_epi32(us, stepU);
    vs = _mm256_add_epi32(vs, stepV);
  }
}

// Spans of this many pixels or fewer are drawn whole: asking which of their
// blocks read only clear texels (ClearBlocks) would cost more than it saves.
constexpr int kMinClearSpan = 128;
// The pixels of a block ClearBlocks asks about.
constexpr int kClearBlock = 16;

// Bit k set: the block of kClearBlock pixels from pixel i0 + 16k (the span's
// last ones for the last block) of a span of n from (u, v) by (du, dv), every
// position of which fits 32 bits, reads only clear texels as the clamped
// loops sample them (bilinear or nearest): the texels at and right of / below
// its first and last position and every one between, held inside the
// texture. For the blocks from i0 up to eight of them.
AVX2_CODE inline uint32_t ClearBlocks(const ClearMap& m, int32_t u, int32_t v, int32_t du, int32_t dv, int i0, int n) {
  const V lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const V first = _mm256_add_epi32(Set32(static_cast<uint32_t>(i0)), _mm256_slli_epi32(lane, 4));
  const V live = _mm256_cmpgt_epi32(Set32(static_cast<uint32_t>(n)), first);
  const V last = _mm256_min_epi32(_mm256_add_epi32(first, Set32(kClearBlock - 1)), Set32(static_cast<uint32_t>(n - 1)));
  // Exact positions: they fit 32 bits, so the wrapping products and sums do.
  const V dU = Set32(static_cast<uint32_t>(du)), dV = Set32(static_cast<uint32_t>(dv));
  const V u0 = Set32(static_cast<uint32_t>(u)), v0 = Set32(static_cast<uint32_t>(v));
  const V ua = _mm256_add_epi32(u0, _mm256_mullo_epi32(first, dU));
  const V ub = _mm256_add_epi32(u0, _mm256_mullo_epi32(last, dU));
  const V va = _mm256_add_epi32(v0, _mm256_mullo_epi32(first, dV));
  const V vb = _mm256_add_epi32(v0, _mm256_mullo_epi32(last, dV));
  const V lastX = Set32(static_cast<uint32_t>(m.width - 1)), lastY = Set32(static_cast<uint32_t>(m.height - 1));
  const V one = Set32(1);
  const __m128i shift = _mm_cvtsi32_si128(m.shift);
  // Each block's tiles: columns xa .. xb - 1, rows ya .. yb - 1.
  auto tileOf = [&](V c, V lastTexel) AVX2_CODE { return _mm256_srl_epi32(ClampLanes(c, lastTexel), shift); };
  const V xa = tileOf(_mm256_srai_epi32(_mm256_min_epi32(ua, ub), 16), lastX);
  const V xb =
      _mm256_add_epi32(tileOf(_mm256_add_epi32(_mm256_srai_epi32(_mm256_max_epi32(ua, ub), 16), one), lastX), one);
  const V ya = tileOf(_mm256_srai_epi32(_mm256_min_epi32(va, vb), 16), lastY);
  const V yb =
      _mm256_add_epi32(tileOf(_mm256_add_epi32(_mm256_srai_epi32(_mm256_max_epi32(va, vb), 16), one), lastY), one);
  const V pitch = Set32(static_cast<uint32_t>(m.pitch));
  const V top = _mm256_mullo_epi32(ya, pitch), bottom = _mm256_mullo_epi32(yb, pitch);
  // The counts read as 32 bits (the table has a count more past the last),
  // the sum of the tiles in the low 16 bits.
  const int* sums = reinterpret_cast<const int*>(m.sums);
  auto at = [&](V row, V column)
                AVX2_CODE { return _mm256_mask_i32gather_epi32(Zero(), sums, _mm256_add_epi32(row, column), live, 2); };
  const V count =
      _mm256_sub_epi32(_mm256_sub_epi32(at(bottom, xb), at(bottom, xa)), _mm256_sub_epi32(at(top, xb), at(top, xa)));
  const V clear = And(_mm256_cmpeq_epi32(And(count, Set32(0xFFFFu)), Zero()), live);
  return static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(clear)));
}

// One span (n >= 1) of a one-pass loop. Where the texture has a clear map,
// a long span is drawn as the runs of its blocks between the blocks that
// read only clear texels (a pixel is drawn the same wherever its run starts:
// its position is u + k * du, wrapping alike, and the texels it reads do
// not depend on its neighbours).
template <int Mode, int Flags, bool Bilinear>
AVX2_CODE void SampleBlendSpan(uint32_t* dst, const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
                               const BlendConsts& k) {
  if (t.clear == nullptr || n <= kMinClearSpan || !SpanFits(u, v, du, dv, n)) {
    SampleBlendRun<Mode, Flags, Bilinear>(dst, t, u, v, du, dv, n, k);
    return;
  }
  constexpr int kAsked = 8 * kClearBlock;
  for (int i0 = 0; i0 < n; i0 += kAsked) {
    const int end0 = n - i0 < kAsked ? n : i0 + kAsked;
    const int blocks = (end0 - i0 + kClearBlock - 1) / kClearBlock;
    uint32_t drawn = ((1u << blocks) - 1) & ~ClearBlocks(*t.clear, u, v, du, dv, i0, n);
    while (drawn != 0) {
      // The run of blocks a .. b - 1.
      const int a = __builtin_ctz(drawn), b = a + __builtin_ctz(~(drawn >> a));
      const int i = i0 + a * kClearBlock, end = b == blocks ? end0 : i0 + b * kClearBlock;
      SampleBlendRun<Mode, Flags, Bilinear>(dst + i, t, StepBy(u, du, i), StepBy(v, dv, i), du, dv, end - i, k);
      drawn &= ~0u << b;
    }
  }
}

#include "platform/render_one_pass_pick.inc"
}  // namespace

#include "platform/render_repeat_avx2.inc"
#include "platform/render_rows_avx2.inc"

BlendSpanFn PickBlendAvx2(int mode, int flags) { return PickBlendLoop(mode, flags); }

const SampleBlendFn* PickOnePassAvx2(int mode, int flags) { return PickOnePassLoops(mode, flags); }

}  // namespace render::avx2
