// Inside the font layer: the font record, its character cache and the glyph
// lookup shared by the handle, cache and text code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/font.h"
#include "archive/font_data.h"

struct SystemFont;

constexpr int MAX_CACHE_CELLS = 2024;
constexpr int MAX_CACHED_HIGH_CODES = 1024;
constexpr int MAX_TEXTURE_SIZE = 4096;
constexpr int FONT_SCREEN_WIDTH = 800;
constexpr int FONT_SCREEN_HEIGHT = 450;

// One cell of the character cache.
struct CacheSlot {
  uint32_t code = 0;
  uint8_t cached = 0;
  int16_t drawX = 0;
  int16_t drawY = 0;
  int16_t advance = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  int32_t index = 0;
  int32_t column = 0;
  int32_t row = 0;
  Handle cellImage = -1;  // whole-cell sub-image for vertical text, made on demand
  Handle edgeCellImage = -1;
};

struct CharCache {
  int cellSize = 0;   // C
  int width = 0;      // W (the body half)
  int height = 0;     // H
  int cellCount = 0;  // N
  int perColumn = 0;  // P
  int topLevel = 15;  // 15 or 255
  std::vector<CacheSlot> slots;
  std::vector<int16_t> direct;  // 65,536 slots by code, -1 none
  int highSlots[MAX_CACHED_HIGH_CODES] = {};
  int highCount = 0;
  int nextSlot = 0;
  std::vector<uint8_t> levels;  // CPU image: (2W for an edge font) x H opacity levels
  int levelsPitch = 0;
  Handle image = -1;  // the texture: white with alpha from the levels
  bool dirty = false;
  int dirtyLeft = 0, dirtyTop = 0, dirtyRight = 0, dirtyBottom = 0;
  std::vector<uint8_t> work;  // (C + 4)^2 bytes
};

struct FallbackFontEntry {
  FontHandle font = -1;
  int32_t drawX = 0;
  int32_t drawY = 0;
};

struct FontRecord {
  FontHandle handle = -1;
  bool isFontData = false;
  FontData data;                 // font-data fonts
  SystemFont* system = nullptr;  // fonts from an installed typeface
  std::string faceName;
  int systemThickness = 0;
  int systemItalic = 0;
  CharCache cache;
  FontMetrics metrics;
  int32_t encoding = -1;
  int32_t spacing = 0;
  int32_t lineSpacingSet = 0;
  int32_t lineSpacing = 0;
  int fontType = FONT_TYPE_NORMAL;
  int edgeSize = 0;
  int fallbackCount = 0;
  FallbackFontEntry fallbacks[MAX_FALLBACK_FONTS];
};

// The record of a usable font (live, not loading); -2 resolves to the default
// font, made on first use. nullptr otherwise.
FontRecord* ResolveFont(FontHandle font);

// Sizes and creates the cache of a new font whose metrics, type and edge are
// set. 0, or -1 when the cells cannot be made.
int CreateFontToHandle(FontRecord* f);
void DestroyFontCache(FontRecord* f);
// Forgets every cached glyph.
void ResetFontCache(FontRecord* f);
// The cached slot of a code, or -1.
int FindCachedSlot(const FontRecord* f, uint32_t code);
// Converts each code's glyph into the next cell and uploads the changed
// rectangle once; returns the last slot filled, or -1.
int FetchGlyphs(FontRecord* f, const uint32_t* codes, int count);
// Fetches the font's own missing characters of a code-point run in one batch.
void PreCacheCodes(FontRecord* f, const uint32_t* codes, int count);
// Makes (once) the whole-cell sub-image of a slot for vertical text.
Handle GetSlotCellImage(FontRecord* f, int slot, bool edge);

// Looks a code up in a font and its fallback chain: the slot, the font that
// supplied it (or the last one tried) and the summed offsets. -1 when no font
// in the chain has the code.
int GetCharCacheSlot(FontRecord* f, uint32_t code, FontRecord** fontOut, int* dx, int* dy);

// The level tables of glyph conversion.
int ConvertLevel4(int n, int topLevel);
int ConvertLevel8(int v, int topLevel);

// Line step: the line spacing when set, else the cell height.
int FontLineStep(const FontRecord* f);
