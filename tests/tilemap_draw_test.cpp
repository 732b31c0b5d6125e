// Tile map drawing: the visible window (checked through the draw trace) and what
// lands on the pixels from chips and from the background sheet.
#include <gtest/gtest.h>

#include <vector>

#include "frame/game_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "stage/tilemap.h"

namespace {

// Chip c is filled with 0xFF00cc01, sheet piece i with 0xFFii0002.
uint32_t ChipColor(int c) { return 0xFF000000u | (static_cast<uint32_t>(c) << 8) | 1u; }
// Chip colours carry the index in bits 8–15 with 1 in the low byte. Sheet colours carry the piece
// in bits 16–23 with 2 in the low byte, so At can read back which image a pixel came from.
uint32_t SheetColor(int i) { return 0xFF000000u | (static_cast<uint32_t>(i) << 16) | 2u; }

class TileMapTest : public ::testing::Test {
 protected:
  // Every chip is a solid 32 × 32 image. The 512 × 512 sheet holds 16 × 16 solid pieces, with
  // piece i at row i / 16 and column i % 16. Only layers 5, 10 and 13 get the sheet. The trace is
  // turned on last, after the clear.
  void SetUp() override {
    ResetGameState();
    stageNumber = 1;
    areaNumber = 2;
    std::vector<uint32_t> px(32 * 32);
    for (int c = 0; c < CHIP_COUNT; ++c) {
      std::fill(px.begin(), px.end(), ChipColor(c));
      chipImages[c] = {CreateImageFromPixels(px.data(), 32, 32, 32), 32, 32};
    }
    std::vector<uint32_t> sheet(512 * 512);
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x) sheet[y * 512 + x] = SheetColor(y / 32 * 16 + x / 32);
    for (int k = 0; k < BG_LAYER_COUNT; ++k) bgLayerImages[k] = {NO_IMAGE, 0, 0};
    for (int k : {5, 10, 13}) bgLayerImages[k] = {CreateImageFromPixels(sheet.data(), 512, 512, 512), 512, 512};
    target_ = CreateRenderTarget(800, 450);
    ASSERT_GT(target_, 0);
    SetDrawTarget(target_);
    ClearDrawTarget();
    SetDrawTraceEnabled(true);
  }
  void TearDown() override {
    SetDrawTraceEnabled(false);
    DeleteAllImages();
  }

  // Fills only the width × height cells; rows lie 256 tiles apart in the array.
  AreaMap& Area(int width, int height, uint8_t fill = 0) {
    AreaMap& a = areaMaps[areaNumber];
    a.widthTiles = width;
    a.heightTiles = height;
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c) a.tiles[c + 256 * r] = fill;
    return a;
  }
  // What shows at a screen point: chip c, 1000 + sheet piece i, or -1.
  int At(int x, int y) {
    int w, h, pitch;
    uint32_t* p = LockImagePixels(target_, &w, &h, &pitch);
    // −2 marks a point off the target or a failed lock, apart from −1 for a pixel that no chip or
    // piece covers.
    if (!p || x < 0 || y < 0 || x >= w || y >= h) return -2;
    uint32_t v = p[y * pitch + x];
    if ((v & 0xFF) == 1) return (v >> 8) & 0xFF;
    if ((v & 0xFF) == 2) return 1000 + ((v >> 16) & 0xFF);
    return -1;
  }
  // What the cell whose screen top-left is (x, y) shows.
  int Cell(int x, int y) { return At(x + 16, y + 16); }

  Handle target_ = -1;
};

struct WindowCase {
  const char* name;
  int width, height;
  int camX, camY;
  int columns, rows;
  int firstX, firstY;  // screen point of the first cell drawn
};

// The cases fit a window that starts two cells before the camera's cell (camera / 32, truncated
// toward zero), spans 30 columns by 20 rows, and is clipped to the area. FullWindow: camX 100 is
// cell 3, so columns 1 to 30 are drawn from x 32 − 100 = −68. camY 70 is row 2, so rows 0 to 19
// are drawn from y −70. NegativeCamera: −40 is cell −1, so columns −3 to 26 clip to 0–26, which is
// 27 columns.
const WindowCase kWindows[] = {
    {"Origin", 40, 30, 0, 0, 28, 18, 0, 0},
    {"NegativeCameraStartsAtColumnZero", 40, 30, -40, 0, 27, 18, 40, 0},
    {"TruncatesTowardZero", 40, 30, -31, -31, 28, 18, 31, 31},
    {"FarNegative", 40, 30, -100, -100, 25, 15, 100, 100},
    {"FullWindow", 40, 30, 100, 70, 30, 20, -68, -70},
    {"NarrowAreaEndsAtItsLastColumn", 20, 30, 300, 0, 13, 18, -76, 0},
    {"NarrowAreaAnyCamera", 20, 12, 0, 0, 20, 12, 0, 0},
    {"PastTheRightEdge", 40, 30, 2000, 0, 0, 0, 0, 0},
    {"PastTheLeftEdge", 40, 30, -1000, 0, 0, 0, 0, 0},
    {"EmptyArea", 0, 0, 0, 0, 0, 0, 0, 0},
};

class TileWindow : public TileMapTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(TileWindow, DrawsTheVisibleCells) {
  const WindowCase& c = GetParam();
  Area(c.width, c.height, 7);
  DrawTileMap(c.camX, c.camY, 0, 0);
  EXPECT_EQ(CountDrawTrace("DrawImage"), c.columns * c.rows);
  if (c.columns > 0) {
    char first[64];
    // Fill value 7 draws chip 6. The trace's first entry is the first cell, at its screen point.
    std::snprintf(first, sizeof first, "%d,%d,%d,1", c.firstX, c.firstY, chipImages[6].handle);
    EXPECT_STREQ(GetDrawTrace().front().args, first);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TileWindow, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

// Tile value v draws chip v − 1 and 0 draws nothing, so only two DrawImage calls are made.
TEST_F(TileMapTest, ChipsLandOnTheirCells) {
  AreaMap& a = Area(30, 20);
  a.tiles[0] = 1;              // chip 0
  a.tiles[3 + 256 * 2] = 200;  // chip 199
  a.tiles[4 + 256 * 2] = 0;    // empty
  DrawTileMap(0, 0, 0, 0);
  EXPECT_EQ(Cell(0, 0), 0);
  EXPECT_EQ(Cell(96, 64), 199);
  EXPECT_EQ(Cell(128, 64), -1);
  EXPECT_EQ(CountDrawTrace("DrawImage"), 2);
}

// Camera 800 puts column 30 at 960 − 800 = 160. Wrapping on stage 0 shows column 30 mod 25 = 5
// (value 11, chip 10). Without wrap, or on stage 1, the column's own value 22 gives chip 21.
TEST_F(TileMapTest, Stage0WrapRepeatsEvery25Columns) {
  AreaMap& a = Area(40, 15);
  a.tiles[5] = 11;
  a.tiles[30] = 22;
  stageNumber = 0;
  DrawTileMap(800, 0, 1, 0);  // column 30 is at x 160
  EXPECT_EQ(Cell(160, 0), 10);
  ClearDrawTarget();
  DrawTileMap(800, 0, 0, 0);
  EXPECT_EQ(Cell(160, 0), 21);
  ClearDrawTarget();
  stageNumber = 1;
  DrawTileMap(800, 0, 1, 0);
  EXPECT_EQ(Cell(160, 0), 21);
}

// Row 17 lies at 544 − 480 = 64, and stage 3's wrap takes it from row 17 mod 15 = 2.
TEST_F(TileMapTest, Stage3WrapRepeatsEvery15Rows) {
  AreaMap& a = Area(25, 40);
  a.tiles[256 * 2] = 11;
  a.tiles[256 * 17] = 22;
  stageNumber = 3;
  DrawTileMap(0, 480, 1, 0);  // row 17 is at y 64
  EXPECT_EQ(Cell(0, 64), 10);
  ClearDrawTarget();
  DrawTileMap(0, 480, 0, 0);
  EXPECT_EQ(Cell(0, 64), 21);
}

// On stages 0, 2 and 4, value 143 draws a block two chips wide and five high (chips 142 + 16k and
// 143 + 16k). Value 223 draws one three high (222 + 16k and 223 + 16k). They cover the chips of
// values 5 and 6, so the blocks are drawn after the grid.
TEST_F(TileMapTest, LargeBlocksAreDrawnAfterTheGrid) {
  AreaMap& a = Area(20, 15);
  a.tiles[3 + 256 * 2] = 143;
  a.tiles[4 + 256 * 2] = 5;  // covered by the block's right column
  a.tiles[3 + 256 * 3] = 6;  // covered by the block's left column
  a.tiles[8 + 256 * 1] = 223;
  for (int stage : {0, 2, 4}) {
    stageNumber = stage;
    ClearDrawTarget();
    DrawTileMap(0, 0, 0, 0);
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(Cell(96, 64 + 32 * k), 142 + 16 * k) << stage;
      EXPECT_EQ(Cell(128, 64 + 32 * k), 143 + 16 * k) << stage;
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Cell(256, 32 + 32 * k), 222 + 16 * k) << stage;
      EXPECT_EQ(Cell(288, 32 + 32 * k), 223 + 16 * k) << stage;
    }
  }
  // Elsewhere the values are ordinary chips.
  stageNumber = 1;
  ClearDrawTarget();
  DrawTileMap(0, 0, 0, 0);
  EXPECT_EQ(Cell(96, 64), 142);
  EXPECT_EQ(Cell(128, 64), 4);
  EXPECT_EQ(Cell(96, 96), 5);
  EXPECT_EQ(Cell(256, 32), 222);
}

// The block's right column lands at x 128, past the four-column area, and is still drawn.
TEST_F(TileMapTest, BlockAtTheWindowEdgeDrawsBothColumns) {
  AreaMap& a = Area(4, 10);
  a.tiles[3] = 143;
  stageNumber = 2;
  DrawTileMap(0, 0, 0, 0);
  EXPECT_EQ(Cell(96, 0), 142);
  EXPECT_EQ(Cell(128, 0), 143);  // past the area's last column
}

// Twenty block tiles sit on one row, yet only 16 blocks of six chips are drawn. The total of 96
// also shows that the grid draws no plain chip for these values.
TEST_F(TileMapTest, AtMost16BlocksPerCall) {
  AreaMap& a = Area(20, 15);
  for (int i = 0; i < 20; ++i) a.tiles[i] = 223;
  stageNumber = 4;
  DrawTileMap(0, 0, 0, 0);
  EXPECT_EQ(CountDrawTrace("DrawImage"), 16 * 6);
}

// Sheet mode (last argument 1) cuts value v as piece v − 1 from the stage's layer. 20 gives piece
// 19: column 19 % 16 = 3 and row 1, so the source is (96, 32). The trace args are destination,
// source, size and handle, then 1 and 0.
TEST_F(TileMapTest, SheetModeCutsTheStageSheet) {
  AreaMap& a = Area(20, 15);
  a.tiles[1] = 20;   // piece 19: (96, 32) of the sheet
  a.tiles[2] = 143;  // stays a chip block on stage 2
  struct {
    int stage, layer;
  } sheets[] = {{2, 13}, {4, 10}, {1, 5}, {6, 5}};
  for (const auto& s : sheets) {
    stageNumber = s.stage;
    ClearDrawTarget();
    ClearDrawTrace();
    DrawTileMap(0, 0, 0, 1);
    EXPECT_EQ(Cell(32, 0), 1019) << s.stage;
    char args[96];
    std::snprintf(args, sizeof args, "32,0,96,32,32,32,%d,1,0", bgLayerImages[s.layer].handle);
    ASSERT_GE(CountDrawTrace("DrawImagePart"), 1);
    EXPECT_STREQ(GetDrawTrace().front().args, args) << s.stage;
  }
  // A block value still draws chips in sheet mode.
  stageNumber = 2;
  ClearDrawTarget();
  DrawTileMap(0, 0, 0, 1);
  EXPECT_EQ(Cell(64, 0), 142);
}

// With flightMode set, the call draws nothing at all.
TEST_F(TileMapTest, NothingInFlight) {
  Area(20, 15, 3);
  player.flightMode = 1;
  DrawTileMap(0, 0, 0, 0);
  EXPECT_EQ(GetDrawTrace().size(), 0u);
}

}  // namespace
