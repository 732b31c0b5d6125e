/*
 * Tests LoadResources in menu and stage mode by reading back the file paths traced for each loader
 * call (grids, single images, transition masks, models) and checking the catalogue entries, log
 * lines and globals it leaves behind. Each test sets gameState and stageNumber, calls
 * LoadResources, and then queries Paths; the trace keeps adding up across loads in one test unless
 * ClearDrawTrace empties it. The last test checks the load rule, CatalogueRowWanted, directly from
 * a table, along with FormatDataFolder and the bounds of CatalogueImage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/save.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/catalogue.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/scratch_loading.h"

namespace {

// Loads run in an empty scratch folder, so every file is missing unless a test
// writes it.
struct Loading : ScratchLoading {
  // Pins the globals that paths depend on: with language 1, the folder-5 paths come out under
  // Resource5\EN, and title state with stage 0 is the starting point the menu test's counts
  // assume.
  void SetUp() override {
    ScratchLoading::SetUp();
    language = 1;
    stageNumber = 0;
    gameState = STATE_TITLE;
    configData.seLevel = 20;
  }
  // Linear search; duplicates are not counted, so uniqueness is checked separately with a set.
  static bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
};

// With the title state, scene-only rows are not wanted in menu mode, so only menu, always and
// stage-0 background rows plus character sheets appear.
TEST_F(Loading, MenusAskForExactlyTheRowsTheirFlagsSelect) {
  LoadResources(RESOURCE_MODE_MENUS);
  const auto grids = Paths("LoadImageGrid");
  // Menu rows and always-rows, the map chips of the last stage (the
  // backgrounds load in both modes) and the character's 50 sheets.
  EXPECT_EQ(grids.size(), 19u + 33u + 1u + 50u);
  EXPECT_TRUE(Has(grids, "Resource3\\Player\\PSTD.dat"));
  EXPECT_TRUE(Has(grids, "Resource\\Player\\S12.dat"));
  EXPECT_TRUE(Has(grids, "Resource\\block_00_1.dat"));
  EXPECT_TRUE(Has(grids, "Resource\\t_ef_00.dat"));
  EXPECT_TRUE(Has(grids, "Resource4\\t_ef_11.dat"));
  EXPECT_TRUE(Has(grids, "Resource5\\EN\\font_04.dat"));
  EXPECT_TRUE(Has(grids, "Resource5\\EN\\fade01_1.dat"));  // fade01 of the last stage entered (0)
  EXPECT_TRUE(Has(grids, "Resource5\\EN\\fade01_2.dat"));  // fade02
  EXPECT_FALSE(Has(grids, "Resource5\\EN\\edf00.dat"));    // scene rows wait for the scenes
  // A set drops repeats, so equal sizes prove each grid path was asked for once, which is also
  // what makes the count above a count of rows.
  std::set<std::string> unique(grids.begin(), grids.end());
  EXPECT_EQ(unique.size(), grids.size()) << "no file is read twice";

  // Empties the trace so the next Paths call sees only the ending load, not the title load plus
  // the ending load.
  ClearDrawTrace();
  // Ending state turns on the LOAD_IN_SCENES rows, as in the rule table's "entering the ending"
  // case.
  gameState = STATE_ENDING;
  LoadResources(RESOURCE_MODE_MENUS);
  const auto scenes = Paths("LoadImageGrid");
  EXPECT_EQ(scenes.size(), 53u + 44u + 50u);
  EXPECT_TRUE(Has(scenes, "Resource5\\EN\\edf00.dat"));
  EXPECT_TRUE(Has(scenes, "Resource5\\EN\\staff13.dat"));
  EXPECT_TRUE(Has(scenes, "Resource\\font_07.dat"));  // row 240
}

// Stage 2 selects rows by stage-range flags; each pair of expectations pins one side of a range.
TEST_F(Loading, AStageAsksForItsRows) {
  gameState = STATE_STAGE;
  stageNumber = 2;
  LoadResources(RESOURCE_MODE_STAGE);
  const auto grids = Paths("LoadImageGrid");
  EXPECT_TRUE(Has(grids, "Resource\\e_ef_41.dat"));   // row 118, stage 2 only
  EXPECT_TRUE(Has(grids, "Resource\\p_ef_63.dat"));   // character 0 rows load on every stage
  EXPECT_TRUE(Has(grids, "Resource\\e_ef_19.dat"));   // row 96, stages 1 to 4
  EXPECT_FALSE(Has(grids, "Resource\\e_ef_04.dat"));  // row 81, stage 0 only
  EXPECT_FALSE(Has(grids, "Resource\\p_ef_64.dat"));  // bit 6 only: never
  EXPECT_FALSE(Has(grids, "Resource\\p_ef_67.dat"));  // bit 5 only: never
  EXPECT_FALSE(Has(grids, "Resource\\p_ef_70.dat"));  // stages 4 and 6
  EXPECT_FALSE(Has(grids, "Resource\\t_ef_00.dat"));  // menus only
  EXPECT_TRUE(Has(grids, "Resource5\\EN\\spn_02.dat"));
  EXPECT_TRUE(Has(grids, "Resource\\bossface02.dat"));
  EXPECT_TRUE(Has(grids, "Resource5\\EN\\bossname02.dat"));
  EXPECT_TRUE(Has(grids, "Resource5\\EN\\fade01_3.dat"));  // fade01
  EXPECT_TRUE(Has(grids, "Resource5\\EN\\fade01_4.dat"));  // fade02
  EXPECT_TRUE(Has(grids, "Resource\\block_02_1.dat"));
  const auto files = Paths("LoadImageFile");
  // Fourteen single-image loads contain "bg02_" for stage 2.
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& f) { return f.find("bg02_") != std::string::npos; }),
            14);
  EXPECT_TRUE(Has(files, "Resource\\cut_99a.dat"));
  EXPECT_TRUE(Has(files, "Resource\\cut_9912.dat"));
  // Stage 2 asks for two transition masks; the last test shows stage 0 asking for three.
  EXPECT_EQ(Paths("LoadTransitionMask").size(), 2u);
  EXPECT_EQ(Paths("LoadModelFile"), std::vector<std::string>{"Resource4\\skydome.mqo"});
  std::set<std::string> unique(grids.begin(), grids.end());
  EXPECT_EQ(unique.size(), grids.size());
  // A stage load also sets these globals, not only images.
  EXPECT_EQ(foregroundLayersOn, 1);
  EXPECT_EQ(enemySlotCount, 64);
}

// Stage 6 reads its blocks, boss face and backgrounds from Resource1 rather than Resource; layers
// 00 to 06 exist and 07 is never asked for, matching the data-set test where bgLayerImages[7]
// stays empty.
TEST_F(Loading, Stage6ReadsBackgroundsChipsAndTheBossFaceFromResource1) {
  gameState = STATE_STAGE;
  stageNumber = 6;
  LoadResources(RESOURCE_MODE_STAGE);
  const auto grids = Paths("LoadImageGrid");
  const auto files = Paths("LoadImageFile");
  EXPECT_TRUE(Has(grids, "Resource1\\block_06_1.dat"));
  EXPECT_TRUE(Has(grids, "Resource1\\bossface06.dat"));
  EXPECT_TRUE(Has(files, "Resource1\\bg06_00.dat"));
  EXPECT_TRUE(Has(files, "Resource1\\bg06_06.dat"));
  EXPECT_FALSE(Has(files, "Resource1\\bg06_07.dat"));
  EXPECT_TRUE(Has(grids, "Resource5\\EN\\fade01_7.dat"));   // fade01
  EXPECT_FALSE(Has(grids, "Resource5\\EN\\fade01_8.dat"));  // fade02 stays empty
  EXPECT_TRUE(Has(grids, "Resource1\\marue_ken.dat"));      // row 189
}

// Stage 9 loads prologue rows but no block, spawn or boss-face rows, and only one background
// layer.
TEST_F(Loading, PrologueLoadsItsOwnRowsAndNoStagePictures) {
  gameState = STATE_STAGE;
  stageNumber = 9;
  LoadResources(RESOURCE_MODE_STAGE);
  const auto grids = Paths("LoadImageGrid");
  const auto files = Paths("LoadImageFile");
  EXPECT_EQ(files, std::vector<std::string>{"Resource\\bg09_00.dat"});  // no cut-ins, one layer
  for (const std::string& g : grids) {
    EXPECT_EQ(g.find("block_"), std::string::npos);
    EXPECT_EQ(g.find("spn_"), std::string::npos);
    EXPECT_EQ(g.find("bossface09"), std::string::npos);
    EXPECT_EQ(g.find("bossface00"), std::string::npos);
  }
  EXPECT_TRUE(Has(grids, "Resource5\\EN\\fade01_1.dat"));  // fade02 on the prologue
  EXPECT_FALSE(Has(grids, "Resource5\\EN\\fade01_10.dat"));
  EXPECT_TRUE(Has(grids, "Resource1\\opcg00.dat"));
  EXPECT_TRUE(Has(grids, "Resource5\\EN\\tit00.dat"));
  // Row 346 is bossface00, which the prologue must not load even though its flags select stage
  // rows.
  EXPECT_EQ(catalogueImages[346][0].handle, NO_IMAGE);
}

// Only the two written files exist, so every other grid fails and is logged, while missing single
// images fail silently.
TEST_F(Loading, AMissingGridLogsItsLineAndStaysEmpty) {
  // WriteImage places a readable picture of the given size at that path in the scratch folder; the
  // catalogue entry takes its width and height from it.
  WriteImage("Resource\\t_ef_01.dat", 800, 212);  // row 214 present, row 213 missing
  WriteImage("Resource\\bg00_03.dat", 40, 30);
  LoadResources(RESOURCE_MODE_MENUS);
  EXPECT_TRUE(Has(log, "ImageLoadError!! : Resource\\t_ef_00.dat\n"));
  EXPECT_FALSE(Has(log, "ImageLoadError!! : Resource\\t_ef_01.dat\n"));
  EXPECT_EQ(catalogueImages[213][0].handle, NO_IMAGE);
  EXPECT_GT(catalogueImages[214][0].handle, 0);
  EXPECT_EQ(catalogueImages[214][0].width, 800);
  EXPECT_EQ(catalogueImages[214][0].height, 212);
  // Single images are not logged; a missing one keeps handle -1 and size 0.
  EXPECT_EQ(bgLayerImages[0].handle, -1);
  EXPECT_EQ(bgLayerImages[0].width, 0);
  EXPECT_EQ(bgLayerImages[3].width, 40);
  for (const std::string& l : log) EXPECT_EQ(l.find("bg00_"), std::string::npos) << l;

  // The next load deletes the previous entries first.
  const Handle old = catalogueImages[214][0].handle;
  gameState = STATE_STAGE;
  LoadResources(RESOURCE_MODE_STAGE);
  EXPECT_EQ(catalogueImages[214][0].handle, NO_IMAGE);
  int w = 0, h = 0;
  // A deleted handle no longer reports a size: GetImageSize returns -1.
  EXPECT_EQ(GetImageSize(old, &w, &h), -1);
}

// A stage load sets fixed movement constants and resets the character to 0, whatever it was
// before.
TEST_F(Loading, PlayerConstantsAndSoundHandles) {
  playerFlightSpeed = 0;
  player.character = 3;
  // A marker value that a stage load must leave alone and a menu load must overwrite.
  seHandles[5] = 777;
  gameState = STATE_STAGE;
  LoadResources(RESOURCE_MODE_STAGE);
  EXPECT_FLOAT_EQ(playerFlightSpeed, 1.2f);
  EXPECT_FLOAT_EQ(fallSpeedCap, 1.875f);
  EXPECT_FLOAT_EQ(gravity, 0.035f);
  EXPECT_FLOAT_EQ(playerMoveConstant4, 3.75f);
  EXPECT_EQ(player.character, 0);
  EXPECT_EQ(seHandles[5], 777);  // a stage keeps the effects loaded with the menus
  gameState = STATE_TITLE;
  LoadResources(RESOURCE_MODE_MENUS);
  EXPECT_EQ(seHandles[5], -1);                        // reloaded (the file is missing here)
  // The trace was not cleared, so this count covers both loads; the menu load added no masks.
  EXPECT_EQ(Paths("LoadTransitionMask").size(), 3u);  // only the stage call (stage 0: three masks)
  EXPECT_EQ(Paths("LoadModelFile").back(), "Resource4\\skydome2.mqo");
}

// Each case gives flags, mode, state, stage and character, and the expected CatalogueRowWanted
// result.
TEST(CatalogueRules, LoadRuleTable) {
  struct Case {
    int flags, mode, state, stage, character;
    bool want;
  };
  // 0x801 is wanted in both modes; 0x20 and 0x40 are wanted in neither, even with a matching stage
  // or the ending state; LOAD_ALWAYS ignores state, stage and character.
  const Case cases[] = {
      {LOAD_IN_MENUS, RESOURCE_MODE_MENUS, 0, 0, 0, true},
      {LOAD_IN_SCENES, RESOURCE_MODE_MENUS, 0, 0, 0, false},  // entering the title
      {LOAD_IN_SCENES, RESOURCE_MODE_MENUS, 8, 0, 0, true},   // entering the ending
      {LOAD_IN_SCENES, RESOURCE_MODE_MENUS, 6, 0, 0, true},
      {LOAD_IN_SCENES, RESOURCE_MODE_MENUS, 10, 0, 0, false},
      {LOAD_IN_STAGES, RESOURCE_MODE_MENUS, 0, 0, 0, false},
      {LOAD_ON_PROLOGUE, RESOURCE_MODE_STAGE, 4, 9, 0, true},
      {LOAD_ON_PROLOGUE, RESOURCE_MODE_STAGE, 4, 2, 0, false},
      {LOAD_FOR_CHARACTER0, RESOURCE_MODE_STAGE, 4, 3, 0, true},
      {LOAD_FOR_CHARACTER0, RESOURCE_MODE_STAGE, 4, 3, 1, false},
      {LOAD_ON_STAGE_3, RESOURCE_MODE_STAGE, 4, 3, 0, true},
      {LOAD_ON_STAGE_3, RESOURCE_MODE_STAGE, 4, 9, 0, false},
      {0x801, RESOURCE_MODE_MENUS, 0, 0, 0, true},
      {0x801, RESOURCE_MODE_STAGE, 4, 3, 0, true},
      {0x20, RESOURCE_MODE_STAGE, 4, 4, 0, false},
      {0x40, RESOURCE_MODE_MENUS, 8, 0, 0, false},
      {LOAD_ALWAYS, RESOURCE_MODE_MENUS, 0, 0, 0, true},
      {LOAD_ALWAYS, RESOURCE_MODE_STAGE, 4, 9, 1, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CatalogueRowWanted(c.flags, c.mode, c.state, c.stage, c.character), c.want)
        << std::hex << c.flags << std::dec << " mode " << c.mode << " state " << c.state << " stage " << c.stage;
  }
  // Folder 0 gives plain "Resource", other folders append their digit, and only folder 5 adds a
  // language subfolder chosen by the last argument (3 gives CT, 0 gives JP).
  char buf[64];
  FormatDataFolder(buf, sizeof buf, 0, 2);
  EXPECT_STREQ(buf, "Resource");
  FormatDataFolder(buf, sizeof buf, 3, 2);
  EXPECT_STREQ(buf, "Resource3");
  FormatDataFolder(buf, sizeof buf, 5, 3);
  EXPECT_STREQ(buf, "Resource5\\CT");
  FormatDataFolder(buf, sizeof buf, 5, 0);
  EXPECT_STREQ(buf, "Resource5\\JP");
  // Out-of-range rows (600, -1) and cell 64, past the 48-cell limit, return an empty entry instead
  // of failing.
  EXPECT_EQ(CatalogueImage(600, 0).handle, NO_IMAGE);
  EXPECT_EQ(CatalogueImage(3, 64).handle, NO_IMAGE);
  EXPECT_EQ(CatalogueImage(-1, 0).handle, NO_IMAGE);
}

}  // namespace
