// Feeds arbitrary bytes to the font-data reader as a file image, then looks up
// and unpacks every glyph it accepted, and loads the bytes as a font handle
// and measures a line with it.
#include <cstddef>
#include <cstdint>

#include "archive/file_access.h"
#include "archive/font.h"
#include "archive/font_data.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    SetLogToStderr(0);
    return true;
  }();
  (void)quiet;
  FontData font;
  if (ParseFontDataImage(data, size, &font)) {
    for (const FontGlyphRecord& g : font.glyphs) {
      if (FindFontGlyph(font, g.code)) GetFontGlyphBitmap(font, g);
    }
    const FontHandle h = LoadFontDataFromMemory(data, static_cast<int64_t>(size), 0);
    if (h > 0) {
      MeasureFormattedText(h, "%s", "Ab\xE4\xB8\x80\xF0\x9F\x98\x80\n z");
      DeleteHandle(h);
    }
  }
  return 0;
}
