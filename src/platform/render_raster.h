// Rasterising for the renderer: convex polygons cut into row spans, and the
// span routines that sample a texture or a colour and blend it onto the
// current target.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include "platform/render_bins.h"
#include "platform/render_internal.h"
#include "platform/render_pixel.h"
#include "platform/render_workers.h"

namespace render {

// Everything a draw needs once it has been set up.
struct DrawJob {
  ImageRec* target = nullptr;
  ClipRect clip{};
  BlendSpanFn blend = nullptr;
  BlendConsts k{};
  bool direct = false;  // the sampled pixels are the result: no blending needed
  // Row y of the target reads only row y of the source's pixels (an upright
  // copy at whole pixels): it may be kept after kept draws onto the source.
  bool sameRows = false;
  uint32_t alphaOr = 0;  // direct copies that must land opaque set the alpha here
};

// Sets up a draw onto the current target with the drawing state in force.
// ignoreAlpha: the source is drawn as if opaque. modulate: a colour whose RGB
// multiplies the colour scale and whose alpha multiplies the amount.
// sourceOpaque: every source pixel has alpha 255.
// Returns false when the draw would change nothing.
bool BeginDraw(DrawJob* job, bool ignoreAlpha, bool sourceOpaque, uint32_t modulate = 0xFFFFFFFFu);

// The blend routine and constants of the drawing state in force, modulated as
// BeginDraw does; nullptr when the draw would change nothing.
BlendSpanFn PickModulatedBlend(uint32_t modulate, bool ignoreAlpha, bool dstOpaque, BlendConsts* k);
// The same under a copy s of the drawing state (a kept draw picks its blends
// when it is drawn, whatever the state is by then).
BlendSpanFn PickModulatedBlend(const DrawState& s, uint32_t modulate, bool ignoreAlpha, bool dstOpaque, BlendConsts* k);

// std::ceil without the library call (the build does not assume SSE4.1):
// exact for every value, the library's answer outside the range of integers
// that a double holds exactly.
inline double CeilOf(double x) {
  if (!(std::fabs(x) < 4503599627370496.0)) return std::ceil(x);  // 2^52, and NaN
  const double t = static_cast<double>(static_cast<int64_t>(x));  // towards zero
  return t < x ? t + 1.0 : t;
}

// The rows yStart..yEnd-1 of a shape spanning xmin..xmax across and
// ymin..ymax down clipped to c (pixel centres inside), and its work in the
// measure of ConvexSetUp::pixels; false when it covers no row.
inline bool ConvexRowsOf(double xmin, double xmax, double ymin, double ymax, const ClipRect& c, int* yStart, int* yEnd,
                         int64_t* pixels) {
  if (!(ymax > ymin) || !std::isfinite(ymin) || !std::isfinite(ymax)) return false;
  *yStart = std::max(c.y1, static_cast<int>(std::max(CeilOf(ymin - 0.5), -1e9)));
  *yEnd = std::min(c.y2, static_cast<int>(std::min(CeilOf(ymax - 0.5), 1e9)));
  if (*yStart >= *yEnd) return false;
  const double width = std::min(xmax, static_cast<double>(c.x2)) - std::max(xmin, static_cast<double>(c.x1));
  *pixels = width > 0 ? static_cast<int64_t>(width * 0.75) * (*yEnd - *yStart) : 0;  // NaN: 0
  return true;
}

namespace convex {

// SetUpConvex for kCorners corners (0: for n).
template <int kCorners>
[[gnu::always_inline]] inline bool SetUp(const double* px, const double* py, int n, const ClipRect& c,
                                         ConvexSetUp* out) {
  if constexpr (kCorners > 0) n = kCorners;
  int count = 0;
  double xmin = px[0], xmax = px[0], ymin = py[0], ymax = py[0];
  for (int i = 0; i < n && (kCorners > 0 || count < 16); ++i) {
    const int j = i + 1 == n ? 0 : i + 1;
    xmin = std::min(xmin, px[i]);
    xmax = std::max(xmax, px[i]);
    ymin = std::min(ymin, py[i]);
    ymax = std::max(ymax, py[i]);
    if (py[i] == py[j]) continue;  // horizontal edges bound no row
    const bool down = py[j] > py[i];
    const double x0 = down ? px[i] : px[j], y0 = down ? py[i] : py[j];
    const double x1 = down ? px[j] : px[i], y1 = down ? py[j] : py[i];
    out->edges[count++] = ConvexEdge{y0, y1, x0, (x1 - x0) / (y1 - y0)};
  }
  if (!ConvexRowsOf(xmin, xmax, ymin, ymax, c, &out->yStart, &out->yEnd, &out->pixels)) return false;
  out->count = count;
  out->x1 = c.x1;
  out->x2 = c.x2;
  return true;
}

}  // namespace convex

// Sets up the convex polygon px, py (n corners) clipped to c for its rows:
// false when it covers no row. (Four corners, every image draw's, and three,
// every triangle's, set up by each band a kept run of triangles meets, have
// loops of their own, unrolled.)
inline bool SetUpConvex(const double* px, const double* py, int n, const ClipRect& c, ConvexSetUp* out) {
  if (n == 4) return convex::SetUp<4>(px, py, n, c, out);
  if (n == 3) return convex::SetUp<3>(px, py, n, c, out);
  return convex::SetUp<0>(px, py, n, c, out);
}

// Calls span(y, x0, x1) for the rows ya..yb-1 of a set-up polygon, the pixel
// centres (x + 0.5, y + 0.5) inside it: left and top edges inclusive, right and
// bottom exclusive, so polygons sharing an edge never draw a pixel twice. Each
// row is computed on its own, the same whichever rows are asked for.
template <class F>
void ConvexRows(const ConvexEdge* edges, int count, int x1, int x2, int ya, int yb, const F& span) {
  for (int y = ya; y < yb; ++y) {
    const double yc = y + 0.5;
    double left = 1e300, right = -1e300;
    for (int i = 0; i < count; ++i) {
      const ConvexEdge& e = edges[i];
      if (yc < e.yTop || yc >= e.yBottom) continue;
      const double x = e.xTop + (yc - e.yTop) * e.dxdy;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (!(right > left)) continue;
    const double xs = std::max(static_cast<double>(x1), CeilOf(left - 0.5));
    const double xe = std::min(static_cast<double>(x2), CeilOf(right - 0.5));
    if (xs < xe) span(y, static_cast<int>(xs), static_cast<int>(xe));
  }
}

// Calls span(y, x0, x1) for every row of the convex polygon, at once (kept
// draws are drawn first). Rows of a large polygon are drawn by several
// threads at once: span must only write row y of the target and change
// nothing else.
template <class F>
void RasterConvex(const double* px, const double* py, int n, const ClipRect& c, F&& span) {
  FlushDraws();
  ConvexSetUp s;
  if (!SetUpConvex(px, py, n, c, &s)) return;
  ForBands(s.yStart, s.yEnd, s.pixels, 4,
           [&](int ya, int yb) { ConvexRows(s.edges, s.count, s.x1, s.x2, ya, yb, span); });
}

// The rows s.yStart..s.yEnd-1 of a draw onto job's target (DrawConvex,
// DrawRows): kept in the list of binned draws (render_bins.h) while several
// drawing threads are set, as the routine make() gives, made straight in the
// list's room (a trivially copyable F, drawn by kept as bytes); else made here
// and drawn at once through now(f, ya, yb), in bands. A source sharing the
// target's pixels is drawn at once, on this thread alone. A small draw (not
// worth handing over) is drawn at once when the list holds nothing worth the
// drawing threads (DrawLightDrawsHere).
template <class Make, class Now>
void KeepOrDrawRows(const DrawJob& job, const PixelStore* source, const ConvexSetUp& s, const Make& make,
                    KeptRowsFn kept, const Now& now, bool small = false) {
  using F = decltype(make());
  static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F> && alignof(F) <= 16,
                "a kept routine is copied as bytes");
  if (source == job.target->store) {
    // A part of the target drawn onto the target reads rows it may have just
    // written: row by row on this thread, as it always was, never in bands.
    FlushDraws();
    const F f = make();
    now(f, s.yStart, s.yEnd);
    return;
  }
  if (KeepingDraws()) {
    if (small && DrawLightDrawsHere()) {
      const F f = make();
      ForBands(s.yStart, s.yEnd, s.pixels, 4, [&](int ya, int yb) { now(f, ya, yb); });  // as on one thread
      return;
    }
    if (void* room = KeepDraw(job.target, s, sizeof(F), kept, false, source, job.sameRows)) {
      new (room) F(make());
      return;
    }
  }
  FlushDraws();
  const F f = make();
  ForBands(s.yStart, s.yEnd, s.pixels, 4, [&](int ya, int yb) { now(f, ya, yb); });
}

// Draws the convex polygon onto job's target through the span routine make()
// gives, span(y, x0, x1), like RasterConvex, but while several drawing
// threads are set the draw is kept in the list of binned draws
// (render_bins.h) and drawn later, in order: span is made in the list and
// must hold copies of everything it reads (the drawing state included),
// except the pixels of the target and of source, the pixels it samples
// (nullptr: none). A source sharing the target's pixels is drawn at once, on
// this thread alone.
template <class Make>
void DrawConvexMade(const DrawJob& job, const PixelStore* source, const double* px, const double* py, int n,
                    const Make& make) {
  using F = decltype(make());
  ConvexSetUp s;
  if (!SetUpConvex(px, py, n, job.clip, &s)) return;
  const KeptRowsFn kept = [](const void* f, const ConvexEdge* edges, int count, int x1, int x2, int ya, int yb) {
    ConvexRows(edges, count, x1, x2, ya, yb, *static_cast<const F*>(f));
  };
  KeepOrDrawRows(job, source, s, make, kept,
                 [&](const F& span, int ya, int yb) { ConvexRows(s.edges, s.count, s.x1, s.x2, ya, yb, span); });
}

// DrawConvexMade of the span routine span (copied).
template <class F>
void DrawConvex(const DrawJob& job, const PixelStore* source, const double* px, const double* py, int n,
                const F& span) {
  DrawConvexMade(job, source, px, py, n, [&] { return span; });
}

// DrawConvexMade for a routine that walks the rows itself: rows(edges, count,
// x1, x2, ya, yb), as make() gives it, draws the rows ya..yb-1 as ConvexRows
// would through its spans, every row on its own (the same whichever rows are
// asked for).
template <class Make>
void DrawConvexRunsMade(const DrawJob& job, const PixelStore* source, const double* px, const double* py, int n,
                        const Make& make) {
  using F = decltype(make());
  ConvexSetUp s;
  if (!SetUpConvex(px, py, n, job.clip, &s)) return;
  const KeptRowsFn kept = [](const void* f, const ConvexEdge* edges, int count, int x1, int x2, int ya, int yb) {
    (*static_cast<const F*>(f))(edges, count, x1, x2, ya, yb);
  };
  KeepOrDrawRows(job, source, s, make, kept,
                 [&](const F& rows, int ya, int yb) { rows(s.edges, s.count, s.x1, s.x2, ya, yb); });
}

// DrawConvexRunsMade of the routine rows (copied).
template <class F>
void DrawConvexRuns(const DrawJob& job, const PixelStore* source, const double* px, const double* py, int n,
                    const F& rows) {
  DrawConvexRunsMade(job, source, px, py, n, [&] { return rows; });
}

// An upright draw of fewer pixels than this (in the measure of
// ConvexSetUp::pixels) costs less to draw at once than to keep: its record
// and the target's rows it blends would travel to another core's cache, and
// that costs more than its few rows of blending.
constexpr int64_t kKeptUprightPixels = 1024;

// Draws the rows yStart..yEnd-1 of job's target through rows(ya, yb), which
// draws the rows ya..yb-1 of a draw that is not a polygon (an upright image);
// kept, flushed and banded like DrawConvex, under the same conditions on rows.
// A small one is drawn at once unless a draw worth the drawing threads is
// kept before it (light kept draws, a clear, are drawn here first); not while
// tests band everything, so that those keep every draw.
template <class F>
void DrawRows(const DrawJob& job, const PixelStore* source, int yStart, int yEnd, int64_t pixels, const F& rows) {
  if (yStart >= yEnd) return;
  ConvexSetUp s;  // no edges: the routine knows its rows
  s.yStart = yStart;
  s.yEnd = yEnd;
  s.pixels = pixels;
  const KeptRowsFn kept = [](const void* f, const ConvexEdge*, int, int, int, int ya, int yb) {
    (*static_cast<const F*>(f))(ya, yb);
  };
  const bool small = pixels < kKeptUprightPixels && g_minBandedPixels >= kMinBandedPixels;
  KeepOrDrawRows(
      job, source, s, [&] { return rows; }, kept, [](const F& f, int ya, int yb) { f(ya, yb); }, small);
}

// What TexturedSpan needs to find the pixels of a span that may read a
// texel that is not clear, set up for a draw's texel steps (SetUpSpanTrim).
// A pixel at (U, V) (16.16, as StartSpan gives them) with X = U >> 16,
// Y = V >> 16 reads texels among columns clamp(X), clamp(X + 1) and rows
// clamp(Y), clamp(Y + 1) (nearest reads only the first). So a texel of
// column xMin >= 1 needs X + 1 >= xMin, one of column xMax <= w - 2 needs
// X <= xMax, and likewise for rows; where no clamping happens
// (-1 <= X <= w - 1, -1 <= Y <= h - 1) the texels read lie in
// [X, X + 1] x [Y, Y + 1], which bounds U + V and U - V as well. Each bound
// keeps a run of a span's pixels (U and V move linearly along it).
struct SpanTrim {
  bool clear = false;          // every texel is clear
  int32_t fdu = 0, fdv = 0;    // the steps it was set up for
  int64_t uEnd = 0, vEnd = 0;  // where clamping starts past the last column and row (16.16)
  uint8_t flat = 0;            // directions in which the steps do not move (bit per direction)
  // Per direction (U, V, U + V, U - V): the pixel k lies within the bounds
  // from (first[d] - value) * inv[d] on up to (last[d] - value) * inv[d],
  // value being the span's first pixel's (the bounds in order of k).
  double first[4] = {}, last[4] = {}, inv[4] = {};
};

// Sets up *s for a whole image, the texture t, drawn with steps (du, dv) per
// pixel (in texels), from the extent of its texels that are not clear.
void SetUpSpanTrim(SpanTrim* s, const Texture& t, const OpaqueExtent& e, double du, double dv);

// A texture and its sampler for one draw.
struct TexJob {
  Texture tex{};
  SampleFn sample = nullptr;
  SampleFn nearest = nullptr;  // for spans that land exactly on texel centres
  bool bilinear = false;
  int wrap = 0;                       // 1: repeats across, 2: down, 3: both; 0: clamped
  const PixelStore* store = nullptr;  // the pixels the texture is cut from
};

// What a draw reads of its texture's pixels, and when.
enum class TextureReads {
  kAny,        // any of them, at set-up too (the 3-D draws' clear tiles)
  kSameRows,   // only the rows it writes, as it draws them (see DrawJob)
  kWhenDrawn,  // any of them, but only as it draws (nothing of a draw target's at set-up)
};

// Kept draws onto img's pixels are drawn first when the draw could read them
// before they are final: unless it reads only the rows it writes, or reads
// only as it draws and no kept draw after the list's last whole job writes
// them (KeepDraw then keeps it after those that do).
void SetUpTexture(TexJob* t, const ImageRec* img, int sx, int sy, int sw, int sh, int wrapU, int wrapV,
                  TextureReads reads = TextureReads::kAny);

// A whole image sampled bilinear and clamped reads its framed texels, where
// it has them (FramedTexels): its spans then read their texel pairs as they
// stand up to half a texel past its edges, as every pixel of a drawn image
// does. Call it after SetUpTexture on the whole image.
void UseFramedTexels(TexJob* t, ImageRec* img);

// A span's texel position and step in 16.16 and the sampler that draws it:
// what TexturedSpan samples for `length` pixels from (u, v) (in texel units,
// at the first pixel's centre) by (du, dv) per pixel.
struct SpanSteps {
  int32_t fu, fv, fdu, fdv;
  SampleFn sample;
};

// Rounds to the nearest 16.16 value, held inside +-2e9 / 65536.
inline int32_t ToFixed(double v) {
  v *= 65536.0;
  if (v > 2.0e9) v = 2.0e9;
  if (v < -2.0e9) v = -2.0e9;
  return _mm_cvtsd_si32(_mm_set_sd(v));  // rounds to nearest
}

inline SpanSteps StartSpan(const TexJob& t, int length, double u, double v, double du, double dv) {
  SampleFn sample = t.sample;
  if (t.bilinear) {
    u -= 0.5;
    v -= 0.5;
  }
  {
    // A nearly edge-on quad can ask for a texel step that would carry the
    // 16.16 coordinates past 32 bits along the span: hold the step where they
    // stay whole (ordinary spans are far inside this, and skip the division).
    const double margin = 32000.0 - std::max(std::fabs(u), std::fabs(v));
    const double room = length + 4;
    if (!(std::max(std::fabs(du), std::fabs(dv)) * room < margin * 0.999999)) {
      const double lim = std::max(margin / room, 0.0);
      du = std::clamp(du, -lim, lim);
      dv = std::clamp(dv, -lim, lim);
    }
  }
  const int32_t fu = ToFixed(u), fv = ToFixed(v);
  const int32_t fdu = ToFixed(du), fdv = ToFixed(dv);
  // Spans that land on texel centres need no interpolation.
  if (t.bilinear && ((fu | fv) & 0xFFFF) == 0 && (fdu & 0xFFFF) == 0 && (fdv & 0xFFFF) == 0) sample = t.nearest;
  return SpanSteps{fu, fv, fdu, fdv, sample};
}

// Draws the pixels x0..x1-1 of row y; (u, v) is the texel position (in texel
// units) at the centre of pixel x0 and (du, dv) its step per pixel. With a
// trim (set up for these steps) the span skips the pixels at its ends that
// can only read clear texels, which change nothing in any blend.
void TexturedSpan(const DrawJob& job, const TexJob& t, int y, int x0, int x1, double u, double v, double du, double dv,
                  const SpanTrim* trim = nullptr);

// Whether the spans of a draw with the texel steps (fdu, fdv) across go to
// the clamped one-pass loops by these steps, with one filter, as TexturedSpan
// picks for them (each span whose steps StartSpan does not hold back; a
// draw whose spans skip their clear ends trims each first); and there are
// batch loops of them (without AVX-512 the spans are drawn one by one as
// before: measured no faster).
bool SpansTakeBatchLoops(const DrawJob& job, const TexJob& t, int32_t fdu, int32_t fdv);

// Spans of polygons eight rows at a time (on AVX-512 machines, where the
// batch loops are): every value goes through the same operations in the
// same order as in ConvexRows and StartSpan, one row in each lane (NaNs and
// equal values come out of each minimum and maximum as they do there, and a
// ceiling that differs only in the sign of a zero gives the same whole
// pixel). The operations on eight doubles are the zero-masked forms under a
// full mask (the same instructions): GCC 12 warns of the plain forms'
// undefined pass-through, and a compiler may fuse plain products and sums
// into multiply-adds (rounded once, not twice as in the scalar code).
namespace rows8 {

constexpr __mmask8 kAll = 0xFF;
AVX512_CODE inline __m512d Add(__m512d a, __m512d b) { return _mm512_maskz_add_pd(kAll, a, b); }
AVX512_CODE inline __m512d Sub(__m512d a, __m512d b) { return _mm512_maskz_sub_pd(kAll, a, b); }
AVX512_CODE inline __m512d Mul(__m512d a, __m512d b) { return _mm512_maskz_mul_pd(kAll, a, b); }
AVX512_CODE inline __m512d Min(__m512d a, __m512d b) { return _mm512_maskz_min_pd(kAll, a, b); }
AVX512_CODE inline __m512d Max(__m512d a, __m512d b) { return _mm512_maskz_max_pd(kAll, a, b); }
AVX512_CODE inline __m512d ToDouble(__m256i a) { return _mm512_maskz_cvtepi32_pd(kAll, a); }
AVX512_CODE inline __m512d Ceil(__m512d a) {
  return _mm512_maskz_roundscale_pd(kAll, a, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
}

// The rows y8 .. y8 + 7 of a set-up polygon (those of `rows`; x1, x2 its
// columns) as ConvexRows finds them: the rows' centres in *yc, and the rows
// that have a span, whose first and end pixels are in *xs and *xe.
AVX512_CODE inline __mmask8 Spans(const ConvexEdge* edges, int count, int x1, int x2, int y8, __mmask8 rows,
                                  __m512d* yc, __m256i* xs, __m256i* xe) {
  const __m512d half = _mm512_set1_pd(0.5);
  *yc = Add(ToDouble(_mm256_add_epi32(_mm256_set1_epi32(y8), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))), half);
  __m512d left = _mm512_set1_pd(1e300), right = _mm512_set1_pd(-1e300);
  for (int i = 0; i < count; ++i) {
    const ConvexEdge& e = edges[i];
    const __m512d yTop = _mm512_set1_pd(e.yTop);
    const __mmask8 on =
        _mm512_cmp_pd_mask(*yc, yTop, _CMP_NLT_UQ) & _mm512_cmp_pd_mask(*yc, _mm512_set1_pd(e.yBottom), _CMP_NGE_UQ);
    const __m512d x = Add(_mm512_set1_pd(e.xTop), Mul(Sub(*yc, yTop), _mm512_set1_pd(e.dxdy)));
    left = _mm512_mask_min_pd(left, on, x, left);     // std::min(left, x)
    right = _mm512_mask_max_pd(right, on, x, right);  // std::max(right, x)
  }
  __mmask8 drawn = rows & _mm512_cmp_pd_mask(right, left, _CMP_GT_OQ);
  if (!drawn) return 0;
  const __m512d xsd = Max(Ceil(Sub(left, half)), _mm512_set1_pd(x1));
  const __m512d xed = Min(Ceil(Sub(right, half)), _mm512_set1_pd(x2));
  drawn &= _mm512_cmp_pd_mask(xsd, xed, _CMP_LT_OQ);
  *xs = _mm512_maskz_cvttpd_epi32(kAll, xsd);
  *xe = _mm512_maskz_cvttpd_epi32(kAll, xed);
  return drawn;
}

// The spans xs..xe-1 of `drawn` started as StartSpan starts them from the
// texel positions u, v (at their first pixels' centres) by (du, dv) a pixel:
// their 16.16 positions in *fu and *fv. Returns the spans whose steps
// StartSpan holds back (the others' steps are ToFixed(du), ToFixed(dv)).
AVX512_CODE inline __mmask8 Start(bool bilinear, __m512d u, __m512d v, double du, double dv, __m256i xs, __m256i xe,
                                  __mmask8 drawn, __m256i* fu, __m256i* fv) {
  const __m512d texelHalf = _mm512_set1_pd(bilinear ? 0.5 : 0.0);
  u = Sub(u, texelHalf);
  v = Sub(v, texelHalf);
  const __m512d margin = Sub(_mm512_set1_pd(32000.0), Max(_mm512_abs_pd(v), _mm512_abs_pd(u)));
  const __m512d room = ToDouble(_mm256_add_epi32(_mm256_sub_epi32(xe, xs), _mm256_set1_epi32(4)));
  const __m512d stepMax = _mm512_set1_pd(std::max(std::fabs(du), std::fabs(dv)));
  const __mmask8 held =
      drawn & ~_mm512_cmp_pd_mask(Mul(stepMax, room), Mul(margin, _mm512_set1_pd(0.999999)), _CMP_LT_OQ);
  const __m512d fixedOne = _mm512_set1_pd(65536.0), fixedMax = _mm512_set1_pd(2.0e9), fixedMin = _mm512_set1_pd(-2.0e9);
  *fu = _mm512_maskz_cvtpd_epi32(kAll, Max(fixedMin, Min(fixedMax, Mul(u, fixedOne))));
  *fv = _mm512_maskz_cvtpd_epi32(kAll, Max(fixedMin, Min(fixedMax, Mul(v, fixedOne))));
  return held;
}

// The rows ya..yb-1 of a set-up polygon (edges, count; columns x1..x2-1)
// whose spans the batch loops take by the steps fdu = ToFixed(du), fdv =
// ToFixed(dv) (SpansTakeBatchLoops), eight rows at a time: at(xs, yc, &u, &v)
// gives the texel positions at the centres of the spans' first pixels
// (xs + 0.5, yc). A span whose steps StartSpan holds back is drawn by
// held(y, xs, xe, u, v); the others go to the batch loops, a batch at a
// time, each first given to trim(&fu, &fv, &xs, &xe) (false: nothing of it
// is drawn). Spans of different rows never meet, so their order is free.
template <class At, class Held, class Trim>
AVX512_CODE void BatchRows8(const DrawJob& job, const TexJob& tex, const ConvexEdge* edges, int count, int x1, int x2,
                            int ya, int yb, double du, double dv, int32_t fdu, int32_t fdv, const At& at,
                            const Held& held, const Trim& trim) {
  constexpr int kBatch = 32;
  BatchSpan batch[kBatch];
  int m = 0;
  const SpanBatchFn loop = job.k.loops->onePassBatch[tex.bilinear ? 1 : 0];
  for (int y8 = ya; y8 < yb; y8 += 8) {
    const __mmask8 rows = static_cast<__mmask8>(yb - y8 >= 8 ? 0xFF : (1u << (yb - y8)) - 1);
    __m512d yc, u, v;
    __m256i xs, xe, fu, fv;
    __mmask8 drawn = Spans(edges, count, x1, x2, y8, rows, &yc, &xs, &xe);
    if (!drawn) continue;
    at(xs, yc, &u, &v);
    const __mmask8 heldBack = Start(tex.bilinear, u, v, du, dv, xs, xe, drawn, &fu, &fv);
    alignas(32) int32_t xsA[8], xeA[8], fuA[8], fvA[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(xsA), xs);
    _mm256_store_si256(reinterpret_cast<__m256i*>(xeA), xe);
    _mm256_store_si256(reinterpret_cast<__m256i*>(fuA), fu);
    _mm256_store_si256(reinterpret_cast<__m256i*>(fvA), fv);
    if (heldBack) {
      alignas(64) double uA[8], vA[8];
      _mm512_store_pd(uA, u);
      _mm512_store_pd(vA, v);
      for (int j = 0; j < 8; ++j)
        if (heldBack >> j & 1) held(y8 + j, xsA[j], xeA[j], uA[j], vA[j]);
      drawn &= static_cast<__mmask8>(~heldBack);
    }
    for (unsigned left8 = drawn; left8 != 0; left8 &= left8 - 1) {
      const int j = __builtin_ctz(left8);
      int32_t fuj = fuA[j], fvj = fvA[j];
      int xsj = xsA[j], xej = xeA[j];
      if (!trim(&fuj, &fvj, &xsj, &xej)) continue;
      batch[m++] = BatchSpan{job.target->Row(y8 + j) + xsj, fuj, fvj, xej - xsj};
      if (m == kBatch) {
        loop(batch, m, tex.tex, fdu, fdv, job.k);
        m = 0;
      }
    }
  }
  if (m > 0) loop(batch, m, tex.tex, fdu, fdv, job.k);
}

}  // namespace rows8

// Draws a span of one colour (already opaque; blended with the state in force).
void ColorSpan(const DrawJob& job, uint32_t color, int y, int x0, int x1);

}  // namespace render
