// Image draws and shapes: every draw is a convex polygon on the target whose
// spans are inverse-mapped into the texture, sampled and blended.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <immintrin.h>

#include "platform/render.h"
#include "platform/render_internal.h"
#include "platform/render_pixel.h"
#include "platform/render_raster.h"
#include "platform/render_triangles.h"
#include "platform/trace.h"

namespace render {

// ---------------------------------------------------------------------------
// Picking the specialised loops
// ---------------------------------------------------------------------------

namespace {

// The loops PickBlend hands out for one blend mode and loop flags.
struct BlendLoops {
  BlendSpanFn blend = nullptr;
  OnePassLoops loops;
};

BlendLoops FindBlendLoops(int mode, int flags) {
  BlendLoops l;
  OnePassLoops& p = l.loops;
  static const bool onePass = std::getenv("GAME_RENDER_NO_ONE_PASS") == nullptr;  // for tests
  if (!UseAvx2()) {
    if (onePass) {
      p.onePass = sse2::PickOnePassSse2(mode, flags);
      p.onePassRepeat = p.onePass ? p.onePass + 2 : nullptr;
    }
    l.blend = sse2::PickBlendSse2(mode, flags);
    return l;
  }
  if (onePass) {
    p.onePass = UseAvx512() ? avx512::PickOnePassAvx512(mode, flags) : avx2::PickOnePassAvx2(mode, flags);
    p.onePassRepeat =
        UseAvx512() ? avx512::PickOnePassRepeatAvx512(mode, flags) : avx2::PickOnePassRepeatAvx2(mode, flags);
    p.onePassRows = UseAvx512() ? avx512::PickOnePassRowsAvx512(mode, flags) : avx2::PickOnePassRowsAvx2(mode, flags);
    if (UseAvx512()) {
      p.onePassStretch = avx512::PickStretchRowsAvx512(mode, flags);
      p.onePassBatch = avx512::PickOnePassBatchAvx512(mode, flags);
    }
  }
  l.blend = UseAvx512() ? avx512::PickBlendAvx512(mode, flags) : avx2::PickBlendAvx2(mode, flags);
  return l;
}

// The modes 0..kTabledModes-1 (every mode there is) by their flags: found
// once, as the instruction sets and the switches for tests stay as they are
// for the whole run.
constexpr int kTabledModes = BLEND_MUL_ALPHA + 1;
constexpr int kLoopFlags = 8;

using BlendLoopTable = std::array<BlendLoops, kTabledModes * kLoopFlags>;

// (Out of line: the draws that find the table made pay nothing for it.)
[[gnu::noinline, gnu::cold]] BlendLoopTable MakeBlendLoopTable() {
  BlendLoopTable t{};
  for (int m = 0; m < kTabledModes; ++m)
    for (int f = 0; f < kLoopFlags; ++f) t[static_cast<size_t>(m * kLoopFlags + f)] = FindBlendLoops(m, f);
  return t;
}

const BlendLoops& TabledBlendLoops(int mode, int flags) {
  static const BlendLoopTable table = MakeBlendLoopTable();
  return table[static_cast<size_t>(mode * kLoopFlags + flags)];
}

}  // namespace

namespace {

// PickBlend itself, inline for BeginDraw (nearly every draw asks for a blend
// under the state as it is).
[[gnu::always_inline]] inline BlendSpanFn PickBlendHere(int mode, int amount, int scaleR, int scaleG, int scaleB,
                                                        bool ignoreAlpha, bool dstOpaque, BlendConsts* k) {
  k->scaleR = scaleR;
  k->scaleG = scaleG;
  k->scaleB = scaleB;
  k->amount = amount;
  k->ignoreAlpha = ignoreAlpha;
  k->loops = &kNoOnePassLoops;
  // Every mode there is has its loops tabled; any other has none.
  if ((mode != BLEND_NONE && amount == 0) || mode < 0 || mode >= kTabledModes) return nullptr;
  const BlendLoops& l = TabledBlendLoops(mode, BlendLoopFlags(amount, scaleR, scaleG, scaleB, dstOpaque));
  k->loops = &l.loops;
  return l.blend;
}

}  // namespace

BlendSpanFn PickBlend(int mode, int amount, int scaleR, int scaleG, int scaleB, bool ignoreAlpha, bool dstOpaque,
                      BlendConsts* k) {
  return PickBlendHere(mode, amount, scaleR, scaleG, scaleB, ignoreAlpha, dstOpaque, k);
}

bool UseAvx2() {
  static const bool haveAvx2 = __builtin_cpu_supports("avx2") && std::getenv("GAME_RENDER_NO_AVX2") == nullptr;
  return haveAvx2;
}

bool UseAvx512() {
  static const bool haveAvx512 = UseAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                 __builtin_cpu_supports("avx512vl") && std::getenv("GAME_RENDER_NO_AVX512") == nullptr;
  return haveAvx512;
}

SampleFn PickSampler(bool bilinear, int wrapU, int wrapV) {
  const bool ru = wrapU == TEXTURE_WRAP_REPEAT, rv = wrapV == TEXTURE_WRAP_REPEAT;
  if (bilinear) {
    if (UseAvx2()) return avx2::PickBilinearAvx2(wrapU, wrapV);
    if (ru) return rv ? SampleBilinear<kRepeat, kRepeat> : SampleBilinear<kRepeat, kClamp>;
    return rv ? SampleBilinear<kClamp, kRepeat> : SampleBilinear<kClamp, kClamp>;
  }
  if (ru) return rv ? SampleNearest<kRepeat, kRepeat> : SampleNearest<kRepeat, kClamp>;
  return rv ? SampleNearest<kClamp, kRepeat> : SampleNearest<kClamp, kClamp>;
}

BlendSpanFn PickModulatedBlend(uint32_t modulate, bool ignoreAlpha, bool dstOpaque, BlendConsts* k) {
  return PickModulatedBlend(State(), modulate, ignoreAlpha, dstOpaque, k);
}

BlendSpanFn PickModulatedBlend(const DrawState& s, uint32_t modulate, bool ignoreAlpha, bool dstOpaque,
                               BlendConsts* k) {
  int amount = s.amount, sr = s.scaleR, sg = s.scaleG, sb = s.scaleB;
  if (modulate != 0xFFFFFFFFu) {
    auto mul = [](int a, uint32_t b) { return (a * static_cast<int>(b & 0xFF) + 127) / 255; };
    amount = mul(amount, modulate >> 24);
    sr = mul(sr, modulate >> 16);
    sg = mul(sg, modulate >> 8);
    sb = mul(sb, modulate);
  }
  return PickBlend(s.blendMode, amount, sr, sg, sb, ignoreAlpha, dstOpaque, k);
}

bool BeginDraw(DrawJob* job, bool ignoreAlpha, bool sourceOpaque, uint32_t modulate) {
  job->target = CurrentTarget();
  if (!DrawArea(job->target, &job->clip)) return false;
  const DrawState& s = State();
  const bool dstOpaque = !job->target->hasAlpha;
  job->blend = modulate == 0xFFFFFFFFu
                   ? PickBlendHere(s.blendMode, s.amount, s.scaleR, s.scaleG, s.scaleB, ignoreAlpha, dstOpaque, &job->k)
                   : PickModulatedBlend(s, modulate, ignoreAlpha, dstOpaque, &job->k);
  if (!job->blend) return false;
  const bool scaled = job->k.scaleR != 255 || job->k.scaleG != 255 || job->k.scaleB != 255;
  job->direct = State().blendMode == BLEND_NONE && sourceOpaque && !scaled;
  // A source drawn as if opaque, or onto a target without alpha, lands with
  // alpha 255 even where the image itself is transparent.
  job->alphaOr = job->direct && (ignoreAlpha || !job->target->hasAlpha) ? 0xFF000000u : 0u;
  return true;
}

namespace {

// The samplers by filter and wrap (which repeat: 1 across, 2 down), found
// once, as PickSampler finds them.
using SamplerTable = std::array<std::array<SampleFn, 4>, 2>;

const SamplerTable& Samplers() {
  static const SamplerTable table = [] {
    SamplerTable p{};
    for (int b = 0; b < 2; ++b)
      for (int w = 0; w < 4; ++w)
        p[b][w] = PickSampler(b != 0, w & 1 ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP,
                              w & 2 ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP);
    return p;
  }();
  return table;
}

}  // namespace

void SetUpTexture(TexJob* t, const ImageRec* img, int sx, int sy, int sw, int sh, int wrapU, int wrapV,
                  TextureReads reads) {
  // What a draw set-up reads of the pixels (the 3-D draws' clear tiles) and
  // what its rows read must be final.
  if (reads == TextureReads::kAny)
    FlushDrawsOnto(img->store);
  else if (reads == TextureReads::kWhenDrawn && img->store->drawnOn && KeptDrawsWriteSinceJob(img->store))
    FlushDraws();
  const SamplerTable& samplers = Samplers();
  const int wrap = (wrapU == TEXTURE_WRAP_REPEAT ? 1 : 0) | (wrapV == TEXTURE_WRAP_REPEAT ? 2 : 0);
  t->tex = Texture{img->Row(sy) + sx, img->Pitch(), sw, sh};
  t->bilinear = State().filter == TEXTURE_FILTER_BILINEAR;
  t->sample = samplers[t->bilinear ? 1 : 0][wrap];
  t->nearest = samplers[0][wrap];
  t->wrap = wrap;
  t->store = img->store;
}

namespace {

OpaqueExtent FindOpaqueExtent(const ImageRec* img) {
  OpaqueExtent e;
  for (int y = 0; y < img->height; ++y) {
    const uint32_t* row = img->Row(y);
    int left = 0, right = img->width - 1;
    while (left <= right && (row[left] >> 24) == 0) ++left;
    if (left > right) continue;  // a clear row
    while ((row[right] >> 24) == 0) --right;
    if (e.none) {
      e = OpaqueExtent{false, left, right, y, y, left + y, right + y, left - y, right - y};
      continue;
    }
    e.xMin = std::min(e.xMin, left);
    e.xMax = std::max(e.xMax, right);
    e.yMax = y;
    e.sumMin = std::min(e.sumMin, left + y);
    e.sumMax = std::max(e.sumMax, right + y);
    e.diffMin = std::min(e.diffMin, left - y);
    e.diffMax = std::max(e.diffMax, right - y);
  }
  if (e.none) {
    e.clearShare = 1;
    return e;
  }
  // The bounds SpanTrim keeps, tried on a grid of at most 32 x 32 points.
  const int w = img->width, h = img->height, gw = std::min(w, 32), gh = std::min(h, 32);
  int clear = 0;
  for (int j = 0; j < gh; ++j) {
    const double v = -0.5 + (j + 0.5) * h / gh;
    for (int i = 0; i < gw; ++i) {
      const double u = -0.5 + (i + 0.5) * w / gw;
      const bool kept = (e.xMin < 1 || u >= e.xMin - 1) && (e.xMax > w - 2 || u < e.xMax + 1) &&
                        (e.yMin < 1 || v >= e.yMin - 1) && (e.yMax > h - 2 || v < e.yMax + 1) &&
                        u + v >= e.sumMin - 2 && u + v < e.sumMax + 2 && u - v > e.diffMin - 2 && u - v < e.diffMax + 2;
      clear += kept ? 0 : 1;
    }
  }
  e.clearShare = static_cast<float>(clear) / static_cast<float>(gw * gh);
  return e;
}

}  // namespace

const OpaqueExtent* RefreshOpaqueExtent(ImageRec* img) {
  img->extent = FindOpaqueExtent(img);
  img->extentAt = img->store->changes + 1;
  return &img->extent;
}

const uint32_t* RefreshFramedTexels(ImageRec* img) {
  const int w = img->width, h = img->height;
  const int pitch = w + 2;
  const uint32_t at = img->store->changes + 1;
  if (img->framed) {
    // Every change of the pixels drew the kept draws first; this makes
    // sure none still reads the copy it is about to replace.
    FlushDraws();
  } else {
    img->framed.reset(new (std::nothrow) uint32_t[static_cast<size_t>(pitch) * (h + 2)]);
    if (!img->framed) return nullptr;
  }
  uint32_t* out = img->framed.get();
  for (int y = -1; y <= h; ++y) {
    const uint32_t* row = img->Row(std::clamp(y, 0, h - 1));
    uint32_t* o = out + static_cast<intptr_t>(y + 1) * pitch;
    o[0] = row[0];
    std::memcpy(o + 1, row, static_cast<size_t>(w) * 4);
    o[w + 1] = row[w - 1];
  }
  img->framedAt = at;
  return img->framed.get() + pitch + 1;
}

const ClearMap* RefreshClearMap(ImageRec* img) {
  const int w = img->width, h = img->height;
  const uint32_t at = img->store->changes + 1;
  // Tiles of one texel, or of two for an image over 128 texels across or
  // down: at most 128 x 128 tiles, whose count fits the 16-bit sums.
  const int shift = std::max(w, h) > 128 ? 1 : 0;
  const int tilesX = ((w - 1) >> shift) + 1, tilesY = ((h - 1) >> shift) + 1, pitch = tilesX + 1;
  if (img->clearSums) {
    FlushDraws();  // no kept draw still reads the counts about to change
  } else {
    // (One more count: the loops read each as 32 bits.)
    img->clearSums.reset(new (std::nothrow) uint16_t[static_cast<size_t>(pitch) * (tilesY + 1) + 1]);
    if (!img->clearSums) return nullptr;
  }
  uint16_t* sums = img->clearSums.get();
  std::fill_n(sums, pitch, uint16_t{0});
  sums[static_cast<size_t>(pitch) * (tilesY + 1)] = 0;
  int clearTiles = 0;
  for (int ty = 0; ty < tilesY; ++ty) {
    uint16_t* row = sums + static_cast<intptr_t>(ty + 1) * pitch;
    row[0] = 0;
    uint16_t inRow = 0;
    for (int tx = 0; tx < tilesX; ++tx) {
      uint32_t any = 0;
      for (int y = ty << shift; y < std::min(h, (ty + 1) << shift); ++y)
        for (int x = tx << shift; x < std::min(w, (tx + 1) << shift); ++x) any |= img->Row(y)[x];
      const bool clear = (any >> 24) == 0;
      clearTiles += clear ? 1 : 0;
      inRow = static_cast<uint16_t>(inRow + (clear ? 0 : 1));
      row[tx + 1] = static_cast<uint16_t>(row[tx + 1 - pitch] + inRow);
    }
  }
  img->clearMap = ClearMap{sums, pitch, shift, w, h, static_cast<float>(clearTiles) / (tilesX * tilesY)};
  img->clearMapAt = at;
  return img->clearMap.clearShare > 0 ? &img->clearMap : nullptr;
}

void UseFramedTexels(TexJob* t, ImageRec* img) {
  if (!t->bilinear || t->wrap != 0) return;
  if (const uint32_t* p = FramedTexels(img)) t->tex = Texture{p, img->width + 2, img->width, img->height, 1};
}

namespace {

// The pixels first..end-1 of a span of n from (fu, fv) by (fdu, fdv) that may
// read a texel that is not clear (see SpanTrim); false when none may. Found
// in doubles with a margin: it may keep a pixel too many, never one too few.
// Kept out of line: the AVX-512 row walk (MappedRows) calls this very
// arithmetic, never a copy of it with multiply-adds fused.
[[gnu::noinline]] bool TrimSpan(const SpanTrim& t, int32_t fu, int32_t fv, int32_t fdu, int32_t fdv, int n, int* first,
                                int* end) {
  if (t.clear) return false;
  if (fdu != t.fdu || fdv != t.fdv) {  // steps held back for an edge-on span: keep it whole
    *first = 0;
    *end = n;
    return true;
  }
  const int64_t uLast = fu + int64_t{fdu} * (n - 1), vLast = fv + int64_t{fdv} * (n - 1);
  constexpr int64_t kOne = 65536;
  // The bounds on U + V and U - V hold where no texel read is clamped.
  const bool diagonals = std::min<int64_t>(fu, uLast) >= -kOne && std::max<int64_t>(fu, uLast) < t.uEnd &&
                         std::min<int64_t>(fv, vLast) >= -kOne && std::max<int64_t>(fv, vLast) < t.vEnd;
  const double value[4] = {static_cast<double>(fu), static_cast<double>(fv), static_cast<double>(int64_t{fu} + fv),
                           static_cast<double>(int64_t{fu} - fv)};
  double lo = 0, hi = n - 1;
  for (int d = 0; d < (diagonals ? 4 : 2); ++d) {
    if (t.flat & (1 << d)) {
      // The bounds as values: first <= value < last.
      if (!(value[d] >= t.first[d] && value[d] < t.last[d])) return false;
      continue;
    }
    lo = std::max(lo, (t.first[d] - value[d]) * t.inv[d] - 1e-3);
    hi = std::min(hi, (t.last[d] - value[d]) * t.inv[d] + 1e-3);
  }
  if (!(lo <= hi)) return false;
  const int a = static_cast<int>(lo), b = static_cast<int>(hi);  // lo >= 0, hi < n
  *first = a + (a < lo ? 1 : 0);
  *end = b + 1;
  return *first < *end;
}

// The span x0..x1-1 from (fu, fv) trimmed by TrimSpan, its start texel moved
// with its first pixel; false when nothing of it is left to draw.
inline bool TrimSpanEnds(const SpanTrim& t, int32_t fdu, int32_t fdv, int32_t* fu, int32_t* fv, int* x0, int* x1) {
  int first, end;
  if (!TrimSpan(t, *fu, *fv, fdu, fdv, *x1 - *x0, &first, &end)) return false;
  *fu += fdu * first;
  *fv += fdv * first;
  *x1 = *x0 + end;
  *x0 += first;
  return true;
}

}  // namespace

void SetUpSpanTrim(SpanTrim* trim, const Texture& tex, const OpaqueExtent& e, double du, double dv) {
  SpanTrim& s = *trim;
  s = SpanTrim{};
  s.clear = e.none;
  if (e.none) return;
  s.fdu = ToFixed(du);
  s.fdv = ToFixed(dv);
  const int w = tex.width, h = tex.height;
  constexpr double kOne = 65536, kFar = 1e15;
  s.uEnd = int64_t{w} * 65536;
  s.vEnd = int64_t{h} * 65536;
  // Each direction: lo <= value < hi.
  const double lo[4] = {e.xMin >= 1 ? (e.xMin - 1) * kOne : -kFar, e.yMin >= 1 ? (e.yMin - 1) * kOne : -kFar,
                        (e.sumMin - 2) * kOne, (e.diffMin - 2) * kOne + 1};
  const double hi[4] = {e.xMax <= w - 2 ? (e.xMax + 1) * kOne : kFar, e.yMax <= h - 2 ? (e.yMax + 1) * kOne : kFar,
                        (e.sumMax + 2) * kOne, (e.diffMax + 2) * kOne};
  const int64_t step[4] = {s.fdu, s.fdv, int64_t{s.fdu} + s.fdv, int64_t{s.fdu} - s.fdv};
  for (int d = 0; d < 4; ++d) {
    if (step[d] == 0) {
      s.flat |= static_cast<uint8_t>(1 << d);
      s.first[d] = lo[d];
      s.last[d] = hi[d];
      continue;
    }
    // value + k * step >= lo and < hi: k from (lo - value) / step to
    // (hi - value) / step, the other way round for a step down.
    s.inv[d] = 1.0 / static_cast<double>(step[d]);
    s.first[d] = step[d] > 0 ? lo[d] : hi[d];
    s.last[d] = step[d] > 0 ? hi[d] : lo[d];
  }
}

namespace {

constexpr int kChunk = 256;
constexpr double kTrimPixels = 12;  // see DrawMapped

// n pixels of a row copied with alphaOr set in each, in one pass: copying
// first and setting the alpha after read the fresh copy back before its
// stores had landed, which stalled on every load.
void CopyRowOr(uint32_t* dst, const uint32_t* src, int n, uint32_t alphaOr) {
  if (alphaOr == 0) {
    std::memcpy(dst, src, static_cast<size_t>(n) * 4);
    return;
  }
  for (int i = 0; i < n; ++i) dst[i] = src[i] | alphaOr;
}

}  // namespace

void TexturedSpan(const DrawJob& job, const TexJob& t, int y, int x0, int x1, double u, double v, double du, double dv,
                  const SpanTrim* trim) {
  const SpanSteps steps = StartSpan(t, x1 - x0, u, v, du, dv);
  const SampleFn sample = steps.sample;
  int32_t fu = steps.fu, fv = steps.fv;
  const int32_t fdu = steps.fdu, fdv = steps.fdv;
  if (trim && !TrimSpanEnds(*trim, fdu, fdv, &fu, &fv, &x0, &x1)) return;
  const bool centres = ((fu | fv) & 0xFFFF) == 0 && (fdu & 0xFFFF) == 0 && (fdv & 0xFFFF) == 0;
  uint32_t* dst = job.target->Row(y) + x0;
  // An unscaled span on whole texels copies or blends straight from the
  // texture's row (the texels nearest sampling picks).
  if (fdu == 65536 && fdv == 0 && (!t.bilinear || ((fu | fv) & 0xFFFF) == 0) && t.store != job.target->store) {
    const int tx = fu >> 16, ty = fv >> 16;
    if (tx >= 0 && ty >= 0 && ty < t.tex.height && tx + (x1 - x0) <= t.tex.width) {
      const uint32_t* src = t.tex.pixels + static_cast<intptr_t>(ty) * t.tex.pitch + tx;
      if (job.direct) {
        CopyRowOr(dst, src, x1 - x0, job.alphaOr);
      } else {
        job.blend(dst, src, x1 - x0, job.k);
      }
      return;
    }
  }
  if (!job.direct) {
    // Sampled and blended in one pass where there is such a loop, except a
    // texture cut from the target's own pixels (the loops below sample a
    // span before they blend it) and, without AVX-512, scaled bilinear spans
    // along the row of a texture clamped across (mixing its two rows first,
    // then sampling the mixed line into a buffer, measured faster). Upright
    // ones at a fraction, and the AVX-512 loops of scaled ones, mix the rows
    // first too.
    const bool bilinear = t.bilinear && !centres;
    if (t.store != job.target->store) {
      const SampleBlendFn* loops = nullptr;
      int which = 0;
      if (bilinear && fdv == 0 && (t.wrap & 1) == 0) {
        if (fdu == 65536) {
          loops = job.k.loops->onePassRows;
        } else if (fdu >= -avx512::kStretchRowsMaxStep && fdu <= avx512::kStretchRowsMaxStep) {
          loops = job.k.loops->onePassStretch;
        }
        which = t.wrap >> 1;
      } else {
        loops = t.wrap == 0 ? job.k.loops->onePass : job.k.loops->onePassRepeat;
        which = (t.wrap == 0 ? 0 : 2 * (t.wrap - 1)) + (bilinear ? 1 : 0);
      }
      if (loops) {
        loops[which](dst, t.tex, fu, fv, fdu, fdv, x1 - x0, job.k);
        return;
      }
    }
  }
  alignas(16) uint32_t buf[kChunk];
  // The target's own pixels are read a stretch at a time before it is
  // written, so what a draw reads of its own work does not hang on how many
  // pixels a loop takes at once.
  const bool overlaps = t.store == job.target->store;
  for (int x = x0; x < x1;) {
    const int n = std::min(kChunk, x1 - x);
    if (job.direct && overlaps) {
      sample(t.tex, fu, fv, fdu, fdv, n, buf);
      for (int i = 0; i < n; ++i) dst[i] = buf[i] | job.alphaOr;
    } else if (job.direct) {
      sample(t.tex, fu, fv, fdu, fdv, n, dst);
      if (job.alphaOr)
        for (int i = 0; i < n; ++i) dst[i] |= job.alphaOr;
    } else {
      sample(t.tex, fu, fv, fdu, fdv, n, buf);
      job.blend(dst, buf, n, job.k);
    }
    fu += fdu * n;
    fv += fdv * n;
    dst += n;
    x += n;
  }
}

namespace {

// The spans of a turned or scaled image (DrawMapped). Where the clamped
// one-pass loops draw every one of them by the draw's own texel steps
// (SpansTakeBatchLoops), each row is found, trimmed and started as ConvexRows and
// TexturedSpan find, trim and start it, and the spans go to the loops a batch
// at a time (their constants set up once a batch); otherwise each span is
// drawn on its own (Span).
struct MappedRows {
  DrawJob job;
  TexJob tex;
  double x0, y0, dsdx, dsdy, dtdx, dtdy;
  int32_t fdu, fdv;

  void operator()(const ConvexEdge* edges, int count, int x1, int x2, int ya, int yb) const {
    Rows8(edges, count, x1, x2, ya, yb, nullptr);
  }

  // The span xs..xe-1 of row y drawn on its own, by TexturedSpan (for draws
  // whose spans the batch loops do not take).
  void Span(int y, int xs, int xe, const SpanTrim* trim) const {
    const double dx = xs + 0.5 - x0, dy = y + 0.5 - y0;
    const double s = dsdx * dx + dsdy * dy;
    const double t = dtdx * dx + dtdy * dy;
    TexturedSpan(job, tex, y, xs, xe, s, t, dsdx, dtdx, trim);
  }

  // Eight rows at a time (rows8::BatchRows8); trimming (by trim, where
  // given) is done a span at a time.
  AVX512_CODE void Rows8(const ConvexEdge* edges, int count, int x1, int x2, int ya, int yb,
                         const SpanTrim* trim) const {
    using namespace rows8;
    const __m512d half = _mm512_set1_pd(0.5);
    const __m512d x0v = _mm512_set1_pd(x0), y0v = _mm512_set1_pd(y0);
    const __m512d sx = _mm512_set1_pd(dsdx), sy = _mm512_set1_pd(dsdy), tx = _mm512_set1_pd(dtdx),
                  ty = _mm512_set1_pd(dtdy);
    BatchRows8(
        job, tex, edges, count, x1, x2, ya, yb, dsdx, dtdx, fdu, fdv,
        [&](__m256i xs, __m512d yc, __m512d* s, __m512d* t) AVX512_CODE {
          const __m512d dx = Sub(Add(ToDouble(xs), half), x0v), dy = Sub(yc, y0v);
          *s = Add(Mul(sx, dx), Mul(sy, dy));
          *t = Add(Mul(tx, dx), Mul(ty, dy));
        },
        [&](int y, int xs, int xe, double s, double t) { TexturedSpan(job, tex, y, xs, xe, s, t, dsdx, dtdx, trim); },
        [&](int32_t* fu, int32_t* fv, int* xs, int* xe) {
          return !trim || TrimSpanEnds(*trim, fdu, fdv, fu, fv, xs, xe);
        });
  }
};

// The SpanTrim of SetUpSpanTrim, as a value.
inline SpanTrim TrimFor(const Texture& tex, const OpaqueExtent& e, double du, double dv) {
  SpanTrim t;
  SetUpSpanTrim(&t, tex, e, du, dv);
  return t;
}

// MappedRows of a draw whose spans skip their clear ends (kept apart, so
// that the draws that skip none are kept without the trim's bytes).
struct TrimmedMappedRows {
  MappedRows rows;
  SpanTrim trim;

  void operator()(const ConvexEdge* edges, int count, int x1, int x2, int ya, int yb) const {
    rows.Rows8(edges, count, x1, x2, ya, yb, &trim);
  }
};

}  // namespace

bool SpansTakeBatchLoops(const DrawJob& job, const TexJob& t, int32_t fdu, int32_t fdv) {
  if (job.direct || !job.k.loops->onePassBatch || t.store == job.target->store || t.wrap != 0) return false;
  if (fdu == 65536 && fdv == 0) return false;  // may blend straight from the texture's rows
  // Bilinear spans along a row have loops of their own, and spans on texel
  // centres are nearest ones.
  if (t.bilinear && (fdv == 0 || ((fdu & 0xFFFF) == 0 && (fdv & 0xFFFF) == 0))) return false;
  return true;
}

void ColorSpan(const DrawJob& job, uint32_t color, int y, int x0, int x1) {
  uint32_t* dst = job.target->Row(y) + x0;
  const int n = x1 - x0;
  if (job.direct) {
    std::fill_n(dst, n, color | job.alphaOr);
    return;
  }
  alignas(16) uint32_t buf[kChunk];
  std::fill_n(buf, std::min(n, kChunk), color);
  for (int x = 0; x < n; x += kChunk) job.blend(dst + x, buf, std::min(kChunk, n - x), job.k);
}

// ---------------------------------------------------------------------------
// Mapped image draws
// ---------------------------------------------------------------------------

namespace {

bool SourceOpaque(const ImageRec* img, int transp) { return transp == 0 || !img->hasAlpha; }

// Whether the framed texels, opaque extent and clear map of a whole image
// all hold for its pixels as they are (never for a part of a draw target:
// those it has none of).
inline bool WholeImageReady(const ImageRec* img) { return img->wholeAt == img->store->changes + 1; }

// Notes that they all hold, when they do (each was just asked for).
void NoteWholeImageReady(ImageRec* img) {
  const uint32_t now = img->store->changes + 1;
  if (!img->store->drawnOn && img->framedAt == now && img->extentAt == now && img->clearMapAt == now)
    img->wholeAt = now;
}

// SetUpTexture of a whole image, clamped, then UseFramedTexels, for an image
// WholeImageReady: it is no draw target's, and its framed texels hold.
[[gnu::always_inline]] inline void SetUpReadyTexture(TexJob* t, const ImageRec* img) {
  const SamplerTable& samplers = Samplers();
  const bool bilinear = State().filter == TEXTURE_FILTER_BILINEAR;
  t->tex = bilinear ? Texture{img->framed.get() + img->width + 3, img->width + 2, img->width, img->height, 1}
                    : Texture{img->Row(0), img->Pitch(), img->width, img->height};
  t->bilinear = bilinear;
  t->sample = samplers[bilinear ? 1 : 0][0];
  t->nearest = samplers[0][0];
  t->wrap = 0;
  t->store = img->store;
}

// Draws the source rectangle (sx, sy, sw, sh) of img onto the parallelogram
// whose corners are p0 (source top-left), p1 (source top-right) and p3
// (source bottom-left).
int DrawMapped(ImageRec* img, int sx, int sy, int sw, int sh, double x0, double y0, double x1, double y1, double x3,
               double y3, int transp) {
  if (sw <= 0 || sh <= 0) return 0;
  DrawJob job;
  if (!BeginDraw(&job, transp == 0, SourceOpaque(img, transp))) return 0;
  if (img == job.target) return -1;  // a target is never drawn onto itself
  // Screen = p0 + s * ex + t * ey with s in 0..sw, t in 0..sh.
  const double ax = (x1 - x0) / sw, ay = (y1 - y0) / sw;  // per source x
  const double bx = (x3 - x0) / sh, by = (y3 - y0) / sh;  // per source y
  const double det = ax * by - ay * bx;
  if (!(std::fabs(det) > 1e-12)) return 0;
  // Inverse: s = (by * dx - bx * dy) / det, t = (-ay * dx + ax * dy) / det.
  const double dsdx = by / det, dsdy = -bx / det;
  const double dtdx = -ay / det, dtdy = ax / det;
  // Shrunk below a pixel: nothing to draw (and the texel steps would not fit
  // the fixed-point spans).
  if (!(std::fabs(dsdx) + std::fabs(dsdy) + std::fabs(dtdx) + std::fabs(dtdy) < kMaxStep)) return 0;
  const double px[4] = {x0, x1, x1 + x3 - x0, x3};
  const double py[4] = {y0, y1, y1 + y3 - y0, y3};
  // Upright and unscaled at whole pixels, with the source's rows at the
  // target's: each span samples texel centres of the one row of the source
  // at its own row.
  job.sameRows = dsdx == 1 && dsdy == 0 && dtdx == 0 && dtdy == 1 && x0 == CeilOf(x0) &&
                 y0 == static_cast<double>(img->y + sy - job.target->y);
  const bool whole = sx == 0 && sy == 0 && sw == img->width && sh == img->height;
  // A whole image whose framed texels, opaque extent and clear map all hold
  // (WholeImageReady) is set up from them without asking for each.
  const bool ready = whole && WholeImageReady(img);
  TexJob tex;
  if (ready) {
    SetUpReadyTexture(&tex, img);
  } else {
    // Its set-up reads none of a draw target's pixels (OpaqueExtentOf,
    // FramedTexels and ClearMapOf leave them alone).
    SetUpTexture(&tex, img, sx, sy, sw, sh, TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP,
                 job.sameRows ? TextureReads::kSameRows : TextureReads::kWhenDrawn);
    if (whole) UseFramedTexels(&tex, img);
  }
  // Whole images drawn with their alpha by the one-pass loops skip the clear
  // ends of their spans where that saves more than it costs: about a dozen
  // pixels a span (a source sharing the target's pixels is read as it is
  // drawn, and is drawn whole).
  const OpaqueExtent* trimBy = nullptr;  // the extent the spans are trimmed to, if they are
  if (job.k.loops->onePass && !job.k.ignoreAlpha && !job.direct && tex.store != job.target->store && whole) {
    const OpaqueExtent* e = ready ? &img->extent : OpaqueExtentOf(img);
    if (e && e->clearShare * std::sqrt(std::fabs(det) * sw * sh) >= kTrimPixels) trimBy = e;
    // The loops skip the blocks of pixels inside a span that read only clear texels.
    if (ready) {
      tex.tex.clear = img->clearMap.clearShare > 0 ? &img->clearMap : nullptr;
    } else {
      tex.tex.clear = ClearMapOf(img);
      NoteWholeImageReady(img);
    }
  }
  const int32_t fdu = ToFixed(dsdx), fdv = ToFixed(dtdx);
  const bool batched = SpansTakeBatchLoops(job, tex, fdu, fdv);
  // The routines are made where they are kept (in the list's room, when
  // they are), not made here and copied there.
  auto makeRows = [&] { return MappedRows{job, tex, x0, y0, dsdx, dsdy, dtdx, dtdy, fdu, fdv}; };
  if (trimBy) {
    auto makeTrimmed = [&] { return TrimmedMappedRows{makeRows(), TrimFor(tex.tex, *trimBy, dsdx, dtdx)}; };
    if (batched) {
      DrawConvexRunsMade(job, tex.store, px, py, 4, makeTrimmed);
    } else {
      DrawConvexMade(job, tex.store, px, py, 4,
                     [&] { return [t = makeTrimmed()](int y, int xs, int xe) { t.rows.Span(y, xs, xe, &t.trim); }; });
    }
    return 0;
  }
  if (batched) {
    DrawConvexRunsMade(job, tex.store, px, py, 4, makeRows);
  } else {
    DrawConvexMade(job, tex.store, px, py, 4,
                   [&] { return [rows = makeRows()](int y, int xs, int xe) { rows.Span(y, xs, xe, nullptr); }; });
  }
  return 0;
}

// The whole image upright at whole pixels: what DrawMapped comes to for it
// (every row blends the image's row as it stands, or copies it), without its
// mapping and edge walk.
int DrawUpright(ImageRec* img, int x, int y, int transp) {
  DrawJob job;
  if (!BeginDraw(&job, transp == 0, SourceOpaque(img, transp))) return 0;
  if (img == job.target) return -1;  // a target is never drawn onto itself
  const int x1 = static_cast<int>(std::max<int64_t>(x, job.clip.x1));
  const int x2 = static_cast<int>(std::min<int64_t>(int64_t{x} + img->width, job.clip.x2));
  const int y1 = static_cast<int>(std::max<int64_t>(y, job.clip.y1));
  const int y2 = static_cast<int>(std::min<int64_t>(int64_t{y} + img->height, job.clip.y2));
  if (x1 >= x2 || y1 >= y2) return 0;
  const int n = x2 - x1;
  const int64_t pixels = static_cast<int64_t>(n * 0.75) * (y2 - y1);  // as RasterConvex bands it
  const ImageRec* source = img;
  const bool overlaps = img->store == job.target->store;
  job.sameRows = img->y - y == job.target->y;  // row r of the target copies or blends row r of the pixels
  DrawRows(job, img->store, y1, y2, pixels, [=](int ya, int yb) {
    for (int row = ya; row < yb; ++row) {
      uint32_t* dst = job.target->Row(row) + x1;
      const uint32_t* src = source->Row(row - y) + (x1 - x);
      if (row + 1 < yb) PrefetchPixels(source->Row(row + 1 - y) + (x1 - x), 0, n);  // the next row's, meanwhile
      if (overlaps) {
        // A piece of the target drawn onto the target: each stretch is read
        // before it is written (as TexturedSpan does), whatever the loops.
        alignas(16) uint32_t buf[kChunk];
        for (int at = 0; at < n; at += kChunk) {
          const int m = std::min(kChunk, n - at);
          std::memcpy(buf, src + at, static_cast<size_t>(m) * 4);
          if (job.direct) {
            for (int i = 0; i < m; ++i) dst[at + i] = buf[i] | job.alphaOr;
          } else {
            job.blend(dst + at, buf, m, job.k);
          }
        }
      } else if (job.direct) {
        CopyRowOr(dst, src, n, job.alphaOr);
      } else {
        job.blend(dst, src, n, job.k);
      }
    }
  });
  return 0;
}

// Clips a source rectangle to the image; returns false when nothing is left.
// The offsets removed at the left and top are returned so the caller can move
// the destination by the same amount.
bool ClipSource(const ImageRec* img, int* sx, int* sy, int* w, int* h, int* cutLeft, int* cutTop, int* cutRight,
                int* cutBottom) {
  *cutLeft = std::max(0, -*sx);
  *cutTop = std::max(0, -*sy);
  *cutRight = std::max(0, *sx + *w - img->width);
  *cutBottom = std::max(0, *sy + *h - img->height);
  *sx += *cutLeft;
  *sy += *cutTop;
  *w -= *cutLeft + *cutRight;
  *h -= *cutTop + *cutBottom;
  return *w > 0 && *h > 0;
}

// Image point (px, py) of the drawn (already mirrored) image lands on (x, y);
// the image is scaled and turned about it.
int DrawRotatedImpl(double x, double y, double pivotX, double pivotY, double scale, double angle, ImageRec* img,
                    int transp, int mirror) {
  if (!img) return -1;
  if (!(std::fabs(scale) > 1e-9) || !std::isfinite(scale) || !std::isfinite(angle)) return 0;
  // The very values of std::sin and std::cos, found together; the last
  // angle's are kept, as draws often come in pairs at one angle.
  // angle's bits are compared (-0 and +0 have sines of their own signs).
  static uint64_t lastAngle = 0;  // +0
  static double lastSine = 0, lastCosine = 1;
  if (std::bit_cast<uint64_t>(angle) != lastAngle) {
    ::sincos(angle, &lastSine, &lastCosine);
    lastAngle = std::bit_cast<uint64_t>(angle);
  }
  const double sine = lastSine, cosine = lastCosine;
  const double c = cosine * scale, s = sine * scale;
  const double w = img->width, h = img->height;
  auto map = [&](double qx, double qy, double* ox, double* oy) {
    const double dx = qx - pivotX, dy = qy - pivotY;
    *ox = x + dx * c - dy * s;
    *oy = y + dx * s + dy * c;
  };
  double x0, y0, x1, y1, x3, y3;
  if (mirror) {
    map(w, 0, &x0, &y0);
    map(0, 0, &x1, &y1);
    map(w, h, &x3, &y3);
  } else {
    map(0, 0, &x0, &y0);
    map(w, 0, &x1, &y1);
    map(0, h, &x3, &y3);
  }
  return DrawMapped(img, 0, 0, img->width, img->height, x0, y0, x1, y1, x3, y3, transp);
}

int DrawPartImpl(double x, double y, int srcX, int srcY, int w, int h, Handle image, int transp, int mirror) {
  ImageRec* img = FindImage(image);
  if (!img) return -1;
  int cl, ct, cr, cb;
  if (!ClipSource(img, &srcX, &srcY, &w, &h, &cl, &ct, &cr, &cb)) return 0;
  // The destination keeps the place the unclipped rectangle would have had.
  const double left = x + (mirror ? cr : cl);
  const double top = y + ct;
  if (mirror) return DrawMapped(img, srcX, srcY, w, h, left + w, top, left, top, left + w, top + h, transp);
  return DrawMapped(img, srcX, srcY, w, h, left, top, left + w, top, left, top + h, transp);
}

int DrawStretchedImpl(double x1, double y1, double x2, double y2, int srcX, int srcY, int w, int h, ImageRec* img,
                      int transp) {
  int cl, ct, cr, cb;
  const int fullW = w, fullH = h;
  if (fullW <= 0 || fullH <= 0) return 0;
  if (!ClipSource(img, &srcX, &srcY, &w, &h, &cl, &ct, &cr, &cb)) return 0;
  const double kx = (x2 - x1) / fullW, ky = (y2 - y1) / fullH;
  const double nx1 = x1 + cl * kx, nx2 = x2 - cr * kx;
  const double ny1 = y1 + ct * ky, ny2 = y2 - cb * ky;
  return DrawMapped(img, srcX, srcY, w, h, nx1, ny1, nx2, ny1, nx1, ny2, transp);
}

}  // namespace

}  // namespace render

using namespace render;

int DrawImage(int x, int y, Handle image, int transp) {
  TRACE_CALL("DrawImage", "%d,%d,%d,%d", x, y, image, transp);
  ImageRec* img = FindImage(image);
  if (!img) return -1;
  return DrawUpright(img, x, y, transp);
}

int DrawImageFloat(float x, float y, Handle image, int transp) {
  TRACE_CALL("DrawImageFloat", "%g,%g,%d,%d", x, y, image, transp);
  ImageRec* img = FindImage(image);
  if (!img) return -1;
  return DrawMapped(img, 0, 0, img->width, img->height, x, y, x + img->width, y, x, y + img->height, transp);
}

int DrawImageMirrored(int x, int y, Handle image, int transp) {
  TRACE_CALL("DrawImageMirrored", "%d,%d,%d,%d", x, y, image, transp);
  ImageRec* img = FindImage(image);
  if (!img) return -1;
  const int w = img->width, h = img->height;
  return DrawMapped(img, 0, 0, w, h, x + w, y, x, y, x + w, y + h, transp);
}

int DrawImageStretched(int x1, int y1, int x2, int y2, Handle image, int transp) {
  TRACE_CALL("DrawImageStretched", "%d,%d,%d,%d,%d,%d", x1, y1, x2, y2, image, transp);
  ImageRec* img = FindImage(image);
  if (!img) return -1;
  return DrawMapped(img, 0, 0, img->width, img->height, x1, y1, x2, y1, x1, y2, transp);
}

int DrawImageStretchedFloat(float x1, float y1, float x2, float y2, Handle image, int transp) {
  TRACE_CALL("DrawImageStretchedFloat", "%g,%g,%g,%g,%d,%d", x1, y1, x2, y2, image, transp);
  ImageRec* img = FindImage(image);
  if (!img) return -1;
  return DrawMapped(img, 0, 0, img->width, img->height, x1, y1, x2, y1, x1, y2, transp);
}

int DrawImagePart(int x, int y, int srcX, int srcY, int w, int h, Handle image, int transp, int mirror) {
  TRACE_CALL("DrawImagePart", "%d,%d,%d,%d,%d,%d,%d,%d,%d", x, y, srcX, srcY, w, h, image, transp, mirror);
  return DrawPartImpl(x, y, srcX, srcY, w, h, image, transp, mirror);
}

int DrawImagePartFloat(float x, float y, int srcX, int srcY, int w, int h, Handle image, int transp, int mirror) {
  TRACE_CALL("DrawImagePartFloat", "%g,%g,%d,%d,%d,%d,%d,%d,%d", x, y, srcX, srcY, w, h, image, transp, mirror);
  return DrawPartImpl(x, y, srcX, srcY, w, h, image, transp, mirror);
}

int DrawImagePartStretched(int x1, int y1, int x2, int y2, int srcX, int srcY, int w, int h, Handle image, int transp) {
  TRACE_CALL("DrawImagePartStretched", "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", x1, y1, x2, y2, srcX, srcY, w, h, image,
             transp);
  ImageRec* img = FindImage(image);
  if (!img) return -1;
  return DrawStretchedImpl(x1, y1, x2, y2, srcX, srcY, w, h, img, transp);
}

int DrawImageRotated(int cx, int cy, double scale, double angle, Handle image, int transp, int mirror) {
  TRACE_CALL("DrawImageRotated", "%d,%d,%g,%g,%d,%d,%d", cx, cy, scale, angle, image, transp, mirror);
  ImageRec* img = FindImage(image);
  if (!img) return -1;
  return DrawRotatedImpl(cx, cy, img->width * 0.5, img->height * 0.5, scale, angle, img, transp, mirror);
}

int DrawImageRotatedFloat(float cx, float cy, double scale, double angle, Handle image, int transp, int mirror) {
  TRACE_CALL("DrawImageRotatedFloat", "%g,%g,%g,%g,%d,%d,%d", cx, cy, scale, angle, image, transp, mirror);
  ImageRec* img = FindImage(image);
  if (!img) return -1;
  return DrawRotatedImpl(cx, cy, img->width * 0.5, img->height * 0.5, scale, angle, img, transp, mirror);
}

int DrawImageRotatedAbout(int x, int y, int pivotX, int pivotY, double scale, double angle, Handle image, int transp,
                          int mirror) {
  TRACE_CALL("DrawImageRotatedAbout", "%d,%d,%d,%d,%g,%g,%d,%d,%d", x, y, pivotX, pivotY, scale, angle, image, transp,
             mirror);
  return DrawRotatedImpl(x, y, pivotX, pivotY, scale, angle, FindImage(image), transp, mirror);
}

int DrawImageRotatedAboutFloat(float x, float y, float pivotX, float pivotY, double scale, double angle, Handle image,
                               int transp, int mirror) {
  TRACE_CALL("DrawImageRotatedAboutFloat", "%g,%g,%g,%g,%g,%g,%d,%d,%d", x, y, pivotX, pivotY, scale, angle, image,
             transp, mirror);
  return DrawRotatedImpl(x, y, pivotX, pivotY, scale, angle, FindImage(image), transp, mirror);
}

namespace render {

// (render_triangles.h)
void TexturedTriangle(const DrawJob& job, const TexJob& tex, const double* px, const double* py, const double* tu,
                      const double* tv) {
  TriangleSteps st;
  if (!SetUpTriangleSteps(px, py, tu, tv, &st)) return;
  DrawConvex(job, tex.store, px, py, 3, [=](int y, int xs, int xe) { DrawTriangleSpan(job, tex, st, y, xs, xe); });
}

}  // namespace render

int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, Handle image, int transp) {
  TRACE_CALL("DrawImageQuad", "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", x1, y1, x2, y2, x3, y3, x4, y4, image, transp);
  return DrawImageQuadFloat(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                            static_cast<float>(y2), static_cast<float>(x3), static_cast<float>(y3),
                            static_cast<float>(x4), static_cast<float>(y4), image, transp);
}

int DrawImageQuadFloat(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, Handle image,
                       int transp) {
  TRACE_CALL("DrawImageQuadFloat", "%g,%g,%g,%g,%g,%g,%g,%g,%d,%d", x1, y1, x2, y2, x3, y3, x4, y4, image, transp);
  ImageRec* img = FindImage(image);
  if (!img) return -1;
  // A parallelogram is one affine map; any other quad is two triangles.
  if (std::fabs(x1 + x3 - x2 - x4) < 1e-3 && std::fabs(y1 + y3 - y2 - y4) < 1e-3)
    return DrawMapped(img, 0, 0, img->width, img->height, x1, y1, x2, y2, x4, y4, transp);
  DrawJob job;
  if (!BeginDraw(&job, transp == 0, SourceOpaque(img, transp))) return 0;
  if (img == job.target) return -1;
  TexJob tex;
  SetUpTexture(&tex, img, 0, 0, img->width, img->height, TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP);
  UseFramedTexels(&tex, img);
  const double w = img->width, h = img->height;
  const double ax[3] = {x1, x2, x3}, ay[3] = {y1, y2, y3}, au[3] = {0, w, w}, av[3] = {0, 0, h};
  const double bx[3] = {x1, x3, x4}, by[3] = {y1, y3, y4}, bu[3] = {0, w, 0}, bv[3] = {0, h, h};
  TexturedTriangle(job, tex, ax, ay, au, av);
  TexturedTriangle(job, tex, bx, by, bu, bv);
  return 0;
}

int DrawImagePieGauge(int x, int y, double percent, Handle image) {
  TRACE_CALL("DrawImagePieGauge", "%d,%d,%g,%d", x, y, percent, image);
  ImageRec* img = FindImage(image);
  if (!img) return -1;
  if (!(percent > 0)) return 0;
  if (percent > 100) percent = 100;
  DrawJob job;
  if (!BeginDraw(&job, false, SourceOpaque(img, 1))) return 0;
  if (img == job.target) return -1;
  TexJob tex;
  SetUpTexture(&tex, img, 0, 0, img->width, img->height, TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP);
  UseFramedTexels(&tex, img);
  const double w = img->width, h = img->height, hw = w * 0.5, hh = h * 0.5;
  const double left = x - hw, top = y - hh;
  // Angles clockwise from twelve o'clock; the sweep is split at the corners
  // of the image so each piece is a triangle from the centre to one edge.
  const double kTurn = 2 * M_PI;
  const double end = percent / 100.0 * kTurn;
  double cuts[8];
  int n = 0;
  cuts[n++] = 0;
  const double corners[4] = {std::atan2(hw, hh), M_PI - std::atan2(hw, hh), M_PI + std::atan2(hw, hh),
                             kTurn - std::atan2(hw, hh)};
  for (double c : corners)
    if (c > 0 && c < end) cuts[n++] = c;
  cuts[n++] = end;
  auto boundary = [&](double a, double* bx, double* by) {
    const double dx = std::sin(a), dy = -std::cos(a);
    const double tx = std::fabs(dx) > 1e-12 ? hw / std::fabs(dx) : 1e300;
    const double ty = std::fabs(dy) > 1e-12 ? hh / std::fabs(dy) : 1e300;
    const double t = std::min(tx, ty);
    *bx = hw + dx * t;
    *by = hh + dy * t;
  };
  for (int i = 0; i + 1 < n; ++i) {
    double ux[3], uy[3];
    ux[0] = hw;
    uy[0] = hh;
    boundary(cuts[i], &ux[1], &uy[1]);
    boundary(cuts[i + 1], &ux[2], &uy[2]);
    const double px[3] = {left + ux[0], left + ux[1], left + ux[2]};
    const double py[3] = {top + uy[0], top + uy[1], top + uy[2]};
    TexturedTriangle(job, tex, px, py, ux, uy);
  }
  return 0;
}

int DrawImageWithTransitionMask(int x, int y, Handle image, int transp, Handle mask, int border, int range) {
  TRACE_CALL("DrawImageWithTransitionMask", "%d,%d,%d,%d,%d,%d,%d", x, y, image, transp, mask, border, range);
  FlushDraws();  // drawn at once, row by row
  ImageRec* img = FindImage(image);
  ImageRec* m = FindMask(mask);
  if (!img || !m) return -1;
  if (border <= 0) return DrawImage(x, y, image, transp);
  if (border >= 255) return 0;
  if (range < 1) range = 1;
  DrawJob job;
  if (!BeginDraw(&job, false, false)) return 0;
  if (img == job.target) return -1;
  // A mask pixel of grey m shows the image with the weight
  //   f = clamp((m + range - border * (255 + range) / 255) * 255 / range, 0, 255),
  // so border 0 shows everything, 255 nothing, and dark mask pixels go first.
  const int threshold = border * (255 + range) / 255;
  int lut[256];
  for (int g = 0; g < 256; ++g) lut[g] = std::clamp((g + range - threshold) * 255 / range, 0, 255);
  const int x1 = std::max(x, job.clip.x1), x2 = std::min(x + img->width, job.clip.x2);
  const int y1 = std::max(y, job.clip.y1), y2 = std::min(y + img->height, job.clip.y2);
  if (x1 >= x2) return 0;
  const bool opaque = transp == 0 || !img->hasAlpha;  // every pixel counts as opaque
  const int maskWidth = m->width;
  alignas(16) uint32_t buf[1024];
  for (int row = y1; row < y2; ++row) {
    const uint32_t* src = img->Row(row - y);
    const uint32_t* mrow = m->Row((row - y) % m->height);
    uint32_t* dst = job.target->Row(row);
    // The mask repeats across the image: image column ix reads mask column
    // ix mod its width, counted along the row.
    int mx = (x1 - x) % maskWidth;
    for (int cx = x1; cx < x2; cx += 1024) {
      const int n = std::min(1024, x2 - cx);
      const uint32_t* s = src + (cx - x);
      for (int i = 0; i < n; ++i) {
        const uint32_t p = s[i];
        const uint32_t sa = opaque ? 255u : (p >> 24);
        const uint32_t f = static_cast<uint32_t>(lut[mrow[mx] & 0xFF]);
        mx = mx + 1 == maskWidth ? 0 : mx + 1;
        const uint32_t na = (sa * f + 127) / 255;
        buf[i] = (p & 0x00FFFFFFu) | (na << 24);
      }
      job.blend(dst + cx, buf, n, job.k);
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Shapes
// ---------------------------------------------------------------------------

namespace {

void FillPolygon(const double* px, const double* py, int n, ScreenColor color) {
  DrawJob job;
  if (!BeginDraw(&job, true, true)) return;
  const uint32_t c = color | 0xFF000000u;
  DrawConvex(job, nullptr, px, py, n, [=](int y, int xs, int xe) { ColorSpan(job, c, y, xs, xe); });
}

void FillRect(int x1, int y1, int x2, int y2, ScreenColor color) {
  const double px[4] = {double(x1), double(x2), double(x2), double(x1)};
  const double py[4] = {double(y1), double(y1), double(y2), double(y2)};
  FillPolygon(px, py, 4, color);
}

// A segment between pixel centres, as a polygon of the given width.
void ThickLine(double x1, double y1, double x2, double y2, double width, ScreenColor color) {
  double dx = x2 - x1, dy = y2 - y1;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len < 1e-9) {
    FillRect(static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1)), static_cast<int>(std::floor(x1)) + 1,
             static_cast<int>(std::floor(y1)) + 1, color);
    return;
  }
  dx /= len;
  dy /= len;
  const double nx = -dy * width * 0.5, ny = dx * width * 0.5;
  // Extend by half a pixel at both ends so the end pixels are covered.
  const double ex = dx * 0.5, ey = dy * 0.5;
  const double px[4] = {x1 - ex + nx, x2 + ex + nx, x2 + ex - nx, x1 - ex - nx};
  const double py[4] = {y1 - ey + ny, y2 + ey + ny, y2 + ey - ny, y1 - ey - ny};
  FillPolygon(px, py, 4, color);
}

}  // namespace

int DrawRectangle(int x1, int y1, int x2, int y2, ScreenColor color, int filled) {
  TRACE_CALL("DrawRectangle", "%d,%d,%d,%d,0x%08X,%d", x1, y1, x2, y2, color, filled);
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 == x1 || y2 == y1) return 0;
  if (filled || x2 - x1 <= 2 || y2 - y1 <= 2) {
    FillRect(x1, y1, x2, y2, color);
    return 0;
  }
  FillRect(x1, y1, x2, y1 + 1, color);
  FillRect(x1, y2 - 1, x2, y2, color);
  FillRect(x1, y1 + 1, x1 + 1, y2 - 1, color);
  FillRect(x2 - 1, y1 + 1, x2, y2 - 1, color);
  return 0;
}

int DrawLine(int x1, int y1, int x2, int y2, ScreenColor color, int thickness) {
  TRACE_CALL("DrawLine", "%d,%d,%d,%d,0x%08X,%d", x1, y1, x2, y2, color, thickness);
  if (thickness < 1) thickness = 1;
  if (x1 == x2 || y1 == y2) {  // axis-aligned: exact pixels, end pixel included
    const int h = thickness / 2;
    if (y1 == y2)
      FillRect(std::min(x1, x2), y1 - h, std::max(x1, x2) + 1, y1 - h + thickness, color);
    else
      FillRect(x1 - h, std::min(y1, y2), x1 - h + thickness, std::max(y1, y2) + 1, color);
    return 0;
  }
  ThickLine(x1 + 0.5, y1 + 0.5, x2 + 0.5, y2 + 0.5, thickness, color);
  return 0;
}

int DrawCircleShape(int x, int y, int radius, ScreenColor color, int filled, int thickness) {
  TRACE_CALL("DrawCircleShape", "%d,%d,%d,0x%08X,%d,%d", x, y, radius, color, filled, thickness);
  FlushDraws();  // drawn at once, row by row
  if (radius < 0) return 0;
  DrawJob job;
  if (!BeginDraw(&job, true, true)) return 0;
  const uint32_t c = color | 0xFF000000u;
  // Pixels whose offset (dx, dy) from the centre pixel has dx^2 + dy^2 <= r^2;
  // the outline keeps those outside the radius r - thickness.
  const int inner = filled ? -1 : radius - std::max(thickness, 1);
  const long long r2 = static_cast<long long>(radius) * radius;
  const long long i2 = inner >= 0 ? static_cast<long long>(inner) * inner : -1;
  const int dyFirst = static_cast<int>(std::max<long long>(-radius, static_cast<long long>(job.clip.y1) - y));
  const int dyLast = static_cast<int>(std::min<long long>(radius, static_cast<long long>(job.clip.y2) - 1 - y));
  for (int dy = dyFirst; dy <= dyLast; ++dy) {
    const int row = y + dy;
    const long long rest = r2 - static_cast<long long>(dy) * dy;
    const int half = static_cast<int>(std::sqrt(static_cast<double>(rest)));
    int innerHalf = -1;
    if (i2 >= 0 && static_cast<long long>(dy) * dy <= i2)
      innerHalf = static_cast<int>(std::sqrt(static_cast<double>(i2 - static_cast<long long>(dy) * dy)));
    auto span = [&](int a, int b) {  // inclusive a..b
      a = std::max(a, job.clip.x1);
      b = std::min(b + 1, job.clip.x2);
      if (a < b) ColorSpan(job, c, row, a, b);
    };
    if (innerHalf < 0) {
      span(x - half, x + half);
    } else {
      span(x - half, x - innerHalf - 1);
      span(x + innerHalf + 1, x + half);
    }
  }
  return 0;
}

int DrawTriangleShape(int x1, int y1, int x2, int y2, int x3, int y3, ScreenColor color, int filled) {
  TRACE_CALL("DrawTriangleShape", "%d,%d,%d,%d,%d,%d,0x%08X,%d", x1, y1, x2, y2, x3, y3, color, filled);
  if (filled) {
    const double px[3] = {double(x1), double(x2), double(x3)}, py[3] = {double(y1), double(y2), double(y3)};
    FillPolygon(px, py, 3, color);
  } else {
    DrawLine(x1, y1, x2, y2, color, 1);
    DrawLine(x2, y2, x3, y3, color, 1);
    DrawLine(x3, y3, x1, y1, color, 1);
  }
  return 0;
}

int DrawQuadrilateral(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, ScreenColor color, int filled) {
  TRACE_CALL("DrawQuadrilateral", "%d,%d,%d,%d,%d,%d,%d,%d,0x%08X,%d", x1, y1, x2, y2, x3, y3, x4, y4, color, filled);
  if (filled) {
    // Two triangles, so a quad that is not convex is still filled sensibly.
    const double ax[3] = {double(x1), double(x2), double(x3)}, ay[3] = {double(y1), double(y2), double(y3)};
    const double bx[3] = {double(x1), double(x3), double(x4)}, by[3] = {double(y1), double(y3), double(y4)};
    FillPolygon(ax, ay, 3, color);
    FillPolygon(bx, by, 3, color);
  } else {
    DrawLine(x1, y1, x2, y2, color, 1);
    DrawLine(x2, y2, x3, y3, color, 1);
    DrawLine(x3, y3, x4, y4, color, 1);
    DrawLine(x4, y4, x1, y1, color, 1);
  }
  return 0;
}
