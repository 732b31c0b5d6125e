// The pause menu over a frozen stage: its main page, the tutorial pages, the
// retire and continue questions, the hidden view and the closing, the blurred
// background rebuilt from the captured frame, and the topic pictures.
#include <algorithm>
#include <cstdio>

#include "common/arith.h"
#include "common/frame_steps.h"
#include "enemies/enemy.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/pause_pages.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "player/player.h"
#include "stage/geometry.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage.h"
#include "stage/stage_state.h"

namespace {

// Five items, indexed by pauseItem. Outside story mode the cursor skips item 1 and draws it
// dimmed.
constexpr int kMainItems = 5;
// Tutorial pages are numbered 1 to 19. Turning past either end wraps to the other end.
constexpr int kTutorialPages = 19;
constexpr int kSeparatorGlyph = 66;

// The page each main-page item opens, and the label and description cells.
struct MainItem {
  // The PausePage that Button1 opens from this item.
  uint8_t page;
  int label;  // font_09 cell
  // The label's centre y. Items 1 to 4 sit 50 px apart from 220, and item 0 sits higher at 107
  // beside the equipment box.
  int labelY;
  int description;  // font_16 cell
};
// Ordered by pauseItem. ReadMainPage opens `page` and DrawMainPage draws `label` and `description`
// for the same index.
constexpr MainItem kMainItemRows[kMainItems] = {
    {PAUSE_EQUIPMENT, 6, 107, 0},       {PAUSE_SHOP, 0, 220, 1},
    {PAUSE_TUTORIAL, 1, 270, 2},        {PAUSE_SOUND_OPTIONS, 4, 320, 5},
    {PAUSE_RETIRE_QUESTION, 5, 370, 6},
};
static_assert(sizeof kMainItemRows / sizeof kMainItemRows[0] == kMainItems);

// Any mode other than story counts as extra. Extra mode skips and dims item 1, hides the story
// totals and picks the extra save file on retire.
bool PauseExtraMode() { return gameMode != GAME_MODE_STORY; }

// A hold counter is 1 only on the first frame of a press, so holding a key never repeats these
// actions.
bool Pressed(int32_t hold) { return hold == 1; }

void PauseSound(int id) { PlaySoundEffect(id, 1); }

// Resets the item, sub-level, list cursor and frame count. The new page then opens at its first
// item, replays its opening from t = 0 and reads no input until its frame count passes 15.
void EnterPausePage(int page) {
  pausePage = static_cast<uint8_t>(page);
  pauseItem = 0;
  pauseSubLevel = 0;
  pauseListCursor = 0;
  pausePageFrames = 0;
}

// Records the page, then loads its picture. For example, page 3 with language index 1 gives
// "Resource5\Tutorial\EN\tutorial_03.dat".
void LoadTutorialPage(int page) {
  pauseTutorialPage = static_cast<uint8_t>(page);
  static const char* const kLanguages[4] = {"JP", "EN", "CS", "CT"};
  char path[64];
  std::snprintf(path, sizeof path, "Resource5\\Tutorial\\%s\\tutorial_%02d.dat", kLanguages[LanguageIndex()], page);
  LoadTopicPictureFile(path);
}

// The clamp keeps a notice's page number in range: 0 opens page 1 and 25 opens page 19.
void OpenTutorialPages(int page) {
  EnterPausePage(PAUSE_TUTORIAL);
  LoadTutorialPage(std::clamp(page, 1, kTutorialPages));
}

// A held direction turns a page on its first frame and every eighth frame after 12.
bool PageTurnRepeat(int32_t hold) { return hold == 1 || (hold > 12 && hold % 8 == 1); }

// Left is checked first, so holding both directions turns back. Turning wraps: back from page 1
// gives 19, and forward from 19 gives 1.
void TurnTutorialPages() {
  int page = pauseTutorialPage;
  if (PageTurnRepeat(holdLeft)) {
    page = page <= 1 ? kTutorialPages : page - 1;
  } else if (PageTurnRepeat(holdRight)) {
    page = page >= kTutorialPages ? 1 : page + 1;
  } else {
    return;
  }
  PauseSound(SE_SELECT);
  LoadTutorialPage(page);
}

// Mod keeps the result in 0..4 even for negative steps: up from item 0 gives 4. In extra mode,
// landing on 1 takes one more step, so down from 0 reaches 2 and up from 2 reaches 0.
// pausePrevItem and the slide of 12 feed MainCursorSlide.
void MoveMainCursor(int step) {
  pausePrevItem = pauseItem;
  int item = Mod(pauseItem + step, kMainItems);
  if (item == 1 && PauseExtraMode()) item = Mod(item + step, kMainItems);
  pauseItem = static_cast<uint8_t>(item);
  pauseItemSlide = 12;
  PauseSound(SE_SELECT);
}

// One action per frame, and the first matching branch wins. Left and right change the style only
// while item 0 is selected.
void ReadMainPage() {
  if (Pressed(holdDown)) {
    MoveMainCursor(+1);
  } else if (Pressed(holdUp)) {
    MoveMainCursor(-1);
  } else if (pauseItem == 0 && Pressed(holdRight)) {
    ChangePauseStyle(+1);
  } else if (pauseItem == 0 && Pressed(holdLeft)) {
    ChangePauseStyle(-1);
  } else if (Pressed(holdButton1)) {
    const int item = std::min<int>(pauseItem, kMainItems - 1);
    EnterPausePage(kMainItemRows[item].page);
    PauseSound(SE_ENTER);
    // The tutorial item always starts on page 1. Only the notice shortcut opens another page.
    if (pausePage == PAUSE_TUTORIAL) LoadTutorialPage(1);
  } else if (PauseBackPressed()) {
    // RunPausePageAction closes the menu once this page passes 15 frames, which leaves time for
    // the fold animation.
    pausePage = PAUSE_CLOSING;
    pausePageFrames = 0;
    PauseSound(SE_CANCEL);
  } else if (Pressed(holdButton3)) {
    // Folds the frame and clears the blur so the stage can be seen. ReadHiddenPage brings the menu
    // back.
    pausePage = PAUSE_HIDDEN;
    pausePageFrames = 0;
    PauseSound(SE_ENTER);
  }
}

void ReadTutorialPages() {
  TurnTutorialPages();
  if (PauseBackPressed()) {
    // The return puts the cursor back on item 2, the tutorial row.
    ReturnToPauseMain(2);
    PauseSound(SE_CANCEL);
  }
}

// Stay or retire; retiring needs 32 frames on the page.
void ReadRetireQuestion() {
  if (Pressed(holdUp) || Pressed(holdDown)) {
    // Toggles between item 0 (stay) and item 1 (retire).
    pauseItem ^= 1;
    PauseSound(SE_SELECT);
  } else if (Pressed(holdButton1) && pauseItem == 1) {
    // The early return means a press on "retire" before frame 32 does nothing. It does not fall
    // through to the stay branch below.
    if (pausePageFrames < 32) return;
    pausePage = PAUSE_RETIRING;
    pausePageFrames = 0;
    PauseSound(SE_ENTER);
  } else if (Pressed(holdButton1) || PauseBackPressed()) {
    ReturnToPauseMain(4);
    PauseSound(SE_CANCEL);
  }
}

// Continue or give up; either answer needs 32 frames on the page.
void ReadContinueQuestion() {
  // There is no back branch, so this page can only be left by answering.
  if (Pressed(holdUp) || Pressed(holdDown)) {
    pauseItem ^= 1;
    PauseSound(SE_SELECT);
  } else if (Pressed(holdButton1) && pausePageFrames >= 32) {
    // Item 0 continues and item 1 gives up. The frame count restarts so the chosen page times its
    // own action.
    pausePage = pauseItem == 0 ? PAUSE_CONTINUING : PAUSE_GIVING_UP;
    PauseSound(pauseItem == 0 ? SE_ENTER : SE_CANCEL);
    pausePageFrames = 0;
  }
}

// Returns without a sound and with a count of 0 instead of -8. The main page therefore replays its
// opening: the blur grows back and the frame unfolds.
void ReadHiddenPage() {
  if (Pressed(holdButton1) || Pressed(holdButton3) || PauseBackPressed()) {
    pausePage = PAUSE_MAIN;
    pausePageFrames = 0;
  }
}

// Channel 1 carries the tutorial page of the notice that was on screen: the
// main page goes straight there, and back from there returns silently.
// (Only those two pages take the shortcut: a page reached otherwise keeps its
// own input, so a continue question can never be left without an answer.)
bool ReadTutorialShortcut() {
  // SetPauseMenu(0) fills channel 1 when the notice showing as the menu opened had tutorial pages.
  if (popupActive[1] == 0) return false;
  // The first frame that reads input on the main page jumps straight to the notice's page.
  if (pausePage == PAUSE_MAIN) {
    OpenTutorialPages(popupNumber[1]);
    return true;
  }
  if (pausePage != PAUSE_TUTORIAL) return false;
  TurnTutorialPages();
  // Back returns to item 2 and clears channel 1. Later frames on the main page then use
  // ReadMainPage again.
  if (PauseBackPressed()) {
    ReturnToPauseMain(2);
    popupActive[1] = 0;
  }
  return true;
}

void ReadPausePage() {
  if (ReadTutorialShortcut()) return;
  switch (pausePage) {
    case PAUSE_MAIN: ReadMainPage(); break;
    case PAUSE_EQUIPMENT: ReadEquipmentPage(); break;
    case PAUSE_SHOP: ReadShopPage(); break;
    case PAUSE_TUTORIAL: ReadTutorialPages(); break;
    case PAUSE_RETIRE_QUESTION: ReadRetireQuestion(); break;
    case PAUSE_CONTINUE_QUESTION: ReadContinueQuestion(); break;
    case PAUSE_HIDDEN: ReadHiddenPage(); break;
    default: break;  // 6 and 7 read their own input; the others have none
  }
}

// Runs once: SetPauseMenu(1) clears stagePaused, so RunPauseMenu returns early from the next
// frame. leaveStageRequested also keeps the retiring page drawn fully black.
void Retire() {
  defeatScoreTally = 0;
  SetPauseMenu(1);
  leaveStageRequested = 1;
  if (PauseExtraMode()) {
    enbuResultDamage = 0;
    enbuHitCount = 0;
    WriteSaveFile("Data\\playdata2.sav", SAVE_EXTRA_DATA);
  } else {
    freshRunFlag = 1;
    WriteSaveFile("Data\\playdata.sav", SAVE_PLAY_DATA);
    WriteSaveFile("Data\\playdata3.sav", SAVE_UNLOCK_HISTORY);
  }
}

// Reached only after 65 frames on the giving-up page, so the black fade is complete. STATE_RETIRE
// makes DrawPauseMenu cover the frame in black, and the menus' resources are loaded.
void GiveUp() {
  SetPauseMenu(1);
  gameState = STATE_RETIRE;
  inputMode = INPUT_GAME;
  defeatScoreTally = 0;
  stageEventId = 0;
  EVENT_TIME = 0;
  G_TIME = 0;
  ClearEnemies(0);
  LoadResources(RESOURCE_MODE_MENUS);
}

// Re-enters the stage with the event and battle timers cleared. It then restores the music volume
// from the configured level.
void ContinueRun() {
  SetPauseMenu(1);
  BOSS_BATTLETIME = 0;
  stageEventId = 0;
  EVENT_TIME = 0;
  G_TIME = 0;
  ClearEnemies(0);
  freshRunFlag = 1;
  FRAME_STEP(EnterStage)(1);
  // Stop at 255: a wrapped count would read as a run without continues.
  IncrementCapped(stageRetries);
  IncrementCapped(ALL_CREDIT);
  SetSoundVolume(SoundLevelVolume(configData.bgmLevel), bgmHandle);
}

// RunPauseMenu calls this only once the page has passed 15 frames. Each action therefore waits at
// least 16 frames after its page opens.
void RunPausePageAction() {
  switch (pausePage) {
    case PAUSE_RETIRING: Retire(); break;
    case PAUSE_GIVING_UP:
      if (pausePageFrames >= 65) GiveUp();
      break;
    case PAUSE_CONTINUING: ContinueRun(); break;
    case PAUSE_CLOSING: SetPauseMenu(1); break;
    default: break;
  }
}

// ---- Drawing -------------------------------------------------------------------

// The strength of the background's blur and darkening on the page.
int BackgroundStrength(int t) {
  // Main page: the strength grows from 0 to 200 over 24 frames. For example, t = 12 gives 200 -
  // 1728*200/13824 = 175. Closing and hidden pages: it falls from 200 at t = 0 to 25 at t = 8 and
  // to 0 from t = 16.
  switch (pausePage) {
    case PAUSE_MAIN:
      // The blur grows in over the opening; a return (negative count) keeps
      // it whole instead of reading the ramp past its start.
      if (t >= 0 && t <= 24) return 200 - PauseCubed(24 - t) * 200 / 13824;
      return 200;
    case PAUSE_CLOSING:
    case PAUSE_HIDDEN:
      if (t >= 16) return 0;
      return PauseCubed(16 - std::max(t, 0)) * 200 / 4096;
    default: return 200;
  }
}

// captureImage blurred and darkened in screenStage, scaled into screenCopy,
// then into screenMain.
void DrawPauseBackground(int t) {
  // One strength drives both the filters and the zoom below.
  const int e = BackgroundStrength(t);
  SetDrawTarget(screenStage);
  SetBlendMode(BLEND_NONE, 255);
  // The unfiltered capture is redrawn every frame, so the filters never build up from one frame to
  // the next.
  DrawImage(0, 0, captureImage, 0);
  // At strength 0 both filters are skipped, and the zoom below is 1.0, so the capture shows
  // unchanged.
  if (e > 0) {
    FilterImage(screenStage, FILTER_GAUSS, 16, e);
    FilterImage(screenStage, FILTER_HSB, 0, 0, -e, -e / 8);
  }
  SetDrawTarget(screenCopy);
  // Zoom is 1 + e/2000, which is 1.1 at full strength. It is centred on (400, 225), the middle of
  // the 800 by 450 screen.
  DrawImageRotated(400, 225, 1.0 + e / 2000.0, 0.0, screenStage, 0, 0);
  SetDrawTarget(screenMain);
  DrawImage(0, 0, screenCopy, 0);
  SetBlendMode(BLEND_ALPHA, 255);
}

// The frame and its header: unfolding as the main page opens, folding on the
// closing and hidden pages.
void DrawPauseFrame(int t, int d) {
  // The frame stretches between x1 and x2, which is 85..715 when at rest, shifted sideways by the
  // list slide d.
  const Handle frame = CatalogueImage(ROW_TUTO_01, 0).handle;
  int alpha = 255;
  int headerAlpha = 255;
  double headerScale = 1.0;
  int x1 = 85, x2 = 715;
  if (pausePage == PAUSE_MAIN && t >= 0 && t <= 16) {
    // Opening: the spread is (t-16)²·315/256. At t = 0 it is 315, both edges sit at 400, and the
    // zero-width frame is skipped. At t = 8 the edges are 163..637. At t = 16 the spread is 0.
    // Meanwhile the header fades in and shrinks from scale 1.5.
    const int spread = (t - 16) * (t - 16) * 315 / 256;
    x1 = 85 + spread;
    x2 = 715 - spread;
    headerAlpha = 255 * t / 16;
    headerScale = 1.0 + (16 - t) / 32.0;
  } else if (pausePage == PAUSE_CLOSING || pausePage == PAUSE_HIDDEN) {
    const int u = std::clamp(t, 0, 16);
    const int spread = u * u * 315 / 256;
    x1 = 85 + spread;
    x2 = 715 - spread;
    // The alpha is (4080 - 255t)/12 capped at 255. It stays at 255 until t = 4, is 170 at t = 8
    // and reaches 0 at t = 16.
    alpha = headerAlpha = std::min(255, (4080 - 255 * t) / 12);
  }
  if (alpha > 0 && x2 > x1) {
    SetBlendMode(BLEND_ALPHA, alpha);
    DrawImageStretched(x1 + d, 0, x2 + d, 450, frame, 1);
  }
  // The header is drawn even when the frame is not. DrawPauseCentred skips it once its alpha
  // reaches 0.
  DrawPauseCentred(ROW_TUTO_04, 0, 400 + d, 16, headerScale, headerAlpha);
}

void DrawButtonGuide(int cells, double f) {
  // The guide cells stack 18 px apart down from y 370 at the left edge.
  for (int k = 0; k < cells; ++k) DrawPauseTopLeft(ROW_FONT_15, k, 2, 370 + 18 * k, 1.0, static_cast<int>(255 * f));
}

// The cursor's slide between the main page's items.
int MainCursorSlide(int s) {
  // The offset c is chosen from the previous and new items, then shrunk by s³/1728 as
  // pauseItemSlide counts down. For example, a move from item 1 to item 3 gives c = -80, so at s =
  // 6 the offset is 216·(-80)/1728 = -10, and at s = 0 it is gone.
  const int from = pausePrevItem;
  const int to = pauseItem;
  const bool extra = PauseExtraMode();
  int c = 0;
  if (from != 0 && to != 0) {
    c = (from - to) * 40;
  } else if (from == 0 && to != 0) {
    // Moves from item 0 are special cases because its row is not on the 50 px grid. In extra mode,
    // 0 to 2 is a single step because item 1 is skipped.
    c = to == 1 ? -103 : (to == 2 && extra ? -143 : -303);
  } else if (to == 0) {
    if (from == 1 && !extra) c = 103;
    if (from == 4) c = extra ? 303 : 323;
    if (from == 2 && extra) c = 143;
  }
  return PauseCubed(s) * c / 1728;
}

// As f rises from 0 to 1, the bar's left end slides in from x 800 to 500. The score is shown
// multiplied by 10, and the time is stageTimeFrames plus ALL_TIME.
void DrawStoryTotals(double f) {
  const Handle bar = CatalogueImage(ROW_STATUS06, 0).handle;
  SetBlendMode(BLEND_ALPHA, 192);
  DrawImageStretchedFloat(static_cast<float>(500 + 300 * (1 - f)), 425, 820, 427, bar, 1);
  DrawPauseCentred(ROW_FONT_10, 0, 634, 413, 1.0, 255);
  SetBlendMode(BLEND_ALPHA, 255);
  DrawNumber(785, 413, static_cast<uint64_t>(static_cast<uint32_t>(score)) * 10, 7, 3, 3);
  DrawTime(786, 435, static_cast<uint64_t>(static_cast<uint32_t>(stageTimeFrames)) + ALL_TIME, 4, 1);
  const Handle separator = ImageAt(numberGlyphs, kSeparatorGlyph).handle;
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImageRotated(765, 434, 0.75, 0.0, separator, 1, 0);
  DrawImageRotated(732, 434, 0.75, 0.0, separator, 1, 0);
}

void DrawMainPage(double f) {
  const int s = pauseItemSlide;
  const bool extra = PauseExtraMode();
  for (int i = 0; i < kMainItems; ++i) {
    // The selected label is drawn at 255 and the others at 160. Item 1 is held at 96 in extra mode
    // even while selected.
    int alpha = i == pauseItem ? 255 : 160;
    if (i == 1 && extra) alpha = 96;
    DrawPauseCentred(ROW_FONT_09, kMainItemRows[i].label, 320, kMainItemRows[i].labelY, 1.0,
                     static_cast<int>(alpha * f));
  }
  // The cursor targets y 111 for item 0 and 174 + 50·item for the others (for example 374 for item
  // 4), plus the remaining slide.
  const int cursorY = (pauseItem == 0 ? 111 : 174 + 50 * pauseItem) + MainCursorSlide(s);
  DrawPauseCursor(140, cursorY, f);

  // The equipment box.
  const int style = player.style % STYLE_COUNT;
  for (int k = 0; k < 2; ++k) {
    DrawPauseCentred(ROW_STATUS12, 0, 375, 143 + 37 * k, 1.0, static_cast<int>(255 * f));
    DrawPauseCentred(ROW_STATUS11, k, 374 - k, 138 + 37 * k, 1.0, static_cast<int>(255 * f));
  }
  // Move codes start at 51, so subtracting 51 gives the cell in the move-name row.
  DrawPauseCentred(ROW_FONT_12, equippedMoves[style] - 51, 555, 139, 0.75, static_cast<int>(255 * f));
  DrawPauseCentred(ROW_FONT_13, equippedSupers[style], 555, 176, 0.75, static_cast<int>(255 * f));
  DrawPauseCentred(ROW_STYLE_MARKS, style, 275, 156, 1.0, static_cast<int>(255 * f));
  // The style arrows blink, showing for 24 of every 32 frames, and only while item 0 is selected.
  if (pauseItem == 0 && Mod(frameCounter, 32) < 24) {
    DrawPauseCentred(ROW_T_EF_09, 0, 240, 156, 1.0, static_cast<int>(255 * f));
    DrawPauseCentred(ROW_T_EF_09, 1, 310, 156, 1.0, static_cast<int>(255 * f));
  }
  const int item = std::min<int>(pauseItem, kMainItems - 1);
  // The description fades in as the cursor settles. Its alpha is 0 at slide 12 and about half at
  // slide 6.
  DrawPauseTopLeft(ROW_FONT_16, kMainItemRows[item].description, 120, 50, 1.0,
                   static_cast<int>(255 * (12 - s) / 12 * f));
  if (!extra) DrawStoryTotals(f);
  DrawButtonGuide(4, f);
}

void DrawTutorialPages(double f) {
  // The picture loads asynchronously, so the loading dots show until its handle is ready.
  if (IsHandleLoading(topicPicture)) {
    DrawLoadingDots(400, 225, 0, 0, 0);
  } else {
    SetBlendMode(BLEND_ALPHA, static_cast<int>(255 * f));
    DrawImageRotated(400, 225, 1.0, 0.0, topicPicture, 1, 0);
  }
  DrawButtonGuide(3, f);
}

void DrawAnswers(int firstCell, double f, bool pulse) {
  // The first answer's cell varies with the question. The second answer is always cell 2. The rows
  // sit 56 px apart from y 230.
  const int cells[2] = {firstCell, 2};
  for (int i = 0; i < 2; ++i) {
    const bool chosen = i == pauseItem;
    DrawPauseCentred(ROW_FONT_17, cells[i], 400, 230 + 56 * i, 1.0, static_cast<int>((chosen ? 255 : 120) * f));
    if (chosen && pulse) {
      // The angle repeats every 60 frames. The additive glow is drawn only while the value is
      // positive, so it lights for part of each cycle.
      const double glow = -128.0 * NegSinOf(Mod(6 * frameCounter, 360)) * f;
      if (glow > 0) {
        SetBlendMode(BLEND_ADD, static_cast<int>(glow));
        DrawImageRotated(400, 230 + 56 * i, 1.0, 0.0, CatalogueImage(ROW_FONT_17, cells[i]).handle, 1, 0);
      }
    }
  }
}

void DrawRetireQuestion(int t, double f) {
  // The heading drops from y 400 into y 40 over the first 12 frames.
  DrawPauseCentred(ROW_FONT_09, 5, 320, PauseHeadingY(t, 360), 1.0, 255);
  DrawPauseCentred(ROW_FONT_16, 12, 400, 170, 1.0 + (1.0 - f) / 2, static_cast<int>(255 * f));
  DrawAnswers(0, f, false);
}

void DrawContinueHeadings(int t, double fade) {
  DrawPauseCentred(ROW_FONT_19, 0, 400, 32, 1.4, static_cast<int>(128 * fade));
  // The second heading's alpha swings between 191 and 255 with the cosine.
  const double c = CosOf(4 * t);
  DrawPauseCentred(ROW_FONT_19, 0, 400, 96, 1.0, static_cast<int>((32 * c + 223) * fade));
}

void DrawContinueQuestion(int t, double f) {
  DrawContinueHeadings(t, f);
  DrawPauseCentred(ROW_FONT_16, 13, 400, 184, 1.0, static_cast<int>(255 * f));
  DrawAnswers(1, f, true);
}

void DrawContinuing(int t) {
  // The headings fade out over 16 frames while the chosen answer grows to 1.25 times its size.
  const double fade = std::max(0, 16 - t) / 16.0;
  DrawContinueHeadings(t, fade);
  DrawPauseCentred(ROW_FONT_17, 1, 400, 230, 1.0 + 0.25 * std::min(t, 16) / 16.0, static_cast<int>(255 * fade));
}

void DrawPausePage(int t, double f) {
  switch (pausePage) {
    case PAUSE_MAIN: DrawMainPage(f); break;
    case PAUSE_EQUIPMENT: DrawEquipmentPage(f); break;
    case PAUSE_SHOP: DrawShopPage(f); break;
    case PAUSE_TUTORIAL: DrawTutorialPages(f); break;
    case PAUSE_SOUND_OPTIONS:
      // The sound options and key configuration run from this drawing pass. ReadPausePage leaves
      // their input to them.
      RunSoundOptions(1);
      DrawPauseCentred(ROW_FONT_09, 4, 320, PauseHeadingY(t, 320), 1.0, 255);
      break;
    case PAUSE_KEY_CONFIG:
      RunKeyConfig(1);
      DrawPauseCentred(ROW_FONT_09, 4, 320, 40, 1.0, 255);
      break;
    case PAUSE_RETIRE_QUESTION: DrawRetireQuestion(t, f); break;
    case PAUSE_RETIRING:
    // Black fades in over 16 frames (127 at t = 8). Once Retire sets leaveStageRequested, it stays
    // fully black.
    case PAUSE_GIVING_UP: DrawScreenRect(0, 0, 0, leaveStageRequested != 0 ? 255 : std::min(255, 255 * t / 16)); break;
    case PAUSE_CONTINUE_QUESTION: DrawContinueQuestion(t, f); break;
    case PAUSE_CONTINUING: DrawContinuing(t); break;
    default: break;
  }
}

void DrawPauseMenu(bool closedNow) {
  SetDrawTarget(screenMain);
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  const int t = pausePageFrames;
  // closedNow is true when an action this frame called SetPauseMenu(1).
  if (closedNow) {
    // The menu closed on this frame: a continue draws nothing more, the
    // other ways out leave a black frame.
    if (pausePage != PAUSE_CONTINUING) {
      SetBlendMode(BLEND_NONE, 255);
      DrawRectangle(0, 0, 800, 450, colorBlack, 1);
    }
    SetBlendMode(BLEND_ALPHA, 255);
    return;
  }
  // The opening frames: the stage stays as drawn and is captured.
  if (pausePage == PAUSE_MAIN && (t == 0 || t == 1)) return;
  // Pages 20 to 29 (the continue question, giving up and continuing) draw straight over the stage,
  // without the blurred background or the frame.
  const bool overStage = pausePage / 10 == 2;
  if (!overStage) {
    DrawPauseBackground(t);
    DrawPauseFrame(t, PauseListSlide());
  }
  DrawPausePage(t, PauseFade());
  // Set by GiveUp, so the frame on which the player gives up ends black.
  if (gameState == STATE_RETIRE) DrawScreenRect(0, 0, 0, 255);
  SetBlendMode(BLEND_ALPHA, 255);
}

}  // namespace

// ---- Shared with the equipment and shop pages ------------------------------------

void ReturnToPauseMain(int item) {
  pausePage = PAUSE_MAIN;
  pauseItem = static_cast<uint8_t>(item);
  pauseSubLevel = 0;
  pauseListCursor = 0;
  // Starting at -8 makes PauseFade rise from 0 over 8 frames. RunPauseMenu then jumps from -1 to
  // 24, so input resumes after 8 frames and the main page skips its opening ramps.
  pausePageFrames = -8;
}

void ChangePauseStyle(int step) {
  // prevStyle is recorded before the change. Mod wraps: -1 from style 0 gives STYLE_COUNT - 1. The
  // player takes the new style's equipped move at once.
  player.prevStyle = player.style;
  player.style = static_cast<uint8_t>(Mod(player.style + step, STYLE_COUNT));
  player.moveCode = equippedMoves[player.style];
  PauseSound(SE_SELECT);
}

// Either back button counts, on its first frame only.
bool PauseBackPressed() { return Pressed(holdButton2) || Pressed(holdButton7); }

double PauseFade() {
  const int t = pausePageFrames;
  // For example, t = -4 gives 0.5 and t = 4 gives 0.5. At t = 0 the fade is 0, which
  // RunPauseMenu's jump past 0 avoids on returns.
  if (t < 0) return 1.0 + t / 8.0;
  return std::min(1.0, t / 8.0);
}

void DrawPauseCursor(int x, int y, double f) {
  // The cursor's cell cycles through 0..2, changing every 4 frames.
  const Handle cell = CatalogueImage(ROW_T_EF_04, Mod(frameCounter / 4, 3)).handle;
  SetBlendMode(BLEND_ALPHA, static_cast<int>(192 * f));
  DrawImageRotated(x, y, 1.0, 0.0, cell, 1, 0);
  // The additive glow restarts every 32 frames, falling from 64 to 2.
  const int glow = static_cast<int>(64 * (32 - Mod(frameCounter, 32)) / 32 * f);
  if (glow > 0) {
    SetBlendMode(BLEND_ADD, glow);
    DrawImageRotated(x, y, 1.0, 0.0, cell, 1, 0);
  }
}

void DrawPauseCentred(int row, int cell, int x, int y, double scale, int alpha) {
  // Returning early for alpha at or below 0 also leaves the blend mode as it was.
  if (alpha <= 0) return;
  SetBlendMode(BLEND_ALPHA, alpha);
  DrawImageRotated(x, y, scale, 0.0, CatalogueImage(row, cell).handle, 1, 0);
}

void DrawPauseTopLeft(int row, int cell, int x, int y, double scale, int alpha) {
  if (alpha <= 0) return;
  const ImageEntry& e = CatalogueImage(row, cell);
  SetBlendMode(BLEND_ALPHA, alpha);
  // At scale 1 the picture is drawn as it is. Otherwise it is stretched to width·scale by
  // height·scale from the same corner.
  if (scale == 1.0) {
    DrawImage(x, y, e.handle, 1);
  } else {
    DrawImageStretchedFloat(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + e.width * scale),
                            static_cast<float>(y + e.height * scale), e.handle, 1);
  }
}

void DrawLoadingDots(int cx, int cy, int r, int g, int b) {
  const ScreenColor color = MakeColor(r, g, b);
  // The six dots sit on a circle of radius 32. Each dot's alpha falls from 48 over a 30-frame
  // cycle, and each dot runs 5 frames behind the one before it.
  for (int k = 0; k < 6; ++k) {
    const int a = Mod((frameCounter + 10 * k + 5) * 12, 720);
    const int alpha = (30 - Mod(5 * k + frameCounter, 30)) * 48 / 30;
    SetBlendMode(BLEND_ALPHA, alpha);
    DrawCircleShape(static_cast<int>(cx + 32 * CosOf(a)), static_cast<int>(cy + 32 * NegSinOf(a)), 6, color, 1);
  }
}

// ---- The menu -------------------------------------------------------------------

void LoadTopicPictureFile(const char* path) {
  // Only one topic picture is held at a time; the previous one is deleted first. Asynchronous
  // loading is switched on just for this load, and the drawers check IsHandleLoading before using
  // the handle.
  DeleteImage(topicPicture);
  SetAsyncLoading(1);
  topicPicture = LoadImageFile(path);
  SetAsyncLoading(0);
}

// The language folders of the pictures under Resource5, by LanguageIndex.
constexpr const char* kPictureLanguages[4] = {"JP", "EN", "CS", "CT"};

// kind is clamped to 0..2 and picks the word. For example, kind 1 with number 4 and language index
// 0 gives "Resource5\JP\tpc_sk04.dat".
void LoadTopicPicture(int kind, int number) {
  static const char* const kWords[3] = {"st", "sk", "sp"};
  char path[64];
  std::snprintf(path, sizeof path, "Resource5\\%s\\tpc_%s%02d.dat", kPictureLanguages[LanguageIndex()],
                kWords[std::clamp(kind, 0, 2)], number);
  LoadTopicPictureFile(path);
}

void LoadBonusPicture(int page) {
  char path[64];
  // The clamp keeps the page within two digits for %02d.
  std::snprintf(path, sizeof path, "Resource5\\%s\\bonus_%02d.dat", kPictureLanguages[LanguageIndex()],
                std::clamp(page, 0, 99));
  LoadTopicPictureFile(path);
}

void SetPauseMenu(int mode) {
  // Mode 0 opens the menu on the main page. Mode 1 closes it and resumes the stage.
  if (mode == 0) {
    pausePageFrames = 0;
    stagePaused = 1;
    EnterPausePage(PAUSE_MAIN);
    // The stage draws nothing more on this frame: the capture at its end
    // takes the picture on screen, not the cleared stage target.
    SetDrawTarget(screenMain);
    captureZoomRequest = 1;
    const int notice = popupNumber[0];
    // The notice's table entry decides whether it has tutorial pages. If it does, channel 1
    // carries the page number that ReadTutorialShortcut opens.
    if (popupActive[0] != 0 && notice < 32 && popupTutorialPages[notice][0] != 0) {
      popupActive[1] = 1;
      popupNumber[1] = popupTutorialPages[notice][1];
      popupFrames[1] = 0;
    }
    PauseSound(SE_ENTER);
  } else if (mode == 1) {
    pausePageFrames = 0;
    stagePaused = 0;
    // On closing, a stage above 0 whose current style has no charge gets 192 frames of style buff.
    // Otherwise the buff is cleared.
    if (stageNumber > 0 && player.styleCharge[player.style % STYLE_COUNT] == 0) {
      player.styleBuffTime = 192;
      player.styleBuffUsed = 0;
    } else {
      player.styleBuffTime = 0;
    }
  }
}

void RunPauseMenu() {
  if (stagePaused == 0) return;
  // Input is read against the count from before this frame's step. A page entered this frame
  // starts at 0 and waits its own 16 frames.
  if (pausePageFrames > 15) ReadPausePage();
  // -1 jumps to 24, past the input wait and the main page's 24-frame opening. This ends the
  // 8-frame hold that ReturnToPauseMain starts at -8.
  pausePageFrames = pausePageFrames == -1 ? 24 : pausePageFrames + 1;
  if (pauseListSlide > 0) pauseListSlide -= 1;
  if (pauseConfirmFrames > 0) pauseConfirmFrames -= 1;
  if (pauseItemSlide > 0) pauseItemSlide -= 1;
  // Actions run after the step, so an action that closes the menu is drawn this frame as
  // closedNow.
  if (pausePageFrames > 15) RunPausePageAction();
  DrawPauseMenu(stagePaused == 0);
}
