// The cost of a full message window per frame: four lines of mixed English
// and Chinese text, each drawn three times (two black shadows, then white),
// with the character caches cold (every glyph converted again) and warm.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/font.h"
#include "archive/font_internal.h"
#include "platform/log.h"
#include "platform/render.h"
#include "writers/font_data_writer.h"

namespace {

const char* const kLines[] = {
    "Reimu: So this is the shrine at the edge of the world? 12345",
    "\xe9\x9c\x8a\xe5\xa4\xa2\xef\xbc\x9a\xe8\xbf\x99\xe9\x87\x8c\xe5\xb0\xb1\xe6\x98\xaf\xe4\xb8\x96\xe7\x95\x8c"
    "\xe5\xb0\xbd\xe5\xa4\xb4\xe7\x9a\x84\xe7\xa5\x9e\xe7\xa4\xbe\xe5\x90\x97\xef\xbc\x9f OK!",
    "Marisa: Looks like it. Let's go before the sun goes down.",
    "\xe9\xad\x94\xe7\x90\x86\xe6\xb2\x99\xef\xbc\x9a\xe8\xb5\xb0\xe5\x90\xa7\xef\xbc\x8c\xe5\xa4\xaa\xe9\x98\xb3"
    "\xe5\xbf\xab\xe8\x90\xbd\xe5\xb1\xb1\xe4\xba\x86\xe3\x80\x82 Go go!",
};

// The font is rendered at size 20 from every code point of the four lines, so each line's glyphs
// are in it; the file is built in memory and loaded from there.
FontHandle MakeFont(const char* face, uint8_t kind, bool packed) {
  std::string chars;
  for (const char* line : kLines) chars += line;
  FontDataDescription d;
  d.bitmapKind = kind;
  d.packGlyphs = packed;
  RenderFontDataGlyphs(face, 20, CollectCodePoints(chars), &d);
  const std::vector<uint8_t> file = BuildFontDataFile(d);
  return LoadFontDataFromMemory(file.data(), static_cast<int64_t>(file.size()), 0);
}

void DrawWindow(FontHandle en, FontHandle cn) {
  for (int i = 0; i < 4; ++i) {
    // Odd lines take cn, matching the check in the measuring pass.
    const FontHandle f = (i & 1) ? cn : en;
    const int x = 60, y = 300 + 30 * i;
    // Two black passes, one offset by (1, 2) and one in place, then white last in place so it sits
    // on top; lines are 30 apart, starting at y = 300.
    DrawTextWithFont(x + 1, y + 2, kLines[i], MakeColor(0, 0, 0), f, 0, 0);
    DrawTextWithFont(x, y, kLines[i], MakeColor(0, 0, 0), f, 0, 0);
    DrawTextWithFont(x, y, kLines[i], MakeColor(255, 255, 255), f, 0, 0);
  }
}

template <typename Frame>
double MillisecondsPerFrame(int frames, Frame frame) {
  // No warm-up call, so the result is the mean over all frames, including the first.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) frame();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(end - start).count() / frames;
}

}  // namespace

int main() {
  SetLogToStderr(0);
  const Handle target = CreateRenderTarget(800, 450);
  SetDrawTarget(target);
  SetBlendMode(BLEND_ALPHA, 255);
  const FontHandle en = MakeFont("sans-serif", GLYPH_BITS_4, false);
  const FontHandle cn = MakeFont("sans-serif:lang=zh-cn", GLYPH_BITS_8, true);
  AddFallbackFont(cn, en, 0, 0);
  SetFontCharSpacing(1, cn);
  if (en <= 0 || cn <= 0) {
    std::fprintf(stderr, "could not make the fonts\n");
    return 1;
  }
  int chars = 0;
  for (const char* line : kLines)
    for (const char* p = line; *p; ++p) chars += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;

  const int frames = 600;
  const double cold = MillisecondsPerFrame(frames, [&] {
    // Resetting both caches every frame means each glyph is converted again on every frame.
    ResetFontCache(ResolveFont(en));
    ResetFontCache(ResolveFont(cn));
    ClearDrawTarget();
    DrawWindow(en, cn);
  });
  // Clearing alone is timed so that it can be subtracted from the cold and warm figures.
  const double clearOnly = MillisecondsPerFrame(frames, [&] { ClearDrawTarget(); });
  // The cold pass's last frame leaves the caches filled, so every warm frame finds its glyphs
  // cached.
  const double warm = MillisecondsPerFrame(frames, [&] {
    ClearDrawTarget();
    DrawWindow(en, cn);
  });
  // Not reduced by clearOnly, since this pass does not clear.
  const double measure = MillisecondsPerFrame(frames, [&] {
    for (const char* line : kLines)
      MeasureFormattedText((line == kLines[1] || line == kLines[3]) ? cn : en, "%s", line);
  });
  std::printf("message window: 4 lines x 3 passes, %d characters per pass\n", chars);
  std::printf("  clear only                  %8.4f ms/frame\n", clearOnly);
  // Both sides of the ratio have clearOnly subtracted; for example, 2 ms cold and 0.5 ms warm
  // after clearing print 4.00x.
  std::printf("  cold cache (draw + convert) %8.4f ms/frame  (%.1f%% of 16.7 ms, %.2fx warm)\n", cold - clearOnly,
              (cold - clearOnly) / 16.7 * 100.0, (cold - clearOnly) / (warm - clearOnly));
  std::printf("  warm cache                  %8.4f ms/frame  (%.1f%% of 16.7 ms)\n", warm - clearOnly,
              (warm - clearOnly) / 16.7 * 100.0);
  std::printf("  measuring the 4 lines       %8.4f ms/frame\n", measure);
  DeleteAllFonts();
  return 0;
}
