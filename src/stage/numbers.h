// Numbers and times drawn with the digit images (numberGlyphs and
// numberGlyphsLarge, loaded at start-up): scores, counters and clocks of the
// HUD, the pause pages, the results and the records.
#pragma once

#include <cstdint>

// Draws `value` right-aligned, right to left, the rightmost digit centred on
// (x, y); at least minIndex + 1 digits (zero-padded) when minIndex > 0. font is
// the digit set 0..4; style 0..4 chooses images, scale and step.
void DrawNumber(int32_t x, int32_t y, uint64_t value, int32_t minIndex, int32_t font, int32_t style);
// Draws a frame count as hours, minutes and seconds (or seconds and frames),
// two digits a group, by style.
void DrawTime(int32_t x, int32_t y, uint64_t frames, int32_t font, int32_t style);
