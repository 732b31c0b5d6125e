// Font-data files: the writer and the reader agree in every bitmap kind, the
// lookup rules for repeated codes, the opacity level tables, and damaged files
// that must be rejected (or lose a glyph) without reading outside the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/font_data.h"
#include "archive/font_internal.h"
#include "archive/lz.h"
#include "common/bytes.h"
#include "platform/log.h"
#include "writers/font_data_writer.h"
#include "writers/lz_pack.h"

namespace {

// A glyph whose coverage is a diagonal ramp, so every level shows up.
FontGlyphSource RampGlyph(uint32_t code, int w, int h, int16_t advance = 10) {
  FontGlyphSource g;
  g.code = code;
  g.width = static_cast<uint16_t>(w);
  g.height = static_cast<uint16_t>(h);
  g.drawX = 1;
  g.drawY = 2;
  g.advance = advance;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.coverage.push_back(static_cast<uint8_t>((x * 37 + y * 91) & 255));
  return g;
}

FontDataDescription SmallFont(uint8_t kind, bool packed) {
  FontDataDescription d;
  d.name = u"Ramp";
  d.bitmapKind = kind;
  d.packGlyphs = packed;
  d.metrics.fontSize = 16;
  d.metrics.cellHeight = 21;
  d.metrics.leadingAdjust = 4;
  d.metrics.maxCharWidth = 13;
  d.glyphs = {RampGlyph('A', 10, 12), RampGlyph('B', 7, 3), RampGlyph(0x4E00, 13, 16), RampGlyph(0x20000, 5, 5)};
  return d;
}

// The value a pixel should read back as, in the file's units.
int Expected(uint8_t kind, uint8_t coverage) {
  if (kind == GLYPH_BITS_1) return coverage >= 128;
  if (kind == GLYPH_BITS_4) return (coverage * 15 + 127) / 255;
  return coverage;
}

int ReadPixel(uint8_t kind, const uint8_t* bits, uint32_t pitch, int x, int y) {
  const uint8_t* row = bits + static_cast<size_t>(y) * pitch;
  if (kind == GLYPH_BITS_1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
  if (kind == GLYPH_BITS_4) return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
  return row[x];
}

TEST(FontDataFile, EveryBitmapKindRawAndPackedReadsBack) {
  for (uint8_t kind : {GLYPH_BITS_1, GLYPH_BITS_4, GLYPH_BITS_8}) {
    for (bool packed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " packed " << packed);
      const FontDataDescription d = SmallFont(kind, packed);
      const std::vector<uint8_t> file = BuildFontDataFile(d);
      FontData f;
      ASSERT_TRUE(ParseFontDataImage(file.data(), file.size(), &f));
      EXPECT_EQ(f.glyphCount, 4u);
      EXPECT_EQ(f.wideGlyphCount, 1u);
      EXPECT_EQ(f.metrics.cellHeight, 21);
      EXPECT_EQ(f.metrics.leadingAdjust, 4);
      EXPECT_EQ(f.metrics.codePage, 0xFFFF);
      EXPECT_EQ(f.fontName[0], u'R');
      EXPECT_EQ(f.glyphBitCode, kind == GLYPH_BITS_1 ? 0 : kind == GLYPH_BITS_4 ? 4 : 8);
      for (const FontGlyphSource& src : d.glyphs) {
        const FontGlyphRecord* g = FindFontGlyph(f, src.code);
        ASSERT_NE(g, nullptr) << src.code;
        EXPECT_EQ(g->packed, packed ? 1 : 0);
        EXPECT_EQ(g->width, src.width);
        EXPECT_EQ(g->drawY, 2);
        const uint8_t* bits = GetFontGlyphBitmap(f, *g);
        ASSERT_NE(bits, nullptr);
        int wrong = 0;
        for (int y = 0; y < src.height; ++y)
          for (int x = 0; x < src.width; ++x)
            wrong += ReadPixel(kind, bits, g->pitch, x, y) != Expected(kind, src.coverage[y * src.width + x]);
        EXPECT_EQ(wrong, 0) << "code " << src.code;
      }
      EXPECT_EQ(FindFontGlyph(f, 'C'), nullptr);
      EXPECT_EQ(FindFontGlyph(f, 0x20001), nullptr);
    }
  }
}

TEST(FontDataFile, OneBitGlyphTenPixelsWideHasTwoBytesPerRowMostSignificantBitFirst) {
  FontDataDescription d;
  d.bitmapKind = GLYPH_BITS_1;
  FontGlyphSource g;
  g.code = 'x';
  g.width = 10;
  g.height = 1;
  g.coverage = {255, 0, 0, 0, 0, 0, 0, 0, 0, 255};
  d.glyphs = {g};
  const std::vector<uint8_t> file = BuildFontDataFile(d);
  FontData f;
  ASSERT_TRUE(ParseFontDataImage(file.data(), file.size(), &f));
  const FontGlyphRecord* r = FindFontGlyph(f, 'x');
  ASSERT_NE(r, nullptr);
  EXPECT_GE(r->pitch, 2u);
  const uint8_t* bits = GetFontGlyphBitmap(f, *r);
  EXPECT_EQ(bits[0], 0x80);
  EXPECT_EQ(bits[1], 0x40);
}

TEST(FontDataFile, RepeatedCodesLaterWinsBelow0x10000EarlierWinsAbove) {
  FontDataDescription d;
  d.glyphs = {RampGlyph('A', 2, 2, 5), RampGlyph(0x1F600, 2, 2, 6), RampGlyph('A', 2, 2, 7),
              RampGlyph(0x1F600, 2, 2, 8)};
  const std::vector<uint8_t> file = BuildFontDataFile(d);
  FontData f;
  ASSERT_TRUE(ParseFontDataImage(file.data(), file.size(), &f));
  EXPECT_EQ(FindFontGlyph(f, 'A')->advance, 7);
  EXPECT_EQ(FindFontGlyph(f, 0x1F600)->advance, 6);
}

TEST(FontCacheLevels, FourBitAndEightBitTables) {
  const int sixteen[16] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15};
  for (int n = 0; n < 16; ++n) EXPECT_EQ(ConvertLevel4(n, 15), sixteen[n]) << n;
  EXPECT_EQ(ConvertLevel4(0, 255), 0);
  EXPECT_EQ(ConvertLevel4(1, 255), 15);    // t = 4
  EXPECT_EQ(ConvertLevel4(15, 255), 255);  // t = 64
  EXPECT_EQ(ConvertLevel8(255, 15), 15);
  EXPECT_EQ(ConvertLevel8(15, 15), 0);
  EXPECT_EQ(ConvertLevel8(200, 255), 200);
}

// ---- Damaged files ----

struct Damage {
  const char* name;
  void (*apply)(std::vector<uint8_t>& file);
  bool loads;       // whether the file still loads
  bool glyphAKept;  // whether 'A' is still found when it loads
};

// Rewrites the packed header with a change to its logical bytes.
void PatchHeader(std::vector<uint8_t>& file, void (*change)(std::vector<uint8_t>& logical)) {
  FontData f;
  ASSERT_TRUE(ParseFontDataImage(file.data(), file.size(), &f));
  const uint32_t oldPacked = LoadLE32(file.data() + 28);
  std::vector<uint8_t> logical(LoadLE32(file.data() + 24));
  ASSERT_EQ(LzUnpack(file.data() + 24, oldPacked, logical.data(), logical.size()),
            static_cast<int64_t>(logical.size()));
  change(logical);
  const std::vector<uint8_t> packed = LzPack(logical.data(), logical.size());
  std::vector<uint8_t> out(file.begin(), file.begin() + 24);
  out.insert(out.end(), packed.begin(), packed.end());
  const uint32_t oldArea = LoadLE32(file.data() + 8);
  StoreLE32(out.data() + 8, static_cast<uint32_t>(out.size()));
  out.insert(out.end(), file.begin() + oldArea, file.end());
  file = out;
}

// Logical offset of glyph record i's field, within the unpacked block (which starts at 24).
size_t RecordField(int i, size_t field) { return FONT_DATA_TABLE_OFFSET - 24 + 32 * static_cast<size_t>(i) + field; }

const Damage kDamages[] = {
    {"wrong magic", [](std::vector<uint8_t>& f) { f[0] = 'X'; }, false, false},
    {"truncated plain header", [](std::vector<uint8_t>& f) { f.resize(20); }, false, false},
    {"truncated header block", [](std::vector<uint8_t>& f) { f.resize(40); }, false, false},
    {"glyph count beyond the header block",
     [](std::vector<uint8_t>& f) { StoreLE32(f.data() + 16, LoadLE32(f.data() + 16) + 1000); }, false, false},
    {"glyph count near 2^32", [](std::vector<uint8_t>& f) { StoreLE32(f.data() + 16, 0xFFFFFFF0u); }, false, false},
    {"wide count below the wide records", [](std::vector<uint8_t>& f) { StoreLE32(f.data() + 20, 0); }, false, false},
    {"bitmap kind 3",
     [](std::vector<uint8_t>& f) {
       PatchHeader(f, [](std::vector<uint8_t>& h) { h[FONT_DATA_KIND_OFFSET - 24] = 3; });
     },
     false, false},
    {"bitmap area past the end", [](std::vector<uint8_t>& f) { StoreLE32(f.data() + 8, 0x7FFFFFFF); }, false, false},
    {"max glyph bitmap absurd", [](std::vector<uint8_t>& f) { StoreLE32(f.data() + 12, 0xFFFFFFFFu); }, false, false},
    {"bitmap offset past the end",
     [](std::vector<uint8_t>& f) {
       PatchHeader(f, [](std::vector<uint8_t>& h) { StoreLE32(h.data() + RecordField(0, 16), 0x00FFFFFF); });
     },
     true, false},
    {"bitmap larger than maxGlyphBitmapSize", [](std::vector<uint8_t>& f) { StoreLE32(f.data() + 12, 4); }, true,
     false},
    {"pitch too small for the width",
     [](std::vector<uint8_t>& f) {
       PatchHeader(f, [](std::vector<uint8_t>& h) { StoreLE32(h.data() + RecordField(0, 20), 1); });
     },
     true, false},
    {"file cut inside the bitmaps", [](std::vector<uint8_t>& f) { f.erase(f.end() - 3, f.end()); }, true, true},
};

TEST(FontDataFile, DamagedFilesAreRejectedOrLoseTheBadGlyph) {
  for (bool packed : {false, true}) {
    for (const Damage& d : kDamages) {
      SCOPED_TRACE(testing::Message() << d.name << (packed ? " (packed)" : ""));
      FontDataDescription desc = SmallFont(GLYPH_BITS_8, packed);
      desc.glyphs.push_back(RampGlyph('Z', 6, 6));  // last in the file: the cut hits it
      std::vector<uint8_t> file = BuildFontDataFile(desc);
      d.apply(file);
      FontData f;
      const bool ok = ParseFontDataImage(file.data(), file.size(), &f);
      EXPECT_EQ(ok, d.loads);
      if (!ok) continue;
      EXPECT_EQ(FindFontGlyph(f, 'A') != nullptr, d.glyphAKept);
      // Whatever is found must produce its bitmap.
      for (uint32_t code : {uint32_t('A'), uint32_t('B'), uint32_t('Z'), 0x4E00u, 0x20000u}) {
        if (const FontGlyphRecord* g = FindFontGlyph(f, code)) {
          EXPECT_NE(GetFontGlyphBitmap(f, *g), nullptr);
        }
      }
    }
  }
}

// Every cut of a file, raw and packed: refused while the header is cut (before
// the bitmap area), then loaded with exactly the glyphs whose bitmaps end
// before the cut, each with its whole bitmap; the others are not found and
// give no bitmap. Each cut is read from a copy of its own size (the
// sanitizers see a read past its end) and from the whole file told the cut's
// size (a read past the end would find a cut glyph's missing bytes there).
TEST(FontDataFile, EveryTruncationIsSafe) {
  SetLogToStderr(0);
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "raw");
    const std::vector<uint8_t> file = BuildFontDataFile(SmallFont(GLYPH_BITS_4, packed));
    FontData whole;
    ASSERT_TRUE(ParseFontDataImage(file.data(), file.size(), &whole));
    std::vector<std::vector<uint8_t>> bitmaps;
    std::vector<size_t> ends;  // where each glyph's stored bitmap ends
    for (const FontGlyphRecord& g : whole.glyphs) {
      const uint8_t* bits = GetFontGlyphBitmap(whole, g);
      ASSERT_NE(bits, nullptr);
      bitmaps.emplace_back(bits, bits + size_t{g.pitch} * g.height);
      ends.push_back(g.fileOffset + g.storedSize);
    }
    ASSERT_EQ(*std::max_element(ends.begin(), ends.end()), file.size());
    for (size_t n = 0; n < file.size(); ++n) {
      const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<ptrdiff_t>(n));
      for (const uint8_t* image : {cut.data(), file.data()}) {
        SCOPED_TRACE(testing::Message() << "cut at " << n << (image == file.data() ? " of the whole file" : ""));
        FontData f;
        const bool loads = ParseFontDataImage(image, n, &f);
        ASSERT_EQ(loads, n >= whole.bitmapAreaOffset);
        if (!loads) continue;
        ASSERT_EQ(f.glyphs.size(), whole.glyphs.size());
        for (size_t i = 0; i < whole.glyphs.size(); ++i) {
          const bool kept = ends[i] <= n;
          EXPECT_EQ(FindFontGlyph(f, whole.glyphs[i].code) != nullptr, kept) << "glyph " << i;
          const uint8_t* bits = GetFontGlyphBitmap(f, f.glyphs[i]);
          EXPECT_EQ(bits != nullptr, kept) << "glyph " << i;
          if (bits != nullptr && kept)
            EXPECT_TRUE(std::equal(bitmaps[i].begin(), bitmaps[i].end(), bits)) << "glyph " << i;
        }
      }
    }
  }
  SetLogToStderr(1);
}

}  // namespace
