// The boss appearance on the pictures of the test data set: the frozen stage
// picture is the last finished frame, grey and blurred frame by frame, shown
// under the emblems, and the fight starts with an ordinary stage frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame/frame_state.h"
#include "frontend/frontend_state.h"
#include "platform/render.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

std::vector<uint32_t> PixelsOf(Handle image) {
  int w = 0, h = 0, pitch = 0;
  const uint32_t* p = LockImagePixels(image, &w, &h, &pitch);
  std::vector<uint32_t> out;
  if (p == nullptr) return out;
  for (int y = 0; y < h; ++y)
    out.insert(out.end(), p + static_cast<ptrdiff_t>(y) * pitch, p + static_cast<ptrdiff_t>(y) * pitch + w);
  return out;
}

using BossIntroPicture = StageTest;

TEST_F(BossIntroPicture, KeepsTheLastStageFrameThroughTheSequence) {
  ASSERT_TRUE(StartStageHarness(true));
  EnterStageDirect(0, 4, GAME_MODE_BOSS_RUSH);
  std::vector<uint32_t> lastFrame;
  for (int i = 0; i < 10 && bossIntroFrames == 0; ++i) {
    lastFrame = PixelsOf(screenMain);
    RunStageFrames(1);
  }
  ASSERT_EQ(bossIntroFrames, 2);
  ASSERT_EQ(lastFrame.size(), 800u * 450u);
  const auto lit = std::count_if(lastFrame.begin(), lastFrame.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
  ASSERT_GT(lit, static_cast<long>(lastFrame.size() / 2)) << "the boss area should be drawn";

  // The same frame put through the grey and the blur of frames 2..40, on a copy.
  const Handle expected = CreateImageFromPixels(lastFrame.data(), 800, 450, 800);
  for (int o = 2; o <= 40; ++o) {
    FilterImage(expected, FILTER_MONO, -24, 26);
    FilterImage(expected, FILTER_GAUSS, 8, std::min((o * 200 - 200) / 24, 200));
  }
  while (bossIntroFrames < 40) RunStageFrames(1);
  const std::vector<uint32_t> want = PixelsOf(expected);
  const std::vector<uint32_t> held = PixelsOf(screenFxA);
  ASSERT_EQ(held.size(), want.size());
  EXPECT_TRUE(held == want);

  // The presented frame shows it left and right of the emblems.
  const std::vector<uint32_t> shown = PixelsOf(screenMain);
  int differing = 0, black = 0;
  for (int y = 0; y < 450; ++y)
    for (int x = 0; x < 800; ++x) {
      if (x >= 330 && x < 470) continue;
      const size_t i = static_cast<size_t>(y) * 800 + x;
      differing += (shown[i] | 0xFF000000u) != (want[i] | 0xFF000000u);
      black += (shown[i] & 0xFFFFFF) == 0;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_LT(black, 800 * 450 / 4);
  DeleteImage(expected);

  // The fight begins with an ordinary stage frame (the frames between are the
  // trace test's business).
  bossIntroFrames = 375;
  StartCallLog();
  RunStageFrames(1);
  StopCallLog();
  EXPECT_EQ(bossIntroFrames, 0);
  EXPECT_EQ(CallCount("DrawBossIntro"), 0);
  EXPECT_EQ(CallCount("DrawFarBackground"), 1);
}

}  // namespace
