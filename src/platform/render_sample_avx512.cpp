// The one-pass loops with AVX-512 (clamped and repeating textures, spans
// along a row), and its blend loops: sixteen pixels are sampled and blended
// in registers per step, and a span's last pixels are read and written
// under a mask (no loop for the rest). Chosen at run time when the
// processor has AVX-512 (F, BW, VL) unless GAME_RENDER_NO_AVX512 is set. The texels, the bilinear arithmetic
// and the blend are those of the AVX2 loops (render_blend_avx2.cpp), bit for
// bit:
//   col = [(top * (256 - fy) + bottom * fy) / 256]      (per texel column)
//   out = [(left * (256 - fx) + right * fx) / 256]
// on the channels split into two vectors (blue and red, green and alpha, each
// in a 16-bit half of a pixel's lane) as a + [(b - a) * f / 256], then the
// formulas of render_blend.inc.
// Every routine here carries AVX512_CODE (see render_pixel.h).
#include <immintrin.h>

#include <cstdint>

#include "platform/render_pixel.h"

namespace render::avx512 {
namespace {

using V = __m512i;
constexpr int kPixels = 16;

AVX512_CODE inline V Zero() { return _mm512_setzero_si512(); }
AVX512_CODE inline V Set16(int v) { return _mm512_set1_epi16(static_cast<int16_t>(v)); }
AVX512_CODE inline V Set32(uint32_t v) { return _mm512_set1_epi32(static_cast<int>(v)); }
AVX512_CODE inline V Set64(uint16_t b, uint16_t g, uint16_t r, uint16_t a) {
  const int64_t q = static_cast<int64_t>(b) | (static_cast<int64_t>(g) << 16) | (static_cast<int64_t>(r) << 32) |
                    (static_cast<int64_t>(a) << 48);
  return _mm512_set1_epi64(q);
}
// The formulas below are templates that name every operation of the set;
// the ones this file's loops never reach are marked so.
AVX512_CODE inline V Load(const uint32_t* p) { return _mm512_loadu_si512(p); }
AVX512_CODE inline void Store(uint32_t* p, V v) { _mm512_storeu_si512(p, v); }
AVX512_CODE inline V And(V a, V b) { return _mm512_and_si512(a, b); }
// ~a & b by plain vector operators: GCC 12's own andnot passes an undefined
// vector into its builtin and, inlined, warns that it is used uninitialized.
AVX512_CODE inline V AndNot(V a, V b) { return _mm512_and_si512(~a, b); }
AVX512_CODE inline V Or(V a, V b) { return _mm512_or_si512(a, b); }
AVX512_CODE inline V Add16(V a, V b) { return _mm512_add_epi16(a, b); }
AVX512_CODE inline V Sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
AVX512_CODE inline V Mul16(V a, V b) { return _mm512_mullo_epi16(a, b); }
AVX512_CODE inline V Min16(V a, V b) { return _mm512_min_epi16(a, b); }
AVX512_CODE inline V SubSat16(V a, V b) { return _mm512_subs_epu16(a, b); }
AVX512_CODE inline V MulHiU16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
[[maybe_unused]] AVX512_CODE inline V BroadcastAlpha(V p) {
  return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(p, 0xFF), 0xFF);
}
[[maybe_unused]] AVX512_CODE inline V WidenLo(V p) { return _mm512_unpacklo_epi8(p, _mm512_setzero_si512()); }
[[maybe_unused]] AVX512_CODE inline V WidenHi(V p) { return _mm512_unpackhi_epi8(p, _mm512_setzero_si512()); }
[[maybe_unused]] AVX512_CODE inline V Narrow(V lo, V hi) { return _mm512_packus_epi16(lo, hi); }
[[maybe_unused]] AVX512_CODE inline bool AllEqual32(V a, V b) { return _mm512_cmpeq_epi32_mask(a, b) == 0xFFFF; }

// 32-bit lane operations in their zero-masked forms under a full mask (the
// same instructions): GCC 12 warns of the plain forms' undefined pass-through.
constexpr __mmask16 kAll = 0xFFFF;
AVX512_CODE inline V Sll32(V a, unsigned n) { return _mm512_maskz_slli_epi32(kAll, a, n); }
AVX512_CODE inline V Srl32(V a, unsigned n) { return _mm512_maskz_srli_epi32(kAll, a, n); }
AVX512_CODE inline V Sra32(V a, unsigned n) { return _mm512_maskz_srai_epi32(kAll, a, n); }
AVX512_CODE inline V Max32(V a, V b) { return _mm512_maskz_max_epi32(kAll, a, b); }
AVX512_CODE inline V Min32(V a, V b) { return _mm512_maskz_min_epi32(kAll, a, b); }

#define BLEND_CODE AVX512_CODE
#define BLEND_FORMULAS_ONLY
#include "platform/render_blend.inc"
#undef BLEND_FORMULAS_ONLY
#undef BLEND_CODE

// The same 16 bytes in every 128-bit quarter.
AVX512_CODE inline V EveryQuarter(__m128i q) { return _mm512_maskz_broadcast_i32x4(kAll, q); }

// a + [(b - a) * f / 256] in 16-bit lanes holding 0..255, given f2 = 2f:
// (b - a) << 7 fits the lane, and the high half of its product with f2 is
// exactly that floor.
AVX512_CODE inline V LerpHalves(V a, V b, V f2) {
  return _mm512_add_epi16(a, _mm512_mulhi_epi16(_mm512_slli_epi16(_mm512_sub_epi16(b, a), 7), f2));
}

// Twice the 8-bit fraction of 16.16 coordinates, in both 16-bit halves.
AVX512_CODE inline V DoubledFraction(V c) {
  const V f = And(Srl32(c, 7), Set32(0x1FE));
  return Or(f, Sll32(f, 16));
}

// The same from the coordinates' second byte, by a byte shuffle.
AVX512_CODE inline V DoubledFractionBytes(V c) {
  const V pick = EveryQuarter(_mm_setr_epi8(1, -128, 1, -128, 5, -128, 5, -128, 9, -128, 9, -128, 13, -128, 13, -128));
  const V f = _mm512_shuffle_epi8(c, pick);
  return _mm512_add_epi16(f, f);
}

// Twice the 8-bit fraction of held positions c (0..256) past their pair's
// first texel c0, in both 16-bit halves.
AVX512_CODE inline V HeldFraction(V c, V c0) {
  const V f = And(Srl32(_mm512_sub_epi32(c, Sll32(c0, 16)), 7), Set32(0x3FE));
  return Or(f, Sll32(f, 16));
}

// The lanes of a block's first n pixels: all sixteen from n = 16 on.
AVX512_CODE inline __mmask16 FirstLanes(int n) {
  return static_cast<__mmask16>((1u << (n < kPixels ? n : kPixels)) - 1);
}

AVX512_CODE inline V ClampLanes(V x, V last) { return Min32(Max32(x, Zero()), last); }

AVX512_CODE inline V Srl16(V a, unsigned n) { return _mm512_srli_epi16(a, n); }
AVX512_CODE inline V Sll16(V a, unsigned n) { return _mm512_slli_epi16(a, n); }
AVX512_CODE inline V AlphaInBothHalves(V ag) {
  return _mm512_shuffle_epi8(ag, EveryQuarter(_mm_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15)));
}
AVX512_CODE inline V HighHalvesFrom(V a, V b) { return _mm512_mask_blend_epi16(0xAAAAAAAAu, a, b); }
AVX512_CODE inline V AddSatU8(V a, V b) { return _mm512_adds_epu8(a, b); }
AVX512_CODE inline V SubSatU8(V a, V b) { return _mm512_subs_epu8(a, b); }

#define BLEND_CODE AVX512_CODE
#include "platform/render_split.inc"
#undef BLEND_CODE

// The two texels of each pixel's row pair (texels at index and index + 1,
// and a row below), left and right ones.
struct Quad {
  V tl, tr, bl, br;
};

// The four 128-bit quarters of a vector of sixteen texel indices, to be
// taken out two at a time: reading texels by plain loads at them measured
// faster than gathering them.
AVX512_CODE inline void Quarters(V index, __m128i* q) {
  q[0] = _mm512_maskz_extracti32x4_epi32(0xF, index, 0);
  q[1] = _mm512_maskz_extracti32x4_epi32(0xF, index, 1);
  q[2] = _mm512_maskz_extracti32x4_epi32(0xF, index, 2);
  q[3] = _mm512_maskz_extracti32x4_epi32(0xF, index, 3);
}

// The texel pairs at p + index (texels index and index + 1, and a row
// below) of the pixels of `keep`; the others read the texture's first pair,
// or nothing where keep holds only the first eight (a short span: half the
// reads), and are never stored.
AVX512_CODE inline Quad ReadPairs(const uint32_t* p, intptr_t below, V index, __mmask16 keep) {
  __m128i quarters[4];
  Quarters(_mm512_maskz_mov_epi32(keep, index), quarters);
  // Two pixels' pairs (at the indices packed in ab) in one vector.
  auto two = [](const uint32_t* row, uint64_t ab) AVX512_CODE {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + static_cast<int32_t>(ab)));
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(a), reinterpret_cast<const double*>(row + static_cast<int32_t>(ab >> 32))));
  };
  // The pairs of pixels 8h .. 8h + 7 in a row.
  auto eight = [&](int h, const uint32_t* row) AVX512_CODE {
    const __m128i q0 = quarters[2 * h], q1 = quarters[2 * h + 1];
    const __m256i lo =
        _mm256_inserti128_si256(_mm256_castsi128_si256(two(row, static_cast<uint64_t>(_mm_cvtsi128_si64(q0)))),
                                two(row, static_cast<uint64_t>(_mm_extract_epi64(q0, 1))), 1);
    const __m256i hi =
        _mm256_inserti128_si256(_mm256_castsi128_si256(two(row, static_cast<uint64_t>(_mm_cvtsi128_si64(q1)))),
                                two(row, static_cast<uint64_t>(_mm_extract_epi64(q1, 1))), 1);
    return _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(lo), hi, 1);
  };
  const V top0 = eight(0, p), bot0 = eight(0, p + below);
  V top1 = Zero(), bot1 = Zero();
  if ((keep >> 8) != 0) {
    top1 = eight(1, p);
    bot1 = eight(1, p + below);
  }
  // Even dwords are the left texels, odd ones the right, in pixel order.
  const V even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const V odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  return Quad{_mm512_permutex2var_epi32(top0, even, top1), _mm512_permutex2var_epi32(top0, odd, top1),
              _mm512_permutex2var_epi32(bot0, even, bot1), _mm512_permutex2var_epi32(bot0, odd, bot1)};
}

// Bilinear pixels whose 2x2 texels all lie inside the texture or its frame
// (u, v: 16.16, half texel already subtracted), split. pitchPair: 1 and the
// pitch in the two halves of every lane.
AVX512_CODE inline Split BilinearInside(const uint32_t* p, intptr_t below, V pitchPair, V u, V v, __mmask16 keep) {
  // Column and row (-1 up to 2^15 inside the texture and its frame) as
  // signed 16-bit pairs, row * pitch + column by one multiply-add.
  const V xy = _mm512_mask_blend_epi16(0xAAAAAAAAu, Srl32(u, 16), v);
  const Quad q = ReadPairs(p, below, _mm512_madd_epi16(xy, pitchPair), keep);
  return MixQuad(q, DoubledFractionBytes(u), DoubledFractionBytes(v));
}

// Bilinear pixels anywhere on a texture of at least 2 x 2 texels, split: the
// positions held to the texture's texel centres, as BilinearHeldSplit of the
// AVX2 loops (the pair of columns x0 = min(X, w - 2), x0 + 1 with a fraction
// up to 256, and likewise for rows, which is what clamping each texel gives).
AVX512_CODE inline Split BilinearHeld(const uint32_t* p, intptr_t below, V pitchPair, V maxU, V maxV, V pairX, V pairY,
                                      V u, V v) {
  const V uc = ClampLanes(u, maxU), vc = ClampLanes(v, maxV);
  const V x0 = Min32(Srl32(uc, 16), pairX);
  const V y0 = Min32(Srl32(vc, 16), pairY);
  // Every lane's pair lies inside the texture, past the span's end too.
  const Quad q = ReadPairs(p, below, _mm512_madd_epi16(Or(x0, Sll32(y0, 16)), pitchPair), 0xFFFF);
  return MixQuad(q, HeldFraction(uc, x0), HeldFraction(vc, y0));
}

AVX512_CODE inline V GatherTexels(const uint32_t* p, V index, __mmask16 keep) {
  return _mm512_mask_i32gather_epi32(Zero(), keep, index, p, 4);
}

// Bilinear pixels of a texture one texel wide or high: every texel clamped
// to the texture on its own and gathered.
AVX512_CODE inline Split BilinearThin(const Texture& t, V u, V v, __mmask16 keep) {
  const V x0 = Sra32(u, 16), y0 = Sra32(v, 16);
  const V lastX = Set32(static_cast<uint32_t>(t.width - 1)), lastY = Set32(static_cast<uint32_t>(t.height - 1));
  const V one = Set32(1), pitch = Set32(static_cast<uint32_t>(t.pitch));
  const V xa = ClampLanes(x0, lastX), xb = ClampLanes(_mm512_add_epi32(x0, one), lastX);
  const V ra = _mm512_mullo_epi32(ClampLanes(y0, lastY), pitch);
  const V rb = _mm512_mullo_epi32(ClampLanes(_mm512_add_epi32(y0, one), lastY), pitch);
  const Quad q{
      GatherTexels(t.pixels, _mm512_add_epi32(ra, xa), keep), GatherTexels(t.pixels, _mm512_add_epi32(ra, xb), keep),
      GatherTexels(t.pixels, _mm512_add_epi32(rb, xa), keep), GatherTexels(t.pixels, _mm512_add_epi32(rb, xb), keep)};
  return MixQuad(q, DoubledFraction(u), DoubledFraction(v));
}

// Nearest pixels at u, v (16.16), clamped to the texture (lanes past a
// span's end too), each texel read by a plain load.
AVX512_CODE inline V Nearest(const Texture& t, V u, V v) {
  const V x = ClampLanes(Sra32(u, 16), Set32(static_cast<uint32_t>(t.width - 1)));
  const V y = ClampLanes(Sra32(v, 16), Set32(static_cast<uint32_t>(t.height - 1)));
  const V index = _mm512_add_epi32(_mm512_mullo_epi32(y, Set32(static_cast<uint32_t>(t.pitch))), x);
  __m128i quarters[4];
  Quarters(index, quarters);
  const uint32_t* p = t.pixels;
  auto four = [p](__m128i q) AVX512_CODE {
    const uint64_t a = static_cast<uint64_t>(_mm_cvtsi128_si64(q)), b = static_cast<uint64_t>(_mm_extract_epi64(q, 1));
    __m128i r = _mm_cvtsi32_si128(static_cast<int>(p[static_cast<uint32_t>(a)]));
    r = _mm_insert_epi32(r, static_cast<int>(p[static_cast<uint32_t>(a >> 32)]), 1);
    r = _mm_insert_epi32(r, static_cast<int>(p[static_cast<uint32_t>(b)]), 2);
    return _mm_insert_epi32(r, static_cast<int>(p[static_cast<uint32_t>(b >> 32)]), 3);
  };
  const __m256i lo = _mm256_inserti128_si256(_mm256_castsi128_si256(four(quarters[0])), four(quarters[1]), 1);
  const __m256i hi = _mm256_inserti128_si256(_mm256_castsi128_si256(four(quarters[2])), four(quarters[3]), 1);
  return _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(lo), hi, 1);
}

// Spans of this many pixels or fewer are drawn whole: asking which of their
// blocks read only clear texels (ClearBlocks) cost more than it saved.
constexpr int kMinClearSpan = 64;

// Whether the destination pixels of `keep` are ones that no source pixel
// changes under the blend Mode, so that sampling for them can be skipped:
// white under BLEND_ADD (each colour channel stays at 255 under an addition,
// and alpha at 255 under any source laid over it, on an opaque target too).
template <int Mode>
AVX512_CODE inline bool Settled(V d, __mmask16 keep) {
  if constexpr (Mode == BLEND_ADD) {
    return _mm512_mask_cmpneq_epi32_mask(keep, d, Set32(0xFFFFFFFFu)) == 0;
  } else {
    return false;
  }
}

// How a span's pixels are sampled.
enum SpanSampling { kNearestTexels, kBilinearInside, kBilinearHeld, kBilinearThin };

// What the loops below need of a draw, as vectors.
struct SpanConsts {
  V alphaOr, alphaOrAg, scaleRb, scaleAg, amount;
  V pitchPair, maxU, maxV, pairX, pairY;
};

// The span's pixels sampled as Sampling says (from us, vs: the positions of
// its first sixteen pixels, moved by du, dv per pixel) and blended onto dst.
// Every step takes sixteen pixels, read and written under a mask (the last
// step's with fewer reads and writes only its own).
template <int Mode, int Flags, int Sampling>
AVX512_CODE inline void SpanBlocks(uint32_t* dst, const Texture& t, V us, V vs, int32_t du, int32_t dv, int n,
                                   const SpanConsts& c) {
  const V stepU = Sll32(Set32(static_cast<uint32_t>(du)), 4);
  const V stepV = Sll32(Set32(static_cast<uint32_t>(dv)), 4);
  const intptr_t below = t.pitch;
  for (int i = 0; i < n; i += kPixels) {
    // Whole blocks too are read and written under their mask: a branch
    // between the two mispredicted more than the masked moves cost.
    const __mmask16 keep = FirstLanes(n - i);
    const V d = _mm512_maskz_loadu_epi32(keep, dst + i);
    if (Settled<Mode>(d, keep)) {
      us = _mm512_add_epi32(us, stepU);
      vs = _mm512_add_epi32(vs, stepV);
      continue;
    }
    Split s;
    if constexpr (Sampling == kNearestTexels) {
      s = SplitPixels(Or(Nearest(t, us, vs), c.alphaOr));
    } else {
      if constexpr (Sampling == kBilinearInside) {
        s = BilinearInside(t.pixels, below, c.pitchPair, us, vs, keep);
      } else if constexpr (Sampling == kBilinearHeld) {
        s = BilinearHeld(t.pixels, below, c.pitchPair, c.maxU, c.maxV, c.pairX, c.pairY, us, vs);
      } else {
        s = BilinearThin(t, us, vs, keep);
      }
      s.ag = Or(s.ag, c.alphaOrAg);
    }
    // Any block not settled is blended whatever its source: testing here
    // for a clear or opaque block mispredicts on sprites more than it saves
    // (a long span's blocks that read only clear texels are left out
    // before, by OneSpan).
    _mm512_mask_storeu_epi32(dst + i, keep, BlendSplit<Mode, Flags>(s, d, c.scaleRb, c.scaleAg, c.amount));
    us = _mm512_add_epi32(us, stepU);
    vs = _mm512_add_epi32(vs, stepV);
  }
}

// The constants of SpanBlocks for a texture and a blend.
AVX512_CODE inline SpanConsts MakeSpanConsts(const Texture& t, const BlendConsts& k) {
  const unsigned lastX = static_cast<unsigned>(t.width - 1), lastY = static_cast<unsigned>(t.height - 1);
  SpanConsts c;
  c.alphaOr = Set32(k.ignoreAlpha ? 0xFF000000u : 0u);
  c.alphaOrAg = Set32(k.ignoreAlpha ? 0x00FF0000u : 0u);
  c.scaleRb = Set32(static_cast<uint32_t>(k.scaleB) | (static_cast<uint32_t>(k.scaleR) << 16));
  c.scaleAg = Set32(static_cast<uint32_t>(k.scaleG) | (255u << 16));
  c.amount = Set16(k.amount);
  c.pitchPair = Set32(1u | (static_cast<uint32_t>(t.pitch) << 16));
  c.maxU = Set32(lastX << 16);
  c.maxV = Set32(lastY << 16);
  c.pairX = Set32(lastX - 1);
  c.pairY = Set32(lastY - 1);
  return c;
}

// The steps of the lanes from a span's first pixel: d times 0 .. 15.
AVX512_CODE inline V LaneSteps(int32_t d) {
  const V lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm512_mullo_epi32(Set32(static_cast<uint32_t>(d)), lane);
}

// A run of pixels (n >= 1) of a one-pass loop, its constants and lane steps set up.
template <int Mode, int Flags, bool Bilinear>
AVX512_CODE inline void OneRun(uint32_t* dst, const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
                               const SpanConsts& c, V laneU, V laneV) {
  // Lanes past the end of the span may wrap: they are neither read nor stored.
  const V us = _mm512_add_epi32(Set32(static_cast<uint32_t>(u)), laneU);
  const V vs = _mm512_add_epi32(Set32(static_cast<uint32_t>(v)), laneV);
  if constexpr (!Bilinear) {
    SpanBlocks<Mode, Flags, kNearestTexels>(dst, t, us, vs, du, dv, n, c);
  } else {
    // u and v move linearly: the first and last pixel bound the others, so
    // a span inside the texture (as most of a sprite's are, its clear ends
    // skipped, and all of them on a framed texture) reads its texel pairs as
    // they are, and the others hold them.
    const unsigned lastX = static_cast<unsigned>(t.width - 1), lastY = static_cast<unsigned>(t.height - 1);
    const int32_t ub = StepBy(u, du, n - 1), vb = StepBy(v, dv, n - 1);
    const bool inside =
        PairsInside(u >> 16, ub >> 16, lastX, t.frame) && PairsInside(v >> 16, vb >> 16, lastY, t.frame);
    if (inside) {
      SpanBlocks<Mode, Flags, kBilinearInside>(dst, t, us, vs, du, dv, n, c);
    } else if (t.width > 1 && t.height > 1) {
      SpanBlocks<Mode, Flags, kBilinearHeld>(dst, t, us, vs, du, dv, n, c);
    } else {
      SpanBlocks<Mode, Flags, kBilinearThin>(dst, t, us, vs, du, dv, n, c);
    }
  }
}

// Bit k set: the block of sixteen pixels from pixel i0 + 16k (the span's
// last ones for the last block) of a span of n from (u, v) by (du, dv), every
// position of which fits 32 bits, reads only clear texels as the clamped
// loops sample them (bilinear or nearest): the texels at and right of / below
// its first and last position and every one between, held inside the
// texture. For the blocks from i0 up to sixteen of them.
AVX512_CODE inline uint32_t ClearBlocks(const ClearMap& m, int32_t u, int32_t v, int32_t du, int32_t dv, int i0,
                                        int n) {
  const V lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const V first = _mm512_add_epi32(Set32(static_cast<uint32_t>(i0)), Sll32(lane, 4));
  const __mmask16 live = _mm512_cmpgt_epi32_mask(Set32(static_cast<uint32_t>(n)), first);
  const V last = Min32(_mm512_add_epi32(first, Set32(kPixels - 1)), Set32(static_cast<uint32_t>(n - 1)));
  // Exact positions: they fit 32 bits, so the wrapping products and sums do.
  const V dU = Set32(static_cast<uint32_t>(du)), dV = Set32(static_cast<uint32_t>(dv));
  const V u0 = Set32(static_cast<uint32_t>(u)), v0 = Set32(static_cast<uint32_t>(v));
  const V ua = _mm512_add_epi32(u0, _mm512_mullo_epi32(first, dU)),
          ub = _mm512_add_epi32(u0, _mm512_mullo_epi32(last, dU));
  const V va = _mm512_add_epi32(v0, _mm512_mullo_epi32(first, dV)),
          vb = _mm512_add_epi32(v0, _mm512_mullo_epi32(last, dV));
  const V lastX = Set32(static_cast<uint32_t>(m.width - 1)), lastY = Set32(static_cast<uint32_t>(m.height - 1));
  const V one = Set32(1);
  const unsigned shift = static_cast<unsigned>(m.shift);
  // Each block's tiles: columns xa .. xb - 1, rows ya .. yb - 1.
  auto tileOf = [&](V c, V lastTexel) AVX512_CODE { return Srl32(ClampLanes(c, lastTexel), shift); };
  const V xa = tileOf(Sra32(Min32(ua, ub), 16), lastX);
  const V xb = _mm512_add_epi32(tileOf(_mm512_add_epi32(Sra32(Max32(ua, ub), 16), one), lastX), one);
  const V ya = tileOf(Sra32(Min32(va, vb), 16), lastY);
  const V yb = _mm512_add_epi32(tileOf(_mm512_add_epi32(Sra32(Max32(va, vb), 16), one), lastY), one);
  const V pitch = Set32(static_cast<uint32_t>(m.pitch));
  const V top = _mm512_mullo_epi32(ya, pitch), bottom = _mm512_mullo_epi32(yb, pitch);
  // The counts read as 32 bits (the table has a count more past the last),
  // the sum of the tiles in the low 16 bits.
  const int* sums = reinterpret_cast<const int*>(m.sums);
  auto at = [&](V row, V column) AVX512_CODE {
    return _mm512_mask_i32gather_epi32(Zero(), live, _mm512_add_epi32(row, column), sums, 2);
  };
  const V count =
      _mm512_sub_epi32(_mm512_sub_epi32(at(bottom, xb), at(bottom, xa)), _mm512_sub_epi32(at(top, xb), at(top, xa)));
  return _mm512_mask_testn_epi32_mask(live, count, Set32(0xFFFFu));
}

// The runs of a span of n >= 1 pixels from (u, v) by (du, dv) that a
// one-pass loop draws, each given to run(i, end) for its pixels i .. end - 1:
// where the texture has a clear map, a long span's runs of blocks of sixteen
// pixels between the blocks that read only clear texels (a pixel's lanes hold
// the same positions wherever its run starts: u + k * du, wrapping alike);
// else the whole span.
template <class Run>
AVX512_CODE inline void ForDrawnRuns(const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
                                     const Run& run) {
  if (t.clear == nullptr || n <= kMinClearSpan || !SpanFits(u, v, du, dv, n)) {
    run(0, n);
    return;
  }
  for (int i0 = 0; i0 < n; i0 += 16 * kPixels) {
    const int end0 = n - i0 < 16 * kPixels ? n : i0 + 16 * kPixels;
    const int blocks = (end0 - i0 + kPixels - 1) / kPixels;
    uint32_t drawn = ((1u << blocks) - 1) & ~ClearBlocks(*t.clear, u, v, du, dv, i0, n);
    while (drawn != 0) {
      // The run of blocks a .. b - 1.
      const int a = __builtin_ctz(drawn), b = a + __builtin_ctz(~(drawn >> a));
      run(i0 + a * kPixels, b == blocks ? end0 : i0 + b * kPixels);
      drawn &= ~0u << b;
    }
  }
}

// One span (n >= 1) of a one-pass loop, run by run.
template <int Mode, int Flags, bool Bilinear>
AVX512_CODE inline void OneSpan(uint32_t* dst, const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
                                const SpanConsts& c, V laneU, V laneV) {
  ForDrawnRuns(t, u, v, du, dv, n, [&](int i, int end) AVX512_CODE {
    OneRun<Mode, Flags, Bilinear>(dst + i, t, StepBy(u, du, i), StepBy(v, dv, i), du, dv, end - i, c, laneU, laneV);
  });
}

template <int Mode, int Flags, bool Bilinear>
AVX512_CODE void SampleBlendSpan(uint32_t* dst, const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
                                 const BlendConsts& k) {
  if (n <= 0) return;
  OneSpan<Mode, Flags, Bilinear>(dst, t, u, v, du, dv, n, MakeSpanConsts(t, k), LaneSteps(du), LaneSteps(dv));
}

// Whether a bilinear span of n pixels from (u, v) by (du, dv) reads its
// texel pairs as they stand (OneRun's test).
AVX512_CODE inline bool SpanPairsInside(const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n) {
  const unsigned lastX = static_cast<unsigned>(t.width - 1), lastY = static_cast<unsigned>(t.height - 1);
  const int32_t ub = StepBy(u, du, n - 1), vb = StepBy(v, dv, n - 1);
  return PairsInside(u >> 16, ub >> 16, lastX, t.frame) && PairsInside(v >> 16, vb >> 16, lastY, t.frame);
}

// Runs of pixels by the same steps (each a BatchSpan: dst, the position of
// its first pixel, n >= 1), all sampled as Sampling says (nearest texels, or
// bilinear pairs inside: no lane is held), drawn as one stream of lanes
// sixteen at a time: a step that reaches past the end of a run takes the
// rest of its lanes from the start of the next one. Lane k of a step holds
// the pixel k - j of the run that starts at lane j there, at that run's first
// position plus (k - j) steps: the positions, texels and arithmetic of
// OneRun, lane for lane. A step's pixels are left alone only when all of
// them are settled (blending the others changes none of them either).
template <int Mode, int Flags, int Sampling>
AVX512_CODE inline void StreamRuns(const BatchSpan* runs, int count, const Texture& t, const SpanConsts& c, int32_t du,
                                   int32_t dv, V laneU, V laneV) {
  const intptr_t below = t.pitch;
  // The run whose lanes come first in the next step, and how many of its
  // pixels are drawn already.
  int r = 0, at = 0;
  // On to the next run: the pixels of the one after it are asked for while
  // it is drawn (the runs mostly lie on rows apart, each a new row's start).
  auto nextRun = [&]() AVX512_CODE {
    ++r;
    at = 0;
    if (r + 1 < count) PrefetchPixels(runs[r + 1].dst, 0, runs[r + 1].n);
  };
  if (count > 1) PrefetchPixels(runs[1].dst, 0, runs[1].n);
  while (r < count) {
    const BatchSpan& a = runs[r];
    const int left = a.n - at;
    uint32_t* const dstA = a.dst + at;
    V us = Set32(static_cast<uint32_t>(StepBy(a.u, du, at))), vs = Set32(static_cast<uint32_t>(StepBy(a.v, dv, at)));
    __mmask16 keepA, keepB = 0;
    uint32_t* dstB = nullptr;
    V d;
    if (left >= kPixels) {
      keepA = 0xFFFF;
      d = Load(dstA);
      at += kPixels;
      if (at == a.n) nextRun();
    } else {
      keepA = FirstLanes(left);
      d = _mm512_maskz_loadu_epi32(keepA, dstA);
      nextRun();
      if (r < count) {
        // The next run's first pixels in lanes left .. left + take - 1: read
        // and written from `left` pixels before its start, under the mask.
        const BatchSpan& b = runs[r];
        const int take = b.n < kPixels - left ? b.n : kPixels - left;
        keepB = static_cast<__mmask16>(FirstLanes(take) << left);
        dstB = reinterpret_cast<uint32_t*>(reinterpret_cast<uintptr_t>(b.dst) - sizeof(uint32_t) * left);
        d = _mm512_mask_loadu_epi32(d, keepB, dstB);
        us = _mm512_mask_set1_epi32(us, keepB, StepBy(b.u, du, -left));
        vs = _mm512_mask_set1_epi32(vs, keepB, StepBy(b.v, dv, -left));
        at = take;
        if (at == b.n) nextRun();
      }
    }
    const __mmask16 keep = keepA | keepB;
    if (Settled<Mode>(d, keep)) continue;
    us = _mm512_add_epi32(us, laneU);
    vs = _mm512_add_epi32(vs, laneV);
    Split s;
    if constexpr (Sampling == kNearestTexels) {
      s = SplitPixels(Or(Nearest(t, us, vs), c.alphaOr));
    } else {
      s = BilinearInside(t.pixels, below, c.pitchPair, us, vs, keep);
      s.ag = Or(s.ag, c.alphaOrAg);
    }
    const V out = BlendSplit<Mode, Flags>(s, d, c.scaleRb, c.scaleAg, c.amount);
    _mm512_mask_storeu_epi32(dstA, keepA, out);
    if (keepB != 0) _mm512_mask_storeu_epi32(dstB, keepB, out);
  }
}

// The spans of a batch by the same steps, their constants set up once. The
// runs of the spans that sample the same way (nearest texels, or bilinear
// pairs that lie inside: most of a turned sprite's, its clear ends skipped)
// go into one stream of lanes (StreamRuns), so that a span's last step fills
// up with the next one's first pixels; the other spans are drawn one by one.
// The spans of a batch never share a pixel, so the order they are drawn in
// is free.
template <int Mode, int Flags, bool Bilinear>
AVX512_CODE void SampleBlendSpans(const BatchSpan* spans, int count, const Texture& t, int32_t du, int32_t dv,
                                  const BlendConsts& k) {
  const SpanConsts c = MakeSpanConsts(t, k);
  const V laneU = LaneSteps(du), laneV = LaneSteps(dv);
  constexpr int kSampling = Bilinear ? kBilinearInside : kNearestTexels;
  constexpr int kRuns = 64;
  BatchSpan runs[kRuns];
  int m = 0;
  for (int i = 0; i < count; ++i) {
    const BatchSpan& s = spans[i];
    if (Bilinear && !SpanPairsInside(t, s.u, s.v, du, dv, s.n)) {
      OneSpan<Mode, Flags, Bilinear>(s.dst, t, s.u, s.v, du, dv, s.n, c, laneU, laneV);
      continue;
    }
    ForDrawnRuns(t, s.u, s.v, du, dv, s.n, [&](int a, int end) AVX512_CODE {
      if (m == kRuns) {
        StreamRuns<Mode, Flags, kSampling>(runs, m, t, c, du, dv, laneU, laneV);
        m = 0;
      }
      runs[m++] = BatchSpan{s.dst + a, StepBy(s.u, du, a), StepBy(s.v, dv, a), end - a};
    });
  }
  if (m > 0) StreamRuns<Mode, Flags, kSampling>(runs, m, t, c, du, dv, laneU, laneV);
}

// One pass for textures that repeat (across, down or both), sixteen pixels
// a step, as the AVX2 loop of them (render_repeat_avx2.inc) takes its
// eight: the coordinates of each block are first moved by whole turns of
// the texture into its first copy (IntoFirstCopy: the same texels and
// fractions). A block that then lies inside the texture in every repeating
// direction is sampled as a clamped texture's (which clamps the other
// directions); a block across the seam (or a texture one texel wide in a
// repeating direction) takes its pixels one by one from BilinearPixel or
// the wrapped texel.
template <int Mode, int Flags, bool Bilinear, int WrapU, int WrapV>
AVX512_CODE void SampleBlendRepeatSpan(uint32_t* dst, const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv,
                                       int n, const BlendConsts& k) {
  const SpanConsts c = MakeSpanConsts(t, k);
  const V laneU = LaneSteps(du), laneV = LaneSteps(dv);
  // Bilinear pixels read a texel pair: its first column lies before the last.
  const int limitX = Bilinear ? t.width - 1 : t.width, limitY = Bilinear ? t.height - 1 : t.height;
  const unsigned lastX = static_cast<unsigned>(t.width - 1), lastY = static_cast<unsigned>(t.height - 1);
  const intptr_t below = t.pitch;
  for (int i = 0; i < n; i += kPixels) {
    const int m = n - i < kPixels ? n - i : kPixels;
    const __mmask16 keep = FirstLanes(m);
    const V d = m == kPixels ? Load(dst + i) : _mm512_maskz_loadu_epi32(keep, dst + i);
    if (Settled<Mode>(d, keep)) continue;
    const int32_t ua = IntoFirstCopy<WrapU>(StepBy(u, du, i), t.width);
    const int32_t va = IntoFirstCopy<WrapV>(StepBy(v, dv, i), t.height);
    const int32_t ub = StepBy(ua, du, m - 1), vb = StepBy(va, dv, m - 1);
    Split s;
    if (SeamFree<WrapU>(ua, ub, limitX) && SeamFree<WrapV>(va, vb, limitY)) {
      // Lanes past the span's end may wrap: they are never stored, and the
      // clamped reads keep them inside the texture.
      const V us = _mm512_add_epi32(Set32(static_cast<uint32_t>(ua)), laneU);
      const V vs = _mm512_add_epi32(Set32(static_cast<uint32_t>(va)), laneV);
      if constexpr (Bilinear) {
        if (static_cast<unsigned>(ua >> 16) < lastX && static_cast<unsigned>(ub >> 16) < lastX &&
            static_cast<unsigned>(va >> 16) < lastY && static_cast<unsigned>(vb >> 16) < lastY) {
          s = BilinearInside(t.pixels, below, c.pitchPair, us, vs, keep);
        } else if (t.width > 1 && t.height > 1) {
          s = BilinearHeld(t.pixels, below, c.pitchPair, c.maxU, c.maxV, c.pairX, c.pairY, us, vs);
        } else {
          s = BilinearThin(t, us, vs, keep);
        }
        s.ag = Or(s.ag, c.alphaOrAg);
      } else {
        s = SplitPixels(Or(Nearest(t, us, vs), c.alphaOr));
      }
    } else {
      alignas(64) uint32_t px[kPixels] = {};
      for (int j = 0; j < m; ++j) {
        const int32_t pu = StepBy(u, du, i + j), pv = StepBy(v, dv, i + j);
        px[j] = Bilinear ? BilinearPixel<WrapU, WrapV>(t, pu, pv) : NearestTexel<WrapU, WrapV>(t, pu, pv);
      }
      s = SplitPixels(Or(_mm512_load_si512(px), c.alphaOr));
    }
    const V r = BlendSplit<Mode, Flags>(s, d, c.scaleRb, c.scaleAg, c.amount);
    if (m == kPixels) {
      Store(dst + i, r);
    } else {
      _mm512_mask_storeu_epi32(dst + i, keep, r);
    }
  }
}

template <int Mode, int Flags>
const SampleBlendFn* PickRepeatFlags() {
  static constexpr SampleBlendFn kLoops[6] = {
      SampleBlendRepeatSpan<Mode, Flags, false, kRepeat, kClamp>,
      SampleBlendRepeatSpan<Mode, Flags, true, kRepeat, kClamp>,
      SampleBlendRepeatSpan<Mode, Flags, false, kClamp, kRepeat>,
      SampleBlendRepeatSpan<Mode, Flags, true, kClamp, kRepeat>,
      SampleBlendRepeatSpan<Mode, Flags, false, kRepeat, kRepeat>,
      SampleBlendRepeatSpan<Mode, Flags, true, kRepeat, kRepeat>,
  };
  return kLoops;
}

template <int Mode>
const SampleBlendFn* PickRepeatMode(int flags) {
  switch (flags & 7) {
    case 0: return PickRepeatFlags<Mode, 0>();
    case 1: return PickRepeatFlags<Mode, 1>();
    case 2: return PickRepeatFlags<Mode, 2>();
    case 3: return PickRepeatFlags<Mode, 3>();
    case 4: return PickRepeatFlags<Mode, 4>();
    case 5: return PickRepeatFlags<Mode, 5>();
    case 6: return PickRepeatFlags<Mode, 6>();
    default: return PickRepeatFlags<Mode, 7>();
  }
}

#include "platform/render_one_pass_pick.inc"
#include "platform/render_pieces_avx512.inc"

// Spans along a texture row (dv = 0) of a texture clamped across, at most
// two texels a pixel (kStretchRowsMaxStep): the two rows are mixed once into
// a line of the texels the span reads (each held at the texture's edges), as
// the row sampler of the AVX2 loops does; then every sixteen pixels read at
// most 31 texels of the line in a row (15 steps of two texels, and the right
// texel of the last), taken from two vectors of it by a permute, and are
// mixed across, and blended, in registers.
// The texels x0 .. x0 + count - 1 (inside the texture) of the rows ra, rb
// mixed by fy (doubled, in every 16-bit lane) into out.
AVX512_CODE inline void MixRowsInto(uint32_t* out, const uint32_t* ra, const uint32_t* rb, int x0, int count, V fy) {
  const V low = Set32(0x00FF00FFu);
  for (int i = 0; i < count; i += kPixels) {
    const __mmask16 keep = FirstLanes(count - i);
    const V a = _mm512_maskz_loadu_epi32(keep, ra + x0 + i), b = _mm512_maskz_loadu_epi32(keep, rb + x0 + i);
    const V rbMix = LerpHalves(And(a, low), And(b, low), fy);
    const V agMix = LerpHalves(Srl16(a, 8), Srl16(b, 8), fy);
    _mm512_mask_storeu_epi32(out + i, keep, Or(rbMix, Sll16(agMix, 8)));
  }
}

template <int Mode, int Flags, int WrapV>
AVX512_CODE void StretchRowSpan(uint32_t* dst, const Texture& t, int32_t u, int32_t v, int32_t du, int32_t, int n,
                                const BlendConsts& k) {
  const int y0 = v >> 16;
  const uint32_t* ra = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0, t.height)) * t.pitch;
  const uint32_t* rb = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0 + 1, t.height)) * t.pitch;
  const uint32_t* rc = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0 + 2, t.height)) * t.pitch;
  const V fy = Set16(((v >> 8) & 0xFF) * 2);
  const V low = Set32(0x00FF00FFu);
  const V alphaOrAg = Set32(k.ignoreAlpha ? 0x00FF0000u : 0u);
  const V scaleRb = Set32(static_cast<uint32_t>(k.scaleB) | (static_cast<uint32_t>(k.scaleR) << 16));
  const V scaleAg = Set32(static_cast<uint32_t>(k.scaleG) | (255u << 16));
  const V amount = Set16(k.amount);
  const V lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const V laneSteps = _mm512_mullo_epi32(Set32(static_cast<uint32_t>(du)), lane);
  const V stepBlock = Sll32(Set32(static_cast<uint32_t>(du)), 4);
  const V one = Set32(1);
  // The span in pieces, so that a piece's line (at most 2 * kPiece + 2
  // texels) fits here; 32 more texels past it are read, never used.
  constexpr int kPiece = 512;
  alignas(64) uint32_t line[2 * kPiece + 2 + 2 * kPixels];
  const int lastX = t.width - 1;
  for (int at = 0; at < n; at += kPiece) {
    const int m = n - at < kPiece ? n - at : kPiece;
    const int32_t ua = StepBy(u, du, at), ub = StepBy(u, du, at + m - 1);
    // The piece reads the texels xMin .. xEnd - 1 (each held inside).
    const int xMin = (ua < ub ? ua : ub) >> 16, xEnd = ((ua < ub ? ub : ua) >> 16) + 2;
    const int inFirst = xMin < 0 ? 0 : xMin, inEnd = xEnd > lastX + 1 ? lastX + 1 : xEnd;
    if (inFirst < inEnd) MixRowsInto(line + (inFirst - xMin), ra, rb, inFirst, inEnd - inFirst, fy);
    // The row below the pair, which the next span down adds when it moves on a texel.
    PrefetchPixels(rc, inFirst, inEnd);
    // Left and right of the texture, its first and last column's texel.
    if (xMin < 0) {
      uint32_t edge;
      MixRowsInto(&edge, ra, rb, 0, 1, fy);
      for (int x = xMin; x < 0 && x < xEnd; ++x) line[x - xMin] = edge;
    }
    if (xEnd > lastX + 1) {
      uint32_t edge;
      MixRowsInto(&edge, ra, rb, lastX, 1, fy);
      for (int x = xMin > lastX + 1 ? xMin : lastX + 1; x < xEnd; ++x) line[x - xMin] = edge;
    }
    Store(line + (xEnd - xMin), Zero());
    Store(line + (xEnd - xMin) + kPixels, Zero());
    V us = _mm512_add_epi32(Set32(static_cast<uint32_t>(ua)), laneSteps);
    uint32_t* out = dst + at;
    for (int i = 0; i < m; i += kPixels) {
      const bool full = m - i >= kPixels;
      const int count = full ? kPixels : m - i;
      const __mmask16 keep = FirstLanes(count);
      const V d = full ? Load(out + i) : _mm512_maskz_loadu_epi32(keep, out + i);
      if (Settled<Mode>(d, keep)) {
        us = _mm512_add_epi32(us, stepBlock);
        continue;
      }
      // The block's first texel: its first pixel's, or its last one's when
      // the span runs right to left.
      const int base = StepBy(ua, du, du >= 0 ? i : i + count - 1) >> 16;
      const V index = _mm512_sub_epi32(Sra32(us, 16), Set32(static_cast<uint32_t>(base)));
      const V l0 = _mm512_loadu_si512(line + (base - xMin)), l1 = _mm512_loadu_si512(line + (base - xMin) + kPixels);
      const V left = _mm512_permutex2var_epi32(l0, index, l1);
      const V right = _mm512_permutex2var_epi32(l0, _mm512_add_epi32(index, one), l1);
      const V fx = DoubledFractionBytes(us);
      Split s{LerpHalves(And(left, low), And(right, low), fx), LerpHalves(Srl16(left, 8), Srl16(right, 8), fx)};
      s.ag = Or(s.ag, alphaOrAg);
      const V r = BlendSplit<Mode, Flags>(s, d, scaleRb, scaleAg, amount);
      if (full) {
        Store(out + i, r);
      } else {
        _mm512_mask_storeu_epi32(out + i, keep, r);
      }
      us = _mm512_add_epi32(us, stepBlock);
    }
  }
}

// Spans along a texture row one texel a pixel (du = 1, dv = 0) of a texture
// clamped across: the two rows are mixed sixteen columns at a time (columns
// left and right of the texture held at its first and last one), and each
// pixel mixes its column with the next one (the next sixteen's first
// shifted in) by the span's one fraction and is blended, in registers with
// no line between: the pixels of the AVX2 row loop (RowBlendSpan).
template <int Mode, int Flags, int WrapV>
AVX512_CODE void RowBlendSpan(uint32_t* dst, const Texture& t, int32_t u, int32_t v, int32_t, int32_t, int n,
                              const BlendConsts& k) {
  const int y0 = v >> 16;
  const uint32_t* ra = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0, t.height)) * t.pitch;
  const uint32_t* rb = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0 + 1, t.height)) * t.pitch;
  const V fy = Set16(((v >> 8) & 0xFF) * 2), fx = Set16(((u >> 8) & 0xFF) * 2);
  const V low = Set32(0x00FF00FFu);
  const V alphaOrAg = Set32(k.ignoreAlpha ? 0x00FF0000u : 0u);
  const V scaleRb = Set32(static_cast<uint32_t>(k.scaleB) | (static_cast<uint32_t>(k.scaleR) << 16));
  const V scaleAg = Set32(static_cast<uint32_t>(k.scaleG) | (255u << 16));
  const V amount = Set16(k.amount);
  const V lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const int w = t.width;
  // The two rows' texels a and b mixed, split.
  auto mix = [&](V a, V b) AVX512_CODE {
    return Split{LerpHalves(And(a, low), And(b, low), fy), LerpHalves(Srl16(a, 8), Srl16(b, 8), fy)};
  };
  const Split left = mix(Set32(ra[0]), Set32(rb[0])), right = mix(Set32(ra[w - 1]), Set32(rb[w - 1]));
  // The mixed columns c .. c + 15, each held inside the texture.
  auto columns = [&](int c) AVX512_CODE {
    if (c >= 0 && c <= w - kPixels) return mix(Load(ra + c), Load(rb + c));
    const V at = _mm512_add_epi32(Set32(static_cast<uint32_t>(c)), lane);
    const __mmask16 before = _mm512_cmplt_epi32_mask(at, Zero());
    const __mmask16 inside =
        _mm512_mask_cmplt_epi32_mask(static_cast<__mmask16>(~before), at, Set32(static_cast<uint32_t>(w)));
    const Split m = mix(_mm512_maskz_loadu_epi32(inside, ra + c), _mm512_maskz_loadu_epi32(inside, rb + c));
    return Split{_mm512_mask_mov_epi32(_mm512_mask_mov_epi32(right.rb, before, left.rb), inside, m.rb),
                 _mm512_mask_mov_epi32(_mm512_mask_mov_epi32(right.ag, before, left.ag), inside, m.ag)};
  };
  const int x = u >> 16;
  // The row below the pair, which the next span down adds when it moves on a texel.
  PrefetchPixels(t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0 + 2, t.height)) * t.pitch, x < 0 ? 0 : x,
                 x + n + 1 > w ? w : x + n + 1);
  Split here = columns(x);
  for (int i = 0; i < n; i += kPixels) {
    const Split next = columns(x + i + kPixels);
    const bool full = n - i >= kPixels;
    const __mmask16 keep = FirstLanes(n - i);
    const V d = full ? Load(dst + i) : _mm512_maskz_loadu_epi32(keep, dst + i);
    if (!Settled<Mode>(d, keep)) {
      // Each pixel's column and the one right of it.
      const V rb1 = _mm512_maskz_alignr_epi32(kAll, next.rb, here.rb, 1);
      const V ag1 = _mm512_maskz_alignr_epi32(kAll, next.ag, here.ag, 1);
      const Split s{LerpHalves(here.rb, rb1, fx), Or(LerpHalves(here.ag, ag1, fx), alphaOrAg)};
      const V r = BlendSplit<Mode, Flags>(s, d, scaleRb, scaleAg, amount);
      if (full) {
        Store(dst + i, r);
      } else {
        _mm512_mask_storeu_epi32(dst + i, keep, r);
      }
    }
    here = next;
  }
}

// Source pixels blended onto dst sixteen at a time, the last ones under a
// mask: the pixels of the AVX2 and SSE2 BlendSpan (render_blend.inc), with
// its tests on long spans for blocks whose source pixels are all clear
// (left alone) or all opaque under a plain copy (stored as they are).
template <int Mode, int Flags>
AVX512_CODE void BlendSpan(uint32_t* dst, const uint32_t* src, int n, const BlendConsts& k) {
  const V alphaOr = Set32(k.ignoreAlpha ? 0xFF000000u : 0u), alphaMask = Set32(0xFF000000u);
  const V scaleRb = Set32(static_cast<uint32_t>(k.scaleB) | (static_cast<uint32_t>(k.scaleR) << 16));
  const V scaleAg = Set32(static_cast<uint32_t>(k.scaleG) | (255u << 16));
  const V amount = Set16(k.amount);
  constexpr bool kCopiesOpaque = (Mode == BLEND_NONE || Mode == BLEND_ALPHA) && (Flags & kScaled) == 0 &&
                                 (Mode == BLEND_NONE || (Flags & kFullAmount) != 0);
  // Short spans (sprites) blend every block, as render_blend.inc's do.
  const bool tested = n >= 64;
  for (int i = 0; i < n; i += kPixels) {
    const bool full = n - i >= kPixels;
    const __mmask16 keep = FirstLanes(n - i);
    const V s = Or(full ? Load(src + i) : _mm512_maskz_loadu_epi32(keep, src + i), alphaOr);
    if (full && tested) {
      if (_mm512_test_epi32_mask(s, alphaMask) == 0) continue;
      if (kCopiesOpaque && _mm512_cmpeq_epi32_mask(And(s, alphaMask), alphaMask) == 0xFFFF) {
        Store(dst + i, s);
        continue;
      }
    }
    const V d = full ? Load(dst + i) : _mm512_maskz_loadu_epi32(keep, dst + i);
    const V r = BlendSplit<Mode, Flags>(SplitPixels(s), d, scaleRb, scaleAg, amount);
    if (full) {
      Store(dst + i, r);
    } else {
      _mm512_mask_storeu_epi32(dst + i, keep, r);
    }
  }
}

template <int Mode>
BlendSpanFn PickBlendFlags(int flags) {
  switch (flags & 7) {
    case 0: return BlendSpan<Mode, 0>;
    case 1: return BlendSpan<Mode, 1>;
    case 2: return BlendSpan<Mode, 2>;
    case 3: return BlendSpan<Mode, 3>;
    case 4: return BlendSpan<Mode, 4>;
    case 5: return BlendSpan<Mode, 5>;
    case 6: return BlendSpan<Mode, 6>;
    default: return BlendSpan<Mode, 7>;
  }
}

// [repeats down] for a mode and flags.
template <int Mode>
const SampleBlendFn* PickRowFlags(int flags) {
  static constexpr SampleBlendFn kLoops[8][2] = {
      {RowBlendSpan<Mode, 0, kClamp>, RowBlendSpan<Mode, 0, kRepeat>},
      {RowBlendSpan<Mode, 1, kClamp>, RowBlendSpan<Mode, 1, kRepeat>},
      {RowBlendSpan<Mode, 2, kClamp>, RowBlendSpan<Mode, 2, kRepeat>},
      {RowBlendSpan<Mode, 3, kClamp>, RowBlendSpan<Mode, 3, kRepeat>},
      {RowBlendSpan<Mode, 4, kClamp>, RowBlendSpan<Mode, 4, kRepeat>},
      {RowBlendSpan<Mode, 5, kClamp>, RowBlendSpan<Mode, 5, kRepeat>},
      {RowBlendSpan<Mode, 6, kClamp>, RowBlendSpan<Mode, 6, kRepeat>},
      {RowBlendSpan<Mode, 7, kClamp>, RowBlendSpan<Mode, 7, kRepeat>},
  };
  return kLoops[flags & 7];
}

// [repeats down] for a mode and flags.
template <int Mode>
const SampleBlendFn* PickStretchFlags(int flags) {
  static constexpr SampleBlendFn kLoops[8][2] = {
      {StretchRowSpan<Mode, 0, kClamp>, StretchRowSpan<Mode, 0, kRepeat>},
      {StretchRowSpan<Mode, 1, kClamp>, StretchRowSpan<Mode, 1, kRepeat>},
      {StretchRowSpan<Mode, 2, kClamp>, StretchRowSpan<Mode, 2, kRepeat>},
      {StretchRowSpan<Mode, 3, kClamp>, StretchRowSpan<Mode, 3, kRepeat>},
      {StretchRowSpan<Mode, 4, kClamp>, StretchRowSpan<Mode, 4, kRepeat>},
      {StretchRowSpan<Mode, 5, kClamp>, StretchRowSpan<Mode, 5, kRepeat>},
      {StretchRowSpan<Mode, 6, kClamp>, StretchRowSpan<Mode, 6, kRepeat>},
      {StretchRowSpan<Mode, 7, kClamp>, StretchRowSpan<Mode, 7, kRepeat>},
  };
  return kLoops[flags & 7];
}

// [nearest, bilinear] batch loops for a mode and flags.
template <int Mode>
const SpanBatchFn* PickBatchFlags(int flags) {
  static constexpr SpanBatchFn kLoops[8][2] = {
      {SampleBlendSpans<Mode, 0, false>, SampleBlendSpans<Mode, 0, true>},
      {SampleBlendSpans<Mode, 1, false>, SampleBlendSpans<Mode, 1, true>},
      {SampleBlendSpans<Mode, 2, false>, SampleBlendSpans<Mode, 2, true>},
      {SampleBlendSpans<Mode, 3, false>, SampleBlendSpans<Mode, 3, true>},
      {SampleBlendSpans<Mode, 4, false>, SampleBlendSpans<Mode, 4, true>},
      {SampleBlendSpans<Mode, 5, false>, SampleBlendSpans<Mode, 5, true>},
      {SampleBlendSpans<Mode, 6, false>, SampleBlendSpans<Mode, 6, true>},
      {SampleBlendSpans<Mode, 7, false>, SampleBlendSpans<Mode, 7, true>},
  };
  return kLoops[flags & 7];
}

}  // namespace

const SampleBlendFn* PickOnePassAvx512(int mode, int flags) { return PickOnePassLoops(mode, flags); }

const SpanBatchFn* PickOnePassBatchAvx512(int mode, int flags) {
  switch (mode) {
    case BLEND_NONE: return PickBatchFlags<BLEND_NONE>(flags);
    case BLEND_ALPHA: return PickBatchFlags<BLEND_ALPHA>(flags);
    case BLEND_ADD: return PickBatchFlags<BLEND_ADD>(flags);
    case BLEND_SUB: return PickBatchFlags<BLEND_SUB>(flags);
    case BLEND_MUL: return PickBatchFlags<BLEND_MUL>(flags);
    case BLEND_MUL_ALPHA: return PickBatchFlags<BLEND_MUL_ALPHA>(flags);
    case BLEND_INV_DEST: return PickBatchFlags<BLEND_INV_DEST>(flags);
    case BLEND_INV_SRC: return PickBatchFlags<BLEND_INV_SRC>(flags);
    default: return nullptr;
  }
}

const SampleBlendFn* PickOnePassRepeatAvx512(int mode, int flags) {
  switch (mode) {
    case BLEND_NONE: return PickRepeatMode<BLEND_NONE>(flags);
    case BLEND_ALPHA: return PickRepeatMode<BLEND_ALPHA>(flags);
    case BLEND_ADD: return PickRepeatMode<BLEND_ADD>(flags);
    case BLEND_SUB: return PickRepeatMode<BLEND_SUB>(flags);
    case BLEND_MUL: return PickRepeatMode<BLEND_MUL>(flags);
    case BLEND_MUL_ALPHA: return PickRepeatMode<BLEND_MUL_ALPHA>(flags);
    case BLEND_INV_DEST: return PickRepeatMode<BLEND_INV_DEST>(flags);
    case BLEND_INV_SRC: return PickRepeatMode<BLEND_INV_SRC>(flags);
    default: return nullptr;
  }
}

BlendSpanFn PickBlendAvx512(int mode, int flags) {
  switch (mode) {
    case BLEND_NONE: return PickBlendFlags<BLEND_NONE>(flags);
    case BLEND_ALPHA: return PickBlendFlags<BLEND_ALPHA>(flags);
    case BLEND_ADD: return PickBlendFlags<BLEND_ADD>(flags);
    case BLEND_SUB: return PickBlendFlags<BLEND_SUB>(flags);
    case BLEND_MUL: return PickBlendFlags<BLEND_MUL>(flags);
    case BLEND_MUL_ALPHA: return PickBlendFlags<BLEND_MUL_ALPHA>(flags);
    case BLEND_INV_DEST: return PickBlendFlags<BLEND_INV_DEST>(flags);
    case BLEND_INV_SRC: return PickBlendFlags<BLEND_INV_SRC>(flags);
    default: return nullptr;
  }
}

const SampleBlendFn* PickOnePassRowsAvx512(int mode, int flags) {
  switch (mode) {
    case BLEND_NONE: return PickRowFlags<BLEND_NONE>(flags);
    case BLEND_ALPHA: return PickRowFlags<BLEND_ALPHA>(flags);
    case BLEND_ADD: return PickRowFlags<BLEND_ADD>(flags);
    case BLEND_SUB: return PickRowFlags<BLEND_SUB>(flags);
    case BLEND_MUL: return PickRowFlags<BLEND_MUL>(flags);
    case BLEND_MUL_ALPHA: return PickRowFlags<BLEND_MUL_ALPHA>(flags);
    case BLEND_INV_DEST: return PickRowFlags<BLEND_INV_DEST>(flags);
    case BLEND_INV_SRC: return PickRowFlags<BLEND_INV_SRC>(flags);
    default: return nullptr;
  }
}

const SampleBlendFn* PickStretchRowsAvx512(int mode, int flags) {
  switch (mode) {
    case BLEND_NONE: return PickStretchFlags<BLEND_NONE>(flags);
    case BLEND_ALPHA: return PickStretchFlags<BLEND_ALPHA>(flags);
    case BLEND_ADD: return PickStretchFlags<BLEND_ADD>(flags);
    case BLEND_SUB: return PickStretchFlags<BLEND_SUB>(flags);
    case BLEND_MUL: return PickStretchFlags<BLEND_MUL>(flags);
    case BLEND_MUL_ALPHA: return PickStretchFlags<BLEND_MUL_ALPHA>(flags);
    case BLEND_INV_DEST: return PickStretchFlags<BLEND_INV_DEST>(flags);
    case BLEND_INV_SRC: return PickStretchFlags<BLEND_INV_SRC>(flags);
    default: return nullptr;
  }
}

ShadedPieceListFn PickShadedPieceListAvx512(int mode, int flags) { return PickPieceListLoop(mode, flags); }
ShadedPieceListFn PickWidePieceListAvx512(int mode, int flags) { return PickWideListLoop(mode, flags); }
ShadedEdgeListFn PickShadedEdgeListAvx512(int mode, int flags) { return PickEdgeListLoop(mode, flags); }

}  // namespace render::avx512
