// The generated data set holds every file the loaders ask for, at the grid
// each loader cuts it into: loaded through the real file layer and loaders.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "gendata.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "stage/catalogue.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "stage/terrain.h"
#include "support/test_data.h"

namespace {

std::vector<std::string> loadErrors;

void CollectLoadErrors(const char* line, void*) {
  if (std::strstr(line, "LoadError")) loadErrors.push_back(line);
}

// Every cell of every sheet the stage cuts holds its image at the cell size,
// and the stage's cut-ins are there.
void CheckEnemySheets(int stage) {
  int sheetsCut = 0;
  for (int slot = 0; slot < MOTION_SLOT_COUNT; ++slot) {
    EnemySheet sheets[MOTION_ACTIONS];
    const int count = ListMotionSlotSheets(slot, motionSlotKind[slot], sheets);
    for (int i = 0; i < count; ++i, ++sheetsCut) {
      for (int c = 0; c < sheets[i].frameCount; ++c) {
        const ImageEntry& e = enemySheetImages[slot][sheets[i].action][c];
        ASSERT_GT(e.handle, 0) << sheets[i].path << " cell " << c << " stage " << stage;
        ASSERT_EQ(e.width, sheets[i].cellWidth) << sheets[i].path;
        ASSERT_EQ(e.height, sheets[i].cellHeight) << sheets[i].path;
      }
    }
  }
  EXPECT_GT(sheetsCut, 0) << "stage " << stage;
  StageCutIn cutIns[8];
  const int count = ListStageCutIns(stage, cutIns);
  for (int i = 0; i < count; ++i) EXPECT_EQ(stageCutImages[cutIns[i].entry].width, 512) << cutIns[i].path;
}

class GeneratedData : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(getcwd(oldCwd_, sizeof oldCwd_), nullptr);
    ASSERT_TRUE(EnterTestData());  // the run's shared set, read only
    SetLogSink(CollectLoadErrors, nullptr);
  }
  static void TearDownTestSuite() {
    SetLogSink(nullptr, nullptr);
    ASSERT_EQ(chdir(oldCwd_), 0);
  }
  void SetUp() override { ResetGameState(); }
  void TearDown() override {
    DeleteAllImages(0);
    DeleteAllMasks();
    DeleteModel(skyDomeModel);
    DeleteAllSounds();
  }

  // Loads as the game does for a state and stage, and checks that every
  // catalogue row the rules admit holds all its cells at the row's cell size,
  // and that every other row holds none.
  static void CheckLoad(int mode, int state, int stage) {
    loadErrors.clear();
    gameState = state;
    stageNumber = stage;
    LoadResources(mode);
    for (const std::string& e : loadErrors) ADD_FAILURE() << "mode " << mode << " stage " << stage << ": " << e;
    const int rows = CountCatalogueRows();
    for (int i = 0; i < rows; ++i) {
      const CatalogueDef& d = catalogueDefs[i];
      bool wanted = CatalogueRowWanted(d.loadFlags, mode, state, stage, 0);
      const std::string name = d.name;
      // Per-stage rows that the stage leaves empty.
      if (stage == 9 &&
          (name == "spn" || name == "bossface00" || name == "bossname00" || name == "bosshuta00" || name == "fade01"))
        wanted = false;
      if (stage == 6 && name == "fade02") wanted = false;
      for (int j = 0; j < d.frameCount; ++j) {
        const ImageEntry& e = catalogueImages[i][j];
        if (!wanted) {
          ASSERT_EQ(e.handle, NO_IMAGE) << name << " stage " << stage;
          continue;
        }
        ASSERT_GT(e.handle, 0) << name << " cell " << j << " stage " << stage;
        ASSERT_EQ(e.width, d.cellWidth) << name << " cell " << j << " stage " << stage;
        ASSERT_EQ(e.height, d.cellHeight) << name << " cell " << j << " stage " << stage;
      }
    }
    if (mode == RESOURCE_MODE_STAGE) {
      // Masks only for stage play, the third only on stage 0; cut-ins except on the prologue.
      EXPECT_GT(blendImages[1], 0);
      EXPECT_EQ(blendImages[2] > 0, stage == 0);
      EXPECT_EQ(cutInImages[14].handle > 0, stage != 9);
      for (int c = 0; c < CHIP_COUNT && stage != 9; ++c) {
        ASSERT_EQ(chipImages[c].width, 32) << "chip " << c << " stage " << stage;
        ASSERT_EQ(chipImages[c].height, 32);
      }
      static const int kLayers[7] = {11, 8, 14, 14, 12, 7, 7};
      const int layers = stage <= 6 ? kLayers[stage] : 1;
      EXPECT_GT(bgLayerImages[layers - 1].width, 0) << "stage " << stage;
      EXPECT_EQ(bgLayerImages[layers].handle, NO_IMAGE) << "stage " << stage;
      CheckEnemySheets(stage);
    } else {
      EXPECT_EQ(blendImages[0], -1);
    }
  }

  static char oldCwd_[4096];
};

char GeneratedData::oldCwd_[4096];

TEST_F(GeneratedData, MenusLoadCompletely) {
  language = 1;
  CheckLoad(RESOURCE_MODE_MENUS, 0, 0);
  CheckLoad(RESOURCE_MODE_MENUS, 8, 3);  // entering the ending: the scene rows too
}

TEST_F(GeneratedData, EveryStageLoadsCompletelyInEveryLanguage) {
  for (int stage : {0, 1, 2, 3, 4, 5, 6, 9}) {
    language = stage % 4;
    CheckLoad(RESOURCE_MODE_STAGE, 4, stage);
  }
}

// Every area of every stage has a floor under the place the character starts,
// and walls that keep it inside (the stage-0 boss arena has its left one only);
// an area left by a walk-out event has no right wall but a floor that runs on
// past its edge.
TEST_F(GeneratedData, EveryAreaHasAFloorUnderItsStart) {
  struct Start {
    int stage, area, x, y;
  };
  const Start special[] = {{1, 3, 128, 820},  {3, 1, 820, 120},   {3, 2, 350, 60},  {3, 3, 128, 820}, {4, 0, 128, 500},
                           {4, 1, 128, 3050}, {4, 2, 6600, 1200}, {4, 3, 112, 416}, {5, 0, 32, 416},  {6, 6, 300, 512}};
  for (int stage : {0, 1, 2, 3, 4, 5, 6, 9}) {
    for (int area = 0; area < 8; ++area) {
      Start start{stage, area, 128, 250};
      for (const Start& s : special)
        if (s.stage == stage && s.area == area) start = s;
      stageNumber = stage;
      areaNumber = area;
      ReadMapFile();
      ASSERT_EQ(areaCount, 8);
      const bool walkOut = stage == 5 && (area == 0 || area == 5);
      bool floor = false, leftWall = false, rightWall = false, floorPastEdge = false;
      for (int i = 0; i < currentLineCount; ++i) {
        const TerrainLine& l = areaMaps[area].lines[i];
        const bool ground = l.type == TERRAIN_TOP || l.type == TERRAIN_UP || l.type == TERRAIN_DOWN;
        if (ground && static_cast<int>(l.x1) <= start.x && start.x <= static_cast<int>(l.x2) &&
            static_cast<int>(std::min(l.y1, l.y2)) >= start.y + 32)
          floor = true;
        if (l.type == TERRAIN_RIGHT && static_cast<int>(l.x1) < start.x - 12) leftWall = true;
        if (l.type == TERRAIN_LEFT && static_cast<int>(l.x1) > start.x + 12 && static_cast<int>(l.x1) <= mapWidthPx)
          rightWall = true;
        if (ground && static_cast<int>(l.x2) > mapWidthPx + 200) floorPastEdge = true;
      }
      // The stage-0 boss arena is open to the right: its last phase runs on there.
      const bool openRight = stage == 0 && area == 4;
      EXPECT_TRUE(floor && leftWall && (rightWall || openRight || walkOut)) << "stage " << stage << " area " << area;
      if (walkOut) {
        EXPECT_FALSE(rightWall) << "stage " << stage << " area " << area;
        EXPECT_TRUE(floorPastEdge) << "stage " << stage << " area " << area;
      }
    }
  }
}

// Where the stage events warp the character (those on the EVENT lines and
// those the lifts raise) it lands on a floor on the first tile edge below its
// feet, at least 400 px long, inside an area large enough around it.
TEST_F(GeneratedData, EveryWarpDestinationHasAFloorBelowTheFeet) {
  struct Destination {
    int stage, area, x, y;
  };
  const Destination destinations[] = {{5, 1, 32, 640}, {5, 1, 32, 384},    {3, 1, 816, 0},
                                      {2, 3, 64, 992}, {4, 2, 6612, 1408}, {4, 3, 112, 416}};
  for (const Destination& d : destinations) {
    stageNumber = d.stage;
    areaNumber = d.area;
    ReadMapFile();
    EXPECT_GE(mapWidthPx, d.x + 800) << d.stage << "," << d.area;
    EXPECT_GE(mapHeightPx, d.y + 200) << d.stage << "," << d.area;
    const uint32_t edge = static_cast<uint32_t>((d.y + 32) / 32 + 1) * 32;
    int nearest = 1 << 30;
    bool longEnough = false;
    for (int i = 0; i < currentLineCount; ++i) {
      const TerrainLine& l = areaMaps[d.area].lines[i];
      if (l.type != TERRAIN_TOP || l.y1 < static_cast<uint32_t>(d.y + 32)) continue;
      if (static_cast<int>(l.x1) > d.x || static_cast<int>(l.x2) < d.x) continue;
      if (static_cast<int>(l.y1) < nearest) {
        nearest = static_cast<int>(l.y1);
        longEnough = l.x2 - l.x1 >= 400;
      }
    }
    EXPECT_EQ(nearest, static_cast<int>(edge)) << d.stage << "," << d.area;
    EXPECT_TRUE(longEnough) << d.stage << "," << d.area;
  }
}

// The spawn points: each ordinary kind of the stage in every course area,
// walkers standing on the ground, fliers above it (the fairies at their own
// points, 140 to 200 px up, two blue ones in area 0; the fuzzballs 100 to 160
// px up, the white one in area 0 only; the white ghosts of traits 0 and 1
// 200 px up, appearing from 600 px; the UFOs 200 px up from 500 px, traits 0
// to 2 in area 0 and 3 and 4 in area 1); the boss arena has none.
TEST_F(GeneratedData, SpawnPointsPlaceEachKindOfTheStage) {
  stageNumber = 2;
  ReadMapFile();
  ReadEnemyPlacements();
  for (int area = 0; area < 8; ++area) {
    const int count = enemyPlacementCounts[area];
    if (area == 6) {  // the boss arena
      EXPECT_EQ(count, 0);
      continue;
    }
    std::vector<int> kinds;
    std::vector<int> ghostTraits, ufoTraits;
    int far = 0, scriptOnly = 0, turnedAway = 0;
    for (int i = 0; i < count; ++i) {
      const EnemyPlacement& p = enemyPlacements[area * MAX_PLACEMENTS + i];
      kinds.push_back(p.kind);
      const bool fairy = p.kind >= KIND_FAIRY && p.kind <= KIND_FAIRY_WHITE;
      const bool fuzzball = p.kind >= KIND_FUZZBALL_WHITE && p.kind <= KIND_FUZZBALL_BLACK;
      const bool walledRock = p.kind == KIND_BREAKABLE_ROCK && p.trait != 0;
      const bool ghost = p.kind == KIND_GHOST_WHITE, ufo = p.kind == KIND_UFO;
      if (walledRock) {  // area 0's rock that holds the wall of its group
        EXPECT_EQ(area, 0);
        EXPECT_EQ(p.appearDistance, 500);
        int walls = 0;
        for (int l = 0; l < areaMaps[area].lineCount; ++l) {
          const TerrainLine& line = areaMaps[area].lines[l];
          walls +=
              line.group == p.trait && line.type == TERRAIN_LEFT && line.x1 == static_cast<uint32_t>(p.x + 32 + 48);
        }
        EXPECT_EQ(walls, 1);
      } else if (fairy || fuzzball) {
        EXPECT_EQ(p.appearDistance, 500);
      } else if (ghost || ufo) {
        EXPECT_EQ(p.appearDistance, ghost ? 600 : 500);
        (ghost ? ghostTraits : ufoTraits).push_back(p.trait);
      } else {
        far += p.appearDistance >= 600;
        scriptOnly += p.appearDistance == 0;
        turnedAway += p.facing == 0;
        EXPECT_TRUE(p.appearDistance == 0 || p.appearDistance == 400 || p.appearDistance >= 600);
      }
      if (!ghost && !ufo) EXPECT_EQ(p.trait, p.kind == KIND_FUZZBALL_GREEN ? 64 : walledRock ? 22 : 0);
      // Where the body stands (the rock moves 16 further on its first tick),
      // and the ground under it.
      const int shift = p.kind == 26 ? 32 : 16;
      const float x = static_cast<float>(p.x + shift), y = static_cast<float>(p.y + shift);
      EXPECT_GE(x, 400);
      EXPECT_LE(x, 2200);
      float ground = -1;
      for (int l = 0; l < areaMaps[area].lineCount; ++l) {
        const TerrainLine& line = areaMaps[area].lines[l];
        const bool floor = line.type == TERRAIN_TOP || line.type == TERRAIN_UP || line.type == TERRAIN_DOWN;
        if (!floor || x < line.x1 || x > line.x2) continue;
        ground = line.y1 + (static_cast<float>(line.y2) - line.y1) * (x - line.x1) / (line.x2 - line.x1);
      }
      ASSERT_GT(ground, 0) << "kind " << p.kind << " at " << x;
      if (p.kind == 26) {
        EXPECT_NEAR(y + 32, ground, 1.0f) << "a walker's 24 x 64 box stands on the ground";
      } else if (ghost || ufo) {
        EXPECT_NEAR(ground - y, 200, 1.0f) << "kind " << p.kind;
      } else {
        EXPECT_GE(ground - y, fairy ? 140 : fuzzball ? 100 : 63) << "kind " << p.kind;
        EXPECT_LE(ground - y, fairy ? 200 : fuzzball ? 160 : 161) << "kind " << p.kind;
      }
    }
    std::sort(kinds.begin(), kinds.end());
    const std::vector<int> expected = area == 0   ? std::vector<int>{1, 3, 5, 8, 9, 10, 10, 15, 15, 19, 19, 19, 26, 26}
                                      : area == 1 ? std::vector<int>{3, 5, 8, 9, 10, 15, 15, 19, 19, 26}
                                                  : std::vector<int>{3, 5, 8, 9, 10, 15, 15, 26};
    EXPECT_EQ(kinds, expected) << "area " << area;
    std::sort(ghostTraits.begin(), ghostTraits.end());
    std::sort(ufoTraits.begin(), ufoTraits.end());
    EXPECT_EQ(ghostTraits, (std::vector<int>{0, 1}));
    const std::vector<int> ufos = area == 0   ? std::vector<int>{0, 1, 2}
                                  : area == 1 ? std::vector<int>{3, 4}
                                              : std::vector<int>{};
    EXPECT_EQ(ufoTraits, ufos);
    // The rock is the one kind left to the spread: near, by distance, facing the character.
    EXPECT_EQ(far, 0);
    EXPECT_EQ(scriptOnly, 0);
    EXPECT_EQ(turnedAway, 0);
  }
  for (int stage : {6, 9}) {
    stageNumber = stage;
    ReadMapFile();
    ReadEnemyPlacements();
    for (int area = 0; area < 8; ++area) EXPECT_EQ(enemyPlacementCounts[area], 0) << stage;
  }
}

// The same set packed into archives loads the same way through the archive layer.
TEST(GeneratedArchives, MenusAndStagesLoadFromArchives) {
  ResetGameState();
  const std::string folder = CopyTestData(TestDataCopy::kDeep);
  ASSERT_FALSE(folder.empty());
  ASSERT_TRUE(PackDataFolders(folder));
  char oldCwd[4096];
  ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  EXPECT_NE(access("Resource", F_OK), 0);  // only the archive is left
  SetArchiveKeyString(kGameArchiveKeyString);
  SetArchiveExtension(kGameArchiveExtension);
  loadErrors.clear();
  SetLogSink(CollectLoadErrors, nullptr);
  language = 1;
  gameState = STATE_TITLE;
  LoadResources(RESOURCE_MODE_MENUS);
  EXPECT_TRUE(loadErrors.empty()) << loadErrors.front();
  const int title = FindCatalogueRow("tit00");
  ASSERT_GE(title, 0);
  EXPECT_EQ(catalogueImages[title][0].width, catalogueDefs[title].cellWidth);
  // Every stage's enemy sheets and cut-ins.
  gameState = STATE_STAGE;
  for (int stage : {0, 1, 2, 3, 4, 5, 6, 9}) {
    stageNumber = stage;
    LoadStageEnemies();
    CheckEnemySheets(stage);
  }
  SetLogSink(nullptr, nullptr);
  for (const std::string& e : loadErrors) ADD_FAILURE() << e;
  DeleteAllImages(0);
  DeleteAllMasks();
  DeleteModel(skyDomeModel);
  DeleteAllSounds();
  EndArchiveLayer();
  ASSERT_EQ(chdir(oldCwd), 0);
}

// Without a font that has the Chinese characters the generator stops with the
// reason, instead of writing message fonts whose Chinese text draws blank.
TEST(GeneratedFonts, NoFontWithTheCharactersStopsTheGenerator) {
  const char* build = std::getenv("GAME_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  char tmpl[] = "/tmp/gendata_fonts_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string folder = tmpl;
  // A font configuration that knows only the Latin fonts.
  const std::string conf = folder + "/fonts.conf";
  FILE* f = std::fopen(conf.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f,
               "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
               "<cachedir>%s/cache</cachedir></fontconfig>\n",
               folder.c_str());
  std::fclose(f);
  const std::string command =
      "FONTCONFIG_FILE='" + conf + "' '" + build + "/tools/gendata/gendata' '" + folder + "/set' 2>&1";
  FILE* run = popen(command.c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string output;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, run)) output += chunk;
  const int status = pclose(run);
  EXPECT_NE(status, 0) << output;
  EXPECT_NE(output.find("no installed font has the characters of"), std::string::npos) << output;
  EXPECT_NE(output.find("fonts-"), std::string::npos) << output;  // names the package to install
  EXPECT_NE(access((folder + "/set/Resource5/Fnt/cs_00.dft").c_str(), F_OK), 0);
  ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

TEST(GeneratedDataBytes, TheSetIsDeterministic) {
  const std::vector<uint32_t> a = MakePlaceholderSheet("p_ef_04", 3, 2, 64, 48, 6);
  const std::vector<uint32_t> b = MakePlaceholderSheet("p_ef_04", 3, 2, 64, 48, 6);
  EXPECT_EQ(a, b);
  const std::vector<uint32_t> other = MakePlaceholderSheet("p_ef_05", 3, 2, 64, 48, 6);
  EXPECT_NE(a, other);  // colours follow the file name
}

// The finished-game save set: what the title and the mode menu open with it,
// and a player's own saves are never replaced by --saves-only.
TEST(GeneratedSaves, FinishedGameSetAndAPlayersOwnSavesKept) {
  char tmpl[] = "/tmp/gendata_saves_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string folder = tmpl;
  auto read = [&](const char* name) {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen((folder + "/Data/" + name).c_str(), "rb")) {
      int c;
      while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
      std::fclose(f);
    }
    return bytes;
  };
  ASSERT_TRUE(WriteSaveSet(folder, false));
  const std::vector<uint8_t> play = read("playdata.sav"), extra = read("playdata2.sav"),
                             history = read("playdata3.sav");
  ASSERT_EQ(play.size(), kPlayDataBytes);
  ASSERT_EQ(extra.size(), kExtraDataBytes);
  ASSERT_EQ(history.size(), 2 * kSkillUnlocksBytes);
  PlayData p{};
  DecodePlayData(play.data(), p);
  EXPECT_EQ(p.clearCount, 1u);
  EXPECT_EQ(p.furthestStage, 2);
  EXPECT_EQ(p.suspendScore, 20000u);
  SkillUnlocks initial{};
  SetInitialSkills(initial);
  EXPECT_EQ(std::memcmp(&p.skills, &initial, sizeof initial), 0);
  EXPECT_TRUE(std::equal(p.equippedMoves, p.equippedMoves + 4, kDefaultEquippedMoves));
  // Records of the normal difficulty: stages 0..2 cleared, 3..6 never.
  for (int stage = 0; stage < 7; ++stage) EXPECT_EQ(p.stageRecords[0][stage].bestTime != 0, stage <= 2) << stage;
  EXPECT_EQ(p.stageRecords[0][2].bestRetries, 1u);      // no retry
  EXPECT_EQ(p.stageRecords[0][2].bestDamageTaken, 1u);  // no hit taken
  EXPECT_NE(p.bestAllScore[0], 0u);
  ExtraData e{};
  DecodeExtraData(extra.data(), e);
  EXPECT_EQ(e.bossRushBestStage[0], 3);  // played, not cleared: the hard rush stays locked
  EXPECT_EQ(e.bossRushClears[0], 0u);
  EXPECT_NE(e.enbuBestDamage, 0u);
  // Twelve awards, two bonus pages open (file bytes 157.. and 197..).
  for (int id = 1; id <= 40; ++id) EXPECT_EQ(extra[157 + id - 1], id <= 12 ? 1 : 0) << id;
  EXPECT_EQ(extra[197], 1);
  EXPECT_EQ(extra[198], 1);
  EXPECT_EQ(extra[199], 0);

  // A player's story save: nothing is written, not even the missing files.
  std::vector<uint8_t> own(kPlayDataBytes, 7);
  FILE* f = std::fopen((folder + "/Data/playdata.sav").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(own.data(), 1, own.size(), f);
  std::fclose(f);
  std::remove((folder + "/Data/playdata2.sav").c_str());
  ASSERT_TRUE(WriteSaveSet(folder, true));
  EXPECT_EQ(read("playdata.sav"), own);
  EXPECT_TRUE(read("playdata2.sav").empty());
  ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
}

}  // namespace
