/*
 * Opens an installed font by name through fontconfig and FreeType and renders single characters as
 * 8-bit coverage bitmaps, with an optional slant and extra weight. OpenSystemFont matches and
 * opens the main face and works out line metrics. RenderSystemGlyph asks FaceFor for a face
 * holding the character; FaceFor searches the main face, then fallback faces opened earlier, then
 * fontconfig, and keeps new fallbacks and unfound codes in the SystemFont. All calls that touch
 * FreeType share one library and hold one mutex. A font from OpenSystemFont is freed, with its
 * fallbacks, by CloseSystemFont.
 */
#include "platform/font_system.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

// Caps the fallback faces per font; once the cap is reached, a code found in no opened face gets
// nullptr without a search.
constexpr int kMaxExtraFaces = 8;

struct SystemFont {
  FT_Face face = nullptr;
  // Faces found for characters the main face lacks, and codes no face has.
  FT_Face extra[kMaxExtraFaces] = {};
  // extraFile[i] is the file of extra[i]; missing holds codes already searched for in vain, so
  // later renders skip fontconfig.
  std::string extraFile[kMaxExtraFaces];
  int extraCount = 0;
  std::unordered_set<uint32_t> missing;
  // pixelSize is reused for fallback faces so they match the main face; a thickness above 6
  // emboldens and a nonzero italic slants each glyph.
  int pixelSize = 0;
  int thickness = 0;
  int italic = 0;
  std::string file;
  std::string family;
  SystemFontMetrics metrics;
};

namespace {

// A function-local static, built on first use; it serialises use of the shared library and of
// every font's faces.
std::mutex& LibraryMutex() {
  static std::mutex m;
  return m;
}

FT_Library Library() {
  // Initialised once; stays nullptr if FreeType fails, and OpenSystemFont then returns nullptr.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// fontconfig keeps its configuration until it is finished at exit.
bool StartFontconfig() {
  static const bool ok = [] {
    if (!FcInit()) return false;
    std::atexit([] { FcFini(); });
    return true;
  }();
  return ok;
}

// Asks fontconfig for the best installed face; false when there is none.
bool MatchFace(const char* name, std::string* file, int* index, std::string* family) {
  if (!StartFontconfig()) return false;
  // A null or empty name falls back to "sans-serif".
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name && *name ? name : "sans-serif"));
  if (!pattern) return false;
  // Fills in configured and default properties before matching.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* path = nullptr;
  FcChar8* fam = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
  if (ok) {
    *file = reinterpret_cast<const char*>(path);
    // A missing index means the first face in the file.
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
      *family = reinterpret_cast<const char*>(fam);
  }
  // path and fam point into match, so both are copied into strings before it is destroyed.
  FcPatternDestroy(match);
  return ok;
}

// Opens a face of the given file at the font's size and style.
FT_Face OpenFace(const std::string& file, int index, int pixelSize) {
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), file.c_str(), index, &face) != 0) return nullptr;
  // A width of 0 makes the width follow the pixel height; on failure the face is closed so nothing
  // leaks.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

// A face that has a glyph for the code: one already opened for the font, or
// the one fontconfig finds for the code; nullptr when none has it.
FT_Face FaceFor(SystemFont* font, uint32_t code, FT_UInt* index) {
  // Glyph index 0 means the face lacks the code.
  if ((*index = FT_Get_Char_Index(font->face, code)) != 0) return font->face;
  for (int i = 0; i < font->extraCount; ++i)
    if ((*index = FT_Get_Char_Index(font->extra[i], code)) != 0) return font->extra[i];
  if (font->missing.count(code) || font->extraCount >= kMaxExtraFaces || !StartFontconfig()) return nullptr;
  FT_Face found = nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* chars = FcCharSetCreate();
  if (pattern && chars && FcCharSetAddChar(chars, code)) {
    // Asks for the main face's family plus the code, so a fallback looks alike where one exists.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font->family.c_str()));
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* path = nullptr;
      int faceIndex = 0;
      FcCharSet* has = nullptr;
      // fontconfig can return a closest match that lacks the code, so its charset is checked.
      if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path &&
          FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, code)) {
        if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
        const std::string file = reinterpret_cast<const char*>(path);
        // The main face's own file is skipped, as its lookup has already failed.
        if (file != font->file) {
          if (FT_Face face = OpenFace(file, faceIndex, font->pixelSize)) {
            // The face is kept and counts toward the cap even if it then yields no glyph.
            font->extra[font->extraCount] = face;
            font->extraFile[font->extraCount++] = file;
            if ((*index = FT_Get_Char_Index(face, code)) != 0) found = face;
          }
        }
      }
      FcPatternDestroy(match);
    }
  }
  if (chars) FcCharSetDestroy(chars);
  if (pattern) FcPatternDestroy(pattern);
  // Every failed search marks the code, so a later call returns nullptr quickly.
  if (!found) font->missing.insert(code);
  return found;
}

// 26.6 fixed point, 64 units per pixel: Ceil26(1000) is 16, and Floor26(-250) is -4, since the
// shift rounds down.
int Ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }
int Floor26(FT_Pos v) { return static_cast<int>(v >> 6); }

}  // namespace

SystemFont* OpenSystemFont(const char* name, int pixelSize, int thickness, int italic) {
  // A size of zero or below becomes 16.
  if (pixelSize <= 0) pixelSize = 16;
  std::string file, family;
  int index = 0;
  std::lock_guard<std::mutex> lock(LibraryMutex());
  if (!Library() || !MatchFace(name, &file, &index, &family)) return nullptr;
  FT_Face face = OpenFace(file, index, pixelSize);
  if (!face) return nullptr;
  SystemFont* font = new SystemFont;
  font->face = face;
  font->pixelSize = pixelSize;
  font->thickness = thickness;
  font->italic = italic;
  font->file = file;
  font->family = family;
  const FT_Size_Metrics& m = face->size->metrics;
  font->metrics.ascent = Ceil26(m.ascender);
  // The descender is negative, so it is negated and kept at 0 or more.
  font->metrics.descent = std::max(0, -Floor26(m.descender));
  font->metrics.height = font->metrics.ascent + font->metrics.descent;
  // Kept at 1 or more.
  font->metrics.maxAdvance = std::max(1, Ceil26(m.max_advance));
  return font;
}

// A null font is ignored.
void CloseSystemFont(SystemFont* font) {
  if (!font) return;
  std::lock_guard<std::mutex> lock(LibraryMutex());
  FT_Done_Face(font->face);
  for (int i = 0; i < font->extraCount; ++i) FT_Done_Face(font->extra[i]);
  delete font;
}

// A null font yields all-zero metrics.
void GetSystemFontMetrics(const SystemFont* font, SystemFontMetrics* out) {
  *out = font ? font->metrics : SystemFontMetrics{};
}

std::string GetSystemFontFile(const SystemFont* font) { return font ? font->file : std::string(); }
std::string GetSystemFontFamily(const SystemFont* font) { return font ? font->family : std::string(); }

// out is reset first, so every false return leaves an empty glyph.
bool RenderSystemGlyph(SystemFont* font, uint32_t code, SystemGlyph* out) {
  *out = SystemGlyph{};
  if (!font) return false;
  std::lock_guard<std::mutex> lock(LibraryMutex());
  FT_UInt index = 0;
  FT_Face face = FaceFor(font, code, &index);
  if (!face) return false;
  // Embedded bitmaps are skipped so the outline transforms below always apply.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (font->italic) {
      // 16.16 matrix: 0x3000 is 0.1875, so x grows by 0.1875 times y and the glyph leans right
      // above the baseline.
      FT_Matrix shear = {0x10000, 0x3000, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    // Strength is in 26.6 units: each step above 6 adds a quarter pixel, so thickness 8 adds half
    // a pixel.
    if (font->thickness > 6) FT_Outline_Embolden(&slot->outline, (font->thickness - 6) * 16);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  // Advance is rounded to the nearest pixel.
  out->advance = static_cast<int>((slot->advance.x + 32) >> 6);
  out->drawX = slot->bitmap_left;
  // drawY is measured down from the top of the line.
  out->drawY = font->metrics.ascent - slot->bitmap_top;
  out->width = static_cast<int>(bm.width);
  out->height = static_cast<int>(bm.rows);
  out->coverage.assign(static_cast<size_t>(out->width) * out->height, 0);
  for (int y = 0; y < out->height; ++y) {
    // Rows are pitch bytes apart, which can differ from the width.
    const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    uint8_t* dst = out->coverage.data() + static_cast<size_t>(y) * out->width;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      // Gray values are scaled so num_grays - 1 maps to 255.
      for (int x = 0; x < out->width; ++x) dst[x] = static_cast<uint8_t>(row[x] * 255 / std::max(1, bm.num_grays - 1));
    } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      // One bit per pixel, high bit first, widened to 0 or 255; other pixel modes leave the row
      // zero.
      for (int x = 0; x < out->width; ++x) dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
  }
  return true;
}
