// The message fonts: the files each language loads from the data set, the
// Traditional Chinese fonts' fallback, and reloading without leaks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/font.h"
#include "archive/font_data.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "stage/message.h"
#include "support/test_data.h"
#include "writers/font_data_writer.h"

namespace {

// Returns the load calls in the draw trace as "op args", in call order, so that a case can compare
// the exact sequence of files.
std::vector<std::string> Loads() {
  std::vector<std::string> out;
  for (const DrawTraceEntry& e : GetDrawTrace())
    if (std::strcmp(e.op, "LoadImageFile") == 0 || std::strcmp(e.op, "LoadFontData") == 0)
      out.push_back(std::string(e.op) + " " + e.args);
  return out;
}

// The tests change the working directory and load fonts and sheets. TearDown stops the trace,
// deletes what was loaded and returns to the directory saved at construction, so the next test
// starts clean.
struct MessageFonts : ::testing::Test {
  std::filesystem::path home = std::filesystem::current_path();
  void SetUp() override { ResetGameState(); }
  void TearDown() override {
    SetDrawTraceEnabled(false);
    DeleteAllFonts();  // what the test loaded: the fonts and the glyph sheets
    DeleteAllImages(0);
    std::filesystem::current_path(home);
  }
};

TEST_F(MessageFonts, EachLanguageLoadsItsFilesFromTheDataSet) {
  // EnterTestData must succeed before any load can find the data-set files; the test stops here
  // otherwise.
  ASSERT_TRUE(EnterTestData());
  struct Case {
    int language;
    std::vector<std::string> loads;
    int fonts;      // message fonts loaded
    int fallbacks;  // fallback fonts loaded
    int sheets;     // glyph sheets loaded
  };
  // Japanese loads four image sheets and no fonts. English and Simplified Chinese each load two
  // fonts. Traditional Chinese loads its own font and then the Simplified one as fallback, size by
  // size.
  const Case cases[] = {
      {0,
       {"LoadImageFile Resource\\Fnt\\a0.dat", "LoadImageFile Resource\\Fnt\\a1.dat",
        "LoadImageFile Resource\\Fnt\\b0.dat", "LoadImageFile Resource\\Fnt\\b1.dat"},
       0,
       0,
       4},
      {1, {"LoadFontData Resource5\\Fnt\\en_00.dft", "LoadFontData Resource5\\Fnt\\en_01.dft"}, 2, 0, 0},
      {2, {"LoadFontData Resource5\\Fnt\\cs_00.dft", "LoadFontData Resource5\\Fnt\\cs_01.dft"}, 2, 0, 0},
      {3,
       {"LoadFontData Resource5\\Fnt\\ct_00.dft", "LoadFontData Resource5\\Fnt\\cs_00.dft",
        "LoadFontData Resource5\\Fnt\\ct_01.dft", "LoadFontData Resource5\\Fnt\\cs_01.dft"},
       2,
       2,
       0},
      {0, {}, 0, 0, 4},  // back to Japanese: what the others loaded is gone
  };
  for (const Case& c : cases) {
    language = c.language;
    SetDrawTraceEnabled(true);
    LoadMessageFonts();
    // An empty list skips the sequence check. The last row only checks that going back to Japanese
    // leaves no message or fallback handle loaded.
    if (!c.loads.empty()) EXPECT_EQ(Loads(), c.loads) << c.language;
    SetDrawTraceEnabled(false);
    int fonts = 0, fallbacks = 0, sheets = 0;
    // A handle of 0 or more counts as loaded.
    for (int n = 0; n < 2; ++n) fonts += messageFonts[n] >= 0, fallbacks += fallbackFonts[n] >= 0;
    for (Handle h : jpFontImages) {
      int w = 0, h2 = 0;
      // A sheet counts only if GetImageSize returns 0 and the size is 46 × 22 by 93 × 22 (1012 by
      // 2046 px).
      sheets += GetImageSize(h, &w, &h2) == 0 && w == 46 * 22 && h2 == 93 * 22;
    }
    EXPECT_EQ(fonts, c.fonts) << c.language;
    EXPECT_EQ(fallbacks, c.fallbacks) << c.language;
    EXPECT_EQ(sheets, c.sheets) << c.language;
    if (c.fonts == 2) {
      // Font 0 is the 22 px font and font 1 the 18 px one, matching the window's two text sizes.
      EXPECT_EQ(GetFontSize(messageFonts[0]), 22) << c.language;
      EXPECT_EQ(GetFontSize(messageFonts[1]), 18) << c.language;
    }
  }
}

// Traditional Chinese fonts that lack a character draw it with the Simplified
// Chinese font; loading again and again leaks no font handle.
TEST_F(MessageFonts, TraditionalChineseFallsBackToSimplified) {
  // The folder name includes the process id, so concurrent runs do not share files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("message_fonts_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "Resource5" / "Fnt");
  std::string ascii;
  // These are the printable ASCII characters, 32 to 126.
  for (char c = 32; c < 127; ++c) ascii.push_back(c);
  for (int n = 0; n < 2; ++n) {
    const int size = n == 0 ? 22 : 18;
    const std::string ct = (folder / "Resource5" / "Fnt" / ("ct_0" + std::to_string(n) + ".dft")).string();
    const std::string cs = (folder / "Resource5" / "Fnt" / ("cs_0" + std::to_string(n) + ".dft")).string();
    // The Traditional fonts hold only ASCII, while the Simplified fonts also hold "的". Drawing
    // that character with the Traditional font can therefore succeed only through the fallback.
    ASSERT_TRUE(WriteFontDataFile(ct.c_str(), "DejaVu Sans", size, ascii, GLYPH_BITS_4, false));
    ASSERT_TRUE(WriteFontDataFile(cs.c_str(), "sans-serif:lang=zh-cn", size, ascii + "的", GLYPH_BITS_4, false));
  }
  std::filesystem::current_path(folder);
  language = 3;
  for (int i = 0; i < 15; ++i) LoadMessageFonts();  // 4 fonts a call: a leak would run out of the 40 handles
  ASSERT_GE(messageFonts[0], 0);
  ASSERT_GE(fallbackFonts[0], 0);

  // The drawable target with alpha lets the alpha channel record where ink landed; both flags are
  // reset so that later images are created plainly.
  SetCreateDrawableFlag(1);
  SetCreateWithAlphaFlag(1);
  const Handle target = CreateRenderTarget(64, 32);
  SetCreateWithAlphaFlag(0);
  SetCreateDrawableFlag(0);
  SetDrawTarget(target);
  ClearDrawTarget();
  SetBlendMode(BLEND_ALPHA, 255);
  // messageFonts[0] is the 22 px Traditional font loaded on the last of the 15 calls.
  DrawTextWithFont(0, 0, "的", MakeColor(255, 255, 255), messageFonts[0], 0, 0);
  int w = 0, h = 0, pitch = 0;
  const uint32_t* px = LockImagePixels(target, &w, &h, &pitch);
  int inked = 0;
  // pitch is counted in pixels, and a nonzero top byte (alpha) marks an inked pixel.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) inked += (px[y * pitch + x] >> 24) != 0;
  // More than 20 inked pixels shows a real glyph was drawn from the fallback font, not an empty
  // box.
  EXPECT_GT(inked, 20);
  DeleteImage(target);
  std::filesystem::current_path(home);
  std::filesystem::remove_all(folder);
}

}  // namespace
