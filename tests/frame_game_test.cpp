// Start-up and the whole program, headless: screen-mode choice, captions,
// draw targets, every failure path, and a run of whole frames to a clean exit.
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
#include "platform/handles.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/system.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace {

// Every line the log sink hands over during a test, in order; SetUp clears it and TearDown checks
// that each one ends with a newline.
std::vector<std::string> logLines;
void CollectLog(const char* line, void*) { logLines.emplace_back(line); }

// Builds a launch config already marked as set up, so start-up does not run the setup program
// unless a test changes setupDone or runSetup; language defaults to 1.
LaunchConfig Settings(int windowSize, int fullScreen, int language = 1) {
  LaunchConfig c{};
  c.setupDone = 1;
  c.language = language;
  c.windowSize = windowSize;
  c.fullScreen = fullScreen;
  return c;
}

// Writes the config in its encoded form to Data/cnf2.dat in the current folder, the file start-up
// reads; a failed ASSERT here ends only this helper, not the calling test.
void WriteLaunchConfig(const LaunchConfig& c) {
  mkdir("Data", 0755);
  uint8_t bytes[kLaunchConfigBytes];
  EncodeLaunchConfig(c, bytes);
  FILE* f = std::fopen("Data/cnf2.dat", "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes, 1, sizeof bytes, f);
  std::fclose(f);
}

// The setup program stand-in: counts its runs and writes what the test asks.
int setupRuns = 0;
// The status FakeSetup returns; -1 is what a program that could not be started gives, as the
// real-runner test shows.
int setupResult = 0;
bool setupWrites = false;
LaunchConfig setupWritesConfig{};
// Installed as the program runner in SetUp, so start-up never launches a real program; when
// setupWrites is set it writes setupWritesConfig before returning, as a setup program would.
int FakeSetup(const char*) {
  ++setupRuns;
  if (setupWrites) WriteLaunchConfig(setupWritesConfig);
  return setupResult;
}

// A scripted clock: sleeps advance it.
int64_t fakeNow = 0;
int64_t FakeMicroseconds(void*) { return fakeNow; }
// A zero or negative sleep (a yield) still moves the clock 50 us, so a loop that polls the clock
// until a deadline always ends.
void FakeSleep(int64_t us, void*) { fakeNow += us > 0 ? us : 50; }
// Milliseconds come from the same microsecond count, so both readings stay in step.
uint32_t FakeMilliseconds(void*) { return static_cast<uint32_t>(fakeNow / 1000); }
LocalDateTime FakeLocalTime(void*) { return LocalDateTime{2026, 1, 1, 0, 0, 0}; }
// The order follows the TimeSource fields: microseconds, sleep, milliseconds, local time, then the
// user pointer passed to each.
const TimeSource kFakeTime = {FakeMicroseconds, FakeSleep, FakeMilliseconds, FakeLocalTime, nullptr};

class Startup : public ::testing::Test {
 protected:
  // Each test runs in its own fresh temporary folder, since start-up reads and writes relative
  // paths such as Data/cnf2.dat.
  void SetUp() override {
    ResetGameState();
    char folder[] = "/tmp/frame_game_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    workFolder = folder;
    // One of the game's data folders, so that GameMain goes on to start-up.
    std::filesystem::create_directory("MapData");
    // Window settings, scripted display modes, clock, runner and log sink are process-wide, so
    // each is reset here before a test touches them.
    ResetWindowSettings();
    SetHeadless(1);
    SetScriptedDisplayModes(nullptr, 0);
    SetTimeSource(&kFakeTime);
    SetProgramRunner(FakeSetup);
    setupRuns = 0;
    setupResult = 0;
    setupWrites = false;
    logLines.clear();
    SetLogSink(CollectLog, nullptr);
    // Log lines go only to logLines, where Logged can search them.
    SetLogToStderr(0);
  }
  // Undoes SetUp in reverse order: images and the kit first, while the sink still collects their
  // log lines, then the global hooks, then the folder.
  void TearDown() override {
    // Whatever start-up and the frames logged, each line ends its line.
    for (const std::string& line : logLines) EXPECT_TRUE(!line.empty() && line.back() == '\n') << line;
    DeleteAllImages(0);
    ShutdownKit();
    SetLogSink(nullptr, nullptr);
    SetLogToStderr(1);
    SetProgramRunner(nullptr);
    SetTimeSource(nullptr);
    // Leaves the folder before deleting it; if chdir fails, the folder is kept rather than
    // removing the working directory.
    if (chdir("/tmp") == 0) std::filesystem::remove_all(workFolder);
  }
  std::string workFolder;
  // True when any collected line contains the text anywhere, not only at its start.
  bool Logged(const std::string& text) {
    for (const std::string& line : logLines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// The same two modes in either order give different rows, so enumeration order decides: 1920x1080
// listed first gives 4, and 1024x576 listed first gives 1. A list with no usable mode, or no modes
// at all, gives row 0.
TEST_F(Startup, FullScreenRowByEnumerationOrder) {
  struct Case {
    std::vector<DisplayModeSize> modes;
    int row;
  };
  const Case cases[] = {
      {{{1920, 1080}, {1024, 576}}, 4},
      {{{1024, 576}, {1920, 1080}}, 1},
      {{{1280, 800}}, 8},
      {{{1920, 1200}, {640, 480}, {1366, 768}}, 2},  // any first-pass row beats the second pass
      {{{1024, 600}, {1280, 768}}, 6},
      {{{640, 480}, {800, 600}}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    SetScriptedDisplayModes(c.modes.data(), static_cast<int>(c.modes.size()));
    EXPECT_EQ(ChooseFullScreenRow(), c.row) << "first mode " << (c.modes.empty() ? 0 : c.modes[0].width);
  }
}

// ChooseScreenMode sets the row, window size, scale and vertical display area. Window sizes 0, 1,
// 2 and 4 keep an 800x450 screen and only scale it (1.0, 1.6, 2.0, 2.4), while size 3 takes row 3
// at 1600x900 and scale 1.0. Full screen on 1280x800 gets row 8 with an area from -40 to 760. Full
// screen with only 640x480 falls back to row 10, windowed.
TEST_F(Startup, ScreenModesScalesAndDisplayArea) {
  struct Case {
    int windowSize, fullScreen;
    std::vector<DisplayModeSize> modes;
    int row, width, height, windowed;
    double scale;
    int areaY1, areaY2;
  };
  const Case cases[] = {
      {0, 0, {}, 10, 800, 450, 1, 1.0, 0, 0},
      {1, 0, {}, 10, 800, 450, 1, 1.6, 0, 0},
      {2, 0, {}, 10, 800, 450, 1, 2.0, 0, 0},
      {3, 0, {}, 3, 1600, 900, 1, 1.0, 0, 0},
      {4, 0, {}, 10, 800, 450, 1, 2.4, 0, 0},
      {0, 1, {{1280, 800}}, 8, 1280, 800, 0, 1.0, -40, 760},
      {0, 1, {{1920, 1080}}, 4, 1920, 1080, 0, 1.0, 0, 1080},
      {0, 1, {{640, 480}}, 10, 800, 450, 1, 1.0, 0, 0},
  };
  for (const Case& c : cases) {
    ResetWindowSettings();
    SetScriptedDisplayModes(c.modes.data(), static_cast<int>(c.modes.size()));
    // launchConfig is global, and assigning it here is what ChooseScreenMode reads.
    launchConfig = Settings(c.windowSize, c.fullScreen);
    // Cleared for each case so the log check below sees only this case's output.
    logLines.clear();
    ChooseScreenMode();
    const WindowSettings& w = GetWindowSettings();
    const std::string what = "size " + std::to_string(c.windowSize) + " full " + std::to_string(c.fullScreen);
    EXPECT_EQ(displayModeRow, c.row) << what;
    EXPECT_EQ(w.width, c.width) << what;
    EXPECT_EQ(w.height, c.height) << what;
    EXPECT_EQ(w.windowed, c.windowed) << what;
    EXPECT_DOUBLE_EQ(w.scaleX, c.scale) << what;
    EXPECT_EQ(w.areaY1, c.areaY1) << what;
    EXPECT_EQ(w.areaY2, c.areaY2) << what;
    // The text is logged only when full screen was asked for and the choice still ended on row 10.
    EXPECT_EQ(Logged("強制的にウィンドウモード"), c.fullScreen && c.row == 10) << what;
  }
}

// A 3000-character path overflows the log line; the result is cut to 1023 characters, and the last
// one is still the newline, not a path character.
TEST_F(Startup, LogLinesTooLongForTheLogStillEndTheirLine) {
  const std::string path(3000, 'x');
  AppendErrorLog("ImageLoadError!! : %s\n", path.c_str());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0].size(), 1023u);
  EXPECT_EQ(logLines[0].back(), '\n');
}

// Languages 0, 1 and 3 set the caption and keep their index; 4, -1 and 99 set no caption, and
// LanguageIndex falls back to 0. StartingCaption gives the loading text for a language index.
TEST_F(Startup, CaptionsByLanguage) {
  struct Case {
    int language;
    bool set;
    const char* caption;
  };
  const Case cases[] = {{0, true, "Corvane"}, {1, true, "Corvane"}, {3, true, "Corvane"},
                        {4, false, ""},       {-1, false, ""},      {99, false, ""}};
  for (const Case& c : cases) {
    // StartGame changes game state, window settings and images, so each case resets all three and
    // ends with ShutdownKit.
    ResetGameState();
    ResetWindowSettings();
    DeleteAllImages(0);
    WriteLaunchConfig(Settings(0, 0, c.language));
    ASSERT_EQ(StartGame(), 0);
    EXPECT_EQ(GetWindowSettings().captionSet, c.set ? 1 : 0) << "language " << c.language;
    if (c.set) {
      EXPECT_STREQ(GetWindowSettings().caption, c.caption);
    }
    EXPECT_EQ(LanguageIndex(), c.set ? c.language : 0);
    ShutdownKit();
  }
  EXPECT_STREQ(StartingCaption(0), "--初期化中--");
  EXPECT_STREQ(StartingCaption(2), "Initializing...");
}

TEST_F(Startup, DrawTargetsColoursAndCamera) {
  WriteLaunchConfig(Settings(0, 0));
  ASSERT_EQ(StartGame(), 0);
  struct Target {
    Handle h;
    int w, h2;
  };
  // Full-size targets match the 800x450 screen; the small, square and thumbnail targets have fixed
  // sizes that do not follow it.
  const Target targets[] = {{screenMain, 800, 450},   {screenCopy, 800, 450},    {screenStage, 800, 450},
                            {screenFxA, 800, 450},    {screenFxB, 800, 450},     {screenBlur, 800, 450},
                            {screenSmallA, 100, 56},  {screenSmallB, 100, 56},   {screenAlphaA, 800, 450},
                            {screenAlphaB, 800, 450}, {screenSquareA, 512, 512}, {screenSquareB, 512, 512},
                            {screenThumbA, 272, 168}, {screenThumbB, 272, 168}};
  for (const Target& t : targets) {
    int w = 0, h = 0;
    EXPECT_EQ(GetImageSize(t.h, &w, &h), 0);
    EXPECT_EQ(w, t.w);
    EXPECT_EQ(h, t.h2);
    EXPECT_EQ(GetHandleKind(t.h), HandleKind::RenderTarget);
  }
  // Alpha targets clear to transparent, the others to opaque black.
  for (Handle h : {screenMain, screenAlphaA, screenAlphaB, screenSquareA, screenSquareB}) {
    SetDrawTarget(h);
    ClearDrawTarget();
    int w = 0, hh = 0, pitch = 0;
    const uint32_t* pixels = LockImagePixels(h, &w, &hh, &pitch);
    ASSERT_NE(pixels, nullptr);
    const bool alpha = h == screenAlphaA || h == screenAlphaB || h == screenSquareA;
    EXPECT_EQ(pixels[0] >> 24, alpha ? 0u : 255u);
  }
  EXPECT_EQ(captureImageWidth, 800);
  EXPECT_EQ(captureImageHeight, 450);
  EXPECT_EQ(colorWhite, MakeColor(255, 255, 255));
  EXPECT_EQ(colorMagenta, MakeColor(255, 0, 255));
  EXPECT_EQ(colorYellow, MakeColor(255, 255, 0));
  EXPECT_FLOAT_EQ(cameraEyePosition.z, -400.0f);
  // Start-up ends on the logo state before any frame has run.
  EXPECT_EQ(gameState, STATE_LOGO);
}

// Start-up runs the setup program when the config file is missing or when runSetup is exactly 1,
// then reads the file again. StartGame returns 0 only if the file now has setupDone set; otherwise
// it returns -1. Only a runner result of -1 logs the error line.
TEST_F(Startup, SetupProgramRules) {
  struct Case {
    bool fileThere;
    int runSetup;
    int runnerResult;
    bool runnerWrites;
    int writtenSetupDone;
    int expectedRuns;
    int expectedResult;
    bool expectLog;
  };
  const Case cases[] = {
      {false, 0, -1, false, 0, 1, -1, true},  // missing file, setup program missing
      {false, 0, 0, false, 0, 1, -1, false},  // ran, wrote nothing
      {false, 0, 0, true, 0, 1, -1, false},   // ran, did not mark the settings done
      {false, 0, 0, true, 1, 1, 0, false},    // ran and marked them done
      {true, 1, 0, true, 1, 1, 0, false},     // the settings ask for it
      {true, 2, 0, false, 0, 0, 0, false},    // only exactly 1 runs it
      {true, 0, 0, false, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    ResetGameState();
    ResetWindowSettings();
    DeleteAllImages(0);
    // Removed first so that a case without a file really starts without one; the result is ignored
    // when there is nothing to remove.
    std::remove("Data/cnf2.dat");
    if (c.fileThere) {
      LaunchConfig file = Settings(0, 0);
      file.runSetup = c.runSetup;
      WriteLaunchConfig(file);
    }
    setupRuns = 0;
    setupResult = c.runnerResult;
    setupWrites = c.runnerWrites;
    // When the runner writes at all, it writes a file whose setupDone is what the case asks for.
    setupWritesConfig = Settings(0, 0);
    setupWritesConfig.setupDone = c.writtenSetupDone;
    logLines.clear();
    const std::string what = "file " + std::to_string(c.fileThere) + " runSetup " + std::to_string(c.runSetup) +
                             " written " + std::to_string(c.writtenSetupDone);
    EXPECT_EQ(StartGame(), c.expectedResult) << what;
    EXPECT_EQ(setupRuns, c.expectedRuns) << what;
    EXPECT_EQ(Logged("error ShellExecuteEx\n"), c.expectLog) << what;
    ShutdownKit();
  }
}

// The real runner: a program that ran reports its status, even when a signal
// ended it; only a program that could not be started gives -1.
TEST_F(Startup, SetupProgramRunsFromTheWorkingFolder) {
  // nullptr puts back the built-in runner, which starts the named program from the current folder.
  SetProgramRunner(nullptr);
  const struct {
    const char* name;
    const char* script;  // nullptr: no such program
    int result;
  } cases[] = {
      {"setup-done", "#!/bin/sh\nexit 0\n", 0},
      {"setup-fails", "#!/bin/sh\nexit 3\n", 3},
      {"setup-killed", "#!/bin/sh\nkill -KILL $$\n", 128 + 9},
      {"setup-missing", nullptr, -1},
  };
  // Scripts are written into the test's folder and made executable. The one killed by SIGKILL
  // reports 128 plus the signal number, 137, as a shell does; the missing one is never written.
  for (const auto& c : cases) {
    if (c.script) {
      FILE* f = std::fopen(c.name, "w");
      ASSERT_NE(f, nullptr);
      std::fputs(c.script, f);
      std::fclose(f);
      ASSERT_EQ(chmod(c.name, 0755), 0);
    }
    EXPECT_EQ(RunProgramAndWait(c.name), c.result) << c.name;
  }
}

// FailNextInitialize makes the next platform start fail; GameMain then returns -1 and leaves the
// window settings uninitialised.
TEST_F(Startup, FailedPlatformStartEndsTheProgram) {
  WriteLaunchConfig(Settings(0, 0));
  FailNextInitialize();
  EXPECT_EQ(GameMain(), -1);
  EXPECT_EQ(GetWindowSettings().initialized, 0);
}

// A sleep with a positive length happens once per paced frame, so counting those sleeps closes the
// window after exactly 120 frames. GameMain then returns 0, with the kit shut down and every
// render target released.
TEST_F(Startup, WholeGameRunsFramesAndExitsCleanly) {
  WriteLaunchConfig(Settings(0, 0));
  const int before = GetWindowSettings().presentCount;
  // Static so that the capture-less lambda below can reach it; it is reset on each run.
  static int frames = 0;
  frames = 0;
  const TimeSource counting = {FakeMicroseconds,
                               [](int64_t us, void*) {
                                 fakeNow += us > 0 ? us : 50;
                                 if (us > 0 && ++frames == 120) RequestWindowClose();  // one long sleep per paced frame
                               },
                               FakeMilliseconds, FakeLocalTime, nullptr};
  SetTimeSource(&counting);
  EXPECT_EQ(GameMain(), 0);
  EXPECT_EQ(GetWindowSettings().presentCount - before, 120);
  EXPECT_EQ(GetWindowSettings().initialized, 0);
  EXPECT_EQ(CountLiveHandles(HandleKind::RenderTarget), 0);
  // 120 frames falls short of the logo's 450, so the state has not moved on.
  EXPECT_EQ(gameState, STATE_LOGO);  // the program starts on the logo, which lasts 450 frames
  EXPECT_EQ(frameCounter, 120);
}

// Replays the title handing over to the quit state: one frame serves a zoom-capture request, then
// the quit sequence draws eight alpha-blended rotated copies on its first frame and ends on its
// 121st call.
TEST_F(Startup, QuitSequenceEndsTheProgramAfter121Frames) {
  WriteLaunchConfig(Settings(0, 0));
  ASSERT_EQ(StartGame(), 0);
  // The title's last frame asks for the capture and hands over to the quit state.
  gameState = 99;
  captureZoomRequest = 1;
  ASSERT_TRUE(RunMainLoopIteration());
  ASSERT_EQ(captureZoomFrames, 60);
  gameState = STATE_QUIT;

  // Only the first quit frame is traced: it must hold eight DrawImageRotated calls, each in alpha
  // blend at amount 64.
  SetDrawTraceEnabled(true);
  ASSERT_TRUE(RunMainLoopIteration());
  int copies = 0;
  for (const DrawTraceEntry& e : GetDrawTrace()) {
    if (std::string(e.op) != "DrawImageRotated") continue;
    ++copies;
    EXPECT_EQ(e.blendMode, BLEND_ALPHA);
    EXPECT_EQ(e.amount, 64);
  }
  SetDrawTraceEnabled(false);
  EXPECT_EQ(copies, 8);

  // The other 59 bursts draw nothing here, which keeps the test quick; the
  // count of frames does not depend on them.
  const Handle burstImage = captureImage;
  // With -1, the later bursts draw nothing; the handle kept in burstImage is checked at the end to
  // be freed.
  captureImage = -1;
  int calls = 1;
  while (RunMainLoopIteration()) {
    ++calls;
    ASSERT_LT(calls, 500);
  }
  // Adds the call that returned false, so calls counts every RunMainLoopIteration made on the quit
  // state: 1 + 119 + 1 = 121.
  ++calls;
  EXPECT_EQ(calls, 121);
  EXPECT_EQ(quitSequenceFrames, 121);
  EXPECT_EQ(captureZoomFrames, 0);
  EXPECT_EQ(CountLiveHandles(HandleKind::RenderTarget), 0) << "released on the 119th call";
  EXPECT_EQ(GetHandleKind(burstImage), HandleKind::Free);
  CleanUpAfterMainLoop();
}

// Closing the window ends the quit sequence on the next call instead of running out its frames;
// the counter shows that only two frames ran.
TEST_F(Startup, ClosingTheWindowDuringTheQuitSequenceEndsAtOnce) {
  WriteLaunchConfig(Settings(0, 0));
  ASSERT_EQ(StartGame(), 0);
  gameState = STATE_QUIT;
  ASSERT_TRUE(RunMainLoopIteration());
  RequestWindowClose();
  EXPECT_FALSE(RunMainLoopIteration());
  EXPECT_EQ(quitSequenceFrames, 2);
  CleanUpAfterMainLoop();
}

}  // namespace
