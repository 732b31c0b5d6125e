// Textured 2-D triangles: the set-up of one triangle, and runs of the
// triangles of one call that share a drawing job and texture.
#pragma once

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
  TexturedSpan(job, tex, y, xs, xe, st.u0 + st.dudx * dx + st.dudy * dy, st.v0 + st.dvdx * dx + st.dvdy * dy,
               st.dudx, st.dvdx);
}

// Draws one textured triangle: screen points px, py with texel positions
// tu, tv (render_draw.cpp).
void TexturedTriangle(const DrawJob& job, const TexJob& tex, const double* px, const double* py, const double* tu,
                      const double* tv);

// The triangles of one call drawn with one job and texture, in order. While
// several drawing threads are set, up to kRunTriangles of them are kept as
// one draw whose triangles are set up by the threads that draw it, each on
// its own rows (a row sees the run's triangles in order, as if each were
// kept on its own); otherwise each is drawn at once. Either way a triangle's
// rows are drawn as DrawConvex and TexturedSpan draw them, except that the
// spans the clamped one-pass loops take go to their batch loops together
// (the loops' constants set up once a triangle). Start it after BeginDraw
// and SetUpTexture, end it before the job or the texture change (or the call
// returns).
class TriangleRun {
 public:
  static constexpr int kRunTriangles = 32;

  void Start(const DrawJob* job, const TexJob* tex);
  void Add(const double* px, const double* py, const double* tu, const double* tv);
  // Keeps the gathered triangles (if any).
  void End();

  // A gathered triangle: its corners and texel positions.
  struct Triangle {
    double px[3], py[3], tu[3], tv[3];
  };

 private:
  const DrawJob* job_ = nullptr;
  const TexJob* tex_ = nullptr;
  bool gather_ = false;
  int count_ = 0;
  int yStart_ = 0, yEnd_ = 0;  // the rows of the gathered triangles together
  int64_t pixels_ = 0;
  int rows_[kRunTriangles][2];  // each one's rows (yStart, yEnd), as SetUpConvex finds them
  Triangle triangles_[kRunTriangles];
};

}  // namespace render
