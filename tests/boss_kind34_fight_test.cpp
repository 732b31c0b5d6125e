// The stage-4 boss on the test data set: its sheets, the cells drawn from
// another row, and the opening through the stage frame from the slam into
// the serpent ride with its real segments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/boss.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "platform/log.h"
#include "stage/map.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/boss_harness.h"
#include "support/spawn_queries.h"
#include "support/stage_harness.h"
#include "wrap/spawn_calls.h"

namespace {

bool InAction(int a) { return Boss().state == ENEMY_ACTION && Boss().action == a; }
int wantedAction = 0;

int RocksThrown() { return EffectCalls("SpawnMovingEffect", 15, 1); }

struct Kind34Fight : StageTest {
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
  }
};

TEST_F(Kind34Fight, StageFourCutsTheSheetsOfRows0To17) {
  std::vector<std::string> log;
  ASSERT_TRUE(EnterBossAreaLogging(4, &log));
  ExpectNoLogLines(log, "Error", "Enemy");
  ASSERT_EQ(Boss().kind, KIND_BOSS_STAGE4);
  EXPECT_EQ(mapWidthPx, 1600) << "the declaration puts the character at x 408 of a 1,600-px arena";
  const int slot = kindMotionSlot[KIND_BOSS_STAGE4];
  EXPECT_EQ(slot, 13);
  ExpectBossSheetsCut(slot, 18, 24);
}

// The landing and the hover are drawn from other rows; the drawing puts the
// action back.
TEST_F(Kind34Fight, CellsFromOtherRowsAreDrawnAndTheActionRestored) {
  ASSERT_TRUE(EnterBossArea(4));
  struct Case {
    uint8_t state, landTimer;
    uint16_t pattern;
    int32_t time;
    int action, drawn, cell;
  };
  for (const Case& c : {Case{ENEMY_NORMAL, 9, 0, 3, 0, 2, 15}, Case{ENEMY_NORMAL, 1, 0, 3, 0, 2, 17},
                        Case{ENEMY_AIRBORNE, 0, 6, 7, 2, 16, 6}}) {
    SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " pattern " << c.pattern);
    EnemySlot& b = Boss();
    b.state = c.state;
    b.action = static_cast<uint8_t>(c.action);
    b.landTimer = c.landTimer;
    b.pattern = c.pattern;
    b.airborne = c.state == ENEMY_AIRBORNE ? 1 : 0;
    b.E_TIME = c.time;
    b.hidden = 0;
    DrawEnemies();
    EXPECT_EQ(b.action, c.action);
    EXPECT_EQ(b.drawnAction, c.drawn);
    EXPECT_EQ(b.spriteFrame, c.cell);
  }
}

// The battle opens with the slam: the take-off at 12, the hang from 36 to
// 43, the plunge at 44, the rocks at 52 and the fall through the floor; at
// 150 the ride starts row 0 and raises the sixteen segments, head in slot
// 16; the boss stays hidden and untouchable for the first 59 ticks.
TEST_F(Kind34Fight, TheOpeningSlamFallsThroughTheFloorIntoTheRide) {
  ASSERT_TRUE(EnterBossArea(4));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return Boss().state == ENEMY_AIRBORNE; }, 200));
  EXPECT_EQ(Boss().pattern, 3);
  int32_t before = Boss().E_TIME;
  while (Boss().airborne == 0 && Boss().state == ENEMY_AIRBORNE) {
    before = Boss().E_TIME;
    StepBossFramesSafely(1);
  }
  EXPECT_EQ(before, 12) << "take-off";
  ClearSpawnCalls();
  for (int guard = 0; guard < 400 && Boss().state == ENEMY_AIRBORNE; ++guard) {
    const int32_t t = Boss().E_TIME;
    StepBossFramesSafely(1);
    if (Boss().E_TIME == t) continue;  // a frame that was not a tick
    if (t >= 36 && t <= 43) EXPECT_EQ(Boss().E_DY, 0) << "hanging at " << t;
    if (t == 44) EXPECT_EQ(Boss().E_DY, 6);
    if (t == 51) EXPECT_EQ(RocksThrown(), 0);
    if (t == 52) EXPECT_EQ(RocksThrown(), 16);
    if (t == 80) EXPECT_GT(Boss().E_Y, 544) << "through the floor";
  }
  ASSERT_TRUE(InAction(6));
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 300));
  EXPECT_EQ(BossPhase().rowIndex, 0);
  std::vector<int> variants;
  for (const SpawnCall& c : SpawnCallsOf("SpawnEnemy")) variants.push_back(static_cast<int>(c.args[5]));
  ASSERT_EQ(variants.size(), 16u);
  for (int s = 1; s <= 16; ++s) {
    EXPECT_EQ(variants[s - 1], 16 - s);
    EXPECT_EQ(enemySlots[s].kind, KIND_CHAIN_SEGMENT) << "slot " << s;
  }
  // The cut-in of the row freezes the game; the ride goes on after it.
  ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhaseRunsFreely() && Boss().E_TIME >= 3; }, 400));
  for (int guard = 0; guard < 400 && Boss().E_TIME < 60; ++guard) {
    EXPECT_EQ(Boss().hidden, 1) << "at " << Boss().E_TIME;
    if (Boss().E_Y > 500) EXPECT_GT(Boss().guard, 0);
    StepBossFramesSafely(1);
  }
  StepBossFramesSafely(2);
  EXPECT_EQ(Boss().hidden, 0) << "seated on the head";
  EXPECT_TRUE(InAction(6));
  EXPECT_EQ(Boss().pattern, 0) << "the first ride rises at the side";
}

// A phase broken with the boss back on its feet (its segments freed by the
// break): the think hands the fight on to the next row and its action (the
// body form raises its segments as the row starts). Outside the story mode
// the wait before the fourth row is short.
TEST_F(Kind34Fight, TheBreaksHandOnToTheNextRows) {
  ASSERT_TRUE(EnterBossArea(4, GAME_MODE_BOSS_RUSH));
  struct Case {
    int phasesLeft, perfect, action, row, segments;
  };
  for (const Case& c : {Case{3, 0, 8, 1, 0}, Case{2, 0, 11, 2, 22}, Case{1, 1, 12, 3, 0}}) {
    SCOPED_TRACE(testing::Message() << "phasesLeft " << c.phasesLeft << " perfect " << c.perfect);
    EnemySlot& b = Boss();
    b.state = ENEMY_NORMAL;
    b.action = 0;
    b.airborne = 0;
    b.E_LIFE = 0;
    b.E_TIME = 0;
    b.phasesLeft = static_cast<uint8_t>(c.phasesLeft);
    for (int s = 1; s <= 22; ++s) enemySlots[s] = EnemySlot{};
    BossPhase() = ActiveSpecial{};  // the row broken, its cut-in and freeze over
    freezeFrames = 0;
    perfectPhaseCount = c.perfect;
    ASSERT_TRUE(StepBossFramesSafelyUntil([] { return BossPhase().active != 0; }, 1200));
    EXPECT_EQ(BossPhase().rowIndex, c.row);
    wantedAction = c.action;
    ASSERT_TRUE(StepBossFramesSafelyUntil([] { return InAction(wantedAction); }, 400)) << "the row's action";
    int segments = 0;
    for (int s = 1; s <= 22; ++s) segments += enemySlots[s].kind == KIND_CHAIN_SEGMENT ? 1 : 0;
    EXPECT_EQ(segments, c.segments);
  }
}

}  // namespace
