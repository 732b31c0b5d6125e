/*
 * Sets up the headless sheet tools and draws their labelled PNG pages. StartSheetTool finds or
 * writes the data folder, fixes the output folder as an absolute path, moves into the data folder
 * and starts the game through StartHeadlessGame. A page is then built in order: NewSheetPage makes
 * it the draw target, PasteSheetCell draws one scaled screen per cell and keeps the page as the
 * draw target, and SaveSheetPage writes whatever the draw target holds. The current draw target is
 * the state these calls share, so nothing may switch it between the last paste and the save.
 */
#include "sheet_tool.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "frame/main_loop.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "gendata.h"
#include "platform/log.h"
#include "platform/window.h"

bool StartSheetTool(const char* tool, const std::string& buildDir, int argc, char** argv, std::string& outDir) {
  std::string data = argc > 1 ? argv[1] : "";
  const std::string out = argc > 2 ? argv[2] : buildDir;
  if (data.empty()) {
    data = buildDir + "/" + tool + "_data";
    // The test data set is written only when no data folder was given and cnf2.dat is not readable
    // there, so later runs reuse it.
    if (access((data + "/Data/cnf2.dat").c_str(), R_OK) != 0) {
      std::printf("%s: writing the test data set into %s\n", tool, data.c_str());
      if (!GenerateDataSet(data, GenDataOptions{})) return false;
    }
  }
  char cwd[4096];
  // This is resolved before the chdir below, which would otherwise make a relative OUT_FOLDER
  // point inside the data folder: "pages" run from /home/b becomes /home/b/pages.
  outDir = out[0] == '/' ? out : std::string(getcwd(cwd, sizeof cwd)) + "/" + out;
  if (chdir(data.c_str()) != 0) {
    std::fprintf(stderr, "%s: no data folder %s\n", tool, data.c_str());
    return false;
  }
  return StartHeadlessGame(tool);
}

bool StartHeadlessGame(const char* tool) {
  // An overwrite flag of 0 leaves a driver already set in the environment in place.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  SetHeadless(1);
  SetLogToStderr(0);
  SetFramePacing(0);
  SetSaveWritesEnabled(0);  // the data folder played is left as it was
  if (StartGame() == 0) return true;
  char here[4096];
  std::fprintf(stderr, "%s: the game did not start in %s\n", tool, getcwd(here, sizeof here) ? here : ".");
  return false;
}

void DrawSheetGround(int gridTop, ScreenColor lines) {
  SetBlendMode(BLEND_NONE, 255);
  SetColorScale(255, 255, 255);
  DrawRectangle(0, 0, 800, 450, MakeColor(84, 84, 92), 1);
  for (int x = 0; x <= 800; x += 100) DrawLine(x, 0, x, 450, lines);
  // Horizontal lines start at gridTop: with gridTop 50 they fall at 50, 150 and so on up to 450.
  for (int y = gridTop; y <= 450; y += 100) DrawLine(0, y, 800, y, lines);
}

Handle NewSheetPage(const SheetCells& cells) {
  SetCreateWithAlphaFlag(0);
  const Handle page = CreateRenderTarget(cells.PageWidth(), cells.PageHeight());
  SetDrawTarget(page);
  SetClipRect(0, 0, cells.PageWidth(), cells.PageHeight());
  ClearDrawTarget();
  return page;
}

void PasteSheetCell(Handle page, const SheetCells& cells, int column, int row, Handle screen, FontHandle font,
                    ScreenColor color, const char* format, ...) {
  char label[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(label, sizeof label, format, args);
  va_end(args);
  SetDrawTarget(page);
  SetClipRect(0, 0, cells.PageWidth(), cells.PageHeight());
  SetBlendMode(BLEND_NONE, 255);
  SetColorScale(255, 255, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  // The cell's corner, e.g. column 2, row 1 with width 240 and height 153 gives (480, 153).
  const int x = column * cells.width, y = row * cells.Height();
  // The picture is centred across the cell and within the picture area below the label strip.
  DrawImageRotated(x + cells.width / 2, y + cells.labelHeight + cells.pictureHeight / 2, cells.scale, 0.0, screen, 0,
                   0);
  // The strip and frame are drawn after the picture so they sit on top of it.
  DrawRectangle(x, y, x + cells.width, y + cells.labelHeight, MakeColor(24, 24, 28), 1);
  DrawRectangle(x, y, x + cells.width, y + cells.Height(), MakeColor(0, 0, 0), 0);
  DrawTextWithFont(x + 4, y + 2, label, color, font, 0, 0);
}

bool SaveSheetPage(const char* tool, const std::string& path, const SheetCells& cells) {
  // This saves the current draw target, so the page must still be it.
  if (SaveDrawTargetAsPng(path.c_str(), 0, 0, cells.PageWidth(), cells.PageHeight()) != 0) {
    std::fprintf(stderr, "%s: could not write %s\n", tool, path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}
