// Text layout, drawing and measuring: a string becomes code points, each is
// looked up along the font's fallback chain and drawn from the supplying
// font's character cache at the pen, and the pen moves by the glyph's advance
// plus that font's spacing.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "archive/font_internal.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/trace.h"

namespace {

constexpr int kFormatBufferBytes = 2048;
constexpr uint32_t kReplacementChar = 0xFFFD;

// Reused between calls, so drawing allocates only when a longer text than
// ever before comes.
std::vector<uint16_t> g_units;
std::vector<uint32_t> g_codes;

// UTF-8 into UTF-16 units. Code points above 0xFFFF become surrogate pairs;
// a three-byte sequence that encodes a surrogate stays one unit (so a pair
// written that way still combines); a byte that starts no valid sequence
// becomes the replacement character.
void Utf8ToUnits(const uint8_t* s, std::vector<uint16_t>* out) {
  out->clear();
  for (size_t i = 0; s[i];) {
    const uint32_t b = s[i];
    int len = 0;
    uint32_t c = 0, min = 0;
    if (b < 0x80) {
      len = 1, c = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, c = b & 0x07, min = 0x10000;
    }
    bool ok = len > 0;
    for (int k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80)
        ok = false;
      else
        c = (c << 6) | (s[i + k] & 0x3F);
    }
    if (!ok || c < min || c > 0x10FFFF) {
      out->push_back(static_cast<uint16_t>(kReplacementChar));
      ++i;
      continue;
    }
    i += static_cast<size_t>(len);
    if (c >= 0x10000) {
      c -= 0x10000;
      out->push_back(static_cast<uint16_t>(0xD800 | (c >> 10)));
      out->push_back(static_cast<uint16_t>(0xDC00 | (c & 0x3FF)));
    } else {
      out->push_back(static_cast<uint16_t>(c));
    }
  }
}

void Utf16BytesToUnits(const uint8_t* s, bool bigEndian, std::vector<uint16_t>* out) {
  out->clear();
  for (size_t i = 0;; i += 2) {
    const uint16_t u =
        bigEndian ? static_cast<uint16_t>(s[i] << 8 | s[i + 1]) : static_cast<uint16_t>(s[i] | s[i + 1] << 8);
    if (u == 0) break;
    out->push_back(u);
  }
}

// UTF-16 units into code points. A high surrogate combines only with a low
// surrogate after it; a lone one reads as the replacement character.
void UnitsToCodes(const std::vector<uint16_t>& units, std::vector<uint32_t>* codes) {
  codes->clear();
  const size_t n = units.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t u = units[i];
    if ((u & 0xFC00) == 0xD800) {
      if (i + 1 < n && (units[i + 1] & 0xFC00) == 0xDC00) {
        codes->push_back((((u & 0x3FF) << 10) | (units[i + 1] & 0x3FFu)) + 0x10000);
        ++i;
      } else {
        codes->push_back(kReplacementChar);
      }
      continue;
    }
    codes->push_back(u);
  }
}

void TextToCodes(const char* text, int encoding, std::vector<uint32_t>* codes) {
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  if (encoding == CODE_FORMAT_UTF16LE || encoding == CODE_FORMAT_UTF16BE)
    Utf16BytesToUnits(s, encoding == CODE_FORMAT_UTF16BE, &g_units);
  else
    Utf8ToUnits(s, &g_units);
  UnitsToCodes(g_units, codes);
}

// Formats into the fixed buffer; a text that does not fit is cut before the
// first character that would not fit whole.
void FormatBounded(char (&buf)[kFormatBufferBytes], const char* format, va_list args) {
  const int n = std::vsnprintf(buf, sizeof buf, format ? format : "", args);
  if (n < 0) {
    buf[0] = 0;
    return;
  }
  if (n < kFormatBufferBytes) return;
  size_t end = kFormatBufferBytes - 1;
  size_t lead = end;
  while (lead > 0 && (static_cast<uint8_t>(buf[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead > 0) {
    const uint8_t b = static_cast<uint8_t>(buf[lead - 1]);
    const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    if (lead - 1 + len > end) end = lead - 1;
  }
  buf[end] = 0;
}

// Formats as FormatBounded does and turns the UTF-8 result into g_codes.
void FormatToCodes(const char* format, va_list args) {
  char buf[kFormatBufferBytes];
  FormatBounded(buf, format, args);
  Utf8ToUnits(reinterpret_cast<const uint8_t*>(buf), &g_units);
  UnitsToCodes(g_units, &g_codes);
}

struct TextColors {
  int r, g, b;     // text
  int er, eg, eb;  // edge
  int current;     // which is set as draw colour: 0 none, 1 text, 2 edge
};

void UseColor(TextColors& c, int which) {
  if (c.current == which) return;
  c.current = which;
  if (which == 1)
    SetSoftwareDrawColor(c.r, c.g, c.b);
  else
    SetSoftwareDrawColor(c.er, c.eg, c.eb);
}

void DrawGlyph(FontRecord* src, int slotIndex, int x, int y, TextColors& colors) {
  CharCache& c = src->cache;
  if (c.image <= 0) return;
  const CacheSlot& s = c.slots[static_cast<size_t>(slotIndex)];
  const int sx = c.cellSize * s.column + 1, sy = c.cellSize * s.row + 1;
  if ((src->fontType & 1) && src->edgeSize > 0) {
    UseColor(colors, 2);
    DrawImagePart(x, y, sx + c.width, sy, s.width, s.height, c.image, 1, 0);
  }
  UseColor(colors, 1);
  DrawImagePart(x, y, sx, sy, s.width, s.height, c.image, 1, 0);
}

// The glyph's whole cell turned a quarter turn clockwise: its top edge on the
// right of the column, running downward.
void DrawGlyphVertical(FontRecord* src, int slotIndex, int columnRight, int penY, TextColors& colors) {
  CharCache& c = src->cache;
  const CacheSlot& s = c.slots[static_cast<size_t>(slotIndex)];
  const float C = static_cast<float>(c.cellSize);
  const float right = static_cast<float>(columnRight - s.drawY + 1);
  const float top = static_cast<float>(penY + s.drawX - 1);
  const int passes = ((src->fontType & 1) && src->edgeSize > 0) ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const bool edge = passes == 2 && pass == 0;
    const Handle cell = GetSlotCellImage(src, slotIndex, edge);
    if (cell <= 0) continue;
    UseColor(colors, edge ? 2 : 1);
    DrawImageQuadFloat(right, top, right, top + C, right - C, top + C, right - C, top, cell, 1);
  }
}

// Lays the code points out from (x, y), drawing when asked; returns the
// widest line's advance.
double LayOut(FontRecord* f, const uint32_t* codes, int count, int x, int y, ScreenColor color, ScreenColor edgeColor,
              bool vertical, bool draw) {
  int dr = 255, dg = 255, db = 255;
  TextColors colors{static_cast<int>((color >> 16) & 255),
                    static_cast<int>((color >> 8) & 255),
                    static_cast<int>(color & 255),
                    static_cast<int>((edgeColor >> 16) & 255),
                    static_cast<int>((edgeColor >> 8) & 255),
                    static_cast<int>(edgeColor & 255),
                    0};
  if (draw) {
    GetDrawColor(&dr, &dg, &db);
    if (dr != 255 || dg != 255 || db != 255) {
      colors.r = colors.r * dr / 255, colors.g = colors.g * dg / 255, colors.b = colors.b * db / 255;
      colors.er = colors.er * dr / 255, colors.eg = colors.eg * dg / 255, colors.eb = colors.eb * db / 255;
    }
  }

  PreCacheCodes(f, codes, count);

  const int lead = f->metrics.leadingAdjust / 2;
  const int ownX = vertical ? x - lead : x;
  const int ownY = vertical ? y : y - lead;
  const int lineStep = FontLineStep(f);
  double pen = 0, lineOffset = 0, widest = 0;
  for (int i = 0; i < count; ++i) {
    const uint32_t code = codes[i];
    if (code == '\n') {
      lineOffset += lineStep;
      pen = 0;
      continue;
    }
    FontRecord* src = f;
    int dx = 0, dy = 0;
    const int slot = GetCharCacheSlot(f, code, &src, &dx, &dy);
    if (slot >= 0) {
      const CacheSlot& s = src->cache.slots[static_cast<size_t>(slot)];
      int ox = ownX, oy = ownY;
      if (src != f) {
        const int srcLead = src->metrics.leadingAdjust / 2;
        ox = vertical ? x + dx - srcLead : x + dx;
        oy = vertical ? y + dy : y + dy - srcLead;
      }
      const bool visible = code != 0x20 && code != 0x3000 && (s.width != 0 || s.height != 0);
      if (draw && visible) {
        if (vertical) {
          const int columnRight = ox - static_cast<int>(std::floor(lineOffset)) + src->metrics.cellHeight;
          DrawGlyphVertical(src, slot, columnRight, oy + static_cast<int>(std::floor(pen)), colors);
        } else {
          DrawGlyph(src, slot, ox + static_cast<int>(std::floor(pen)) + s.drawX,
                    oy + static_cast<int>(std::floor(lineOffset)) + s.drawY, colors);
        }
      }
      pen += s.advance + src->spacing;
    } else {
      pen += src->spacing;
    }
    if (pen > widest) widest = pen;
  }

  if (draw && colors.current != 0) SetSoftwareDrawColor(dr, dg, db);
  return widest;
}

int DrawCodes(int x, int y, FontRecord* f, ScreenColor color, ScreenColor edgeColor, int vertical) {
  LayOut(f, g_codes.data(), static_cast<int>(g_codes.size()), x, y, color, edgeColor, vertical != 0, true);
  return 0;
}

}  // namespace

int DrawTextWithFont(int x, int y, const char* text, ScreenColor color, FontHandle font, ScreenColor edgeColor,
                     int vertical) {
  TRACE_CALL("DrawTextWithFont", "%d,%d,%.120s,0x%08X,%d", x, y, text ? text : "", color, font);
  if (!text || !text[0]) return 0;
  FontRecord* f = ResolveFont(font);
  if (!f) {
    WriteLog("フォントハンドル値が異常です\n");
    return -1;
  }
  TextToCodes(text, GetFontEncoding(f->handle), &g_codes);
  return DrawCodes(x, y, f, color, edgeColor, vertical);
}

int DrawFormattedTextWithFont(int x, int y, ScreenColor color, FontHandle font, ScreenColor edgeColor, int vertical,
                              const char* format, ...) {
  FontRecord* f = ResolveFont(font);
  if (!f) {
    WriteLog("フォントハンドル値が異常です\n");
    return -1;
  }
  va_list args;
  va_start(args, format);
  FormatToCodes(format, args);
  va_end(args);
  return DrawCodes(x, y, f, color, edgeColor, vertical);
}

int MeasureFormattedText(FontHandle font, const char* format, ...) {
  FontRecord* f = ResolveFont(font);
  if (!f) return -1;
  va_list args;
  va_start(args, format);
  FormatToCodes(format, args);
  va_end(args);
  return static_cast<int>(LayOut(f, g_codes.data(), static_cast<int>(g_codes.size()), 0, 0, 0, 0, false, false));
}
