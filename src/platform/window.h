// The window, screen modes, the message pump and the kit's start and end.
//
// Two back ends stand behind these calls: SDL2 with a real window, and a
// headless one without any window (chosen when SDL_VIDEODRIVER is "dummy" or
// by SetHeadless), whose display modes and window events are scripted.
// Screen-mode, vsync and caption settings made before InitializeKit are the
// ones the window opens with; the mode and vsync are ignored afterwards.
#pragma once

#include <cstdint>

// ---- Before InitializeKit ----------------------------------------------------
// Back buffer size, colour bits (16 or 32) and refresh rate. 0, or -1 after start.
int SetScreenMode(int width, int height, int colorBits, int refreshRate);
// 1 window, 0 full screen.
int ChangeWindowMode(int windowed);
// Display modes of the main display in the platform's order.
int CountDisplayModes(int display);
int GetDisplayModeInfo(int index, int* width, int* height);
// The rectangle of the back buffer that fills the display (letterboxing).
int SetDisplayArea(int x1, int y1, int x2, int y2);
// Window size = back buffer x rate; yRate -1 = the same as xRate.
int SetWindowScale(double xRate, double yRate);
int SetWaitForVSync(int on);
int SetWindowIcon(int resourceId);
int SetStringEncoding(int codePage);

// ---- Any time ------------------------------------------------------------------
int SetWindowCaption(const char* utf8);
int SetCursorVisible(int visible);

// Whether the window can be shown, asked before anything else: 0 when the
// headless back end is chosen or a video driver that shows a window starts
// (and stops again); else -1, after one line on standard error that says
// what is missing. Unless SDL_VIDEODRIVER names one, only drivers that show
// a window are tried, here and by InitializeKit.
int CheckDisplay();

// Opens the window (or the headless stand-in). 0, or -1 on failure.
int InitializeKit();
// Closes the window and the platform; the last call of the program.
int ShutdownKit();

// Suppresses the screen saver (and system keys) while the window is active.
int DisableSystemKeys(int on);
using WindowId = intptr_t;
WindowId GetMainWindow();
int SetForegroundWindow(WindowId window);
// Called after the graphics device was lost and restored (never, here).
int SetDeviceRestoreCallback(void (*callback)());

// Handles window events and input. 0, or -1 once the window has been closed
// (and on every later call).
int PumpMessages();

// ---- Tests and headless runs ----------------------------------------------------
// Forces the headless back end (1) or lets the environment decide (0).
void SetHeadless(int headless);
int IsHeadless();
// Replaces the display-mode list (both back ends); count -1 restores the real one.
struct DisplayModeSize {
  int width;
  int height;
};
void SetScriptedDisplayModes(const DisplayModeSize* modes, int count);
// Makes PumpMessages report a closed window from the next call on.
void RequestWindowClose();
// Makes InitializeKit fail once (for the start-up failure path).
void FailNextInitialize();

// What the game asked of the window so far.
struct WindowSettings {
  int width, height;  // back buffer
  int colorBits, refreshRate;
  int windowed;
  double scaleX, scaleY;
  int areaX1, areaY1, areaX2, areaY2;  // display area (0,0,0,0 = whole back buffer)
  int vsync;
  int cursorVisible;
  int codePage;
  int iconId;
  int captionSet;  // a caption was set
  char caption[128];
  int initialized;
  int presentCount;  // pictures handed to the display
  int lastPresentNearest;
};
const WindowSettings& GetWindowSettings();
// Back to the state before any setting (tests run start-up more than once).
void ResetWindowSettings();
