// The game's PNG decoder (the fast path, stb_image for what it does not take)
// gives exactly the pixels stb_image alone gives: on every picture of the test
// data set, and on small hand-made PNGs of every kind (palette, grey, 16-bit,
// interlaced, a transparent colour, each row filter, damaged streams), with
// and without the colour key. The table also says which files the fast path
// takes itself, so the comparison is known to cover it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png_fast.h"
#include "platform/render_internal.h"
#include "support/test_data.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Both decoders on the same bytes: both fail, or the same size and pixels.
void ExpectSamePictures(const Bytes& png, bool keyOn, uint32_t key, const std::string& what) {
  render::ImageRec* fast =
      render::DecodeImageWith(render::PngDecoder::Fast, png.data(), static_cast<int>(png.size()), keyOn, key);
  render::ImageRec* stb =
      render::DecodeImageWith(render::PngDecoder::Stb, png.data(), static_cast<int>(png.size()), keyOn, key);
  ASSERT_EQ(fast == nullptr, stb == nullptr) << what;
  if (fast && stb) {
    ASSERT_EQ(fast->width, stb->width) << what;
    ASSERT_EQ(fast->height, stb->height) << what;
    for (int y = 0; y < fast->height; ++y)
      ASSERT_EQ(std::memcmp(fast->Row(y), stb->Row(y), static_cast<size_t>(fast->width) * 4), 0)
          << what << ", row " << y;
  }
  render::FreeImageRecord(fast);
  render::FreeImageRecord(stb);
}

bool FastPathTakes(const Bytes& png) {
  bool clear = false;
  render::ImageRec* rec = render::DecodePngFast(png.data(), png.size(), false, 0, &clear);
  render::FreeImageRecord(rec);
  return rec != nullptr;
}

// ---- A small PNG writer: any colour type, depth, filter and interlacing ----

void PutBe32(Bytes& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void PutChunk(Bytes& out, const char* type, const Bytes& body) {
  PutBe32(out, static_cast<uint32_t>(body.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  PutBe32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

Bytes Deflated(const Bytes& raw) {
  uLongf zsize = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(zsize);
  compress2(z.data(), &zsize, raw.data(), static_cast<uLong>(raw.size()), 6);
  z.resize(zsize);
  return z;
}

// The signature and the header chunk.
Bytes PngStart(int width, int height, int depth, int colourType, bool interlaced) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ihdr;
  PutBe32(ihdr, static_cast<uint32_t>(width));
  PutBe32(ihdr, static_cast<uint32_t>(height));
  ihdr.insert(ihdr.end(), {static_cast<uint8_t>(depth), static_cast<uint8_t>(colourType), 0, 0,
                           static_cast<uint8_t>(interlaced ? 1 : 0)});
  PutChunk(png, "IHDR", ihdr);
  return png;
}

enum Damage { kIntact, kBadChecksum, kExtraData, kShortData, kUnknownFilter };

struct PngCase {
  const char* name;
  int width, height, depth, colourType;
  bool interlaced;
  int filter;        // 0..4 on every row, 5 a different filter on each row
  bool trns;         // a transparent colour (or palette alphas)
  int idatChunks;    // the image data split in this many chunks
  bool textBetween;  // an ancillary chunk between the data chunks
  Damage damage;
  bool fastTakes;  // the fast path decodes it itself
};

int Channels(int colourType) {
  switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 4;
  }
}

// A sample of pixel (x, y), channel c: a mix of smooth runs and busy values,
// within the depth (palette indices within the 7-entry palette).
uint32_t Sample(const PngCase& k, int x, int y, int c) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(c) * 83492791u;
  h = (h ^ (h >> 13)) * 0x5bd1e995u;
  const uint32_t v = (x + y) % 5 == 0 ? h >> 8 : static_cast<uint32_t>(x * 3 + y * 5 + c * 40);
  if (k.colourType == 3) return v % 7 % (1u << k.depth);
  const uint32_t top = (1u << k.depth) - 1;
  // Some pixels of the key colour and fully clear ones for the RGB(A) cases.
  if (k.depth == 8 && (k.colourType == 2 || k.colourType == 6) && x % 7 == 3)
    return c == 1 ? 255 : c == 3 ? (y % 2 ? 0 : 255) : 0;
  return v & top;
}

// The filtered bytes of rows of `w` pixels, pixels taken at (x0 + i*dx, y).
Bytes FilteredRows(const PngCase& k, int x0, int dx, int y0, int dy) {
  const int channels = Channels(k.colourType);
  const int bits = channels * k.depth;
  const int bpp = std::max(1, bits / 8);
  Bytes out, prev;
  int row = 0;
  for (int y = y0; y < k.height; y += dy, ++row) {
    Bytes line;
    int acc = 0, accBits = 0;
    for (int x = x0; x < k.width; x += dx)
      for (int c = 0; c < channels; ++c) {
        const uint32_t s = Sample(k, x, y, c);
        if (k.depth == 16) {
          line.push_back(static_cast<uint8_t>(s >> 8));
          line.push_back(static_cast<uint8_t>(s));
        } else {
          acc = (acc << k.depth) | static_cast<int>(s);
          accBits += k.depth;
          if (accBits == 8) {
            line.push_back(static_cast<uint8_t>(acc));
            acc = accBits = 0;
          }
        }
      }
    if (accBits > 0) line.push_back(static_cast<uint8_t>(acc << (8 - accBits)));
    if (line.empty()) break;
    if (prev.empty()) prev.assign(line.size(), 0);
    const int filter = k.filter == 5 ? (row + y0) % 5 : k.filter;
    out.push_back(static_cast<uint8_t>(filter));
    for (size_t i = 0; i < line.size(); ++i) {
      const int a = i >= static_cast<size_t>(bpp) ? line[i - bpp] : 0, b = prev[i];
      const int c = i >= static_cast<size_t>(bpp) ? prev[i - bpp] : 0;
      int predicted = 0;
      switch (filter) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) >> 1; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: break;
      }
      out.push_back(static_cast<uint8_t>(line[i] - predicted));
    }
    prev = line;
  }
  return out;
}

Bytes MakePng(const PngCase& k) {
  Bytes raw;
  if (!k.interlaced) {
    raw = FilteredRows(k, 0, 1, 0, 1);
  } else {
    static const int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : kPasses) {
      if (p[0] >= k.width || p[1] >= k.height) continue;
      const Bytes pass = FilteredRows(k, p[0], p[2], p[1], p[3]);
      raw.insert(raw.end(), pass.begin(), pass.end());
    }
  }
  if (k.damage == kExtraData) raw.insert(raw.end(), 40, 7);
  if (k.damage == kShortData) raw.resize(raw.size() - 3);
  if (k.damage == kUnknownFilter)
    raw[static_cast<size_t>(k.height / 2) * (raw.size() / k.height)] = 5;  // a row's filter
  Bytes z = Deflated(raw);
  if (k.damage == kBadChecksum) z.back() ^= 0x5A;

  Bytes png = PngStart(k.width, k.height, k.depth, k.colourType, k.interlaced);
  if (k.colourType == 3) {
    PutChunk(png, "PLTE", {0, 255, 0, 10, 20, 30, 200, 100, 50, 255, 255, 255, 0, 0, 0, 9, 99, 199, 250, 1, 128});
    if (k.trns) PutChunk(png, "tRNS", {255, 0, 128});
  } else if (k.trns && k.colourType == 0) {
    PutChunk(png, "tRNS", {0, 0, 0, 3});
  } else if (k.trns && k.colourType == 2) {
    Bytes t;
    for (int c = 0; c < 3; ++c) {  // two pushes: GCC 12 warns wrongly on inserting a two-byte list
      t.push_back(0);
      t.push_back(static_cast<uint8_t>(Sample(k, 0, 0, c)));
    }
    PutChunk(png, "tRNS", t);
  }
  const size_t part = (z.size() + k.idatChunks - 1) / k.idatChunks;
  for (int i = 0; i < k.idatChunks; ++i) {
    const size_t from = std::min(z.size(), part * i), to = std::min(z.size(), part * (i + 1));
    PutChunk(png, "IDAT", Bytes(z.begin() + static_cast<long>(from), z.begin() + static_cast<long>(to)));
    if (k.textBetween && i == 0) PutChunk(png, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});
  }
  PutChunk(png, "IEND", {});
  return png;
}

// name, w, h, depth, colour type, interlaced, filter, tRNS, data chunks, text between, damage, fast path takes it
const PngCase kCases[] = {
    {"RGBA, no filter", 37, 9, 8, 6, false, 0, false, 1, false, kIntact, true},
    {"RGBA, sub", 37, 9, 8, 6, false, 1, false, 1, false, kIntact, true},
    {"RGBA, up", 37, 9, 8, 6, false, 2, false, 1, false, kIntact, true},
    {"RGBA, average", 37, 9, 8, 6, false, 3, false, 1, false, kIntact, true},
    {"RGBA, paeth", 37, 9, 8, 6, false, 4, false, 1, false, kIntact, true},
    {"RGBA, every filter, 1 wide", 1, 12, 8, 6, false, 5, false, 1, false, kIntact, true},
    {"RGBA, paeth, 1 wide", 1, 8, 8, 6, false, 4, false, 1, false, kIntact, true},
    {"RGBA, paeth, 2 wide, odd height", 2, 7, 8, 6, false, 4, false, 1, false, kIntact, true},
    {"RGBA, every filter, 6 wide", 6, 11, 8, 6, false, 5, false, 1, false, kIntact, true},
    {"RGB, every filter", 29, 15, 8, 2, false, 5, false, 1, false, kIntact, true},
    {"RGB, paeth, 3 wide", 3, 7, 8, 2, false, 4, false, 1, false, kIntact, true},
    {"RGBA, data in 4 chunks with text between", 33, 20, 8, 6, false, 5, false, 4, true, kIntact, true},
    {"RGB with tRNS", 21, 8, 8, 2, false, 5, true, 1, false, kIntact, false},
    {"palette, 8-bit", 19, 7, 8, 3, false, 5, false, 1, false, kIntact, false},
    {"palette, 4-bit, alphas", 19, 7, 4, 3, false, 5, true, 1, false, kIntact, false},
    {"palette, 1-bit, interlaced", 13, 13, 1, 3, true, 0, false, 1, false, kIntact, false},
    {"grey, 8-bit", 17, 6, 8, 0, false, 5, false, 1, false, kIntact, false},
    {"grey, 2-bit, tRNS", 17, 6, 2, 0, false, 5, true, 1, false, kIntact, false},
    {"grey and alpha", 17, 6, 8, 4, false, 5, false, 1, false, kIntact, false},
    {"grey, 16-bit, tRNS", 17, 6, 16, 0, false, 5, true, 1, false, kIntact, false},
    {"RGBA, 16-bit", 17, 6, 16, 6, false, 5, false, 1, false, kIntact, false},
    {"RGB, 16-bit", 17, 6, 16, 2, false, 4, false, 1, false, kIntact, false},
    {"RGBA, interlaced", 23, 19, 8, 6, true, 0, false, 1, false, kIntact, false},
    {"RGB, interlaced, 16-bit", 11, 10, 16, 2, true, 0, false, 1, false, kIntact, false},
    {"RGBA, bad stream checksum", 37, 9, 8, 6, false, 5, false, 1, false, kBadChecksum, false},
    {"RGBA, more data than the image", 37, 9, 8, 6, false, 5, false, 1, false, kExtraData, false},
    {"RGBA, less data than the image", 37, 9, 8, 6, false, 5, false, 1, false, kShortData, false},
    {"RGBA, an unknown row filter", 37, 9, 8, 6, false, 5, false, 1, false, kUnknownFilter, false},
};

TEST(PngDecode, HandMadeFilesGiveStbImagesPixels) {
  for (const PngCase& k : kCases) {
    const Bytes png = MakePng(k);
    EXPECT_EQ(FastPathTakes(png), k.fastTakes) << k.name;
    ExpectSamePictures(png, false, 0, k.name);
    // The key: green, the colour a few pixels of each RGB(A) case have.
    ExpectSamePictures(png, true, 0x0000FF00u, std::string(k.name) + ", keyed");
  }
}

// An 8-bit RGBA PNG of the given 0xAARRGGBB pixels, rows unfiltered.
Bytes RgbaPng(int w, int h, const std::vector<uint32_t>& argb) {
  Bytes raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * w + x];
      raw.insert(raw.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                             static_cast<uint8_t>(p >> 24)});
    }
  }
  Bytes png = PngStart(w, h, 8, 6, false);
  PutChunk(png, "IDAT", Deflated(raw));
  PutChunk(png, "IEND", {});
  return png;
}

TEST(PngDecode, TransparentPixelsTakeTheFirstOpaqueNeighboursColour) {
  // 19 x 3, every pixel transparent grey but three: red at (8, 1), blue at
  // (10, 1), and a key-green pixel at (15, 1) that the key clears.
  constexpr int w = 19, h = 3;
  constexpr uint32_t grey = 0x00808080u, red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u;
  std::vector<uint32_t> px(w * h, grey);
  px[1 * w + 8] = red;
  px[1 * w + 10] = blue;
  px[1 * w + 15] = green;
  struct Expect {
    int x, y;
    uint32_t pixel;
  };
  const Expect kExpect[] = {
      {8, 1, red},          {10, 1, blue},        // opaque pixels stay
      {9, 1, 0x00FF0000u},  {9, 0, 0x00FF0000u},  // between the two: red comes first in reading order
      {9, 2, 0x00FF0000u},  {7, 0, 0x00FF0000u},  {7, 2, 0x00FF0000u}, {11, 0, 0x000000FFu},
      {11, 2, 0x000000FFu}, {11, 1, 0x000000FFu}, {6, 1, grey},        {12, 1, grey},  // two away: untouched
      {15, 1, 0u},          {14, 1, grey},  // the keyed pixel turns clear black; nothing opaque near it
      {0, 0, grey},         {18, 2, grey},
  };
  const Bytes png = RgbaPng(w, h, px);
  for (const render::PngDecoder decoder : {render::PngDecoder::Fast, render::PngDecoder::Stb}) {
    render::ImageRec* rec =
        render::DecodeImageWith(decoder, png.data(), static_cast<int>(png.size()), true, 0x0000FF00u);
    ASSERT_NE(rec, nullptr);
    for (const Expect& e : kExpect) EXPECT_EQ(rec->Row(e.y)[e.x], e.pixel) << "(" << e.x << ", " << e.y << ")";
    render::FreeImageRecord(rec);
  }
}

TEST(PngDecode, DamagedFilesFailAsStbImageFails) {
  // Cut short anywhere, or one byte changed: what the fast path does not take,
  // stb_image decides, so the two agree on every variant.
  const Bytes png = MakePng({"RGBA", 13, 5, 8, 6, false, 5, false, 2, true, kIntact, true});
  for (size_t cut = 0; cut < png.size(); cut += 3)
    ExpectSamePictures(Bytes(png.begin(), png.begin() + static_cast<long>(cut)), true, 0x0000FF00u,
                       "cut at " + std::to_string(cut));
  for (size_t at = 8; at < png.size(); ++at) {
    Bytes changed = png;
    changed[at] ^= 0x41;
    ExpectSamePictures(changed, true, 0x0000FF00u, "byte " + std::to_string(at) + " changed");
  }
}

TEST(PngDecode, EveryPictureOfTheDataSetIsTheSame) {
  const std::string& folder = TestDataFolder();
  ASSERT_FALSE(folder.empty());
  int pngs = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "\x89PNG", 4) != 0) continue;
    ++pngs;
    // The set is written as 8-bit RGBA: all of it goes the fast way.
    EXPECT_TRUE(FastPathTakes(bytes)) << e.path();
    ExpectSamePictures(bytes, true, 0x0000FF00u, e.path().string());
  }
  EXPECT_GT(pngs, 1000);
}

}  // namespace
