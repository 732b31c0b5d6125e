// The stage results: the grades and points of the ten categories at their
// boundaries, the stage records they improve, the attack variety, the
// screen's timeline and hand-over back to the stage clear, and what its rows
// draw (read from the draw-call trace on the test data set).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/results.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/draw_trace.h"
#include "support/stage_harness.h"

namespace {

struct GradeCase {
  int stage, category;
  int64_t value;
  int grade;
  uint32_t points;
};

TEST(ResultGrades, EachCategoryAtItsBoundaries) {
  const GradeCase cases[] = {
      // time against c = 21600 (stage 0)
      {0, 0, 21599, 3, 5000},
      {0, 0, 0, 3, 10400},
      {0, 0, 21600, 2, 5000},
      {0, 0, 26999, 2, 3500},
      {0, 0, 27000, 1, 3500},
      {0, 0, 32400, 0, 2000},
      {0, 0, 43200, 0, 0},
      {0, 0, 43201, 0, 0},
      // retries: none 5000, seven and more 0
      {3, 1, 0, 3, 5000},
      {3, 1, 2, 2, 3500},
      {3, 1, 4, 1, 2000},
      {3, 1, 5, 0, 1250},
      {3, 1, 7, 0, 0},
      {3, 1, 255, 0, 0},
      // damage dealt against u = 120000
      {0, 2, 120000, 3, 5000},
      {0, 2, 170000, 3, 6000},
      {0, 2, 90000, 2, 3500},
      {0, 2, 60000, 1, 2000},
      {0, 2, 59999, 0, 1999},
      {0, 2, 0, 0, 0},
      {0, 2, -5, 0, 0},
      // damage taken against b = 500, S = 750
      {0, 3, 0, 3, 6500},
      {0, 3, 500, 3, 5000},
      {0, 3, 1250, 2, 3500},
      {0, 3, 2000, 1, 2000},
      {0, 3, 2001, 0, 1998},
      {0, 3, 3500, 0, 0},
      {0, 3, 3501, 0, 0},
      {0, 3, 4294967296LL, 0, 0},
      // ley lines in per mille
      {0, 4, 1000, 3, 5000},
      {0, 4, 999, 2, 4994},
      {0, 4, 750, 2, 3500},
      {0, 4, 400, 1, 2000},
      {0, 4, 399, 0, 1995},
      {6, 4, LeyLinePermille(6, 1), 3, 5000},
      {1, 4, LeyLinePermille(1, 3), 0, 1875},
      // attack kinds against g = 0 (stage 0) and g = 2 (stage 5)
      {0, 5, 20, 3, 5000},
      {0, 5, 19, 2, 4625},
      {0, 5, 16, 2, 3500},
      {0, 5, 8, 1, 2000},
      {0, 5, 7, 0, 1750},
      {5, 5, 22, 3, 5000},
      {5, 5, 21, 2, 4625},
      // variety: 9999 is too few uses; above 1000 nothing (no wrap)
      {0, 6, 0, 3, 8000},
      {0, 6, 200, 3, 5000},
      {0, 6, 320, 2, 3500},
      {0, 6, 500, 1, 2000},
      {0, 6, 501, 0, 1996},
      {0, 6, 1000, 0, 0},
      {0, 6, 1200, 0, 0},
      {0, 6, 9999, 0, 0},
      // event finishes against g = 2 (stage 2), 0 on stage 6
      {2, 7, 22, 3, 5000},
      {2, 7, 18, 2, 3500},
      {2, 7, 10, 1, 2000},
      {2, 7, 9, 0, 1800},
      {6, 7, 20, 3, 5000},
      // category 8
      {0, 8, 20, 3, 5000},
      {0, 8, 100, 3, 9000},
      {0, 8, 16, 2, 3500},
      {0, 8, 0, 0, 0},
      // the B/A ratio, up to values far past the 32-bit wrap
      {0, 9, 800, 3, 5000},
      {0, 9, 1000, 3, 6500},
      {0, 9, 600, 2, 3500},
      {0, 9, 300, 1, 2000},
      {0, 9, 299, 0, 1495},
      {0, 9, 2863312, 3, 21473840},
      {0, 9, 65535000, 3, 491511500},
      // the last stage's own bases
      {6, 0, 10799, 3, 5000},
      {6, 2, 20000, 3, 5000},
      {6, 3, 800, 3, 5000},
  };
  for (const GradeCase& c : cases) {
    const CategoryGrade g = GradeCategoryValue(c.stage, c.category, c.value);
    EXPECT_EQ(g.grade, c.grade) << "stage " << c.stage << " category " << c.category << " value " << c.value;
    EXPECT_EQ(g.points, c.points) << "stage " << c.stage << " category " << c.category << " value " << c.value;
  }
}

TEST(ResultGrades, AttackVariety) {
  struct Case {
    std::map<int, uint16_t> uses;
    std::vector<int> learned;
    int32_t variety;
  };
  const Case cases[] = {
      {{{3, 9}}, {}, 9999},                              // fewer than ten counted uses
      {{{3, 9}, {12, 50}}, {}, 9999},                    // 12 is not counted before its skill
      {{{3, 10}, {4, 10}}, {}, 530},                     // mean 2.5: sqrt(2 x 7.5^2) / 20 x 1000
      {{{3, 10}, {4, 10}, {12, 5}, {5, 100}}, {}, 544},  // a used attack adds its spread, learned or not
      {{{3, 10}, {4, 10}, {12, 5}}, {3}, 418},           // once learned it is counted too
      {{{3, 9}, {12, 50}}, {3}, 737},
  };
  for (const Case& c : cases) {
    uint16_t uses[32] = {};
    uint8_t learned[12] = {};
    for (const auto& [attack, n] : c.uses) uses[attack] = n;
    for (int s : c.learned) learned[s] = 1;
    EXPECT_EQ(ComputeAttackVariety(uses, learned), c.variety);
  }
}

// The stage's tallies, set by hand.
void SetTallies(int32_t time, uint8_t retries, int32_t dealt, int32_t taken, int tapped, int kinds, int32_t variety,
                uint16_t finishes, uint16_t countC, uint16_t a, uint16_t b) {
  stageTimeFrames = time;
  stageRetries = retries;
  EDAMAGE_SUM = dealt;
  damageTaken = taken;
  ResetGlobal(chimyakuTapped);
  for (int i = 0; i < tapped; ++i) chimyakuTapped[i] = 1;
  ResetGlobal(attackUseCounts);
  for (int i = 0; i < kinds; ++i) attackUseCounts[i] = 1;
  attackVariety = variety;
  eventFinishCount = finishes;
  resultCountC = countC;
  resultCountA = a;
  resultCountB = b;
}

// The ten category fields of a record, in category order.
std::vector<uint32_t> RecordFields(const StageRecord& r) {
  return {r.bestTime,        r.bestRetries, r.bestDamageDealt,   r.bestDamageTaken, r.bestChimyaku,
          r.bestAttackKinds, r.bestVariety, r.bestEventFinishes, r.bestCountC,      r.bestRatioBA};
}

void ScoreAll() {
  for (int c = 0; c < kResultCategories; ++c) ScoreResultCategory(c, 1);
}

struct ResultRecords : ::testing::Test {
  void SetUp() override { ResetGameState(); }
};

TEST_F(ResultRecords, FirstClearWritesAndLaterRunsOnlyImprove) {
  stageNumber = 1;
  SetTallies(30000, 0, 100000, 0, 4, 12, 300, 5, 7, 10, 5);
  ScoreAll();
  const StageRecord& r = playData.stageRecords[0][1];
  // time, retries + 1, dealt, taken + 1, ley lines, kinds, variety + 1, finishes, count C, ratio
  EXPECT_EQ(RecordFields(r), (std::vector<uint32_t>{30000, 1, 100000, 1, 500, 12, 301, 5, 7, 500}));
  EXPECT_EQ(stageResultPoints[1], 5000u);

  // Worse in every direction: nothing changes.
  SetTallies(40000, 3, 90000, 200, 2, 10, 400, 4, 6, 10, 4);
  ScoreAll();
  EXPECT_EQ(RecordFields(r), (std::vector<uint32_t>{30000, 1, 100000, 1, 500, 12, 301, 5, 7, 500}));

  // Better wherever it can be.
  SetTallies(20000, 0, 150000, 0, 8, 20, 100, 30, 40, 10, 9);
  ScoreAll();
  EXPECT_EQ(RecordFields(r), (std::vector<uint32_t>{20000, 1, 150000, 1, 1000, 20, 101, 30, 40, 900}));

  // Grading alone leaves the records and the points alone.
  SetTallies(10000, 0, 300000, 0, 8, 32, 50, 60, 60, 10, 10);
  stageResultPoints[0] = 7;
  EXPECT_EQ(ScoreResultCategory(0, 0), 3);
  EXPECT_EQ(stageResultPoints[0], 7u);
  EXPECT_EQ(r.bestTime, 20000u);

  // Categories 8 and 9 are the record's 16-bit field at 34 and 32-bit at 36.
  std::vector<uint8_t> bytes(kPlayDataBytes);
  EncodePlayData(playData, bytes.data());
  const size_t at = 40 + 116 * 1;
  EXPECT_EQ(bytes[at + 34] | bytes[at + 35] << 8, 40);
  EXPECT_EQ(bytes[at + 36] | bytes[at + 37] << 8 | bytes[at + 38] << 16 | uint32_t{bytes[at + 39]} << 24, 900u);
}

// ---------------------------------------------------------------------------
// The screen, driven headless on the test data set
// ---------------------------------------------------------------------------

class ResultsScreen : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
    playData = PlayData{};
    stageNumber = 1;
    gameState = STATE_STAGE_RESULTS;
    stageClearFrames = 310;
    SetTallies(21599, 0, 120000, 500, 8, 20, 200, 21, 21, 10, 8);
    ResetGlobal(attackUseCounts);
    attackUseCounts[3] = 10;
    attackUseCounts[4] = 10;  // variety 530
  }
  static void Step(bool decide) {
    holdButton1 = decide ? 1 : 0;
    RunStageResults();
    holdButton1 = 0;
  }
};

TEST_F(ResultsScreen, TimelineAndHandOver) {
  score = 1000;
  ALL_TIME = 5;
  ALL_SCORE = 7;
  Step(false);
  const uint32_t total = stageResultPoints[10];
  EXPECT_EQ(attackVariety, 530);
  // Stage 1: time 6800, retries 5000, dealt 4538, taken 5250, ley lines 5000,
  // two attack kinds 444, variety 530 1880, finishes, count and ratio 5000.
  EXPECT_EQ(total, 43912u);
  EXPECT_EQ(playData.stageRecords[0][1].bestPoints, total);
  EXPECT_EQ(resultsFrames, 1);
  EXPECT_EQ(resultsCountUp, 1);

  // Decide is ignored before frame 30, then moves on to the right column.
  while (resultsFrames < 30) {
    Step(true);
    ASSERT_EQ(resultsPhase, 0);
  }
  Step(true);
  EXPECT_EQ(resultsPhase, 1);
  EXPECT_EQ(resultsFrames, 151);
  // Before 180 decide does nothing; from 180 it finishes the count.
  while (resultsFrames < 180) Step(true);
  EXPECT_EQ(resultsFrames, 180);
  Step(true);
  EXPECT_EQ(resultsFrames, 263);
  // Waiting never leaves.
  for (int i = 0; i < 400; ++i) Step(false);
  EXPECT_EQ(gameState, STATE_STAGE_RESULTS);
  EXPECT_EQ(resultsCountUp, 461);
  Step(true);
  EXPECT_EQ(gameState, STATE_STAGE);
  EXPECT_EQ(stageClearFrames, 500);
  EXPECT_EQ(resultsPhase, 0);
  EXPECT_EQ(resultsFrames, 1);
  EXPECT_EQ(whiteFlashFrames, 30);
  EXPECT_EQ(whiteFlashDuration, 30);
  // The run's totals rose once.
  EXPECT_EQ(score, static_cast<int32_t>(1000 + total));
  EXPECT_EQ(ALL_TIME, 5u + 21599u);
  EXPECT_EQ(ALL_SCORE, 7u + total);
}

TEST_F(ResultsScreen, MovesOnByItselfAtFrame100) {
  Step(false);
  while (resultsFrames < 100) Step(false);
  EXPECT_EQ(resultsPhase, 0);
  Step(false);
  EXPECT_EQ(resultsPhase, 1);
  EXPECT_EQ(resultsFrames, 151);
}

// Draws of the frame at `frame` (the screen scored on a first frame before).
std::string NameResultImage(Handle h) {
  static const std::pair<const char*, int> rows[] = {
      {"font_11", ROW_FONT_11}, {"font_23", ROW_FONT_23}, {"font_25", ROW_FONT_25}};
  for (const auto& [name, row] : rows)
    for (int cell = 0; cell < 12; ++cell)
      if (CatalogueImage(row, cell).handle == h && h > 0) return std::string(name) + ":" + std::to_string(cell);
  for (int d = 0; d < 10; ++d)
    if (numberGlyphsLarge[d].handle == h && h > 0) return "large:" + std::to_string(d);
  for (int g = 0; g < 67; ++g)
    if (numberGlyphs[g].handle == h && h > 0) return "digit";
  return "";
}

std::vector<TracedDraw> DrawsAtFrame(int frame, int phase) {
  RunStageResults();
  resultsPhase = phase;
  resultsFrames = frame - 1;
  SetDrawTraceEnabled(true);
  RunStageResults();
  std::vector<TracedDraw> draws = TracedDraws(NameResultImage);
  SetDrawTraceEnabled(false);
  return draws;
}

std::vector<TracedDraw> Named(const std::vector<TracedDraw>& draws, const std::string& prefix) {
  std::vector<TracedDraw> out;
  for (const TracedDraw& d : draws)
    if (d.image.rfind(prefix, 0) == 0) out.push_back(d);
  return out;
}

TEST_F(ResultsScreen, BadgesByRowAndStageZerosDimmedRow) {
  for (int stage : {0, 1}) {
    stageNumber = stage;
    resultsFrames = 0;
    const std::vector<TracedDraw> draws = DrawsAtFrame(250, 1);
    std::vector<std::pair<int, int>> badges;
    for (const TracedDraw& d : Named(draws, "font_23"))
      if (d.blend == BLEND_ALPHA && d.amount == 255) badges.emplace_back(d.args[0], d.args[1]);
    std::vector<std::pair<int, int>> expected;
    for (int j = 0; j < 5; ++j) expected.emplace_back(355, 125 + 52 * j);
    for (int j = 0; j < 5; ++j)
      if (!(stage == 0 && j == 3)) expected.emplace_back(755, 125 + 52 * j);
    EXPECT_EQ(badges, expected) << "stage " << stage;

    // Category 8's row (right column, row 3, y 291).
    int labelAlpha = -1, units = 0, numbers = 0;
    for (const TracedDraw& d : draws) {
      if (d.image == "font_11:8") labelAlpha = d.amount;
      if (d.image == "font_25:2" && d.args[0] == 693 && d.args[1] == 292) units += 1;
      if ((d.image == "digit" || d.image.rfind("large:", 0) == 0) && d.args[0] > 400 && d.args[1] >= 270 &&
          d.args[1] <= 300)
        numbers += 1;
    }
    EXPECT_EQ(labelAlpha, stage == 0 ? 64 : 255);
    EXPECT_EQ(units, 1);
    if (stage == 0)
      EXPECT_EQ(numbers, 0);
    else
      EXPECT_GT(numbers, 0);
  }
}

// The total's digits (the opaque copy at y 402), read right to left.
std::string TotalShown(const std::vector<TracedDraw>& draws) {
  std::string digits;
  for (const TracedDraw& d : Named(draws, "large:"))
    if (d.args[1] == 402 && d.blend == BLEND_ALPHA && d.amount == 255) digits.insert(digits.begin(), d.image.back());
  return digits;
}

TEST_F(ResultsScreen, TotalCountsUpFromFrame230) {
  RunStageResults();
  stageResultPoints[10] = 12345;
  EXPECT_EQ(TotalShown(DrawsAtFrame(229, 1)), "0");
  EXPECT_EQ(TotalShown(DrawsAtFrame(246, 1)), "61725");  // 123450 x 16 / 32
  EXPECT_EQ(TotalShown(DrawsAtFrame(262, 1)), "123450");
}

}  // namespace
