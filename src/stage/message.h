// Story text: the message window and its fonts.
#pragma once

// Loads the glyph sheets and font-data files of the message fonts.
void LoadMessageFonts();
