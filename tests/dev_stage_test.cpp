// GAME_DEV_STAGE of the stage tools and benchmarks: a place is stage[,area[,mode]]
// in numbers within their ranges; anything else is refused with what is wrong.
#include <gtest/gtest.h>

#include <string>

#include "dev_stage.h"

namespace {

// says is a substring the refusal text must contain; target is checked only for accepted cases.
struct Case {
  const char* text;
  bool accepted;
  DevStageTarget target;  // when accepted
  const char* says;       // in the refusal
};

TEST(DevStage, ReadsAPlaceOrSaysWhatIsWrong) {
  // Out-of-range numbers too large for an int are still reported by value rather than as not
  // numeric. A text with several bad parts names all of them in one message.
  const Case cases[] = {
      {"3", true, {3, 0, 0}, ""},
      {"9,2", true, {9, 2, 0}, ""},
      {"6,7,4", true, {6, 7, 4}, ""},
      {"0,0,0", true, {0, 0, 0}, ""},
      {"7", false, {}, "no stage 7"},
      {"8,0", false, {}, "no stage 8"},
      {"-1", false, {}, "no stage -1"},
      {"3,8", false, {}, "no area 8"},
      {"3,0,5", false, {}, "no mode 5"},
      {"10,9,9", false, {}, "no stage 10, area 9, mode 9"},
      {"x", false, {}, "written in numbers"},
      {"3x", false, {}, "written in numbers"},
      {"3,", false, {}, "written in numbers"},
      {",3", false, {}, "written in numbers"},
      {" 3", false, {}, "written in numbers"},
      {"3,0,0,0", false, {}, "written in numbers"},
      {"99999999999", false, {}, "no stage 99999999999"},
      {"3,0,-99999999999", false, {}, "no mode -99999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // t starts at {1, 1, 1}, so a refusal that wrote into it would show in the stage check.
    DevStageTarget t{1, 1, 1};
    const std::string wrong = ParseDevStageTarget(c.text, &t);
    if (c.accepted) {
      EXPECT_EQ(wrong, "");
      EXPECT_EQ(t.stage, c.target.stage);
      EXPECT_EQ(t.area, c.target.area);
      EXPECT_EQ(t.mode, c.target.mode);
    } else {
      EXPECT_NE(wrong.find(c.says), std::string::npos) << wrong;
      // Every refusal also quotes kDevStageRanges and has no newline, so it reads as a single
      // line.
      EXPECT_NE(wrong.find(kDevStageRanges), std::string::npos) << wrong;
      EXPECT_EQ(wrong.find('\n'), std::string::npos);
      EXPECT_EQ(t.stage, 1);  // left alone
    }
  }
}

}  // namespace
