// Stage effects in a running stage on the test data set: the pictures they
// draw per stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "stage/camera.h"
#include "stage/resources.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

// Each test starts the stage harness on top of StageTest's set-up; if the harness fails to start,
// the test stops before any stage is entered.
struct StageEffectsInStage : StageTest {
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
  }
  // Tracing is switched off after every test, so a test that stops early cannot leave the trace
  // running into the next one.
  void TearDown() override { SetDrawTraceEnabled(false); }
  // Enters the stage as a story-mode retry and runs two frames of play. It then clears the effect
  // table, so nothing the stage spawned in those frames adds draw calls.
  static void Enter(int stage) {
    EnterStageDirect(stage, 0, GAME_MODE_STORY, 1);
    RunStageFrames(2);
    ResetGlobal(stageEffects);
  }
  // The trace entries of one operation while `draw` runs.
  template <typename F>
  static std::vector<DrawTraceEntry> Recorded(const char* op, F draw) {
    SetDrawTraceEnabled(true);
    draw();
    // Names are compared whole, so only entries whose operation is exactly `op` are kept, in the
    // order they were traced.
    std::vector<DrawTraceEntry> out;
    for (const DrawTraceEntry& e : GetDrawTrace())
      if (std::string(e.op) == op) out.push_back(e);
    SetDrawTraceEnabled(false);
    return out;
  }
};

TEST_F(StageEffectsInStage, WaterStripIsLayerSevenOnStageFourAndNothingOnStageFive) {
  Handle target = CreateRenderTarget(800, 450);
  ASSERT_GT(target, 0);
  // Draws one water strip at water level 300 with the camera at the top and no shake. It expects
  // exactly one stretched image and returns its argument text, or an empty string when none was
  // drawn.
  auto strip = [&] {
    SpawnStageEffect(STAGE_FX_WATER_SURFACE, 100, 0, 0);
    waterLevel = 300;
    cameraY = 0;
    shakeFrames = 0;
    SetDrawTarget(target);
    ClearDrawTarget();
    auto calls = Recorded("DrawImageStretched", [] { DrawStageEffects(1); });
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? std::string() : std::string(calls[0].args);
  };
  Enter(4);
  ASSERT_GT(bgLayerImages[7].handle, 0);
  // With cameraY 0 the strip spans rows 302 to 330 across the full 800 width, filled with layer
  // 7's image.
  EXPECT_EQ(strip(), "0,302,800,330," + std::to_string(bgLayerImages[7].handle) + ",1");

  // Stage 5 has seven layers: entry 10 holds no image (not stage 4's picture),
  // so the strip draws nothing.
  Enter(5);
  EXPECT_EQ(bgLayerImages[10].handle, NO_IMAGE);
  ResetGlobal(stageEffects);
  cameraY = -134;  // the grid line at 450, off the screen: the strip alone, rows 436..449
  SpawnStageEffect(STAGE_FX_WATER_SURFACE, 100, 0, 0);
  waterLevel = 300;
  SetDrawTarget(target);
  ClearDrawTarget();
  // The target is painted one known colour first; 0x0A141E below is 10, 20 and 30 as hex RGB, so
  // any pixel the strip wrote counts as changed.
  DrawRectangle(0, 0, 800, 450, MakeColor(10, 20, 30), 1);
  DrawStageEffects(1);
  int w, h, pitch;
  const uint32_t* pixels = LockImagePixels(target, &w, &h, &pitch);
  ASSERT_NE(pixels, nullptr);
  int changed = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) changed += (pixels[y * pitch + x] & 0xFFFFFFu) != 0x0A141Eu;
  EXPECT_EQ(changed, 0);
  DeleteImage(target);
}

TEST_F(StageEffectsInStage, RedWipeDrawsTheFillThroughTheStageMask) {
  Enter(0);
  ASSERT_GT(blendImages[2], 0);
  SpawnStageEffect(STAGE_FX_RED_WIPE, 15, 0, 0);
  const auto wipe = Recorded("DrawImageWithTransitionMask", [] { DrawStageEffects(1); });
  ASSERT_EQ(wipe.size(), 1u);
  const ImageEntry& fill = CatalogueImage(358, 0);
  ASSERT_GT(fill.handle, 0);
  EXPECT_EQ(std::string(wipe[0].args),
            "0,0," + std::to_string(fill.handle) + ",1," + std::to_string(blendImages[2]) + ",127,255");
  EXPECT_EQ(wipe[0].scaleR, 255);
  EXPECT_EQ(wipe[0].scaleG, 0);
  EXPECT_EQ(wipe[0].blendMode, BLEND_NONE);
}

}  // namespace
