// The pool that decodes a load's pictures ahead and loads pictures in the
// background (image_prefetch.h). Its threads are its own, apart from the
// renderer's drawing threads: they start with the first prefetch or
// background load and sleep between loads.
#include "platform/image_prefetch.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "archive/file_access.h"
#include "platform/handles.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/render_internal.h"
#include "platform/system.h"

namespace render {
namespace {

// One file named ahead: its bytes until a worker decodes them, then the picture.
struct AheadImage {
  std::vector<uint8_t> bytes;
  bool keyOn = false;
  uint32_t key = 0;
  bool done = false;
  bool taken = false;
  ImageRec* rec = nullptr;
};

// One picture loaded in the background for a pending handle. The game thread
// gives it out and takes it back; a worker fills rec and sets done.
struct BackgroundLoad {
  Handle handle = -1;
  std::string path;
  bool keyOn = false;
  uint32_t key = 0;
  bool cancelled = false;  // its handle was deleted: not read, or dropped when done
  bool done = false;
  ImageRec* rec = nullptr;
};

struct DecodePool {
  std::mutex lock;
  // Workers within the setting wait for work on `work`, those past it on
  // `parked`, so one wake per queued picture reaches a worker that can take it.
  std::condition_variable work, parked, finished;
  std::deque<AheadImage*> queue;
  // Background loads: waiting for a worker, and every one not yet handed back
  // to the game thread (in the order they were started).
  std::deque<BackgroundLoad*> backgroundQueue;
  std::vector<std::unique_ptr<BackgroundLoad>> background;
  std::atomic<int> backgroundDone{0};  // finished and not handed back
  bool holdBackground = false;
  std::vector<std::thread> threads;
  // Every file named since the last EndImagePrefetch, by path (a path named
  // twice is decoded once, for its first load).
  std::unordered_map<std::string, std::unique_ptr<AheadImage>> byPath;
  int busy = 0;  // workers decoding pictures named ahead
  // Workers allowed to decode now: threads are kept when the setting drops
  // (a 2-thread run after an 8-thread one), and those past it sit idle.
  int active = 0;
  long taken = 0;
  bool stopping = false;
  int setting = 0;  // SetImageDecodeThreads; 0 the default
  pid_t owner = 0;  // the process whose threads these are

  // A forked copy of the program has none of its parent's threads: it lets
  // go of their records (never joined) and starts its own. The condition
  // variables still count the parent's threads waiting on them, so that a
  // wake would wait for them: each is made anew over the old one, which is
  // left undestroyed for the same reason.
  void ForgetThreadsOfParent() {
    if (owner == getpid()) return;
    if (!threads.empty()) {
      new std::vector<std::thread>(std::move(threads));  // kept, never joined
      threads.clear();
      new (&work) std::condition_variable;
      new (&parked) std::condition_variable;
      new (&finished) std::condition_variable;
    }
    owner = getpid();
  }

  ~DecodePool() {
    if (owner != getpid()) return;  // a forked copy leaves them to the parent
    {
      std::lock_guard<std::mutex> hold(lock);
      stopping = true;
    }
    work.notify_all();
    parked.notify_all();
    for (std::thread& t : threads) t.join();
    for (auto& [path, image] : byPath) FreeImageRecord(image->rec);
    for (auto& load : background) FreeImageRecord(load->rec);
  }

  // A background load, run by a worker with the lock held on entry and exit.
  void RunBackground(std::unique_lock<std::mutex>& hold) {
    BackgroundLoad* load = backgroundQueue.front();
    backgroundQueue.pop_front();
    ImageRec* rec = nullptr;
    if (!load->cancelled) {
      hold.unlock();
      rec = ReadImageKeyed(load->path.c_str(), load->keyOn, load->key);  // as a load on the game thread
      hold.lock();
    }
    load->rec = rec;
    load->done = true;
    backgroundDone.fetch_add(1, std::memory_order_release);
    finished.notify_all();
  }

  void Run(int index) {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      if (stopping) return;
      const bool waiting = !queue.empty() || !backgroundQueue.empty();
      if (index >= active) {
        // Past the setting: a wake meant for a worker within it is passed on.
        if (waiting) work.notify_one();
        parked.wait(hold);
        continue;
      }
      if (!waiting) {
        work.wait(hold);
        continue;
      }
      // A load waits for the pictures named ahead: they go first.
      if (queue.empty()) {
        RunBackground(hold);
        continue;
      }
      AheadImage* image = queue.front();
      queue.pop_front();
      ++busy;
      hold.unlock();
      ImageRec* rec =
          DecodeImageKeyed(image->bytes.data(), static_cast<int>(image->bytes.size()), image->keyOn, image->key);
      hold.lock();
      image->rec = rec;
      image->done = true;
      std::vector<uint8_t>().swap(image->bytes);
      --busy;
      finished.notify_all();
    }
  }

  void Start(int count) {
    ForgetThreadsOfParent();
    count = std::max(count, 1);
    if (count < active) work.notify_all();  // those now past it go to `parked`
    if (count > active) parked.notify_all();
    active = count;
    while (static_cast<int>(threads.size()) < count) {
      const int index = static_cast<int>(threads.size());
      threads.emplace_back([this, index] { Run(index); });
    }
  }
};

DecodePool& Pool() {
  static DecodePool pool;
  return pool;
}

int DefaultThreads() {
  if (const char* text = std::getenv("GAME_DECODE_THREADS")) {
    const int n = std::atoi(text);
    if (n >= 1) return std::min(n, 64);
  }
  return std::clamp(UsableProcessorCount(), 2, 64);
}

// The switch of SetAsyncLoading, and SetAsyncImageLoads (-1: not read yet
// from GAME_ASYNC_LOADS). Both are game-thread state.
bool g_asyncSwitch = false;
int g_backgroundLoads = -1;

bool BackgroundLoadsAllowed() {
  if (g_backgroundLoads < 0) {
    const char* text = std::getenv("GAME_ASYNC_LOADS");
    g_backgroundLoads = text && std::atoi(text) == 0 && text[0] == '0' ? 0 : 1;
  }
  return g_backgroundLoads == 1;
}

// Hands finished background loads over (all of them, waiting, when `wait`).
void HandOverBackgroundLoads(bool wait) {
  DecodePool& p = Pool();
  if (!wait && p.backgroundDone.load(std::memory_order_acquire) == 0) return;
  std::vector<std::unique_ptr<BackgroundLoad>> ready;
  {
    std::unique_lock<std::mutex> hold(p.lock);
    if (wait) {
      p.finished.wait(hold, [&p] {
        return std::all_of(p.background.begin(), p.background.end(), [](const auto& l) { return l->done; });
      });
    } else if (p.holdBackground) {
      return;
    }
    auto firstLeft =
        std::stable_partition(p.background.begin(), p.background.end(), [](const auto& l) { return !l->done; });
    for (auto it = firstLeft; it != p.background.end(); ++it) ready.push_back(std::move(*it));
    p.background.erase(firstLeft, p.background.end());
    p.backgroundDone.fetch_sub(static_cast<int>(ready.size()), std::memory_order_acq_rel);
  }
  // Outside the lock: handles are the game thread's.
  for (auto& load : ready) {
    if (load->cancelled) {
      FreeImageRecord(load->rec);
    } else if (load->rec == nullptr) {
      // The game cannot tell a failed background load from a deleted handle:
      // one line names the file.
      WriteLog("Image could not be loaded in the background: %s\n", load->path.c_str());
      DropPendingImage(load->handle);  // as a failed load on the game thread, which gives no handle
    } else if (!FillPendingImage(load->handle, load->rec)) {
      FreeImageRecord(load->rec);  // its handle went without a word (a delete by kind)
    }
  }
}

}  // namespace

bool TakePrefetchedImage(const char* path, bool applyColorKey, ImageRec** rec) {
  DecodePool& p = Pool();
  std::unique_lock<std::mutex> hold(p.lock);
  if (p.byPath.empty()) return false;
  const auto it = p.byPath.find(path);
  if (it == p.byPath.end() || it->second->taken) return false;
  AheadImage& image = *it->second;
  uint32_t key = 0;
  const bool keyOn = applyColorKey && ColorKeyInForce(&key);
  // Decoded with another key than this load asks for: the load decodes it itself.
  if (keyOn != image.keyOn || (keyOn && key != image.key)) return false;
  p.finished.wait(hold, [&image] { return image.done; });
  image.taken = true;
  p.taken += 1;
  *rec = image.rec;
  image.rec = nullptr;
  return true;
}

bool AsyncImageLoadWanted() { return g_asyncSwitch && BackgroundLoadsAllowed(); }

Handle StartAsyncImageLoad(const char* path) {
  auto load = std::make_unique<BackgroundLoad>();
  load->path = path;
  load->keyOn = ColorKeyInForce(&load->key);
  load->handle = RegisterPendingImage();
  if (load->handle <= 0) return -1;
  const Handle h = load->handle;
  DecodePool& p = Pool();
  std::lock_guard<std::mutex> hold(p.lock);
  p.Start(ImageDecodeThreads());
  p.backgroundQueue.push_back(load.get());
  p.background.push_back(std::move(load));
  p.work.notify_one();
  return h;
}

void CancelAsyncImageLoad(Handle h) {
  DecodePool& p = Pool();
  std::lock_guard<std::mutex> hold(p.lock);
  for (auto& load : p.background)
    if (load->handle == h) load->cancelled = true;
}

void CancelAllAsyncImageLoads() {
  DecodePool& p = Pool();
  std::lock_guard<std::mutex> hold(p.lock);
  for (auto& load : p.background) load->cancelled = true;
}

void FinishAsyncImageLoads() { HandOverBackgroundLoads(false); }

}  // namespace render

using namespace render;

void SetAsyncLoading(int on) { g_asyncSwitch = on != 0; }

int IsHandleLoading(Handle h) {
  HandOverBackgroundLoads(false);
  return IsHandlePending(h) ? 1 : 0;
}

void SetAsyncImageLoads(int on) { g_backgroundLoads = on != 0 ? 1 : 0; }

int AsyncImageLoadsPending() {
  HandOverBackgroundLoads(false);
  DecodePool& p = Pool();
  std::lock_guard<std::mutex> hold(p.lock);
  return static_cast<int>(
      std::count_if(p.background.begin(), p.background.end(), [](const auto& l) { return !l->cancelled; }));
}

void WaitAsyncImageLoads() { HandOverBackgroundLoads(true); }

void HoldAsyncImageLoads(int hold) {
  DecodePool& p = Pool();
  std::lock_guard<std::mutex> guard(p.lock);
  p.holdBackground = hold != 0;
}

void SetImageDecodeThreads(int threads) { Pool().setting = std::max(threads, 0); }

int ImageDecodeThreads() {
  const int setting = Pool().setting;
  return setting > 0 ? setting : DefaultThreads();
}

void PrefetchImageFiles(const std::vector<std::string>& paths) {
  const int threads = ImageDecodeThreads();
  if (threads <= 1) return;
  DecodePool& p = Pool();
  uint32_t key = 0;
  const bool keyOn = ColorKeyInForce(&key);
  {
    std::lock_guard<std::mutex> hold(p.lock);
    p.Start(threads);
  }
  for (const std::string& path : paths) {
    {
      std::lock_guard<std::mutex> hold(p.lock);
      if (p.byPath.count(path) != 0) continue;
    }
    auto image = std::make_unique<AheadImage>();
    // Read here, in order; a file that cannot be read is left to its load,
    // which reads it again and reports it as before.
    if (!ReadWholeFile(path.c_str(), image->bytes) || image->bytes.empty() || image->bytes.size() > 0x7FFFFFFF)
      continue;
    image->keyOn = keyOn;
    image->key = key;
    std::lock_guard<std::mutex> hold(p.lock);
    p.queue.push_back(image.get());
    p.byPath.emplace(path, std::move(image));
    p.work.notify_one();
  }
}

long PrefetchedImagesTaken() {
  DecodePool& p = Pool();
  std::lock_guard<std::mutex> hold(p.lock);
  return p.taken;
}

void EndImagePrefetch() {
  DecodePool& p = Pool();
  std::unique_lock<std::mutex> hold(p.lock);
  p.queue.clear();  // not started: never decoded
  p.finished.wait(hold, [&p] { return p.busy == 0; });
  for (auto& [path, image] : p.byPath) FreeImageRecord(image->rec);
  p.byPath.clear();
}
