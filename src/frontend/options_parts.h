// What the sound options and the key configuration share: the cursor move,
// the counters every frame advances, and the pieces both draw.
#pragma once

#include <cstdint>

// The cursor to `to` with its slide, playing `sound`.
void MoveOptionsCursor(int32_t to, int sound);
// optionsFrames + 1 (0 when a main-loop screen left `state` this frame) and
// optionsSlide one step toward 0.
void AdvanceOptionsCounters(bool screen, int state);

// The content's fade-in over its first 12 frames, as an alpha 0..255.
int OptionsContentFade();
// A heading's y: dropping into 90 from 90 + drop over the first 12 frames.
int OptionsHeadingY(int drop);
// A row at 255 under the cursor and 160 elsewhere, faded in.
int OptionsRowAlpha(bool selected, int fade);
// The selected row's caption (t_ef_08) fading in after a cursor move.
void DrawOptionsCaption(int cell, int rowY, int fade);
// The cursor on its row, sliding from the previous one by slideFactor.
void DrawOptionsCursor(int firstY, int spacing, int slideFactor);
// The main-loop screens' own background: the blurred, tinted title picture,
// the band and the frame rate.
void DrawOptionsBackground();
