// The stage results: the ten scoring categories with their grades and points,
// the stage records they improve, the attack variety, and the two-column
// tally with its grade badges that hands back to the stage-clear sequence.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>

#include "common/arith.h"
#include "frame/frame_state.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "frontend/menu_parts.h"
#include "frontend/results.h"
#include "platform/render.h"
#include "player/player.h"
#include "stage/draw.h"
#include "stage/geometry.h"
#include "stage/numbers.h"
#include "stage/resources.h"
#include "stage/stage_state.h"

namespace {

// Per-stage bases, stages 0..6.
constexpr int64_t kClearTimeBase[7] = {21600, 28800, 32400, 43200, 57600, 14400, 10800};
// The damage-dealt base u of category 2: reaching u gives grade 3, and each further quarter of u
// below it drops one grade.
constexpr int64_t kDamageDealtBase[7] = {120000, 130000, 140000, 145000, 150000, 50000, 20000};
// The damage-taken base b of category 3: at most b gives grade 3, and the lower grades follow in
// steps of 1.5 × b.
constexpr int64_t kDamageTakenBase[7] = {500, 600, 700, 800, 900, 800, 800};
// The divisor of LeyLinePermille. For example, tapping 3 on stage 0 gives 3 × 1000 / 4 = 750,
// which category 4 grades as 2.
constexpr int64_t kLeyLineTotals[7] = {4, 8, 8, 8, 7, 4, 1};
static_assert(std::size(kClearTimeBase) == 7 && std::size(kDamageDealtBase) == 7 && std::size(kDamageTakenBase) == 7 &&
              std::size(kLeyLineTotals) == 7);

// The attacks whose uses make the variety: always counted (skill -1) or
// counted once their skill is learned.
struct VarietyAttack {
  // Index into the 32-entry use counts passed to ComputeAttackVariety.
  int attack;
  // Index into the 12-entry learned-skill flags, or -1 for an attack that is counted whatever is
  // learned.
  int skill;
};
// Eight entries have skill -1, so the mean in ComputeAttackVariety always divides by at least 8.
constexpr VarietyAttack kVarietyAttacks[] = {
    {3, -1}, {4, -1}, {6, -1}, {9, -1}, {11, -1}, {21, -1}, {22, -1}, {26, -1}, {12, 3}, {13, 5}, {14, 4},
    {15, 6}, {16, 8}, {17, 7}, {18, 9}, {19, 10}, {20, 11}, {23, 2},  {24, 2},  {25, 0}, {27, 1},
};
static_assert(std::size(kVarietyAttacks) == 21);

// Unit image (font_25 cell, -1 none) of each category's value.
constexpr int kCategoryUnitCell[kResultCategories] = {-1, 2, 1, 1, 3, 0, 3, 2, 2, 3};
static_assert(std::size(kCategoryUnitCell) == kResultCategories);

// Glyph indices in numberGlyphs that DrawCategoryValue draws between digits.
constexpr int kDecimalGlyph = 62;
constexpr int kTimeSeparatorGlyph = 66;

// Maps any stage to a row of the seven-entry tables: negative stages use row 0, and stages above 6
// use row 6.
int ResultStageRow(int stage) { return std::clamp(stage, 0, 6); }
// g of the attack-kind category, and of the event and count categories.
int64_t AttackKindsBase(int s) { return s <= 4 ? s : s / 2; }
// On stages 5 and 6 the event and count categories are graded from a base of 0. AttackKindsBase
// gives 2 and 3 there.
int64_t FinishCountBase(int s) { return s <= 4 ? s : 0; }

// Negative formula results become 0 points. For example, category 1 with 8 retries gives 5000 −
// 6000, which is stored as 0.
uint32_t ClampPoints(int64_t p) {
  constexpr int64_t kMax = std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(std::clamp<int64_t>(p, 0, kMax));
}

// Grades and points of the count categories (attack kinds, event finishes,
// category 8): g + 20, g + 16, g + 8; the best grade's points by its rule.
CategoryGrade GradeCount(int64_t v, int64_t g, int64_t bestPoints) {
  // With g = 2: v = 22 takes the caller's best-grade points. v = 19 gives (1 × 1500 / 4) + 3500 =
  // 3875. v = 12 gives 2 × 1500 / 8 + 2000 = 2375. v = 5 gives 2000 × 5 / 10 = 1000.
  if (v >= g + 20) return {3, ClampPoints(bestPoints)};
  if (v >= g + 16) return {2, ClampPoints((v - g - 16) * 1500 / 4 + 3500)};
  if (v >= g + 8) return {1, ClampPoints((v - g - 8) * 1500 / 8 + 2000)};
  return {0, ClampPoints(2000 * v / (g + 8))};
}

// The measured value of a category for the stage just played.
int64_t MeasuredCategoryValue(int category) {
  // Every case reads the globals left by the stage just played. Category 6 needs attackVariety to
  // have been computed first, which ScoreStage does.
  switch (category) {
    case 0: return stageTimeFrames;
    case 1: return stageRetries;
    case 2: return EDAMAGE_SUM;
    case 3: return damageTaken;
    case 4: {
      const int tapped = static_cast<int>(
          std::count_if(std::begin(chimyakuTapped), std::end(chimyakuTapped), [](uint8_t t) { return t != 0; }));
      return LeyLinePermille(stageNumber, tapped);
    }
    case 5:
      // The number of distinct attacks used at least once, not the total number of uses.
      return std::count_if(std::begin(attackUseCounts), std::end(attackUseCounts), [](uint16_t n) { return n != 0; });
    case 6: return attackVariety;
    case 7: return eventFinishCount;
    case 8: return resultCountC;
    // B per thousand A, so B = 3 and A = 4 gives 750. A zero A yields 0 instead of dividing.
    case 9: return resultCountA == 0 ? 0 : int64_t{resultCountB} * 1000 / resultCountA;
    default: return 0;
  }
}

template <typename T>
T ClampToField(int64_t v) {
  // Keeps the value inside both 0 and the field type's largest value, so a narrow field never
  // wraps.
  return static_cast<T>(std::clamp<int64_t>(v, 0, std::numeric_limits<T>::max()));
}
// A record kept as its largest value.
template <typename T>
void ImproveRecordUpward(T& field, int64_t v) {
  // The field is widened before comparing, so a value above the type's range still counts as
  // larger and is stored at the type's maximum.
  if (v > static_cast<int64_t>(field)) field = ClampToField<T>(v);
}
// A record kept as its smallest value (stored + 1 when `plusOne`), 0 none.
template <typename T>
void ImproveRecordDownward(T& field, int64_t v, bool plusOne) {
  // A stored 0 means "no record", so categories whose best value can be 0 store v + 1. For
  // example, 0 retries is stored as 1, and a later 2 retries (stored as 3) does not replace it.
  const T stored = ClampToField<T>(plusOne ? std::max<int64_t>(v, 0) + 1 : v);
  if (field == 0 || stored < field) field = stored;
}

void ImproveStageRecord(StageRecord& r, int category, int64_t v) {
  switch (category) {
    // Time, damage taken, retries and variety are kept as minimums; the rest are kept as maximums.
    case 0: ImproveRecordDownward(r.bestTime, v, false); break;
    case 1: ImproveRecordDownward(r.bestRetries, v, true); break;
    case 2: ImproveRecordUpward(r.bestDamageDealt, v); break;
    case 3: ImproveRecordDownward(r.bestDamageTaken, v, true); break;
    case 4: ImproveRecordUpward(r.bestChimyaku, v); break;
    case 5: ImproveRecordUpward(r.bestAttackKinds, v); break;
    case 6: ImproveRecordDownward(r.bestVariety, v, true); break;
    case 7: ImproveRecordUpward(r.bestEventFinishes, v); break;
    case 8: ImproveRecordUpward(r.bestCountC, v); break;
    case 9: ImproveRecordUpward(r.bestRatioBA, v); break;
    default: break;
  }
}

void DrawNumberGlyph(int x, int y, int glyph) {
  DrawSpriteRotated(x, y, ImageAt(numberGlyphs, glyph), 1, 0, 0, 1.0, 0.0);
}

// The results' own clock-driven strength of the background: 0..400 over the
// first 24 frames.
int ResultsStrength(int o) {
  // 13824 is 24³, so the curve reaches exactly 400 at frame 24. Frame 12 gives 400 × 1728 / 13824
  // = 50.
  const int k = std::clamp(o, 0, 24);
  return 400 * k * k * k / 13824;
}

// One row of the tally: category c sliding in from frame `start`.
void DrawResultRow(int c, int o, int start) {
  // The row's own age: rows not yet started are not drawn at all.
  const int a = o - start;
  if (a < 0) return;
  // Categories 0–4 form the left column and 5–9 the right, each five rows deep.
  const int column = c / 5;
  const int row = c % 5;
  const int y = ResultRowY(row);
  const bool sliding = a < 16;
  // A cubic ease of at most 27 px at a = 0 (4096 × 100 / 13824 = 29, then × 96 / 100 = 27),
  // reaching 0 at a = 16.
  const int shift = sliding ? (16 - a) * (16 - a) * (16 - a) * 100 / 13824 * 96 / 100 : 0;
  const int alpha = sliding ? 255 * a / 16 : 255;
  // Alternates every two frames, giving the value its blinking additive layer.
  const bool glintFrame = Mod(frameCounter / 2, 2) == 1;

  // Stage 0 has none of category 8's events: its row is a dimmed label and
  // its unit, though its points still count in the total.
  if (stageNumber == 0 && c == 8) {
    // The label's alpha rises as 4a, reaching the 64 it keeps afterwards. No value, points or
    // badge are drawn for this row.
    DrawCategoryLabel(c, shift, y, sliding ? 4 * a : 64);
    DrawCategoryUnit(c, shift, y, alpha);
    return;
  }
  DrawCategoryLabel(c, shift, y, alpha);
  DrawCategoryUnit(c, shift, y, alpha);
  const int64_t value = MeasuredCategoryValue(c);
  SetBlendMode(BLEND_ALPHA, alpha);
  DrawCategoryValue(c, value, shift, y);
  // The additive copy of the value strengthens with the slide, up to 18.
  const int glint = sliding ? 18 * a / 16 : 18;
  if (glintFrame && glint > 0) {
    SetBlendMode(BLEND_ADD, glint);
    DrawCategoryValue(c, value, shift, y);
  }
  const uint64_t points = stageResultPoints[c];
  const int pointsX = (column == 0 ? 307 : 707) - shift;
  if (sliding) {
    if (a > 0) {
      SetBlendMode(BLEND_ALPHA, 3 * a);
      // The points count up with the slide: at a = 8, half of points × 10 is shown. The alpha is
      // 3a, reaching 45 just before the steady 48.
      DrawNumber(pointsX, 124 + 52 * row, static_cast<uint64_t>(a) * points * 10 / 16, 0, 0, 4);
    }
  } else {
    SetBlendMode(BLEND_ALPHA, 48);
    DrawNumber(pointsX, 124 + 52 * row, points * 10, 0, 0, 4);
    // ScoreResultCategory with update 0 only grades, so redrawing every frame leaves points and
    // records untouched. The badge's age starts at 0 when the slide ends.
    DrawGradeBadge(ResultBadgeX(column), ResultBadgeY(row), ScoreResultCategory(c, 0), a - 16);
  }
}

}  // namespace

void DrawStageResults() {
  if (gameState != STATE_STAGE_RESULTS) return;
  const int o = resultsFrames;
  const int f = ResultsStrength(o);
  // A falling cubic: 100 at o = 0, 12 at o = 12, and 0 from frame 24.
  const int e = o < 24 ? (24 - o) * (24 - o) * (24 - o) * 100 / 13824 : 0;

  // The captured last frame of the stage, blurred and darkened as it grows.
  SetDrawTarget(screenStage);
  SetBlendMode(BLEND_NONE, 255);
  DrawImage(0, 0, captureImage, 0);
  // The blur and the darkening both scale with f, so frame 0 shows the capture nearly unfiltered.
  if (f > 0) FilterImage(screenStage, FILTER_GAUSS, 16, f);
  FilterImage(screenStage, FILTER_HSB, 0, 0, -f / 3, f / 8);
  SetDrawTarget(screenMain);
  SetBlendMode(BLEND_NONE, 255);
  // The zoom grows by 1/10000 per frame, up to 2.0 at the cap RunStageResults keeps.
  DrawImageRotated(400, 225, 1.0 + resultsCountUp / 10000.0, 0.0, screenStage, 0, 0);
  if (f > 0) {
    SetBlendMode(BLEND_ADD, 255 * f / 400);
    DrawImageRotated(400, 225, 2.0, 0.0, CatalogueImage(ROW_R_WINDOW01, 0).handle, 1, 0);
  }
  SetBlendMode(BLEND_MUL_ALPHA, 100);
  // The window shrinks from double size to its own size as e falls to 0.
  DrawImageRotated(400, 225, 1.0 + e / 100.0, 0.0, CatalogueImage(ROW_R_WINDOW00, 0).handle, 1, 0);
  DrawMenuOrnamentPair(resultsCountUp);
  // The headings slide in by up to 96 px, in step with e.
  const int slideX = static_cast<int>(0.96 * e);
  DrawCentred(ROW_FONT_03, 0, 118 - slideX, 48, 255);
  DrawCentred(ROW_FONT_02, 0, 510 - slideX, 402, 255);

  // The total counts up once the right column is in.
  const uint64_t total = uint64_t{stageResultPoints[10]} * 10;
  uint64_t shown = 0;
  // Counts up linearly over frames 230–262, so frame 246 shows half. A decide press in
  // RunStageResults jumps straight to 262.
  if (o >= 262)
    shown = total;
  else if (o >= 230)
    shown = total * static_cast<uint64_t>(o - 230) / 32;
  DrawTotalFigure(shown, 0, f);
  if (o >= 246) DrawCentred(ROW_FONT_24, 1, 705, 439, std::min(o - 246, 15) * 255 / 15);

  // From frame 12 the lines and headings fade in over 15 frames; the ruled lines stop at alpha 80.
  if (o >= 12) {
    const int k = std::min(o - 12, 15);
    DrawRuledLine(0, 800, 70, k * 80 / 15);
    DrawRuledLine(0, 800, 375, k * 80 / 15);
    for (int row = 0; row < 5; ++row) {
      DrawRuledLine(20, 320, 145 + 52 * row, k * 80 / 15);
      DrawRuledLine(420, 720, 145 + 52 * row, k * 80 / 15);
    }
    DrawStageHeading(stageNumber, 0, k * 128 / 15, k * 255 / 15);
    DrawCentred(ROW_FONT_05, stageNumber, 400, 54, k * 255 / 15);
  }

  // The left rows start 6 frames apart from frame 40. The right rows start from frame 190, and
  // only in phase 1, which RunStageResults enters at frame 150.
  for (int c = 0; c < 5; ++c) DrawResultRow(c, o, 40 + 6 * c);
  if (resultsPhase == 1)
    for (int c = 5; c < kResultCategories; ++c) DrawResultRow(c, o, 190 + 6 * (c - 5));
  SetBlendMode(BLEND_NONE, 255);
}

namespace {

// The first frame: every category scored into the run and the records.
void ScoreStage() {
  // Must run before the loop, since category 6 reads attackVariety.
  attackVariety = ComputeAttackVariety(attackUseCounts, playData.skills.skLearned);
  uint64_t total = 0;
  for (int c = 0; c < kResultCategories; ++c) {
    // Update 1 stores each category's points and improves its record.
    ScoreResultCategory(c, 1);
    total += stageResultPoints[c];
  }
  // Each category's points fit in 32 bits, so the ten-term 64-bit sum cannot overflow before it is
  // capped.
  const uint32_t points = ClampPoints(static_cast<int64_t>(std::min<uint64_t>(total, UINT32_MAX)));
  stageResultPoints[10] = points;
  // Records exist only for difficulties up to hard and stages 0–6; the same guard protects the
  // record update in ScoreResultCategory.
  if (difficulty <= DIFFICULTY_HARD && stageNumber >= 0 && stageNumber <= 6) {
    uint32_t& best = playData.stageRecords[difficulty][stageNumber].bestPoints;
    best = std::max(best, points);
  }
  // The run's score is held at its largest value rather than turning negative.
  score = static_cast<int32_t>(std::min<int64_t>(int64_t{score} + points, std::numeric_limits<int32_t>::max()));
  ALL_TIME += static_cast<uint32_t>(stageTimeFrames);
  ALL_SCORE += points;
}

}  // namespace

// The stage is clamped, so any stage number indexes the table.
int64_t LeyLinePermille(int stage, int tapped) {
  return int64_t{tapped} * 1000 / kLeyLineTotals[ResultStageRow(stage)];
}

// Each category maps to four grades, whose points fall roughly in the bands 0–2000, 2000–3500,
// 3500–5000 and 5000 upward, each joining the next at its edge.
CategoryGrade GradeCategoryValue(int stage, int category, int64_t v) {
  const int s = ResultStageRow(stage);
  switch (category) {
    case 0: {
      // Stage 0 gives c = 21600 and q = 5400. Then v = 20000 scores grade 3 with 1600 / 4 + 5000 =
      // 5400, and v = 24000 scores grade 2 with 3000 × 1500 / 5400 + 3500 = 4333.
      const int64_t c = kClearTimeBase[s], q = c / 4;
      if (v < c) return {3, ClampPoints((c - v) / 4 + 5000)};
      if (v < c + q) return {2, ClampPoints((c + q - v) * 1500 / q + 3500)};
      if (v < c + 2 * q) return {1, ClampPoints((c + 2 * q - v) * 1500 / q + 2000)};
      // Between c + 2q and 2c the points fall from 2000 to 0; past 2c they are 0.
      return {0, v > 2 * c ? 0u : ClampPoints((2 * c - v) * 2000 / (2 * q))};
    }
    case 1: {
      // No retries gives 5000. Each retry costs 750, so from 7 retries on the points clamp to 0.
      const int grade = v == 0 ? 3 : v <= 2 ? 2 : v <= 4 ? 1 : 0;
      return {grade, ClampPoints(5000 - 750 * v)};
    }
    case 2: {
      const int64_t u = kDamageDealtBase[s], q = u / 4;
      // Above the base, every further 50 damage adds one point.
      if (v >= u) return {3, ClampPoints((v - u) / 50 + 5000)};
      if (v >= u - q) return {2, ClampPoints((v - u + q) * 1500 / q + 3500)};
      if (v >= u - 2 * q) return {1, ClampPoints((v - u + 2 * q) * 1500 / q + 2000)};
      return {0, ClampPoints(v * 2000 / (u - 2 * q))};
    }
    case 3: {
      // Stage 0 gives b = 500 and S = 750: grade 3 up to 500, grade 2 up to 1250, grade 1 up to
      // 2000, and 0 points beyond 3500.
      const int64_t b = kDamageTakenBase[s], S = b * 3 / 2;
      if (v <= b) return {3, ClampPoints((b - v) * 1500 / b + 5000)};
      if (v <= b + S) return {2, ClampPoints((b + S - v) * 1500 / S + 3500)};
      if (v <= b + 2 * S) return {1, ClampPoints((b + 2 * S - v) * 1500 / S + 2000)};
      return {0, v > b + 4 * S ? 0u : ClampPoints((b + 4 * S - v) * 2000 / (2 * S))};
    }
    case 4:
      // Only a full tally of 1000 earns grade 3. At 999 the grade-2 formula gives 1494 + 3500 =
      // 4994.
      if (v == 1000) return {3, 5000};
      if (v >= 750) return {2, ClampPoints((1500 * v - 1125000) / 250 + 3500)};
      if (v >= 400) return {1, ClampPoints((1500 * v - 600000) / 350 + 2000)};
      return {0, ClampPoints(2000 * v / 400)};
    case 5: {
      const int64_t g = AttackKindsBase(s);
      // The best-grade points reach 5000 at v = g + 20 and rise by 300 per extra kind.
      return GradeCount(v, g, (v - g) * 300 - 1000);
    }
    case 6:
      if (v <= 200) return {3, ClampPoints((200 - v) * 3000 / 200 + 5000)};
      if (v <= 320) return {2, ClampPoints((320 - v) * 1500 / 120 + 3500)};
      if (v <= 500) return {1, ClampPoints((500 - v) * 1500 / 180 + 2000)};
      // Lower spread is better. 9999, the value for fewer than 10 uses, scores 0, and spreads
      // above 1000 clamp to 0.
      return {0, v == 9999 ? 0u : ClampPoints((1000 - v) * 2000 / 500)};
    case 7: {
      const int64_t g = FinishCountBase(s);
      // Both count categories give exactly 5000 at v = g + 20, rising by 100 and 50 per extra
      // count respectively.
      return GradeCount(v, g, (v - g + 30) * 100);
    }
    case 8: {
      const int64_t g = FinishCountBase(s);
      return GradeCount(v, g, (v - g + 80) * 50);
    }
    case 9:
      // At 800 this gives 5000, and at 1000 it gives 6500.
      if (v >= 800) return {3, ClampPoints((1500 * v - 1200000) / 200 + 5000)};
      if (v >= 600) return {2, ClampPoints((1500 * v - 900000) / 200 + 3500)};
      if (v >= 300) return {1, ClampPoints((1500 * v - 450000) / 300 + 2000)};
      return {0, ClampPoints(2000 * v / 400)};
    default: return {0, 0};
  }
}

// The mean divides by every counted table entry, including unused ones. The deviation loop covers
// each used attack from 3 to 27 except 5, 7, 8 and 10, whatever the skills. For example, 10 uses
// each of attacks 3 and 4 with nothing learned gives mean 20 / 8 = 2.5, d = 2 × 7.5² = 112.5, and
// √112.5 / 20 × 1000 = 530.
int32_t ComputeAttackVariety(const uint16_t (&uses)[32], const uint8_t (&skillsLearned)[12]) {
  int64_t sum = 0;
  int counted = 0;
  for (const VarietyAttack& v : kVarietyAttacks) {
    if (v.skill >= 0 && skillsLearned[v.skill] == 0) continue;
    sum += uses[v.attack];
    counted += 1;
  }
  // Also keeps the later division by sum away from zero.
  if (sum < 10) return 9999;
  const float mean = static_cast<float>(sum) / static_cast<float>(counted);
  float d = 0.0f;
  for (int attack = 3; attack <= 27; ++attack) {
    if (attack == 5 || attack == 7 || attack == 8 || attack == 10 || uses[attack] == 0) continue;
    const float diff = static_cast<float>(uses[attack]) - mean;
    d += diff * diff;
  }
  const float spread = std::sqrt(d) / static_cast<float>(sum) * 1000.0f;
  return spread >= 9999.0f ? 9999 : static_cast<int32_t>(spread);
}

int ScoreResultCategory(int category, int update) {
  // Out-of-range categories grade as 0 and write nothing.
  if (category < 0 || category >= kResultCategories) return 0;
  const int64_t value = MeasuredCategoryValue(category);
  const CategoryGrade g = GradeCategoryValue(stageNumber, category, value);
  // Any update value other than 1 only reports the grade.
  if (update == 1) {
    stageResultPoints[category] = g.points;
    if (difficulty <= DIFFICULTY_HARD && stageNumber >= 0 && stageNumber <= 6)
      ImproveStageRecord(playData.stageRecords[difficulty][stageNumber], category, value);
  }
  return g.grade;
}

void DrawCategoryValue(int c, int64_t value, int shift, int y) {
  // Negative values are drawn as 0.
  const uint64_t v = static_cast<uint64_t>(std::max<int64_t>(value, 0));
  const int d = language == 0 ? 16 : 0;  // the Japanese units are wider
  switch (c) {
    case 0:
      DrawTime(311 - shift, y, v, 4, 0);
      DrawNumberGlyph(284 - shift, y, kTimeSeparatorGlyph);
      DrawNumberGlyph(242 - shift, y, kTimeSeparatorGlyph);
      break;
    case 1: DrawNumber(259 + 2 * d - shift, y, v, 0, 4, 3); break;
    case 2:
    case 3: DrawNumber(259 - shift, y, v, 0, 4, 3); break;
    case 5: DrawNumber(659 + d - shift, y, v, 0, 4, 3); break;
    case 7:
    case 8: DrawNumber(659 + 2 * d - shift, y, v, 0, 4, 3); break;
    case 4:
    case 6:
    case 9: {
      // Permille values are shown as a percentage with one decimal, so 875 is drawn as 87, the
      // decimal glyph, then 5.
      const int x = (c == 4 ? 266 : 666) - shift;
      DrawNumber(x, y, v / 10, 0, 4, 3);
      DrawNumberGlyph(x + 13, y, kDecimalGlyph);
      DrawNumber(x + 24, y, v % 10, 0, 4, 3);
      break;
    }
    default: break;
  }
}

void DrawCategoryLabel(int c, int shift, int y, int alpha) {
  DrawCentred(ROW_FONT_11, c, (c < 5 ? 86 : 486) - shift, y, alpha);
}

void DrawCategoryUnit(int c, int shift, int y, int alpha) {
  // Categories with cell -1, such as category 0, draw no unit.
  if (c < 0 || c >= kResultCategories || kCategoryUnitCell[c] < 0) return;
  DrawCentred(ROW_FONT_25, kCategoryUnitCell[c], (c < 5 ? 293 : 693) - shift, y + 1, alpha);
}

void DrawStageHeading(int stage, int shift, int numberAlpha, int alpha) {
  // The last stage has a heading of its own.
  const int cells[3] = {stage == 5 ? 7 : 0, stage == 5 ? 8 : 1 + stage, 9};
  for (int i = 0; i < 3; ++i) DrawCentred(ROW_FONT_04, cells[i], 350 + 50 * i - shift, 24, numberAlpha);
  DrawCentred(ROW_FONT_22, 0, 200 - shift, 95, alpha);
  DrawCentred(ROW_FONT_22, 1, 600 - shift, 95, alpha);
}

void DrawTotalFigure(uint64_t value, int shift, int strength) {
  const int x = 730 - shift;
  for (int i = 0; i < 8; ++i) {
    // Eight pairs of copies above and below the figure, fading with distance: at strength 400 the
    // alpha runs from 24 for the nearest pair down to 3.
    const int alpha = strength * (24 - 3 * i) / 400;
    if (alpha <= 0) continue;
    SetBlendMode(BLEND_ALPHA, alpha);
    DrawNumber(x, 400 - 2 * i, value, 0, 0, 4);
    DrawNumber(x, 404 + 2 * i, value, 0, 0, 4);
  }
  if (strength <= 0) return;
  SetBlendMode(BLEND_ALPHA, 255 * strength / 400);
  DrawNumber(x, 402, value, 0, 0, 4);
  // Cycles 0, 16, 32, 48 every two frames, scaled by strength.
  const int glint = strength * (Mod(frameCounter / 2, 4) * 48 / 3) / 400;
  if (glint > 0) {
    SetBlendMode(BLEND_ADD, glint);
    DrawNumber(x, 402, value, 0, 0, 4);
  }
}

void DrawRuledLine(int x1, int x2, int y, int alpha) {
  if (alpha <= 0) return;
  SetBlendMode(BLEND_ALPHA, alpha);
  // The line image is stretched to 8 px tall, centred on y.
  DrawImageStretched(x1, y - 4, x2, y + 4, CatalogueImage(ROW_R_WINDOW04, 0).handle, 1);
}

void DrawGradeBadge(int x, int y, int grade, int age) {
  // Six degrees per frame gives a 60-frame pulse of the backing, and age shifts its phase.
  const float v = NegSinOf(Mod((age + frameCounter) * 6, 360));
  SetBlendMode(BLEND_ALPHA, 128 - static_cast<int>(127.0f * v));
  DrawImageRotated(x, y + 5, 1.0, 0.0, CatalogueImage(ROW_R_WINDOW05, 0).handle, 1, 0);
  const Handle letter = CatalogueImage(ROW_FONT_23, grade).handle;
  SetBlendMode(BLEND_ALPHA, 255);
  DrawImageRotated(x, y, 1.0, 0.0, letter, 1, 0);
  const int oddHalfFrame = Mod(frameCounter / 2, 2);
  // The letter brightens every other pair of frames, more so for higher grades.
  SetBlendMode(BLEND_ADD, (16 * grade + 12) * oddHalfFrame + 64);
  DrawImageRotated(x, y, 1.0, 0.0, letter, 1, 0);
  if (age >= 0 && age < 16) {
    // During the badge's first 16 frames an expanding copy grows toward 2.5× and fades. At age 0
    // with grade 3 its alpha is 160.
    SetBlendMode(BLEND_ADD, (16 - age) * (grade + 5) * 20 / 16);
    DrawImageRotated(x, y, 1.0 + age / 10.0, 0.0, letter, 1, 0);
  }
}

void RunStageResults() {
  // The first call scores the stage once, then starts the clocks at 1.
  if (resultsPhase == 0 && resultsFrames == 0) {
    ScoreStage();
    resultsFrames = 1;
    resultsCountUp = 1;
    DrawStageResults();
    return;
  }
  const bool decide = holdButton1 == 1;
  if (resultsPhase == 0) {
    // Phase 0 advances automatically at frame 100, or on decide from frame 30. Jumping to 150 (151
    // after the increment below) leaves the right rows 39 frames before they start.
    if (resultsFrames == 100 || (decide && resultsFrames >= 30)) {
      resultsPhase = 1;
      resultsFrames = 150;
    }
  } else if (decide && resultsFrames >= 180 && resultsFrames <= 261) {
    resultsFrames = 262;  // the total finishes counting
  } else if (decide && resultsFrames >= 262) {
    gameState = STATE_STAGE;
    stageClearFrames = 500;
    resultsPhase = 0;
    StartWhiteFlash(30, 30);
    resultsFrames = 1;
    resultsCountUp = 1;
    DrawStageResults();
    return;
  }
  resultsFrames += 1;
  // The cap keeps the background zoom in DrawStageResults at most 2.0.
  resultsCountUp = std::min(resultsCountUp + 1, 10000);
  DrawStageResults();
}
