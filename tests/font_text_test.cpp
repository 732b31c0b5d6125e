// Font handles, fallbacks, the character cache and the text layout: measured
// widths, where glyphs land on a draw target, and what survives a device loss.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/file_access.h"
#include "archive/font.h"
#include "archive/font_internal.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "writers/font_data_writer.h"

namespace {

struct GlyphSpec {
  uint32_t code;
  int width, height, drawX, drawY, advance;
};

FontGlyphSource Solid(const GlyphSpec& s) {
  FontGlyphSource g;
  g.code = s.code;
  g.width = static_cast<uint16_t>(s.width);
  g.height = static_cast<uint16_t>(s.height);
  g.drawX = static_cast<int16_t>(s.drawX);
  g.drawY = static_cast<int16_t>(s.drawY);
  g.advance = static_cast<int16_t>(s.advance);
  g.coverage.assign(static_cast<size_t>(s.width) * s.height, 255);
  return g;
}

std::vector<uint8_t> FontFile(const std::vector<GlyphSpec>& glyphs, int cellHeight = 10, int leading = 2,
                              int maxWidth = 8, uint8_t kind = GLYPH_BITS_8) {
  FontDataDescription d;
  d.bitmapKind = kind;
  d.metrics.fontSize = 8;
  d.metrics.cellHeight = static_cast<uint16_t>(cellHeight);
  d.metrics.leadingAdjust = static_cast<uint16_t>(leading);
  d.metrics.maxCharWidth = static_cast<uint16_t>(maxWidth);
  for (const GlyphSpec& g : glyphs) d.glyphs.push_back(Solid(g));
  return BuildFontDataFile(d);
}

FontHandle MakeFont(const std::vector<GlyphSpec>& glyphs, int cellHeight = 10, int leading = 2, int maxWidth = 8) {
  const std::vector<uint8_t> file = FontFile(glyphs, cellHeight, leading, maxWidth);
  return LoadFontDataFromMemory(file.data(), static_cast<int64_t>(file.size()), 0);
}

// The main test font: solid blocks, advance 10, with a space, a replacement
// character, a CJK character and one above 0xFFFF.
const std::vector<GlyphSpec> kMain = {
    {'a', 6, 8, 1, 1, 10},   {'b', 6, 8, 1, 1, 10},    {'c', 6, 8, 1, 1, 10},     {' ', 2, 2, 0, 0, 4},
    {0xFFFD, 3, 3, 0, 0, 7}, {0x4E00, 8, 8, 0, 0, 16}, {0x1F600, 8, 8, 0, 0, 12}, {0x3000, 0, 0, 0, 0, 16},
};

std::vector<std::string> g_logLines;
void CaptureLog(const char* line, void*) { g_logLines.emplace_back(line); }

class FontTest : public testing::Test {
 protected:
  void SetUp() override {
    g_logLines.clear();
    SetLogSink(&CaptureLog, nullptr);
    SetLogToStderr(0);
  }
  void TearDown() override {
    DeleteAllFonts();
    SetLogSink(nullptr, nullptr);
    SetLogToStderr(1);
  }
  bool Logged(const std::string& part) const {
    for (const std::string& l : g_logLines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(FontTest, MeasuredWidthsOfLayoutEdgeCases) {
  const FontHandle f = MakeFont(kMain);
  ASSERT_GT(f, 0);
  ASSERT_EQ(SetFontCharSpacing(1, f), 0);
  struct Case {
    const char* text;
    int width;
  } cases[] = {
      {"", 0},
      {"ab", 22},            // two advances of 10, spacing 1 each
      {"ab\nc", 22},         // the wider of 22 and 11
      {"\na", 11},           // a leading line feed only moves down
      {" ", 5},              // a space advances by its glyph plus spacing
      {"\xE3\x80\x80", 17},  // so does an ideographic space without pixels
      {"q", 1},              // no glyph: spacing only
      {"\xE4\xB8\x80"
       "a",
       28},                              // U+4E00 (16 + 1) then a (11)
      {"\xF0\x9F\x98\x80", 13},          // U+1F600 as one four-byte character
      {"\xED\xA0\xBD\xED\xB8\x80", 13},  // the same as a pair of encoded surrogates
      {"\xED\xA0\xBD"
       "a",
       19},  // a lone high surrogate reads as U+FFFD (7 + 1)
      {"\xFF"
       "a",
       19},  // so does a byte that starts no character
      {"abc\nab\na", 33},
  };
  for (const Case& c : cases) EXPECT_EQ(MeasureFormattedText(f, "%s", c.text), c.width) << c.text;
  EXPECT_EQ(MeasureFormattedText(f, "%s%d", "a", 7), 12);  // '7' has no glyph
}

TEST_F(FontTest, StringsOfAUtf16FontAreReadAsUtf16) {
  const FontHandle f = MakeFont(kMain);
  ASSERT_EQ(SetFontEncoding(CODE_FORMAT_UTF16LE, f), 0);
  EXPECT_EQ(GetFontEncoding(f), CODE_FORMAT_UTF16LE);
  const char le[] = {'a', 0, 0x3D, static_cast<char>(0xD8), 0x00, static_cast<char>(0xDE), 'b', 0, 0, 0};
  FontRecord* rec = ResolveFont(f);
  ASSERT_NE(rec, nullptr);
  // Measuring formats in the platform's char format; drawing reads the font's.
  EXPECT_EQ(DrawTextWithFont(0, 0, le, 0xFFFFFFFF, f, 0, 0), 0);
  EXPECT_GE(FindCachedSlot(rec, 0x1F600), 0);  // the pair became one character
  EXPECT_GE(FindCachedSlot(rec, 'b'), 0);
  ASSERT_EQ(SetFontEncoding(CODE_FORMAT_UTF8, f), 0);
  EXPECT_EQ(GetFontEncoding(f), CODE_FORMAT_UTF8);
}

TEST_F(FontTest, FormattedTextIsCutAtACharacterBoundary) {
  const FontHandle f = MakeFont(kMain);
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "\xE4\xB8\x80";  // 3,000 bytes
  // 2,047 bytes fit: 682 whole characters, the 683rd would be cut in half.
  EXPECT_EQ(MeasureFormattedText(f, "%s", text.c_str()), 682 * 16);
}

TEST_F(FontTest, BadHandlesFailWithoutSideEffects) {
  EXPECT_EQ(MeasureFormattedText(-1, "%s", "a"), -1);
  EXPECT_EQ(MeasureFormattedText(12345, "%s", "a"), -1);
  EXPECT_EQ(DrawTextWithFont(0, 0, "a", 0xFFFFFFFF, -1, 0, 0), -1);
  EXPECT_TRUE(Logged("フォントハンドル値が異常です"));
  EXPECT_EQ(AddFallbackFont(-1, -1, 0, 0), -1);
  EXPECT_EQ(SetFontCharSpacing(1, 0), -1);
  EXPECT_EQ(GetFontSize(-1), -1);
  const FontHandle f = MakeFont(kMain);
  ASSERT_EQ(DeleteHandle(f), 0);
  EXPECT_EQ(MeasureFormattedText(f, "%s", "a"), -1);
  EXPECT_EQ(DeleteHandle(f), -1);
}

TEST_F(FontTest, LoadsFromAFileAndReportsMissingOrDamagedFiles) {
  const char* dir = std::getenv("GAME_BUILD_DIR");
  const std::string path = std::string(dir ? dir : "/tmp") + "/font_text_test_en_00.dft";
  const std::vector<uint8_t> file = FontFile(kMain);
  FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(file.data(), 1, file.size(), out);
  std::fclose(out);
  const FontHandle f = LoadFontData(path.c_str(), 0);
  ASSERT_GT(f, 0);
  EXPECT_EQ(GetFontSize(f), 8);
  EXPECT_EQ(MeasureFormattedText(f, "%s", "ab"), 20);

  EXPECT_EQ(LoadFontData("no_such_folder/no_such_font.dft", 0), -1);
  EXPECT_TRUE(Logged("Font Data File Open Error : no_such_folder/no_such_font.dft"));

  std::vector<uint8_t> bad = file;
  bad[0] = 'G';
  EXPECT_EQ(LoadFontDataFromMemory(bad.data(), static_cast<int64_t>(bad.size()), 0), -1);
  std::remove(path.c_str());
}

TEST_F(FontTest, CacheCellAndTextureSizes) {
  // maxCharWidth 13 and cellHeight 21: cells of 22 (13 raised to 16, 21 to 22).
  const FontHandle a = MakeFont(kMain, 21, 0, 13);
  FontRecord* fa = ResolveFont(a);
  ASSERT_NE(fa, nullptr);
  EXPECT_EQ(fa->cache.cellSize, 22);
  EXPECT_EQ(fa->metrics.maxCharWidth, 16);
  EXPECT_EQ(fa->metrics.cellHeight, 22);
  EXPECT_EQ(GetFontLineStep(a), 22);
  EXPECT_EQ(fa->cache.topLevel, 255);  // 8-bit glyphs keep 256 levels

  // Cells of 24 on the 800 x 450 screen: 1024 x 512 holds 882 cells.
  const FontHandle b = MakeFont(kMain, 24, 0, 24);
  FontRecord* fb = ResolveFont(b);
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(fb->cache.width, 1024);
  EXPECT_EQ(fb->cache.height, 512);
  EXPECT_EQ(fb->cache.cellCount, 882);
  EXPECT_EQ(fb->cache.perColumn, 21);

  // Small cells stop at 2,024.
  const FontHandle c = MakeFont(kMain, 4, 0, 4);
  EXPECT_EQ(ResolveFont(c)->cache.cellCount, 2024);

  // 4-bit and 1-bit files use 16 levels.
  const std::vector<uint8_t> four = FontFile(kMain, 10, 2, 8, GLYPH_BITS_4);
  const FontHandle d = LoadFontDataFromMemory(four.data(), static_cast<int64_t>(four.size()), 0);
  EXPECT_EQ(ResolveFont(d)->cache.topLevel, 15);
}

TEST_F(FontTest, AtMostFortyFontsLiveAtOnce) {
  const std::vector<uint8_t> file = FontFile(kMain);
  std::vector<FontHandle> made;
  for (int i = 0; i < MAX_FONT_HANDLES; ++i)
    made.push_back(LoadFontDataFromMemory(file.data(), static_cast<int64_t>(file.size()), 0));
  for (FontHandle h : made) EXPECT_GT(h, 0);
  EXPECT_EQ(LoadFontDataFromMemory(file.data(), static_cast<int64_t>(file.size()), 0), -1);
  ASSERT_EQ(DeleteHandle(made[7]), 0);
  const FontHandle again = LoadFontDataFromMemory(file.data(), static_cast<int64_t>(file.size()), 0);
  EXPECT_GT(again, 0);
  EXPECT_NE(again, made[7]);  // handle values are not reused
}

TEST_F(FontTest, FallbackListLimitsAndRemoval) {
  const FontHandle f = MakeFont(kMain);
  const FontHandle g = MakeFont({{'x', 2, 2, 0, 0, 3}});
  for (int i = 0; i < MAX_FALLBACK_FONTS; ++i) EXPECT_EQ(AddFallbackFont(f, g, i, 0), 0);
  EXPECT_EQ(AddFallbackFont(f, g, 99, 0), -1);  // the 17th
  FontRecord* rec = ResolveFont(f);
  EXPECT_EQ(RemoveFallbackFont(f, g), 0);  // only the first entry goes
  EXPECT_EQ(rec->fallbackCount, 15);
  EXPECT_EQ(rec->fallbacks[0].drawX, 1);
  EXPECT_EQ(RemoveFallbackFont(f, 777), -1);
}

TEST_F(FontTest, FallbackChainOrderOffsetsAndSpacing) {
  const FontHandle main = MakeFont(kMain);
  const FontHandle first = MakeFont({{'x', 2, 2, 0, 0, 3}});
  const FontHandle second = MakeFont({{'x', 2, 2, 0, 0, 9}, {'y', 2, 2, 0, 0, 5}}, 10, 6);
  SetFontCharSpacing(1, main);
  SetFontCharSpacing(2, first);
  SetFontCharSpacing(3, second);
  ASSERT_EQ(AddFallbackFont(main, first, 0, 0), 0);
  ASSERT_EQ(AddFallbackFont(main, second, 3, 4), 0);
  EXPECT_EQ(MeasureFormattedText(main, "%s", "x"), 5);  // the first fallback is tried first
  EXPECT_EQ(MeasureFormattedText(main, "%s", "y"), 8);  // only in the second: its advance and spacing
  EXPECT_EQ(MeasureFormattedText(main, "%s", "z"), 3);  // nowhere: the last font tried gives the spacing
  EXPECT_EQ(MeasureFormattedText(main, "%s", "ay"), 19);

  FontRecord* supplier = nullptr;
  int dx = 0, dy = 0;
  const int slot = GetCharCacheSlot(ResolveFont(main), 'y', &supplier, &dx, &dy);
  EXPECT_GE(slot, 0);
  EXPECT_EQ(supplier, ResolveFont(second));
  EXPECT_EQ(dx, 3);
  EXPECT_EQ(dy, 4);

  // A deleted fallback is dropped when a lookup meets it; the rest still serve.
  ASSERT_EQ(DeleteHandle(first), 0);
  EXPECT_EQ(MeasureFormattedText(main, "%s", "x"), 12);  // now from the second font
  EXPECT_EQ(ResolveFont(main)->fallbackCount, 1);
}

TEST_F(FontTest, ChainsThatLeadBackIntoThemselvesEnd) {
  const FontHandle a = MakeFont({{'a', 2, 2, 0, 0, 4}});
  const FontHandle b = MakeFont({{'b', 2, 2, 0, 0, 6}});
  SetFontCharSpacing(1, a);
  ASSERT_EQ(AddFallbackFont(a, a, 0, 0), 0);
  ASSERT_EQ(AddFallbackFont(a, b, 0, 0), 0);
  ASSERT_EQ(AddFallbackFont(b, a, 0, 0), 0);
  for (int i = 0; i < 14; ++i) AddFallbackFont(b, b, 0, 0);
  EXPECT_EQ(MeasureFormattedText(a, "%s", "b"), 6);
  EXPECT_EQ(MeasureFormattedText(a, "%s", "zz"), 0);  // found nowhere, last tried has spacing 0
  EXPECT_EQ(MeasureFormattedText(b, "%s", "a"), 5);
}

TEST_F(FontTest, DeviceLossRebuildKeepsHandlesAndSettingsButNotFallbacks) {
  const FontHandle main = MakeFont(kMain);
  const FontHandle extra = MakeFont({{'y', 2, 2, 0, 0, 5}});
  SetFontCharSpacing(1, main);
  SetFontLineSpacing(30, main);
  AddFallbackFont(main, extra, 0, 0);
  EXPECT_EQ(MeasureFormattedText(main, "%s", "ay"), 16);
  RebuildAllFonts();
  EXPECT_EQ(MeasureFormattedText(main, "%s", "ay"), 12);  // y is skipped with the spacing advance
  EXPECT_EQ(GetFontLineStep(main), 30);
  EXPECT_EQ(MeasureFormattedText(extra, "%s", "y"), 5);
}

TEST_F(FontTest, CacheReplacementReusesTheOldestCells) {
  // Cells of 8: 2,024 of them; draw more distinct characters than that.
  std::vector<GlyphSpec> glyphs;
  for (uint32_t i = 0; i < 2100; ++i) glyphs.push_back({0x4E00 + i, 2, 2, 0, 0, 3});
  const FontHandle f = MakeFont(glyphs, 4, 0, 4);
  FontRecord* rec = ResolveFont(f);
  ASSERT_EQ(rec->cache.cellCount, 2024);
  std::vector<uint32_t> codes;
  for (uint32_t i = 0; i < 2100; ++i) codes.push_back(0x4E00 + i);
  PreCacheCodes(rec, codes.data(), static_cast<int>(codes.size()));
  EXPECT_EQ(FindCachedSlot(rec, 0x4E00), 0);
  EXPECT_EQ(FindCachedSlot(rec, 0x4E00 + 2023), 2023);
  EXPECT_EQ(FindCachedSlot(rec, 0x4E00 + 2024), -1);  // the batch stops at the cell count
  EXPECT_EQ(FetchGlyphs(rec, &codes[2024], 1), 0);    // the next fetch takes the oldest cell
  EXPECT_EQ(FindCachedSlot(rec, 0x4E00), -1);
  EXPECT_EQ(FindCachedSlot(rec, 0x4E00 + 2024), 0);
  const uint32_t missing = 0x41;
  EXPECT_EQ(FetchGlyphs(rec, &missing, 1), -1);  // no glyph: nothing moves
  EXPECT_EQ(rec->cache.nextSlot, 1);
}

TEST_F(FontTest, GlyphsLargerThanTheCellAreCutToIt) {
  // Cells of 10; a 20 x 20 glyph keeps to its own cell (9 x 9 after the border).
  const FontHandle f = MakeFont({{'i', 2, 2, 0, 0, 3}, {'W', 20, 20, 0, 0, 21}}, 10, 0, 8);
  FontRecord* rec = ResolveFont(f);
  ASSERT_EQ(rec->cache.cellSize, 10);
  EXPECT_EQ(MeasureFormattedText(f, "%s", "iW"), 24);  // the advance is kept
  const int w = FindCachedSlot(rec, 'W');
  ASSERT_GE(w, 0);
  EXPECT_EQ(rec->cache.slots[w].width, 9);
  EXPECT_EQ(rec->cache.slots[w].height, 9);
  int lit = 0;
  for (uint8_t level : rec->cache.levels) lit += level != 0;
  EXPECT_EQ(lit, 4 + 81);
}

// ---- Drawing on a target ----

class FontDrawTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    SetCreateWithAlphaFlag(0);
    target_ = CreateRenderTarget(200, 120);
    ASSERT_GT(target_, 0);
    SetDrawTarget(target_);
    ClearDrawTarget();
    SetBlendMode(BLEND_ALPHA, 255);
    SetColorScale(255, 255, 255);
    SetTextureFilter(TEXTURE_FILTER_NEAREST);
    // The renderer may not draw image parts yet; then these tests wait.
    const uint32_t white = 0xFFFFFFFF;
    const Handle probe = CreateImageFromPixels(&white, 1, 1, 1);
    DrawImagePart(0, 0, 0, 0, 1, 1, probe, 1, 0);
    DeleteImage(probe);
    canDraw_ = Pixel(0, 0) == 0xFFFFFFu;
    ClearDrawTarget();
  }
  void TearDown() override {
    SetDrawTarget(BACK_BUFFER);
    DeleteImage(target_);
    SetBlendMode(BLEND_NONE, 255);
    FontTest::TearDown();
  }
  uint32_t Pixel(int x, int y) {
    int w = 0, h = 0, pitch = 0;
    const uint32_t* p = LockImagePixels(target_, &w, &h, &pitch);
    return p ? p[y * pitch + x] & 0xFFFFFF : 0xDEAD;
  }
  // Lit pixels inside a rectangle, and outside it within the target.
  int CountLit(int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) n += Pixel(x, y) != 0;
    return n;
  }
  Handle target_ = -1;
  bool canDraw_ = false;
};

TEST_F(FontDrawTest, GlyphsLandAtPenPlusOffsetsAndLineSteps) {
  if (!canDraw_) GTEST_SKIP() << "the renderer does not draw image parts yet";
  const FontHandle f = MakeFont(kMain);  // leadingAdjust 2: drawn one pixel higher
  SetFontCharSpacing(1, f);
  SetDrawTraceEnabled(true);
  ASSERT_EQ(DrawTextWithFont(20, 30, "ab \nc", MakeColor(255, 255, 255), f, 0, 0), 0);
  EXPECT_EQ(CountDrawTrace("DrawImagePart"), 3);  // the space draws nothing
  for (const DrawTraceEntry& e : GetDrawTrace())
    if (std::string(e.op) == "DrawImagePart") {
      EXPECT_EQ(e.blendMode, BLEND_ALPHA);
    }
  SetDrawTraceEnabled(false);
  // a at (20 + 1, 30 - 1 + 1), b 11 further, c one line step (10) below a.
  EXPECT_EQ(CountLit(21, 30, 27, 38), 48);
  EXPECT_EQ(CountLit(32, 30, 38, 38), 48);
  EXPECT_EQ(CountLit(21, 40, 27, 48), 48);
  EXPECT_EQ(CountLit(0, 0, 200, 120), 3 * 48);
  EXPECT_EQ(Pixel(21, 30), 0xFFFFFFu);
}

TEST_F(FontDrawTest, DrawColourScalesTheTextAndIsRestored) {
  if (!canDraw_) GTEST_SKIP() << "the renderer does not draw image parts yet";
  const FontHandle f = MakeFont(kMain);
  SetColorScale(128, 128, 128);
  DrawTextWithFont(20, 30, "a", MakeColor(255, 255, 255), f, 0, 0);
  EXPECT_EQ(Pixel(22, 31), 0x808080u);
  int r = 0, g = 0, b = 0;
  GetColorScale(&r, &g, &b);
  EXPECT_EQ(r, 128);
  SetColorScale(255, 255, 255);
  DrawTextWithFont(40, 30, "a", MakeColor(255, 0, 0), f, 0, 0);
  EXPECT_EQ(Pixel(42, 31), 0xFF0000u);
}

TEST_F(FontDrawTest, FallbackGlyphIsDrawnAtTheEntryOffsetAndItsOwnLeading) {
  if (!canDraw_) GTEST_SKIP() << "the renderer does not draw image parts yet";
  const FontHandle main = MakeFont(kMain);
  const FontHandle other = MakeFont({{'y', 4, 4, 0, 0, 5}}, 10, 6);  // leading 6: three pixels up
  AddFallbackFont(main, other, 3, 4);
  DrawTextWithFont(20, 30, "ay", MakeColor(255, 255, 255), main, 0, 0);
  // y: pen 10, origin (20 + 3, 30 + 4 - 3).
  EXPECT_EQ(CountLit(33, 31, 37, 35), 16);
  EXPECT_EQ(CountLit(0, 0, 200, 120), 48 + 16);
}

TEST_F(FontDrawTest, MoreDistinctCharactersThanCellsStillDrawRight) {
  if (!canDraw_) GTEST_SKIP() << "the renderer does not draw image parts yet";
  // Each glyph shows bits of its index: 4 x 3 pixels, 12 bits.
  FontDataDescription d;
  d.metrics.cellHeight = 4;
  d.metrics.maxCharWidth = 4;
  const int count = 2100;
  for (int i = 0; i < count; ++i) {
    FontGlyphSource g;
    g.code = 0x4E00 + static_cast<uint32_t>(i);
    g.width = 4;
    g.height = 3;
    g.advance = 5;
    for (int bit = 0; bit < 12; ++bit) g.coverage.push_back(((i >> bit) & 1) ? 255 : 0);
    d.glyphs.push_back(g);
  }
  const std::vector<uint8_t> file = BuildFontDataFile(d);
  const FontHandle f = LoadFontDataFromMemory(file.data(), static_cast<int64_t>(file.size()), 0);
  ASSERT_EQ(ResolveFont(f)->cache.cellCount, 2024);
  std::string text;
  auto put = [&text](uint32_t c) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  };
  for (int i = 0; i < count; ++i) {
    put(0x4E00 + static_cast<uint32_t>(i));
    if (i % 40 == 39) text += '\n';
  }
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ClearDrawTarget();
    DrawTextWithFont(0, 0, text.c_str(), MakeColor(255, 255, 255), f, 0, 0);
    int wrong = 0;
    for (int i = 0; i < count; ++i) {
      const int x0 = (i % 40) * 5, y0 = (i / 40) * 4;
      if (y0 + 3 > 120) break;
      int bits = 0;
      for (int bit = 0; bit < 12; ++bit) bits |= (Pixel(x0 + bit % 4, y0 + bit / 4) != 0) << bit;
      wrong += bits != (i & 0xFFF);
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(FontDrawTest, EdgeFontsDrawTheEdgeUnderTheBody) {
  if (!canDraw_) GTEST_SKIP() << "the renderer does not draw image parts yet";
  const std::vector<uint8_t> file = FontFile({{'a', 2, 2, 0, 0, 10}}, 10, 0, 8, GLYPH_BITS_1);
  const FontHandle f = LoadFontDataFromMemory(file.data(), static_cast<int64_t>(file.size()), 1);
  ASSERT_GT(f, 0);
  FontRecord* rec = ResolveFont(f);
  EXPECT_EQ(rec->fontType, FONT_TYPE_EDGE);
  EXPECT_EQ(rec->cache.cellSize, 16);                  // 8 + 2 raised to 16, 10 + 2 = 12
  EXPECT_EQ(MeasureFormattedText(f, "%s", "aa"), 24);  // advances grow by twice the edge
  ASSERT_EQ(DrawTextWithFont(50, 50, "a", MakeColor(255, 255, 255), f, MakeColor(0, 0, 255), 0), 0);
  int white = 0, blue = 0, other = 0;
  for (int y = 40; y < 70; ++y) {
    for (int x = 40; x < 70; ++x) {
      const uint32_t c = Pixel(x, y);
      if (c == 0xFFFFFFu)
        white += (x == 51 || x == 52) && (y == 51 || y == 52);
      else if (c == 0x0000FFu)
        blue += x >= 50 && x < 54 && y >= 50 && y < 54;
      else
        other += c != 0;
    }
  }
  EXPECT_EQ(white, 4);  // the body, one pixel in
  EXPECT_EQ(blue, 8);   // the plus-shaped marks around it, corners left out
  EXPECT_EQ(other, 0);
}

TEST_F(FontDrawTest, VerticalTextTurnsGlyphsAQuarterTurnClockwise) {
  if (!canDraw_) GTEST_SKIP() << "the renderer does not draw image parts yet";
  const FontHandle f = MakeFont({{'a', 6, 2, 0, 0, 10}});  // a 6-wide, 2-high bar
  DrawTextWithFont(100, 20, "a", MakeColor(255, 255, 255), f, 0, 1);
  // The bar stands upright at the right of the column (x 99 .. 108), 6 high.
  EXPECT_EQ(CountLit(0, 0, 200, 120), 12);
  EXPECT_EQ(CountLit(106, 19, 110, 27), 12);
}

}  // namespace
