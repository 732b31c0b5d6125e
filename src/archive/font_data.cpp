/*
 * Reads a font-data file image into a FontData and later serves glyph bitmaps from it. The plain
 * first bytes are read directly, and the LZ-packed rest of the header is sized, bounded and
 * unpacked behind a copy of those plain bytes, so the header offset constants index one buffer.
 * Each glyph record is then checked against the file; a glyph whose bitmap fits is indexed in the
 * 65,536-entry direct table or in the wide list, which FindFontGlyph searches. GetFontGlyphBitmap
 * returns raw bitmaps from the kept image copy and unpacks packed ones into the font's single
 * unpack buffer, so its pointer holds only until the next unpack for that font.
 */
#include "archive/font_data.h"

#include <cstring>

#include "archive/lz.h"
#include "common/bytes.h"
#include "platform/log.h"

namespace {

// 64 MiB of header holds two million glyph records: more is not a font.
constexpr uint32_t kMaxHeaderBytes = 64u << 20;

// The sizes an LZ block claims: unpacked bytes and the whole block's bytes.
bool ReadLzSizes(const uint8_t* block, size_t avail, uint32_t* unpacked, uint32_t* packed) {
  // When the block header cannot be read within avail bytes, this returns before either output is
  // written.
  LzBlockHeader header;
  if (!ReadLzBlockHeader(block, avail, &header)) return false;
  *unpacked = header.unpackedSize;
  *packed = header.packedSize;
  return true;
}

// Unpacks a block that must give exactly outSize bytes.
bool UnpackBlock(const uint8_t* block, size_t avail, uint8_t* out, size_t outSize) {
  uint32_t unpacked = 0, packed = 0;
  // The claimed unpacked size must equal outSize before LzUnpack runs, and the unpack must then
  // return exactly outSize; any shorter or failing result rejects the block.
  if (!ReadLzSizes(block, avail, &unpacked, &packed) || unpacked != outSize) return false;
  return LzUnpack(block, packed, out, outSize) == static_cast<int64_t>(outSize);
}

uint32_t BitmapBytes(uint32_t pitch, uint32_t height) {
  // The product is taken in 64 bits so it cannot wrap. Anything above 32 bits saturates to
  // 0xFFFFFFFF, which then exceeds every allowed maxGlyphBitmapSize. For example, pitch 0x10000
  // times height 0x10000 is 2^32, so it is clamped.
  const uint64_t n = static_cast<uint64_t>(pitch) * height;
  return n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

}  // namespace

uint32_t GlyphMinimumPitch(uint8_t bitmapKind, uint32_t width) {
  // A 1-bit row rounds up to whole bytes (width 10 gives 2), a 4-bit row packs two pixels per byte
  // (width 5 gives 3), and any other kind uses one byte per pixel.
  switch (bitmapKind) {
    case GLYPH_BITS_1: return (width + 7) / 8;
    case GLYPH_BITS_4: return (width + 1) / 2;
    default: return width;
  }
}

bool ParseFontDataImage(const uint8_t* image, size_t size, FontData* out) {
  FontData& f = *out;
  // The reset keeps values from an earlier parse into the same object from surviving.
  f = FontData{};
  // The image must hold the plain bytes and at least one LZ block header before anything is read.
  if (!image || size < FONT_DATA_PLAIN_BYTES + kLzHeaderSize || std::memcmp(image, "FNTF", 4) != 0) {
    WriteLog("Font Data File Format Error : bad magic or truncated header\n");
    return false;
  }
  ByteReader plain(image, FONT_DATA_PLAIN_BYTES);
  // This skips the magic and the unused word, so the four counts come from bytes 8 to 23.
  plain.Skip(8);
  f.bitmapAreaOffset = plain.U32();
  f.maxGlyphBitmapSize = plain.U32();
  f.glyphCount = plain.U32();
  f.wideGlyphCount = plain.U32();

  // The packed rest of the header.
  const uint8_t* block = image + FONT_DATA_PLAIN_BYTES;
  const size_t blockAvail = size - FONT_DATA_PLAIN_BYTES;
  uint32_t headerUnpacked = 0, headerPacked = 0;
  // The size is taken in 64 bits so a huge glyphCount cannot wrap. The unpacked block must reach
  // the glyph table plus 32 bytes per glyph, counted from byte 24. For example, 100 glyphs need
  // 368 - 24 + 3200 = 3544 bytes.
  const uint64_t tableBytes = static_cast<uint64_t>(f.glyphCount) * FONT_GLYPH_RECORD_SIZE;
  if (!ReadLzSizes(block, blockAvail, &headerUnpacked, &headerPacked) ||
      headerUnpacked < FONT_DATA_TABLE_OFFSET - FONT_DATA_PLAIN_BYTES + tableBytes ||
      headerUnpacked > kMaxHeaderBytes || f.wideGlyphCount > f.glyphCount ||
      f.maxGlyphBitmapSize > FONT_DATA_MAX_GLYPH_BITMAP || f.bitmapAreaOffset > size) {
    WriteLog("Font Data File Format Error : header sizes do not fit the file\n");
    return false;
  }
  // A header block cannot unpack to more than a few hundred times its size.
  if (headerUnpacked > static_cast<uint64_t>(headerPacked) * 8200u) {
    WriteLog("Font Data File Format Error : header sizes do not fit the file\n");
    return false;
  }
  // The plain bytes sit in front of the unpacked block so FONT_DATA_*_OFFSET index this buffer
  // directly.
  std::vector<uint8_t> header(FONT_DATA_PLAIN_BYTES + headerUnpacked);
  std::memcpy(header.data(), image, FONT_DATA_PLAIN_BYTES);
  if (!UnpackBlock(block, blockAvail, header.data() + FONT_DATA_PLAIN_BYTES, headerUnpacked)) {
    WriteLog("Font Data File Format Error : header block does not unpack\n");
    return false;
  }

  ByteReader h(header.data(), header.size());
  h.Seek(FONT_DATA_NAME_OFFSET);
  for (int i = 0; i < FONT_DATA_NAME_CHARS; ++i) f.fontName[i] = static_cast<char16_t>(h.U16());
  // The extra element keeps the name terminated even when all 128 units are nonzero.
  f.fontName[FONT_DATA_NAME_CHARS] = 0;
  h.Seek(FONT_DATA_METRICS_OFFSET);
  f.metrics.thickness = h.U16();
  f.metrics.fontSize = h.U16();
  f.metrics.cellHeight = h.U16();
  f.metrics.leadingAdjust = h.U16();
  f.metrics.italic = h.U8();
  h.Skip(1);
  f.metrics.maxCharWidth = h.U16();
  f.metrics.charSet = h.U16();
  f.metrics.codePage = h.U16();
  f.metrics.baseline = h.S16();
  h.Skip(2);
  f.bitmapKind = h.U8();
  // One failed flag covers every read since the reader was made, so a header too short for the
  // name and metrics is caught here.
  if (h.failed || f.bitmapKind > GLYPH_BITS_8) {
    WriteLog("Font Data File Format Error : unknown bitmap kind %d\n", f.bitmapKind);
    return false;
  }
  f.glyphBitCode = f.bitmapKind == GLYPH_BITS_1 ? 0 : f.bitmapKind == GLYPH_BITS_4 ? 4 : 8;

  f.glyphs.resize(f.glyphCount);
  // Every code below 0x10000 starts at -1 (no glyph). The wide list reserves the count that the
  // loop later enforces as its limit.
  f.direct.assign(0x10000, -1);
  f.wide.reserve(f.wideGlyphCount);
  h.Seek(FONT_DATA_TABLE_OFFSET);
  for (uint32_t i = 0; i < f.glyphCount; ++i) {
    FontGlyphRecord& g = f.glyphs[i];
    g.code = h.U32();
    g.packed = h.U8();
    h.Skip(1);
    g.drawX = h.S16();
    g.drawY = h.S16();
    g.advance = h.S16();
    g.width = h.U16();
    g.height = h.U16();
    g.bitmapOffset = h.U32();
    g.pitch = h.U32();
    h.Skip(8);
    if (h.failed) return false;  // cannot happen: the table size was checked

    // Where the bitmap lies, and whether it fits.
    const uint32_t unpackedBytes = BitmapBytes(g.pitch, g.height);
    const uint64_t at = static_cast<uint64_t>(f.bitmapAreaOffset) + g.bitmapOffset;
    bool fits = g.pitch >= GlyphMinimumPitch(f.bitmapKind, g.width) && unpackedBytes <= f.maxGlyphBitmapSize;
    if (fits && unpackedBytes > 0) {
      if (at > size) {
        fits = false;
      } else if (g.packed) {
        uint32_t unpacked = 0, packed = 0;
        // Only the LZ header is checked here; GetFontGlyphBitmap unpacks the block later, against
        // the same pitch times height.
        fits = ReadLzSizes(image + at, size - at, &unpacked, &packed) && unpacked == unpackedBytes;
        g.storedSize = packed;
      } else {
        fits = unpackedBytes <= size - at;
        g.storedSize = unpackedBytes;
      }
    }
    // Offset 0 is stored when the bitmap would start past the image; such a glyph has already
    // failed to fit.
    g.fileOffset = static_cast<size_t>(at <= size ? at : 0);
    g.usable = fits;
    // A dropped glyph stays in glyphs, so indices remain file positions, but it enters neither
    // lookup.
    if (!fits) {
      WriteLog("Font Data File Glyph Error : code 0x%X skipped\n", g.code);
      continue;
    }
    if (g.code < 0x10000) {
      f.direct[g.code] = static_cast<int32_t>(i);  // a later record replaces an earlier one
    } else {
      // Only usable wide glyphs count toward this limit, and going over it rejects the whole file.
      if (f.wide.size() >= f.wideGlyphCount) {
        WriteLog("Font Data File Format Error : more wide glyphs than the header counts\n");
        return false;
      }
      f.wide.push_back(static_cast<int32_t>(i));
    }
  }

  // Every usable glyph's unpacked size is at most maxGlyphBitmapSize, so this one buffer holds any
  // glyph's unpacked bitmap.
  f.unpackBuffer.assign(f.maxGlyphBitmapSize, 0);
  // fileOffset values point into this copy, so the caller's buffer need not outlive the parse.
  f.image.assign(image, image + size);
  return true;
}

const FontGlyphRecord* FindFontGlyph(const FontData& font, uint32_t code) {
  if (code < 0x10000) {
    // A FontData that was never parsed has an empty direct table, and this check keeps it from
    // being indexed.
    if (font.direct.size() != 0x10000) return nullptr;
    const int32_t i = font.direct[code];
    return i >= 0 ? &font.glyphs[static_cast<size_t>(i)] : nullptr;
  }
  // The search is linear in file order, so the first usable record with the code wins.
  for (int32_t i : font.wide) {
    if (font.glyphs[static_cast<size_t>(i)].code == code) return &font.glyphs[static_cast<size_t>(i)];
  }
  return nullptr;
}

const uint8_t* GetFontGlyphBitmap(FontData& font, const FontGlyphRecord& glyph) {
  if (!glyph.usable) return nullptr;
  const uint32_t bytes = BitmapBytes(glyph.pitch, glyph.height);
  static const uint8_t kEmpty[1] = {0};
  // A static byte is returned so a glyph without pixels still yields non-null.
  if (bytes == 0) return kEmpty;  // a glyph without pixels, such as a space
  if (!glyph.packed) return font.image.data() + glyph.fileOffset;
  // The result overwrites unpackBuffer, replacing any bitmap unpacked earlier for this font.
  if (!UnpackBlock(font.image.data() + glyph.fileOffset, font.image.size() - glyph.fileOffset, font.unpackBuffer.data(),
                   bytes)) {
    WriteLog("Font Data File Glyph Error : code 0x%X does not unpack\n", glyph.code);
    return nullptr;
  }
  return font.unpackBuffer.data();
}
