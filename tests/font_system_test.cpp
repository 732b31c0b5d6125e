// Fonts made from installed typefaces: the platform's default font, fonts by
// name, the font-data writer fed from them, and a picture of English,
// Japanese and Chinese lines for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "archive/file_access.h"
#include "archive/font.h"
#include "archive/font_internal.h"
#include "platform/font_system.h"
#include "platform/log.h"
#include "platform/render.h"
#include "writers/font_data_writer.h"

namespace {

// Opens the platform's default face (a null name) at size 12, closes it again and reports whether
// the open worked; SetUp skips every test in this file when it did not.
bool HaveSystemFont() {
  SystemFont* f = OpenSystemFont(nullptr, 12, 6, 0);
  CloseSystemFont(f);
  return f != nullptr;
}

// True only when the named face opens and also renders the given code point, so a face that opens
// but lacks the glyph still counts as missing.
bool HaveGlyph(const char* face, uint32_t code) {
  SystemFont* f = OpenSystemFont(face, 16, 6, 0);
  SystemGlyph g;
  const bool ok = f && RenderSystemGlyph(f, code, &g);
  CloseSystemFont(f);
  return ok;
}

class SystemFontTest : public testing::Test {
 protected:
  void SetUp() override {
    // Log output to stderr stays off during each test; TearDown turns it back on.
    SetLogToStderr(0);
    if (!HaveSystemFont()) GTEST_SKIP() << "no installed typeface";
  }
  void TearDown() override {
    // Restores the default font to size 12 and the smooth-edge type, the values
    // DefaultFontMeasuresAndDraws checks, so tests that change the settings do not leak into later
    // ones.
    DeleteAllFonts();
    SetDefaultFontSettings(12, 6, FONT_TYPE_SMOOTH_EDGE);
    SetLogToStderr(1);
  }
};

TEST_F(SystemFontTest, GlyphsComeWithMetricsAndMissingCodesAreReported) {
  SystemFont* f = OpenSystemFont("sans-serif", 16, 6, 0);
  ASSERT_NE(f, nullptr);
  SystemFontMetrics m;
  GetSystemFontMetrics(f, &m);
  EXPECT_GT(m.ascent, 8);
  // The line height is exactly ascent plus descent.
  EXPECT_EQ(m.height, m.ascent + m.descent);
  SystemGlyph g;
  ASSERT_TRUE(RenderSystemGlyph(f, 'H', &g));
  EXPECT_GT(g.width, 4);
  EXPECT_GT(g.advance, g.width / 2);
  EXPECT_GE(g.drawY, 0);
  // The glyph box may reach one pixel below the line height.
  EXPECT_LE(g.drawY + g.height, m.height + 1);
  int ink = 0;
  // Counts pixels that are more than half covered, so faint anti-aliased edges are left out.
  for (uint8_t v : g.coverage) ink += v > 128;
  EXPECT_GT(ink, 10);
  EXPECT_FALSE(RenderSystemGlyph(f, 0x10FFFD, &g));  // a private-use code no face has
  CloseSystemFont(f);
}

TEST_F(SystemFontTest, DefaultFontMeasuresAndDraws) {
  EXPECT_EQ(GetFontSize(DEFAULT_FONT_HANDLE), 12);
  const int w = MeasureFormattedText(DEFAULT_FONT_HANDLE, "%s", "Hello");
  EXPECT_GT(w, 15);
  EXPECT_LT(w, 80);
  // A two-line string measures as its widest line: "Hi" is narrower than "Hello", so the result
  // stays w.
  EXPECT_EQ(MeasureFormattedText(DEFAULT_FONT_HANDLE, "%s", "Hello\nHi"), w);
  FontRecord* rec = ResolveFont(DEFAULT_FONT_HANDLE);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->fontType, FONT_TYPE_SMOOTH_EDGE);
  // A smooth-edge font caches sixteen coverage levels, 0 to 15.
  EXPECT_EQ(rec->cache.topLevel, 15);

  SetCreateWithAlphaFlag(0);
  const Handle target = CreateRenderTarget(120, 40);
  SetDrawTarget(target);
  ClearDrawTarget();
  SetBlendMode(BLEND_ALPHA, 255);
  ASSERT_EQ(DrawTextWithFont(4, 4, "Hello", MakeColor(255, 255, 255), DEFAULT_FONT_HANDLE, MakeColor(0, 0, 255), 0), 0);
  int w2 = 0, h2 = 0, pitch = 0;
  const uint32_t* px = LockImagePixels(target, &w2, &h2, &pitch);
  ASSERT_NE(px, nullptr);
  int white = 0, blue = 0;
  for (int y = 0; y < h2; ++y) {
    for (int x = 0; x < w2; ++x) {
      const uint32_t c = px[y * pitch + x];
      // Each pixel holds red, green and blue in its low 24 bits as 0xRRGGBB.
      const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
      white += r >= 192 && g >= 192 && b >= 192;
      // Edge pixels are strong blue with little red or green, so they never also count as white.
      blue += b >= 192 && r < 64 && g < 64;
    }
  }
  EXPECT_GT(white, 20);  // the bodies
  EXPECT_GT(blue, 20);   // their edges
  SetDrawTarget(BACK_BUFFER);
  DeleteImage(target);
  SetBlendMode(BLEND_NONE, 255);

  // New settings make a new default font.
  SetDefaultFontSettings(24, 6, FONT_TYPE_SMOOTH256);
  EXPECT_EQ(GetFontSize(DEFAULT_FONT_HANDLE), 24);
  // The same word must measure wider at size 24 than it did at size 12.
  EXPECT_GT(MeasureFormattedText(DEFAULT_FONT_HANDLE, "%s", "Hello"), w);
}

TEST_F(SystemFontTest, WriterRendersAFaceIntoEveryKindAndItReadsBack) {
  for (uint8_t kind : {GLYPH_BITS_1, GLYPH_BITS_4, GLYPH_BITS_8}) {
    FontDataDescription d;
    d.bitmapKind = kind;
    // Packing is off only for 4-bit glyphs, so both the packed and the unpacked paths get built
    // and read back.
    d.packGlyphs = kind != GLYPH_BITS_4;
    const std::vector<uint32_t> codes = CollectCodePoints("Hello, world");
    // Repeated letters collapse: of the 12 characters, "l" and "o" repeat, which leaves 9 distinct
    // code points.
    EXPECT_EQ(codes.size(), 9u);  // H e l o , space w r d
    EXPECT_EQ(RenderFontDataGlyphs("sans-serif", 16, codes, &d), 9);
    const std::vector<uint8_t> file = BuildFontDataFile(d);
    const FontHandle f = LoadFontDataFromMemory(file.data(), static_cast<int64_t>(file.size()), 0);
    ASSERT_GT(f, 0);
    int sum = 0;
    // The expected width is the sum of the writer's own advances, with "l" added twice; with no
    // character spacing set, the loaded font must measure the same.
    for (char c : std::string("Hello")) {
      for (const FontGlyphSource& g : d.glyphs)
        if (g.code == static_cast<uint32_t>(c)) sum += g.advance;
    }
    EXPECT_EQ(MeasureFormattedText(f, "%s", "Hello"), sum);
    DeleteHandle(f);
  }
}

// Writes "font_lines.png" into the build folder: an English line from a
// generated font-data file, a Chinese line from another (the English one as
// its fallback), and a Japanese line in the default font.
TEST_F(SystemFontTest, PictureOfThreeLanguages) {
  const char* en = "The quick brown fox jumps over the lazy dog. 0123456789";
  const char* cn =
      "\xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\x96\xe7\x95\x8c\xe3\x80\x82 "
      "\xe6\x88\x91\xe4\xbb\xac\xe5\x87\xba\xe5\x8f\x91\xe5\x90\xa7 Go!";  // 你好，世界。 我们出发吧 Go!
  const char* jp =
      "\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf\xe3\x80\x81"
      "\xe4\xb8\x96\xe7\x95\x8c\xe3\x80\x82\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0\xe9\x96\x8b\xe5\xa7\x8b";
  // こんにちは、世界。ゲーム開始
  const bool cjk = HaveGlyph("sans-serif:lang=ja", 0x4E16);
  if (!cjk) std::fprintf(stderr, "no CJK face installed: Chinese and Japanese will be missing\n");

  FontDataDescription enDesc;
  enDesc.bitmapKind = GLYPH_BITS_4;
  RenderFontDataGlyphs("sans-serif", 18, CollectCodePoints(en), &enDesc);
  const std::vector<uint8_t> enFile = BuildFontDataFile(enDesc);
  FontDataDescription cnDesc;
  cnDesc.bitmapKind = GLYPH_BITS_8;
  cnDesc.packGlyphs = true;
  RenderFontDataGlyphs("sans-serif:lang=zh-cn", 18, CollectCodePoints(cn), &cnDesc);
  const std::vector<uint8_t> cnFile = BuildFontDataFile(cnDesc);
  const FontHandle enFont = LoadFontDataFromMemory(enFile.data(), static_cast<int64_t>(enFile.size()), 0);
  const FontHandle cnFont = LoadFontDataFromMemory(cnFile.data(), static_cast<int64_t>(cnFile.size()), 0);
  ASSERT_GT(enFont, 0);
  ASSERT_GT(cnFont, 0);
  // Characters missing from the Chinese font are looked up in the English font, drawn with no
  // offset.
  AddFallbackFont(cnFont, enFont, 0, 0);
  SetFontCharSpacing(1, cnFont);
  // The Japanese line uses the default font, remade here at the same size 18 as the other two
  // lines.
  SetDefaultFontSettings(18, 6, FONT_TYPE_SMOOTH_EDGE);

  SetCreateWithAlphaFlag(0);
  const Handle target = CreateRenderTarget(640, 140);
  SetDrawTarget(target);
  ClearDrawTarget();
  // The dark blue fill lets both the black shadow and the white text show in the picture.
  DrawRectangle(0, 0, 640, 140, MakeColor(40, 60, 110), 1);
  SetBlendMode(BLEND_ALPHA, 255);
  // The message window's way: black shadow twice, then white.
  const char* lines[] = {en, cn, jp};
  const FontHandle fonts[] = {enFont, cnFont, DEFAULT_FONT_HANDLE};
  for (int i = 0; i < 3; ++i) {
    // The lines are 40 pixels apart, starting 12 pixels from the top left.
    const int x = 12, y = 12 + 40 * i;
    DrawTextWithFont(x + 1, y + 2, lines[i], MakeColor(0, 0, 0), fonts[i], 0, 0);
    DrawTextWithFont(x, y, lines[i], MakeColor(0, 0, 0), fonts[i], 0, 0);
    // Only the final white pass, which has a black edge colour, must return 0.
    EXPECT_EQ(DrawTextWithFont(x, y, lines[i], MakeColor(255, 255, 255), fonts[i], MakeColor(0, 0, 0), 0), 0);
  }
  const char* dir = std::getenv("GAME_BUILD_DIR");
  // When GAME_BUILD_DIR is unset, the picture goes into the current directory.
  const std::string path = std::string(dir ? dir : ".") + "/font_lines.png";
  EXPECT_EQ(SaveDrawTargetAsPng(path.c_str(), 0, 0, 640, 140), 0);
  std::fprintf(stderr, "wrote %s\n", path.c_str());
  if (cjk) {
    // Checked only when a CJK face exists: with their glyphs present, both lines measure more than
    // 200 pixels.
    EXPECT_GT(MeasureFormattedText(cnFont, "%s", cn), 200);
    EXPECT_GT(MeasureFormattedText(DEFAULT_FONT_HANDLE, "%s", jp), 200);
  }
  // The draw target and blend mode go back to the back buffer and no blending, as before the test.
  SetDrawTarget(BACK_BUFFER);
  DeleteImage(target);
  SetBlendMode(BLEND_NONE, 255);
}

}  // namespace
