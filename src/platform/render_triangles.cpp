// Runs of textured 2-D triangles kept as one draw (render_triangles.h).
#include "platform/render_triangles.h"

#include <algorithm>
#include <cstring>

#include "platform/render_bins.h"

namespace render {

namespace {

// A kept run in the list: this head, the rows of each triangle (yStart, yEnd),
// then the triangles.
struct KeptRun {
  DrawJob job;
  TexJob tex;
  int count;
};

constexpr size_t TriRunRowsAt() { return (sizeof(KeptRun) + 7) & ~size_t{7}; }
constexpr size_t TriRunTrianglesAt(int count) {
  return (TriRunRowsAt() + sizeof(int) * 2 * static_cast<size_t>(count) + 7) & ~size_t{7};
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
  constexpr int kBatch = 32;
  BatchSpan batch[kBatch];
  int m = 0;
  const SpanBatchFn loop = job.k.onePassBatch[tex.bilinear ? 1 : 0];
  ConvexRows(s.edges, s.count, s.x1, s.x2, ya, yb, [&](int y, int xs, int xe) {
    const double dx = xs + 0.5 - st.x0, dy = y + 0.5 - st.y0;
    const double u = st.u0 + st.dudx * dx + st.dudy * dy, v = st.v0 + st.dvdx * dx + st.dvdy * dy;
    const SpanSteps span = StartSpan(tex, xe - xs, u, v, st.dudx, st.dvdx);
    if (span.fdu != fdu || span.fdv != fdv) {
      // Steps held back for this span: drawn as TexturedSpan draws it.
      TexturedSpan(job, tex, y, xs, xe, u, v, st.dudx, st.dvdx);
      return;
    }
    batch[m++] = BatchSpan{job.target->Row(y) + xs, span.fu, span.fv, xe - xs};
    if (m == kBatch) {
      loop(batch, m, tex.tex, fdu, fdv, job.k);
      m = 0;
    }
  });
  if (m > 0) loop(batch, m, tex.tex, fdu, fdv, job.k);
}

// Draws the rows ya..yb-1 of a kept run: each triangle the rows meet is set
// up here and drawn on those of its rows, in the run's order.
void DrawKeptRunRows(const void* record, const ConvexEdge*, int, int, int, int ya, int yb) {
  const auto* bytes = static_cast<const unsigned char*>(record);
  const auto& run = *reinterpret_cast<const KeptRun*>(bytes);
  const auto* rows = reinterpret_cast<const int*>(bytes + TriRunRowsAt());
  const auto* triangles = reinterpret_cast<const TriangleRun::Triangle*>(bytes + TriRunTrianglesAt(run.count));
  for (int i = 0; i < run.count; ++i) {
    if (rows[2 * i + 1] <= ya || rows[2 * i] >= yb) continue;
    const TriangleRun::Triangle& t = triangles[i];
    TriangleSteps st;
    if (!SetUpTriangleSteps(t.px, t.py, t.tu, t.tv, &st)) continue;
    ConvexSetUp s;
    if (!SetUpConvex(t.px, t.py, 3, run.job.clip, &s)) continue;
    DrawTriangleRows(run.job, run.tex, st, s, std::max(ya, s.yStart), std::min(yb, s.yEnd));
  }
}

}  // namespace

void TriangleRun::Start(const DrawJob* job, const TexJob* tex) {
  job_ = job;
  tex_ = tex;
  count_ = 0;
  // A texture cut from the target's own pixels is drawn at once (as
  // DrawConvex draws it), and so is every triangle on one thread.
  gather_ = KeepingDraws() && tex->store != job->target->store;
  if (!gather_) FlushDraws();
}

void TriangleRun::Add(const double* px, const double* py, const double* tu, const double* tv) {
  if (!gather_) {
    TriangleSteps st;
    if (!SetUpTriangleSteps(px, py, tu, tv, &st)) return;
    ConvexSetUp s;
    if (SetUpConvex(px, py, 3, job_->clip, &s)) DrawTriangleRows(*job_, *tex_, st, s, s.yStart, s.yEnd);
    return;
  }
  // Its rows and work as SetUpConvex finds them; one that covers no row is
  // left out (it draws nothing).
  int yStart, yEnd;
  int64_t pixels;
  if (!ConvexRowsOf(std::min({px[0], px[1], px[2]}), std::max({px[0], px[1], px[2]}), std::min({py[0], py[1], py[2]}),
                    std::max({py[0], py[1], py[2]}), job_->clip, &yStart, &yEnd, &pixels))
    return;
  if (count_ == 0) {
    yStart_ = yStart;
    yEnd_ = yEnd;
    pixels_ = 0;
  } else {
    yStart_ = std::min(yStart_, yStart);
    yEnd_ = std::max(yEnd_, yEnd);
  }
  pixels_ += pixels;
  rows_[count_][0] = yStart;
  rows_[count_][1] = yEnd;
  Triangle& t = triangles_[count_];
  std::memcpy(t.px, px, sizeof t.px);
  std::memcpy(t.py, py, sizeof t.py);
  std::memcpy(t.tu, tu, sizeof t.tu);
  std::memcpy(t.tv, tv, sizeof t.tv);
  if (++count_ == kRunTriangles) End();
}

void TriangleRun::End() {
  if (count_ == 0) return;
  const int count = count_;
  count_ = 0;
  ConvexSetUp shape;  // no edges: each triangle finds its own
  shape.count = 0;
  shape.x1 = job_->clip.x1;
  shape.x2 = job_->clip.x2;
  shape.yStart = yStart_;
  shape.yEnd = yEnd_;
  shape.pixels = pixels_;
  const size_t bytes = TriRunTrianglesAt(count) + sizeof(Triangle) * static_cast<size_t>(count);
  auto* room = static_cast<unsigned char*>(KeepDraw(job_->target, shape, bytes, DrawKeptRunRows, false, tex_->store));
  if (!room) {  // too large for the list (it never is): drawn as DrawConvex would
    for (int i = 0; i < count; ++i) {
      const Triangle& t = triangles_[i];
      TexturedTriangle(*job_, *tex_, t.px, t.py, t.tu, t.tv);
    }
    return;
  }
  new (room) KeptRun{*job_, *tex_, count};
  std::memcpy(room + TriRunRowsAt(), rows_, sizeof(int) * 2 * static_cast<size_t>(count));
  std::memcpy(room + TriRunTrianglesAt(count), triangles_, sizeof(Triangle) * static_cast<size_t>(count));
}

}  // namespace render
