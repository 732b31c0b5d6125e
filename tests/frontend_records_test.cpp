// The records screens on the test data set: paging (silent, wrapping), the
// first page, back to the screen they came from, which badges a page shows
// (read from the draw-call trace), the normal difficulty's records after a
// hard boss rush, and saves full of 0xFF bytes paged through under the
// sanitizers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "platform/input.h"
#include "platform/trace.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/draw_trace.h"
#include "support/stage_harness.h"

namespace {

constexpr int KEY_Z = 44, KEY_X = 45;

class Records : public StageTest {
 public:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
    playData = PlayData{};
    extraData = ExtraData{};
    playData.clearCount = 1;
    configData.seLevel = 10;
  }
  // One frame of a screen with the menu counters as given.
  static void Frame(void (*screen)(), int left = 0, int right = 0, int back = 0) {
    holdLeft = left;
    holdRight = right;
    holdButton2 = back;
    ClearSoundsPlayedThisFrame();
    screen();
    holdLeft = holdRight = holdButton2 = 0;
  }
  static bool AnySound() {
    for (uint8_t played : sePlayedThisFrame)
      if (played) return true;
    return false;
  }
};

TEST_F(Records, PagesWrapSilentlyAndBackReturns) {
  struct Case {
    const char* what;
    int32_t state;
    void (*screen)();
    int32_t* page;
    int firstPage, pages;
    int32_t backTo;
  };
  const Case cases[] = {
      {"stage records", STATE_RECORDS, RunStageRecords, &stageNumber, 6, 7, STATE_TITLE},
      {"extra records", STATE_EXTRA_RECORDS, RunExtraRecords, &extraRecordsPage, 0, 3, STATE_MODE_MENU},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    gameState = c.state;
    *c.page = 3;
    Frame(c.screen);
    EXPECT_EQ(*c.page, c.firstPage);
    EXPECT_EQ(recordsSlide, 23);
    EXPECT_EQ(recordsFrames, 1);
    // Left from the first page goes to the one before it, right back and on.
    const int pages = c.pages;
    Frame(c.screen, 1, 0);
    EXPECT_EQ(*c.page, (c.firstPage + pages - 1) % pages);
    EXPECT_EQ(recordsSlide, 23);
    EXPECT_FALSE(AnySound());
    Frame(c.screen, 0, 1);
    Frame(c.screen, 0, 1);
    EXPECT_EQ(*c.page, (c.firstPage + 1) % pages);
    EXPECT_EQ(recordsSlide, -23);
    EXPECT_FALSE(AnySound());
    for (int i = 0; i < 30; ++i) Frame(c.screen);
    EXPECT_EQ(recordsSlide, 0);
    const int32_t timeBefore = G_TIME;
    Frame(c.screen, 0, 0, 1);
    EXPECT_EQ(gameState, c.backTo);
    EXPECT_EQ(recordsFrames, 0);
    EXPECT_EQ(recordsSlide, 0);
    EXPECT_EQ(G_TIME, timeBefore);
    EXPECT_TRUE(sePlayedThisFrame[SE_CANCEL]);
  }
}

TEST_F(Records, BackFromTheExtraRecordsLandsOnItsModeMenuEntry) {
  gameState = STATE_MODE_MENU;
  G_TIME = 40;
  modeMenuCursor = 4;
  modeMenuFadeFrames = 0;
  awardBannerPending = 0;
  gameMode = GAME_MODE_STORY;
  SetScriptedKey(KEY_Z, 1);
  RunMainLoopIteration();
  SetScriptedKey(KEY_Z, 0);
  EXPECT_EQ(gameState, STATE_EXTRA_RECORDS);
  RunStageFrames(3);
  EXPECT_EQ(extraRecordsPage, 0);
  PressKey(KEY_X);
  EXPECT_EQ(gameState, STATE_MODE_MENU);
  EXPECT_EQ(modeMenuCursor, 4);
}

std::string NameBadge(Handle h) {
  for (int grade = 0; grade < 4; ++grade)
    if (h > 0 && CatalogueImage(ROW_FONT_23, grade).handle == h) return "grade:" + std::to_string(grade);
  return "";
}

// The grades of the opaque badges one frame of the stage records draws.
std::vector<std::string> BadgesDrawn() {
  SetDrawTraceEnabled(true);
  Records::Frame(RunStageRecords);
  std::vector<std::string> out;
  for (const TracedDraw& d : TracedDraws(NameBadge))
    if (!d.image.empty() && d.blend == BLEND_ALPHA) out.push_back(d.image);
  SetDrawTraceEnabled(false);
  return out;
}

TEST_F(Records, BadgesOnlyOnAStillPageAndOnlyForHeldRecords) {
  StageRecord& best = playData.stageRecords[DIFFICULTY_NORMAL][1];
  best = StageRecord{.bestPoints = 30000,
                     .bestTime = 20000,
                     .bestRetries = 1,
                     .bestDamageDealt = 200000,
                     .bestDamageTaken = 1,
                     .bestChimyaku = 1000,
                     .bestAttackKinds = 30,
                     .bestVariety = 1,
                     .bestEventFinishes = 40,
                     .bestCountC = 40,
                     .bestRatioBA = 900};
  playData.stageRecords[DIFFICULTY_NORMAL][0] = best;
  gameState = STATE_RECORDS;
  Frame(RunStageRecords);
  Frame(RunStageRecords, 0, 1);  // stage 0, sliding
  Frame(RunStageRecords, 0, 1);  // stage 1, sliding
  ASSERT_EQ(stageNumber, 1);
  EXPECT_TRUE(BadgesDrawn().empty());
  for (int i = 0; i < 24; ++i) Frame(RunStageRecords);
  EXPECT_EQ(BadgesDrawn(), std::vector<std::string>(10, "grade:3"));

  // Stage 0 dims its category-8 row: no badge there.
  Frame(RunStageRecords, 1, 0);
  for (int i = 0; i < 24; ++i) Frame(RunStageRecords);
  EXPECT_EQ(BadgesDrawn(), std::vector<std::string>(9, "grade:3"));

  // After a hard boss rush the pages still show the normal records.
  difficulty = DIFFICULTY_HARD;
  EXPECT_EQ(BadgesDrawn().size(), 9u);
  difficulty = DIFFICULTY_NORMAL;

  // A stage never cleared: no time, retries, damage-taken or variety badges;
  // the others grade their zeros.
  Frame(RunStageRecords, 0, 1);
  Frame(RunStageRecords, 0, 1);
  Frame(RunStageRecords, 0, 1);
  ASSERT_EQ(stageNumber, 3);
  for (int i = 0; i < 24; ++i) Frame(RunStageRecords);
  EXPECT_EQ(BadgesDrawn(), std::vector<std::string>(6, "grade:0"));
  for (int c = 0; c < 10; ++c) EXPECT_GE(GradeRecord(c), 0);
}

TEST_F(Records, SavesOfAllOnesPageThroughBothScreens) {
  const std::vector<uint8_t> ones(kPlayDataBytes, 0xFF), extraOnes(kExtraDataBytes, 0xFF);
  DecodePlayData(ones.data(), playData);
  DecodeExtraData(extraOnes.data(), extraData);
  for (int c = 0; c < 10; ++c)
    for (int stage : {0, 5, 6}) {
      stageNumber = stage;
      const int grade = GradeRecord(c);
      EXPECT_GE(grade, 0);
      EXPECT_LE(grade, 3);
    }
  using Screen = void (*)();
  const std::pair<int32_t, Screen> screens[] = {{STATE_RECORDS, RunStageRecords},
                                                {STATE_EXTRA_RECORDS, RunExtraRecords}};
  for (const auto& [state, screen] : screens) {
    gameState = state;
    recordsFrames = 0;
    Frame(screen);
    for (int page = 0; page < 8; ++page) {
      Frame(screen, 0, 1);
      for (int i = 0; i < 24; ++i) Frame(screen);
    }
    EXPECT_EQ(gameState, state);
  }
}

}  // namespace
