/*
 * Drives the program one frame at a time. RunMainLoopIteration clears the draw target, polls
 * input, runs the screen for gameState from kScreens, handles the F5 freeze, advances the game
 * clock, saves screenshots, presents, and then paces the frame to about 1/60 s. The freeze state,
 * the slow-motion and hit-stop clocks and the capture requests are globals shared with the
 * screens. Screens set capture requests while they run, and those requests are cleared again
 * before the next frame.
 */
#include "frame/main_loop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "archive/font.h"
#include "frame/frame_state.h"
#include "frame/hold_counters.h"
#include "frame/quit.h"
#include "frame/save.h"
#include "frontend/frontend.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/window.h"
#include "stage/stage.h"

namespace {

constexpr int KEY_F5 = 0x3F;
constexpr int KEY_SYSRQ = 0xB7;

bool pacingOn = true;

void RunStageThenResults() {
  RunStage();
  RunStageResults();
}
void RunSoundOptionsScreen() { RunSoundOptions(0); }
void RunKeyConfigScreen() { RunKeyConfig(0); }

// The screen of each game state; states without one present an empty frame.
using Screen = void (*)();
// Indexed by gameState; a null entry or a state outside the table runs nothing, so that frame is
// only cleared and presented.
constexpr Screen kScreens[] = {
    RunTitleScreen,         // 0  STATE_TITLE
    nullptr,                // 1
    nullptr,                // 2
    nullptr,                // 3
    RunStage,               // 4  STATE_STAGE
    RunStageThenResults,    // 5  STATE_STAGE_RESULTS
    RunQuitSequence,        // 6  STATE_QUIT
    RunRetireScene,         // 7  STATE_RETIRE
    RunEndingScene,         // 8  STATE_ENDING
    RunStaffRoll,           // 9  STATE_STAFF_ROLL
    RunLogoScene,           // 10 STATE_LOGO
    RunClearStatistics,     // 11 STATE_STATISTICS
    RunModeMenu,            // 12 STATE_MODE_MENU
    nullptr,                // 13
    nullptr,                // 14
    RunStageRecords,        // 15 STATE_RECORDS
    RunSoundOptionsScreen,  // 16 STATE_SOUND_OPTIONS
    nullptr,                // 17
    RunKeyConfigScreen,     // 18 STATE_KEY_CONFIG
    nullptr,                // 19
    RunEnbuResults,         // 20 STATE_ENBU_RESULTS
    RunBossRushResults,     // 21 STATE_BOSS_RUSH_RESULTS
    RunExtraRecords,        // 22 STATE_EXTRA_RECORDS
    RunGallery,             // 23 STATE_GALLERY
};
constexpr int kScreenCount = static_cast<int>(sizeof kScreens / sizeof kScreens[0]);

// The F5 freeze: nothing is drawn, presented or paced until a new F5 press
// (or a closed window) lets the frame go on. Each pass waits a frame's time so
// that the wait does not keep a processor busy.
void HoldWhileFrozen() {
  // An odd toggle count means frozen; each new F5 press adds one, so a second press ends the
  // freeze.
  while (f5ToggleCount % 2 != 0) {
    UpdateFreezeKey();
    if (f5ToggleCount % 2 == 0) break;
    SaveScreenshotIfRequested();
    if (PumpMessages() == -1) break;
    WaitMicroseconds(static_cast<int64_t>(kFrameMicroseconds));
  }
}

void WaitForFrameEnd() {
  if (!pacingOn) return;
  for (;;) {
    const double elapsed = static_cast<double>(GetMicrosecondCounter() - frameStartTime);
    if (elapsed >= kFrameMicroseconds) break;
    // Example: with 5000 µs elapsed, 11666.7 remain, so it sleeps about 10666 µs and then yields
    // with zero-length waits until the full 16666.7 µs has passed.
    const double remaining = kFrameMicroseconds - elapsed;
    if (remaining > 1000.0)
      WaitMicroseconds(static_cast<int64_t>(remaining - 1000.0));  // sleep to about 1 ms before the end
    else
      WaitMilliseconds(0);  // finish on the clock
  }
}

}  // namespace

void RunStateScreen(int state) {
  if (state >= 0 && state < kScreenCount && kScreens[state]) kScreens[state]();
}

void UpdateFreezeKey() {
  if (pauseKeyBound) {
    f5HoldFrames = 0;
    return;
  }
  // Only the first frame of a hold toggles, so a held F5 does not flicker the freeze on and off; a
  // key binding on F5 disables it entirely.
  f5HoldFrames = IsKeyDown(KEY_F5) == 1 ? f5HoldFrames + 1 : 0;
  if (f5HoldFrames == 1) f5ToggleCount += 1;
}

void AdvanceFrameClock() {
  if (stagePaused) return;
  // While freezeFrames is positive the clock stands still and one hit-stop frame is spent per
  // call; in slow motion G_TIME advances on every fourth call, as subStep runs 1, 2, 3, 4 and
  // wraps to 0.
  if (freezeFrames == 0) {
    if (slowMotionFrames > 0) {
      subStep += 1;
      if (subStep > 3) {
        subStep = 0;
        G_TIME += 1;
      }
    } else {
      G_TIME += 1;
      subStep = 0;
    }
  } else if (freezeFrames > 0) {
    freezeFrames -= 1;
  }
}

void CountDownSlowMotion() {
  if (stagePaused || slowMotionFrames <= 0) return;
  slowMotionFrames -= 1;
  // If slow motion would end mid-tick it stays at 1 until AdvanceFrameClock wraps subStep to 0, so
  // normal speed resumes on a whole tick.
  if (slowMotionFrames == 0 && subStep > 0) slowMotionFrames = 1;
}

void SaveScreenshotIfRequested() {
  if (screenshotKeyBound || IsKeyDown(KEY_SYSRQ) != 1) return;
  // A folder that cannot be made or written is left alone: no file, no wait.
  if (MakeWritableFolder("ScreenShot") != 0) return;
  const LocalDateTime t = GetLocalDateTime();
  char path[64];
  // The name has one-second resolution, so frames saved within the same second share a path.
  std::snprintf(path, sizeof path, "ScreenShot\\%04d%02d%02d%02d%02d%02d.png", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  SaveDrawTargetAsPng(path, 0, 0, 800, 450);
}

int PresentFrame() {
  // A capture request copies the finished 800x450 frame into captureImage and starts the 60-frame
  // zoom or the 2-frame flash. Such a frame is presented even in half-rate mode, which otherwise
  // skips frames with an even frameCounter and returns 0.
  if (captureZoomRequest == 1 || captureFadeRequest == 1) {
    CopyDrawTargetToImage(0, 0, 800, 450, captureImage);
    if (captureZoomRequest == 1) captureZoomFrames = 60;
    if (captureFadeRequest == 1) flashFrames = 2;
  } else if (launchConfig.halfRate != 0 && frameCounter % 2 == 0) {
    return 0;
  }
  // A row index outside the table falls back to row 10.
  const ResolutionRow& row =
      resolutionTable[displayModeRow >= 0 && displayModeRow < kResolutionRows ? displayModeRow : 10];
  SetDrawTarget(BACK_BUFFER);
  SetTextureFilter(launchConfig.windowSize == 3 ? TEXTURE_FILTER_NEAREST : TEXTURE_FILTER_BILINEAR);
  SetBlendMode(BLEND_NONE, 255);
  DrawImageStretched(0, 0, row.width, row.imageHeight, screenMain, 0);
  PresentBackBuffer();
  return 1;
}

bool RunMainLoopIteration() {
  frameStartTime = GetMicrosecondCounter();

  // Stage states draw into screenStage and every other state into screenMain, which PresentFrame
  // stretches onto the back buffer.
  SetDrawTarget(gameState == STATE_STAGE || gameState == STATE_STAGE_RESULTS ? screenStage : screenMain);
  ClearDrawTarget();

  PollPadInput();
  ClearSoundsPlayedThisFrame();

  RunStateScreen(gameState);

  UpdateFreezeKey();
  HoldWhileFrozen();

  AdvanceFrameClock();
  frameCounter += 1;

  SaveScreenshotIfRequested();

  PresentFrame();
  // Cleared after presentation so that each request captures a single frame.
  captureZoomRequest = 0;
  captureFadeRequest = 0;
  SetTextureFilter(TEXTURE_FILTER_BILINEAR);

  WaitForFrameEnd();

  CountDownSlowMotion();

  return !(PumpMessages() == -1 || quitRequested != 0);
}

void RunMainLoop() {
  fpsLastTick = timeGetTime();
  while (RunMainLoopIteration()) {
  }
  CleanUpAfterMainLoop();
}

void ClearSoundsPlayedThisFrame() { std::memset(sePlayedThisFrame, 0, sizeof sePlayedThisFrame); }

void CleanUpAfterMainLoop() {
  StopMusicPlayer();
  DeleteAllImages(0);
  DeleteAllSoftImages();
  DeleteAllSounds(0);
  DeleteAllMasks();
  DeleteAllFonts();
  ShutdownKit();
}

int CountFps() {
  fpsCalls += 1;
  // The unsigned difference keeps counting across the clock's wrap.
  if (static_cast<uint32_t>(timeGetTime() - fpsLastTick) >= 1000u) {
    // Calls counted over a window of at least 1000 ms, capped at 60.
    fpsValue = std::min(fpsCalls, 60);
    fpsCalls = 0;
    fpsLastTick = timeGetTime();
  }
  return fpsValue;
}

void SetFramePacing(int on) { pacingOn = on != 0; }
