// A stage frame with the pictures of the test data set: the tile map of the
// area reaches screenMain where the camera puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

// The stage's background layers left out while it lives, so that the scenery
// (far background, foreground sprites) neither lights the sky nor covers the
// character.
// The brightest of a pixel's three colour channels.
int Brightest(uint32_t pixel) {
  return std::max(
      {static_cast<int>(pixel & 0xFF), static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>((pixel >> 16) & 0xFF)});
}

struct WithoutSceneryLayers {
  ImageEntry kept[BG_LAYER_COUNT];
  WithoutSceneryLayers() {
    std::copy(std::begin(bgLayerImages), std::end(bgLayerImages), kept);
    std::fill(std::begin(bgLayerImages), std::end(bgLayerImages), NO_IMAGE_ENTRY);
  }
  ~WithoutSceneryLayers() { std::copy(std::begin(kept), std::end(kept), bgLayerImages); }
};

using StagePicture = StageTest;

TEST_F(StagePicture, TileMapFollowsTheCamera) {
  ASSERT_TRUE(StartStageHarness(true));
  EnterStageDirect(2, 0, 0, 1);
  RunStageFrames(40);
  const WithoutSceneryLayers onlyTheTileMap;
  // No enemy in the sky that the test reads: the area's spawn points are spent.
  for (EnemyPlacement& p : enemyPlacements) p.spawned = 1;
  ClearEnemies(1);
  for (AttackObject& o : attackObjects)
    if (o.side == SIDE_ENEMY) o.state = ATTACK_FREE;
  for (float x : {300.0f, 1500.0f}) {
    player.x = x;
    player.y = 448;      // standing on the floor
    RunStageFrames(90);  // the camera catches up
    const int cx = static_cast<int>(cameraX);
    const int cy = static_cast<int>(cameraY);
    int w, h, pitch;
    const uint32_t* pixels = LockImagePixels(screenMain, &w, &h, &pitch);
    ASSERT_NE(pixels, nullptr);
    // Every tile of rows 15 and below is filled (the floor); the row above
    // the floor is empty away from the hill at columns 30..34.
    int floorLit = 0, skyLit = 0;
    for (int col = 0; col < 75; ++col) {
      const int sx = col * 32 + 16 - cx;
      if (sx < 48 || sx >= 752) continue;  // the HUD's side frames lie over the margins
      const int floorY = 15 * 32 + 4 - cy;
      const int skyY = 10 * 32 + 16 - cy;
      if (floorY >= 0 && floorY < 450 && (pixels[floorY * pitch + sx] & 0xFFFFFFu) != 0) ++floorLit;
      // The character's faint glows may reach the sky row; a tile is bright.
      if (col != 0 && (col < 30 || col > 34) && skyY >= 0 && skyY < 450 && Brightest(pixels[skyY * pitch + sx]) > 0x20)
        ++skyLit;
    }
    EXPECT_GT(floorLit, 20) << "camera " << cx << "," << cy;
    EXPECT_EQ(skyLit, 0) << "camera " << cx << "," << cy;
  }
}

// The character's 50 sheets are cut as its motion tables say, and the stage
// draws it with its frame's pivot on its position (the data set marks each
// cell's pivot with a small white cross).
TEST_F(StagePicture, TheCharacterIsDrawnOnItsPivot) {
  ASSERT_TRUE(StartStageHarness(true));
  EnterStageDirect(2, 0, 0, 1);
  RunStageFrames(40);
  for (int a = 0; a < PLAYER_SHEETS_LOADED; ++a) {
    const MotionHeader& h = player.motionHeaders[a];
    const ImageEntry& last = PlayerSheetCell(a, h.frameCount - 1);
    EXPECT_NE(last.handle, NO_IMAGE) << a;
    EXPECT_EQ(last.width, player.motionFrames[a][0].cellWidth) << a;
    EXPECT_EQ(PlayerSheetCell(a, h.frameCount).handle, NO_IMAGE) << a;
  }
  const WithoutSceneryLayers onlyTheCharacter;
  for (const uint8_t facing : {0, 1}) {
    player.x = 300;
    player.y = 448;
    player.facing = facing;
    RunStageFrames(60);
    ASSERT_EQ(player.state, PSTATE_STAND);
    const int sx = static_cast<int>(player.x) - static_cast<int>(cameraX);
    const int sy = static_cast<int>(player.y) - static_cast<int>(cameraY);
    // Read in the world picture, before the bloom and the tint of the stage
    // change every colour on screenMain.
    int w, h, pitch;
    const uint32_t* pixels = LockImagePixels(screenCopy, &w, &h, &pitch);
    ASSERT_NE(pixels, nullptr);
    int white = 0;
    for (int y = sy - 3; y <= sy + 3; ++y)
      for (int x = sx - 4; x <= sx + 3; ++x)
        if (x >= 0 && x < w && y >= 0 && y < h && (pixels[y * pitch + x] & 0xFFFFFFu) == 0xFFFFFFu) ++white;
    EXPECT_GE(white, 8) << "facing " << int{facing} << " at " << sx << "," << sy;
  }
}

// An enemy on the stage is drawn from the sheets its stage set-up cut: a
// rabbit placed to the character's right faces it and shows its cell with
// its frame's pivot on its position.
TEST_F(StagePicture, EnemiesAreDrawnFromTheStageSheets) {
  ASSERT_TRUE(StartStageHarness(true));
  EnterStageDirect(0, 0, 0, 1);
  RunStageFrames(40);
  ClearEnemies(1);
  SpawnEnemy(KIND_RABBIT, 1, player.x + 150, player.y + 32, 0, 0, 0, 0);
  const EnemySlot* rabbit = nullptr;
  for (const EnemySlot& e : enemySlots)
    if (e.state != ENEMY_FREE && e.kind == KIND_RABBIT) rabbit = &e;
  ASSERT_NE(rabbit, nullptr);
  ASSERT_EQ(rabbit->facing, 1);
  SetDrawTraceEnabled(true);
  RunStageFrames(1);
  const ImageEntry& cell = EnemySheetCellInRow(kindMotionSlot[KIND_RABBIT], rabbit->drawnAction, rabbit->spriteFrame);
  ASSERT_NE(cell.handle, NO_IMAGE);
  const MotionFrame& f = KindMotionFrame(KIND_RABBIT, rabbit->drawnAction, rabbit->spriteFrame);
  const int x = static_cast<int>(rabbit->E_X) - static_cast<int>(cameraX) - f.pivotX;
  const int y = static_cast<int>(rabbit->E_Y) - static_cast<int>(cameraY) - f.pivotY + shakeOffset;
  const std::string args = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(cell.handle) + ",1";
  int found = 0;
  for (const DrawTraceEntry& t : GetDrawTrace()) found += std::string(t.op) == "DrawImage" && args == t.args ? 1 : 0;
  SetDrawTraceEnabled(false);
  EXPECT_EQ(found, 1) << args;
}

}  // namespace
