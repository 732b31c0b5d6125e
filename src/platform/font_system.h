// System fonts: installed typefaces found through fontconfig and rasterised
// with FreeType. The font layer uses them as a glyph source for fonts that do
// not come from a font-data file (the platform's default font and fonts made
// by name and size); the font-data writer uses them to render glyph sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SystemFont;

struct SystemFontMetrics {
  int ascent = 0;      // pixels above the baseline
  int descent = 0;     // pixels below the baseline (positive)
  int height = 0;      // ascent + descent
  int maxAdvance = 0;  // the widest advance of the face at this size
};

// One rendered glyph: 0..255 coverage, width x height, rows top first.
struct SystemGlyph {
  int drawX = 0;    // left edge of the bitmap from the pen
  int drawY = 0;    // top edge of the bitmap from the top of the line
  int advance = 0;  // pen movement in pixels
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

// Opens the installed face that fontconfig finds best for the name (a family
// such as "DejaVu Sans", or a pattern such as "sans-serif:lang=ja"; nullptr or
// "" asks for the default sans face) at a pixel size. thickness 0..9 (above 6
// emboldens), italic slants. nullptr when no face can be opened.
SystemFont* OpenSystemFont(const char* name, int pixelSize, int thickness, int italic);
void CloseSystemFont(SystemFont* font);

void GetSystemFontMetrics(const SystemFont* font, SystemFontMetrics* out);
// The file and family of the face that was opened.
std::string GetSystemFontFile(const SystemFont* font);
std::string GetSystemFontFamily(const SystemFont* font);

// Renders the glyph of a code point. A code the face lacks is taken from
// another installed face that fontconfig finds for it (kept open with the
// font); false when no installed face has it.
bool RenderSystemGlyph(SystemFont* font, uint32_t code, SystemGlyph* out);
