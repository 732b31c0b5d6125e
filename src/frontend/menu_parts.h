// Pieces that several menu screens share: the catalogue rows of the menu
// pictures, the scrolling title picture, the turning ornaments, the zoom-burst
// of a captured frame, the music fade of a run start, the menu cursor and the
// set-up common to every run start.
#pragma once

#include <cstdint>

// Catalogue rows of the pictures the menus draw (checked against the
// catalogue's file names by the tests).
enum MenuImageRow : int {
  ROW_P_EF_00 = 0,        // impact glow, added
  ROW_P_EF_01 = 1,        // impact shadow, multiplied in
  ROW_T_EF_00 = 213,      // far title backdrop, 800x450
  ROW_T_EF_01 = 214,      // near title backdrop, 800x212
  ROW_T_EF_02 = 215,      // 4 light-pattern cells for the soft-light pass
  ROW_T_EF_03 = 216,      // line under the title
  ROW_T_EF_04 = 217,      // 3 cursor cells
  ROW_T_EF_05 = 218,      // item labels
  ROW_T_EF_06 = 219,      // option labels, action names
  ROW_T_EF_07 = 220,      // option digits 0..9 and the per-cent sign
  ROW_T_EF_08 = 221,      // item captions
  ROW_T_EF_09 = 222,      // left and right arrows
  ROW_T_EF_10 = 223,      // skill options and stage names
  ROW_T_EF_11 = 224,      // mode-menu backdrop
  ROW_T_EF_12 = 225,      // count captions
  ROW_T_EF_13 = 226,      // extra-record labels
  ROW_T_EF_14 = 227,      // "no record yet"
  ROW_T_EF_19 = 232,      // key glyphs: A..Z, 0..9, four arrows, a dot
  ROW_T_EF_15 = 228,      // award banner heading
  ROW_T_EF_16 = 229,      // award names, cell = award id (0 unknown)
  ROW_T_EF_17 = 230,      // gallery cursor frame
  ROW_T_EF_18 = 231,      // award cells (0 locked, 1..4 by group, 5 bonus page), banner captions
  ROW_FONT_02 = 235,      // results: the total's caption
  ROW_FONT_03 = 236,      // results: the heading
  ROW_FONT_04 = 237,      // stage number images
  ROW_FONT_05 = 238,      // stage names
  ROW_FONT_07 = 240,      // the retire banner
  ROW_FONT_09 = 242,      // pause menu headings and item labels
  ROW_FONT_10 = 243,      // "score" caption
  ROW_FONT_11 = 244,      // the ten result categories' labels
  ROW_FONT_12 = 245,      // special move names (cell 18 not offered, 19 not learned)
  ROW_FONT_13 = 246,      // super names (cell 12 not offered, 13 not learned)
  ROW_FONT_14 = 247,      // skill names (cell 12 not offered)
  ROW_FONT_15 = 248,      // button guide
  ROW_FONT_16 = 249,      // pause menu descriptions and questions
  ROW_FONT_17 = 250,      // retire and continue answers
  ROW_FONT_18 = 251,      // learned mark
  ROW_FONT_19 = 252,      // continue heading
  ROW_FONT_20 = 253,      // buy answers
  ROW_FONT_21 = 254,      // "not available" label of the picture pane
  ROW_FONT_22 = 255,      // the two column titles
  ROW_FONT_23 = 256,      // grade letters 0..3
  ROW_FONT_24 = 257,      // the total's unit
  ROW_FONT_25 = 258,      // value units
  ROW_FONT_27 = 260,      // run-total labels
  ROW_FONT_28 = 261,      // records heading
  ROW_FONT_29 = 262,      // records prompt
  ROW_C_LOGO = 276,       // maker logo
  ROW_C_LOGO2 = 277,      // maker logo's line
  ROW_FONT_33 = 266,      // gallery descriptions, cell = gallery cell
  ROW_FONT_40 = 273,      // bonus page mark
  ROW_FONT_41 = 274,      // heading shown once every award is earned
  ROW_TIT00 = 278,        // the title logo
  ROW_STYLE_MARKS = 284,  // status04: one mark per style
  ROW_STATUS06 = 286,     // white bar
  ROW_STATUS11 = 291,     // move and super icons
  ROW_STATUS12 = 292,     // equipment box
  ROW_TUTO_00 = 296,      // pop-up frame
  ROW_TUTO_01 = 297,      // pause menu frame
  ROW_TUTO_02 = 298,      // pop-up ornament
  ROW_TUTO_03 = 299,      // pop-up texts: cell 0 the tutorial mark, 1..32 the notices
  ROW_TUTO_04 = 300,      // pause menu header strip
  ROW_FADE00 = 308,       // retire backdrop
  ROW_FADE02 = 310,       // the opening's last picture
  ROW_FADE03 = 311,       // story start picture; fade04..fade06 follow
  ROW_T_WINDOW00 = 317,   // window edges, 16 cells
  ROW_T_WINDOW02 = 319,   // window panel, 800x450
  ROW_R_WINDOW00 = 351,   // result frame, multiplied in
  ROW_R_WINDOW01 = 352,   // result glow, added
  ROW_R_WINDOW04 = 355,   // ruled line
  ROW_R_WINDOW05 = 356,   // grade badge shadow
  ROW_R_WINDOW06 = 357,   // turning ornament
  ROW_EDCG00 = 359,       // ending pictures: edcg00, edcg01
  ROW_EDF00 = 361,        // ending texts: edf00..edf26
  ROW_OPCG00 = 388,       // opening pictures: opcg00, opcg01
  ROW_OPF00 = 390,        // opening texts: opf00..opf11
  ROW_STAFF00 = 402,      // staff roll: staff00..staff13
};

// Frames of a run start's fade; no input is read meanwhile.
inline constexpr int kRunStartFadeFrames = 150;

// The scrolling title picture into the current draw target: the two backdrops,
// the logo fading in over the first 60 frames of G_TIME and the line under it.
// While the title's start fade runs (between 0 and 120 exclusive) it draws
// nothing.
void DrawTitleBackground();

// The title's whole picture for its current state into screenMain (the
// light pattern, the soft-light mix, blur, tint and zoom, the band, items,
// cursor and the start fade); RunTitleScreen calls it after its update.
void DrawTitleScreen();

// The glyph of numberGlyphsLarge between the groups of a time.
inline constexpr int kLargeTimeSeparator = 14;

// The title picture behind a menu into screenMain: the light pattern mixed in
// by soft light, blurred by `blur` (x 100), a pink tint at `tint` and grown
// by up to 1.1 with the blur.
void DrawTitleBackdrop(int blur, int tint);
// The white band of the menus, `half` pixels to each side of the centre, with
// its red edges and the dark line at x 332.
void DrawMenuBand(double half);
// The frame rate in the bottom-right corner when the settings ask for it.
void DrawFrameRate();

// A value in the large digits right-aligned at x, at `alpha`, then again added
// at `glint` (nothing at 0 or below).
void DrawLargeFigure(int x, int y, uint64_t value, int alpha, int glint);
// A time in the large digits ending at x with its two separators, likewise.
void DrawLargeTime(int x, int y, uint64_t frames, int alpha, int glint);

// One r_window06 ornament tinted (255, 208, 208), centred on (x, y), turned
// clockwise by `angle` half-degrees, at `alpha` 0..255.
void DrawMenuOrnament(int x, int y, int angle, int alpha);
// The pair in the top-left and bottom-right corners turning with `clock`
// (2 half-degrees a frame, the second one the other way) and fading in over
// its first 24 frames.
void DrawMenuOrnamentPair(int clock);

// While captureZoomFrames is above 0: eight copies of captureImage growing
// from the centre (the frame captured when the run started), then one frame
// less to go.
void DrawCaptureZoomBurst();

// One frame of a run-start fade while it runs: the count falls by one, the
// music falls to silence over the first 60 frames (at once at music level 1)
// and the frame is captured for the zoom-burst when the count reaches 120.
// True on the frame the count reaches 0: the run starts.
bool StepRunStartFade(int32_t& fade);

// A menu cursor (t_ef_04) at (x, y): translucent, pulsing additively with
// G_TIME. `fade` is the run-start fade count: above 120 the cursor grows and
// fades out with it.
void DrawMenuCursor(int x, int y, int fade);

// A picture centred on (x, y) at `alpha` (nothing at 0 or below).
void DrawCentred(int row, int cell, int x, int y, int alpha);

// A full-screen rectangle of a colour at `alpha`.
void DrawScreenRect(int r, int g, int b, int alpha);

// The cursor's slide: s³ × (previous − current) × spacing / 1728 while s > 0.
int MenuSlideOffset(int slide, int previous, int current, int spacing);

// What every run start does to the character and its equipment: style 0, no
// remembered target, saved moves of 0 become 51 and the saved moves and
// supers are the run's equipment.
void PrepareRunEquipment();

// The last 60 frames of a run-start fade with the mode's picture (a catalogue
// row): black falling in over 90..61, the picture rising out of black over
// 60..31, then the picture alone; also drawn opaque on the frame on which the
// stage was entered (gameState already STATE_STAGE).
void DrawRunStartFade(int fade, int pictureRow);
