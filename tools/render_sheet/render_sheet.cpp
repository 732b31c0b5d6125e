// Draws every primitive, blend mode and filter of the renderer into one sheet
// and writes it as render_sheet.png into the build folder (or the folder given
// as the first argument). Each cell is 200x150; the legend is printed.
#include <cstdio>
#include <string>

#include "platform/render.h"
#include "render_sheet.h"

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : RENDER_SHEET_DIR;
  const Handle sheet = DrawRenderSheet(dir, true);
  int w = 0, h = 0;
  GetImageSize(sheet, &w, &h);
  const std::string out = dir + "/render_sheet.png";
  const int rc = SaveDrawTargetAsPng(out.c_str(), 0, 0, w, h);
  std::printf("%s %s\n", rc == 0 ? "wrote" : "could not write", out.c_str());
  DeleteAllImages(0);
  return rc == 0 ? 0 : 1;
}
