// The drawing threads: a large draw or filter is cut into bands of rows (or
// columns) that the drawing threads work on at once, the calling thread
// among them. Every band writes only its own pixels and computes them exactly
// as one thread would, so the picture does not depend on the thread count.
#pragma once

#include <xmmintrin.h>

#include <cstdint>
#include <thread>
#include <type_traits>

namespace render {

// How many threads draw (the calling one included), 1..kMaxDrawThreads, once
// they are set up (0 before).
extern int g_drawThreads;
// Sets the drawing threads up as GAME_RENDER_THREADS asks (or for the cores)
// and returns their count.
int SetUpDrawThreads();

// How many threads draw (the calling one included), 1..kMaxDrawThreads. Asked
// for every draw: inline, one load once they are set up.
inline int DrawThreads() { return g_drawThreads > 0 ? g_drawThreads : SetUpDrawThreads(); }
constexpr int kMaxDrawThreads = 16;

// Runs fn(ctx, band) for every band 0..bands-1 on the drawing threads and
// returns when all are done. Called from the drawing thread only.
using BandFn = void (*)(void* ctx, int band);
void RunBands(int bands, BandFn fn, void* ctx);

// Posts fn(ctx, job) for every job 0..jobs-1 to the other drawing threads and
// returns at once; FinishHelperJob then does on this thread what no other has
// taken yet and returns when every job is done. Between the two no other work
// may be given to the drawing threads. Called from the drawing thread only,
// with more than one drawing thread set.
void StartHelperJob(int jobs, BandFn fn, void* ctx);
void FinishHelperJob();

// How many pauses a helper with nothing to draw looks for more work before it
// sleeps: a moment, or longer while the work it came from is still being
// finished; past the first moment it offers its core every kSpinsPerYield.
constexpr int kHelperSpins = 2000;
constexpr int kHelperHeldSpins = 8000;
constexpr int kSpinsPerYield = 64;

// One pause of a thread that waits for others: past the first kHelperSpins
// (counted in spin) it offers its core every kSpinsPerYield.
inline void PauseToWait(int& spin) {
  _mm_pause();
  if (++spin > kHelperSpins && spin % kSpinsPerYield == 0) std::this_thread::yield();
}

// Work below this many pixels is not worth waking the other threads for
// (SetRenderBandMinimum changes it for tests).
constexpr int64_t kMinBandedPixels = 24 * 1024;
extern int64_t g_minBandedPixels;

// How many pieces ForBands cuts count rows (or columns) of work into: 1
// when the work (pixels) is not worth the other threads, else a few per
// thread, each at least minPiece long.
inline int BandPieces(int count, int64_t pixels, int minPiece) {
  // Small work (most draws) is done at once, without asking for the threads.
  const int threads = count < 2 * minPiece || pixels < g_minBandedPixels ? 1 : DrawThreads();
  if (threads <= 1) return 1;
  // A few pieces per thread, so a thread that the machine holds back is
  // covered by the others.
  int pieces = threads * 3;
  const int64_t byWork = pixels / (kMinBandedPixels / 4);
  if (g_minBandedPixels >= kMinBandedPixels && pieces > byWork) pieces = static_cast<int>(byWork);
  if (pieces > count / minPiece) pieces = count / minPiece;
  return pieces < 2 ? 1 : pieces;
}

// The first row (or column) of piece `piece` of `pieces` over first..first+count-1.
inline int PieceStart(int first, int count, int piece, int pieces) {
  return first + static_cast<int>(static_cast<int64_t>(count) * piece / pieces);
}

// Calls part(first, last) over pieces of first..last-1 that together cover it
// once, on several threads when pixels (the work, in pixels) is large enough.
// Pieces are at least minPiece long. part must only write what its piece owns.
template <class F>
void ForBands(int first, int last, int64_t pixels, int minPiece, F&& part) {
  const int count = last - first;
  const int pieces = BandPieces(count, pixels, minPiece);
  if (pieces <= 1) {
    if (count > 0) part(first, last);
    return;
  }
  struct Ctx {
    std::remove_reference_t<F>* part;
    int first, count, pieces;
  } ctx{&part, first, count, pieces};
  RunBands(
      pieces,
      [](void* p, int band) {
        const Ctx& c = *static_cast<const Ctx*>(p);
        const int a = PieceStart(c.first, c.count, band, c.pieces);
        const int b = PieceStart(c.first, c.count, band + 1, c.pieces);
        if (a < b) (*c.part)(a, b);
      },
      &ctx);
}

}  // namespace render
