// The renderer's inner loops: sampling a span of texels and blending a span of
// source pixels onto the destination. Both are specialised at compile time
// (sampling by filter and wrap, blending by mode), so no loop switches per
// pixel. Pixels are 0xAARRGGBB; the SIMD code works on two pixels at a time
// in 16-bit lanes (b, g, r, a, b, g, r, a).
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/render.h"

namespace render {

// ---------------------------------------------------------------------------
// Blending
// ---------------------------------------------------------------------------
//
// The formulas, once. Per colour channel, with s the source (after the colour
// scale), d the destination, sa the source alpha (255 when the draw ignores
// transparency) and A the blend amount 0..255:
//
//   a = sa                      for BLEND_NONE
//   a = [sa * A / 255]          for every other mode
//   NONE, ALPHA   c = [(s * a + d * (255 - a)) / 255]
//   ADD           c = min(255, d + [s * a / 255])
//   SUB           c = max(0,   d - [s * a / 255])
//   MUL, MUL_ALPHA
//                 m = [(s * a + 255 * (255 - a)) / 255]   (the source faded to white by a)
//                 c = [d * m / 255]
//   INV_DEST      r = [s * (255 - d) / 255];  c = [(r * a + d * (255 - a)) / 255]
//   INV_SRC       c = [((255 - s) * a + d * (255 - a)) / 255]
//
// [x / 255] rounds to nearest. Destination alpha: NONE, ALPHA, ADD and INV_SRC
// lay the source over it, da' = a + [da * (255 - a) / 255]; SUB, MUL,
// MUL_ALPHA and INV_DEST keep it. (Opaque targets thus stay at 255.)
// The colour scale multiplies each source colour channel: s = [s * scale / 255].
// With a = 0 every mode leaves the destination as it was, and ADD leaves a
// white destination (0xFFFFFFFF) white whatever the source.

struct Texture;
struct BlendConsts;

// Samples n pixels of a texture, from (u, v) by (du, dv) (as the samplers
// below, clamped or repeating as the loop is made for), and blends them
// straight onto dst: one pass, no span buffer.
using SampleBlendFn = void (*)(uint32_t* dst, const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n,
                               const BlendConsts& k);

// One span of a batch drawn by one call of a batch loop (SpanBatchFn): n
// pixels (at least 1) at dst from (u, v) (16.16), by the batch's steps.
struct BatchSpan {
  uint32_t* dst;
  int32_t u, v;
  int n;
};

// Draws each span of a batch as the one-pass loop of the same blend and
// filter draws it on its own (SampleBlendFn), all by the steps (du, dv).
using SpanBatchFn = void (*)(const BatchSpan* spans, int count, const Texture& t, int32_t du, int32_t dv,
                             const BlendConsts& k);

// The one-pass loops of one blend mode and loop flags (BlendConsts::loops).
struct OnePassLoops {
  // Those of a clamped texture, nearest then bilinear; nullptr where there
  // are none (spans then sample into a buffer and blend it).
  const SampleBlendFn* onePass = nullptr;
  // Those of textures that repeat, [wrap - 1][filter] with wrap 1 (across),
  // 2 (down) or 3 (both): nearest then bilinear for each; or nullptr.
  const SampleBlendFn* onePassRepeat = nullptr;
  // Those of bilinear spans along a texture row one texel per pixel (du = 1,
  // dv = 0) of a texture clamped across, [repeats down]; or nullptr (such
  // spans then mix the two rows into a line, sample it into a buffer and
  // blend that).
  const SampleBlendFn* onePassRows = nullptr;
  // Those of such spans at any other step up to two texels a pixel
  // (PickStretchRowsAvx512), [repeats down]; or nullptr.
  const SampleBlendFn* onePassStretch = nullptr;
  // The batch loops of onePass (nearest then bilinear), or nullptr.
  const SpanBatchFn* onePassBatch = nullptr;
};

// No one-pass loops at all.
inline constexpr OnePassLoops kNoOnePassLoops{};

// What a blend loop needs of the drawing state (0..255 each).
struct BlendConsts {
  int scaleR = 255, scaleG = 255, scaleB = 255;
  int amount = 255;
  bool ignoreAlpha = false;  // every source pixel counts as opaque
  // The one-pass loops of this blend, in a table that lives as long as the
  // program (one pointer keeps these constants, which every kept draw
  // carries, to half a cache line).
  const OnePassLoops* loops = &kNoOnePassLoops;
};

constexpr bool IsSourceOver(int mode) {
  return mode == BLEND_NONE || mode == BLEND_ALPHA || mode == BLEND_ADD || mode == BLEND_INV_SRC;
}

// Flags of a specialised blend loop.
enum BlendFlags : int {
  kScaled = 1,      // a colour scale other than white is in force
  kFullAmount = 2,  // the amount is 255 (a = sa)
  kDstOpaque = 4,   // the destination has no alpha: it stays 255
};

// The flags of the loop that blends with these constants.
constexpr int BlendLoopFlags(int amount, int scaleR, int scaleG, int scaleB, bool dstOpaque) {
  return (scaleR != 255 || scaleG != 255 || scaleB != 255 ? kScaled : 0) | (amount == 255 ? kFullAmount : 0) |
         (dstOpaque ? kDstOpaque : 0);
}

// Blends n source pixels onto dst.
using BlendSpanFn = void (*)(uint32_t* dst, const uint32_t* src, int n, const BlendConsts& k);

// Every routine that uses AVX2 carries this attribute, lambdas included, and
// nothing else is built for AVX2: the inline routines of this header and of the
// standard library stay plain x86-64 even where the AVX2 files instantiate
// them, so the processor check alone decides whether AVX2 code runs. (A
// file-wide -mavx2 would let the linker keep an AVX2 copy of such a routine
// for every caller.)
#define AVX2_CODE __attribute__((target("avx2")))
// The same for AVX-512 (F, BW and VL, checked together at run time).
#define AVX512_CODE __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

// The loops of each instruction set (render_blend_*.cpp); nullptr for an
// unknown mode.
namespace sse2 {
BlendSpanFn PickBlendSse2(int mode, int flags);
// The one-pass loops of a blend, [wrap][filter] (wrap 0: clamped; see
// OnePassLoops::onePassRepeat for the others).
const SampleBlendFn* PickOnePassSse2(int mode, int flags);
}  // namespace sse2
namespace avx2 {
BlendSpanFn PickBlendAvx2(int mode, int flags);
// The one-pass loops of a blend (see SampleBlendFn): nearest, bilinear.
const SampleBlendFn* PickOnePassAvx2(int mode, int flags);
// Those of repeating textures, as OnePassLoops::onePassRepeat.
const SampleBlendFn* PickOnePassRepeatAvx2(int mode, int flags);
// Those of bilinear spans along a texture row, as OnePassLoops::onePassRows.
const SampleBlendFn* PickOnePassRowsAvx2(int mode, int flags);
}  // namespace avx2
namespace avx512 {
// The one-pass loops of a clamped texture, as PickOnePassAvx2's.
const SampleBlendFn* PickOnePassAvx512(int mode, int flags);
// The one-pass loops of bilinear spans along a texture row (dv = 0) of a
// texture clamped across, at most kStretchRowsMaxStep a pixel, [repeats
// down]; nullptr for an unknown mode.
constexpr int32_t kStretchRowsMaxStep = 2 << 16;  // two texels (16.16)
const SampleBlendFn* PickStretchRowsAvx512(int mode, int flags);
// The blend loops, as PickBlendAvx2's.
BlendSpanFn PickBlendAvx512(int mode, int flags);
// The one-pass loops of repeating textures, as PickOnePassRepeatAvx2's.
const SampleBlendFn* PickOnePassRepeatAvx512(int mode, int flags);
// Those of spans along a row one texel a pixel, as PickOnePassRowsAvx2's.
const SampleBlendFn* PickOnePassRowsAvx512(int mode, int flags);
// The batch loops of PickOnePassAvx512's: nearest, bilinear.
const SpanBatchFn* PickOnePassBatchAvx512(int mode, int flags);
}  // namespace avx512

// Pieces of a row of a 3-D span (render_3d.cpp), a field per array (they
// are listed eight at a time): piece k covers the pixels row + x[k] ..
// x[k] + length[k] - 1 (length 1..8 in a shaded span, up to 16 in a span of
// one colour) from (fu, fv) by (fdu, fdv) (16.16, half texel taken off),
// each reading its bilinear texel pairs inside the texture (those of the
// edge loops may reach past it), blended with its own colour scale and
// amount (as BlendConsts: blue | red << 16, green | 255 << 16, and the
// amount in both 16-bit halves).
struct ShadedPieceList {
  static constexpr int kMost = 48;
  alignas(32) int32_t x[kMost], length[kMost], fu[kMost], fv[kMost], fdu[kMost], fdv[kMost];
  alignas(32) uint32_t scaleRb[kMost], scaleAg[kMost], amount[kMost];
};
// Samples and blends count pieces (none overlapping, in any order) of a row
// of the target, of one blend mode and flags: two pieces per step (the
// loop of pieces of one colour, one).
// ignoreAlpha as BlendConsts::ignoreAlpha.
using ShadedPieceListFn = void (*)(uint32_t* row, const Texture& t, const ShadedPieceList& pieces, int count,
                                   bool ignoreAlpha);
namespace avx512 {
// The loop of a blend mode and flags; nullptr for an unknown mode.
ShadedPieceListFn PickShadedPieceListAvx512(int mode, int flags);
// The loop of pieces of up to sixteen pixels of one colour.
ShadedPieceListFn PickWidePieceListAvx512(int mode, int flags);
}  // namespace avx512
// The same for pieces whose texels reach past the texture's edges, wrapped
// (repeatU, repeatV) or held there.
using ShadedEdgeListFn = void (*)(uint32_t* row, const Texture& t, const ShadedPieceList& pieces, int count,
                                  bool ignoreAlpha, bool repeatU, bool repeatV);
namespace avx512 {
ShadedEdgeListFn PickShadedEdgeListAvx512(int mode, int flags);
}

// The blend routine and constants for a draw. scale* and amount are 0..255.
// Returns nullptr when the draw changes nothing.
BlendSpanFn PickBlend(int mode, int amount, int scaleR, int scaleG, int scaleB, bool ignoreAlpha, bool dstOpaque,
                      BlendConsts* k);

// ---------------------------------------------------------------------------
// Sampling
// ---------------------------------------------------------------------------

// Which texels of a texture are clear (alpha 0), in square tiles of
// 1 << shift texels: the counts of tiles holding a texel that is not clear,
// summed from the top-left corner ((tiles across + 1) a row, a first row and
// column of zeros; one count more past the last, 0), so a rectangle of texels
// is asked about at once. Pixels that read only clear texels come out with
// alpha 0, which every blend leaves alone (colour and alpha: an opaque
// target's pixels have alpha 255 already), so the loops may skip them.
struct ClearMap {
  const uint16_t* sums = nullptr;
  int pitch = 0;  // tiles across + 1
  int shift = 0;
  int width = 0, height = 0;  // the texture's, in texels
  float clearShare = 0;       // the share of its tiles that are clear
};

struct Texture {
  const uint32_t* pixels;
  int pitch;
  int width;
  int height;
  // 1: the texels lie in a frame of copies of their edge texels, one texel
  // wide all round (FramedTexels), so a bilinear pixel at column -1 or w - 1
  // (row -1 or h - 1) may read its pair as it stands: the clamped reads give
  // the same texels. 0: no frame.
  int frame = 0;
  // Where the texels are clear, for loops that skip blocks of pixels reading
  // only clear texels; nullptr: none are skipped.
  const ClearMap* clear = nullptr;
};

// Whether bilinear pixels at whole texels c0 and c1 (and every one between)
// read their texel pairs as they stand: each from -frame up to
// last - 1 + frame, last being the texture's last column (or row).
inline bool PairsInside(int32_t c0, int32_t c1, unsigned last, int frame) {
  const unsigned limit = last + 2 * static_cast<unsigned>(frame);
  return static_cast<unsigned>(c0 + frame) < limit && static_cast<unsigned>(c1 + frame) < limit;
}

enum WrapKind { kClamp = 0, kRepeat = 1 };

template <int Wrap>
inline int WrapIndex(int i, int n) {
  if constexpr (Wrap == kRepeat) {
    i %= n;
    return i < 0 ? i + n : i;
  } else {
    return i < 0 ? 0 : (i >= n ? n - 1 : i);
  }
}

// a + k * d for coordinates of lanes that may lie past a span's end, where
// the sum can leave 32 bits: it wraps, and the lanes that use it are never
// stored.
inline int32_t StepBy(int32_t a, int32_t d, int k) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(d) * static_cast<uint32_t>(k));
}

// Asks for the cache lines of row[first .. end - 1] ahead of their reads: a
// large texture's or layer's rows are not in the cache when a span first
// reads them, and a row that the next span down reads can be on its way
// while this one is drawn. A hint only: no pixel depends on it.
inline void PrefetchPixels(const uint32_t* row, int first, int end) {
  if (first >= end) return;
  for (int x = first; x < end; x += 16) __builtin_prefetch(row + x);
  __builtin_prefetch(row + end - 1);
}

// Whether every position of a span of n from (u, v) by (du, dv) fits 32 bits.
inline bool SpanFits(int32_t u, int32_t v, int32_t du, int32_t dv, int n) {
  const int64_t ue = u + int64_t{du} * (n - 1), ve = v + int64_t{dv} * (n - 1);
  return ue == static_cast<int32_t>(ue) && ve == static_cast<int32_t>(ve);
}

// A 16.16 coordinate where the texture repeats, moved by whole turns of it
// (size texels, at most 8192) into 0 .. size << 16: the same texels and
// fractions. Where it is clamped, the coordinate as it is.
template <int Wrap>
inline int32_t IntoFirstCopy(int32_t c, int size) {
  if constexpr (Wrap == kRepeat) {
    const int32_t turn = size << 16;
    if (static_cast<uint32_t>(c) >= static_cast<uint32_t>(turn)) {
      c %= turn;
      if (c < 0) c += turn;
    }
  }
  return c;
}

// Where the texture repeats: whether the coordinates a and b (16.16, the
// first and last of a run in its first copy) lie on texels 0 .. limit - 1,
// so the run does not cross the seam. Always true where it is clamped.
template <int Wrap>
inline bool SeamFree(int32_t a, int32_t b, int limit) {
  if constexpr (Wrap == kRepeat) {
    return static_cast<unsigned>(a >> 16) < static_cast<unsigned>(limit) &&
           static_cast<unsigned>(b >> 16) < static_cast<unsigned>(limit);
  } else {
    return true;
  }
}

// The texel nearest sampling picks at (u, v).
template <int WrapU, int WrapV>
inline uint32_t NearestTexel(const Texture& t, int32_t u, int32_t v) {
  return t.pixels[static_cast<intptr_t>(WrapIndex<WrapV>(v >> 16, t.height)) * t.pitch +
                  WrapIndex<WrapU>(u >> 16, t.width)];
}

// Texel coordinates are 16.16 fixed point. Nearest picks texel floor(u);
// bilinear interpolates around (u - 0.5, v - 0.5), the caller having
// subtracted the half texel already.
template <int WrapU, int WrapV>
void SampleNearest(const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n, uint32_t* out) {
  if (dv == 0) {
    const uint32_t* row = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(v >> 16, t.height)) * t.pitch;
    if (du == 65536 && WrapU == kClamp) {
      int x = u >> 16;
      if (x >= 0 && x + n <= t.width) {
        std::memcpy(out, row + x, static_cast<size_t>(n) * 4);
        return;
      }
    }
    // Exactly twice the size (the window's 2x present): each texel twice.
    if (du == 32768 && WrapU == kClamp && u >= 0 && ((u + (n - 1) * 32768) >> 16) < t.width) {
      int i = 0;
      if (u & 0x8000) {  // starts on a texel's second half
        out[i++] = row[u >> 16];
        u += 32768;
      }
      const uint32_t* s = row + (u >> 16);
      for (; i + 4 <= n; i += 4, s += 2) {
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi32(two, two));
      }
      for (int k = 0; i < n; ++i, ++k) out[i] = s[k >> 1];
      return;
    }
    for (int i = 0; i < n; ++i, u += du) out[i] = row[WrapIndex<WrapU>(u >> 16, t.width)];
    return;
  }
  for (int i = 0; i < n; ++i, u += du, v += dv)
    out[i] = t.pixels[static_cast<intptr_t>(WrapIndex<WrapV>(v >> 16, t.height)) * t.pitch +
                      WrapIndex<WrapU>(u >> 16, t.width)];
}

// Interpolates the 2x2 texels (two per row, each row as 8 bytes) by the
// 8-bit fractions fx, fy.
inline uint32_t Bilerp(__m128i top, __m128i bot, int fx, int fy) {
  const __m128i zero = _mm_setzero_si128();
  top = _mm_unpacklo_epi8(top, zero);
  bot = _mm_unpacklo_epi8(bot, zero);
  const __m128i wy = _mm_set1_epi16(static_cast<int16_t>(fy));
  const __m128i iwy = _mm_set1_epi16(static_cast<int16_t>(256 - fy));
  const __m128i col = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, iwy), _mm_mullo_epi16(bot, wy)), 8);
  // Lanes 0..3 weigh the left texel by 256 - fx, lanes 4..7 the right one by fx.
  __m128i wx = _mm_cvtsi32_si128((256 - fx) | (fx << 16));
  wx = _mm_shufflelo_epi16(wx, 0x50);
  wx = _mm_unpacklo_epi32(wx, wx);
  const __m128i prod = _mm_mullo_epi16(col, wx);
  const __m128i sum = _mm_srli_epi16(_mm_add_epi16(prod, _mm_srli_si128(prod, 8)), 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
}

// One bilinear pixel at (u, v) (16.16, half texel already subtracted), its
// texels clamped or wrapped where they leave the texture.
template <int WrapU, int WrapV>
inline uint32_t BilinearPixel(const Texture& t, int32_t pu, int32_t pv) {
  const int x0 = pu >> 16, y0 = pv >> 16;
  const int fx = (pu >> 8) & 0xFF, fy = (pv >> 8) & 0xFF;
  if (static_cast<unsigned>(x0) < static_cast<unsigned>(t.width - 1) &&
      static_cast<unsigned>(y0) < static_cast<unsigned>(t.height - 1)) {
    const uint32_t* r0 = t.pixels + static_cast<intptr_t>(y0) * t.pitch + x0;
    return Bilerp(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)),
                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + t.pitch)), fx, fy);
  }
  const int xa = WrapIndex<WrapU>(x0, t.width), xb = WrapIndex<WrapU>(x0 + 1, t.width);
  const uint32_t* r0 = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0, t.height)) * t.pitch;
  const uint32_t* r1 = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0 + 1, t.height)) * t.pitch;
  return Bilerp(
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(r0[xa])), _mm_cvtsi32_si128(static_cast<int>(r0[xb]))),
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(r1[xa])), _mm_cvtsi32_si128(static_cast<int>(r1[xb]))), fx,
      fy);
}

template <int WrapU, int WrapV>
void SampleBilinear(const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n, uint32_t* out) {
  const unsigned lastX = static_cast<unsigned>(t.width - 1), lastY = static_cast<unsigned>(t.height - 1);
  if (dv == 0 && WrapU == kClamp && n > 0) {
    // A span along a texture row (scaled but not turned, as the window's
    // present): mix the two rows once into a line, then only across.
    const int64_t uLast = static_cast<int64_t>(u) + static_cast<int64_t>(du) * (n - 1);
    const int xMin = static_cast<int>(std::min<int64_t>(u, uLast) >> 16);
    const int xMax = static_cast<int>(std::max<int64_t>(u, uLast) >> 16) + 1;
    constexpr int kLine = 1024;
    if (xMax - xMin < kLine) {
      alignas(16) uint32_t line[kLine + 4];
      const int y0 = v >> 16, fy = (v >> 8) & 0xFF;
      const uint32_t* ra = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0, t.height)) * t.pitch;
      const uint32_t* rb = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0 + 1, t.height)) * t.pitch;
      const __m128i zero = _mm_setzero_si128();
      const __m128i wy = _mm_set1_epi16(static_cast<int16_t>(fy));
      const __m128i iwy = _mm_set1_epi16(static_cast<int16_t>(256 - fy));
      auto mix = [&](__m128i a, __m128i b) {
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), iwy),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wy)),
                                          8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), iwy),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wy)),
                                          8);
        return _mm_packus_epi16(lo, hi);
      };
      auto mixOne = [&](int x) {
        const int cx = WrapIndex<kClamp>(x, t.width);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(
            mix(_mm_cvtsi32_si128(static_cast<int>(ra[cx])), _mm_cvtsi32_si128(static_cast<int>(rb[cx])))));
      };
      int x = xMin;
      for (; x <= xMax && x < 0; ++x) line[x - xMin] = mixOne(x);  // left of the texture: its edge
      for (; x + 3 <= xMax && x + 4 <= t.width; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + (x - xMin)),
                         mix(_mm_loadu_si128(reinterpret_cast<const __m128i*>(ra + x)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(rb + x))));
      for (; x <= xMax; ++x) line[x - xMin] = mixOne(x);
      int i = 0;
      if (((2 * du) & 0xFFFF) == 0 && n >= 2) {
        // Every second pixel lands on the same fraction (exactly 2x and the
        // like): the weights are fixed, only the texels move.
        const int fa = (u >> 8) & 0xFF, fb = ((u + du) >> 8) & 0xFF;
        const __m128i wa = _mm_shufflelo_epi16(_mm_cvtsi32_si128((256 - fa) | (fa << 16)), 0x50);
        const __m128i wb = _mm_shufflelo_epi16(_mm_cvtsi32_si128((256 - fb) | (fb << 16)), 0x50);
        const __m128i wA = _mm_unpacklo_epi32(wa, wa), wB = _mm_unpacklo_epi32(wb, wb);
        const uint32_t* pa = line + ((u >> 16) - xMin);
        const uint32_t* pb = line + (((u + du) >> 16) - xMin);
        const int step = (2 * du) >> 16;
        for (; i + 2 <= n; i += 2, pa += step, pb += step) {
          const __m128i pA =
              _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)), zero), wA);
          const __m128i pB =
              _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb)), zero), wB);
          const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(pA, pB), _mm_unpackhi_epi64(pA, pB)), 8);
          _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, zero));
        }
        u += i * du;
      }
      for (; i + 2 <= n; i += 2, u += 2 * du) {  // two pixels per step
        const int ub = u + du;
        const __m128i pairA = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + ((u >> 16) - xMin)));
        const __m128i pairB = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + ((ub >> 16) - xMin)));
        const int fa = (u >> 8) & 0xFF, fb = (ub >> 8) & 0xFF;
        __m128i wa = _mm_shufflelo_epi16(_mm_cvtsi32_si128((256 - fa) | (fa << 16)), 0x50);
        __m128i wb = _mm_shufflelo_epi16(_mm_cvtsi32_si128((256 - fb) | (fb << 16)), 0x50);
        const __m128i pA = _mm_mullo_epi16(_mm_unpacklo_epi8(pairA, zero), _mm_unpacklo_epi32(wa, wa));
        const __m128i pB = _mm_mullo_epi16(_mm_unpacklo_epi8(pairB, zero), _mm_unpacklo_epi32(wb, wb));
        const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(pA, pB), _mm_unpackhi_epi64(pA, pB)), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, zero));
      }
      for (; i < n; ++i, u += du) {
        const int fx = (u >> 8) & 0xFF;
        const __m128i two =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + ((u >> 16) - xMin))), zero);
        __m128i wx = _mm_cvtsi32_si128((256 - fx) | (fx << 16));
        wx = _mm_shufflelo_epi16(wx, 0x50);
        wx = _mm_unpacklo_epi32(wx, wx);
        const __m128i prod = _mm_mullo_epi16(two, wx);
        const __m128i sum = _mm_srli_epi16(_mm_add_epi16(prod, _mm_srli_si128(prod, 8)), 8);
        out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
      }
      return;
    }
  }
  const __m128i zero = _mm_setzero_si128();
  auto weightsX = [](int fx) {  // 256 - fx in lanes 0..3, fx in lanes 4..7
    const __m128i w = _mm_shufflelo_epi16(_mm_cvtsi32_si128((256 - fx) | (fx << 16)), 0x50);
    return _mm_unpacklo_epi32(w, w);
  };
  int i = 0;
  while (i < n) {
    if (i + 2 <= n) {
      // Two pixels at once when both lie wholly inside the texture.
      const int xa = u >> 16, ya = v >> 16;
      const int xb = (u + du) >> 16, yb = (v + dv) >> 16;
      if (static_cast<unsigned>(xa) < lastX && static_cast<unsigned>(ya) < lastY && static_cast<unsigned>(xb) < lastX &&
          static_cast<unsigned>(yb) < lastY) {
        const uint32_t* pa = t.pixels + static_cast<intptr_t>(ya) * t.pitch + xa;
        const uint32_t* pb = t.pixels + static_cast<intptr_t>(yb) * t.pitch + xb;
        const __m128i top = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb)));
        const __m128i bot = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa + t.pitch)),
                                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb + t.pitch)));
        const int fya = (v >> 8) & 0xFF, fyb = ((v + dv) >> 8) & 0xFF;
        const __m128i colA = _mm_srli_epi16(
            _mm_add_epi16(
                _mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), _mm_set1_epi16(static_cast<int16_t>(256 - fya))),
                _mm_mullo_epi16(_mm_unpacklo_epi8(bot, zero), _mm_set1_epi16(static_cast<int16_t>(fya)))),
            8);
        const __m128i colB = _mm_srli_epi16(
            _mm_add_epi16(
                _mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), _mm_set1_epi16(static_cast<int16_t>(256 - fyb))),
                _mm_mullo_epi16(_mm_unpackhi_epi8(bot, zero), _mm_set1_epi16(static_cast<int16_t>(fyb)))),
            8);
        const __m128i pA = _mm_mullo_epi16(colA, weightsX((u >> 8) & 0xFF));
        const __m128i pB = _mm_mullo_epi16(colB, weightsX(((u + du) >> 8) & 0xFF));
        const __m128i sum = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(pA, pB), _mm_unpackhi_epi64(pA, pB)), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, zero));
        i += 2;
        u += 2 * du;
        v += 2 * dv;
        continue;
      }
    }
    out[i++] = BilinearPixel<WrapU, WrapV>(t, u, v);
    u += du;
    v += dv;
  }
}

using SampleFn = void (*)(const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n, uint32_t* out);

SampleFn PickSampler(bool bilinear, int wrapU, int wrapV);

// Whether the AVX2 loops are in use (the processor has AVX2 and
// GAME_RENDER_NO_AVX2 is not set).
bool UseAvx2();
// Whether the AVX-512 loops are in use where there are such loops: the AVX2
// loops are, the processor has AVX-512 F, BW and VL, and
// GAME_RENDER_NO_AVX512 is not set (the samplers that fill a span buffer
// stay AVX2's).
bool UseAvx512();

namespace avx2 {
// The bilinear sampler of SampleBilinear, four pixels at a time.
SampleFn PickBilinearAvx2(int wrapU, int wrapV);
}  // namespace avx2

}  // namespace render
