// The list of kept draws (render_bins.h) and its drawing in bands.
#include "platform/render_bins.h"

#include <xmmintrin.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "platform/render_workers.h"

namespace render {

int g_keptDraws = 0;
uint64_t g_keptRound = 0;

namespace {

// Sizes of the list: every draw of a busy frame fits a few times over, and a
// full list is simply drawn and started again.
constexpr size_t kBinBytes = 4u << 20;
constexpr int kBinDraws = 16384;

// A kept draw in the list's bytes: this header, its edges, then its span routine.
struct KeptHeader {
  KeptRowsFn rows;
  uint32_t spanOffset;  // from the header
  int count, x1, x2;
};

// Where each kept draw lies and the rows it covers (scanned by every band).
struct KeptDraw {
  uint32_t offset;
  int yStart, yEnd;
};

struct BinList {
  alignas(64) unsigned char bytes[kBinBytes];
  KeptDraw draws[kBinDraws];
  size_t used = 0;
  const ImageRec* target = nullptr;
  int yFirst = INT_MAX, yLast = INT_MIN;
  int64_t pixels = 0;
  bool heavy = false;  // holds a draw that is not light
};

BinList& Bins() {
  static BinList list;  // one, for the life of the program: nothing is allocated per frame
  return list;
}

// A band asks for the records of its draws this many draws ahead, the first
// lines of each (most records are a few lines long).
constexpr int kFetchAhead = 4;
constexpr int kFetchLines = 3;

constexpr size_t RoundUp16(size_t n) { return (n + 15) & ~size_t{15}; }

// A band's rows a..b-1: every kept draw, in order, on those rows only.
struct BandJob {
  const BinList* list;
  int count;
  int yFirst, rows, bands;
};

void DrawBand(void* p, int band) {
  const BandJob& job = *static_cast<const BandJob*>(p);
  const int a = job.yFirst + static_cast<int>(static_cast<int64_t>(job.rows) * band / job.bands);
  const int b = job.yFirst + static_cast<int>(static_cast<int64_t>(job.rows) * (band + 1) / job.bands);
  if (a >= b) return;
  const BinList& list = *job.list;
  // The records were written on another thread, and waiting for each in
  // turn costs more than drawing a small one: each is asked for a few draws
  // of the band ahead, so that their fetches overlap.
  int ahead = 0;
  auto fetchNext = [&] {
    for (; ahead < job.count; ++ahead) {
      const KeptDraw& d = list.draws[ahead];
      if (d.yEnd <= a || d.yStart >= b) continue;
      const uintptr_t at = reinterpret_cast<uintptr_t>(list.bytes + d.offset);  // lines may lie past the list
      for (int line = 0; line < kFetchLines; ++line)
        _mm_prefetch(reinterpret_cast<const char*>(at + 64 * line), _MM_HINT_T0);
      ++ahead;
      return;
    }
  };
  for (int k = 0; k < kFetchAhead; ++k) fetchNext();
  for (int i = 0; i < job.count; ++i) {
    const KeptDraw& d = list.draws[i];
    if (d.yEnd <= a || d.yStart >= b) continue;
    fetchNext();
    const unsigned char* at = list.bytes + d.offset;
    const auto* h = reinterpret_cast<const KeptHeader*>(at);
    h->rows(at + h->spanOffset, reinterpret_cast<const ConvexEdge*>(at + sizeof(KeptHeader)), h->count, h->x1, h->x2,
            std::max(a, d.yStart), std::min(b, d.yEnd));
  }
}

// Draws every kept draw in bands over the drawing threads, or on this
// thread alone (here).
void DrawList(bool here) {
  BinList& list = Bins();
  const int count = g_keptDraws;
  if (count <= 0) return;
  const int rows = list.yLast - list.yFirst;
  // A few bands per thread, so a thread the machine holds back is covered by
  // the others; little work is drawn on this thread alone.
  int bands = DrawThreads() * 4;
  if (list.pixels < g_minBandedPixels || here) bands = 1;
  bands = std::clamp(std::min(bands, rows / 2), 1, 64);
  BandJob job{&list, count, list.yFirst, rows, bands};
  RunBands(bands, DrawBand, &job);
  g_keptDraws = 0;
  list.used = 0;
  list.target = nullptr;
  list.yFirst = INT_MAX;
  list.yLast = INT_MIN;
  list.pixels = 0;
  list.heavy = false;
}

}  // namespace

bool KeepingDraws() { return DrawThreads() > 1; }

void DrawKeptDraws() { DrawList(false); }

bool DrawLightDrawsHere() {
  if (g_keptDraws == 0) return true;
  if (Bins().heavy) return false;
  ++g_keptRound;  // as FlushDraws ends a round
  DrawList(true);
  return true;
}

void* KeepDraw(const ImageRec* target, const ConvexSetUp& shape, size_t spanBytes, KeptRowsFn rows, bool light) {
  BinList& list = Bins();
  const size_t spanOffset = RoundUp16(sizeof(KeptHeader) + sizeof(ConvexEdge) * static_cast<size_t>(shape.count));
  const size_t size = spanOffset + RoundUp16(spanBytes);
  if (size > kBinBytes) return nullptr;
  if (g_keptDraws > 0 && (list.target != target || list.used + size > kBinBytes || g_keptDraws >= kBinDraws))
    DrawKeptDraws();
  unsigned char* at = list.bytes + list.used;
  new (at) KeptHeader{rows, static_cast<uint32_t>(spanOffset), shape.count, shape.x1, shape.x2};
  std::memcpy(at + sizeof(KeptHeader), shape.edges, sizeof(ConvexEdge) * static_cast<size_t>(shape.count));
  list.draws[g_keptDraws] = KeptDraw{static_cast<uint32_t>(list.used), shape.yStart, shape.yEnd};
  ++g_keptDraws;
  list.used += size;
  list.target = target;
  list.yFirst = std::min(list.yFirst, shape.yStart);
  list.yLast = std::max(list.yLast, shape.yEnd);
  list.pixels += shape.pixels;
  list.heavy = list.heavy || !light;
  return at + spanOffset;
}

}  // namespace render
