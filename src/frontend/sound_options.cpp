// The sound options: the music and sound-effect levels, the way into the key
// configuration and back out, as a screen of the main loop or as page 6 of the
// pause menu. Leaving writes the settings file.
#include <algorithm>
#include <iterator>

#include "common/arith.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/options_parts.h"
#include "frontend/pause_pages.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "stage/resources.h"
#include "stage/sound.h"

namespace {

enum OptionsItem : int32_t {
  OPTIONS_MUSIC = 0,
  OPTIONS_EFFECTS = 1,
  OPTIONS_KEYS = 2,
  OPTIONS_BACK = 3,
};
constexpr int kOptionsItems = 4;

constexpr int kLevelMax = 20;

// Per item: its label cell of t_ef_06 and its caption cell of t_ef_08.
struct OptionsRow {
  int label;
  int caption;
};
constexpr OptionsRow kOptionsRows[] = {{0, 3}, {1, 4}, {2, 5}, {3, 6}};
static_assert(std::size(kOptionsRows) == kOptionsItems);

int OptionsRowY(int item) { return 150 + 60 * item; }

// A held left or right changes a level on its first frame and, after 24
// frames, on every frame whose clock is 1 mod 4 (the clock stands still in
// the pause menu, so there it repeats every frame or never).
bool LevelStepDue(int32_t hold) { return hold == 1 || (hold > 24 && Mod(G_TIME, 4) == 1); }

// The level's step this frame: +1, -1 or 0.
int LevelStep() {
  if (LevelStepDue(holdRight)) return 1;
  if (LevelStepDue(holdLeft)) return -1;
  return 0;
}

void ApplyEffectLevel() {
  const int volume = SoundLevelVolume(configData.seLevel);
  for (Handle h : seHandles) SetSoundVolume(volume, h);
}

void ReadOptionsInput(bool screen) {
  if (holdDown == 1) {
    MoveOptionsCursor(Mod(optionsItem + 1, kOptionsItems), SE_SELECT);
  } else if (holdUp == 1) {
    MoveOptionsCursor(Mod(optionsItem - 1, kOptionsItems), SE_SELECT);
  } else if (holdButton2 == 1) {
    MoveOptionsCursor(OPTIONS_BACK, SE_CANCEL);
  }

  switch (optionsItem) {
    case OPTIONS_MUSIC: {
      const int step = LevelStep();
      if (step == 0) break;
      configData.bgmLevel = std::clamp(configData.bgmLevel + step, 0, kLevelMax);
      SetSoundVolume(SoundLevelVolume(configData.bgmLevel), bgmHandle);
      break;
    }
    case OPTIONS_EFFECTS: {
      const int step = LevelStep();
      if (step != 0) {
        configData.seLevel = std::clamp(configData.seLevel + step, 0, kLevelMax);
        ApplyEffectLevel();
      }
      // A sample of the level once a second.
      if (Mod(frameCounter, 60) == 1) PlaySoundEffect(SE_ENTER, 1);
      break;
    }
    case OPTIONS_KEYS:
      if (holdButton1 != 1) break;
      if (screen) {
        gameState = STATE_KEY_CONFIG;
      } else {
        pausePage = PAUSE_KEY_CONFIG;
        pausePageFrames = -8;
      }
      keyConfigEditing = 0;
      optionsFrames = 0;
      optionsItem = keyConfigKeyboard ? 1 : 0;
      optionsPrevItem = optionsItem;
      PlaySoundEffect(SE_ENTER, 1);
      break;
    case OPTIONS_BACK:
      if (holdButton1 != 1) break;
      if (screen) {
        gameState = STATE_TITLE;
      } else {
        pausePage = PAUSE_MAIN;
        pausePageFrames = -8;
      }
      optionsItem = 0;
      optionsPrevItem = 0;
      PlaySoundEffect(SE_CANCEL, 1);
      // Through the save writer: a failed write keeps the old file whole.
      WriteSaveFile("Data\\config.dat", SAVE_CONFIG_DATA);
      break;
    default: break;
  }
}

// A level as per cent in t_ef_07 digits ending at x 576, with the sign.
void DrawLevelPercent(int level, int y, int alpha) {
  const int percent = level * 5;
  DrawCentred(ROW_T_EF_07, percent % 10, 576, y, alpha);
  if (percent >= 10) DrawCentred(ROW_T_EF_07, percent / 10 % 10, 558, y, alpha);
  if (percent >= 100) DrawCentred(ROW_T_EF_07, percent / 100 % 10, 540, y, alpha);
  DrawCentred(ROW_T_EF_07, 10, 595, y, alpha);
}

void DrawOptionsContent(bool screen) {
  const int fade = OptionsContentFade();
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  if (screen) DrawCentred(ROW_T_EF_05, 1, 484, OptionsHeadingY(130), fade);
  for (int item = 0; item < kOptionsItems; ++item) {
    const int y = OptionsRowY(item);
    const int alpha = OptionsRowAlpha(item == optionsItem, fade);
    DrawCentred(ROW_T_EF_06, kOptionsRows[item].label, 460, y, alpha);
    if (item == OPTIONS_MUSIC) DrawLevelPercent(configData.bgmLevel, y, alpha);
    if (item == OPTIONS_EFFECTS) DrawLevelPercent(configData.seLevel, y, alpha);
    if (item == optionsItem) DrawOptionsCaption(kOptionsRows[item].caption, y, fade);
  }
  DrawOptionsCursor(153, 60, 60);
}

}  // namespace

void MoveOptionsCursor(int32_t to, int sound) {
  optionsPrevItem = optionsItem;
  optionsItem = to;
  optionsSlide = 12;
  PlaySoundEffect(sound, 1);
}

void AdvanceOptionsCounters(bool screen, int state) {
  optionsFrames = screen && gameState != state ? 0 : optionsFrames + 1;
  if (optionsSlide > 0) optionsSlide -= 1;
}

int OptionsContentFade() { return std::clamp(optionsFrames, 0, 12) * 255 / 12; }

int OptionsHeadingY(int drop) {
  const int n = optionsFrames;
  if (n >= 13) return 90;
  const int left = 12 - std::max(n, 0);
  return 90 + left * left * left * drop / 1728;
}

int OptionsRowAlpha(bool selected, int fade) { return (selected ? 255 : 160) * fade / 255; }

void DrawOptionsCaption(int cell, int rowY, int fade) {
  DrawCentred(ROW_T_EF_08, cell, 478, rowY + 23, 255 * (12 - optionsSlide) / 12 * fade / 255);
}

void DrawOptionsCursor(int firstY, int spacing, int slideFactor) {
  const int y =
      firstY + spacing * optionsItem + MenuSlideOffset(optionsSlide, optionsPrevItem, optionsItem, slideFactor);
  DrawMenuCursor(310, y, 0);
}

void DrawOptionsBackground() {
  DrawTitleBackdrop(200, 32);
  DrawMenuBand(300.0);
  DrawFrameRate();
}

void RunSoundOptions(int fromMainLoop) {
  const bool screen = fromMainLoop == 0;
  ReadOptionsInput(screen);
  AdvanceOptionsCounters(screen, STATE_SOUND_OPTIONS);
  if (screen) DrawOptionsBackground();
  DrawOptionsContent(screen);
}
