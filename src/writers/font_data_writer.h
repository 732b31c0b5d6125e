// Writes font-data files (".dft") for the test data set and for test fixtures:
// a set of glyphs with 0..255 coverage becomes a file in any bitmap kind, with
// raw or LZ-packed bitmaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/font_data.h"

struct FontGlyphSource {
  uint32_t code = 0;
  int16_t drawX = 0;
  int16_t drawY = 0;
  int16_t advance = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<uint8_t> coverage;  // width x height, 0 blank .. 255 full ink
};

struct FontDataDescription {
  std::u16string name;
  FontMetrics metrics;  // maxCharWidth 0 is filled from the glyphs
  uint8_t bitmapKind = GLYPH_BITS_8;
  bool packGlyphs = false;
  std::vector<FontGlyphSource> glyphs;  // written in this order
};

// The file image of a description.
std::vector<uint8_t> BuildFontDataFile(const FontDataDescription& desc);

// Fills a description with the glyphs of `codes` rendered from an installed
// face (fontconfig pattern, e.g. "DejaVu Sans" or "sans-serif:lang=zh-cn") at
// a pixel size. Codes the face lacks are left out; when no face can be opened
// every code gets a drawn stand-in glyph instead (a box with a pattern taken
// from the code). Returns how many glyphs came from a real face.
int RenderFontDataGlyphs(const char* faceName, int pixelSize, const std::vector<uint32_t>& codes,
                         FontDataDescription* desc);

// Every code point of a UTF-8 string, each once, in order of first use.
std::vector<uint32_t> CollectCodePoints(const std::string& utf8);

// Renders a character set and writes it as a font-data file; false when the
// file cannot be written.
bool WriteFontDataFile(const char* path, const char* faceName, int pixelSize, const std::string& charsUtf8,
                       uint8_t bitmapKind, bool packGlyphs);
