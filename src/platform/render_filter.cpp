// Image filters and image blending. Filters work on whole images (the clip
// does not apply); in place or from one image into another.
#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/render.h"
#include "platform/render_bins.h"
#include "platform/render_internal.h"
#include "platform/render_pixel.h"
#include "platform/render_workers.h"
#include "platform/trace.h"

namespace render {
namespace {

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline uint32_t Pack(uint32_t a, int r, int g, int b) {
  return (a << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// Scratch for the blur, one set per drawing thread, kept between calls so
// filtering allocates only when an image larger than any before comes along.
// (A vector type is wrapped in a record before it goes into a container: as a
// template argument it would lose its attributes.)
struct ColumnSums {
  __m128i v;
};
struct BlurScratch {
  std::vector<uint32_t> rows;
  std::vector<uint32_t> columns;
  std::vector<ColumnSums> sums;
  std::vector<uint16_t> blockSums;         // the down-scale's column sums, four channels each
  std::vector<uint32_t> turnedA, turnedB;  // a band or strip blurred between two copies
};
BlurScratch& Scratch() {
  thread_local BlurScratch s;
  return s;
}

// All lanes: the AVX-512 loops use the zero-masking forms of the
// operations, whose plain forms some compilers warn about.
constexpr __mmask16 kAll16 = 0xFFFF;
constexpr __mmask32 kAll32 = 0xFFFFFFFFu;

// Whether the rows of dst may be filtered in bands on several threads: each
// band then reads only its own rows of src, so src must be dst itself or lie
// in other pixels (two cells of one sheet may overlap).
bool Bandable(const ImageRec* src, const ImageRec* dst) { return src == dst || src->store != dst->store; }

// Calls rows(y0, y1) over 0..h-1, in bands on the drawing threads when allowed.
template <class F>
void FilterRows(const ImageRec* src, const ImageRec* dst, int w, int h, F&& rows) {
  if (!Bandable(src, dst)) {
    if (h > 0) rows(0, h);
    return;
  }
  ForBands(0, h, static_cast<int64_t>(w) * h, 2, rows);
}

// Applies fn(srcPixel) -> dstPixel over the first w columns of rows y0..y1-1
// (an opaque image's pixels are read and written opaque).
template <class F>
void PointRows(const ImageRec* src, ImageRec* dst, int w, int y0, int y1, F&& fn) {
  const uint32_t alphaOr = src->hasAlpha ? 0u : 0xFF000000u;
  const uint32_t dstOr = dst->hasAlpha ? 0u : 0xFF000000u;
  for (int y = y0; y < y1; ++y) {
    const uint32_t* s = src->Row(y);
    uint32_t* d = dst->Row(y);
    for (int x = 0; x < w; ++x) d[x] = fn(s[x] | alphaOr) | dstOr;
  }
}

// Applies fn(srcPixel) -> dstPixel over the common area of two images.
template <class F>
void PointFilter(const ImageRec* src, ImageRec* dst, F&& fn) {
  const int w = std::min(src->width, dst->width), h = std::min(src->height, dst->height);
  FilterRows(src, dst, w, h, [&](int y0, int y1) { PointRows(src, dst, w, y0, y1, fn); });
}

// ---- Filters of each pixel alone ------------------------------------------------------
// Mono, bright clip, HSB, invert and level: every pixel of dst depends only on
// the same pixel of src. Each is set up once (its constants and tables) into
// a PointJob, which then filters any rows, on any thread, at any time: in
// place on a draw target, a filter is kept in the list of binned draws like a
// draw (FilterImage), and its rows are filtered between the kept draws before
// and after it.
struct PointJob {
  int kind = -1;
  int w = 0;  // the columns filtered
  uint32_t alphaOr = 0, dstOr = 0;
  bool wide = true;  // groups of pixels at a time (src is dst or lies in other pixels)
  // FILTER_MONO
  int dr = 0, dg = 0, db = 0;
  // FILTER_BRIGHT_CLIP
  bool less = false, fillFlag = false;
  int threshold = 0;
  uint32_t fillPixel = 0;
  // FILTER_HSB
  bool neutral = false;  // a copy (nothing in place)
  int hueMode = 0;
  float hue6 = 0, satF = 0, brightF = 0;
  // FILTER_LEVEL
  uint8_t lut[256] = {};
};

// ---- FILTER_MONO ------------------------------------------------------------
// Luma Y = (299 R + 587 G + 114 B + 500) / 1000; the colour is then rebuilt
// from Y with the fixed chroma (Cb, Cr): R = Y + 1.402 Cr,
// G = Y - 0.344136 Cb - 0.714136 Cr, B = Y + 1.772 Cb (rounded, clamped).
// Pure red with chroma (0, 0) becomes grey 76.
void SetUpMono(PointJob* j, int cb, int cr) {
  j->dr = static_cast<int>(std::lround(1.402 * cr));
  j->dg = static_cast<int>(std::lround(-0.344136 * cb - 0.714136 * cr));
  j->db = static_cast<int>(std::lround(1.772 * cb));
}

inline uint32_t MonoPixel(const PointJob& j, uint32_t p) {
  const int y = (static_cast<int>((p >> 16) & 0xFF) * 299 + static_cast<int>((p >> 8) & 0xFF) * 587 +
                 static_cast<int>(p & 0xFF) * 114 + 500) /
                1000;
  return Pack(p >> 24, Clamp255(y + j.dr), Clamp255(y + j.dg), Clamp255(y + j.db));
}

// ---- FILTER_GAUSS -----------------------------------------------------------
// A Gaussian of sigma = pixelWidth * strength / 800 (so width 8 at strength
// 100 is sigma 1, width 16 at 400 is sigma 8), made of three box blurs in each
// direction; edges repeat the border pixels. Strength 0 copies.

void BoxSizes(double sigma, int radii[3]) {
  const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
  int wl = static_cast<int>(std::floor(ideal));
  if (wl % 2 == 0) wl--;
  if (wl < 1) wl = 1;
  const int wu = wl + 2;
  const double mIdeal = (12 * sigma * sigma - 3.0 * wl * wl - 12.0 * wl - 9) / (-4.0 * wl - 4);
  const int m = static_cast<int>(std::lround(mIdeal));
  for (int i = 0; i < 3; ++i) radii[i] = ((i < m ? wl : wu) - 1) / 2;
}

inline __m128i Widen(uint32_t p) {
  const __m128i z = _mm_setzero_si128();
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), z), z);
}
inline uint32_t Narrow(__m128i sum, __m128 inv) {
  const __m128i v = _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sum), inv));
  const __m128i p16 = _mm_packs_epi32(v, v);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(p16, p16)));
}

// Box blur of one row (n pixels) from in to out, radius r.
void BoxRow(const uint32_t* in, uint32_t* out, int n, int r) {
  const __m128 inv = _mm_set1_ps(1.0f / (2 * r + 1));
  __m128i sum = _mm_setzero_si128();
  for (int k = -r; k <= r; ++k) sum = _mm_add_epi32(sum, Widen(in[std::clamp(k, 0, n - 1)]));
  for (int x = 0; x < n; ++x) {
    out[x] = Narrow(sum, inv);
    const int add = std::min(x + r + 1, n - 1), sub = std::max(x - r, 0);
    sum = _mm_sub_epi32(_mm_add_epi32(sum, Widen(in[add])), Widen(in[sub]));
  }
}

// The same with AVX2 for two pixels at once, one in each half of a register:
// the same operations on the same values, lane by lane.
AVX2_CODE inline __m256i Widen2(uint32_t a, uint32_t b) {
  return _mm256_cvtepu8_epi32(
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b))));
}
AVX2_CODE inline __m256i WidenPair(const uint32_t* p) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}
AVX2_CODE inline void Narrow2(__m256i sum, __m256 inv, uint32_t* a, uint32_t* b) {
  const __m256i v = _mm256_cvtps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(sum), inv));
  const __m256i p16 = _mm256_packs_epi32(v, v);
  const __m256i p8 = _mm256_packus_epi16(p16, p16);
  *a = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(p8)));
  *b = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(p8, 1)));
}

// BoxRow on two rows at once (inA to outA, inB to outB).
AVX2_CODE void BoxRowPair(const uint32_t* inA, uint32_t* outA, const uint32_t* inB, uint32_t* outB, int n, int r) {
  const __m256 inv = _mm256_set1_ps(1.0f / (2 * r + 1));
  __m256i sum = _mm256_setzero_si256();
  for (int k = -r; k <= r; ++k) {
    const int at = std::clamp(k, 0, n - 1);
    sum = _mm256_add_epi32(sum, Widen2(inA[at], inB[at]));
  }
  for (int x = 0; x < n; ++x) {
    Narrow2(sum, inv, outA + x, outB + x);
    const int add = std::min(x + r + 1, n - 1), sub = std::max(x - r, 0);
    sum = _mm256_sub_epi32(_mm256_add_epi32(sum, Widen2(inA[add], inB[add])), Widen2(inA[sub], inB[sub]));
  }
}

// The columns of BoxColumns two at a time (a pair's sums side by side in
// acc), the last odd one as there.
AVX2_CODE void BoxColumnsAvx2(uint32_t* img, int pitch, int w, int h, int r, const uint32_t* copy, ColumnSums* acc) {
  auto row = [&](int y) AVX2_CODE { return copy + static_cast<size_t>(std::clamp(y, 0, h - 1)) * w; };
  auto pair = [&](int x) AVX2_CODE { return reinterpret_cast<__m256i*>(&acc[x]); };
  const int even = w & ~1;
  for (int x = 0; x < even; x += 2) _mm256_storeu_si256(pair(x), _mm256_setzero_si256());
  if (even < w) acc[even].v = _mm_setzero_si128();
  for (int k = -r; k <= r; ++k) {
    const uint32_t* s = row(k);
    for (int x = 0; x < even; x += 2)
      _mm256_storeu_si256(pair(x), _mm256_add_epi32(_mm256_loadu_si256(pair(x)), WidenPair(s + x)));
    if (even < w) acc[even].v = _mm_add_epi32(acc[even].v, Widen(s[even]));
  }
  const __m256 inv2 = _mm256_set1_ps(1.0f / (2 * r + 1));
  const __m128 inv = _mm_set1_ps(1.0f / (2 * r + 1));
  for (int y = 0; y < h; ++y) {
    uint32_t* d = img + static_cast<intptr_t>(y) * pitch;
    const uint32_t* add = row(y + r + 1);
    const uint32_t* sub = row(y - r);
    for (int x = 0; x < even; x += 2) {
      const __m256i v = _mm256_loadu_si256(pair(x));
      Narrow2(v, inv2, d + x, d + x + 1);
      _mm256_storeu_si256(pair(x), _mm256_sub_epi32(_mm256_add_epi32(v, WidenPair(add + x)), WidenPair(sub + x)));
    }
    if (even < w) {
      d[even] = Narrow(acc[even].v, inv);
      acc[even].v = _mm_sub_epi32(_mm_add_epi32(acc[even].v, Widen(add[even])), Widen(sub[even]));
    }
  }
}

// Sixteen pixels' bytes widened to 32 bits, four pixels to each of out.
AVX512_CODE inline void WidenSixteen(__m512i p, __m512i out[4]) {
  out[0] = _mm512_maskz_cvtepu8_epi32(kAll16, _mm512_maskz_extracti32x4_epi32(0xF, p, 0));
  out[1] = _mm512_maskz_cvtepu8_epi32(kAll16, _mm512_maskz_extracti32x4_epi32(0xF, p, 1));
  out[2] = _mm512_maskz_cvtepu8_epi32(kAll16, _mm512_maskz_extracti32x4_epi32(0xF, p, 2));
  out[3] = _mm512_maskz_cvtepu8_epi32(kAll16, _mm512_maskz_extracti32x4_epi32(0xF, p, 3));
}

// Sixteen pixels from their sums (WidenSixteen's order) times inv, as Narrow
// has each: the narrowing to bytes saturates as the packs do.
AVX512_CODE inline __m512i NarrowSixteen(const __m512i acc[4], __m512 inv) {
  __m128i px[4];
  for (int q = 0; q < 4; ++q) {
    const __m512i v = _mm512_maskz_cvtps_epi32(kAll16, _mm512_mul_ps(_mm512_maskz_cvtepi32_ps(kAll16, acc[q]), inv));
    px[q] = _mm512_maskz_cvtusepi32_epi8(kAll16, _mm512_maskz_max_epi32(kAll16, v, _mm512_setzero_si512()));
  }
  const __m256i lo = _mm256_inserti128_si256(_mm256_castsi128_si256(px[0]), px[1], 1);
  const __m256i hi = _mm256_inserti128_si256(_mm256_castsi128_si256(px[2]), px[3], 1);
  return _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(lo), hi, 1);
}

// The columns of BoxColumns sixteen at a time with AVX-512, their sums kept
// in registers down the rows (four pixels of four channels a register): the
// same operations on the same values, lane by lane.
AVX512_CODE void BoxColumnsAvx512(uint32_t* img, int pitch, int w, int h, int r, const uint32_t* copy) {
  auto row = [&](int y) AVX512_CODE { return copy + static_cast<size_t>(std::clamp(y, 0, h - 1)) * w; };
  const __m512 inv = _mm512_set1_ps(1.0f / (2 * r + 1));
  for (int x = 0; x < w; x += 16) {
    const __mmask16 m = w - x >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << (w - x)) - 1);
    __m512i acc[4];
    for (__m512i& a : acc) a = _mm512_setzero_si512();
    for (int k = -r; k <= r; ++k) {
      __m512i p[4];
      WidenSixteen(_mm512_maskz_loadu_epi32(m, row(k) + x), p);
      for (int q = 0; q < 4; ++q) acc[q] = _mm512_add_epi32(acc[q], p[q]);
    }
    for (int y = 0; y < h; ++y) {
      _mm512_mask_storeu_epi32(img + static_cast<intptr_t>(y) * pitch + x, m, NarrowSixteen(acc, inv));
      __m512i add[4], sub[4];
      WidenSixteen(_mm512_maskz_loadu_epi32(m, row(y + r + 1) + x), add);
      WidenSixteen(_mm512_maskz_loadu_epi32(m, row(y - r) + x), sub);
      for (int q = 0; q < 4; ++q) acc[q] = _mm512_sub_epi32(_mm512_add_epi32(acc[q], add[q]), sub[q]);
    }
  }
}

// Box blur of the columns of an image (w x h, rows at img with pitch), in place
// through a scratch copy of the rows.
void BoxColumns(uint32_t* img, int pitch, int w, int h, int r, std::vector<uint32_t>& copy,
                std::vector<ColumnSums>& acc) {
  const size_t need = static_cast<size_t>(w) * h;
  if (copy.size() < need) copy.resize(need);
  for (int y = 0; y < h; ++y)
    std::memcpy(copy.data() + static_cast<size_t>(y) * w, img + static_cast<intptr_t>(y) * pitch,
                static_cast<size_t>(w) * 4);
  if (acc.size() < static_cast<size_t>(w)) acc.resize(static_cast<size_t>(w));
  auto row = [&](int y) { return copy.data() + static_cast<size_t>(std::clamp(y, 0, h - 1)) * w; };
  if (UseAvx2()) {
    BoxColumnsAvx2(img, pitch, w, h, r, copy.data(), acc.data());
    return;
  }
  for (int x = 0; x < w; ++x) acc[x].v = _mm_setzero_si128();
  for (int k = -r; k <= r; ++k) {
    const uint32_t* s = row(k);
    for (int x = 0; x < w; ++x) acc[x].v = _mm_add_epi32(acc[x].v, Widen(s[x]));
  }
  const __m128 inv = _mm_set1_ps(1.0f / (2 * r + 1));
  for (int y = 0; y < h; ++y) {
    uint32_t* d = img + static_cast<intptr_t>(y) * pitch;
    const uint32_t* add = row(y + r + 1);
    const uint32_t* sub = row(y - r);
    for (int x = 0; x < w; ++x) {
      d[x] = Narrow(acc[x].v, inv);
      acc[x].v = _mm_sub_epi32(_mm_add_epi32(acc[x].v, Widen(add[x])), Widen(sub[x]));
    }
  }
}

// Writes the rows x cols pixels at src turned: dst[c * dstPitch + r] =
// src[r * srcPitch + c]; four by four through registers, the edges one by one.
void Turn(const uint32_t* src, intptr_t srcPitch, uint32_t* dst, intptr_t dstPitch, int rows, int cols) {
  const int rows4 = rows & ~3, cols4 = cols & ~3;
  for (int r = 0; r < rows4; r += 4) {
    const uint32_t* s = src + r * srcPitch;
    for (int c = 0; c < cols4; c += 4) {
      const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + c));
      const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + srcPitch + c));
      const __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * srcPitch + c));
      const __m128i p3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * srcPitch + c));
      const __m128i t0 = _mm_unpacklo_epi32(p0, p1), t1 = _mm_unpackhi_epi32(p0, p1);
      const __m128i t2 = _mm_unpacklo_epi32(p2, p3), t3 = _mm_unpackhi_epi32(p2, p3);
      uint32_t* d = dst + c * dstPitch + r;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi64(t0, t2));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + dstPitch), _mm_unpackhi_epi64(t0, t2));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * dstPitch), _mm_unpacklo_epi64(t1, t3));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * dstPitch), _mm_unpackhi_epi64(t1, t3));
    }
  }
  for (int r = 0; r < rows; ++r)
    for (int c = r < rows4 ? cols4 : 0; c < cols; ++c) dst[c * dstPitch + r] = src[r * srcPitch + c];
}

// The three box blurs of the rows y0..y1-1 of img (their first w pixels),
// in place, with AVX-512: 32 rows at a time are turned so that they are
// columns, blurred as columns sixteen rows at a time (a row's sums walk along
// it as a column's walk down, edges held alike, so every pixel comes out the
// same), and turned back.
void BoxRowsTurned(ImageRec* img, int w, int y0, int y1, const int radii[3]) {
  constexpr int kRows = 32;
  BlurScratch& scratch = Scratch();
  const size_t need = static_cast<size_t>(w) * kRows;
  if (scratch.turnedA.size() < need) scratch.turnedA.resize(need);
  if (scratch.turnedB.size() < need) scratch.turnedB.resize(need);
  uint32_t* a = scratch.turnedA.data();
  uint32_t* b = scratch.turnedB.data();
  for (int first = y0; first < y1; first += kRows) {
    const int n = std::min(kRows, y1 - first);  // the turned rows' width
    Turn(img->Row(first), img->Pitch(), a, n, n, w);
    BoxColumnsAvx512(b, n, n, w, radii[0], a);
    BoxColumnsAvx512(a, n, n, w, radii[1], b);
    BoxColumnsAvx512(b, n, n, w, radii[2], a);
    Turn(b, n, img->Row(first), img->Pitch(), w, n);
  }
}

// The three box blurs of the rows y0..y1-1 of img (their first w pixels), in
// place, two rows at a time with AVX2.
void BoxRowsBand(ImageRec* img, int w, int y0, int y1, const int radii[3]) {
  std::vector<uint32_t>& tmp = Scratch().rows;
  if (tmp.size() < static_cast<size_t>(w) * 4) tmp.resize(static_cast<size_t>(w) * 4);
  int y = y0;
  if (UseAvx2()) {
    for (; y + 2 <= y1; y += 2) {
      uint32_t* rowA = img->Row(y);
      uint32_t* rowB = img->Row(y + 1);
      uint32_t* a = tmp.data();
      uint32_t* b = a + w;
      uint32_t* c = b + w;
      uint32_t* e = c + w;
      std::memcpy(a, rowA, static_cast<size_t>(w) * 4);
      std::memcpy(c, rowB, static_cast<size_t>(w) * 4);
      BoxRowPair(a, b, c, e, w, radii[0]);
      BoxRowPair(b, a, e, c, w, radii[1]);
      BoxRowPair(a, rowA, c, rowB, w, radii[2]);
    }
  }
  for (; y < y1; ++y) {
    uint32_t* row = img->Row(y);
    uint32_t* a = tmp.data();
    uint32_t* b = tmp.data() + w;
    std::memcpy(a, row, static_cast<size_t>(w) * 4);
    BoxRow(a, b, w, radii[0]);
    BoxRow(b, a, w, radii[1]);
    BoxRow(a, row, w, radii[2]);
  }
}

// The three box blurs of the columns x0..x1-1 of img (their first h pixels),
// in place. With AVX-512, 64 columns at a time are copied out once and
// blurred between two scratch copies and back.
void BoxColumnsStrip(ImageRec* img, int x0, int x1, int h, const int radii[3]) {
  BlurScratch& scratch = Scratch();
  if (!UseAvx512()) {
    for (int i = 0; i < 3; ++i)
      BoxColumns(img->Row(0) + x0, img->Pitch(), x1 - x0, h, radii[i], scratch.columns, scratch.sums);
    return;
  }
  constexpr int kColumns = 64;
  const size_t need = static_cast<size_t>(kColumns) * h;
  if (scratch.turnedA.size() < need) scratch.turnedA.resize(need);
  if (scratch.turnedB.size() < need) scratch.turnedB.resize(need);
  uint32_t* a = scratch.turnedA.data();
  uint32_t* b = scratch.turnedB.data();
  for (int first = x0; first < x1; first += kColumns) {
    const int n = std::min(kColumns, x1 - first);
    for (int y = 0; y < h; ++y)
      std::memcpy(a + static_cast<size_t>(y) * n, img->Row(y) + first, static_cast<size_t>(n) * 4);
    BoxColumnsAvx512(b, n, n, h, radii[0], a);
    BoxColumnsAvx512(a, n, n, h, radii[1], b);
    BoxColumnsAvx512(img->Row(0) + first, img->Pitch(), n, h, radii[2], a);
  }
}

// A blur of src into dst (the common area), set up once: its rows, then its
// columns, are then blurred in any pieces, on any thread (each piece reads
// and writes only its own pixels).
struct GaussJob {
  const ImageRec* src;
  ImageRec* dst;
  int w, h;
  bool blur;    // a blur at all (else a copy)
  bool turned;  // rows turned into columns (AVX-512)
  int radii[3];
  int64_t pixels;  // the work of a pass

  // Rows in bands of at least this many rows: rows turned into columns in
  // bands of at least two registers' worth.
  int RowPiece() const { return turned ? 32 : 2; }

  // Copies the rows y0..y1-1 of src into dst (as the copy of each pixel
  // alone does), when they are apart.
  void CopyRows(int y0, int y1) const {
    PointRows(src, dst, w, y0, y1, [](uint32_t p) { return p; });
  }

  void Rows(int y0, int y1) const {
    if (turned)
      BoxRowsTurned(dst, w, y0, y1, radii);
    else
      BoxRowsBand(dst, w, y0, y1, radii);
  }

  void Columns(int x0, int x1) const {
    BoxColumnsStrip(dst, x0, x1, h, radii);
    // An opaque image stays opaque (each strip its own columns).
    if (!dst->hasAlpha)
      for (int y = 0; y < h; ++y) {
        uint32_t* row = dst->Row(y);
        for (int x = x0; x < x1; ++x) row[x] |= 0xFF000000u;
      }
  }
};

GaussJob SetUpGauss(const ImageRec* src, ImageRec* dst, int pixelWidth, int strength) {
  GaussJob g{src, dst, std::min(src->width, dst->width), std::min(src->height, dst->height), false, UseAvx512(), {}, 0};
  const double sigma = std::max(0, pixelWidth) * std::clamp(strength, 0, 4000) / 800.0;
  g.blur = sigma > 0.0;
  if (g.blur) BoxSizes(sigma, g.radii);
  g.pixels = static_cast<int64_t>(g.w) * g.h * 3;
  return g;
}

void Gauss(const ImageRec* src, ImageRec* dst, int pixelWidth, int strength) {
  const GaussJob g = SetUpGauss(src, dst, pixelWidth, strength);
  // Start from a copy of the source in dst.
  if (src != dst) PointFilter(src, dst, [](uint32_t p) { return p; });
  if (!g.blur) return;
  // Rows in bands of rows, then columns in strips of columns.
  ForBands(0, g.h, g.pixels, g.RowPiece(), [&](int y0, int y1) { g.Rows(y0, y1); });
  ForBands(0, g.w, g.pixels, 16, [&](int x0, int x1) { g.Columns(x0, x1); });
}

// ---- FILTER_DOWN_SCALE --------------------------------------------------------
// Each destination pixel is the average of a factor x factor block of the
// source (a block cut by the source's edge averages what it has).

// The rounded quotient (s + n / 2) / n of block sums s < 256 n, as one
// multiplication: with m = ceil(2^40 / n) the product's top bits are the exact
// quotient for every dividend below 2^40 / n, which 256 n is for n <= 65536.
struct BlockDivisor {
  uint32_t half;
  uint64_t m;
  explicit BlockDivisor(uint32_t n) : half(n / 2), m(((uint64_t{1} << 40) + n - 1) / n) {}
  uint32_t operator()(uint32_t sum) const { return static_cast<uint32_t>((uint64_t{sum + half} * m) >> 40); }
};

// The lanes of the first n of eight columns (none for n <= 0).
inline __mmask8 FirstOfEight(int n) {
  return n >= 8 ? __mmask8{0xFF} : n <= 0 ? __mmask8{0} : static_cast<__mmask8>((1u << n) - 1);
}

// The sums of the columns x..x+15 of src (alphaOr added) over the rows
// y0..y1-1, four 16-bit channels a column: first eight in a (columns in lo),
// next eight in b (in hi); the lanes of other columns stay 0.
AVX512_CODE inline void SixteenColumnSumsAvx512(const ImageRec* src, __m256i aor, int y0, int y1, int x, __mmask8 lo,
                                                __mmask8 hi, __m512i* a, __m512i* b) {
  __m512i sa = _mm512_setzero_si512(), sb = _mm512_setzero_si512();
  for (int yy = y0; yy < y1; ++yy) {
    const uint32_t* s = src->Row(yy) + x;
    sa = _mm512_add_epi16(
        sa, _mm512_maskz_cvtepu8_epi16(kAll32, _mm256_maskz_or_epi32(lo, _mm256_maskz_loadu_epi32(lo, s), aor)));
    sb = _mm512_add_epi16(
        sb, _mm512_maskz_cvtepu8_epi16(kAll32, _mm256_maskz_or_epi32(hi, _mm256_maskz_loadu_epi32(hi, s + 8), aor)));
  }
  *a = sa;
  *b = sb;
}

// The down-scale's column sums of one row of blocks: sums[4 x + c] is the
// sum of byte c of the pixels (x, y0..y1-1) of src (alphaOr added), for
// x < columns. At most 256 rows of 255 fit a 16-bit lane. The wider loops
// keep a stretch of columns in registers over all the rows and store it once;
// integer sums, so every loop gives the same.
AVX512_CODE void BlockColumnSumsAvx512(const ImageRec* src, uint32_t alphaOr, int y0, int y1, int columns,
                                       uint16_t* sums) {
  const __m256i aor = _mm256_set1_epi32(static_cast<int>(alphaOr));
  for (int x = 0; x < columns; x += 16) {
    const __mmask8 lo = FirstOfEight(columns - x), hi = FirstOfEight(columns - x - 8);
    __m512i a, b;
    SixteenColumnSumsAvx512(src, aor, y0, y1, x, lo, hi, &a, &b);
    _mm512_mask_storeu_epi64(sums + 4 * x, lo, a);
    _mm512_mask_storeu_epi64(sums + 4 * x + 32, hi, b);
  }
}

AVX2_CODE void BlockColumnSumsAvx2(const ImageRec* src, uint32_t alphaOr, int y0, int y1, int columns, uint16_t* sums) {
  const __m128i aor = _mm_set1_epi32(static_cast<int>(alphaOr));
  int x = 0;
  for (; x + 8 <= columns; x += 8) {
    __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
    for (int yy = y0; yy < y1; ++yy) {
      const uint32_t* s = src->Row(yy) + x;
      a = _mm256_add_epi16(
          a, _mm256_cvtepu8_epi16(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), aor)));
      b = _mm256_add_epi16(
          b, _mm256_cvtepu8_epi16(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4)), aor)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + 4 * x), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums + 4 * x + 16), b);
  }
  for (; x < columns; ++x) {
    uint32_t c[4] = {};
    for (int yy = y0; yy < y1; ++yy) {
      const uint32_t p = src->Row(yy)[x] | alphaOr;
      for (int k = 0; k < 4; ++k) c[k] += (p >> (8 * k)) & 0xFF;
    }
    for (int k = 0; k < 4; ++k) sums[4 * x + k] = static_cast<uint16_t>(c[k]);
  }
}

void BlockColumnSums(const ImageRec* src, uint32_t alphaOr, int y0, int y1, int columns, uint16_t* sums) {
  if (UseAvx512()) {
    BlockColumnSumsAvx512(src, alphaOr, y0, y1, columns, sums);
    return;
  }
  if (UseAvx2()) {
    BlockColumnSumsAvx2(src, alphaOr, y0, y1, columns, sums);
    return;
  }
  const __m128i zero = _mm_setzero_si128(), aor = _mm_set1_epi32(static_cast<int>(alphaOr));
  std::memset(sums, 0, static_cast<size_t>(columns) * 8);
  for (int yy = y0; yy < y1; ++yy) {
    const uint32_t* s = src->Row(yy);
    int xx = 0;
    for (; xx + 4 <= columns; xx += 4) {
      const __m128i p = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + xx)), aor);
      auto* at = reinterpret_cast<__m128i*>(sums + 4 * xx);
      _mm_storeu_si128(at, _mm_add_epi16(_mm_loadu_si128(at), _mm_unpacklo_epi8(p, zero)));
      _mm_storeu_si128(at + 1, _mm_add_epi16(_mm_loadu_si128(at + 1), _mm_unpackhi_epi8(p, zero)));
    }
    for (; xx < columns; ++xx) {
      const uint32_t p = s[xx] | alphaOr;
      for (int c = 0; c < 4; ++c) sums[4 * xx + c] = static_cast<uint16_t>(sums[4 * xx + c] + ((p >> (8 * c)) & 0xFF));
    }
  }
}

// The rows yFirst..yLast-1 of a down-scale by 8 apart from the source, with
// AVX-512: two blocks' columns at a time summed over their rows in 16-bit
// lanes (64 pixels of 255 fit), then each block's eight pixels added up in
// the register and divided as the other loops divide.
AVX512_CODE void DownScaleBy8Avx512(const ImageRec* src, ImageRec* dst, uint32_t alphaOr, uint32_t dstOr, int columns,
                                    int wide, int yFirst, int yLast) {
  const __m256i aor = _mm256_set1_epi32(static_cast<int>(alphaOr));
  for (int y = yFirst; y < yLast; ++y) {
    const int y0 = y * 8, y1 = std::min(y0 + 8, src->height);
    uint32_t* d = dst->Row(y);
    const BlockDivisor whole(static_cast<uint32_t>((y1 - y0) * 8));
    const auto put = [&](int block, __m512i acc) AVX512_CODE {
      const __m256i four = _mm256_add_epi16(_mm512_maskz_extracti64x4_epi64(0xFF, acc, 0),
                                            _mm512_maskz_extracti64x4_epi64(0xFF, acc, 1));
      const __m128i two = _mm_add_epi16(_mm256_castsi256_si128(four), _mm256_extracti128_si256(four, 1));
      const __m128i one = _mm_cvtepu16_epi32(_mm_add_epi16(two, _mm_srli_si128(two, 8)));
      alignas(16) uint32_t sum[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(sum), one);
      const int n = std::min(8, columns - block * 8);
      const BlockDivisor div = n == 8 ? whole : BlockDivisor(static_cast<uint32_t>((y1 - y0) * n));
      d[block] = Pack(div(sum[3]), static_cast<int>(div(sum[2])), static_cast<int>(div(sum[1])),
                      static_cast<int>(div(sum[0]))) |
                 dstOr;
    };
    for (int x = 0; x < columns; x += 16) {
      __m512i a, b;
      SixteenColumnSumsAvx512(src, aor, y0, y1, x, FirstOfEight(columns - x), FirstOfEight(columns - x - 8), &a, &b);
      const int block = x / 8;
      if (block < wide) put(block, a);
      if (columns - x > 8 && block + 1 < wide) put(block + 1, b);
    }
  }
}

// A down-scale of src into dst by a factor, set up once: its rows are then
// computed in any pieces, on any thread (each reads only the source and
// writes only its own rows).
struct DownScaleJob {
  const ImageRec* src;
  ImageRec* dst;
  int factor;
  uint32_t alphaOr, dstOr;
  int rows;     // of dst computed
  int columns;  // of src read
  int wide;     // of dst computed (by the loops of column sums)
  bool plain;   // each block summed pixel by pixel

  void PlainRows(int yFirst, int yLast) const {
    for (int y = yFirst; y < yLast; ++y) {
      const int y0 = y * factor, y1 = std::min(y0 + factor, src->height);
      uint32_t* d = dst->Row(y);
      for (int x = 0; x < dst->width; ++x) {
        const int x0 = x * factor, x1 = std::min(x0 + factor, src->width);
        if (x0 >= src->width) break;
        uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
        for (int yy = y0; yy < y1; ++yy) {
          const uint32_t* s = src->Row(yy);
          for (int xx = x0; xx < x1; ++xx) {
            const uint32_t p = s[xx] | alphaOr;
            sa += p >> 24;
            sr += (p >> 16) & 0xFF;
            sg += (p >> 8) & 0xFF;
            sb += p & 0xFF;
          }
        }
        const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
        d[x] = Pack((sa + n / 2) / n, static_cast<int>((sr + n / 2) / n), static_cast<int>((sg + n / 2) / n),
                    static_cast<int>((sb + n / 2) / n)) |
               dstOr;
      }
    }
  }

  // Apart from the source, the same sums in 16-bit lanes: first the columns
  // of a block row (at most 256 rows of 255 fit), then each block's columns
  // in 32-bit lanes.
  void SummedRows(int yFirst, int yLast) const {
    std::vector<uint16_t>& scratch = Scratch().blockSums;
    if (scratch.size() < static_cast<size_t>(columns) * 4) scratch.resize(static_cast<size_t>(columns) * 4);
    uint16_t* sums = scratch.data();
    const __m128i zero = _mm_setzero_si128();
    for (int y = yFirst; y < yLast; ++y) {
      const int y0 = y * factor, y1 = std::min(y0 + factor, src->height);
      BlockColumnSums(src, alphaOr, y0, y1, columns, sums);
      uint32_t* d = dst->Row(y);
      const BlockDivisor whole(static_cast<uint32_t>((y1 - y0) * factor));
      for (int x = 0; x < wide; ++x) {
        const int x0 = x * factor, x1 = std::min(x0 + factor, columns);
        __m128i acc = zero;
        for (int xx = x0; xx < x1; ++xx)
          acc = _mm_add_epi32(
              acc, _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sums + 4 * xx)), zero));
        alignas(16) uint32_t sum[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sum), acc);
        const BlockDivisor div = x1 - x0 == factor ? whole : BlockDivisor(static_cast<uint32_t>((y1 - y0) * (x1 - x0)));
        d[x] = Pack(div(sum[3]), static_cast<int>(div(sum[2])), static_cast<int>(div(sum[1])),
                    static_cast<int>(div(sum[0]))) |
               dstOr;
      }
    }
  }

  void Rows(int yFirst, int yLast) const {
    if (plain) {
      PlainRows(yFirst, yLast);
    } else if (factor == 8 && UseAvx512()) {
      DownScaleBy8Avx512(src, dst, alphaOr, dstOr, columns, wide, yFirst, yLast);
    } else {
      SummedRows(yFirst, yLast);
    }
  }

  // The work, in source pixels.
  int64_t Pixels() const { return static_cast<int64_t>(src->width) * src->height; }
};

// False when there is nothing to do (in place but for factor 1).
bool SetUpDownScale(const ImageRec* src, ImageRec* dst, int factor, DownScaleJob* j) {
  if (factor < 1) factor = 1;
  if (src == dst && factor != 1) return false;
  j->src = src;
  j->dst = dst;
  j->factor = factor;
  j->alphaOr = src->hasAlpha ? 0u : 0xFF000000u;
  j->dstOr = dst->hasAlpha ? 0u : 0xFF000000u;
  // A source of no rows has no block to average (each would count 0 pixels).
  j->rows =
      src->height <= 0 ? 0 : std::min(dst->height, factor >= src->height ? 1 : (src->height + factor - 1) / factor);
  j->columns = std::min(src->width, dst->width * factor);
  j->wide = std::min(dst->width, (j->columns + factor - 1) / factor);
  // In the source's own pixels each block is read as the rows before it
  // were written, and blocks over 256 rows do not fit 16-bit lanes.
  j->plain = src->store == dst->store || factor > 256;
  return true;
}

void DownScale(const ImageRec* src, ImageRec* dst, int factor) {
  DownScaleJob j;
  if (!SetUpDownScale(src, dst, factor, &j)) return;
  if (src->store == dst->store) {
    if (j.rows > 0) j.Rows(0, j.rows);
    return;
  }
  ForBands(0, j.rows, j.Pixels(), 2, [&](int yFirst, int yLast) { j.Rows(yFirst, yLast); });
}

// ---- FILTER_BRIGHT_CLIP -------------------------------------------------------
// Brightness is max(R, G, B). Comparison 2 clips pixels darker than the
// threshold, 1 pixels brighter. A clipped pixel becomes the fill colour (with
// the fill alpha) when the fill flag is 1, and is not written at all when it
// is 0. Kept pixels are copied.
void SetUpBrightClip(PointJob* j, int comparison, int threshold, int fillFlag, uint32_t fill, int fillAlpha) {
  j->less = comparison == BRIGHT_CLIP_LESS;
  j->threshold = threshold;
  j->fillFlag = fillFlag != 0;
  j->fillPixel = (fill & 0x00FFFFFFu) | (static_cast<uint32_t>(Clamp255(fillAlpha)) << 24) | j->dstOr;
}

// One row of the clip, four pixels at a time (the brightness is the low
// byte of the larger of p, p >> 8 and p >> 16, compared as a 32-bit number).
// Pixels that are kept as they were are written back unchanged; with
// AVX-512, sixteen at a time, they are not written.
AVX512_CODE void BrightClipRowAvx512(const PointJob& j, const uint32_t* s, uint32_t* d, int w) {
  const __m512i aor = _mm512_set1_epi32(static_cast<int>(j.alphaOr)),
                dor = _mm512_set1_epi32(static_cast<int>(j.dstOr));
  const __m512i thr = _mm512_set1_epi32(j.threshold), low = _mm512_set1_epi32(0xFF);
  const __m512i fill = _mm512_set1_epi32(static_cast<int>(j.fillPixel));
  for (int x = 0; x < w; x += 16) {
    const __mmask16 m = w - x >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << (w - x)) - 1);
    const __m512i p = _mm512_or_si512(_mm512_maskz_loadu_epi32(m, s + x), aor);
    const __m512i top = _mm512_max_epu8(_mm512_max_epu8(p, _mm512_maskz_srli_epi32(kAll16, p, 8)),
                                        _mm512_maskz_srli_epi32(kAll16, p, 16));
    const __m512i bright = _mm512_and_si512(top, low);
    const __mmask16 clipped = j.less ? _mm512_cmplt_epi32_mask(bright, thr) : _mm512_cmpgt_epi32_mask(bright, thr);
    const __m512i kept = _mm512_or_si512(p, dor);
    if (!j.fillFlag)
      _mm512_mask_storeu_epi32(d + x, m & ~clipped, kept);
    else if (m == 0xFFFF)
      _mm512_storeu_si512(d + x, _mm512_mask_blend_epi32(clipped, kept, fill));
    else
      _mm512_mask_storeu_epi32(d + x, m, _mm512_mask_blend_epi32(clipped, kept, fill));
  }
}

void BrightClipRow(const PointJob& j, const uint32_t* s, uint32_t* d, int w) {
  if (w >= 16 && UseAvx512()) {
    BrightClipRowAvx512(j, s, d, w);
    return;
  }
  const __m128i aor = _mm_set1_epi32(static_cast<int>(j.alphaOr)), dor = _mm_set1_epi32(static_cast<int>(j.dstOr));
  const __m128i thr = _mm_set1_epi32(j.threshold), low = _mm_set1_epi32(0xFF);
  const __m128i fill = _mm_set1_epi32(static_cast<int>(j.fillPixel));
  int x = 0;
  for (; x + 4 <= w; x += 4) {
    const __m128i p = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), aor);
    const __m128i m = _mm_max_epu8(_mm_max_epu8(p, _mm_srli_epi32(p, 8)), _mm_srli_epi32(p, 16));
    const __m128i bright = _mm_and_si128(m, low);
    const __m128i clipped = j.less ? _mm_cmplt_epi32(bright, thr) : _mm_cmpgt_epi32(bright, thr);
    const __m128i other = j.fillFlag ? fill : _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    const __m128i out = _mm_or_si128(_mm_and_si128(clipped, other), _mm_andnot_si128(clipped, _mm_or_si128(p, dor)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
  }
  for (; x < w; ++x) {
    const uint32_t p = s[x] | j.alphaOr;
    const int bright =
        std::max({static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)});
    const bool clipped = j.less ? bright < j.threshold : bright > j.threshold;
    if (!clipped)
      d[x] = p | j.dstOr;
    else if (j.fillFlag)
      d[x] = j.fillPixel;
  }
}

// ---- FILTER_HSB -----------------------------------------------------------------
// In hue (degrees), saturation and brightness (0..255, as HSV): hueMode 0 turns
// the hue by `hue` degrees, 1 sets it to `hue`; saturation and brightness are
// added and clamped. Worked in floating point and rounded once at the end, so
// a neutral call (turn 0, offsets 0) leaves every pixel exactly as it was and
// a turn and its opposite give the picture back.
void SetUpHsb(PointJob* j, int hueMode, int hue, int sat, int bright) {
  j->neutral = hueMode != 1 && hue % 360 == 0 && sat == 0 && bright == 0;
  j->hueMode = hueMode;
  // Hue in sixths of a turn (0 <= h < 6).
  j->hue6 = static_cast<float>(((hue % 360) + 360) % 360) / 60.0f;
  j->satF = static_cast<float>(sat);
  j->brightF = static_cast<float>(bright);
}

// 1 / n for the channel values n (0 for 0).
const float* ChannelReciprocals() {
  static const struct Table {
    float recip[256];
    Table() {
      recip[0] = 0;
      for (int n = 1; n < 256; ++n) recip[n] = 1.0f / static_cast<float>(n);
    }
  } table;
  return table.recip;
}

inline uint32_t HsbPixel(const PointJob& j, const float* recip, uint32_t p) {
  const int ri = (p >> 16) & 0xFF, gi = (p >> 8) & 0xFF, bi = p & 0xFF;
  const int mxi = std::max({ri, gi, bi}), mni = std::min({ri, gi, bi});
  const float r = static_cast<float>(ri), g = static_cast<float>(gi), b = static_cast<float>(bi);
  const float mx = static_cast<float>(mxi), delta = static_cast<float>(mxi - mni);
  const float inv = recip[mxi - mni];
  float h;
  if (mxi == ri)
    h = (g - b) * inv;
  else if (mxi == gi)
    h = 2 + (b - r) * inv;
  else
    h = 4 + (r - g) * inv;
  h = j.hueMode == 1 ? j.hue6 : h + j.hue6;
  if (h < 0) h += 6;
  if (h >= 6) h -= 6;
  if (!(h >= 0 && h < 6)) h = 0;
  const float s = std::clamp(delta * 255 * recip[mxi] + j.satF, 0.0f, 255.0f);
  const float v = std::clamp(mx + j.brightF, 0.0f, 255.0f);
  // Back to RGB: chroma c, the middle channel x of the hue's sixth, floor m.
  const float c = v * s * (1.0f / 255);
  const int sector = std::min(static_cast<int>(h), 5);
  const float f = h - static_cast<float>(sector);
  const float x = c * ((sector & 1) ? 1 - f : f);
  const float m = v - c;
  float rr = 0, gg = 0, bb = 0;
  switch (sector) {
    case 0:
      rr = c;
      gg = x;
      break;
    case 1:
      rr = x;
      gg = c;
      break;
    case 2:
      gg = c;
      bb = x;
      break;
    case 3:
      gg = x;
      bb = c;
      break;
    case 4:
      rr = x;
      bb = c;
      break;
    default:
      rr = c;
      bb = x;
      break;
  }
  auto channel = [m](float e) { return Clamp255(static_cast<int>(e + m + 0.5f)); };
  return Pack(p >> 24, channel(rr), channel(gg), channel(bb));
}

// ---- FILTER_LEVEL -------------------------------------------------------------------
// Per channel: t = (x - inMin) / (inMax - inMin) clamped to 0..1 (with
// inMin == inMax a step: 1 from inMin on), then out = outMin + (outMax -
// outMin) * t^(100 / gamma100), rounded. Gamma above 100 brightens.
void SetUpLevel(PointJob* j, int inMin, int inMax, int gamma100, int outMin, int outMax) {
  const double exponent = gamma100 > 0 ? 100.0 / gamma100 : 1.0;
  for (int x = 0; x < 256; ++x) {
    double t;
    if (inMax == inMin)
      t = x >= inMin ? 1.0 : 0.0;
    else
      t = std::clamp((x - inMin) / static_cast<double>(inMax - inMin), 0.0, 1.0);
    const double out = outMin + (outMax - outMin) * std::pow(t, exponent);
    j->lut[x] = static_cast<uint8_t>(Clamp255(static_cast<int>(std::lround(out))));
  }
}

#define FILTER_VBMI_CODE __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))

// The AVX-512 loops are in use and the processor can look up bytes in a
// 128-byte table (VBMI).
bool UseVbmiLookups() {
  static const bool vbmi = UseAvx512() && __builtin_cpu_supports("avx512vbmi");
  return vbmi;
}

// One row through the table, sixteen pixels at a time: two lookups of 128
// bytes, picked by each byte's top bit; the alpha byte is kept.
FILTER_VBMI_CODE void LevelRowVbmi(const PointJob& j, const uint32_t* s, uint32_t* d, int w) {
  const __m512i t0 = _mm512_loadu_si512(j.lut), t1 = _mm512_loadu_si512(j.lut + 64);
  const __m512i t2 = _mm512_loadu_si512(j.lut + 128), t3 = _mm512_loadu_si512(j.lut + 192);
  const __m512i aor = _mm512_set1_epi32(static_cast<int>(j.alphaOr)),
                dor = _mm512_set1_epi32(static_cast<int>(j.dstOr));
  constexpr __mmask64 kAlphaBytes = 0x8888888888888888ull;
  for (int x = 0; x < w; x += 16) {
    const __mmask16 m = w - x >= 16 ? __mmask16{0xFFFF} : static_cast<__mmask16>((1u << (w - x)) - 1);
    const __m512i p = _mm512_or_si512(_mm512_maskz_loadu_epi32(m, s + x), aor);
    const __m512i lo = _mm512_permutex2var_epi8(t0, p, t1);
    const __m512i hi = _mm512_permutex2var_epi8(t2, p, t3);
    const __m512i out = _mm512_mask_blend_epi8(kAlphaBytes, _mm512_mask_blend_epi8(_mm512_movepi8_mask(p), lo, hi), p);
    _mm512_mask_storeu_epi32(d + x, m, _mm512_or_si512(out, dor));
  }
}

// ---- Running a filter of each pixel alone ----------------------------------------------

// Sets up the filter `kind` from src into dst; false for a kind that is not
// one of them.
bool SetUpPointJob(const ImageRec* src, const ImageRec* dst, int kind, int p0, int p1, int p2, int p3, int p4,
                   PointJob* j) {
  j->kind = kind;
  j->w = std::min(src->width, dst->width);
  j->alphaOr = src->hasAlpha ? 0u : 0xFF000000u;
  j->dstOr = dst->hasAlpha ? 0u : 0xFF000000u;
  j->wide = Bandable(src, dst);
  switch (kind) {
    case FILTER_MONO: SetUpMono(j, p0, p1); return true;
    case FILTER_BRIGHT_CLIP: SetUpBrightClip(j, p0, p1, p2, static_cast<uint32_t>(p3), p4); return true;
    case FILTER_HSB: SetUpHsb(j, p0, p1, p2, p3); return true;
    case FILTER_INVERT: return true;
    case FILTER_LEVEL: SetUpLevel(j, p0, p1, p2, p3, p4); return true;
    default: return false;
  }
}

// Filters the rows y0..y1-1 of dst from src. Without `wide` (two cells of one
// sheet that overlap) each pixel is written before the next is read, as it
// always was.
void PointJobRows(const PointJob& j, const ImageRec* src, ImageRec* dst, int y0, int y1) {
  const int w = j.w;
  if (j.kind == FILTER_HSB && j.neutral && src == dst) return;
  const bool vbmi = j.kind == FILTER_LEVEL && j.wide && UseVbmiLookups();
  const float* recip = ChannelReciprocals();
  for (int y = y0; y < y1; ++y) {
    const uint32_t* s = src->Row(y);
    uint32_t* d = dst->Row(y);
    switch (j.kind) {
      case FILTER_MONO:
        for (int x = 0; x < w; ++x) d[x] = MonoPixel(j, s[x] | j.alphaOr) | j.dstOr;
        break;
      case FILTER_BRIGHT_CLIP:
        if (j.wide) {
          BrightClipRow(j, s, d, w);
        } else {
          for (int x = 0; x < w; ++x) BrightClipRow(j, s + x, d + x, 1);
        }
        break;
      case FILTER_HSB:
        if (j.neutral) {
          for (int x = 0; x < w; ++x) d[x] = s[x] | j.alphaOr | j.dstOr;
        } else {
          for (int x = 0; x < w; ++x) d[x] = HsbPixel(j, recip, s[x] | j.alphaOr) | j.dstOr;
        }
        break;
      case FILTER_INVERT:
        for (int x = 0; x < w; ++x) d[x] = ((s[x] | j.alphaOr) ^ 0x00FFFFFFu) | j.dstOr;
        break;
      case FILTER_LEVEL:
        if (vbmi) {
          LevelRowVbmi(j, s, d, w);
        } else {
          for (int x = 0; x < w; ++x) {
            const uint32_t p = s[x] | j.alphaOr;
            d[x] = Pack(p >> 24, j.lut[(p >> 16) & 0xFF], j.lut[(p >> 8) & 0xFF], j.lut[p & 0xFF]) | j.dstOr;
          }
        }
        break;
      default: return;
    }
  }
}

// A filter of each pixel alone kept in the list of binned draws: row y of
// dst from row y of src (dst itself when in place).
struct KeptPointFilter {
  const ImageRec* src;
  ImageRec* dst;
  PointJob job;
};

void KeptPointFilterRows(const void* p, const ConvexEdge*, int, int, int, int ya, int yb) {
  const KeptPointFilter& k = *static_cast<const KeptPointFilter*>(p);
  PointJobRows(k.job, k.src, k.dst, ya, yb);
}

// Keeps the filter of each pixel alone `job` from src into the draw target
// dst (in place when src is dst) after the draws kept so far; false when it
// must be run now. dst is the current target or one a draw could be kept
// onto (KeptDrawsMayJoin: kept draws may have read a target's pixels as they
// stood when they were set up, the 3-D draws' clear-tile tables of a texture
// shared through the round, and such a target is filtered once they are
// drawn). Two cells of one sheet are filtered pixel by pixel, at once.
bool KeepPointFilter(const ImageRec* src, ImageRec* dst, const PointJob& job) {
  if (!KeepingDraws() || !job.wide || (dst != CurrentTarget() && !KeptDrawsMayJoin(dst))) return false;
  const int rows = std::min(src->height, dst->height);
  if (rows <= 0) return false;
  ConvexSetUp s;  // no edges: the rows are whole
  s.yStart = 0;
  s.yEnd = rows;
  s.pixels = static_cast<int64_t>(job.w) * rows;
  void* room = KeepDraw(dst, s, sizeof(KeptPointFilter), KeptPointFilterRows, false, src == dst ? nullptr : src->store,
                        src->y == dst->y);
  if (!room) return false;
  new (room) KeptPointFilter{src, dst, job};
  return true;
}

// A down-scale or blur into a draw target kept in the list of binned draws
// as whole jobs (render_bins.h), its pieces cut as ForBands would cut them.
struct KeptDownScale {
  DownScaleJob job;
  int pieces;
};

void KeptDownScalePiece(const void* p, int piece) {
  const KeptDownScale& k = *static_cast<const KeptDownScale*>(p);
  k.job.Rows(PieceStart(0, k.job.rows, piece, k.pieces), PieceStart(0, k.job.rows, piece + 1, k.pieces));
}

// The rows of the source's pixels a piece reads: the blocks of its rows.
void KeptDownScaleRowsRead(const void* p, int piece, int* from, int* to) {
  const KeptDownScale& k = *static_cast<const KeptDownScale*>(p);
  const DownScaleJob& j = k.job;
  const int64_t first = static_cast<int64_t>(PieceStart(0, j.rows, piece, k.pieces)) * j.factor;
  const int64_t last = static_cast<int64_t>(PieceStart(0, j.rows, piece + 1, k.pieces)) * j.factor;
  *from = j.src->y + static_cast<int>(std::min<int64_t>(first, j.src->height));
  *to = j.src->y + static_cast<int>(std::min<int64_t>(last, j.src->height));
}

struct KeptGauss {
  GaussJob job;
  int pieces;
};

// The copy of the rows and their blur, then (a job of its own) the columns.
void KeptGaussRowsPiece(const void* p, int piece) {
  const KeptGauss& k = *static_cast<const KeptGauss*>(p);
  const int y0 = PieceStart(0, k.job.h, piece, k.pieces), y1 = PieceStart(0, k.job.h, piece + 1, k.pieces);
  k.job.CopyRows(y0, y1);
  if (k.job.blur) k.job.Rows(y0, y1);
}

void KeptGaussColumnsPiece(const void* p, int piece) {
  const KeptGauss& k = *static_cast<const KeptGauss*>(p);
  k.job.Columns(PieceStart(0, k.job.w, piece, k.pieces), PieceStart(0, k.job.w, piece + 1, k.pieces));
}

// How many pieces a kept blur's count rows are cut into. While the list is
// drawn as it grows, the drawing threads wait for the job whatever its size:
// even a small one is cut for them, a piece for each vector of rows the
// AVX-512 loop blurs at a time (sixteen; eight rows with the other loops,
// which take them two or one at a time), when that makes more pieces. (Its
// columns are not: cut so, they came out no sooner.)
int KeptBlurRowPieces(int count, int64_t pixels, int minPiece) {
  const int pieces = BandPieces(count, pixels, minPiece);
  if (!KeptDrawsUnderway()) return pieces;
  const int rowsEach = UseAvx512() ? 16 : 8;
  return std::max(pieces, std::min(DrawThreads(), (count + rowsEach - 1) / rowsEach));
}

// Keeps the down-scale or blur of src into the draw target dst (apart from
// src's pixels) after the draws kept so far; false when it must run now.
bool KeepWholeFilter(const ImageRec* src, ImageRec* dst, int kind, int p0, int p1) {
  if (g_keptDraws == 0 || !KeepingDraws() || src->store == dst->store) return false;
  if (kind == FILTER_DOWN_SCALE) {
    DownScaleJob j;
    if (!SetUpDownScale(src, dst, p0, &j) || j.rows <= 0) return false;
    // While the list grows each piece is run once the bands over its rows are
    // drawn, by the threads that drew them: a piece a row, so that little of
    // it is left once the last band is drawn.
    const int pieces = KeptDrawsUnderway() ? std::min(j.rows, kMaxRowPieces) : BandPieces(j.rows, j.Pixels(), 2);
    void* room =
        KeepWholeJob(dst, src->store, pieces, sizeof(KeptDownScale), KeptDownScalePiece, 0, KeptDownScaleRowsRead);
    if (!room) return false;
    new (room) KeptDownScale{j, pieces};
    return true;
  }
  if (kind == FILTER_GAUSS) {
    const GaussJob g = SetUpGauss(src, dst, p0, p1);
    if (g.w <= 0 || g.h <= 0) return false;
    const int rowPieces = KeptBlurRowPieces(g.h, g.pixels, g.RowPiece());
    void* rows = KeepWholeJob(dst, src->store, rowPieces, sizeof(KeptGauss), KeptGaussRowsPiece, g.blur ? 1 : 0);
    if (!rows) return false;
    new (rows) KeptGauss{g, rowPieces};
    if (g.blur) {
      // Room was made for it with the rows; were it not kept, the list (with
      // the rows) would have been drawn.
      const int columnPieces = BandPieces(g.w, g.pixels, 16);
      if (void* columns = KeepWholeJob(dst, nullptr, columnPieces, sizeof(KeptGauss), KeptGaussColumnsPiece))
        new (columns) KeptGauss{g, columnPieces};
      else
        ForBands(0, g.w, g.pixels, 16, [&](int x0, int x1) { g.Columns(x0, x1); });
    }
    return true;
  }
  return false;
}

int RunFilter(const ImageRec* src, ImageRec* dst, int kind, int p0, int p1, int p2, int p3, int p4) {
  ++dst->store->changes;
  PointJob job;
  if (SetUpPointJob(src, dst, kind, p0, p1, p2, p3, p4, &job)) {
    FilterRows(src, dst, job.w, std::min(src->height, dst->height),
               [&](int y0, int y1) { PointJobRows(job, src, dst, y0, y1); });
    return 0;
  }
  switch (kind) {
    case FILTER_GAUSS: Gauss(src, dst, p0, p1); return 0;
    case FILTER_DOWN_SCALE: DownScale(src, dst, p0); return 0;
    default: return -1;
  }
}

}  // namespace
}  // namespace render

using namespace render;

int FilterImage(Handle image, int kind, int p0, int p1, int p2, int p3, int p4) {
  TRACE_CALL("FilterImage", "%d,%d,%d,%d,%d,%d,%d", image, kind, p0, p1, p2, p3, p4);
  ImageRec* img = FindImage(image);
  if (img) {
    // A filter of each pixel alone on a draw target waits in the list of
    // binned draws, in order, instead of drawing the list now.
    PointJob job;
    if (SetUpPointJob(img, img, kind, p0, p1, p2, p3, p4, &job) && KeepPointFilter(img, img, job)) {
      ++img->store->changes;
      return 0;
    }
  }
  FlushDraws();
  if (!img) return -1;
  return RunFilter(img, img, kind, p0, p1, p2, p3, p4);
}

int FilterImageInto(Handle src, Handle dst, int kind, int p0, int p1, int p2, int p3, int p4) {
  TRACE_CALL("FilterImageInto", "%d,%d,%d,%d,%d,%d,%d,%d", src, dst, kind, p0, p1, p2, p3, p4);
  ImageRec* s = FindImage(src);
  ImageRec* d = FindImage(dst);
  if (s && d) {
    // Into a draw target, as in place; a down-scale or blur into a draw
    // target of any size waits there too, as whole jobs.
    PointJob job;
    const bool point = SetUpPointJob(s, d, kind, p0, p1, p2, p3, p4, &job);
    if ((point && KeepPointFilter(s, d, job)) || (!point && KeepWholeFilter(s, d, kind, p0, p1))) {
      ++d->store->changes;
      return 0;
    }
  }
  FlushDraws();
  if (!s || !d) return -1;
  return RunFilter(s, d, kind, p0, p1, p2, p3, p4);
}

// Overlay:    b < 128 ? 2 b l / 255 : 255 - 2 (255 - b)(255 - l) / 255
// Soft light: ((255 - 2 l) b^2 / 255 + 2 l b) / 255   (b the base, l the blend)
// The result r is then mixed with the base by the ratio: b + (r - b) * ratio / 255.
namespace render {
namespace {

// Both formulas for every pair of channel values, [base * 256 + blend].
struct ChannelBlendTables {
  uint8_t overlay[256 * 256];
  uint8_t softLight[256 * 256];
};

const ChannelBlendTables& BlendTables() {
  static const ChannelBlendTables* tables = [] {
    static ChannelBlendTables t;
    for (int bv = 0; bv < 256; ++bv)
      for (int lv = 0; lv < 256; ++lv) {
        t.overlay[bv * 256 + lv] = static_cast<uint8_t>(bv < 128 ? (2 * bv * lv + 127) / 255
                                                                 : 255 - (2 * (255 - bv) * (255 - lv) + 127) / 255);
        t.softLight[bv * 256 + lv] =
            static_cast<uint8_t>(Clamp255((((255 - 2 * lv) * bv * bv) / 255 + 2 * lv * bv + 127) / 255));
      }
    return &t;
  }();
  return *tables;
}

}  // namespace
}  // namespace render

int BlendImages(Handle base, Handle blend, int ratio, int kind, int s0, int s1, int s2, int s3) {
  TRACE_CALL("BlendImages", "%d,%d,%d,%d,%d,%d,%d,%d", base, blend, ratio, kind, s0, s1, s2, s3);
  FlushDraws();
  ImageRec* b = FindImage(base);
  ImageRec* l = FindImage(blend);
  if (!b || !l) return -1;
  ++b->store->changes;
  if (kind != IMAGE_BLEND_SELECT && kind != IMAGE_BLEND_OVERLAY && kind != IMAGE_BLEND_SOFT_LIGHT) return -1;
  ratio = Clamp255(ratio);
  if (ratio == 0) return 0;
  const int sel[4] = {s0, s1, s2, s3};
  for (int s : sel)
    if (s < 0 || s > 7) return -1;
  const int w = std::min(b->width, l->width), h = std::min(b->height, l->height);
  const uint32_t bOr = b->hasAlpha ? 0u : 0xFF000000u, lOr = l->hasAlpha ? 0u : 0xFF000000u;
  // The mix by the ratio of every difference (result - base), [difference + 255].
  int mix[511];
  for (int d = -255; d <= 255; ++d) mix[d + 255] = (d * ratio + (d >= 0 ? 127 : -127)) / 255;

  // Each row reads only the same row of both images: rows go in bands as a
  // filter's do (blend read, base written).
  if (kind != IMAGE_BLEND_SELECT) {
    const uint8_t* table = kind == IMAGE_BLEND_OVERLAY ? BlendTables().overlay : BlendTables().softLight;
    FilterRows(l, b, w, h, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        uint32_t* br = b->Row(y);
        const uint32_t* lr = l->Row(y);
        for (int x = 0; x < w; ++x) {
          const uint32_t bp = br[x] | bOr, lp = lr[x] | lOr;
          uint32_t outPixel = bp & 0xFF000000u;  // alpha is kept
          for (int shift = 0; shift <= 16; shift += 8) {
            const int bv = static_cast<int>((bp >> shift) & 0xFF), lv = static_cast<int>((lp >> shift) & 0xFF);
            const int r = bv + mix[table[bv * 256 + lv] - bv + 255];
            outPixel |= static_cast<uint32_t>(r) << shift;
          }
          br[x] = outPixel | bOr;
        }
      }
    });
    return 0;
  }

  FilterRows(l, b, w, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      uint32_t* br = b->Row(y);
      const uint32_t* lr = l->Row(y);
      for (int x = 0; x < w; ++x) {
        const uint32_t bp = br[x] | bOr, lp = lr[x] | lOr;
        // Channels R, G, B, A of base then blend.
        const int ch[8] = {static_cast<int>((bp >> 16) & 0xFF), static_cast<int>((bp >> 8) & 0xFF),
                           static_cast<int>(bp & 0xFF),         static_cast<int>(bp >> 24),
                           static_cast<int>((lp >> 16) & 0xFF), static_cast<int>((lp >> 8) & 0xFF),
                           static_cast<int>(lp & 0xFF),         static_cast<int>(lp >> 24)};
        int r[4];
        for (int c = 0; c < 4; ++c) r[c] = ch[c] + mix[ch[sel[c]] - ch[c] + 255];
        br[x] = (Pack(static_cast<uint32_t>(Clamp255(r[3])), Clamp255(r[0]), Clamp255(r[1]), Clamp255(r[2]))) | bOr;
      }
    }
  });
  return 0;
}
