// The character cache: every font owns a grid of square cells in one texture,
// filled on demand with the glyphs that are drawn. A CPU image of opacity
// levels mirrors the texture; changed cells reach the texture as one dirty
// rectangle per batch.
#include <algorithm>
#include <cstring>

#include "archive/font_internal.h"
#include "platform/font_system.h"
#include "platform/log.h"
#include "platform/render.h"

namespace {

// A glyph as the cache converts it, from either glyph source.
struct GlyphView {
  // The draw offsets and advance are copied into the cache slot, while width and height are
  // clamped to the cell when the glyph is converted.
  int drawX = 0, drawY = 0, advance = 0, width = 0, height = 0;
  uint32_t pitch = 0;
  int bitCode = 8;  // 0 (1 bit), 4 or 8
  const uint8_t* bits = nullptr;
};

// A view of a system glyph points into this glyph's coverage buffer, so it holds only until the
// next RenderSystemGlyph call; FetchGlyphs converts each glyph before it loads the next one.
SystemGlyph g_systemGlyph;  // reused between fetches

// Font-data fonts look the code up in their own glyph table; other fonts render it through the
// installed typeface. False means the code has no glyph, and FetchGlyphs then skips it without
// taking a slot.
bool LoadGlyph(FontRecord* f, uint32_t code, GlyphView* out) {
  if (f->isFontData) {
    const FontGlyphRecord* g = FindFontGlyph(f->data, code);
    if (!g) return false;
    const uint8_t* bits = GetFontGlyphBitmap(f->data, *g);
    if (!bits) return false;
    *out = GlyphView{g->drawX, g->drawY, g->advance, g->width, g->height, g->pitch, f->data.glyphBitCode, bits};
    return true;
  }
  if (!f->system || !RenderSystemGlyph(f->system, code, &g_systemGlyph)) return false;
  const SystemGlyph& s = g_systemGlyph;
  *out =
      GlyphView{s.drawX, s.drawY, s.advance, s.width, s.height, static_cast<uint32_t>(s.width), 8, s.coverage.data()};
  return true;
}

// Rows of the edge mask, centred: the widths of rows 0 .. 2e.
int EdgeRowWidth(int e, int row) {
  // Edge sizes above 4 fall to the default case, where every row is 2e+1 wide, so the mask is
  // square. For example, e = 2, row 0 is 3 wide and covers x-1 .. x+1 two rows above the ink
  // pixel.
  static const int k1[] = {1, 3, 1};
  static const int k2[] = {3, 5, 5, 5, 3};
  static const int k3[] = {1, 5, 5, 7, 5, 5, 1};
  static const int k4[] = {5, 7, 9, 9, 9, 9, 9, 7, 5};
  switch (e) {
    case 1: return k1[row];
    case 2: return k2[row];
    case 3: return k3[row];
    case 4: return k4[row];
    default: return 2 * e + 1;
  }
}

// Only bit 0 of the type turns the edge on. FONT_TYPE_SMOOTH (2) gives 0 whatever edgeSize holds.
int EdgeOf(const FontRecord* f) { return (f->fontType & 1) ? f->edgeSize : 0; }

// Slots fill columns top to bottom. With perColumn 4 and cellSize 16, slot 5 is column 1, row 1,
// at (16, 16).
void CellOrigin(const CharCache& c, int slot, int* x, int* y) {
  *x = c.cellSize * (slot / c.perColumn);
  *y = c.cellSize * (slot % c.perColumn);
}

// Grows one bounding rectangle, with exclusive right and bottom, until Upload clears it.
void MarkDirty(CharCache& c, int x, int y, int w, int h) {
  if (!c.dirty) {
    c.dirty = true;
    c.dirtyLeft = x;
    c.dirtyTop = y;
    c.dirtyRight = x + w;
    c.dirtyBottom = y + h;
    return;
  }
  c.dirtyLeft = std::min(c.dirtyLeft, x);
  c.dirtyTop = std::min(c.dirtyTop, y);
  c.dirtyRight = std::max(c.dirtyRight, x + w);
  c.dirtyBottom = std::max(c.dirtyBottom, y + h);
}

// Copies the dirty rectangle of the level image into the texture.
void Upload(FontRecord* f) {
  CharCache& c = f->cache;
  if (!c.dirty) return;
  c.dirty = false;
  int w = 0, h = 0, pitch = 0;
  // The dirty flag is already cleared at this point, so when there is no texture or the lock
  // fails, the rectangle is simply dropped.
  uint32_t* px = c.image > 0 ? LockImagePixels(c.image, &w, &h, &pitch) : nullptr;
  if (!px) return;
  // Edge fonts keep two images side by side in both the levels and the texture: the body at x and
  // the edge at x + width. The same rectangle is copied from each.
  const int halves = EdgeOf(f) > 0 ? 2 : 1;
  const int right = std::min(c.dirtyRight, c.width);
  const int bottom = std::min(c.dirtyBottom, std::min(c.height, h));
  for (int half = 0; half < halves; ++half) {
    const int x0 = c.dirtyLeft + half * c.width;
    const int x1 = std::min(right + half * c.width, w);
    for (int y = c.dirtyTop; y < bottom; ++y) {
      const uint8_t* src = c.levels.data() + static_cast<size_t>(y) * c.levelsPitch;
      uint32_t* dst = px + static_cast<size_t>(y) * pitch;
      for (int x = x0; x < x1; ++x) {
        const uint32_t level = src[x];
        // A 16-level cache is scaled by 17 (15 becomes 255); a 256-level cache is used as it is.
        // The colour is white so that the draw colour can tint it.
        const uint32_t alpha = c.topLevel == 15 ? level * 17 : level;
        dst[x] = (alpha << 24) | 0x00FFFFFFu;
      }
    }
  }
}

// Unhooks the slot's code before the slot is reused. The direct entry is cleared only while it
// still points here, and the high-code list closes the gap so that it keeps its age order.
void ForgetSlot(CharCache& c, int s) {
  CacheSlot& slot = c.slots[static_cast<size_t>(s)];
  if (!slot.cached) return;
  if (slot.code <= 0xFFFF) {
    if (c.direct[slot.code] == s) c.direct[slot.code] = -1;
  } else {
    for (int i = 0; i < c.highCount; ++i) {
      if (c.highSlots[i] == s) {
        std::memmove(&c.highSlots[i], &c.highSlots[i + 1], sizeof(int) * static_cast<size_t>(c.highCount - i - 1));
        --c.highCount;
        break;
      }
    }
  }
  slot.cached = 0;
}

// The opacity level of source pixel (x, y) of a glyph.
int SourceLevel(const GlyphView& g, int x, int y, int topLevel) {
  const uint8_t* row = g.bits + static_cast<size_t>(y) * g.pitch;
  switch (g.bitCode) {
    // 1-bit rows are read most significant bit first: x = 10 tests byte 1 with mask 0x20.
    case 0: return (row[x >> 3] & (0x80 >> (x & 7))) ? topLevel : 0;
    // 4-bit rows hold two pixels per byte, the even pixel in the high nibble.
    case 4: return ConvertLevel4((x & 1) ? (row[x >> 1] & 15) : (row[x >> 1] >> 4), topLevel);
    default: return ConvertLevel8(row[x], topLevel);
  }
}

// Writes a glyph into slot s: it forgets the old code, redraws the cell's body and edge images,
// marks the cell dirty and registers the new code.
void ConvertIntoSlot(FontRecord* f, int s, uint32_t code, const GlyphView& g) {
  CharCache& c = f->cache;
  ForgetSlot(c, s);
  CacheSlot& slot = c.slots[static_cast<size_t>(s)];
  const int e = EdgeOf(f);
  const int C = c.cellSize;
  slot.code = code;
  slot.drawX = static_cast<int16_t>(g.drawX);
  slot.drawY = static_cast<int16_t>(g.drawY);
  // The edge adds e pixels on each side, so the advance grows by 2e.
  slot.advance = static_cast<int16_t>(g.advance + 2 * e);
  // Everything is kept inside the cell: one empty pixel at the top-left and
  // the glyph cut at the cell's right and bottom edges.
  const int room = C - 1;
  // The cell is C wide but starts with an empty pixel, so C-1 pixels are left for the glyph.
  slot.width = static_cast<uint16_t>(std::clamp(g.width + 2 * e, 0, room));
  slot.height = static_cast<uint16_t>(std::clamp(g.height + 2 * e, 0, room));

  int cx = 0, cy = 0;
  CellOrigin(c, s, &cx, &cy);
  const int halves = e > 0 ? 2 : 1;
  for (int half = 0; half < halves; ++half) {
    // The whole cell is cleared in both halves so that no pixels of the previous glyph remain.
    for (int y = 0; y < C; ++y) {
      std::memset(c.levels.data() + static_cast<size_t>(cy + y) * c.levelsPitch + cx + half * c.width, 0,
                  static_cast<size_t>(C));
    }
  }

  // Body, e pixels further in for an edge font.
  const int bx = cx + 1 + e, by = cy + 1 + e;
  // The body starts 1+e pixels into the cell. With C = 24 and e = 2 it may be up to 21 wide, which
  // reaches exactly the cell's right edge.
  const int w = std::clamp(g.width, 0, std::max(0, C - 1 - e));
  const int h = std::clamp(g.height, 0, std::max(0, C - 1 - e));
  for (int y = 0; y < h; ++y) {
    uint8_t* dst = c.levels.data() + static_cast<size_t>(by + y) * c.levelsPitch + bx;
    for (int x = 0; x < w; ++x) dst[x] = static_cast<uint8_t>(SourceLevel(g, x, y, c.topLevel));
  }

  // Edge: every ink pixel marks the mask around it; marked pixels that are
  // not full ink get the top level in the edge half.
  if (e > 0) {
    // 1-bit glyphs count any ink. Others count half the top level or more, for example 8 of 15 or
    // 128 of 255.
    const int threshold = g.bitCode == 0 ? 1 : (c.topLevel + 1) / 2;
    const int cellRight = cx + C, cellBottom = cy + C;
    for (int y = 0; y < h; ++y) {
      const uint8_t* body = c.levels.data() + static_cast<size_t>(by + y) * c.levelsPitch + bx;
      for (int x = 0; x < w; ++x) {
        if (body[x] < threshold) continue;
        for (int r = 0; r <= 2 * e; ++r) {
          const int py = by + y - e + r;
          if (py < cy + 1 || py >= cellBottom) continue;
          const int half = EdgeRowWidth(e, r) / 2;
          for (int px = bx + x - half; px <= bx + x + half; ++px) {
            if (px < cx + 1 || px >= cellRight) continue;
            const uint8_t ink = c.levels[static_cast<size_t>(py) * c.levelsPitch + px];
            // Pixels where the body is fully inked get no edge. The edge mark is written in the
            // edge half, c.width further right.
            if (ink < c.topLevel)
              c.levels[static_cast<size_t>(py) * c.levelsPitch + px + c.width] = static_cast<uint8_t>(c.topLevel);
          }
        }
      }
    }
  }

  // The whole cell is marked because all of it was cleared.
  MarkDirty(c, cx, cy, C, C);

  slot.cached = 1;
  if (code <= 0xFFFF) {
    c.direct[code] = static_cast<int16_t>(s);
  } else {
    // The high-code list is first in, first out. When it is full, the oldest slot loses its cached
    // flag, so a later ForgetSlot of that slot does nothing.
    if (c.highCount >= MAX_CACHED_HIGH_CODES) {
      const int oldest = c.highSlots[0];
      std::memmove(&c.highSlots[0], &c.highSlots[1], sizeof(int) * static_cast<size_t>(c.highCount - 1));
      --c.highCount;
      c.slots[static_cast<size_t>(oldest)].cached = 0;
    }
    c.highSlots[c.highCount++] = s;
  }
}

}  // namespace

// The 4-bit level is rescaled to 0..64 first. At 15 levels, n = 15 gives 15 and n = 1 (t = 4)
// gives 0. At 255 levels, n = 15 gives 255 and n = 1 gives 15.
int ConvertLevel4(int n, int topLevel) {
  const int t = 64 * n / 15;
  if (topLevel == 15) return t <= 4 ? 0 : t / 4 - 1;
  return t == 0 ? 0 : 4 * t - 1;
}

// 255 becomes 15 on the 16-level scale.
int ConvertLevel8(int v, int topLevel) { return topLevel == 15 ? v / 16 : v; }

// The widened metrics are written back: the width is rounded up to a multiple of 8 and the height
// to an even number. For example, width 13 and height 17 with e = 1 become 16 and 20, so the
// square cell is 20.
int CreateFontToHandle(FontRecord* f) {
  CharCache& c = f->cache;
  c = CharCache{};
  const int e = EdgeOf(f);
  int maxW = f->metrics.maxCharWidth + 2 * e;
  int cellH = f->metrics.cellHeight + 2 * e;
  maxW = (maxW + 7) / 8 * 8;
  cellH = (cellH + 1) / 2 * 2;
  f->metrics.maxCharWidth = static_cast<uint16_t>(std::min(maxW, 0xFFFF));
  f->metrics.cellHeight = static_cast<uint16_t>(std::min(cellH, 0xFFFF));
  const int C = std::max({maxW, cellH, 8});
  if (C > MAX_TEXTURE_SIZE) {
    WriteLog("フォントのキャッシュ用メモリの確保に失敗しました in CreateFontToHandle\n");
    return -1;
  }

  // The texture grows until most of the screen can be covered by distinct
  // characters before cells are reused.
  int W = 8, H = 8;
  // The loop doubles H while it is smaller than W, and W otherwise. It stops once the area reaches
  // 85% of the screen with more than 9 cells, or at the largest texture, or once the cell limit is
  // passed.
  int n = (W / C) * (H / C);
  const int requested = 0;
  const int64_t screenArea = static_cast<int64_t>(FONT_SCREEN_WIDTH) * FONT_SCREEN_HEIGHT;
  while (n <= MAX_CACHE_CELLS - 1) {
    if (requested == 0 && static_cast<int64_t>(W) * H * 100 >= screenArea * 85 && n > 9) break;
    if (requested != 0 && n >= requested) break;
    if (W >= MAX_TEXTURE_SIZE && H >= MAX_TEXTURE_SIZE) break;
    if (H < W)
      H *= 2;
    else
      W *= 2;
    n = (W / C) * (H / C);
  }
  // Caps the count at the cell limit.
  if (n > MAX_CACHE_CELLS - 1) n = MAX_CACHE_CELLS;
  c.cellSize = C;
  c.width = W;
  c.height = H;
  c.cellCount = n;
  c.perColumn = H / C;

  // The cache uses 256 levels for 8-bit font data or when the type's high nibble is that of
  // FONT_TYPE_SMOOTH256; otherwise it uses 16.
  const bool smooth256 =
      f->isFontData ? f->data.bitmapKind == GLYPH_BITS_8 : (f->fontType & 0xF0) == (FONT_TYPE_SMOOTH256 & 0xF0);
  c.topLevel = smooth256 ? 255 : 15;
  const int fullWidth = e > 0 ? 2 * W : W;
  c.levelsPitch = fullWidth;
  c.levels.assign(static_cast<size_t>(fullWidth) * H, 0);
  c.slots.assign(static_cast<size_t>(n), CacheSlot{});
  // One entry for every code up to 0xFFFF, where -1 means not cached.
  c.direct.assign(0x10000, -1);
  c.work.assign(static_cast<size_t>(C + 4) * (C + 4), 0);

  // The texture; a font without one still measures and looks glyphs up.
  std::vector<uint32_t> blank(static_cast<size_t>(fullWidth) * H, 0x00FFFFFFu);
  c.image = CreateImageFromPixels(blank.data(), fullWidth, H, fullWidth);
  // A font whose texture could not be made keeps its slots and lookup, so measuring still works.
  if (c.image <= 0) {
    c.image = -1;
    WriteLog("テクスチャ文字キャッシュの作成に失敗しました\n");
  }
  // Fills in each slot's index and its grid position.
  ResetFontCache(f);
  return 0;
}

// Deletes the per-cell sub-images and the texture, then empties the cache. With cellCount at 0,
// lookups and fetches return -1.
void DestroyFontCache(FontRecord* f) {
  CharCache& c = f->cache;
  for (CacheSlot& s : c.slots) {
    if (s.cellImage > 0) DeleteImage(s.cellImage);
    if (s.edgeCellImage > 0) DeleteImage(s.edgeCellImage);
  }
  if (c.image > 0) DeleteImage(c.image);
  c = CharCache{};
}

// The cell sub-images are kept because the cell positions in the texture do not change.
void ResetFontCache(FontRecord* f) {
  CharCache& c = f->cache;
  std::fill(c.direct.begin(), c.direct.end(), static_cast<int16_t>(-1));
  for (int i = 0; i < c.cellCount; ++i) {
    CacheSlot& s = c.slots[static_cast<size_t>(i)];
    const Handle keep = s.cellImage, keepEdge = s.edgeCellImage;
    s = CacheSlot{};
    s.index = i;
    s.column = i / c.perColumn;
    s.row = i % c.perColumn;
    s.cellImage = keep;
    s.edgeCellImage = keepEdge;
  }
  c.highCount = 0;
  c.nextSlot = 0;
}

// Codes up to 0xFFFF take one lookup; higher codes are searched in the short high-code list.
int FindCachedSlot(const FontRecord* f, uint32_t code) {
  const CharCache& c = f->cache;
  if (c.cellCount == 0) return -1;
  if (code <= 0xFFFF) return c.direct[code];
  for (int i = 0; i < c.highCount; ++i) {
    const int s = c.highSlots[i];
    if (c.slots[static_cast<size_t>(s)].code == code) return s;
  }
  return -1;
}

// Slots are reused in round-robin order, whatever was drawn last. The function returns the last
// slot filled, or -1, and uploads once for the whole batch.
int FetchGlyphs(FontRecord* f, const uint32_t* codes, int count) {
  CharCache& c = f->cache;
  if (c.cellCount == 0) return -1;
  int last = -1;
  for (int i = 0; i < count; ++i) {
    GlyphView g;
    if (!LoadGlyph(f, codes[i], &g)) continue;
    const int s = c.nextSlot;
    ConvertIntoSlot(f, s, codes[i], g);
    c.nextSlot = (s + 1) % c.cellCount;
    last = s;
  }
  Upload(f);
  return last;
}

void PreCacheCodes(FontRecord* f, const uint32_t* codes, int count) {
  // These static buffers are shared by every call. A code is skipped when its stamp equals the
  // call's stamp, and the stamps are cleared only when the counter wraps to 0.
  static uint32_t batch[MAX_CACHE_CELLS];
  static uint32_t stampOf[0x10000];
  static uint32_t stamp = 0;
  const int limit = f->cache.cellCount;
  if (limit == 0) return;
  if (++stamp == 0) {
    std::memset(stampOf, 0, sizeof stampOf);
    stamp = 1;
  }
  int n = 0;
  // The batch is capped at cellCount so that the round robin never overwrites a glyph from the
  // same batch.
  for (int i = 0; i < count && n < limit; ++i) {
    const uint32_t code = codes[i];
    if (FindCachedSlot(f, code) >= 0) continue;
    if (code <= 0xFFFF) {
      if (stampOf[code] == stamp) continue;
      stampOf[code] = stamp;
    } else if (std::find(batch, batch + n, code) != batch + n) {
      continue;
    }
    batch[n++] = code;
  }
  if (n > 0) FetchGlyphs(f, batch, n);
}

// The sub-image of a cell is made on first request and kept in its slot. The edge half lies
// c.width to the right.
Handle GetSlotCellImage(FontRecord* f, int slot, bool edge) {
  CharCache& c = f->cache;
  if (c.image <= 0 || slot < 0 || slot >= c.cellCount) return -1;
  CacheSlot& s = c.slots[static_cast<size_t>(slot)];
  Handle& h = edge ? s.edgeCellImage : s.cellImage;
  if (h <= 0) {
    int x = 0, y = 0;
    CellOrigin(c, slot, &x, &y);
    h = CreateSubImageExact(c.image, x + (edge ? c.width : 0), y, c.cellSize, c.cellSize);
  }
  return h;
}

// An explicit line spacing replaces the cell height, which CreateFontToHandle has already rounded
// up to an even number.
int FontLineStep(const FontRecord* f) { return f->lineSpacingSet ? f->lineSpacing : f->metrics.cellHeight; }
