// Tile drawing with the map chips of the generated test data set: the picture
// DrawTileMap makes must equal the chips drawn one by one where the rules put
// them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "frame/game_state.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "stage/tilemap.h"
#include "support/test_data.h"

namespace {

namespace fs = std::filesystem;

// Each test runs inside the shared data set, with its chip sheet cut into CHIP_COUNT images of 32
// × 32. SetUp saves the working folder before EnterTestData changes it. TearDown puts it back only
// when a data set was found.
class TileDataSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { folder_ = TestDataFolder(); }  // the run's shared set, read only

  void SetUp() override {
    ResetGameState();
    ASSERT_FALSE(folder_.empty()) << "no test data set";
    old_ = fs::current_path();
    ASSERT_TRUE(EnterTestData());
    Handle chips[CHIP_COUNT];
    ASSERT_EQ(LoadImageGrid("Resource\\block_00_1.dat", CHIP_COUNT, 16, 16, 32, 32, chips), 0);
    for (int c = 0; c < CHIP_COUNT; ++c) chipImages[c] = {chips[c], 32, 32};
    actual_ = CreateRenderTarget(800, 450);
    expected_ = CreateRenderTarget(800, 450);
    ASSERT_GT(actual_, 0);
    ASSERT_GT(expected_, 0);
  }
  void TearDown() override {
    if (folder_.empty()) return;
    DeleteAllImages();
    fs::current_path(old_);
  }

  // Draws the map into one target; `expect` draws by hand into the other.
  template <typename Expect>
  void Compare(int camX, int camY, uint8_t wrap, Expect expect) {
    int w, h, pa, pe;
    SetDrawTarget(actual_);
    ClearDrawTarget();
    // The cleared colour is read from the first pixel before any drawing, so "drawn" counts the
    // pixels the map changed.
    const uint32_t cleared = LockImagePixels(actual_, &w, &h, &pa)[0];
    DrawTileMap(camX, camY, wrap, 0);
    SetDrawTarget(expected_);
    ClearDrawTarget();
    expect();
    const uint32_t* a = LockImagePixels(actual_, &w, &h, &pa);
    const uint32_t* e = LockImagePixels(expected_, &w, &h, &pe);
    ASSERT_TRUE(a && e);
    int differing = 0, drawn = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        differing += a[y * pa + x] != e[y * pe + x];
        drawn += a[y * pa + x] != cleared;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, w * h / 4);  // the chips really show
  }
  static void Chip(int x, int y, int chip) { DrawImage(x, y, chipImages[chip].handle, 1); }

  static fs::path folder_;
  fs::path old_;
  Handle actual_ = -1, expected_ = -1;
};

fs::path TileDataSetTest::folder_;

TEST_F(TileDataSetTest, NegativeCameraStartsAtColumnZero) {
  AreaMap& a = areaMaps[0];
  a.widthTiles = 40;
  a.heightTiles = 15;
  for (int c = 0; c < 40; ++c)
    for (int r = 0; r < 15; ++r) a.tiles[c + 256 * r] = static_cast<uint8_t>(1 + (c * 7 + r * 3) % 120);
  Compare(-40, -20, 0, [&] {
    // Camera −40 is cell −1, so column 0 lands at x 40. Columns 0 to 26 are drawn by hand to match
    // the window the map takes.
    for (int c = 0; c <= 26; ++c)
      for (int r = 0; r < 15; ++r) Chip(c * 32 + 40, r * 32 + 20, a.tiles[c + 256 * r] - 1);
  });
}

TEST_F(TileDataSetTest, Stage0WrapRepeatsItsColumns) {
  AreaMap& a = areaMaps[0];
  a.widthTiles = 60;
  a.heightTiles = 15;
  for (int c = 0; c < 60; ++c)
    for (int r = 0; r < 15; ++r) a.tiles[c + 256 * r] = static_cast<uint8_t>(1 + (c * 5 + r) % 100);
  const int camX = 900;  // c0 = 28: columns 26 to 55
  // With wrap, column c shows the tile of column c mod 25. Column 26 lands at x 832 − 900 = −68
  // and shows column 1's tile.
  Compare(camX, 0, 1, [&] {
    for (int c = 26; c <= 55; ++c)
      for (int r = 0; r < 15; ++r) Chip(c * 32 - camX, r * 32, a.tiles[c % 25 + 256 * r] - 1);
  });
}

}  // namespace
