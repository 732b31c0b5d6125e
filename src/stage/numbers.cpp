// Numbers and times drawn with the digit images.
#include "stage/numbers.h"

#include "frame/startup.h"
#include "stage/draw.h"
#include "stage/resources.h"

namespace {

// The largest value and frame count drawn; anything above is drawn as these.
constexpr uint64_t kNumberMax = 9'999'999'999ULL;
constexpr uint64_t kTimeMax = 999'999'999ULL;
constexpr uint64_t kHoursMax = 99;
// Digits further left than this lie off every draw target: the rest of a long
// zero-padded run is not drawn (and x cannot run out of range).
constexpr int kLeftmostDrawnX = -64;

// Which digit images a style draws: font f's digit d of numberGlyphs
// (f * 13 + d), or the large digit d of numberGlyphsLarge.
enum DigitImages : uint8_t { DIGITS_BY_FONT, DIGITS_LARGE };

struct DigitStyle {
  DigitImages images;
  double scale;
  int step;  // pixels between two digits' centres
};

// DrawNumber's styles 0..4; other styles draw nothing.
constexpr DigitStyle kNumberStyles[] = {
    {DIGITS_BY_FONT, 0.75, 10},  // 0
    {DIGITS_BY_FONT, 1.0, 12},   // 1
    {DIGITS_BY_FONT, 1.0, 16},   // 2
    {DIGITS_BY_FONT, 1.0, 14},   // 3
    {DIGITS_LARGE, 1.0, 18},     // 4: the font is not used
};
static_assert(sizeof kNumberStyles / sizeof kNumberStyles[0] == 5);

// The parts of a time, each drawn as two digits.
enum TimePart : uint8_t { TIME_HOURS, TIME_MINUTES, TIME_SECONDS, TIME_FRAMES };

struct TimeGroup {
  TimePart part;
  int rightEnd;  // x of the ones digit, relative to the x given
};

struct TimeStyle {
  DigitStyle digits;
  int groupCount;  // 0: the style draws nothing
  TimeGroup groups[3];
};

// DrawTime's styles 0..5 (3 draws nothing); no separators between the groups.
constexpr TimeStyle kTimeStyles[] = {
    {{DIGITS_BY_FONT, 1.0, 14}, 3, {{TIME_HOURS, -84}, {TIME_MINUTES, -42}, {TIME_SECONDS, 0}}},   // 0
    {{DIGITS_BY_FONT, 0.75, 11}, 3, {{TIME_HOURS, -66}, {TIME_MINUTES, -33}, {TIME_SECONDS, 0}}},  // 1
    {{DIGITS_LARGE, 1.0, 18}, 3, {{TIME_HOURS, -108}, {TIME_MINUTES, -54}, {TIME_SECONDS, 0}}},    // 2
    {{DIGITS_BY_FONT, 1.0, 0}, 0, {}},                                                             // 3
    {{DIGITS_BY_FONT, 0.75, 12}, 1, {{TIME_HOURS, 0}}},                                            // 4
    {{DIGITS_LARGE, 1.0, 18}, 2, {{TIME_SECONDS, -54}, {TIME_FRAMES, 0}}},                         // 5
};
static_assert(sizeof kTimeStyles / sizeof kTimeStyles[0] == 6);

// A font whose images fall outside the 67 digit images draws nothing.
const ImageEntry& DigitImage(const DigitStyle& style, int font, int digit) {
  if (style.images == DIGITS_LARGE) return ImageAt(numberGlyphsLarge, digit);
  return ImageAt(numberGlyphs, static_cast<long long>(font) * 13 + digit);
}

// One digit centred on (x, y), unturned.
void DrawDigit(const DigitStyle& style, int x, int y, int font, int digit) {
  DrawSpriteRotated(x, y, DigitImage(style, font, digit), 1, 0, 0, style.scale, 0.0);
}

}  // namespace

void DrawNumber(int32_t x, int32_t y, uint64_t value, int32_t minIndex, int32_t font, int32_t style) {
  if (style < 0 || style >= static_cast<int32_t>(sizeof kNumberStyles / sizeof kNumberStyles[0])) return;
  const DigitStyle& s = kNumberStyles[style];
  if (value > kNumberMax) value = kNumberMax;
  int64_t k = 0;
  for (uint64_t v = value; v >= 10; v /= 10) ++k;
  if (minIndex > 0 && k < minIndex) k = minIndex;
  int64_t at = x;
  for (int64_t i = 0; i <= k && at >= kLeftmostDrawnX; ++i) {
    DrawDigit(s, static_cast<int>(at), y, font, static_cast<int>(value % 10));
    value /= 10;
    at -= s.step;
  }
}

void DrawTime(int32_t x, int32_t y, uint64_t frames, int32_t font, int32_t style) {
  if (style < 0 || style >= static_cast<int32_t>(sizeof kTimeStyles / sizeof kTimeStyles[0])) return;
  const TimeStyle& t = kTimeStyles[style];
  if (frames > kTimeMax) frames = kTimeMax;
  const uint64_t seconds = frames / 60;
  const uint64_t minutes = seconds / 60;
  uint64_t hours = minutes / 60;
  if (hours > kHoursMax) hours = kHoursMax;
  const uint64_t parts[4] = {hours, minutes % 60, seconds % 60, frames % 60};
  for (int g = 0; g < t.groupCount; ++g) {
    const TimeGroup& group = t.groups[g];
    const int right = x + group.rightEnd;
    const uint64_t v = parts[group.part];
    DrawDigit(t.digits, right, y, font, static_cast<int>(v % 10));
    DrawDigit(t.digits, right - t.digits.step, y, font, static_cast<int>(v / 10 % 10));
  }
}
