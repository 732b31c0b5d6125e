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
    const double yMin = std::min({static_cast<double>(c[0].y), static_cast<double>(c[1].y), static_cast<double>(c[2].y)});
    const double yMax = std::max({static_cast<double>(c[0].y), static_cast<double>(c[1].y), static_cast<double>(c[2].y)});
    if (!(yMax - 0.5 > ya) || !(yMin - 0.5 <= yb - 1)) continue;
    DrawTriangleOn(run.job, run.tex, run.scale, c, ya, yb);
  }
}

}  // namespace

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
