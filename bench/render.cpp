// Speed of the software renderer against pixman and SDL2's own software
// renderer, on the same workloads, in one run:
//   1. 2,000 rotated and scaled 32x32 sprites, bilinear, alpha blending;
//   2. the same with additive blending;
//   3. five full-screen image layers with alpha;
//   4. a full-screen Gaussian blur;
//   5. 2,000 rotated 16x16 sprites at scale 1, bilinear, alpha (the cost of
//      setting up a small draw);
//   6. 2,000 upright 16x16 sprites at whole pixels, alpha (set-up and
//      blending, no sampling);
//   7. workload 1 with nearest sampling.
// Ours runs twice: on one drawing thread and on all of them. Prints the time
// per frame of each (the best of five batches) and the ratios ours/pixman,
// ours/SDL2 (below 1 means ours is faster). The argument is the number of
// frames per batch (default 10). Ours alone is also timed on the window's
// present and on 300 trails of a repeating texture (16 segments each, as
// the attack trails draw them), bilinear and nearest.
// GAME_RENDER_NO_AVX2=1 in the environment runs ours on the SSE2 loops;
// GAME_RENDER_NO_AVX512=1 keeps it off the AVX-512 loops (AVX2 alone).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "platform/render.h"
#include "platform/render_finish.h"

#ifdef GAME_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

// The drawing size shared by all three renderers; the present test in RunOurs doubles it to
// 1600x900.
constexpr int kW = 800, kH = 450;
constexpr int kSprites = 2000;
constexpr int kLayers = 5;
// Index of each workload in Result arrays and in main's names: 0 alpha sprites, 1 additive
// sprites, 2 layers, 3 blur, 4 turned 16x16, 5 upright 16x16, 6 nearest sprites.
constexpr int kWorkloads = 7;

// Centre in target pixels, a size factor, and an angle in radians (0 to 2π; SDL gets it in
// degrees).
struct Sprite {
  float x, y, scale, angle;
};

// Fixed seeds give every renderer and every run the same sprites; the unscaled set uses a
// different seed, so its positions and angles differ too.
std::vector<Sprite> MakeSprites(bool scaled) {
  std::mt19937 rng(scaled ? 1234 : 4321);
  std::uniform_real_distribution<float> ux(0, kW), uy(0, kH), us(0.5f, 2.0f), ua(0, 6.2831853f);
  std::vector<Sprite> s(kSprites);
  for (auto& e : s) {
    // Values in a braced list are evaluated left to right, so each sprite takes x, y, scale, angle
    // from the generator in that fixed order.
    e = {ux(rng), uy(rng), us(rng), ua(rng)};
    // The scale is still drawn and then overwritten, so the unscaled set keeps random angles while
    // every scale is exactly 1.
    if (!scaled) e.scale = 1;
  }
  return s;
}

// A round sprite with a soft alpha edge (straight alpha, 0xAARRGGBB), n x n.
std::vector<uint32_t> SpritePixels(int n = 32) {
  std::vector<uint32_t> px(static_cast<size_t>(n) * n);
  // For n = 32 the centre is 15.5 and the radius 16, so the disc fits the square exactly.
  const double c = n / 2.0 - 0.5, r = n / 2.0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double d = std::hypot(x - c, y - c);
      // Opaque out to 0.75 r, then a linear fall to 0 at r: for n = 32, d = 12 gives 256 (capped
      // to 255 below), d = 14 gives 128, d ≥ 16 gives 0.
      const int a = d < r * 0.75 ? 255 : (d < r ? static_cast<int>((r - d) * 256 / r * 4) : 0);
      // Red grows with x and green with y (for n = 32, x = 31 gives 248), blue is fixed at 0x80.
      px[y * n + x] = (static_cast<uint32_t>(std::min(a, 255)) << 24) | (static_cast<uint32_t>(x * 256 / n) << 16) |
                      (static_cast<uint32_t>(y * 256 / n) << 8) | 0x80u;
    }
  return px;
}

// A full-screen layer: a gradient with alpha bands (some clear, some solid).
std::vector<uint32_t> LayerPixels(int k) {
  std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Diagonal stripes 40 pixels wide, shifted by 37 per layer so the five layers' bands do not
      // line up.
      const int band = ((x + y * 2 + k * 37) / 40) % 4;
      // Band 0 is clear, band 3 opaque, bands 1 and 2 get alpha 136 and 176.
      const int a = band == 0 ? 0 : (band == 3 ? 255 : 96 + band * 40);
      px[static_cast<size_t>(y) * kW + x] = (static_cast<uint32_t>(a) << 24) |
                                            (static_cast<uint32_t>((x + k * 50) & 0xFF) << 16) |
                                            (static_cast<uint32_t>(y & 0xFF) << 8) | static_cast<uint32_t>(k * 40);
    }
  return px;
}

// Only pixman gets these; its a8r8g8b8 format holds colour already multiplied by alpha, while ours
// and SDL are given straight alpha.
std::vector<uint32_t> Premultiplied(const std::vector<uint32_t>& px) {
  std::vector<uint32_t> out(px.size());
  for (size_t i = 0; i < px.size(); ++i) {
    const uint32_t p = px[i], a = p >> 24;
    // Rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 = 100.
    auto m = [&](uint32_t c) { return (c * a + 127) / 255; };
    out[i] = (a << 24) | (m((p >> 16) & 0xFF) << 16) | (m((p >> 8) & 0xFF) << 8) | m(p & 0xFF);
  }
  return out;
}

// The best of five batches, so other work on a shared machine disturbs less.
template <class F>
double MsPerFrame(int frames, F&& frame) {
  // The warm-up frame and its FinishDrawing run outside the timing, so first-use costs and
  // leftover queued drawing are not counted.
  frame();  // warm up
  FinishDrawing();
  double best = 1e300;
  for (int batch = 0; batch < 5; ++batch) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    FinishDrawing();  // kept draws are drawn within the time
    const auto t1 = std::chrono::steady_clock::now();
    // Batch time divided by frames; the smallest of the five batches is kept.
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count() / frames);
  }
  return best;
}

struct Result {
  // -1 marks a renderer that did not run a workload (SDL has no blur; pixman may be absent); main
  // prints n/a for it.
  double one = 0, all = 0, pixman = -1, sdl = -1;
};

// ---- Ours -------------------------------------------------------------------------

// Trails of a texture that repeats along them: n wavy strips of 16 segments,
// 24 pixels wide, each segment 12 pixels long and 0.37 of the texture's
// length (two triangles per segment).
std::vector<PolyVertex2D> MakeTrails(int n) {
  // Each segment puts a and b 12 pixels either side of the current point, c and d either side of
  // the point 12 pixels ahead, the heading turning by 0.15 per segment so the strip curves.
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> ux(0, kW), uy(0, kH), ua(0, 6.2831853f);
  std::vector<PolyVertex2D> v;
  for (int r = 0; r < n; ++r) {
    float x = ux(rng), y = uy(rng), angle = ua(rng);
    for (int s = 0; s < 16; ++s) {
      const float nx = x + 12 * std::cos(angle), ny = y + 12 * std::sin(angle), next = angle + 0.15f;
      // The along-strip coordinate advances 0.37 per segment, so 16 segments cover 5.92 texture
      // lengths, plus 0.1 per trail so trails start at different places; it needs repeat wrapping.
      const float u0 = static_cast<float>(s) * 0.37f + static_cast<float>(r) * 0.1f, u1 = u0 + 0.37f;
      const PolyVertex2D a{x - 12 * std::sin(angle), y + 12 * std::cos(angle), u0, 0, 0xFFFFFFFFu};
      const PolyVertex2D b{x + 12 * std::sin(angle), y - 12 * std::cos(angle), u0, 1, 0xFFFFFFFFu};
      const PolyVertex2D c{nx - 12 * std::sin(next), ny + 12 * std::cos(next), u1, 0, 0xFFFFFFFFu};
      const PolyVertex2D d{nx + 12 * std::sin(next), ny - 12 * std::cos(next), u1, 1, 0xFFFFFFFFu};
      // Two triangles (a, c, b) and (c, d, b) per segment: 6 vertices, so 300 trails make 28,800
      // vertices and 9,600 triangles.
      for (const PolyVertex2D& p : {a, c, b, c, d, b}) v.push_back(p);
      x = nx;
      y = ny;
      angle = next;
    }
  }
  return v;
}

// The trails' texture: 64 x 16, soft across, coloured bands along.
std::vector<uint32_t> TrailPixels() {
  std::vector<uint32_t> px(64 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      // Alpha peaks in the two middle rows (|2y − 15| = 1 gives 239) and falls to 15 at the top
      // and bottom rows.
      const int a = std::max(0, 255 - std::abs(2 * y - 15) * 16);
      px[static_cast<size_t>(y) * 64 + x] = (static_cast<uint32_t>(a) << 24) |
                                            (static_cast<uint32_t>((x * 4) & 0xFF) << 16) |
                                            (static_cast<uint32_t>(y * 16) << 8) | 0x40u;
    }
  return px;
}

// Fills r[].one on one drawing thread, r[].all on all of them.
void RunOurs(Result r[kWorkloads], const std::vector<Sprite>& sprites, const std::vector<Sprite>& small, int frames,
             bool allThreads) {
  // 0 is used here for all drawing threads, 1 for one; the function ends by setting 0 again, which
  // main relies on when it prints the thread count.
  SetRenderThreadCount(allThreads ? 0 : 1);
  // Picks which field of a Result this pass fills, so the same workload code serves both passes.
  auto ours = [&](int i) -> double& { return allThreads ? r[i].all : r[i].one; };
  const std::vector<uint32_t> spx = SpritePixels();
  const Handle sprite = CreateImageFromPixels(spx.data(), 32, 32, 32);
  const std::vector<uint32_t> spx16 = SpritePixels(16);
  const Handle sprite16 = CreateImageFromPixels(spx16.data(), 16, 16, 16);
  Handle layers[kLayers];
  for (int k = 0; k < kLayers; ++k) {
    const std::vector<uint32_t> lp = LayerPixels(k);
    layers[k] = CreateImageFromPixels(lp.data(), kW, kH, kW);
  }
  SetCreateWithAlphaFlag(0);
  const Handle target = CreateRenderTarget(kW, kH);
  SetDrawTarget(target);
  SetClipRect(0, 0, kW, kH);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  // Mode 0 is workload 0 (alpha), mode 1 is workload 1 (add), same sprites and texture.
  for (int mode = 0; mode < 2; ++mode) {
    ours(mode) = MsPerFrame(frames, [&] {
      // Each frame clears with no blending first, so frames do not pile up on each other; under
      // additive blending they would saturate.
      SetBlendMode(BLEND_NONE, 255);
      ClearDrawTarget();
      SetBlendMode(mode == 0 ? BLEND_ALPHA : BLEND_ADD, 255);
      for (const Sprite& s : sprites) DrawImageRotatedFloat(s.x, s.y, s.scale, s.angle, sprite, 1, 0);
    });
  }
  ours(4) = MsPerFrame(frames, [&] {
    SetBlendMode(BLEND_NONE, 255);
    ClearDrawTarget();
    SetBlendMode(BLEND_ALPHA, 255);
    for (const Sprite& s : small) DrawImageRotatedFloat(s.x, s.y, 1.0, s.angle, sprite16, 1, 0);
  });
  ours(5) = MsPerFrame(frames, [&] {
    SetBlendMode(BLEND_NONE, 255);
    ClearDrawTarget();
    SetBlendMode(BLEND_ALPHA, 255);
    // Minus 8 centres the 16x16 sprite on the point; whole-pixel, unrotated, unscaled placement
    // needs no sampling.
    for (const Sprite& s : small) DrawImage(static_cast<int>(s.x) - 8, static_cast<int>(s.y) - 8, sprite16, 1);
  });
  // Nearest only for workload 6; bilinear is restored below for the layers and the blur.
  SetTextureFilter(TEXTURE_FILTER_NEAREST);
  ours(6) = MsPerFrame(frames, [&] {
    SetBlendMode(BLEND_NONE, 255);
    ClearDrawTarget();
    SetBlendMode(BLEND_ALPHA, 255);
    for (const Sprite& s : sprites) DrawImageRotatedFloat(s.x, s.y, s.scale, s.angle, sprite, 1, 0);
  });
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  ours(2) = MsPerFrame(frames, [&] {
    SetBlendMode(BLEND_NONE, 255);
    ClearDrawTarget();
    SetBlendMode(BLEND_ALPHA, 255);
    for (Handle l : layers) DrawImage(0, 0, l, 1);
  });
  // Blurs the target in place each frame, so every frame blurs the previous frame's result,
  // starting from the layers left by workload 2.
  ours(3) = MsPerFrame(frames, [&] { FilterImage(target, FILTER_GAUSS, 16, 200); });
  // The window's present: the 800x450 picture doubled onto a 1600x900 back buffer.
  SetBackBufferSize(1600, 900);
  // No blending, so the stretched copy replaces the back buffer rather than mixing with it.
  SetBlendMode(BLEND_NONE, 255);
  SetClipRect(0, 0, kW, kH);  // as the game leaves it: the back buffer is not clipped
  for (int filter : {TEXTURE_FILTER_NEAREST, TEXTURE_FILTER_BILINEAR}) {
    SetTextureFilter(filter);
    const double ms = MsPerFrame(frames, [&] {
      SetDrawTarget(BACK_BUFFER);
      DrawImageStretched(0, 0, 1600, 900, target, 0);
    });
    std::printf("ours only, %s: present 800x450 -> 1600x900, %s: %.3f ms\n", allThreads ? "all threads" : "one thread ",
                filter == TEXTURE_FILTER_NEAREST ? "nearest " : "bilinear", ms);
  }
  // Back to the game's size before the trails, which draw into the 800x450 target.
  SetBackBufferSize(800, 450);
  const std::vector<PolyVertex2D> trails = MakeTrails(300);
  const std::vector<uint32_t> tpx = TrailPixels();
  const Handle trail = CreateImageFromPixels(tpx.data(), 64, 16, 64);
  SetDrawTarget(target);
  for (int filter : {TEXTURE_FILTER_BILINEAR, TEXTURE_FILTER_NEAREST}) {
    SetTextureFilter(filter);
    // Repeat along the trail, where the coordinate runs past 1, clamp across it; set back to clamp
    // after timing so nothing later inherits repeat.
    SetTextureWrap(TEXTURE_WRAP_REPEAT, TEXTURE_WRAP_CLAMP, -1);
    const double ms = MsPerFrame(frames, [&] {
      SetBlendMode(BLEND_NONE, 255);
      ClearDrawTarget();
      SetBlendMode(BLEND_ADD, 255);
      // Three vertices per triangle, hence size / 3.
      DrawTexturedTriangles2D(trails.data(), static_cast<int>(trails.size() / 3), trail, 1, 0);
    });
    SetTextureWrap(TEXTURE_WRAP_CLAMP, TEXTURE_WRAP_CLAMP, -1);
    std::printf("ours only, %s: 300 trails of a repeating texture, add, %s: %.3f ms\n",
                allThreads ? "all threads" : "one thread ", filter == TEXTURE_FILTER_NEAREST ? "nearest " : "bilinear",
                ms);
  }
  // Frees the sprites, layers, target and trail texture, so the second pass creates its own.
  DeleteAllImages(0);
  SetRenderThreadCount(0);
}

// ---- pixman -------------------------------------------------------------------------

#ifdef GAME_HAVE_PIXMAN
pixman_fixed_t Fx(double v) { return pixman_double_to_fixed(v); }

// Draws the sprites (n x n) with the operator, turned and scaled about their centres.
void PixmanSprites(pixman_image_t* sprite, int n, pixman_op_t op, pixman_image_t* dst,
                   const std::vector<Sprite>& sprites) {
  const double half0 = n / 2.0;
  for (const Sprite& s : sprites) {
    // Destination box of the turned sprite, and the inverse transform.
    const double half = half0 * s.scale * 1.4143;
    const int x0 = static_cast<int>(std::floor(s.x - half)), y0 = static_cast<int>(std::floor(s.y - half));
    const int size = static_cast<int>(std::ceil(2 * half)) + 1;
    // Box pixel (i, j) -> sprite texel: turn back by the angle, undo the scale.
    const double c = std::cos(s.angle) / s.scale, k = std::sin(s.angle) / s.scale;
    const double ox = x0 - s.x, oy = y0 - s.y;
    // Box pixel (i, j) goes to c(i + ox) + k(j + oy) + half0 across and −k(i + ox) + c(j + oy) +
    // half0 down: offset from the sprite's centre, turned back and unscaled, then moved to the
    // texture's centre. Points falling outside the texture stay transparent under pixman's default
    // no-repeat.
    pixman_transform_t t = {{{Fx(c), Fx(k), Fx(ox * c + oy * k + half0)},
                             {Fx(-k), Fx(c), Fx(-ox * k + oy * c + half0)},
                             {0, 0, pixman_fixed_1}}};
    pixman_image_set_transform(sprite, &t);
    pixman_image_composite32(op, sprite, nullptr, dst, 0, 0, 0, 0, x0, y0, size, size);
  }
}

void RunPixman(Result r[kWorkloads], const std::vector<Sprite>& sprites, const std::vector<Sprite>& small, int frames) {
  std::vector<uint32_t> spx = Premultiplied(SpritePixels());
  // pixman draws from spx's memory directly, so spx must live until the image is released at the
  // end.
  pixman_image_t* sprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, 32, 32, spx.data(), 32 * 4);
  pixman_image_set_filter(sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  std::vector<uint32_t> spx16 = Premultiplied(SpritePixels(16));
  pixman_image_t* sprite16 = pixman_image_create_bits(PIXMAN_a8r8g8b8, 16, 16, spx16.data(), 16 * 4);
  pixman_image_set_filter(sprite16, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  std::vector<std::vector<uint32_t>> lpx;
  pixman_image_t* layers[kLayers];
  for (int k = 0; k < kLayers; ++k) {
    lpx.push_back(Premultiplied(LayerPixels(k)));
    layers[k] = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, lpx.back().data(), kW * 4);
  }
  std::vector<uint32_t> dpx(static_cast<size_t>(kW) * kH);
  // An opaque destination; the fills below clear it to black each frame.
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dpx.data(), kW * 4);
  pixman_color_t black = {0, 0, 0, 0xFFFF};
  pixman_rectangle16_t all = {0, 0, kW, kH};
  for (int mode = 0; mode < 2; ++mode) {
    const pixman_op_t op = mode == 0 ? PIXMAN_OP_OVER : PIXMAN_OP_ADD;
    r[mode].pixman = MsPerFrame(frames, [&] {
      pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &black, 1, &all);
      PixmanSprites(sprite, 32, op, dst, sprites);
    });
  }
  r[4].pixman = MsPerFrame(frames, [&] {
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &black, 1, &all);
    PixmanSprites(sprite16, 16, PIXMAN_OP_OVER, dst, small);
  });
  // Clearing the transform leaves sprite16 upright and unscaled for workload 5's whole-pixel
  // draws.
  pixman_image_set_transform(sprite16, nullptr);
  r[5].pixman = MsPerFrame(frames, [&] {
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &black, 1, &all);
    for (const Sprite& s : small)
      pixman_image_composite32(PIXMAN_OP_OVER, sprite16, nullptr, dst, 0, 0, 0, 0, static_cast<int>(s.x) - 8,
                               static_cast<int>(s.y) - 8, 16, 16);
  });
  // The per-sprite transform is still set in PixmanSprites; only the sampling changes for workload
  // 6.
  pixman_image_set_filter(sprite, PIXMAN_FILTER_NEAREST, nullptr, 0);
  r[6].pixman = MsPerFrame(frames, [&] {
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &black, 1, &all);
    PixmanSprites(sprite, 32, PIXMAN_OP_OVER, dst, sprites);
  });
  pixman_image_set_transform(sprite, nullptr);
  r[2].pixman = MsPerFrame(frames, [&] {
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &black, 1, &all);
    for (pixman_image_t* l : layers)
      pixman_image_composite32(PIXMAN_OP_OVER, l, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
  });
  // A separable Gaussian of the same sigma (4) as two 1-D convolutions.
  std::vector<uint32_t> tpx(static_cast<size_t>(kW) * kH);
  pixman_image_t* tmp = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, tpx.data(), kW * 4);
  const int radius = 12;
  // pixman's convolution parameters start with the kernel's width and height, then the weights: hk
  // is 25 wide by 1 high, vk 1 wide by 25 high.
  std::vector<pixman_fixed_t> hk(2 + 2 * radius + 1), vk(2 + 2 * radius + 1);
  hk[0] = pixman_int_to_fixed(2 * radius + 1);
  hk[1] = pixman_int_to_fixed(1);
  vk[0] = pixman_int_to_fixed(1);
  vk[1] = pixman_int_to_fixed(2 * radius + 1);
  double sum = 0;
  // exp(−i²/32) is a Gaussian with sigma 4 (2σ² = 32); radius 12 is three sigmas, and dividing by
  // the sum makes the weights add to 1.
  for (int i = -radius; i <= radius; ++i) sum += std::exp(-i * i / 32.0);
  for (int i = -radius; i <= radius; ++i) hk[2 + i + radius] = vk[2 + i + radius] = Fx(std::exp(-i * i / 32.0) / sum);
  // Separate images over the same buffers carry the filters, so dst and tmp themselves are written
  // unfiltered as destinations while the views are read filtered as sources.
  pixman_image_t* srcView = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dpx.data(), kW * 4);
  pixman_image_t* tmpView = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, tpx.data(), kW * 4);
  pixman_image_set_filter(srcView, PIXMAN_FILTER_CONVOLUTION, hk.data(), static_cast<int>(hk.size()));
  pixman_image_set_filter(tmpView, PIXMAN_FILTER_CONVOLUTION, vk.data(), static_cast<int>(vk.size()));
  // Pad repeat extends the edge pixels, so the border is not darkened by samples from outside.
  pixman_image_set_repeat(srcView, PIXMAN_REPEAT_PAD);
  pixman_image_set_repeat(tmpView, PIXMAN_REPEAT_PAD);
  r[3].pixman = MsPerFrame(frames, [&] {
    // Horizontal pass from dst into tmp, then vertical pass from tmp back into dst.
    pixman_image_composite32(PIXMAN_OP_SRC, srcView, nullptr, tmp, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_composite32(PIXMAN_OP_SRC, tmpView, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
  });
  pixman_image_unref(srcView);
  pixman_image_unref(tmpView);
  pixman_image_unref(tmp);
  pixman_image_unref(dst);
  for (pixman_image_t* l : layers) pixman_image_unref(l);
  pixman_image_unref(sprite);
  pixman_image_unref(sprite16);
}
#endif

// ---- SDL2's software renderer ----------------------------------------------------------

// Draws the sprites (n x n), turned and scaled about their centres.
void SdlSprites(SDL_Renderer* ren, SDL_Texture* sprite, int n, const std::vector<Sprite>& sprites) {
  for (const Sprite& s : sprites) {
    // The destination square is n × scale wide and centred on the sprite's point.
    const float size = static_cast<float>(n) * s.scale;
    const SDL_FRect dst = {s.x - size / 2, s.y - size / 2, size, size};
    // 57.29578 converts radians to degrees; a null centre makes SDL turn about the middle of the
    // destination square.
    SDL_RenderCopyExF(ren, sprite, nullptr, &dst, s.angle * 57.29578, nullptr, SDL_FLIP_NONE);
  }
}

void RunSdl(Result r[kWorkloads], const std::vector<Sprite>& sprites, const std::vector<Sprite>& small, int frames) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* ren = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  // Without a renderer every SDL result stays −1 and prints as n/a.
  if (!ren) {
    std::printf("SDL2 software renderer unavailable: %s\n", SDL_GetError());
    return;
  }
  // SDL reads this hint when a texture is created, so it must be set before the textures below to
  // make them bilinear.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  std::vector<uint32_t> spx = SpritePixels();
  // The surface wraps spx's memory; the texture made from it holds its own copy of the pixels.
  SDL_Surface* ss = SDL_CreateRGBSurfaceWithFormatFrom(spx.data(), 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* sprite = SDL_CreateTextureFromSurface(ren, ss);
  std::vector<uint32_t> spx16 = SpritePixels(16);
  SDL_Surface* ss16 = SDL_CreateRGBSurfaceWithFormatFrom(spx16.data(), 16, 16, 32, 16 * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* sprite16 = SDL_CreateTextureFromSurface(ren, ss16);
  SDL_SetTextureBlendMode(sprite16, SDL_BLENDMODE_BLEND);
  SDL_Texture* layers[kLayers];
  std::vector<std::vector<uint32_t>> lpx;
  for (int k = 0; k < kLayers; ++k) {
    lpx.push_back(LayerPixels(k));
    SDL_Surface* ls =
        SDL_CreateRGBSurfaceWithFormatFrom(lpx.back().data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    layers[k] = SDL_CreateTextureFromSurface(ren, ls);
    SDL_SetTextureBlendMode(layers[k], SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(ls);
  }
  for (int mode = 0; mode < 2; ++mode) {
    // The big sprite's blend mode changes with the workload; sprite16 and the layers keep alpha
    // blending throughout.
    SDL_SetTextureBlendMode(sprite, mode == 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
    r[mode].sdl = MsPerFrame(frames, [&] {
      SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
      SDL_RenderClear(ren);
      SdlSprites(ren, sprite, 32, sprites);
      // SDL2 batches drawing commands; flushing makes them run inside the timed frame.
      SDL_RenderFlush(ren);
    });
  }
  r[4].sdl = MsPerFrame(frames, [&] {
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    SdlSprites(ren, sprite16, 16, small);
    SDL_RenderFlush(ren);
  });
  r[5].sdl = MsPerFrame(frames, [&] {
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    for (const Sprite& s : small) {
      const SDL_Rect at = {static_cast<int>(s.x) - 8, static_cast<int>(s.y) - 8, 16, 16};
      SDL_RenderCopy(ren, sprite16, nullptr, &at);
    }
    SDL_RenderFlush(ren);
  });
  // Back to alpha blending after the additive run, and nearest sampling for workload 6 only.
  SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(sprite, SDL_ScaleModeNearest);
  r[6].sdl = MsPerFrame(frames, [&] {
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    SdlSprites(ren, sprite, 32, sprites);
    SDL_RenderFlush(ren);
  });
  // SDL gets no blur workload, so r[3].sdl stays −1.
  r[2].sdl = MsPerFrame(frames, [&] {
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    // A null destination rectangle stretches each layer over the whole target.
    for (SDL_Texture* l : layers) SDL_RenderCopy(ren, l, nullptr, nullptr);
    SDL_RenderFlush(ren);
  });
  for (SDL_Texture* l : layers) SDL_DestroyTexture(l);
  SDL_DestroyTexture(sprite);
  SDL_DestroyTexture(sprite16);
  SDL_FreeSurface(ss);
  SDL_FreeSurface(ss16);
  SDL_DestroyRenderer(ren);
  SDL_FreeSurface(surface);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 10;
  // At least one frame, so MsPerFrame never divides by zero; a non-numeric argument becomes 1.
  if (argc > 1) frames = std::max(1, std::atoi(argv[1]));
  const std::vector<Sprite> sprites = MakeSprites(true), small = MakeSprites(false);
  Result r[kWorkloads];
  // One thread first, then all; the second pass leaves the thread count at all for the printout
  // below.
  RunOurs(r, sprites, small, frames, false);
  RunOurs(r, sprites, small, frames, true);
#ifdef GAME_HAVE_PIXMAN
  RunPixman(r, sprites, small, frames);
#endif
  RunSdl(r, sprites, small, frames);
  const char* names[kWorkloads] = {"2000 sprites, bilinear, alpha", "2000 sprites, bilinear, add",
                                   "5 full-screen layers, alpha",   "full-screen gauss (sigma 4)",
                                   "2000 16x16 sprites, turned",    "2000 16x16 sprites, upright",
                                   "2000 sprites, nearest, alpha"};
  std::printf("drawing threads: %d (all); one = ours on one thread, all = ours on all of them\n",
              GetRenderThreadCount());
  std::printf("%-30s %8s %8s %9s %9s %10s %10s %9s %9s\n", "workload (800x450)", "one ms", "all ms", "pixman ms",
              "SDL2 ms", "one/pixman", "all/pixman", "one/SDL2", "all/SDL2");
  for (int i = 0; i < kWorkloads; ++i) {
    char pm[32] = "n/a", sd[32] = "n/a", rp1[32] = "n/a", rpa[32] = "n/a", rs1[32] = "n/a", rsa[32] = "n/a";
    if (r[i].pixman >= 0) {
      std::snprintf(pm, sizeof pm, "%.3f", r[i].pixman);
      // Ours divided by the other: one thread at 2.0 ms against pixman's 4.0 ms prints 0.500.
      std::snprintf(rp1, sizeof rp1, "%.3f", r[i].one / r[i].pixman);
      std::snprintf(rpa, sizeof rpa, "%.3f", r[i].all / r[i].pixman);
    }
    if (r[i].sdl >= 0) {
      std::snprintf(sd, sizeof sd, "%.3f", r[i].sdl);
      std::snprintf(rs1, sizeof rs1, "%.3f", r[i].one / r[i].sdl);
      std::snprintf(rsa, sizeof rsa, "%.3f", r[i].all / r[i].sdl);
    }
    std::printf("%-30s %8.3f %8.3f %9s %9s %10s %10s %9s %9s\n", names[i], r[i].one, r[i].all, pm, sd, rp1, rpa, rs1,
                rsa);
  }
  return 0;
}
