// Story text: the message window and its fonts.
//
// The message the interpreter made (stage/scenario.h) is drawn in a speech
// window: a soft textured panel with a framed border, a tail pointing at the
// speaker, the speaker's portrait and up to three lines of text. Story
// messages hang beside the speaking character; quips slide in from a bottom
// corner. Japanese text comes from bitmap glyph sheets, the other languages'
// text from font-data fonts.
#pragma once

#include "archive/font.h"
#include "platform/handles.h"

// The Japanese glyph sheets: 0, 1 "Resource\Fnt\a0.dat", "a1" (speakers on
// side 0), 2, 3 "b0", "b1" (side 1). Cells of 22 x 22, 46 to a row, 4278 to a
// sheet. -1 when not loaded.
constexpr int JP_FONT_SHEETS = 4;
constexpr int JP_GLYPH_CELL = 22;
constexpr int JP_GLYPHS_PER_ROW = 46;
constexpr int JP_GLYPHS_PER_SHEET = 4278;
extern Handle jpFontImages[JP_FONT_SHEETS];

// The message fonts of the English and Chinese texts: entry 0 the 22-pixel
// font, entry 1 the 18-pixel font of the quips; -1 when not loaded.
extern FontHandle messageFonts[2];
// Traditional Chinese only: the Simplified Chinese font of each size, attached
// to messageFonts as the fallback for the characters they lack.
extern FontHandle fallbackFonts[2];

// Loads the glyph sheets (Japanese) or the font-data files of the language in
// force, deleting what an earlier call loaded first.
void LoadMessageFonts();

// Draws the message being shown for `speaker` (1..4) with glyphs of `size`
// pixels (22, or 18 for a quip outside the menus) onto screenMain. Uses
// screenBlur and screenAlphaA on the way. Nothing when no message shows.
void DrawMessageWindow(int speaker, int size);

// The sheet and cell of a Japanese glyph code (a byte, or lead * 256 + trail)
// for speakers on `side`; false when the code has no cell on the sheets.
bool JapaneseGlyphCell(uint32_t code, int side, int* sheet, int* cell);
