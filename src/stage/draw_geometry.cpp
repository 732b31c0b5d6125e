// Textured geometry built every frame from the game's own data: ribbons along
// recent paths, rings, image quads turned in 3-D and the two distortion grids.
// Each routine builds into fixed storage of its own; nothing carries over from
// one call to the next.
#include <cmath>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu;

// A ribbon sample: a point and its heading.
struct Sample {
  float x, y;
  int angle;
};

struct Corner {
  float x, y;
};

// One quad of a textured strip as six vertices, two triangles: a0-a1 is the
// edge at texture v 0, b0-b1 the edge at v 1, from u0 to u1 across.
void PutStripQuad(PolyVertex2D* v, Corner a0, Corner a1, Corner b0, Corner b1, float u0, float u1) {
  v[0] = {a0.x, a0.y, u0, 0.0f, WHITE};
  v[1] = {a1.x, a1.y, u1, 0.0f, WHITE};
  v[2] = {b0.x, b0.y, u0, 1.0f, WHITE};
  v[3] = {b1.x, b1.y, u1, 1.0f, WHITE};
  v[4] = {b0.x, b0.y, u0, 1.0f, WHITE};
  v[5] = {a1.x, a1.y, u1, 0.0f, WHITE};
}

// The indices of one grid cell as two triangles, in the strip quads' order:
// i0-i1 is one edge, i2-i3 the edge opposite.
void PutQuadIndices(uint16_t* out, uint16_t i0, uint16_t i1, uint16_t i2, uint16_t i3) {
  out[0] = i0;
  out[1] = i1;
  out[2] = i2;
  out[3] = i3;
  out[4] = i2;
  out[5] = i1;
}

// A ribbon's two edge points at sample P: side A (180 from its heading) and
// side B (540), each hw away, shifted down by yOffset.
void SidePoints(const Sample& p, float hw, float yOffset, Corner* a, Corner* b) {
  *a = Corner{p.x + CosOf(p.angle + 180) * hw, p.y + NegSinOf(p.angle + 180) * hw + yOffset};
  *b = Corner{p.x + CosOf(p.angle + 540) * hw, p.y + NegSinOf(p.angle + 540) * hw + yOffset};
}

// One ribbon segment from P to Q.
void BuildSegment(PolyVertex2D* v, const Sample& p, const Sample& q, float hw, float yOffset, float u0, float u1) {
  Corner pa, pb, qa, qb;
  SidePoints(p, hw, yOffset, &pa, &pb);
  SidePoints(q, hw, yOffset, &qa, &qb);
  PutStripQuad(v, pa, qa, pb, qb, u0, u1);
}

void SubtractCamera(PolyVertex2D* v, int count) {
  const float cx = cameraX, cy = cameraY;
  for (int i = 0; i < count; ++i) {
    v[i].x -= cx;
    v[i].y -= cy;
  }
}

PolyVertex2D ribbonStorage[RIBBON_VERTICES];
PolyVertex2D ringStorage[RING_VERTICES];
Vertex2D gridRing[GRID_VERTICES];
Vertex2D gridDisc[GRID_VERTICES];
uint16_t gridIndices[GRID_INDICES];
Vertex2D fineVertices[FINE_GRID_VERTICES];
uint16_t fineIndices[FINE_GRID_INDICES];

}  // namespace

float SlowQuarter() { return slowMotionFrames > 0 ? 0.25f * static_cast<float>(subStep) : 0.0f; }

float SmoothTime() { return static_cast<float>(G_TIME) + SlowQuarter(); }

// ---- Ribbons ------------------------------------------------------------------

int BuildRibbonFromHistory(PolyVertex2D* out, const AttackObject& object, int yOffset, int halfWidth) {
  constexpr int N = 16;
  const float hw = static_cast<float>(halfWidth), yo = static_cast<float>(yOffset);
  for (int j = 0; j < N; ++j) {
    const int pi = 15 - j;
    Sample p{static_cast<float>(object.trailX[pi]), static_cast<float>(object.trailY[pi]), object.trailAngle[pi]};
    Sample q;
    if (j == N - 1) {
      q = {object.posX, object.posY, object.angle};
    } else {
      q = {static_cast<float>(object.trailX[pi - 1]), static_cast<float>(object.trailY[pi - 1]),
           object.trailAngle[pi - 1]};
    }
    BuildSegment(out + 6 * j, p, q, hw, yo, static_cast<float>(j) / N, static_cast<float>(j + 1) / N);
  }
  return 2 * N;
}

namespace {

// The orb trail (BuildOrbTrail) less (cx, cy): each sample's edge points are
// moved once, before the segments that meet there share them (the same
// floats as moving every vertex after).
int OrbTrail(PolyVertex2D* out, const PowerOrb& orb, int yOffset, float cx, float cy) {
  constexpr int N = 16;
  const float yo = static_cast<float>(yOffset);
  // Segment j runs from entry 63 - 4j to the next fourth entry, the last to
  // the orb itself: sample j's edge points are found once and written where
  // both segments that meet there use them (PutStripQuad's places: a
  // segment's first corners at 0, 2 and 4, its last at 1, 3 and 5).
  for (int j = 0; j <= N; ++j) {
    const int pi = 63 - 4 * j;
    const Sample p =
        j == N ? Sample{orb.x, orb.y, orb.angle} : Sample{orb.historyX[pi], orb.historyY[pi], orb.historyAngle[pi]};
    Corner a, b;
    SidePoints(p, 8.0f, yo, &a, &b);
    const float ax = a.x - cx, ay = a.y - cy, bx = b.x - cx, by = b.y - cy, u = static_cast<float>(j) / N;
    if (j < N) {
      PolyVertex2D* v = out + 6 * j;
      v[0] = {ax, ay, u, 0.0f, WHITE};
      v[2] = {bx, by, u, 1.0f, WHITE};
      v[4] = {bx, by, u, 1.0f, WHITE};
    }
    if (j > 0) {
      PolyVertex2D* v = out + 6 * (j - 1);
      v[1] = {ax, ay, u, 0.0f, WHITE};
      v[3] = {bx, by, u, 1.0f, WHITE};
      v[5] = {ax, ay, u, 0.0f, WHITE};
    }
  }
  return 2 * N;
}

}  // namespace

int BuildOrbTrail(PolyVertex2D* out, const PowerOrb& orb, int yOffset) { return OrbTrail(out, orb, yOffset, 0, 0); }

int BuildTrailRibbon(PolyVertex2D* out, const TrailPoints& points, int yOffset, int halfWidth, int triangleCount,
                     int textureScroll) {
  int n = triangleCount / 2;
  if (n < 0) n = 0;
  if (n > RIBBON_VERTICES / 6) n = RIBBON_VERTICES / 6;  // the storage holds 16 segments
  const float hw = static_cast<float>(halfWidth), yo = static_cast<float>(yOffset);
  const float scroll = textureScroll > 0 ? static_cast<float>(textureScroll) / 1000.0f : 0.0f;
  for (int j = 0; j < n; ++j) {
    const int pi = n - j, qi = n - j - 1;
    Sample p{points.x[pi], points.y[pi], static_cast<int16_t>(points.angle[pi])};
    Sample q{points.x[qi], points.y[qi], static_cast<int16_t>(points.angle[qi])};
    BuildSegment(out + 6 * j, p, q, hw, yo, static_cast<float>(j) / n + scroll, static_cast<float>(j + 1) / n + scroll);
  }
  return 2 * n;
}

void DrawRibbonFromHistory(const AttackObject& object, int yOffset, int halfWidth, const ImageEntry& image) {
  const int triangles = BuildRibbonFromHistory(ribbonStorage, object, yOffset, halfWidth);
  SubtractCamera(ribbonStorage, 3 * triangles);
  DrawTexturedTriangles2D(ribbonStorage, triangles, image.handle, 1, 0);
}

void DrawOrbTrail(const PowerOrb& orb, int yOffset, const ImageEntry& image) {
  const int triangles = OrbTrail(ribbonStorage, orb, yOffset, cameraX, cameraY);
  DrawTexturedTriangles2D(ribbonStorage, triangles, image.handle, 1, 0);
}

void DrawTrailRibbon(const TrailPoints& points, int yOffset, int halfWidth, int triangleCount, const ImageEntry& image,
                     int textureScroll) {
  SetTextureWrap(TEXTURE_WRAP_REPEAT, TEXTURE_WRAP_CLAMP, -1);
  // Only whole segments are drawn: an odd count or one above 32 draws the
  // segments that were built.
  const int triangles = BuildTrailRibbon(ribbonStorage, points, yOffset, halfWidth, triangleCount, textureScroll);
  SubtractCamera(ribbonStorage, 3 * triangles);
  if (triangles > 0) DrawTexturedTriangles2D(ribbonStorage, triangles, image.handle, 1, 0);
  SetTextureWrap(TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP, -1);
}

// ---- Rings ------------------------------------------------------------------------

int JitterOffset(uint32_t hash, int h) {
  const int m = h / 2;
  if (h > 8) return 2 * static_cast<int>(hash % static_cast<uint32_t>(m)) - m;
  if (h <= 0) return 0;
  return static_cast<int>(hash % static_cast<uint32_t>(h)) - m;
}

int BuildRing(PolyVertex2D* out, int startAngle, float x, float y, float innerRadius, float outerRadius,
              float verticalScale, int jitter, uint32_t frame) {
  // The jitter of sample n; the hashes are unsigned so a long session cannot
  // overflow them.
  auto jitterAt = [&](uint32_t n, float* jx, float* jy) {
    if (jitter <= 1) {
      *jx = *jy = 0.0f;
      return;
    }
    const uint32_t m = static_cast<uint32_t>(jitter / 2);
    const int mi = static_cast<int>(m);
    *jx = static_cast<float>(2 * static_cast<int>((923u * n + 137u * frame) % m) - mi);
    *jy = static_cast<float>(2 * static_cast<int>((481u * n + 711u * frame) % m) - mi);
  };
  for (int i = 0; i < 36; ++i) {
    const int a0 = WrapAngle(startAngle) + 20 * i, a1 = a0 + 20;
    float j0x, j0y, j1x, j1y;
    jitterAt(static_cast<uint32_t>(i + 1), &j0x, &j0y);
    jitterAt(i == 35 ? 1u : static_cast<uint32_t>(i + 2), &j1x, &j1y);
    const Corner o0{x + j0x + CosOf(a0) * outerRadius, y + j0y + NegSinOf(a0) * outerRadius * verticalScale};
    const Corner o1{x + j1x + CosOf(a1) * outerRadius, y + j1y + NegSinOf(a1) * outerRadius * verticalScale};
    const Corner i0{x + j0x + CosOf(a0) * innerRadius, y + j0y + NegSinOf(a0) * innerRadius * verticalScale};
    const Corner i1{x + j1x + CosOf(a1) * innerRadius, y + j1y + NegSinOf(a1) * innerRadius * verticalScale};
    const float u0 = static_cast<float>(i) / 36.0f, u1 = static_cast<float>(i + 1) / 36.0f;
    PutStripQuad(out + 6 * i, o0, o1, i0, i1, u0, u1);
  }
  return 72;
}

void DrawRing(int startAngle, float x, float y, float innerRadius, float outerRadius, float verticalScale,
              const ImageEntry& image, int world, int jitter) {
  TRACE_CALL("DrawRing", "%d,%g,%g,%g,%g,%g,%d,%d,%d", startAngle, x, y, innerRadius, outerRadius, verticalScale,
             image.handle, world, jitter);
  const int triangles = BuildRing(ringStorage, startAngle, x, y, innerRadius, outerRadius, verticalScale, jitter,
                                  static_cast<uint32_t>(frameCounter));
  if (world == 1) SubtractCamera(ringStorage, 3 * triangles);
  DrawTexturedTriangles2D(ringStorage, triangles, image.handle, 1, 0);
}

// ---- 3-D quads ------------------------------------------------------------------------

namespace {

// Row-vector turns: about z maps (x, y) to (x cos t - y sin t, x sin t + y cos t),
// about y maps (x, z) to (x cos t + z sin t, -x sin t + z cos t).
Vector3 TurnZ(Vector3 p, float t) {
  const float c = std::cos(t), s = std::sin(t);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}
Vector3 TurnY(Vector3 p, float t) {
  const float c = std::cos(t), s = std::sin(t);
  return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

// The turn that carries the unit vector `from` onto the unit vector `to`,
// applied to p (Rodrigues' formula about from x to).
Vector3 TurnBetween(Vector3 p, Vector3 from, Vector3 to) {
  Vector3 k{from.y * to.z - from.z * to.y, from.z * to.x - from.x * to.z, from.x * to.y - from.y * to.x};
  const float sinA = std::sqrt(k.x * k.x + k.y * k.y + k.z * k.z);
  const float cosA = from.x * to.x + from.y * to.y + from.z * to.z;
  if (sinA < 1e-7f) return p;  // already facing (the eye is never behind)
  k = {k.x / sinA, k.y / sinA, k.z / sinA};
  const Vector3 kxp{k.y * p.z - k.z * p.y, k.z * p.x - k.x * p.z, k.x * p.y - k.y * p.x};
  const float kdp = k.x * p.x + k.y * p.y + k.z * p.z;
  return {p.x * cosA + kxp.x * sinA + k.x * kdp * (1 - cosA), p.y * cosA + kxp.y * sinA + k.y * kdp * (1 - cosA),
          p.z * cosA + kxp.z * sinA + k.z * kdp * (1 - cosA)};
}

float HalfDegreesToRadians(int angle) { return static_cast<float>(angle) * 3.1415927f / 360.0f; }

Vertex3D quadStorage[4];
const uint16_t quadIndices[6] = {0, 1, 2, 3, 2, 1};

}  // namespace

void BuildQuad3D(Vertex3D out[4], int yShift, Vector3 corners[4], float x, float y, int zAngle, int yAngle,
                 int spinAngle, int imageWidth, int world, int face, int textureScroll) {
  const int w = static_cast<int>(2.0f * corners[1].x);
  const Vector3 eye = cameraEyePosition;
  Vector3 d{x - cameraX - eye.x, y - cameraY - eye.y, 0.0f - eye.z};
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (len > 0.0f) d = {d.x / len, d.y / len, d.z / len};
  const float tz = HalfDegreesToRadians(zAngle), ty = HalfDegreesToRadians(yAngle),
              ts = HalfDegreesToRadians(spinAngle);
  const bool faceEye = face == 1 && yAngle != 0 && len > 0.0f;
  const float uScale = imageWidth > 0 ? static_cast<float>(w) / static_cast<float>(imageWidth) : 0.0f;
  for (int k = 0; k < 4; ++k) {
    Vector3 p = TurnZ(corners[k], ts);
    p = TurnY(p, ty);
    p = TurnZ(p, tz);
    if (faceEye) p = TurnBetween(p, Vector3{0, 0, 1}, d);
    p.x += x;
    p.y += y;
    corners[k] = p;
    Vertex3D& v = out[k];
    if (world == 1) {
      v.position = {p.x - cameraX, 450.0f - (p.y - cameraY) - static_cast<float>(yShift), p.z};
    } else {
      v.position = {p.x, 450.0f - p.y - static_cast<float>(yShift), p.z};
    }
    v.normal = {0.0f, 0.0f, -1.0f};
    uint32_t alpha = 255;
    if (p.z > 100.0f) {
      // Compared before the conversion: a quad turned far away (a huge
      // half-size) has no alpha left, not an out-of-range integer.
      const float a = 255.0f - 2.0f * (p.z - 100.0f);
      alpha = a >= 1.0f ? static_cast<uint32_t>(a) : 0u;
    }
    v.diffuse = (alpha << 24) | 0x00FFFFFFu;
    v.specular = 0;
    const float col = static_cast<float>(k % 2);
    v.u = textureScroll > 0 ? uScale * col + static_cast<float>(textureScroll) / 1000.0f : col;
    v.v = static_cast<float>(k / 2);
    v.u2 = v.v2 = 0.0f;
  }
}

int DrawQuad3D(int yShift, Vector3 corners[4], float x, float y, int zAngle, int yAngle, int spinAngle,
               const ImageEntry& image, int world, int face, int ortho, int textureScroll) {
  SetTextureWrap(TEXTURE_WRAP_REPEAT, TEXTURE_WRAP_CLAMP, -1);
  BuildQuad3D(quadStorage, yShift, corners, x, y, zAngle, yAngle, spinAngle, image.width, world, face, textureScroll);
  int result;
  if (ortho == 1) {
    SetOrthographicCamera(450.0f);
    result = DrawIndexedTriangles3D(quadStorage, 4, quadIndices, 2, image.handle, 1);
    SetPerspectiveCamera(1.0472f);
  } else {
    result = DrawIndexedTriangles3D(quadStorage, 4, quadIndices, 2, image.handle, 1);
  }
  SetTextureWrap(TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP, -1);
  return result;
}

int DrawSquare3D(int yShift, int halfSize, float x, float y, int zAngle, int yAngle, int spinAngle,
                 const ImageEntry& image, int face, int ortho) {
  const float s = static_cast<float>(halfSize);
  Vector3 corners[4] = {{-s, -s, 0}, {s, -s, 0}, {-s, s, 0}, {s, s, 0}};
  return DrawQuad3D(yShift, corners, x, y, zAngle, yAngle, spinAngle, image, 1, face, ortho, 0);
}

int DrawRect3D(int yShift, int halfWidth, float x, float y, int halfHeight, int zAngle, int yAngle,
               const ImageEntry& image, int world, int face, int ortho, int textureScroll) {
  const float hw = static_cast<float>(halfWidth), hh = static_cast<float>(halfHeight);
  Vector3 corners[4] = {{-hw, -hh, 0}, {hw, -hh, 0}, {-hw, hh, 0}, {hw, hh, 0}};
  return DrawQuad3D(yShift, corners, x, y, zAngle, yAngle, 0, image, world, face, ortho, textureScroll);
}

// ---- Distortion grids ----------------------------------------------------------------

void BuildDistortionGrid(Vertex2D ring[GRID_VERTICES], Vertex2D disc[GRID_VERTICES], uint16_t indices[GRID_INDICES],
                         int x, int y, float radiusA, float radiusB, float shift, int jitter, int textureWidth,
                         int textureHeight, uint32_t frame) {
  int n = 0;
  for (int s = 0; s < 32; ++s) {
    for (int k = 0; k < 7; ++k) {
      const uint16_t i0 = static_cast<uint16_t>(8 * s + k), i1 = static_cast<uint16_t>(i0 + 1);
      const uint16_t i2 = static_cast<uint16_t>(8 * ((s + 1) % 32) + k), i3 = static_cast<uint16_t>(i2 + 1);
      PutQuadIndices(indices + n, i0, i1, i2, i3);
      n += 6;
    }
  }
  const float cx = static_cast<float>(x), cy = static_cast<float>(y);
  const float tw = static_cast<float>(textureWidth), th = static_cast<float>(textureHeight);
  for (int s = 0; s < 32; ++s) {
    const int spoke = 720 * s / 32;
    const float dx = CosOf(spoke), dy = NegSinOf(spoke);
    for (int k = 0; k < 8; ++k) {
      const float fk = static_cast<float>(k);
      // The ring: from radius b (no shift) in to radius a (the full shift).
      const float r = radiusB - fk * (radiusB - radiusA) / 7.0f;
      const float tr = r + fk * shift / 7.0f;
      Vertex2D& v = ring[8 * s + k];
      v = {cx + r * dx, cy + r * dy, 0.0f, 1.0f, WHITE, (cx + tr * dx) / tw, (cy + tr * dy) / th};
      // The disc: texture radius t drawn at a cosine-shaped radius, or jittered.
      const float t = (7.0f - fk) * (radiusA + shift) / 7.0f;
      const float tx = cx + t * dx, ty = cy + t * dy;
      Vertex2D& w = disc[8 * s + k];
      w = {0.0f, 0.0f, 0.0f, 1.0f, WHITE, tx / tw, ty / th};
      if (jitter > 0) {
        const uint32_t hx = 137u * frame + 923u * static_cast<uint32_t>(s) + 1207u * static_cast<uint32_t>(k);
        const uint32_t hy = 711u * frame + 481u * static_cast<uint32_t>(s) + 629u * static_cast<uint32_t>(k);
        w.x = tx + static_cast<float>(JitterOffset(hx, jitter));
        w.y = ty + static_cast<float>(JitterOffset(hy, jitter));
      } else {
        const float p = radiusA * CosOf(180 * k / 7);
        w.x = cx + p * dx;
        w.y = cy + p * dy;
      }
    }
  }
}

void DrawDistortionGrid(int x, int y, float radiusA, float radiusB, float shift, Handle image, int jitter) {
  TRACE_CALL("DrawDistortionGrid", "%d,%d,%g,%g,%g,%d,%d", x, y, radiusA, radiusB, shift, image, jitter);
  int tw = 0, th = 0;
  GetImageTextureSize(image, &tw, &th);
  // Bilinear sampling stays on for the caller, with or without a picture.
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  if (tw <= 0 || th <= 0) return;  // no picture to sample
  BuildDistortionGrid(gridRing, gridDisc, gridIndices, x, y, radiusA, radiusB, shift, jitter, tw, th,
                      static_cast<uint32_t>(frameCounter));
  DrawIndexedPrimitive2D(gridRing, GRID_VERTICES, gridIndices, GRID_INDICES, TRIANGLE_LIST, image, 0);
  DrawIndexedPrimitive2D(gridDisc, GRID_VERTICES, gridIndices, GRID_INDICES, TRIANGLE_LIST, image, 0);
}

void BuildDistortionGridFine(Vertex2D vertices[FINE_GRID_VERTICES], uint16_t indices[FINE_GRID_INDICES], int x, int y,
                             float width, float height, int pattern, int amplitude, int textureWidth, int textureHeight,
                             uint32_t frame, float smoothTime) {
  int n = 0;
  for (int c = 0; c < 31; ++c) {
    for (int r = 0; r < 23; ++r) {
      const uint16_t i0 = static_cast<uint16_t>(24 * c + r), i1 = static_cast<uint16_t>(i0 + 1);
      const uint16_t i2 = static_cast<uint16_t>(i0 + 24), i3 = static_cast<uint16_t>(i0 + 25);
      PutQuadIndices(indices + n, i0, i1, i2, i3);
      n += 6;
    }
  }
  const bool displaced = amplitude > 0 && pattern >= 1 && pattern <= 8;
  const float A = static_cast<float>(amplitude);
  const float wave = NegSinOf(static_cast<int>(8.0f * smoothTime));
  const float tw = static_cast<float>(textureWidth), th = static_cast<float>(textureHeight);
  for (int c = 0; c < 32; ++c) {
    for (int r = 0; r < 24; ++r) {
      const float X = static_cast<float>(c) * width / 31.0f + static_cast<float>(x) - width / 2.0f;
      const float Y = static_cast<float>(r) * height / 23.0f + static_cast<float>(y) - height / 2.0f;
      float dX = 0.0f, dY = 0.0f;
      if (displaced) {
        const float cc = static_cast<float>(c - 16), rr = static_cast<float>(r - 12);
        switch (pattern) {
          case 1:
          case 2:
          case 3: {
            const uint32_t hx = 137u * frame + 923u * static_cast<uint32_t>(c) + 1207u * static_cast<uint32_t>(r);
            const uint32_t hy = 711u * frame + 481u * static_cast<uint32_t>(c) + 629u * static_cast<uint32_t>(r);
            dX = static_cast<float>(JitterOffset(hx, amplitude));
            dY = static_cast<float>(JitterOffset(hy, amplitude));
            break;
          }
          case 4: dX = A * NegSinOf(90 * c) * wave; break;
          case 5: dY = A * NegSinOf(180 * r) * wave; break;
          case 6:
          case 8:
            dX = 0.02f * A * rr * rr * cc;
            dY = 0.02f * A * cc * cc * rr;
            break;
          case 7: dY = 0.02f * A * cc * cc * rr; break;
        }
      }
      vertices[24 * c + r] = {X + dX, Y + dY, 0.0f, 1.0f, WHITE, X / tw, Y / th};
    }
  }
}

void DrawDistortionGridFine(int x, int y, float width, float height, int pattern, int amplitude, Handle image) {
  TRACE_CALL("DrawDistortionGridFine", "%d,%d,%g,%g,%d,%d,%d", x, y, width, height, pattern, amplitude, image);
  int tw = 0, th = 0;
  GetImageTextureSize(image, &tw, &th);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);  // left on for the caller
  if (tw <= 0 || th <= 0) return;             // no picture to sample
  BuildDistortionGridFine(fineVertices, fineIndices, x, y, width, height, pattern, amplitude, tw, th,
                          static_cast<uint32_t>(frameCounter), SmoothTime());
  DrawIndexedPrimitive2D(fineVertices, FINE_GRID_VERTICES, fineIndices, FINE_GRID_INDICES, TRIANGLE_LIST, image, 0);
}
