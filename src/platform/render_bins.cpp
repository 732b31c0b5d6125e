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
// The whole jobs one list may hold (the bloom keeps three).
constexpr int kListJobs = 8;
// The draw targets kept draws read that one list notes (more: taken as any).
constexpr int kListReads = 16;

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

// A whole job (KeepWholeJob): it runs once the `at` kept draws before it are
// drawn on every row, and the draws after it wait for its last piece.
struct WholeJob {
  int at;
  WholeJobFn run;
  const void* bytes;
  int pieces;
  JobRowsFn rowsRead;  // each piece waits only for the bands over its rows (nullptr: for every band)
};

struct BinList {
  alignas(64) unsigned char bytes[kBinBytes];
  KeptDraw draws[kBinDraws];
  size_t used = 0;
  // The targets its draws write, all of one size, and the index of the last
  // kept draw onto each.
  const PixelStore* targets[kListTargets] = {};
  int lastDraw[kListTargets] = {};
  int targetCount = 0;
  // The target of the last kept draw and its index (most draws follow one
  // onto the same target).
  const PixelStore* lastTarget = nullptr;
  int lastTargetIndex = -1;
  // Its whole jobs, in order, and the targets they write.
  WholeJob jobs[kListJobs] = {};
  int jobCount = 0;
  const PixelStore* jobTargets[kListJobs] = {};
  int jobTargetCount = 0;
  // The draw targets' pixels its draws read (a whole job writes only those).
  const PixelStore* reads[kListReads] = {};
  int readCount = 0;
  bool readsOverflow = false;  // more than kListReads: taken as every one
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

// Which of the list's draw targets store is (-1: none).
int TargetIndex(const BinList& list, const PixelStore* store) {
  for (int i = 0; i < list.targetCount; ++i)
    if (list.targets[i] == store) return i;
  return -1;
}

// Whether kept draws or whole jobs write store.
bool Writes(const BinList& list, const PixelStore* store) {
  if (TargetIndex(list, store) >= 0) return true;
  for (int i = 0; i < list.jobTargetCount; ++i)
    if (list.jobTargets[i] == store) return true;
  return false;
}

// Whether kept draws read store (a draw target's).
bool Reads(const BinList& list, const PixelStore* store) {
  if (list.readsOverflow) return true;
  for (int i = 0; i < list.readCount; ++i)
    if (list.reads[i] == store) return true;
  return false;
}

void NoteRead(BinList& list, const PixelStore* store) {
  if (Reads(list, store)) return;
  if (list.readCount < kListReads)
    list.reads[list.readCount++] = store;
  else
    list.readsOverflow = true;
}

// Whether kept draws after the list's last whole job that waits for every
// band write store. A job whose pieces wait only for the bands over their
// rows is passed over: once it is done, the bands over the other rows may
// still be drawing the draws before it.
bool WritesSinceJob(const BinList& list, const PixelStore* store) {
  const int i = TargetIndex(list, store);
  if (i < 0) return false;
  int k = list.jobCount - 1;
  while (k >= 0 && list.jobs[k].rowsRead) --k;
  return k < 0 || list.lastDraw[i] >= list.jobs[k].at;
}

// Whether a draw onto target, not one of the list's targets yet, may join the
// list: target has the size of its targets and there is room for one more.
bool JoinsAsNew(const BinList& list, const ImageRec* target) {
  return target->width == list.width && target->height == list.height && list.targetCount < kListTargets;
}

// Whether a draw onto target may join the list: it draws onto target already,
// or it may as a new one.
bool Joins(const BinList& list, const ImageRec* target) {
  return TargetIndex(list, target->store) >= 0 || JoinsAsNew(list, target);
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

// The draws a band looks through at a time for those on its rows.
constexpr int kScanDraws = 512;

// Asks for the first lines of kept draw i's record.
void FetchRecord(const BinList& list, int i) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(list.bytes + list.draws[i].offset);  // lines may lie past the list
  for (int line = 0; line < kFetchLines; ++line)
    _mm_prefetch(reinterpret_cast<const char*>(at + 64 * line), _MM_HINT_T0);
}

// Draws the kept draws first..last-1, in order, on the rows a..b-1 only.
void DrawKeptRows(const BinList& list, int first, int last, int a, int b) {
  // Whether one draw lies on the band's rows tells little of the next (a
  // branch on each was mostly mispredicted): the draws on them are listed
  // first, a stretch at a time, without a branch, then drawn. The records
  // were written on another thread, and waiting for each in turn costs more
  // than drawing a small one: each is asked for a few draws of the band
  // ahead, so that their fetches overlap.
  int on[kScanDraws];
  for (int from = first; from < last; from += kScanDraws) {
    const int to = std::min(last, from + kScanDraws);
    int n = 0;
    for (int i = from; i < to; ++i) {
      on[n] = i;
      n += (list.draws[i].yEnd > a) & (list.draws[i].yStart < b);
    }
    for (int k = 0; k < std::min(n, kFetchAhead); ++k) FetchRecord(list, on[k]);
    for (int k = 0; k < n; ++k) {
      if (k + kFetchAhead < n) FetchRecord(list, on[k + kFetchAhead]);
      const KeptDraw& d = list.draws[on[k]];
      const unsigned char* at = list.bytes + d.offset;
      const auto* h = reinterpret_cast<const KeptHeader*>(at);
      h->rows(at + h->spanOffset, reinterpret_cast<const ConvexEdge*>(at + sizeof(KeptHeader)), h->count, h->x1, h->x2,
              std::max(a, d.yStart), std::min(b, d.yEnd));
    }
  }
}

// The first row of band `band` of `bands` over rows yFirst.. (rows of them).
int BandRow(int yFirst, int rows, int band, int bands) {
  return yFirst + static_cast<int>(static_cast<int64_t>(rows) * band / bands);
}

// A band's rows a..b-1: the kept draws first..last-1, in order, on those rows only.
struct BandJob {
  const BinList* list;
  int first, last;
  int yFirst, rows, bands;
};

void DrawBand(void* p, int band) {
  const BandJob& job = *static_cast<const BandJob*>(p);
  const int a = BandRow(job.yFirst, job.rows, band, job.bands);
  const int b = BandRow(job.yFirst, job.rows, band + 1, job.bands);
  if (a < b) DrawKeptRows(*job.list, job.first, job.last, a, b);
}

void RunWholeJobPiece(void* p, int piece) {
  const WholeJob& job = *static_cast<const WholeJob*>(p);
  job.run(job.bytes, piece);
}

// Drawing while the list grows: once a list holds work worth the drawing
// threads, the other threads start on it while this thread keeps adding
// draws. The target's rows are cut into fixed bands; a band is drawn by one
// thread at a time, which takes it, draws the draws given out since the
// band's last turn, in order, and lets it go, so each row still sees every
// draw in the list's order. Draws are given out (published) in batches, each
// once its record is whole. A band draws no further than the next whole job
// that has not run: once every band has drawn up to it, the threads that
// find it so take its pieces, and the last piece done lets the bands go on.
// When the list must be drawn (FlushDraws), this thread gives out the rest
// and draws bands (and pieces) with the others until every band is done.
constexpr int kMaxGrowingBands = 64;
// A band is at least this many rows high.
constexpr int kMinGrowingBandRows = 4;
// Bands are whole multiples of this many rows, counted from the target's top:
// the AVX-512 row walks take eight rows at a time, and a down-scale by eight
// reads eight of them for each row it writes, so a band cut there walks
// whole steps and a piece of such a down-scale waits for one band, not two.
constexpr int kGrowingBandStep = 8;
// Draws are given out once this much work (in pixels) or this many draws
// wait; fewer, larger batches keep the threads off the list's shared lines.
constexpr int64_t kPublishPixels = 4096;
constexpr int kPublishDraws = 32;
// How many pauses a helper with nothing to take looks again, once the list is
// closed, before it sleeps (with the offers of its core, about a millisecond
// and a half): the last bands of the draws before a whole job may keep it
// waiting that long, and a helper that slept then wakes late for the job's
// pieces and the draws after it, which want every thread at once.
constexpr int kClosedListSpins = 32000;
struct alignas(64) GrowingBand {
  std::atomic<int> taken{0};  // 1 while a thread draws the band
  std::atomic<int> done{0};   // the draws drawn on it (changed by the thread that took it)
};

struct alignas(64) GrowingJob {
  std::atomic<int> next{0};        // the next piece to take
  std::atomic<int> done{0};        // the pieces run to the end
  std::atomic<uint64_t> taken{0};  // the pieces taken, of a job whose pieces wait for their own rows
};

struct GrowingList {
  alignas(64) std::atomic<int> published{0};  // the draws given out
  std::atomic<int> jobsGiven{0};              // the whole jobs given out
  std::atomic<bool> closed{false};            // every draw is given out: leave once nothing is left to take
  alignas(64) std::atomic<int> jobsReady{0};  // whole jobs whose draws before are drawn on every band
  std::atomic<int> jobsDone{0};               // whole jobs run to the end
  alignas(64) std::atomic<int64_t> drawn{0};  // the draws drawn, summed over the bands
  alignas(64) std::atomic<int> sleepers{0};
  std::mutex lock;
  std::condition_variable wake;  // more was given out, a job may run or is done, or closed
  bool waking = false;           // a wake is under way (under the lock): the woken helper passes it on
  GrowingBand band[kMaxGrowingBands];
  GrowingJob job[kListJobs];
  // Fixed while the list is drawn this way (written before the helpers start).
  const BinList* list = nullptr;
  int bands = 0, helpers = 0;
  int rows = 0;      // the target's: the bands cover all of it
  int bandRows = 0;  // each band's (the last may have fewer)
  // Once closed, the bands with the most work first (written before the close).
  int order[kMaxGrowingBands] = {};
  // This thread's own.
  bool open = false;
  int64_t waitingPixels = 0;  // work in the draws not given out yet
  // The work of the draws kept while the list is open, by band (NoteBandWork):
  // on one band each, and spread evenly over whole bands from one band on
  // (the differences between neighbours).
  double bandWork[kMaxGrowingBands] = {};
  double spreadWork[kMaxGrowingBands + 1] = {};
};

GrowingList& TheGrowingList() {
  static GrowingList list;
  return list;
}

int GrowingBandRow(const GrowingList& st, int band) { return std::min(band * st.bandRows, st.rows); }

// The draws a band may draw up to: those given out, short of the first whole
// job not run yet. A job is given out before any draw after it (and both
// before the draws given out with them), so this never falls.
int BandLimit(const GrowingList& st) {
  const int ready = st.published.load(std::memory_order_acquire);
  const int given = st.jobsGiven.load(std::memory_order_acquire);
  const int done = st.jobsDone.load(std::memory_order_acquire);
  return done < given ? std::min(ready, st.list->jobs[done].at) : ready;
}

// What a thread that found nothing to do waits to see change.
struct GrowingStamp {
  int published, jobsGiven, jobsReady, jobsDone;
  bool operator==(const GrowingStamp&) const = default;
};

GrowingStamp StampOf(const GrowingList& st, std::memory_order order) {
  return GrowingStamp{st.published.load(order), st.jobsGiven.load(order), st.jobsReady.load(order),
                      st.jobsDone.load(order)};
}

void RunRowPiecesOver(GrowingList& st, int band, int at);

// The first of the bands of drawing thread `thread` (0: this one, helper h:
// h + 1): each has an even share of them, one after the other, and takes them
// before others', so that a band's rows and the records of the draws over them
// stay with one thread, from band to band and from list to list.
int OwnBandsFirst(const GrowingList& st, int thread) { return thread * st.bands / (st.helpers + 1); }

// Takes the band if it has draws waiting and no other thread holds it, and
// draws them; returns whether it drew any. A band drawn up to a whole job
// whose pieces each wait for their own rows runs the pieces that read its
// rows and may run, while its rows are at hand.
bool DrawGrowingBand(GrowingList& st, int band) {
  GrowingBand& b = st.band[band];
  const int ready = BandLimit(st);
  if (b.done.load(std::memory_order_relaxed) >= ready || b.taken.load(std::memory_order_relaxed) != 0 ||
      b.taken.exchange(1, std::memory_order_acquire) != 0)
    return false;
  const int from = b.done.load(std::memory_order_relaxed);
  const int to = BandLimit(st);
  if (from < to) {
    DrawKeptRows(*st.list, from, to, GrowingBandRow(st, band), GrowingBandRow(st, band + 1));
    b.done.store(to, std::memory_order_release);
    st.drawn.fetch_add(to - from, std::memory_order_acq_rel);
  }
  b.taken.store(0, std::memory_order_release);
  if (from >= to) return false;
  RunRowPiecesOver(st, band, to);
  return true;
}

// Takes the bands that have draws waiting and draws them; returns whether it
// drew any. While the list grows, drawing thread `thread` starts at its own
// bands and goes round; once it is closed, it takes its own first, then any,
// both in the order of their work, the most first.
bool DrawWaitingGrowingBands(GrowingList& st, int thread, bool closed) {
  bool drew = false;
  if (!closed) {
    // A round that meets the close ends there (as if it drew, so that the
    // caller looks again at once): going on round would leave the bands with
    // the most work, its own among them, for last.
    const int start = OwnBandsFirst(st, thread);
    for (int k = 0; k < st.bands; ++k) {
      drew = DrawGrowingBand(st, start + k < st.bands ? start + k : start + k - st.bands) || drew;
      if (st.closed.load(std::memory_order_relaxed)) return true;
    }
    return drew;
  }
  const int first = OwnBandsFirst(st, thread), last = OwnBandsFirst(st, thread + 1);
  for (int k = 0; k < st.bands; ++k)
    if (st.order[k] >= first && st.order[k] < last) drew = DrawGrowingBand(st, st.order[k]) || drew;
  for (int k = 0; k < st.bands; ++k) drew = DrawGrowingBand(st, st.order[k]) || drew;
  return drew;
}

void WakeGrowingListHelpers(GrowingList& st, bool all = false);

// Counts a piece of whole job k run to the end; the thread that ran its last
// piece lets the bands go on.
void PieceDone(GrowingList& st, int k) {
  if (st.job[k].done.fetch_add(1, std::memory_order_acq_rel) + 1 == st.list->jobs[k].pieces) {
    st.jobsDone.store(k + 1, std::memory_order_seq_cst);
    WakeGrowingListHelpers(st, st.closed.load(std::memory_order_relaxed));
  }
}

// The band that holds row `row` (0..rows-1).
int GrowingBandOf(const GrowingList& st, int row) { return std::min(row / st.bandRows, st.bands - 1); }

// Whether every band over the rows from..to-1 has drawn the first `at` draws.
bool RowsDrawnTo(const GrowingList& st, int from, int to, int at) {
  from = std::max(from, 0);
  to = std::min(to, st.rows);
  if (from >= to) return true;
  for (int band = GrowingBandOf(st, from), last = GrowingBandOf(st, to - 1); band <= last; ++band)
    if (st.band[band].done.load(std::memory_order_acquire) < at) return false;
  return true;
}

// Runs the pieces of whole job k, whose pieces each wait only for the bands
// over the rows they read (the others may still be drawing the draws before
// it), that no thread has taken, whose rows are drawn and that read rows
// a..b-1; at most one when `justOne`. Returns whether it ran any.
bool RunReadyRowPieces(GrowingList& st, int k, int a, int b, bool justOne) {
  const WholeJob& job = st.list->jobs[k];
  GrowingJob& pieces = st.job[k];
  bool ran = false;
  for (int piece = 0; piece < job.pieces; ++piece) {
    const uint64_t bit = uint64_t{1} << piece;
    if ((pieces.taken.load(std::memory_order_relaxed) & bit) != 0) continue;
    int from = 0, to = 0;
    job.rowsRead(job.bytes, piece, &from, &to);
    if (to <= a || from >= b || !RowsDrawnTo(st, from, to, job.at) ||
        (pieces.taken.fetch_or(bit, std::memory_order_relaxed) & bit) != 0)
      continue;
    job.run(job.bytes, piece);
    PieceDone(st, k);
    ran = true;
    if (justOne) break;
  }
  return ran;
}

// Runs the pieces of the first whole job not run yet that read rows of band
// `band`, now drawn up to `at`, when that job's pieces each wait for their own
// rows and every band over their rows is drawn up to it.
void RunRowPiecesOver(GrowingList& st, int band, int at) {
  const int k = st.jobsDone.load(std::memory_order_acquire);
  if (k >= st.jobsGiven.load(std::memory_order_acquire)) return;
  const WholeJob& job = st.list->jobs[k];
  if (!job.rowsRead || at != job.at) return;
  RunReadyRowPieces(st, k, GrowingBandRow(st, band), GrowingBandRow(st, band + 1), false);
}

// Runs pieces of the first whole job not run yet once every band has drawn
// the draws before it; returns whether it ran any. The thread that runs its
// last piece lets the bands go on.
bool RunWholeJobPieces(GrowingList& st) {
  const int k = st.jobsDone.load(std::memory_order_acquire);
  if (k >= st.jobsGiven.load(std::memory_order_acquire)) return false;
  const WholeJob& job = st.list->jobs[k];
  if (job.rowsRead) return RunReadyRowPieces(st, k, INT_MIN, INT_MAX, true);
  if (st.jobsReady.load(std::memory_order_acquire) <= k) {
    for (int band = 0; band < st.bands; ++band)
      if (st.band[band].done.load(std::memory_order_acquire) < job.at) return false;
    // The others may take pieces too. (This store and the next, as the
    // publishing ones, are sequentially consistent, so that it is not still
    // on its way while WakeGrowingListHelpers finds no sleeper: a helper
    // counting itself as one would then miss it and sleep on.) Once the list
    // is closed every sleeper is wanted at once, for this job and for what
    // follows it.
    if (job.pieces > 1) {
      st.jobsReady.store(k + 1, std::memory_order_seq_cst);
      WakeGrowingListHelpers(st, st.closed.load(std::memory_order_relaxed));
    }
  }
  GrowingJob& pieces = st.job[k];
  bool ran = false;
  for (;;) {
    const int piece = pieces.next.fetch_add(1, std::memory_order_relaxed);
    if (piece >= job.pieces) return ran;
    job.run(job.bytes, piece);
    ran = true;
    PieceDone(st, k);
  }
}

// Whether a helper leaves the list: it is closed and no whole job waits to
// run (one that does brings more after it). What others still draw is
// theirs; the drawing thread waits for it.
bool HelperLeaves(const GrowingList& st, std::memory_order order) {
  return st.closed.load(order) && st.jobsDone.load(order) >= st.jobsGiven.load(order);
}

// A helper's part: draws bands as draws are given out (and whole jobs' pieces
// when they may run), until the list is closed and nothing is left to take.
void GrowingListHelper(void* p, int helper) {
  GrowingList& st = *static_cast<GrowingList*>(p);
  for (;;) {
    const bool closed = st.closed.load(std::memory_order_acquire);
    const GrowingStamp seen = StampOf(st, std::memory_order_acquire);
    if (DrawWaitingGrowingBands(st, helper + 1, closed) || RunWholeJobPieces(st)) continue;
    if (closed && HelperLeaves(st, std::memory_order_acquire)) return;
    // Nothing to take: a band others hold is drawn on by them up to what
    // was given out, so only more given out, a job that may run or is done
    // (or the close) brings work. Look again kHelperSpins times before
    // sleeping until more is given out; once the list is closed, longer
    // (kClosedListSpins): what is left (its last whole jobs and the draws
    // after them) wants every thread at once, and a helper that slept would be
    // woken for each of them in turn. Past the first moment offer the core to
    // other threads now and then (on a busy machine they may be the ones
    // holding the bands waited for).
    const int spins = closed ? kClosedListSpins : kHelperSpins;
    int spin = 0;
    while (spin < spins && StampOf(st, std::memory_order_relaxed) == seen &&
           !HelperLeaves(st, std::memory_order_relaxed))
      PauseToWait(spin);
    if (spin < spins) continue;
    std::unique_lock<std::mutex> hold(st.lock);
    st.sleepers.fetch_add(1, std::memory_order_seq_cst);
    const auto more = [&] {
      return HelperLeaves(st, std::memory_order_seq_cst) || !(StampOf(st, std::memory_order_seq_cst) == seen);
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
void WakeGrowingListHelpers(GrowingList& st, bool all) {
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

// Gives out every draw and whole job kept so far (their records are whole).
void GiveOutKeptDraws(GrowingList& st, const BinList& list) {
  st.jobsGiven.store(list.jobCount, std::memory_order_release);
  st.published.store(g_keptDraws, std::memory_order_seq_cst);
  st.waitingPixels = 0;
  WakeGrowingListHelpers(st);
}

// Adds the work of a draw kept on the rows yStart..yEnd-1 (pixels, spread
// evenly over its rows) to the bands it lies on.
void NoteBandWork(GrowingList& st, int yStart, int yEnd, int64_t pixels) {
  yStart = std::max(yStart, 0);
  yEnd = std::min(yEnd, st.rows);
  if (yStart >= yEnd || pixels <= 0) return;
  const int first = yStart / st.bandRows, last = (yEnd - 1) / st.bandRows;
  if (first == last) {
    st.bandWork[first] += static_cast<double>(pixels);
    return;
  }
  const double perRow = static_cast<double>(pixels) / (yEnd - yStart);
  st.bandWork[first] += perRow * (GrowingBandRow(st, first + 1) - yStart);
  st.bandWork[last] += perRow * (yEnd - GrowingBandRow(st, last));
  st.spreadWork[first + 1] += perRow * st.bandRows;
  st.spreadWork[last] -= perRow * st.bandRows;
}

// Orders the bands by the work kept on them, the most first: once the list
// is closed the threads take them so, and a band with much left to draw is
// not the one that every other thread waits for at the end.
void OrderBandsByWork(GrowingList& st) {
  double work[kMaxGrowingBands];
  double spread = 0;
  for (int band = 0; band < st.bands; ++band) {
    spread += st.spreadWork[band];
    work[band] = st.bandWork[band] + spread;
    int k = band;
    for (; k > 0 && work[st.order[k - 1]] < work[band]; --k) st.order[k] = st.order[k - 1];
    st.order[k] = band;
  }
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
  // About eight bands a thread, each of whole steps of rows.
  const int wanted = std::clamp(std::min(DrawThreads() * 8, st.rows / kMinGrowingBandRows), 1, kMaxGrowingBands);
  const int high = (st.rows + wanted - 1) / wanted;
  st.bandRows = std::max(kGrowingBandStep, (high + kGrowingBandStep - 1) / kGrowingBandStep * kGrowingBandStep);
  st.bands = std::max(1, (st.rows + st.bandRows - 1) / st.bandRows);
  std::fill_n(st.bandWork, st.bands, 0.0);
  std::fill_n(st.spreadWork, st.bands + 1, 0.0);
  st.helpers = DrawThreads() - 1;
  st.open = true;
  st.jobsGiven.store(list.jobCount, std::memory_order_relaxed);
  st.published.store(g_keptDraws, std::memory_order_relaxed);
  st.waitingPixels = 0;
  StartHelperJob(st.helpers, GrowingListHelper, &st);
}

// Gives out the rest, draws with the helpers until every band is done and
// every whole job has run, and returns once they have left.
void FinishGrowingList(const BinList& list) {
  GrowingList& st = TheGrowingList();
  const int count = g_keptDraws;
  OrderBandsByWork(st);
  st.jobsGiven.store(list.jobCount, std::memory_order_release);
  st.published.store(count, std::memory_order_seq_cst);
  st.closed.store(true, std::memory_order_seq_cst);
  WakeGrowingListHelpers(st, true);
  const int64_t all = int64_t{count} * st.bands;
  const auto finished = [&](std::memory_order order) {
    return st.drawn.load(order) == all && st.jobsDone.load(order) == list.jobCount;
  };
  for (;;) {
    const GrowingStamp seen = StampOf(st, std::memory_order_acquire);
    const bool drew = DrawWaitingGrowingBands(st, 0, true);
    const bool ran = RunWholeJobPieces(st);
    if (finished(std::memory_order_acquire)) break;
    if (drew || ran) continue;
    // What is left is held by helpers, which draw it up to what was given
    // out: only a whole job that may run or is done brings more to take.
    // Past the first moment offer the core now and then (on a busy machine
    // the helpers may be the ones waiting for it).
    for (int spin = 0; StampOf(st, std::memory_order_relaxed) == seen && !finished(std::memory_order_relaxed);)
      PauseToWait(spin);
  }
  FinishHelperJob();
  for (int band = 0; band < st.bands; ++band) st.band[band].done.store(0, std::memory_order_relaxed);
  for (int k = 0; k < list.jobCount; ++k) {
    st.job[k].next.store(0, std::memory_order_relaxed);
    st.job[k].done.store(0, std::memory_order_relaxed);
    st.job[k].taken.store(0, std::memory_order_relaxed);
  }
  st.published.store(0, std::memory_order_relaxed);
  st.drawn.store(0, std::memory_order_relaxed);
  st.jobsGiven.store(0, std::memory_order_relaxed);
  st.jobsReady.store(0, std::memory_order_relaxed);
  st.jobsDone.store(0, std::memory_order_relaxed);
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
  list.lastTarget = nullptr;
  list.lastTargetIndex = -1;
  list.jobCount = 0;
  list.jobTargetCount = 0;
  list.readCount = 0;
  list.readsOverflow = false;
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
    FinishGrowingList(list);
    EmptyKeptList(list);
    return;
  }
  const int rows = list.yLast - list.yFirst;
  // A few bands per thread, so a thread the machine holds back is covered by
  // the others; little work is drawn on this thread alone.
  int bands = DrawThreads() * 4;
  if (list.pixels < g_minBandedPixels || here) bands = 1;
  bands = std::clamp(std::min(bands, rows / 2), 1, 64);
  // The draws between whole jobs in bands, each job once those before it
  // are drawn.
  int first = 0;
  for (int k = 0; k <= list.jobCount; ++k) {
    const int last = k < list.jobCount ? list.jobs[k].at : count;
    if (first < last) {
      BandJob job{&list, first, last, list.yFirst, rows, bands};
      RunBands(bands, DrawBand, &job);
    }
    if (k < list.jobCount) {
      WholeJob& job = list.jobs[k];
      if (here) {
        for (int piece = 0; piece < job.pieces; ++piece) job.run(job.bytes, piece);
      } else {
        RunBands(job.pieces, RunWholeJobPiece, &job);
      }
    }
    first = last;
  }
  EmptyKeptList(list);
}

}  // namespace

bool KeptDrawsWrite(const PixelStore* store) { return g_keptDraws > 0 && Writes(Bins(), store); }

bool KeptDrawsWriteSinceJob(const PixelStore* store) { return g_keptDraws > 0 && WritesSinceJob(Bins(), store); }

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
  // Which of the list's targets this draw's is (-1: none yet).
  const PixelStore* store = target->store;
  int t = store == list.lastTarget ? list.lastTargetIndex : TargetIndex(list, store);
  // What the draws before a whole job write is drawn before the draws after it.
  if (g_keptDraws > 0 && (list.used + size > kBinBytes || g_keptDraws >= kBinDraws ||
                          (t < 0 && !JoinsAsNew(list, target)) || (readsMore && WritesSinceJob(list, source)))) {
    DrawKeptDraws();
    t = -1;
  }
  if (readsMore && source->drawnOn) NoteRoundRead(source);
  if (source && source->drawnOn) NoteRead(list, source);
  GrowingList& st = TheGrowingList();
  if (st.open) {
    // The draws and jobs before this one are whole now; a job is given out
    // at once, as the bands wait for it.
    if (st.waitingPixels >= kPublishPixels ||
        g_keptDraws - st.published.load(std::memory_order_relaxed) >= kPublishDraws ||
        st.jobsGiven.load(std::memory_order_relaxed) < list.jobCount)
      GiveOutKeptDraws(st, list);
  } else if (list.heavy && list.pixels >= g_minBandedPixels && DrawThreads() > 1) {
    StartGrowingList(list);
  }
  // (Asked for half the distance ahead at a time, not draw by draw.)
  if (list.warmed < list.used + size + kWarmAhead / 2) WarmListAhead(list, list.used, size);
  unsigned char* at = list.bytes + list.used;
  new (at) KeptHeader{rows, static_cast<uint32_t>(spanOffset), shape.count, shape.x1, shape.x2};
  // (Four edges, every image draw's, copied as a block of known size.)
  if (shape.count == 4)
    std::memcpy(at + sizeof(KeptHeader), shape.edges, sizeof(ConvexEdge) * 4);
  else
    std::memcpy(at + sizeof(KeptHeader), shape.edges, sizeof(ConvexEdge) * static_cast<size_t>(shape.count));
  list.draws[g_keptDraws] = KeptDraw{static_cast<uint32_t>(list.used), shape.yStart, shape.yEnd};
  ++g_keptDraws;
  list.used += size;
  if (t < 0) {
    t = list.targetCount++;
    list.targets[t] = store;
    list.width = target->width;
    list.height = target->height;
  }
  list.lastTarget = store;
  list.lastTargetIndex = t;
  list.lastDraw[t] = g_keptDraws - 1;
  list.yFirst = std::min(list.yFirst, shape.yStart);
  list.yLast = std::max(list.yLast, shape.yEnd);
  list.pixels += shape.pixels;
  list.heavy = list.heavy || !light;
  st.waitingPixels += shape.pixels;
  if (st.open) NoteBandWork(st, shape.yStart, shape.yEnd, shape.pixels);
  return at + spanOffset;
}

void* KeepWholeJob(const ImageRec* dst, const PixelStore* source, int pieces, size_t jobBytes, WholeJobFn run,
                   int reserve, JobRowsFn rowsRead) {
  // A job into an empty list runs now, as it would.
  if (g_keptDraws == 0 || !KeepingDraws() || !dst || !dst->isTarget || pieces < 1 || source == dst->store)
    return nullptr;
  // What kept draws worked out from dst's pixels this round would no longer hold.
  if (ReadThisRound(dst->store)) return nullptr;
  BinList& list = Bins();
  const size_t size = RoundUp16(jobBytes);
  if (list.used + size * static_cast<size_t>(1 + reserve) > kBinBytes || list.jobCount + 1 + reserve > kListJobs ||
      list.jobTargetCount + 1 + reserve > kListJobs) {
    DrawKeptDraws();
    return nullptr;
  }
  // Draws kept after it may go on writing source: they wait for it (so it is
  // not noted as read this round).
  GrowingList& st = TheGrowingList();
  // The draws and jobs before this one are whole now.
  if (st.open && (st.published.load(std::memory_order_relaxed) < g_keptDraws ||
                  st.jobsGiven.load(std::memory_order_relaxed) < list.jobCount))
    GiveOutKeptDraws(st, list);
  WarmListAhead(list, list.used, size);
  unsigned char* at = list.bytes + list.used;
  // Its pieces may each wait for their own rows only when those are the rows
  // of the bands (source is one of the list's draw targets) and no kept draw
  // before it sees or changes what they write.
  const bool byRows = rowsRead && pieces <= kMaxRowPieces && source && TargetIndex(list, source) >= 0 &&
                      TargetIndex(list, dst->store) < 0 && !Reads(list, dst->store);
  list.jobs[list.jobCount++] = WholeJob{g_keptDraws, run, at, pieces, byRows ? rowsRead : nullptr};
  list.used += size;
  if (!Writes(list, dst->store)) list.jobTargets[list.jobTargetCount++] = dst->store;
  list.heavy = true;
  return at;
}

}  // namespace render
