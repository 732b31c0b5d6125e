// The player's path: the pictures the pause menu and the gallery load in the
// background (topicPicture). Each one the game asks for is followed from the
// frame of its load: it must be handed over within the bound, hold exactly
// the pixels a load of the same file on the game thread gives, and never be
// drawn while it is still loading. On good data no such picture may fail; on
// the damaged copy a picture that fails logs one line naming its file and
// draws nothing. The game's draw calls are seen through the draw trace, which
// is on only for the frames of the pause menu and the gallery.
//
// A seeded share of the pictures is held back for a while, as a slow disk
// would: the game goes on while they load, the pause menu shuts, the stage is
// left or retried. Those frames do not count against the bound, which is on
// the decoding pool and the hand-over.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frontend/frontend_state.h"
#include "frontend/pause_pages.h"
#include "platform/handles.h"
#include "platform/image_prefetch.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "soak.h"

namespace {

// The picture the game asked for last.
struct Request {
  Handle handle = -1;
  std::string path;      // as the game named it ("" when its load was not seen)
  int64_t askedAt = -1;  // frame of the load; -1: none open
  int64_t handedAt = -1;
  int64_t heldUntil = -1;    // its hand-over held back until this frame (-1: not held)
  int64_t countFrom = -1;    // the frame from which the bound counts
  bool seenClosing = false;  // the menu began to close while it was loading
};

// The share of the pictures held back, and for how many frames.
constexpr double kHeldShare = 0.4;
constexpr int kHeldFrames[2] = {30, 120};

// A load of the file on the game thread: failed, or the picture's digest.
struct Expected {
  bool loads = false;
  int width = 0, height = 0;
  uint64_t digest = 0;
};

struct Watch {
  bool on = false;
  int bound = 0;
  uint64_t seed = 0;
  bool holding = false;      // background hand-overs held back (HoldAsyncImageLoads)
  bool heldForGood = false;  // the test-only fault: never let go
  Request r;
  Handle lastTopic = 0;
  std::map<std::string, Expected> expected;
  bool traceOn = false;
  bool wasPaused = false;
  // Tallies for the report.
  int64_t asked = 0, held = 0, handed = 0, drawn = 0, replaced = 0, failed = 0, unseenLoads = 0;
  int64_t closingsWhileLoading = 0, stageChangesWhileLoading = 0;
  std::vector<int> handOverFrames, drawFrames;
  int64_t slowestAt = -1;
  int slowest = -1;
} watch;

// The log lines since the frame the open picture was asked for (the lines of
// the current frame when none is open), from the log check's sink.
std::mutex linesMutex;
std::vector<std::string> recentLines;

uint64_t Digest(const uint32_t* pixels, int w, int h, int pitch) {
  uint64_t d = 0xCBF29CE484222325ull ^ (static_cast<uint64_t>(w) << 32 | static_cast<uint32_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d = (d ^ pixels[static_cast<size_t>(y) * pitch + x]) * 0x100000001B3ull;
  return d;
}

bool DigestOf(Handle h, int* w, int* ht, uint64_t* d) {
  int pitch = 0;
  const uint32_t* pixels = LockImagePixels(h, w, ht, &pitch);
  if (pixels == nullptr) return false;
  *d = Digest(pixels, *w, *ht, pitch);
  return true;
}

// What a load of `path` on the game thread gives (the asynchronous switch is
// off between frames: the game turns it on only around its own loads).
const Expected& ExpectedFor(const std::string& path) {
  auto it = watch.expected.find(path);
  if (it != watch.expected.end()) return it->second;
  Expected e;
  const Handle h = LoadImageFile(path.c_str());
  if (h > 0) {
    e.loads = DigestOf(h, &e.width, &e.height, &e.digest);
    DeleteImage(h);
  }
  return watch.expected.emplace(path, e).first->second;
}

int LinesNaming(const std::string& path) {
  std::lock_guard<std::mutex> lock(linesMutex);
  return static_cast<int>(std::count_if(recentLines.begin(), recentLines.end(), [&path](const std::string& line) {
    return line.find(path) != std::string::npos;
  }));
}

// The image handle among a traced draw's arguments (handles are far larger
// than any coordinate: their generation sits above bit 20).
bool ArgsName(const char* args, Handle h) {
  char token[24];
  std::snprintf(token, sizeof token, "%d", h);
  const size_t n = std::strlen(token);
  for (const char* p = args; (p = std::strstr(p, token)) != nullptr; p += n) {
    const bool startOk = p == args || p[-1] == ',';
    const bool endOk = p[n] == '\0' || p[n] == ',';
    if (startOk && endOk) return true;
  }
  return false;
}

bool Open() { return watch.r.askedAt >= 0; }
bool Awaited() { return Open() && watch.r.handedAt < 0; }

void Hold(bool on) {
  if (watch.heldForGood || on == watch.holding) return;
  HoldAsyncImageLoads(on ? 1 : 0);
  watch.holding = on;
}

// Follows no picture any more.
void Reset() {
  watch.r = Request{};
  Hold(false);
}

void Ask(Handle h, const std::string& path, int64_t frame) {
  Reset();
  Request& r = watch.r;
  r.handle = h;
  r.path = path;
  r.askedAt = r.countFrom = frame;
  SoakRandom rng(SoakMix(watch.seed, 0x51D0000ull + static_cast<uint64_t>(watch.asked)));
  if (rng.Chance(kHeldShare)) {
    r.heldUntil = r.countFrom = frame + rng.Between(kHeldFrames[0], kHeldFrames[1]);
    Hold(true);
    ++watch.held;
  }
  ++watch.asked;
}

// Another picture was asked for in its place (which cancels its load).
void Withdraw(int64_t* whileLoading) {
  if (Awaited()) ++*whileLoading;
  Reset();
}

const char* PathOrUnknown() { return watch.r.path.empty() ? "(a load the trace did not see)" : watch.r.path.c_str(); }

}  // namespace

void StartSoakPictureWatch(int boundFrames, uint64_t seed) {
  watch.on = true;
  watch.bound = boundFrames;
  watch.seed = seed;
  watch.lastTopic = topicPicture;
}

void StopSoakPictureWatch() {
  Reset();
  if (watch.traceOn) SetDrawTraceEnabled(false);
  watch.traceOn = false;
  watch.on = false;
}

bool SoakPictureWatchOn() { return watch.on; }

void NoteSoakLogLine(const char* line) {
  if (!watch.on) return;
  std::lock_guard<std::mutex> lock(linesMutex);
  if (recentLines.size() < 100000) recentLines.push_back(line);
}

void BeforeSoakFrame() {
  if (!watch.on) return;
  if (!Open()) {
    std::lock_guard<std::mutex> lock(linesMutex);
    recentLines.clear();
  }
  watch.wasPaused = gameState == STATE_STAGE && stagePaused != 0;
  // Only the pause menu and the gallery load and draw these pictures.
  const bool want = watch.wasPaused || gameState == STATE_GALLERY;
  if (want) SetDrawTraceEnabled(true);  // also clears the last frame's entries
  watch.traceOn = want;
}

bool SoakPictureLoading() { return watch.on && Awaited(); }
bool SoakPicturePaced() { return watch.on && Awaited() && !watch.holding; }

void HoldSoakPicturesForGood() {
  Hold(true);
  watch.heldForGood = true;
}

// The soak enters a stage itself, running frames of the title and the menus
// that are not followed here: a picture still loading is followed on from the
// next frame of play, as if asked for then (the stage's pictures take the
// game thread for the whole entry while the picture loads on).
void SoakPicturesAcrossEntry(int64_t nextFrame) {
  if (!watch.on || !Open()) return;
  if (Awaited()) {
    ++watch.stageChangesWhileLoading;
    watch.r.countFrom = std::max(watch.r.countFrom, nextFrame);
  } else {
    Reset();
  }
  watch.lastTopic = topicPicture;
}

namespace {

void CheckFrame(int64_t frame) {
  Request& r = watch.r;
  // What the frame's trace shows: the last picture loaded, whole deletes, and
  // whether the awaited handle was drawn or deleted.
  std::string loaded;
  bool deletedAll = false, deleted = false, drew = false;
  if (watch.traceOn) {
    for (const DrawTraceEntry& e : GetDrawTrace()) {
      if (std::strcmp(e.op, "LoadImageFile") == 0) {
        loaded = e.args;
      } else if (std::strcmp(e.op, "DeleteAllImages") == 0) {
        deletedAll = true;
      } else if (Open() && std::strcmp(e.op, "DeleteImage") == 0 && ArgsName(e.args, r.handle)) {
        deleted = true;
      } else if (Open() && std::strncmp(e.op, "Draw", 4) == 0 && ArgsName(e.args, r.handle)) {
        drew = true;
      }
    }
  }
  const bool paused = gameState == STATE_STAGE && stagePaused != 0;
  if (Awaited() && !r.seenClosing && watch.wasPaused && (!paused || pausePage == PAUSE_CLOSING)) {
    r.seenClosing = true;
    ++watch.closingsWhileLoading;
  }
  // A picture drawn while it still loads draws nothing where the page wants it.
  if (Open() && drew && IsHandlePending(r.handle))
    SoakFail("the picture %s (handle %d, asked for at frame %" PRId64 ") was drawn while still loading",
             PathOrUnknown(), r.handle, r.askedAt);

  if (topicPicture != watch.lastTopic) {
    if (Open()) Withdraw(&watch.replaced);
    watch.lastTopic = topicPicture;
    if (topicPicture > 0) {
      if (loaded.empty()) ++watch.unseenLoads;
      Ask(topicPicture, loaded, frame);
    }
  }
  if (!Open()) return;
  if (r.heldUntil >= 0 && frame >= r.heldUntil) Hold(false);  // handed over from the next frame on

  if (GetHandleKind(r.handle) != HandleKind::Image) {
    if (deletedAll || deleted) {
      Reset();  // the game deleted it (leaving the game)
      return;
    }
    if (r.handedAt >= 0)
      SoakFail("the picture %s (handle %d) went away after it was handed over at frame %" PRId64, PathOrUnknown(),
               r.handle, r.handedAt);
    // Its load failed: the file must fail on the game thread too, and the
    // failure is told in one log line.
    if (r.path.empty()) SoakFail("a picture whose load the trace did not see failed (handle %d)", r.handle);
    const int lines = LinesNaming(r.path);
    const Expected& e = ExpectedFor(r.path);
    if (e.loads)
      SoakFail("the picture %s (asked for at frame %" PRId64 ") failed in the background but loads on the game thread",
               r.path.c_str(), r.askedAt);
    if (lines != 1)
      SoakFail("the bad picture %s (asked for at frame %" PRId64 ") logged %d lines naming it, not one", r.path.c_str(),
               r.askedAt, lines);
    ++watch.failed;
    Reset();
    return;
  }

  if (r.handedAt < 0 && !IsHandlePending(r.handle)) {
    r.handedAt = frame;
    const int took = static_cast<int>(frame - r.countFrom);
    watch.handOverFrames.push_back(took);
    ++watch.handed;
    if (took > watch.slowest) {
      watch.slowest = took;
      watch.slowestAt = r.askedAt;
    }
    if (!r.path.empty()) {
      int w = 0, h = 0;
      uint64_t d = 0;
      if (!DigestOf(r.handle, &w, &h, &d))
        SoakFail("the picture %s was handed over at frame %" PRId64 " without pixels", r.path.c_str(), frame);
      const Expected& e = ExpectedFor(r.path);
      if (!e.loads)
        SoakFail("the picture %s loaded in the background (handed over at frame %" PRId64
                 ") but fails on the game thread",
                 r.path.c_str(), frame);
      if (w != e.width || h != e.height || d != e.digest)
        SoakFail("the picture %s handed over at frame %" PRId64
                 " (%dx%d) is not what a load on the game thread "
                 "gives (%dx%d)%s",
                 r.path.c_str(), frame, w, h, e.width, e.height,
                 w == e.width && h == e.height ? ": its pixels differ" : "");
    }
  } else if (r.handedAt < 0 && frame - r.countFrom > watch.bound) {
    SoakFail("the picture %s (handle %d) asked for at frame %" PRId64 " is still loading %" PRId64
             " frames later (bound %d%s)",
             PathOrUnknown(), r.handle, r.askedAt, frame - r.countFrom, watch.bound,
             r.heldUntil >= 0 ? ", counted from the end of its hold" : "");
  }
  if (drew && r.handedAt >= 0) {
    // Followed no further once on screen.
    watch.drawFrames.push_back(static_cast<int>(frame - r.countFrom));
    ++watch.drawn;
    Reset();
  } else if (r.handedAt >= 0 && !paused && gameState != STATE_GALLERY) {
    Reset();  // handed over after its page was left: nothing more to see
  }
}

}  // namespace

void AfterSoakFrame(int64_t frame) {
  if (!watch.on) return;
  CheckFrame(frame);
  // Off between frames: the soak's own stage entries are not traced.
  if (watch.traceOn) SetDrawTraceEnabled(false);
  watch.traceOn = false;
}

namespace {

void PrintFrames(const char* what, std::vector<int> v) {
  if (v.empty()) {
    std::printf("soak: pictures %s: none\n", what);
    return;
  }
  std::sort(v.begin(), v.end());
  std::printf("soak: pictures %s after (frames): median %d, 99th percentile %d, slowest %d\n", what, v[v.size() / 2],
              v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back());
}

}  // namespace

void PrintSoakPictureSummary() {
  std::printf("soak: background pictures: %" PRId64 " asked for (%" PRId64 " held back %d to %d frames), %" PRId64
              " handed over (bound %d frames), %" PRId64 " drawn, %" PRId64
              " bad ones dropped with one log line; while one was loading: %" PRId64 " replaced by the next, %" PRId64
              " pause-menu closings, %" PRId64 " stage changes by the soak\n",
              watch.asked, watch.held, kHeldFrames[0], kHeldFrames[1], watch.handed, watch.bound, watch.drawn,
              watch.failed, watch.replaced, watch.closingsWhileLoading, watch.stageChangesWhileLoading);
  PrintFrames("handed over", watch.handOverFrames);
  PrintFrames("drawn", watch.drawFrames);
  if (watch.slowest >= 0)
    std::printf("soak: slowest hand-over %d frames after it could be (asked for at frame %" PRId64 ")\n", watch.slowest,
                watch.slowestAt);
  if (watch.unseenLoads > 0)
    std::printf("soak: %" PRId64 " pictures were asked for on frames without the trace\n", watch.unseenLoads);
}
