// Story text: the message window and its fonts.
#pragma once

#include "archive/font.h"

// The message fonts of the English and Chinese texts: entry 0 the 22-pixel
// font, entry 1 the 18-pixel font of the quips; -1 when not loaded.
extern FontHandle messageFonts[2];

// Loads the glyph sheets and font-data files of the message fonts.
void LoadMessageFonts();
