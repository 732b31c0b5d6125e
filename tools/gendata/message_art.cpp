// The pictures of the message window: the border and panel-shape pieces, the
// tail, the panel texture and the portraits, and the letters of the Japanese
// glyph sheets' single-byte cells.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gendata.h"
#include "writers/font_data_writer.h"

namespace {

constexpr uint32_t kBorderInk = 0xFFF0F4FFu;  // the light frame line
constexpr uint32_t kBorderRim = 0xFF182038u;  // its dark outer rim
constexpr uint32_t kShapeWhite = 0xFFFFFFFFu;

// How far a pixel lies inside the panel's outline, for each of the eight
// 16 x 16 pieces (top-left corner, top edge, top-right corner, right edge,
// bottom-right corner, bottom edge, bottom-left corner, left edge).
float InsideDepth(int piece, int x, int y) {
  const float px = x + 0.5f, py = y + 0.5f;
  const auto corner = [&](float cx, float cy) { return 16.0f - std::hypot(px - cx, py - cy); };
  switch (piece) {
    case 0: return corner(16, 16);
    case 1: return py;
    case 2: return corner(0, 16);
    case 3: return 16.0f - px;
    case 4: return corner(0, 0);
    case 5: return 16.0f - py;
    case 6: return corner(16, 0);
    default: return px;
  }
}

// The frame line 1..4 pixels inside the outline, a dark rim outside it.
uint32_t BorderPixel(float depth) {
  if (depth < 0.0f || depth > 5.0f) return 0;
  if (depth < 1.0f) return kBorderRim;
  if (depth <= 4.0f) return kBorderInk;
  return (kBorderInk & 0x00FFFFFFu) | 0x80000000u;
}

// t_window00: 8 x 2 cells of 16 x 16, the border set then the shape set.
std::vector<uint32_t> BorderSheet() {
  std::vector<uint32_t> px(128 * 32, 0);
  for (int set = 0; set < 2; ++set)
    for (int piece = 0; piece < 8; ++piece)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const float d = InsideDepth(piece, x, y);
          px[static_cast<size_t>(set * 16 + y) * 128 + piece * 16 + x] = set == 0   ? BorderPixel(d)
                                                                         : d > 0.5f ? kShapeWhite
                                                                                    : 0;
        }
  return px;
}

// t_window01: 2 cells of 20 x 32, the tail and its shape. Drawn one pixel above
// the panel's bottom band, its first 17 rows continue the band and the rest
// narrows to a point.
std::vector<uint32_t> TailSheet() {
  std::vector<uint32_t> px(40 * 32, 0);
  for (int y = 0; y < 32; ++y) {
    const float half = y < 17 ? 10.0f : 10.0f * static_cast<float>(31 - y) / 14.0f;
    const float centre = y < 17 ? 10.0f : 10.0f - static_cast<float>(y - 17) * 0.25f;
    for (int x = 0; x < 20; ++x) {
      const float d = half - std::fabs(x + 0.5f - centre);
      px[static_cast<size_t>(y) * 40 + x] = y >= 13 ? BorderPixel(d) : 0;
      px[static_cast<size_t>(y) * 40 + 20 + x] = d > 0.5f ? kShapeWhite : 0;
    }
  }
  return px;
}

// t_window02: the panel's texture, a deep blue with soft diagonal bands; never
// black, so the panel survives the cut-out of the black around it.
std::vector<uint32_t> PanelTexture() {
  std::vector<uint32_t> px(800 * 450);
  for (int y = 0; y < 450; ++y)
    for (int x = 0; x < 800; ++x) {
      const float band = 0.5f + 0.5f * std::sin(static_cast<float>(x + y) * 0.05f);
      const float fall = static_cast<float>(y) / 450.0f;
      const auto level = [&](float top, float bottom) {
        return static_cast<uint32_t>(top + (bottom - top) * fall + 10.0f * band);
      };
      px[static_cast<size_t>(y) * 800 + x] = 0xFF000000u | level(52, 28) << 16 | level(64, 36) << 8 | level(104, 70);
    }
  return px;
}

}  // namespace

bool WriteMessageWindowArt(const std::string& root) {
  bool ok = WritePng(root + "/Resource/t_window00.dat", BorderSheet(), 128, 32);
  ok = ok && WritePng(root + "/Resource/t_window01.dat", TailSheet(), 40, 32);
  ok = ok && WritePng(root + "/Resource/t_window02.dat", PanelTexture(), 800, 450);
  // Portraits: code 0 stands for no portrait, so cell 0 shows nothing.
  std::vector<uint32_t> faces = MakePlaceholderSheet("face_00", 5, 2, 150, 160, 10);
  for (int y = 0; y < 160; ++y) std::fill_n(faces.begin() + static_cast<ptrdiff_t>(y) * 750, 150, 0u);
  return ok && WritePng(root + "/Resource/face_00.dat", faces, 750, 320);
}

void StampAsciiGlyphs(std::vector<uint32_t>& sheet, int sheetWidth, int cellsPerRow, int cell) {
  std::vector<uint32_t> codes;
  for (uint32_t c = 33; c < 127; ++c) codes.push_back(c);
  FontDataDescription desc;
  RenderFontDataGlyphs("DejaVu Sans", cell - 4, codes, &desc);
  const int lineHeight = desc.metrics.cellHeight;
  // Cell code - 32 of every code 32..126; the space stays empty.
  for (int c = 0; c <= 94; ++c) {
    const int x0 = c % cellsPerRow * cell, y0 = c / cellsPerRow * cell;
    for (int y = 0; y < cell; ++y)
      std::fill_n(sheet.begin() + static_cast<ptrdiff_t>(y0 + y) * sheetWidth + x0, cell, 0u);
  }
  for (const FontGlyphSource& g : desc.glyphs) {
    const int c = static_cast<int>(g.code) - 32;
    const int x0 = c % cellsPerRow * cell + (cell - g.advance) / 2 + g.drawX;
    const int y0 = c / cellsPerRow * cell + std::max(0, (cell - lineHeight) / 2) + g.drawY;
    const int cellX = c % cellsPerRow * cell, cellY = c / cellsPerRow * cell;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const int sx = x0 + x, sy = y0 + y;
        if (sx < cellX || sy < cellY || sx >= cellX + cell || sy >= cellY + cell) continue;
        const uint32_t a = g.coverage[static_cast<size_t>(y) * g.width + x];
        if (a != 0) sheet[static_cast<size_t>(sy) * sheetWidth + sx] = a << 24 | 0x00FFFFFFu;
      }
  }
}
