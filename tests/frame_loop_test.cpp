// The main loop driven headless, one whole iteration at a time, on a scripted
// clock and scripted input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/game_state.h"
#include "frame/main_loop.h"
#include "frame/save.h"
#include "frame/startup.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/system.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace {

// One clock shared by every test: it starts at one second, counts sleeps and yields apart, and
// counts the passes of the freeze wait.
struct FakeClock {
  int64_t now = 1000000;
  int sleeps = 0;
  int yields = 0;
  int freezePasses = 0;
  std::vector<int> freezeKeyScript;  // F5 state for each pass of the freeze wait
} clock;

int64_t FakeMicroseconds(void*) { return clock.now; }
// Yields (zero or negative) are counted apart and move the clock 50 us, so the polling at the end
// of pacing always ends.
void FakeSleep(int64_t us, void*) {
  if (us <= 0) {
    ++clock.yields;
    clock.now += 50;
    return;
  }
  ++clock.sleeps;
  clock.now += us;
  // An odd toggle count means the freeze is on, so each sleep is one pass of its wait; it sets key
  // 63 from the script, or holds it down once the script runs out.
  if (f5ToggleCount % 2 != 0) {  // a pass of the freeze wait
    const size_t pass = static_cast<size_t>(clock.freezePasses++);
    const int down = pass < clock.freezeKeyScript.size() ? clock.freezeKeyScript[pass] : 1;
    SetScriptedKey(63, down);
  }
}
uint32_t FakeMilliseconds(void*) { return static_cast<uint32_t>(clock.now / 1000); }
LocalDateTime FakeLocalTime(void*) { return LocalDateTime{2026, 3, 4, 5, 6, 7}; }

const TimeSource kFakeTime = {FakeMicroseconds, FakeSleep, FakeMilliseconds, FakeLocalTime, nullptr};

// Writes a config already marked set up, with the given window size, in the encoded form StartGame
// reads.
void WriteLaunchConfig(int windowSize) {
  mkdir("Data", 0755);
  LaunchConfig c{};
  c.setupDone = 1;
  c.language = 1;
  c.windowSize = windowSize;
  uint8_t bytes[kLaunchConfigBytes];
  EncodeLaunchConfig(c, bytes);
  FILE* f = std::fopen("Data/cnf2.dat", "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes, 1, sizeof bytes, f);
  std::fclose(f);
}

// Each test starts the game afresh in the suite's folder (on the suite's
// clock), in a state without a screen.
class MainLoop : public ::testing::Test {
 protected:
  // The folder and config are made once for the suite; each test then runs StartGame again inside
  // that folder.
  static void SetUpTestSuite() {
    char folder[] = "/tmp/frame_loop_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    workFolder = folder;
    WriteLaunchConfig(0);
    SetHeadless(1);
    SetLogToStderr(0);  // the folder holds no pictures: every start logs each one missing
    SetTimeSource(&kFakeTime);
  }
  static void TearDownTestSuite() {
    SetLogToStderr(1);
    SetTimeSource(nullptr);
    if (chdir("/tmp") == 0) std::filesystem::remove_all(workFolder);
  }
  static inline std::string workFolder;
  void SetUp() override {
    ResetGameState();
    ClearScriptedInput();
    clock.freezePasses = 0;
    clock.freezeKeyScript.clear();
    ASSERT_EQ(StartGame(), 0);
    // 99 keeps any screen's own drawing out of the frame, so only the loop's clocks, pacing and
    // presenting act.
    gameState = 99;  // no screen: the loop alone
  }
  // Releases what StartGame and the frames made, so the next test's start begins from nothing.
  void TearDown() override { CleanUpAfterMainLoop(); }
  static int Presents() { return GetWindowSettings().presentCount; }
};

struct ClockRow {
  int32_t gTime, subStep, slowMotion, freeze;
};

// Runs one iteration per row and checks the four clocks after it; frameCounter rises by one every
// iteration, whatever the other clocks do.
void ExpectClocks(const std::vector<ClockRow>& rows, const char* what) {
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_TRUE(RunMainLoopIteration());
    EXPECT_EQ(G_TIME, rows[i].gTime) << what << ", frame " << i + 1;
    EXPECT_EQ(subStep, rows[i].subStep) << what << ", frame " << i + 1;
    EXPECT_EQ(slowMotionFrames, rows[i].slowMotion) << what << ", frame " << i + 1;
    EXPECT_EQ(freezeFrames, rows[i].freeze) << what << ", frame " << i + 1;
    EXPECT_EQ(frameCounter, static_cast<int32_t>(i + 1)) << what;
  }
}

// subStep counts 1, 2, 3 while G_TIME holds at 0; on the fourth frame G_TIME reaches 1 and
// slowMotionFrames falls to 0.
TEST_F(MainLoop, SlowMotionOfTwoFramesAdvancesOnceOverFourFrames) {
  slowMotionFrames = 2;
  ExpectClocks({{0, 1, 1, 0}, {0, 2, 1, 0}, {0, 3, 1, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}}, "slow motion");
}

// freezeFrames counts down 2, 1, 0 with G_TIME held, and the state clock moves again from the
// fourth frame.
TEST_F(MainLoop, HitStopHoldsTheStateClock) {
  freezeFrames = 3;
  ExpectClocks({{0, 0, 0, 2}, {0, 0, 0, 1}, {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}}, "hit-stop");
}

// While paused, G_TIME, subStep, slowMotionFrames and freezeFrames keep their values on every
// frame; only frameCounter moves.
TEST_F(MainLoop, PauseHoldsEverythingButTheFrameCounter) {
  stagePaused = 1;
  slowMotionFrames = 2;
  freezeFrames = 3;
  subStep = 1;
  G_TIME = 7;
  ExpectClocks({{7, 1, 2, 3}, {7, 1, 2, 3}, {7, 1, 2, 3}}, "paused");
}

// Any state number, including negative ones and ones with no screen, still gets one present and
// one G_TIME tick per iteration.
TEST_F(MainLoop, EveryStateWithoutAScreenStillPresentsAndRunsTheClock) {
  for (int state : {1, 2, 3, 13, 14, 17, 19, 24, 200, -5}) {
    gameState = state;
    const int before = Presents();
    const int32_t t = G_TIME;
    ASSERT_TRUE(RunMainLoopIteration());
    EXPECT_EQ(Presents(), before + 1) << "state " << state;
    EXPECT_EQ(G_TIME, t + 1) << "state " << state;
  }
}

// With halfRate set, frames with an even frameCounter are not presented, which gives 1, 0, 1, 1,
// 1, 0. The fourth frame is shown anyway because a fade capture is pending; serving the capture
// clears the request and sets flashFrames to 2.
TEST_F(MainLoop, HalfRateSkipsEvenFramesUnlessACaptureIsPending) {
  launchConfig.halfRate = 1;
  std::vector<int> shown;
  for (int i = 0; i < 6; ++i) {
    if (i == 3) captureFadeRequest = 1;  // frameCounter becomes 4 in this frame
    const int before = Presents();
    ASSERT_TRUE(RunMainLoopIteration());
    shown.push_back(Presents() - before);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 1, 1, 0}));
  EXPECT_EQ(flashFrames, 2);
  EXPECT_EQ(captureFadeRequest, 0);
}

// A zoom request is served in the same iteration: the request clears and a 60-frame zoom starts.
TEST_F(MainLoop, CaptureZoomCopiesTheFrameAndStartsTheBurst) {
  captureZoomRequest = 1;
  ASSERT_TRUE(RunMainLoopIteration());
  EXPECT_EQ(captureZoomFrames, 60);
  EXPECT_EQ(captureZoomRequest, 0);
}

// The stretched copy to the window uses nearest sampling only for windowSize 3, where the 800x450
// screen becomes exactly 1600x900; after each present the global filter is back to bilinear.
TEST_F(MainLoop, WindowSizeThreePresentsWithNearestSampling) {
  for (int size : {0, 1, 2, 3, 4}) {
    launchConfig.windowSize = size;
    SetDrawTraceEnabled(true);
    ASSERT_TRUE(RunMainLoopIteration());
    int filter = -1;
    for (const DrawTraceEntry& e : GetDrawTrace())
      if (std::string(e.op) == "DrawImageStretched") filter = e.filter;
    SetDrawTraceEnabled(false);
    EXPECT_EQ(filter, size == 3 ? TEXTURE_FILTER_NEAREST : TEXTURE_FILTER_BILINEAR) << "size " << size;
    EXPECT_EQ(GetTextureFilter(), TEXTURE_FILTER_BILINEAR) << "filter set back after presenting";
  }
}

// f5ToggleCount rises only on a frame where key 63 goes from up to down; it stays the same while
// the key is held.
TEST_F(MainLoop, FreezeKeyTogglesOnAPressNotWhileHeld) {
  const int keys[] = {1, 1, 1, 0, 1, 1, 0, 0, 1};
  const int toggles[] = {1, 1, 1, 1, 2, 2, 2, 2, 3};
  for (int i = 0; i < 9; ++i) {
    SetScriptedKey(63, keys[i]);
    UpdateFreezeKey();
    EXPECT_EQ(f5ToggleCount, toggles[i]) << "frame " << i;
  }
}

// Binding game actions to keys 63 and 183 and saving the key config sets pauseKeyBound and
// screenshotKeyBound; holding those keys then neither starts a freeze nor writes a screenshot.
// Saving the defaults again clears both flags.
TEST_F(MainLoop, BindingsOnF5OrSysRqSwitchOffFreezeAndScreenshot) {
  keyConfig.keyCodes[ACTION_BUTTON7] = 63;
  keyConfig.keyCodes[ACTION_BUTTON6] = 183;
  WriteSaveFile("Data\\key2.dat", SAVE_KEY_CONFIG);
  ASSERT_EQ(pauseKeyBound, 1);
  ASSERT_EQ(screenshotKeyBound, 1);
  SetScriptedKey(63, 1);
  SetScriptedKey(183, 1);
  ASSERT_TRUE(RunMainLoopIteration());
  EXPECT_EQ(f5ToggleCount, 0);
  EXPECT_EQ(f5HoldFrames, 0);
  struct stat info {};
  EXPECT_NE(stat("ScreenShot/20260304050607.png", &info), 0);
  for (int i = 0; i < 11; ++i) keyConfig.keyCodes[i] = kDefaultKeyCodes[i];
  WriteSaveFile("Data\\key2.dat", SAVE_KEY_CONFIG);
  EXPECT_EQ(pauseKeyBound, 0);
  EXPECT_EQ(screenshotKeyBound, 0);
}

// Pressing F5 starts the freeze inside the iteration; the wait keeps sleeping, one pass per sleep,
// until the key is released and pressed again, which is the second toggle. The frame then finishes
// normally with one present and one G_TIME tick.
TEST_F(MainLoop, FreezeWaitsForTheNextPressAndThenFinishesTheFrame) {
  SetScriptedKey(63, 1);
  // Passes of the freeze wait: still held, released, released, pressed again.
  clock.freezeKeyScript = {1, 0, 0, 1};
  const int before = Presents();
  ASSERT_TRUE(RunMainLoopIteration());
  EXPECT_EQ(f5ToggleCount, 2);
  EXPECT_EQ(clock.freezePasses, 4);
  EXPECT_EQ(Presents(), before + 1);
  EXPECT_EQ(G_TIME, 1);
  EXPECT_EQ(frameCounter, 1);
}

// The screenshot name comes from the fake local time, which never changes, so each held frame
// writes the same file; removing it between the frames shows that it was written again.
TEST_F(MainLoop, SysRqWritesAScreenshotEveryFrameItIsHeld) {
  SetScriptedKey(183, 1);
  ASSERT_TRUE(RunMainLoopIteration());
  struct stat info {};
  EXPECT_EQ(stat("ScreenShot/20260304050607.png", &info), 0);
  std::remove("ScreenShot/20260304050607.png");
  ASSERT_TRUE(RunMainLoopIteration());
  EXPECT_EQ(stat("ScreenShot/20260304050607.png", &info), 0);
}

TEST_F(MainLoop, HeldSysRqWithAnUnwritableFolderDoesNoHarm) {
  std::remove("ScreenShot/20260304050607.png");
  rmdir("ScreenShot");
  // A plain file named ScreenShot keeps the folder from being made, so every screenshot write
  // fails while the frames must keep running.
  FILE* blocker = std::fopen("ScreenShot", "wb");  // a file where the folder should be
  ASSERT_NE(blocker, nullptr);
  std::fclose(blocker);
  SetScriptedKey(183, 1);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(RunMainLoopIteration());
  EXPECT_EQ(frameCounter, 3);
  std::remove("ScreenShot");
}

// One iteration takes at least kFrameMicroseconds and less than 100 us more: a single real sleep
// brings the clock near the deadline, and the rest is spent in 50 us yields.
TEST_F(MainLoop, PacingSleepsToNearTheDeadlineThenFinishesOnTheClock) {
  clock.sleeps = clock.yields = 0;
  const int64_t start = clock.now;
  ASSERT_TRUE(RunMainLoopIteration());
  const int64_t took = clock.now - start;
  EXPECT_GE(static_cast<double>(took), kFrameMicroseconds);
  EXPECT_LT(static_cast<double>(took), kFrameMicroseconds + 100);
  EXPECT_EQ(clock.sleeps, 1);
  EXPECT_LE(clock.yields, 21);  // the last millisecond, in 50 us polls
}

TEST_F(MainLoop, LoopEndsOnQuitRequestOrClosedWindow) {
  quitRequested = 1;
  EXPECT_FALSE(RunMainLoopIteration());
  quitRequested = 0;
  EXPECT_TRUE(RunMainLoopIteration());
}

// Differences are taken in unsigned 32 bits, so they survive the wrap. 0xFFFFFF10 is only 16 ms
// after the last tick, so all 10 calls return 0. After the wrap, the clock reads 0x300, and 0x300
// - 0xFFFFFF00 wraps to 0x400 = 1024 ms, so the 11 calls so far are reported. 999 ms later the
// result is still 11, and at 1000 ms the 71 calls are capped at 60.
TEST_F(MainLoop, CountFpsCountsAcrossTheClockWrap) {
  struct Step {
    int64_t clockMs;
    int calls;
    int expected;
  };
  // The millisecond clock starts just before it wraps to 0.
  fpsLastTick = 0xFFFFFF00u;
  const Step steps[] = {
      {0xFFFFFF10ll, 10, 0},           // within the first second
      {0x100000000ll + 0x300, 1, 11},  // wrapped, 1,024 ms later: 11 calls
      {0x100000000ll + 0x300 + 999, 70, 11},
      {0x100000000ll + 0x300 + 1000, 1, 60},  // at most 60
  };
  for (const Step& s : steps) {
    clock.now = s.clockMs * 1000;
    int result = -1;
    for (int i = 0; i < s.calls; ++i) result = CountFps();
    EXPECT_EQ(result, s.expected) << "at " << s.clockMs;
  }
}

}  // namespace
