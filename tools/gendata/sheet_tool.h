// The start of the developer tools that draw without a window (the ones that
// draw labelled PNG sheets of the game's pictures, and the stage snapshot),
// and the sheets' pages: their cells, each screen's ground, the pasting of a
// cell and the writing of a page.
#pragma once

#include <string>

#include "archive/font.h"
#include "platform/handles.h"
#include "platform/render.h"

// Starts the game headless for the sheet tool `tool` run as
// `tool [DATA_FOLDER [OUT_FOLDER]]`: the data folder defaults to the test data
// set, written into <buildDir>/<tool>_data when it is not there yet; the
// output folder (default buildDir) comes back as an absolute path in outDir.
// False, with a message, when the data or the game could not be had.
bool StartSheetTool(const char* tool, const std::string& buildDir, int argc, char** argv, std::string& outDir);

// Starts the game in the working folder with no window and no sound device,
// frames unpaced and its log kept off the terminal. False, with a message
// naming `tool`, when it does not start.
bool StartHeadlessGame(const char* tool);

// The cells of a sheet page: each a picture of the whole 800x450 screen,
// scaled down, under a strip with its label.
struct SheetCells {
  int columns, rows;  // of this page
  int width, pictureHeight, labelHeight;
  double scale;  // of the screen in the picture
  int Height() const { return pictureHeight + labelHeight; }
  int PageWidth() const { return columns * width; }
  int PageHeight() const { return rows * Height(); }
};

// The ground of a cell's screen: grey, with a grid line every 100 pixels
// across (the first at gridTop) and down, in `lines`; drawn with no blending.
void DrawSheetGround(int gridTop, ScreenColor lines);

// A new page of the cells, cleared to black; the draw target afterwards.
Handle NewSheetPage(const SheetCells& cells);

// Pastes `screen` (a picture of the whole screen) into the cell at `column`,
// `row` of `page`: scaled down under a dark strip that holds the label,
// printf-style, in `color`; the cell framed in black. The page stays the
// draw target.
void PasteSheetCell(Handle page, const SheetCells& cells, int column, int row, Handle screen, FontHandle font,
                    ScreenColor color, const char* format, ...) __attribute__((format(printf, 8, 9)));

// Writes the page (the draw target) as the PNG `path` and prints the path;
// false, with a message naming `tool`, when it cannot be written.
bool SaveSheetPage(const char* tool, const std::string& path, const SheetCells& cells);
