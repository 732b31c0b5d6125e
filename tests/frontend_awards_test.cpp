// Awards, their banners, the extra-mode result screens and the gallery on the
// test data set: which awards each screen grants and in what order, the bonus
// pages they open, the banner sequence and its save, the result screens'
// figures, banners and fade back to the mode menu, and the gallery's grid and
// bonus-page viewer (read from the draw-call trace where it is about drawing).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frontend/awards.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "platform/handles.h"
#include "platform/image_prefetch.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/draw_trace.h"
#include "support/stage_harness.h"

namespace {

bool FileExists(const char* path) { return access(path, F_OK) == 0; }

// Collects the nonzero slots of awardQueue in slot order, so a zero slot counts as empty and the
// result is the granted award ids in the order their banners will play.
std::vector<int> Queue() {
  std::vector<int> out;
  for (uint8_t id : awardQueue)
    if (id != 0) out.push_back(id);
  return out;
}

// Each SetUp starts the harness, loads the menu resources, empties the extra-mode save data and
// fixes the power and both sound levels; tests call SetUp again to reset the state between cases.
class Awards : public StageTest {
 public:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
    LoadResources(RESOURCE_MODE_MENUS);
    extraData = ExtraData{};
    power = 4500;
    configData.seLevel = 10;
    configData.bgmLevel = 10;
  }
  static void Release() { holdUp = holdDown = holdLeft = holdRight = holdButton1 = holdButton2 = 0; }
  // One frame of a screen with a counter held at 1 (pressed on this frame).
  static void Frame(void (*screen)(), int32_t* pressed = nullptr) {
    // Clears every counter first, so only the counter the caller names is held on this frame.
    Release();
    if (pressed != nullptr) *pressed = 1;
    // Empties the per-frame sound flags, so sePlayedThisFrame afterwards shows only what this
    // frame played.
    ClearSoundsPlayedThisFrame();
    // The clock is advanced before the screen runs, so a screen entered with G_TIME 0 sees 1 on
    // its first frame.
    G_TIME += 1;
    screen();
    // Releases again, so a held counter does not carry into code that runs between frames.
    Release();
  }
};

// ---- The queue and the bonus pages ---------------------------------------------

TEST_F(Awards, GrantQueuesNewAwardsOnceAndOpensAPageEveryFifth) {
  // Granting the same award twice queues it only once, and ids 41 and 0 queue nothing, so the
  // queue ends up holding only 3.
  GrantAward(3);
  GrantAward(3);
  GrantAward(41);
  GrantAward(0);
  EXPECT_EQ(Queue(), std::vector<int>{3});
  // Award ids are 1-based and awards[] is 0-based, so award 3 is recorded in awards[2].
  EXPECT_EQ(extraData.awards[2], 1);

  // Pages open by count: 5 opens page 0, 39 seven pages, the 40th page 7.
  struct Case {
    int earned;
    int pagesOpen;
  };
  // The open-page count is the earned count divided by 5, rounded down: 4 gives 0, 5 gives 1, 39
  // gives 7 and 40 gives 8.
  for (const Case c : {Case{4, 0}, Case{5, 1}, Case{39, 7}, Case{40, 8}}) {
    extraData = ExtraData{};
    ClearExtraRunTallies();
    for (int id = 1; id <= c.earned; ++id) {
      // The queue holds 16 ids, and a full queue refuses grants, so it is emptied before it fills
      // and every id up to the count is still granted.
      if (Queue().size() == 16) ClearExtraRunTallies();
      GrantAward(id);
    }
    int open = 0;
    for (uint8_t page : extraData.bonusPages) open += page;
    EXPECT_EQ(open, c.pagesOpen) << c.earned << " awards";
    // Checks that the highest page opened, at index pagesOpen − 1, is set; when no page is open it
    // checks that page 0 is still shut.
    EXPECT_EQ(extraData.bonusPages[c.pagesOpen > 0 ? c.pagesOpen - 1 : 0], c.pagesOpen > 0 ? 1 : 0);
  }

  // A full queue grants nothing; pages never lock again.
  extraData.bonusPages[7] = 1;
  extraData.awards[0] = 0;
  // Filling every slot with a nonzero id makes the queue full, so GrantAward(1) must leave award 1
  // unearned.
  for (uint8_t& id : awardQueue) id = 9;
  GrantAward(1);
  EXPECT_EQ(extraData.awards[0], 0);
  EXPECT_EQ(extraData.bonusPages[7], 1);
}

// ---- The rules --------------------------------------------------------------

void PracticeEverything() {
  // Marks every practice attack as used and gives counts high enough for all eight practice
  // awards.
  std::fill(std::begin(extraData.practiceAttacksUsed), std::end(extraData.practiceAttacksUsed), 1);
  extraData.practiceAttackCount = 10;
  extraData.practiceDefeatCount = 10;
  extraData.practiceQuipCount = 5;
}

TEST_F(Awards, EachScreenGrantsWhatItsTalliesEarnInBannerOrder) {
  struct Case {
    const char* what;
    void (*tallies)();
    AwardScreen screen;
    std::vector<int> granted;
  };
  // Each case pairs a tally setup with the queue it must produce. Boss rush grants are not in
  // ascending order: 25, 26 and 28 to 39 come first, then 27 and 31 to 34.
  const Case cases[] = {
      {"practice, all", PracticeEverything, AWARDS_PRACTICE, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"practice, one special move missing, few quips",
       [] {
         PracticeEverything();
         // Unusing attack 68 and dropping to four quips removes awards 4 and 8 from the full
         // practice set.
         extraData.practiceAttacksUsed[68] = 0;
         extraData.practiceQuipCount = 4;
       },
       AWARDS_PRACTICE,
       {1, 2, 3, 5, 6, 7}},
      {"exhibition, big run",
       [] {
         extraData.enbuPlays = 1;
         enbuResultDamage = 30000;
         enbuHitCount = 199;
         enbuDamageNoSuper = 18000;
         longestJuggle = 480;
         enbuJuggleDamage = 10000;
         enbuGroundDamage = 17999;
         enbuDamageNoLauncher = 20000;
         std::fill(std::begin(enbuAttackGroupsUsed), std::end(enbuAttackGroupsUsed), 1);
         burstJumpCount = 3;
         enbuBoostChainDamage = 8000;
         power = 499;
         superSwitchCount = 2;
         cancelSlowAttacks[2] = 40;
         enbuLauncherJumpDamage = 8000;
       },
       AWARDS_EXHIBITION,
       {9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 21, 22, 23, 24}},
      {"exhibition, nothing but the play", [] { extraData.enbuPlays = 1; }, AWARDS_EXHIBITION, {9}},
      {"boss rush, cleared on normal",
       [] {
         extraData.bossRushPlays = 1;
         bossRushStage[0] = 6;
         bossRushPerfectPhases[0] = 28;
         bossRushDamageTaken[0] = 500;
         bossRushSpellTime[0] = 35999;
         PARAM1 = 60;
         PARAM2 = 100;
         rushLastPhases = 5;
         rushSupers = 10;
         rushSuperPhaseEnds = 6;
       },
       AWARDS_BOSS_RUSH,
       {25, 26, 28, 29, 30, 35, 36, 37, 38, 39, 27, 31, 32, 33, 34}},
      {"boss rush, not cleared: only what any run earns",
       [] {
         extraData.bossRushPlays = 1;
         bossRushStage[0] = 5;
         bossRushPerfectPhases[0] = 28;
         rushLastPhases = 3;
       },
       AWARDS_BOSS_RUSH,
       {25, 27, 31}},
      {"boss rush, cleared on hard: its own play count, award 40",
       [] {
         // A hard clear is counted in its own play tally and earns award 40 only; with 1501 damage
         // taken and a 54000 spell time, no other award is granted.
         difficulty = DIFFICULTY_HARD;
         extraData.bossRushPlays = 1;
         extraData.bossRushHardPlays = 1;
         bossRushStage[1] = 6;
         bossRushDamageTaken[1] = 1501;
         bossRushSpellTime[1] = 54000;
         bossRushTechniqueUsed = 1;
         // 300 grasping hits stop at 255: not "100 or fewer".
         for (int i = 0; i < 300; ++i) IncrementCapped(PARAM2);
       },
       AWARDS_BOSS_RUSH,
       {25, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs again inside the loop, so each case starts from an empty save and an empty queue.
    SetUp();
    c.tallies();
    GrantScreenAwards(c.screen);
    EXPECT_EQ(Queue(), c.granted);
    // Earned awards are never queued again.
    ClearExtraRunTallies();
    c.tallies();
    GrantScreenAwards(c.screen);
    EXPECT_TRUE(Queue().empty());
  }
  // Only the last case touched PARAM2, and 300 capped increments leave it at 255.
  EXPECT_EQ(PARAM2, 255);
}

// ---- Banners after practice ----------------------------------------------------

TEST_F(Awards, PracticeBannersPlayReadAndSaveOnce) {
  // Nothing new: saved at once and the menu is free on the next frame.
  unlink("Data/playdata2.sav");
  // A return of 1 means the menu may go on. With nothing new, the save is written at once and no
  // banner starts.
  EXPECT_EQ(RunUnlockBanners(), 1);
  EXPECT_TRUE(FileExists("Data/playdata2.sav"));
  EXPECT_EQ(awardBannerIndex, 0);

  // Two new awards: a banner each, read for 48 frames, then one save.
  SetUp();
  // These two counts earn two practice awards, which are later read back as awards[5] and
  // awards[6], that is ids 6 and 7.
  extraData.practiceAttackCount = 10;
  extraData.practiceDefeatCount = 10;
  unlink("Data/playdata2.sav");
  ClearSoundsPlayedThisFrame();
  // The first call starts banner 1 at its frame 1 and returns 0 while a banner is showing.
  EXPECT_EQ(RunUnlockBanners(), 0);
  EXPECT_EQ(awardBannerIndex, 1);
  EXPECT_EQ(awardBannerFrames, 1);
  int enter2 = 0;
  // Frames 2 to 49 are the reading time. Decide is held on every one of them yet ignored, and
  // SE_ENTER2 plays only once, on frame 2.
  for (int frame = 2; frame <= 49; ++frame) {
    ClearSoundsPlayedThisFrame();
    holdButton1 = 1;  // decide is ignored while the banner is read
    EXPECT_EQ(RunUnlockBanners(), 0);
    enter2 += sePlayedThisFrame[SE_ENTER2];
    if (frame == 2) {
      EXPECT_EQ(sePlayedThisFrame[SE_ENTER2], 1);
    }
  }
  EXPECT_EQ(enter2, 1);
  EXPECT_EQ(awardBannerIndex, 1);
  holdButton1 = 1;
  // After 49 frames, decide moves on to banner 2, and the save is still not written.
  EXPECT_EQ(RunUnlockBanners(), 0);  // 49 frames read: on to the second
  EXPECT_EQ(awardBannerIndex, 2);
  EXPECT_FALSE(FileExists("Data/playdata2.sav"));
  // The second banner is read for 49 frames with decide released; the decide that follows ends the
  // sequence, and that is the only save.
  for (int i = 0; i < 49; ++i) {
    holdButton1 = 0;
    RunUnlockBanners();
  }
  holdButton1 = 1;
  EXPECT_EQ(RunUnlockBanners(), 1);
  holdButton1 = 0;
  EXPECT_EQ(awardBannerIndex, 0);
  EXPECT_EQ(awardBannerFrames, 0);
  ASSERT_TRUE(FileExists("Data/playdata2.sav"));
  ExtraData saved{};
  // ReadSaveFile loads into the global extraData, which is then copied out so the checks read what
  // the file held.
  ReadSaveFile("Data\\playdata2.sav", SAVE_EXTRA_DATA);
  saved = extraData;
  EXPECT_EQ(saved.awards[5], 1);
  EXPECT_EQ(saved.awards[6], 1);
}

// ---- Result screens ------------------------------------------------------------

struct ResultScreen {
  const char* what;
  int32_t state;
  void (*run)();
};

TEST_F(Awards, ResultScreensGoFromFiguresThroughBannersToTheModeMenu) {
  const ResultScreen screens[] = {{"exhibition", STATE_ENBU_RESULTS, RunEnbuResults},
                                  {"boss rush", STATE_BOSS_RUSH_RESULTS, RunBossRushResults}};
  for (const ResultScreen& s : screens) {
    SCOPED_TRACE(s.what);
    SetUp();
    // Both play counts are set, so whichever result screen runs grants its own play award as the
    // one queued entry.
    extraData.enbuPlays = 1;
    extraData.bossRushPlays = 1;
    gameState = s.state;
    G_TIME = 0;
    Frame(s.run);
    ASSERT_EQ(Queue().size(), 1u);  // the play's award
    // Keeps the results music handle, so the change to the menu music can be seen at the end.
    const Handle resultsMusic = bgmHandle;
    // Up to G_TIME 60 the figures are showing, and a held decide starts no banner.
    for (int t = 2; t <= 60; ++t) Frame(s.run, &holdButton1);
    EXPECT_EQ(awardBannerIndex, 0);
    Frame(s.run, &holdButton1);  // G_TIME 61
    EXPECT_EQ(awardBannerIndex, 1);
    for (int i = 0; i < 48; ++i) Frame(s.run, &holdButton1);
    EXPECT_EQ(awardBannerIndex, 1);
    // The file is removed just before the last decide, so its absence and then its presence show
    // exactly when the save happens.
    unlink("Data/playdata2.sav");
    Frame(s.run, &holdButton1);
    // Index 99 marks the fade-out after the last banner.
    EXPECT_EQ(awardBannerIndex, 99);
    // For 60 fade frames the state stays put and nothing is written. The 61st frame switches to
    // the mode menu, resets the clock and saves.
    for (int i = 0; i < 60; ++i) Frame(s.run);
    EXPECT_EQ(gameState, s.state);
    EXPECT_FALSE(FileExists("Data/playdata2.sav"));
    Frame(s.run);
    EXPECT_EQ(gameState, STATE_MODE_MENU);
    EXPECT_EQ(G_TIME, 0);
    EXPECT_EQ(awardBannerIndex, 0);
    EXPECT_TRUE(FileExists("Data/playdata2.sav"));
    EXPECT_NE(bgmHandle, resultsMusic);  // the menu music
  }
}

TEST_F(Awards, ANothingRunFadesStraightOutAndFoldsTheClearOnce) {
  // A cleared boss rush that earns nothing new.
  for (int id = 1; id <= 40; ++id) extraData.awards[id - 1] = 1;
  extraData.bossRushPlays = 1;
  extraData.bossRushClears[0] = 2;
  bossRushStage[0] = 6;
  bossRushSpellTime[0] = 60000;
  gameState = STATE_BOSS_RUSH_RESULTS;
  G_TIME = 0;
  for (int t = 1; t <= 60; ++t) Frame(RunBossRushResults);
  Frame(RunBossRushResults, &holdButton1);
  EXPECT_EQ(awardBannerIndex, 99);
  for (int i = 0; i < 61; ++i) Frame(RunBossRushResults);
  ASSERT_EQ(gameState, STATE_MODE_MENU);
  // extraData is emptied first, so the clear count checked next comes only from the file: the
  // stored 2 is folded to 3, once.
  extraData = ExtraData{};
  ReadSaveFile("Data\\playdata2.sav", SAVE_EXTRA_DATA);
  EXPECT_EQ(extraData.bossRushClears[0], 3u);
}

// ---- Drawing -----------------------------------------------------------------

// Names the award pictures by catalogue row and cell.
std::string NameAwardPicture(Handle h) {
  // The h > 0 guard keeps a zero handle from matching an unset topicPicture or an empty catalogue
  // cell.
  if (h > 0 && h == topicPicture) return "page";
  const std::pair<const char*, int> rows[] = {{"t_ef_14", ROW_T_EF_14},
                                              {"t_ef_15", ROW_T_EF_15},
                                              {"t_ef_16", ROW_T_EF_16},
                                              {"t_ef_18", ROW_T_EF_18},
                                              {"font_41", ROW_FONT_41}};
  // Searches 48 cells of each listed row and names a hit as "row:cell", for example "t_ef_16:7".
  for (const auto& [name, row] : rows)
    for (int cell = 0; cell < 48; ++cell)
      if (h > 0 && CatalogueImage(row, cell).handle == h) return std::string(name) + ":" + std::to_string(cell);
  // An empty name marks a draw that is not an award picture; Drawn drops those draws.
  return "";
}

// Traces only the one call given, then turns the trace off, so later frames are not recorded.
std::vector<TracedDraw> Drawn(void (*draw)()) {
  SetDrawTraceEnabled(true);
  draw();
  std::vector<TracedDraw> out;
  for (const TracedDraw& d : TracedDraws(NameAwardPicture))
    if (!d.image.empty()) out.push_back(d);
  SetDrawTraceEnabled(false);
  return out;
}

// Returns the first draw of the named picture, or nullptr when it was not drawn.
const TracedDraw* Find(const std::vector<TracedDraw>& draws, const std::string& image) {
  for (const TracedDraw& d : draws)
    if (d.image == image) return &d;
  return nullptr;
}

TEST_F(Awards, BannerOpensStretchedAndNamesTheAward) {
  awardQueue[0] = 7;
  awardBannerIndex = 1;
  auto draws = Drawn([] { DrawAwardBanner(AWARDS_PRACTICE, 1); });
  const TracedDraw* heading = Find(draws, "t_ef_15:0");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->op, "DrawImageStretched");
  // On banner frame 1 the heading is stretched to 575 + 16 × 121 = 2511 wide and 38 high.
  EXPECT_EQ(heading->args[2] - heading->args[0], 575 + 16 * 121);
  EXPECT_EQ(heading->args[3] - heading->args[1], 38);
  EXPECT_EQ(Find(draws, "t_ef_16:7"), nullptr);  // no name while opening

  // By frame 12 the banner has opened and the name picture sits at (400, 268).
  draws = Drawn([] { DrawAwardBanner(AWARDS_BOSS_RUSH, 12); });
  const TracedDraw* name = Find(draws, "t_ef_16:7");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->args[0], 400);
  EXPECT_EQ(name->args[1], 268);
  EXPECT_NE(Find(draws, "t_ef_18:3"), nullptr);  // the boss rush's caption
}

TEST_F(Awards, UnclearedBossRushShowsNoRecordInItsFourPlaces) {
  // Stage 4 is not a clear (the cleared runs above use 6), so each of the four record places draws
  // the translucent t_ef_14:0.
  bossRushStage[0] = 4;
  gameState = STATE_BOSS_RUSH_RESULTS;
  G_TIME = 10;
  const auto draws = Drawn(RunBossRushResults);
  int noRecord = 0;
  for (const TracedDraw& d : draws)
    if (d.image == "t_ef_14:0" && d.blend == BLEND_ALPHA) ++noRecord;
  EXPECT_EQ(noRecord, 4);
}

// ---- Gallery -------------------------------------------------------------------

TEST_F(Awards, GalleryGridWrapsAndOnlyOpenPagesOpen) {
  gameState = STATE_GALLERY;
  // On entering the gallery the cursor is reset from 30 to 0 and the slide starts at 23.
  galleryCursor = 30;
  Frame(RunGallery);
  EXPECT_EQ(galleryCursor, 0);
  EXPECT_EQ(recordsSlide, 23);
  struct Move {
    int32_t* key;
    int to;
  };
  // Up from the top row reaches the bonus row, down from it the top row;
  // left and right wrap within a row.
  for (const Move m : {Move{&holdUp, 40}, Move{&holdDown, 0}, Move{&holdLeft, 7}, Move{&holdRight, 0},
                       Move{&holdDown, 8}, Move{&holdLeft, 15}}) {
    Frame(RunGallery, m.key);
    EXPECT_EQ(galleryCursor, m.to);
    EXPECT_FALSE(sePlayedThisFrame[SE_SELECT]);
  }
  // Decide on an award cell or a locked page does nothing.
  extraData.awards[15] = 1;
  Frame(RunGallery, &holdButton1);
  galleryCursor = 41;
  Frame(RunGallery, &holdButton1);
  EXPECT_EQ(galleryViewer, 0);
  EXPECT_FALSE(sePlayedThisFrame[SE_ENTER]);
  Frame(RunGallery, &holdButton2);
  EXPECT_EQ(gameState, STATE_MODE_MENU);
  EXPECT_EQ(recordsFrames, 0);
}

TEST_F(Awards, GalleryViewerWaitsWhiteForALoadingPageAndDeletesTheLastOne) {
  // Cell 40 + n opens bonus page n, so cell 41 views the page opened here.
  extraData.bonusPages[1] = 1;
  gameState = STATE_GALLERY;
  Frame(RunGallery);
  galleryCursor = 41;
  const Handle before = topicPicture;
  Frame(RunGallery, &holdButton1);
  ASSERT_EQ(galleryViewer, 1);
  EXPECT_TRUE(sePlayedThisFrame[SE_ENTER]);
  const Handle page = topicPicture;
  ASSERT_GT(page, 0);
  if (before > 0) {
    EXPECT_NE(before, page);
  }
  // Marks the new page handle as still loading, so the viewer must wait on its white screen.
  SetHandlePending(page, true);
  for (int i = 0; i < 40; ++i) {
    Frame(RunGallery, &holdButton2);  // ignored: the page is not shown yet
    EXPECT_GE(recordsSlide, 12);
    if (recordsSlide == 12) {
      // Nothing of the page is drawn while it waits on the white screen.
      const auto draws = Drawn(RunGallery);
      // Drawn ran one more frame outside Frame, so the clock is advanced by hand to keep it in
      // step.
      G_TIME += 1;
      EXPECT_EQ(Find(draws, "page"), nullptr);
    }
  }
  EXPECT_EQ(galleryViewer, 1);
  SetHandlePending(page, false);
  // Once loading ends, the slide reaches 0 within 12 frames; only then does cancel play SE_CANCEL,
  // and 24 more frames close the viewer.
  for (int i = 0; i < 12; ++i) Frame(RunGallery, &holdButton2);
  EXPECT_EQ(recordsSlide, 0);
  Frame(RunGallery, &holdButton2);
  EXPECT_TRUE(sePlayedThisFrame[SE_CANCEL]);
  for (int i = 0; i < 24; ++i) Frame(RunGallery);
  EXPECT_EQ(galleryViewer, 0);
  EXPECT_EQ(gameState, STATE_GALLERY);

  // Opening it again replaces the picture: the old handle is gone.
  Frame(RunGallery, &holdButton1);
  EXPECT_NE(topicPicture, page);
  // A return of -1 from DeleteImage shows the first page handle was already deleted when the page
  // was opened again.
  EXPECT_EQ(DeleteImage(page), -1);
}

TEST_F(Awards, GalleryViewerStaysWhiteWhileThePageLoadsInTheBackground) {
  // Background image loading is turned on and held, so the page stays loading until
  // HoldAsyncImageLoads(0).
  SetAsyncImageLoads(1);
  HoldAsyncImageLoads(1);
  extraData.bonusPages[2] = 1;
  gameState = STATE_GALLERY;
  Frame(RunGallery);
  galleryCursor = 42;
  Frame(RunGallery, &holdButton1);
  ASSERT_EQ(galleryViewer, 1);
  EXPECT_EQ(IsHandleLoading(topicPicture), 1);
  for (int i = 0; i < 30; ++i) {
    Frame(RunGallery);
    EXPECT_GE(recordsSlide, 12);  // it waits at the white screen
    EXPECT_EQ(Find(Drawn(RunGallery), "page"), nullptr);
    G_TIME += 1;
  }
  HoldAsyncImageLoads(0);
  WaitAsyncImageLoads();
  // Allows at most 14 frames for the slide to reach 0 after the load finishes.
  for (int i = 0; i < 14 && recordsSlide > 0; ++i) Frame(RunGallery);
  EXPECT_EQ(recordsSlide, 0);
  EXPECT_NE(Find(Drawn(RunGallery), "page"), nullptr);
  SetAsyncImageLoads(0);
}

TEST_F(Awards, GalleryCellsSitInTheirGridAndTheCrownNeedsAward40) {
  // Awards 1 and 9 sit in the same column one row apart, drawn 40 pixels apart at (160, 120) and
  // (160, 160).
  for (int id : {1, 9}) extraData.awards[id - 1] = 1;
  gameState = STATE_GALLERY;
  recordsFrames = 30;
  auto cells = [] {
    std::vector<std::pair<double, double>> at;
    for (const TracedDraw& d : Drawn(RunGallery))
      if (d.image.rfind("t_ef_18:", 0) == 0 && d.image != "t_ef_18:0") at.emplace_back(d.args[0], d.args[1]);
    return at;
  };
  using At = std::vector<std::pair<double, double>>;
  EXPECT_EQ(cells(), (At{{160, 120}, {160, 160}}));
  EXPECT_EQ(Find(Drawn(RunGallery), "font_41:0"), nullptr);
  // Earning award 40 adds its cell at (636, 280) and the font_41:0 crown.
  extraData.awards[39] = 1;
  EXPECT_EQ(cells(), (At{{160, 120}, {160, 160}, {636, 280}}));
  EXPECT_NE(Find(Drawn(RunGallery), "font_41:0"), nullptr);
}

}  // namespace
