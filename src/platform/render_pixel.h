// The renderer's inner loops: sampling a span of texels and blending a span of
// source pixels onto the destination. Both are specialised at compile time
// (sampling by filter and wrap, blending by mode), so no loop switches per
// pixel. Pixels are 0xAARRGGBB; the SIMD code works on two pixels at a time
// in 16-bit lanes (b, g, r, a, b, g, r, a).
#pragma once

#include <emmintrin.h>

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
// With a = 0 every mode leaves the destination as it was.

struct BlendConsts {
  __m128i scale;     // 16-bit lanes: scaleB, scaleG, scaleR, 255 (twice)
  __m128i amount;    // 16-bit lanes: the amount (all eight)
  __m128i alphaOr;   // 0xFF000000 per pixel when the draw ignores transparency
  int amountScalar;
};

// Round-to-nearest division by 255 of 16-bit lanes holding 0..65025.
inline __m128i Div255(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i BroadcastAlpha(__m128i p16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(p16, 0xFF), 0xFF);
}

constexpr bool IsSourceOver(int mode) {
  return mode == BLEND_NONE || mode == BLEND_ALPHA || mode == BLEND_ADD || mode == BLEND_INV_SRC;
}

// Flags of a specialised blend loop.
enum BlendFlags : int {
  kScaled = 1,      // a colour scale other than white is in force
  kFullAmount = 2,  // the amount is 255 (a = sa)
  kDstOpaque = 4,   // the destination has no alpha: it stays 255
};

template <int Mode, int Flags>
inline __m128i Blend2(__m128i s, __m128i d, const BlendConsts& k) {
  const __m128i c255 = _mm_set1_epi16(255);
  if constexpr ((Flags & kScaled) != 0) s = Div255(_mm_mullo_epi16(s, k.scale));
  const __m128i sa = BroadcastAlpha(s);
  __m128i a;
  if constexpr (Mode == BLEND_NONE || (Flags & kFullAmount) != 0) {
    a = sa;
  } else {
    a = Div255(_mm_mullo_epi16(sa, k.amount));
  }
  const __m128i ia = _mm_sub_epi16(c255, a);
  __m128i c;
  if constexpr (Mode == BLEND_NONE || Mode == BLEND_ALPHA) {
    c = Div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
  } else if constexpr (Mode == BLEND_ADD) {
    c = _mm_min_epi16(_mm_add_epi16(d, Div255(_mm_mullo_epi16(s, a))), c255);
  } else if constexpr (Mode == BLEND_SUB) {
    c = _mm_subs_epu16(d, Div255(_mm_mullo_epi16(s, a)));
  } else if constexpr (Mode == BLEND_MUL || Mode == BLEND_MUL_ALPHA) {
    const __m128i m = Div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(c255, ia)));
    c = Div255(_mm_mullo_epi16(d, m));
  } else if constexpr (Mode == BLEND_INV_DEST) {
    const __m128i r = Div255(_mm_mullo_epi16(s, _mm_sub_epi16(c255, d)));
    c = Div255(_mm_add_epi16(_mm_mullo_epi16(r, a), _mm_mullo_epi16(d, ia)));
  } else {  // BLEND_INV_SRC
    c = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(c255, s), a), _mm_mullo_epi16(d, ia)));
  }
  if constexpr ((Flags & kDstOpaque) != 0) {
    return c;  // the alpha lane is forced to 255 after packing
  } else {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    __m128i outA;
    if constexpr (IsSourceOver(Mode)) {
      outA = _mm_add_epi16(a, Div255(_mm_mullo_epi16(BroadcastAlpha(d), ia)));
    } else {
      outA = d;
    }
    return _mm_or_si128(_mm_andnot_si128(alphaLanes, c), _mm_and_si128(alphaLanes, outA));
  }
}

template <int Mode, int Flags>
inline __m128i Blend4(__m128i s, __m128i d, const BlendConsts& k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = Blend2<Mode, Flags>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), k);
  const __m128i hi = Blend2<Mode, Flags>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), k);
  const __m128i r = _mm_packus_epi16(lo, hi);
  if constexpr ((Flags & kDstOpaque) != 0) return _mm_or_si128(r, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
  return r;
}

// Blends n source pixels onto dst.
template <int Mode, int Flags>
void BlendSpan(uint32_t* dst, const uint32_t* src, int n, const BlendConsts& k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), k.alphaOr);
    const __m128i sAlpha = _mm_and_si128(s, alphaMask);
    // Four fully transparent source pixels change nothing in any mode.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(sAlpha, zero)) == 0xFFFF) continue;
    if constexpr ((Mode == BLEND_NONE || Mode == BLEND_ALPHA) && (Flags & kScaled) == 0 &&
                  (Mode == BLEND_NONE || (Flags & kFullAmount) != 0)) {
      // Four opaque source pixels replace the destination.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(sAlpha, alphaMask)) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
        continue;
      }
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Blend4<Mode, Flags>(s, d, k));
  }
  if (i < n) {
    alignas(16) uint32_t sb[4] = {0, 0, 0, 0};
    alignas(16) uint32_t db[4] = {0, 0, 0, 0};
    const int rest = n - i;
    std::memcpy(sb, src + i, static_cast<size_t>(rest) * 4);
    std::memcpy(db, dst + i, static_cast<size_t>(rest) * 4);
    const __m128i s = _mm_or_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(sb)), k.alphaOr);
    const __m128i d = _mm_load_si128(reinterpret_cast<const __m128i*>(db));
    _mm_store_si128(reinterpret_cast<__m128i*>(db), Blend4<Mode, Flags>(s, d, k));
    std::memcpy(dst + i, db, static_cast<size_t>(rest) * 4);
  }
}

using BlendSpanFn = void (*)(uint32_t* dst, const uint32_t* src, int n, const BlendConsts& k);

// The blend routine and constants for a draw. scale* and amount are 0..255;
// modulate is an extra colour (0xAARRGGBB) multiplied into the scale and the
// amount (vertex colours). Returns nullptr when the draw changes nothing.
BlendSpanFn PickBlend(int mode, int amount, int scaleR, int scaleG, int scaleB, bool ignoreAlpha,
                      bool dstOpaque, BlendConsts* k);

// ---------------------------------------------------------------------------
// Sampling
// ---------------------------------------------------------------------------

struct Texture {
  const uint32_t* pixels;
  int pitch;
  int width;
  int height;
};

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

template <int WrapU, int WrapV>
void SampleBilinear(const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n, uint32_t* out) {
  const unsigned lastX = static_cast<unsigned>(t.width - 1), lastY = static_cast<unsigned>(t.height - 1);
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    const int x0 = u >> 16, y0 = v >> 16;
    const int fx = (u >> 8) & 0xFF, fy = (v >> 8) & 0xFF;
    if (static_cast<unsigned>(x0) < lastX && static_cast<unsigned>(y0) < lastY) {
      // All four texels inside: two 8-byte loads.
      const uint32_t* r0 = t.pixels + static_cast<intptr_t>(y0) * t.pitch + x0;
      out[i] = Bilerp(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)),
                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + t.pitch)), fx, fy);
      continue;
    }
    const int xa = WrapIndex<WrapU>(x0, t.width), xb = WrapIndex<WrapU>(x0 + 1, t.width);
    const uint32_t* r0 = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0, t.height)) * t.pitch;
    const uint32_t* r1 = t.pixels + static_cast<intptr_t>(WrapIndex<WrapV>(y0 + 1, t.height)) * t.pitch;
    out[i] = Bilerp(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(r0[xa])), _mm_cvtsi32_si128(static_cast<int>(r0[xb]))),
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(r1[xa])), _mm_cvtsi32_si128(static_cast<int>(r1[xb]))),
        fx, fy);
  }
}

using SampleFn = void (*)(const Texture& t, int32_t u, int32_t v, int32_t du, int32_t dv, int n, uint32_t* out);

SampleFn PickSampler(bool bilinear, int wrapU, int wrapV);

}  // namespace render
