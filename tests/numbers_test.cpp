// Numbers and times: which digit images land where, through the draw-call trace.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/game_state.h"
#include "frame/startup.h"
#include "platform/trace.h"
#include "stage/numbers.h"

namespace {

// Fake handles that name the image: digit image i is 1000 + i, large digit i 2000 + i.
constexpr int kSmall = 1000;
constexpr int kLarge = 2000;

// The fixture resets game state and fills every digit slot with a fake handle that encodes its
// slot, so a traced handle such as kSmall + 28 shows that slot 28 was picked. It also turns on the
// draw trace, and the test cases then read that trace.
struct Numbers : ::testing::Test {
  void SetUp() override {
    ResetGameState();
    for (int i = 0; i < kNumberGlyphCount; ++i) numberGlyphs[i] = ImageEntry{kSmall + i, 19, 26};
    for (int i = 0; i < kNumberGlyphLargeCount; ++i) numberGlyphsLarge[i] = ImageEntry{kLarge + i, 25, 32};
    SetDrawTraceEnabled(true);
  }
  // Tracing is switched off after every test, so it only records during this fixture's tests.
  void TearDown() override { SetDrawTraceEnabled(false); }
};

// One digit as the trace prints DrawImageRotated: centre, scale, image.
std::string D(int x, double scale, int handle) {
  char buf[80];
  // The y field is fixed at 50 because every call in this file draws at y = 50. %g prints a scale
  // of 1 as "1" and 0.75 as "0.75", so expectations compare as exact text.
  std::snprintf(buf, sizeof buf, "%d,50,%g,0,%d,1,0", x, scale, handle);
  return buf;
}

std::vector<std::string> Drawn() {
  std::vector<std::string> out;
  // Only DrawImageRotated entries are kept, so other operations in the trace cannot break the
  // comparisons.
  for (const DrawTraceEntry& e : GetDrawTrace())
    if (std::string(e.op) == "DrawImageRotated") out.push_back(e.args);
  return out;
}

// n digits d of one image, right to left from x by step.
std::vector<std::string> Digits(int n, int x, int step, double scale, int handle) {
  std::vector<std::string> out;
  // For example, Digits(4, 400, 12, 1, kSmall) yields centres 400, 388, 376 and 364. The ones
  // digit comes first, matching the order DrawNumber is expected to draw.
  for (int i = 0; i < n; ++i) out.push_back(D(x - i * step, scale, handle));
  return out;
}

TEST_F(Numbers, DrawNumberDigitsPaddingClampAndStyles) {
  struct Case {
    const char* what;
    uint64_t value;
    int minIndex, font, style;
    std::vector<std::string> want;
  };
  // As these rows read, font f's digit d sits in slot 13 * f + d: 42 in font 2 expects slots 28
  // (2) and 30 (4). Style 0 steps 10 at scale 0.75, style 1 steps 12, style 2 steps 16, and style
  // 4 uses the large set with a step of 18. An out-of-range font still places a call at each
  // position, with handle -1.
  const Case cases[] = {
      {"zero is one digit", 0, 0, 0, 1, {D(400, 1, kSmall)}},
      {"minIndex 3 gives four digits", 0, 3, 0, 1, Digits(4, 400, 12, 1, kSmall)},
      {"minIndex below the length changes nothing", 42, 1, 2, 2, {D(400, 1, kSmall + 28), D(384, 1, kSmall + 30)}},
      {"a negative minIndex changes nothing", 7, -5, 0, 3, {D(400, 1, kSmall + 7)}},
      {"above ten digits is 9999999999", 123456789012ULL, 0, 1, 0, Digits(10, 400, 10, 0.75, kSmall + 13 + 9)},
      {"the largest value", UINT64_MAX, 0, 0, 1, Digits(10, 400, 12, 1, kSmall + 9)},
      {"style 4 large digits, font unused",
       105,
       0,
       9,
       4,
       {D(400, 1, kLarge + 5), D(382, 1, kLarge + 0), D(364, 1, kLarge + 1)}},
      {"style 5 draws nothing", 1, 0, 0, 5, {}},
      {"style -1 draws nothing", 1, 0, 0, -1, {}},
      {"a font past the images draws nothing", 10, 0, 6, 1, {D(400, 1, -1), D(388, 1, -1)}},
      {"images past 66 of font 5 draw nothing", 20, 0, 5, 1, {D(400, 1, kSmall + 65), D(388, 1, -1)}},
      {"a negative font draws nothing", 3, 0, -1, 1, {D(400, 1, -1)}},
  };
  // The trace is cleared per case so each expectation sees only its own DrawNumber call.
  for (const Case& c : cases) {
    ClearDrawTrace();
    DrawNumber(400, 50, c.value, c.minIndex, c.font, c.style);
    EXPECT_EQ(Drawn(), c.want) << c.what;
  }
}

TEST_F(Numbers, DrawNumberStopsOffTheLeftOfTheScreen) {
  // A minIndex of INT_MAX asks for an enormous number of digits, and this checks that drawing
  // still ends.
  DrawNumber(400, 50, 5, 2147483647, 0, 1);
  const auto d = Drawn();
  ASSERT_FALSE(d.empty());
  // The expected last centre is 400 - 12 * 38 = -56, since one more step would give -68.
  EXPECT_EQ(d.back(), D(400 - 12 * 38, 1, kSmall));  // the last digit whose centre is still at -64 or right of it
}

TEST_F(Numbers, DrawTimeGroupsPerStyle) {
  struct Case {
    const char* what;
    uint64_t frames;
    int font, style;
    std::vector<std::string> want;
  };
  const int s0 = kSmall;
  // Frames are counted at 60 per second: 216000 = 3600 * 60 is one hour. In style 0 the hour
  // digits sit at 316/302, minutes at 358/344 and seconds at 400/386, 14 apart within a group and
  // 42 between groups. For 2000000000 frames the clamp gives 999999999 frames, which is 16666666 s
  // = 4629 h 37 min 46 s; the hours then show 99. Style 5 splits 125 frames into 2 seconds and 5
  // frames.
  const Case cases[] = {
      {"one hour, style 0",
       216000,
       0,
       0,
       {D(316, 1, s0 + 1), D(302, 1, s0), D(358, 1, s0), D(344, 1, s0), D(400, 1, s0), D(386, 1, s0)}},
      {"99 hours at most; 999,999,999 frames",
       2000000000ULL,
       0,
       0,
       {D(316, 1, s0 + 9), D(302, 1, s0 + 9), D(358, 1, s0 + 7), D(344, 1, s0 + 3), D(400, 1, s0 + 6),
        D(386, 1, s0 + 4)}},
      {"style 1, font 2, 1:02:03",
       (3600 + 120 + 3) * 60ULL,
       2,
       1,
       {D(334, 0.75, s0 + 26 + 1), D(323, 0.75, s0 + 26), D(367, 0.75, s0 + 26 + 2), D(356, 0.75, s0 + 26),
        D(400, 0.75, s0 + 26 + 3), D(389, 0.75, s0 + 26)}},
      {"style 2, large, 12:34:56",
       (12 * 3600 + 34 * 60 + 56) * 60ULL,
       0,
       2,
       {D(292, 1, kLarge + 2), D(274, 1, kLarge + 1), D(346, 1, kLarge + 4), D(328, 1, kLarge + 3),
        D(400, 1, kLarge + 6), D(382, 1, kLarge + 5)}},
      {"style 4, hours only", 37 * 216000ULL, 1, 4, {D(400, 0.75, s0 + 13 + 7), D(388, 0.75, s0 + 13 + 3)}},
      {"style 5, 125 frames: 02 and 05",
       125,
       0,
       5,
       {D(346, 1, kLarge + 2), D(328, 1, kLarge), D(400, 1, kLarge + 5), D(382, 1, kLarge)}},
      {"style 3 draws nothing", 125, 0, 3, {}},
      {"style 6 draws nothing", 125, 0, 6, {}},
  };
  for (const Case& c : cases) {
    ClearDrawTrace();
    DrawTime(400, 50, c.frames, c.font, c.style);
    EXPECT_EQ(Drawn(), c.want) << c.what;
  }
}

}  // namespace
