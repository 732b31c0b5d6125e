// The render sheet: every primitive, blend mode and filter of the renderer
// drawn into one target (render_sheet.h).
#include "render_sheet.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/model.h"
#include "platform/render.h"
#include "writers/model_writer.h"

namespace {

// The sheet is 6 columns by 5 rows of 200x150 cells, so 1200x750 pixels; the calls below fill
// cells 0 to 26, which leaves the last three cells of the bottom row as bare background.
constexpr int kCellW = 200, kCellH = 150, kCols = 6, kRows = 5;

// A test picture: a colour gradient with a soft round alpha edge and a
// pure-green corner (the colour key for loaded images).
Handle MakePicture(int w, int h) {
  // Pixels are stored row by row, y * w + x, each packed as alpha<<24 | red<<16 | green<<8 | blue.
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // d is the distance from the pixel centre to the picture centre over half the shorter side.
      // For 64x48 that half side is 24: d under 0.8 is opaque, d = 0.9 gives alpha (0.1 * 5 * 255)
      // = 127, and d of 1 or more is transparent, so the corners are clear.
      const double d = std::hypot(x - w / 2.0 + 0.5, y - h / 2.0 + 0.5) / (std::min(w, h) / 2.0);
      const int a = d < 0.8 ? 255 : (d < 1.0 ? static_cast<int>((1.0 - d) * 5 * 255) : 0);
      // Red ramps left to right and green top to bottom, reaching 255 on the last column or row (x
      // = 63 gives 255 * 63 / 63); max(1, ...) avoids a division by zero for a one-pixel side.
      // Blue alternates 255 and 64 in 8x8 squares.
      const uint32_t r = static_cast<uint32_t>(255 * x / std::max(1, w - 1));
      const uint32_t g = static_cast<uint32_t>(255 * y / std::max(1, h - 1));
      const uint32_t b = ((x / 8 + y / 8) % 2) ? 255u : 64u;
      px[static_cast<size_t>(y) * w + x] = (static_cast<uint32_t>(a) << 24) | (r << 16) | (g << 8) | b;
    }
  // An arrow-like marker in the top-left so mirroring and turning show.
  for (int y = 2; y < 10; ++y)
    for (int x = 2; x < 2 + (10 - y); ++x) px[static_cast<size_t>(y) * w + x] = 0xFFFFFFFFu;
  return CreateImageFromPixels(px.data(), w, h, w);
}

// A full cell-sized picture (opaque) for the filters.
Handle MakeScene(Handle pic) {
  // The scene target is 190x140 and is left current, so callers must select their own target
  // afterwards. Six 32-pixel stripes cover 192 columns and 150 rows, and the clip of 4096 lets
  // them reach every edge. The picture is drawn over them, scaled 1.5 and turned 0.3 rad about the
  // centre (95,70).
  SetCreateWithAlphaFlag(0);
  const Handle t = CreateRenderTarget(kCellW - 10, kCellH - 10);
  SetDrawTarget(t);
  SetClipRect(0, 0, 4096, 4096);
  SetBlendMode(BLEND_NONE, 255);
  for (int i = 0; i < 6; ++i) DrawRectangle(i * 32, 0, i * 32 + 32, kCellH, MakeColor(40 * i, 255 - 40 * i, 128), 1);
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImageRotated((kCellW - 10) / 2, (kCellH - 10) / 2, 1.5, 0.3, pic, 1, 0);
  return t;
}

// State shared by NextCell and DrawRenderSheet; DrawRenderSheet resets g_cell each time, so a
// second call starts again at cell 0.
int g_cell = 0;
Handle g_sheet = 0;
bool g_printLegend = true;

// Cells are filled row-major. Cell 7, for example, has x = (7 % 6) * 200 = 200 and y = (7 / 6) *
// 150 = 150. The function switches to the sheet, so any offscreen drawing for a cell must happen
// before this call. Resetting the blend mode, colour scale and filter stops one cell's settings
// (nearest filtering, colour scale) from leaking into the next.
void NextCell(const char* legend, int* x, int* y) {
  *x = (g_cell % kCols) * kCellW;
  *y = (g_cell / kCols) * kCellH;
  if (g_printLegend) std::printf("cell %2d (row %d, col %d): %s\n", g_cell, g_cell / kCols, g_cell % kCols, legend);
  ++g_cell;
  SetDrawTarget(g_sheet);
  SetClipRect(*x + 2, *y + 2, *x + kCellW - 2, *y + kCellH - 2);
  SetBlendMode(BLEND_NONE, 255);
  DrawRectangle(*x + 2, *y + 2, *x + kCellW - 2, *y + kCellH - 2, MakeColor(48, 48, 56), 1);
  SetBlendMode(BLEND_ALPHA, 255);
  SetColorScale(255, 255, 255);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
}

// kind -1 is the unfiltered reference. The scene is built and filtered before NextCell because
// MakeScene changes the draw target and clip. Drawn at +5, its 190x140 size leaves a 5-pixel
// margin inside the cell.
void FilterCell(const char* legend, Handle pic, int kind, int p0 = 0, int p1 = 0, int p2 = 0, int p3 = 0,
                int p4 = 255) {
  int x, y;
  const Handle scene = MakeScene(pic);
  FilterImage(scene, kind, p0, p1, p2, p3, p4);
  NextCell(legend, &x, &y);
  DrawImage(x + 5, y + 5, scene, 0);
  DeleteImage(scene);
}

}  // namespace

// The sheet target is created with the alpha flag at 0. The 64x48 picture is shared by every cell
// and deleted at the end.
Handle DrawRenderSheet(const std::string& dir, bool printLegend) {
  g_cell = 0;
  g_printLegend = printLegend;
  SetCreateWithAlphaFlag(0);
  g_sheet = CreateRenderTarget(kCols * kCellW, kRows * kCellH);
  const Handle pic = MakePicture(64, 48);
  int x, y;

  NextCell("DrawImage, DrawImageFloat at +0.5, DrawImageMirrored", &x, &y);
  DrawImage(x + 5, y + 10, pic, 1);
  // The half-pixel offset checks sub-pixel placement under the bilinear filter that NextCell sets.
  DrawImageFloat(x + 70.5f, y + 10.5f, pic, 1);
  DrawImageMirrored(x + 135, y + 10, pic, 1);
  DrawImage(x + 5, y + 80, pic, 0);

  NextCell("DrawImageStretched: normal, x reversed, y reversed (nearest)", &x, &y);
  // Nearest filtering lasts only for this cell; the next NextCell call restores bilinear.
  SetTextureFilter(TEXTURE_FILTER_NEAREST);
  DrawImageStretched(x + 5, y + 5, x + 95, y + 70, pic, 1);
  // A left edge past the right edge (195 to 105) reverses x; on the next line, top 145 to bottom
  // 80 reverses y.
  DrawImageStretched(x + 195, y + 5, x + 105, y + 70, pic, 1);
  DrawImageStretched(x + 5, y + 145, x + 95, y + 80, pic, 1);

  NextCell("DrawImagePart (incl. source above the image), mirrored part, DrawImagePartStretched", &x, &y);
  // The source rectangle starts at y = -16, so its first 16 rows lie above the picture.
  DrawImagePart(x + 5, y + 5, 0, -16, 32, 40, pic, 1, 0);
  DrawImagePart(x + 60, y + 5, 0, 0, 32, 24, pic, 1, 1);
  DrawImagePartStretched(x + 100, y + 5, x + 190, y + 140, 16, 8, 32, 32, pic, 1);

  NextCell("DrawImageRotated 0..315 deg, nearest (top) and bilinear (bottom)", &x, &y);
  for (int i = 0; i < 4; ++i) {
    SetTextureFilter(TEXTURE_FILTER_NEAREST);
    // The top row turns by i * 45 deg, giving 0, 45, 90 and 135; the bottom row uses (i + 4),
    // giving 180 to 315. Its last argument alternates 0, 1, 0, 1.
    DrawImageRotated(x + 25 + 50 * i, y + 40, 0.6, i * M_PI / 4, pic, 1, 0);
    SetTextureFilter(TEXTURE_FILTER_BILINEAR);
    DrawImageRotatedFloat(x + 25.5f + 50 * i, y + 110.5f, 0.6, (i + 4) * M_PI / 4, pic, 1, i % 2);
  }

  NextCell("DrawImageRotatedAbout: pivot (0,0) turned in steps, mirrored (right)", &x, &y);
  for (int i = 0; i < 5; ++i) {
    // Five steps of 22.5 deg turn 0 to 90 deg about the picture's corner (0,0). The right-hand
    // copy turns the opposite way with the last argument 1.
    DrawImageRotatedAbout(x + 60, y + 75, 0, 0, 0.8, i * M_PI / 8, pic, 1, 0);
    DrawImageRotatedAboutFloat(x + 140.0f, y + 75.0f, 0, 0, 0.8f, -i * M_PI / 8, pic, 1, 1);
  }

  NextCell("DrawImageQuad: parallelogram and a free quad; pie gauges 25/60/100%", &x, &y);
  // The top edge (10,10) to (90,20) and the bottom edge (0,60) to (80,70) share the offset
  // (80,10), which makes this quad a parallelogram.
  DrawImageQuad(x + 10, y + 10, x + 90, y + 20, x + 80, y + 70, x + 0, y + 60, pic, 1);
  DrawImageQuadFloat(x + 110, y + 10, x + 190, y + 5, x + 170, y + 70, x + 120, y + 55, pic, 1);
  DrawImagePieGauge(x + 35, y + 110, 25, pic);
  DrawImagePieGauge(x + 100, y + 110, 60, pic);
  DrawImagePieGauge(x + 165, y + 110, 100, pic);

  // A transition mask: a diagonal ramp written out and loaded back.
  {
    // The mask is 64 one-pixel columns of grey i * 4, from 0 to 252. It is saved, loaded back as a
    // mask and the file removed. All of this comes before NextCell because it draws into its own
    // target.
    SetCreateWithAlphaFlag(0);
    const Handle m = CreateRenderTarget(64, 48);
    SetDrawTarget(m);
    SetClipRect(0, 0, 64, 48);
    SetBlendMode(BLEND_NONE, 255);
    for (int i = 0; i < 64; ++i) DrawRectangle(i, 0, i + 1, 48, MakeColor(i * 4, i * 4, i * 4), 1);
    const std::string maskPath = dir + "/render_sheet_mask.png";
    SaveDrawTargetAsPng(maskPath.c_str(), 0, 0, 64, 48);
    const Handle mask = LoadTransitionMask(maskPath.c_str());
    DeleteImage(m);
    std::remove(maskPath.c_str());
    NextCell("DrawImageWithTransitionMask: border 0, 64, 128, 192 (range 128)", &x, &y);
    for (int i = 0; i < 4; ++i)
      DrawImageWithTransitionMask(x + 5 + (i % 2) * 95, y + 5 + (i / 2) * 70, pic, 1, mask, i * 64, 128);
    DeleteMask(mask);
  }

  NextCell("Rectangles (filled, outline), lines (1 and 3 px), circles, triangle, quadrilateral", &x, &y);
  // With BLEND_NONE the shapes overwrite the cell background.
  SetBlendMode(BLEND_NONE, 255);
  DrawRectangle(x + 5, y + 5, x + 45, y + 35, MakeColor(255, 0, 0), 1);
  DrawRectangle(x + 50, y + 5, x + 90, y + 35, MakeColor(0, 255, 0), 0);
  DrawLine(x + 100, y + 5, x + 190, y + 40, MakeColor(255, 255, 0));
  DrawLine(x + 100, y + 40, x + 190, y + 10, MakeColor(0, 255, 255), 3);
  DrawCircleShape(x + 30, y + 80, 20, MakeColor(255, 128, 0), 1);
  DrawCircleShape(x + 80, y + 80, 20, MakeColor(255, 255, 255), 0, 1);
  DrawCircleShape(x + 130, y + 80, 20, MakeColor(128, 128, 255), 0, 4);
  DrawTriangleShape(x + 10, y + 140, x + 50, y + 105, x + 90, y + 140, MakeColor(0, 200, 100), 1);
  DrawQuadrilateral(x + 110, y + 110, x + 190, y + 105, x + 180, y + 145, x + 100, y + 140, MakeColor(200, 0, 200), 1);

  NextCell("Blend modes over a gradient: NONE ALPHA ADD SUB MUL INV_DEST INV_SRC MUL_ALPHA (amount 255/128)", &x, &y);
  {
    // Nineteen 10-pixel stripes span x + 5 to x + 195. The red component i * 13 reaches 234 at i =
    // 18.
    for (int i = 0; i < 19; ++i)
      DrawRectangle(x + 5 + i * 10, y + 5, x + 15 + i * 10, y + 145, MakeColor(i * 13, 128, 255 - i * 13), 1);
    // Row i spans y + 8 + 17i to y + 23 + 17i, so the eighth row ends at y + 142, inside the cell.
    // The left column uses amount 255 and the right uses 128.
    const int modes[8] = {BLEND_NONE, BLEND_ALPHA,    BLEND_ADD,     BLEND_SUB,
                          BLEND_MUL,  BLEND_INV_DEST, BLEND_INV_SRC, BLEND_MUL_ALPHA};
    for (int i = 0; i < 8; ++i) {
      SetBlendMode(modes[i], 255);
      DrawImageStretched(x + 5, y + 8 + i * 17, x + 95, y + 23 + i * 17, pic, 1);
      SetBlendMode(modes[i], 128);
      DrawImageStretched(x + 100, y + 8 + i * 17, x + 190, y + 23 + i * 17, pic, 1);
    }
  }

  NextCell("Colour scale (255,64,64), (64,255,64), (64,64,255) on images and rectangles", &x, &y);
  for (int i = 0; i < 3; ++i) {
    // i = 0 keeps red (255,64,64), i = 1 green, i = 2 blue. The scale applies to both the picture
    // and the white rectangle, and NextCell resets it.
    SetColorScale(i == 0 ? 255 : 64, i == 1 ? 255 : 64, i == 2 ? 255 : 64);
    DrawImage(x + 5 + 65 * i, y + 10, pic, 1);
    DrawRectangle(x + 5 + 65 * i, y + 80, x + 65 + 65 * i, y + 140, MakeColor(255, 255, 255), 1);
  }

  NextCell("DrawTexturedTriangles2D: a ring (wrapping u), DrawIndexedPrimitive2D: a wavy grid", &x, &y);
  {
    // 36 segments of 10 deg, each two triangles of three vertices, make 216 vertices (72
    // triangles). u runs from 0 to 2 around the ring, so the picture repeats twice; v is 0 on the
    // outer radius 45 and 1 on the inner radius 25.
    PolyVertex2D ring[72 * 3];
    int n = 0;
    for (int i = 0; i < 36; ++i) {
      const double a0 = i * M_PI / 18, a1 = (i + 1) * M_PI / 18;
      const float u0 = i / 36.0f * 2, u1 = (i + 1) / 36.0f * 2;
      auto p = [&](double a, double r, float u, float v) {
        ring[n++] = PolyVertex2D{static_cast<float>(x + 50 + std::cos(a) * r),
                                 static_cast<float>(y + 75 + std::sin(a) * r), u, v, 0xFFFFFFFFu};
      };
      // The first triangle is outer a0, outer a1, inner a0; the second is inner a1, inner a0,
      // outer a1, which closes the quad.
      p(a0, 45, u0, 0);
      p(a1, 45, u1, 0);
      p(a0, 25, u0, 1);
      p(a1, 25, u1, 1);
      p(a0, 25, u0, 1);
      p(a1, 45, u1, 0);
    }
    SetTextureWrap(1, 3, -1);
    DrawTexturedTriangles2D(ring, 72, pic, 1, 0);
    SetTextureWrap(3, 3, -1);
    // 8 columns by 6 rows make 48 vertices indexed c * 6 + r. Columns are 80/7 pixels apart and
    // rows 24 apart. Each row is shifted by 4 * sin(r), which makes the wave, and the texture
    // coordinates span 0 to 1.
    Vertex2D grid[8 * 6];
    uint16_t idx[7 * 5 * 6];
    int k = 0;
    for (int c = 0; c < 8; ++c)
      for (int r = 0; r < 6; ++r) {
        const float gx = c * 80.0f / 7, gy = r * 120.0f / 5;
        grid[c * 6 + r] = Vertex2D{static_cast<float>(x + 110 + gx + 4 * std::sin(r)),
                                   static_cast<float>(y + 15 + gy),
                                   0,
                                   1,
                                   0xFFFFFFFFu,
                                   gx / 80.0f,
                                   gy / 120.0f};
      }
    // 7 x 5 quads of six indices each give k = 210. i0 is a quad's top-left corner, +1 is the next
    // row and +6 the next column. For c = 1, r = 2: i0 = 8 and the indices are {8, 9, 14, 15, 14,
    // 9}. The highest index is 47, which fits in uint16_t.
    for (int c = 0; c < 7; ++c)
      for (int r = 0; r < 5; ++r) {
        const uint16_t i0 = static_cast<uint16_t>(c * 6 + r);
        const uint16_t tri[6] = {i0,
                                 static_cast<uint16_t>(i0 + 1),
                                 static_cast<uint16_t>(i0 + 6),
                                 static_cast<uint16_t>(i0 + 7),
                                 static_cast<uint16_t>(i0 + 6),
                                 static_cast<uint16_t>(i0 + 1)};
        for (uint16_t t : tri) idx[k++] = t;
      }
    DrawIndexedPrimitive2D(grid, 48, idx, k, TRIANGLE_LIST, pic, 0);
  }

  NextCell("3-D quads: head-on (orthographic), turned 60 deg about y (perspective)", &x, &y);
  {
    // The eye at z = -400 looks straight at (400,225), the centre of the 800x450 view.
    SetCameraLookAt({400, 225, -400}, {400, 225, 1}, {0, 1, 0});
    SetCameraClipRange(5, 10000);
    // Draw into an 800x450 target so the camera sees the usual screen, then
    // shrink it into the cell.
    SetCreateWithAlphaFlag(0);
    const Handle view = CreateRenderTarget(800, 450);
    SetDrawTarget(view);
    SetClipRect(0, 0, 800, 450);
    SetBlendMode(BLEND_ALPHA, 255);
    // u = k % 2 and v = k / 2 put the vertices at texture corners (0,0), (1,0), (0,1) and (1,1).
    // The triangles 0-1-2 and 3-2-1 cover the quad.
    const uint16_t quad[6] = {0, 1, 2, 3, 2, 1};
    Vertex3D v[4] = {};
    for (int k = 0; k < 4; ++k) {
      v[k].diffuse = 0xFFFFFFFFu;
      v[k].u = static_cast<float>(k % 2);
      v[k].v = static_cast<float>(k / 2);
    }
    SetOrthographicCamera(450);
    const float ox[4] = {100, 300, 100, 300}, oy[4] = {350, 350, 100, 100};
    for (int k = 0; k < 4; ++k) v[k].position = {ox[k], oy[k], 0};
    DrawIndexedTriangles3D(v, 4, quad, 2, pic, 1);
    SetPerspectiveCamera(1.0472f);
    for (int k = 0; k < 4; ++k) {
      // 0.5 and 0.866 are the cosine and sine of 60 deg. The 300-wide quad centred at x = 560 has
      // its left edge at x = 485, z = -130 and its right edge at x = 635, z = 130.
      const float sx = (k % 2) ? 150.0f : -150.0f;
      v[k].position = {560 + sx * 0.5f, (k / 2) ? 100.0f : 350.0f, sx * 0.866f};
    }
    DrawIndexedTriangles3D(v, 4, quad, 2, pic, 1);
    // NextCell ran before the offscreen drawing, so the sheet, clip and BLEND_NONE are restored by
    // hand. The 800x450 view shrinks to 190x107, close to its 16:9 shape.
    SetDrawTarget(g_sheet);
    SetClipRect(x + 2, y + 2, x + kCellW - 2, y + kCellH - 2);
    SetBlendMode(BLEND_NONE, 255);
    DrawImageStretched(x + 5, y + 20, x + 195, y + 127, view, 0);
    DeleteImage(view);
  }

  NextCell("Sky dome model (generated), perspective camera", &x, &y);
  {
    // The texture is saved next to the model file, which names it without a folder. Both files are
    // removed after drawing.
    const std::string texPath = dir + "/render_sheet_sky.png";
    const std::string modelPath = dir + "/render_sheet_dome.mqo";
    SetCreateWithAlphaFlag(0);
    const Handle sky = CreateRenderTarget(64, 32);
    SetDrawTarget(sky);
    SetClipRect(0, 0, 64, 32);
    SetBlendMode(BLEND_NONE, 255);
    // A vertical blue gradient with eight 2-pixel white stripes, 8 pixels apart, so the dome's
    // texture mapping shows.
    for (int i = 0; i < 32; ++i) DrawRectangle(0, i, 64, i + 1, MakeColor(40 + i * 4, 90 + i * 4, 255), 1);
    for (int i = 0; i < 8; ++i) DrawRectangle(i * 8, 0, i * 8 + 2, 32, MakeColor(255, 255, 255), 1);
    SaveDrawTargetAsPng(texPath.c_str(), 0, 0, 64, 32);
    DeleteImage(sky);
    const std::string text = MakeDomeModelText("render_sheet_sky.png", 100, 24, 8);
    if (FILE* f = std::fopen(modelPath.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    const Handle model = LoadModelFile(modelPath.c_str());
    // The alpha flag is still 0 from the sky target above.
    const Handle view = CreateRenderTarget(800, 450);
    SetDrawTarget(view);
    SetClipRect(0, 0, 800, 450);
    SetBlendMode(BLEND_ALPHA, 255);
    SetModelDepthTest(model, 0);
    SetModelPosition(model, {400, -500, -200});
    // -0.10471976 rad is -6 deg.
    SetModelRotation(model, {-0.10471976f, 0.5f, 0.1f});
    SetModelScale(model, {12, 12, 12});
    DrawModel(model);
    SetDrawTarget(g_sheet);
    SetClipRect(x + 2, y + 2, x + kCellW - 2, y + kCellH - 2);
    SetBlendMode(BLEND_NONE, 255);
    DrawImageStretched(x + 5, y + 20, x + 195, y + 127, view, 0);
    DeleteImage(view);
    DeleteModel(model);
    std::remove(texPath.c_str());
    std::remove(modelPath.c_str());
  }

  FilterCell("unfiltered scene", pic, -1);
  FilterCell("FILTER_MONO (-24, 26)", pic, FILTER_MONO, -24, 26);
  FilterCell("FILTER_GAUSS (8, 200)", pic, FILTER_GAUSS, 8, 200);
  FilterCell("FILTER_GAUSS (16, 400)", pic, FILTER_GAUSS, 16, 400);
  FilterCell("FILTER_BRIGHT_CLIP (less than 128, fill black)", pic, FILTER_BRIGHT_CLIP, BRIGHT_CLIP_LESS, 128, 1,
             static_cast<int>(MakeColor(0, 0, 0)));
  FilterCell("FILTER_HSB (1, 25, -160, 32)", pic, FILTER_HSB, 1, 25, -160, 32);
  FilterCell("FILTER_HSB (0, 120, 0, 0)", pic, FILTER_HSB, 0, 120, 0, 0);
  FilterCell("FILTER_INVERT", pic, FILTER_INVERT);
  FilterCell("FILTER_LEVEL (30, 220, 60, 0, 255)", pic, FILTER_LEVEL, 30, 220, 60, 0, 255);
  FilterCell("FILTER_LEVEL (64, 64, 100, 64, 255)", pic, FILTER_LEVEL, 64, 64, 100, 64, 255);
  {
    // The small target is 190/8 = 23 by 140/8 = 17 pixels (integer division). It is filtered
    // before NextCell and enlarged with nearest filtering so the blocks stay sharp.
    const Handle scene = MakeScene(pic);
    SetCreateWithAlphaFlag(0);
    const Handle small = CreateRenderTarget((kCellW - 10) / 8, (kCellH - 10) / 8);
    FilterImageInto(scene, small, FILTER_DOWN_SCALE, 8);
    NextCell("FILTER_DOWN_SCALE 8 into a small target, drawn back enlarged (nearest)", &x, &y);
    SetTextureFilter(TEXTURE_FILTER_NEAREST);
    DrawImageStretched(x + 5, y + 5, x + 195, y + 145, small, 0);
    DeleteImage(scene);
    DeleteImage(small);
  }
  const char* blendNames[3] = {"BlendImages SELECT (0,1,2,4) then drawn with alpha", "BlendImages OVERLAY 255",
                               "BlendImages SOFT_LIGHT 255"};
  // kind 0, 1 and 2 pair with the three legends in blendNames. Only base is created with the alpha
  // flag at 1; the flag is set back to 0 for the scene and the ramp.
  for (int kind = 0; kind < 3; ++kind) {
    SetCreateWithAlphaFlag(1);
    const Handle base = CreateRenderTarget(kCellW - 10, kCellH - 10);
    SetCreateWithAlphaFlag(0);
    const Handle scene = MakeScene(pic);
    SetDrawTarget(base);
    SetClipRect(0, 0, 4096, 4096);
    SetBlendMode(BLEND_NONE, 255);
    DrawImage(0, 0, scene, 0);
    const Handle ramp = CreateRenderTarget(kCellW - 10, kCellH - 10);
    SetDrawTarget(ramp);
    // The ramp's red is i * 255 / 190, so column 95 gets 127. The clip of 4096 set for base still
    // covers it.
    for (int i = 0; i < kCellW - 10; ++i)
      DrawRectangle(i, 0, i + 1, kCellH, MakeColor(i * 255 / (kCellW - 10), 128, 255 - i * 255 / (kCellW - 10)), 1);
    BlendImages(base, ramp, 255, kind, 0, 1, 2, 4);
    NextCell(blendNames[kind], &x, &y);
    DrawImage(x + 5, y + 5, base, 1);
    DeleteImage(base);
    DeleteImage(scene);
    DeleteImage(ramp);
  }

  // The sheet is left as the current target, as render_sheet.h promises; the caller reads its size
  // and saves it from there.
  DeleteImage(pic);
  SetDrawTarget(g_sheet);
  return g_sheet;
}
