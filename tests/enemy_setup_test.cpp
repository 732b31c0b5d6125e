// Stage enemy set-up: the motion record lookups, the writers the kinds'
// fillers use, the stage -> motion slot table, the sheet cutting (through the
// draw-call trace, which records every LoadImageGrid) and the cut-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "enemies/motion_tables.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/pattern_fill.h"
#include "support/scratch_loading.h"

namespace {

// Loads run in an empty scratch folder, so every file is missing unless a test
// writes it.
struct StageSetup : ScratchLoading {
  // The base set-up runs first; gameState is then put in stage play, because a load in any other
  // state leaves tables, stats and the draw trace alone, as a test below checks.
  void SetUp() override {
    ScratchLoading::SetUp();
    gameState = STATE_STAGE;
  }
  void TearDown() override {
    // The sheet grid is three-dimensional, so it goes in as a pointer to its first entry with the
    // product of its three sizes; deleting sheets and cut-ins here keeps one test's images out of
    // the next.
    DeleteImageEntries(&enemySheetImages[0][0][0], ENEMY_SHEET_SLOTS * ENEMY_SHEET_ACTIONS * ENEMY_SHEET_FRAMES);
    DeleteImageEntries(stageCutImages, STAGE_CUT_COUNT);
    ScratchLoading::TearDown();
  }
  // stageNumber is set first because LoadStageEnemies takes the stage from that global, not from
  // an argument.
  void Load(int stage) {
    stageNumber = stage;
    LoadStageEnemies();
  }
};

// A header of a sheet: folder, frames, columns, rows.
MotionHeader Sheet(uint8_t folder, uint8_t frames, uint8_t columns, uint8_t rows) {
  // Fields not named here stay zero from the value-initialisation.
  MotionHeader h{};
  h.folder = folder;
  h.frameCount = frames;
  h.sheetColumns = columns;
  h.sheetRows = rows;
  return h;
}
// A frame: duration, cell size, pivot.
MotionFrame Cell(uint16_t duration, uint16_t w, uint16_t h, uint16_t pivotX = 0, uint16_t pivotY = 0) {
  MotionFrame f{};
  f.duration = duration;
  f.cellWidth = w;
  f.cellHeight = h;
  f.pivotX = pivotX;
  f.pivotY = pivotY;
  return f;
}

// ---- Lookups and writers --------------------------------------------------------

struct MotionRecords : ::testing::Test {
  // Each motion test starts from a reset state, so kindMotionSlot and the motion tables hold
  // nothing from an earlier test.
  void SetUp() override { ResetGameState(); }
};

TEST_F(MotionRecords, LookupsGoThroughTheKindsSlotAndReadZeroOutsideTheTables) {
  // The rows below go into slot 4, so the kind-9 lookups can only reach them through this mapping.
  kindMotionSlot[9] = 4;
  MotionHeader h{};
  h.frameCount = 7;
  h.damage = 33;
  MotionFrame f{};
  f.duration = 5;
  f.objOffsetY = -12;
  const MotionHeaderRow headers[] = {{3, h}, {31, h}};
  // A frame run is action, first frame, count and the frame to copy: {3, 2, 1, f} fills action 3
  // frame 2, and {31, 31, 1, f} the very last record.
  const MotionFrameRun frames[] = {{3, 2, 1, f}, {31, 31, 1, f}};
  WriteMotionHeaders(4, headers);
  WriteMotionFrames(4, frames);

  EXPECT_EQ(KindMotionHeader(9, 3).damage, 33);
  EXPECT_EQ(KindMotionFrame(9, 3, 2).objOffsetY, -12);
  EXPECT_EQ(KindMotionFrame(9, 31, 31).duration, 5);  // the last record
  struct Case {
    int kind, action, frame;
  };
  // Each case steps one index past an edge (action 32 or -1, frame 32 or -1, kind 41, -1 or 200),
  // and each must read a zeroed record.
  const Case outside[] = {{9, 32, 0}, {9, -1, 0}, {9, 3, 32}, {9, 3, -1}, {41, 3, 2}, {-1, 3, 2}, {200, 3, 2}};
  for (const Case& c : outside) {
    EXPECT_EQ(KindMotionFrame(c.kind, c.action, c.frame).duration, 0) << c.kind << "," << c.action << "," << c.frame;
    // With kind 9, action 3 and frame 32 or -1 the action is still valid, so its header reads
    // frameCount 7; only the other cases expect an empty header.
    if (c.frame == 0 || c.kind != 9) {
      EXPECT_EQ(KindMotionHeader(c.kind, c.action).frameCount, 0) << c.kind << "," << c.action;
    }
  }
  // A kind the stage does not load reads slot 0 (kept as the game has it).
  EXPECT_EQ(&KindMotionHeader(12, 1), &enemyMotionHeaders[0][1]);

  // The enemy overloads take kind, action and frame from the slot, reaching the same records as
  // the direct lookups above.
  EnemySlot enemy{};
  enemy.kind = 9;
  enemy.action = 3;
  enemy.frame = 2;
  EXPECT_EQ(MotionHeaderOf(enemy).frameCount, 7);
  EXPECT_EQ(MotionFrameOf(enemy).duration, 5);
  enemy.action = 200;
  EXPECT_EQ(MotionHeaderOf(enemy).frameCount, 0);
  // An attack object is looked up by its owner's kind, its action and its spawn frame.
  AttackObject object{};
  object.ownerKind = 9;
  object.action = 3;
  object.spawnFrame = 2;
  object.posX = 999;  // not read
  EXPECT_EQ(MotionHeaderOf(object).damage, 33);
  EXPECT_EQ(MotionFrameOf(object).objOffsetY, -12);
  object.spawnFrame = 40;
  EXPECT_EQ(MotionFrameOf(object).duration, 0);
}

TEST_F(MotionRecords, WritersFillTheWholeSlotAndNothingElse) {
  // The pattern marks every byte, so untouched records stay recognisable: an 8-bit frameCount
  // reads 0xAB, a 16-bit duration 0xABAB.
  FillWithPattern(enemyMotionHeaders, 0xAB);
  FillWithPattern(enemyMotionFrames, 0xAB);
  MotionFrame f{};
  f.duration = 9;
  // The first run starts at frame 30 with a count of 5, so only frames 30 and 31 are written; the
  // second names action 40 and writes nothing.
  const MotionFrameRun runs[] = {{2, 30, 5, f}, {40, 0, 1, f}};  // past frame 31, past action 31
  const MotionHeaderRow rows[] = {{1, Sheet(0, 3, 3, 1)}, {32, Sheet(0, 9, 9, 1)}};
  // A writer zeroes its whole slot before copying, which is why every action but 1 reads
  // frameCount 0 despite the pattern; the row for action 32 is dropped.
  WriteMotionHeaders(6, rows);
  WriteMotionFrames(6, runs);
  // Slots 16 and -1 are out of range, so the patterned neighbours 5 and 7 must stay as they were.
  WriteMotionHeaders(16, rows);  // outside the slots: nothing
  WriteMotionFrames(-1, runs);
  for (int a = 0; a < MOTION_ACTIONS; ++a) {
    EXPECT_EQ(enemyMotionHeaders[6][a].frameCount, a == 1 ? 3 : 0) << a;
    for (int fr = 0; fr < MOTION_FRAMES; ++fr)
      ASSERT_EQ(enemyMotionFrames[6][a][fr].duration, a == 2 && fr >= 30 ? 9 : 0) << a << "," << fr;
  }
  EXPECT_EQ(enemyMotionHeaders[5][31].frameCount, 0xAB);  // neighbours untouched
  EXPECT_EQ(enemyMotionHeaders[7][0].frameCount, 0xAB);
  EXPECT_EQ(enemyMotionFrames[7][0][0].duration, 0xABAB);
}

// ---- Slot assignment ------------------------------------------------------------

// The stage:slot column of every kind, as the kinds' table states it.
const std::map<int, std::vector<std::pair<int, int>>> kStageSlotsOfKind = {
    {1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 15}}},
    {2, {{1, 2}, {3, 1}}},
    {3, {{2, 1}, {4, 0}}},
    {4, {{3, 2}, {4, 1}}},
    {5, {{2, 2}, {4, 2}}},
    {6, {{4, 3}}},
    {7, {{0, 2}}},
    {8, {{0, 1}, {1, 1}, {2, 3}}},
    {9, {{1, 3}, {2, 4}, {3, 3}}},
    {10, {{2, 5}, {3, 4}, {4, 4}}},
    {11, {{4, 5}}},
    {13, {{1, 8}, {4, 6}}},
    {14, {{3, 5}, {4, 7}}},
    {15, {{1, 4}, {2, 6}, {4, 8}}},
    {16, {{3, 6}, {4, 9}}},
    {17, {{3, 7}}},
    {19, {{2, 11}}},
    {20, {{5, 0}}},
    {23, {{3, 8}, {4, 10}}},
    {26, {{1, 5}, {2, 7}, {3, 9}, {4, 11}}},
    {27, {{2, 10}}},
    {28, {{4, 14}}},
    {30, {{0, 3}}},
    {31, {{1, 6}}},
    {32, {{2, 8}}},
    {33, {{3, 11}}},
    {34, {{4, 13}}},
    {35, {{5, 1}, {6, 1}, {9, 0}}},
    {36, {{6, 0}}},
    {37, {{0, 4}, {1, 7}, {2, 9}}},
    {38, {{2, 12}, {5, 2}, {6, 2}, {9, 1}}},
    {39, {{3, 10}, {4, 12}}},
    {40, {{6, 3}}},
};

TEST_F(StageSetup, EveryStageGivesEachKindItsSlot) {
  for (int stage : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) {
    // Filling both maps with a pattern first makes any entry the loader did not write show up as
    // 0x7F.
    FillWithPattern(kindMotionSlot, 0x7F);
    FillWithPattern(motionSlotKind, 0x7F);
    Load(stage);
    int present = 0;
    for (int kind = 0; kind < ENEMY_KIND_COUNT; ++kind) {
      // A kind without a row for this stage must map to slot 0.
      int want = 0;
      bool loaded = false;
      auto it = kStageSlotsOfKind.find(kind);
      if (it != kStageSlotsOfKind.end())
        for (auto [s, slot] : it->second)
          if (s == stage) want = slot, loaded = true;
      EXPECT_EQ(kindMotionSlot[kind], want) << "stage " << stage << " kind " << kind;
      if (loaded) {
        ++present;
        EXPECT_EQ(motionSlotKind[want], kind) << "stage " << stage << " slot " << want;
      }
    }
    // Kind 0 marks an empty slot, so the non-zero entries must number exactly the kinds loaded;
    // stages 7 and 8 have no rows, so there it is zero.
    EXPECT_EQ(MOTION_SLOT_COUNT - std::count(std::begin(motionSlotKind), std::end(motionSlotKind), 0), present)
        << "stage " << stage;
  }
}

TEST(MotionFillers, FixedSlotFillersAreGivenOnlyTheirOwnSlot) {
  // Kinds listed here are filled into one fixed slot only; every other kind with a filler must
  // report -1.
  const std::map<int, int> fixed = {{5, 2},  {6, 3},  {7, 2},  {11, 5},  {17, 7},  {19, 11}, {27, 10}, {28, 14},
                                    {30, 3}, {31, 6}, {32, 8}, {33, 11}, {34, 13}, {36, 0},  {40, 3}};
  int rows = 0;
  for (int kind = 0; kind < ENEMY_KIND_COUNT; ++kind) {
    const MotionFillerRow* row = MotionFillersOf(kind);
    const bool none =
        kind == 0 || kind == 12 || kind == 18 || kind == 21 || kind == 22 || kind == 24 || kind == 25 || kind == 29;
    if (none) {
      EXPECT_EQ(row, nullptr) << kind;
      continue;
    }
    ASSERT_NE(row, nullptr) << kind;
    // Kind 20 is not counted: its row names kind 1, whose tables it reuses.
    if (kind == 20) {
      EXPECT_EQ(row->kind, 1);  // the yin-yang orb is loaded with the white fuzzball's tables
      continue;
    }
    ++rows;
    EXPECT_EQ(row->kind, kind);
    auto it = fixed.find(kind);
    EXPECT_EQ(row->fixedSlot, it == fixed.end() ? -1 : it->second) << kind;
    if (row->fixedSlot < 0) continue;
    // Stages 7 and 8 are skipped because they have no slot table, as the null checks at the end
    // confirm.
    for (int stage : {0, 1, 2, 3, 4, 5, 6, 9}) {
      const uint8_t* kinds = StageMotionSlotKinds(stage);
      for (int slot = 0; slot < MOTION_SLOT_COUNT; ++slot) {
        if (kinds[slot] == kind) {
          EXPECT_EQ(slot, row->fixedSlot) << "stage " << stage << " kind " << kind;
        }
      }
    }
  }
  EXPECT_EQ(rows, MOTION_FILLER_COUNT);
  EXPECT_EQ(MotionFillersOf(41), nullptr);
  EXPECT_EQ(MotionFillersOf(-3), nullptr);
  for (int stage : {7, 8, 10, -1}) EXPECT_EQ(StageMotionSlotKinds(stage), nullptr) << stage;
}

TEST_F(StageSetup, Stage5LoadsTheOrbWithTheWhiteFuzzballsTablesAndNoSheet) {
  Load(4);  // the white fuzzball in slot 15
  // Stage 4 puts kind 1 into slot 15; its tables are copied out before stage 5's load writes slot
  // 0.
  std::vector<MotionHeader> headers(enemyMotionHeaders[15], enemyMotionHeaders[15] + MOTION_ACTIONS);
  std::vector<MotionFrame> frames(&enemyMotionFrames[15][0][0], &enemyMotionFrames[15][0][0] + 32 * 32);
  ASSERT_GT(headers[0].frameCount, 0);
  ClearDrawTrace();
  Load(5);
  // Stage 5's slot 0 holds kind 20 and must now hold exactly what kind 1 had in slot 15.
  EXPECT_TRUE(std::equal(headers.begin(), headers.end(), enemyMotionHeaders[0]));
  EXPECT_TRUE(std::equal(frames.begin(), frames.end(), &enemyMotionFrames[0][0][0]));
  // kda is kind 1's folder (slot 0 in the stage-0 order below); clearing the trace first leaves
  // only stage 5's cuts to check.
  for (const std::string& call : Calls("LoadImageGrid")) EXPECT_EQ(call.find("\\kda\\"), std::string::npos) << call;
}

TEST_F(StageSetup, EachLoadRestoresTheKindStatsAndNothingChangesOutsideStagePlay) {
  Load(3);
  enemyKindStats[32].halfWidth = 99;
  enemyKindStats[1].life = 1;
  Load(2);
  // Load(2) must put every entry back from enemyKindStatsDefaults, undoing both edits.
  EXPECT_EQ(std::memcmp(enemyKindStats, enemyKindStatsDefaults, sizeof enemyKindStats), 0);

  enemyKindStats[5].life = 1;
  const std::vector<int32_t> slots(std::begin(kindMotionSlot), std::end(kindMotionSlot));
  ClearDrawTrace();
  for (int state : {STATE_TITLE, STATE_STAGE_RESULTS, STATE_ENDING}) {
    gameState = state;
    Load(4);
    EXPECT_EQ(enemyKindStats[5].life, 1);
    EXPECT_EQ(std::vector<int32_t>(std::begin(kindMotionSlot), std::end(kindMotionSlot)), slots);
  }
  EXPECT_TRUE(GetDrawTrace().empty());
}

// ---- Sheet cutting --------------------------------------------------------------

// A small table in slot 2 for the rabbit (folder "qel"): actions 0 and 1 have
// sheets, action 2's frame 0 has no cell, action 3 has a sheet again.
void FixtureTable() {
  const MotionHeaderRow headers[] = {
      {0, Sheet(0, 4, 2, 2)},
      {1, Sheet(3, 3, 3, 1)},
      {2, Sheet(0, 1, 1, 1)},
      {3, Sheet(0, 1, 1, 1)},
  };
  // Grid cell size comes from frame 0 of each action: 40x30 for action 0, 20x50 for action 1,
  // while action 2's frame 0 keeps a zero size.
  const MotionFrameRun frames[] = {
      {0, 0, 4, Cell(2, 40, 30, 20, 30)}, {1, 0, 1, Cell(2, 20, 50, 10, 50)},
      {1, 1, 2, Cell(2, 18, 50, 9, 50)},  // later frames only place the image
      {2, 1, 1, Cell(2, 16, 16)},         // frame 0 empty
      {3, 0, 1, Cell(2, 16, 16)},
  };
  WriteMotionHeaders(2, headers);
  WriteMotionFrames(2, frames);
}

TEST_F(StageSetup, CutsOneSheetPerActionUntilTheFirstFrameWithoutACell) {
  FixtureTable();
  // A trace entry reads path, frame count, columns, rows, cell width, cell height; header folder 3
  // gives the Resource3 prefix, and action 2's empty frame 0 ends the cutting before action 3.
  CutMotionSlotSheets(2, KIND_RABBIT);
  EXPECT_EQ(Calls("LoadImageGrid"), (std::vector<std::string>{"Resource\\Enemy\\qel\\00.dat,4,2,2,40,30",
                                                              "Resource3\\Enemy\\qel\\01.dat,3,3,1,20,50"}));
  // Both missing: one line each, and the second was still tried.
  EXPECT_EQ(log, (std::vector<std::string>{"ImageLoadError!! : Resource\\Enemy\\qel\\00.dat\n",
                                           "ImageLoadError!! : Resource3\\Enemy\\qel\\01.dat\n"}));

  // A kind without a sprite folder cuts nothing.
  ClearDrawTrace();
  // Slot 16 lies past the table, so the third call cuts nothing either.
  CutMotionSlotSheets(2, KIND_GHOST_WHITE);
  CutMotionSlotSheets(2, KIND_BOSS_STAGE6);
  CutMotionSlotSheets(16, KIND_RABBIT);
  EXPECT_TRUE(Calls("LoadImageGrid").empty());
}

TEST_F(StageSetup, ABadSheetLogsOnceAndTheNextActionStillLoads) {
  FixtureTable();
  // 60x50 is exactly 3 columns of 20 by 1 row of 50, so action 1 always loads; the 03.dat image
  // shows action 3 stays skipped.
  WriteImage("Resource3\\Enemy\\qel\\01.dat", 60, 50);
  WriteImage("Resource\\Enemy\\qel\\03.dat", 16, 16);  // never reached
  struct Case {
    const char* what;
    int w, h;
    bool writeIt;
  };
  // Action 0 needs 80x60, two columns of 40 by two rows of 30; the written cases fall one pixel
  // short in width or in height.
  const Case cases[] = {
      {"missing", 0, 0, false}, {"narrower than its grid", 79, 60, true}, {"lower than its grid", 80, 59, true}};
  for (const Case& c : cases) {
    // Only the Resource enemy folder is removed, so Resource3's action-1 sheet stays across the
    // cases.
    std::filesystem::remove_all(dir / "Resource" / "Enemy");
    if (c.writeIt) WriteImage("Resource\\Enemy\\qel\\00.dat", c.w, c.h);
    log.clear();
    CutMotionSlotSheets(2, KIND_RABBIT);
    EXPECT_EQ(log, std::vector<std::string>{"ImageLoadError!! : Resource\\Enemy\\qel\\00.dat\n"}) << c.what;
    for (int cell = 0; cell < 4; ++cell) EXPECT_EQ(enemySheetImages[2][0][cell].handle, NO_IMAGE) << c.what;
    for (int cell = 0; cell < 3; ++cell) {
      // A failed action 0 leaves its four cells empty, yet action 1 is still cut into three 20x50
      // cells with the fourth unset.
      EXPECT_GT(enemySheetImages[2][1][cell].handle, 0) << c.what;
      EXPECT_EQ(enemySheetImages[2][1][cell].width, 20);
      EXPECT_EQ(enemySheetImages[2][1][cell].height, 50);
    }
    EXPECT_EQ(enemySheetImages[2][1][3].handle, NO_IMAGE);
    EXPECT_EQ(enemySheetImages[2][3][0].handle, NO_IMAGE);
  }

  // More cells than columns x rows.
  WriteImage("Resource\\Enemy\\qel\\00.dat", 80, 60);
  // Five frames cannot fit a 2x2 grid, so even an image of the right size is refused with one log
  // line.
  const MotionHeaderRow tooMany[] = {{0, Sheet(0, 5, 2, 2)}};
  WriteMotionHeaders(2, tooMany);
  log.clear();
  CutMotionSlotSheets(2, KIND_RABBIT);
  EXPECT_EQ(log, std::vector<std::string>{"ImageLoadError!! : Resource\\Enemy\\qel\\00.dat\n"});
}

TEST_F(StageSetup, AHeaderWithMoreThan32FramesCutsTheFirst32Cells) {
  // Forty frames on an 8x5 grid fit 80x60 exactly (8 x 10 by 5 x 12), but only 32 cells are cut.
  const MotionHeaderRow headers[] = {{0, Sheet(0, 40, 8, 5)}};
  const MotionFrameRun frames[] = {{0, 0, 32, Cell(1, 10, 12)}};
  WriteMotionHeaders(9, headers);
  WriteMotionFrames(9, frames);
  WriteImage("Resource\\Enemy\\faa\\00.dat", 80, 60);
  CutMotionSlotSheets(9, KIND_FAIRY);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Calls("LoadImageGrid"), std::vector<std::string>{"Resource\\Enemy\\faa\\00.dat,32,8,5,10,12"});
  for (int cell = 0; cell < 32; ++cell) EXPECT_EQ(enemySheetImages[9][0][cell].width, 10) << cell;
  EXPECT_EQ(enemySheetImages[9][1][0].handle, NO_IMAGE);  // nothing spilled into the next row
  // Slot 10, next after slot 9 in the grid, must keep no valid handle.
  EXPECT_LE(enemySheetImages[10][0][0].handle, 0);
}

TEST_F(StageSetup, SheetsFollowTheSlotOrderAndEachKindsFolder) {
  Load(0);  // white fuzzball, fairy, rabbit, stage-0 boss, story character
  // Paths come in call order, so the list follows stage 0's slots 0 to 4: kinds 1, 8, 7, 30 and
  // 37.
  const std::vector<std::string> files = Paths("LoadImageGrid");
  // The fuzzball's and the fairy's tables hold the body rows 0..5 and their
  // attack rows 6 and 7 (the fuzzball's hazard rows 8..13 have no sheet),
  // the rabbit's its rows 0..9, the stage-0 boss's its 22 rows, the story
  // character's its pose row 6.
  std::vector<std::string> want;
  for (const char* code : {"kda", "faa", "qel", "pim", "mox"}) {
    const std::string c = code;
    // Files run from 00 to one below the count, so 22 for pim gives 00.dat to 21.dat.
    const int rows = c == "faa" || c == "kda" ? 8 : c == "qel" ? 10 : c == "pim" ? 22 : 7;
    for (int a = 0; a < rows; ++a)
      want.push_back(std::string("Resource\\Enemy\\") + code + (a < 10 ? "\\0" : "\\") + std::to_string(a) + ".dat");
  }
  EXPECT_EQ(files, want);
}

// ---- Cut-ins --------------------------------------------------------------------

TEST_F(StageSetup, CutInsOfEachStage) {
  struct Case {
    int stage;
    std::vector<std::string> files;
  };
  // The order is a, b, c, then the numbered pictures; stage 5 has an eighth, stage 6 takes five
  // from Resource1, stage 9 none.
  const Case cases[] = {
      {0,
       {"Resource\\cut_00a.dat", "Resource\\cut_00b.dat", "Resource\\cut_00c.dat", "Resource\\cut_001.dat",
        "Resource\\cut_002.dat", "Resource\\cut_003.dat", "Resource\\cut_004.dat"}},
      {4,
       {"Resource\\cut_04a.dat", "Resource\\cut_04b.dat", "Resource\\cut_04c.dat", "Resource\\cut_041.dat",
        "Resource\\cut_042.dat", "Resource\\cut_043.dat", "Resource\\cut_044.dat"}},
      {5,
       {"Resource\\cut_05a.dat", "Resource\\cut_05b.dat", "Resource\\cut_05c.dat", "Resource\\cut_051.dat",
        "Resource\\cut_052.dat", "Resource\\cut_053.dat", "Resource\\cut_054.dat", "Resource\\cut_055.dat"}},
      {6,
       {"Resource1\\cut_06a.dat", "Resource1\\cut_06b.dat", "Resource1\\cut_06c.dat", "Resource1\\cut_061.dat",
        "Resource1\\cut_062.dat"}},
      {9, {}},
  };
  for (const Case& c : cases) {
    ClearDrawTrace();
    log.clear();
    Load(c.stage);
    EXPECT_EQ(Calls("LoadImageFile"), c.files) << "stage " << c.stage;
    // No cut-in file exists in the scratch folder, yet no log line names one, unlike the enemy
    // sheets.
    for (const std::string& line : log) EXPECT_EQ(line.find("cut_"), std::string::npos) << line;
  }
  for (int stage : {1, 2, 3}) {
    ClearDrawTrace();
    Load(stage);
    EXPECT_EQ(Calls("LoadImageFile").size(), 7u) << stage;
  }

  // Each picture goes to its entry.
  WriteImage("Resource\\cut_02c.dat", 30, 20);
  WriteImage("Resource\\cut_024.dat", 31, 21);
  WriteImage("Resource\\cut_02a.dat", 32, 22);
  Load(2);
  EXPECT_EQ(stageCutImages[0].width, 32);
  EXPECT_EQ(stageCutImages[7].width, 30);
  EXPECT_EQ(stageCutImages[5].width, 31);
  EXPECT_EQ(stageCutImages[5].height, 21);
  // cut_02b.dat is never written, so entry 1 stays without an image.
  EXPECT_EQ(stageCutImages[1].handle, NO_IMAGE);
  EXPECT_LE(stageCutImages[8].handle, 0);  // this loader fills entries 0..7
}

}  // namespace
