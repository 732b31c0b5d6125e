// Font handles: the table of live fonts, loading from font-data files and
// installed typefaces, the default font, fallback fonts, spacing, encoding,
// the character lookup along the fallback chain and the device-loss rebuild.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "archive/file_access.h"
#include "archive/font_internal.h"
#include "frame/game_state.h"
#include "platform/font_system.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace {

// Each record's index in this table is the bit that LookupChain sets in its visited mask.
FontRecord* g_fonts[MAX_FONT_HANDLES];  // by table slot
// The handle deleter is registered on the first RegisterFont call.
bool g_deleterSet = false;

struct DefaultFontSettings {
  int size = 12;
  int thickness = 6;
  int type = FONT_TYPE_SMOOTH_EDGE;
};
DefaultFontSettings g_defaultSettings;
// -1 means the default font is not made yet; ResolveFont makes it on demand.
FontHandle g_defaultFont = -1;
// The default font is made from a face that covers Japanese when one is installed.
const char* const kDefaultFace = "sans-serif:lang=ja";

// The table is searched linearly, and -1 is returned for a record that is not in it.
int TableSlotOf(const FontRecord* f) {
  for (int i = 0; i < MAX_FONT_HANDLES; ++i)
    if (g_fonts[i] == f) return i;
  return -1;
}

void FreeRecord(FontRecord* f) {
  if (!f) return;
  DestroyFontCache(f);
  CloseSystemFont(f->system);
  f->system = nullptr;
  delete f;
}

// The deleter clears the record's table slot and, when the record is the default font, forgets the
// default so the next default lookup makes a new one.
void DeleteFontObject(void* object) {
  FontRecord* f = static_cast<FontRecord*>(object);
  const int slot = TableSlotOf(f);
  if (slot >= 0) g_fonts[slot] = nullptr;
  if (f && f->handle == g_defaultFont) g_defaultFont = -1;
  FreeRecord(f);
}

// Puts a finished record into the table under a new handle; -1 when full.
FontHandle RegisterFont(FontRecord* f) {
  if (!g_deleterSet) {
    SetHandleDeleter(HandleKind::Font, &DeleteFontObject);
    g_deleterSet = true;
  }
  int slot = -1;
  // The first empty slot is taken. On a full table or a failed handle registration the record is
  // freed, so the caller must not use f after -1.
  for (int i = 0; i < MAX_FONT_HANDLES && slot < 0; ++i)
    if (!g_fonts[i]) slot = i;
  if (slot < 0) {
    WriteLog("Font Handle Error : all %d font handles are in use\n", MAX_FONT_HANDLES);
    FreeRecord(f);
    return -1;
  }
  const FontHandle h = RegisterHandle(HandleKind::Font, f);
  if (h <= 0) {
    FreeRecord(f);
    return -1;
  }
  f->handle = h;
  g_fonts[slot] = f;
  return h;
}

void Utf16ToUtf8(const char16_t* s, std::string* out) {
  out->clear();
  for (size_t i = 0; s[i]; ++i) {
    uint32_t c = s[i];
    // A high surrogate followed by a low one combines into one code point. For example, D83D DE00
    // gives ((0x3D << 10) | 0x200) + 0x10000 = 0x1F600. A lone surrogate is encoded as a
    // three-byte sequence. Reading s[i + 1] stays within the string because s[i] is nonzero.
    if ((c & 0xFC00) == 0xD800 && (s[i + 1] & 0xFC00) == 0xDC00) {
      c = (((c & 0x3FF) << 10) | (s[i + 1] & 0x3FF)) + 0x10000;
      ++i;
    }
    if (c < 0x80) {
      out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (c >> 6)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (c >> 12)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (c >> 18)));
      out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

// A record parsed from a file image; nullptr when the image is not usable.
FontRecord* MakeFontDataRecord(const uint8_t* image, size_t size, int edgeSize) {
  FontRecord* f = new (std::nothrow) FontRecord;
  if (!f) return nullptr;
  if (!ParseFontDataImage(image, size, &f->data)) {
    delete f;
    return nullptr;
  }
  f->isFontData = true;
  f->edgeSize = std::max(0, edgeSize);
  // Bit 0 of fontType marks an edged font, and the bitmap kind picks the base type.
  const int edgeBit = f->edgeSize > 0 ? 1 : 0;
  switch (f->data.bitmapKind) {
    case GLYPH_BITS_1: f->fontType = FONT_TYPE_NORMAL | edgeBit; break;
    case GLYPH_BITS_4: f->fontType = FONT_TYPE_SMOOTH16 | edgeBit; break;
    default: f->fontType = FONT_TYPE_SMOOTH256 | edgeBit; break;
  }
  f->metrics = f->data.metrics;
  Utf16ToUtf8(f->data.fontName, &f->faceName);
  // The cache is sized from the metrics, type and edge set above; on failure the whole record,
  // including the parsed data, is freed.
  if (CreateFontToHandle(f) != 0) {
    FreeRecord(f);
    return nullptr;
  }
  return f;
}

FontRecord* MakeSystemFontRecord(const char* faceName, int size, int thickness, int fontType, int edgeSize,
                                 int italic) {
  // The system font is closed here if the record cannot be allocated; once it is stored in the
  // record, FreeRecord closes it.
  SystemFont* sys = OpenSystemFont(faceName, size, thickness, italic);
  if (!sys) return nullptr;
  FontRecord* f = new (std::nothrow) FontRecord;
  if (!f) {
    CloseSystemFont(sys);
    return nullptr;
  }
  SystemFontMetrics sm;
  GetSystemFontMetrics(sys, &sm);
  f->system = sys;
  f->faceName = faceName ? faceName : "";
  f->systemThickness = thickness;
  f->systemItalic = italic;
  f->fontType = fontType;
  f->edgeSize = std::max(0, edgeSize);
  // Metrics come from the requested size and the system's measured height, maximum advance and
  // ascent. codePage 0xFFFF makes GetFontEncoding fall back to UTF-8.
  f->metrics.fontSize = static_cast<uint16_t>(size);
  f->metrics.thickness = static_cast<uint16_t>(thickness);
  f->metrics.cellHeight = static_cast<uint16_t>(sm.height);
  f->metrics.maxCharWidth = static_cast<uint16_t>(sm.maxAdvance);
  f->metrics.italic = italic ? 1 : 0;
  f->metrics.baseline = static_cast<int16_t>(sm.ascent);
  f->metrics.codePage = 0xFFFF;
  if (CreateFontToHandle(f) != 0) {
    FreeRecord(f);
    return nullptr;
  }
  return f;
}

FontRecord* UsableRecord(FontHandle font) {
  // Handles of zero or below and handles still loading give nullptr.
  if (font <= 0 || IsHandlePending(font)) return nullptr;
  return static_cast<FontRecord*>(LookupHandle(font, HandleKind::Font));
}

// The chain walk. `visited` marks fonts tried in this lookup, so a chain that
// leads back into itself ends.
int LookupChain(FontRecord* f, uint32_t code, FontRecord** fontOut, int* dx, int* dy, int depth, uint64_t* visited) {
  *fontOut = f;
  *dx = 0;
  *dy = 0;
  // f is marked before its fallbacks are tried, so a chain that returns to f skips it.
  const int tableSlot = TableSlotOf(f);
  if (tableSlot >= 0) *visited |= 1ull << tableSlot;
  // The font's own cache is tried first, then a fetch from the font itself, and only then the
  // fallbacks.
  int s = FindCachedSlot(f, code);
  if (s >= 0) return s;
  s = FetchGlyphs(f, &code, 1);
  if (s >= 0) return s;
  if (depth >= MAX_FALLBACK_FONTS) return -1;
  for (int i = 0; i < f->fallbackCount;) {
    const FallbackFontEntry entry = f->fallbacks[i];
    FontRecord* fb = ResolveFont(entry.font);
    if (!fb) {
      // A fallback that no longer resolves is removed from f's list, which shifts the later
      // entries down. The walk therefore restarts at 0, and fonts already tried are skipped
      // through visited.
      RemoveFallbackFont(f->handle, entry.font);
      i = 0;  // the walk starts again from the first entry
      continue;
    }
    const int fbSlot = TableSlotOf(fb);
    // Fonts already tried in this lookup are skipped, so cycles such as A to B to A end.
    if (fbSlot >= 0 && (*visited >> fbSlot) & 1) {
      ++i;
      continue;
    }
    FontRecord* inner = nullptr;
    int idx = 0, idy = 0;
    // Offsets add up along the chain. For example, if A falls back to B at (2, 0) and B to C at
    // (0, 3), a glyph from C is drawn at (2, 3).
    s = LookupChain(fb, code, &inner, &idx, &idy, depth + 1, visited);
    *fontOut = inner;
    if (s >= 0) {
      *dx = entry.drawX + idx;
      *dy = entry.drawY + idy;
      return s;
    }
    ++i;
  }
  return -1;
}

}  // namespace

FontRecord* ResolveFont(FontHandle font) {
  if (font == DEFAULT_FONT_HANDLE) {
    // A missing default font is made again from the current settings, with edge size 1 and no
    // italic.
    if (FontRecord* f = UsableRecord(g_defaultFont)) return f;
    g_defaultFont = CreateFontHandle(kDefaultFace, g_defaultSettings.size, g_defaultSettings.thickness,
                                     g_defaultSettings.type, 1, 0);
    return UsableRecord(g_defaultFont);
  }
  return UsableRecord(font);
}

FontHandle LoadFontDataFromMemory(const void* image, int64_t size, int edgeSize) {
  // A size of zero or below is rejected before it is cast to size_t.
  if (!image || size <= 0) return -1;
  FontRecord* f = MakeFontDataRecord(static_cast<const uint8_t*>(image), static_cast<size_t>(size), edgeSize);
  return f ? RegisterFont(f) : -1;
}

FontHandle LoadFontData(const char* path, int edgeSize) {
  TRACE_CALL("LoadFontData", "%s", path ? path : "");
  std::vector<uint8_t> file;
  if (!path || !ReadWholeFile(path, file)) {
    WriteLog("Font Data File Open Error : %s\n", path ? path : "(null)");
    return -1;
  }
  // The parse copies the image, so file may be freed once this returns.
  return LoadFontDataFromMemory(file.data(), static_cast<int64_t>(file.size()), edgeSize);
}

FontHandle CreateFontHandle(const char* faceName, int size, int thickness, int fontType, int edgeSize, int italic) {
  FontRecord* f = MakeSystemFontRecord(faceName, size, thickness, fontType, edgeSize, italic);
  if (!f) {
    WriteLog("Font Create Error : no installed face for %s\n", faceName ? faceName : "");
    return -1;
  }
  return RegisterFont(f);
}

// The default font's settings as the program starts; the fonts made are
// handles, deleted by their own calls (the default font is made again).
void ResetFontState() {
  g_defaultSettings = DefaultFontSettings{};
  // Dropping the current default font makes the next default lookup build one from these settings.
  if (g_defaultFont > 0) DeleteHandle(g_defaultFont);
  g_defaultFont = -1;
}

void SetDefaultFontSettings(int size, int thickness, int fontType) {
  g_defaultSettings = DefaultFontSettings{size, thickness, fontType};
  if (g_defaultFont > 0) DeleteHandle(g_defaultFont);
  g_defaultFont = -1;
}

int AddFallbackFont(FontHandle font, FontHandle fallback, int drawX, int drawY) {
  FontRecord* f = ResolveFont(font);
  if (!f || f->fallbackCount >= MAX_FALLBACK_FONTS) return -1;
  // Duplicate fallbacks are accepted; RemoveFallbackFont removes only the first matching entry.
  f->fallbacks[f->fallbackCount++] = FallbackFontEntry{fallback, drawX, drawY};
  return 0;
}

int RemoveFallbackFont(FontHandle font, FontHandle fallback) {
  FontRecord* f = ResolveFont(font);
  if (!f) return -1;
  for (int i = 0; i < f->fallbackCount; ++i) {
    if (f->fallbacks[i].font != fallback) continue;
    // Shifting the later entries down keeps the order in which fallbacks are tried.
    for (int k = i; k + 1 < f->fallbackCount; ++k) f->fallbacks[k] = f->fallbacks[k + 1];
    --f->fallbackCount;
    return 0;
  }
  return -1;
}

int SetFontCharSpacing(int pixels, FontHandle font) {
  FontRecord* f = ResolveFont(font);
  if (!f) return -1;
  f->spacing = pixels;
  return 0;
}

int SetFontLineSpacing(int pixels, FontHandle font) {
  FontRecord* f = ResolveFont(font);
  if (!f) return -1;
  f->lineSpacingSet = 1;
  f->lineSpacing = pixels;
  return 0;
}

int SetFontEncoding(int codeFormat, FontHandle font) {
  FontRecord* f = ResolveFont(font);
  if (!f) return -1;
  f->encoding = codeFormat;
  return 0;
}

int GetFontEncoding(FontHandle font) {
  FontRecord* f = ResolveFont(font);
  if (!f) return CODE_FORMAT_UTF8;
  // The encoding comes from the explicit setting first, then the file's codePage, then UTF-8.
  if (f->encoding >= 0) return f->encoding;
  if (f->metrics.codePage != 0xFFFF) return f->metrics.codePage;
  return CODE_FORMAT_UTF8;
}

int GetFontSize(FontHandle font) {
  FontRecord* f = ResolveFont(font);
  return f ? f->metrics.fontSize : -1;
}

int GetFontLineStep(FontHandle font) {
  FontRecord* f = ResolveFont(font);
  return f ? FontLineStep(f) : -1;
}

int GetCharCacheSlot(FontRecord* f, uint32_t code, FontRecord** fontOut, int* dx, int* dy) {
  // Each lookup starts with an empty visited mask.
  uint64_t visited = 0;
  return LookupChain(f, code, fontOut, dx, dy, 0, &visited);
}

void RebuildAllFonts() {
  // In handle order.
  FontRecord* order[MAX_FONT_HANDLES];
  int count = 0;
  for (FontRecord* f : g_fonts)
    if (f) order[count++] = f;
  std::sort(order, order + count, [](const FontRecord* a, const FontRecord* b) { return a->handle < b->handle; });
  for (int i = 0; i < count; ++i) {
    FontRecord* old = order[i];
    const FontHandle h = old->handle;
    const int slot = TableSlotOf(old);
    FontRecord* fresh = nullptr;
    if (old->isFontData) {
      std::vector<uint8_t> copy(old->data.image);
      fresh = MakeFontDataRecord(copy.data(), copy.size(), old->edgeSize);
    } else {
      fresh = MakeSystemFontRecord(old->faceName.c_str(), old->metrics.fontSize, old->systemThickness, old->fontType,
                                   old->edgeSize, old->systemItalic);
    }
    // A font that cannot be rebuilt loses its handle.
    if (!fresh) {
      DeleteHandle(h);
      continue;
    }
    // The fresh record takes over the old handle and table slot, plus its spacing, line spacing
    // and encoding settings.
    fresh->handle = h;
    fresh->spacing = old->spacing;
    fresh->lineSpacingSet = old->lineSpacingSet;
    fresh->lineSpacing = old->lineSpacing;
    fresh->encoding = old->encoding;
    // The handle is pointed at the fresh record before the old one is freed.
    g_fonts[slot] = fresh;
    SetHandleObject(h, fresh);
    FreeRecord(old);
  }
}

void DeleteAllFonts() {
  for (FontRecord*& f : g_fonts)
    if (f) DeleteHandle(f->handle);
  // Every font handle has been deleted, so the default is marked as not made.
  g_defaultFont = -1;
}
