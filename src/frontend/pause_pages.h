// What the pause menu's main part and its equipment and skill-shop pages
// share: the input conventions, the style change, the page fade and the
// pieces both draw.
#pragma once

#include <cstdint>

// Pause menu pages.
enum PausePage : uint8_t {
  PAUSE_MAIN = 0,
  PAUSE_EQUIPMENT = 1,
  PAUSE_SHOP = 2,
  PAUSE_TUTORIAL = 3,
  PAUSE_SOUND_OPTIONS = 6,
  PAUSE_KEY_CONFIG = 7,
  PAUSE_RETIRE_QUESTION = 10,
  PAUSE_RETIRING = 11,
  PAUSE_CONTINUE_QUESTION = 20,
  PAUSE_GIVING_UP = 21,
  PAUSE_CONTINUING = 22,
  PAUSE_CLOSING = 30,
  PAUSE_HIDDEN = 40,
};

// v³, for the menu's slides and ramps.
constexpr int PauseCubed(int v) { return v * v * v; }

// A heading dropping into y 40 over the page's first 12 frames from 40 + drop.
inline int PauseHeadingY(int t, int drop) {
  const int left = t < 12 ? 12 - t : 0;
  return 40 + PauseCubed(left) * drop / 1728;
}

// A return to the main page: the given item, input held off for 8 frames.
void ReturnToPauseMain(int item);

// The style change of the main page's item 0 and the equipment page: +1 or
// -1 wrapping over the four styles, the move of the new style equipped.
void ChangePauseStyle(int step);

// Back or pause pressed on this frame.
bool PauseBackPressed();

// The page fade of the pause menu: min(1, t/8), 1 + t/8 while t is negative.
double PauseFade();

// The cursor t_ef_04 at (x, y) with the menu's pulse, at fade f.
void DrawPauseCursor(int x, int y, double f);

// A picture centred on (x, y), scaled, at `alpha` (nothing at 0 or below).
void DrawPauseCentred(int row, int cell, int x, int y, double scale, int alpha);
// A picture with its top-left corner at (x, y), scaled, at `alpha`.
void DrawPauseTopLeft(int row, int cell, int x, int y, double scale, int alpha);

// The ring of six dots of a picture still loading around (cx, cy).
void DrawLoadingDots(int cx, int cy, int r, int g, int b);

// Pages 1 and 2: input (only while pausePageFrames > 15) and drawing.
void ReadEquipmentPage();
void ReadShopPage();
// The list slide d of pages 1 and 2 (0 elsewhere).
int PauseListSlide();
void DrawEquipmentPage(double f);
void DrawShopPage(double f);
