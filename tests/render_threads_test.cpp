// The drawing threads change nothing that is drawn: the render sheet and whole
// stage frames come out pixel for pixel the same, with the same draw-call
// trace, on one thread and on many (with every draw cut into bands, however
// small).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../bench/effect_load.h"
#include "platform/input.h"
#include "platform/render.h"
#include "stage/camera.h"
#include "platform/trace.h"
#include "player/player.h"
#include "render_sheet.h"
#include "support/stage_harness.h"

namespace {

constexpr int kManyThreads = 8;

uint64_t Fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

uint64_t PictureHash(Handle image) {
  int w = 0, h = 0, pitch = 0;
  const uint32_t* p = LockImagePixels(image, &w, &h, &pitch);
  uint64_t hash = 14695981039346656037ull;
  if (!p) return 0;
  hash = Fnv(hash, &w, sizeof w);
  hash = Fnv(hash, &h, sizeof h);
  for (int y = 0; y < h; ++y) hash = Fnv(hash, p + static_cast<intptr_t>(y) * pitch, static_cast<size_t>(w) * 4);
  return hash;
}

// Every recorded call: its name, arguments and the state in force.
uint64_t TraceHash() {
  uint64_t hash = 14695981039346656037ull;
  for (const DrawTraceEntry& e : GetDrawTrace()) {
    hash = Fnv(hash, e.op, std::strlen(e.op));
    hash = Fnv(hash, e.args, std::strlen(e.args));
    const int state[] = {e.target, e.blendMode, e.amount, e.scaleR, e.scaleG, e.scaleB,
                         e.filter, e.clipX1,    e.clipY1, e.clipX2, e.clipY2};
    hash = Fnv(hash, state, sizeof state);
  }
  return hash;
}

// Runs this test again in a child process drawing on `threads` threads (with
// every draw cut into bands when more than one) and returns the hashes it
// wrote. Both runs of a comparison are children, so they start alike (image
// handles included).
std::vector<uint64_t> HashesOfChild(const char* test, int threads) {
  std::vector<uint64_t> hashes;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return hashes;
  self[n] = '\0';
  char path[] = "/tmp/render_threads_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return hashes;
  close(fd);
  const std::string command = "GAME_RENDER_TEST_THREADS=" + std::to_string(threads) + " GAME_RENDER_TEST_OUT='" +
                              path + "' '" + self + "' --gtest_filter=RenderThreads." + test + " > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  if (FILE* f = std::fopen(path, "rb")) {
    uint64_t h;
    while (std::fread(&h, sizeof h, 1, f) == 1) hashes.push_back(h);
    std::fclose(f);
  }
  std::remove(path);
  if (status != 0) hashes.clear();
  return hashes;
}

// In the child: draws on the threads asked for, writes the hashes and says so.
bool WroteHashesAsChild(std::vector<uint64_t> (*run)()) {
  const char* out = std::getenv("GAME_RENDER_TEST_OUT");
  const char* threads = std::getenv("GAME_RENDER_TEST_THREADS");
  if (!out || !threads) return false;
  const int count = std::atoi(threads);
  SetRenderThreadCount(count);
  SetRenderBandMinimum(count > 1 ? 0 : -1);
  const std::vector<uint64_t> hashes = run();
  if (FILE* f = std::fopen(out, "wb")) {
    std::fwrite(hashes.data(), sizeof hashes[0], hashes.size(), f);
    std::fclose(f);
  }
  return true;
}

void ExpectSameOnOneThreadAndOnMany(const char* test, size_t size, const char* (*what)(size_t)) {
  const std::vector<uint64_t> one = HashesOfChild(test, 1);
  const std::vector<uint64_t> many = HashesOfChild(test, kManyThreads);
  ASSERT_EQ(one.size(), size);
  ASSERT_EQ(many.size(), size);
  for (size_t i = 0; i < size; ++i) EXPECT_EQ(one[i], many[i]) << what(i) << " (entry " << i << ")";
}

// The sheet's picture, its draw-call trace and the number of calls.
std::vector<uint64_t> SheetHashes() {
  SetDrawTraceEnabled(true);
  const Handle sheet = DrawRenderSheet(::testing::TempDir(), false);
  std::vector<uint64_t> out = {PictureHash(sheet), TraceHash(), GetDrawTrace().size()};
  SetDrawTraceEnabled(false);
  DeleteAllImages(0);
  return out;
}

TEST(RenderThreads, RenderSheetIsTheSameOnOneThreadAndOnMany) {
  if (WroteHashesAsChild(SheetHashes)) return;
  ExpectSameOnOneThreadAndOnMany("RenderSheetIsTheSameOnOneThreadAndOnMany", 3, [](size_t i) {
    const char* names[3] = {"picture", "draw-call trace", "number of calls"};
    return names[i];
  });
}

// Stage 2 with the character walking right, a full effect pool refilled
// before every frame and the screen's radial burst at times: per frame, the
// hash of the frame's draw-call trace and of the presented back buffer.
constexpr int kStageFrames = 16;

std::vector<uint64_t> StageFrameHashes() {
  std::vector<uint64_t> out;
  if (!StartStageHarness(true)) return out;
  EnterStageDirect(2, 0, 0, 0);
  RunStageFrames(2, PAD_BIT_RIGHT);
  for (int frame = 0; frame < kStageFrames; ++frame) {
    effect_load::Refill(player.x, player.y - 40, frame);
    if (frame % 8 == 0) {
      screenEffectKind = SCREEN_FX_POINT;
      screenEffectFrames = 12;
      screenEffectX = 400;
      screenEffectY = 225;
    }
    SetDrawTraceEnabled(true);
    RunStageFrames(1, PAD_BIT_RIGHT);
    out.push_back(TraceHash());
    SetDrawTraceEnabled(false);
    out.push_back(PictureHash(BACK_BUFFER));
  }
  return out;
}

TEST(RenderThreads, StageFramesAreTheSameOnOneThreadAndOnMany) {
  if (WroteHashesAsChild(StageFrameHashes)) return;
  ExpectSameOnOneThreadAndOnMany("StageFramesAreTheSameOnOneThreadAndOnMany", 2 * kStageFrames,
                                 [](size_t i) { return i % 2 == 0 ? "a frame's draw-call trace" : "a frame's picture"; });
}

}  // namespace
