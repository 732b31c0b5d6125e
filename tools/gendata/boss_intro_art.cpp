// The pictures of the boss appearance: the light burst and flash layers, the
// glowing split bars, the scan lines, the banner, the emblems, the pulsing
// rings, and per stage the portraits, names and titles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "gendata.h"
#include "writers/font_data_writer.h"

namespace {

// Pixels are row-major 0xAARRGGBB values and start at 0, fully transparent, so anything left
// unpainted stays see-through.
struct IntroCanvas {
  int w, h;
  std::vector<uint32_t> px;
  IntroCanvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0u) {}
  // Lays `argb` with coverage a (0..1) over the pixel.
  void Blend(int x, int y, uint32_t rgb, float a) {
    // Off-canvas points and zero coverage are skipped. This also keeps `oa` above zero, so the
    // division below never meets a transparent pixel under zero coverage.
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0.0f) return;
    uint32_t& d = px[static_cast<size_t>(y) * w + x];
    const float da = static_cast<float>(d >> 24) / 255.0f;
    // Source-over alpha: 0.5 coverage over an opaque pixel gives 0.5 + 1 × 0.5 = 1.
    const float oa = a + da * (1.0f - a);
    auto ch = [&](int shift) {
      const float s = static_cast<float>((rgb >> shift) & 255), t = static_cast<float>((d >> shift) & 255);
      // Each channel is the coverage-weighted mix divided by the new alpha, so the result stays
      // unpremultiplied. For example, 255 at a = 0.5 over opaque 0 gives (127.5 + 0) / 1, which
      // rounds to 128.
      return static_cast<uint32_t>(std::lround((s * a + t * da * (1.0f - a)) / oa)) << shift;
    };
    // Only the low 24 bits of `rgb` are read, so any alpha byte passed in is ignored.
    d = static_cast<uint32_t>(std::lround(oa * 255.0f)) << 24 | ch(16) | ch(8) | ch(0);
  }
};

uint32_t Argb(float a, uint32_t rgb) {
  // Coverage is clamped and rounded to a byte (0.5 becomes 128), then put above the colour's low
  // 24 bits.
  return static_cast<uint32_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f) << 24 | (rgb & 0xFFFFFFu);
}

// `text` centred on (cx, cy) in white letters of `size` pixels with a dark rim.
void StampText(IntroCanvas& c, const std::string& text, int size, int cx, int cy, uint32_t rgb) {
  // Each byte of `text` becomes a code, and the codes are sorted and de-duplicated so each glyph
  // is rendered once.
  std::vector<uint32_t> codes(text.begin(), text.end());
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  FontDataDescription desc;
  RenderFontDataGlyphs("DejaVu Sans", size, codes, &desc);
  // The line's width is the sum of the advances of the glyphs that rendered; a character without a
  // glyph adds nothing and is not drawn.
  int width = 0;
  for (char ch : text)
    for (const FontGlyphSource& g : desc.glyphs)
      if (g.code == static_cast<uint32_t>(ch)) {
        width += g.advance;
        break;
      }
  // Places the font cell's vertical middle on `cy`.
  const int top = cy - desc.metrics.cellHeight / 2;
  // The rim of every letter is laid first and the letters second, so no letter's rim covers a
  // neighbour that is already drawn.
  for (int pass = 0; pass < 2; ++pass) {
    int x = cx - width / 2;
    for (char ch : text) {
      for (const FontGlyphSource& g : desc.glyphs) {
        if (g.code != static_cast<uint32_t>(ch)) continue;
        for (int y = 0; y < g.height; ++y)
          for (int i = 0; i < g.width; ++i) {
            const float a = g.coverage[static_cast<size_t>(y) * g.width + i] / 255.0f;
            if (pass == 0) {
              // The rim is the glyph blended nine times at offsets of -2, 0 and 2 on each axis in
              // a dark colour.
              for (int d = -2; d <= 2; d += 2)
                for (int e = -2; e <= 2; e += 2) c.Blend(x + g.drawX + i + d, top + g.drawY + y + e, 0x200810, a);
            } else {
              c.Blend(x + g.drawX + i, top + g.drawY + y, rgb, a);
            }
          }
        x += g.advance;
        break;
      }
    }
  }
}

// A soft glow: alpha falls from the middle to the edge of the ellipse.
std::vector<uint32_t> IntroGlow(int w, int h, uint32_t rgb, float power, int rays) {
  IntroCanvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Maps the box to -1..1 on each axis, so r is 0 at the centre and 1 on the ellipse; pixels
      // outside it stay transparent.
      const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f), dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r >= 1.0f) continue;
      // Falloff (1 - r)^power: at r = 0.5 with power 2 the alpha is 0.25.
      float a = std::pow(1.0f - r, power);
      // |cos(rays·angle)|^6 peaks 2 × rays times around the circle, giving 18 bright spokes for 9
      // rays. Between the spokes alpha keeps a floor of 0.35 of the falloff.
      if (rays > 0) a *= 0.35f + 0.65f * std::pow(std::fabs(std::cos(rays * std::atan2(dy, dx))), 6.0f);
      c.px[static_cast<size_t>(y) * w + x] = Argb(a, rgb);
    }
  return c.px;
}

// Four cells of a bar that glows along its length and flickers by cell.
std::vector<uint32_t> SplitBars() {
  const int w = 640, h = 96;
  // The four cells are stacked vertically, each 96 rows tall.
  IntroCanvas c(w, h * 4);
  for (int cell = 0; cell < 4; ++cell)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Zero at both ends of the bar and 1 in its middle.
        const float along = std::sin(std::numbers::pi_v<float> * (x + 0.5f) / w);
        // Ripples between 0.6 and 1.0, shifted in phase per cell so that stepping through the
        // cells flickers.
        const float wave = 0.8f + 0.2f * std::sin(x * 0.05f + cell * 1.6f);
        // The Gaussian core gets thicker with the cell: its scale is 7.68 rows for cell 0 and
        // 13.44 for cell 3.
        const float dy = (y + 0.5f - h / 2.0f) / (h * (0.08f + 0.02f * cell));
        const float core = std::exp(-dy * dy);
        // The bright centre (core above 0.6) is white and the fringe orange.
        c.px[static_cast<size_t>(cell * h + y) * w + x] = Argb(core * along * wave, core > 0.6f ? 0xFFFFFF : 0xFFC070);
      }
  return c.px;
}

// Eight cells of grey bands about the overlay's neutral grey, one step apart.
std::vector<uint32_t> ScanLines() {
  const int w = 800, h = 8;
  std::vector<uint32_t> px(static_cast<size_t>(w) * h * 8);
  for (int cell = 0; cell < 8; ++cell)
    for (int y = 0; y < h; ++y) {
      // Grey level 128 ± 48, running 80..176 over an 8-row period. Cell k is cell 0 shifted by k
      // rows (cell 0, row 0 is 176), so the eight cells cycle one full period.
      const int v = 128 + static_cast<int>(48.0f * std::cos(2.0f * std::numbers::pi_v<float> * (y + cell) / 8.0f));
      const uint32_t p = 0xFF000000u | static_cast<uint32_t>(v) * 0x010101u;
      // Each row is one opaque grey filled across the whole width.
      std::fill_n(px.begin() + static_cast<ptrdiff_t>(cell * h + y) * w, w, p);
    }
  return px;
}

std::vector<uint32_t> IntroBanner() {
  const int w = 702, h = 84;
  IntroCanvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The top and bottom six rows form hazard bands with diagonal stripes 12 pixels wide; the
      // middle is a translucent dark red.
      const bool edge = y < 6 || y >= h - 6;
      const bool stripe = edge && ((x + y) / 12) % 2 == 0;
      c.px[static_cast<size_t>(y) * w + x] = edge ? (stripe ? 0xFFFFD020u : 0xFF201000u) : 0xC0600010u;
    }
  StampText(c, "WARNING", 52, w / 2, h / 2, 0xFFE8C0);
  return c.px;
}

// Cell 0 the upper half of a round emblem, cell 1 the lower half.
std::vector<uint32_t> EmblemHalves() {
  const int w = 102, h = 86;
  IntroCanvas c(w, h * 2);
  for (int cell = 0; cell < 2; ++cell)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // In cell 0, dy is measured up from the cell's bottom edge, and in cell 1 down from its
        // top edge. Stacked, the halves form one circle centred on the seam.
        const float dx = x + 0.5f - w / 2.0f, dy = cell == 0 ? h - (y + 0.5f) : y + 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        // The rings span radius 38..48 and 24..30. The spoke is the vertical band |dx| < 3 inside
        // radius 48.
        const bool ring = (r > 38 && r < 48) || (r > 24 && r < 30);
        const bool spoke = r < 48 && std::fabs(dx) < 3;
        if (ring || spoke) c.px[static_cast<size_t>(cell * h + y) * w + x] = r > 38 ? 0xFFE0B040u : 0xFFFFF0C0u;
      }
  return c.px;
}

std::vector<uint32_t> CentreEmblem() {
  const int w = 68, h = 72;
  IntroCanvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Sum of normalised |dx| and |dy|: below 1 is a diamond touching the box edges, banded as
      // rim (above 0.8), dark middle (above 0.5) and core.
      const float d = std::fabs(x + 0.5f - w / 2.0f) / (w / 2.0f) + std::fabs(y + 0.5f - h / 2.0f) / (h / 2.0f);
      if (d < 1.0f)
        c.px[static_cast<size_t>(y) * w + x] = d > 0.8f ? 0xFFFFE080u : d > 0.5f ? 0xFF803000u : 0xFFFFC040u;
    }
  return c.px;
}

// Three cells side by side of a thin ring, each with its own notches.
std::vector<uint32_t> RingSheet() {
  const int s = 512;
  // The three cells sit side by side in one row, so the row stride below is s × 3.
  IntroCanvas c(s * 3, s);
  for (int cell = 0; cell < 3; ++cell)
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) {
        const float dx = x + 0.5f - s / 2.0f, dy = y + 0.5f - s / 2.0f;
        const float r = std::sqrt(dx * dx + dy * dy) / (s / 2.0f);
        // A Gaussian band around 0.9 of the half-size, widening with the cell.
        const float band = std::exp(-std::pow((r - 0.9f) / (0.02f + 0.015f * cell), 2.0f));
        // cos(n·angle) drops below -0.6 n times around, giving 6, 10 and 14 dim notches at 0.2
        // strength.
        const float notch = std::cos((6 + 4 * cell) * std::atan2(dy, dx)) > -0.6f ? 1.0f : 0.2f;
        c.px[static_cast<size_t>(y) * s * 3 + cell * s + x] = Argb(band * notch, 0xFFE8B0);
      }
  return c.px;
}

// A bust: head and shoulders in the figure's colour, lit from the side.
std::vector<uint32_t> IntroPortrait(uint32_t rgb, bool facingLeft) {
  const int w = 500, h = 550;
  IntroCanvas c(w, h);
  const float headX = 250, headY = 200, headR = 110;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The head is an ellipse centred at (250, 200), 110 wide and 126.5 tall in half-axes.
      const float hx = (x - headX) / headR, hy = (y - headY) / (headR * 1.15f);
      const bool head = hx * hx + hy * hy <= 1.0f;
      // From row 320 the body widens by 0.9 per row from a half-width of 90; by the bottom it
      // spans the whole picture.
      const float half = 90.0f + (y - 320) * 0.9f;
      const bool body = y >= 320 && std::fabs(x - 250.0f) <= half;
      if (!head && !body) continue;
      const float light =
          0.55f + 0.45f * std::clamp((facingLeft ? 250.0f - x : x - 250.0f) / 200.0f + 0.5f, 0.0f, 1.0f);
      auto ch = [&](int shift) {
        return static_cast<uint32_t>(std::min(255.0f, ((rgb >> shift) & 255) * light)) << shift;
      };
      const bool eye = head && std::fabs(hy + 0.1f) < 0.08f && std::fabs(std::fabs(hx) - 0.4f) < 0.12f;
      // Two white eye spots at about ±0.4 of the head's half-width, just above its middle.
      c.px[static_cast<size_t>(y) * w + x] = eye ? 0xFFFFFFFFu : 0xFF000000u | ch(16) | ch(8) | ch(0);
    }
  return c.px;
}

// Both tables are indexed by the stage number 0..6 worked out in MakeBossIntroArt.
constexpr const char* kBossNames[7] = {"IRON WARDEN", "MIST QUEEN",   "STORM DRAKE", "ASH GOLEM",
                                       "MOON WITCH",  "STAR SERPENT", "THE LAST GOD"};
constexpr uint32_t kBossColours[7] = {0xE05050, 0x9060E0, 0x40B0E0, 0xE0A040, 0x7080F0, 0xE0D040, 0xF0F0FF};

std::vector<uint32_t> IntroNamePlate(const std::string& name, int w, int h, int size) {
  IntroCanvas c(w, h);
  StampText(c, name, size, w / 2, h / 2, 0xFFFFFF);
  return c.px;
}

}  // namespace

// CatalogueFiles keeps this picture only when its pixel count equals the catalogue row's grid. A
// size that differs here falls back to a placeholder sheet.
bool MakeBossIntroArt(const std::string& file, std::vector<uint32_t>* pixels) {
  // The per-stage files end in the stage's two digits ("0a" is the character's).
  const char last = file.empty() ? ' ' : file.back();
  // Only a final '0'..'6' selects a stage; any other last character, 'a' included, gives stage 0.
  const int stage = last >= '0' && last <= '6' ? last - '0' : 0;
  const bool hero = last == 'a';
  // Drops the two-character suffix: "bossface03" gives stem "bossface" and stage 3, while
  // "bossface0a" gives the character's blue bust facing right.
  const std::string stem = file.size() > 2 ? file.substr(0, file.size() - 2) : file;
  if (file == "bossev00")
    *pixels = IntroGlow(320, 320, 0xFFF4D0, 1.6f, 0);
  else if (file == "bossev01")
    *pixels = IntroGlow(800, 450, 0xFFFFFF, 1.2f, 9);
  else if (file == "bossev02")
    *pixels = IntroGlow(800, 450, 0xFFE0B0, 2.5f, 0);
  else if (file == "bossev03")
    *pixels = SplitBars();
  else if (file == "bossev04")
    *pixels = ScanLines();
  else if (file == "bossev05")
    *pixels = IntroBanner();
  else if (file == "bossev06")
    *pixels = EmblemHalves();
  else if (file == "bossev07")
    *pixels = CentreEmblem();
  else if (file == "tenkei06")
    *pixels = RingSheet();
  else if (stem == "bossface")
    *pixels = IntroPortrait(hero ? 0x5090E0 : kBossColours[stage], !hero);
  else if (stem == "bossname")
    *pixels = IntroNamePlate(hero ? "THE WANDERER" : kBossNames[stage], 512, 72, 44);
  else if (stem == "bosshuta")
    *pixels = IntroNamePlate(hero ? "hero of the tale" : "guardian of the stage", 200, 28, 16);
  else
    return false;
  return true;
}
