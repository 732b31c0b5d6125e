// The scenes driven headless frame by frame with scripted hold counters: the
// logo's skip and hand-over, the retire scene's one save, the statistics'
// wait, the opening's input gate, pause skip, hand-back and stage start, the
// ending's pages and skip, the staff roll's end, and a few of their drawings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/frame_steps.h"
#include "frame/frame_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "frontend/frontend_state.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "platform/trace.h"
#include "stage/camera.h"
#include "stage/sound.h"
#include "stage/stage_state.h"
#include "support/draw_trace.h"
#include "support/stage_harness.h"
#include "support/wav_builder.h"

namespace {

// The six hold counters the scenes read; each frame starts and ends with all of them at zero so a
// press set for one frame never carries into the next.
int32_t* const kHolds[] = {&holdButton1, &holdButton2, &holdButton7, &msgHoldButton1, &msgHoldButton2, &msgHoldButton7};

void ClearHolds() {
  for (int32_t* h : kHolds) *h = 0;
}

// The frame steps the opening calls, with what the stage entry was handed.
int enterCalls = 0;
int parseCalls = 0;
int fadeFlagAtEntry = -1;
int stageAtEntry = -1;
// Installed as frameStepRecorder in SetUp, so every frame step the scenes take passes through
// here; entering the stage also records titleStartFade and stageNumber as they were at that
// moment.
void NoteStep(const char* name) {
  if (std::strcmp(name, "EnterStage") == 0) {
    enterCalls += 1;
    fadeFlagAtEntry = titleStartFade;
    stageAtEntry = stageNumber;
  }
  if (std::strcmp(name, "ParseNextMessage") == 0) parseCalls += 1;
}

// One scene frame as the main loop runs it: the screen, then the clock.
void SceneFrame(void (*scene)(), int32_t* hold = nullptr, int value = 1) {
  // Clearing first means only the counter named by `hold` is nonzero during this frame.
  ClearHolds();
  if (hold) *hold = value;
  ClearSoundsPlayedThisFrame();
  scene();
  // The clock advances after the scene, as in the main loop, so a scene that resets G_TIME to 0
  // reads 1 once the frame ends.
  G_TIME += 1;
  ClearHolds();
}

bool Exists(const char* path) { return access(path, F_OK) == 0; }

// Removing the three saves first lets the Exists checks see only what this run wrote; a missing
// file is no error here.
void RemoveSaves() {
  for (const char* p : {"Data/playdata.sav", "Data/playdata2.sav", "Data/playdata3.sav"}) std::remove(p);
}

class Scenes : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    ASSERT_TRUE(StartStageHarness(true));
    ClearScriptedInput();
    SetSaveDefaults();
    enterCalls = parseCalls = 0;
    fadeFlagAtEntry = stageAtEntry = -1;
    frameStepRecorder = NoteStep;
  }
  // The recorder is reset so no later test calls NoteStep, and the draw trace is switched off even
  // if a test stopped with it still on.
  void TearDown() override {
    frameStepRecorder = nullptr;
    SetDrawTraceEnabled(false);
  }
  // Runs `scene` until the state leaves `state` or `limit` frames pass.
  static int RunWhile(void (*scene)(), int state, int limit) {
    // The count includes the frame that changes the state, so a scene that leaves on its 220th
    // frame returns 220; if the limit is reached first it returns the limit.
    int n = 0;
    while (gameState == state && n < limit) {
      SceneFrame(scene);
      ++n;
    }
    return n;
  }
};

// A decide before frame 21 leaves the clock alone, from 21 it jumps to 350, and at 350 it stays;
// after frame 450 the title takes over with the clock restarted.
TEST_F(Scenes, LogoSkipsFromFrame21AndHandsOverAt450) {
  const struct {
    int time;
    int after;  // G_TIME after a decide on that frame (before the clock)
  } cases[] = {{2, 2}, {20, 20}, {21, 350}, {349, 350}, {350, 350}};
  for (const auto& c : cases) {
    gameState = STATE_LOGO;
    G_TIME = c.time;
    // The scene is called directly, without SceneFrame, so `after` is read before the clock
    // advances.
    holdButton1 = 1;
    RunLogoScene();
    EXPECT_EQ(G_TIME, c.after) << c.time;
  }
  gameState = STATE_LOGO;
  G_TIME = 449;
  SceneFrame(RunLogoScene);
  EXPECT_EQ(gameState, STATE_LOGO);
  SceneFrame(RunLogoScene);
  EXPECT_EQ(gameState, STATE_TITLE);
  EXPECT_EQ(G_TIME, 1);
}

// The story mode writes playdata and playdata3 and returns to the title; mode 2 writes only
// playdata2 and returns to the mode menu.
TEST_F(Scenes, RetireSavesOnceAt220ByMode) {
  const struct {
    int mode;
    int state;
    bool story, extra;
  } cases[] = {{GAME_MODE_STORY, STATE_TITLE, true, false}, {2, STATE_MODE_MENU, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    RemoveSaves();
    gameMode = c.mode;
    gameState = STATE_RETIRE;
    freshRunFlag = 0;
    G_TIME = 1;
    holdButton1 = 1;  // input is never read
    EXPECT_EQ(RunWhile(RunRetireScene, STATE_RETIRE, 400), 220);
    EXPECT_EQ(gameState, c.state);
    EXPECT_EQ(G_TIME, 1);
    EXPECT_EQ(freshRunFlag, 1);
    EXPECT_EQ(Exists("Data/playdata.sav"), c.story);
    EXPECT_EQ(Exists("Data/playdata3.sav"), c.story);
    EXPECT_EQ(Exists("Data/playdata2.sav"), c.extra);
  }
}

// The banner's size comes from the bounding box of the quad's four corners, taken from args as x,y
// pairs: a 1261 by 10 strip at frames 55 and 133, the full 386 by 82 at 100, centred on x 400 in
// every case.
TEST_F(Scenes, RetireBannerStandsAt386By82) {
  gameState = STATE_RETIRE;
  const struct { int time, width, height; } cases[] = {{55, 1261, 10}, {100, 386, 82}, {133, 1261, 10}};
  for (const auto& c : cases) {
    G_TIME = c.time;
    SetDrawTraceEnabled(true);
    RunRetireScene();
    int quads = 0;
    // Only the op and args are checked, so no image needs a name.
    for (const TracedDraw& d : TracedDraws([](Handle) { return std::string(); })) {
      if (d.op != "DrawImageQuad") continue;
      ++quads;
      const auto [x1, x2] = std::minmax({d.args[0], d.args[2], d.args[4], d.args[6]});
      const auto [y1, y2] = std::minmax({d.args[1], d.args[3], d.args[5], d.args[7]});
      EXPECT_NEAR(x2 - x1, c.width, 1) << c.time;
      EXPECT_NEAR(y2 - y1, c.height, 1) << c.time;
      EXPECT_NEAR((x1 + x2) / 2, 400, 1);
    }
    SetDrawTraceEnabled(false);
    EXPECT_EQ(quads, 1) << c.time;
  }
}

TEST_F(Scenes, StatisticsWaitAt299UntilDecide) {
  gameState = STATE_STATISTICS;
  endingTimer = 5;
  G_TIME = 1;
  // With no decide the scene never leaves, so the run stops at the 500-frame limit.
  EXPECT_EQ(RunWhile(RunClearStatistics, STATE_STATISTICS, 500), 500);
  EXPECT_EQ(G_TIME, 300);  // shown as 299 on every frame
  SceneFrame(RunClearStatistics, &holdButton1);
  // Frames 301..600 and the one that leaves.
  EXPECT_EQ(RunWhile(RunClearStatistics, STATE_STATISTICS, 500), 301);
  EXPECT_EQ(gameState, STATE_TITLE);
  EXPECT_EQ(endingTimer, 0);
}

// Each opening test starts with the script halted in the stage and one frame already run at G_TIME
// 1.
class Opening : public Scenes {
 protected:
  void SetUp() override {
    Scenes::SetUp();
    gameState = STATE_STAGE;
    openingScene = 1;
    G_TIME = 1;
    SceneFrame(RunOpeningScene);
  }
  // The frames up to `time` with nothing pressed.
  static void RunTo(int time) {
    while (G_TIME < time && openingScene) SceneFrame(RunOpeningScene);
  }
};

// The page timer blocks presses: page 0 ignores a decide at frame 170, and once the timer is 0 a
// hold of 16 still does nothing while 17 turns the page and restarts the timer at 16.
TEST_F(Opening, TheTimerGatesInput) {
  EXPECT_EQ(openingPage, 0);
  RunTo(170);
  EXPECT_EQ(sceneTimer, 16 - 5);  // set at 164, counting from 165
  SceneFrame(RunOpeningScene, &msgHoldButton1);
  EXPECT_EQ(openingPage, 0);  // page 0 still fading in
  RunTo(181);
  EXPECT_EQ(sceneTimer, 0);
  SceneFrame(RunOpeningScene, &msgHoldButton2, 16);
  EXPECT_EQ(openingPage, 0);
  SceneFrame(RunOpeningScene, &msgHoldButton2, 17);
  EXPECT_EQ(openingPage, 1);
  EXPECT_EQ(sceneTimer, 16);
  RunTo(G_TIME + 16);
  SceneFrame(RunOpeningScene, &msgHoldButton1);
  EXPECT_EQ(openingPage, 2);
}

// Page 7 runs 180 frames of pictures, zoomed to 1.5 by frame 120, then hands back to the script
// with one message parse and the camera reset; when the script halts again, page 8 plays its two
// sounds by timer 60 and moves to page 9 without a second parse.
TEST_F(Opening, PageSevenHandsBackOnceThenThePicturesRun) {
  openingPage = 6;
  sceneTimer = 0;
  G_TIME = 400;
  SceneFrame(RunOpeningScene, &msgHoldButton1);
  EXPECT_EQ(openingPage, 7);
  EXPECT_EQ(sceneTimer, 180);
  RunTo(G_TIME + 120);
  EXPECT_DOUBLE_EQ(zoom, 1.5);
  RunTo(G_TIME + 100);
  EXPECT_EQ(openingScene, 0);
  EXPECT_EQ(parseCalls, 1);
  EXPECT_DOUBLE_EQ(zoom, 1.0);
  EXPECT_EQ(focusMode, 0);

  openingScene = 1;  // the script halts again
  SceneFrame(RunOpeningScene);
  EXPECT_EQ(openingPage, 8);
  EXPECT_EQ(sceneTimer, 120);
  SceneFrame(RunOpeningScene, &msgHoldButton7);  // no skip while the timer runs
  EXPECT_EQ(openingPage, 8);
  while (sceneTimer > 60) SceneFrame(RunOpeningScene);
  EXPECT_NE(sePlayedThisFrame[SE_SHOT09], 0);
  EXPECT_NE(sePlayedThisFrame[SE_SHOT17], 0);
  RunTo(G_TIME + 60);
  EXPECT_EQ(openingPage, 9);
  EXPECT_EQ(sceneTimer, 16);
  EXPECT_EQ(parseCalls, 1);
}

// A short mono 16-bit WAV gives a real music handle whose gain can be read back during the fade.
TEST_F(Opening, PauseSkipsToTheLogoAndStageZero) {
  const std::vector<uint8_t> wav = MakeWav(1, 16, 22050, std::vector<int16_t>(2000, 1000));
  bgmHandle = LoadSoundFromMemory(wav.data(), wav.size());
  ASSERT_GT(bgmHandle, 0);
  configData.bgmLevel = 20;
  SetSoundVolume(255, bgmHandle);
  openingPage = 3;
  sceneTimer = 0;
  G_TIME = 700;
  // The pause key jumps from page 3 to page 14, with a 480-frame timer and the clock set to 181.
  SceneFrame(RunOpeningScene, &msgHoldButton7);
  EXPECT_EQ(openingPage, 14);
  EXPECT_EQ(sceneTimer, 480);
  EXPECT_EQ(G_TIME, 181);
  const struct {
    int timer;
    int volume;
  } volumes[] = {{301, 255}, {240, 127}, {181, 2}, {180, 0}, {100, 0}};
  for (const auto& v : volumes) {
    while (sceneTimer > v.timer) SceneFrame(RunOpeningScene);
    EXPECT_EQ(GetSoundGain(bgmHandle), SoundVolumeToGain(v.volume)) << v.timer;
  }
  // The stage is entered only after the scene ends, exactly once, with the title fade flag cleared
  // and stage 0.
  EXPECT_EQ(enterCalls, 0);
  RunTo(G_TIME + 200);
  EXPECT_EQ(openingScene, 0);
  EXPECT_EQ(enterCalls, 1);
  EXPECT_EQ(fadeFlagAtEntry, 0);
  EXPECT_EQ(stageAtEntry, 0);
  // Resetting bgmHandle keeps later tests from using a deleted handle.
  DeleteSoundHandle(bgmHandle);
  bgmHandle = 0;
}

// Page 0 accepts a decide once its timer is 0 at frame 91; leaving page 16 shows picture 1 and
// puts the clock at 151 after this frame; page 27 holds for 300 frames.
TEST_F(Scenes, EndingPagesAndTheSkipThatStillSaves) {
  gameState = STATE_ENDING;
  G_TIME = 1;
  SceneFrame(RunEndingScene);
  EXPECT_EQ(endingPage, 0);
  while (G_TIME < 91) SceneFrame(RunEndingScene);
  EXPECT_EQ(endingTimer, 0);
  SceneFrame(RunEndingScene, &holdButton1);
  EXPECT_EQ(endingPage, 1);
  EXPECT_EQ(endingTimer, 16);
  // Leaving page 16 switches the picture and sets the clock back.
  endingPage = 16;
  endingTimer = 0;
  SceneFrame(RunEndingScene, &holdButton2, 17);
  EXPECT_EQ(endingPage, 17);
  EXPECT_EQ(endingPicture, 1);
  EXPECT_EQ(G_TIME, 151);
  endingPage = 26;
  endingTimer = 0;
  SceneFrame(RunEndingScene, &holdButton1);
  EXPECT_EQ(endingPage, 27);
  EXPECT_EQ(endingTimer, 300);

  // The pause key from any page: both saves, the staff roll with its music.
  RemoveSaves();
  endingPage = 5;
  endingTimer = 0;
  // The pause key from page 5 jumps straight to page 27; both story saves are still written before
  // the staff roll starts.
  SceneFrame(RunEndingScene, &holdButton7);
  EXPECT_EQ(endingPage, 27);
  EXPECT_EQ(RunWhile(RunEndingScene, STATE_ENDING, 400), 300);
  EXPECT_EQ(gameState, STATE_STAFF_ROLL);
  EXPECT_EQ(G_TIME, 1);
  EXPECT_TRUE(Exists("Data/playdata.sav"));
  EXPECT_TRUE(Exists("Data/playdata3.sav"));
  EXPECT_EQ(IsSoundPlaying(bgmHandle), 1);
}

// Counted frames include the one that leaves: 4790 to 5101 is 312. A pause press at 4800 does not
// shorten this, a press at frame 100 ends the roll 300 frames later, and a stage-select run goes
// to the title instead of the statistics.
TEST_F(Scenes, StaffRollEndsAt5101OrAfterItsSkip) {
  const struct {
    int skipAt;      // -1: no pause press
    uint8_t select;  // a stage-select run
    int frames;      // frames from G_TIME 4790 (or the press) to the end
    int state;
  } cases[] = {{-1, 0, 5101 - 4790 + 1, STATE_STATISTICS},
               {4800, 0, 5101 - 4800 + 1, STATE_STATISTICS},
               {-1, 1, 5101 - 4790 + 1, STATE_TITLE},
               {100, 0, 300, STATE_STATISTICS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skipAt);
    gameState = STATE_STAFF_ROLL;
    stageSelectRun = c.select;
    endingTimer = 0;
    G_TIME = c.skipAt >= 0 ? c.skipAt : 4790;
    int n = 0;
    if (c.skipAt >= 0) {
      SceneFrame(RunStaffRoll, &holdButton7);
      n = 1;
    }
    n += RunWhile(RunStaffRoll, STATE_STAFF_ROLL, 6000);
    EXPECT_EQ(n, c.frames);
    EXPECT_EQ(gameState, c.state);
    EXPECT_EQ(endingTimer, 0);
  }
}

// Credit 1 rises from y 480 to 420 and fades in from alpha 0 to 255 between frames 780 and 840;
// credit 12 at frame 4140, 3300 frames later, is expected in the same pose.
TEST_F(Scenes, StaffCreditsRiseAndTurn) {
  const struct {
    int t, j;
    StaffCredit expected;
  } cases[] = {
      {840, 1, {255, 320, 420, 540}},  {780, 1, {0, 290, 480, 480}},   {810, 1, {127, 305, 450, 510}},
      {1200, 2, {255, 350, 360, 600}}, {1470, 2, {127, 485, 90, 150}}, {4140, 12, {255, 320, 420, 540}},
  };
  for (const auto& c : cases) {
    const StaffCredit got = StaffCreditAt(c.t, c.j);
    EXPECT_EQ(got.alpha, c.expected.alpha) << c.t;
    EXPECT_EQ(got.x, c.expected.x) << c.t;
    EXPECT_EQ(got.y, c.expected.y) << c.t;
    EXPECT_EQ(got.angle, c.expected.angle) << c.t;
  }
}

}  // namespace
