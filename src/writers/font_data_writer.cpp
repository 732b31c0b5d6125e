/*
 * Produces a font data file from glyph bitmaps. CollectCodePoints turns UTF-8 text into unique
 * code points, and RenderFontDataGlyphs fills a description from an installed face, or with framed
 * placeholder glyphs when the face cannot be opened. BuildFontDataFile quantises each bitmap to 1,
 * 4 or 8 bits and may LZ-pack each one. It then writes a plain prefix, followed by an LZ-packed
 * logical header holding the name, metrics and glyph records, followed by the bitmap area.
 * WriteFontDataFile runs these steps in order and saves the result.
 */
#include "writers/font_data_writer.h"

#include <algorithm>
#include <cstdio>

#include "archive/lz.h"
#include "common/bytes.h"
#include "platform/font_system.h"
#include "writers/lz_pack.h"

namespace {

// The 4-bit case rounds to the nearest step: v 200 gives (3000 + 127) / 255 = 12.
uint8_t Quantise(uint8_t kind, uint8_t v) {
  switch (kind) {
    case GLYPH_BITS_1: return v >= 128 ? 1 : 0;
    case GLYPH_BITS_4: return static_cast<uint8_t>((v * 15 + 127) / 255);
    default: return v;
  }
}

// One glyph's bitmap in the file's bit layout (height rows of pitch bytes).
std::vector<uint8_t> EncodeBitmap(uint8_t kind, const FontGlyphSource& g, uint32_t pitch) {
  // Rows are padded to pitch with zeros, and coverage missing past the end of the vector reads as
  // 0.
  std::vector<uint8_t> out(static_cast<size_t>(pitch) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    uint8_t* row = out.data() + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < g.width; ++x) {
      const size_t at = static_cast<size_t>(y) * g.width + x;
      const uint8_t v = Quantise(kind, at < g.coverage.size() ? g.coverage[at] : 0);
      if (kind == GLYPH_BITS_1) {
        // 1-bit pixels are packed with the most significant bit first: x 10 sets bit 0x20 of byte
        // 1.
        if (v) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      } else if (kind == GLYPH_BITS_4) {
        // 4-bit pixels put even x in the high nibble and odd x in the low nibble.
        row[x >> 1] |= static_cast<uint8_t>((x & 1) ? v : v << 4);
      } else {
        row[x] = v;
      }
    }
  }
  return out;
}

// A readable stand-in when no installed face exists: a frame with the code's
// low bits as a pattern of bars inside.
FontGlyphSource StandInGlyph(uint32_t code, int pixelSize) {
  FontGlyphSource g;
  g.code = code;
  // pixelSize 16 gives a 10 x 12 box, drawY 2 and advance 12.
  const int w = std::max(4, pixelSize * 5 / 8);
  const int h = std::max(4, pixelSize * 3 / 4);
  g.width = static_cast<uint16_t>(w);
  g.height = static_cast<uint16_t>(h);
  g.drawX = 1;
  g.drawY = static_cast<int16_t>(std::max(0, pixelSize - h - pixelSize / 8));
  g.advance = static_cast<int16_t>(w + 2);
  g.coverage.assign(static_cast<size_t>(w) * h, 0);
  if (code == 0x20 || code == 0x3000) return g;  // spaces stay blank
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      // Inner rows map onto code bits 0 to 7. With h 12, row 2 shows bit 0 and row 10 shows bit 7,
      // and bars appear only on even rows.
      const int bit = (y - 1) * 8 / std::max(1, h - 2);
      const bool bar = !frame && x > 1 && x < w - 2 && ((code >> (bit & 15)) & 1) && ((y & 1) == 0);
      g.coverage[static_cast<size_t>(y) * w + x] = (frame || bar) ? 255 : 0;
    }
  }
  return g;
}

}  // namespace

std::vector<uint8_t> BuildFontDataFile(const FontDataDescription& desc) {
  // Any kind value above GLYPH_BITS_8 is treated as 8-bit.
  const uint8_t kind = std::min<uint8_t>(desc.bitmapKind, GLYPH_BITS_8);
  const uint32_t count = static_cast<uint32_t>(desc.glyphs.size());

  // Bitmaps first, so the table knows their offsets.
  std::vector<uint8_t> area;
  std::vector<uint32_t> offsets(count), pitches(count);
  uint32_t maxBitmap = 0, wideCount = 0;
  uint16_t maxWidth = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const FontGlyphSource& g = desc.glyphs[i];
    pitches[i] = GlyphMinimumPitch(kind, g.width);
    std::vector<uint8_t> bits = EncodeBitmap(kind, g, pitches[i]);
    maxBitmap = std::max<uint32_t>(maxBitmap, static_cast<uint32_t>(bits.size()));
    // The widest of the widths and advances is used only when the metrics give no maxCharWidth.
    maxWidth = std::max<uint16_t>(maxWidth, static_cast<uint16_t>(std::max<int>(g.width, g.advance)));
    if (g.code >= 0x10000) ++wideCount;
    // Offsets are counted from the start of the bitmap area and are taken before packing. They
    // therefore follow the packed lengths of earlier glyphs, while maxBitmap keeps unpacked sizes.
    offsets[i] = static_cast<uint32_t>(area.size());
    // Empty bitmaps are never packed, and the record's packed flag is set only for glyphs with a
    // nonzero width and height.
    if (desc.packGlyphs && !bits.empty()) bits = LzPack(bits.data(), bits.size());
    area.insert(area.end(), bits.begin(), bits.end());
  }

  // The logical header from byte 24 on.
  std::vector<uint8_t> rest(FONT_DATA_TABLE_OFFSET - FONT_DATA_PLAIN_BYTES + FONT_GLYPH_RECORD_SIZE * count, 0);
  ByteWriter w(rest.data(), rest.size());
  // At most NAME_CHARS - 1 units are kept, so the last slot is always 0 and longer names are cut.
  for (int i = 0; i < FONT_DATA_NAME_CHARS; ++i)
    w.U16(i < static_cast<int>(desc.name.size()) && i < FONT_DATA_NAME_CHARS - 1 ? desc.name[i] : 0);
  const FontMetrics& m = desc.metrics;
  w.U16(m.thickness);
  w.U16(m.fontSize);
  w.U16(m.cellHeight);
  w.U16(m.leadingAdjust);
  w.U8(m.italic);
  w.U8(0);
  w.U16(m.maxCharWidth ? m.maxCharWidth : maxWidth);
  w.U16(m.charSet);
  w.U16(m.codePage);
  w.S16(m.baseline);
  w.U16(0);
  w.U8(kind);
  // Pads from the kind byte up to the glyph table.
  w.Zeros(FONT_DATA_TABLE_OFFSET - FONT_DATA_KIND_OFFSET - 1);
  for (uint32_t i = 0; i < count; ++i) {
    const FontGlyphSource& g = desc.glyphs[i];
    w.U32(g.code);
    w.U8(desc.packGlyphs && g.width && g.height ? 1 : 0);
    w.U8(0);
    w.S16(g.drawX);
    w.S16(g.drawY);
    w.S16(g.advance);
    w.U16(g.width);
    w.U16(g.height);
    w.U32(offsets[i]);
    w.U32(pitches[i]);
    w.Zeros(8);
  }
  // The whole logical header is packed as one LZ block.
  const std::vector<uint8_t> packedHeader = LzPack(rest.data(), rest.size());

  // The prefix holds "FNTF", a zero, the offset where the bitmap area begins (prefix plus packed
  // header), the largest unpacked bitmap, the glyph count and the count of codes at or above
  // 0x10000.
  std::vector<uint8_t> file(FONT_DATA_PLAIN_BYTES, 0);
  file.reserve(FONT_DATA_PLAIN_BYTES + packedHeader.size() + area.size());
  ByteWriter p(file.data(), file.size());
  p.Bytes("FNTF", 4);
  p.U32(0);
  p.U32(static_cast<uint32_t>(FONT_DATA_PLAIN_BYTES + packedHeader.size()));
  p.U32(maxBitmap);
  p.U32(count);
  p.U32(wideCount);
  file.insert(file.end(), packedHeader.begin(), packedHeader.end());
  file.insert(file.end(), area.begin(), area.end());
  return file;
}

// Returns how many glyphs came from the face. When the face opens, codes it cannot render are left
// out. When it does not open, every code gets a placeholder and the result is 0.
int RenderFontDataGlyphs(const char* faceName, int pixelSize, const std::vector<uint32_t>& codes,
                         FontDataDescription* desc) {
  int rendered = 0;
  SystemFont* font = OpenSystemFont(faceName, pixelSize, 0, 0);
  SystemFontMetrics sm;
  GetSystemFontMetrics(font, &sm);
  FontMetrics& m = desc->metrics;
  m.fontSize = static_cast<uint16_t>(pixelSize);
  m.thickness = 6;
  m.codePage = 0xFFFF;
  m.cellHeight = static_cast<uint16_t>(font ? sm.height : pixelSize);
  // Without a face, pixelSize 16 gives cell height 16 and baseline 14.
  m.baseline = static_cast<int16_t>(font ? sm.ascent : pixelSize * 7 / 8);
  // A name already set in the description is kept.
  if (desc->name.empty()) {
    const std::string family = font ? GetSystemFontFamily(font) : std::string("Stand-in");
    desc->name.assign(family.begin(), family.end());
  }
  for (uint32_t code : codes) {
    SystemGlyph sg;
    if (font && RenderSystemGlyph(font, code, &sg)) {
      FontGlyphSource g;
      g.code = code;
      g.drawX = static_cast<int16_t>(sg.drawX);
      g.drawY = static_cast<int16_t>(sg.drawY);
      g.advance = static_cast<int16_t>(sg.advance);
      g.width = static_cast<uint16_t>(sg.width);
      g.height = static_cast<uint16_t>(sg.height);
      g.coverage = std::move(sg.coverage);
      desc->glyphs.push_back(std::move(g));
      ++rendered;
    } else if (!font) {
      desc->glyphs.push_back(StandInGlyph(code, pixelSize));
    }
  }
  CloseSystemFont(font);
  return rendered;
}

// Lead bytes choose a length of 1 to 4. Invalid lead bytes and sequences cut off at the end are
// taken as single bytes, and continuation bytes are not checked. For example, C3 A9 gives (0x03 <<
// 6) | 0x29 = 0xE9.
std::vector<uint32_t> CollectCodePoints(const std::string& utf8) {
  std::vector<uint32_t> codes;
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    uint32_t c = s[i];
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + len > n) len = 1;
    if (len > 1) {
      c &= 0x3Fu >> (len - 1);
      for (int k = 1; k < len; ++k) c = (c << 6) | (s[i + k] & 0x3F);
    }
    i += static_cast<size_t>(len);
    // Duplicates are dropped and first-seen order is kept, using a linear search per code.
    if (std::find(codes.begin(), codes.end(), c) == codes.end()) codes.push_back(c);
  }
  return codes;
}

// Returns false only when the file cannot be opened, written or closed. A file is written even
// when no glyph was rendered.
bool WriteFontDataFile(const char* path, const char* faceName, int pixelSize, const std::string& charsUtf8,
                       uint8_t bitmapKind, bool packGlyphs) {
  FontDataDescription desc;
  desc.bitmapKind = bitmapKind;
  desc.packGlyphs = packGlyphs;
  RenderFontDataGlyphs(faceName, pixelSize, CollectCodePoints(charsUtf8), &desc);
  const std::vector<uint8_t> file = BuildFontDataFile(desc);
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  return std::fclose(f) == 0 && ok;
}
