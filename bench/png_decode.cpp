// PNG decoders side by side, each giving the game's picture (0xAARRGGBB, the
// colour key, the bleeding of transparent pixels):
//   stb     stb_image alone (the game's decoder before the fast path);
//   spng    libspng (zlib inside) to RGBA, then the same conversion as stb's;
//   fast    the game's decoder now: libdeflate and our own unfiltering
//           (src/platform/png_fast.cpp), stb_image for what it does not take.
// On every PNG of the test data set, and on a few large photo-like pictures
// this program writes itself (smooth shading, edges and grain, RGB and RGBA,
// deflated by zlib at its default level as most tools write them). Times are
// the decoding thread's CPU time, the decoders taking turns, the median of
// seven rounds; the pixels of every decoder are checked to be the same.
// The data set is written first by the gendata program (found beside this
// program's build folder, or given as the first argument). A second argument
// (stb, spng or fast) runs that decoder alone, for a profiler.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/render_internal.h"

#ifdef GAME_HAVE_SPNG
#include <spng.h>
#endif

static unsigned char* BenchDeflate(unsigned char* data, int length, int* outLength, int /*quality*/) {
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out) return nullptr;
  if (compress2(out, &size, data, static_cast<uLong>(length), Z_DEFAULT_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(size);
  return out;
}

#define STBIW_ZLIB_COMPRESS BenchDeflate
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "bench_data.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt;
}

bool IsPng(const Bytes& b) { return b.size() > 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }

enum Decoder { kStb, kSpng, kFast, kDecoders };
const char* const kDecoderNames[kDecoders] = {"stb", "spng", "fast"};

#ifdef GAME_HAVE_SPNG
render::ImageRec* DecodeSpng(const Bytes& b, bool keyOn, uint32_t key) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
  if (!ctx) return nullptr;
  // Checksums ignored as stb_image ignores them.
  spng_set_crc_action(ctx, SPNG_CRC_USE, SPNG_CRC_USE);
  spng_set_png_buffer(ctx, b.data(), b.size());
  render::ImageRec* rec = nullptr;
  size_t bytes = 0;
  spng_ihdr ihdr{};
  if (spng_get_ihdr(ctx, &ihdr) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes) == 0) {
    Bytes rgba(bytes);
    if (spng_decode_image(ctx, rgba.data(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0)
      rec = render::ImageFromRgba(rgba.data(), static_cast<int>(ihdr.width), static_cast<int>(ihdr.height), keyOn, key);
  }
  spng_ctx_free(ctx);
  return rec;
}
#endif

bool Available(Decoder d) {
#ifdef GAME_HAVE_SPNG
  (void)d;
  return true;
#else
  return d != kSpng;
#endif
}

render::ImageRec* Decode(Decoder d, const Bytes& b) {
  const bool keyOn = true;
  const uint32_t key = 0x0000FF00u;  // the game's key until it sets its own
  switch (d) {
    case kStb:
      return render::DecodeImageWith(render::PngDecoder::Stb, b.data(), static_cast<int>(b.size()), keyOn, key);
    case kSpng:
#ifdef GAME_HAVE_SPNG
      return DecodeSpng(b, keyOn, key);
#else
      return nullptr;
#endif
    case kFast:
      return render::DecodeImageWith(render::PngDecoder::Fast, b.data(), static_cast<int>(b.size()), keyOn, key);
    case kDecoders: break;
  }
  return nullptr;
}

uint64_t Digest(const render::ImageRec* rec) {
  if (!rec) return 0;
  uint64_t h = 1469598103934665603ull ^ (static_cast<uint64_t>(rec->width) << 32 | rec->height);
  for (int y = 0; y < rec->height; ++y) {
    const uint32_t* row = rec->Row(y);
    for (int x = 0; x < rec->width; ++x) h = (h ^ row[x]) * 1099511628211ull;
  }
  return h;
}

// A photo-like picture: shading over the whole frame, a few hard-edged shapes,
// fine texture and sensor grain; deterministic.
Bytes PhotoPng(int w, int h, int channels, uint32_t seed) {
  Bytes px(static_cast<size_t>(w) * h * channels);
  uint32_t state = seed;
  auto noise = [&state]() {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 24) & 15) - 8;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
      const double shade = 0.5 + 0.25 * std::sin(u * 5.1 + v * 2.3) + 0.2 * std::cos(v * 7.7 - u * 1.9);
      const double texture = 0.06 * std::sin(x * 0.31 + std::sin(y * 0.07) * 4) * std::cos(y * 0.23);
      const bool inDisc = std::hypot(u - 0.6, v - 0.4) < 0.2;
      const bool inBar = u > 0.1 && u < 0.3 && v > 0.55;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * channels];
      for (int c = 0; c < 3; ++c) {
        double level = shade * (0.7 + 0.15 * c) + texture;
        if (inDisc) level = 0.85 - 0.3 * c * v;
        if (inBar) level = 0.2 + 0.1 * c + texture;
        p[c] = static_cast<uint8_t>(std::clamp(static_cast<int>(level * 255) + noise(), 0, 255));
      }
      if (channels == 4) p[3] = static_cast<uint8_t>(std::clamp(static_cast<int>(255 - v * 60) + noise(), 0, 255));
    }
  Bytes png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<Bytes*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &png, w, h, channels, px.data(), w * channels);
  return png;
}

struct Set {
  std::string name;
  std::vector<Bytes> files;
  long long pixels = 0;
  size_t bytes = 0;
};

const char* g_only = nullptr;  // the one decoder to run, or all

void Compare(const Set& set, int rounds) {
  std::vector<double> ms[kDecoders];
  uint64_t digests[kDecoders] = {};
  long faults[kDecoders] = {};
  for (int r = 0; r < rounds; ++r)
    for (int k = 0; k < kDecoders; ++k) {
      // The order turns each round, so no decoder always runs after another.
      const Decoder d = static_cast<Decoder>((k + r) % kDecoders);
      if (!Available(d) || (g_only && std::strcmp(g_only, kDecoderNames[d]) != 0)) continue;
      uint64_t digest = 0;
      const long f0 = MinorFaults();
      const double t0 = ThreadMs();
      for (const Bytes& b : set.files) {
        render::ImageRec* rec = Decode(d, b);
        if (r == 0) digest = digest * 31 + Digest(rec);
        render::FreeImageRecord(rec);
      }
      ms[d].push_back(ThreadMs() - t0);
      faults[d] += MinorFaults() - f0;
      if (r == 0) digests[d] = digest;
    }
  std::printf("%s: %zu files, %.1f Mpixels, %.1f MB\n", set.name.c_str(), set.files.size(), set.pixels / 1e6,
              set.bytes / 1e6);
  std::printf("  %-6s %10s %10s %9s %8s %12s\n", "", "median ms", "best ms", "x stb", "pixels", "page faults");
  double stb = 0;
  uint64_t reference = 0;
  bool haveReference = false;
  for (int d = 0; d < kDecoders; ++d) {
    if (ms[d].empty()) {
      std::printf("  %-6s %s\n", kDecoderNames[d],
                  Available(static_cast<Decoder>(d)) ? "(not run)" : "(not built: libspng not found)");
      continue;
    }
    std::sort(ms[d].begin(), ms[d].end());
    const double median = ms[d][ms[d].size() / 2];
    if (d == kStb) stb = median;
    if (stb == 0) stb = median;  // stb not run: ratios to the first decoder run
    if (!haveReference) reference = digests[d];
    haveReference = true;
    std::printf("  %-6s %10.1f %10.1f %9.2f %8s %12ld\n", kDecoderNames[d], median, ms[d][0], stb / median,
                digests[d] == reference ? "same" : "DIFFER", faults[d] / rounds);
  }
}

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path gendata = bench::FindGendata(argv[0], argc > 1 ? argv[1] : nullptr);
  if (gendata.empty()) return 1;
  if (argc > 2) g_only = argv[2];
  const fs::path root = bench::TempFolder("png_bench");
  if (root.empty() || !bench::MakeDataSet(gendata, root)) return 1;
  Set data{"the test data set's PNGs", {}, 0, 0};
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    Bytes b = ReadFile(e.path());
    if (!IsPng(b)) continue;
    int w = 0, h = 0;
    render::PeekImageSize(b.data(), static_cast<int>(b.size()), &w, &h);
    data.pixels += static_cast<long long>(w) * h;
    data.bytes += b.size();
    data.files.push_back(std::move(b));
  }
  fs::remove_all(root);

  struct PhotoSize {
    int w, h, channels;
  };
  const PhotoSize kPhotos[] = {{1920, 1080, 3}, {2048, 2048, 4}, {4096, 2304, 3}, {3000, 2000, 4}};
  Set photos{"large photo-like PNGs (1920x1080 RGB, 2048x2048 RGBA, 4096x2304 RGB, 3000x2000 RGBA)", {}, 0, 0};
  uint32_t seed = 7;
  for (const PhotoSize& p : kPhotos) {
    photos.files.push_back(PhotoPng(p.w, p.h, p.channels, seed++));
    photos.pixels += static_cast<long long>(p.w) * p.h;
    photos.bytes += photos.files.back().size();
  }
  std::printf("PNG decoding into the game's pictures, CPU time of one thread, median of 7 rounds\n");
  Compare(data, 7);
  Compare(photos, 7);
  return 0;
}
