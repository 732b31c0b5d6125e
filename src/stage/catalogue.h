// The image catalogue: one row per picture file that is not a character or
// enemy sheet, background layer, map chip, cut-in or digit image (effects,
// HUD and menu parts, texts drawn as pictures, scene pictures and fades),
// and the names of the sound effects.
//
// Rows are addressed by index everywhere; a row is named by its file name
// (row 24 is p_ef_24) and a cell by its number, cells numbered along each
// sheet row, sheet rows from the top.
#pragma once

#include <cstdint>

constexpr int CATALOGUE_ROWS_MAX = 512;
constexpr int CATALOGUE_ROW_COUNT = 416;  // rows 0..415, then the end row
constexpr int CATALOGUE_CELLS_MAX = 64;

// When a row is loaded (the rules live with the loader).
enum CatalogueLoadFlag : int32_t {
  LOAD_IN_MENUS = 0x1,
  LOAD_IN_STAGES = 0x2,
  LOAD_IN_SCENES = 0x4,
  LOAD_ON_PROLOGUE = 0x8,
  LOAD_FOR_CHARACTER0 = 0x10,
  LOAD_UNUSED_BIT5 = 0x20,  // carried by some rows; no rule reads it
  LOAD_UNUSED_BIT6 = 0x40,  // likewise
  LOAD_ON_STAGE_0 = 0x100,  // shifted left by the stage number, up to stage 6
  LOAD_ON_STAGE_1 = 0x200,
  LOAD_ON_STAGE_2 = 0x400,
  LOAD_ON_STAGE_3 = 0x800,
  LOAD_ON_STAGE_4 = 0x1000,
  LOAD_ON_STAGE_5 = 0x2000,
  LOAD_ON_STAGE_6 = 0x4000,
  LOAD_ALWAYS = 0xffff,
};

// One catalogue row. frameCount -1 marks the end of the table; a row of 0
// would stop loading there.
struct CatalogueDef {
  int32_t frameCount;
  int32_t columns;
  int32_t rows;
  int32_t cellWidth;
  int32_t cellHeight;
  int32_t loadFlags;
  int32_t folder;  // 0 Resource, 1..4 Resource1..4, 5 Resource5 + language folder
  char name[16];
};

// The rows, then the end row; the rest of the room is zero.
extern const CatalogueDef catalogueDefs[CATALOGUE_ROWS_MAX];

// The rows counted up to the first end row, at most CATALOGUE_ROWS_MAX.
int CountCatalogueRows();

// The index of the row with this file name, or -1.
int FindCatalogueRow(const char* name);

// Sound effects: ids 0..83, named by their ".wav" files.
constexpr int SOUND_EFFECT_COUNT = 84;
constexpr int SE_SLOTS = 128;
extern const char* const soundEffectNames[SE_SLOTS];  // empty from id 84 on

// The data folder of a sound effect's file: 0 ("Resource"), or 2 for the two
// shots whose files lie in Resource2.
int SoundEffectFolder(int id);
