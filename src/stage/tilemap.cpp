// Tile map drawing. Column by column, row by row over the visible window; on
// stages 0, 2 and 4 two tile values stand for large chip blocks that are drawn
// after the grid so neighbouring tiles never cover them.
#include "stage/tilemap.h"

#include "platform/render.h"
#include "player/player.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// Chip value minus one is the first chip, and the chip set is read as rows of 16. Value 143
// therefore draws chips 142 and 143, then 158 and 159, and so on down five rows.
constexpr uint8_t TALL_BLOCK = 143;   // 2 x 5 chips from chip 142
constexpr uint8_t SHORT_BLOCK = 223;  // 2 x 3 chips from chip 222
constexpr int WRAP_COLUMNS_STAGE0 = 25;
constexpr int WRAP_ROWS_STAGE3 = 15;

struct DeferredBlock {
  int x, y;
  uint8_t value;
};

// This is the bgLayerImages index used when sheetMode is set.
int SheetLayer(int stage) {
  if (stage == 2) return 13;
  if (stage == 4) return 10;
  return 5;
}

void DrawBlock(const DeferredBlock& b) {
  const int firstChip = b.value - 1;
  const int rows = b.value == TALL_BLOCK ? 5 : 3;
  for (int k = 0; k < rows; ++k) {
    const int y = b.y + k * MAP_TILE_SIZE;
    DrawImage(b.x, y, ImageAt(chipImages, firstChip + 16 * k).handle, 1);
    DrawImage(b.x + MAP_TILE_SIZE, y, ImageAt(chipImages, firstChip + 1 + 16 * k).handle, 1);
  }
}

}  // namespace

// Nothing is drawn in flight mode or for an area number outside 0 to MAX_AREAS - 1. The window
// runs from two tiles before the camera's tile to 27 columns and 17 rows after it, clamped to the
// map. For example, cameraX 100 with 32-pixel tiles gives c0 3 and columns 1 to 30. Division
// truncates toward zero, so a negative camera still clamps the first column to 0.
void DrawTileMap(int cameraX, int cameraY, uint8_t wrap, uint8_t sheetMode) {
  if (player.flightMode) return;
  if (areaNumber < 0 || areaNumber >= MAX_AREAS) return;
  const AreaMap& area = areaMaps[areaNumber];
  const int width = area.widthTiles, height = area.heightTiles;

  const int c0 = cameraX / MAP_TILE_SIZE, r0 = cameraY / MAP_TILE_SIZE;  // toward zero
  const int firstCol = c0 - 2 > 0 ? c0 - 2 : 0;
  const int lastCol = c0 + 27 < width - 1 ? c0 + 27 : width - 1;
  const int firstRow = r0 - 2 > 0 ? r0 - 2 : 0;
  const int lastRow = r0 + 17 < height - 1 ? r0 + 17 : height - 1;
  // Stops when the clamped window lies wholly outside the map, which happens for example on an
  // empty map.
  if (firstCol > width || firstRow > height || lastCol < 0 || lastRow < 0) return;

  const bool wrapColumns = wrap && stageNumber == 0;
  const bool wrapRows = wrap && stageNumber == 3;
  const bool blocks = stageNumber == 0 || stageNumber == 2 || stageNumber == 4;
  const Handle sheet = ImageAt(bgLayerImages, SheetLayer(stageNumber)).handle;

  DeferredBlock deferred[MAX_DEFERRED_BLOCKS];
  int deferredCount = 0;
  for (int col = firstCol; col <= lastCol; ++col) {
    const int x = col * MAP_TILE_SIZE - cameraX;
    // With wrapping on, column 30 reads tile column 5, so the first 25 columns of the map repeat
    // across its width.
    const int c = wrapColumns ? col % WRAP_COLUMNS_STAGE0 : col;
    for (int row = firstRow; row <= lastRow; ++row) {
      const int r = wrapRows ? row % WRAP_ROWS_STAGE3 : row;
      // The tile array's row stride is MAP_TILE_SIDE, not the area's width.
      const uint8_t v = area.tiles[c + MAP_TILE_SIDE * r];
      // Value 0 is an empty tile.
      if (v == 0) continue;
      const int y = row * MAP_TILE_SIZE - cameraY;
      if (blocks && (v == TALL_BLOCK || v == SHORT_BLOCK)) {
        // Blocks beyond MAX_DEFERRED_BLOCKS in one call are not drawn at all.
        if (deferredCount < MAX_DEFERRED_BLOCKS) deferred[deferredCount++] = {x, y, v};
        continue;
      }
      if (sheetMode) {
        // The sheet is read as 16 tiles wide. Value 20 takes tile 19, which is column 3 and row 1
        // of the sheet.
        DrawImagePart(x, y, (v - 1) % 16 * MAP_TILE_SIZE, (v - 1) / 16 * MAP_TILE_SIZE, MAP_TILE_SIZE, MAP_TILE_SIZE,
                      sheet, 1, 0);
      } else {
        DrawImage(x, y, ImageAt(chipImages, v - 1).handle, 1);
      }
    }
  }
  // Blocks are drawn last so that later grid tiles never paint over the part that extends past
  // their own tile.
  for (int i = 0; i < deferredCount; ++i) DrawBlock(deferred[i]);
}
