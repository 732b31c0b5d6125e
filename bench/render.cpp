// Speed of the software renderer against pixman and SDL2's own software
// renderer, on the same four workloads, in one run:
//   1. 2,000 rotated and scaled 32x32 sprites, bilinear, alpha blending;
//   2. the same with additive blending;
//   3. five full-screen image layers with alpha;
//   4. a full-screen Gaussian blur.
// Prints the time per frame of each (the best of five batches) and the ratios
// ours/pixman, ours/SDL2 (below 1 means ours is faster). The argument is the
// number of frames per batch (default 10).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/render.h"

#ifdef GAME_HAVE_PIXMAN
#include <pixman.h>
#endif

namespace {

constexpr int kW = 800, kH = 450;
constexpr int kSprites = 2000;
constexpr int kLayers = 5;

struct Sprite {
  float x, y, scale, angle;
};

std::vector<Sprite> MakeSprites() {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> ux(0, kW), uy(0, kH), us(0.5f, 2.0f), ua(0, 6.2831853f);
  std::vector<Sprite> s(kSprites);
  for (auto& e : s) e = {ux(rng), uy(rng), us(rng), ua(rng)};
  return s;
}

// A round sprite with a soft alpha edge (straight alpha, 0xAARRGGBB).
std::vector<uint32_t> SpritePixels() {
  std::vector<uint32_t> px(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const double d = std::hypot(x - 15.5, y - 15.5);
      const int a = d < 12 ? 255 : (d < 16 ? static_cast<int>((16 - d) * 64) : 0);
      px[y * 32 + x] = (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(x * 8) << 16) |
                       (static_cast<uint32_t>(y * 8) << 8) | 0x80u;
    }
  return px;
}

// A full-screen layer: a gradient with alpha bands (some clear, some solid).
std::vector<uint32_t> LayerPixels(int k) {
  std::vector<uint32_t> px(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int band = ((x + y * 2 + k * 37) / 40) % 4;
      const int a = band == 0 ? 0 : (band == 3 ? 255 : 96 + band * 40);
      px[static_cast<size_t>(y) * kW + x] = (static_cast<uint32_t>(a) << 24) |
                                            (static_cast<uint32_t>((x + k * 50) & 0xFF) << 16) |
                                            (static_cast<uint32_t>(y & 0xFF) << 8) | static_cast<uint32_t>(k * 40);
    }
  return px;
}

std::vector<uint32_t> Premultiplied(const std::vector<uint32_t>& px) {
  std::vector<uint32_t> out(px.size());
  for (size_t i = 0; i < px.size(); ++i) {
    const uint32_t p = px[i], a = p >> 24;
    auto m = [&](uint32_t c) { return (c * a + 127) / 255; };
    out[i] = (a << 24) | (m((p >> 16) & 0xFF) << 16) | (m((p >> 8) & 0xFF) << 8) | m(p & 0xFF);
  }
  return out;
}

// The best of five batches, so other work on a shared machine disturbs less.
template <class F>
double MsPerFrame(int frames, F&& frame) {
  frame();  // warm up
  double best = 1e300;
  for (int batch = 0; batch < 5; ++batch) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count() / frames);
  }
  return best;
}

struct Result {
  double ours = 0, pixman = -1, sdl = -1;
};

// ---- Ours -------------------------------------------------------------------------

void RunOurs(Result r[4], const std::vector<Sprite>& sprites, int frames) {
  const std::vector<uint32_t> spx = SpritePixels();
  const Handle sprite = CreateImageFromPixels(spx.data(), 32, 32, 32);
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
  for (int mode = 0; mode < 2; ++mode) {
    r[mode].ours = MsPerFrame(frames, [&] {
      SetBlendMode(BLEND_NONE, 255);
      ClearDrawTarget();
      SetBlendMode(mode == 0 ? BLEND_ALPHA : BLEND_ADD, 255);
      for (const Sprite& s : sprites) DrawImageRotatedFloat(s.x, s.y, s.scale, s.angle, sprite, 1, 0);
    });
  }
  r[2].ours = MsPerFrame(frames, [&] {
    SetBlendMode(BLEND_NONE, 255);
    ClearDrawTarget();
    SetBlendMode(BLEND_ALPHA, 255);
    for (Handle l : layers) DrawImage(0, 0, l, 1);
  });
  r[3].ours = MsPerFrame(frames, [&] { FilterImage(target, FILTER_GAUSS, 16, 200); });
  // The window's present: the 800x450 picture doubled onto a 1600x900 back buffer.
  SetBackBufferSize(1600, 900);
  SetBlendMode(BLEND_NONE, 255);
  SetClipRect(0, 0, kW, kH);  // as the game leaves it: the back buffer is not clipped
  for (int filter : {TEXTURE_FILTER_NEAREST, TEXTURE_FILTER_BILINEAR}) {
    SetTextureFilter(filter);
    const double ms = MsPerFrame(frames, [&] {
      SetDrawTarget(BACK_BUFFER);
      DrawImageStretched(0, 0, 1600, 900, target, 0);
    });
    std::printf("ours only: present 800x450 -> 1600x900, %s: %.3f ms\n",
                filter == TEXTURE_FILTER_NEAREST ? "nearest " : "bilinear", ms);
  }
  SetBackBufferSize(800, 450);
  DeleteAllImages(0);
}

// ---- pixman -------------------------------------------------------------------------

#ifdef GAME_HAVE_PIXMAN
pixman_fixed_t Fx(double v) { return pixman_double_to_fixed(v); }

void RunPixman(Result r[4], const std::vector<Sprite>& sprites, int frames) {
  std::vector<uint32_t> spx = Premultiplied(SpritePixels());
  pixman_image_t* sprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, 32, 32, spx.data(), 32 * 4);
  pixman_image_set_filter(sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  std::vector<std::vector<uint32_t>> lpx;
  pixman_image_t* layers[kLayers];
  for (int k = 0; k < kLayers; ++k) {
    lpx.push_back(Premultiplied(LayerPixels(k)));
    layers[k] = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, lpx.back().data(), kW * 4);
  }
  std::vector<uint32_t> dpx(static_cast<size_t>(kW) * kH);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dpx.data(), kW * 4);
  pixman_color_t black = {0, 0, 0, 0xFFFF};
  pixman_rectangle16_t all = {0, 0, kW, kH};
  for (int mode = 0; mode < 2; ++mode) {
    const pixman_op_t op = mode == 0 ? PIXMAN_OP_OVER : PIXMAN_OP_ADD;
    r[mode].pixman = MsPerFrame(frames, [&] {
      pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &black, 1, &all);
      for (const Sprite& s : sprites) {
        // Destination box of the turned sprite, and the inverse transform.
        const double half = 16 * s.scale * 1.4143;
        const int x0 = static_cast<int>(std::floor(s.x - half)), y0 = static_cast<int>(std::floor(s.y - half));
        const int size = static_cast<int>(std::ceil(2 * half)) + 1;
        // Box pixel (i, j) -> sprite texel: turn back by the angle, undo the scale.
        const double c = std::cos(s.angle) / s.scale, n = std::sin(s.angle) / s.scale;
        const double ox = x0 - s.x, oy = y0 - s.y;
        pixman_transform_t t = {{{Fx(c), Fx(n), Fx(ox * c + oy * n + 16)},
                                 {Fx(-n), Fx(c), Fx(-ox * n + oy * c + 16)},
                                 {0, 0, pixman_fixed_1}}};
        pixman_image_set_transform(sprite, &t);
        pixman_image_composite32(op, sprite, nullptr, dst, 0, 0, 0, 0, x0, y0, size, size);
      }
    });
  }
  pixman_image_set_transform(sprite, nullptr);
  r[2].pixman = MsPerFrame(frames, [&] {
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, dst, &black, 1, &all);
    for (pixman_image_t* l : layers) pixman_image_composite32(PIXMAN_OP_OVER, l, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
  });
  // A separable Gaussian of the same sigma (4) as two 1-D convolutions.
  std::vector<uint32_t> tpx(static_cast<size_t>(kW) * kH);
  pixman_image_t* tmp = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, tpx.data(), kW * 4);
  const int radius = 12;
  std::vector<pixman_fixed_t> hk(2 + 2 * radius + 1), vk(2 + 2 * radius + 1);
  hk[0] = pixman_int_to_fixed(2 * radius + 1);
  hk[1] = pixman_int_to_fixed(1);
  vk[0] = pixman_int_to_fixed(1);
  vk[1] = pixman_int_to_fixed(2 * radius + 1);
  double sum = 0;
  for (int i = -radius; i <= radius; ++i) sum += std::exp(-i * i / 32.0);
  for (int i = -radius; i <= radius; ++i)
    hk[2 + i + radius] = vk[2 + i + radius] = Fx(std::exp(-i * i / 32.0) / sum);
  pixman_image_t* srcView = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, dpx.data(), kW * 4);
  pixman_image_t* tmpView = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, tpx.data(), kW * 4);
  pixman_image_set_filter(srcView, PIXMAN_FILTER_CONVOLUTION, hk.data(), static_cast<int>(hk.size()));
  pixman_image_set_filter(tmpView, PIXMAN_FILTER_CONVOLUTION, vk.data(), static_cast<int>(vk.size()));
  pixman_image_set_repeat(srcView, PIXMAN_REPEAT_PAD);
  pixman_image_set_repeat(tmpView, PIXMAN_REPEAT_PAD);
  r[3].pixman = MsPerFrame(frames, [&] {
    pixman_image_composite32(PIXMAN_OP_SRC, srcView, nullptr, tmp, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_composite32(PIXMAN_OP_SRC, tmpView, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
  });
  pixman_image_unref(srcView);
  pixman_image_unref(tmpView);
  pixman_image_unref(tmp);
  pixman_image_unref(dst);
  for (pixman_image_t* l : layers) pixman_image_unref(l);
  pixman_image_unref(sprite);
}
#endif

// ---- SDL2's software renderer ----------------------------------------------------------

void RunSdl(Result r[4], const std::vector<Sprite>& sprites, int frames) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* ren = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!ren) {
    std::printf("SDL2 software renderer unavailable: %s\n", SDL_GetError());
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  std::vector<uint32_t> spx = SpritePixels();
  SDL_Surface* ss = SDL_CreateRGBSurfaceWithFormatFrom(spx.data(), 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* sprite = SDL_CreateTextureFromSurface(ren, ss);
  SDL_Texture* layers[kLayers];
  std::vector<std::vector<uint32_t>> lpx;
  for (int k = 0; k < kLayers; ++k) {
    lpx.push_back(LayerPixels(k));
    SDL_Surface* ls = SDL_CreateRGBSurfaceWithFormatFrom(lpx.back().data(), kW, kH, 32, kW * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
    layers[k] = SDL_CreateTextureFromSurface(ren, ls);
    SDL_SetTextureBlendMode(layers[k], SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(ls);
  }
  for (int mode = 0; mode < 2; ++mode) {
    SDL_SetTextureBlendMode(sprite, mode == 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
    r[mode].sdl = MsPerFrame(frames, [&] {
      SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
      SDL_RenderClear(ren);
      for (const Sprite& s : sprites) {
        const float size = 32 * s.scale;
        const SDL_FRect dst = {s.x - size / 2, s.y - size / 2, size, size};
        SDL_RenderCopyExF(ren, sprite, nullptr, &dst, s.angle * 57.29578, nullptr, SDL_FLIP_NONE);
      }
      SDL_RenderFlush(ren);
    });
  }
  r[2].sdl = MsPerFrame(frames, [&] {
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    for (SDL_Texture* l : layers) SDL_RenderCopy(ren, l, nullptr, nullptr);
    SDL_RenderFlush(ren);
  });
  for (SDL_Texture* l : layers) SDL_DestroyTexture(l);
  SDL_DestroyTexture(sprite);
  SDL_FreeSurface(ss);
  SDL_DestroyRenderer(ren);
  SDL_FreeSurface(surface);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 10;
  if (argc > 1) frames = std::max(1, std::atoi(argv[1]));
  const std::vector<Sprite> sprites = MakeSprites();
  Result r[4];
  RunOurs(r, sprites, frames);
#ifdef GAME_HAVE_PIXMAN
  RunPixman(r, sprites, frames);
#endif
  RunSdl(r, sprites, frames);
  const char* names[4] = {"2000 sprites, bilinear, alpha", "2000 sprites, bilinear, add",
                          "5 full-screen layers, alpha", "full-screen gauss (sigma 4)"};
  std::printf("%-32s %10s %10s %10s %12s %12s\n", "workload (800x450)", "ours ms", "pixman ms", "SDL2 ms",
              "ours/pixman", "ours/SDL2");
  for (int i = 0; i < 4; ++i) {
    char pm[32] = "n/a", sd[32] = "n/a", rp[32] = "n/a", rs[32] = "n/a";
    if (r[i].pixman >= 0) {
      std::snprintf(pm, sizeof pm, "%.3f", r[i].pixman);
      std::snprintf(rp, sizeof rp, "%.2f", r[i].ours / r[i].pixman);
    }
    if (r[i].sdl >= 0) {
      std::snprintf(sd, sizeof sd, "%.3f", r[i].sdl);
      std::snprintf(rs, sizeof rs, "%.2f", r[i].ours / r[i].sdl);
    }
    std::printf("%-32s %10.3f %10s %10s %12s %12s\n", names[i], r[i].ours, pm, sd, rp, rs);
  }
  return 0;
}
