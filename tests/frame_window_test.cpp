// The platform's window and keyboard layer: the SDL back end (on SDL's
// offscreen video driver, when it is available) and the key-code table.
#include <SDL_scancode.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/input.h"
#include "platform/input_backend.h"
#include "platform/render.h"
#include "platform/window.h"

namespace {

// PcKeyCodeFromScancode maps SDL scancodes to the PC key codes the game stores, such as 63 for F5
// and 183 for Print Screen; a scancode with no code gives 0.
TEST(FrameKeys, ScancodesBecomePcKeyCodes) {
  struct Pair {
    int scancode, code;
  };
  const Pair pairs[] = {
      {SDL_SCANCODE_ESCAPE, 1},
      {SDL_SCANCODE_1, 2},
      {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_A, 30},
      {SDL_SCANCODE_S, 31},
      {SDL_SCANCODE_D, 32},
      {SDL_SCANCODE_Z, 44},
      {SDL_SCANCODE_X, 45},
      {SDL_SCANCODE_C, 46},
      {SDL_SCANCODE_M, 50},
      {SDL_SCANCODE_SPACE, 57},
      {SDL_SCANCODE_F1, 59},
      {SDL_SCANCODE_F5, 63},
      {SDL_SCANCODE_F10, 68},
      {SDL_SCANCODE_F11, 87},
      {SDL_SCANCODE_F12, 88},
      {SDL_SCANCODE_KP_ENTER, 156},
      {SDL_SCANCODE_PRINTSCREEN, 183},
      {SDL_SCANCODE_HOME, 199},
      {SDL_SCANCODE_UP, 200},
      {SDL_SCANCODE_LEFT, 203},
      {SDL_SCANCODE_RIGHT, 205},
      {SDL_SCANCODE_DOWN, 208},
      {SDL_SCANCODE_DELETE, 211},
      {SDL_SCANCODE_RETURN, 28},
      {SDL_SCANCODE_AUDIOPLAY, 0},
      {SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const Pair& p : pairs) EXPECT_EQ(PcKeyCodeFromScancode(p.scancode), p.code) << "scancode " << p.scancode;
}

TEST(FrameKeys, PhysicalKeysAndFocus) {
  InputSetFocus(true);
  InputSetPhysicalKey(PcKeyCodeFromScancode(SDL_SCANCODE_F5), true);
  EXPECT_EQ(IsKeyDown(63), 1);
  uint8_t states[256];
  GetAllKeyStates(states);
  EXPECT_NE(states[63], 0);
  EXPECT_EQ(states[64], 0);
  EXPECT_EQ(IsKeyDown(-1), 0);
  EXPECT_EQ(IsKeyDown(256), 0);
  InputSetFocus(false);  // losing the focus lets go of every key
  EXPECT_EQ(IsKeyDown(63), 0);
  EXPECT_EQ(IsWindowActive(), 0);
  InputSetFocus(true);
  EXPECT_EQ(IsWindowActive(), 1);
}

// Headless, the pump returns 0 until a close is requested, then -1 on every later call.
TEST(FrameWindow, HeadlessPumpStaysClosed) {
  ResetWindowSettings();
  SetHeadless(1);
  ASSERT_EQ(InitializeKit(), 0);
  EXPECT_EQ(PumpMessages(), 0);
  RequestWindowClose();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PumpMessages(), -1);
  ShutdownKit();
  ResetWindowSettings();
}

// SDL's offscreen driver loads the system's GL libraries and unloads them when
// video stops; their own allocations would then look lost. Keep them loaded.
void KeepGlLibrariesLoaded() {
  // RTLD_NODELETE keeps each library mapped after SDL closes it; dlopen's result is ignored, so a
  // name that is not present is simply skipped.
  const char* const names[] = {"libGLdispatch.so.0",
                               "libGLX.so.0",
                               "libGL.so.1",
                               "libEGL.so.1",
                               "libEGL_mesa.so.0",
                               "libglapi.so.0",
                               "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
  for (const char* name : names) dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

// Runs the real SDL back end on the offscreen driver. Mode, window mode, scale and vsync are set
// before InitializeKit, and a second SetScreenMode afterwards returns -1. If start-up fails there,
// the test is skipped.
TEST(FrameWindow, SdlWindowOpensPresentsAndCloses) {
  KeepGlLibrariesLoaded();
  ResetWindowSettings();
  SetHeadless(0);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SetScreenMode(800, 450, 32, 60), 0);
  ChangeWindowMode(1);
  SetWindowScale(1.6, -1);
  SetWaitForVSync(0);
  SetWindowCaption("Initializing...");
  if (InitializeKit() != 0) {
    // SDL_VIDEODRIVER goes back to dummy on both ways out, so later SDL starts in this process do
    // not use the offscreen driver.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    GTEST_SKIP() << "no offscreen video driver here";
  }
  EXPECT_EQ(SetScreenMode(1600, 900, 32, 60), -1) << "the mode is fixed once started";
  EXPECT_NE(GetMainWindow(), 0);
  EXPECT_EQ(SetWindowCaption("Corvane"), 0);
  SetDrawTarget(BACK_BUFFER);
  ClearDrawTarget();
  // One present of the cleared back buffer adds one to presentCount.
  EXPECT_EQ(PresentBackBuffer(), 0);
  EXPECT_EQ(GetWindowSettings().presentCount, 1);
  EXPECT_EQ(PumpMessages(), 0);
  EXPECT_EQ(ShutdownKit(), 0);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ResetWindowSettings();
}

}  // namespace
