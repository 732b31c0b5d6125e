// The stage renderer's frame: the layer order, the chain of five draw
// targets, the early outs, the shake countdown, the HUD rules, the zoom and
// the leave-stage path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/effects.h"
#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frontend/frontend_state.h"
#include "platform/render.h"
#include "platform/trace.h"
#include "player/player.h"
#include "stage/camera.h"
#include "stage/renderer.h"
#include "stage/stage_state.h"
#include "support/stage_harness.h"

namespace {

using Calls = std::vector<std::string>;

// Each test starts on stage 2 in story mode after 40 run frames; TearDown switches the call log
// and draw trace off even when a test stops at a failed assertion.
class StageRenderer : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness());
    EnterStageDirect(2, 0, GAME_MODE_STORY, 1);
    RunStageFrames(40);
  }
  void TearDown() override {
    StopCallLog();
    SetDrawTraceEnabled(false);
  }

  // One DrawStage as the main loop runs it: onto the cleared screenStage.
  static Calls Draw() {
    SetDrawTarget(screenStage);
    ClearDrawTarget();
    SetDrawTraceEnabled(true);
    // The call log brackets only DrawStage, so CallLog and CallCount report that frame's layer
    // calls and not the target set-up above.
    StartCallLog();
    DrawStage();
    StopCallLog();
    return CallLog();
  }
};

// Slot 3 (active, player side) and slot 10 (vanishing, enemy side) should each give one
// attack-object call in the list below, while free slot 20 must give none.
TEST_F(StageRenderer, LayersInOrderThroughTheChainOfTargets) {
  attackObjects[3].state = ATTACK_ACTIVE;
  attackObjects[3].side = SIDE_PLAYER;
  attackObjects[10].state = ATTACK_VANISHING;
  attackObjects[10].side = SIDE_ENEMY;
  attackObjects[20].state = ATTACK_FREE;
  attackObjects[20].side = SIDE_PLAYER;
  SetBlendMode(BLEND_ADD, 100);  // left over by the update: the frame does not rely on it
  SetColorScale(10, 20, 30);
  const Calls layers = Draw();
  // The list is exact, so adding, dropping or moving a layer call in DrawStage makes this fail.
  const Calls expected = {
      "DrawFarBackground",
      "DrawAmbientParticles1",
      "DrawMarkedEventTint",
      "DrawStageEffects0",
      "DrawSpecialBackdrops",
      "DrawMiddleLayers",
      "DrawGimmicksBack",
      "DrawAmbientParticles2",
      "DrawAurasBehindActors",
      "DrawPowerOrbs",
      "DrawEnemies",
      "DrawLowEffects",
      "DrawPlayer",
      "DrawGimmicksFront",
      "DrawPlayerAttackObject",
      "DrawEnemyAttackObject",
      "DrawHighEffects",
      "DrawForegroundLayers",
      "DrawTargetBarAndFlash",
      "DrawStageEffects1",
      "DrawRadialScreenEffects",
      "DrawScreenFilters",
      "DrawHud",
      "DrawStageOverlays",
  };
  EXPECT_EQ(layers, expected);

  // Each stage of the chain starts as a plain copy of the one before.
  struct Copy {
    Handle target, source;
  };
  // screenStage is copied to screenFxA, then to screenCopy, screenFxB and finally screenMain, one
  // link per copy.
  const Copy chain[] = {
      {screenFxA, screenStage}, {screenCopy, screenFxA}, {screenFxB, screenCopy}, {screenMain, screenFxB}};
  // The copies are the draws of one screen target onto another (the effects
  // of the frame draw images onto screenStage too).
  std::vector<const DrawTraceEntry*> copies;
  // A copy is told apart from the frame's other rotated draws by its exact argument string, in
  // which only the source handle varies.
  for (const DrawTraceEntry& e : GetDrawTrace()) {
    if (std::string(e.op) != "DrawImageRotated") continue;
    for (Handle source : {screenStage, screenFxA, screenCopy, screenFxB})
      if (std::string(e.args) == "400,225,1,0," + std::to_string(source) + ",0,0") copies.push_back(&e);
  }
  ASSERT_EQ(copies.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(copies[i]->target, chain[i].target) << i;
    EXPECT_EQ(std::string(copies[i]->args), "400,225,1,0," + std::to_string(chain[i].source) + ",0,0") << i;
    EXPECT_EQ(copies[i]->blendMode, BLEND_NONE) << i;
    EXPECT_EQ(copies[i]->amount, 255) << i;
    EXPECT_EQ(copies[i]->filter, TEXTURE_FILTER_BILINEAR) << i;
  }
  // Whatever the update left, the frame ends drawing to screenMain with no blend, full amount, a
  // full colour scale and bilinear filtering.
  EXPECT_EQ(GetDrawTarget(), screenMain);
  int mode, amount, r, g, b;
  GetBlendMode(&mode, &amount);
  GetColorScale(&r, &g, &b);
  EXPECT_EQ(mode, BLEND_NONE);
  EXPECT_EQ(amount, 255);
  EXPECT_EQ(r + g + b, 3 * 255);
  EXPECT_EQ(GetTextureFilter(), TEXTURE_FILTER_BILINEAR);
  attackObjects[3].state = attackObjects[10].state = ATTACK_FREE;
}

// The stage-effect layers redraw screenStage (layer 0) and screenFxA (layer 1)
// into the target the chain has made current.
TEST_F(StageRenderer, StageEffectLayersSampleTheirSourceIntoTheCurrentTarget) {
  // Only the two effects spawned here may draw grids; clearing again after Draw keeps them out of
  // later frames.
  ResetGlobal(stageEffects);
  SpawnStageEffect(STAGE_FX_SCREEN_WAVE, 100, 0, 0);  // layer 0
  SpawnStageEffect(STAGE_FX_QUAKE_SHORT, 30, 0, 0);   // layer 1
  Draw();
  ResetGlobal(stageEffects);
  std::vector<const DrawTraceEntry*> grids;
  for (const DrawTraceEntry& e : GetDrawTrace())
    if (std::string(e.op) == "DrawDistortionGridFine") grids.push_back(&e);
  ASSERT_EQ(grids.size(), 2u);
  // The source handle is the last argument of a grid draw, so the text after the final comma is
  // compared with it.
  const auto source = [](const DrawTraceEntry* e) {
    const std::string args = e->args;
    return args.substr(args.rfind(',') + 1);
  };
  // Each layer reads one link of the chain and writes into the next: layer 0 from screenStage into
  // screenFxA, layer 1 from screenFxA into screenCopy.
  EXPECT_EQ(source(grids[0]), std::to_string(screenStage));
  EXPECT_EQ(grids[0]->target, screenFxA);
  EXPECT_EQ(source(grids[1]), std::to_string(screenFxA));
  EXPECT_EQ(grids[1]->target, screenCopy);
}

// A colour under stage 2's tint: its rectangle and levels, on a scratch target.
uint32_t Stage2Tinted(ScreenColor colour) {
  // Builds the expected colour on a 4x4 scratch target: the colour, an orange (255,160,0)
  // rectangle blended at alpha 24, then the FILTER_LEVEL pass; the alpha byte is masked off, the
  // old target is put back and the blend mode is left at none, 255.
  const Handle kept = GetDrawTarget();
  const Handle scratch = CreateRenderTarget(4, 4);
  SetDrawTarget(scratch);
  SetBlendMode(BLEND_NONE, 255);
  DrawRectangle(0, 0, 4, 4, colour, 1);
  SetBlendMode(BLEND_ALPHA, 24);
  DrawRectangle(0, 0, 4, 4, MakeColor(255, 160, 0), 1);
  FilterImage(scratch, FILTER_LEVEL, 16, 255, 100, 0, 248);
  SetBlendMode(BLEND_NONE, 255);
  int w, h, pitch;
  const uint32_t pixel = LockImagePixels(scratch, &w, &h, &pitch)[0] & 0xFFFFFFu;
  DeleteImage(scratch);
  SetDrawTarget(kept);
  return pixel;
}

// Both targets are cleared so the test's own content is the green rectangle; (200,150) lies inside
// it and (20,20) outside, so one checks the colour and the other the empty background through the
// whole chain.
TEST_F(StageRenderer, ThePictureOfScreenStageReachesScreenMain) {
  SetDrawTarget(screenMain);
  ClearDrawTarget();
  SetDrawTarget(screenStage);
  ClearDrawTarget();
  DrawRectangle(100, 100, 300, 200, MakeColor(0, 200, 40), 1);
  DrawStage();
  int w, h, pitch;
  const uint32_t* pixels = LockImagePixels(screenMain, &w, &h, &pitch);
  ASSERT_NE(pixels, nullptr);
  // Nothing is bright enough to bloom; stage 2's tint and levels lie over it.
  EXPECT_EQ(pixels[150 * pitch + 200] & 0xFFFFFFu, Stage2Tinted(MakeColor(0, 200, 40)));
  EXPECT_EQ(pixels[20 * pitch + 20] & 0xFFFFFFu, Stage2Tinted(MakeColor(0, 0, 0)));
  // If the tint mapped both colours to one value, the two checks above could pass without the
  // picture reaching screenMain.
  EXPECT_NE(Stage2Tinted(MakeColor(0, 200, 40)), Stage2Tinted(MakeColor(0, 0, 0)));
}

// On the main pause page the stage draws only while pausePageFrames is 0; the continue page (21)
// still draws, the equipment page (1) and the results state draw nothing, and bossIntroFrames 1
// draws the stage while 2 draws only the boss intro.
TEST_F(StageRenderer, EarlyOuts) {
  struct Case {
    const char* name;
    uint8_t paused;
    uint8_t page;
    int pageFrames;
    int state;
    int intro;
    int stageDrawn;
    int introDrawn;
  };
  const Case cases[] = {
      {"ordinary", 0, 0, 0, STATE_STAGE, 0, 1, 0},
      {"pause main page, timer 0", 1, 0, 0, STATE_STAGE, 0, 1, 0},
      {"pause main page, timer running", 1, 0, 5, STATE_STAGE, 0, 0, 0},
      {"continue page", 1, 21, 9, STATE_STAGE, 0, 1, 0},
      {"equipment page", 1, 1, 0, STATE_STAGE, 0, 0, 0},
      {"results state", 0, 0, 0, STATE_STAGE_RESULTS, 0, 0, 0},
      {"boss appearance starting", 0, 0, 0, STATE_STAGE, 1, 1, 0},
      {"boss appearance", 0, 0, 0, STATE_STAGE, 2, 0, 1},
  };
  for (const Case& c : cases) {
    stagePaused = c.paused;
    pausePage = c.page;
    pausePageFrames = c.pageFrames;
    gameState = c.state;
    bossIntroFrames = c.intro;
    Draw();
    EXPECT_EQ(CallCount("DrawFarBackground"), c.stageDrawn) << c.name;
    EXPECT_EQ(CallCount("DrawHud"), c.stageDrawn) << c.name;
    EXPECT_EQ(CallCount("DrawBossIntro"), c.introDrawn) << c.name;
  }
  bossIntroFrames = 0;
}

// shakeFrames 5 drops to 4 only on a frame with subStep 0 and no pause; subStep 2 or a pause
// leaves it at 5.
TEST_F(StageRenderer, ShakeFallsOnWholeTicksWhileNotPaused) {
  struct Case {
    int subStep;
    uint8_t paused;
    int after;
  };
  const Case cases[] = {{0, 0, 4}, {2, 0, 5}, {0, 1, 5}};
  for (const Case& c : cases) {
    shakeFrames = 5;
    subStep = c.subStep;
    stagePaused = c.paused;
    pausePage = 0;
    pausePageFrames = 0;
    Draw();
    EXPECT_EQ(shakeFrames, c.after) << "subStep " << c.subStep << " paused " << int(c.paused);
    EXPECT_EQ(shakeOffset, GetShakeOffset());
  }
  subStep = 0;
  shakeFrames = 0;
}

// A bounce with hitKind 16 during hitStop 3 turns silhouetteMode on, which drops the HUD but keeps
// the overlays; once hitStop is 0 the silhouette ends and the HUD returns.
TEST_F(StageRenderer, HudLeftOutInSilhouetteAndOnThePrologue) {
  player.state = PSTATE_BOUNCE;
  player.hitKind = 16;
  player.hitStop = 3;
  Draw();
  EXPECT_EQ(silhouetteMode, 1);
  EXPECT_EQ(CallCount("DrawHud"), 0);
  EXPECT_EQ(CallCount("DrawStageOverlays"), 1);
  player.hitStop = 0;
  Draw();
  EXPECT_EQ(silhouetteMode, 0);
  EXPECT_EQ(CallCount("DrawHud"), 1);

  player.state = PSTATE_STAND;
  player.hitKind = 0;
  // Stage 9 leaves out the HUD and filters screenMain exactly once, with the arguments checked
  // below.
  stageNumber = 9;
  Draw();
  stageNumber = 2;
  EXPECT_EQ(CallCount("DrawHud"), 0);
  int filters = 0;
  for (const DrawTraceEntry& e : GetDrawTrace()) {
    if (std::string(e.op) != "FilterImage") continue;
    ++filters;
    EXPECT_EQ(std::string(e.args), std::to_string(screenMain) + ",5,1,25,-160,32,255");
  }
  EXPECT_EQ(filters, 1);
}

// At zoom 1.5 screenMain gets two zoomed draws: a nearest-filtered one with no blend, then a
// bilinear one blended over it at alpha 180.
TEST_F(StageRenderer, ZoomDrawsSharpThenSoftAboutTheFocus) {
  zoom = 1.5;
  Draw();
  std::vector<DrawTraceEntry> zoomed;
  for (const DrawTraceEntry& e : GetDrawTrace())
    if (std::string(e.op) == "DrawImageRotatedAboutFloat") zoomed.push_back(e);
  ASSERT_EQ(zoomed.size(), 2u);
  EXPECT_EQ(zoomed[0].target, screenMain);
  EXPECT_EQ(zoomed[0].filter, TEXTURE_FILTER_NEAREST);
  EXPECT_EQ(zoomed[0].blendMode, BLEND_NONE);
  EXPECT_EQ(zoomed[1].filter, TEXTURE_FILTER_BILINEAR);
  EXPECT_EQ(zoomed[1].blendMode, BLEND_ALPHA);
  EXPECT_EQ(zoomed[1].amount, 180);
  zoom = 1.0;
}

// Story mode goes to the title and boss-rush mode to the mode menu, whether leaving was requested
// or stageActive was 0; each way resets stageActive, the request, G_TIME and the input mode, sets
// the pause menu once and draws no stage layer.
TEST_F(StageRenderer, LeaveStagePath) {
  struct Case {
    int mode;
    uint8_t request;
    int32_t active;
    int state;
  };
  const Case cases[] = {
      {GAME_MODE_STORY, 1, 1, STATE_TITLE},
      {GAME_MODE_BOSS_RUSH, 1, 1, STATE_MODE_MENU},
      {GAME_MODE_STORY, 0, 0, STATE_TITLE},
  };
  for (const Case& c : cases) {
    EnterStageDirect(2, 0, c.mode, 1);
    RunStageFrames(3);
    leaveStageRequested = c.request;
    stageActive = c.active;
    G_TIME = 9;
    Draw();
    EXPECT_EQ(gameState, c.state) << c.mode;
    EXPECT_EQ(stageActive, 1);
    EXPECT_EQ(leaveStageRequested, 0);
    EXPECT_EQ(G_TIME, 0);
    EXPECT_EQ(inputMode, INPUT_GAME);
    EXPECT_EQ(CallCount("SetPauseMenu"), 1);
    EXPECT_EQ(CallCount("DrawFarBackground"), 0);
  }
}

}  // namespace
