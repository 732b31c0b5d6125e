// Font-data files (".dft"): pre-rendered fonts with the metrics of one font at
// one size and a bitmap for every character it covers.
//
// Layout (little-endian): bytes 0-23 plain (magic "FNTF", an unused word,
// bitmapAreaOffset, maxGlyphBitmapSize, glyphCount, wideGlyphCount); from byte
// 24 the rest of the header (font name, metrics, bitmap kind, glyph table) is
// one LZ block; the glyph bitmaps follow at bitmapAreaOffset, each either raw
// or an LZ block of its own.
//
// The reader checks every size and offset against the file: a file that
// cannot be trusted is rejected whole, a glyph whose bitmap does not fit is
// dropped (with a log line) and the rest of the font stays usable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Offsets in the logical (unpacked) header.
constexpr size_t FONT_DATA_PLAIN_BYTES = 24;
constexpr size_t FONT_DATA_NAME_OFFSET = 24;
constexpr size_t FONT_DATA_METRICS_OFFSET = 280;
constexpr size_t FONT_DATA_KIND_OFFSET = 300;
constexpr size_t FONT_DATA_TABLE_OFFSET = 368;
constexpr size_t FONT_GLYPH_RECORD_SIZE = 32;
constexpr int FONT_DATA_NAME_CHARS = 128;

// Bitmap kinds.
enum GlyphBits : uint8_t { GLYPH_BITS_1 = 0, GLYPH_BITS_4 = 1, GLYPH_BITS_8 = 2 };

// The largest glyph bitmap a file may claim (the unpack work buffer).
constexpr uint32_t FONT_DATA_MAX_GLYPH_BITMAP = 16u << 20;

struct FontMetrics {
  uint16_t thickness = 0;
  uint16_t fontSize = 0;
  uint16_t cellHeight = 0;
  uint16_t leadingAdjust = 0;
  uint8_t italic = 0;
  uint16_t maxCharWidth = 0;
  uint16_t charSet = 0;
  uint16_t codePage = 0xFFFF;
  int16_t baseline = 0;
};

struct FontGlyphRecord {
  uint32_t code = 0;
  uint8_t packed = 0;
  int16_t drawX = 0;
  int16_t drawY = 0;
  int16_t advance = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint32_t bitmapOffset = 0;  // from bitmapAreaOffset
  uint32_t pitch = 0;
  // Filled by the reader: where the bitmap lies in the file image and how many
  // stored bytes it has (the LZ block's size for a packed one).
  size_t fileOffset = 0;
  size_t storedSize = 0;
  bool usable = false;
};

struct FontData {
  std::vector<uint8_t> image;  // the whole file, kept for the device-loss rebuild
  uint32_t bitmapAreaOffset = 0;
  uint32_t maxGlyphBitmapSize = 0;
  uint32_t glyphCount = 0;
  uint32_t wideGlyphCount = 0;
  char16_t fontName[FONT_DATA_NAME_CHARS + 1] = {};
  FontMetrics metrics;
  uint8_t bitmapKind = GLYPH_BITS_1;
  int glyphBitCode = 0;                 // 0, 4 or 8
  std::vector<FontGlyphRecord> glyphs;  // file order
  std::vector<int32_t> direct;          // 65,536 glyph indices by code, -1 none
  std::vector<int32_t> wide;            // glyph indices with codes from 0x10000, file order
  std::vector<uint8_t> unpackBuffer;    // maxGlyphBitmapSize bytes
};

// Parses a file image. Returns false (and logs why) when the image is not a
// usable font-data file. Glyphs whose bitmaps fall outside the file or exceed
// maxGlyphBitmapSize are kept out of the lookup.
bool ParseFontDataImage(const uint8_t* image, size_t size, FontData* out);

// The glyph record of a code, or nullptr: codes below 0x10000 through the
// direct table (the last record with that code), higher codes by a search of
// the wide list (the first record with that code).
const FontGlyphRecord* FindFontGlyph(const FontData& font, uint32_t code);

// The glyph's bitmap rows (height rows of pitch bytes) in the font's bit
// layout: straight from the file image, or unpacked into the font's unpack
// buffer. nullptr when the bitmap cannot be produced.
const uint8_t* GetFontGlyphBitmap(FontData& font, const FontGlyphRecord& glyph);

// Bytes per row a glyph of the given width needs in a bitmap kind.
uint32_t GlyphMinimumPitch(uint8_t bitmapKind, uint32_t width);
