// Textured triangle lists, indexed 2-D meshes, the 3-D camera and textured
// 3-D triangles with perspective-correct texturing and depth clipping.
#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "common/arith.h"
#include "platform/render.h"
#include "platform/render_3d.h"
#include "platform/render_internal.h"
#include "platform/render_raster.h"
#include "platform/render_triangles.h"
#include "platform/trace.h"

namespace render {

namespace {

struct Camera {
  Vector3 eye{400, 225, -400};
  Vector3 target{400, 225, 1};
  Vector3 up{0, 1, 0};
  double nearZ = 5, farZ = 10000;
  double fovY = 1.0471975511965976;
  bool ortho = false;
  double orthoHeight = 450;
};

Camera& Cam() {
  static Camera c;
  return c;
}

struct V3 {
  double x, y, z;
};
V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Norm(V3 a) {
  const double l = std::sqrt(Dot(a, a));
  return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : V3{0, 0, 1};
}
V3 ToV3(Vector3 v) { return {v.x, v.y, v.z}; }

// The camera as a view basis; left-handed, looking along +z with y up.
struct View {
  V3 eye, right, up, fwd;
  double nearZ, farZ;
  bool ortho;
  double sx, sy;  // projection scales: screen = centre + (x * sx / depth, -y * sy / depth) (perspective)
  double cx, cy;  // screen centre
};

View MakeView(int targetW, int targetH) {
  const Camera& c = Cam();
  View v;
  v.eye = ToV3(c.eye);
  v.fwd = Norm(Sub(ToV3(c.target), v.eye));
  v.right = Norm(Cross(ToV3(c.up), v.fwd));
  v.up = Cross(v.fwd, v.right);
  v.nearZ = c.nearZ;
  v.farZ = c.farZ;
  v.ortho = c.ortho;
  v.cx = targetW * 0.5;
  v.cy = targetH * 0.5;
  if (c.ortho) {
    // The view is orthoHeight units tall; the aspect is the target's.
    v.sy = targetH / c.orthoHeight;
    v.sx = v.sy;
  } else {
    const double f = 1.0 / std::tan(c.fovY * 0.5);
    v.sy = f * targetH * 0.5;
    v.sx = v.sy;  // square pixels
  }
  return v;
}

// A vertex in view space with its texture position (texel units) and its
// colour (alpha, red, green, blue; 0..255).
struct ViewVertex {
  double x, y, z;
  double u, v;
  double c[4];
};

ViewVertex Lerp(const ViewVertex& a, const ViewVertex& b, double t) {
  ViewVertex r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t, {}};
  for (int k = 0; k < 4; ++k) r.c[k] = a.c[k] + (b.c[k] - a.c[k]) * t;
  return r;
}

// Clips a polygon against z >= limit (keepAbove) or z <= limit.
int ClipZ(const ViewVertex* in, int n, ViewVertex* out, double limit, bool keepAbove) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const ViewVertex& a = in[i];
    const ViewVertex& b = in[(i + 1) % n];
    const double da = keepAbove ? a.z - limit : limit - a.z;
    const double db = keepAbove ? b.z - limit : limit - b.z;
    if (da >= 0) out[m++] = a;
    if ((da >= 0) != (db >= 0)) out[m++] = Lerp(a, b, da / (da - db));
  }
  return m;
}

bool worldPiecesOneByOne = false;

// Pixels blended in one call at most: a whole number of pieces (8 or 16).
constexpr int kRowRun = 256;

// Which parts of a texture hold only fully transparent texels, in square
// tiles (4 texels a side, larger for textures over 256 texels, so there are
// at most 64 x 64): counts of tiles with some alpha, summed from the top-left
// corner, so a block of tiles is asked about at once. A piece of a span that
// samples only such texels comes out fully transparent, which every blend
// leaves alone.
class ClearTiles {
 public:
  bool Built() const { return built_; }
  // At kSpanRows ty + k, rowBits_ of rows ty .. ty + k together (rows past
  // the last add nothing); tiles are 1 << Shift() texels a side.
  static constexpr int kSpanRows = 8;  // ClearPiecesAvx512 takes kSpanRows ty as ty << 3
  const uint64_t* RowSpanBits() const { return rowSpanBits_; }
  // The counts, (kTiles + 1) a row (TilesWithAlpha).
  const uint16_t* Sums() const { return &sums_[0][0]; }
  static constexpr int kSumsPitch = 65;
  int Shift() const { return shift_; }

  void Build(const Texture& t) {
    built_ = true;
    width_ = t.width;
    height_ = t.height;
    shift_ = 2;
    while (((std::max(width_, height_) - 1) >> shift_) >= kTiles) ++shift_;
    tilesX_ = ((width_ - 1) >> shift_) + 1;
    tilesY_ = ((height_ - 1) >> shift_) + 1;
    uint8_t seen[kTiles][kTiles] = {};
    const int tileSize = 1 << shift_;
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (int y = 0; y < height_; ++y) {
      const uint32_t* row = t.pixels + static_cast<intptr_t>(y) * t.pitch;
      uint8_t* mark = seen[y >> shift_];
      for (int tx = 0; tx < tilesX_; ++tx) {
        if (mark[tx]) continue;
        const int x0 = tx << shift_, x1 = std::min(x0 + tileSize, width_);
        int x = x0;
        __m128i any = _mm_setzero_si128();
        for (; x + 4 <= x1; x += 4) any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)));
        uint32_t rest = 0;
        for (; x < x1; ++x) rest |= row[x];
        const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(any, alpha), _mm_setzero_si128());
        mark[tx] = _mm_movemask_epi8(clear) != 0xFFFF || (rest >> 24) != 0 ? 1 : 0;
      }
    }
    for (int ty = 0; ty <= tilesY_; ++ty)
      for (int tx = 0; tx <= tilesX_; ++tx)
        sums_[ty][tx] = ty == 0 || tx == 0 ? 0
                                           : static_cast<uint16_t>(seen[ty - 1][tx - 1] + sums_[ty - 1][tx] +
                                                                   sums_[ty][tx - 1] - sums_[ty - 1][tx - 1]);
    for (int ty = 0; ty < tilesY_; ++ty) {
      rowBits_[ty] = 0;
      for (int tx = 0; tx < tilesX_; ++tx) rowBits_[ty] |= static_cast<uint64_t>(seen[ty][tx]) << tx;
    }
    for (int ty = 0; ty < tilesY_; ++ty) {
      uint64_t rows = 0;
      for (int k = 0; k < kSpanRows; ++k) {
        if (ty + k < tilesY_) rows |= rowBits_[ty + k];
        rowSpanBits_[kSpanRows * ty + k] = rows;
      }
    }
  }

  // True when every texel a span of `length` pixels from (fu, fv) by (fdu,
  // fdv) per pixel (16.16, as sampled) can read is fully transparent: the
  // texels at and right of / below each position, wrapped or held at the
  // edges as the samplers do.
  bool SpanIsClear(int32_t fu, int32_t fv, int32_t fdu, int32_t fdv, int length, bool repeatU, bool repeatV) const {
    const int64_t lastU = fu + static_cast<int64_t>(fdu) * (length - 1);
    const int64_t lastV = fv + static_cast<int64_t>(fdv) * (length - 1);
    const int ua = static_cast<int>(std::min<int64_t>(fu, lastU) >> 16);
    const int ub = static_cast<int>(std::max<int64_t>(fu, lastU) >> 16) + 1;
    const int va = static_cast<int>(std::min<int64_t>(fv, lastV) >> 16);
    const int vb = static_cast<int>(std::max<int64_t>(fv, lastV) >> 16) + 1;
    // Texels inside the texture, as most are: neither wrapped nor held.
    if (ua >= 0 && ub < width_ && va >= 0 && vb < height_) {
      const int ty0 = va >> shift_, ty1 = vb >> shift_;
      if (ty1 - ty0 >= kSpanRows) return TilesWithAlpha(ua >> shift_, ub >> shift_, ty0, ty1) == 0;
      // A piece's few texels: the bits of its rows of tiles together.
      const uint64_t columns = (~uint64_t{0} >> (63 - (ub >> shift_))) & (~uint64_t{0} << (ua >> shift_));
      return (rowSpanBits_[kSpanRows * ty0 + (ty1 - ty0)] & columns) == 0;
    }
    int xs[4], ys[4];
    const int nx = Ranges(ua, ub, width_, repeatU, xs);
    const int ny = Ranges(va, vb, height_, repeatV, ys);
    for (int i = 0; i < nx; i += 2)
      for (int k = 0; k < ny; k += 2)
        if (TilesWithAlpha(xs[i] >> shift_, xs[i + 1] >> shift_, ys[k] >> shift_, ys[k + 1] >> shift_) != 0)
          return false;
    return true;
  }

 private:
  static constexpr int kTiles = 64;
  static_assert(kSumsPitch == kTiles + 1);

  // The texels a..b (a <= b) of one axis as one or two ranges of indices
  // inside 0..size-1 (first, last pairs in out); returns 2 or 4.
  static int Ranges(int a, int b, int size, bool repeat, int* out) {
    if (!repeat) {
      out[0] = std::clamp(a, 0, size - 1);
      out[1] = std::clamp(b, 0, size - 1);
      return 2;
    }
    if (b - a + 1 >= size) {
      out[0] = 0;
      out[1] = size - 1;
      return 2;
    }
    const int first = Mod(a, size);
    const int last = first + (b - a);
    out[0] = first;
    if (last < size) {
      out[1] = last;
      return 2;
    }
    out[1] = size - 1;
    out[2] = 0;
    out[3] = last - size;
    return 4;
  }

  int TilesWithAlpha(int tx0, int tx1, int ty0, int ty1) const {
    return sums_[ty1 + 1][tx1 + 1] - sums_[ty0][tx1 + 1] - sums_[ty1 + 1][tx0] + sums_[ty0][tx0];
  }

  bool built_ = false;
  int width_ = 0, height_ = 0, shift_ = 3, tilesX_ = 0, tilesY_ = 0;
  uint16_t sums_[kTiles + 1][kTiles + 1];
  // Per row of tiles, bit tx: tile tx has alpha. (It also lets the last
  // count above be read as 32 bits.)
  uint64_t rowBits_[kTiles];
  uint64_t rowSpanBits_[kSpanRows * kTiles];
};

// A shaded piece's colour channel: value rounded half away from zero and held
// in 0..255, as std::lround would round it (and its int taken), without the
// library call for the usual values.
inline int ColourChannel(double value) {
  if (value >= 0 && value < 256) {
    const int whole = static_cast<int>(value);
    return std::min(whole + (value - whole >= 0.5 ? 1 : 0), 255);
  }
  return std::clamp(static_cast<int>(std::lround(value)), 0, 255);
}

// A shaded piece's colour from its four channel values (ColourChannel each).
inline uint32_t PieceColour(double c0, double c1, double c2, double c3) {
  return static_cast<uint32_t>(ColourChannel(c0) << 24 | ColourChannel(c1) << 16 | ColourChannel(c2) << 8 |
                               ColourChannel(c3));
}

// The blends of shaded pieces picked lately on this thread, by their colour
// and all else the pick reads: a shaded triangle's pieces take the same few
// hundred colours row after row, and a pick costs more than blending a
// piece. (Each drawing thread has its own.)
struct PieceBlendMemo {
  uint32_t colour = 0;
  int mode = -1, amount = 0, scaleR = 0, scaleG = 0, scaleB = 0;
  bool ignoreAlpha = false, dstOpaque = false;
  BlendSpanFn blend = nullptr;
  BlendConsts k;
};
thread_local PieceBlendMemo g_pieceBlends[64];

// PickModulatedBlend(s, colour, ...), remembered.
BlendSpanFn PickPieceBlend(const DrawState& s, uint32_t colour, bool ignoreAlpha, bool dstOpaque, BlendConsts* k) {
  PieceBlendMemo& m = g_pieceBlends[(colour * 2654435761u) >> 26];
  if (m.colour != colour || m.mode != s.blendMode || m.amount != s.amount || m.scaleR != s.scaleR ||
      m.scaleG != s.scaleG || m.scaleB != s.scaleB || m.ignoreAlpha != ignoreAlpha || m.dstOpaque != dstOpaque) {
    m.blend = PickModulatedBlend(s, colour, ignoreAlpha, dstOpaque, &m.k);
    m.colour = colour;
    m.mode = s.blendMode;
    m.amount = s.amount;
    m.scaleR = s.scaleR;
    m.scaleG = s.scaleG;
    m.scaleB = s.scaleB;
    m.ignoreAlpha = ignoreAlpha;
    m.dstOpaque = dstOpaque;
  }
  *k = m.k;
  return m.blend;
}

// Clear-tile tables for draws kept for the drawing threads (render_bins.h):
// one per texture and round (g_keptRound), shared by every kept draw of it
// and free again once FlushDraws has ended the round (the list is drawn by
// then). A texture's pixels cannot change within a round unless they are
// the target's, which are never kept.
struct SharedClearTiles {
  const uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  uint64_t round = ~uint64_t{0};
  ClearTiles tiles;
};

SharedClearTiles g_sharedClearTiles[8];

// The table of texture t for this round: made now unless a draw of the round
// made it already (the round is ended first when every table is taken).
SharedClearTiles* SharedClearTilesOf(const Texture& t) {
  SharedClearTiles* unused = nullptr;
  for (SharedClearTiles& s : g_sharedClearTiles) {
    if (s.round != g_keptRound) {
      if (!unused) unused = &s;
    } else if (s.pixels == t.pixels && s.width == t.width && s.height == t.height && s.pitch == t.pitch) {
      return &s;
    }
  }
  if (!unused) {
    FlushDraws();  // a new round: every table is free
    unused = &g_sharedClearTiles[0];
  }
  unused->pixels = t.pixels;
  unused->width = t.width;
  unused->height = t.height;
  unused->pitch = t.pitch;
  unused->round = g_keptRound;
  unused->tiles.Build(t);
  return unused;
}

// Clear-tile tables of images (not draw targets), kept from draw to draw
// while the image's pixels stay as they are (store->changes, as
// OpaqueExtentOf keeps its extent): the same few effect textures are drawn
// in 3-D many times a frame, and reading all of a large one's alpha for each
// draw cost more than some of its draws. A record knows its table by
// clearTilesSlot, which a new record (even one at a freed record's address)
// starts without. A table read by kept draws of this round (g_keptRound) is
// given to another image only once they are drawn.
struct ImageClearTiles {
  const ImageRec* owner = nullptr;
  uint32_t at = 0;                // the owner's store->changes + 1 when made
  uint64_t round = ~uint64_t{0};  // the last round a draw took it in
  ClearTiles tiles;
};

constexpr int kImageClearTiles = 16;
ImageClearTiles g_imageClearTiles[kImageClearTiles];
int g_nextImageClearTiles = 0;

const ClearTiles* ClearTilesOfImage(ImageRec* img) {
  const uint32_t at = img->store->changes + 1;
  if (img->clearTilesSlot >= 0 && img->clearTilesSlot < kImageClearTiles) {
    ImageClearTiles& t = g_imageClearTiles[img->clearTilesSlot];
    if (t.owner == img && t.at == at) {
      t.round = g_keptRound;
      return &t.tiles;
    }
  }
  // The next table in turn that no kept draw of this round reads (the round
  // is ended first when every one is read).
  int slot = -1;
  for (int i = 0; i < kImageClearTiles && slot < 0; ++i) {
    const int s = (g_nextImageClearTiles + i) % kImageClearTiles;
    if (g_imageClearTiles[s].round != g_keptRound) slot = s;
  }
  if (slot < 0) {
    FlushDraws();
    slot = g_nextImageClearTiles;
  }
  g_nextImageClearTiles = (slot + 1) % kImageClearTiles;
  ImageClearTiles& t = g_imageClearTiles[slot];
  t.owner = img;
  t.at = at;
  t.round = g_keptRound;
  t.tiles.Build(Texture{img->Row(0), img->Pitch(), img->width, img->height});
  img->clearTilesSlot = slot;
  return &t.tiles;
}

// Whether the n pixels from p are all white (all 32 bits set), which an
// addition leaves as they are.
inline bool PieceIsWhite(const uint32_t* p, int n) {
  uint32_t all = ~0u;
  for (int k = 0; k < n; ++k) all &= p[k];
  return all == ~0u;
}

// The last row of additive 3-D pieces drawn on this thread: its triangle,
// the row, and how many rows are left before one asks again whether pieces
// land on white (0: the next row asks).
struct SettleHint {
  const void* span = nullptr;
  int y = 0, quiet = 0;
};
thread_local SettleHint g_settleHint;

// A piece left to be asked and drawn one by one: where it starts, its
// length, steps and colour.
struct SlowPiece {
  int x, length;
  SpanSteps steps;
  uint32_t colour;
};

// The pieces of a stretch of a row sorted by ListPiecesAvx512: those drawn by
// the AVX-512 loops of pieces (list, count; shaded pieces reaching past the
// texture's edges in edges, edgeCount), and the others, which are asked and
// drawn one by one (slow).
struct PieceListing {
  ShadedPieceList* list = nullptr;
  int count = 0;
  ShadedPieceList* edges = nullptr;  // pieces reaching past the texture's edges, not clear
  int edgeCount = 0;
  SlowPiece slow[kRowRun / 8];
  int slowCount = 0;
  bool anyScaled = false, allFull = true;
};

// The rows of one perspective triangle: copies of everything they read but
// the pixels of the texture, the target and the clear-tile table, so the
// triangle may be kept and drawn later (render_bins.h) like any other draw.
// 1/w, u/w, v/w (and colour/w) are planes over the screen, measured from the
// triangle's corner 0 at (px0, py0).
struct WorldSpan {
  DrawJob job;
  TexJob tex;
  DrawState state;          // the blends of a shaded triangle's colours are picked under it
  const ClearTiles* clear;  // pieces that can only read clear texels are skipped; nullptr: none are
  bool repeatU, repeatV;
  bool shaded;  // colour and fade interpolated, taken at each piece's centre
  // Pieces are sorted eight at a time and drawn by the AVX-512 loops of
  // pieces (ListPiecesAvx512), row by row.
  bool listed;
  int piece;
  double px0, py0;
  double iw0, wx, wy, uw0, ux, uy, vw0, vx, vy;
  double cw0[4], cx[4], cy[4];

  // Inverse depth, and texel position, at x on the row whose pixel centres
  // lie dy below corner 0.
  double InverseW(double x, double dy) const {
    const double w = iw0 + wx * (x - px0) + wy * dy;
    return w > 1e-12 ? 1.0 / w : 0.0;
  }
  void At(double x, double dy, double* u, double* v) const {
    const double dx = x - px0, inv = InverseW(x, dy);
    *u = (uw0 + ux * dx + uy * dy) * inv;
    *v = (vw0 + vx * dx + vy * dy) * inv;
  }

  // The texel steps (and colours) of the pieces of a stretch from x = first
  // to last on the row dy below corner 0, count of them (piece pixels each,
  // the last maybe fewer); u0, v0: the texel position at the stretch's
  // first pixel centre, left at its end.
  void PieceSteps(double dy, int first, int last, int count, double* u0, double* v0, SpanSteps* steps,
                  uint32_t* colours) const {
    for (int i = 0, x = first; i < count; ++i, x += piece) {
      const int len = std::min(piece, last - x);
      double u1, v1;
      At(x + len + 0.5, dy, &u1, &v1);
      steps[i] = StartSpan(tex, len, *u0, *v0, (u1 - *u0) / len, (v1 - *v0) / len);
      *u0 = u1;
      *v0 = v1;
      if (shaded) {
        const double mid = x + len * 0.5, dx = mid - px0, inv = InverseW(mid, dy);
        double c[4];
        for (int k = 0; k < 4; ++k) c[k] = (cw0[k] + cx[k] * dx + cy[k] * dy) * inv;
        colours[i] = PieceColour(c[0], c[1], c[2], c[3]);
      }
    }
  }

  // The same, four pieces at a time, with the very same arithmetic: each
  // value goes through the same operations in the same order (the divisions
  // too; a division by a whole piece's length, 8 or 16, is the product with
  // its inverse, exactly), so every step and colour comes out as above.
  AVX2_CODE void PieceStepsAvx2(double dy, int first, int last, int count, double* u0, double* v0, SpanSteps* steps,
                                uint32_t* colours) const {
    const __m256d half = _mm256_set1_pd(0.5), one = _mm256_set1_pd(1.0), tiny = _mm256_set1_pd(1e-12);
    const __m256d x0 = _mm256_set1_pd(px0), w0 = _mm256_set1_pd(iw0), wdx = _mm256_set1_pd(wx),
                  wdy = _mm256_set1_pd(wy * dy);
    const __m256d u0s = _mm256_set1_pd(uw0), udx = _mm256_set1_pd(ux), udy = _mm256_set1_pd(uy * dy);
    const __m256d v0s = _mm256_set1_pd(vw0), vdx = _mm256_set1_pd(vx), vdy = _mm256_set1_pd(vy * dy);
    const __m256d signless = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    const __m256d texelHalf = _mm256_set1_pd(tex.bilinear ? 0.5 : 0.0);
    const __m256d fixedOne = _mm256_set1_pd(65536.0), fixedMax = _mm256_set1_pd(2.0e9),
                  fixedMin = _mm256_set1_pd(-2.0e9);
    const __m256d inverseLength = _mm256_set1_pd(1.0 / piece);
    const __m128i pieceStarts = _mm_setr_epi32(0, piece, 2 * piece, 3 * piece), lastX = _mm_set1_epi32(last);
    const __m128i fraction = _mm_set1_epi32(0xFFFF);
    // Lane 0: the position where the next four pieces start.
    __m256d uCarry = _mm256_set1_pd(*u0), vCarry = _mm256_set1_pd(*v0);
    // Inverse depth at x (pixel centres) on this row, 0 where the plane is
    // not in front.
    auto inverseW = [&](__m256d x) AVX2_CODE {
      const __m256d w = _mm256_add_pd(_mm256_add_pd(w0, _mm256_mul_pd(wdx, _mm256_sub_pd(x, x0))), wdy);
      return _mm256_and_pd(_mm256_div_pd(one, w), _mm256_cmp_pd(w, tiny, _CMP_GT_OQ));
    };
    for (int i = 0; i < count; i += 4) {
      const __m128i xs = _mm_add_epi32(_mm_set1_epi32(first + i * piece), pieceStarts);
      const __m128i ends = _mm_min_epi32(_mm_add_epi32(xs, _mm_set1_epi32(piece)), lastX);
      const __m128i lengths = _mm_sub_epi32(ends, xs);
      const __m256d e = _mm256_add_pd(_mm256_cvtepi32_pd(ends), half), dx = _mm256_sub_pd(e, x0);
      const __m256d inv = inverseW(e);
      const __m256d u1 = _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(u0s, _mm256_mul_pd(udx, dx)), udy), inv);
      const __m256d v1 = _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(v0s, _mm256_mul_pd(vdx, dx)), vdy), inv);
      // Each piece starts where the one before it ends.
      const __m256d uTurned = _mm256_permute4x64_pd(u1, _MM_SHUFFLE(2, 1, 0, 3));
      const __m256d vTurned = _mm256_permute4x64_pd(v1, _MM_SHUFFLE(2, 1, 0, 3));
      const __m256d ua = _mm256_blend_pd(uTurned, uCarry, 1), va = _mm256_blend_pd(vTurned, vCarry, 1);
      uCarry = uTurned;
      vCarry = vTurned;
      const int inHand = std::min(4, count - i);
      __m256d du = _mm256_sub_pd(u1, ua), dv = _mm256_sub_pd(v1, va);
      if (inHand == 4 && _mm_extract_epi32(lengths, 3) == piece) {
        du = _mm256_mul_pd(du, inverseLength);
        dv = _mm256_mul_pd(dv, inverseLength);
      } else {
        const __m256d lengthsD = _mm256_cvtepi32_pd(lengths);
        du = _mm256_div_pd(du, lengthsD);
        dv = _mm256_div_pd(dv, lengthsD);
      }
      // StartSpan's arithmetic: the half texel, the hold on steps that
      // would leave 32 bits (those pieces go through StartSpan itself), the
      // 16.16 values and the nearest sampler for spans on texel centres.
      const __m256d us = _mm256_sub_pd(ua, texelHalf), vs = _mm256_sub_pd(va, texelHalf);
      const __m256d margin = _mm256_sub_pd(_mm256_set1_pd(32000.0),
                                           _mm256_max_pd(_mm256_and_pd(vs, signless), _mm256_and_pd(us, signless)));
      const __m256d room = _mm256_cvtepi32_pd(_mm_add_epi32(lengths, _mm_set1_epi32(4)));
      const __m256d reach =
          _mm256_mul_pd(_mm256_max_pd(_mm256_and_pd(dv, signless), _mm256_and_pd(du, signless)), room);
      const int held =
          ~_mm256_movemask_pd(_mm256_cmp_pd(reach, _mm256_mul_pd(margin, _mm256_set1_pd(0.999999)), _CMP_LT_OQ)) &
          ((1 << inHand) - 1);
      auto fixed = [&](__m256d v) AVX2_CODE {
        return _mm256_cvtpd_epi32(_mm256_max_pd(fixedMin, _mm256_min_pd(fixedMax, _mm256_mul_pd(v, fixedOne))));
      };
      const __m128i fu = fixed(us), fv = fixed(vs), fdu = fixed(du), fdv = fixed(dv);
      const __m128i a = _mm_unpacklo_epi32(fu, fv), b = _mm_unpacklo_epi32(fdu, fdv);
      const __m128i c = _mm_unpackhi_epi32(fu, fv), d = _mm_unpackhi_epi32(fdu, fdv);
      const __m128i each[4] = {_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b), _mm_unpacklo_epi64(c, d),
                               _mm_unpackhi_epi64(c, d)};
      for (int j = 0; j < inHand; ++j) {
        SpanSteps& st = steps[i + j];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&st.fu), each[j]);
        st.sample = tex.bilinear && _mm_testz_si128(each[j], fraction) ? tex.nearest : tex.sample;
      }
      if (held) {
        alignas(32) double uA[4], vA[4], duA[4], dvA[4];
        _mm256_store_pd(uA, ua);
        _mm256_store_pd(vA, va);
        _mm256_store_pd(duA, du);
        _mm256_store_pd(dvA, dv);
        for (int j = 0; j < inHand; ++j)
          if (held >> j & 1)
            steps[i + j] =
                StartSpan(tex, std::min(piece, last - (first + (i + j) * piece)), uA[j], vA[j], duA[j], dvA[j]);
      }
      if (inHand < 4) {
        alignas(32) double uA[4], vA[4];
        _mm256_store_pd(uA, u1);
        _mm256_store_pd(vA, v1);
        *u0 = uA[inHand - 1];
        *v0 = vA[inHand - 1];
      } else if (i + 4 >= count) {
        *u0 = _mm256_cvtsd_f64(uTurned);
        *v0 = _mm256_cvtsd_f64(vTurned);
      }
      if (!shaded) continue;
      // The colours at the pieces' centres.
      const __m256d mid = _mm256_add_pd(_mm256_cvtepi32_pd(xs), _mm256_mul_pd(_mm256_cvtepi32_pd(lengths), half));
      const __m256d dxm = _mm256_sub_pd(mid, x0), invm = inverseW(mid);
      __m256d channel[4];
      __m256d inRange = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
      for (int k = 0; k < 4; ++k) {
        channel[k] = _mm256_mul_pd(
            _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(cw0[k]), _mm256_mul_pd(_mm256_set1_pd(cx[k]), dxm)),
                          _mm256_set1_pd(cy[k] * dy)),
            invm);
        inRange = _mm256_and_pd(inRange, _mm256_and_pd(_mm256_cmp_pd(channel[k], _mm256_setzero_pd(), _CMP_GE_OQ),
                                                       _mm256_cmp_pd(channel[k], _mm256_set1_pd(256.0), _CMP_LT_OQ)));
      }
      const int wanted = (1 << inHand) - 1;
      if ((_mm256_movemask_pd(inRange) & wanted) == wanted) {
        // ColourChannel on values in 0..255.x: the whole part, one more
        // from a half up, at most 255.
        const __m256i pick = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
        __m128i packed = _mm_setzero_si128();
        for (int k = 0; k < 4; ++k) {
          const __m128i whole = _mm256_cvttpd_epi32(channel[k]);
          const __m256d up = _mm256_cmp_pd(_mm256_sub_pd(channel[k], _mm256_cvtepi32_pd(whole)), half, _CMP_GE_OQ);
          const __m128i upBy =
              _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(up), pick));  // -1 or 0
          const __m128i value = _mm_min_epi32(_mm_sub_epi32(whole, upBy), _mm_set1_epi32(255));
          packed = _mm_or_si128(packed, _mm_slli_epi32(value, 24 - 8 * k));
        }
        alignas(16) uint32_t four[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(four), packed);
        for (int j = 0; j < inHand; ++j) colours[i + j] = four[j];
      } else {
        alignas(32) double values[4][4];
        for (int k = 0; k < 4; ++k) _mm256_store_pd(values[k], channel[k]);
        for (int j = 0; j < inHand; ++j)
          colours[i + j] = PieceColour(values[0][j], values[1][j], values[2][j], values[3][j]);
      }
    }
  }

  // The planes of a row dy below corner 0 in AVX-512 lanes, and the constants
  // of the piece arithmetic (PieceStepsAvx512).
  struct RowPlanesAvx512 {
    __m512d x0, w0, wdx, wdy, u0s, udx, udy, v0s, vdx, vdy;
  };

  AVX512_CODE RowPlanesAvx512 PlanesAvx512(double dy) const {
    return RowPlanesAvx512{_mm512_set1_pd(px0),     _mm512_set1_pd(iw0), _mm512_set1_pd(wx),
                           _mm512_set1_pd(wy * dy), _mm512_set1_pd(uw0), _mm512_set1_pd(ux),
                           _mm512_set1_pd(uy * dy), _mm512_set1_pd(vw0), _mm512_set1_pd(vx),
                           _mm512_set1_pd(vy * dy)};
  }

  // Inverse depth at x (pixel centres) on a row, 0 where the plane is not in
  // front.
  AVX512_CODE static __m512d InverseWAvx512(const RowPlanesAvx512& r, __m512d x) {
    const __m512d w = _mm512_add_pd(_mm512_add_pd(r.w0, _mm512_mul_pd(r.wdx, _mm512_sub_pd(x, r.x0))), r.wdy);
    return _mm512_maskz_div_pd(_mm512_cmp_pd_mask(w, _mm512_set1_pd(1e-12), _CMP_GT_OQ), _mm512_set1_pd(1.0), w);
  }

  // The texel positions at the pixel centres x + 0.5 of the pieces' ends.
  AVX512_CODE static void EndsAvx512(const RowPlanesAvx512& r, __m256i ends, __m512d* u1, __m512d* v1) {
    const __m512d e = _mm512_add_pd(_mm512_maskz_cvtepi32_pd(0xFF, ends), _mm512_set1_pd(0.5));
    const __m512d dx = _mm512_sub_pd(e, r.x0), inv = InverseWAvx512(r, e);
    *u1 = _mm512_mul_pd(_mm512_add_pd(_mm512_add_pd(r.u0s, _mm512_mul_pd(r.udx, dx)), r.udy), inv);
    *v1 = _mm512_mul_pd(_mm512_add_pd(_mm512_add_pd(r.v0s, _mm512_mul_pd(r.vdx, dx)), r.vdy), inv);
  }

  // A piece's texel steps and 16.16 values from its ends (ua, va) .. (u1,
  // v1) and length, StartSpan's arithmetic: the half texel, the 16.16 values
  // and the pieces whose steps StartSpan would hold back (returned; their
  // steps are left to StartSpan itself). shorter: the pieces in hand less
  // than a whole piece long.
  struct StepsAvx512 {
    __m512d du, dv;
    __m256i fu, fv, fdu, fdv;
    __mmask8 held;
  };

  AVX512_CODE StepsAvx512 PieceFixedAvx512(__m512d ua, __m512d va, __m512d u1, __m512d v1, __m256i lengths,
                                           __mmask8 shorter, __mmask8 wanted) const {
    const __m512i signless = _mm512_set1_epi64(0x7FFFFFFFFFFFFFFF);
    const __m512d texelHalf = _mm512_set1_pd(tex.bilinear ? 0.5 : 0.0);
    const __m512d fixedOne = _mm512_set1_pd(65536.0), fixedMax = _mm512_set1_pd(2.0e9),
                  fixedMin = _mm512_set1_pd(-2.0e9);
    StepsAvx512 s;
    const __m512d du = _mm512_sub_pd(u1, ua), dv = _mm512_sub_pd(v1, va);
    // A division by a whole piece's length (8 or 16) is the product with its
    // inverse, exactly; shorter pieces (a stretch's last) are divided.
    const __m512d inverseLength = _mm512_set1_pd(1.0 / piece);
    s.du = _mm512_mul_pd(du, inverseLength);
    s.dv = _mm512_mul_pd(dv, inverseLength);
    if (shorter) {
      const __m512d lengthsD = _mm512_maskz_cvtepi32_pd(0xFF, lengths);
      s.du = _mm512_mask_div_pd(s.du, shorter, du, lengthsD);
      s.dv = _mm512_mask_div_pd(s.dv, shorter, dv, lengthsD);
    }
    const __m512d us = _mm512_sub_pd(ua, texelHalf), vs = _mm512_sub_pd(va, texelHalf);
    const __m512d margin = _mm512_sub_pd(
        _mm512_set1_pd(32000.0), _mm512_maskz_max_pd(0xFF, SignlessAvx512(vs, signless), SignlessAvx512(us, signless)));
    const __m512d room = _mm512_maskz_cvtepi32_pd(0xFF, _mm256_add_epi32(lengths, _mm256_set1_epi32(4)));
    const __m512d reach =
        _mm512_mul_pd(_mm512_maskz_max_pd(0xFF, SignlessAvx512(s.dv, signless), SignlessAvx512(s.du, signless)), room);
    s.held = static_cast<__mmask8>(
        ~_mm512_cmp_pd_mask(reach, _mm512_mul_pd(margin, _mm512_set1_pd(0.999999)), _CMP_LT_OQ) & wanted);
    s.fu = FixedAvx512(us, fixedOne, fixedMin, fixedMax);
    s.fv = FixedAvx512(vs, fixedOne, fixedMin, fixedMax);
    s.fdu = FixedAvx512(s.du, fixedOne, fixedMin, fixedMax);
    s.fdv = FixedAvx512(s.dv, fixedOne, fixedMin, fixedMax);
    return s;
  }

  // The colours of a shaded triangle's pieces at their centres (PieceColour
  // each), the pieces in hand (wanted) exact.
  AVX512_CODE __m256i PieceColoursAvx512(const RowPlanesAvx512& r, double dy, __m256i xs, __m256i lengths,
                                         __mmask8 wanted) const {
    const __m512d half = _mm512_set1_pd(0.5);
    const __m512d mid =
        _mm512_add_pd(_mm512_maskz_cvtepi32_pd(0xFF, xs), _mm512_mul_pd(_mm512_maskz_cvtepi32_pd(0xFF, lengths), half));
    const __m512d dxm = _mm512_sub_pd(mid, r.x0), invm = InverseWAvx512(r, mid);
    __m512d channel[4];
    __mmask8 inRange = 0xFF;
    for (int k = 0; k < 4; ++k) {
      channel[k] =
          _mm512_mul_pd(_mm512_add_pd(_mm512_add_pd(_mm512_set1_pd(cw0[k]), _mm512_mul_pd(_mm512_set1_pd(cx[k]), dxm)),
                                      _mm512_set1_pd(cy[k] * dy)),
                        invm);
      inRange &= _mm512_cmp_pd_mask(channel[k], _mm512_setzero_pd(), _CMP_GE_OQ) &
                 _mm512_cmp_pd_mask(channel[k], _mm512_set1_pd(256.0), _CMP_LT_OQ);
    }
    if ((inRange & wanted) == wanted) {
      // ColourChannel on values in 0..255.x: the whole part, one more from a
      // half up, at most 255.
      __m256i packed = _mm256_setzero_si256();
      for (int k = 0; k < 4; ++k) {
        const __m256i whole = _mm512_maskz_cvttpd_epi32(0xFF, channel[k]);
        const __mmask8 up =
            _mm512_cmp_pd_mask(_mm512_sub_pd(channel[k], _mm512_maskz_cvtepi32_pd(0xFF, whole)), half, _CMP_GE_OQ);
        const __m256i value =
            _mm256_min_epi32(_mm256_mask_add_epi32(whole, up, whole, _mm256_set1_epi32(1)), _mm256_set1_epi32(255));
        packed = _mm256_or_si256(packed, _mm256_slli_epi32(value, 24 - 8 * k));
      }
      return packed;
    }
    alignas(64) double values[4][8];
    for (int k = 0; k < 4; ++k) _mm512_store_pd(values[k], channel[k]);
    alignas(32) uint32_t eight[8] = {};
    for (unsigned m = wanted; m != 0; m &= m - 1) {
      const int j = __builtin_ctz(m);
      eight[j] = PieceColour(values[0][j], values[1][j], values[2][j], values[3][j]);
    }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(eight));
  }

  // The same, eight pieces at a time with AVX-512: the very same operations
  // on the same values in the same order, as PieceStepsAvx2 has them (the
  // zero-masked forms under a full mask are the plain instructions; GCC 12
  // warns of the plain forms' undefined pass-through).
  AVX512_CODE void PieceStepsAvx512(double dy, int first, int last, int count, double* u0, double* v0, SpanSteps* steps,
                                    uint32_t* colours) const {
    const RowPlanesAvx512 r = PlanesAvx512(dy);
    const __m256i pieceStarts = _mm256_mullo_epi32(_mm256_set1_epi32(piece), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i pieceLength = _mm256_set1_epi32(piece);
    const __m256i lastX = _mm256_set1_epi32(last);
    const __m128i fraction = _mm_set1_epi32(0xFFFF);
    const __m512i turn = _mm512_setr_epi64(7, 0, 1, 2, 3, 4, 5, 6);
    // Lane 0: the position where the next eight pieces start.
    __m512d uCarry = _mm512_set1_pd(*u0), vCarry = _mm512_set1_pd(*v0);
    for (int i = 0; i < count; i += 8) {
      const __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(first + i * piece), pieceStarts);
      const __m256i ends = _mm256_min_epi32(_mm256_add_epi32(xs, _mm256_set1_epi32(piece)), lastX);
      const __m256i lengths = _mm256_sub_epi32(ends, xs);
      __m512d u1, v1;
      EndsAvx512(r, ends, &u1, &v1);
      // Each piece starts where the one before it ends.
      const __m512d uTurned = _mm512_maskz_permutexvar_pd(0xFF, turn, u1);
      const __m512d vTurned = _mm512_maskz_permutexvar_pd(0xFF, turn, v1);
      const __m512d ua = _mm512_mask_blend_pd(1, uTurned, uCarry), va = _mm512_mask_blend_pd(1, vTurned, vCarry);
      uCarry = uTurned;
      vCarry = vTurned;
      const int inHand = std::min(8, count - i);
      const __mmask8 wanted = static_cast<__mmask8>((1 << inHand) - 1);
      const __mmask8 shorter = static_cast<__mmask8>(wanted & ~_mm256_cmpeq_epi32_mask(lengths, pieceLength));
      const StepsAvx512 s = PieceFixedAvx512(ua, va, u1, v1, lengths, shorter, wanted);
      for (int h = 0; h < 2; ++h) {
        const __m128i hu = h == 0 ? _mm256_castsi256_si128(s.fu) : _mm256_extracti128_si256(s.fu, 1);
        const __m128i hv = h == 0 ? _mm256_castsi256_si128(s.fv) : _mm256_extracti128_si256(s.fv, 1);
        const __m128i hdu = h == 0 ? _mm256_castsi256_si128(s.fdu) : _mm256_extracti128_si256(s.fdu, 1);
        const __m128i hdv = h == 0 ? _mm256_castsi256_si128(s.fdv) : _mm256_extracti128_si256(s.fdv, 1);
        const __m128i a = _mm_unpacklo_epi32(hu, hv), b = _mm_unpacklo_epi32(hdu, hdv);
        const __m128i c = _mm_unpackhi_epi32(hu, hv), d = _mm_unpackhi_epi32(hdu, hdv);
        const __m128i each[4] = {_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b), _mm_unpacklo_epi64(c, d),
                                 _mm_unpackhi_epi64(c, d)};
        for (int j = 0; j < 4 && 4 * h + j < inHand; ++j) {
          SpanSteps& st = steps[i + 4 * h + j];
          _mm_storeu_si128(reinterpret_cast<__m128i*>(&st.fu), each[j]);
          st.sample = tex.bilinear && _mm_testz_si128(each[j], fraction) ? tex.nearest : tex.sample;
        }
      }
      if (s.held) {
        alignas(64) double uA[8], vA[8], duA[8], dvA[8];
        _mm512_store_pd(uA, ua);
        _mm512_store_pd(vA, va);
        _mm512_store_pd(duA, s.du);
        _mm512_store_pd(dvA, s.dv);
        for (int j = 0; j < inHand; ++j)
          if (s.held >> j & 1)
            steps[i + j] =
                StartSpan(tex, std::min(piece, last - (first + (i + j) * piece)), uA[j], vA[j], duA[j], dvA[j]);
      }
      if (inHand < 8) {
        alignas(64) double uA[8], vA[8];
        _mm512_store_pd(uA, u1);
        _mm512_store_pd(vA, v1);
        *u0 = uA[inHand - 1];
        *v0 = vA[inHand - 1];
      } else if (i + 8 >= count) {
        *u0 = _mm512_cvtsd_f64(uTurned);
        *v0 = _mm512_cvtsd_f64(vTurned);
      }
      if (!shaded) continue;
      alignas(32) uint32_t eight[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(eight), PieceColoursAvx512(r, dy, xs, lengths, wanted));
      for (int j = 0; j < inHand; ++j) colours[i + j] = eight[j];
    }
  }

  // Which of eight pieces (in wanted) from (ua, va) to (u1, v1) (their
  // ends' texel positions) can only read clear texels, as far as the table
  // tells: asked of each piece whose texel pairs, taken about the chord
  // between its ends with a margin that covers the 16.16 rounding of its
  // position and steps (held steps only shorten it), all lie inside the
  // texture, so wrapping and holding change nothing. Its rows of tiles are
  // asked through their bits (up to kSpanRows rows, a table of their ors),
  // or through the counts for more. Pieces it does not find clear are drawn,
  // which changes no pixel of one that is.
  AVX512_CODE __mmask8 ClearPiecesAvx512(__m512d ua, __m512d va, __m512d u1, __m512d v1, __mmask8 wanted) const {
    const __m512d half = _mm512_set1_pd(tex.bilinear ? 0.5 : 0.0), margin = _mm512_set1_pd(1.0 / 1024);
    constexpr int kDown = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const auto low = [&](__m512d a, __m512d b) AVX512_CODE {
      return _mm512_maskz_cvt_roundpd_epi32(
          0xFF, _mm512_sub_pd(_mm512_sub_pd(_mm512_maskz_min_pd(0xFF, a, b), half), margin), kDown);
    };
    const auto high = [&](__m512d a, __m512d b) AVX512_CODE {
      return _mm512_maskz_cvt_roundpd_epi32(
          0xFF, _mm512_add_pd(_mm512_sub_pd(_mm512_maskz_max_pd(0xFF, a, b), half), margin), kDown);
    };
    // The first texel of the pairs at the two ends of each axis (values past
    // 32 bits come out 0x80000000, outside).
    const __m256i x0 = low(ua, u1), x1 = high(ua, u1), y0 = low(va, v1), y1 = high(va, v1);
    const __m256i pairsX = _mm256_set1_epi32(tex.tex.width - 1), pairsY = _mm256_set1_epi32(tex.tex.height - 1);
    // A piece with a NaN end is outside too (min and max would give its
    // other end).
    const __mmask8 ordered = static_cast<__mmask8>(_mm512_mask_cmp_pd_mask(wanted, ua, u1, _CMP_ORD_Q) &
                                                   _mm512_cmp_pd_mask(va, v1, _CMP_ORD_Q));
    const __mmask8 inside =
        static_cast<__mmask8>(_mm256_mask_cmplt_epu32_mask(ordered, x0, pairsX) & _mm256_cmplt_epu32_mask(x1, pairsX) &
                              _mm256_cmplt_epu32_mask(y0, pairsY) & _mm256_cmplt_epu32_mask(y1, pairsY));
    if (!inside) return 0;
    const __m128i shift = _mm_cvtsi32_si128(clear->Shift());
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i tx0 = _mm256_sra_epi32(x0, shift), tx1 = _mm256_sra_epi32(_mm256_add_epi32(x1, one), shift);
    const __m256i ty0 = _mm256_sra_epi32(y0, shift), ty1 = _mm256_sra_epi32(_mm256_add_epi32(y1, one), shift);
    const __m256i rowsDown = _mm256_sub_epi32(ty1, ty0);
    const __mmask8 tall = _mm256_mask_cmpgt_epi32_mask(inside, rowsDown, _mm256_set1_epi32(ClearTiles::kSpanRows - 1));
    const __mmask8 asked = static_cast<__mmask8>(inside & ~tall);
    __mmask8 clearTall = 0;
    if (tall) {
      // TilesWithAlpha: four counts, each read as the low half of 32 bits.
      const __m256i pitch = _mm256_set1_epi32(ClearTiles::kSumsPitch);
      const __m256i top = _mm256_mullo_epi32(ty0, pitch);
      const __m256i below = _mm256_mullo_epi32(_mm256_add_epi32(ty1, one), pitch);
      const __m256i right = _mm256_add_epi32(tx1, one);
      const auto* sums = reinterpret_cast<const int*>(clear->Sums());
      const auto count = [&](__m256i at) AVX512_CODE {
        return _mm256_and_si256(_mm256_mmask_i32gather_epi32(_mm256_setzero_si256(), tall, at, sums, 2),
                                _mm256_set1_epi32(0xFFFF));
      };
      const __m256i outer =
          _mm256_sub_epi32(count(_mm256_add_epi32(below, right)), count(_mm256_add_epi32(top, right)));
      const __m256i n = _mm256_add_epi32(_mm256_sub_epi32(outer, count(_mm256_add_epi32(below, tx0))),
                                         count(_mm256_add_epi32(top, tx0)));
      clearTall = _mm256_mask_testn_epi32_mask(tall, n, n);
    }
    // The bits of the piece's rows of tiles together, and of its columns.
    const auto* spans = reinterpret_cast<const long long*>(clear->RowSpanBits());
    const __m512i rows = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), asked,
                                                     _mm256_add_epi32(_mm256_slli_epi32(ty0, 3), rowsDown), spans, 8);
    const __m512i all = _mm512_set1_epi64(-1);
    const __m512i rightOf = _mm512_maskz_cvtepi32_epi64(0xFF, _mm256_sub_epi32(_mm256_set1_epi32(63), tx1));
    const __m512i leftOf = _mm512_maskz_cvtepi32_epi64(0xFF, tx0);
    const __m512i columns =
        _mm512_and_si512(_mm512_maskz_srlv_epi64(0xFF, all, rightOf), _mm512_maskz_sllv_epi64(0xFF, all, leftOf));
    return static_cast<__mmask8>(_mm512_mask_testn_epi64_mask(asked, rows, columns) | clearTall);
  }

  // Sorts the pieces of a stretch from x = first to last on the row dy below
  // corner 0 (count of them, as PieceStepsAvx512 has them; u0, v0 as
  // there) for the AVX-512 loops of pieces, in two passes. First each
  // piece's ends, eight at a time (their divisions overlap), and the pieces
  // that can only read clear texels (ClearPiecesAvx512) are dropped: these
  // skip the rest, which is most of the work. Then the others of each group
  // of eight get the steps and colours PieceStepsAvx512 gives them (the same
  // operations on the same values lane by lane), and are sorted: a piece
  // whose texel pairs all lie inside the texture and whose steps were not
  // held is listed, with the colour scale and amount PickModulatedBlend
  // gives its colour (a triangle of one colour: the draw's), unless its
  // amount comes out 0; a shaded piece whose texels reach past the
  // texture's edges (its steps not held) is asked by SpanIsClear and listed
  // among the edges; the others get their SpanSteps and are left to be
  // asked one by one. Given the target's row (under an addition), the
  // pieces whose pixels there are all white are dropped first
  // (SettledPiecesAvx512), eight of them together before their ends are
  // worked out, and anySettled is set if any was. known: whether u0, v0
  // hold the stretch's first position; false, it is worked out only if a
  // piece needs it (by the arithmetic of the pieces' ends), and on return
  // it tells whether they hold the stretch's end.
  AVX512_CODE void ListPiecesAvx512(const uint32_t* row, bool* anySettled, double dy, int first, int last, int count,
                                    double* u0, double* v0, bool* known, PieceListing* out) const {
    const bool settles = row != nullptr;
    // False while the stretch's first position is not known, and after
    // eight pieces all on white, left out before their ends were worked out:
    // the carry is then worked out at the next piece's first pixel, where
    // the last of them ended, by the very arithmetic their ends would have
    // had (each lane on its own).
    bool carried = *known;
    // The pieces on white from the stretch's start: a stretch all on white
    // is done before anything else is set up.
    int start = 0;
    if (settles) {
      start = WhitePiecesAvx512(row, first, last);
      if (start > 0) {
        *anySettled = true;
        carried = false;
      }
      if (start >= count) {
        *known = false;
        return;
      }
    }
    const RowPlanesAvx512 r = PlanesAvx512(dy);
    const __m256i pieceStarts = _mm256_mullo_epi32(_mm256_set1_epi32(piece), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i lastX = _mm256_set1_epi32(last);
    const __m512i turn = _mm512_setr_epi64(7, 0, 1, 2, 3, 4, 5, 6);
    constexpr int kMost = kRowRun / 8;  // every piece of a stretch, in groups of eight
    alignas(64) double ua[kMost], va[kMost], ub[kMost], vb[kMost];
    alignas(32) int32_t xa[kMost], lengthA[kMost];
    __mmask8 keptA[kMost / 8];
    int n = 0;
    __m512d uCarry = _mm512_set1_pd(*u0), vCarry = _mm512_set1_pd(*v0);
    for (int i = start; i < count; i += 8) {
      const __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(first + i * piece), pieceStarts);
      const __m256i ends = _mm256_min_epi32(_mm256_add_epi32(xs, _mm256_set1_epi32(piece)), lastX);
      const int inHand = std::min(8, count - i);
      const __mmask8 wanted = static_cast<__mmask8>((1 << inHand) - 1);
      __mmask8 kept = wanted;
      if (settles) {
        const __mmask8 settled = static_cast<__mmask8>(SettledPiecesAvx512(row, first + i * piece, last) & wanted);
        kept = static_cast<__mmask8>(kept & ~settled);
        *anySettled = *anySettled || settled != 0;
        // The next eight pieces' pixels, asked for while these are sorted.
        const int next = first + (i + 8) * piece, end = std::min(next + 8 * piece, last);
        for (int x = next; x < end; x += 16) _mm_prefetch(reinterpret_cast<const char*>(row + x), _MM_HINT_T0);
        if (!kept) {
          // Eight pieces on white: the whole groups on white after them
          // (or the pieces to the stretch's end) are passed over together.
          carried = false;
          if (i + 8 < count) i += WhitePiecesAvx512(row, first + (i + 8) * piece, last);
          continue;
        }
      }
      if (!carried) {
        EndsAvx512(r, _mm256_set1_epi32(first + i * piece), &uCarry, &vCarry);
        carried = true;
      }
      __m512d u1, v1;
      EndsAvx512(r, ends, &u1, &v1);
      const __m512d uTurned = _mm512_maskz_permutexvar_pd(0xFF, turn, u1);
      const __m512d vTurned = _mm512_maskz_permutexvar_pd(0xFF, turn, v1);
      const __m512d uStart = _mm512_mask_blend_pd(1, uTurned, uCarry);
      const __m512d vStart = _mm512_mask_blend_pd(1, vTurned, vCarry);
      uCarry = uTurned;
      vCarry = vTurned;
      if (inHand < 8) {
        alignas(64) double uA[8], vA[8];
        _mm512_store_pd(uA, u1);
        _mm512_store_pd(vA, v1);
        *u0 = uA[inHand - 1];
        *v0 = vA[inHand - 1];
      } else if (i + 8 >= count) {
        *u0 = _mm512_cvtsd_f64(uTurned);
        *v0 = _mm512_cvtsd_f64(vTurned);
      }
      if (clear && kept) kept = static_cast<__mmask8>(kept & ~ClearPiecesAvx512(uStart, vStart, u1, v1, kept));
      if (!kept) continue;
      // The group as it is, with the pieces it keeps: stored whole and read
      // back whole (packing the kept pieces together measured slower).
      _mm512_store_pd(ua + n, uStart);
      _mm512_store_pd(va + n, vStart);
      _mm512_store_pd(ub + n, u1);
      _mm512_store_pd(vb + n, v1);
      _mm256_store_si256(reinterpret_cast<__m256i*>(xa + n), xs);
      _mm256_store_si256(reinterpret_cast<__m256i*>(lengthA + n), _mm256_maskz_sub_epi32(kept, ends, xs));
      keptA[n / 8] = kept;
      n += 8;
    }
    *known = carried;
    const __m256i pieceLength = _mm256_set1_epi32(piece);
    for (int i = 0; i < n; i += 8) {
      const __mmask8 wanted = keptA[i / 8];
      const __m256i xs = _mm256_load_si256(reinterpret_cast<const __m256i*>(xa + i));
      const __m256i lengths = _mm256_load_si256(reinterpret_cast<const __m256i*>(lengthA + i));
      const __m512d uStart = _mm512_load_pd(ua + i), vStart = _mm512_load_pd(va + i);
      const __mmask8 shorter = static_cast<__mmask8>(wanted & ~_mm256_cmpeq_epi32_mask(lengths, pieceLength));
      const StepsAvx512 s =
          PieceFixedAvx512(uStart, vStart, _mm512_load_pd(ub + i), _mm512_load_pd(vb + i), lengths, shorter, wanted);
      const __m256i colours = shaded ? PieceColoursAvx512(r, dy, xs, lengths, wanted) : _mm256_setzero_si256();
      SortPieces(out, wanted, xs, lengths, s, uStart, vStart, colours);
    }
  }

  // How many pieces from x on lie in whole groups of eight (before last)
  // whose pixels are all white, as SettledPiecesAvx512 finds them: a
  // multiple of eight, or every piece up to last when the pixels from the
  // last whole group to last are white too.
  AVX512_CODE int WhitePiecesAvx512(const uint32_t* row, int x, int last) const {
    const int group = 8 * piece;
    const __m512i white = _mm512_set1_epi32(-1);
    int at = x;
    for (; at + group <= last; at += group) {
      const uint32_t* p = row + at;
      const auto four = [&](int k) AVX512_CODE {
        return _mm512_and_si512(_mm512_and_si512(_mm512_loadu_si512(p + k), _mm512_loadu_si512(p + k + 16)),
                                _mm512_and_si512(_mm512_loadu_si512(p + k + 32), _mm512_loadu_si512(p + k + 48)));
      };
      const __m512i all = piece == 16 ? _mm512_and_si512(four(0), four(64)) : four(0);
      if (_mm512_cmpneq_epi32_mask(all, white) != 0) return (at - x) / piece;
    }
    // The rest, fewer than a group's pixels.
    __mmask16 notWhite = 0;
    for (int k = at; k < last && notWhite == 0; k += 16) {
      const __mmask16 in = static_cast<__mmask16>(last - k >= 16 ? 0xFFFF : (1u << (last - k)) - 1);
      notWhite = _mm512_mask_cmpneq_epi32_mask(in, _mm512_maskz_loadu_epi32(in, row + k), white);
    }
    return notWhite == 0 ? (last - x + piece - 1) / piece : (at - x) / piece;
  }

  // Which of the eight pieces from x on (up to last) have only white
  // destination pixels (all 32 bits set), which an addition leaves as they
  // are: each colour stays at 255, and alpha at 255 under any source laid
  // over it.
  AVX512_CODE __mmask8 SettledPiecesAvx512(const uint32_t* row, int x, int last) const {
    const int n = std::min(8 * piece, last - x);
    const __m512i white = _mm512_set1_epi32(-1);
    uint64_t notWhite = 0;        // pieces of 8: bit k for pixel x + k, a byte a piece
    __mmask8 notWhitePieces = 0;  // pieces of 16: a bit a piece
    for (int k = 0; k < n; k += 16) {
      const __mmask16 in = static_cast<__mmask16>(n - k >= 16 ? 0xFFFF : (1u << (n - k)) - 1);
      const __mmask16 m = _mm512_mask_cmpneq_epi32_mask(in, _mm512_maskz_loadu_epi32(in, row + x + k), white);
      if (piece == 8)
        notWhite |= static_cast<uint64_t>(m) << k;
      else
        notWhitePieces = static_cast<__mmask8>(notWhitePieces | (m != 0 ? 1u : 0u) << (k >> 4));
    }
    if (piece == 8) {
      const __m512i bytes = _mm512_movm_epi8(notWhite);
      notWhitePieces = _mm512_test_epi64_mask(bytes, bytes);
    }
    return static_cast<__mmask8>(~notWhitePieces);
  }

  // Sorts eight pieces (in wanted) of ListPiecesAvx512 with their steps s
  // and colours.
  AVX512_CODE void SortPieces(PieceListing* out, __mmask8 wanted, __m256i xs, __m256i lengths, const StepsAvx512& s,
                              __m512d ua, __m512d va, __m256i colours) const {
    // Each piece's first and last texel positions, 64 bits a lane.
    const __m512i lastStep = _mm512_maskz_cvtepi32_epi64(0xFF, _mm256_sub_epi32(lengths, _mm256_set1_epi32(1)));
    const __m512i u0 = _mm512_maskz_cvtepi32_epi64(0xFF, s.fu), v0 = _mm512_maskz_cvtepi32_epi64(0xFF, s.fv);
    const __m512i u1 =
        _mm512_add_epi64(u0, _mm512_maskz_mul_epi32(0xFF, _mm512_maskz_cvtepi32_epi64(0xFF, s.fdu), lastStep));
    const __m512i v1 =
        _mm512_add_epi64(v0, _mm512_maskz_mul_epi32(0xFF, _mm512_maskz_cvtepi32_epi64(0xFF, s.fdv), lastStep));
    const __m512i x0 = _mm512_maskz_srai_epi64(0xFF, u0, 16), x1 = _mm512_maskz_srai_epi64(0xFF, u1, 16);
    const __m512i y0 = _mm512_maskz_srai_epi64(0xFF, v0, 16), y1 = _mm512_maskz_srai_epi64(0xFF, v1, 16);
    const __m512i pairsX = _mm512_set1_epi64(tex.tex.width - 1), pairsY = _mm512_set1_epi64(tex.tex.height - 1);
    const __mmask8 inside = static_cast<__mmask8>(
        _mm512_cmplt_epu64_mask(x0, pairsX) & _mm512_cmplt_epu64_mask(x1, pairsX) &
        _mm512_cmplt_epu64_mask(y0, pairsY) & _mm512_cmplt_epu64_mask(y1, pairsY) & wanted & ~s.held);
    const __mmask8 edge = shaded ? static_cast<__mmask8>(wanted & ~inside & ~s.held) : 0;
    const __mmask8 slow = static_cast<__mmask8>(wanted & ~inside & ~edge);
    // PickModulatedBlend's colour scale and amount: [(value * channel + 127) / 255],
    // the division as a product and shift (exact for every pair of 0..255).
    // A triangle of one colour: the draw's.
    const __m256i low = _mm256_set1_epi32(0xFF);
    __m256i amount = _mm256_set1_epi32(job.k.amount), sr = _mm256_set1_epi32(job.k.scaleR),
            sg = _mm256_set1_epi32(job.k.scaleG), sb = _mm256_set1_epi32(job.k.scaleB);
    if (shaded) {
      const auto scaleBy = [&](int value, __m256i channel) AVX512_CODE {
        const __m256i n =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_set1_epi32(value), channel), _mm256_set1_epi32(127));
        return _mm256_srli_epi32(_mm256_mullo_epi32(n, _mm256_set1_epi32(32897)), 23);
      };
      amount = scaleBy(state.amount, _mm256_srli_epi32(colours, 24));
      sr = scaleBy(state.scaleR, _mm256_and_si256(_mm256_srli_epi32(colours, 16), low));
      sg = scaleBy(state.scaleG, _mm256_and_si256(_mm256_srli_epi32(colours, 8), low));
      sb = scaleBy(state.scaleB, _mm256_and_si256(colours, low));
    }
    const __mmask8 drawn = state.blendMode != BLEND_NONE ? _mm256_test_epi32_mask(amount, amount) : 0xFF;
    const __mmask8 take = static_cast<__mmask8>(inside & drawn);
    alignas(32) int32_t xA[8], lengthA[8], fuA[8], fvA[8], fduA[8], fdvA[8];
    alignas(32) uint32_t colourA[8];
    if (slow | edge) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(xA), xs);
      _mm256_store_si256(reinterpret_cast<__m256i*>(lengthA), lengths);
      _mm256_store_si256(reinterpret_cast<__m256i*>(fuA), s.fu);
      _mm256_store_si256(reinterpret_cast<__m256i*>(fvA), s.fv);
      _mm256_store_si256(reinterpret_cast<__m256i*>(fduA), s.fdu);
      _mm256_store_si256(reinterpret_cast<__m256i*>(fdvA), s.fdv);
    }
    __mmask8 edgeTake = static_cast<__mmask8>(edge & drawn);
    if (clear)
      for (unsigned m = edgeTake; m != 0; m &= m - 1) {
        const int j = __builtin_ctz(m);
        if (clear->SpanIsClear(fuA[j], fvA[j], fduA[j], fdvA[j], lengthA[j], repeatU, repeatV))
          edgeTake = static_cast<__mmask8>(edgeTake & ~(1u << j));
      }
    const __mmask8 listedNow = static_cast<__mmask8>(take | edgeTake);
    if (listedNow) {
      out->anyScaled = out->anyScaled || (_mm256_mask_cmpneq_epi32_mask(listedNow, sr, low) |
                                          _mm256_mask_cmpneq_epi32_mask(listedNow, sg, low) |
                                          _mm256_mask_cmpneq_epi32_mask(listedNow, sb, low)) != 0;
      out->allFull = out->allFull && _mm256_mask_cmpneq_epi32_mask(listedNow, amount, low) == 0;
    }
    const auto putAll = [&](ShadedPieceList& l, int n, __mmask8 which) AVX512_CODE {
      const auto put = [&](int32_t* field, __m256i v) AVX512_CODE {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(field + n), _mm256_maskz_compress_epi32(which, v));
      };
      put(l.x, xs);
      put(l.length, lengths);
      put(l.fu, s.fu);
      put(l.fv, s.fv);
      put(l.fdu, s.fdu);
      put(l.fdv, s.fdv);
      put(reinterpret_cast<int32_t*>(l.scaleRb), _mm256_or_si256(sb, _mm256_slli_epi32(sr, 16)));
      put(reinterpret_cast<int32_t*>(l.scaleAg), _mm256_or_si256(sg, _mm256_set1_epi32(0xFF0000)));
      put(reinterpret_cast<int32_t*>(l.amount), _mm256_or_si256(amount, _mm256_slli_epi32(amount, 16)));
      return n + __builtin_popcount(which);
    };
    if (edgeTake) out->edgeCount = putAll(*out->edges, out->edgeCount, edgeTake);
    if (take) out->count = putAll(*out->list, out->count, take);
    if (!slow) return;
    _mm256_store_si256(reinterpret_cast<__m256i*>(colourA), colours);
    alignas(64) double uA[8], vA[8], duA[8], dvA[8];
    if (s.held) {
      _mm512_store_pd(uA, ua);
      _mm512_store_pd(vA, va);
      _mm512_store_pd(duA, s.du);
      _mm512_store_pd(dvA, s.dv);
    }
    for (unsigned m = slow; m != 0; m &= m - 1) {
      const int j = __builtin_ctz(m);
      SlowPiece& p = out->slow[out->slowCount++];
      p.x = xA[j];
      p.length = lengthA[j];
      p.colour = colourA[j];
      SpanSteps& st = p.steps;
      if (s.held >> j & 1) {
        st = StartSpan(tex, lengthA[j], uA[j], vA[j], duA[j], dvA[j]);
      } else {
        st = SpanSteps{fuA[j], fvA[j], fduA[j], fdvA[j], tex.sample};
        if (tex.bilinear && ((fuA[j] | fvA[j] | fduA[j] | fdvA[j]) & 0xFFFF) == 0) st.sample = tex.nearest;
      }
    }
  }

  // The values without their sign bits (the and of AVX-512 F).
  AVX512_CODE static __m512d SignlessAvx512(__m512d v, __m512i signless) {
    return _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(v), signless));
  }

  // ToFixed on eight values (PieceStepsAvx512).
  AVX512_CODE static __m256i FixedAvx512(__m512d v, __m512d fixedOne, __m512d fixedMin, __m512d fixedMax) {
    const __m512d held = _mm512_maskz_min_pd(0xFF, fixedMax, _mm512_mul_pd(v, fixedOne));
    return _mm512_maskz_cvtpd_epi32(0xFF, _mm512_maskz_max_pd(0xFF, fixedMin, held));
  }

  // The rows ya..yb-1 of the triangle set up for its rows (DrawConvexRuns),
  // each drawn through the routine below: the spans ConvexRows finds, by its
  // very arithmetic (eight rows at a time with AVX-512).
  void operator()(const ConvexEdge* edges, int count, int x1, int x2, int ya, int yb) const {
    if (UseAvx512())
      RowsAvx512(edges, count, x1, x2, ya, yb);
    else
      ConvexRows(edges, count, x1, x2, ya, yb, *this);
  }

  // ConvexRows on eight rows a lane each: the same operations on the same
  // values (std::min and std::max as the vector minimum and maximum with the
  // new value first, which keep the old one where the new one is NaN; the
  // ceiling as CeilOf gives it, but for the sign of a zero, which no whole
  // column keeps).
  AVX512_CODE void RowsAvx512(const ConvexEdge* edges, int count, int x1, int x2, int ya, int yb) const {
    const __m512d first = _mm512_set1_pd(static_cast<double>(x1)), end = _mm512_set1_pd(static_cast<double>(x2));
    const __m512d half = _mm512_set1_pd(0.5);
    constexpr int kCeil = _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC;
    for (int y = ya; y < yb; y += 8) {
      const __mmask8 rows = static_cast<__mmask8>(yb - y >= 8 ? 0xFF : (1u << (yb - y)) - 1);
      const __m256i ys = _mm256_add_epi32(_mm256_set1_epi32(y), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
      const __m512d yc = _mm512_add_pd(_mm512_maskz_cvtepi32_pd(0xFF, ys), half);
      __m512d left = _mm512_set1_pd(1e300), right = _mm512_set1_pd(-1e300);
      for (int i = 0; i < count; ++i) {
        const ConvexEdge& e = edges[i];
        const __mmask8 on = static_cast<__mmask8>(_mm512_cmp_pd_mask(yc, _mm512_set1_pd(e.yTop), _CMP_NLT_UQ) &
                                                  _mm512_cmp_pd_mask(yc, _mm512_set1_pd(e.yBottom), _CMP_NGE_UQ));
        const __m512d down = _mm512_sub_pd(yc, _mm512_set1_pd(e.yTop));
        const __m512d x = _mm512_add_pd(_mm512_set1_pd(e.xTop), _mm512_mul_pd(down, _mm512_set1_pd(e.dxdy)));
        left = _mm512_mask_min_pd(left, on, x, left);
        right = _mm512_mask_max_pd(right, on, x, right);
      }
      const __m512d leftCeil = _mm512_maskz_roundscale_pd(0xFF, _mm512_sub_pd(left, half), kCeil);
      const __m512d rightCeil = _mm512_maskz_roundscale_pd(0xFF, _mm512_sub_pd(right, half), kCeil);
      const __m512d xs = _mm512_maskz_max_pd(0xFF, leftCeil, first), xe = _mm512_maskz_min_pd(0xFF, rightCeil, end);
      const __mmask8 drawn = static_cast<__mmask8>(_mm512_mask_cmp_pd_mask(rows, right, left, _CMP_GT_OQ) &
                                                   _mm512_cmp_pd_mask(xs, xe, _CMP_LT_OQ));
      if (!drawn) continue;
      alignas(32) int32_t from[8], to[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(from), _mm512_maskz_cvttpd_epi32(drawn, xs));
      _mm256_store_si256(reinterpret_cast<__m256i*>(to), _mm512_maskz_cvttpd_epi32(drawn, xe));
      for (unsigned m = drawn; m != 0; m &= m - 1) {
        const int j = __builtin_ctz(m);
        (*this)(y + j, from[j], to[j]);
      }
    }
  }

  void operator()(int y, int xs, int xe) const {
    const double dy = y + 0.5 - py0;
    uint32_t* row = job.target->Row(y);
    // The row goes in stretches of kRowRun pixels. First the texel steps
    // (and colours) of all the stretch's pieces, which do not wait on one
    // another (their divisions overlap); then the pieces are sampled into
    // buf one after another and blended together: one blend call per run
    // of pieces that share their blending (all of them when the triangle is
    // not shaded). Runs start on piece boundaries, so the blend sees the
    // same groups of pixels as it would piece by piece.
    alignas(32) uint32_t buf[kRowRun];
    SpanSteps steps[kRowRun / 8];
    uint32_t colours[kRowRun / 8];
    const bool direct = job.direct && !shaded;  // sampled straight into the row
    const bool dstOpaque = !job.target->hasAlpha;
    ShadedPieceList list, edges;
    // The loops of the flags last asked for (picked when first needed).
    int listFlags = -1, edgeFlags = -1;
    ShadedPieceListFn listLoop = nullptr;
    ShadedEdgeListFn edgeLoop = nullptr;
    BlendSpanFn runBlend = shaded || direct ? nullptr : job.blend;
    BlendConsts runK = job.k;
    uint32_t runColour = 0;
    bool runColoured = false;
    // The texel position at the first pixel centre; listed pieces work it
    // out only when a piece needs it (known).
    double u0 = 0, v0 = 0;
    bool known = !listed;
    if (known) At(xs + 0.5, dy, &u0, &v0);
    const bool avx2 = UseAvx2(), avx512 = UseAvx512();
    // Under an addition the pieces that land on white alone are left out
    // (SettledPiecesAvx512, PieceIsWhite). Asking costs more than it saves
    // where nothing is white, so a row asks while the row above it found
    // some, and else every fourth row (SettleHint).
    const bool adds = state.blendMode == BLEND_ADD && !direct;
    SettleHint& hint = g_settleHint;
    const int quiet = hint.span == this && hint.y == y - 1 ? hint.quiet : 0;
    const bool askSettled = adds && quiet == 0;
    bool anySettled = false;
    for (int first = xs; first < xe; first += kRowRun) {
      const int last = std::min(first + kRowRun, xe);
      const int count = (last - first + piece - 1) / piece;
      if (listed) {
        PieceListing listing;
        listing.list = &list;
        listing.edges = &edges;
        ListPiecesAvx512(askSettled ? row : nullptr, &anySettled, dy, first, last, count, &u0, &v0, &known, &listing);
        for (int q = 0; q < listing.slowCount; ++q) {
          const SlowPiece& p = listing.slow[q];
          const SpanSteps& st = p.steps;
          if (clear && clear->SpanIsClear(st.fu, st.fv, st.fdu, st.fdv, p.length, repeatU, repeatV)) continue;
          BlendConsts k = job.k;
          const BlendSpanFn blend =
              shaded ? PickPieceBlend(state, p.colour, job.k.ignoreAlpha, dstOpaque, &k) : job.blend;
          if (!blend) continue;
          st.sample(tex.tex, st.fu, st.fv, st.fdu, st.fdv, p.length, buf);
          blend(row + p.x, buf, p.length, k);
        }
        // The loop of any of the listed pieces' flags draws them all alike
        // (an amount or scale of 255 comes out the same either way), so one
        // call takes them all.
        const int flags =
            (listing.anyScaled ? kScaled : 0) | (listing.allFull ? kFullAmount : 0) | (dstOpaque ? kDstOpaque : 0);
        if (listing.count > 0) {
          if (flags != listFlags) {
            listFlags = flags;
            listLoop = shaded ? avx512::PickShadedPieceListAvx512(state.blendMode, flags)
                              : avx512::PickWidePieceListAvx512(state.blendMode, flags);
          }
          listLoop(row, tex.tex, list, listing.count, job.k.ignoreAlpha);
        }
        if (listing.edgeCount > 0) {
          if (flags != edgeFlags) {
            edgeFlags = flags;
            edgeLoop = avx512::PickShadedEdgeListAvx512(state.blendMode, flags);
          }
          edgeLoop(row, tex.tex, edges, listing.edgeCount, job.k.ignoreAlpha, repeatU, repeatV);
        }
        continue;
      }
      if (avx512)
        PieceStepsAvx512(dy, first, last, count, &u0, &v0, steps, colours);
      else if (avx2)
        PieceStepsAvx2(dy, first, last, count, &u0, &v0, steps, colours);
      else
        PieceSteps(dy, first, last, count, &u0, &v0, steps, colours);
      int runStart = first;
      auto flush = [&](int x) {
        if (runBlend && x > runStart) runBlend(row + runStart, buf + (runStart - first), x - runStart, runK);
        runStart = x;
      };
      for (int i = 0, x = first; i < count; ++i, x += piece) {
        const int len = std::min(piece, last - x);
        const SpanSteps& st = steps[i];
        if (direct) {
          uint32_t* dst = row + x;
          if (tex.store == job.target->store) {
            // The target's own pixels: read before they are written, as
            // TexturedSpan reads them.
            st.sample(tex.tex, st.fu, st.fv, st.fdu, st.fdv, len, buf);
            for (int k = 0; k < len; ++k) dst[k] = buf[k] | job.alphaOr;
            continue;
          }
          st.sample(tex.tex, st.fu, st.fv, st.fdu, st.fdv, len, dst);
          if (job.alphaOr)
            for (int k = 0; k < len; ++k) dst[k] |= job.alphaOr;
          continue;
        }
        const bool white = askSettled && PieceIsWhite(row + x, len);
        anySettled = anySettled || white;
        if (white || (clear && clear->SpanIsClear(st.fu, st.fv, st.fdu, st.fdv, len, repeatU, repeatV))) {
          // Pixels of alpha 0 blend to nothing whatever their colour and
          // the blending (an opaque target's pixels keep alpha 255), and an
          // addition leaves white pixels white, so the piece is skipped, or
          // joins the run in hand as clear pixels (its own colour is not
          // needed).
          if (runBlend && runStart < x)
            std::fill_n(buf + (x - first), len, 0u);
          else
            runStart = x + len;
          continue;
        }
        if (shaded && (!runColoured || colours[i] != runColour)) {
          flush(x);
          runColoured = true;
          runColour = colours[i];
          runBlend = PickPieceBlend(state, runColour, job.k.ignoreAlpha, dstOpaque, &runK);
        }
        if (!runBlend) continue;
        st.sample(tex.tex, st.fu, st.fv, st.fdu, st.fdv, len, buf + (x - first));
      }
      flush(last);
    }
    if (adds) hint = SettleHint{this, y, askSettled ? (anySettled ? 0 : 3) : quiet - 1};
  }
};

}  // namespace

}  // namespace render

using namespace render;

namespace {

// Draws triangles given in world space through the current camera.
struct WorldTriangleDrawer {
  View view;
  DrawJob job;
  TexJob tex;
  bool repeatU = false, repeatV = false;
  // The texture may have transparent texels and the draw lets them be: large
  // triangles then skip sampling pieces that can only come out transparent.
  bool mayHaveClear = false;
  ImageRec* image = nullptr;               // the texture's image, when it is not a draw target's
  const ClearTiles* imageTiles = nullptr;  // its table (ClearTilesOfImage)
  ClearTiles clear;                        // a draw target's, when drawn at once
  SharedClearTiles* shared = nullptr;      // a draw target's, when kept
  bool pieceByPiece = false;               // the plain drawing, for comparisons

  // colors: the three corners' colours when they differ (the triangle is then
  // shaded: colour and fade are interpolated across it, perspective-correct,
  // and the draw is blended piece by piece), or nullptr (one colour, set up in
  // job already).
  void Draw(const Vector3* p, const double* u, const double* v, const uint32_t* colors) {
    // Texel positions must fit the 16.16 spans.
    for (int i = 0; i < 3; ++i)
      if (!(std::fabs(u[i]) < 16384 && std::fabs(v[i]) < 16384)) return;
    ViewVertex in[3];
    for (int i = 0; i < 3; ++i) {
      const V3 d = Sub(ToV3(p[i]), view.eye);
      in[i] = {Dot(d, view.right), Dot(d, view.up), Dot(d, view.fwd), u[i], v[i], {}};
      if (colors)
        for (int k = 0; k < 4; ++k) in[i].c[k] = static_cast<double>((colors[i] >> (24 - 8 * k)) & 0xFF);
    }
    ViewVertex a[8], b[8];
    int n = ClipZ(in, 3, a, view.nearZ, true);
    if (n < 3) return;
    n = ClipZ(a, n, b, view.farZ, false);
    if (n < 3) return;
    double px[8], py[8];
    double iw[8], uw[8], vw[8], cw[4][8];
    for (int i = 0; i < n; ++i) {
      if (view.ortho) {
        px[i] = view.cx + b[i].x * view.sx;
        py[i] = view.cy - b[i].y * view.sy;
        iw[i] = 1;
      } else {
        const double w = 1.0 / b[i].z;
        px[i] = view.cx + b[i].x * view.sx * w;
        py[i] = view.cy - b[i].y * view.sy * w;
        iw[i] = w;
      }
      uw[i] = b[i].u * iw[i];
      vw[i] = b[i].v * iw[i];
      for (int k = 0; k < 4; ++k) cw[k][i] = b[i].c[k] * iw[i];
    }
    if (view.ortho && !colors) {
      for (int i = 1; i + 1 < n; ++i) {
        const double tx[3] = {px[0], px[i], px[i + 1]}, ty[3] = {py[0], py[i], py[i + 1]};
        const double tu[3] = {b[0].u, b[i].u, b[i + 1].u}, tv[3] = {b[0].v, b[i].v, b[i + 1].v};
        TexturedTriangle(job, tex, tx, ty, tu, tv);
      }
      return;
    }
    // 1/w, u/w, v/w (and colour/w) are planes over the screen, measured from
    // corner 0; the gradients come from the fan triangle (0, j, j + 1) of the
    // largest area, so a corner that clipping put next to another does not
    // spoil them. u and v are exact at the ends of every piece of a span and
    // linear within it; a shaded triangle takes its colour at each piece's
    // centre.
    int j = 1;
    double det = 0;
    for (int i = 1; i + 1 < n; ++i) {
      const double d = (px[i] - px[0]) * (py[i + 1] - py[0]) - (py[i] - py[0]) * (px[i + 1] - px[0]);
      if (std::fabs(d) > std::fabs(det)) {
        det = d;
        j = i;
      }
    }
    if (!(std::fabs(det) > 1e-9)) return;
    const double e1x = px[j] - px[0], e1y = py[j] - py[0];
    const double e2x = px[j + 1] - px[0], e2y = py[j + 1] - py[0];
    auto plane = [&](const double* f, double* gx, double* gy) {
      const double d1 = f[j] - f[0], d2 = f[j + 1] - f[0];
      *gx = (d1 * e2y - d2 * e1y) / det;
      *gy = (d2 * e1x - d1 * e2x) / det;
    };
    double wx, wy, ux, uy, vx, vy, cx[4] = {}, cy[4] = {};
    plane(iw, &wx, &wy);
    plane(uw, &ux, &uy);
    plane(vw, &vx, &vy);
    if (colors)
      for (int k = 0; k < 4; ++k) plane(cw[k], &cx[k], &cy[k]);
    const int piece = colors ? 8 : 16;
    // Inverse depth, and texel position, at x on the row whose pixel centres
    // lie dy below corner 0.
    auto inverseW = [&](double x, double dy) {
      const double w = iw[0] + wx * (x - px[0]) + wy * dy;
      return w > 1e-12 ? 1.0 / w : 0.0;
    };
    auto at = [&](double x, double dy, double* u, double* v) {
      const double dx = x - px[0], inv = inverseW(x, dy);
      *u = (uw[0] + ux * dx + uy * dy) * inv;
      *v = (vw[0] + vx * dx + vy * dy) * inv;
    };
    if (pieceByPiece) {
      RasterConvex(px, py, n, job.clip, [&](int y, int xs, int xe) {
        const double dy = y + 0.5 - py[0];
        double u0, v0;
        at(xs + 0.5, dy, &u0, &v0);
        for (int x = xs; x < xe;) {
          const int len = std::min(piece, xe - x);
          double u1, v1;
          at(x + len + 0.5, dy, &u1, &v1);
          if (!colors) {
            TexturedSpan(job, tex, y, x, x + len, u0, v0, (u1 - u0) / len, (v1 - v0) / len);
          } else {
            const double mid = x + len * 0.5, dx = mid - px[0], inv = inverseW(mid, dy);
            uint32_t colour = 0;
            for (int k = 0; k < 4; ++k)
              colour =
                  colour << 8 | static_cast<uint32_t>(std::clamp(
                                    static_cast<int>(std::lround((cw[k][0] + cx[k] * dx + cy[k] * dy) * inv)), 0, 255));
            DrawJob part = job;
            part.direct = false;
            part.blend = PickModulatedBlend(colour, job.k.ignoreAlpha, !job.target->hasAlpha, &part.k);
            if (part.blend) TexturedSpan(part, tex, y, x, x + len, u0, v0, (u1 - u0) / len, (v1 - v0) / len);
          }
          u0 = u1;
          v0 = v1;
          x += len;
        }
      });
      return;
    }
    // Pixels are blended with their alpha: clear ones may be skipped.
    const bool blendsAlpha = !job.k.ignoreAlpha && (colors || !job.direct);
    // A kept draw takes the round's shared table of its texture (a texture
    // cut from the target's own pixels is drawn at once, never kept).
    const bool shareTiles = KeepingDraws() && tex.store != job.target->store;
    const ClearTiles* tiles = imageTiles ? imageTiles : shared ? &shared->tiles : clear.Built() ? &clear : nullptr;
    if (mayHaveClear && blendsAlpha && !tiles) {
      // Worth reading the texture's alpha once when the triangle covers a
      // good part of its texel count on the screen.
      double area = 0;
      for (int i = 0; i < n; ++i) {
        const int k = i + 1 == n ? 0 : i + 1;
        area += px[i] * py[k] - px[k] * py[i];
      }
      const double clipArea = static_cast<double>(job.clip.x2 - job.clip.x1) * (job.clip.y2 - job.clip.y1);
      if (std::min(std::fabs(area) * 0.5, clipArea) * 4 >= static_cast<double>(tex.tex.width) * tex.tex.height) {
        if (image) {
          imageTiles = ClearTilesOfImage(image);
          tiles = imageTiles;
        } else if (shareTiles) {
          shared = SharedClearTilesOf(tex.tex);
          tiles = &shared->tiles;
        } else {
          clear.Build(tex.tex);
          tiles = &clear;
        }
      }
    }
    // Bilinear pieces with AVX-512 (and the one-pass loops in use), shaded
    // or blended, are sorted eight at a time (ListPiecesAvx512): shaded ones
    // are listed and drawn two at a time by the AVX-512 loops of pieces, each
    // with its own blend constants, whether they are neighbours or not
    // (pieces never share a pixel, so the order they are drawn in does not
    // matter); pieces of one colour, up to sixteen pixels, one at a time;
    // the rest are asked and drawn one by one.
    const bool listed = (colors != nullptr || !job.direct) && tex.bilinear && tex.store != job.target->store &&
                        tex.tex.width > 1 && tex.tex.height > 1 && UseAvx512() && job.k.loops->onePass;
    WorldSpan span{job,
                   tex,
                   State(),
                   blendsAlpha ? tiles : nullptr,
                   repeatU,
                   repeatV,
                   colors != nullptr,
                   listed,
                   piece,
                   px[0],
                   py[0],
                   iw[0],
                   wx,
                   wy,
                   uw[0],
                   ux,
                   uy,
                   vw[0],
                   vx,
                   vy,
                   {},
                   {},
                   {}};
    for (int k = 0; k < 4; ++k) {
      span.cw0[k] = cw[k][0];
      span.cx[k] = cx[k];
      span.cy[k] = cy[k];
    }
    DrawConvexRuns(job, tex.store, px, py, n, span);
  }
};

}  // namespace

int DrawTexturedTriangles2D(const PolyVertex2D* vertices, int triangleCount, Handle image, int transp,
                            int textureScaling) {
  TRACE_CALL("DrawTexturedTriangles2D", "%d,%d,%d,%d", triangleCount, image, transp, textureScaling);
  ImageRec* img = FindImage(image);
  if (!img || !vertices || triangleCount <= 0) return -1;
  const DrawState& s = State();
  const TexelScale scale{img->width, img->height, s.wrapU, s.wrapV};
  DrawJob job;
  TexJob tex;
  TriangleRun run;
  // Each stretch of triangles whose first corners share a colour is drawn
  // with that colour.
  for (int t = 0, end = 0; t < triangleCount; t = end) {
    const PolyVertex2D* v = vertices + 3 * t;
    const uint32_t colour = v[0].color;
    for (end = t + 1; end < triangleCount && vertices[3 * end].color == colour;) ++end;
    if (!BeginDraw(&job, transp == 0, transp == 0 || !img->hasAlpha, colour)) continue;
    if (img == job.target) return -1;
    SetUpTexture(&tex, img, 0, 0, img->width, img->height, s.wrapU, s.wrapV);
    UseFramedTexels(&tex, img);
    run.Start(&job, &tex, scale);
    run.Add(
        end - t,
        [v](int i, RunCorner* out) {
          for (int k = 0; k < 3; ++k) {
            const PolyVertex2D& p = v[3 * i + k];
            out[k] = RunCorner{p.x, p.y, p.u, p.v};
          }
        },
        v);
  }
  return 0;
}

int DrawIndexedPrimitive2D(const Vertex2D* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                           int primitive, Handle image, int transp) {
  TRACE_CALL("DrawIndexedPrimitive2D", "%d,%d,%d,%d,%d", vertexCount, indexCount, primitive, image, transp);
  ImageRec* img = FindImage(image);
  if (!img || !vertices || !indices || primitive != TRIANGLE_LIST) return -1;
  const DrawState& s = State();
  const TexelScale scale{img->width, img->height, s.wrapU, s.wrapV};
  uint32_t current = 0;
  bool ready = false, skip = false;
  DrawJob job;
  TexJob tex;
  TriangleRun run;
  // The triangles whose indices all lie in the list, gathered while their
  // first corners share a colour (by where their indices start).
  int gathered[TriangleRun::kRunTriangles];
  int count = 0;
  const auto flush = [&] {
    if (count > 0 && !skip)
      run.Add(count, [&](int i, RunCorner* out) {
        for (int k = 0; k < 3; ++k) {
          const Vertex2D& p = vertices[indices[gathered[i] + k]];
          out[k] = RunCorner{p.x, p.y, p.u, p.v};
        }
      });
    count = 0;
  };
  for (int t = 0; t + 3 <= indexCount; t += 3) {
    const int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
    const uint32_t colour = vertices[i0].color;
    if (!ready || colour != current) {
      flush();
      current = colour;
      ready = true;
      skip = !BeginDraw(&job, transp == 0, transp == 0 || !img->hasAlpha, current);
      if (!skip && img == job.target) return -1;
      if (!skip) {
        SetUpTexture(&tex, img, 0, 0, img->width, img->height, s.wrapU, s.wrapV);
        UseFramedTexels(&tex, img);
        run.Start(&job, &tex, scale);
      }
    }
    if (skip) continue;
    gathered[count++] = t;
    if (count == TriangleRun::kRunTriangles) flush();
  }
  flush();
  return 0;
}

namespace render {

void SetWorldPiecesOneByOne(bool on) { worldPiecesOneByOne = on; }

int DrawWorldTriangles(const Vector3* positions, const float* uvs, int vertexCount, const uint16_t* indices,
                       int triangleCount, const uint32_t* colors, Handle image, int transp) {
  ImageRec* img = FindImage(image);
  if (!img || !positions || !indices || triangleCount <= 0) return -1;
  ImageRec* target = CurrentTarget();
  if (!target) return -1;
  if (img == target) return -1;
  const DrawState& s = State();
  WorldTriangleDrawer d;
  d.view = MakeView(target->width, target->height);
  d.repeatU = s.wrapU == TEXTURE_WRAP_REPEAT;
  d.repeatV = s.wrapV == TEXTURE_WRAP_REPEAT;
  d.mayHaveClear = img->hasAlpha && transp != 0;
  d.pieceByPiece = worldPiecesOneByOne;
  if (!img->store->drawnOn) d.image = img;
  uint32_t current = 0;
  bool ready = false, skip = false;
  for (int t = 0; t < triangleCount; ++t) {
    const int i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
    if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
    const uint32_t corner[3] = {colors ? colors[i0] : 0xFFFFFFFFu, colors ? colors[i1] : 0xFFFFFFFFu,
                                colors ? colors[i2] : 0xFFFFFFFFu};
    // A triangle whose corners differ in colour is shaded: it is set up with
    // white and takes its colour piece by piece.
    const bool shaded = corner[0] != corner[1] || corner[0] != corner[2];
    const uint32_t color = shaded ? 0xFFFFFFFFu : corner[0];
    if (!ready || color != current) {
      current = color;
      ready = true;
      skip = !BeginDraw(&d.job, transp == 0, transp == 0 || !img->hasAlpha, color);
      if (!skip) SetUpTexture(&d.tex, img, 0, 0, img->width, img->height, s.wrapU, s.wrapV);
    }
    if (skip) continue;
    const Vector3 p[3] = {positions[i0], positions[i1], positions[i2]};
    double u[3] = {uvs[2 * i0] * img->width, uvs[2 * i1] * img->width, uvs[2 * i2] * img->width};
    double v[3] = {uvs[2 * i0 + 1] * img->height, uvs[2 * i1 + 1] * img->height, uvs[2 * i2 + 1] * img->height};
    ShiftIntoFirstCopy(u, img->width, s.wrapU);
    ShiftIntoFirstCopy(v, img->height, s.wrapV);
    d.Draw(p, u, v, shaded ? corner : nullptr);
  }
  return 0;
}

}  // namespace render

int DrawIndexedTriangles3D(const Vertex3D* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                           Handle image, int transp) {
  TRACE_CALL("DrawIndexedTriangles3D", "%d,%d,%d,%d", vertexCount, triangleCount, image, transp);
  if (!vertices || !indices || vertexCount <= 0 || vertexCount > 4096 || triangleCount <= 0) return -1;
  Vector3 pos[4096];
  float uv[8192];
  uint32_t col[4096];
  for (int i = 0; i < vertexCount; ++i) {
    pos[i] = vertices[i].position;
    uv[2 * i] = vertices[i].u;
    uv[2 * i + 1] = vertices[i].v;
    col[i] = vertices[i].diffuse;
  }
  return DrawWorldTriangles(pos, uv, vertexCount, indices, triangleCount, col, image, transp);
}

int SetCameraLookAt(Vector3 eye, Vector3 target, Vector3 up) {
  TRACE_CALL("SetCameraLookAt", "%g,%g,%g,%g,%g,%g", eye.x, eye.y, eye.z, target.x, target.y, target.z);
  Camera& c = Cam();
  c.eye = eye;
  c.target = target;
  c.up = up;
  return 0;
}

int SetCameraClipRange(float nearZ, float farZ) {
  TRACE_CALL("SetCameraClipRange", "%g,%g", nearZ, farZ);
  if (!(nearZ > 0) || !(farZ > nearZ)) return -1;
  Cam().nearZ = nearZ;
  Cam().farZ = farZ;
  return 0;
}

int SetPerspectiveCamera(float fovY) {
  TRACE_CALL("SetPerspectiveCamera", "%g", fovY);
  if (!(fovY > 0) || !(fovY < 3.14159f)) return -1;
  Cam().ortho = false;
  Cam().fovY = fovY;
  return 0;
}

int SetOrthographicCamera(float height) {
  TRACE_CALL("SetOrthographicCamera", "%g", height);
  if (!(height > 0)) return -1;
  Cam().ortho = true;
  Cam().orthoHeight = height;
  return 0;
}

int SetLightingEnabled(int /*on*/) { return 0; }
