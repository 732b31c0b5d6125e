/*
 * Defines the frame globals declared in frame_state.h with their start values, and the routines
 * that restore them. ResetFrameState writes each global back to the value its definition gives.
 * ResetGameState runs it first, then each subsystem's reset in turn: frame, stage, effects,
 * character, enemies and bosses, front end, and archive layer. Nothing here takes part in drawing
 * or timing; other code reads and writes these globals.
 */
#include "frame/frame_state.h"

#include <initializer_list>

#include "frame/game_state.h"

// Indexed by displayModeRow. Row 6 keeps a 1024x600 back buffer but stretches the picture only to
// 576 rows, leaving 24 spare. Row 7 does the same with 720 of 768 rows.
const ResolutionRow resolutionTable[kResolutionRows] = {
    {0, 0, 0},           // 0: never chosen
    {1024, 576, 576},    // 1: full screen, first pass
    {1366, 768, 768},    // 2
    {1600, 900, 900},    // 3: also window size 3
    {1920, 1080, 1080},  // 4
    {0, 0, 0},           // 5: never chosen
    {1024, 600, 576},    // 6: full screen, second pass (letterboxed)
    {1280, 768, 720},    // 7
    {1280, 800, 720},    // 8
    {1920, 1200, 1080},  // 9
    {800, 600, 450},     // 10: window modes other than size 3, and the fallback
    {0, 0, 0},           // 11: never chosen
};
// Starts on row 10, the 800x600 window and fallback mode.
int32_t displayModeRow = 10;

// -1 marks a draw target that has not been made yet.
Handle screenMain = -1, screenCopy = -1, screenStage = -1, screenFxA = -1, screenFxB = -1, screenBlur = -1;
Handle screenSmallA = -1, screenSmallB = -1, screenAlphaA = -1, screenAlphaB = -1;
Handle screenSquareA = -1, screenSquareB = -1, screenThumbA = -1, screenThumbB = -1;

ScreenColor colorWhite, colorBlack, colorRed, colorGreen, colorBlue, colorYellow, colorMagenta;
// The eye sits over the middle of the 800x450 picture, at (400, 225), and 400 units along negative
// z.
Vector3 cameraEyePosition = {400.0f, 225.0f, -400.0f};

int32_t language = 0;

// An out-of-range language such as -1 or 5 indexes tables as 0.
int LanguageIndex() { return language >= 0 && language <= 3 ? language : 0; }

int32_t gameState = STATE_LOGO;
int64_t frameStartTime = 0;
int32_t frameCounter = 0;
int32_t G_TIME = 0;
int32_t subStep = 0;
int32_t slowMotionFrames = 0;
int32_t freezeFrames = 0;
uint8_t stagePaused = 0;
// One flag per sound effect number, for up to 128 numbers.
uint8_t sePlayedThisFrame[128] = {};
int32_t f5HoldFrames = 0;
int32_t f5ToggleCount = 0;
uint8_t captureZoomRequest = 0;
uint8_t captureFadeRequest = 0;
int32_t captureZoomFrames = 0;
int32_t flashFrames = 0;
int32_t quitRequested = 0;

Handle captureImage = -1;
int32_t captureImageWidth = 0;
int32_t captureImageHeight = 0;

int32_t fpsCalls = 0;
uint32_t fpsLastTick = 0;
int32_t fpsValue = 0;

int32_t inputMode = INPUT_GAME;
uint32_t padState = 0;
int32_t holdUp, holdRight, holdDown, holdLeft;
int32_t holdButton1, holdButton2, holdButton3, holdButton4, holdButton5, holdButton6, holdButton7;
int32_t msgHoldUp, msgHoldRight, msgHoldDown, msgHoldLeft;
int32_t msgHoldButton1, msgHoldButton2, msgHoldButton3, msgHoldButton4, msgHoldButton5, msgHoldButton6, msgHoldButton7;
int32_t gameHoldUp, gameHoldRight, gameHoldDown, gameHoldLeft;
int32_t gameHoldButton1, gameHoldButton2, gameHoldButton3, gameHoldButton4, gameHoldButton5, gameHoldButton6;

int32_t quitSequenceFrames = 0;

// Returns each global defined above to its initial value, so a reset run starts exactly like a
// fresh one.
void ResetFrameState() {
  displayModeRow = 10;
  for (Handle* target :
       {&screenMain, &screenCopy, &screenStage, &screenFxA, &screenFxB, &screenBlur, &screenSmallA, &screenSmallB,
        &screenAlphaA, &screenAlphaB, &screenSquareA, &screenSquareB, &screenThumbA, &screenThumbB})
    *target = -1;
  for (ScreenColor* color : {&colorWhite, &colorBlack, &colorRed, &colorGreen, &colorBlue, &colorYellow, &colorMagenta})
    *color = 0;
  cameraEyePosition = {400.0f, 225.0f, -400.0f};
  language = 0;

  gameState = STATE_LOGO;
  frameStartTime = 0;
  frameCounter = 0;
  G_TIME = 0;
  subStep = 0;
  slowMotionFrames = 0;
  freezeFrames = 0;
  stagePaused = 0;
  ResetGlobal(sePlayedThisFrame);
  f5HoldFrames = 0;
  f5ToggleCount = 0;
  captureZoomRequest = 0;
  captureFadeRequest = 0;
  captureZoomFrames = 0;
  flashFrames = 0;
  quitRequested = 0;

  captureImage = -1;
  captureImageWidth = 0;
  captureImageHeight = 0;

  fpsCalls = 0;
  fpsLastTick = 0;
  fpsValue = 0;

  inputMode = INPUT_GAME;
  padState = 0;
  for (int32_t* counter :
       {&holdUp,          &holdRight,      &holdDown,        &holdLeft,        &holdButton1,     &holdButton2,
        &holdButton3,     &holdButton4,    &holdButton5,     &holdButton6,     &holdButton7,     &msgHoldUp,
        &msgHoldRight,    &msgHoldDown,    &msgHoldLeft,     &msgHoldButton1,  &msgHoldButton2,  &msgHoldButton3,
        &msgHoldButton4,  &msgHoldButton5, &msgHoldButton6,  &msgHoldButton7,  &gameHoldUp,      &gameHoldRight,
        &gameHoldDown,    &gameHoldLeft,   &gameHoldButton1, &gameHoldButton2, &gameHoldButton3, &gameHoldButton4,
        &gameHoldButton5, &gameHoldButton6})
    *counter = 0;

  quitSequenceFrames = 0;
}

// Resets run in this fixed order: frame, stage, effects, character, enemies and bosses, front end,
// and archive layer.
void ResetGameState() {
  // The frame (frame/).
  ResetFrameState();
  ResetSaveState();
  ResetStartupState();
  // The stage (stage/).
  ResetStageState();
  ResetStageEntryState();
  ResetCameraState();
  ResetMapState();
  ResetScenarioState();
  ResetMessageState();
  ResetResourceState();
  ResetStageSoundState();
  ResetRendererState();
  // The effects, the character, the enemies and the bosses.
  ResetEffectsState();
  ResetPlayerState();
  ResetEnemyState();
  ResetBossState();
  ResetKind30State();
  ResetKind32State();
  // The front end (frontend/).
  ResetFrontendState();
  ResetPauseShopState();
  // The archive layer's settings (archive/).
  ResetArchiveState();
  ResetFileAccessState();
  ResetFontState();
}
