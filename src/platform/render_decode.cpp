// Loading images by their content through the file layer: single images,
// grids of cells that share their sheet's pixels, and transition masks.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/file_access.h"
#include "common/bytes.h"
#include "platform/png_fast.h"
#include "platform/render.h"
#include "platform/render_internal.h"
#include "platform/trace.h"

// The decoder is built on its own, in stb_image.cpp.
#define STBI_NO_STDIO
#include <stb_image.h>

namespace render {
namespace {

// The colour that turns transparent in images loaded from now on: pure green
// until the game sets its own.
uint32_t g_colorKey = 0x0000FF00u;
bool g_colorKeyOn = true;

// Transparent pixels take the colour of an opaque neighbour, so bilinear
// sampling at a sprite's edge does not pull in the key colour or black.
void BleedIntoTransparent(ImageRec* rec) {
  const int w = rec->width, h = rec->height;
  if (w <= 0 || h <= 0) return;
  // For three rows at a time: opaque[x + 1] says pixel x is opaque (a zero on
  // each side), near[x] that a pixel at x - 1, x or x + 1 is. Only a
  // transparent pixel with a near flag in its own or an adjacent row has an
  // opaque neighbour to search for; the flags are tested eight at a time, so
  // large empty or solid areas are passed over. Filled pixels stay
  // transparent, so the flags never change while we fill.
  constexpr int kSlack = 8;  // zeros past the end for the eight-byte reads
  const size_t opaqueSize = static_cast<size_t>(w) + 2 + kSlack, nearSize = static_cast<size_t>(w) + kSlack;
  std::vector<uint8_t> flags((opaqueSize + nearSize) * 3, 0);
  auto opaqueRow = [&](int y) { return flags.data() + static_cast<size_t>((y + 3) % 3) * opaqueSize; };
  auto nearRow = [&](int y) { return flags.data() + opaqueSize * 3 + static_cast<size_t>((y + 3) % 3) * nearSize; };
  auto computeFlags = [&](int y) {
    uint8_t* op = opaqueRow(y);
    uint8_t* out = nearRow(y);
    if (y < 0 || y >= h) {
      std::memset(op, 0, opaqueSize);
      std::memset(out, 0, nearSize);
      return;
    }
    const uint32_t* row = rec->Row(y);
    for (int x = 0; x < w; ++x) op[x + 1] = (row[x] >> 24) != 0;
    for (int x = 0; x < w; ++x) out[x] = op[x] | op[x + 1] | op[x + 2];
  };
  auto load8 = [](const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  };
  computeFlags(-1);
  computeFlags(0);
  for (int y = 0; y < h; ++y) {
    computeFlags(y + 1);
    const uint8_t* above = nearRow(y - 1);
    const uint8_t* level = nearRow(y);
    const uint8_t* below = nearRow(y + 1);
    const uint8_t* opaque = opaqueRow(y) + 1;
    uint32_t* row = rec->Row(y);
    for (int x0 = 0; x0 < w; x0 += 8) {
      // A byte per pixel, 1 where the pixel is transparent with an opaque neighbour.
      uint64_t need = (load8(above + x0) | load8(level + x0) | load8(below + x0)) & ~load8(opaque + x0);
      while (need) {
        const int x = x0 + (__builtin_ctzll(need) >> 3);
        need &= need - 1;
        // The first opaque neighbour in reading order gives its colour.
        uint32_t found = 0;
        bool have = false;
        for (int dy = -1; dy <= 1 && !have; ++dy) {
          const int yy = y + dy;
          if (yy < 0 || yy >= h) continue;
          const uint32_t* r = rec->Row(yy);
          const uint8_t* op = opaqueRow(yy) + 1;
          for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            if (op[x + dx]) {  // x + dx outside the row reads a zero
              found = r[x + dx];
              have = true;
              break;
            }
          }
        }
        // Still fully transparent; the colour only matters to the sampler.
        if (have) row[x] = found & 0x00FFFFFFu;
      }
    }
  }
}

// A PNG's chunks must each fit in the bytes present: the decoder would
// otherwise reserve whatever a chunk's length field claims (2 GB from a file
// of fifty bytes) before finding the data missing. Other formats pass.
bool PngChunksFit(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return true;
  ByteReader r(data, size);
  r.Skip(8);
  auto be32 = [&r]() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | r.U8();
    return v;
  };
  while (r.Remaining() > 0) {
    const uint32_t length = be32();
    const uint32_t type = be32();
    if (r.failed) return false;
    if (length > r.Remaining() || r.Remaining() - length < 4) return false;  // data and CRC
    r.Skip(static_cast<size_t>(length) + 4);
    if (type == 0x49454E44u) return true;  // "IEND"
  }
  return true;
}

}  // namespace

bool PeekImageSize(const uint8_t* data, int size, int* width, int* height) {
  int channels = 0;
  return data && size > 0 && stbi_info_from_memory(data, size, width, height, &channels) != 0;
}

ImageRec* DecodeImage(const uint8_t* data, int size, bool applyColorKey) {
  return DecodeImageKeyed(data, size, applyColorKey && g_colorKeyOn, g_colorKey);
}

bool ColorKeyInForce(uint32_t* key) {
  *key = g_colorKey;
  return g_colorKeyOn;
}

ImageRec* ImageFromRgba(const uint8_t* rgba, int w, int h, bool keyOn, uint32_t key) {
  ImageRec* rec = NewImageRecord(w, h, true, 0u, false);
  if (!rec) return nullptr;
  bool anyClear = false;
  for (int y = 0; y < h; ++y) {
    uint32_t* row = rec->Row(y);
    const uint8_t* s = rgba + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x, s += 4) {
      uint32_t p = (static_cast<uint32_t>(s[3]) << 24) | (static_cast<uint32_t>(s[0]) << 16) |
                   (static_cast<uint32_t>(s[1]) << 8) | s[2];
      if (keyOn && (p & 0x00FFFFFFu) == key) p = 0;
      anyClear |= (p >> 24) == 0;
      row[x] = p;
    }
  }
  if (anyClear) BleedIntoTransparent(rec);
  return rec;
}

ImageRec* DecodeImageWith(PngDecoder decoder, const uint8_t* data, int size, bool keyOn, uint32_t key) {
  if (!data || size <= 0) return nullptr;
  if (!PngChunksFit(data, static_cast<size_t>(size))) return nullptr;
  if (decoder == PngDecoder::Fast) {
    bool anyClear = false;
    if (ImageRec* rec = DecodePngFast(data, static_cast<size_t>(size), keyOn, key, &anyClear)) {
      if (anyClear) BleedIntoTransparent(rec);
      return rec;
    }
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* px = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!px) return nullptr;
  ImageRec* rec = ImageFromRgba(px, w, h, keyOn, key);
  stbi_image_free(px);
  return rec;
}

namespace {

// GAME_PNG_DECODER=stb puts the old decoder back, to compare load times.
// Atomic: the decoding pool's workers read it.
std::atomic<PngDecoder>& LoadPngDecoder() {
  static std::atomic<PngDecoder> decoder = [] {
    const char* text = std::getenv("GAME_PNG_DECODER");
    return text && std::strcmp(text, "stb") == 0 ? PngDecoder::Stb : PngDecoder::Fast;
  }();
  return decoder;
}

}  // namespace

void SetLoadPngDecoder(PngDecoder decoder) { LoadPngDecoder().store(decoder, std::memory_order_relaxed); }

ImageRec* DecodeImageKeyed(const uint8_t* data, int size, bool keyOn, uint32_t key) {
  return DecodeImageWith(LoadPngDecoder().load(std::memory_order_relaxed), data, size, keyOn, key);
}

namespace {

ImageRec* LoadRecord(const char* path, bool applyColorKey) {
  if (!path) return nullptr;
  ImageRec* ahead = nullptr;
  if (TakePrefetchedImage(path, applyColorKey, &ahead)) return ahead;
  return ReadImageKeyed(path, applyColorKey && g_colorKeyOn, g_colorKey);
}

}  // namespace

ImageRec* ReadImageKeyed(const char* path, bool keyOn, uint32_t key) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes) || bytes.empty() || bytes.size() > 0x7FFFFFFF) return nullptr;
  return DecodeImageKeyed(bytes.data(), static_cast<int>(bytes.size()), keyOn, key);
}

}  // namespace render

using namespace render;

int SetTransparentColor(int r, int g, int b) {
  TRACE_CALL("SetTransparentColor", "%d,%d,%d", r, g, b);
  g_colorKey = MakeColor(r, g, b) & 0x00FFFFFFu;
  g_colorKeyOn = true;
  return 0;
}

Handle LoadImageFile(const char* path, int /*flags*/) {
  TRACE_CALL("LoadImageFile", "%s", path ? path : "");
  if (path && AsyncImageLoadWanted()) return StartAsyncImageLoad(path);
  return RegisterImage(LoadRecord(path, true), HandleKind::Image);
}

int LoadImageGrid(const char* path, int totalCells, int cellsPerRow, int rows, int cellW, int cellH, Handle* handles) {
  TRACE_CALL("LoadImageGrid", "%s,%d,%d,%d,%d,%d", path ? path : "", totalCells, cellsPerRow, rows, cellW, cellH);
  if (!handles || totalCells <= 0 || cellsPerRow <= 0 || rows <= 0 || cellW <= 0 || cellH <= 0) return -1;
  if (totalCells > cellsPerRow * rows) return -1;
  ImageRec* sheet = LoadRecord(path, true);
  if (!sheet) return -1;
  // A sheet smaller than the grid fails as a whole.
  if (cellsPerRow * cellW > sheet->width || rows * cellH > sheet->height) {
    FreeImageRecord(sheet);
    return -1;
  }
  for (int j = 0; j < totalCells; ++j) {
    auto* cell = new ImageRec;
    cell->store = sheet->store;
    sheet->store->refs++;
    cell->x = cellW * (j % cellsPerRow);
    cell->y = cellH * (j / cellsPerRow);
    cell->width = cellW;
    cell->height = cellH;
    handles[j] = RegisterImage(cell, HandleKind::Image);
  }
  FreeImageRecord(sheet);  // the cells hold the pixels now
  return 0;
}

Handle LoadTransitionMask(const char* path) {
  TRACE_CALL("LoadTransitionMask", "%s", path ? path : "");
  ImageRec* rec = LoadRecord(path, false);
  if (!rec) return -1;
  // Keep the grey level in the low byte of each pixel.
  for (int y = 0; y < rec->height; ++y) {
    uint32_t* row = rec->Row(y);
    for (int x = 0; x < rec->width; ++x) {
      const uint32_t p = row[x];
      const uint32_t grey = (((p >> 16) & 0xFF) * 77 + ((p >> 8) & 0xFF) * 151 + (p & 0xFF) * 28 + 128) >> 8;
      row[x] = 0xFF000000u | (grey << 16) | (grey << 8) | grey;
    }
  }
  return RegisterImage(rec, HandleKind::Mask);
}
