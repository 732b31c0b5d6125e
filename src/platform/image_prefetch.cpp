// The pool that decodes a load's pictures ahead (image_prefetch.h). Its
// threads are its own, apart from the renderer's drawing threads: they start
// with the first prefetch and sleep between loads.
#include "platform/image_prefetch.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "archive/file_access.h"
#include "platform/render_internal.h"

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

struct DecodePool {
  std::mutex lock;
  std::condition_variable work, finished;
  std::deque<AheadImage*> queue;
  std::vector<std::thread> threads;
  // Every file named since the last EndImagePrefetch, by path (a path named
  // twice is decoded once, for its first load).
  std::unordered_map<std::string, std::unique_ptr<AheadImage>> byPath;
  int busy = 0;
  // Workers allowed to decode now: threads are kept when the setting drops
  // (a 2-thread run after an 8-thread one), and those past it sit idle.
  int active = 0;
  long taken = 0;
  bool stopping = false;
  int setting = 0;  // SetImageDecodeThreads; 0 the default
  pid_t owner = 0;  // the process whose threads these are

  // A forked copy of the program has none of its parent's threads: it lets
  // go of their records (never joined) and starts its own.
  void ForgetThreadsOfParent() {
    if (owner == getpid()) return;
    if (!threads.empty()) {
      new std::vector<std::thread>(std::move(threads));  // kept, never joined
      threads.clear();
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
    for (std::thread& t : threads) t.join();
    for (auto& [path, image] : byPath) FreeImageRecord(image->rec);
  }

  void Run(int index) {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      work.wait(hold, [this, index] { return stopping || (!queue.empty() && index < active); });
      if (stopping) return;
      AheadImage* image = queue.front();
      queue.pop_front();
      ++busy;
      hold.unlock();
      ImageRec* rec = DecodeImageKeyed(image->bytes.data(), static_cast<int>(image->bytes.size()), image->keyOn,
                                       image->key);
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
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 64);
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

}  // namespace render

using namespace render;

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
    p.work.notify_all();  // one could wake an idle worker past the limit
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
