// The drawing threads change nothing that is drawn: the render sheet and whole
// stage frames come out pixel for pixel the same, with the same draw-call
// trace, on one thread and on many (with every draw cut into bands, however
// small, and small draws gathered and drawn together in bands). Each point
// where gathered draws must be drawn first (a read, a filter, a change of
// target, a deletion...) has its own case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../bench/effect_load.h"
#include "frame/game_state.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "render_sheet.h"
#include "stage/camera.h"
#include "support/processors.h"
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
std::vector<uint64_t> HashesOfChild(const char* test, int threads, bool bandEverything = true) {
  std::vector<uint64_t> hashes;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return hashes;
  self[n] = '\0';
  char path[] = "/tmp/render_threads_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return hashes;
  close(fd);
  const std::string command = "GAME_RENDER_TEST_THREADS=" + std::to_string(threads) +
                              " GAME_RENDER_TEST_BANDS=" + (bandEverything ? "all" : "large") +
                              " GAME_RENDER_TEST_OUT='" + path + "' '" + self + "' --gtest_filter=RenderThreads." +
                              test + " > /dev/null 2>&1";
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
  const char* bands = std::getenv("GAME_RENDER_TEST_BANDS");
  SetRenderBandMinimum(count > 1 && bands && std::strcmp(bands, "all") == 0 ? 0 : -1);
  const std::vector<uint64_t> hashes = run();
  if (FILE* f = std::fopen(out, "wb")) {
    std::fwrite(hashes.data(), sizeof hashes[0], hashes.size(), f);
    std::fclose(f);
  }
  return true;
}

// One thread against many, with every draw banded and with only large work
// banded (small gathered draws then drawn on one thread, large ones in bands).
void ExpectSameOnOneThreadAndOnMany(const char* test, size_t size, const char* (*what)(size_t)) {
  const std::vector<uint64_t> one = HashesOfChild(test, 1);
  ASSERT_EQ(one.size(), size);
  for (const bool bandEverything : {true, false}) {
    const std::vector<uint64_t> many = HashesOfChild(test, kManyThreads, bandEverything);
    ASSERT_EQ(many.size(), size);
    for (size_t i = 0; i < size; ++i)
      EXPECT_EQ(one[i], many[i]) << what(i) << " (entry " << i << ")" << (bandEverything ? "" : ", large work banded");
  }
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
  ResetGameState();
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
  ExpectSameOnOneThreadAndOnMany("StageFramesAreTheSameOnOneThreadAndOnMany", 2 * kStageFrames, [](size_t i) {
    return i % 2 == 0 ? "a frame's draw-call trace" : "a frame's picture";
  });
}

// ---- Points where gathered draws are drawn first ---------------------------

// A picture with alpha: a soft disc of colours, n x n.
Handle MakeSprite(int n, uint32_t tint) {
  std::vector<uint32_t> px(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int d2 = (2 * x - n + 1) * (2 * x - n + 1) + (2 * y - n + 1) * (2 * y - n + 1);
      const uint32_t a = d2 < n * n / 2 ? 255u : (d2 < n * n ? 140u : 0u);
      px[static_cast<size_t>(y) * n + x] = (a << 24) | ((static_cast<uint32_t>(x * 255 / n) << 16) ^ tint) |
                                           (static_cast<uint32_t>(y * 255 / n) << 8) | 0x40u;
    }
  return CreateImageFromPixels(px.data(), n, n, n);
}

Handle MakeTarget(bool alpha) {
  SetCreateWithAlphaFlag(alpha ? 1 : 0);
  const Handle t = CreateRenderTarget(200, 120);
  SetCreateWithAlphaFlag(0);
  return t;
}

// A glow, n x n: an opaque core and a soft ring in a wide fully clear field,
// so large 3-D squares of it skip most of their pieces.
Handle MakeGlow(int n, uint32_t tint) {
  std::vector<uint32_t> px(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int d2 = (2 * x - n + 1) * (2 * x - n + 1) + (2 * y - n + 1) * (2 * y - n + 1);
      const uint32_t a = d2 < n * n / 36 ? 255u : (d2 < n * n / 16 ? 110u : 0u);
      px[static_cast<size_t>(y) * n + x] = (a << 24) | (0xC08040u ^ tint) | static_cast<uint32_t>(x * 255 / n);
    }
  return CreateImageFromPixels(px.data(), n, n, n);
}

// A target with alpha, clear but for one glow at its middle (the current
// target afterwards): a texture whose 3-D squares skip most of their pieces.
Handle MakeGlowTarget() {
  const Handle t = MakeTarget(true);
  SetDrawTarget(t);
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImageRotatedFloat(100, 60, 1.0, 0.0, MakeGlow(48, 0x102030), 1, 0);
  return t;
}

// The camera the 3-D cases look through: straight at a 200 x 120 target.
void LookAtTarget() {
  SetPerspectiveCamera(1.0f);
  SetCameraLookAt({100, 60, -150}, {100, 60, 0}, {0, 1, 0});
}

// A square turned in depth, centred at (x, y) with half-size half, its far
// corners shaded farShade (white: one colour), its texture repeated `copies`
// times across it: two perspective triangles.
void Square3D(Handle image, float x, float y, float half, float turn, uint32_t farShade, float copies) {
  const float c = std::cos(turn), s = std::sin(turn);
  const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  Vertex3D v[4];
  for (int i = 0; i < 4; ++i) {
    const float cx = corner[i][0] * half, cy = corner[i][1] * half;
    const float rx = cx * c - cy * s, ry = cx * s + cy * c;
    v[i] = {{x + rx, y + ry, ry * 0.8f + 40.0f},
            {0, 0, -1},
            i >= 2 ? farShade : 0xFFFFFFFFu,
            0,
            (corner[i][0] + 1) * 0.5f * copies,
            (corner[i][1] + 1) * 0.5f * copies,
            0,
            0};
  }
  const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  DrawIndexedTriangles3D(v, 4, idx, 2, image, 1);
}

// Many small turned draws of image over the current target, in the state in force.
void Scatter(Handle image, int seed) {
  for (int i = 0; i < 60; ++i) {
    const int k = i * 7 + seed * 13;
    DrawImageRotatedFloat(static_cast<float>((k * 37) % 200), static_cast<float>((k * 53) % 120), 0.5 + (k % 5) * 0.3,
                          k * 0.37, image, 1, k % 2);
  }
}

// Long work on rows top..top+rows+5 of the current target only: 3,000 thin
// added rectangles, so that the bands over those rows finish far behind the
// others.
void LongWorkOnRows(int top, int rows) {
  SetBlendMode(BLEND_ADD, 2);
  for (int i = 0; i < 3000; ++i)
    DrawRectangle(i % 7, top + (i * 3) % rows, 200 - i % 5, top + (i * 3) % rows + 6, MakeColor(i % 256, 40, 90), 1);
}

// `count` small rectangles, 3 x 3 pixels each, over the current target in
// the state in force: some 16,370 of them fill a list of kept draws.
void SmallRectangles(int count) {
  for (int i = 0; i < count; ++i)
    DrawRectangle((i * 7) % 190, (i * 11) % 110, (i * 7) % 190 + 3, (i * 11) % 110 + 3, MakeColor(i % 256, 90, 30), 1);
}

// The indices of a grid of 8 by 6 corners (corner k at column k % 8, row
// k / 8) as two triangles a square: kGridIndices of them, all returned.
constexpr int kGridIndices = 7 * 5 * 6;
int GridIndices(uint16_t* idx) {
  int n = 0;
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 7; ++c) {
      const uint16_t a = static_cast<uint16_t>(r * 8 + c);
      const uint16_t quad[6] = {a,
                                static_cast<uint16_t>(a + 1),
                                static_cast<uint16_t>(a + 8),
                                static_cast<uint16_t>(a + 9),
                                static_cast<uint16_t>(a + 8),
                                static_cast<uint16_t>(a + 1)};
      for (uint16_t q : quad) idx[n++] = q;
    }
  return n;
}

uint64_t PresentedHash = 0;
void HashPresented(const uint32_t* argb, int w, int h, int pitch, int /*nearest*/) {
  uint64_t hash = 14695981039346656037ull;
  for (int y = 0; y < h; ++y) hash = Fnv(hash, argb + static_cast<intptr_t>(y) * pitch, static_cast<size_t>(w) * 4);
  PresentedHash = hash;
}

// Each case draws small draws (kept on many threads), then does the thing
// that must see them drawn, and returns the hash of what came out.
struct FlushCase {
  const char* name;
  uint64_t (*run)();
};

const FlushCase kFlushCases[] = {
    {"draw, then read the target",
     [] {
       const Handle t = MakeTarget(true);
       const Handle s = MakeSprite(24, 0);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 200);
       Scatter(s, 1);
       return PictureHash(t);
     }},
    {"draw, change the state between draws",
     [] {
       const Handle t = MakeTarget(false);
       const Handle s = MakeSprite(20, 0x300000);
       SetDrawTarget(t);
       const int modes[] = {BLEND_ALPHA, BLEND_ADD, BLEND_SUB, BLEND_MUL, BLEND_INV_DEST, BLEND_INV_SRC, BLEND_NONE};
       for (int i = 0; i < 7; ++i) {
         SetBlendMode(modes[i], 90 + 20 * i);
         SetColorScale(255 - 30 * i, 128 + 10 * i, 255);
         SetTextureFilter(i % 2 ? TEXTURE_FILTER_NEAREST : TEXTURE_FILTER_BILINEAR);
         SetClipRect(5 * i, 3 * i, 200 - 7 * i, 120 - 2 * i);
         Scatter(s, i);
         DrawRectangle(10 * i, 5 * i, 10 * i + 30, 5 * i + 20, MakeColor(40 * i, 200, 90), 1);
       }
       SetClipRect(0, 0, 800, 450);
       SetColorScale(255, 255, 255);
       SetTextureFilter(TEXTURE_FILTER_BILINEAR);
       return PictureHash(t);
     }},
    {"upright draws at whole pixels among turned ones",
     [] {
       const Handle t = MakeTarget(true);
       const Handle a = MakeSprite(24, 0);
       const Handle b = MakeSprite(40, 0xFF00FF);
       SetDrawTarget(t);
       for (int i = 0; i < 8; ++i) {
         SetBlendMode(i % 2 ? BLEND_ALPHA : BLEND_ADD, 255 - 20 * i);
         Scatter(a, 40 + i);
         for (int k = 0; k < 10; ++k) DrawImage((i * 31 + k * 17) % 190 - 10, (i * 13 + k * 29) % 110 - 10, b, k % 2);
       }
       return PictureHash(t);
     }},
    {"clears among small upright draws (drawn at once when nothing is kept) and larger ones",
     [] {
       const Handle t = MakeTarget(false);
       const Handle a = MakeSprite(24, 0);
       const Handle small = MakeSprite(12, 0xFF00FF);
       const Handle large = MakeSprite(48, 0x00FFFF);
       SetDrawTarget(t);
       uint64_t hash = 0;
       for (int i = 0; i < 4; ++i) {
         // Each round starts with nothing kept: its clear comes first, or
         // after turned draws (and again after them in round 3).
         SetBlendMode(i % 2 ? BLEND_ALPHA : BLEND_ADD, 250 - 30 * i);
         if (i % 2) Scatter(a, 50 + i);
         SetBlendMode(BLEND_NONE, 255);
         ClearDrawTarget();
         SetBlendMode(i % 2 ? BLEND_ALPHA : BLEND_ADD, 250 - 30 * i);
         if (i == 3) {
           Scatter(a, 70);
           ClearDrawTarget();
         }
         for (int k = 0; k < 12; ++k) {
           DrawImage((i * 41 + k * 37) % 200 - 10, (i * 23 + k * 19) % 120 - 10, small, k % 2);
           if (k == 6) DrawImage((i * 29) % 180 - 20, (i * 17) % 100 - 20, large, 1);
         }
         Scatter(a, 60 + i);
         hash = hash * 31 + PictureHash(t);  // read: nothing is kept after it
       }
       return hash;
     }},
    {"draw, then filter the target in place",
     [] {
       const Handle t = MakeTarget(true);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(MakeSprite(24, 0), 2);
       FilterImage(t, FILTER_INVERT);
       Scatter(MakeSprite(16, 0xFF00), 3);
       return PictureHash(t);
     }},
    {"filters of each pixel alone in place between draws, on the target and on another",
     [] {
       const Handle t = MakeTarget(true);
       const Handle u = MakeTarget(false);
       SetDrawTarget(u);
       Scatter(MakeSprite(24, 0x00FFFF), 31);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 230);
       Scatter(MakeSprite(24, 0), 32);
       FilterImage(t, FILTER_LEVEL, 16, 220, 140, 10, 250);
       Scatter(MakeSprite(16, 0xFF00), 33);
       FilterImage(t, FILTER_MONO, -20, 40);
       FilterImage(t, FILTER_HSB, 0, 90, 20, -10);
       Scatter(MakeSprite(20, 0xFF), 34);
       FilterImage(u, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 100, 1, 0x203040, 128);  // not the draws' target
       Scatter(MakeSprite(12, 0xFF0000), 35);
       FilterImage(t, FILTER_BRIGHT_CLIP, 1, 180, 0);
       SetDrawTarget(u);
       DrawImageRotatedFloat(100, 60, 0.9, 0.3, t, 1, 0);
       FilterImage(u, FILTER_INVERT);
       Scatter(MakeSprite(16, 0x808000), 36);
       FilterImage(u, FILTER_HSB, 0, 0, 0, 0);  // neutral
       return PictureHash(t) * 31 + PictureHash(u);
     }},
    {"a filter kept on another target than the draws', then 3-D squares of it",
     [] {
       const Handle t = MakeTarget(false);
       const Handle u = MakeGlowTarget();
       SetDrawTarget(t);
       LookAtTarget();
       Square3D(u, 100, 60, 70, 0.3f, 0xFFFFFFFFu, 1.0f);  // the round's clear tiles of u
       // Every dark pixel of u (its clear field) becomes opaque.
       FilterImage(u, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 100, 1, 0x3060C0, 255);
       Square3D(u, 90, 55, 75, -0.4f, 0xFFFFFFFFu, 1.0f);
       FilterImage(u, FILTER_INVERT);
       FilterImage(u, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_GREATER, 20, 1, 0xC03010, 0);  // clear again
       Square3D(u, 110, 65, 65, 0.8f, 0xFFFFFFFFu, 1.0f);
       return PictureHash(t);
     }},
    {"draw, then filter the target into another image",
     [] {
       const Handle t = MakeTarget(false);
       const Handle d = MakeTarget(false);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ADD, 180);
       Scatter(MakeSprite(24, 0), 4);
       FilterImageInto(t, d, FILTER_GAUSS, 4, 150);
       return PictureHash(d);
     }},
    {"draw an image, then filter that source",
     [] {
       const Handle t = MakeTarget(false);
       const Handle s = MakeSprite(24, 0x00FF00);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(s, 5);
       FilterImage(s, FILTER_INVERT);
       Scatter(s, 6);
       return PictureHash(t);
     }},
    {"draw, then blend the target with another image",
     [] {
       const Handle t = MakeTarget(false);
       const Handle l = MakeTarget(false);
       SetDrawTarget(l);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(MakeSprite(24, 0xFF), 7);
       SetDrawTarget(t);
       Scatter(MakeSprite(24, 0), 8);
       BlendImages(t, l, 160, IMAGE_BLEND_OVERLAY);
       return PictureHash(t);
     }},
    {"draw, then switch targets and draw the first onto the second",
     [] {
       const Handle a = MakeTarget(true);
       const Handle b = MakeTarget(false);
       SetDrawTarget(a);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(MakeSprite(24, 0), 9);
       SetDrawTarget(b);
       DrawImageRotatedFloat(100, 60, 0.9, 0.3, a, 1, 0);
       SetDrawTarget(a);
       Scatter(MakeSprite(12, 0xFF0000), 10);
       SetDrawTarget(b);
       DrawImage(7, 3, a, 1);
       return PictureHash(b);
     }},
    {"draw an image, then delete it and draw another",
     [] {
       const Handle t = MakeTarget(false);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 255);
       const Handle s = MakeSprite(24, 0);
       Scatter(s, 11);
       DeleteImage(s);
       Scatter(MakeSprite(24, 0x808080), 12);
       return PictureHash(t);
     }},
    {"draw onto a target, then delete every image",
     [] {
       const Handle t = MakeTarget(false);
       SetDrawTarget(t);
       Scatter(MakeSprite(24, 0), 13);
       DeleteAllImages(0);
       const Handle u = MakeTarget(false);
       SetDrawTarget(u);
       Scatter(MakeSprite(24, 0x0F0F0F), 14);
       return PictureHash(u);
     }},
    {"draw an image, then write its pixels",
     [] {
       const Handle t = MakeTarget(true);
       const Handle s = MakeSprite(24, 0);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(s, 15);
       int w = 0, h = 0, pitch = 0;
       uint32_t* p = LockImagePixels(s, &w, &h, &pitch);
       for (int y = 0; y < h; ++y)
         for (int x = 0; x < w; ++x) p[y * pitch + x] = 0xFF00FF00u;
       Scatter(s, 16);
       return PictureHash(t);
     }},
    {"draw, then copy the target into an image",
     [] {
       const Handle t = MakeTarget(false);
       const Handle c = CreateImage(200, 120, 0);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(MakeSprite(24, 0), 17);
       CopyDrawTargetToImage(0, 0, 200, 120, c);
       Scatter(MakeSprite(24, 0xFFFFFF), 18);
       return PictureHash(c) ^ PictureHash(t) * 3;
     }},
    {"draw, then save the target",
     [] {
       const Handle t = MakeTarget(false);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(MakeSprite(24, 0), 19);
       const std::string path = ::testing::TempDir() + "render_threads_save.png";
       SaveDrawTargetAsPng(path.c_str(), 0, 0, 200, 120);
       uint64_t hash = 14695981039346656037ull;
       if (FILE* f = std::fopen(path.c_str(), "rb")) {
         char buf[4096];
         size_t n;
         while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) hash = Fnv(hash, buf, n);
         std::fclose(f);
       }
       std::remove(path.c_str());
       return hash;
     }},
    {"draw onto the back buffer, then present",
     [] {
       SetDrawTarget(BACK_BUFFER);
       SetBlendMode(BLEND_NONE, 255);
       ClearDrawTarget();
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(MakeSprite(32, 0), 20);
       SetPresentHook(HashPresented);
       PresentedHash = 0;
       PresentBackBuffer();
       SetPresentHook(nullptr);
       return PresentedHash;
     }},
    {"draw, then clear, then draw",
     [] {
       const Handle t = MakeTarget(true);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(MakeSprite(24, 0), 21);
       ClearDrawTarget();
       Scatter(MakeSprite(16, 0xF0), 22);
       return PictureHash(t);
     }},
    {"draw, then draw circles (drawn at once) over it",
     [] {
       const Handle t = MakeTarget(false);
       const Handle s = MakeSprite(24, 0);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 160);
       Scatter(s, 23);
       DrawCircleShape(100, 60, 40, MakeColor(200, 30, 60), 1);
       Scatter(s, 24);
       DrawCircleShape(40, 40, 30, MakeColor(20, 230, 60), 0, 3);
       return PictureHash(t);
     }},
    {"draw a part of the target onto itself",
     [] {
       const Handle t = MakeTarget(false);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(MakeSprite(24, 0), 25);
       const Handle part = CreateSubImage(t, 20, 10, 60, 40);
       for (int i = 0; i < 12; ++i) DrawImageRotatedFloat(30.0f + 13 * i, 20.0f + 7 * i, 0.5, i * 0.4, part, 1, 0);
       Scatter(MakeSprite(10, 0xFF), 26);
       return PictureHash(t);
     }},
    {"draws onto a target a few rows high (one band)",
     [] {
       SetCreateWithAlphaFlag(1);
       const Handle t = CreateRenderTarget(200, 3);
       SetCreateWithAlphaFlag(0);
       const Handle a = MakeSprite(24, 0), b = MakeSprite(16, 0xF0);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 200);
       for (int i = 0; i < 200; ++i)
         DrawImageRotatedFloat(static_cast<float>((i * 37) % 200), static_cast<float>(i % 5) - 1.0f,
                               0.5 + (i % 4) * 0.4, i * 0.3, i % 3 ? a : b, 1, i % 2);
       return PictureHash(t);
     }},
    {"more draws than the list holds",
     [] {
       const Handle t = MakeTarget(false);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ADD, 3);
       for (int i = 0; i < 20000; ++i)
         DrawRectangle((i * 7) % 190, (i * 11) % 110, (i * 7) % 190 + 10, (i * 11) % 110 + 10,
                       MakeColor(i % 256, (i / 7) % 256, 90), 1);
       return PictureHash(t);
     }},
    {"draw, then go to one thread",
     [] {
       const Handle t = MakeTarget(true);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(MakeSprite(24, 0), 27);
       const int threads = GetRenderThreadCount();
       SetRenderThreadCount(1);
       Scatter(MakeSprite(24, 0xFF00), 28);
       SetRenderThreadCount(threads);
       return PictureHash(t);
     }},
    {"draw 3-D pieces and triangle lists, then read",
     [] {
       const Handle t = MakeTarget(false);
       const Handle s = MakeSprite(32, 0);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 230);
       SetTextureWrap(TEXTURE_WRAP_REPEAT, TEXTURE_WRAP_REPEAT, 0);
       SetPerspectiveCamera(1.0f);
       SetCameraLookAt({100, 60, -150}, {100, 60, 0}, {0, 1, 0});
       for (int i = 0; i < 30; ++i) {
         const float x = static_cast<float>((i * 29) % 180), y = static_cast<float>((i * 17) % 100);
         const uint32_t shade = i % 3 == 0 ? 0x80FF8040u : 0xFFFFFFFFu;
         const Vertex3D v[4] = {{{x, y, 10.0f * (i % 4)}, {0, 0, -1}, 0xFFFFFFFFu, 0, 0, 0, 0, 0},
                                {{x + 30, y, 0}, {0, 0, -1}, shade, 0, 2.5f, 0, 0, 0},
                                {{x + 30, y + 25, 20}, {0, 0, -1}, 0xFFFFFFFFu, 0, 2.5f, 1.5f, 0, 0},
                                {{x, y + 25, 0}, {0, 0, -1}, shade, 0, 0, 1.5f, 0, 0}};
         const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
         DrawIndexedTriangles3D(v, 4, idx, 2, s, 1);
         const PolyVertex2D tri[3] = {{x, y, 0, 0, 0xFFFFFFFFu},
                                      {x + 20, y + 5, 1.5f, 0, 0xC0FF80FFu},
                                      {x + 8, y + 22, 0.5f, 1.2f, 0xC0FF80FFu}};
         DrawTexturedTriangles2D(tri, 1, s, 1, 0);
       }
       SetTextureWrap(TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP, 0);
       return PictureHash(t);
     }},
    {"large 3-D squares of more textures than the shared clear-tile tables",
     [] {
       const Handle t = MakeTarget(false);
       Handle glow[10];
       for (int i = 0; i < 10; ++i) glow[i] = MakeGlow(32 + 16 * (i % 3), static_cast<uint32_t>(i) * 0x1F2F3F);
       const Handle s = MakeSprite(16, 0xFF);
       SetDrawTarget(t);
       LookAtTarget();
       for (int i = 0; i < 40; ++i) {
         SetBlendMode(i % 3 == 0 ? BLEND_ALPHA : BLEND_ADD, 120 + 3 * i);
         const int wrap = i % 4 == 0 ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP;
         SetTextureWrap(wrap, wrap, 0);
         Square3D(glow[(i * 7) % 10], static_cast<float>(70 + (i * 13) % 60), static_cast<float>(40 + (i * 7) % 40),
                  static_cast<float>(50 + (i % 5) * 25), i * 0.4f, i % 2 ? 0x40FF8080u : 0xFFFFFFFFu,
                  i % 4 == 0 ? 2.5f : 1.0f);
         DrawImageRotatedFloat(static_cast<float>((i * 37) % 200), static_cast<float>((i * 53) % 120), 1.2, i * 0.7, s,
                               1, 0);
       }
       SetTextureWrap(TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP, 0);
       return PictureHash(t);
     }},
    {"glows, turned, stretched and nearest, whose spans skip their clear ends",
     [] {
       const Handle t = MakeTarget(true);
       const Handle large = MakeGlow(48, 0x102030), small = MakeGlow(20, 0x300000);
       SetDrawTarget(t);
       for (int i = 0; i < 40; ++i) {
         SetBlendMode(i % 3 == 0 ? BLEND_ALPHA : BLEND_ADD, 150 + 2 * i);
         SetTextureFilter(i % 5 == 0 ? TEXTURE_FILTER_NEAREST : TEXTURE_FILTER_BILINEAR);
         const float x = static_cast<float>((i * 41) % 200), y = static_cast<float>((i * 23) % 120);
         DrawImageRotatedFloat(x, y, 1.0 + (i % 4) * 0.6, i * 0.45, i % 2 ? large : small, 1, i % 3 == 1);
         DrawImageStretchedFloat(x - 30, y - 10, x + 40 + static_cast<float>(i), y + 25, large, 1);
       }
       SetTextureFilter(TEXTURE_FILTER_BILINEAR);
       return PictureHash(t);
     }},
    {"3-D squares, their texture's pixels changed between them",
     [] {
       const Handle t = MakeTarget(true);
       const Handle g = MakeGlow(64, 0);
       const Handle r = MakeTarget(true);
       SetDrawTarget(t);
       LookAtTarget();
       SetBlendMode(BLEND_ALPHA, 255);
       // Off the target: no row is drawn, but the texture's clear tiles may
       // be read; then its pixels are written with nothing kept.
       Square3D(g, 100, 600, 120, 0.3f, 0xFFFFFFFFu, 1);
       int w = 0, h = 0, pitch = 0;
       uint32_t* p = LockImagePixels(g, &w, &h, &pitch);
       for (int y = 0; y < h; ++y)
         for (int x = 0; x < w; ++x)
           if ((x / 8 + y / 8) % 2) p[y * pitch + x] = 0xC000FF00u;
       Square3D(g, 90, 60, 120, 0.3f, 0xFFFFFFFFu, 1);
       // A target as the texture, drawn onto between its squares.
       SetDrawTarget(r);
       SetBlendMode(BLEND_NONE, 255);
       DrawImage(10, 10, g, 1);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ADD, 200);
       Square3D(r, 100, 60, 110, -0.5f, 0x80FFFFFFu, 1);
       SetDrawTarget(r);
       SetBlendMode(BLEND_NONE, 255);
       DrawImage(120, 50, g, 1);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ADD, 200);
       Square3D(r, 110, 55, 110, 0.6f, 0x80FFFFFFu, 1);
       return PictureHash(t);
     }},
    {"3-D squares while the list fills",
     [] {
       const Handle t = MakeTarget(false);
       const Handle a = MakeGlow(64, 0);
       const Handle b = MakeGlow(64, 0xFFFFFF);
       SetDrawTarget(t);
       LookAtTarget();
       SetBlendMode(BLEND_ADD, 40);
       // Enough small draws that the list fills between the two triangles of
       // the fifth square; the next square's texture then differs.
       SmallRectangles(16375);
       SetBlendMode(BLEND_ALPHA, 255);
       for (int i = 0; i < 8; ++i)
         Square3D(i % 2 ? b : a, static_cast<float>(60 + 11 * i), 60, 100, 0.2f * i, 0xFFFFFFFFu, 1);
       return PictureHash(t);
     }},
    {"a part of the target as a 3-D texture onto the target",
     [] {
       const Handle t = MakeTarget(false);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(MakeSprite(24, 0), 29);
       const Handle part = CreateSubImage(t, 20, 10, 80, 60);
       LookAtTarget();
       SetBlendMode(BLEND_ALPHA, 200);
       for (int i = 0; i < 6; ++i)
         Square3D(part, static_cast<float>(60 + 15 * i), static_cast<float>(50 + 4 * i), 70, 0.5f * i,
                  i % 2 ? 0x80FFFF00u : 0xFFFFFFFFu, 1);
       Scatter(MakeSprite(10, 0xFF), 30);
       return PictureHash(t);
     }},
    {"triangle lists in runs: colours changing along a list, both wraps, long lists, the list filled in one",
     [] {
       const Handle t = MakeTarget(true);
       const Handle s = MakeSprite(32, 0x2040);
       SetDrawTarget(t);
       // Small triangles (most a few pixels, every 13th large) across the
       // target and past its edges, their colour changing after runs of 1 to
       // 9, every 41st without area, u and v running past 1.
       constexpr int kCount = 150;
       static PolyVertex2D list[3 * kCount];
       for (int i = 0; i < kCount; ++i) {
         const float x = static_cast<float>((i * 23) % 230 - 15), y = static_cast<float>((i * 31) % 140 - 10);
         const float size = i % 13 == 0 ? 45.0f : 1.5f + static_cast<float>(i % 7);
         const float flat = i % 41 == 0 ? 0.0f : 1.0f;
         const uint32_t colour = (i / 9 + (i % 9 < 4 ? i : 0)) % 3 == 0 ? 0xFFFFFFFFu : 0x90FF8040u + 0x1000u * (i % 5);
         const float u = 0.3f * static_cast<float>(i % 6), v = 0.2f * static_cast<float>(i % 4);
         list[3 * i] = {x, y, u, v, colour};
         list[3 * i + 1] = {x + size, y + 0.4f * size * flat, u + 1.3f, v, colour};
         list[3 * i + 2] = {x + 0.3f * size, y + size * flat, u + 0.2f, v + 1.1f, colour};
       }
       // A grid with colours of its own per corner and two indices past the end.
       Vertex2D grid[48];
       for (int k = 0; k < 48; ++k)
         grid[k] = {static_cast<float>(k % 8) * 27.0f - 5,
                    static_cast<float>(k / 8) * 23.0f + (k % 3) * 2.0f,
                    0,
                    1,
                    k % 5 < 2 ? 0xFFFFFFFFu : 0xC0FFC080u,
                    static_cast<float>(k % 8) / 5,
                    static_cast<float>(k / 8) / 3};
       uint16_t idx[kGridIndices];
       const int n = GridIndices(idx);
       idx[7] = 60;
       idx[100] = 48;
       for (int pass = 0; pass < 4; ++pass) {
         SetBlendMode(pass % 2 ? BLEND_ADD : BLEND_ALPHA, 200 + 15 * pass);
         SetTextureFilter(pass == 2 ? TEXTURE_FILTER_NEAREST : TEXTURE_FILTER_BILINEAR);
         SetTextureWrap(pass % 2 ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP,
                        pass > 1 ? TEXTURE_WRAP_REPEAT : TEXTURE_WRAP_CLAMP, 0);
         DrawTexturedTriangles2D(list + 3 * pass, kCount - pass, s, pass == 3 ? 0 : 1, 0);
         DrawIndexedPrimitive2D(grid, 48, idx, n - 3 * pass, TRIANGLE_LIST, s, pass % 2);
         DrawImageRotatedFloat(static_cast<float>(40 + 30 * pass), 50, 1.2, pass * 0.5, s, 1, 0);
       }
       // A part of the target as the texture (drawn at once), among kept ones.
       const Handle part = CreateSubImage(t, 30, 20, 60, 40);
       SetTextureWrap(TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP, 0);
       DrawTexturedTriangles2D(list, kCount, part, 1, 0);
       // The list fills (by its count of draws) during a long list.
       const uint64_t before = PictureHash(t);  // nothing kept after it
       SetBlendMode(BLEND_ADD, 30);
       SmallRectangles(16370);
       for (int k = 0; k < 3; ++k) DrawTexturedTriangles2D(list, kCount, s, 1, 0);
       return before ^ PictureHash(t) * 3;
     }},
    {"long stretches of triangles of one colour: corners on whole and half rows, far off the target, not finite",
     [] {
       const Handle t = MakeTarget(true);
       const Handle s = MakeSprite(32, 0x4020);
       SetDrawTarget(t);
       // A ribbon down and across the target in 100 triangles of one colour
       // (several kept runs), their corners on whole and half rows so that
       // the first and last rows of many fall at the edges of bands; among
       // them triangles wholly above or below the target, ones reaching
       // 1e30 rows down, flat ones, and corners that are not finite.
       constexpr int kCount = 100;
       static PolyVertex2D list[3 * kCount];
       const float nan = std::nanf(""), inf = INFINITY;
       for (int i = 0; i < kCount; ++i) {
         const float x = static_cast<float>((i * 19) % 180), y = 0.5f * static_cast<float>((i * 29) % 250) - 3;
         const float h = 0.5f * static_cast<float>(1 + i % 9), u = 0.07f * static_cast<float>(i % 5);
         // Flat tops and bottoms too: their first and last rows are whole.
         float y0 = y, y1 = i % 3 == 0 ? y : y + h, y2 = i % 3 == 1 ? y + h : y + 0.5f * h;
         switch (i % 17) {
           case 3: y0 = y1 = y2 = y + 1000; break;  // below the target
           case 5:
             y0 -= 500;
             y1 -= 500;
             y2 -= 500;
             break;                      // above it
           case 7: y1 = 1e30f; break;    // down past every row
           case 9: y2 = y1 = y0; break;  // flat
           case 11: y1 = nan; break;
           case 13: y2 = -inf; break;
           default: break;
         }
         list[3 * i] = {x, y0, u, 0, 0xFFFFFFFFu};
         list[3 * i + 1] = {x + 14 + static_cast<float>(i % 4), y1, u + 1.2f, 0.1f, 0xFFFFFFFFu};
         list[3 * i + 2] = {x + 3, y2, u + 0.4f, 1.05f, 0xFFFFFFFFu};
       }
       // A grid of one colour in 70 triangles, one of them with an index past
       // the end (left out, the stretch going on after it).
       Vertex2D grid[48];
       for (int k = 0; k < 48; ++k)
         grid[k] = {static_cast<float>(k % 8) * 26.5f - 4,
                    static_cast<float>(k / 8) * 22.5f + (k % 3) * 0.5f,
                    0,
                    1,
                    0xE0FFFFFFu,
                    static_cast<float>(k % 8) / 5,
                    static_cast<float>(k / 8) / 3};
       uint16_t idx[kGridIndices];
       const int n = GridIndices(idx);
       idx[100] = 48;
       for (int pass = 0; pass < 3; ++pass) {
         SetBlendMode(pass == 1 ? BLEND_ADD : BLEND_ALPHA, 180 + 30 * pass);
         SetTextureFilter(pass == 2 ? TEXTURE_FILTER_NEAREST : TEXTURE_FILTER_BILINEAR);
         // Repeating, the texture places scrolled far along.
         SetTextureWrap(pass == 0 ? TEXTURE_WRAP_CLAMP : TEXTURE_WRAP_REPEAT, TEXTURE_WRAP_CLAMP, 0);
         if (pass > 0)
           for (PolyVertex2D& v : list) v.u += 4096.25f;
         DrawTexturedTriangles2D(list + 3 * pass, kCount - pass, s, 1, 0);
         DrawIndexedPrimitive2D(grid, 48, idx, n, TRIANGLE_LIST, s, 1);
       }
       SetTextureWrap(TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP, 0);
       return PictureHash(t);
     }},
    {"a chain of targets of one size, each a copy of the one before with draws over it, read in every way",
     [] {
       const Handle a = MakeTarget(false), b = MakeTarget(true), c = MakeTarget(false), d = MakeTarget(true);
       const Handle s = MakeSprite(24, 0), g = MakeSprite(16, 0xFF00);
       SetDrawTarget(a);
       SetBlendMode(BLEND_ALPHA, 220);
       Scatter(s, 40);
       // Whole copies at their place (each row reads the same row of the
       // target before), copied and blended, on both filters.
       SetDrawTarget(b);
       SetBlendMode(BLEND_NONE, 255);
       DrawImageRotated(100, 60, 1.0, 0.0, a, 0, 0);
       SetBlendMode(BLEND_ADD, 150);
       Scatter(g, 41);
       SetDrawTarget(c);
       SetBlendMode(BLEND_ALPHA, 180);
       SetTextureFilter(TEXTURE_FILTER_NEAREST);
       DrawImage(0, 0, b, 1);
       SetTextureFilter(TEXTURE_FILTER_BILINEAR);
       DrawImageStretched(0, 0, 200, 120, b, 1);
       DrawImagePart(30, 20, 30, 20, 90, 50, a, 1, 0);  // a part at its place
       Scatter(s, 42);
       // The first target drawn onto again after copies read it.
       SetDrawTarget(a);
       SetBlendMode(BLEND_SUB, 90);
       Scatter(g, 43);
       // Reads of more than the same rows: moved down, scaled, turned, in
       // 3-D and as triangles (each waits for the draws onto its source).
       SetDrawTarget(d);
       SetBlendMode(BLEND_ALPHA, 200);
       DrawImage(3, 0, c, 1);  // across only: the same rows
       DrawImage(0, 2, a, 1);
       DrawImageRotatedFloat(100, 60, 0.8, 0.2, c, 1, 0);
       LookAtTarget();
       Square3D(b, 100, 60, 70, 0.4f, 0xFFFFFFFFu, 1.0f);
       const PolyVertex2D tri[3] = {
           {10, 10, 0, 0, 0xFFFFFFFFu}, {180, 30, 1, 0.2f, 0xC0FF80FFu}, {40, 110, 0.1f, 1, 0xC0FF80FFu}};
       DrawTexturedTriangles2D(tri, 1, a, 1, 0);
       const Handle part = CreateSubImage(b, 20, 10, 60, 40);
       DrawImage(20, 10, part, 1);  // a part of a target at its place
       DrawImage(20, 12, part, 1);
       // Targets read beyond their rows drawn onto again.
       SetDrawTarget(c);
       Scatter(s, 44);
       SetDrawTarget(b);
       SetBlendMode(BLEND_NONE, 255);
       DrawImageRotated(100, 60, 1.0, 0.0, d, 0, 0);
       // A target of another size between them.
       const Handle small = CreateRenderTarget(100, 60);
       SetDrawTarget(small);
       DrawImageRotated(50, 30, 1.0, 0.0, b, 0, 0);
       SetDrawTarget(a);
       DrawImageRotated(100, 60, 1.0, 0.0, c, 0, 0);
       DrawImage(0, 0, small, 1);
       return ((PictureHash(a) * 31 + PictureHash(b)) * 31 + PictureHash(c)) * 31 + PictureHash(d);
     }},
    {"filters of each pixel alone from one target into another between draws, and into a target read before",
     [] {
       const Handle t = MakeTarget(false), u = MakeTarget(true), v = MakeTarget(false);
       const Handle s = MakeSprite(24, 0), g = MakeSprite(16, 0xFF00);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ALPHA, 230);
       Scatter(s, 50);
       FilterImageInto(t, u, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 120, 1, 0x102030, 40);  // u not drawn onto
       Scatter(g, 51);
       FilterImageInto(t, v, FILTER_LEVEL, 16, 220, 140, 10, 250);
       SetDrawTarget(u);
       SetBlendMode(BLEND_ADD, 160);
       Scatter(g, 52);
       FilterImageInto(u, v, FILTER_MONO, -20, 40);
       FilterImage(v, FILTER_HSB, 0, 90, 20, -10);                            // in place, not the draws' target
       FilterImageInto(CreateSubImage(u, 0, 7, 200, 100), t, FILTER_INVERT);  // other rows
       FilterImageInto(s, v, FILTER_INVERT);                                  // an image into a corner
       Scatter(s, 53);
       FilterImageInto(CreateSubImage(u, 0, 9, 200, 100), v, FILTER_INVERT);  // other rows of the current target
       Scatter(g, 54);
       // A target read by a 3-D square, then filtered into.
       SetDrawTarget(t);
       LookAtTarget();
       SetBlendMode(BLEND_ALPHA, 255);
       Square3D(u, 100, 60, 70, 0.3f, 0xFFFFFFFFu, 1.0f);
       FilterImageInto(v, u, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_GREATER, 60, 1, 0x80FF40, 0);
       Square3D(u, 90, 50, 70, -0.3f, 0xFFFFFFFFu, 1.0f);
       return (PictureHash(t) * 31 + PictureHash(u)) * 31 + PictureHash(v);
     }},
    {"3-D squares of a target, then draws onto it drawn while the list fills, then squares of it again",
     [] {
       const Handle t = MakeTarget(false);
       const Handle u = MakeTarget(false);
       const Handle r = MakeGlowTarget();
       SetDrawTarget(t);
       LookAtTarget();
       Square3D(r, 100, 60, 80, 0.3f, 0xFFFFFFFFu, 1.0f);  // the round's clear tiles of r
       // Opaque squares in r's clear field, then enough draws onto another
       // target that the list fills and is drawn with them.
       SetDrawTarget(r);
       SetBlendMode(BLEND_NONE, 255);
       for (int i = 0; i < 40; ++i)
         DrawRectangle((i * 37) % 180, (i * 23) % 100, (i * 37) % 180 + 12, (i * 23) % 100 + 12,
                       MakeColor(200, i * 6, 90), 1);
       SetDrawTarget(u);
       SetBlendMode(BLEND_ADD, 3);
       SmallRectangles(16400);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ADD, 200);
       Square3D(r, 90, 55, 85, -0.4f, 0xFFFFFFFFu, 1.0f);
       return PictureHash(t) * 31 + PictureHash(u);
     }},
    {"down-scales and blurs into targets of other sizes waiting among the draws, and draws that read what they wrote",
     [] {
       const Handle a = MakeTarget(false), b = MakeTarget(true), c = MakeTarget(true);
       const Handle s = MakeSprite(24, 0), g = MakeSprite(16, 0xFF00);
       const Handle smallA = CreateRenderTarget(25, 15), smallB = CreateRenderTarget(25, 15);
       SetCreateWithAlphaFlag(1);
       const Handle third = CreateRenderTarget(67, 41), wide = CreateRenderTarget(300, 100);
       SetCreateWithAlphaFlag(0);
       SetDrawTarget(a);
       SetBlendMode(BLEND_ALPHA, 220);
       Scatter(s, 60);
       // The bloom: a clip, a down-scale of it and a blur of that, added back
       // stretched, and more draws after it.
       FilterImageInto(a, b, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 100, 1, 0);
       FilterImageInto(b, smallA, FILTER_DOWN_SCALE, 8);
       FilterImageInto(smallA, smallB, FILTER_GAUSS, 16, 200);
       SetBlendMode(BLEND_ADD, 200);
       DrawImageStretched(0, 0, 200, 120, smallB, 1);
       Scatter(g, 61);
       // Other factors (one past the 16-bit sums, one cut by the edges), a
       // blur into a target of the list's size that draws then land on, and
       // a blur that only copies.
       FilterImageInto(a, third, FILTER_DOWN_SCALE, 3);
       FilterImageInto(c, smallA, FILTER_DOWN_SCALE, 300);
       FilterImageInto(a, c, FILTER_GAUSS, 8, 300);
       FilterImageInto(smallB, wide, FILTER_GAUSS, 16, 0);
       SetDrawTarget(c);
       SetBlendMode(BLEND_ALPHA, 160);
       Scatter(s, 62);
       // Long draws onto its lower rows, then its lower rows drawn onto the
       // top of another target: drawn first.
       const Handle big = MakeSprite(64, 0x30);
       for (int i = 0; i < 120; ++i) DrawImageRotatedFloat(100, 105, 1.5, 0.1 * i, big, 1, 0);
       SetDrawTarget(a);
       DrawImagePartStretched(0, 0, 200, 30, 0, 90, 200, 30, c, 1);
       DrawImage(0, 0, c, 1);                              // the same rows of what draws wrote after the blur
       DrawImageRotatedFloat(100, 60, 0.7, 0.4, c, 1, 0);  // other rows of it: drawn first
       DrawImageRotatedFloat(90, 50, 3.0, 0.3, third, 1, 0);
       DrawImageStretched(0, 0, 200, 120, wide, 1);
       DrawImagePartStretched(10, 10, 190, 110, 2, 1, 20, 12, smallA, 1);
       // What the jobs wrote read by a 3-D square and by triangles.
       LookAtTarget();
       Square3D(smallB, 100, 60, 60, 0.3f, 0xFFFFFFFFu, 2.0f);
       FilterImageInto(b, smallB, FILTER_DOWN_SCALE, 8);
       const PolyVertex2D tri[3] = {
           {10, 10, 0, 0, 0xFFFFFFFFu}, {180, 30, 1, 0.2f, 0xC0FF80FFu}, {40, 110, 0.1f, 1, 0xC0FF80FFu}};
       DrawTexturedTriangles2D(tri, 1, smallB, 1, 0);
       // A target read beyond its rows this round, then down-scaled into.
       DrawImageRotatedFloat(60, 40, 2.0, 0.2, smallA, 1, 0);
       FilterImageInto(b, smallA, FILTER_DOWN_SCALE, 8);
       DrawImageStretched(0, 0, 100, 60, smallA, 1);
       // More jobs than one list holds, and a blur that needs two when there
       // is room for one.
       for (int i = 0; i < 7; ++i) {
         DrawImageRotatedFloat(static_cast<float>(20 * i), 30, 1.0, 0.1 * i, s, 1, 0);
         FilterImageInto(a, i % 2 ? smallA : third, FILTER_DOWN_SCALE, 2 + i);
       }
       FilterImageInto(third, smallB, FILTER_GAUSS, 8, 400);
       for (int i = 0; i < 3; ++i) {
         DrawImageStretched(0, 0, 200, 120, i == 1 ? smallB : third, 1);
         FilterImageInto(a, smallB, FILTER_DOWN_SCALE, 8);
       }
       DrawImageStretched(0, 0, 200, 120, smallB, 1);
       return ((((PictureHash(a) * 31 + PictureHash(b)) * 31 + PictureHash(c)) * 31 + PictureHash(smallA)) * 31 +
               PictureHash(smallB)) *
                  31 +
              PictureHash(third) * 7 + PictureHash(wide);
     }},
    {"down-scales whose pieces may run while the bands over other rows still draw, one into a target that draws "
     "before it read in the same rows, and one into a target that draws before it write",
     [] {
       const Handle a = MakeTarget(false), b = MakeTarget(true), c = MakeTarget(false);
       const Handle s = MakeSprite(24, 0), g = MakeSprite(16, 0xFF00);
       const Handle smallA = CreateRenderTarget(25, 15), smallB = CreateRenderTarget(25, 15);
       SetDrawTarget(smallA);
       SetBlendMode(BLEND_ALPHA, 255);
       Scatter(g, 70);
       SetDrawTarget(a);
       SetBlendMode(BLEND_ALPHA, 220);
       Scatter(s, 71);
       // Long work on the top rows of b only, so that the bands over the
       // other rows reach each down-scale long before those do.
       SetDrawTarget(b);
       LongWorkOnRows(0, 12);
       FilterImageInto(b, smallB, FILTER_DOWN_SCALE, 8);
       // Rows 0..14 of b read the same rows of smallA, which the next
       // down-scale writes: it waits for every band.
       LongWorkOnRows(0, 12);
       FilterImageInto(smallA, b, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 60, 1, 0);
       FilterImageInto(b, smallA, FILTER_DOWN_SCALE, 8);
       // Long work on rows 20..39 of c, which a down-scale of b into c then
       // writes from rows 40..79 of b (with no draws): it waits for every band.
       SetDrawTarget(c);
       SetBlendMode(BLEND_ADD, 2);
       for (int i = 0; i < 3000; ++i)
         DrawRectangle(i % 7, 20 + (i * 3) % 14, 200 - i % 5, 20 + (i * 3) % 14 + 6, MakeColor(i % 256, 40, 90), 1);
       FilterImageInto(b, c, FILTER_DOWN_SCALE, 2);
       SetDrawTarget(a);
       SetBlendMode(BLEND_ADD, 200);
       DrawImageStretched(0, 0, 200, 120, smallA, 1);
       DrawImageStretched(0, 0, 200, 120, smallB, 1);
       DrawImage(0, 0, c, 1);
       return (((PictureHash(a) * 31 + PictureHash(b)) * 31 + PictureHash(smallA)) * 31 + PictureHash(smallB)) * 31 +
              PictureHash(c);
     }},
    {"a down-scale of a target's lower part, whose pieces wait for the bands over the part's rows",
     [] {
       const Handle a = MakeTarget(false), b = MakeTarget(true);
       const Handle s = MakeSprite(24, 0);
       const Handle small = CreateRenderTarget(50, 15);
       SetDrawTarget(a);
       SetBlendMode(BLEND_ALPHA, 220);
       Scatter(s, 72);
       // Long work on rows 64..79 of b only (rows 4..19 of the part): the
       // bands over rows 4..19 of b reach the down-scale long before those do.
       SetDrawTarget(b);
       LongWorkOnRows(64, 10);
       const Handle part = CreateSubImage(b, 0, 60, 200, 60);
       FilterImageInto(part, small, FILTER_DOWN_SCALE, 4);
       return PictureHash(small) * 31 + PictureHash(b);
     }},
    {"a down-scale of a target's upper rows, then a draw of its lower rows onto another target",
     [] {
       const Handle a = MakeTarget(false), b = MakeTarget(true), c = MakeTarget(false);
       const Handle s = MakeSprite(24, 0);
       const Handle small = CreateRenderTarget(25, 15);
       SetDrawTarget(a);
       SetBlendMode(BLEND_ALPHA, 220);
       Scatter(s, 73);
       // Long work on rows 64..79 of b, below the rows 0..59 that the
       // down-scale reads: the draw after it, which reads them onto rows 4..19
       // of c, still waits for it.
       SetDrawTarget(b);
       LongWorkOnRows(64, 10);
       FilterImageInto(b, small, FILTER_DOWN_SCALE, 4);
       SetDrawTarget(c);
       SetBlendMode(BLEND_NONE, 255);
       DrawImage(0, -60, b, 0);
       return PictureHash(c) * 31 + PictureHash(small);
     }},
    {"3-D squares of a target, then a blur into it among draws drawn while the list fills, then squares of it again",
     [] {
       const Handle t = MakeTarget(false), u = MakeTarget(false), opaque = MakeTarget(false);
       SetDrawTarget(opaque);
       SetBlendMode(BLEND_NONE, 255);
       DrawRectangle(0, 0, 200, 120, MakeColor(200, 150, 90), 1);
       const Handle r = MakeGlowTarget();
       SetDrawTarget(t);
       LookAtTarget();
       Square3D(r, 100, 60, 80, 0.3f, 0xFFFFFFFFu, 1.0f);  // the round's clear tiles of r
       // r made opaque everywhere, then enough draws that the list fills and
       // is drawn with them.
       FilterImageInto(opaque, r, FILTER_GAUSS, 4, 100);
       SetDrawTarget(u);
       SetBlendMode(BLEND_ADD, 3);
       SmallRectangles(16400);
       SetDrawTarget(t);
       SetBlendMode(BLEND_ADD, 200);
       Square3D(r, 90, 55, 85, -0.4f, 0xFFFFFFFFu, 1.0f);
       return PictureHash(t) * 31 + PictureHash(u);
     }},
    {"more draws onto a target than the list holds, then one more over most of it, then 3-D squares of it",
     [] {
       const Handle a = MakeTarget(true), b = MakeTarget(false);
       SetDrawTarget(a);
       SetBlendMode(BLEND_ADD, 3);
       SmallRectangles(16400);
       // Kept in the list begun when the loop above filled the last one: the
       // squares must see it drawn.
       SetBlendMode(BLEND_NONE, 255);
       DrawRectangle(20, 10, 180, 110, MakeColor(200, 120, 40), 1);
       SetDrawTarget(b);
       LookAtTarget();
       SetBlendMode(BLEND_ALPHA, 255);
       Square3D(a, 100, 60, 80, 0.3f, 0xFFFFFFFFu, 1.0f);
       return PictureHash(b) * 31 + PictureHash(a);
     }},
};

std::vector<uint64_t> FlushCaseHashes() {
  std::vector<uint64_t> out;
  for (const FlushCase& c : kFlushCases) {
    out.push_back(c.run());
    SetDrawTarget(BACK_BUFFER);
    SetBlendMode(BLEND_NONE, 255);
    DeleteAllImages(0);
  }
  return out;
}

TEST(RenderThreads, GatheredDrawsAreDrawnBeforeAnythingSeesThem) {
  if (WroteHashesAsChild(FlushCaseHashes)) return;
  ExpectSameOnOneThreadAndOnMany("GatheredDrawsAreDrawnBeforeAnythingSeesThem", std::size(kFlushCases),
                                 [](size_t i) { return kFlushCases[i].name; });
}

// Asked for no count, the game draws on as many threads as the processors it
// may run on (up to eight), not as the machine has: `taskset` or a container
// may allow fewer, and more threads would only take turns on them.
TEST(RenderThreads, MachineCountFollowsTheProcessorsAllowed) {
  const AllowedProcessors allowed;
  ASSERT_TRUE(allowed.found);
  const int before = GetRenderThreadCount();
  ASSERT_TRUE(allowed.OnlyTheFirst());
  SetRenderThreadCount(0);
  const int onOne = GetRenderThreadCount();
  ASSERT_TRUE(allowed.All());
  SetRenderThreadCount(0);
  const int onAll = GetRenderThreadCount();
  SetRenderThreadCount(before);
  EXPECT_EQ(onOne, 1);
  EXPECT_EQ(onAll, std::min(allowed.Count(), 8));
}

}  // namespace
