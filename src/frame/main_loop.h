// The 60 Hz main loop: one iteration per displayed frame until the window is
// closed or quitRequested is set.
#pragma once

#include <cstdint>

inline constexpr double kFrameMicroseconds = 16666.666666666668;

// One whole iteration: clear the draw target, poll the input, run the screen of
// gameState, the F5 freeze, the clocks, the screenshot key, presentation and
// pacing. Returns false when the loop is to end (window closed or quit requested).
bool RunMainLoopIteration();

// Runs iterations until one returns false, then cleans up (images, sounds, masks,
// the platform).
void RunMainLoop();
void CleanUpAfterMainLoop();

// The screen run for one game state (nothing for states without a screen).
void RunStateScreen(int state);

// The top of each iteration: no sound effect started yet in this frame
// (sePlayedThisFrame cleared).
void ClearSoundsPlayedThisFrame();
// Step 6 alone: counts the F5 hold and toggles the freeze on a new press.
void UpdateFreezeKey();
// Step 7 alone: advances G_TIME and subStep, or spends a hit-stop frame.
void AdvanceFrameClock();
// Step 13 alone: the slow-motion countdown, which always ends on a whole tick.
void CountDownSlowMotion();
// Step 9: saves the current draw target as "ScreenShot\<date and time>.png"
// while SysRq is down (unless a key binding uses SysRq).
void SaveScreenshotIfRequested();
// Step 10: captures and presents the finished frame; returns 1 when presented.
int PresentFrame();

// Frames per second, counted by the screens that show it once per drawn frame.
int CountFps();

// Pacing to 1/60 s on the microsecond clock; benchmarks switch it off.
void SetFramePacing(int on);
