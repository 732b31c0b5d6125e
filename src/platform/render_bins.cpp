// The list of kept draws (render_bins.h) and its drawing in bands.
#include "platform/render_bins.h"

#include <cpuid.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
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
// The targets one list may write (the screen's chain has five).
constexpr int kListTargets = 8;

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
  // The targets its draws write, all of one size.
  const PixelStore* targets[kListTargets] = {};
  int targetCount = 0;
  int width = 0, height = 0;
  int yFirst = INT_MAX, yLast = INT_MIN;
  int64_t pixels = 0;
  bool heavy = false;  // holds a draw that is not light
  size_t warmed = 0;   // the bytes before this are asked for (WarmListAhead)
};

BinList& Bins() {
  static BinList list;  // one, for the life of the program: nothing is allocated per frame
  return list;
}

bool Writes(const BinList& list, const PixelStore* store) {
  for (int i = 0; i < list.targetCount; ++i)
    if (list.targets[i] == store) return true;
  return false;
}

// Whether a draw onto target may join the list: it writes target already, or
// target has the size of its targets and there is room for one more.
bool Joins(const BinList& list, const ImageRec* target) {
  if (Writes(list, target->store)) return true;
  return target->width == list.width && target->height == list.height && list.targetCount < kListTargets;
}

// The draw targets' pixels that kept draws of this round (g_keptRound) read
// beyond the rows they write: a target among them is not drawn onto by kept
// draws again within the round, since what a kept draw worked out from its
// pixels (the 3-D draws' clear-tile tables) would no longer hold for them.
constexpr int kRoundReads = 16;
struct RoundReads {
  uint64_t round = ~uint64_t{0};
  const PixelStore* stores[kRoundReads] = {};
  int count = 0;
  bool overflow = false;  // more than kRoundReads: taken as every target
};

RoundReads& TheRoundReads() {
  static RoundReads reads;
  if (reads.round != g_keptRound) {
    reads.round = g_keptRound;
    reads.count = 0;
    reads.overflow = false;
  }
  return reads;
}

void NoteRoundRead(const PixelStore* store) {
  RoundReads& r = TheRoundReads();
  for (int i = 0; i < r.count; ++i)
    if (r.stores[i] == store) return;
  if (r.count < kRoundReads)
    r.stores[r.count++] = store;
  else
    r.overflow = true;
}

bool ReadThisRound(const PixelStore* store) {
  RoundReads& r = TheRoundReads();
  if (r.overflow) return true;
  for (int i = 0; i < r.count; ++i)
    if (r.stores[i] == store) return true;
  return false;
}

// A band asks for the records of its draws this many draws ahead, the first
// lines of each (most records are a few lines long).
constexpr int kFetchAhead = 4;
constexpr int kFetchLines = 3;

constexpr size_t RoundUp16(size_t n) { return (n + 15) & ~size_t{15}; }

// Draws the kept draws first..last-1, in order, on the rows a..b-1 only.
void DrawKeptRows(const BinList& list, int first, int last, int a, int b) {
  // The records were written on another thread, and waiting for each in
  // turn costs more than drawing a small one: each is asked for a few draws
  // of the band ahead, so that their fetches overlap.
  int ahead = first;
  auto fetchNext = [&] {
    for (; ahead < last; ++ahead) {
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
  for (int i = first; i < last; ++i) {
    const KeptDraw& d = list.draws[i];
    if (d.yEnd <= a || d.yStart >= b) continue;
    fetchNext();
    const unsigned char* at = list.bytes + d.offset;
    const auto* h = reinterpret_cast<const KeptHeader*>(at);
    h->rows(at + h->spanOffset, reinterpret_cast<const ConvexEdge*>(at + sizeof(KeptHeader)), h->count, h->x1, h->x2,
            std::max(a, d.yStart), std::min(b, d.yEnd));
  }
}

// The first row of band `band` of `bands` over rows yFirst.. (rows of them).
int BandRow(int yFirst, int rows, int band, int bands) {
  return yFirst + static_cast<int>(static_cast<int64_t>(rows) * band / bands);
}

// A band's rows a..b-1: every kept draw, in order, on those rows only.
struct BandJob {
  const BinList* list;
  int count;
  int yFirst, rows, bands;
};

void DrawBand(void* p, int band) {
  const BandJob& job = *static_cast<const BandJob*>(p);
  const int a = BandRow(job.yFirst, job.rows, band, job.bands);
  const int b = BandRow(job.yFirst, job.rows, band + 1, job.bands);
  if (a < b) DrawKeptRows(*job.list, 0, job.count, a, b);
}

// Drawing while the list grows: once a list holds work worth the drawing
// threads, the other threads start on it while this thread keeps adding
// draws. The target's rows are cut into fixed bands; a band is drawn by one
// thread at a time, which takes it, draws the draws given out since the
// band's last turn, in order, and lets it go, so each row still sees every
// draw in the list's order. Draws are given out (published) in batches, each
// once its record is whole. When the list must be drawn (FlushDraws), this
// thread gives out the rest and draws bands with the others until every band
// is done.
constexpr int kMaxGrowingBands = 64;
// A band is at least this many rows high.
constexpr int kMinGrowingBandRows = 4;
// Draws are given out once this much work (in pixels) or this many draws
// wait; fewer, larger batches keep the threads off the list's shared lines.
constexpr int64_t kPublishPixels = 4096;
constexpr int kPublishDraws = 32;
// A thread finding nothing to draw looks again this many times before it
// sleeps until more is given out.
constexpr int kGrowingSpins = 2000;

struct alignas(64) GrowingBand {
  std::atomic<int> taken{0};  // 1 while a thread draws the band
  std::atomic<int> done{0};   // the draws drawn on it (changed by the thread that took it)
};

struct GrowingList {
  alignas(64) std::atomic<int> published{0};  // the draws given out
  std::atomic<bool> closed{false};            // every draw is given out: leave once nothing is left to take
  alignas(64) std::atomic<int> sleepers{0};
  std::mutex lock;
  std::condition_variable wake;  // more was given out, or closed
  bool waking = false;           // a wake is under way (under the lock): the woken helper passes it on
  GrowingBand band[kMaxGrowingBands];
  // Fixed while the list is drawn this way (written before the helpers start).
  const BinList* list = nullptr;
  int bands = 0, helpers = 0;
  int rows = 0;  // the target's: the bands cover all of it
  // This thread's own.
  bool open = false;
  int64_t waitingPixels = 0;  // work in the draws not given out yet
};

GrowingList& TheGrowingList() {
  static GrowingList list;
  return list;
}

int GrowingBandRow(const GrowingList& st, int band) { return BandRow(0, st.rows, band, st.bands); }

// Takes the bands that have draws waiting, from band start on, and draws
// them; returns whether it drew any.
bool DrawWaitingGrowingBands(GrowingList& st, int start) {
  bool drew = false;
  for (int k = 0; k < st.bands; ++k) {
    const int band = start + k < st.bands ? start + k : start + k - st.bands;
    GrowingBand& b = st.band[band];
    const int ready = st.published.load(std::memory_order_acquire);
    if (b.done.load(std::memory_order_relaxed) >= ready || b.taken.load(std::memory_order_relaxed) != 0 ||
        b.taken.exchange(1, std::memory_order_acquire) != 0)
      continue;
    const int from = b.done.load(std::memory_order_relaxed);
    const int to = st.published.load(std::memory_order_acquire);
    if (from < to) {
      DrawKeptRows(*st.list, from, to, GrowingBandRow(st, band), GrowingBandRow(st, band + 1));
      b.done.store(to, std::memory_order_release);
      drew = true;
    }
    b.taken.store(0, std::memory_order_release);
  }
  return drew;
}

// A helper's part: draws bands as draws are given out, until the list is
// closed and nothing is left to take.
void GrowingListHelper(void* p, int helper) {
  GrowingList& st = *static_cast<GrowingList*>(p);
  const int start = helper * st.bands / st.helpers;
  for (;;) {
    const bool closed = st.closed.load(std::memory_order_acquire);
    const int seen = st.published.load(std::memory_order_acquire);
    if (DrawWaitingGrowingBands(st, start)) continue;
    if (closed) return;  // what others still draw is theirs; the drawing thread waits for it
    // Nothing to take: a band others hold is drawn on by them up to what
    // was given out, so only more given out (or the close) brings work.
    int spin = 0;
    while (spin < kGrowingSpins && st.published.load(std::memory_order_relaxed) == seen &&
           !st.closed.load(std::memory_order_relaxed)) {
      _mm_pause();
      ++spin;
    }
    if (spin < kGrowingSpins) continue;
    std::unique_lock<std::mutex> hold(st.lock);
    st.sleepers.fetch_add(1, std::memory_order_seq_cst);
    const auto more = [&] {
      return st.closed.load(std::memory_order_seq_cst) || st.published.load(std::memory_order_seq_cst) != seen;
    };
    bool wakeNext = false;
    while (!more()) {
      st.wake.wait(hold);
      // The drawing thread wakes one sleeper; a woken helper with work
      // wakes the next.
      st.waking = false;
      wakeNext = more() && st.sleepers.load(std::memory_order_relaxed) > 1;
    }
    st.sleepers.fetch_sub(1, std::memory_order_relaxed);
    if (wakeNext) st.waking = true;
    hold.unlock();
    if (wakeNext) st.wake.notify_one();
  }
}

// Wakes the helpers that sleep until more is given out or the list closes:
// one, which wakes the next (GrowingListHelper), so that this thread pays for
// one wake, and none while a wake is under way; all: every sleeper at once
// (the list closes).
void WakeGrowingListHelpers(GrowingList& st, bool all = false) {
  if (st.sleepers.load(std::memory_order_seq_cst) > 0) {
    bool wake = all;
    {
      // A helper counts itself as a sleeper and waits under the lock: one
      // counted here is waiting, and the wake reaches it.
      std::lock_guard<std::mutex> hold(st.lock);
      if (!st.waking && st.sleepers.load(std::memory_order_relaxed) > 0) wake = st.waking = true;
    }
    if (all)
      st.wake.notify_all();
    else if (wake)
      st.wake.notify_one();
  }
}

// Gives out every draw kept so far (their records are whole).
void GiveOutKeptDraws(GrowingList& st) {
  st.published.store(g_keptDraws, std::memory_order_seq_cst);
  st.waitingPixels = 0;
  WakeGrowingListHelpers(st);
}

// Starts the helpers on the list, which holds work worth them.
void StartGrowingList(const BinList& list) {
  // A list still drawn at exit is finished first: the helpers leave it before
  // they are stopped.
  static const bool finishedAtExit = std::atexit([] { FlushDraws(); }) == 0;
  (void)finishedAtExit;
  GrowingList& st = TheGrowingList();
  st.list = &list;
  st.rows = list.height;
  st.bands = std::clamp(std::min(DrawThreads() * 8, st.rows / kMinGrowingBandRows), 1, kMaxGrowingBands);
  st.helpers = DrawThreads() - 1;
  st.open = true;
  st.published.store(g_keptDraws, std::memory_order_relaxed);
  st.waitingPixels = 0;
  StartHelperJob(st.helpers, GrowingListHelper, &st);
}

// Gives out the rest, draws with the helpers until every band is done and
// returns once they have left.
void FinishGrowingList() {
  GrowingList& st = TheGrowingList();
  const int count = g_keptDraws;
  st.published.store(count, std::memory_order_seq_cst);
  st.closed.store(true, std::memory_order_seq_cst);
  WakeGrowingListHelpers(st, true);
  for (;;) {
    DrawWaitingGrowingBands(st, 0);
    bool all = true;
    for (int band = 0; band < st.bands && all; ++band) all = st.band[band].done.load(std::memory_order_acquire) == count;
    if (all) break;
    _mm_pause();  // bands still drawn by helpers
  }
  FinishHelperJob();
  for (int band = 0; band < st.bands; ++band) st.band[band].done.store(0, std::memory_order_relaxed);
  st.published.store(0, std::memory_order_relaxed);
  st.closed.store(false, std::memory_order_relaxed);
  st.open = false;
}

bool CanFetchForWriting() {
  unsigned a, b, c, d;
  return __get_cpuid(0x80000001u, &a, &b, &c, &d) != 0 && (c & bit_PRFCHW) != 0;
}

// How far past the record being written the list's lines are asked for.
constexpr size_t kWarmAhead = 2048;

// The drawing threads read the list's lines the last time round, so each
// line this thread writes must first be taken back from their caches, and a
// thread that waits for each in turn stalls on its stores. Before a record
// of `size` bytes is written at `from`, its lines and those of the next few
// records are asked for (each once a list), to be held for writing where the
// processor can, so that those round trips overlap each other and the
// recording.
__attribute__((target("prfchw"))) void WarmListAhead(BinList& list, size_t from, size_t size) {
  static const bool forWriting = CanFetchForWriting();
  const size_t end = std::min(kBinBytes, from + size + kWarmAhead);
  for (size_t at = std::max(list.warmed, from & ~size_t{63}); at < end; at += 64) {
    if (forWriting) {
      __builtin_prefetch(list.bytes + at, 1, 3);
    } else {
      __builtin_prefetch(list.bytes + at, 0, 3);
    }
  }
  list.warmed = std::max(list.warmed, end);
}

void EmptyKeptList(BinList& list) {
  g_keptDraws = 0;
  list.used = 0;
  list.warmed = 0;
  list.targetCount = 0;
  list.yFirst = INT_MAX;
  list.yLast = INT_MIN;
  list.pixels = 0;
  list.heavy = false;
}

// Draws every kept draw in bands over the drawing threads, or on this
// thread alone (here).
void DrawList(bool here) {
  BinList& list = Bins();
  const int count = g_keptDraws;
  if (count <= 0) return;
  if (TheGrowingList().open) {
    FinishGrowingList();
    EmptyKeptList(list);
    return;
  }
  const int rows = list.yLast - list.yFirst;
  // A few bands per thread, so a thread the machine holds back is covered by
  // the others; little work is drawn on this thread alone.
  int bands = DrawThreads() * 4;
  if (list.pixels < g_minBandedPixels || here) bands = 1;
  bands = std::clamp(std::min(bands, rows / 2), 1, 64);
  BandJob job{&list, count, list.yFirst, rows, bands};
  RunBands(bands, DrawBand, &job);
  EmptyKeptList(list);
}

}  // namespace

bool KeepingDraws() { return DrawThreads() > 1; }

bool KeptDrawsWrite(const PixelStore* store) { return g_keptDraws > 0 && Writes(Bins(), store); }

bool KeptDrawsMayJoin(const ImageRec* target) {
  if (!target || !target->isTarget || !KeepingDraws() || ReadThisRound(target->store)) return false;
  return g_keptDraws == 0 || Joins(Bins(), target);
}

bool KeptDrawsUnderway() { return TheGrowingList().open; }

void DrawKeptDraws() { DrawList(false); }

bool DrawLightDrawsHere() {
  if (g_keptDraws == 0) return true;
  if (Bins().heavy) return false;
  ++g_keptRound;  // as FlushDraws ends a round
  DrawList(true);
  return true;
}

void* KeepDraw(const ImageRec* target, const ConvexSetUp& shape, size_t spanBytes, KeptRowsFn rows, bool light,
               const PixelStore* source, bool sameRows) {
  BinList& list = Bins();
  const size_t spanOffset = RoundUp16(sizeof(KeptHeader) + sizeof(ConvexEdge) * static_cast<size_t>(shape.count));
  const size_t size = spanOffset + RoundUp16(spanBytes);
  if (size > kBinBytes) return nullptr;
  const bool readsMore = source && !sameRows;  // than the rows it writes
  // Kept draws onto the current target follow without asking KeptDrawsMayJoin
  // again, so none may read more of it.
  if (readsMore && source->drawnOn) {
    const ImageRec* current = CurrentTarget();
    if (current && current->store == source) return nullptr;
  }
  if (g_keptDraws > 0 && (list.used + size > kBinBytes || g_keptDraws >= kBinDraws || !Joins(list, target) ||
                          (readsMore && Writes(list, source))))
    DrawKeptDraws();
  if (readsMore && source->drawnOn) NoteRoundRead(source);
  GrowingList& st = TheGrowingList();
  if (st.open) {
    // The draws before this one are whole now.
    if (st.waitingPixels >= kPublishPixels || g_keptDraws - st.published.load(std::memory_order_relaxed) >= kPublishDraws)
      GiveOutKeptDraws(st);
  } else if (list.heavy && list.pixels >= g_minBandedPixels && DrawThreads() > 1) {
    StartGrowingList(list);
  }
  WarmListAhead(list, list.used, size);
  unsigned char* at = list.bytes + list.used;
  new (at) KeptHeader{rows, static_cast<uint32_t>(spanOffset), shape.count, shape.x1, shape.x2};
  std::memcpy(at + sizeof(KeptHeader), shape.edges, sizeof(ConvexEdge) * static_cast<size_t>(shape.count));
  list.draws[g_keptDraws] = KeptDraw{static_cast<uint32_t>(list.used), shape.yStart, shape.yEnd};
  ++g_keptDraws;
  list.used += size;
  if (!Writes(list, target->store)) {
    list.targets[list.targetCount++] = target->store;
    list.width = target->width;
    list.height = target->height;
  }
  list.yFirst = std::min(list.yFirst, shape.yStart);
  list.yLast = std::max(list.yLast, shape.yEnd);
  list.pixels += shape.pixels;
  list.heavy = list.heavy || !light;
  st.waitingPixels += shape.pixels;
  return at + spanOffset;
}

}  // namespace render
