// The drawing threads (render_workers.h) and the setting of their count.
#include "platform/render_workers.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/render.h"
#include "platform/render_bins.h"
#include "platform/system.h"

namespace render {

int64_t g_minBandedPixels = kMinBandedPixels;

namespace {

// The helpers wait for a job, take bands from a shared counter until none is
// left, and wait again. A job's description changes only while no helper is
// inside one (busy == 0), so a helper never takes a band of one job with the
// routine of another. A wake costs the waker a system call and more for
// each thread it wakes: the drawing thread wakes one sleeping helper for a
// job, and that helper wakes the others.
//
// Jobs come in bursts: a helper that finds none looks for the next one for a
// moment before it sleeps, and for longer while the posting thread still
// finishes the last one. A helper that ran out of bands early (those left are
// others') is then still awake for the job that follows at once (the present
// after a frame), which the posting thread would otherwise wake it for and
// mostly draw alone meanwhile. While it waits that longer, it offers its core
// to other threads now and then (on a busy machine they may be the ones
// finishing the job).

struct Workers {
  std::mutex lock;
  std::condition_variable wake;  // a job was posted, or stop
  std::condition_variable idle;  // the last band of a job is done, or a helper left a job
  std::vector<std::thread> helpers;
  // The job, written under the lock while busy == 0.
  BandFn fn = nullptr;
  void* ctx = nullptr;
  int bands = 0;
  // Jobs posted: changed under the lock, read without it by the helpers' spin.
  std::atomic<uint64_t> generation{0};
  int busy = 0;             // helpers inside the current job (under the lock)
  int sleepers = 0;         // helpers waiting for a job (under the lock)
  int helperBands = 0;      // bands the posting thread leaves to the helpers at first (under the lock)
  bool wokeOthers = false;  // a woken helper has woken the others for this job (under the lock)
  bool stop = false;
  std::atomic<bool> finishing{false};  // the posting thread has not seen the posted job done yet
  std::atomic<int> next{0};            // the next band to take
  std::atomic<int> remaining{0};       // bands not done yet

  ~Workers() { Stop(); }

  void Stop() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stop = true;
    }
    wake.notify_all();
    for (std::thread& t : helpers) t.join();
    helpers.clear();
    stop = false;
  }

  // Takes bands of the current job until none is left.
  void Work(BandFn f, void* c, int n) {
    for (;;) {
      const int band = next.fetch_add(1, std::memory_order_relaxed);
      if (band >= n) return;
      f(c, band);
      if (remaining.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard<std::mutex> hold(lock);
        idle.notify_all();
      }
    }
  }

  void HelperMain() {
    uint64_t seen = 0;
    {
      std::lock_guard<std::mutex> hold(lock);
      seen = generation.load(std::memory_order_relaxed);
    }
    for (;;) {
      for (int spin = 0, held = 0; generation.load(std::memory_order_relaxed) == seen; _mm_pause()) {
        if (held < kHelperHeldSpins && finishing.load(std::memory_order_relaxed)) {
          if (++held % kSpinsPerYield == 0) std::this_thread::yield();
        } else if (++spin >= kHelperSpins) {
          break;
        }
      }
      BandFn f;
      void* c;
      int n;
      bool wakeOthers = false;
      {
        std::unique_lock<std::mutex> hold(lock);
        bool slept = false;
        while (!stop && generation.load(std::memory_order_relaxed) == seen) {
          ++sleepers;
          wake.wait(hold);
          --sleepers;
          slept = true;
        }
        if (stop) return;
        seen = generation.load(std::memory_order_relaxed);
        f = fn;
        c = ctx;
        n = bands;
        ++busy;
        // The first woken for this job wakes the others still asleep, when
        // there are bands enough for them.
        wakeOthers = slept && !wokeOthers && sleepers > 0 && helperBands > 1;
        wokeOthers = wokeOthers || wakeOthers;
      }
      if (wakeOthers) wake.notify_all();
      Work(f, c, n);
      {
        std::lock_guard<std::mutex> hold(lock);
        --busy;
      }
      idle.notify_all();
    }
  }

  void Start(int count) {
    Stop();
    g_drawThreads = count;
    for (int i = 1; i < count; ++i) helpers.emplace_back([this] { HelperMain(); });
  }

  // Posts a job for the helpers and returns at once. helperShare: the bands
  // left to them while the posting thread does other work first (n when it
  // takes none until Finish, n - 1 when it goes straight to Finish).
  void Post(int n, BandFn f, void* c, int helperShare) {
    bool asleep = false;
    {
      std::unique_lock<std::mutex> hold(lock);
      idle.wait(hold, [&] { return busy == 0; });
      fn = f;
      ctx = c;
      bands = n;
      next.store(0, std::memory_order_relaxed);
      remaining.store(n, std::memory_order_relaxed);
      generation.fetch_add(1, std::memory_order_relaxed);
      finishing.store(true, std::memory_order_relaxed);
      wokeOthers = false;
      helperBands = helperShare;
      asleep = sleepers > 0;
    }
    if (asleep) wake.notify_one();  // it wakes the others (HelperMain)
  }

  // Takes what no helper took of the posted job and returns when all of it is done.
  void Finish() {
    Work(fn, ctx, bands);
    for (int spin = 0; spin < 4000 && remaining.load(std::memory_order_acquire) != 0; ++spin) _mm_pause();
    if (remaining.load(std::memory_order_acquire) != 0) {
      std::unique_lock<std::mutex> hold(lock);
      idle.wait(hold, [&] { return remaining.load(std::memory_order_acquire) == 0; });
    }
    finishing.store(false, std::memory_order_relaxed);
  }
};

Workers& W() {
  static Workers w;
  return w;
}

// More drawing threads than the processors we may run on would only take
// turns on them.
int CoresToUse() { return std::clamp(UsableProcessorCount(), 1, 8); }

void Apply(int count) {
  Workers& w = W();
  const int n = std::clamp(count <= 0 ? CoresToUse() : count, 1, kMaxDrawThreads);
  if (n != g_drawThreads) w.Start(n);
}

}  // namespace

constinit int g_drawThreads = 0;

int SetUpDrawThreads() {
  if (g_drawThreads == 0) {
    const char* env = std::getenv("GAME_RENDER_THREADS");
    Apply(env ? std::atoi(env) : 0);
  }
  return g_drawThreads;
}

void RunBands(int bands, BandFn fn, void* ctx) {
  if (bands <= 0) return;
  if (bands == 1 || DrawThreads() <= 1) {
    for (int b = 0; b < bands; ++b) fn(ctx, b);
    return;
  }
  if (KeptDrawsUnderway()) FlushDraws();  // the threads are the list's until it is drawn
  W().Post(bands, fn, ctx, bands - 1);
  W().Finish();
}

void StartHelperJob(int jobs, BandFn fn, void* ctx) { W().Post(jobs, fn, ctx, jobs); }

void FinishHelperJob() { W().Finish(); }

}  // namespace render

void SetRenderThreadCount(int count) {
  render::FlushDraws();
  render::Apply(count);
}

int GetRenderThreadCount() { return render::DrawThreads(); }

void SetRenderBandMinimum(int pixels) {
  render::FlushDraws();
  render::g_minBandedPixels = pixels < 0 ? render::kMinBandedPixels : pixels;
}
