// The stage results' grading and the pieces of its tally that the records
// screen draws again over stored records.
#pragma once

#include <cstdint>

inline constexpr int kResultCategories = 10;

// A category's grade (3 best .. 0) and its points.
struct CategoryGrade {
  int grade;
  uint32_t points;
};

// Grades a measured value of a category against the bases of `stage` (taken
// into 0..6). Every value of 64-bit range grades without wrapping; the points
// are held to 0..4294967295.
CategoryGrade GradeCategoryValue(int stage, int category, int64_t value);

// Ley lines tapped of the stage's total, in per mille (truncated).
int64_t LeyLinePermille(int stage, int tapped);

// The spread of the attack uses over the counted attacks (9999 when they were
// used fewer than ten times), from the use counts and the learned skills.
int32_t ComputeAttackVariety(const uint16_t (&uses)[32], const uint8_t (&skillsLearned)[12]);

// The results screen's picture for its frame (nothing outside its state).
void DrawStageResults();

// Where row `row` (0..4) of a column (0 left, 1 right) puts its parts.
inline int ResultRowY(int row) { return 135 + 52 * row; }
inline int ResultBadgeX(int column) { return column == 0 ? 355 : 755; }
inline int ResultBadgeY(int row) { return 125 + 52 * row; }

// A category's value in its row at y, moved left by `shift`, with the blend in
// force (numbers, decimal glyphs, time separators).
void DrawCategoryValue(int category, int64_t value, int shift, int y);
// A category's label and unit image in its row at y, moved left by `shift`.
void DrawCategoryLabel(int category, int shift, int y, int alpha);
void DrawCategoryUnit(int category, int shift, int y, int alpha);

// The heading of a stage's tally: the stage number images at `numberAlpha`
// and the column titles at `alpha`, moved left by `shift`.
void DrawStageHeading(int stage, int shift, int numberAlpha, int alpha);

// A big total figure right-aligned at x 730 around y 402: sixteen faint copies
// above and below, the figure itself and its glint, at a strength 0..400.
void DrawTotalFigure(uint64_t value, int shift, int strength);

// A ruled line r_window04 from x1 to x2 at y.
void DrawRuledLine(int x1, int x2, int y, int alpha);

// The records screens' page: white, the glow and the frame fading in over the
// first 24 of recordsFrames, and the turning ornament pair.
void DrawRecordsBackdrop();
// One step of recordsSlide toward 0.
void StepRecordsSlide();
