// Globals of the program frame: screen modes and draw targets made at start-up,
// the main loop's clocks and requests, the input hold counters and the quit
// sequence. Plain statics, one instance each.
#pragma once

#include <cstdint>

#include "platform/handles.h"
#include "platform/render.h"

// ---- Screen modes and draw targets -----------------------------------------------

// {width, height, imageHeight}: the back buffer of a screen mode and the height
// the 800x450 picture is stretched to. Rows 0, 5 and 11 are never chosen.
struct ResolutionRow {
  int32_t width;
  int32_t height;
  int32_t imageHeight;
};
inline constexpr int kResolutionRows = 12;
extern const ResolutionRow resolutionTable[kResolutionRows];
extern int32_t displayModeRow;

// The fourteen off-screen draw targets.
extern Handle screenMain;     // 800x450, the picture that is presented
extern Handle screenCopy;     // 800x450
extern Handle screenStage;    // 800x450, the draw target of stage play
extern Handle screenFxA;      // 800x450
extern Handle screenFxB;      // 800x450
extern Handle screenBlur;     // 800x450
extern Handle screenSmallA;   // 100x56
extern Handle screenSmallB;   // 100x56
extern Handle screenAlphaA;   // 800x450 with alpha
extern Handle screenAlphaB;   // 800x450 with alpha
extern Handle screenSquareA;  // 512x512 with alpha
extern Handle screenSquareB;  // 512x512
extern Handle screenThumbA;   // 272x168
extern Handle screenThumbB;   // 272x168

// The cached colours.
extern ScreenColor colorWhite, colorBlack, colorRed, colorGreen, colorBlue, colorYellow, colorMagenta;
// Where the 3-D camera stands.
extern Vector3 cameraEyePosition;

// Text language of this run: 0 Japanese, 1 English, 2 Simplified, 3 Traditional Chinese.
extern int32_t language;
// The language to index tables with: the language, or 0 when it is outside 0..3.
int LanguageIndex();

// ---- Main loop ---------------------------------------------------------------------

enum GameState : int32_t {
  STATE_TITLE = 0,
  STATE_STAGE = 4,
  STATE_STAGE_RESULTS = 5,
  STATE_QUIT = 6,
  STATE_RETIRE = 7,
  STATE_ENDING = 8,
  STATE_STAFF_ROLL = 9,
  STATE_LOGO = 10,
  STATE_STATISTICS = 11,
  STATE_MODE_MENU = 12,
  STATE_RECORDS = 15,
  STATE_SOUND_OPTIONS = 16,
  STATE_KEY_CONFIG = 18,
  STATE_ENBU_RESULTS = 20,
  STATE_BOSS_RUSH_RESULTS = 21,
  STATE_EXTRA_RECORDS = 22,
  STATE_GALLERY = 23,
};

extern int32_t gameState;       // the screen that owns the frame
extern int64_t frameStartTime;  // microseconds at the top of the iteration
extern int32_t frameCounter;    // +1 every iteration, also while frozen or paused
extern int32_t G_TIME;          // frame clock of the current state
extern int32_t subStep;         // slow-motion phase 0..3
// A tick: the frame's step that moves the clocks (every step outside slow motion).
inline bool OnTick() { return subStep == 0; }
extern int32_t slowMotionFrames;  // frames of slow motion left
// Slow motion: one quarter step a frame instead of four.
inline bool InSlowMotion() { return slowMotionFrames > 0; }
// Quarter steps a frame moves: four, or one in slow motion.
inline int QuarterSteps() { return InSlowMotion() ? 1 : 4; }
extern int32_t freezeFrames;            // hit-stop frames left
extern uint8_t stagePaused;             // the in-stage pause menu is open
extern uint8_t sePlayedThisFrame[128];  // sound effect already started in this frame
extern int32_t f5HoldFrames;            // frames F5 has been held
extern int32_t f5ToggleCount;           // F5 presses; odd = the whole frame is frozen
extern uint8_t captureZoomRequest;      // copy the finished frame, start the zoom burst
extern uint8_t captureFadeRequest;      // copy the finished frame, start the flash
extern int32_t captureZoomFrames;       // countdown of the zoom burst of captureImage
extern int32_t flashFrames;             // countdown of the full-screen captureImage overlay
extern int32_t quitRequested;           // non-zero ends the loop after this iteration

extern Handle captureImage;  // 800x450 copy of a finished frame
extern int32_t captureImageWidth;
extern int32_t captureImageHeight;

// Frame-rate counter.
extern int32_t fpsCalls;
extern uint32_t fpsLastTick;
extern int32_t fpsValue;

// ---- Input hold counters --------------------------------------------------------------

enum InputMode : int32_t {
  INPUT_GAME = 0,
  INPUT_MESSAGE = 1,
  INPUT_NONE = 2,
  INPUT_SKIP_ONLY = 3,
  INPUT_MENU = 4,
};

extern int32_t inputMode;
extern uint32_t padState;  // pad and keyboard bits of this frame; 0 while the window is inactive

// Menu set.
extern int32_t holdUp, holdRight, holdDown, holdLeft;
extern int32_t holdButton1, holdButton2, holdButton3, holdButton4, holdButton5, holdButton6, holdButton7;
// Message set.
extern int32_t msgHoldUp, msgHoldRight, msgHoldDown, msgHoldLeft;
extern int32_t msgHoldButton1, msgHoldButton2, msgHoldButton3, msgHoldButton4, msgHoldButton5, msgHoldButton6,
    msgHoldButton7;
// Game copies (button 7 has none).
extern int32_t gameHoldUp, gameHoldRight, gameHoldDown, gameHoldLeft;
extern int32_t gameHoldButton1, gameHoldButton2, gameHoldButton3, gameHoldButton4, gameHoldButton5, gameHoldButton6;

// ---- Quit sequence ---------------------------------------------------------------------

extern int32_t quitSequenceFrames;  // calls of RunQuitSequence so far
