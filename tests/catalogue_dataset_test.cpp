// The resource loader on the test data set: every row a load asks for comes
// back as cells of the catalogue's size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "frame/frame_state.h"
#include "frame/save.h"
#include "gendata.h"
#include "platform/log.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/catalogue.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace fs = std::filesystem;

namespace {

class DataSet : public ::testing::Test {
 protected:
  static fs::path root;
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/catalogue_dataset_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    ASSERT_TRUE(WriteImages(root.string()));
  }
  static void TearDownTestSuite() { fs::remove_all(root); }
  fs::path oldDir;
  void SetUp() override {
    oldDir = fs::current_path();
    fs::current_path(root);
    SetLogToStderr(0);
    language = 1;
  }
  void TearDown() override {
    DeleteAllImages(0);
    SetLogToStderr(1);
    fs::current_path(oldDir);
  }
  // Every wanted row holds all its cells at the catalogue's cell size; the
  // others hold none.
  static void ExpectCatalogueLoaded(int mode) {
    for (int i = 0; i < CountCatalogueRows(); ++i) {
      const CatalogueDef& d = catalogueDefs[i];
      bool wanted = CatalogueRowWanted(d.loadFlags, mode, gameState, stageNumber, player.character);
      if (stageNumber == 9 && (i == 211 || i == 346 || i == 348 || i == 350 || i == 309)) wanted = false;
      if (stageNumber == 6 && i == 310) wanted = false;
      for (int j = 0; j < d.frameCount; ++j) {
        const ImageEntry& e = catalogueImages[i][j];
        if (!wanted) {
          ASSERT_EQ(e.handle, NO_IMAGE) << d.name;
          continue;
        }
        ASSERT_GT(e.handle, 0) << d.name << " cell " << j;
        ASSERT_EQ(e.width, d.cellWidth) << d.name;
        ASSERT_EQ(e.height, d.cellHeight) << d.name;
      }
    }
  }
};

fs::path DataSet::root;

// Two loads (decoding a whole screen's pictures is slow in the checked
// build): stage 6, whose pictures partly come from Resource1, and the menus
// entered for the ending, which add the scene rows.
TEST_F(DataSet, AStageAndTheSceneMenusLoadTheirRows) {
  gameState = STATE_STAGE;
  stageNumber = 6;
  LoadResources(RESOURCE_MODE_STAGE);
  ExpectCatalogueLoaded(RESOURCE_MODE_STAGE);
  ASSERT_GT(chipImages[255].handle, 0);
  EXPECT_EQ(chipImages[255].width, 32);
  EXPECT_GT(cutInImages[14].handle, 0);
  EXPECT_GT(bgLayerImages[6].width, 0);
  EXPECT_EQ(bgLayerImages[7].handle, NO_IMAGE);
  EXPECT_GT(blendImages[1], 0);
  EXPECT_EQ(blendImages[2], -1);  // the third mask belongs to stage 0

  gameState = STATE_ENDING;
  LoadResources(RESOURCE_MODE_MENUS);
  ExpectCatalogueLoaded(RESOURCE_MODE_MENUS);
  EXPECT_EQ(blendImages[0], -1);  // masks only for stage play
}

}  // namespace
