// The pictures, sounds and the sky-dome model that a screen needs, loaded all
// at once when the program moves between the menus and stage play.
//
// Every table is a fixed-size global of ImageEntry. An entry whose image was
// deleted and not loaded again holds no image: drawing it draws nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/handles.h"
#include "stage/catalogue.h"

// One cell of a loaded image: its platform handle and its size in pixels.
struct ImageEntry {
  int32_t handle;
  int32_t width;
  int32_t height;
};

// The handle an entry holds while it has no image.
constexpr int32_t NO_IMAGE = -1;

constexpr int PLAYER_SHEET_COUNT = 96;
constexpr int PLAYER_SHEETS_LOADED = 50;
constexpr int PLAYER_SHEET_CELLS = 64;
// The words of the character's sheets "<folder>\\Player\\<word>.dat", in action order.
extern const char* const kPlayerSheetNames[PLAYER_SHEETS_LOADED];
constexpr int CUT_IN_COUNT = 16;
constexpr int STAGE_CUT_COUNT = 16;
constexpr int ENEMY_SHEET_SLOTS = 16;
constexpr int ENEMY_SHEET_ACTIONS = 32;
constexpr int ENEMY_SHEET_FRAMES = 32;
constexpr int BG_LAYER_COUNT = 16;
constexpr int CHIP_COUNT = 256;
constexpr int BLEND_MASK_COUNT = 3;

extern ImageEntry catalogueImages[CATALOGUE_ROWS_MAX][CATALOGUE_CELLS_MAX];
extern ImageEntry playerSheetImages[PLAYER_SHEET_COUNT][PLAYER_SHEET_CELLS];
extern ImageEntry cutInImages[CUT_IN_COUNT];
extern ImageEntry stageCutImages[STAGE_CUT_COUNT];  // filled by LoadStageEnemies
extern ImageEntry enemySheetImages[ENEMY_SHEET_SLOTS][ENEMY_SHEET_ACTIONS][ENEMY_SHEET_FRAMES];  // likewise
extern ImageEntry bgLayerImages[BG_LAYER_COUNT];
extern ImageEntry chipImages[CHIP_COUNT];  // tile value v draws chip v - 1

extern Handle blendImages[BLEND_MASK_COUNT];  // transition masks bld00..bld02
extern Handle skyDomeModel;

// Movement constants of the character, set at every load: the walk and flight
// speed, the fall-speed limit, the gravity per quarter step and a fourth value.
extern float playerFlightSpeed;
extern float fallSpeedCap;
extern float gravity;
extern float playerMoveConstant4;

// Set by LoadStageBackgrounds on stages 0..6; nothing clears it.
extern uint8_t foregroundLayersOn;

enum ResourceMode : int32_t {
  RESOURCE_MODE_MENUS = 0,  // title, menus, scenes, result screens
  RESOURCE_MODE_STAGE = 1,  // stage play (only the stage entry passes it)
};

// Throws away what the previous screen loaded and loads what the next one
// needs. The caller sets gameState to the state it enters first.
void LoadResources(int mode);

// The stage's background layers and map chips; called by LoadResources.
void LoadStageBackgrounds();

// Whether a catalogue row with these flags is loaded in the mode, for the
// game state, stage and character in force.
bool CatalogueRowWanted(int loadFlags, int mode, int state, int stage, int character);

// The data folder name of a folder number for a language: "Resource",
// "Resource%d" or "Resource5\JP" and the like.
void FormatDataFolder(char* out, int outSize, int folder, int language);

// The data folder of a motion header's `folder` (the character's and the
// enemies' sheets): "Resource" for 0, else "Resource%d".
void FormatSheetFolder(char* out, int outSize, int folder);

// ---- Loading helpers ---------------------------------------------------------

// Cuts the sheet at `path` into `count` cells (at most `capacity`, cells
// numbered along each row) and stores each with its size in entries[0..]. A
// sheet that fails is logged ("ImageLoadError!! : <path>") and its entries
// stay as they were; a count of 0 or less cuts nothing.
void LoadImageCells(const char* path, int count, int columns, int rows, int cellW, int cellH, ImageEntry* entries,
                    int capacity);
// Loads one picture into `entry` with its size; a failure leaves handle -1,
// not logged.
void LoadImageEntry(ImageEntry& entry, const char* path);
// Deletes the images of `count` entries; each then holds no image.
void DeleteImageEntries(ImageEntry* entries, int count);

// ---- Lookups ----------------------------------------------------------------
//
// Image lookups that hold everywhere: a catalogue, sheet, digit or glyph index
// outside its table gives NO_IMAGE_ENTRY and draws nothing (an entry inside
// the table that is not loaded draws nothing already). Index image tables only
// through these.

// The entry every lookup outside its table returns.
inline constexpr ImageEntry NO_IMAGE_ENTRY{NO_IMAGE, 0, 0};

// Entry `index` of a one-dimensional image table (digit images, glyph sheets,
// cut-ins, background layers, map chips...); NO_IMAGE_ENTRY outside it.
template <std::size_t N>
const ImageEntry& ImageAt(const ImageEntry (&table)[N], long long index) {
  return index >= 0 && index < static_cast<long long>(N) ? table[index] : NO_IMAGE_ENTRY;
}

// Cell `cell` of catalogue row `row`; NO_IMAGE_ENTRY outside the table.
const ImageEntry& CatalogueImage(int row, int cell);

// Cell `cell` of the character's sheet for `action`; NO_IMAGE_ENTRY outside.
const ImageEntry& PlayerSheetCell(int action, int cell);

// Cell `cell` of the enemy sheet of `action` in motion slot `motionSlot`. A
// cell at or past the action's frameCount draws the action's last cell; a
// negative cell, a slot or action outside the tables, or an action without
// frames gives NO_IMAGE_ENTRY.
const ImageEntry& EnemySheetCell(int motionSlot, int action, int cell);
// The same lookup without the last-cell rule: a cell at or past the action's
// frameCount (or past the 32 of a row) gives NO_IMAGE_ENTRY, as an unloaded
// entry would. The enemies' bodies are drawn through this one; a sprite-frame
// rule whose cell may run past its row brings it back first (LastCellIfPast).
const ImageEntry& EnemySheetCellInRow(int motionSlot, int action, int cell);
