// Loading a screen's pictures, sounds and sky dome, all at once, when the
// program moves between the menus and stage play.
#include "stage/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "platform/image_prefetch.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

ImageEntry catalogueImages[CATALOGUE_ROWS_MAX][CATALOGUE_CELLS_MAX];
ImageEntry playerSheetImages[PLAYER_SHEET_COUNT][PLAYER_SHEET_CELLS];
ImageEntry cutInImages[CUT_IN_COUNT];
ImageEntry stageCutImages[STAGE_CUT_COUNT];
ImageEntry enemySheetImages[ENEMY_SHEET_SLOTS][ENEMY_SHEET_ACTIONS][ENEMY_SHEET_FRAMES];
ImageEntry bgLayerImages[BG_LAYER_COUNT];
ImageEntry chipImages[CHIP_COUNT];
Handle blendImages[BLEND_MASK_COUNT];
Handle skyDomeModel;
// This and the next three movement values are set afresh by LoadResources step 1 on every call.
float playerFlightSpeed;
float fallSpeedCap;
float gravity;
float playerMoveConstant4;
// Set to 1 by LoadStageBackgrounds for stages 0 to 6; only ResetResourceState clears it here.
uint8_t foregroundLayersOn;

void ResetResourceState() {
  ResetGlobal(catalogueImages);
  ResetGlobal(playerSheetImages);
  ResetGlobal(cutInImages);
  ResetGlobal(stageCutImages);
  ResetGlobal(enemySheetImages);
  ResetGlobal(bgLayerImages);
  ResetGlobal(chipImages);
  ResetGlobal(blendImages);
  skyDomeModel = 0;
  playerFlightSpeed = 0;
  fallSpeedCap = 0;
  gravity = 0;
  playerMoveConstant4 = 0;
  foregroundLayersOn = 0;
}

// Index i names the file of player.motionHeaders[i], loaded as "<folder>\Player\<name>.dat".
const char* const kPlayerSheetNames[PLAYER_SHEETS_LOADED] = {
    "PSTD", "PMOV",  "PCRH",  "PJMP", "PBST", "PCHG", "PDMG", "PDWN", "A1",  "A2",    "A3",  "A4",   "AF1",
    "AD1",  "AD2",   "JA1",   "JA2",  "JA3",  "JAD1", "JAD2", "A2C",  "A3C", "A3_2C", "A4C", "AF1C", "AD2C",
    "JA3C", "JAD1C", "JAD2C", "B1",   "B2",   "B3",   "B3_2", "BD1",  "JB1", "JBD1",  "C1",  "S1",   "S2",
    "S3",   "S4",    "S5",    "S6",   "S7",   "S8",   "S9",   "S10",  "S11", "S12",   "EMO",
};

namespace {

// Longer paths are cut off by snprintf.
constexpr int PATH_MAX_LEN = 256;
constexpr int FOLDER_MAX_LEN = 32;  // a data folder: "Resource5\\CT" and the like

void DeleteEntry(ImageEntry& e) {
  // Handles 0 and NO_IMAGE are skipped, and the entry is reset, so deleting an entry twice deletes
  // nothing the second time.
  if (e.handle != NO_IMAGE && e.handle != 0) DeleteImage(e.handle);
  e = ImageEntry{NO_IMAGE, 0, 0};
}

void StoreImage(ImageEntry& e, Handle h) {
  e.handle = h;
  // The sizes are cleared first so they hold 0 unless GetImageSize writes them.
  e.width = 0;
  e.height = 0;
  GetImageSize(h, &e.width, &e.height);
}

// The file of a per-stage catalogue row, or false when the row stays empty on
// this stage. Rows that are not per-stage give their own name.
bool CatalogueRowPath(char* out, int size, const CatalogueDef& row, const char* dir, int stage) {
  const char* name = row.name;
  // Stage 9 is the prologue, on which most of the per-stage rows load nothing.
  const bool prologue = stage == 9;
  if (std::strcmp(name, "spn") == 0) {
    if (prologue) return false;
    // Row "spn" on stage 3 in folder Resource gives Resource\spn_03.dat.
    std::snprintf(out, size, "%s\\%s_%02d.dat", dir, "spn", stage);
  } else if (std::strcmp(name, "bossface00") == 0) {
    if (prologue) return false;
    // Stage 6's boss face is read from Resource1 whatever the row's folder.
    std::snprintf(out, size, "%s\\bossface%02d.dat", stage == 6 ? "Resource1" : dir, stage);
  } else if (std::strcmp(name, "bossname00") == 0) {
    if (prologue) return false;
    std::snprintf(out, size, "%s\\bossname%02d.dat", dir, stage);
  } else if (std::strcmp(name, "bosshuta00") == 0) {
    if (prologue) return false;
    std::snprintf(out, size, "%s\\bosshuta%02d.dat", dir, stage);
  } else if (std::strcmp(name, "fade01") == 0) {
    if (prologue) return false;
    // fade01 takes the number stage + 1: stage 2 reads fade01_3.dat.
    std::snprintf(out, size, "%s\\fade01_%d.dat", dir, stage + 1);
  } else if (std::strcmp(name, "fade02") == 0) {
    // fade02 reads the fade01 file one further on (stage 2 reads fade01_4.dat), the prologue reads
    // fade01_1.dat and stage 6 none.
    if (stage == 6) return false;
    if (prologue) {
      std::snprintf(out, size, "%s\\fade01_1.dat", dir);
    } else {
      std::snprintf(out, size, "%s\\fade01_%d.dat", dir, stage + 2);
    }
  } else {
    std::snprintf(out, size, "%s\\%s.dat", dir, name);
  }
  return true;
}

int BackgroundLayerCount(int stage) {
  // ResourceImagePaths and LoadStageBackgrounds both take their layer count from here, which keeps
  // the prefetch list and the loads in step; stages outside 0 to 6 have one layer.
  switch (stage) {
    case 0: return 11;
    case 1: return 8;
    case 2: return 14;
    case 3: return 14;
    case 4: return 12;
    case 5: return 7;
    case 6: return 7;
    default: return 1;
  }
}

const char* StageFolder(int stage) { return stage == 6 ? "Resource1" : "Resource"; }

void BackgroundLayerPath(char* out, int size, int stage, int layer) {
  // Stage 2 layer 5 gives Resource\bg02_05.dat.
  std::snprintf(out, size, "%s\\bg%02d_%02d.dat", StageFolder(stage), stage, layer);
}

void ChipSheetPath(char* out, int size, int stage) {
  std::snprintf(out, size, "%s\\block_%02d_1.dat", StageFolder(stage), stage);
}

void PlayerSheetPath(char* out, int size, int sheet) {
  char dir[FOLDER_MAX_LEN];
  // A header folder of 0 gives Resource\Player\PSTD.dat for sheet 0.
  FormatSheetFolder(dir, sizeof dir, player.motionHeaders[sheet].folder);
  std::snprintf(out, size, "%s\\Player\\%s.dat", dir, kPlayerSheetNames[sheet]);
}

void CutInPath(char* out, int size, int n) {
  // Cut-ins 0 to 2 are cut_99a to cut_99c; 3 to 14 are cut_991 to cut_9912.
  if (n < 3)
    std::snprintf(out, size, "Resource\\cut_99%c.dat", 'a' + n);
  else
    std::snprintf(out, size, "Resource\\cut_99%d.dat", n - 2);
}

// The catalogue row's file on this screen, or false when it loads nothing.
bool WantedCataloguePath(char* out, int size, int row, int mode) {
  const CatalogueDef& def = catalogueDefs[row];
  // A row passes only if its load flags fit this screen; its folder then gets the language
  // subfolder when it is folder 5.
  if (!CatalogueRowWanted(def.loadFlags, mode, gameState, stageNumber, player.character)) return false;
  char dir[FOLDER_MAX_LEN];
  FormatDataFolder(dir, sizeof dir, def.folder, LanguageIndex());
  return CatalogueRowPath(out, size, def, dir, stageNumber);
}

// The files of a LoadResources call in the order it loads them (the enemies'
// sheets, known only once the stage's kinds have their slots, aside).
std::vector<std::string> ResourceImagePaths(int mode) {
  // The list must follow the loaders below file for file; a path missing here is simply loaded
  // without being prefetched.
  std::vector<std::string> paths;
  char path[PATH_MAX_LEN];
  for (int i = 0; i < PLAYER_SHEETS_LOADED; ++i) {
    PlayerSheetPath(path, sizeof path, i);
    paths.emplace_back(path);
  }
  if (stageNumber != 9)
    for (int n = 0; n < 15; ++n) {
      CutInPath(path, sizeof path, n);
      paths.emplace_back(path);
    }
  const int rows = CountCatalogueRows();
  // Stops at the first row with no frames, as LoadCatalogue does.
  for (int i = 0; i < rows && catalogueDefs[i].frameCount != 0; ++i)
    if (WantedCataloguePath(path, sizeof path, i, mode)) paths.emplace_back(path);
  for (int k = 0; k < BackgroundLayerCount(stageNumber); ++k) {
    BackgroundLayerPath(path, sizeof path, stageNumber, k);
    paths.emplace_back(path);
  }
  if (stageNumber != 9) {
    ChipSheetPath(path, sizeof path, stageNumber);
    paths.emplace_back(path);
  }
  return paths;
}

void LoadPlayerSheets() {
  char path[PATH_MAX_LEN];
  for (int i = 0; i < PLAYER_SHEETS_LOADED; ++i) {
    const MotionHeader& header = player.motionHeaders[i];
    const MotionFrame& frame0 = player.motionFrames[i][0];
    PlayerSheetPath(path, sizeof path, i);
    // Each sheet's cell size comes from frame 0 of that action; the count is capped at
    // PLAYER_SHEET_CELLS by LoadImageCells.
    LoadImageCells(path, header.frameCount, header.sheetColumns, header.sheetRows, frame0.cellWidth, frame0.cellHeight,
                   playerSheetImages[i], PLAYER_SHEET_CELLS);
  }
}

void LoadCutIns() {
  char path[PATH_MAX_LEN];
  for (int n = 0; n < 15; ++n) {
    CutInPath(path, sizeof path, n);
    LoadImageEntry(cutInImages[n], path);
  }
}

void LoadCatalogue(int mode) {
  const int rows = CountCatalogueRows();
  char path[PATH_MAX_LEN];
  for (int i = 0; i < rows; ++i) {
    const CatalogueDef& row = catalogueDefs[i];
    // A row with no frames ends the catalogue; rows after it are never loaded.
    if (row.frameCount == 0) break;
    if (!WantedCataloguePath(path, sizeof path, i, mode)) continue;
    LoadImageCells(path, row.frameCount, row.columns, row.rows, row.cellWidth, row.cellHeight, catalogueImages[i],
                   CATALOGUE_CELLS_MAX);
  }
}

void LoadSoundEffects(int mode) {
  char path[PATH_MAX_LEN];
  // The volume comes from the saved SE level and is applied to every slot on each call.
  const int volume = SoundLevelVolume(configData.seLevel);
  SetSoundLoadMode(0);
  for (int id = 0; id < SE_SLOTS; ++id) {
    const char* name = soundEffectNames[id];
    // The names end at the first null or empty entry.
    if (name == nullptr || name[0] == '\0') break;
    const int folder = SoundEffectFolder(id);
    if (folder == 0) {
      std::snprintf(path, sizeof path, "Resource\\SE\\%s.wav", name);
    } else {
      std::snprintf(path, sizeof path, "Resource%d\\SE\\%s.wav", folder, name);
    }
    // Files are loaded only for the menus; a stage load keeps the menus' handles, since
    // DeleteAllSounds also runs only in menus mode, and just sets their volume.
    if (mode == RESOURCE_MODE_MENUS) seHandles[id] = LoadSoundFile(path, 3, -1);
    SetSoundVolume(volume, seHandles[id]);
  }
  SetSoundLoadMode(2);
}

}  // namespace

void DeleteImageEntries(ImageEntry* entries, int count) {
  for (int i = 0; i < count; ++i) DeleteEntry(entries[i]);
}

void LoadImageCells(const char* path, int count, int columns, int rows, int cellW, int cellH, ImageEntry* entries,
                    int capacity) {
  // The count is capped by the caller's capacity and the local handle buffer; nothing is loaded
  // when it comes out at 0 or less.
  if (count > capacity) count = capacity;
  if (count <= 0) return;
  Handle handles[CATALOGUE_CELLS_MAX > CHIP_COUNT ? CATALOGUE_CELLS_MAX : CHIP_COUNT];
  if (count > static_cast<int>(std::size(handles))) count = static_cast<int>(std::size(handles));
  // Cells the grid load leaves unset are stored as NO_IMAGE.
  for (int j = 0; j < count; ++j) handles[j] = NO_IMAGE;
  // On failure the error is logged and entries keep whatever they held.
  if (LoadImageGrid(path, count, columns, rows, cellW, cellH, handles) == -1) {
    AppendErrorLog("ImageLoadError!! : %s\n", path);
    return;
  }
  for (int j = 0; j < count; ++j) StoreImage(entries[j], handles[j]);
}

void LoadImageEntry(ImageEntry& entry, const char* path) { StoreImage(entry, LoadImageFile(path, 0)); }

bool CatalogueRowWanted(int loadFlags, int mode, int state, int stage, int character) {
  // In menus mode a row loads if marked for menus, or for scenes while the state lies from
  // STATE_QUIT to STATE_STAFF_ROLL.
  if (mode == RESOURCE_MODE_MENUS) {
    if (loadFlags & LOAD_IN_MENUS) return true;
    return state >= STATE_QUIT && state <= STATE_STAFF_ROLL && (loadFlags & LOAD_IN_SCENES);
  }
  if (loadFlags & LOAD_IN_STAGES) return true;
  if (stage == 9 && (loadFlags & LOAD_ON_PROLOGUE)) return true;
  if (character == 0 && (loadFlags & LOAD_FOR_CHARACTER0)) return true;
  // Stages 0 to 6 each own one bit from LOAD_ON_STAGE_0 upward: stage 3 tests LOAD_ON_STAGE_0 <<
  // 3.
  return stage >= 0 && stage <= 6 && (loadFlags & (LOAD_ON_STAGE_0 << stage));
}

void FormatSheetFolder(char* out, int outSize, int folder) {
  if (folder == 0) {
    std::snprintf(out, outSize, "Resource");
  } else {
    std::snprintf(out, outSize, "Resource%d", folder);
  }
}

void FormatDataFolder(char* out, int outSize, int folder, int language) {
  static const char* const kLanguageFolders[4] = {"JP", "EN", "CS", "CT"};
  if (folder == 0) {
    std::snprintf(out, outSize, "Resource");
  } else if (folder == 5) {
    // Only folder 5 has language subfolders: folder 5 with language 1 gives Resource5\EN, and a
    // language outside 0 to 3 falls back to index 0.
    const int lang = (language >= 0 && language < 4) ? language : 0;
    std::snprintf(out, outSize, "Resource%d\\%s", folder, kLanguageFolders[lang]);
  } else {
    std::snprintf(out, outSize, "Resource%d", folder);
  }
}

const ImageEntry& CatalogueImage(int row, int cell) {
  if (row < 0 || row >= CATALOGUE_ROWS_MAX) return NO_IMAGE_ENTRY;
  return ImageAt(catalogueImages[row], cell);
}

const ImageEntry& PlayerSheetCell(int action, int cell) {
  if (action < 0 || action >= PLAYER_SHEET_COUNT) return NO_IMAGE_ENTRY;
  return ImageAt(playerSheetImages[action], cell);
}

const ImageEntry& EnemySheetCell(int motionSlot, int action, int cell) {
  if (motionSlot < 0 || motionSlot >= ENEMY_SHEET_SLOTS || action < 0 || action >= ENEMY_SHEET_ACTIONS || cell < 0)
    return NO_IMAGE_ENTRY;
  // The row's frame count is capped at the array's frames; a row with none gives NO_IMAGE_ENTRY.
  // With 4 frames, cell 9 gives cell 3.
  const int frames = std::min<int>(enemyMotionHeaders[motionSlot][action].frameCount, ENEMY_SHEET_FRAMES);
  if (frames == 0) return NO_IMAGE_ENTRY;
  // A cell past the row's frames draws the row's last cell.
  return enemySheetImages[motionSlot][action][std::min(cell, frames - 1)];
}

const ImageEntry& EnemySheetCellInRow(int motionSlot, int action, int cell) {
  // Unlike EnemySheetCell, a cell past the row's frames gives NO_IMAGE_ENTRY instead of the last
  // cell.
  if (motionSlot < 0 || motionSlot >= ENEMY_SHEET_SLOTS || action < 0 || action >= ENEMY_SHEET_ACTIONS || cell < 0 ||
      cell >= ENEMY_SHEET_FRAMES || cell >= enemyMotionHeaders[motionSlot][action].frameCount)
    return NO_IMAGE_ENTRY;
  return enemySheetImages[motionSlot][action][cell];
}

void LoadResources(int mode) {
  // 1. The character's tables and movement constants.
  player.character = 0;
  // player.character is zeroed before the catalogue rows are chosen later in this call, and
  // CatalogueRowWanted reads it for LOAD_FOR_CHARACTER0.
  player.ownerId = 0;
  playerFlightSpeed = 1.2f;
  fallSpeedCap = 1.875f;
  gravity = 0.035f;
  playerMoveConstant4 = 3.75f;
  FillPlayerActionHeaders(player);
  FillPlayerFrameTable(player);
  FillPlayerSpecialRecords();

  // 2-4. Loading state and the angle tables.
  SetTransparentColor(0, 255, 0);
  BuildTrigTables();
  SetColorReductionMode(2);

  // 5. Throw away what the previous screen had.
  DeleteImageEntries(&catalogueImages[0][0], CATALOGUE_ROWS_MAX * CATALOGUE_CELLS_MAX);
  DeleteImageEntries(&playerSheetImages[0][0], PLAYER_SHEET_COUNT * PLAYER_SHEET_CELLS);
  DeleteImageEntries(cutInImages, CUT_IN_COUNT);
  DeleteImageEntries(&enemySheetImages[0][0][0], ENEMY_SHEET_SLOTS * ENEMY_SHEET_ACTIONS * ENEMY_SHEET_FRAMES);
  DeleteImageEntries(stageCutImages, STAGE_CUT_COUNT);
  if (skyDomeModel != 0 && skyDomeModel != -1) DeleteModel(skyDomeModel);
  // -1 marks no model; both 0 and -1 are skipped on deletion.
  skyDomeModel = -1;
  if (mode == RESOURCE_MODE_MENUS) DeleteAllSounds(0);
  for (Handle& mask : blendImages) {
    if (mask != 0 && mask != -1) DeleteMask(mask);
    // Masks are reset to -1 here and reloaded only in stage play, so on the menus all of them stay
    // -1.
    mask = -1;
  }

  // 6-10. Sheets, cut-ins, the enemies' pictures, the catalogue, backgrounds,
  // decoded ahead on the pool while they are taken in this order.
  PrefetchImageFiles(ResourceImagePaths(mode));
  LoadPlayerSheets();
  if (stageNumber != 9) LoadCutIns();
  // Enemy sheets are loaded here but are absent from the prefetch list.
  LoadStageEnemies();
  LoadCatalogue(mode);
  LoadStageBackgrounds();

  // 11. The sky dome, drawn without a depth test.
  skyDomeModel = LoadModelFile(mode == RESOURCE_MODE_STAGE ? "Resource4\\skydome.mqo" : "Resource4\\skydome2.mqo");
  SetModelDepthTest(skyDomeModel, 0);

  // 12. Transition masks for stage play.
  if (gameState == STATE_STAGE) {
    blendImages[0] = LoadTransitionMask("Resource\\bld00.dat");
    blendImages[1] = LoadTransitionMask("Resource\\bld01.dat");
    // Only stage 0 has the third mask.
    if (stageNumber == 0) blendImages[2] = LoadTransitionMask("Resource\\bld02.dat");
  }

  // 13. Sound effects: loaded with the menus, their volume set every time.
  LoadSoundEffects(mode);
  EndImagePrefetch();
}

void LoadStageBackgrounds() {
  // Deletes its own images first because it runs after step 5, which does not clear backgrounds or
  // chips.
  DeleteImageEntries(bgLayerImages, BG_LAYER_COUNT);
  DeleteImageEntries(chipImages, CHIP_COUNT);
  enemySlotCount = 64;

  if (stageNumber >= 0 && stageNumber <= 6) foregroundLayersOn = 1;

  char path[PATH_MAX_LEN];
  const int layers = BackgroundLayerCount(stageNumber);
  for (int k = 0; k < layers; ++k) {
    BackgroundLayerPath(path, sizeof path, stageNumber, k);
    LoadImageEntry(bgLayerImages[k], path);
  }
  // The prologue has no chip sheet, matching ResourceImagePaths.
  if (stageNumber == 9) return;

  ChipSheetPath(path, sizeof path, stageNumber);
  // The chip sheet is a 16 by 16 grid of 32 px cells, capped at CHIP_COUNT.
  LoadImageCells(path, CHIP_COUNT, 16, 16, 32, 32, chipImages, CHIP_COUNT);
}
