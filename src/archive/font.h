// Fonts: font handles made from font-data files or from installed typefaces,
// their fallback fonts and spacing, and the text drawer and measurer.
//
// Strings are read in the font's encoding, which for every font the game
// makes is UTF-8. A font handle is a platform handle of kind Font (at most 40
// at once); -1 is failure and -2 stands for the platform's default font, made
// on first use. DeleteHandle (archive/file_access.h) deletes a font.
#pragma once

#include <cstdint>

#include "platform/handles.h"
#include "platform/render.h"

using FontHandle = Handle;

constexpr FontHandle DEFAULT_FONT_HANDLE = -2;
constexpr int MAX_FONT_HANDLES = 40;
constexpr int MAX_FALLBACK_FONTS = 16;

// Font types: the smoothing of the cache and whether glyphs get an edge (bit 0).
enum FontType : int {
  FONT_TYPE_NORMAL = 0,
  FONT_TYPE_EDGE = 1,
  FONT_TYPE_SMOOTH = 2,
  FONT_TYPE_SMOOTH_EDGE = 3,
  FONT_TYPE_SMOOTH16 = 0x12,
  FONT_TYPE_SMOOTH16_EDGE = 0x13,
  FONT_TYPE_SMOOTH256 = 0x22,
  FONT_TYPE_SMOOTH256_EDGE = 0x23,
};

// Code formats of strings.
constexpr int CODE_FORMAT_UTF16LE = 1200;
constexpr int CODE_FORMAT_UTF16BE = 1201;
constexpr int CODE_FORMAT_UTF8 = 65001;

// Loads a font-data file through the file layer (so it may lie in an
// archive). Edge size 0 for the game's fonts. -1 on failure, with a log line.
FontHandle LoadFontData(const char* path, int edgeSize);
// The same from a file image in memory.
FontHandle LoadFontDataFromMemory(const void* image, int64_t size, int edgeSize);

// A font from an installed typeface (a fontconfig name or pattern) at a pixel
// size; type is a FontType. -1 on failure.
FontHandle CreateFontHandle(const char* faceName, int size, int thickness, int fontType, int edgeSize = 1,
                            int italic = 0);

// The platform's default font: the settings used when it is next made
// (changing them remakes it). Start-up sets size 12, thickness 6, smooth edge.
void SetDefaultFontSettings(int size, int thickness, int fontType);

// Fallback fonts supply the characters a font lacks; up to 16, in order.
int AddFallbackFont(FontHandle font, FontHandle fallback, int drawX, int drawY);
int RemoveFallbackFont(FontHandle font, FontHandle fallback);

// Extra pixels after every character; line step in place of the cell height;
// the code format of strings drawn with the font.
int SetFontCharSpacing(int pixels, FontHandle font);
int SetFontLineSpacing(int pixels, FontHandle font);
int SetFontEncoding(int codeFormat, FontHandle font);
int GetFontEncoding(FontHandle font);
int GetFontSize(FontHandle font);
// The line step in pixels, -1 for a bad handle.
int GetFontLineStep(FontHandle font);

// Draws a string at (x, y) in the colour, with the current blend mode and
// draw colour. Edge colour for fonts with an edge; vertical 1 runs the text
// downward in columns that move left. 0, or -1 for a bad handle.
int DrawTextWithFont(int x, int y, const char* text, ScreenColor color, FontHandle font, ScreenColor edgeColor,
                     int vertical);
// printf-style drawing; the formatted text is cut at 2,047 bytes on a
// character boundary.
int DrawFormattedTextWithFont(int x, int y, ScreenColor color, FontHandle font, ScreenColor edgeColor, int vertical,
                              const char* format, ...) __attribute__((format(printf, 7, 8)));
// The width of the widest line of the formatted text (spacing after the last
// character included), -1 for a bad handle.
int MeasureFormattedText(FontHandle font, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Rebuilds every font after the graphics device came back: same handle
// values, settings kept, fallback lists emptied, caches refilled on demand.
void RebuildAllFonts();

// Deletes every font handle (platform shutdown).
void DeleteAllFonts();
