// The cut-ins of a super and of a boss declaration, read from the draw-call
// trace at telling points of their timelines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bosses/boss.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/catalogue.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// Fake image handles that name what was drawn.
constexpr int kCut = 7000;       // + cutInImages entry
// Each table gets its own block of a hundred handles, so a handle in a trace line tells which
// table and entry was drawn. The tests search for ",71", ",75", ",730" and ",760" to pick out
// stage pictures, boss names, title cells 0 to 9 and super names.
constexpr int kStageCut = 7100;  // + stageCutImages entry
constexpr int kOverlay = 7200;   // + spef_00 cell
constexpr int kTitle = 7300;     // + spef_01 cell
constexpr int kEdge = 7400;
constexpr int kBossName = 7500;   // + spn cell
constexpr int kSuperName = 7600;  // + spnp cell
// These are distinct small values, so a rectangle's colour in the trace (printed as 0x00000010 or
// 0x00000020) shows which of the two it used.
constexpr int BLACK = 0x10, WHITE = 0x20;

// The five catalogue rows pair up by position with kRowBases, because SetUp indexes both arrays
// with the same r.
const int kRows[] = {FindCatalogueRow("spef_00"), FindCatalogueRow("spef_01"), FindCatalogueRow("spef_02"),
                     FindCatalogueRow("spn"), FindCatalogueRow("spnp")};
const int kRowBases[] = {kOverlay, kTitle, kEdge, kBossName, kSuperName};

// Every test drives DrawCutIn through game state alone and compares the draw trace it leaves.
class CutIn : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset runs first, so the image tables and settings filled in below are the only state a test
    // starts with.
    ResetGameState();
    // Each of the five rows gets 12 cells (0 to 11), all 300 by 24. Cell c of row r has handle
    // kRowBases[r] + c, for example kTitle + 2 = 7302.
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 12; ++c) catalogueImages[kRows[r]][c] = ImageEntry{kRowBases[r] + c, 300, 24};
    for (int i = 0; i < CUT_IN_COUNT; ++i) cutInImages[i] = ImageEntry{kCut + i, 512, 256};
    for (int i = 0; i < STAGE_CUT_COUNT; ++i) stageCutImages[i] = ImageEntry{kStageCut + i, 512, 256};
    colorBlack = BLACK;
    colorWhite = WHITE;
    // Language 1 is the setting under which the super's translated name (kSuperName cells) is
    // drawn; the zoom test switches to 0 to see it go.
    language = 1;
    // The declaration tests count on stage 1's tables; changing to stage 6 drops the portraits.
    stageNumber = 1;
    // Trace recording is switched off again in TearDown.
    SetDrawTraceEnabled(true);
  }
  void TearDown() override { SetDrawTraceEnabled(false); }

  // The super always goes in activeSpecials slot 0, and only the four fields set here are written.
  // The narrowing casts truncate ids above 255 and timers above 65535.
  static void Super(int id, int g, int loopTime2 = 0) {
    ActiveSpecial& s = activeSpecials[0];
    s.active = 1, s.rowIndex = static_cast<uint8_t>(id), s.cutInTimer = static_cast<uint16_t>(g);
    s.loopTime2 = static_cast<uint16_t>(loopTime2);
  }
  // This marks boss phase row row as a special with the given banner and points the boss slot at
  // it. A test may change the row's kind or banner afterwards, and the next draw reads the change.
  static void Declaration(int row, int banner, int g, int loopTime2 = 0) {
    bossPhaseRows[row].rowKind = ROW_KIND_SPECIAL;
    bossPhaseRows[row].bannerIndex = static_cast<uint8_t>(banner);
    ActiveSpecial& s = activeSpecials[BOSS_SPECIAL_SLOT];
    s.active = 1, s.rowIndex = static_cast<uint8_t>(row), s.cutInTimer = static_cast<uint16_t>(g);
    s.loopTime2 = static_cast<uint16_t>(loopTime2);
  }

  // Every draw of DrawCutIn as "op args @mode/amount".
  static std::vector<std::string> Draws() {
    // The trace is cleared so the result holds only this one DrawCutIn call.
    ClearDrawTrace();
    DrawCutIn();
    std::vector<std::string> out;
    for (const DrawTraceEntry& e : GetDrawTrace()) {
      // SetBlendMode entries are dropped because every kept entry already carries its blend mode
      // and amount after the @.
      if (std::strcmp(e.op, "SetBlendMode") == 0) continue;
      char line[300];
      std::snprintf(line, sizeof line, "%s %s @%d/%d", e.op, e.args, e.blendMode, e.amount);
      out.emplace_back(line);
    }
    return out;
  }
  // The scale is passed as text so it matches the trace's own float printing exactly, for example
  // "1.005" or "2.01". The angle is always 0.
  static std::string Centred(int x, int y, const char* scale, int handle, int mode, int amount) {
    char line[160];
    std::snprintf(line, sizeof line, "DrawImageRotated %d,%d,%s,0,%d,1,0 @%d/%d", x, y, scale, handle, mode, amount);
    return line;
  }
  // The rectangle spans the full 800-pixel width between y1 and y2, filled (flag 1), with its
  // colour as eight hex digits.
  static std::string Rect(int y1, int y2, int color, int mode, int amount) {
    char line[160];
    std::snprintf(line, sizeof line, "DrawRectangle 0,%d,800,%d,0x%08X,1 @%d/%d", y1, y2, color, mode, amount);
    return line;
  }
  static std::string Stretched(int y1, int y2, int handle, int mode, int amount) {
    char line[160];
    std::snprintf(line, sizeof line, "DrawImageStretched 0,%d,800,%d,%d,1 @%d/%d", y1, y2, handle, mode, amount);
    return line;
  }
};

// Three cases must all leave the trace empty: nothing running; a declaration whose row is
// downgraded to a normal phase; and an active special in slot 1.
TEST_F(CutIn, NothingWithoutARunningSuperOrDeclaration) {
  EXPECT_TRUE(Draws().empty());
  Declaration(2, 1, 60);
  bossPhaseRows[2].rowKind = ROW_KIND_NORMAL;  // a plain phase has no cut-in
  EXPECT_TRUE(Draws().empty());
  activeSpecials[1] = ActiveSpecial{1, 0, 0, 0, 0, 50, 0, 0, 0, 0, 0};  // slot 1 is never drawn
  EXPECT_TRUE(Draws().empty());
}

TEST_F(CutIn, SuperInMidCourse) {
  Super(4, 50);  // e = 42
  // The super's picture is cut-in entry id + 3, so id 4 gives kCut + 7. Its name cell is
  // kSuperName + id.
  const int name = kCut + 3 + 4;
  // The picture is drawn once solid, then three additive copies at scales 1.1, 1.2 and 1.3 with
  // amounts falling 36, 27, 18. The list is compared in order, so any reordering fails.
  const std::vector<std::string> want = {
      Rect(0, 450, BLACK, BLEND_ALPHA, 96),
      Rect(0, 450, WHITE, BLEND_INV_DEST, 255),
      Stretched(0, 450, kOverlay + 1, BLEND_MUL_ALPHA, 28),
      Centred(400, 225, "1.005", kCut + 0, BLEND_ALPHA, 255),
      Centred(400, 225, "2.01", kCut + 1, BLEND_MUL_ALPHA, 95),
      Centred(400, 225, "2.01", kCut + 1, BLEND_MUL_ALPHA, 95),
      Centred(400, 225, "1", name, BLEND_ALPHA, 255),
      Centred(400, 225, "1.1", name, BLEND_ADD, 36),
      Centred(400, 225, "1.2", name, BLEND_ADD, 27),
      Centred(400, 225, "1.3", name, BLEND_ADD, 18),
      Centred(155, 80, "1", kSuperName + 4, BLEND_NONE, 255),
  };
  EXPECT_EQ(Draws(), want);
}

TEST_F(CutIn, SuperClosingBandsAndAfterglow) {
  // With 8 left, the bands cover 56 pixels at top and bottom (0–56 and 450−56 = 394–450). Each
  // band edge gets an edge strip from 13 above to 13 below it: 43–69 and 381–407.
  Super(0, 8);  // e = 84, h = 56
  const std::vector<std::string> want = {
      Rect(0, 56, BLACK, BLEND_ALPHA, 96),
      Rect(0, 56, WHITE, BLEND_INV_DEST, 255),
      Rect(394, 450, BLACK, BLEND_ALPHA, 96),
      Rect(394, 450, WHITE, BLEND_INV_DEST, 255),
      Stretched(43, 69, kEdge, BLEND_ALPHA, 255),
      Stretched(381, 407, kEdge, BLEND_ALPHA, 255),
      Centred(400, 225, "1.026", kCut + 2, BLEND_ALPHA, 127),
      Centred(400, 225, "1.186", kCut + 2, BLEND_ADD, 32),
      Centred(400, 225, "1", kCut + 3, BLEND_ALPHA, 64),
      Centred(400, 225, "1", kCut + 3, BLEND_ALPHA, 12),
      Centred(155, 35, "1", kSuperName, BLEND_NONE, 255),  // rising to 20
  };
  EXPECT_EQ(Draws(), want);

  // After the cut-in, the name stays faintly; the translated one until the
  // second clock reaches 24.
  Super(0, 0, 23);
  // Once the timer has run out, only the faint picture at amount 12 and the translated name at its
  // resting y of 20 remain.
  EXPECT_EQ(Draws(), (std::vector<std::string>{Centred(400, 225, "1", kCut + 3, BLEND_ALPHA, 12),
                                               Centred(155, 20, "1", kSuperName, BLEND_NONE, 255)}));
  Super(0, 0, 24);
  EXPECT_EQ(Draws(), (std::vector<std::string>{Centred(400, 225, "1", kCut + 3, BLEND_ALPHA, 12)}));
}

TEST_F(CutIn, SuperZoomsItsTranslatedNameInUnlessJapanese) {
  // Early in the super, the last draw is name cell 7602 (kSuperName + 2) turned about a point at
  // scale 3.5. Entry draws[1] is the first cut-in picture, also at scale 3.5, nearly transparent
  // at amount 7.
  Super(2, 70);  // e = 22
  std::vector<std::string> draws = Draws();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back(), "DrawImageRotatedAbout 27,80,0,12,3.5,0,7602,1,0 @1/95");
  EXPECT_EQ(draws[1], Centred(400, 225, "3.5", kCut + 0, BLEND_ALPHA, 7));
  language = 0;
  // With language 0, no draw at timer 70, 50 or 8 may use any kSuperName handle.
  for (int g : {70, 50, 8}) {
    Super(2, g);
    for (const std::string& d : Draws()) EXPECT_EQ(d.find(",760"), std::string::npos) << g << ": " << d;
  }
}

TEST_F(CutIn, DeclarationBandOpensFromTheMiddleUnderItsTitle) {
  // The band is 22 pixels tall, centred on y 225 (214–236), with edge strips 13 above and below
  // each edge. The three title cells sit 80 apart around x 400.
  Declaration(1, 1, 140);  // stage 1, row 1: k = 0, three cells; e = 2, u = 14
  const std::vector<std::string> want = {
      Rect(214, 236, WHITE, BLEND_INV_DEST, 255),
      Stretched(201, 227, kEdge, BLEND_ALPHA, 255),
      Stretched(223, 249, kEdge, BLEND_ALPHA, 255),
      Centred(320, 225, "2.2", kTitle + 0, BLEND_ALPHA, 63),
      Centred(400, 225, "2.2", kTitle + 1, BLEND_ALPHA, 63),
      Centred(480, 225, "2.2", kTitle + 2, BLEND_ALPHA, 63),
  };
  EXPECT_EQ(Draws(), want);
}

TEST_F(CutIn, DeclarationInMidCourseWithPortraitsUpToStageFive) {
  Declaration(3, 1, 60);  // e = 82
  // The stage picture for banner b is stage-cut entry b + 2, so banner 1 gives kStageCut + 3. The
  // boss name cell is kBossName + banner.
  const int name = kStageCut + 2 + 1;
  const std::vector<std::string> want = {
      Rect(0, 450, BLACK, BLEND_MUL_ALPHA, 255),
      Rect(0, 450, WHITE, BLEND_INV_DEST, 255),
      Stretched(0, 450, kOverlay + 6, BLEND_MUL_ALPHA, 16),
      Centred(400, 225, "1.017", kStageCut + 0, BLEND_ALPHA, 255),
      Centred(400, 225, "1.017", kStageCut + 7, BLEND_ALPHA, 99),
      Centred(400, 225, "1", name, BLEND_ALPHA, 255),
      Centred(645, 80, "1", kBossName + 1, BLEND_NONE, 255),
  };
  EXPECT_EQ(Draws(), want);

  stageNumber = 6;
  std::vector<std::string> noPortraits = want;
  // Erasing [3, 5) removes exactly the two stage-cut portrait draws, indices 3 and 4, and keeps
  // the rest in order.
  noPortraits.erase(noPortraits.begin() + 3, noPortraits.begin() + 5);
  EXPECT_EQ(Draws(), noPortraits);

  // A name outside the stage's table draws nothing; the rest still draws.
  stageNumber = 1;
  // The draw count stays the same: the name draw at index 5 is still made, with the NO_IMAGE
  // handle, and the portrait at index 4 is unchanged.
  bossPhaseRows[3].bannerIndex = 200;
  const std::vector<std::string> draws = Draws();
  ASSERT_EQ(draws.size(), want.size());
  EXPECT_EQ(draws[5], Centred(400, 225, "1", NO_IMAGE, BLEND_ALPHA, 255));
  EXPECT_EQ(draws[4], want[4]);
}

TEST_F(CutIn, DeclarationTitleCellsByStageAndRow) {
  struct Case {
    int stage, row;
    std::vector<int> cells;  // 3 at x 320.., 4 at x 280..
  };
  const Case cases[] = {
      {0, 0, {0, 0, 0}},    {0, 1, {0, 1, 2}}, {2, 2, {0, 0, 0}},    {3, 2, {0, 1, 3}},
      {3, 5, {9, 7, 8, 0}}, {4, 0, {0, 1, 2}}, {4, 4, {9, 7, 8, 0}}, {5, 2, {0, 1, 4}},
      {6, 0, {0, 1, 2}},    {6, 1, {7, 8, 0}}, {6, 2, {0, 0, 0}},    {9, 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    stageNumber = c.stage;
    // Timer 120 gives title cells at scale 1.14 and full amount. Banner 0 makes the row the only
    // thing that varies between cases.
    Declaration(c.row, 0, 120);
    std::vector<std::string> want;
    // Cells are spaced 80 apart and centred on 400: three at 320, 400, 480, four at 280, 360, 440,
    // 520.
    const int left = c.cells.size() == 4 ? 280 : 320;
    for (size_t i = 0; i < c.cells.size(); ++i)
      want.push_back(Centred(left + 80 * static_cast<int>(i), 225, "1.14", kTitle + c.cells[i], BLEND_ALPHA, 255));
    std::vector<std::string> titles;
    for (const std::string& d : Draws())
      if (d.find(",730") != std::string::npos) titles.push_back(d);
    EXPECT_EQ(titles, want) << "stage " << c.stage << " row " << c.row;
    // The boss slot is cleared so the next case starts with no running declaration; rows set by
    // earlier cases keep their kind.
    activeSpecials[BOSS_SPECIAL_SLOT] = ActiveSpecial{};
  }
}

TEST_F(CutIn, SuperDuringADeclarationShowsOnlyTheSuper) {
  // With both running, no draw may use a stage-cut handle (71xx) or a boss-name handle (75xx).
  Declaration(1, 1, 60);
  Super(0, 50);
  for (const std::string& d : Draws()) {
    EXPECT_EQ(d.find(",71"), std::string::npos) << d;  // no stage picture
    EXPECT_EQ(d.find(",75"), std::string::npos) << d;  // no declaration name
  }
}

}  // namespace
