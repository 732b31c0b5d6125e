// The pause menu driven headless with scripted hold counters over a running
// stage: its input delays, the ways out (retire, give up, continue), the
// tutorial pages and their shortcut from a notice, the shop's prices and
// offers, the equipment page, and the tutorial notices.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "platform/handles.h"
#include "platform/image_prefetch.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/draw_trace.h"
#include "support/stage_harness.h"

namespace {

// The menu's raw hold counters. A value of 1 is the first frame of a press, and larger values
// stand for a longer hold, as the page-repeat test feeds them.
int32_t* const kHolds[] = {&holdUp,      &holdDown,    &holdLeft,    &holdRight,
                           &holdButton1, &holdButton2, &holdButton3, &holdButton7};

void ClearHolds() {
  for (int32_t* h : kHolds) *h = 0;
}

// One menu frame with nothing held.
void Idle(int frames = 1) {
  // Every counter is cleared first, so a hold left by an earlier step cannot be read as held
  // during the waiting frames.
  ClearHolds();
  for (int i = 0; i < frames; ++i) RunPauseMenu();
}

// One menu frame with a hold counter at `value` (1: the first frame of a press).
void Press(int32_t& hold, int value = 1) {
  // The other counters are zeroed so exactly one button is seen, and all are zeroed again
  // afterwards so the following Idle or Press starts from nothing held.
  ClearHolds();
  hold = value;
  // Sound flags are cleared just before the frame, so Played reports what this single menu frame
  // triggered.
  ClearSoundsPlayedThisFrame();
  RunPauseMenu();
  ClearHolds();
}

// Meaningful right after a Press, which clears the flags before its one frame; Idle does not clear
// them.
bool Played(int id) { return sePlayedThisFrame[id] != 0; }

// Used only to check that a save was written; the tests unlink the file first, so an old copy
// cannot satisfy it.
bool FileExists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// Every test starts in story stage 1 with tutorial notices on, after 40 stage frames so the stage
// state is reached. Style 0 and the default equipment are restored so that shop and equipment
// tests cannot leak changes into each other.
class PauseMenu : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
    ClearScriptedInput();
    SetSaveDefaults();
    tutorialPopupsOn = 1;
    EnterStageDirect(1, 0, GAME_MODE_STORY, 1);
    RunStageFrames(40);
    ASSERT_EQ(gameState, STATE_STAGE);
    player.style = 0;
    for (int s = 0; s < 4; ++s) {
      equippedMoves[s] = kDefaultEquippedMoves[s];
      equippedSupers[s] = kDefaultEquippedSupers[s];
    }
  }
  // Tracing is switched off here too, so a test that fails while tracing does not leave it on for
  // the next one.
  void TearDown() override { SetDrawTraceEnabled(false); }
  // Opens the menu and waits out the opening's input delay.
  static void OpenMenu() {
    // Sixteen idle frames bring the page counter to 16. The input delay test shows that a press on
    // that frame is still ignored and the next one acts, so the caller's first Press counts.
    SetPauseMenu(0);
    Idle(16);
    ASSERT_EQ(pausePageFrames, 16);
  }
  // The page `page` entered from the main page's item, input ready.
  static void OpenPage(int item) {
    // The item is written straight into the cursor rather than stepped to, then confirmed. The
    // sixteen idle frames wait out the new page's delay the same way OpenMenu does.
    OpenMenu();
    pauseItem = static_cast<uint8_t>(item);
    Press(holdButton1);
    Idle(16);
  }
  // The question page `page` (10 or 20) with `item` chosen, `frames` on it.
  static void OpenQuestion(int page, int item, int frames) {
    // Page, item and frame count are set directly, skipping navigation, so a test can place its
    // press just before or after the 32-frame answer wait.
    SetPauseMenu(0);
    pausePage = static_cast<uint8_t>(page);
    pauseItem = static_cast<uint8_t>(item);
    pausePageFrames = frames;
  }
};

TEST_F(PauseMenu, OpeningAndClosingSetTheirState) {
  popupActive[0] = 1;
  // Number 6 maps to no tutorial page, so opening must leave channel 1 off. Compare the notice
  // test, where number 3 opens it with page 15.
  popupNumber[0] = 6;  // no tutorial page
  captureZoomRequest = 0;
  SetPauseMenu(0);
  EXPECT_EQ(stagePaused, 1);
  EXPECT_EQ(pausePage, 0);
  EXPECT_EQ(captureZoomRequest, 1);
  EXPECT_EQ(popupActive[1], 0);

  // Each case sets a buff time of 7 before closing. Closing in stage 1 with no charge on the
  // current style sets 192 and clears the used flag, while a charge of 5 or stage 0 brings the
  // buff time to 0.
  struct Case {
    int stage, charge, buff;
  } cases[] = {{1, 0, 192}, {1, 5, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    stageNumber = c.stage;
    player.styleCharge[player.style] = static_cast<uint16_t>(c.charge);
    player.styleBuffTime = 7;
    player.styleBuffUsed = 1;
    // The stage is paused again before each close, so the expected 0 proves this SetPauseMenu(1)
    // cleared it.
    stagePaused = 1;
    SetPauseMenu(1);
    EXPECT_EQ(stagePaused, 0);
    EXPECT_EQ(player.styleBuffTime, c.buff) << c.stage << " " << c.charge;
    if (c.buff != 0) EXPECT_EQ(player.styleBuffUsed, 0);
  }
}

TEST_F(PauseMenu, InputWaitsSixteenFramesAfterAPageChangeAndEightAfterAReturn) {
  SetPauseMenu(0);
  Idle(15);
  Press(holdButton1);  // the 16th frame: still ignored
  EXPECT_EQ(pausePage, 0);
  Press(holdButton1);
  EXPECT_EQ(pausePage, 1);
  // The change happens on the 17th frame, and the new page's counter restarts at 1 on that same
  // frame. So 14 idle frames plus the next press make the 16th, ignored, frame again.
  EXPECT_EQ(pausePageFrames, 1);
  Idle(14);
  Press(holdButton2);
  EXPECT_EQ(pausePage, 1);
  Press(holdButton2);
  ASSERT_EQ(pausePage, 0);
  EXPECT_EQ(pauseItem, 0);
  // A return starts the counter at -7 and resets the cursor. After six idle frames and the ignored
  // press (eight frames in all) it reads 24, already past the 16 the page-change wait needs, so
  // the next Down moves the cursor.
  EXPECT_EQ(pausePageFrames, -7);
  Idle(6);
  Press(holdDown);  // the 8th frame since the return: ignored, then 24
  EXPECT_EQ(pauseItem, 0);
  EXPECT_EQ(pausePageFrames, 24);
  Press(holdDown);
  EXPECT_EQ(pauseItem, 1);
}

TEST_F(PauseMenu, MainPageCursorSkipsTheShopInTheExtraModes) {
  // Story moves through items 0 to 4 with wrap-around both ways, and ENBU steps over item 1, the
  // shop, going down from 0 or up from 2. Practice wraps from 4 to 0, and every move sets the
  // slide counter to 11.
  struct Case {
    uint8_t mode;
    int32_t* hold;
    int from, to;
  } cases[] = {
      {GAME_MODE_STORY, &holdDown, 0, 1}, {GAME_MODE_STORY, &holdUp, 2, 1}, {GAME_MODE_STORY, &holdUp, 0, 4},
      {GAME_MODE_ENBU, &holdDown, 0, 2},  {GAME_MODE_ENBU, &holdUp, 2, 0},  {GAME_MODE_PRACTICE, &holdDown, 4, 0},
  };
  for (const Case& c : cases) {
    gameMode = c.mode;
    OpenMenu();
    pauseItem = static_cast<uint8_t>(c.from);
    Press(*c.hold);
    EXPECT_EQ(pauseItem, c.to) << int(c.mode) << " from " << c.from;
    EXPECT_EQ(pauseItemSlide, 11);
  }
}

TEST_F(PauseMenu, RetireAndContinueAnswersWaitThirtyTwoFrames) {
  struct Case {
    // Page 10 asks about retiring and page 20 about continuing. On page 10, yes (item 1) at frame
    // 31 is ignored and at 32 leads to page 11, while item 0 at frame 20 already returns to the
    // main page. On page 20, item 0 leads to 22 and item 1 to 21 once 32 frames have passed.
    int page, item, frames, after;
  } cases[] = {{10, 1, 31, 10}, {10, 1, 32, 11}, {10, 0, 20, 0}, {20, 0, 31, 20}, {20, 0, 32, 22}, {20, 1, 32, 21}};
  for (const Case& c : cases) {
    OpenQuestion(c.page, c.item, c.frames);
    Press(holdButton1);
    EXPECT_EQ(pausePage, c.after) << c.page << " item " << c.item << " at " << c.frames;
  }
}

TEST_F(PauseMenu, RetiringFromTheStoryWritesBothSavesAndReachesTheTitle) {
  // Both story saves are removed first, so FileExists can only pass if this retire wrote them.
  unlink("Data/playdata.sav");
  unlink("Data/playdata3.sav");
  defeatScoreTally = 77;
  OpenQuestion(10, 1, 40);
  Press(holdButton1);
  ASSERT_EQ(pausePage, 11);
  // Fourteen idle frames keep the stage paused. The fifteenth is where the unpause, the leave
  // request, the tally reset and the save writes all show up.
  Idle(14);
  EXPECT_EQ(stagePaused, 1);
  Idle(1);
  EXPECT_EQ(stagePaused, 0);
  EXPECT_EQ(leaveStageRequested, 1);
  EXPECT_EQ(defeatScoreTally, 0);
  EXPECT_EQ(freshRunFlag, 1);
  EXPECT_TRUE(FileExists("Data/playdata.sav"));
  EXPECT_TRUE(FileExists("Data/playdata3.sav"));
  // One stage frame acts on the leave request and lands on the title.
  RunStageFrames(1);
  EXPECT_EQ(gameState, STATE_TITLE);
}

TEST_F(PauseMenu, RetiringFromAnExtraModeZeroesTheExhibitionAndReachesTheModeMenu) {
  // An ENBU stage replaces the story stage from SetUp, and it also needs 40 frames to reach the
  // stage state before the menu opens.
  EnterStageDirect(5, 6, GAME_MODE_ENBU, 1);
  RunStageFrames(40);
  unlink("Data/playdata2.sav");
  enbuResultDamage = 1234;
  enbuHitCount = 56;
  OpenQuestion(10, 1, 40);
  Press(holdButton1);
  // Sixteen idle frames cover the retire page's wait. After them the exhibition's damage and hit
  // totals are zeroed and only the extra-mode save is checked.
  Idle(16);
  EXPECT_EQ(enbuResultDamage, 0u);
  EXPECT_EQ(enbuHitCount, 0u);
  EXPECT_TRUE(FileExists("Data/playdata2.sav"));
  RunStageFrames(1);
  EXPECT_EQ(gameState, STATE_MODE_MENU);
}

TEST_F(PauseMenu, GivingUpReachesTheRetireState) {
  // Giving up is item 1 of page 20. Page 21 holds the stage for 63 idle frames and switches to the
  // retire state on the 64th, with G_TIME reset and the stage unpaused.
  OpenQuestion(20, 1, 40);
  Press(holdButton1);
  ASSERT_EQ(pausePage, 21);
  Idle(63);
  EXPECT_EQ(gameState, STATE_STAGE);
  Idle(1);
  EXPECT_EQ(gameState, STATE_RETIRE);
  EXPECT_EQ(G_TIME, 0);
  EXPECT_EQ(stagePaused, 0);
}

TEST_F(PauseMenu, ContinuingRestartsTheAreaOnceAndCountsTheCredit) {
  // A count of 3 rises to 4 on both counters, while 255 stays at 255 rather than wrapping to 0.
  struct Case {
    uint8_t before, after;
  } cases[] = {{3, 4}, {255, 255}};
  for (const Case& c : cases) {
    stageRetries = ALL_CREDIT = c.before;
    OpenQuestion(20, 0, 40);
    Press(holdButton1);
    ASSERT_EQ(pausePage, 22);
    // The call log brackets only the 16 frames after the answer, so a count of 1 shows the area is
    // entered exactly once and not once per frame.
    StartCallLog();
    Idle(16);
    StopCallLog();
    EXPECT_EQ(CallCount("EnterStage"), 1);
    EXPECT_EQ(stagePaused, 0);
    EXPECT_EQ(stageRetries, c.after);
    EXPECT_EQ(ALL_CREDIT, c.after);
    EXPECT_EQ(freshRunFlag, 1);
    // Two stage frames let the restarted area run before the next case opens the menu on it.
    RunStageFrames(2);
  }
}

TEST_F(PauseMenu, ANoticeOnScreenLeadsStraightToItsTutorialPageAndBackSilently) {
  popupActive[0] = 1;
  // Opening copies the notice to channel 1 with its tutorial page number 15. After the 16-frame
  // wait plus one frame, the menu is on page 3 showing that page without any button press.
  popupNumber[0] = 3;  // tutorial page 15
  SetPauseMenu(0);
  EXPECT_EQ(popupActive[1], 1);
  EXPECT_EQ(popupNumber[1], 15);
  Idle(16);
  Idle(1);
  EXPECT_EQ(pausePage, 3);
  EXPECT_EQ(pauseTutorialPage, 15);
  Idle(16);
  // Cancelling after the page's wait returns to the main page on item 2 with the return delay of
  // -7. It also closes the channel 1 notice and plays no cancel sound, unlike the shop's refusals.
  Press(holdButton2);
  EXPECT_EQ(pausePage, 0);
  EXPECT_EQ(pauseItem, 2);
  EXPECT_EQ(pausePageFrames, -7);
  EXPECT_EQ(popupActive[1], 0);
  EXPECT_FALSE(Played(SE_CANCEL));
}

TEST_F(PauseMenu, TutorialPagesWrapRepeatAndReplaceTheirPicture) {
  // Entered from main item 2, the pages start at 1 with the picture ready at once while loads are
  // not held. Left from 1 wraps to 19, and Right from 19 back to 1.
  OpenPage(2);
  ASSERT_EQ(pausePage, 3);
  EXPECT_EQ(pauseTutorialPage, 1);
  EXPECT_FALSE(IsHandleLoading(topicPicture));
  int w = 0, h = 0;
  EXPECT_EQ(GetImageSize(topicPicture, &w, &h), 0);
  Press(holdLeft);
  EXPECT_EQ(pauseTutorialPage, 19);
  Press(holdRight);
  EXPECT_EQ(pauseTutorialPage, 1);

  // Held: the first frame, then every eighth frame after 12.
  std::vector<int> turns;
  // Each Press writes the count for that frame, so the loop imitates one hold growing from 1 to 40
  // and records the counts at which the page changed.
  for (int held = 1; held <= 40; ++held) {
    const int before = pauseTutorialPage;
    Press(holdRight, held);
    if (pauseTutorialPage != before) turns.push_back(held);
  }
  EXPECT_EQ(turns, (std::vector<int>{1, 17, 25, 33}));

  // Forty more page turns leave the number of live image handles unchanged, so each new picture
  // releases the one it replaces.
  const int images = CountLiveHandles(HandleKind::Image);
  for (int k = 0; k < 40; ++k) Press(holdRight);
  EXPECT_EQ(CountLiveHandles(HandleKind::Image), images);
  // Button 7 leaves the tutorial pages straight back to the main page on item 2.
  Press(holdButton7);
  EXPECT_EQ(pausePage, 0);
  EXPECT_EQ(pauseItem, 2);
}

TEST_F(PauseMenu, TutorialPageShowsTheDotsWhileItsPictureLoadsThenThePicture) {
  // Loaded in the background and held there until the test lets it go.
  SetAsyncImageLoads(1);
  // Loads are held, so three frames in a row are certain to see the picture still loading.
  HoldAsyncImageLoads(1);
  OpenPage(2);
  ASSERT_EQ(pausePage, 3);
  EXPECT_EQ(IsHandleLoading(topicPicture), 1);
  // Dots and picture drawn by one frame of the page.
  auto frame = [] {
    SetDrawTraceEnabled(true);
    Idle(1);
    int dots = 0, pictures = 0;
    // Only the topic picture is named, so any other image drawn counts as neither dots nor
    // picture.
    for (const TracedDraw& d : TracedDraws([](Handle h) { return std::string(h == topicPicture ? "page" : ""); })) {
      dots += d.op == "DrawCircleShape";
      pictures += d.image == "page";
    }
    SetDrawTraceEnabled(false);
    return std::pair{dots, pictures};
  };
  // While loading, each frame draws six circles and no picture. Once the load is released and
  // finished, the picture is drawn once and the circles stop.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), std::pair(6, 0));
  HoldAsyncImageLoads(0);
  WaitAsyncImageLoads();
  EXPECT_EQ(frame(), std::pair(0, 1));
  int w = 0, h = 0;
  EXPECT_EQ(GetImageSize(topicPicture, &w, &h), 0);
  EXPECT_GT(w, 0);
  // Loads go back to immediate so later tests get their pictures at once.
  SetAsyncImageLoads(0);
}

// ---- The shop and the equipment page ------------------------------------------

class PauseShop : public PauseMenu {
 protected:
  void SetUp() override {
    // Each shop test starts from the initial skill unlocks in the save data.
    PauseMenu::SetUp();
    SetInitialSkills(playData.skills);
  }
  // Opens shop list `item` (0 moves, 1 skills, 2 supers) with the cursor on `cursor`.
  static void OpenShopList(int item, int cursor) {
    // The shop is page 2, reached from main item 1. Its item picks the list and makes the
    // sub-level item + 1, and the cursor is then set directly to an entry code (moves) or index
    // (skills, supers).
    OpenPage(1);
    ASSERT_EQ(pausePage, 2);
    pauseItem = static_cast<uint8_t>(item);
    Press(holdButton1);
    ASSERT_EQ(pauseSubLevel, item + 1);
    pauseListCursor = cursor;
  }
  // Decide on the list entry, then yes; true when it was bought.
  static bool TryBuy() {
    // If the first press opens no confirmation, the entry was refused. Otherwise Right moves to
    // yes, since a press on the default answer is the "no" the follow-up test uses, and the last
    // press buys.
    Press(holdButton1);
    if (pauseConfirmOpen == 0) return false;
    Press(holdRight);
    Press(holdButton1);
    return true;
  }
};

TEST_F(PauseShop, RefusalsAndPrices) {
  SkillUnlocks& s = playData.skills;
  // Moves 51 and 53 are refused as learned and as not offered even with 50000 score. Move 52 costs
  // 7500 and super 2 costs 7000, both paid down to exactly 0, while skill 3 is refused at 8999.
  struct Case {
    const char* name;
    int list, cursor;
    int32_t score;
    bool bought;
    int32_t left;
  } cases[] = {
      {"learned already", 0, 51, 50000, false, 50000}, {"not offered", 0, 53, 50000, false, 50000},
      {"one short", 0, 52, 7499, false, 7499},         {"exact price", 0, 52, 7500, true, 0},
      {"skill one short", 1, 3, 8999, false, 8999},    {"super exact", 2, 2, 7000, true, 0},
  };
  for (const Case& c : cases) {
    // Unlocks are reset each case, so one purchase cannot change the next case's outcome.
    SetInitialSkills(s);
    score = c.score;
    OpenShopList(c.list, c.cursor);
    const bool opened = TryBuy();
    EXPECT_EQ(opened, c.bought) << c.name;
    EXPECT_EQ(score, c.left) << c.name;
    // Every refusal plays the cancel sound and leaves the score untouched.
    if (!c.bought) EXPECT_TRUE(Played(SE_CANCEL)) << c.name;
  }
  // Super 2, bought in the last case, stays learned after the loop.
  EXPECT_EQ(s.spLearned[2], 1);

  // The free moves, once offered and not yet learned.
  for (int code : {51, 54, 60, 63}) {
    // Moves 51, 54, 60 and 63 sell for 0 once offered and unlearned. Their learned flag is indexed
    // by code minus 51.
    SetInitialSkills(s);
    s.stLearned[code - 51] = 0;
    score = 0;
    OpenShopList(0, code);
    EXPECT_TRUE(TryBuy()) << code;
    EXPECT_EQ(s.stLearned[code - 51], 1) << code;
    EXPECT_EQ(score, 0) << code;
  }
}

TEST_F(PauseShop, PurchasesOfferTheirFollowUps) {
  SkillUnlocks& s = playData.skills;
  // Enough score for every purchase here, so only the offering rules decide what is bought.
  // Unlocks are not reset between purchases, so follow-ups accumulate.
  score = 1000000;
  OpenShopList(0, 52);
  ASSERT_TRUE(TryBuy());
  EXPECT_EQ(s.stAvailable[2], 1);  // the move's chain goes on

  // Buying skill 3 is what offers skill 4.
  OpenShopList(1, 3);
  EXPECT_EQ(s.skAvailable[4], 0);
  ASSERT_TRUE(TryBuy());
  EXPECT_EQ(s.skAvailable[4], 1);

  // Buying super 3 alone leaves 7 unoffered. After super 4 is also bought, 7, 8 and 9 are all
  // offered, but 10 is not.
  OpenShopList(2, 3);
  ASSERT_TRUE(TryBuy());
  EXPECT_EQ(s.spAvailable[7], 0);  // one of 3..6 is not enough
  pauseListCursor = 4;
  ASSERT_TRUE(TryBuy());
  EXPECT_EQ(s.spAvailable[7] + s.spAvailable[8] + s.spAvailable[9], 3);
  EXPECT_EQ(s.spAvailable[10], 0);

  // The answer "no" keeps everything.
  const int32_t before = score;
  pauseListCursor = 5;
  // The first press opens the confirmation, and the second, with the answer left on its default,
  // declines.
  Press(holdButton1);
  ASSERT_EQ(pauseConfirmOpen, 1);
  Press(holdButton1);
  EXPECT_EQ(s.spLearned[5], 0);
  EXPECT_EQ(score, before);
}

TEST_F(PauseShop, ListsWrapAndScroll) {
  // The moves list holds codes 51 to 68 and the skills list indexes 0 to 11, both with nine rows
  // showing. Scroll 9 shows 60 to 68, so wrapping from 68 goes to 51 at scroll 0 and back, and
  // stepping from 59, the ninth row, to 60 scrolls by one. The skills list's last scroll is 3, and
  // moving up from 3 on the top row scrolls to 2.
  struct Case {
    int item, cursor, scroll;
    int32_t* hold;
    int wantCursor, wantScroll;
  } cases[] = {
      {0, 68, 9, &holdDown, 51, 0}, {0, 51, 0, &holdUp, 68, 9},  {0, 59, 0, &holdDown, 60, 1},
      {1, 0, 0, &holdUp, 11, 3},    {1, 11, 3, &holdDown, 0, 0}, {1, 3, 3, &holdUp, 2, 2},
  };
  for (const Case& c : cases) {
    OpenShopList(c.item, c.cursor);
    pauseListScroll = c.scroll;
    Press(*c.hold);
    EXPECT_EQ(pauseListCursor, c.wantCursor) << c.item << " " << c.cursor;
    EXPECT_EQ(pauseListScroll, c.wantScroll) << c.item << " " << c.cursor;
  }
}

TEST_F(PauseShop, EquipmentEquipsOnlyLearnedEntries) {
  // Main item 0 leads to the equipment page 1. Its item 1 opens the moves list with the cursor on
  // the code equipped in slot 0.
  OpenPage(0);
  ASSERT_EQ(pausePage, 1);
  pauseItem = 1;
  Press(holdButton1);
  ASSERT_EQ(pauseSubLevel, 1);
  EXPECT_EQ(pauseListCursor, 51);
  pauseListCursor = 52;  // not learned
  // Confirming an unlearned entry keeps the list open and leaves the slot as it was.
  Press(holdButton1);
  EXPECT_EQ(pauseSubLevel, 1);
  EXPECT_EQ(equippedMoves[0], 51);
  pauseListCursor = 54;
  // A learned entry closes the list and writes the code to the live slot, to the save data and to
  // the player's current move.
  Press(holdButton1);
  EXPECT_EQ(pauseSubLevel, 0);
  EXPECT_EQ(equippedMoves[0], 54);
  EXPECT_EQ(playData.equippedMoves[0], 54);
  EXPECT_EQ(player.moveCode, 54);

  // The supers list on item 2 follows the same rule, with supers counted by index from 0.
  pauseItem = 2;
  Press(holdButton1);
  ASSERT_EQ(pauseSubLevel, 2);
  pauseListCursor = 5;  // not learned
  Press(holdButton1);
  EXPECT_EQ(equippedSupers[0], 0);
  pauseListCursor = 1;
  Press(holdButton1);
  EXPECT_EQ(equippedSupers[0], 1);
  EXPECT_EQ(playData.equippedSupers[0], 1);
}

TEST_F(PauseShop, StyleChangeOnTheMainPageChangesTheMoveShown) {
  OpenMenu();
  // Right steps style 0 to 1, records 0 as the previous style and switches the current move to
  // style 1's equipped code from SetUp. Left twice goes 1, 0, then wraps to 3.
  Press(holdRight);
  EXPECT_EQ(player.style, 1);
  EXPECT_EQ(player.prevStyle, 0);
  EXPECT_EQ(player.moveCode, 54);
  Press(holdLeft);
  Press(holdLeft);
  EXPECT_EQ(player.style, 3);
  EXPECT_EQ(player.moveCode, 63);

  SetDrawTraceEnabled(true);
  Idle(1);
  // The move's name picture is the ROW_FONT_12 entry at code minus 51, and the check wants it
  // drawn with 555 as its first argument.
  const Handle name = CatalogueImage(ROW_FONT_12, 63 - 51).handle;
  bool shown = false;
  for (const TracedDraw& d : TracedDraws([](Handle h) { return std::to_string(h); }))
    shown = shown || (d.image == std::to_string(name) && d.args[0] == 555);
  SetDrawTraceEnabled(false);
  EXPECT_TRUE(shown);
}

// ---- Tutorial notices -------------------------------------------------------------

TEST_F(PauseMenu, NoticesOpenOnlyForKnownNumbersAndChannelOneIgnoresTheSwitch) {
  // Numbers 40 and -1 open no notice on either channel. With the switch off, channel 0 stays
  // closed while channel 1 still opens for number 3, storing its page 15, but not for 6, which has
  // no page.
  OpenTutorialPopup(0, 40);
  OpenTutorialPopup(1, 40);
  OpenTutorialPopup(0, -1);
  EXPECT_EQ(popupActive[0] + popupActive[1], 0);
  tutorialPopupsOn = 0;
  OpenTutorialPopup(0, 3);
  EXPECT_EQ(popupActive[0], 0);
  OpenTutorialPopup(1, 6);  // no page
  EXPECT_EQ(popupActive[1], 0);
  OpenTutorialPopup(1, 3);
  EXPECT_EQ(popupActive[1], 1);
  EXPECT_EQ(popupNumber[1], 15);
  tutorialPopupsOn = 1;
  OpenTutorialPopup(0, 12);
  // With the shown notice at frame 200, a second one on the same channel takes over and restarts
  // the count at 0.
  popupFrames[0] = 200;
  OpenTutorialPopup(0, 13);  // a newer notice replaces the shown one
  EXPECT_EQ(popupNumber[0], 13);
  EXPECT_EQ(popupFrames[0], 0);
}

// Labels the notice's frame and mark pictures so the trace can tell them from other draws; every
// other handle gets an empty name.
std::string NameTutorialImage(Handle h) {
  if (h == CatalogueImage(ROW_TUTO_00, 0).handle) return "frame";
  if (h == CatalogueImage(ROW_TUTO_03, 0).handle) return "mark";
  return "";
}

TEST_F(PauseMenu, NoticeFadesInWithItsMarkOnlyWithAPage) {
  // The frame's blend amount is 96 at frame 15, 192 at 300 and 96 again at 585. Number 6, which
  // has no tutorial page, draws the frame without the mark.
  struct Case {
    int number;
    int t;
    int frameAlpha;
    bool mark;
  } cases[] = {{3, 15, 96, true}, {6, 15, 96, false}, {3, 300, 192, true}, {3, 585, 96, true}};
  for (const Case& c : cases) {
    popupActive[0] = 1;
    popupNumber[0] = static_cast<uint8_t>(c.number);
    popupFrames[0] = static_cast<uint16_t>(c.t);
    SetDrawTraceEnabled(true);
    // Called directly rather than through a menu frame, so the traced draws come from the notice
    // alone.
    DrawTutorialPopup();
    // Staying at -1 when the frame is never drawn makes a missing draw fail instead of matching.
    int frameAlpha = -1;
    bool mark = false;
    for (const TracedDraw& d : TracedDraws(NameTutorialImage)) {
      if (d.image == "frame") frameAlpha = d.amount;
      if (d.image == "mark") mark = true;
    }
    SetDrawTraceEnabled(false);
    EXPECT_EQ(frameAlpha, c.frameAlpha) << c.number << " at " << c.t;
    EXPECT_EQ(mark, c.mark) << c.number << " at " << c.t;
  }
}

TEST_F(PauseMenu, TheOpeningFrameDrawsNothing) {
  // Only the first frame after opening must draw nothing; the second runs untraced, and the third
  // must draw something.
  SetPauseMenu(0);
  SetDrawTraceEnabled(true);
  Idle(1);
  const size_t opening = TracedDraws([](Handle) { return std::string(); }).size();
  SetDrawTraceEnabled(false);
  EXPECT_EQ(opening, 0u);
  Idle(1);
  SetDrawTraceEnabled(true);
  Idle(1);
  const size_t third = TracedDraws([](Handle) { return std::string(); }).size();
  SetDrawTraceEnabled(false);
  EXPECT_GT(third, 0u);
}

}  // namespace
