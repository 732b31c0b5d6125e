/*
 * Checks the static catalogue table and the sound-effect name table without loading anything. The
 * catalogue has 416 rows followed by an end row whose frameCount is -1, and every real row must
 * have 1 to 48 cells that fit its grid, positive cell sizes, a folder from 0 to 5, non-zero flags
 * and a unique name shorter than 16 characters. Sample rows pin exact values, and the flag counts
 * pin how many rows fall in each load group.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "stage/catalogue.h"

namespace {

TEST(Catalogue, FourHundredSixteenRowsThenTheEndRow) {
  // The count stops at the end row, which must come right after row 415.
  EXPECT_EQ(CountCatalogueRows(), 416);
  EXPECT_EQ(catalogueDefs[416].frameCount, -1);
  for (int i = 0; i < 416; ++i) {
    const CatalogueDef& d = catalogueDefs[i];
    ASSERT_GE(d.frameCount, 1) << i;
    ASSERT_LE(d.frameCount, 48) << i;
    ASSERT_LE(d.frameCount, d.columns * d.rows) << i;
    ASSERT_GT(d.cellWidth, 0) << i;
    ASSERT_GT(d.cellHeight, 0) << i;
    ASSERT_GE(d.folder, 0) << i;
    ASSERT_LE(d.folder, 5) << i;
    ASSERT_NE(d.loadFlags, 0) << i;
    ASSERT_GT(std::strlen(d.name), 0u) << i;
    ASSERT_LT(std::strlen(d.name), 16u) << i;
    // FindCatalogueRow finding row i for each name means no earlier row has the same name.
    ASSERT_EQ(FindCatalogueRow(d.name), i) << "names are unique: " << d.name;
  }
}

TEST(Catalogue, SampleRows) {
  struct Row {
    int index;
    const char* name;
    int count, cols, rows, w, h, flags, folder;
  };
  const Row rows[] = {
      {0, "p_ef_00", 2, 1, 2, 256, 256, 0x2, 0},       {24, "p_ef_24", 1, 1, 1, 64, 32, 0x2, 0},
      {30, "p_ef_30", 11, 4, 3, 128, 128, 0x2, 0},     {31, "p_ef_31", 24, 1, 24, 128, 80, 0x2, 5},
      {58, "p_ef_58", 1, 1, 1, 64, 32, 0x2, 2},        {63, "p_ef_63", 8, 8, 1, 96, 250, 0x5010, 0},
      {64, "p_ef_64", 16, 1, 16, 400, 96, 0x40, 0},    {67, "p_ef_67", 1, 1, 1, 400, 300, 0x20, 0},
      {70, "p_ef_70", 1, 1, 1, 180, 256, 0x5020, 0},   {96, "e_ef_19", 25, 5, 5, 96, 125, 0x1e00, 0},
      {176, "e_ef_99", 1, 1, 1, 256, 48, 0x2000, 0},   {187, "e_ef_110", 4, 4, 1, 56, 104, 0x2000, 2},
      {189, "marue_ken", 1, 1, 1, 64, 64, 0x4000, 1},  {211, "spn", 8, 1, 8, 300, 24, 0x2, 5},
      {215, "t_ef_02", 4, 1, 4, 400, 225, 0x801, 0},   {232, "t_ef_19", 48, 16, 3, 32, 28, 0xffff, 5},
      {266, "font_33", 48, 1, 48, 533, 26, 0xffff, 5}, {278, "tit00", 1, 1, 1, 780, 230, 0x9, 5},
      {309, "fade01", 1, 1, 1, 800, 450, 0xffff, 5},   {338, "bossev04", 8, 1, 8, 800, 8, 0x2, 0},
      {346, "bossface00", 1, 1, 1, 500, 550, 0x2, 0},  {389, "opcg01", 1, 1, 1, 800, 450, 0x8, 1},
      {415, "staff13", 1, 1, 1, 512, 256, 0x4, 5},
  };
  for (const Row& r : rows) {
    const CatalogueDef& d = catalogueDefs[r.index];
    EXPECT_STREQ(d.name, r.name) << r.index;
    EXPECT_EQ(d.frameCount, r.count) << r.name;
    EXPECT_EQ(d.columns, r.cols) << r.name;
    EXPECT_EQ(d.rows, r.rows) << r.name;
    EXPECT_EQ(d.cellWidth, r.w) << r.name;
    EXPECT_EQ(d.cellHeight, r.h) << r.name;
    EXPECT_EQ(d.loadFlags, r.flags) << r.name;
    EXPECT_EQ(d.folder, r.folder) << r.name;
  }
}

// A row counts as "always" only when its flags equal LOAD_ALWAYS exactly; those rows are left out
// of the menu and stage counts.
TEST(Catalogue, FlagCountsPerGroup) {
  int menus = 0, stages = 0, always = 0, onlyUnusedBits = 0;
  for (int i = 0; i < 416; ++i) {
    int f = catalogueDefs[i].loadFlags;
    if (f == LOAD_ALWAYS)
      ++always;
    else if (f & LOAD_IN_MENUS)
      ++menus;
    if (f != LOAD_ALWAYS && (f & LOAD_IN_STAGES)) ++stages;
    // Rows with no bits other than 5 and 6 can never be wanted, as the rule table's 0x20 and 0x40
    // cases show.
    if ((f & ~(LOAD_UNUSED_BIT5 | LOAD_UNUSED_BIT6)) == 0) ++onlyUnusedBits;
  }
  EXPECT_EQ(always, 33);
  EXPECT_EQ(menus, 19);          // 17 menu-only rows, tit00 and t_ef_02
  EXPECT_EQ(onlyUnusedBits, 5);  // rows 64..68
  EXPECT_EQ(stages, 199);
}

TEST(SoundEffects, NamesAndFolders) {
  EXPECT_STREQ(soundEffectNames[0], "select");
  EXPECT_STREQ(soundEffectNames[10], "act00");
  EXPECT_STREQ(soundEffectNames[35], "act25");
  EXPECT_STREQ(soundEffectNames[44], "hit08");
  EXPECT_STREQ(soundEffectNames[66], "shot21");
  EXPECT_STREQ(soundEffectNames[74], "amu_break");
  EXPECT_STREQ(soundEffectNames[83], "thunder");
  // The name table ends with a null entry after index 83.
  EXPECT_EQ(soundEffectNames[84], nullptr);
  // Effects 66 and 67 come from folder 2, and 65 from folder 0.
  EXPECT_EQ(SoundEffectFolder(66), 2);
  EXPECT_EQ(SoundEffectFolder(67), 2);
  EXPECT_EQ(SoundEffectFolder(65), 0);
}

}  // namespace
