// The title screen: the animated title picture, the press-a-button screen, the
// top menu (start, options, exit), the start menu (new game, continue, stage
// select, records, extras) and the start of a story run.
#include <algorithm>
#include <iterator>
#include <span>

#include "common/arith.h"
#include "common/frame_steps.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage.h"
#include "stage/stage_state.h"

namespace {

enum TitleItem : int32_t {
  ITEM_START = 0,
  ITEM_OPTIONS = 1,
  ITEM_EXIT = 2,
  ITEM_PRESS_A_BUTTON = 9,
  ITEM_NEW_GAME = 10,
  ITEM_CONTINUE = 11,
  ITEM_STAGE_SELECT = 12,
  ITEM_RECORDS = 13,
  ITEM_EXTRAS = 19,
};

// An item as drawn: its label cell of t_ef_05, the label's y and its caption
// cell of t_ef_08.
struct ItemRow {
  int32_t item;
  int label;
  int y;
  int caption;
};

constexpr ItemRow kTopMenu[] = {
    {ITEM_START, 0, 140, 0},
    {ITEM_OPTIONS, 1, 220, 1},
    {ITEM_EXIT, 2, 300, 2},
};
static_assert(std::size(kTopMenu) == 3);

// In screen order; extras only once the game has been completed.
constexpr ItemRow kStartMenu[] = {
    {ITEM_EXTRAS, 6, 70, 13},        {ITEM_NEW_GAME, 0, 140, 9}, {ITEM_CONTINUE, 3, 210, 10},
    {ITEM_STAGE_SELECT, 4, 280, 11}, {ITEM_RECORDS, 5, 350, 12},
};
static_assert(std::size(kStartMenu) == 5);

// The up/down cycles of the start menu, in screen order.
constexpr int32_t kStartCycleBefore[] = {ITEM_NEW_GAME, ITEM_CONTINUE, ITEM_STAGE_SELECT};
constexpr int32_t kStartCycleAfter[] = {ITEM_EXTRAS, ITEM_NEW_GAME, ITEM_CONTINUE, ITEM_STAGE_SELECT, ITEM_RECORDS};

bool GameCompleted() { return playData.clearCount != 0; }

bool InStartMenu() { return titleCursor >= ITEM_NEW_GAME; }

// The furthest stage as a stage to enter. A new game marks it 99 until its
// first save; a failed first save or a damaged file can leave 99 or any byte
// there, and neither may become a stage: both count as no progress.
int FurthestStageReached() {
  const int s = playData.furthestStage;
  return s > 6 ? 0 : s;
}

// The stages the stage select offers: 0..furthest before the completion,
// 0..5 after it.
int StageChoiceLimit() { return GameCompleted() ? 5 : FurthestStageReached(); }

// The choice is kept between visits while the save can change under it.
void ClampStageChoice() { titleStageChoice = std::clamp(titleStageChoice, 0, StageChoiceLimit()); }

void MoveCursor(int32_t to) {
  titlePrevCursor = titleCursor;
  titleCursor = to;
  titleSlideFrames = 12;
  PlaySoundEffect(SE_SELECT, 1);
}

// The neighbour of the cursor in a cycle (step -1 up, +1 down).
template <std::size_t N>
int32_t CycleStep(const int32_t (&cycle)[N], int32_t item, int step) {
  for (std::size_t i = 0; i < N; ++i)
    if (cycle[i] == item) return cycle[Mod<int>(static_cast<int>(i) + step, N)];
  return cycle[0];
}

int32_t StartMenuStep(int step) {
  return GameCompleted() ? CycleStep(kStartCycleAfter, titleCursor, step)
                         : CycleStep(kStartCycleBefore, titleCursor, step);
}

void StartRunFade() {
  titleFadeFrames = kRunStartFadeFrames;
  PlaySoundEffect(SE_ENTER2, 1);
}

void ReadPressAButton() {
  if (holdButton1 != 1) return;  // back does nothing here
  titleCursor = ITEM_START;
  titlePrevCursor = ITEM_START;
  titleMenuFrames = 24;
  PlaySoundEffect(SE_ENTER, 1);
}

void ReadTopMenu() {
  if (holdUp == 1) {
    MoveCursor(Mod(titleCursor - 1, 3));
  } else if (holdDown == 1) {
    MoveCursor(Mod(titleCursor + 1, 3));
  } else if (holdButton1 == 1) {
    PlaySoundEffect(SE_ENTER, 1);
    switch (titleCursor) {
      case ITEM_START:
        titlePrevCursor = ITEM_NEW_GAME;
        titleCursor = playData.furthestStage != 0 ? ITEM_CONTINUE : ITEM_NEW_GAME;
        titleSlideFrames = 12;
        break;
      case ITEM_OPTIONS: gameState = STATE_SOUND_OPTIONS; break;
      case ITEM_EXIT:
        gameState = STATE_QUIT;
        captureZoomRequest = 1;
        break;
      default: break;
    }
  } else if (holdButton2 == 1) {
    titleCursor = ITEM_PRESS_A_BUTTON;
    titleMenuFrames = -24;
    PlaySoundEffect(SE_CANCEL, 1);
  }
}

void ReadStartMenu() {
  if (holdUp == 1) {
    MoveCursor(StartMenuStep(-1));
  } else if (holdDown == 1) {
    MoveCursor(StartMenuStep(+1));
  } else if (holdLeft == 1 || holdRight == 1) {
    if (titleCursor == ITEM_NEW_GAME) {
      titleFreshSkills = titleFreshSkills ? 0 : 1;
    } else if (titleCursor == ITEM_STAGE_SELECT) {
      ClampStageChoice();
      titleStageChoice = Mod(titleStageChoice + (holdRight == 1 ? 1 : -1), StageChoiceLimit() + 1);
    }
  } else if (holdButton1 == 1) {
    switch (titleCursor) {
      case ITEM_NEW_GAME: StartRunFade(); break;
      case ITEM_CONTINUE:
        titleContinue = 1;
        StartRunFade();
        break;
      case ITEM_STAGE_SELECT:
        ClampStageChoice();
        StartRunFade();
        break;
      case ITEM_RECORDS:
        if (!GameCompleted()) break;
        gameState = STATE_RECORDS;
        PlaySoundEffect(SE_ENTER, 1);
        break;
      case ITEM_EXTRAS:
        if (!GameCompleted()) break;
        gameState = STATE_MODE_MENU;
        G_TIME = 0;
        PlaySoundEffect(SE_ENTER, 1);
        break;
      default: break;
    }
  } else if (holdButton2 == 1) {
    titlePrevCursor = titleCursor - 10;
    titleCursor = ITEM_START;
    titleSlideFrames = 12;
    PlaySoundEffect(SE_CANCEL, 1);
  }
}

// The end of the start fade: the run values of new game, continue or stage
// select, then the stage.
void StartStoryRun() {
  const bool continuing = titleContinue != 0;
  const bool stageSelect = !continuing && titleCursor == ITEM_STAGE_SELECT;
  const bool newGame = !continuing && !stageSelect;

  areaNumber = 0;
  if (continuing) {
    stageNumber = FurthestStageReached();
    if (stageNumber == 6) areaNumber = 6;
  } else if (stageSelect) {
    ClampStageChoice();
    stageNumber = titleStageChoice;
    stageSelectRun = 1;
    difficulty = DIFFICULTY_NORMAL;
  } else {
    stageNumber = 9;
    playData.furthestStage = 99;  // the first save turns it into 0
  }
  if (!stageSelect) {
    stageSelectRun = 0;
    difficulty = DIFFICULTY_NORMAL;
  }

  if (newGame) {
    score = 0;
    ALL_CREDIT = 0;
    ALL_TIME = 0;
    ALL_SCORE = 0;
    if (titleFreshSkills == 0) {
      UniteSkills(playData.skills, unlockHistory[0]);
    } else {
      SetInitialSkills(playData.skills);
      std::copy(std::begin(kDefaultEquippedMoves), std::end(kDefaultEquippedMoves), playData.equippedMoves);
      std::copy(std::begin(kDefaultEquippedSupers), std::end(kDefaultEquippedSupers), playData.equippedSupers);
    }
  } else {
    score = static_cast<int32_t>(playData.suspendScore);
    // The gauge holds 0..4500; a saved value outside it (a damaged file) is
    // taken as the nearer end.
    power = static_cast<uint16_t>(std::clamp<int>(playData.suspendPower, 0, 4500));
    ALL_CREDIT = playData.suspendCredits;
    ALL_TIME = playData.suspendAllTime;
    ALL_SCORE = playData.suspendAllScore[0];
    if (continuing)
      playData.skills = unlockHistory[1];
    else
      UniteSkills(playData.skills, unlockHistory[0]);
  }

  PrepareRunEquipment();

  tutorialPopupsOn = 1;
  titleStartFade = 1;
  freshRunFlag = 1;
  enemiesInvulnerable = 0;
  gameMode = GAME_MODE_STORY;
  FRAME_STEP(EnterStage)(0);
}

void AdvanceStartFade() {
  if (StepRunStartFade(titleFadeFrames)) StartStoryRun();
}

void AdvanceAnimationCounters() {
  if (titleMenuFrames >= 1) {
    titleMenuFrames -= 1;
    if (titleMenuFrames == 0) titleSlideFrames = 0;
  } else if (titleMenuFrames < 0) {
    titleMenuFrames += 1;
  }
  if (titleSlideFrames > 0) titleSlideFrames -= 1;
}

// ---- Drawing ------------------------------------------------------------------

// The row number of an item for the cursor: extras, drawn above new game,
// counts as 9 in the start menu.
int CursorRow(int32_t item) { return item == ITEM_EXTRAS ? 9 : item; }

// The two blinking arrows around an item's option.
void DrawArrows(int y, int leftX, int rightBase, int scaleNum, int scaleDen) {
  const int t = Mod(frameCounter, 24);
  const int alpha = (24 - t) * 255 / 24 * scaleNum / scaleDen;
  DrawCentred(ROW_T_EF_09, 0, leftX - t / 2, y, alpha);
  DrawCentred(ROW_T_EF_09, 1, t / 2 + rightBase, y, alpha);
}

void DrawItems(int k, int s) {
  // While the menus open the items fade in with them.
  const int num = k >= 13 ? 24 - k : 12;
  constexpr int den = 12;
  const bool startMenu = InStartMenu();
  const bool completed = GameCompleted();
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  for (const ItemRow& row : startMenu ? std::span<const ItemRow>(kStartMenu) : std::span<const ItemRow>(kTopMenu)) {
    if (row.item == ITEM_EXTRAS && !completed) continue;
    const bool selected = row.item == titleCursor;
    int alpha = selected ? 255 : 160;
    if (row.item == ITEM_RECORDS && !completed) alpha = 80;
    alpha = alpha * num / den;
    DrawCentred(ROW_T_EF_05, row.label, 484, row.y, alpha);
    if (row.item == ITEM_NEW_GAME) DrawCentred(ROW_T_EF_10, 7 - (titleFreshSkills ? 1 : 0), 202, 143, alpha);
    if (row.item == ITEM_STAGE_SELECT) {
      ClampStageChoice();
      DrawCentred(ROW_T_EF_10, titleStageChoice, 201, 283, alpha);
    }
    if (!selected) continue;

    const int captionAlpha = 255 * (12 - s) / 12 * num / den;
    switch (row.item) {
      case ITEM_NEW_GAME:
        DrawCentred(ROW_T_EF_08, 9, 478, 165, captionAlpha);
        DrawCentred(ROW_T_EF_08, 20, 284, 165, captionAlpha);
        DrawArrows(143, 142, 258, num, den);
        break;
      case ITEM_STAGE_SELECT: {
        DrawCentred(ROW_T_EF_08, 11, 478, 305, captionAlpha);
        DrawCentred(ROW_T_EF_08, 19, 478, 317, captionAlpha);
        const bool english = language == 1;
        DrawArrows(283, english ? 124 : 142, english ? 276 : 258, num, den);
        break;
      }
      default: DrawCentred(ROW_T_EF_08, row.caption, 478, row.y + 25, captionAlpha); break;
    }
  }
}

void DrawBand(int k, bool inMenus) {
  const bool closing = k < -12;
  if (!inMenus && !closing) return;
  double half = 300.0;
  if (k >= 13) {
    const double r = (k - 12) / 12.0;
    half = 300.0 * (1.0 - r * r * r);
  } else if (closing) {
    const double c = -(k + 11);
    half = 300.0 * c * c * c / 1728.0;
  }
  DrawMenuBand(half);
}

}  // namespace

void DrawTitleScreen() {
  const int k = titleMenuFrames;
  const int s = titleSlideFrames;
  const int f = titleFadeFrames;
  const bool inMenus = titleCursor != ITEM_PRESS_A_BUTTON;

  // Blur and pink tint behind the menus.
  int blur = 0;
  int tint = 0;
  if (inMenus) {
    blur = 200 - 200 * k * k * k / 13824;
    tint = 32 * (24 - k) / 24;
  } else if (k < 0) {
    blur = -200 * k * k * k / 13824;
    tint = -32 * k / 24;
  }
  DrawTitleBackdrop(blur, tint);

  DrawBand(k, inMenus);

  if (inMenus && (f == 0 || f > 119)) DrawItems(k, s);

  if (inMenus && (f == 0 || f > 120)) {
    const bool startMenu = InStartMenu();
    const int spacing = startMenu ? 70 : 80;
    const int row = CursorRow(titleCursor);
    const int y =
        (startMenu ? 70 * row - 557 : 143 + 80 * row) + MenuSlideOffset(s, CursorRow(titlePrevCursor), row, spacing);
    DrawMenuCursor(310, y, f);
  }

  DrawFrameRate();

  if (f >= 1 && f <= 119) DrawCaptureZoomBurst();
  DrawRunStartFade(f, ROW_FADE03);
}

void RunTitleScreen() {
  if (G_TIME == 1) {
    titleCursor = ITEM_PRESS_A_BUTTON;
    titleMenuFrames = 0;
    titleSlideFrames = 0;
    titleContinue = 0;
  } else if (G_TIME >= 31 && titleFadeFrames == 0) {
    if (titleCursor == ITEM_PRESS_A_BUTTON)
      ReadPressAButton();
    else if (InStartMenu())
      ReadStartMenu();
    else
      ReadTopMenu();
  }
  AdvanceStartFade();
  if (G_TIME != 1) AdvanceAnimationCounters();
  DrawTitleScreen();
}
