// The records screens: the stage records (a page per stage with the best of
// every result category and its grade, and a page of the best run totals)
// and the extra records (the exhibition and the two boss-rush difficulties).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/arith.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/results.h"
#include "platform/render.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/sound.h"
#include "stage/stage_state.h"

namespace {

constexpr int kStageRecordPages = 7;  // stages 0..5 and the run totals
constexpr int kOverallPage = 6;
constexpr int kExtraRecordPages = 3;

// The stage pages read the normal difficulty's records: the current
// difficulty is the last run's, and after a hard boss rush it would show the
// empty hard records, which no stage results write.
constexpr int kRecordsDifficulty = DIFFICULTY_NORMAL;

// The records page's stage (a stage page's number, 0..5).
const StageRecord& PageRecord() { return playData.stageRecords[kRecordsDifficulty][std::clamp(stageNumber, 0, 6)]; }

// A stored "+ 1" field as its value; 0 (none) stays 0.
int64_t StoredLessOne(uint32_t stored) { return stored == 0 ? 0 : int64_t{stored} - 1; }

// The value a category's row shows for a stored record, and whether the field
// holds a record at all (retries, damage taken and variety store 0 for none;
// the time row shows its stored value even then, without its badge).
struct StoredValue {
  int64_t value;
  bool held;
};
StoredValue StoredCategoryValue(const StageRecord& r, int category) {
  switch (category) {
    case 0: return {r.bestTime, r.bestTime != 0};
    case 1: return {StoredLessOne(r.bestRetries), r.bestRetries != 0};
    case 2: return {r.bestDamageDealt, true};
    case 3: return {StoredLessOne(r.bestDamageTaken), r.bestDamageTaken != 0};
    case 4: return {r.bestChimyaku, true};
    case 5: return {r.bestAttackKinds, true};
    case 6: return {StoredLessOne(r.bestVariety), r.bestVariety != 0};
    case 7: return {r.bestEventFinishes, true};
    case 8: return {r.bestCountC, true};
    case 9: return {r.bestRatioBA, true};
    default: return {0, false};
  }
}

// Rows whose empty field is left blank (the time row draws its 0).
bool BlankWhenNone(int category) { return category == 1 || category == 3 || category == 6; }

// The page's slide and fade: content x moved by -shift, drawn at pageAlpha.
struct PageLook {
  int shift;
  int pageAlpha;
};
PageLook RecordsPageLook() {
  const int s = recordsSlide;
  return {s * s * s * 100 / 13824 * 96 / 100, (100 - std::abs(s) * 100 / 24) * 255 / 100};
}

// Right and left turn the page (wrapping, silent); back leaves for `backTo`.
void ReadRecordsInput(int32_t& page, int pages, int32_t backTo) {
  if (holdRight == 1) {
    page = Mod(page + 1, pages);
    recordsSlide = -24;
  } else if (holdLeft == 1) {
    page = Mod(page - 1, pages);
    recordsSlide = 24;
  } else if (holdButton2 == 1) {
    gameState = backTo;  // G_TIME runs on: that screen keeps its cursor
    recordsSlide = 0;
    recordsFrames = 0;
    PlaySoundEffect(SE_CANCEL, 1);
  }
}

// The white page, its glow, frame, ornaments, ruled lines and the prompt.
void DrawRecordsBackground() {
  DrawRecordsBackdrop();
  DrawRuledLine(0, 800, 70, 80);
  DrawRuledLine(0, 800, 375, 80);
  const int prompt = static_cast<int>(-255.0f * NegSinOf(Mod(3 * recordsFrames, 360)));
  DrawCentred(ROW_FONT_29, 0, 400, 434, prompt);
}

// The blinking arrows either side of a page name at y.
void DrawPageArrows(int leftX, int rightX, int y) {
  const int t = Mod(recordsFrames, 24);
  DrawCentred(ROW_T_EF_09, 0, leftX - t / 2, y, 255);
  DrawCentred(ROW_T_EF_09, 1, rightX + t / 2, y, 255);
}

// The glint of a large value on a records page.
int RecordGlint(int pageAlpha) { return Mod(frameCounter / 2, 4) * 48 / 3 * pageAlpha / 255; }

// A value in the large digits right-aligned at x 590, with its glint.
void DrawLargeRecord(int shift, int y, uint64_t value, int pageAlpha) {
  DrawLargeFigure(590 - shift, y, value, pageAlpha, RecordGlint(pageAlpha));
}

// A time in the large digits ending at x 590 with its two separators, glinting.
void DrawLargeTimeRecord(int shift, int y, uint64_t frames, int pageAlpha) {
  DrawLargeTime(590 - shift, y, frames, pageAlpha, RecordGlint(pageAlpha));
}

// "No record yet" in the place of a large value.
void DrawNoRecord(int shift, int y, int pageAlpha) { DrawCentred(ROW_T_EF_14, 0, 539 - shift, y, pageAlpha); }

void DrawStageRecordRow(const StageRecord& r, int c, const PageLook& look, bool badges) {
  const int column = c / 5;
  const int row = c % 5;
  const int y = ResultRowY(row);
  const int shift = look.shift;
  if (stageNumber == 0 && c == 8) {  // dimmed as on the results
    DrawCategoryLabel(c, shift, y, 64 * look.pageAlpha / 255);
    DrawCategoryUnit(c, shift, y, look.pageAlpha);
    return;
  }
  DrawCategoryLabel(c, shift, y, look.pageAlpha);
  DrawCategoryUnit(c, shift, y, look.pageAlpha);
  const StoredValue v = StoredCategoryValue(r, c);
  if (v.held || !BlankWhenNone(c)) {
    SetBlendMode(BLEND_ALPHA, look.pageAlpha);
    DrawCategoryValue(c, v.value, shift, y);
  }
  if (badges && v.held) DrawGradeBadge(ResultBadgeX(column), ResultBadgeY(row), GradeRecord(c), 16);
}

void DrawStagePage(const PageLook& look) {
  const StageRecord& r = PageRecord();
  DrawCentred(ROW_FONT_02, 0, 510 - look.shift, 402, look.pageAlpha);
  DrawTotalFigure(uint64_t{r.bestPoints} * 10, look.shift, 400 * look.pageAlpha / 255);
  DrawStageHeading(stageNumber, look.shift, 128 * look.pageAlpha / 255, look.pageAlpha);
  const bool badges = recordsSlide == 0;
  for (int c = 0; c < kResultCategories; ++c) DrawStageRecordRow(r, c, look, badges);
}

void DrawOverallPage(const PageLook& look) {
  const int d = kRecordsDifficulty;
  for (int i = 0; i < 3; ++i) DrawCentred(ROW_FONT_27, i, 304 - look.shift, 160 + 60 * i, look.pageAlpha);
  DrawLargeTimeRecord(look.shift, 160, playData.bestAllTime[d], look.pageAlpha);
  if (playData.bestCredits[d] != 0) DrawLargeRecord(look.shift, 220, playData.bestCredits[d] - 1u, look.pageAlpha);
  DrawLargeRecord(look.shift, 280, uint64_t{playData.bestAllScore[d]} * 10, look.pageAlpha);
}

void DrawStageRecords() {
  DrawRecordsBackground();
  const PageLook look = RecordsPageLook();
  DrawCentred(ROW_FONT_28, 0, 148, 48, 255);
  DrawPageArrows(304, 496, 52);
  DrawCentred(ROW_FONT_05, std::clamp(stageNumber, 0, kOverallPage), 400 - look.shift, 54, look.pageAlpha);
  if (stageNumber == kOverallPage)
    DrawOverallPage(look);
  else
    DrawStagePage(look);
  SetBlendMode(BLEND_NONE, 255);
}

// Mode-menu label cells (t_ef_05) of the exhibition and the two boss rushes.
constexpr int kExtraPageLabels[kExtraRecordPages] = {8, 9, 10};

void DrawExtraRecords() {
  DrawRecordsBackground();
  const PageLook look = RecordsPageLook();
  const int pa = look.pageAlpha;
  const int shift = look.shift;
  const int page = std::clamp(extraRecordsPage, 0, kExtraRecordPages - 1);
  DrawCentred(ROW_T_EF_05, 5, 180, 48, 255);
  DrawPageArrows(240, 560, 98);
  DrawCentred(ROW_T_EF_05, kExtraPageLabels[page], 400 - shift, 98, pa);
  if (page == 0) {
    DrawCentred(ROW_T_EF_13, 0, 304 - shift, 172, pa);
    DrawCentred(ROW_T_EF_13, 1, 304 - shift, 232, pa);
    SetBlendMode(BLEND_ALPHA, pa);
    DrawNumber(456 - shift, 352, extraData.enbuPlays, 0, 4, 3);
    if (extraData.enbuPlays != 0) {
      DrawLargeRecord(shift, 172, extraData.enbuBestDamage, pa);
      DrawLargeRecord(shift, 232, extraData.enbuBestHits, pa);
    } else {
      DrawNoRecord(shift, 172, pa);
      DrawNoRecord(shift, 232, pa);
    }
  } else {
    const int d = page - 1;
    DrawCentred(ROW_FONT_27, 0, 304 - shift, 172, pa);
    DrawCentred(ROW_FONT_27, 2, 304 - shift, 212, pa);
    DrawCentred(ROW_T_EF_13, 2, 304 - shift, 252, pa);
    DrawCentred(ROW_T_EF_13, 3, 304 - shift, 292, pa);
    SetBlendMode(BLEND_ALPHA, pa);
    DrawNumber(328 - shift, 352, d == 0 ? extraData.bossRushPlays : extraData.bossRushHardPlays, 0, 4, 3);
    DrawNumber(573 - shift, 352, extraData.bossRushClears[d], 0, 4, 3);
    if (extraData.bossRushClears[d] != 0) {
      DrawLargeTimeRecord(shift, 172, extraData.bossRushBestSpellTime[d], pa);
      DrawLargeRecord(shift, 212, uint64_t{extraData.bossRushBestBonus[d]} * 10, pa);
      DrawLargeRecord(shift, 252, static_cast<uint64_t>(StoredLessOne(extraData.bossRushBestDamageTaken[d])), pa);
      DrawLargeRecord(shift, 292, extraData.bossRushBestPerfectPhases[d], pa);
    } else {
      for (int y : {172, 212, 252, 292}) DrawNoRecord(shift, y, pa);
    }
  }
  SetBlendMode(BLEND_NONE, 255);
}

}  // namespace

void StepRecordsSlide() {
  if (recordsSlide > 0) recordsSlide -= 1;
  if (recordsSlide < 0) recordsSlide += 1;
}

void DrawRecordsBackdrop() {
  const int a = std::min(recordsFrames, 24) * 100 / 24;
  DrawScreenRect(255, 255, 255, 255);
  if (a > 0) {
    SetBlendMode(BLEND_ADD, 255 * a / 100);
    DrawImageRotated(400, 225, 2.0, 0.0, CatalogueImage(ROW_R_WINDOW01, 0).handle, 1, 0);
    SetBlendMode(BLEND_MUL_ALPHA, a);
    DrawImageRotated(400, 225, 1.0, 0.0, CatalogueImage(ROW_R_WINDOW00, 0).handle, 1, 0);
  }
  DrawMenuOrnamentPair(recordsFrames);
}

int GradeRecord(int category) {
  const StoredValue v = StoredCategoryValue(PageRecord(), category);
  return GradeCategoryValue(stageNumber, category, v.value).grade;
}

void RunStageRecords() {
  ReadRecordsInput(stageNumber, kStageRecordPages, STATE_TITLE);
  if (gameState == STATE_RECORDS) {
    if (recordsFrames == 0) {
      stageNumber = kOverallPage;
      recordsSlide = 24;
    }
    recordsFrames += 1;
    StepRecordsSlide();
  }
  DrawStageRecords();
}

void RunExtraRecords() {
  ReadRecordsInput(extraRecordsPage, kExtraRecordPages, STATE_MODE_MENU);
  if (gameState == STATE_EXTRA_RECORDS) {
    if (recordsFrames == 0) {
      extraRecordsPage = 0;
      recordsSlide = 24;
    }
    recordsFrames += 1;
    StepRecordsSlide();
  }
  DrawExtraRecords();
}
