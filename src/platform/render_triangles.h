// Textured 2-D triangles: the set-up of one triangle, and runs of the
// triangles of one call that share a drawing job and texture.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/render_raster.h"

namespace render {

// Texel steps of a span are held below this many texels per pixel.
constexpr double kMaxStep = 8192;
// Texel coordinates of triangle corners are held below this.
constexpr double kMaxTexel = 16384;

// A textured triangle's texel position u, v at the screen point x0, y0 and
// its steps per pixel across (dudx, dvdx) and down (dudy, dvdy).
struct TriangleSteps {
  double x0, y0, u0, v0, dudx, dudy, dvdx, dvdy;
};

// Solves the steps of the triangle with screen points px, py and texel
// positions tu, tv; false when it draws nothing (no area, or steps and
// positions past what the 16.16 spans hold).
inline bool SetUpTriangleSteps(const double* px, const double* py, const double* tu, const double* tv,
                               TriangleSteps* out) {
  const double e1x = px[1] - px[0], e1y = py[1] - py[0];
  const double e2x = px[2] - px[0], e2y = py[2] - py[0];
  const double det = e1x * e2y - e1y * e2x;
  if (!(std::fabs(det) > 1e-9)) return false;
  // Solve u = A x + B y + C from the three points.
  const double du1 = tu[1] - tu[0], du2 = tu[2] - tu[0];
  const double dv1 = tv[1] - tv[0], dv2 = tv[2] - tv[0];
  const double dudx = (du1 * e2y - du2 * e1y) / det, dudy = (du2 * e1x - du1 * e2x) / det;
  const double dvdx = (dv1 * e2y - dv2 * e1y) / det, dvdy = (dv2 * e1x - dv1 * e2x) / det;
  if (!(std::fabs(dudx) + std::fabs(dudy) + std::fabs(dvdx) + std::fabs(dvdy) < kMaxStep)) return false;
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(tu[i]) < kMaxTexel && std::fabs(tv[i]) < kMaxTexel)) return false;
  *out = TriangleSteps{px[0], py[0], tu[0], tv[0], dudx, dudy, dvdx, dvdy};
  return true;
}

// Draws the span xs..xe-1 of row y of a set-up triangle: the texel position
// at the centre of its first pixel, and the steps across.
inline void DrawTriangleSpan(const DrawJob& job, const TexJob& tex, const TriangleSteps& st, int y, int xs, int xe) {
  const double dx = xs + 0.5 - st.x0, dy = y + 0.5 - st.y0;
  TexturedSpan(job, tex, y, xs, xe, st.u0 + st.dudx * dx + st.dudy * dy, st.v0 + st.dvdx * dx + st.dvdy * dy, st.dudx,
               st.dvdx);
}

// Draws one textured triangle: screen points px, py with texel positions
// tu, tv (render_draw.cpp).
void TexturedTriangle(const DrawJob& job, const TexJob& tex, const double* px, const double* py, const double* tu,
                      const double* tv);

// Under a repeating wrap, moves the texel positions of one triangle by whole
// copies of the texture so the smallest lies in the first copy: a texture
// scrolled far along (a beam's scroll grows with the stage time) samples the
// same texels and stays within the fixed-point span range.
inline void ShiftIntoFirstCopy(double* t, int size, int wrap) {
  if (wrap != TEXTURE_WRAP_REPEAT || size <= 0) return;
  const double lowest = std::min({t[0], t[1], t[2]});
  if (!std::isfinite(lowest)) return;
  const double shift = std::floor(lowest / size) * size;
  for (int i = 0; i < 3; ++i) t[i] -= shift;
}

// A corner of a 2-D triangle as the calls give it: its screen point and its
// place in the texture (0..1 across and down).
struct RunCorner {
  float x, y, u, v;
};

// What turns the corners' places into texels: the texture's size and the
// wraps in force.
struct TexelScale {
  int width = 0, height = 0;
  int wrapU = TEXTURE_WRAP_CLAMP, wrapV = TEXTURE_WRAP_CLAMP;
};

// The screen points and texel positions of the triangle with corners c: the
// places scaled in float, then moved into the first copy of a repeating
// texture.
inline void CornerTexels(const RunCorner* c, const TexelScale& s, double* px, double* py, double* tu, double* tv) {
  for (int k = 0; k < 3; ++k) {
    px[k] = c[k].x;
    py[k] = c[k].y;
    tu[k] = c[k].u * s.width;
    tv[k] = c[k].v * s.height;
  }
  ShiftIntoFirstCopy(tu, s.width, s.wrapU);
  ShiftIntoFirstCopy(tv, s.height, s.wrapV);
}

// Where the triangles of a run may draw: the rows of their corners together
// (none while yMax is not above yMin) and their work, roughly: three quarters
// of each one's box within the clip (work holds the sum of the boxes).
struct RunBounds {
  float yMin = INFINITY, yMax = -INFINITY, work = 0;
};

// Adds the triangle with corners c to b (clip x1..x2 across, y1..y2 down). A
// triangle without rows (flat, or a corner not finite: x - x is then not 0)
// draws nothing and adds nothing.
inline void AddRunBounds(const RunCorner* c, float clipX1, float clipY1, float clipX2, float clipY2, RunBounds* b) {
  const float low = std::min({c[0].y, c[1].y, c[2].y}), high = std::max({c[0].y, c[1].y, c[2].y});
  if (!(high > low) || (c[0].y - c[0].y) + (c[1].y - c[1].y) + (c[2].y - c[2].y) != 0) return;
  b->yMin = std::min(b->yMin, low);
  b->yMax = std::max(b->yMax, high);
  const float across =
      std::min(std::max({c[0].x, c[1].x, c[2].x}), clipX2) - std::max(std::min({c[0].x, c[1].x, c[2].x}), clipX1);
  const float down = std::min(high, clipY2) - std::max(low, clipY1);
  b->work += (across > 0 ? across : 0) * (down > 0 ? down : 0);
}

// The bounds of count triangles of plain vertices (triangle i of v[3i],
// v[3i + 1], v[3i + 2]), sixteen at a time on AVX-512 machines: the very
// floats AddRunBounds gives, triangle after triangle, from an empty RunBounds.
RunBounds PlainRunBounds(const PolyVertex2D* v, int count, float clipX1, float clipY1, float clipX2, float clipY2);

// The triangles of one call drawn with one job and texture, in order. While
// several drawing threads are set, up to kRunTriangles of them at a time are
// kept as one draw: their corners are copied straight into the list as the
// call gives them, and the threads that draw it set each triangle up on their
// own rows (a row sees the run's triangles in order, as if each were kept on
// its own). Otherwise each is drawn at once. Either way a triangle's rows are
// drawn as DrawConvex and TexturedSpan draw them, except that the spans the
// clamped one-pass loops take go to their batch loops together (the loops'
// constants set up once a triangle). Start it after BeginDraw and
// SetUpTexture; the job and texture must last while Add runs.
class TriangleRun {
 public:
  static constexpr int kRunTriangles = 32;

  void Start(const DrawJob* job, const TexJob* tex, const TexelScale& scale);
  // Draws or keeps count triangles, in order: corners(i, out) writes the
  // three corners of triangle i to out (called once or twice for each).
  // plain, where given, holds them as plain vertices (triangle i of
  // plain[3i], plain[3i + 1], plain[3i + 2]), which PlainRunBounds reads.
  template <class Corners>
  void Add(int count, const Corners& corners, const PolyVertex2D* plain = nullptr);

 private:
  // Room for the corners of count triangles whose rows lie within yMin..yMax
  // (nullptr: nothing of them is drawn, or they must be drawn at once).
  RunCorner* Keep(int count, float yMin, float yMax, float work, bool* drawNow);
  void DrawNow(const RunCorner* c) const;

  const DrawJob* job_ = nullptr;
  const TexJob* tex_ = nullptr;
  TexelScale scale_;
  float clipX1_ = 0, clipY1_ = 0, clipX2_ = 0, clipY2_ = 0;  // the job's clip
  bool gather_ = false;
};

template <class Corners>
void TriangleRun::Add(int count, const Corners& corners, const PolyVertex2D* plain) {
  RunCorner c[3];
  for (int first = 0; first < count; first += gather_ ? kRunTriangles : count) {
    const int n = std::min(count - first, gather_ ? kRunTriangles : count);
    bool drawNow = !gather_;
    RunCorner* room = nullptr;
    if (gather_) {
      RunBounds b;
      if (plain) {
        b = PlainRunBounds(plain + 3 * first, n, clipX1_, clipY1_, clipX2_, clipY2_);
      } else {
        for (int i = 0; i < n; ++i) {
          corners(first + i, c);
          AddRunBounds(c, clipX1_, clipY1_, clipX2_, clipY2_, &b);
        }
      }
      room = Keep(n, b.yMin, b.yMax, b.work * 0.75f, &drawNow);
    }
    if (room) {
      for (int i = 0; i < n; ++i) corners(first + i, room + 3 * i);
    } else if (drawNow) {
      for (int i = 0; i < n; ++i) {
        corners(first + i, c);
        DrawNow(c);
      }
    }
  }
}

}  // namespace render
