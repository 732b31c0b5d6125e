// The result screens of the timed extra modes: the exhibition's and the boss
// rush's figures, the banners of the awards the run earned, and the fade back
// to the mode menu that saves the run.
#include <algorithm>
#include <cstdint>

#include "common/arith.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frontend/awards.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/results.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

constexpr int kBannerLeaving = 99;
constexpr int kLeavingFrames = 60;
constexpr int kFiguresWaitFrames = 61;  // decide counts from this G_TIME on
constexpr int kBannerReadFrames = 48;   // a banner stays at least this long

// One frame of the figures, banners and leaving of a result screen.
void StepExtraResults(AwardScreen screen) {
  const int n = awardBannerFrames;
  if (awardBannerIndex == 0) {
    if (G_TIME == 1) {
      PlayBgm(MUSIC_RESULTS, 1);
      GrantScreenAwards(screen);
    }
    if (G_TIME >= kFiguresWaitFrames && holdButton1 == 1) {
      awardBannerIndex = awardQueue[0] != 0 ? 1 : kBannerLeaving;
      awardBannerFrames = 0;
    }
  } else if (awardBannerIndex == kBannerLeaving) {
    const int level = configData.bgmLevel == 1 ? 0 : SoundLevelVolume(configData.bgmLevel);
    // Held at 0: on the last leaving frame the volume would go below silence.
    SetSoundVolume(level * std::max(kLeavingFrames - n, 0) / kLeavingFrames, bgmHandle);
    if (n > kLeavingFrames) {
      WriteSaveFile("Data\\playdata2.sav", SAVE_EXTRA_DATA);
      gameState = STATE_MODE_MENU;
      G_TIME = 0;
      awardBannerIndex = 0;
      LoadResources(RESOURCE_MODE_MENUS);
      PlayBgm(MUSIC_MENUS, 1);
    }
  } else {
    if (n == 1) PlaySoundEffect(SE_ENTER2, 1);
    if (n > kBannerReadFrames && holdButton1 == 1) {
      const bool another = awardBannerIndex < kAwardQueueSize && awardQueue[awardBannerIndex] != 0;
      awardBannerIndex = another ? awardBannerIndex + 1 : kBannerLeaving;
      awardBannerFrames = 0;
    }
  }
  awardBannerFrames += 1;
}

// e: the page's fade-in, 0..100 per cent over the first 30 frames.
int PageStrength() { return std::min(G_TIME, 30) * 100 / 30; }

int FigureGlint(int e) { return Mod(frameCounter / 2, 4) * e * 48 / 300; }

void DrawResultsPage(int e) {
  DrawScreenRect(255, 255, 255, 255);
  DrawCentred(ROW_R_WINDOW00, 0, 400, 225, 255 * e / 100);
  DrawMenuOrnament(64, 48, Mod(2 * frameCounter, 720), 255);
  DrawCentred(ROW_FONT_03, 0, 118, 48, 255);
  DrawRuledLine(0, 800, 74, 80 * e / 100);
  DrawRuledLine(0, 800, 379, 80 * e / 100);
}

// A count beside its caption (t_ef_12 cell) and unit.
void DrawCount(int captionCell, int captionX, uint64_t count) {
  DrawCentred(ROW_T_EF_12, captionCell, captionX, 352, 255);
  DrawCentred(ROW_FONT_25, 2, captionX + 86, 354, 255);
  SetBlendMode(BLEND_ALPHA, 255);
  DrawNumber(captionX + 51, 352, count, 0, 4, 3);
}

void DrawEnbuFigures(int e) {
  DrawCentred(ROW_T_EF_05, 8, 404, 98, 255);
  DrawCentred(ROW_T_EF_13, 0, 336, 172, 255);
  DrawCentred(ROW_T_EF_13, 1, 336, 232, 255);
  const int glint = FigureGlint(e);
  DrawLargeFigure(590, 172, enbuResultDamage, 255, glint);
  DrawLargeFigure(590, 232, enbuHitCount, 255, glint);
  DrawCount(1, 405, extraData.enbuPlays);
}

void DrawBossRushFigures(int e) {
  const int d = difficulty & 1;
  const bool cleared = bossRushStage[d] == 6;
  DrawCentred(ROW_T_EF_05, 9 + d, 404, 98, 255);
  DrawCentred(ROW_FONT_27, 0, 314, 172, 255);
  DrawCentred(ROW_FONT_27, 2, 314, 212, 255);
  DrawCentred(ROW_T_EF_13, 2, 336, 252, 255);
  DrawCentred(ROW_T_EF_13, 3, 336, 292, 255);
  DrawCount(1, 277, d == 0 ? extraData.bossRushPlays : extraData.bossRushHardPlays);
  // The clear is saved when the screen is left: shown one ahead meanwhile.
  DrawCount(2, 522, uint64_t{extraData.bossRushClears[d]} + (cleared ? 1 : 0));
  const int glint = FigureGlint(e);
  if (cleared) {
    DrawLargeTime(590, 172, bossRushSpellTime[d], 255, glint);
    DrawLargeFigure(590, 212, uint64_t{bossRushBonus[d]} * 10, 255, glint);
    DrawLargeFigure(590, 252, bossRushDamageTaken[d], 255, glint);
    DrawLargeFigure(590, 292, bossRushPerfectPhases[d], 255, glint);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    DrawCentred(ROW_T_EF_14, 0, 550, 172 + 40 * i, 255);
    if (glint > 0) {
      SetBlendMode(BLEND_ADD, glint);
      DrawImageRotated(550, 172 + 40 * i, 1.0, 0.0, CatalogueImage(ROW_T_EF_14, 0).handle, 1, 0);
    }
  }
}

void DrawExtraResults(AwardScreen screen) {
  const int e = PageStrength();
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);
  DrawResultsPage(e);
  if (screen == AWARDS_EXHIBITION)
    DrawEnbuFigures(e);
  else
    DrawBossRushFigures(e);
  if (awardBannerIndex == kBannerLeaving)
    DrawScreenRect(255, 255, 255, std::min(awardBannerFrames, 40) * 255 / 40);
  else
    DrawAwardBanner(screen, awardBannerFrames);
  SetBlendMode(BLEND_NONE, 255);
}

}  // namespace

void RunEnbuResults() {
  StepExtraResults(AWARDS_EXHIBITION);
  DrawExtraResults(AWARDS_EXHIBITION);
}

void RunBossRushResults() {
  StepExtraResults(AWARDS_BOSS_RUSH);
  DrawExtraResults(AWARDS_BOSS_RUSH);
}
