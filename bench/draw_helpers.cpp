// A busy frame's worth of drawing-helper calls: 200 rotated sprites, 30
// ribbons, 10 rings and two distortion grids over a full-screen copy, timed
// per frame, with the same sprites drawn straight through the platform as the
// baseline for the helpers' own cost.
#include <chrono>
#include <cstdio>
#include <vector>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/draw.h"
#include "stage/geometry.h"

namespace {

using Clock = std::chrono::steady_clock;

// The warm-up call is left out of the timing but still advances gAngle and, for Grids, the
// counters; the result is the mean of `frames` calls in milliseconds.
double MsPerFrame(int frames, void (*frame)()) {
  frame();  // warm up
  const auto t0 = Clock::now();
  for (int i = 0; i < frames; ++i) frame();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
}

// Shared by the set-up in main and the per-frame routines: gCopy is the full-screen source the
// grids draw from, and gAngle turns the sprites a little on every call.
Handle gScreen, gCopy, gSprite, gStripe;
AttackObject gObjects[30];
float gAngle;

void SpritesHelpers() {
  SetDrawTarget(gScreen);
  SetBlendMode(BLEND_ALPHA, 255);
  const ImageEntry img{gSprite, 32, 32};
  // 200 sprites on a 20-by-10 grid: i % 20 picks the column and i / 20 the row, so x runs from 40
  // to 762 and y from 40 to 400, inside the 800x450 target.
  for (int i = 0; i < 200; ++i) {
    DrawSpriteRotated(40 + (i % 20) * 38, 40 + (i / 20) * 40, img, 1, i & 1, 1, 1.5, gAngle + i * 0.1);
  }
  gAngle += 0.01f;
}

void SpritesDirect() {
  SetDrawTarget(gScreen);
  SetBlendMode(BLEND_ALPHA, 255);
  // Same positions, scale and angles as SpritesHelpers, in the platform call's argument order, so
  // the printed ratio isolates the helper layer.
  for (int i = 0; i < 200; ++i) {
    DrawImageRotated(40 + (i % 20) * 38, 40 + (i / 20) * 40, 1.5, gAngle + i * 0.1, gSprite, 1, i & 1);
  }
  gAngle += 0.01f;
}

void Ribbons() {
  SetDrawTarget(gScreen);
  SetBlendMode(BLEND_ADD, 200);
  const ImageEntry img{gStripe, 64, 32};
  // Each of the 30 prepared attack objects gives one ribbon from its trail.
  for (const AttackObject& o : gObjects) DrawRibbonFromHistory(o, 0, 10, img);
}

void Rings() {
  SetDrawTarget(gScreen);
  SetBlendMode(BLEND_ADD, 200);
  const ImageEntry img{gStripe, 64, 32};
  for (int i = 0; i < 10; ++i) DrawRing(i * 30, 80.0f + 70 * i, 225, 30, 60, 1.0f, img, 1, i);
}

void Grids() {
  SetDrawTarget(gScreen);
  SetBlendMode(BLEND_NONE, 255);
  DrawDistortionGrid(250, 225, 90, 160, 30, gCopy, 0);
  DrawDistortionGridFine(400, 225, 800, 450, 4, 12, gCopy);
  // Only Grids advances frameCounter and G_TIME, so BusyFrame advances them once per frame through
  // it.
  ++frameCounter;
  ++G_TIME;
}

// The helpers' own share: building the same geometry without drawing it.
void BuildOnly() {
  // Static buffers are reused on every call; v is shared, so each ribbon and ring build overwrites
  // the previous one.
  static PolyVertex2D v[RING_VERTICES];
  static Vertex2D ring[GRID_VERTICES], disc[GRID_VERTICES], fine[FINE_GRID_VERTICES];
  static uint16_t idx[GRID_INDICES], fidx[FINE_GRID_INDICES];
  for (const AttackObject& o : gObjects) BuildRibbonFromHistory(v, o, 0, 10);
  for (int i = 0; i < 10; ++i) BuildRing(v, i * 30, 80.0f + 70 * i, 225, 30, 60, 1.0f, i, 7);
  // Same centres and sizes as the drawn grids but with no image handle, so only building the
  // vertices and indices is timed.
  BuildDistortionGrid(ring, disc, idx, 250, 225, 90, 160, 30, 0, 800, 450, 7);
  BuildDistortionGridFine(fine, fidx, 400, 225, 800, 450, 4, 12, 800, 450, 7, 3.0f);
}

void BusyFrame() {
  SetDrawTarget(gScreen);
  // Cleared once per frame; each routine then sets its own target and blend mode.
  ClearDrawTarget();
  SpritesHelpers();
  Ribbons();
  Rings();
  Grids();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 60;
  // Built before anything below, including the trail set-up that reads CosOf and NegSinOf.
  BuildTrigTables();
  gScreen = CreateRenderTarget(800, 450);
  gCopy = CreateRenderTarget(800, 450);
  std::vector<uint32_t> px(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = x - 16, dy = y - 16;
      // Inside a disk of radius 15 around (16, 16) the pixel is 0xFFFF8040 plus 4x; at x = 31 the
      // low byte is 0x40 + 124 = 0xBC, so the sum never carries. Outside the disk the pixel is 0.
      px[y * 32 + x] = dx * dx + dy * dy < 225 ? 0xFFFF8040u + uint32_t(x * 4) : 0u;
    }
  gSprite = CreateImageFromPixels(px.data(), 32, 32, 32);
  std::vector<uint32_t> stripe(64 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) stripe[y * 64 + x] = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 8);
  gStripe = CreateImageFromPixels(stripe.data(), 64, 32, 64);
  SetDrawTarget(gCopy);
  // 64x32 tiles in 13 columns and 15 rows cover the whole 800x450 copy.
  for (int y = 0; y < 450; y += 32)
    for (int x = 0; x < 800; x += 64) DrawImage(x, y, gStripe, 0);
  for (int k = 0; k < 30; ++k) {
    AttackObject& o = gObjects[k];
    for (int i = 0; i < 16; ++i) {
      // Trail point i of object k is offset by 80 times CosOf and NegSinOf of a from (100 + 20k,
      // 225); for k = 0 and i = 0, a is WrapAngle(20).
      const int a = WrapAngle(20 * (i + 1) + 24 * k);
      o.trailX[i] = static_cast<int16_t>(100 + 20 * k + 80 * CosOf(a));
      o.trailY[i] = static_cast<int16_t>(225 + 80 * NegSinOf(a));
      o.trailAngle[i] = static_cast<uint16_t>(WrapAngle(a - 180));
    }
    // The current position is the trail's centre moved 80 to the right.
    o.posX = 100 + 20.0f * k + 80;
    o.posY = 225;
    o.angle = 540;
  }

  // Each routine is timed on its own with the same frame count, before the combined frame and the
  // build-only pass.
  const double direct = MsPerFrame(frames, SpritesDirect);
  const double sprites = MsPerFrame(frames, SpritesHelpers);
  const double ribbons = MsPerFrame(frames, Ribbons);
  const double rings = MsPerFrame(frames, Rings);
  const double grids = MsPerFrame(frames, Grids);
  const double busy = MsPerFrame(frames, BusyFrame);
  const double build = MsPerFrame(frames, BuildOnly);
  std::printf("draw helpers, %d frames each (ms per frame)\n", frames);
  std::printf("  200 rotated sprites, platform calls : %8.3f\n", direct);
  std::printf("  200 rotated sprites, helpers        : %8.3f  (ratio %.3f)\n", sprites, sprites / direct);
  std::printf("  30 ribbons                          : %8.3f\n", ribbons);
  std::printf("  10 rings                            : %8.3f\n", rings);
  std::printf("  2 distortion grids, full-screen copy: %8.3f\n", grids);
  // 16.667 ms is one frame at 60 frames per second.
  std::printf("  busy frame (all of the above)       : %8.3f  (%.1f%% of 16.67 ms)\n", busy, busy / 16.667 * 100);
  // Compared with the whole busy frame, not with its drawing alone.
  std::printf("  of which building the geometry      : %8.3f  (ratio %.3f of the busy frame)\n", build, build / busy);
  return 0;
}
