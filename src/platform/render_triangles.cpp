// Runs of textured 2-D triangles kept as one draw (render_triangles.h).
#include "platform/render_triangles.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/render_bins.h"

namespace render {

namespace {

// A kept run in the list: this head, then the corners of its triangles, three
// each, as the call gave them.
struct KeptRun {
  DrawJob job;
  TexJob tex;
  TexelScale scale;
  int count;
};

constexpr size_t kRunCornersAt = (sizeof(KeptRun) + 15) & ~size_t{15};

// DrawTriangleRows for spans the batch loops take (fdu, fdv the steps),
// eight rows at a time (rows8::BatchRows8): each span started as
// DrawTriangleSpan starts it.
AVX512_CODE void TriangleRows8(const DrawJob& job, const TexJob& tex, const TriangleSteps& st, const ConvexSetUp& s,
                               int ya, int yb, int32_t fdu, int32_t fdv) {
  using namespace rows8;
  const __m512d half = _mm512_set1_pd(0.5);
  const __m512d x0 = _mm512_set1_pd(st.x0), y0 = _mm512_set1_pd(st.y0);
  const __m512d u0 = _mm512_set1_pd(st.u0), v0 = _mm512_set1_pd(st.v0);
  const __m512d ux = _mm512_set1_pd(st.dudx), uy = _mm512_set1_pd(st.dudy), vx = _mm512_set1_pd(st.dvdx),
                vy = _mm512_set1_pd(st.dvdy);
  BatchRows8(
      job, tex, s.edges, s.count, s.x1, s.x2, ya, yb, st.dudx, st.dvdx, fdu, fdv,
      [&](__m256i xs, __m512d yc, __m512d* u, __m512d* v) AVX512_CODE {
        const __m512d dx = Sub(Add(ToDouble(xs), half), x0), dy = Sub(yc, y0);
        *u = Add(Add(u0, Mul(ux, dx)), Mul(uy, dy));
        *v = Add(Add(v0, Mul(vx, dx)), Mul(vy, dy));
      },
      [&](int y, int xs, int xe, double u, double v) { TexturedSpan(job, tex, y, xs, xe, u, v, st.dudx, st.dvdx); },
      [](int32_t*, int32_t*, int*, int*) { return true; });
}

// Draws the rows ya..yb-1 of a set-up triangle (s its shape): as ConvexRows
// and TexturedSpan draw them, the spans given to the batch loops together
// where they take them.
void DrawTriangleRows(const DrawJob& job, const TexJob& tex, const TriangleSteps& st, const ConvexSetUp& s, int ya,
                      int yb) {
  const int32_t fdu = ToFixed(st.dudx), fdv = ToFixed(st.dvdx);
  if (!SpansTakeBatchLoops(job, tex, fdu, fdv)) {  // (a triangle's spans skip no clear ends)
    ConvexRows(s.edges, s.count, s.x1, s.x2, ya, yb,
               [&](int y, int xs, int xe) { DrawTriangleSpan(job, tex, st, y, xs, xe); });
    return;
  }
  TriangleRows8(job, tex, st, s, ya, yb, fdu, fdv);
}

// Sets up the triangle with corners c and draws its rows among ya..yb-1.
void DrawTriangleOn(const DrawJob& job, const TexJob& tex, const TexelScale& scale, const RunCorner* c, int ya,
                    int yb) {
  double px[3], py[3], tu[3], tv[3];
  CornerTexels(c, scale, px, py, tu, tv);
  TriangleSteps st;
  if (!SetUpTriangleSteps(px, py, tu, tv, &st)) return;
  ConvexSetUp s;
  if (!SetUpConvex(px, py, 3, job.clip, &s)) return;
  DrawTriangleRows(job, tex, st, s, std::max(ya, s.yStart), std::min(yb, s.yEnd));
}

// Draws the rows ya..yb-1 of a kept run: each triangle the rows meet is set
// up here and drawn on those of its rows, in the run's order.
void DrawKeptRunRows(const void* record, const ConvexEdge*, int, int, int, int ya, int yb) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  const auto& run = *reinterpret_cast<const KeptRun*>(bytes);
  const auto* corners = reinterpret_cast<const RunCorner*>(bytes + kRunCornersAt);
  for (int i = 0; i < run.count; ++i) {
    const RunCorner* c = corners + 3 * i;
    // Its rows, as SetUpConvex finds them, run from the ceiling of
    // yMin - 0.5 up to that of yMax - 0.5 (clipped): a triangle whose rows
    // all lie outside ya..yb-1 is passed over.
    const double yMin =
        std::min({static_cast<double>(c[0].y), static_cast<double>(c[1].y), static_cast<double>(c[2].y)});
    const double yMax =
        std::max({static_cast<double>(c[0].y), static_cast<double>(c[1].y), static_cast<double>(c[2].y)});
    if (!(yMax - 0.5 > ya) || !(yMin - 0.5 <= yb - 1)) continue;
    DrawTriangleOn(run.job, run.tex, run.scale, c, ya, yb);
  }
}

// The operations on sixteen floats below are the zero-masked forms under a
// full mask (the same instructions), as rows8's are: GCC 12 warns of the
// plain forms' undefined pass-through, and may fuse plain products and sums.
constexpr __mmask16 kAll16 = 0xFFFF;
AVX512_CODE inline __m512 Min16(__m512 a, __m512 b) { return _mm512_maskz_min_ps(kAll16, a, b); }
AVX512_CODE inline __m512 Max16(__m512 a, __m512 b) { return _mm512_maskz_max_ps(kAll16, a, b); }
AVX512_CODE inline __m512 Add16(__m512 a, __m512 b) { return _mm512_maskz_add_ps(kAll16, a, b); }
AVX512_CODE inline __m512 Sub16(__m512 a, __m512 b) { return _mm512_maskz_sub_ps(kAll16, a, b); }

// The first of the least (or, kGreatest, the greatest) of the sixteen lanes
// of x, as std::min (std::max) keeps it going through them in order (a later
// lane only where it is less, greater): taken in neighbouring pairs, then
// neighbouring pairs of those, the earlier of each pair kept where they are
// equal (+0 and -0 come out as in order).
template <bool kGreatest>
AVX512_CODE float FirstKept(__m512 x) {
  const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 0, 2, 4, 6, 8, 10, 12, 14);
  const __m512i odd = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 1, 3, 5, 7, 9, 11, 13, 15);
  for (int step = 0; step < 4; ++step) {  // min(b, a): b where b < a, else a; max alike
    const __m512 b = _mm512_maskz_permutexvar_ps(kAll16, odd, x), a = _mm512_maskz_permutexvar_ps(kAll16, even, x);
    x = kGreatest ? Max16(b, a) : Min16(b, a);
  }
  return _mm512_cvtss_f32(x);
}

// PlainRunBounds sixteen triangles at a time: each lane goes through
// AddRunBounds' operations in its order (std::min(a, b), b < a ? b : a, is
// min(b, a); std::max(a, b), a < b ? b : a, is max(b, a); the minimum and
// maximum of three corners keep the first of equals), a triangle left out
// adds +0 to the work (which is never -0), and the work is summed in the
// triangles' order.
AVX512_CODE RunBounds PlainRunBoundsAvx512(const PolyVertex2D* v, int count, float clipX1, float clipY1, float clipX2,
                                           float clipY2) {
  static_assert(sizeof(PolyVertex2D) == 20, "five floats a vertex");
  const float* f = &v->x;
  const __m512i triangle = _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                              _mm512_set1_epi32(15));
  const __m512 zero = _mm512_setzero_ps(), x1 = _mm512_set1_ps(clipX1), y1 = _mm512_set1_ps(clipY1),
               x2 = _mm512_set1_ps(clipX2), y2 = _mm512_set1_ps(clipY2);
  RunBounds b;
  for (int t = 0; t < count; t += 16) {
    const __mmask16 lanes = static_cast<__mmask16>(count - t >= 16 ? 0xFFFF : (1u << (count - t)) - 1);
    const float* at = f + 15 * t;
    __m512 corner[6];  // x and y of the three corners
    for (int k = 0; k < 6; ++k)
      corner[k] = _mm512_mask_i32gather_ps(zero, lanes,
                                           _mm512_add_epi32(triangle, _mm512_set1_epi32(5 * (k / 2) + k % 2)), at, 4);
    const __m512 ax = corner[0], ay = corner[1], bx = corner[2], by = corner[3], cx = corner[4], cy = corner[5];
    const __m512 low = Min16(cy, Min16(by, ay)), high = Max16(cy, Max16(by, ay));
    const __m512 finite = Add16(Add16(Sub16(ay, ay), Sub16(by, by)), Sub16(cy, cy));
    const __mmask16 drawn =
        lanes & _mm512_cmp_ps_mask(high, low, _CMP_GT_OQ) & _mm512_cmp_ps_mask(finite, zero, _CMP_EQ_OQ);
    if (!drawn) continue;
    b.yMin = std::min(b.yMin, FirstKept<false>(_mm512_mask_mov_ps(_mm512_set1_ps(INFINITY), drawn, low)));
    b.yMax = std::max(b.yMax, FirstKept<true>(_mm512_mask_mov_ps(_mm512_set1_ps(-INFINITY), drawn, high)));
    const __m512 right = Max16(cx, Max16(bx, ax)), left = Min16(cx, Min16(bx, ax));
    const __m512 across = Sub16(Min16(x2, right), Max16(x1, left)), down = Sub16(Min16(y2, high), Max16(y1, low));
    const __m512 box =
        _mm512_maskz_mul_ps(drawn, _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(across, zero, _CMP_GT_OQ), across),
                            _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(down, zero, _CMP_GT_OQ), down));
    alignas(64) float boxes[16];
    _mm512_store_ps(boxes, box);
    for (int i = 0; i < 16; ++i) b.work += boxes[i];
  }
  return b;
}

}  // namespace

RunBounds PlainRunBounds(const PolyVertex2D* v, int count, float clipX1, float clipY1, float clipX2, float clipY2) {
  if (UseAvx512()) return PlainRunBoundsAvx512(v, count, clipX1, clipY1, clipX2, clipY2);
  RunBounds b;
  for (int i = 0; i < count; ++i) {
    const RunCorner c[3] = {{v[3 * i].x, v[3 * i].y, v[3 * i].u, v[3 * i].v},
                            {v[3 * i + 1].x, v[3 * i + 1].y, v[3 * i + 1].u, v[3 * i + 1].v},
                            {v[3 * i + 2].x, v[3 * i + 2].y, v[3 * i + 2].u, v[3 * i + 2].v}};
    AddRunBounds(c, clipX1, clipY1, clipX2, clipY2, &b);
  }
  return b;
}

void TriangleRun::Start(const DrawJob* job, const TexJob* tex, const TexelScale& scale) {
  job_ = job;
  tex_ = tex;
  scale_ = scale;
  clipX1_ = static_cast<float>(job->clip.x1);
  clipY1_ = static_cast<float>(job->clip.y1);
  clipX2_ = static_cast<float>(job->clip.x2);
  clipY2_ = static_cast<float>(job->clip.y2);
  // A texture cut from the target's own pixels is drawn at once (as
  // DrawConvex draws it), and so is every triangle on one thread.
  gather_ = KeepingDraws() && tex->store != job->target->store;
  if (!gather_) FlushDraws();
}

RunCorner* TriangleRun::Keep(int count, float yMin, float yMax, float work, bool* drawNow) {
  *drawNow = false;
  // The rows of the triangles together (their rows lie within those of the
  // highest and lowest corners); none: nothing of them is drawn.
  ConvexSetUp shape;  // no edges: each triangle finds its own
  int64_t ignored;
  if (!ConvexRowsOf(0, 0, yMin, yMax, job_->clip, &shape.yStart, &shape.yEnd, &ignored)) return nullptr;
  shape.count = 0;
  shape.x1 = job_->clip.x1;
  shape.x2 = job_->clip.x2;
  shape.pixels = static_cast<int64_t>(work);
  const size_t bytes = kRunCornersAt + sizeof(RunCorner) * 3 * static_cast<size_t>(count);
  auto* room = static_cast<unsigned char*>(KeepDraw(job_->target, shape, bytes, DrawKeptRunRows, false, tex_->store));
  if (!room) {  // too large for the list (it never is): drawn at once
    FlushDraws();
    *drawNow = true;
    return nullptr;
  }
  new (room) KeptRun{*job_, *tex_, scale_, count};
  return reinterpret_cast<RunCorner*>(room + kRunCornersAt);
}

void TriangleRun::DrawNow(const RunCorner* c) const {
  DrawTriangleOn(*job_, *tex_, scale_, c, job_->clip.y1, job_->clip.y2);
}

}  // namespace render
