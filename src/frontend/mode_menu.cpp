// The mode menu: the four extra modes (practice, exhibition, boss rush, hard
// boss rush), the extra records and the gallery, and the start of an
// extra-mode run.
#include <algorithm>
#include <iterator>

#include "common/arith.h"
#include "common/frame_steps.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "platform/render.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage.h"
#include "stage/stage_state.h"

namespace {

constexpr int kEntryCount = 6;
constexpr int ENTRY_HARD_BOSS_RUSH = 3;
constexpr int ENTRY_EXTRA_RECORDS = 4;
constexpr int ENTRY_GALLERY = 5;

// Label and caption cells (t_ef_05, t_ef_08) of each entry.
struct EntryCells {
  int label;
  int caption;
};
constexpr EntryCells kEntryCells[kEntryCount] = {
    {7, 14}, {8, 15}, {9, 16}, {10, 17}, {5, 12}, {11, 18},
};
static_assert(std::size(kEntryCells) == kEntryCount);

// What each mode entry starts: its stage and area, the play counter it
// raises (practice counts none), the flags, and the picture of its fade.
struct ModeStart {
  int32_t stage;
  int32_t area;
  uint32_t ExtraData::*plays;
  uint8_t enemiesInvulnerable;
  uint8_t difficulty;
  int picture;
};
constexpr ModeStart kModeStarts[] = {
    {2, 6, nullptr, 1, DIFFICULTY_NORMAL, ROW_FADE03},                          // practice
    {5, 6, &ExtraData::enbuPlays, 1, DIFFICULTY_NORMAL, ROW_FADE03 + 1},        // exhibition
    {0, 4, &ExtraData::bossRushPlays, 0, DIFFICULTY_NORMAL, ROW_FADE03 + 2},    // boss rush
    {0, 4, &ExtraData::bossRushHardPlays, 0, DIFFICULTY_HARD, ROW_FADE03 + 3},  // hard boss rush
};
static_assert(std::size(kModeStarts) == 4);

// The hard boss rush opens once the normal one has been cleared.
bool HardRushLocked() { return extraData.bossRushBestStage[DIFFICULTY_NORMAL] < 6; }

void MoveModeCursor(int step) {
  modeMenuPrevCursor = modeMenuCursor;
  int to = Mod(modeMenuCursor + step, kEntryCount);
  if (to == ENTRY_HARD_BOSS_RUSH && HardRushLocked()) to += step;
  modeMenuCursor = to;
  modeMenuSlideFrames = 12;
  PlaySoundEffect(SE_SELECT, 1);
}

void ReadModeMenuInput() {
  if (holdUp == 1) {
    MoveModeCursor(-1);
  } else if (holdDown == 1) {
    MoveModeCursor(+1);
  } else if (holdButton2 == 1) {
    gameState = STATE_TITLE;  // G_TIME runs on: the title resumes on its extras item
    modeMenuPrevCursor = 0;
    modeMenuCursor = 0;
    PlaySoundEffect(SE_CANCEL, 1);
  } else if (holdButton1 == 1) {
    if (modeMenuCursor == ENTRY_EXTRA_RECORDS || modeMenuCursor == ENTRY_GALLERY) {
      if (playData.clearCount == 0) return;
      gameState = modeMenuCursor == ENTRY_EXTRA_RECORDS ? STATE_EXTRA_RECORDS : STATE_GALLERY;
      PlaySoundEffect(SE_ENTER, 1);
    } else if (modeMenuCursor >= 0 && modeMenuCursor <= ENTRY_HARD_BOSS_RUSH) {
      if (modeMenuCursor == ENTRY_HARD_BOSS_RUSH && HardRushLocked()) return;
      modeMenuFadeFrames = kRunStartFadeFrames;
      PlaySoundEffect(SE_ENTER2, 1);
    }
  }
}

// The end of the start fade: count the play, prepare the run and enter the
// mode's stage.
void StartModeRun(int entry) {
  const ModeStart& mode = kModeStarts[entry];
  ReadSaveFile("Data\\playdata2.sav", SAVE_EXTRA_DATA);
  difficulty = DIFFICULTY_NORMAL;
  stageNumber = mode.stage;
  areaNumber = mode.area;
  if (mode.plays != nullptr) IncrementCapped(extraData.*mode.plays);
  enemiesInvulnerable = mode.enemiesInvulnerable;
  difficulty = mode.difficulty;
  // The previous run's results were folded into the records by its results
  // screen; cleared before this save, they are not folded a second time (a
  // cleared boss rush would count twice in bossRushClears).
  ClearExtraRunTallies();
  WriteSaveFile("Data\\playdata2.sav", SAVE_EXTRA_DATA);
  UniteSkills(playData.skills, unlockHistory[0]);
  ALL_TIME = 0;
  PrepareRunEquipment();
  gameMode = static_cast<uint8_t>(entry + 1);
  FRAME_STEP(EnterStage)(0);
}

void AdvanceModeStartFade() {
  if (StepRunStartFade(modeMenuFadeFrames) && modeMenuCursor >= 0 && modeMenuCursor <= ENTRY_HARD_BOSS_RUSH)
    StartModeRun(modeMenuCursor);
}

void DrawEntries(int s) {
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  for (int i = 0; i < kEntryCount; ++i) {
    const int y = 70 + 60 * i;
    const bool selected = i == modeMenuCursor;
    int alpha = selected ? 255 : 160;
    if (i == ENTRY_HARD_BOSS_RUSH && HardRushLocked()) alpha = selected ? 128 : 80;
    DrawCentred(ROW_T_EF_05, kEntryCells[i].label, 484, y, alpha);
    if (selected) DrawCentred(ROW_T_EF_08, kEntryCells[i].caption, 478, y + 25, 255 * (12 - s) / 12);
  }
}

void DrawModeMenu() {
  const int g = G_TIME;
  const int f = modeMenuFadeFrames;
  const int s = modeMenuSlideFrames;
  const bool fading = f > 0 && f < 120;

  DrawScreenRect(255, 255, 255, 255);
  DrawCentred(ROW_T_EF_11, 0, 400, 225, std::clamp(g, 0, 60) * 255 / 60);
  DrawMenuOrnamentPair(g);
  const int slide = std::max(24 - g, 0);
  DrawCentred(ROW_T_EF_05, 6, 180 + slide * slide * slide * 100 / 13824, 48, 255);
  SetBlendMode(BLEND_ALPHA, 32);
  DrawLine(332, 0, 332, 450, colorBlack);

  if (gameState == STATE_MODE_MENU && !fading) DrawEntries(s);
  if (f == 0 || f > 120) {
    // The slide moves by 70 a row although the rows are 60 apart.
    const int y = 73 + 60 * modeMenuCursor + MenuSlideOffset(s, modeMenuPrevCursor, modeMenuCursor, 70);
    DrawMenuCursor(310, y, f);
  }
  if (fading) DrawCaptureZoomBurst();
  if (g < 30) DrawScreenRect(255, 255, 255, (30 - g) * 255 / 30);
  if (modeMenuCursor >= 0 && modeMenuCursor <= ENTRY_HARD_BOSS_RUSH)
    DrawRunStartFade(f, kModeStarts[modeMenuCursor].picture);
}

}  // namespace

void RunModeMenu() {
  // The first frame after a practice run shows the award banners before any input.
  const bool bannersFirst = G_TIME == 1 && gameMode == GAME_MODE_PRACTICE;
  if (G_TIME == 1) {
    modeMenuSlideFrames = 0;
    if (bannersFirst) awardBannerPending = 1;
  }
  if (!bannersFirst && awardBannerPending == 0 && modeMenuFadeFrames == 0) ReadModeMenuInput();
  AdvanceModeStartFade();
  if (!bannersFirst && modeMenuSlideFrames > 0) modeMenuSlideFrames -= 1;
  DrawModeMenu();
  if (awardBannerPending != 0 && RunUnlockBanners() == 1) {
    awardBannerPending = 0;
    gameMode = GAME_MODE_STORY;
  }
}
